// The event-log source: what reaches the system log (captured by an injected
// sink) and the source registration in a temporary file registry.
#include <gtest/gtest.h>
#include <syslog.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qoreventlogsource.h"
#include "testsupport/files.h"
#include "eventmsg/eventmsg.h"
#include "platform/registry.h"
#include "platform/textconv.h"
#include "platform/winerror.h"

namespace {

class CapturingSink : public CEventLogSink
{
public:
    CQorError Write(const CEventLogRecord& record) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_records.push_back(record);
        return CQorErrorOKClass();
    }
    std::vector<CEventLogRecord> Records() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_records;
    }

private:
    mutable std::mutex m_lock;
    std::vector<CEventLogRecord> m_records;
};

// Reports go to a capturing sink; the registry lives in a temporary folder.
class EventLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_sink = std::make_shared<CapturingSink>();
        m_previous = SetEventLogSink(m_sink);
        const char* old = std::getenv("QOR_REGISTRY_DIR");
        if (old != nullptr)
            m_savedRegistryDir = old;
        ::setenv("QOR_REGISTRY_DIR", (m_folder.Path() / "reg").c_str(), 1);
        platform::RegistryDropCache();
    }
    void TearDown() override
    {
        SetEventLogSink(m_previous);
        if (m_savedRegistryDir)
            ::setenv("QOR_REGISTRY_DIR", m_savedRegistryDir->c_str(), 1);
        else
            ::unsetenv("QOR_REGISTRY_DIR");
        platform::RegistryDropCache();
    }

    std::vector<CEventLogRecord> Records() const { return m_sink->Records(); }

    static std::wstring SourceKey(const wchar_t* source) { return std::wstring(EVENTLOG_APPLICATION_KEY) + source; }

    static bool KeyExists(const wchar_t* source)
    {
        HKEY key = nullptr;
        const LONG rc = ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, SourceKey(source).c_str(), 0, KEY_READ, &key);
        if (rc == 0)
            ::RegCloseKey(key);
        return rc == 0;
    }

    qortest::TempFolder m_folder;
    std::shared_ptr<CapturingSink> m_sink;
    std::shared_ptr<CEventLogSink> m_previous;
    std::optional<std::string> m_savedRegistryDir;
};

TEST_F(EventLogTest, WriterRegistersOnFirstUseAndReportsThroughTheMessageTable)
{
    CQorEventLogSourceWriter writer(L"QorTestService");
    EXPECT_TRUE(writer.ReportEventW(EVENTLOG_INFORMATION_TYPE, 1, 0x400203E9u, L"%s", L"Qor Service").IsSuccess());
    EXPECT_TRUE(writer.ReportEventW(EVENTLOG_ERROR_TYPE, 1, 0xC00203EFu, L"%d", 5).IsSuccess());
    EXPECT_TRUE(writer.ReportEventW(EVENTLOG_SUCCESS, 1, 0x0001012Du).IsSuccess());

    const auto records = Records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].source, CString(L"QorTestService"));
    EXPECT_EQ(records[0].priority, LOG_INFO);
    ASSERT_EQ(records[0].strings.size(), 1u);
    EXPECT_EQ(records[0].strings[0], CString(L"Qor Service"));
    EXPECT_EQ(records[0].text, CString(L"\"Qor Service\" started successfully.\r\n"));
    EXPECT_EQ(FormatEventLogLine(records[0]),
              CString(L"Brantis-Application: \"Qor Service\" started successfully. [EventID 1001]"));

    EXPECT_EQ(records[1].priority, LOG_ERR);
    EXPECT_EQ(records[1].text, CString(L"Failed to connect to the Service Control Manager, ErrorCode:5.\r\n"));

    EXPECT_TRUE(records[2].strings.empty());
    EXPECT_EQ(records[2].priority, LOG_NOTICE);
    EXPECT_EQ(FormatEventLogLine(records[2]),
              CString(L"Brantis-Application: ZunServer started successfully. [EventID 301]"));
}

