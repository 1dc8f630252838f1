// The service manager client over a manager double on real unit files, and
// over the real system bus where one runs.
#include <gtest/gtest.h>
#include <systemd/sd-bus.h>

#include <boost/intrusive_ptr.hpp>

#include <functional>
#include <string>
#include <vector>

#include "baselib/security/qorscmservice.h"
#include "testsupport/recordingsink.h"
#include "baselib/tests/service_test_bus.h"
#include "platform/lasterror.h"
#include "platform/winerror.h"

namespace {

class ScmClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        manager.SetWriterLog(sink.get());
        service.SetWriterLog(sink.get());
        ASSERT_TRUE(manager.Open(nullptr, SC_MANAGER_ALL_ACCESS).IsSuccess());
    }
    void TearDown() override
    {
        service.Close();
        manager.Unlock();
        manager.Close();
    }

    bool Logged(const wchar_t* text) const
    {
        for (const auto& line : sink->Lines())
            if (line.GetFormattedMessage().Find(text) != -1)
                return true;
        return false;
    }
    CQorError CreateSample(const wchar_t* path = L"/opt/qor/bin/agent host")
    {
        CString commandLine;
        commandLine.Format(L"\"%s\" --flag", path);
        return service.Create(manager, L"qor-sample", L"Sample service", SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
                              SERVICE_DEMAND_START, SERVICE_ERROR_IGNORE, commandLine.GetString(), nullptr, nullptr,
                              nullptr, nullptr, nullptr);
    }

    qortest::ServiceBusScope scope;
    boost::intrusive_ptr<qortest::RecordingSink> sink{new qortest::RecordingSink};
    CQorServiceControlManager manager;
    CQorScmService service;
};

}  // namespace

TEST_F(ScmClientTest, CreateWritesUnitAndExistingServiceIsOpened)
{
    ASSERT_TRUE(CreateSample().IsSuccess());
    const std::string unit = scope.UnitFile("qor-sample.service");
    EXPECT_NE(unit.find("ExecStart=\"/opt/qor/bin/agent host\" \"--flag\""), std::string::npos) << unit;
    EXPECT_NE(unit.find("Type=notify"), std::string::npos);
    EXPECT_NE(unit.find("Description=Sample service"), std::string::npos);

    CQorScmService second;
    second.SetWriterLog(sink.get());
    EXPECT_TRUE(second.Create(manager, L"qor-sample", L"Other", SERVICE_QUERY_STATUS, SERVICE_WIN32_OWN_PROCESS,
                              SERVICE_DEMAND_START, SERVICE_ERROR_IGNORE, L"/bin/true", nullptr, nullptr, nullptr,
                              nullptr, nullptr)
                    .IsSuccess());
    EXPECT_NE(static_cast<SC_HANDLE>(second), nullptr);
    EXPECT_TRUE(Logged(L"Attempt to create an existing service, try to open it!"));
    // The existing unit file is left as it was.
    EXPECT_EQ(scope.UnitFile("qor-sample.service"), unit);
}

TEST_F(ScmClientTest, StartAndStopCountTheWantedStateAsSuccess)
{
    ASSERT_TRUE(CreateSample().IsSuccess());
    const size_t before = sink->Lines().size();
    EXPECT_TRUE(service.Stop().IsSuccess());  // not running
    EXPECT_TRUE(service.Start(0, nullptr).IsSuccess());
    EXPECT_TRUE(service.Start(0, nullptr).IsSuccess());  // already running
    SERVICE_STATUS status{};
    ASSERT_TRUE(service.QueryStatus(&status).IsSuccess());
    EXPECT_EQ(status.dwCurrentState, SERVICE_RUNNING);
    EXPECT_TRUE(service.Stop().IsSuccess());
    EXPECT_EQ(sink->Lines().size(), before);  // none of these wrote a line
    ASSERT_TRUE(service.QueryStatus(&status).IsSuccess());
    EXPECT_EQ(status.dwCurrentState, SERVICE_STOPPED);
}

