#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "baselib/security/stringenc.h"
#include "corevalues/tests/property_test_util.h"
#include "corevalues/values/qorlogonusersection.h"
#include "corevalues/values/qorvaluesimple.h"

using namespace proptest;

namespace {

class QorLogonUserSectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterPropertyTypes();
        QorResetLogonPassPhrase();
    }
    void TearDown() override { QorResetLogonPassPhrase(); }

    static const CQorValue* StoredPassword(const CQorLogonUserSection& s)
    {
        CQorProperty* p = s.FindProperty(CQorLogonUserSection::ID_PASSWORD);
        return p ? p->GetPropValue() : nullptr;
    }
};

}  // namespace

TEST_F(QorLogonUserSectionTest, FreshSectionShape)
{
    CQorLogonUserSection s(12);
    EXPECT_EQ(s.GetPropClass(), QORPROPERTY_CLASS_SECTION);
    EXPECT_EQ(s.GetPropType(), QOR_PROPERTY_TYPE_LOGIN_INFO);
    EXPECT_EQ(s.GetPropertyID(), 12);
    EXPECT_EQ(s.GetPropName(), CString(L"Logon Info"));
    EXPECT_EQ(s.GetFlags(), 0x7000u);
    EXPECT_EQ(s.CanAddProperty(QORPROPERTY_CLASS_PROPERTY, 0, QOR_TYPE_INT), 0);
    EXPECT_EQ(s.CanAddProperty(QORPROPERTY_CLASS_SECTION, 1, QOR_TYPE_NULL), 0);
    const wchar_t* names[] = {L"User Name", L"Password", L"Domain Name", L"Host Name"};
    ASSERT_EQ(s.GetNrProperties(), 4);
    for (int i = 0; i < 4; ++i) {
        CQorProperty* p = s.GetPropertyByIdx(i);
        EXPECT_EQ(p->GetPropertyID(), i);
        EXPECT_EQ(p->GetPropName(), CString(names[i]));
        ASSERT_NE(p->GetPropValue(), nullptr);
        EXPECT_EQ(p->GetPropValue()->GetFullType(), QOR_TYPE_STRINGW);
    }
    EXPECT_TRUE(s.GetUserNameW().IsEmpty());
    EXPECT_TRUE(s.GetPassword().IsEmpty());
    EXPECT_TRUE(s.GetDomainName().IsEmpty());
    EXPECT_TRUE(s.GetHostNameConnect().IsEmpty());
    EXPECT_EQ(s.GetHostNameDisplay(), CString(L"localhost"));
    EXPECT_EQ(CQorLogonUserSection::ConstructCQorLogonUserSection()->GetPropertyID(), -1);
}

TEST_F(QorLogonUserSectionTest, HostNames)
{
    CQorLogonUserSection s(0);
    ASSERT_EQ(s.SetHostName(L"LOCALHOST"), 1);
    EXPECT_TRUE(s.GetHostNameConnect().IsEmpty());
    EXPECT_EQ(s.GetHostNameDisplay(), CString(L"LOCALHOST"));
    ASSERT_EQ(s.SetHostName(L"pbx.example"), 1);
    EXPECT_EQ(s.GetHostNameConnect(), CString(L"pbx.example"));
}

TEST_F(QorLogonUserSectionTest, PasswordIsStoredEncryptedAndSurvivesStorage)
{
    struct Case {
        const wchar_t* password;
    } cases[] = {{L"s3cret"}, {L"p\u00e4ssw\u00f6rd"}, {L"\u043f\u0430\u0440\u043e\u043b\u044c \U0001F511"}, {L"x"}};
    for (const auto& c : cases) {
        CQorLogonUserSection s(1);
        ASSERT_EQ(s.SetPassword(c.password), 1);
        const CQorValue* stored = StoredPassword(s);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->GetFullType(), QOR_TYPE_STRINGA);
        CStringA cipher = stored->GetStringValueA();
        EXPECT_NE(CString(cipher), CString(c.password));
        EXPECT_EQ(QorIsEncrypted(cipher), 1);
        EXPECT_EQ(s.GetPassword(), CString(c.password));

        CQorPropertyBagPtr back = LoadBag(SaveBytes(s));
        auto* login = dynamic_cast<CQorLogonUserSection*>(back.get());
        ASSERT_NE(login, nullptr);
        EXPECT_EQ(login->GetPassword(), CString(c.password));
        EXPECT_EQ(StoredPassword(*login)->GetStringValueA(), cipher);
    }

    // The cipher text is a CStringEnc under the login key.
    CQorLogonUserSection s(1);
    s.SetPassword(L"abc");
    CString plain;
    EXPECT_EQ(CStringEnc::DESDecrypt16(QorGetLogonEncryptKey(), StoredPassword(s)->GetStringValueA(), plain), 1);
    EXPECT_EQ(plain, CString(L"abc"));
}