TEST_F(EventLogTest, OutsideTextIsNeverAFormat)
{
    CQorEventLogSourceWriter writer(L"QorTestApp");
    // A text holding format and insert sequences, as a user or peer may send.
    const CString hostile(L"disk %s at 100%% %n %1 %x\nsecond line\r\nthird");
    ASSERT_TRUE(writer.ReportEventMessage(CEventLogMessage(EVTLOG_WARNING, 2, 0x80010065u, hostile)).IsSuccess());
    // Through the formatting form it only ever is an argument.
    ASSERT_TRUE(writer.ReportEventW(EVENTLOG_WARNING_TYPE, 2, 0x80010065u, L"%s", hostile.GetString()).IsSuccess());

    const auto records = Records();
    ASSERT_EQ(records.size(), 2u);
    const CString expected(L"disk %s at 100%% %n %1 %x\r\nsecond line\r\nthird");
    for (const auto& record : records) {
        EXPECT_EQ(record.priority, LOG_WARNING);
        EXPECT_EQ(record.category, 2);
        ASSERT_EQ(record.strings.size(), 1u);
        EXPECT_EQ(record.strings[0], expected);
        EXPECT_EQ(record.text, expected + L"\r\n");
        EXPECT_EQ(FormatEventLogLine(record),
                  CString(L"Brantis-Dialogic: disk %s at 100%% %n %1 %x\nsecond line\nthird [EventID 101]"));
    }
}

TEST(EventLogPriority, MapsEveryEventType)
{
    const struct {
        WORD type;
        int priority;
    } cases[] = {
        {EVENTLOG_SUCCESS, LOG_NOTICE},       {EVENTLOG_ERROR_TYPE, LOG_ERR},
        {EVENTLOG_WARNING_TYPE, LOG_WARNING}, {EVENTLOG_INFORMATION_TYPE, LOG_INFO},
        {EVENTLOG_AUDIT_SUCCESS, LOG_NOTICE}, {EVENTLOG_AUDIT_FAILURE, LOG_ERR},
        {0x0003, LOG_NOTICE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EventTypeToSyslogPriority(c.type), c.priority) << c.type;
}

TEST_F(EventLogTest, SourceHandleRules)
{
    CQorEventLogSource source;
    EXPECT_EQ(source.Report(EVENTLOG_INFORMATION_TYPE, 1, 0x4001012Cu, L"x").GetCode(),
              static_cast<LONG>(0x8007139Fu));
    EXPECT_EQ(source.Register(L"\\\\far-away-host.example", L"QorTestApp").GetCode(),
              static_cast<LONG>(0x80070032u));  // not supported
    ASSERT_TRUE(source.Register(nullptr, L"QorTestApp").IsSuccess());
    HANDLE handle = static_cast<void*>(source);
    ASSERT_NE(handle, nullptr);

    // Attaching the handle already held keeps it registered.
    EXPECT_TRUE(source.Attach(handle));
    EXPECT_TRUE(source.Report(EVENTLOG_INFORMATION_TYPE, 1, 0x4001012Cu, L"kept").IsSuccess());

    // A detached handle lives on in another owner.
    CQorEventLogSource other;
    other.Attach(source.Detach());
    EXPECT_EQ(static_cast<void*>(source), nullptr);
    EXPECT_TRUE(other.Report(EVENTLOG_INFORMATION_TYPE, 1, 0x4001012Cu, 42u).IsSuccess());

    // A deregistered handle is refused, also through a stale copy of it.
    EXPECT_TRUE(other.Deregister().IsSuccess());
    CQorEventLogSource stale;
    stale.Attach(handle);
    EXPECT_EQ(stale.Report(EVENTLOG_INFORMATION_TYPE, 1, 0x4001012Cu, L"x").GetCode(),
              static_cast<LONG>(0x80070006u));
    stale.Detach();

    // Strings announced but missing.
    CQorEventLogSource third;
    ASSERT_TRUE(third.Register(L"", L"QorTestApp").IsSuccess());
    EXPECT_EQ(third.Report(EVENTLOG_INFORMATION_TYPE, 1, 0x4001012Cu, nullptr, 2, 0, nullptr, nullptr).GetCode(),
              static_cast<LONG>(0x80070057u));

    const auto records = Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].text, CString(L"kept\r\n"));
    EXPECT_EQ(records[1].text, CString(L"42\r\n"));
}

