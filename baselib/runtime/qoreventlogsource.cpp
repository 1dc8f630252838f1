#include "baselib/runtime/qoreventlogsource.h"

#include <syslog.h>
#include <unistd.h>

#include <algorithm>
#include <cwchar>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>

#include "eventmsg/eventmsg.h"
#include "platform/env.h"
#include "platform/textconv.h"
#include "platform/winerror.h"

namespace {

constexpr DWORD ERROR_INVALID_STATE_CODE = 5023;  // 0x8007139F once folded
constexpr REGSAM EVENTLOG_KEY_ACCESS = 0x2001F;     // read, set values, create subkeys
constexpr wchar_t APPLICATION_KEY_PATH[] = L"SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application";

// --- Registered sources. A handle is the address of its entry; it is only
// ever used after it was found in this table, so a stale or made-up handle is
// refused instead of being read.

struct SourceEntry {
    CString name;
};

class SourceTable
{
public:
    HANDLE Add(CString const& name)
    {
        auto entry = std::make_shared<SourceEntry>(SourceEntry{name});
        HANDLE handle = entry.get();
        std::lock_guard<std::mutex> lock(m_lock);
        m_entries.emplace(handle, std::move(entry));
        return handle;
    }
    bool Remove(HANDLE handle)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_entries.erase(handle) != 0;
    }
    std::shared_ptr<SourceEntry> Find(HANDLE handle) const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        const auto it = m_entries.find(handle);
        return it == m_entries.end() ? nullptr : it->second;
    }

private:
    mutable std::mutex m_lock;
    std::unordered_map<HANDLE, std::shared_ptr<SourceEntry>> m_entries;
};

SourceTable& Sources()
{
    // Never destroyed: sources held by objects that die late at exit still
    // find it.
    static SourceTable* table = new SourceTable;
    return *table;
}

// --- The sink.

class SyslogSink : public CEventLogSink
{
public:
    CQorError Write(const CEventLogRecord& record) override
    {
        const std::string ident = platform::WideToUtf8(record.source.GetView());
        const std::string line = platform::WideToUtf8(FormatEventLogLine(record).GetView());
        // openlog keeps one ident for the whole process, so each report sets
        // its own and closes again before another report may run.
        static std::mutex lock;
        std::lock_guard<std::mutex> guard(lock);
        ::openlog(ident.c_str(), LOG_PID, LOG_USER);
        ::syslog(LOG_USER | record.priority, "%s", line.c_str());
        ::closelog();
        return CQorErrorOKClass();
    }
};

struct SinkHolder {
    std::mutex lock;
    std::shared_ptr<CEventLogSink> sink;
};

SinkHolder& Sink()
{
    static SinkHolder* holder = new SinkHolder;
    return *holder;
}

std::shared_ptr<CEventLogSink> CurrentSink()
{
    SinkHolder& holder = Sink();
    std::lock_guard<std::mutex> lock(holder.lock);
    if (!holder.sink)
        holder.sink = std::make_shared<SyslogSink>();
    return holder.sink;
}

// Every line feed that has no carriage return before it gets one; existing
// CR LF pairs stay as they are.
CString WithCrLf(CString const& text)
{
    std::wstring out;
    const std::wstring& in = text.GetStdString();
    out.reserve(in.size() + 8);
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] == L'\n' && (i == 0 || in[i - 1] != L'\r'))
            out += L'\r';
        out += in[i];
    }
    return CString(std::move(out));
}

bool IsLocalServer(LPCWSTR server)
{
    if (server == nullptr || *server == L'\0')
        return true;
    std::wstring name(server);
    while (!name.empty() && name.front() == L'\\')
        name.erase(name.begin());
    if (name.empty() || name == L"." || platform::NamesEqualNoCase(name, L"localhost"))
        return true;
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0)
        return false;
    return platform::NamesEqualNoCase(name, platform::Utf8ToWide(host));
}

// A source name names one subkey of the Application key and nothing else.
bool IsValidSourceName(LPCWSTR name)
{
    return name != nullptr && *name != L'\0' && std::wcschr(name, L'\\') == nullptr;
}