TEST_F(ScmClientTest, FailuresAreLoggedAndReturned)
{
    const CQorError missing = service.OpenServiceW(manager, L"qor-none", SERVICE_QUERY_STATUS);
    EXPECT_TRUE(IsWin32Error(missing, ERROR_SERVICE_DOES_NOT_EXIST));
    EXPECT_TRUE(Logged(L"OpenService failed -"));
    EXPECT_EQ(static_cast<SC_HANDLE>(service), nullptr);

    CQorScmService limited;
    ASSERT_TRUE(CreateSample().IsSuccess());
    ASSERT_TRUE(manager.OpenServiceW(L"qor-sample", SERVICE_QUERY_STATUS, limited).IsSuccess());
    EXPECT_TRUE(IsWin32Error(limited.Start(0, nullptr), ERROR_ACCESS_DENIED));
    EXPECT_TRUE(IsWin32Error(limited.Delete(), ERROR_ACCESS_DENIED));
    EXPECT_TRUE(IsWin32Error(service.SetObjectSecurity(4, nullptr), ERROR_NOT_SUPPORTED));
}

TEST_F(ScmClientTest, AcceptedControlsAndDescription)
{
    ASSERT_TRUE(CreateSample().IsSuccess());
    ASSERT_TRUE(service.Start(0, nullptr).IsSuccess());
    SERVICE_STATUS reported{};
    reported.dwCurrentState = SERVICE_RUNNING;
    reported.dwControlsAccepted = SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_PAUSE_CONTINUE;
    scope.bus->SetStatusText("qor-sample.service", FormatServiceStatusText(reported));
    int accepts = -1;
    ASSERT_TRUE(service.AcceptStop(accepts).IsSuccess());
    EXPECT_EQ(accepts, 1);
    ASSERT_TRUE(service.AcceptPauseContinue(accepts).IsSuccess());
    EXPECT_EQ(accepts, 1);
    ASSERT_TRUE(service.AcceptShutdown(accepts).IsSuccess());
    EXPECT_EQ(accepts, 0);
    // Controls go to the host as signals.
    EXPECT_TRUE(service.Pause().IsSuccess());
    EXPECT_TRUE(service.Control(130).IsSuccess());
    reported.dwControlsAccepted = SERVICE_ACCEPT_PAUSE_CONTINUE;
    scope.bus->SetStatusText("qor-sample.service", FormatServiceStatusText(reported));
    ASSERT_TRUE(service.AcceptStop(accepts).IsSuccess());
    EXPECT_EQ(accepts, 0);

    CString description = L"unchanged";
    ASSERT_TRUE(service.QueryConfigDescription(description).IsSuccess());
    EXPECT_EQ(description, CString(L""));
    QUERY_SERVICE_CONFIGW* config = nullptr;
    ASSERT_TRUE(service.QueryConfig(config).IsSuccess());
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(CString(config->lpDisplayName), CString(L"Sample service"));
    delete[] reinterpret_cast<BYTE*>(config);
}

TEST_F(ScmClientTest, QueriesTellTheSizeNeededAndFillOnlyABufferThatHoldsIt)
{
    ASSERT_TRUE(CreateSample().IsSuccess());
    SERVICE_DESCRIPTIONW change{const_cast<LPWSTR>(L"Watches the queues")};
    ASSERT_TRUE(::ChangeServiceConfig2W(service, SERVICE_CONFIG_DESCRIPTION, &change));

    // Each query: no buffer, one byte short, then exactly the size it asked for.
    struct Query {
        const char* name;
        std::function<BOOL(BYTE*, DWORD, DWORD*)> call;
        std::size_t fixedSize;
        std::function<CString(const BYTE*)> text;
        const wchar_t* expected;
    };
    const Query queries[] = {
        {"config",
         [&](BYTE* b, DWORD size, DWORD* needed) {
             return ::QueryServiceConfigW(service, reinterpret_cast<QUERY_SERVICE_CONFIGW*>(b), size, needed);
         },
         sizeof(QUERY_SERVICE_CONFIGW),
         [](const BYTE* b) { return CString(reinterpret_cast<const QUERY_SERVICE_CONFIGW*>(b)->lpDisplayName); },
         L"Sample service"},
        {"description",
         [&](BYTE* b, DWORD size, DWORD* needed) {
             return ::QueryServiceConfig2W(service, SERVICE_CONFIG_DESCRIPTION, b, size, needed);
         },
         sizeof(SERVICE_DESCRIPTIONW),
         [](const BYTE* b) { return CString(reinterpret_cast<const SERVICE_DESCRIPTIONW*>(b)->lpDescription); },
         L"Watches the queues"},
        {"lock status",
         [&](BYTE* b, DWORD size, DWORD* needed) {
             return ::QueryServiceLockStatusW(manager, reinterpret_cast<QUERY_SERVICE_LOCK_STATUSW*>(b), size,
                                              needed);
         },
         sizeof(QUERY_SERVICE_LOCK_STATUSW),
         [](const BYTE* b) { return CString(reinterpret_cast<const QUERY_SERVICE_LOCK_STATUSW*>(b)->lpLockOwner); },
         L""},
    };
    for (const Query& q : queries) {
        SCOPED_TRACE(q.name);
        DWORD needed = 0;
        EXPECT_FALSE(q.call(nullptr, 0, &needed));
        EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
        ASSERT_GT(needed, q.fixedSize);

        std::vector<BYTE> shortBuffer(needed - 1, 0xCD);
        DWORD again = 0;
        EXPECT_FALSE(q.call(shortBuffer.data(), needed - 1, &again));
        EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
        EXPECT_EQ(again, needed);
        // The fixed part is only written once everything fits.
        for (std::size_t at = 0; at < q.fixedSize; ++at)
            ASSERT_EQ(shortBuffer[at], 0xCD) << at;

        std::vector<BYTE> buffer(needed, 0xCD);
        ASSERT_TRUE(q.call(buffer.data(), needed, &again));
        EXPECT_EQ(again, needed);
        EXPECT_EQ(q.text(buffer.data()), CString(q.expected));
    }
}

