#include <gtest/gtest.h>

#include "baselib/buffers/smartbuffer.h"
#include "baselib/sysinfo/separators.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "sharedcore/framework/workforceparams.h"

namespace {

TEST(WorkforceClientParams, MessageTextRoundTripAndRefusals)
{
    CWorkforceClientParams params;
    params.m_params.SetAt(L"Host", L"wfm1");
    params.m_params.SetAt(L"Db", L"x y");
    const CString sep = GetSeparator2W();
    const CString text = params.FormatMessage2(sep, CSockAddr(L"10.0.0.5", 11214));
    EXPECT_EQ(text.Left(17), L"10.0.0.5" + sep + L"11214" + sep + L"2" + sep);

    CWorkforceClientParams back;
    CSockAddr address;
    ASSERT_TRUE(back.ParseMessage2(text, sep, address));
    EXPECT_TRUE(back == params);
    EXPECT_STREQ(address.GetIP().GetString(), L"10.0.0.5");
    EXPECT_EQ(address.GetPort(), 11214);

    CWorkforceClientParams two;
    EXPECT_TRUE(two.ParseMessage2(L"1.2.3.4" + sep + L"5", sep, address));
    EXPECT_EQ(two.m_params.GetCount(), 0);
    EXPECT_FALSE(two.ParseMessage2(L"1.2.3.4", sep, address));
    // A count the pieces do not cover.
    EXPECT_FALSE(two.ParseMessage2(L"1.2.3.4" + sep + L"5" + sep + L"3" + sep + L"a" + sep + L"b" + sep, sep, address));
    EXPECT_EQ(two.m_params.GetCount(), 0);
    EXPECT_FALSE(two.ParseMessage2(L"1.2.3.4" + sep + L"5" + sep + L"-1" + sep, sep, address));
}

TEST(WorkforceClientParams, ArchiveAddsTheMissingRequestKeys)
{
    CWorkforceClientParams params;
    params.m_params.SetAt(L"Host", L"wfm1");
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ASSERT_TRUE(params.SerializeQor(ar).IsSuccess());
        ar.Close();
    }
    file.SeekToBegin();
    CWorkforceClientParams back;
    {
        CArchive ar(&file, CArchive::load);
        ASSERT_TRUE(back.SerializeQor(ar).IsSuccess());
    }
    CString value;
    EXPECT_TRUE(back.m_params.Lookup(L"Host", value));
    EXPECT_EQ(back.m_params.GetCount(), 4);

    // A count larger than the archive is an error, not an allocation.
    CMemFile lying;
    {
        CArchive ar(&lying, CArchive::store);
        ar << static_cast<BYTE>(0) << 0x7FFFFFFF;
        ar.Close();
    }
    lying.SeekToBegin();
    CArchive ar(&lying, CArchive::load);
    EXPECT_TRUE(CWorkforceClientParams().SerializeQor(ar).IsFailed());
}

TEST(ZunWorkforceServerParams, BufferRoundTripAndDefaults)
{
    CZunWorkforceServerParams params;
    params.QueryParams.m_params.SetAt(L"Host", L"wfm1");
    params.WfmDbSettings.UseOwnDbSettings = 0;
    params.WfmDbSettings.DbSettings.SetServerConnection(DB_TYPE_MARIADB, L"SERVER=w", L"u", L"pw", L"");
    params.ExtDbSettings.DbSettings.SetServerConnection(DB_TYPE_MSSQL, L"SERVER=e", L"u2", L"pw2", L"");
    params.QueryTimeout = 45;
    params.UseServerGMTOffset = 1;
    params.ServerGMTOffset = -3600;
    auto buffer = params.Save();
    ASSERT_TRUE(buffer);

    CZunWorkforceServerParams back;
    ASSERT_TRUE(back.Load(buffer.get()));
    EXPECT_EQ(back.QueryTimeout, 45);
    EXPECT_EQ(back.ServerGMTOffset, -3600);
    EXPECT_TRUE(back.WfmDbSettings == params.WfmDbSettings);
    EXPECT_TRUE(back.ExtDbSettings == params.ExtDbSettings);
    // The read adds the request keys the written map lacked.
    EXPECT_EQ(back.QueryParams.m_params.GetCount(), 4);

    CZunWorkforceServerParams defaults;
    EXPECT_TRUE(defaults.Load(nullptr));
    EXPECT_TRUE(defaults == CZunWorkforceServerParams());
    CSmartBuffer garbage(16);
    garbage.Write(reinterpret_cast<const unsigned char*>("\x07garbage"), 8);
    EXPECT_FALSE(defaults.Load(&garbage));
    EXPECT_TRUE(defaults == CZunWorkforceServerParams());
}

}  // namespace
