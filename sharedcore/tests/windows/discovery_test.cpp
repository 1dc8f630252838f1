// Server discovery: the descriptions the servers broadcast are read, merged
// per server and aged out; the progress dialog decides between none, one and
// a choice; the selection dialog shows clusters as one label per member with
// the interfaces of the whole cluster.
#include <vector>

#include "baselib/runtime/commandprocessor.h"
#include "corevalues/values/qorvaluesimplearray.h"
#include "netlink/protocol/sockmessage.h"
#include "platform/timeutil.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/tests/uitest.h"
#include "sharedcore/dialogs/dlgfindserver.h"
#include "sharedcore/serverlink/netmessages.h"

namespace {

namespace t = platform::ui::testing;

struct Iface {
    const wchar_t* ip;
    int port;
};

T_ZunServer Server(const wchar_t* name, std::initializer_list<Iface> interfaces, const wchar_t* cluster = L"")
{
    T_ZunServer s;
    s.m_desc.m_name = name;
    s.m_cluster = cluster;
    for (const Iface& i : interfaces) {
        T_NetInterf n;
        n.Active = 1;
        n.Data.IP = i.ip;
        n.Data.Port = static_cast<WORD>(i.port);
        s.m_desc.m_interfaces.push_back(n);
    }
    return s;
}

// A description broadcast as the listeners hand it over.
CSockMessagePtr Description(const CString& nameAndCluster, std::vector<const wchar_t*> ips, std::vector<int> ports,
                            int state = 1, int dropValue = 0)
{
    CSockMessagePtr m(new CSockMessage(BCAST_SERVER_DESCRIPTION));
    CSockStringWArray ipArray, groups;
    CArray<int> portArray, bports, types, lasts;
    for (size_t i = 0; i < ips.size(); ++i) {
        ipArray.Add(CString(ips[i]));
        groups.Add(CString(L"239.120.120.120"));
        bports.Add(11556);
        types.Add(1);
        lasts.Add(5);
    }
    for (int p : ports)
        portArray.Add(p);
    if (dropValue != 1)
        m->AddValue(nameAndCluster, 1);
    m->AddValue(ipArray, 1);
    m->AddValue(portArray);
    m->AddValue(groups, 1);
    m->AddValue(bports);
    m->AddValue(types);
    m->AddValue(lasts);
    if (dropValue != 8)
        m->AddValue(state);
    return m;
}

boost::intrusive_ptr<CCommandProcessorBase> Processor()
{
    static boost::intrusive_ptr<CCommandProcessorBase> processor = [] {
        boost::intrusive_ptr<CCommandProcessorBase> p(new CCommandProcessor(1, CString(L"discovery-test")));
        p->StartProcessor(10000);
        return p;
    }();
    return processor;
}

TEST(FindZunServers, DescriptionsAreReadAndMergedPerServer)
{
    boost::intrusive_ptr<CFindZunServers> finder(new CFindZunServers(Processor()));
    const CString sep(static_cast<wchar_t>(0x00BA));
    finder->OnServerDescription(Description(L"CC1" + sep + L"North", {L"10.0.0.1"}, {11211}, 2).get());
    // The same server heard on a second interface: one row with both.
    finder->OnServerDescription(Description(L"CC1" + sep + L"North", {L"10.1.0.1"}, {11211}, 1).get());
    // No separator: no cluster.
    finder->OnServerDescription(Description(L"CC2", {L"10.0.0.2", L"10.1.0.2"}, {11211, 11212}).get());
    std::vector<T_ZunServer> found;
    finder->GetDiscoveredServers(found);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_STREQ(found[0].m_desc.m_name.GetString(), L"CC1");
    EXPECT_STREQ(found[0].m_cluster.GetString(), L"North");
    EXPECT_EQ(found[0].m_failoverState, 1);
    ASSERT_EQ(found[0].m_desc.m_interfaces.size(), 2u);
    EXPECT_STREQ(found[0].m_desc.m_interfaces[1].Data.IP.GetString(), L"10.1.0.1");
    EXPECT_EQ(found[0].m_desc.m_interfaces[1].Data.BroadcastPort, 11556);
    EXPECT_EQ(found[0].m_desc.m_interfaces[1].Data.TTL, 5);
    EXPECT_STREQ(found[1].m_cluster.GetString(), L"");
    EXPECT_EQ(found[1].m_desc.m_interfaces[1].Data.Port, 11212);

    // Incomplete or inconsistent descriptions change nothing.
    finder->OnServerDescription(Description(L"BAD1", {L"10.0.0.9"}, {1, 2}).get());
    finder->OnServerDescription(Description(L"BAD2", {}, {}).get());
    finder->OnServerDescription(Description(L"BAD3", {L"10.0.0.9"}, {1}, 1, 1).get());
    finder->OnServerDescription(Description(L"BAD4", {L"10.0.0.9"}, {1}, 1, 8).get());
    finder->GetDiscoveredServers(found);
    EXPECT_EQ(found.size(), 2u);

    // The same description again replaces, it does not add.
    finder->AddServer(Server(L"CC2", {{L"10.0.0.2", 11211}}));
    finder->GetDiscoveredServers(found);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[1].m_desc.m_interfaces.size(), 2u);  // merged by name into the known one
}

