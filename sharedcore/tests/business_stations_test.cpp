// Agents' workstations in the AgentStations table: the in-memory list, the
// column layout and a save-and-load round trip on the centre database.
#include <gtest/gtest.h>

#include "baselib/buffers/archivebuff.h"
#include "baselib/buffers/smartbuffer.h"
#include "dbaccess/manager/dbconnection.h"
#include "platform/odbc/database.h"
#include "dbaccess/ops/dbwrite.h"
#include "sharedcore/business/agentstations.h"
#include "sharedcore/framework/zunutils.h"
#include "testsupport/centredatabase.h"

namespace {

CSystemInfo Station(const wchar_t* name, int drives)
{
    CSystemInfo s;
    s.m_strHostName = name;
    CSystemInfo::VideoDevice v;
    v.m_strName = L"Display adapter";
    v.m_dwWidth = 1920;
    s.m_VideoDevices.push_back(v);
    CSystemInfo::AudioDevice mic;
    mic.m_strName = L"Headset microphone";
    mic.m_Roles = {2};
    s.m_Microphones.push_back(mic);
    for (int i = 0; i < drives; ++i) {
        CSystemInfo::HDDDrive d;
        d.m_strRootPath.Format(L"/mnt/%d", i);
        d.m_TotalNumberOfBytes = 1000ull * (i + 1);
        s.m_HDDDrives.push_back(d);
    }
    s.m_ADUser.SetAt(L"sAMAccountName", L"agent7");
    return s;
}

boost::intrusive_ptr<CQorDBConnection> Open(const CString& connect)
{
    boost::intrusive_ptr<CQorDBConnection> db(new CQorDBConnection());
    CZunUtils::SetDBConnectionPhysicalSettings(*db);
    if (db->Open(0, nullptr, connect, 8).IsFailed())
        return nullptr;
    return db;
}

}  // namespace

TEST(AgentStations, OneEntryPerExactName)
{
    CStationsMng list;
    EXPECT_EQ(list.AddStation(Station(L"desk-1", 1)), 1);
    EXPECT_EQ(list.AddStation(Station(L"DESK-1", 1)), 1);
    EXPECT_EQ(list.AddStation(Station(L"desk-1", 3)), 1);
    ASSERT_EQ(list.m_arrStations.GetSize(), 2);
    EXPECT_EQ(list.m_arrStations[0].m_HDDDrives.size(), 3u);
    EXPECT_EQ(list.LoadFromDB(nullptr), 0);
    EXPECT_EQ(list.m_arrStations.GetSize(), 0);
    CSystemInfo s = Station(L"x", 0);
    EXPECT_EQ(CStationsMng::SaveToDB(s, nullptr), 0);
}

TEST(AgentStations, SavedStationsLoadBackAndDamagedColumnsKeepWhatReads)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    boost::intrusive_ptr<CQorDBConnection> db = Open(connect);
    ASSERT_TRUE(db);
    CDatabase plain;
    ASSERT_TRUE(plain.OpenEx(connect.GetString(), CDatabase::noOdbcDialog));
    plain.ExecuteSQL(L"DELETE FROM AgentStations");

    CSystemInfo first = Station(L"desk-1", 2);
    ASSERT_EQ(CStationsMng::SaveToDB(first, db.get()), 1);
    first.m_HDDDrives.pop_back();
    ASSERT_EQ(CStationsMng::SaveToDB(first, db.get()), 1);  // the row is replaced
    CSystemInfo second = Station(L"desk-2", 3);
    ASSERT_EQ(CStationsMng::SaveToDB(second, db.get()), 1);

    // desk-2: a null video column; the drives' count says 3 but only two
    // whole drives follow.
    plain.ExecuteSQL(L"UPDATE AgentStations SET Video = NULL WHERE Name = 'desk-2'");
    boost::intrusive_ptr<CSmartBuffer> whole(new CSmartBuffer(4096));
    {
        CArchiveBuff ar(whole, CArchive::store);
        ar << static_cast<DWORD>(3);
        second.m_HDDDrives[0].SerializeQor(ar);
        second.m_HDDDrives[1].SerializeQor(ar);
        ar.Close();
    }
    CSQLWriteData cut(CString(L"UPDATE AgentStations SET HDDPartitions = ? WHERE Name = 'desk-2'"),
                      {CQorDBVariantPtr(new CQorDBVariant(whole))});
    auto write = db->CreateDBWrite(cut, CString(), 0);
    ASSERT_TRUE(write);
    ASSERT_TRUE(write->Execute(nullptr, 0x7fffffff, 0).IsSuccess());
    write->Close();

    CStationsMng list;
    ASSERT_EQ(list.LoadFromDB(db.get()), 1);
    ASSERT_EQ(list.m_arrStations.GetSize(), 2);
    const CSystemInfo* one = nullptr;
    const CSystemInfo* two = nullptr;
    for (INT_PTR i = 0; i < 2; ++i)
        (list.m_arrStations[i].m_strHostName == L"desk-1" ? one : two) = &list.m_arrStations[i];
    ASSERT_TRUE(one && two);
    ASSERT_EQ(one->m_HDDDrives.size(), 1u);
    EXPECT_EQ(one->m_HDDDrives[0].m_strRootPath, CString(L"/mnt/0"));
    ASSERT_EQ(one->m_VideoDevices.size(), 1u);
    EXPECT_EQ(one->m_VideoDevices[0].m_dwWidth, 1920u);
    ASSERT_EQ(one->m_Microphones.size(), 1u);
    EXPECT_EQ(one->m_Microphones[0].m_Roles, std::vector<int>{2});
    EXPECT_TRUE(one->m_Speakers.empty());
    EXPECT_EQ(one->m_ADUser.GetValue(L"sAMAccountName"), CString(L"agent7"));
    EXPECT_GT(one->m_LastUpdate.GetTime(), 0);

    EXPECT_TRUE(two->m_VideoDevices.empty());
    ASSERT_EQ(two->m_HDDDrives.size(), 2u);
    EXPECT_EQ(two->m_HDDDrives[1].m_TotalNumberOfBytes, 2000u);
    plain.ExecuteSQL(L"DELETE FROM AgentStations");
    db->Close();
}