CQorError SetText(HKEY key, const wchar_t* name, const wchar_t* text)
{
    const DWORD size = static_cast<DWORD>((std::wcslen(text) + 1) * sizeof(wchar_t));
    return CQorError(::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), size));
}

CQorError SetDword(HKEY key, const wchar_t* name, DWORD value)
{
    return CQorError(
        ::RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value));
}

}  // namespace

// --- Sink, priorities, lines.

CEventLogSink::~CEventLogSink() = default;

std::shared_ptr<CEventLogSink> SetEventLogSink(std::shared_ptr<CEventLogSink> sink)
{
    SinkHolder& holder = Sink();
    std::lock_guard<std::mutex> lock(holder.lock);
    std::swap(holder.sink, sink);
    return sink;
}

int EventTypeToSyslogPriority(WORD type)
{
    switch (type) {
    case EVENTLOG_ERROR_TYPE:
    case EVENTLOG_AUDIT_FAILURE:
        return LOG_ERR;
    case EVENTLOG_WARNING_TYPE:
        return LOG_WARNING;
    case EVENTLOG_INFORMATION_TYPE:
        return LOG_INFO;
    default:
        return LOG_NOTICE;
    }
}

CString FormatEventLogLine(const CEventLogRecord& record)
{
    std::wstring text = record.text.GetStdString();
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r'))
        text.pop_back();
    std::wstring line;
    line.reserve(text.size() + 48);
    if (const wchar_t* category = GetEventCategoryName(record.category)) {
        line += category;
        line += L": ";
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n')
            continue;
        line += text[i];
    }
    line += L" [EventID " + std::to_wstring(EventMessageCode(record.eventId)) + L"]";
    return CString(std::move(line));
}

// --- CQorEventLogSource.

CQorEventLogSource::CQorEventLogSource() : m_hEventSource(nullptr) {}

CQorEventLogSource::CQorEventLogSource(const CQorEventLogSource&) : m_hEventSource(nullptr) {}

CQorEventLogSource& CQorEventLogSource::operator=(const CQorEventLogSource& other)
{
    if (this != &other)
        Deregister();
    return *this;
}

CQorEventLogSource::~CQorEventLogSource()
{
    Deregister();
}

BOOL CQorEventLogSource::Attach(HANDLE handle)
{
    if (handle != m_hEventSource)
        Deregister();
    m_hEventSource = handle;
    return TRUE;
}

HANDLE CQorEventLogSource::Detach()
{
    HANDLE handle = m_hEventSource;
    m_hEventSource = nullptr;
    return handle;
}

