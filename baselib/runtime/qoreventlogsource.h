#pragma once
// The event log of the system's programs and services.
//
// - CQorEventLogSource: owns one registered event source and writes reports
//   to it; installs and removes a source's registration.
// - CQorEventLogSourceWriter: what programs derive from or hold; knows its
//   source name, registers on first use, serialises reports.
// - CEventLogMessage: one event as a payload that commands carry.
//
// Here the event log is the system log: a report goes to syslog with the
// source name as its ident and the event type as its priority, and its text
// is the message of the event id in the `eventmsg` table with the insertion
// strings put in (the strings are data, never formats). Where the reports go
// can be replaced process-wide (SetEventLogSink), which is how tests see them.
// The registration of a source lives in the file-backed registry under
// HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Services\EventLog\Application\<source>.
#include <memory>
#include <mutex>
#include <vector>

#include "baselib/runtime/qorerror.h"
#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/registry.h"
#include "platform/wintypes.h"

using PSID = void*;

// Event types (the Windows values).
inline constexpr WORD EVENTLOG_SUCCESS = 0x0000;
inline constexpr WORD EVENTLOG_ERROR_TYPE = 0x0001;
inline constexpr WORD EVENTLOG_WARNING_TYPE = 0x0002;
inline constexpr WORD EVENTLOG_INFORMATION_TYPE = 0x0004;
inline constexpr WORD EVENTLOG_AUDIT_SUCCESS = 0x0008;
inline constexpr WORD EVENTLOG_AUDIT_FAILURE = 0x0010;

// The type of an event as programs hand it around; passed on unchanged as
// the event type above.
enum EVTLOG_TYPE : WORD {
    EVTLOG_SUCCESS = EVENTLOG_SUCCESS,
    EVTLOG_ERROR = EVENTLOG_ERROR_TYPE,
    EVTLOG_WARNING = EVENTLOG_WARNING_TYPE,
    EVTLOG_INFORMATION = EVENTLOG_INFORMATION_TYPE,
    EVTLOG_AUDIT_SUCCESS = EVENTLOG_AUDIT_SUCCESS,
    EVTLOG_AUDIT_FAILURE = EVENTLOG_AUDIT_FAILURE,
};

// The key under HKEY_LOCAL_MACHINE that holds one subkey per source.
inline constexpr wchar_t EVENTLOG_APPLICATION_KEY[] = L"SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application\\";

// A format for ReportEventW and the formatting Report: only a string literal
// (or another constant expression) compiles, so text from outside can never
// become a format. Such text goes in as an argument ("%s") or through
// ReportEventMessage.
class CEventLogFormat
{
public:
    template <std::size_t N>
    consteval CEventLogFormat(const wchar_t (&literal)[N]) : m_format(literal)
    {
    }

    const wchar_t* GetString() const noexcept { return m_format; }

private:
    const wchar_t* m_format;
};

// One report as it leaves the source.
struct CEventLogRecord {
    CString source;                 // the source's name: the syslog ident
    WORD type = EVENTLOG_SUCCESS;   // as given
    WORD category = 0;
    DWORD eventId = 0;
    int priority = 0;               // the syslog priority of the type
    std::vector<CString> strings;   // the insertion strings as given
    std::vector<BYTE> data;         // raw data as given
    CString text;                   // the message text from the table, inserts put in
};

// Where reports go. The process has one sink; without one installed, reports
// go to syslog.
class CEventLogSink
{
public:
    virtual ~CEventLogSink();
    // Called under no lock of the source; may be called from several threads.
    virtual CQorError Write(const CEventLogRecord& record) = 0;
};

// Installs `sink` for every source of the process (null: syslog again) and
// returns the one it replaces.
std::shared_ptr<CEventLogSink> SetEventLogSink(std::shared_ptr<CEventLogSink> sink);

// The syslog priority of an event type: error and audit failure LOG_ERR,
// warning LOG_WARNING, information LOG_INFO, success, audit success and any
// other value LOG_NOTICE.
int EventTypeToSyslogPriority(WORD type);

// The line a record becomes in syslog: "<category name>: <text> [EventID
// <code>]" (without the category part for an unknown category), the text's
// closing line break removed and its CR LF pairs turned into LF.
CString FormatEventLogLine(const CEventLogRecord& record);

class CQorEventLogSource
{
public:
    CQorEventLogSource();
    // Copies share nothing: a copy starts without a handle.
    CQorEventLogSource(const CQorEventLogSource& other);
    CQorEventLogSource& operator=(const CQorEventLogSource& other);
    virtual ~CQorEventLogSource();

    operator void*() const { return m_hEventSource; }

