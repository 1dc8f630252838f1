#pragma once
// The process-wide logger. CZunLogger::GetInstance() is a log writer bound to
// one fan-out sink, CZunLog, that hands every line to the sinks the program
// registered at start-up (AddSink: the text log file, a log window) and to an
// optional binary daily log (SetBinLog). Classes that want a writer name of
// their own derive from CZunLogable, whose writer is bound to the same sink.
//
// A line reaches a sink only when both the facade's level mask and the sink's
// own accept it; lines reach the sinks on the logging thread, and each sink
// serialises itself. Sinks and the binary log may be changed while other
// threads log: a line goes to the sinks registered when it was logged.
#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/logger.h"
#include "baselib/runtime/logwriter.h"
#include "baselib/runtime/referencecount.h"
#include "corevalues/services/qorlog.h"
#include "platform/sync.h"

// The fan-out sink. One per process, made by the first CZunLogable.
class CZunLog : public CLOGGER
{
public:
    CZunLog();
    ~CZunLog() override;

    // Success; there is nothing to open.
    CQorError LogInit(CString const& path) override;
    // E_NOTIMPL.
    CQorError LogInit(CString const& folder, CString const& name, int archive, int keepDays, DWORD levels) override;
    // Each sink, then the binary log; the last failing result, else success.
    CQorError Flush() override;
    BOOL IsInitLog() override { return TRUE; }
    void SetForceFlush(BOOL force) override;
    void MakeSync(DWORD timeoutMs) override;
    // As Flush: the last failing result.
    CQorError MakeAsync() override;
    // TRUE when any sink (or the binary log) reported a change.
    BOOL SetArchiveSettings(int archive, int keepDays) override;

    // Appends a sink (null: nothing); the same sink twice gets every line twice.
    void AddSink(CLOGGER* sink);
    // Replaces the binary log (null removes it).
    void SetBinLog(const boost::intrusive_ptr<CQorLog>& log);
    // Drops every sink and the binary log.
    void Clear();
    std::size_t GetSinkCount() const;
    boost::intrusive_ptr<CQorLog> GetBinLog() const;

    // The process's fan-out sink.
    static CZunLog* GetSingleton();

protected:
    void LogInternal(CBasicLogLine&& line) override;

private:
    struct Targets {
        std::vector<CLOGGERPtr> sinks;
        boost::intrusive_ptr<CQorLog> binLog;
    };
    std::shared_ptr<const Targets> Snapshot() const;
    template <class Change>
    void Update(Change change);

    // Replaced whole on every change, read without a lock by logging threads.
    std::atomic<std::shared_ptr<const Targets>> m_targets;
    CCriticalSection m_changeLock;
};

// A log writer bound to the fan-out sink; the writer name stays empty unless set.
class CZunLogable : public CLogWriter
{
public:
    CZunLogable();
    CZunLogable(const CZunLogable& other);
    CZunLogable& operator=(const CZunLogable& other);
    ~CZunLogable() override;
};

class CZunLogger : public CZunLogable, public CReferenceCount
{
public:
    // Made on first call (any thread; one instance) and released at exit or
    // by DestroySingleton; a later call makes a fresh one.
    static CZunLogger& GetInstance();
    static BOOL IsCreated();
    static void DestroySingleton();

    // These act only while the writer is bound to the fan-out sink.
    void AddSink(CLOGGER* sink);
    void SetBinLog(const boost::intrusive_ptr<CQorLog>& log);
    // Flushes every sink and the binary log; the result is not reported.
    void Flush();

private:
    CZunLogger();
    // Empties the fan-out sink: the sinks belong to the logger's life.
    ~CZunLogger() override;
    CZunLog* FanOut() const;

    static std::atomic<CZunLogger*> m_pInstance;
    static CCriticalSection m_csInstance;
};

// A writer of its own over a daily binary log, for callers that cannot derive
// from CLogWriter. Not copyable: it owns its writer.
class CQorCLRLogWriter
{
public:
    CQorCLRLogWriter();
    virtual ~CQorCLRLogWriter();
    CQorCLRLogWriter(const CQorCLRLogWriter&) = delete;
    CQorCLRLogWriter& operator=(const CQorCLRLogWriter&) = delete;

    // Opens a new asynchronous daily log and binds the writer to it; on
    // failure the previous state stays.
    bool LogInit(const CString& folder, const CString& name, int autoArchive, int daysToDelete);
    CString GetLogWriterName();
    void SetLogWriterName(const CString& name);
    void LogDirect(const CString& source, const CString& function, DWORD level, const CString& message);
    void LogDirect(const CString& function, DWORD level, const CString& message);

private:
    CLogWriter* m_pWriter = nullptr;
};

// Text for a debugger: written to standard error while a debugger (a tracer)
// is attached to the process, otherwise to the output set with SetOutput, or
// nowhere.
class CDebugLogger
{
public:
    CDebugLogger() = default;
    using Output = void (*)(const CString& text);

    // "App: '<app>', Method: '<method>' - <message>\n".
    static void LogDirect(const CString& app, const CString& method, const CString& message);
    static void LogDirect(const CString& message);
    static void LogDirectImpl(const CString& app, const CString& method, const CString& message);
    static void LogDirectImpl(const CString& message);
    // Replaces the output (null: back to the debugger check).
    static void SetOutput(Output output);
};

// Logs the modules (program and shared libraries) mapped into the process.
class CDllLister
{
public:
    virtual ~CDllLister() = default;
    // One line "Module - '<path>'" per module, at most 1024, level Info.
    void LogDllList(CLogWriter* writer);
};