CQorError CQorEventLogSource::Register(LPCWSTR server, LPCWSTR sourceName)
{
    Deregister();
    if (sourceName == nullptr || *sourceName == L'\0')
        return CQorError(static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    if (!IsLocalServer(server))
        return CQorError(static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    m_hEventSource = Sources().Add(CString(sourceName));
    return CQorErrorOKClass();
}

CQorError CQorEventLogSource::Deregister()
{
    if (m_hEventSource == nullptr)
        return CQorErrorOKClass();
    HANDLE handle = m_hEventSource;
    m_hEventSource = nullptr;
    if (!Sources().Remove(handle))
        return CQorError(static_cast<DWORD>(ERROR_INVALID_HANDLE));
    return CQorErrorOKClass();
}

CQorError CQorEventLogSource::Report(WORD type, WORD category, DWORD eventId, PSID /*userSid*/, WORD numStrings,
                                     DWORD dataSize, LPCWSTR* strings, LPVOID data) const
{
    if (m_hEventSource == nullptr)
        return CQorError(ERROR_INVALID_STATE_CODE);
    const std::shared_ptr<SourceEntry> entry = Sources().Find(m_hEventSource);
    if (!entry)
        return CQorError(static_cast<DWORD>(ERROR_INVALID_HANDLE));
    if ((numStrings != 0 && strings == nullptr) || (dataSize != 0 && data == nullptr))
        return CQorError(static_cast<DWORD>(ERROR_INVALID_PARAMETER));

    CEventLogRecord record;
    record.source = entry->name;
    record.type = type;
    record.category = category;
    record.eventId = eventId;
    record.priority = EventTypeToSyslogPriority(type);
    record.strings.reserve(numStrings);
    for (WORD i = 0; i < numStrings; ++i)
        record.strings.emplace_back(strings[i]);
    if (dataSize != 0) {
        const BYTE* bytes = static_cast<const BYTE*>(data);
        record.data.assign(bytes, bytes + dataSize);
    }
    const std::span<const LPCWSTR> inserts(strings, strings == nullptr ? 0 : numStrings);
    record.text = CString(FormatEventMessage(eventId, inserts));
    return CurrentSink()->Write(record);
}

CQorError CQorEventLogSource::Report(WORD type, WORD category, DWORD eventId, LPCWSTR text) const
{
    LPCWSTR strings[1] = {text != nullptr ? text : L""};
    return Report(type, category, eventId, nullptr, 1, 0, strings, nullptr);
}

CQorError CQorEventLogSource::Report(WORD type, WORD category, DWORD eventId, DWORD value) const
{
    CString text;
    text.Format(L"%d", value);
    return Report(type, category, eventId, text.GetString());
}

CQorError CQorEventLogSource::Report(WORD type, WORD category, DWORD eventId) const
{
    return Report(type, category, eventId, nullptr, 0, 0, nullptr, nullptr);
}

CQorError CQorEventLogSource::ReportFormatted(WORD type, WORD category, DWORD eventId, const CString& text) const
{
    const CString withCrLf = WithCrLf(text);
    return Report(type, category, eventId, withCrLf.GetString());
}

CQorError CQorEventLogSource::InstallEventSource(LPCWSTR sourceName, LPCWSTR messageFile, DWORD typesSupported,
                                                 DWORD categoryCount, BOOL registerNow)
{
    if (!IsValidSourceName(sourceName) || messageFile == nullptr)
        return CQorError(E_INVALIDARG);

    // A file-backed registry starts empty, so the Application key is made
    // when it is missing instead of only being opened.
    HKEY applicationKey = nullptr;
    LONG rc = ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, APPLICATION_KEY_PATH, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                EVENTLOG_KEY_ACCESS, nullptr, &applicationKey, nullptr);
    if (rc != static_cast<LONG>(ERROR_SUCCESS))
        return CQorError(rc);
    HKEY sourceKey = nullptr;
    rc = ::RegCreateKeyExW(applicationKey, sourceName, 0, nullptr, REG_OPTION_NON_VOLATILE, EVENTLOG_KEY_ACCESS,
                           nullptr, &sourceKey, nullptr);
    if (rc != static_cast<LONG>(ERROR_SUCCESS)) {
        ::RegCloseKey(applicationKey);
        return CQorError(rc);
    }

    CQorError error = SetText(sourceKey, L"EventMessageFile", messageFile);
    if (error.IsSuccess())
        error = SetText(sourceKey, L"CategoryMessageFile", messageFile);
    if (error.IsSuccess())
        error = SetText(sourceKey, L"ParameterMessageFile", messageFile);
    if (error.IsSuccess())
        error = SetDword(sourceKey, L"TypesSupported", typesSupported);
    if (error.IsSuccess())
        error = SetDword(sourceKey, L"CategoryCount", categoryCount);
    ::RegCloseKey(sourceKey);
    ::RegCloseKey(applicationKey);
    if (error.IsFailed())
        return error;
    if (registerNow)
        return Register(nullptr, sourceName);
    return CQorErrorOKClass();
}

CQorError CQorEventLogSource::UnInstallEventSource(LPCWSTR sourceName, BOOL deregister)
{
    if (!IsValidSourceName(sourceName))
        return CQorError(E_INVALIDARG);
    if (deregister)
        Deregister();
    CString path(EVENTLOG_APPLICATION_KEY);
    path += sourceName;
    return CQorError(::RegDeleteKeyW(HKEY_LOCAL_MACHINE, path.GetString()));
}

CQorError CQorEventLogSource::GetStringArrayFromRegistry(HKEY key, CString const& valueName, CStringArray& values)
{
    DWORD maxValueLen = 0;
    LONG rc = ::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 &maxValueLen, nullptr, nullptr);
    if (rc != static_cast<LONG>(ERROR_SUCCESS))
        return CQorError(rc);
    // Whole characters, with room for the two closing NULs of a list even
    // when the stored data lacks them.
    std::vector<wchar_t> buffer(maxValueLen / sizeof(wchar_t) + 2, L'\0');
    DWORD type = REG_NONE;
    DWORD size = maxValueLen;
    rc = ::RegQueryValueExW(key, valueName.GetString(), nullptr, &type, reinterpret_cast<LPBYTE>(buffer.data()),
                            &size);
    if (rc != static_cast<LONG>(ERROR_SUCCESS))
        return CQorError(rc);
    if (type != REG_MULTI_SZ)
        return CQorError(E_NOTIMPL);
    values.RemoveAll();
    const std::size_t count = std::min<std::size_t>(size / sizeof(wchar_t), buffer.size() - 2);
    std::size_t i = 0;
    while (i < count && buffer[i] != L'\0') {
        const std::size_t length = std::wcslen(&buffer[i]);
        values.Add(CString(&buffer[i], static_cast<int>(length)));
        i += length + 1;
    }
    return CQorErrorOKClass();
}