TEST_F(EventLogTest, FormattingReportMakesCrLf)
{
    CQorEventLogSource source;
    ASSERT_TRUE(source.Register(nullptr, L"QorTestApp").IsSuccess());
    ASSERT_TRUE(source.Report(EVENTLOG_INFORMATION_TYPE, 3, 0x400301F4u, L"%s\n%s\r\n%d", L"a", L"b", 7).IsSuccess());
    const auto records = Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].strings[0], CString(L"a\r\nb\r\n7"));
    EXPECT_EQ(FormatEventLogLine(records[0]), CString(L"Brantis-SNMP: a\nb\n7 [EventID 500]"));
}

TEST_F(EventLogTest, InstallAndUninstallInTheRegistry)
{
    CQorEventLogSourceWriter writer(L"QorTestInstall");
    ASSERT_TRUE(writer.InstallEventSource(FALSE).IsSuccess());
    ASSERT_TRUE(KeyExists(L"QorTestInstall"));

    HKEY key = nullptr;
    ASSERT_EQ(::RegOpenKeyExW(HKEY_LOCAL_MACHINE, SourceKey(L"QorTestInstall").c_str(), 0, KEY_READ, &key), 0);
    const std::wstring messageFile = GetEventMessageFilePath();
    ASSERT_FALSE(messageFile.empty());
    for (const wchar_t* name : {L"EventMessageFile", L"CategoryMessageFile", L"ParameterMessageFile"}) {
        wchar_t buffer[1024] = {};
        DWORD size = sizeof buffer;
        DWORD type = 0;
        ASSERT_EQ(::RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size), 0);
        EXPECT_EQ(type, REG_SZ);
        EXPECT_EQ(std::wstring(buffer), messageFile);
    }
    for (const auto& [name, expected] : {std::pair{L"TypesSupported", 7u}, std::pair{L"CategoryCount", 3u}}) {
        DWORD value = 0;
        DWORD size = sizeof value;
        DWORD type = 0;
        ASSERT_EQ(::RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size), 0);
        EXPECT_EQ(type, REG_DWORD);
        EXPECT_EQ(value, expected);
    }
    ::RegCloseKey(key);

    // The registration is in the hive file, so another process sees it.
    platform::RegistryDropCache();
    EXPECT_TRUE(KeyExists(L"QorTestInstall"));

    EXPECT_TRUE(writer.UnInstallEventSource(TRUE).IsSuccess());
    EXPECT_FALSE(KeyExists(L"QorTestInstall"));
    // A second removal fails with the deletion's error.
    EXPECT_EQ(writer.UnInstallEventSource(TRUE).GetCode(), static_cast<LONG>(0x80070002u));
}

TEST_F(EventLogTest, InstallRefusesBadArgumentsAndWritesNothing)
{
    CQorEventLogSource source;
    EXPECT_EQ(source.InstallEventSource(L"QorTestBad", nullptr, 7, 3, FALSE).GetCode(),
              static_cast<LONG>(0x80070057u));
    EXPECT_EQ(source.InstallEventSource(nullptr, L"/x", 7, 3, FALSE).GetCode(), static_cast<LONG>(0x80070057u));
    // A name may not reach beyond its own key.
    EXPECT_EQ(source.InstallEventSource(L"..\\Security", L"/x", 7, 3, FALSE).GetCode(),
              static_cast<LONG>(0x80070057u));
    EXPECT_EQ(source.UnInstallEventSource(L"", FALSE).GetCode(), static_cast<LONG>(0x80070057u));
    EXPECT_FALSE(KeyExists(L"QorTestBad"));
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path() / "reg" / "HKEY_LOCAL_MACHINE.reg"));

    // Installing with registerNow leaves the source ready to report.
    ASSERT_TRUE(source.InstallEventSource(L"QorTestNow", L"/opt/qor/eventmsg", 7, 3, TRUE).IsSuccess());
    EXPECT_TRUE(source.Report(EVENTLOG_INFORMATION_TYPE, 1, 0x4001012Cu, L"now").IsSuccess());
    EXPECT_EQ(Records().size(), 1u);
}