TEST(FindZunServers, ServersAgeOutAfterSixtySeconds)
{
    boost::intrusive_ptr<CFindZunServers> finder(new CFindZunServers(Processor()));
    finder->AddServer(Server(L"OLD", {{L"10.0.0.1", 11211}}));
    std::vector<T_ZunServer> found;
    finder->GetDiscoveredServers(found);
    ASSERT_EQ(found.size(), 1u);
    const DWORD heard = found[0].m_lastHeard;
    finder->RemoveExpired(heard + 60000);
    finder->GetDiscoveredServers(found);
    EXPECT_EQ(found.size(), 1u);
    finder->RemoveExpired(heard + 60001);
    finder->GetDiscoveredServers(found);
    EXPECT_TRUE(found.empty());
}

TEST(FindZunServers, LocalInterfacesGiveTheirRanges)
{
    struct Case {
        const wchar_t* address;
        const wchar_t* mask;
        bool usable;
        const wchar_t* broadcast;
        const wchar_t* network;
    };
    const Case cases[] = {
        {L"10.77.0.1", L"255.255.255.0", true, L"10.77.0.255", L"10.77.0.0"},
        {L"192.168.5.130", L"255.255.255.128", true, L"192.168.5.255", L"192.168.5.128"},
        {L"127.0.0.1", L"255.0.0.0", false, L"", L""},
        {L"0.0.0.0", L"0.0.0.0", false, L"", L""},
        {L"not an address", L"255.255.255.0", false, L"", L""},
    };
    for (const Case& c : cases) {
        T_IPRange range;
        ASSERT_EQ(CFindZunServers::MakeRange(c.address, c.mask, range), c.usable) << CStringA(c.address).GetString();
        if (!c.usable)
            continue;
        EXPECT_STREQ(T_IPRange::Dotted(range.Broadcast).GetString(), c.broadcast);
        EXPECT_STREQ(T_IPRange::Dotted(range.Network).GetString(), c.network);
        EXPECT_STREQ(T_IPRange::Dotted(range.Address).GetString(), c.address);
    }
}

class DiscoveryDialogTest : public UiTest {};

// The progress dialog with a short tick, and servers heard before it ends.
class QuickFindServer : public CDlgFindServer
{
public:
    explicit QuickFindServer(std::vector<T_ZunServer> heard)
        : CDlgFindServer(Processor(), nullptr), m_heard(std::move(heard))
    {
        m_nTickMs = 2;
    }
    BOOL OnInitDialog() override
    {
        const BOOL result = CDlgFindServer::OnInitDialog();
        for (const T_ZunServer& s : m_heard)
            GetFinder()->AddServer(s);
        return result;
    }
    std::vector<T_ZunServer> m_heard;
};

