// What the library registers when it loads: socket values and properties by
// type id, its command names, and the socket storage path type.
#include <gtest/gtest.h>

#include "baselib/buffers/smartbuffer.h"
#include "baselib/paths/qorpathutil.h"
#include "baselib/runtime/qormessageids.h"
#include "corevalues/values/qorvalueconstructor.h"
#include "netlink/connect/netlinkmodule.h"
#include "netlink/protocol/sockvalues.h"
#include "netlink/storage/qorstoragepath.h"

TEST(NetlinkModule, RegistrationsAreInPlaceAtLoad)
{
    EXPECT_TRUE(CNetlinkModule::IsLoadSetUpComplete());

    CQorMessageIDs& names = CQorMessageIDs::GetInstance();
    EXPECT_EQ(CString(L"WM_SOCK_INIT"), names.GetMessageDescription(1020007));
    EXPECT_EQ(CString(L"WM_SOCK_FILE_OPERATION_RES"), names.GetMessageDescription(1020016));
    EXPECT_EQ(CString(L"QORMESSAGE_MULTI_SOCK_REMOVE_OBSERVER"), names.GetMessageDescription(1020053));
    // 1020004 has no name: the registry answers with the number.
    EXPECT_EQ(CString(L"1020004"), names.GetMessageDescription(1020004));

    CQorValueConstructor& values = CQorValueConstructor::GetInstance();
    boost::intrusive_ptr<CQorValue> made = values.ConstructValue(CQorValueType(301, 0));
    ASSERT_TRUE(made);
    EXPECT_NE(nullptr, dynamic_cast<CDataSockValue*>(made.get()));
    EXPECT_FALSE(values.ConstructValue(CQorValueType(302, 0)));
    boost::intrusive_ptr<CQorProperty> property = values.ConstructProperty(2);
    ASSERT_TRUE(property);
    EXPECT_NE(nullptr, dynamic_cast<CSockDataProperty*>(property.get()));
}

TEST(NetlinkModule, PathType3ReadsBackAsASocketStoragePath)
{
    std::shared_ptr<CQorPath> path = std::make_shared<CQorStoragePath>(CString(L"10.1.2.3"), 7000,
                                                                       CString(L"rec/day1"), 2500);
    CString text;
    ASSERT_TRUE(CQorPathUtil::Save(text, path).IsSuccess());
    std::shared_ptr<CQorPath> loaded;
    ASSERT_TRUE(CQorPathUtil::Load(text, loaded).IsSuccess());
    auto* storage = dynamic_cast<CQorStoragePath*>(loaded.get());
    ASSERT_NE(nullptr, storage);
    EXPECT_EQ(CString(L"10.1.2.3"), storage->GetIP());
    EXPECT_EQ(7000, storage->GetPort());
    EXPECT_EQ(CString(L"rec\\day1"), storage->GetFolder());
    EXPECT_EQ(2500u, storage->GetTimeout());
}

TEST(NetlinkModule, SocketTypeNames)
{
    const struct {
        int type;
        const wchar_t* name;
    } cases[] = {{0, L"Stream Server"}, {1, L"Stream Server Client"}, {2, L"Stream Client"},
                 {3, L"Datagram"},      {4, L"Unknown"},              {-1, L"Unknown"}};
    for (const auto& c : cases)
        EXPECT_EQ(CString(c.name), ToString(static_cast<SOCK_TYPE>(c.type))) << c.type;
}