TEST_F(QorLogonUserSectionTest, BadCipherTextAndMissingProperties)
{
    CQorLogonUserSection s(1);
    s.FindProperty(CQorLogonUserSection::ID_PASSWORD)->SetPropValue(new CQorValueSimple("not cipher text"));
    EXPECT_TRUE(s.GetPassword().IsEmpty());

    s.RemovePropertyByID(CQorLogonUserSection::ID_PASSWORD);
    s.RemovePropertyByID(CQorLogonUserSection::ID_USER_NAME);
    EXPECT_EQ(s.SetPassword(L"x"), 0);
    EXPECT_EQ(s.SetUserName(L"x"), 0);
    EXPECT_TRUE(s.GetPassword().IsEmpty());
    EXPECT_TRUE(s.GetUserNameW().IsEmpty());
    EXPECT_EQ(s.SetDomainName(L"dom"), 1);
    EXPECT_EQ(s.GetDomainName(), CString(L"dom"));
}

TEST_F(QorLogonUserSectionTest, CopyAndEmpty)
{
    CQorLogonUserSection source(1);
    source.SetUserName(L"u");
    source.SetPassword(L"pw");
    source.SetDomainName(L"d");
    source.SetHostName(L"h");
    source.SetPropDescription(L"copied");

    CQorLogonUserSection target(2);
    target.CopyDataFrom(nullptr);
    EXPECT_TRUE(target.GetUserNameW().IsEmpty());
    target.CopyDataFrom(&source);
    EXPECT_EQ(target.GetUserNameW(), CString(L"u"));
    EXPECT_EQ(target.GetPassword(), CString(L"pw"));
    EXPECT_EQ(target.GetDomainName(), CString(L"d"));
    EXPECT_EQ(target.GetHostNameDisplay(), CString(L"h"));
    EXPECT_EQ(target.GetPropDescription(), CString(L"copied"));
    EXPECT_EQ(target.GetPropertyID(), 2);

    target.Empty();
    EXPECT_TRUE(target.GetPassword().IsEmpty());
    EXPECT_TRUE(target.GetUserNameW().IsEmpty());
    EXPECT_EQ(target.GetHostNameDisplay(), CString(L"localhost"));
}

TEST_F(QorLogonUserSectionTest, TheKeyFollowsThePassPhraseSetting)
{
    QOR_KEY_ENC<16> defaultKey = QorGetLogonEncryptKey();
    CQorLogonUserSection s(1);
    ASSERT_EQ(s.SetPassword(L"under default"), 1);

    // The setting in the installation's ini file.
    TempFolder folder;
    EnvOverride programData("QOR_PROGRAMDATA_DIR", folder.Path());
    std::filesystem::create_directories(folder.Path() + "/Brantis Data");
    {
        std::ofstream ini(folder.Path() + "/Brantis Data/security.ini");
        ini << "[Login]\nPassPhrase=another installation's phrase\n";
    }
    QorResetLogonPassPhrase();
    EXPECT_EQ(QorGetLogonEncryptKey(), CQOR_KEY_ENC16(CStringA("another installation's phrase")));
    EXPECT_NE(s.GetPassword(), CString(L"under default"));

    // A phrase set by the program wins over the file.
    QorSetLogonPassPhrase(CStringA("program phrase"));
    EXPECT_EQ(LOGON_ENCRYPT_KEY, CQOR_KEY_ENC16(CStringA("program phrase")));

    // Back to the default without the file.
    std::filesystem::remove(folder.Path() + "/Brantis Data/security.ini");
    QorResetLogonPassPhrase();
    EXPECT_EQ(QorGetLogonEncryptKey(), defaultKey);
    EXPECT_EQ(s.GetPassword(), CString(L"under default"));
}
