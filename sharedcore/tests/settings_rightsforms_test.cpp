// The stored forms of supervisor rights classes: JSON through both
// serializer versions, the statements, and reading rows back from the
// centre database into the class container.
#include <gtest/gtest.h>

#include "dbaccess/manager/dbconnection.h"
#include "entitiestest.h"
#include "dbaccess/ops/dbread.h"
#include "dbaccess/ops/dbwrite.h"
#include "sharedcore/settings/supervisorrightsserializator.h"
#include "testsupport/centredatabase.h"

namespace {

using qortest::Parse;

}  // namespace

TEST(SupervisorRightsForms, JsonBothVersions)
{
    const CSupervisorRights power = CSupervisorRights::ConstructDefPowerSupervisorRights();
    JSONVALUE out;
    ASSERT_TRUE(JsonFromValue(out, power));
    ASSERT_TRUE(out.IsObject());
    EXPECT_EQ(out["ID"].GetInt(), 4);
    const JSONVALUE& rights = out["Rights"];
    ASSERT_EQ(rights.MemberCount(), 84u);
    for (auto it = rights.MemberBegin(); it != rights.MemberEnd(); ++it)
        EXPECT_EQ(it->value.GetInt(), 1) << it->name.GetString();
    EXPECT_FALSE(rights.HasMember("Edit Basic Shifts Configuration"));
    EXPECT_TRUE(rights.HasMember("Add|Remove|Edit Users"));

    JSONVALUE v1;
    ASSERT_TRUE(GetSupervisorRightsSerializator(1).JsonFrom(power, v1));
    EXPECT_EQ(v1["Rights"].MemberCount(), 54u);
    EXPECT_EQ(&GetSupervisorRightsSerializator(0), &GetSupervisorRightsSerializator(2));
    EXPECT_EQ(&GetSupervisorRightsSerializator(3), &GetSupervisorRightsSerializator(2));

    CSupervisorRights back;
    ASSERT_TRUE(JsonToValue(out, back));
    EXPECT_EQ(back.GetID(), 4);
    EXPECT_EQ(back.GetName(), CString(L"Power Supervisor"));
    for (int id : {1, 50, 55, 1001, 1033})
        EXPECT_EQ(back.GetValue(id), 1) << id;

    // A read into a class that lacks the right adds it, visible.
    CZunRights bare;
    CSupervisorRights partial;
    partial.SetRightsArr(bare.GetRightsArr());
    ASSERT_TRUE(JsonToValue(Parse("{\"Rights\":{\"Live Listen\":1}}"), partial));
    EXPECT_EQ(partial.GetCount(), 1);
    EXPECT_TRUE(partial.GetItemByPos(0)->IsVisible());

    // A key that names no right (a hidden right's name) fails the read; a
    // value that is not a number fails too.
    CSupervisorRights target;
    EXPECT_FALSE(JsonToValue(Parse("{\"Rights\":{\"Display Project Manager\":1}}"), target));
    EXPECT_EQ(target.GetValue(1004), 0);
    EXPECT_FALSE(JsonToValue(Parse("{\"Rights\":{\"Live Listen\":\"yes\"}}"), target));

    // A failed read leaves shared rights objects of the class untouched.
    CSupervisorRights source = CSupervisorRights::ConstructDefRegularSupervisorRights();
    CSupervisorRights sharing(source.GetID(), source.GetName());
    sharing.SetRightsArr(source.GetRightsArr());
    EXPECT_FALSE(JsonToValue(Parse("{\"Rights\":{\"Live Listen\":0,\"Nope\":1}}"), sharing));
    EXPECT_EQ(source.GetValue(49), 1);
}