// Reaches the protected multi-string helpers.
class StringArraySource : public CQorEventLogSource
{
public:
    using CQorEventLogSource::GetStringArrayFromRegistry;
    using CQorEventLogSource::SetStringArrayIntoRegistry;
};

TEST_F(EventLogTest, MultiStringValuesRoundTrip)
{
    HKEY key = nullptr;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, SourceKey(L"QorTestMulti").c_str(), 0, nullptr, 0,
                                KEY_ALL_ACCESS, nullptr, &key, nullptr),
              0);
    CStringArray in;
    in.Add(CString(L"first"));
    in.Add(CString(L"zw\u00f6lf \u20ac"));
    in.Add(CString(L"third"));
    ASSERT_TRUE(StringArraySource::SetStringArrayIntoRegistry(key, L"Sources", in).IsSuccess());
    // A longer value beside it decides the buffer size.
    const wchar_t longText[] = L"a much longer plain text value than the list";
    ASSERT_EQ(::RegSetValueExW(key, L"Plain", 0, REG_SZ, reinterpret_cast<const BYTE*>(longText), sizeof longText),
              0);

    CStringArray out;
    out.Add(CString(L"stale"));
    ASSERT_TRUE(StringArraySource::GetStringArrayFromRegistry(key, L"Sources", out).IsSuccess());
    ASSERT_EQ(out.GetSize(), 3);
    for (INT_PTR i = 0; i < 3; ++i)
        EXPECT_EQ(out[i], in[i]);

    EXPECT_EQ(StringArraySource::GetStringArrayFromRegistry(key, L"Plain", out).GetCode(), E_NOTIMPL);
    EXPECT_EQ(StringArraySource::GetStringArrayFromRegistry(key, L"Missing", out).GetCode(),
              static_cast<LONG>(0x80070002u));

    CStringArray empty;
    ASSERT_TRUE(StringArraySource::SetStringArrayIntoRegistry(key, L"Empty", empty).IsSuccess());
    ASSERT_TRUE(StringArraySource::GetStringArrayFromRegistry(key, L"Empty", out).IsSuccess());
    EXPECT_EQ(out.GetSize(), 0);
    ::RegCloseKey(key);
}

TEST_F(EventLogTest, ConcurrentReportsThroughOneWriterAllArrive)
{
    CQorEventLogSourceWriter writer(L"QorTestThreads");
    constexpr int kThreads = 4;
    constexpr int kReports = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&writer, t] {
            for (int i = 0; i < kReports; ++i)
                writer.ReportEventW(EVENTLOG_INFORMATION_TYPE, 1, 0x4001012Cu, L"%d-%d", t, i);
        });
    }
    for (auto& thread : threads)
        thread.join();
    const auto records = Records();
    ASSERT_EQ(records.size(), static_cast<std::size_t>(kThreads * kReports));
    std::vector<int> next(kThreads, 0);
    for (const auto& record : records) {
        int t = -1;
        int i = -1;
        ASSERT_EQ(std::swscanf(record.strings[0].GetString(), L"%d-%d", &t, &i), 2);
        ASSERT_GE(t, 0);
        ASSERT_LT(t, kThreads);
        EXPECT_EQ(i, next[t]++);  // each thread's reports in its own order
    }
}

TEST(EventLogMessage, CopiesTheFieldsNotTheCount)
{
    boost::intrusive_ptr<CEventLogMessage> original(new CEventLogMessage(EVTLOG_ERROR, 3, 0xC005025Au, L"text"));
    CEventLogMessage copy(*original);
    EXPECT_EQ(copy.GetRefCount(), 0);
    EXPECT_EQ(copy.m_type, EVTLOG_ERROR);
    EXPECT_EQ(copy.m_wCategory, 3);
    EXPECT_EQ(copy.m_dwEventID, 0xC005025Au);
    EXPECT_EQ(copy.m_strText, CString(L"text"));
    EXPECT_EQ(original->GetRefCount(), 1);
}

}  // namespace
