#pragma once
// CLogWriter: what a class logs through. It names the writer, forwards every
// call to its sink (which filters by level) and can flush after each call. A
// writer without a sink is silent.
#include <boost/intrusive_ptr.hpp>
#include <mutex>

#include "baselib/runtime/logger.h"

class CLogWriter
{
public:
    explicit CLogWriter(BOOL autoFlush = FALSE);
    // Copies share the sink and copy the name and the flag.
    CLogWriter(const CLogWriter& other);
    CLogWriter& operator=(const CLogWriter& other);
    virtual ~CLogWriter();

    // Takes a reference to the new sink (null allowed), then drops the old one.
    virtual void SetWriterLog(CLOGGER* sink);
    // No reference is taken.
    virtual CLOGGER* GetWriterLog() const;
    virtual CString const& GetLogWriterName() const;
    virtual void SetLogWriterName(CString const& name);

    // Logs " <text> QorError: (<display name of the error>)".
    virtual void LogQorError(CString const& source, CString const& function, DWORD level, CString const& text,
                             CQorError const& error) const;
    // A code above 0 without facility bits is a Win32 error and becomes
    // 0x8007xxxx; any other code is taken as it is.
    virtual void LogQorError(CString const& source, CString const& function, DWORD level, CString const& text,
                             DWORD code) const;
    // Windows' 32-bit long; HRESULTs and LONG codes land here.
    virtual void LogQorError(CString const& source, CString const& function, DWORD level, CString const& text,
                             LONG code) const;
    // The 64-bit long of this platform: its low 32 bits are the code.
    void LogQorError(CString const& source, CString const& function, DWORD level, CString const& text,
                     long code) const
    {
        LogQorError(source, function, level, text, static_cast<LONG>(code));
    }

    void LogDirect(CString const& function, DWORD level, CString const& message) const
    {
        LogDirectImpl(function, level, message);
    }
    void LogDirect(CString const& source, CString const& function, DWORD level, CString const& message) const
    {
        LogDirectImpl(source, function, level, message);
    }

    void SetAutoFlush(BOOL autoFlush) { m_bAutoFlush = autoFlush; }

protected:
    virtual void LogDirectImpl(CString const& function, DWORD level, CString const& message) const;
    virtual void LogDirectImpl(CString const& source, CString const& function, DWORD level,
                               CString const& message) const;

    // The sink as the calling thread may use it: a reference taken under the
    // lock, so a sink replaced by another thread meanwhile stays alive.
    boost::intrusive_ptr<CLOGGER> Sink() const;

private:
    mutable std::mutex m_sinkMutex;
    boost::intrusive_ptr<CLOGGER> m_pLog;
    CString m_strWriterName;
    BOOL m_bAutoFlush;
};