CQorError CQorEventLogSource::SetStringArrayIntoRegistry(HKEY key, CString const& valueName,
                                                         CStringArray const& values)
{
    std::wstring data;
    for (INT_PTR i = 0; i < values.GetSize(); ++i) {
        data += values[i].GetStdString();
        data += L'\0';
    }
    data += L'\0';
    const DWORD size = static_cast<DWORD>(data.size() * sizeof(wchar_t));
    return CQorError(::RegSetValueExW(key, valueName.GetString(), 0, REG_MULTI_SZ,
                                      reinterpret_cast<const BYTE*>(data.data()), size));
}

// --- CQorEventLogSourceWriter.

CQorEventLogSourceWriter::CQorEventLogSourceWriter(CString const& sourceName) : m_strSourceName(sourceName) {}

CQorEventLogSourceWriter::~CQorEventLogSourceWriter()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_source.Deregister();
}

CQorError CQorEventLogSourceWriter::RegisterEventSourceW()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (static_cast<void*>(m_source) != nullptr)
        return CQorErrorOKClass();
    return m_source.Register(nullptr, m_strSourceName.GetString());
}

CQorError CQorEventLogSourceWriter::ReportEventW(WORD type, WORD category, DWORD eventId)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    CQorError error = RegisterEventSourceW();
    if (error.IsFailed())
        return error;
    return m_source.Report(type, category, eventId);
}

CQorError CQorEventLogSourceWriter::ReportEventMessage(CEventLogMessage const& message)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    CQorError error = RegisterEventSourceW();
    if (error.IsFailed())
        return error;
    const CString text = WithCrLf(message.m_strText);
    return m_source.Report(static_cast<WORD>(message.m_type), message.m_wCategory, message.m_dwEventID,
                           text.GetString());
}

CQorError CQorEventLogSourceWriter::InstallEventSource(BOOL registerNow)
{
    const CString messageFile(GetEventMessageFilePath());
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_source.InstallEventSource(m_strSourceName.GetString(), messageFile.GetString(), 7, 3, registerNow);
}

CQorError CQorEventLogSourceWriter::UnInstallEventSource(BOOL deregister)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_source.UnInstallEventSource(m_strSourceName.GetString(), deregister);
}

// --- CEventLogMessage.

CEventLogMessage::CEventLogMessage(EVTLOG_TYPE type, WORD category, DWORD eventId, CString const& text)
    : m_type(type), m_dwEventID(eventId), m_strText(text), m_wCategory(category)
{
}

CEventLogMessage::CEventLogMessage(const CEventLogMessage& other) = default;
CEventLogMessage::CEventLogMessage(CEventLogMessage&& other) noexcept = default;
CEventLogMessage& CEventLogMessage::operator=(const CEventLogMessage& other) = default;
CEventLogMessage& CEventLogMessage::operator=(CEventLogMessage&& other) noexcept = default;
CEventLogMessage::~CEventLogMessage() = default;
