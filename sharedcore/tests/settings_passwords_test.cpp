// Password checks: complexity levels, verification against expiry and the
// change-at-first-login rule, setting by the owner (length, strength,
// history), the history's upkeep, and the stored state of an agent.
#include <gtest/gtest.h>

#include "dbaccess/manager/dbconnection.h"
#include "dbaccess/ops/dbread.h"
#include "sharedcore/entities/passwordinstance.h"
#include "testsupport/centredatabase.h"

TEST(Passwords, ComplexityLevels)
{
    struct Case {
        int entropy;
        int level;
        const wchar_t* text;
        DWORD color;
    };
    for (const Case& c : {Case{0, 0, L"Any", 0x0000FF}, Case{59, 3, L"High", 0x00FF80}, Case{60, 4, L"Very High", 0x00FF00},
                          Case{74, 4, L"Very High", 0x00FF00}, Case{75, 5, L"Any", 0x00FF00}}) {
        const int level = CPasswordPolicy::PasswordComplexityFromValue(c.entropy);
        EXPECT_EQ(level, c.level) << c.entropy;
        EXPECT_EQ(CPasswordPolicy::PasswordComplexityString(level), CString(c.text)) << c.entropy;
        EXPECT_EQ(CPasswordPolicy::PasswordComplexityColor(level), c.color) << c.entropy;
    }
    EXPECT_EQ(CPasswordPolicy::PasswordComplexityColor(-1), 0x0000FFu);
    EXPECT_EQ(CPasswordPolicy::PasswordComplexityToValue(PASSWORD_COMPLEXITY_MEDIUM), 30);
}

TEST(Passwords, VerifyExpiryAndAdministratorPasswords)
{
    CPasswordInstance fresh;
    fresh.CurrentPasswordHash = CPasswordInstance::HashPassword(CString(L"pw"));
    EXPECT_EQ(fresh.VerifyPassword(CString(L"PW"), CPasswordPolicy::NO_RESTRICTION()), PASSWORD_VERIFY_WRONG);
    EXPECT_EQ(fresh.VerifyPassword(CString(L"pw"), CPasswordPolicy::NO_RESTRICTION()), PASSWORD_VERIFY_OK);
    EXPECT_EQ(fresh.VerifyPassword(CString(L"pw"), CPasswordPolicy(0, 30, 0, 0, false)), PASSWORD_VERIFY_EXPIRED)
        << "never changed by its owner since the default date";

    const CPasswordPolicy firstLogin(0, 65535, 0, 0, true), noDemand(0, 65535, 0, 0, false);
    CPasswordInstance byAdmin = fresh;
    byAdmin.SetNewPasswordByAdmin(CString(L"new"));
    EXPECT_TRUE(byAdmin.SetByAdmin);
    EXPECT_EQ(byAdmin.VerifyPassword(CString(L"new"), firstLogin), PASSWORD_VERIFY_CHANGE_REQUIRED);
    EXPECT_EQ(byAdmin.VerifyPassword(CString(L"new"), noDemand), PASSWORD_VERIFY_OK);
    EXPECT_FALSE(byAdmin.SetByAdmin);
    EXPECT_TRUE(byAdmin.PasswordHashHistory.empty()) << "an administrator's password never enters the history";
}

TEST(Passwords, OwnerChangesAndHistory)
{
    const CPasswordPolicy history3(0, 65535, 4, 3, false);
    CPasswordInstance p;
    EXPECT_EQ(p.SetNewPassword(CString(L"abc"), 0, history3), PASSWORD_SET_TOO_SHORT);
    EXPECT_EQ(p.SetNewPassword(CString(L"aaaaaaaa"), 0, CPasswordPolicy(60, 65535, 0, 0, false)), PASSWORD_SET_TOO_WEAK);
    EXPECT_GT(CPasswordInstance::GetPasswordEntropy(CString(L"x7#Kq!2vLm9@Zp"), 0, nullptr),
              CPasswordInstance::GetPasswordEntropy(CString(L"password"), 0, nullptr));
    ASSERT_EQ(p.SetNewPassword(CString(L"first1"), 0, history3), PASSWORD_SET_OK);
    EXPECT_FALSE(p.IsDefault());
    EXPECT_EQ(p.SetNewPassword(CString(L"first1"), 0, history3), PASSWORD_SET_IN_HISTORY);
    EXPECT_EQ(p.SetNewPassword(CString(L"first1"), 0, CPasswordPolicy(0, 65535, 0, 0, false)), PASSWORD_SET_OK)
        << "a policy history of 0 never finds anything";
    EXPECT_TRUE(p.IsPasswordInHistory(CString(L"first1"), history3));

    CPasswordInstance admin;
    admin.SetNewPasswordByAdmin(CString(L"given1"));
    admin.SetNewPasswordByAdmin(CString(L"given2"));
    EXPECT_EQ(admin.SetNewPassword(CString(L"given2"), 0, history3), PASSWORD_SET_OK)
        << "an administrator's password is not in the history";

    CPasswordInstance many;
    for (int i = 0; i < 11; ++i)
        ASSERT_EQ(many.SetNewPassword(CString(L"pass") + CString(std::to_wstring(i).c_str()), 0,
                                      CPasswordPolicy::NO_RESTRICTION()),
                  PASSWORD_SET_OK);
    ASSERT_EQ(many.PasswordHashHistory.size(), 10u);
    EXPECT_EQ(many.PasswordHashHistory.front(), CPasswordInstance::HashPassword(CString(L"pass10")));
    EXPECT_FALSE(many.IsPasswordInHistory(CString(L"pass0"), CPasswordPolicy(0, 65535, 0, 10, false)));
}

TEST(Passwords, AgentStateIsStoredWithoutSecretsInTheAudit)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    CPasswordInstance p;
    ASSERT_EQ(p.SetNewPassword(CString(L"O'Hare-1"), 0, CPasswordPolicy::NO_RESTRICTION()), PASSWORD_SET_OK);
    ASSERT_TRUE(p.SaveToDB(connect, 1001, CString(L"SUP1")).IsSuccess());

    boost::intrusive_ptr<CQorDBConnection> db(new CQorDBConnection());
    ASSERT_TRUE(db->Open(0, nullptr, connect, 0).IsSuccess());
    auto scalar = [&](const wchar_t* sql) {
        boost::intrusive_ptr<CQorDBRead> read = db->CreateDBRead(CString(sql), CString(), 0);
        CString value;
        int null = 0;
        if (read && read->Execute(nullptr, 0x7fffffff, 0).IsSuccess() && !read->IsEndOfData())
            read->GetFieldValue(0, value, null);
        if (read)
            read->Close();
        return value;
    };
    EXPECT_EQ(scalar(L"SELECT AgentPin FROM Agents WHERE AgentID = 1001"), p.GetCurrentPasswordHashW());
    CPasswordInstance back;
    ASSERT_TRUE(back.FromJsonString(scalar(L"SELECT PasswordInstance FROM Agents WHERE AgentID = 1001")));
    EXPECT_EQ(back.PasswordHashHistory, p.PasswordHashHistory);
    const CString audit = scalar(L"SELECT SQLString FROM SupervisorActions WHERE TableName = 'Agents' AND SupervisorName "
                                 L"= 'SUP1' ORDER BY ActionTimestamp DESC LIMIT 1");
    EXPECT_NE(audit.Find(L"1001"), -1);
    EXPECT_EQ(audit.Find(CString(p.CurrentPasswordHash)), -1) << "the audit row carries no password hash";
    db->Close();
}
