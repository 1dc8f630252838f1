// The password policy list: loading with its built-in entry, merging an
// edited copy into the database, the archive form, and the name and id
// helpers.
#include <gtest/gtest.h>

#include "platform/odbc/database.h"
#include "sharedcore/settings/passwordpolicies.h"
#include "testsupport/centredatabase.h"

TEST(PasswordPolicies, NamesIdsAndArchive)
{
    CZunPasswordPolicyArray list;
    list.AddItem(CZunPasswordPolicyPtr(new CZunPasswordPolicy()));
    list.AddItem(CZunPasswordPolicyPtr(new CZunPasswordPolicy(1, CString(L"New Policy 1"), CPasswordPolicy())));
    list.AddItem(CZunPasswordPolicyPtr(new CZunPasswordPolicy(3, CString(L"Strict"), CPasswordPolicy(45, 30, 8, 5, true))));
    CString name;
    list.EnsureUniqueName(name);
    EXPECT_EQ(name, CString(L"New Policy 2"));
    name = L"Other";
    list.EnsureUniqueName(name);
    EXPECT_EQ(name, CString(L"Other 1"));
    EXPECT_EQ(list.NextID(), 4);
    list.RemoveItemByID(3);
    list.AddItem(CZunPasswordPolicyPtr(new CZunPasswordPolicy(2, CString(L"Two"), CPasswordPolicy())));
    EXPECT_EQ(list.NextID(), 4);

    CSmartBuffer buffer;
    ASSERT_TRUE(list.ToSmartBuffer(buffer).IsSuccess());
    CZunPasswordPolicyArray back;
    ASSERT_TRUE(back.FromSmartBuffer(buffer).IsSuccess());
    ASSERT_EQ(back.GetCount(), 3);
    EXPECT_EQ(*back.GetItemByID(2), *list.GetItemByID(2));

    CZunPasswordPolicyArray copy(list);
    EXPECT_NE(copy.GetItemByID(2).get(), list.GetItemByID(2).get()) << "a copy owns its policies";
}

TEST(PasswordPolicies, LoadMergeAndSave)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    CDatabase db;
    ASSERT_TRUE(db.OpenEx(connect.GetString(), CDatabase::noOdbcDialog));
    db.ExecuteSQL(L"DROP TABLE IF EXISTS keep_pp");
    db.ExecuteSQL(L"CREATE TABLE keep_pp AS SELECT * FROM PasswordPolicies");
    db.ExecuteSQL(L"DELETE FROM PasswordPolicies");
    db.ExecuteSQL(L"INSERT INTO PasswordPolicies (PP_ID, PP_NAME, PP_PROPERTIES) VALUES (0, 'Zero', '{}'), "
                  L"(1, 'Basic', '{\"minPasswordLen\":6}'), (2, '  ', '{}'), (3, 'Broken', 'not json'), "
                  L"(4, 'Strong', '{\"minPasswordLen\":10,\"ExpireDays\":-5,\"changeAtFirstLogin\":1}')");

    CZunPasswordPolicyArray list;
    ASSERT_TRUE(list.LoadFromDatabase(db).IsSuccess());
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetItemRefByPos(2)->GetName(), CString(L"No Restriction")) << "id 0 is the built-in one, last";
    EXPECT_EQ(list.GetItemByID(4)->GetPasswordPolicy().GetExpireDays(), 65535);
    EXPECT_FALSE(list.GetItemByID(4)->GetPasswordPolicy().GetChangeAtFirstLogin());
    EXPECT_FALSE(list.GetItemByID(3));

    CZunPasswordPolicyArray edited(list), changed, deleted;
    edited.GetItemByID(1)->SetName(CString(L"Basic O'Neil"));
    edited.RemoveItemByID(4);
    edited.AddItem(CZunPasswordPolicyPtr(new CZunPasswordPolicy(5, CString(L"Fresh"), CPasswordPolicy(30, 90, 8, 3, true))));
    ASSERT_TRUE(list.MergeArray(edited, changed, deleted, connect).IsSuccess());
    EXPECT_EQ(changed.GetCount(), 2);
    ASSERT_EQ(deleted.GetCount(), 1);
    EXPECT_EQ(deleted.GetItemRefByPos(0)->GetID(), 4);
    EXPECT_EQ(list.GetCount(), 3);

    CZunPasswordPolicyArray reread;
    ASSERT_TRUE(reread.LoadFromDatabase(db).IsSuccess());
    EXPECT_EQ(reread.GetItemByID(1)->GetName(), CString(L"Basic O'Neil"));
    EXPECT_EQ(reread.GetItemByID(5)->GetPasswordPolicy(), CPasswordPolicy(30, 90, 8, 3, true));
    EXPECT_FALSE(reread.GetItemByID(4));

    CZunPasswordPolicyArray same(list);
    ASSERT_TRUE(list.MergeArray(same, changed, deleted, connect).IsSuccess());
    EXPECT_EQ(changed.GetCount() + deleted.GetCount(), 0);

    db.ExecuteSQL(L"DELETE FROM PasswordPolicies");
    db.ExecuteSQL(L"INSERT INTO PasswordPolicies SELECT * FROM keep_pp");
    db.ExecuteSQL(L"DROP TABLE keep_pp");
    db.Close();
}