TEST_F(DiscoveryDialogTest, NoServerHeardEndsWithCancelAndSaysSo)
{
    QuickFindServer dialog({});
    t::OnNextModal([](CWnd*) {});  // the dialog ends by itself
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_FALSE(messageBoxes.empty());
    EXPECT_EQ(messageBoxes.back().text, L"No server detected!");
}

TEST_F(DiscoveryDialogTest, OneServerIsTheChoiceOnlyWhenChoosingIsAllowed)
{
    const T_ZunServer only = Server(L"CC1", {{L"10.0.0.1", 11211}});
    {
        QuickFindServer dialog({only});
        t::OnNextModal([](CWnd*) {});
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_STREQ(dialog.GetServerDesc().m_desc.m_name.GetString(), L"CC1");
    }
    // Read-only: the list is shown with "Select" disabled.
    QuickFindServer dialog({only});
    dialog.SetSelection(0);
    bool shown = false;
    t::OnNextModal([](CWnd*) {});
    t::OnNextModal([&](CWnd* select) {
        shown = true;
        EXPECT_FALSE(select->GetDlgItem(IDOK)->IsWindowEnabled());
        auto* list = static_cast<CListCtrl*>(select->GetDlgItem(IDC_ZUN_SERVER_LIST));
        EXPECT_GE(list->GetItemCount(), 1);
        t::Click(select->GetDlgItem(IDCANCEL)->m_hWnd);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(shown);
}

TEST_F(DiscoveryDialogTest, ClusterMembersShowTheWholeClusterAndChoosingOneGivesAllItsInterfaces)
{
    std::vector<T_ZunServer> servers = {
        Server(L"B1", {{L"10.0.0.2", 11211}}, L"East"),
        Server(L"", {{L"10.0.0.9", 11211}}),
        Server(L"A1", {{L"10.0.0.1", 11211}}, L"East"),
        Server(L"ZED", {{L"10.0.0.3", 11300}}),
    };
    CDlgSelectServer dialog(IDD_ZUN_SELECT_SERVER, nullptr);
    dialog.SetSelection(1);
    dialog.SetServers(servers);
    t::OnNextModal([&](CWnd* select) {
        auto* list = static_cast<CListCtrl*>(select->GetDlgItem(IDC_ZUN_SERVER_LIST));
        ASSERT_EQ(list->GetItemCount(), 4);
        // Sorted by the label, the empty name last.
        EXPECT_EQ(list->GetItemText(0, 0), CString(L"Cluster 'East'"));
        EXPECT_EQ(list->GetItemText(1, 0), CString(L"Cluster 'East'"));
        EXPECT_EQ(list->GetItemText(2, 0), CString(L"ZED"));
        EXPECT_EQ(list->GetItemText(3, 0), CString(L""));
        EXPECT_EQ(list->GetItemText(0, 1), CString(L"10.0.0.2:11211 ;10.0.0.1:11211"));
        EXPECT_EQ(list->GetItemText(2, 1), CString(L"10.0.0.3:11300"));
        // The second cluster row is A1 (B1 came first in the list and keeps its place).
        list->SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        t::Click(select->GetDlgItem(IDOK)->m_hWnd);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    const T_ZunServer& chosen = dialog.GetServerDesc();
    EXPECT_STREQ(chosen.m_desc.m_name.GetString(), L"A1");
    ASSERT_EQ(chosen.m_desc.m_interfaces.size(), 2u);
    EXPECT_STREQ(chosen.m_desc.m_interfaces[0].Data.IP.GetString(), L"10.0.0.1");
    EXPECT_STREQ(chosen.m_desc.m_interfaces[1].Data.IP.GetString(), L"10.0.0.2");
}

}  // namespace