TEST(SupervisorRightsForms, Statements)
{
    const auto& s = GetSupervisorRightsSerializator(2);
    CSupervisorRights a = CSupervisorRights::ConstructDefReportSupervisorRights();
    a.SetName(CString(L"O'Hara"));
    const std::vector<std::wstring> insert = s.getDBInsert(a);
    ASSERT_EQ(insert.size(), 89u);
    EXPECT_EQ(insert[0], L"INSERT INTO SupervisorRightsClassDesc (RightsClassID, RightClassName) VALUES (3, N'O''Hara')");
    EXPECT_EQ(insert[1], L"{call SaveSupervisorRightsClasses(3, 1, N'Is Supervisor', 1)}");
    EXPECT_EQ(insert[58], L"{call SaveSupervisorRightsClasses(3, 1003, N'', 0)}");

    CSupervisorRights b(a);
    EXPECT_TRUE(s.getDBUpdate(b, a).empty());
    b.SetName(CString(L"O'HARA"));
    EXPECT_TRUE(s.getDBUpdate(b, a).empty());
    b.SetValue(1010, 1);
    b.SetValue(5, 1);
    const std::vector<std::wstring> update = s.getDBUpdate(b, a);
    ASSERT_EQ(update.size(), 2u);
    EXPECT_EQ(update[0], L"{call SaveSupervisorRightsClasses(3, 5, N'Edit Extensions', 1)}");
    b.SetName(CString(L"Reports"));
    EXPECT_EQ(s.getDBUpdate(b, a)[0], L"UPDATE SupervisorRightsClassDesc SET RightClassName = N'Reports' WHERE RightsClassID = 3");

    const std::vector<std::wstring> del = s.getDBDelete(a);
    ASSERT_EQ(del.size(), 2u);
    EXPECT_EQ(del[0], L"DELETE FROM SupervisorRightsClasses2 WHERE RightsClassID = 3");
}

TEST(SupervisorRightsForms, RowsIntoTheContainer)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    boost::intrusive_ptr<CQorDBConnection> db(new CQorDBConnection());
    ASSERT_TRUE(db->Open(0, nullptr, connect, 0).IsSuccess());
    const auto& s = GetSupervisorRightsSerializator(2);
    CSupervisorRights stored(4711, CString(L"Night shift"));
    stored.SetValue(44, 1, true);
    {
        boost::intrusive_ptr<CQorDBWrite> write = db->CreateDBWrite(s.getDBInsert(stored), CString(), 0);
        ASSERT_TRUE(write && write->Execute(nullptr, 0x7fffffff, 0).IsSuccess());
        write->Close();
    }
    boost::intrusive_ptr<CQorDBRead> read = db->CreateDBRead(
        CString(L"SELECT d.RightsClassID, d.RightClassName, r.PropID, r.PropName, r.PropValue FROM "
                L"SupervisorRightsClassDesc d JOIN SupervisorRightsClasses2 r ON r.RightsClassID = d.RightsClassID "
                L"WHERE d.RightsClassID = 4711 ORDER BY r.PropID"),
        CString(), 0);
    ASSERT_TRUE(read && read->Execute(nullptr, 0x7fffffff, 0).IsSuccess());
    CSupervisorRightsContainer container;
    CSupervisorRights scratch;
    int rows = 0;
    while (!read->IsEndOfData()) {
        ASSERT_TRUE(s.DBTo(&scratch, read.get(), container).IsSuccess());
        ++rows;
        read->MoveNextNoEOF();
    }
    read->Close();
    EXPECT_EQ(rows, 88);
    const auto found = container.find_copy(4711);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->GetName(), CString(L"Night shift"));
    for (int id = 1; id <= 55; ++id)
        EXPECT_EQ(found->GetValue(id), stored.GetValue(id)) << id;

    boost::intrusive_ptr<CQorDBWrite> cleanup = db->CreateDBWrite(s.getDBDelete(stored), CString(), 0);
    ASSERT_TRUE(cleanup && cleanup->Execute(nullptr, 0x7fffffff, 0).IsSuccess());
    cleanup->Close();
    db->Close();
}
