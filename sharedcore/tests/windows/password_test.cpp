// Passwords: the verify-then-change road, the change dialog's live checks
// (current password, length, strength, reuse, confirmation), its captions
// per mode, the strength colours, and the plain entry dialog.
#include "platform/ui/tests/uitest.h"
#include "sharedcore/dialogs/dlgchangepassword.h"

namespace {

namespace t = platform::ui::testing;

CPasswordInstance Instance(const wchar_t* current, std::initializer_list<const wchar_t*> history = {}, bool byAdmin = false)
{
    CPasswordInstance i;
    i.CurrentPasswordHash = CPasswordInstance::HashPassword(current);
    for (const wchar_t* h : history)
        i.PasswordHashHistory.push_back(CPasswordInstance::HashPassword(h));
    i.SetByAdmin = byAdmin;
    i.LastChangeTime = CQorTime::GetCurrentTime();
    return i;
}

void Type(CWnd* d, int id, const wchar_t* text)
{
    d->GetDlgItem(id)->SetWindowText(text);
    t::ProcessEvents();
}

CString Caption(CWnd* d)
{
    CString text;
    d->GetWindowText(text);
    return text;
}

class PasswordTest : public UiTest {};

TEST(PasswordStrength, ColoursStepEveryFifteenBits)
{
    const std::pair<double, COLORREF> cases[] = {
        {0, RGB(255, 0, 0)},      {14.99, RGB(255, 0, 0)},  {15, RGB(255, 176, 64)}, {29.9, RGB(255, 176, 64)},
        {30, RGB(255, 255, 0)},   {45, RGB(128, 255, 0)},   {59.99, RGB(128, 255, 0)}, {60, RGB(0, 255, 0)},
        {200, RGB(0, 255, 0)},
    };
    for (const auto& [entropy, colour] : cases)
        EXPECT_EQ(QorPasswordStrengthColor(entropy), colour) << entropy;
}

TEST_F(PasswordTest, AWrongPasswordFailsSilentlyAndAGoodOnePassesWithoutADialog)
{
    CString outPassword;
    CPasswordInstance outInstance;
    const CPasswordInstance stored = Instance(L"right");
    EXPECT_FALSE(DoVerifyChangePassword(L"wrong", CPasswordPolicy::NO_RESTRICTION(), stored, outPassword, outInstance, nullptr));
    EXPECT_TRUE(messageBoxes.empty());
    EXPECT_TRUE(DoVerifyChangePassword(L"right", CPasswordPolicy::NO_RESTRICTION(), stored, outPassword, outInstance, nullptr));
    EXPECT_EQ(outPassword, CString(L"right"));
}

TEST_F(PasswordTest, AFirstLoginForcesAChangeAndCancelRefusesTheLogOn)
{
    const CPasswordPolicy policy(0, 365, 4, 2, true);
    const CPasswordInstance stored = Instance(L"admin-set", {}, true);
    CString outPassword;
    CPasswordInstance outInstance;
    t::OnNextModal([](CWnd* d) {
        EXPECT_EQ(Caption(d), CString(L"Change Password - first login!"));
        t::Click(d->GetDlgItem(IDCANCEL)->m_hWnd);
    });
    EXPECT_FALSE(DoVerifyChangePassword(L"admin-set", policy, stored, outPassword, outInstance, nullptr));

    t::OnNextModal([](CWnd* d) {
        // OK right after opening does nothing.
        t::Click(d->GetDlgItem(IDOK)->m_hWnd);
        ASSERT_TRUE(::IsWindow(d->m_hWnd));
        Type(d, IDC_ZUN_PWD_CURRENT, L"admin-set");
        Type(d, IDC_ZUN_PWD_NEW, L"mine");
        Type(d, IDC_ZUN_PWD_CONFIRM, L"mine");
        t::Click(d->GetDlgItem(IDOK)->m_hWnd);
    });
    ASSERT_TRUE(DoVerifyChangePassword(L"admin-set", policy, stored, outPassword, outInstance, nullptr));
    EXPECT_EQ(outPassword, CString(L"mine"));
    EXPECT_EQ(outInstance.CurrentPasswordHash, CPasswordInstance::HashPassword(L"mine"));
    EXPECT_FALSE(outInstance.SetByAdmin);
    EXPECT_EQ(stored.CurrentPasswordHash, CPasswordInstance::HashPassword(L"admin-set")) << "the caller's copy stays";
}

TEST_F(PasswordTest, TheChangeDialogChecksLengthReuseAndConfirmationAsTheUserTypes)
{
    const CPasswordPolicy policy(0, 365, 5, 2, false);
    const CPasswordInstance stored = Instance(L"now12", {L"old01", L"old02", L"old03"});
    CDlgChangePassword dialog(PASSWORD_VERIFY_OK, policy, stored, nullptr);
    t::OnNextModal([&](CWnd* d) {
        EXPECT_EQ(Caption(d), CString(L"Change Password"));
        EXPECT_EQ(dialog.StateText(IDC_ZUN_PWD_CURRENT_STATE), CString(L"No match!"));
        EXPECT_EQ(dialog.StateText(IDC_ZUN_PWD_NEW_STATE), CString(L"Too short!"));
        Type(d, IDC_ZUN_PWD_CURRENT, L"now12");
        EXPECT_TRUE(dialog.StateText(IDC_ZUN_PWD_CURRENT_STATE).IsEmpty());
        struct Case {
            const wchar_t* typed;
            const wchar_t* state;
        };
        const Case cases[] = {
            {L"abcd", L"Too short!"},          // one below the minimum
            {L"old02", L"Reused too soon!"},   // within the history depth of 2
            {L"old03", L""},                   // older than that depth
            {L"abcde", L""},                   // exactly the minimum
        };
        for (const Case& c : cases) {
            Type(d, IDC_ZUN_PWD_NEW, c.typed);
            EXPECT_EQ(dialog.StateText(IDC_ZUN_PWD_NEW_STATE), CString(c.state)) << CStringA(c.typed).GetString();
        }
        EXPECT_EQ(dialog.StateText(IDC_ZUN_PWD_CONFIRM_STATE), CString(L"No match!"));
        t::Click(d->GetDlgItem(IDOK)->m_hWnd);
        ASSERT_TRUE(::IsWindow(d->m_hWnd)) << "a mismatch keeps the dialog open";
        Type(d, IDC_ZUN_PWD_CONFIRM, L"abcde");
        EXPECT_TRUE(dialog.StateText(IDC_ZUN_PWD_CONFIRM_STATE).IsEmpty());
        t::Click(d->GetDlgItem(IDOK)->m_hWnd);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    CString password;
    CPasswordInstance changed;
    dialog.GetChanges(password, changed);
    EXPECT_EQ(password, CString(L"abcde"));
    ASSERT_FALSE(changed.PasswordHashHistory.empty());
    EXPECT_EQ(changed.PasswordHashHistory.front(), CPasswordInstance::HashPassword(L"abcde"));
}

TEST_F(PasswordTest, TooSimpleUnderAStrengthPolicyAndTheUnrestrictedPolicyTakesAnything)
{
    const CPasswordPolicy strong(60, 365, 0, 0, false);
    CDlgChangePassword dialog(PASSWORD_VERIFY_EXPIRED, strong, Instance(L"x"), nullptr);
    t::OnNextModal([&](CWnd* d) {
        EXPECT_EQ(Caption(d), CString(L"Change Password - password has expired!"));
        Type(d, IDC_ZUN_PWD_NEW, L"password");
        EXPECT_EQ(dialog.StateText(IDC_ZUN_PWD_NEW_STATE), CString(L"Too simple!"));
        t::Click(d->GetDlgItem(IDCANCEL)->m_hWnd);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);

    // Unrestricted: once the current password matches and the new field was
    // edited, the empty password equal to its confirmation is accepted.
    CDlgChangePassword open(PASSWORD_VERIFY_OK, CPasswordPolicy::NO_RESTRICTION(), Instance(L"x"), nullptr);
    t::OnNextModal([&](CWnd* d) {
        Type(d, IDC_ZUN_PWD_CURRENT, L"x");
        Type(d, IDC_ZUN_PWD_NEW, L"a");
        Type(d, IDC_ZUN_PWD_NEW, L"");
        t::Click(d->GetDlgItem(IDOK)->m_hWnd);
    });
    EXPECT_EQ(open.DoModal(), IDOK);
}

TEST_F(PasswordTest, TheEntryDialogNeedsATypedPasswordTwice)
{
    {
        CPasswordDlg dialog(L"", nullptr);
        t::OnNextModal([&](CWnd* d) {
            EXPECT_EQ(Caption(d), CString(L"Enter Password"));
            EXPECT_EQ(dialog.StateText(IDC_ZUN_PWD_NEW_STATE), CString(L"Too short!"));
            t::Click(d->GetDlgItem(IDOK)->m_hWnd);
            ASSERT_TRUE(::IsWindow(d->m_hWnd));
            Type(d, IDC_ZUN_PWD_NEW, L"s3cret");
            EXPECT_EQ(dialog.StateText(IDC_ZUN_PWD_CONFIRM_STATE), CString(L"No match!"));
            Type(d, IDC_ZUN_PWD_CONFIRM, L"s3cret");
            t::Click(d->GetDlgItem(IDOK)->m_hWnd);
        });
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.GetPassword(), CString(L"s3cret"));
    }
    CPasswordDlg titled(L"Archive password", nullptr);
    t::OnNextModal([](CWnd* d) {
        EXPECT_EQ(Caption(d), CString(L"Archive password"));
        t::Click(d->GetDlgItem(IDCANCEL)->m_hWnd);
    });
    EXPECT_EQ(titled.DoModal(), IDCANCEL);
}

}  // namespace
