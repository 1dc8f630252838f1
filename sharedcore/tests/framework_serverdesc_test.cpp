#include <gtest/gtest.h>

#include <arpa/inet.h>

#include "baselib/sysinfo/qorgenericcommandlineinfo.h"
#include "baselib/sysinfo/separators.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "sharedcore/framework/zunserverdesc.h"
#include "sharedcore/framework/zunutils.h"

namespace {

T_NetInterf Interface(const wchar_t* ip, int port, int active)
{
    T_NetInterf i;
    i.InitFromIP(ip, port, active);
    return i;
}

TEST(ServerDesc, InterfacesAndTheirArchiveForm)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    inet_pton(AF_INET, "10.0.0.7", &address.sin_addr);
    T_NetInterf i;
    i.InitFromIP(address, 1);
    EXPECT_STREQ(i.Data.IP.GetString(), L"10.0.0.7");
    EXPECT_EQ(i.Data.Port, 11211);
    EXPECT_EQ(i.Data.BroadcastPort, 11556);
    EXPECT_EQ(i.Data.TTL, 4);
    EXPECT_EQ(i.Data.Type, NET_INTERFACE_MULTICAST);
    EXPECT_STREQ(i.Data.MulticastAddress.GetString(), L"239.120.120.120");
    EXPECT_TRUE(i.Data.IsAddrValid());
    EXPECT_FALSE(T_NetInterfData().IsAddrValid());

    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ASSERT_TRUE(i.SerializeQor(ar).IsSuccess());
        ar.Close();
    }
    // Version, Active, then the data: version, Type, IP (marker, length,
    // UTF-16), Port in 4 bytes.
    const ULONGLONG length = file.GetLength();
    std::vector<BYTE> bytes(static_cast<std::size_t>(length));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(length));
    ASSERT_GE(bytes.size(), 30u);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[5], 1);
    EXPECT_EQ(bytes[6], 1);
    const std::size_t portAt = 10 + 4 + 8 * 2;  // after the IP "10.0.0.7" (FF FE FF + length byte)
    EXPECT_EQ(bytes[portAt], 0xCB);
    EXPECT_EQ(bytes[portAt + 1], 0x2B);
    EXPECT_EQ(bytes[portAt + 2], 0);
    EXPECT_EQ(bytes[portAt + 3], 0);

    file.SeekToBegin();
    T_NetInterf back;
    {
        CArchive ar(&file, CArchive::load);
        ASSERT_TRUE(back.SerializeQor(ar).IsSuccess());
    }
    EXPECT_EQ(back, i);

    CMemFile future;
    {
        CArchive ar(&future, CArchive::store);
        ar << static_cast<BYTE>(2);
        ar.Close();
    }
    future.SeekToBegin();
    CArchive ar(&future, CArchive::load);
    T_NetInterfData data;
    EXPECT_STREQ(data.SerializeQor(ar).GetDisplayName().GetString(), L"Unknown serialize version 2");
}

TEST(ServerDesc, DescriptionEqualityConfigAndTextForm)
{
    T_ZunServer_Desc a;
    a.m_name = L"Main";
    a.AddConfig(Interface(L"10.0.0.1", 11211, 1));
    a.AddConfig(Interface(L"10.0.0.2", 11211, 0));
    a.AddConfig(Interface(L"10.0.0.1", 11211, 0));
    ASSERT_EQ(a.m_interfaces.size(), 2u);
    EXPECT_EQ(a.GetCountActive(), 0);
    a.AddConfig(Interface(L"10.0.0.3", 9000, 1));
    EXPECT_EQ(a.GetCountActive(), 1);
    T_NetInterf found;
    EXPECT_TRUE(a.GetConfig(L"10.0.0.3", 9000, found));
    EXPECT_FALSE(a.GetConfig(L"10.0.0.3", 9001, found));

    T_ZunServer_Desc b;
    b.m_name = L"Main";
    b.AddConfig(Interface(L"10.0.0.3", 9000, 1));
    b.AddConfig(Interface(L"10.0.0.2", 11211, 0));
    b.AddConfig(Interface(L"10.0.0.1", 11211, 0));
    EXPECT_EQ(a, b);
    b.m_name = L"main";
    EXPECT_NE(a, b);

    T_ZunServer server;
    server.m_desc = a;
    server.m_desc.m_name = L"Main\u00A6odd";
    server.m_cluster = L"Cluster\u00BA1";
    server.m_failoverState = FAILOVER_STATE_BACKUP;
    T_ZunServer back;
    ASSERT_TRUE(back.ParseFromString(server.FormatAsString()));
    EXPECT_EQ(back, server);
    T_ZunServer other = server;
    other.m_cluster = L"cluster\u00BA1";
    EXPECT_NE(other, server);

    T_ZunServer untouched = server;
    EXPECT_FALSE(untouched.ParseFromString(L"x"));
    EXPECT_FALSE(untouched.ParseFromString(L"a" + GetSeparator1W() + L"zz" + GetSeparator1W() + L"c" +
                                           GetSeparator1W()));
    EXPECT_FALSE(untouched.ParseFromString(L"a" + GetSeparator1W() + L"1" + GetSeparator1W() + L"c" +
                                           GetSeparator1W() + L"1" + GetSeparator2W() + L"1"));
    EXPECT_EQ(untouched, server);
    T_ZunServer empty;
    ASSERT_TRUE(empty.ParseFromString(T_ZunServer().FormatAsString()));
    EXPECT_TRUE(empty.m_desc.m_interfaces.empty());

    EXPECT_TRUE(FAILOVER_STATUS(L"c", FAILOVER_STATE_ACTIVE).IsFSEnabled());
    EXPECT_FALSE(FAILOVER_STATUS().IsFSEnabled());
    T_ZunServerNIC nic{L"n", a.m_interfaces};
    nic.Clear();
    EXPECT_TRUE(nic.m_interfaces.empty());
}

TEST(ServerDesc, CommandLineBecomesTheDescription)
{
    CQorGenericCommandLineInfo info;
    info.ParseParam(L"ZUNIP=10.1.1.1:4000,10.1.1.2", TRUE, TRUE);
    T_ZunServer server;
    server.m_cluster = L"old";
    ASSERT_TRUE(CZunUtils::GetCommandLineServerConnection(info, server));
    EXPECT_TRUE(server.m_cluster.IsEmpty());
    ASSERT_EQ(server.m_desc.m_interfaces.size(), 2u);
    EXPECT_EQ(server.m_desc.m_interfaces[0].Data.Port, 4000);
    EXPECT_EQ(server.m_desc.m_interfaces[1].Data.Port, 11211);
    EXPECT_EQ(server.m_desc.GetCountActive(), 2);
    CQorGenericCommandLineInfo none;
    EXPECT_FALSE(CZunUtils::GetCommandLineServerConnection(none, server));
}

}  // namespace