TEST_F(ScmClientTest, EnumerationVisitsEveryEntryWhateverTheCallbackSays)
{
    int calls = 0;
    ASSERT_TRUE(manager.EnumServices(SERVICE_WIN32, SERVICE_ACTIVE, 7, [&](DWORD, ENUM_SERVICE_STATUSW&) {
                    ++calls;
                    return TRUE;
                }).IsSuccess());
    EXPECT_EQ(calls, 0);
    scope.bus->AddUnit("alpha.service", "active");
    scope.bus->AddUnit("beta.service", "active");
    scope.bus->AddUnit("gamma.service", "inactive");
    std::vector<CString> names;
    ASSERT_TRUE(manager.EnumServices(SERVICE_WIN32, SERVICE_ACTIVE, 7, [&](DWORD user, ENUM_SERVICE_STATUSW& entry) {
                    EXPECT_EQ(user, 7u);
                    names.push_back(entry.lpServiceName);
                    return FALSE;
                }).IsSuccess());
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], CString(L"alpha"));
    EXPECT_EQ(names[1], CString(L"beta"));
}

TEST_F(ScmClientTest, DatabaseLockAndHandleOwnership)
{
    EXPECT_TRUE(manager.Unlock().IsSuccess());  // none held
    ASSERT_TRUE(manager.Lock().IsSuccess());
    {
        CQorServiceControlManager other;
        ASSERT_TRUE(other.Open(nullptr, SC_MANAGER_ALL_ACCESS).IsSuccess());
        EXPECT_TRUE(IsWin32Error(other.Lock(), QorScm::ERROR_SERVICE_DATABASE_LOCKED));
    }
    QUERY_SERVICE_LOCK_STATUSW* status = nullptr;
    ASSERT_TRUE(manager.QueryLockStatus(status).IsSuccess());
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->fIsLocked, 1u);
    delete[] reinterpret_cast<BYTE*>(status);
    {
        CQorServiceControlManager holder;
        ASSERT_TRUE(holder.Open(nullptr, SC_MANAGER_ALL_ACCESS).IsSuccess());
        ASSERT_TRUE(manager.Unlock().IsSuccess());
        EXPECT_TRUE(manager.Unlock().IsSuccess());  // a second one is a no-op
        ASSERT_TRUE(holder.Lock().IsSuccess());
    }  // destroying the holder releases its lock
    EXPECT_TRUE(manager.Lock().IsSuccess());

    SC_HANDLE held = manager;
    EXPECT_TRUE(manager.Attach(held));
    EXPECT_EQ(static_cast<SC_HANDLE>(manager), held);
    CQorScmService sample;
    ASSERT_TRUE(CreateSample().IsSuccess());
    EXPECT_TRUE(manager.OpenServiceW(L"qor-sample", SERVICE_QUERY_STATUS, sample).IsSuccess());
    SERVICE_STATUS status2{};
    EXPECT_TRUE(sample.QueryStatus(&status2).IsSuccess());  // still open after the attach above
    SC_HANDLE detached = sample.Detach();
    EXPECT_EQ(static_cast<SC_HANDLE>(sample), nullptr);
    EXPECT_TRUE(::CloseServiceHandle(detached));
}