    // Deregisters the current handle first when `handle` differs; always TRUE.
    BOOL Attach(HANDLE handle);
    // Gives the handle away without deregistering it.
    HANDLE Detach();

    // Deregisters any current handle, then registers `sourceName` on `server`
    // (null or empty: this computer; another computer: ERROR_NOT_SUPPORTED).
    CQorError Register(LPCWSTR server, LPCWSTR sourceName);
    // The handle is forgotten whether or not deregistering works.
    CQorError Deregister();

    // 0x8007139F without a handle; E_INVALIDARG (0x80070057) for strings
    // missing while numStrings says there are some. `userSid` is not used:
    // the system log records the reporting user itself.
    CQorError Report(WORD type, WORD category, DWORD eventId, PSID userSid, WORD numStrings, DWORD dataSize,
                     LPCWSTR* strings, LPVOID data) const;
    // One insertion string, the text as it is.
    CQorError Report(WORD type, WORD category, DWORD eventId, LPCWSTR text) const;
    // One insertion string: the arguments formatted by `format`, every lone
    // "\n" made "\r\n".
    template <class... Args>
    CQorError Report(WORD type, WORD category, DWORD eventId, CEventLogFormat format, const Args&... args) const
    {
        CString text;
        text.Format(format.GetString(), args...);
        return ReportFormatted(type, category, eventId, text);
    }
    // One insertion string, the value as "%d".
    CQorError Report(WORD type, WORD category, DWORD eventId, DWORD value) const;
    // No insertion strings.
    CQorError Report(WORD type, WORD category, DWORD eventId) const;

    // Writes the source's registration (creating the Application key when
    // the registry has none yet), then registers when `registerNow` is set.
    CQorError InstallEventSource(LPCWSTR sourceName, LPCWSTR messageFile, DWORD typesSupported, DWORD categoryCount,
                                 BOOL registerNow);
    // Deletes the source's key; a source that is not installed gives the
    // failed deletion's error (0x80070002).
    CQorError UnInstallEventSource(LPCWSTR sourceName, BOOL deregister);

protected:
    static CQorError GetStringArrayFromRegistry(HKEY key, CString const& valueName, CStringArray& values);
    static CQorError SetStringArrayIntoRegistry(HKEY key, CString const& valueName, CStringArray const& values);

private:
    CQorError ReportFormatted(WORD type, WORD category, DWORD eventId, const CString& text) const;

    HANDLE m_hEventSource;
};

class CEventLogMessage;

class CQorEventLogSourceWriter
{
public:
    explicit CQorEventLogSourceWriter(CString const& sourceName);
    virtual ~CQorEventLogSourceWriter();
    CQorEventLogSourceWriter(const CQorEventLogSourceWriter&) = delete;
    CQorEventLogSourceWriter& operator=(const CQorEventLogSourceWriter&) = delete;

    // Under the lock: registers on first use (a failed registration is
    // returned and tried again next time), then reports one insertion string
    // formatted from the arguments.
    template <class... Args>
    CQorError ReportEventW(WORD type, WORD category, DWORD eventId, CEventLogFormat format, const Args&... args)
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        CQorError error = RegisterEventSourceW();
        if (error.IsFailed())
            return error;
        return m_source.Report(type, category, eventId, format, args...);
    }
    // Under the lock: registers on first use, then reports without strings.
    CQorError ReportEventW(WORD type, WORD category, DWORD eventId);
    // Under the lock: registers on first use, then reports the message's
    // text (every lone "\n" made "\r\n") as the one insertion string, never
    // as a format.
    CQorError ReportEventMessage(CEventLogMessage const& message);

    // The message file is the `eventmsg` library as loaded; types 7, 3
    // categories.
    CQorError InstallEventSource(BOOL registerNow);
    CQorError UnInstallEventSource(BOOL deregister);

    CString const& GetSourceName() const { return m_strSourceName; }

private:
    CQorError RegisterEventSourceW();

    CString m_strSourceName;
    CQorEventLogSource m_source;
    std::recursive_mutex m_lock;
};

class CEventLogMessage : public CGenericData
{
public:
    CEventLogMessage(EVTLOG_TYPE type, WORD category, DWORD eventId, CString const& text);
    // The four fields are copied, the reference count is not.
    CEventLogMessage(const CEventLogMessage& other);
    CEventLogMessage(CEventLogMessage&& other) noexcept;
    CEventLogMessage& operator=(const CEventLogMessage& other);
    CEventLogMessage& operator=(CEventLogMessage&& other) noexcept;
    ~CEventLogMessage() override;

    EVTLOG_TYPE m_type;
    DWORD m_dwEventID;
    CString m_strText;
    WORD m_wCategory;
};
