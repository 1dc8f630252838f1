#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "baselib/runtime/commandprocessor.h"
#include "sharedcore/framework/workforceclienthandler.h"
#include "sharedcore/framework/workforceparams.h"
#include "wfmmodel/core/wfmclientlink.h"

namespace {

// A link that records the calls the handler makes, in order.
class RecordingLink : public CWfmClientLinkInterface
{
public:
    int StartProcessing(const CString& address, int port,
                        const boost::intrusive_ptr<CCommandProcessorBase>& processor) override
    {
        calls.push_back("start " + std::string(CStringA(address).GetString()) + ":" + std::to_string(port) +
                        (processor ? " processor" : " none"));
        return refuseStart ? 0 : 1;
    }
    int StopProcessing() override
    {
        calls.push_back("stop");
        return 1;
    }
    int IsConnected() override { return 0; }
    void SetQueryArguments(const CMapStringToString& arguments) override
    {
        CString value;
        arguments.Lookup(L"Site", value);
        calls.push_back("arguments Site=" + std::string(CStringA(value).GetString()));
    }
    void SetLoggedAgent(int id, const CString& name) override
    {
        calls.push_back("agent " + std::to_string(id) + " " + std::string(CStringA(name).GetString()));
    }
    void NotifyClientLoginRequest(unsigned int params) override { calls.push_back("login " + std::to_string(params)); }
    void NotifyClientReady() override { calls.push_back("ready"); }

    std::vector<std::string> calls;
    bool refuseStart = false;
};

struct LinkInstalled
{
    explicit LinkInstalled(RecordingLink* link) { GetWfmClientLink() = link; }
    ~LinkInstalled()
    {
        CWorkforceClientHandler::DestroySingleton();
        GetWfmClientLink().reset();
    }
};

CWorkforceClientParams SiteParams()
{
    CWorkforceClientParams params;
    params.m_params.SetAt(L"Site", L"North");
    return params;
}

TEST(WorkforceClientHandler, WithoutAnInstalledLinkNothingIsAvailable)
{
    GetWfmClientLink().reset();
    CWorkforceClientHandler& handler = CWorkforceClientHandler::GetInstance();
    EXPECT_TRUE(CWorkforceClientHandler::IsCreated());
    EXPECT_EQ(handler.InitInstance(SiteParams(), CSockAddr(L"127.0.0.1", 11214)), 0);
    EXPECT_FALSE(handler.IsAvailable());
    boost::intrusive_ptr<CCommandProcessorBase> processor(new CCommandProcessor(0, L"wfm"));
    EXPECT_EQ(handler.StartProcessing(processor), 0);
    handler.OnClientLoginRequest(-1);
    handler.OnClientReady();
    handler.ExitInstance();
    CWorkforceClientHandler::DestroySingleton();
    EXPECT_FALSE(CWorkforceClientHandler::IsCreated());
}

TEST(WorkforceClientHandler, DrivesTheLinkInTheOrderTheLinkExpects)
{
    boost::intrusive_ptr<RecordingLink> link(new RecordingLink());
    LinkInstalled installed(link.get());
    CWorkforceClientHandler& handler = CWorkforceClientHandler::GetInstance();
    ASSERT_EQ(handler.InitInstance(SiteParams(), CSockAddr(L"127.0.0.1", 11214)), 1);
    EXPECT_TRUE(handler.IsAvailable());
    handler.SetAgent(7, L"supervisor");
    boost::intrusive_ptr<CCommandProcessorBase> processor(new CCommandProcessor(0, L"wfm"));
    ASSERT_EQ(handler.StartProcessing(processor), 1);
    handler.OnClientLoginRequest(-1);
    handler.OnClientReady();
    CMapStringToString changed;
    changed.SetAt(L"Site", L"South");
    handler.SetQueryArguments(changed);
    handler.ExitInstance();
    EXPECT_FALSE(handler.IsAvailable());
    // Once ended, nothing more reaches the link.
    handler.OnClientReady();
    const std::vector<std::string> expected = {
        "arguments Site=North", "agent 7 supervisor", "start 127.0.0.1:11214 processor",
        "login 4294967295",     "ready",              "arguments Site=South",
        "stop"};
    EXPECT_EQ(link->calls, expected);
}

TEST(WorkforceClientHandler, RefusedStartsAndBadAddressesAreFailures)
{
    boost::intrusive_ptr<RecordingLink> link(new RecordingLink());
    LinkInstalled installed(link.get());
    CWorkforceClientHandler& handler = CWorkforceClientHandler::GetInstance();
    // An address without a port, then one without a host.
    EXPECT_EQ(handler.InitInstance(SiteParams(), CSockAddr(L"127.0.0.1", 0)), 0);
    EXPECT_EQ(handler.InitInstance(SiteParams(), CSockAddr()), 0);
    EXPECT_FALSE(handler.IsAvailable());
    EXPECT_TRUE(link->calls.empty());

    ASSERT_EQ(handler.InitInstance(SiteParams(), CSockAddr(L"127.0.0.1", 11214)), 1);
    EXPECT_EQ(handler.StartProcessing(nullptr), 0);
    link->refuseStart = true;
    boost::intrusive_ptr<CCommandProcessorBase> processor(new CCommandProcessor(0, L"wfm"));
    EXPECT_EQ(handler.StartProcessing(processor), 0);
    // A link that never started is not stopped.
    handler.ExitInstance();
    const std::vector<std::string> expected = {"arguments Site=North", "start 127.0.0.1:11214 processor"};
    EXPECT_EQ(link->calls, expected);

    // A second InitInstance ends the first, stopping a started link.
    link->refuseStart = false;
    link->calls.clear();
    ASSERT_EQ(handler.InitInstance(SiteParams(), CSockAddr(L"127.0.0.1", 11214)), 1);
    ASSERT_EQ(handler.StartProcessing(processor), 1);
    ASSERT_EQ(handler.InitInstance(SiteParams(), CSockAddr(L"127.0.0.2", 11215)), 1);
    const std::vector<std::string> restarted = {"arguments Site=North", "start 127.0.0.1:11214 processor", "stop",
                                                "arguments Site=North"};
    EXPECT_EQ(link->calls, restarted);
}

}  // namespace