TEST_F(ScmClientTest, DeleteRemovesOnlyUnitsWrittenHere)
{
    ASSERT_TRUE(CreateSample().IsSuccess());
    EXPECT_TRUE(service.Delete().IsSuccess());
    EXPECT_FALSE(std::filesystem::exists(scope.folder.Path() / "qor-sample.service"));
    // An administrator's own unit file in the same folder is left alone.
    qortest::WriteAll(scope.folder.Path() / "admin.service", "[Service]\nExecStart=/bin/true\n");
    scope.bus->Reload();
    CQorScmService admin;
    ASSERT_TRUE(manager.OpenServiceW(L"admin", SERVICE_ALL_ACCESS, admin).IsSuccess());
    EXPECT_TRUE(IsWin32Error(admin.Delete(), ERROR_ACCESS_DENIED));
    EXPECT_TRUE(std::filesystem::exists(scope.folder.Path() / "admin.service"));
    scope.bus->AddUnit("sshd.service", "active");
    CQorScmService system;
    ASSERT_TRUE(manager.OpenServiceW(L"sshd", SERVICE_ALL_ACCESS, system).IsSuccess());
    EXPECT_TRUE(IsWin32Error(system.Delete(), ERROR_ACCESS_DENIED));
    // A foreign service gets no signal it may not handle.
    EXPECT_TRUE(IsWin32Error(system.Control(128), QorScm::ERROR_INVALID_SERVICE_CONTROL));
    EXPECT_TRUE(IsWin32Error(system.Pause(), QorScm::ERROR_INVALID_SERVICE_CONTROL));
    for (const std::string& call : scope.bus->Calls())
        EXPECT_EQ(call.find("kill sshd"), std::string::npos) << call;
}

TEST(ScmClient, NoManagerIsReportedWhenOpening)
{
    QorServiceBusFactory previous = SetServiceBusFactory(
        [](std::shared_ptr<IQorServiceBus>&) -> DWORD { return QorScm::RPC_S_SERVER_UNAVAILABLE; });
    boost::intrusive_ptr<qortest::RecordingSink> sink(new qortest::RecordingSink);
    CQorServiceControlManager manager;
    manager.SetWriterLog(sink.get());
    const CQorError error = manager.Open(nullptr, SC_MANAGER_CONNECT);
    SetServiceBusFactory(previous);
    EXPECT_TRUE(IsWin32Error(error, QorScm::RPC_S_SERVER_UNAVAILABLE));
    ASSERT_FALSE(sink->Lines().empty());
    EXPECT_NE(sink->Lines().back().GetFormattedMessage().Find(L"OpenSCManager failed -"), -1);
    EXPECT_EQ(sink->Lines().back().GetSourceFunction(), CString(L"CQorServiceControlManager::Open"));
    EXPECT_TRUE(IsWin32Error(manager.Open(L"otherhost", SC_MANAGER_CONNECT), ERROR_NOT_SUPPORTED));
}

TEST(ScmClient, SystemBus)
{
    sd_bus* probe = nullptr;
    const int rc = sd_bus_open_system(&probe);
    bool reachable = rc >= 0;
    if (reachable) {
        reachable = sd_bus_call_method(probe, "org.freedesktop.systemd1", "/org/freedesktop/systemd1",
                                       "org.freedesktop.DBus.Peer", "Ping", nullptr, nullptr, "") >= 0;
    }
    sd_bus_flush_close_unref(probe);
    if (!reachable)
        GTEST_SKIP() << "no system bus with systemd's manager runs here; the client is tested against the double";
    CQorServiceControlManager manager;
    ASSERT_TRUE(manager.Open(nullptr, SC_MANAGER_CONNECT | SC_MANAGER_ENUMERATE_SERVICE).IsSuccess());
    CQorScmService service;
    EXPECT_TRUE(IsWin32Error(service.OpenServiceW(manager, L"qor-surely-not-installed", SERVICE_QUERY_STATUS),
                             ERROR_SERVICE_DOES_NOT_EXIST));
    int count = 0;
    EXPECT_TRUE(manager.EnumServices(SERVICE_WIN32, SERVICE_STATE_ALL, 0, [&](DWORD, ENUM_SERVICE_STATUSW&) {
                    ++count;
                    return TRUE;
                }).IsSuccess());
    EXPECT_GT(count, 0);
}
