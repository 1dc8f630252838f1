// CUserAccount: text forms, comparison, the SID cache and look-ups through
// the system's user and group databases, and the archive and buffer forms.
#include "baselib/security/useraccount.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "baselib/buffers/archivebuff.h"
#include "baselib/buffers/smartbuffer.h"
#include "platform/textconv.h"
#include "platform/winerror.h"

namespace {

using Bytes = std::vector<unsigned char>;

std::string Narrow(const CString& text)
{
    return platform::WideToUtf8(text.GetView());
}

Bytes Used(const CSmartBuffer& b)
{
    const unsigned char* p = b;
    return p ? Bytes(p, p + b.GetUsedSize()) : Bytes();
}

std::string CurrentUserName()
{
    passwd* me = ::getpwuid(::geteuid());
    return me ? me->pw_name : std::string();
}

const CString kSep(CUserAccount::m_pszSep);

TEST(UserAccount, TextForms)
{
    const CUserAccount account(L"CORP", L"jdoe", L"pw");
    EXPECT_EQ(account.GetUAC(), L"CORP" + kSep + L"jdoe" + kSep + L"pw");
    EXPECT_EQ(account.GetShortUAC(), L"CORP" + kSep + L"jdoe");
    EXPECT_EQ(Narrow(account.GetUserDomain()), "jdoe@CORP");
    EXPECT_EQ(Narrow(CUserAccount(L"", L"jdoe", L"pw").GetUserDomain()), "jdoe");
    EXPECT_EQ(kSep.GetLength(), 1);
    EXPECT_EQ(kSep[0], L'\u00F7');
}

TEST(UserAccount, FromStringTakesExactlyThreeParts)
{
    CUserAccount account;
    account.FromString(CUserAccount(L"D", L"u", L"p\u00e4ss").GetUAC());
    EXPECT_EQ(Narrow(account.GetDomain()), "D");
    EXPECT_EQ(Narrow(account.GetUser()), "u");
    EXPECT_EQ(account.GetPassword(), CString(L"p\u00e4ss"));

    for (const CString& text : {CString(L"X") + kSep + L"y", L"X" + kSep + L"y" + kSep + L"p" + kSep + L"q",
                                CString(), CString(L"no separator")}) {
        CUserAccount unchanged(L"D", L"u", L"p");
        unchanged.FromString(text);
        EXPECT_TRUE(unchanged == CUserAccount(L"D", L"u", L"p")) << Narrow(text);
    }
    CUserAccount empties(L"D", L"u", L"p");
    empties.FromString(kSep + kSep);
    EXPECT_TRUE(empties.GetDomain().IsEmpty() && empties.GetUser().IsEmpty() && empties.GetPassword().IsEmpty());
}

TEST(UserAccount, EqualityIgnoresCaseOfNamesButNotOfThePassword)
{
    EXPECT_TRUE(CUserAccount(L"corp", L"JDOE", L"pw") == CUserAccount(L"CORP", L"jdoe", L"pw"));
    EXPECT_TRUE(CUserAccount(L"corp", L"jdoe", L"pw") != CUserAccount(L"corp", L"jdoe", L"PW"));
    CUserAccount withSid(L"corp", L"jdoe", L"pw");
    withSid.SetSID(L"S-1-22-1-5");
    EXPECT_TRUE(withSid == CUserAccount(L"corp", L"jdoe", L"pw"));
}

TEST(UserAccount, SidBelongsToTheNamedAccount)
{
    CUserAccount source(L"d", L"u", L"p");
    source.SetSID(L"S-1-22-1-42");
    const CUserAccount copied(source);
    EXPECT_TRUE(copied.GetSID().IsEmpty());

    // Assignment takes the SID along: the target must not keep the SID of
    // the account it named before.
    CUserAccount target(L"other", L"name", L"x");
    target.SetSID(L"S-1-22-1-7");
    target = source;
    EXPECT_EQ(Narrow(target.GetSID()), "S-1-22-1-42");

    // Naming another user or domain drops the cached SID; the same name keeps it.
    target.SetUser(L"u");
    EXPECT_EQ(Narrow(target.GetSID()), "S-1-22-1-42");
    target.SetUser(L"someone-else");
    EXPECT_TRUE(target.GetSID().IsEmpty());
    target.SetSID(L"S-1-22-1-1");
    target.SetUAC(L"d2", L"someone-else", L"p");
    EXPECT_TRUE(target.GetSID().IsEmpty());
}

TEST(UserAccount, SidLookUpResolvesUsersAndGroupsAndCaches)
{
    const std::string me = CurrentUserName();
    ASSERT_FALSE(me.empty());
    const std::string mySid = "S-1-22-1-" + std::to_string(::geteuid());
    const CString user(platform::Utf8ToWide(me));

    // "domain\user" is unknown here, the user alone is found.
    CUserAccount account(L"NOSUCHDOMAIN", user, L"");
    EXPECT_EQ(Narrow(account.GetAndUpdateSID()), mySid);
    EXPECT_EQ(Narrow(account.GetSID()), mySid);
    // Cached: a changed password keeps it.
    account.SetPassword(L"changed");
    EXPECT_EQ(Narrow(account.GetSID()), mySid);

    CUserAccount unknown(L"", L"no-such-user-qor-test", L"");
    EXPECT_TRUE(unknown.GetAndUpdateSID().IsEmpty());

    // A group name that is no user name gives a group SID.
    setgrent();
    std::string groupName;
    gid_t gid = 0;
    while (group* g = ::getgrent()) {
        if (::getpwnam(g->gr_name) == nullptr) {
            groupName = g->gr_name;
            gid = g->gr_gid;
            break;
        }
    }
    endgrent();
    if (!groupName.empty()) {
        EXPECT_EQ(Narrow(CUserAccount::LookupSID(CString(platform::Utf8ToWide(groupName)))),
                  "S-1-22-2-" + std::to_string(gid));
    }
}

TEST(UserAccount, FromCurrentUserTakesTheEffectiveUser)
{
    CUserAccount account(L"x", L"y", L"keep");
    account.SetSID(L"S-1-22-1-999999");
    account.FromCurrentUser();
    const std::string me = CurrentUserName();
    EXPECT_EQ(Narrow(account.GetUser()), me.substr(0, me.find('@')));
    EXPECT_FALSE(account.GetDomain().IsEmpty());
    EXPECT_EQ(Narrow(account.GetPassword()), "keep");
    EXPECT_EQ(Narrow(account.GetAndUpdateSID()), "S-1-22-1-" + std::to_string(::geteuid()));
}

TEST(UserAccount, ArchiveFormIsVersionZeroWithThreeStrings)
{
    boost::intrusive_ptr<CSmartBuffer> buffer(new CSmartBuffer());
    CUserAccount account(L"D", L"\u00fc", L"p");
    account.SetSID(L"S-1-22-1-1");
    ASSERT_TRUE(account.Save(buffer.get()).IsSuccess());
    EXPECT_EQ(Used(*buffer), (Bytes{0x00, 0xFF, 0xFE, 0xFF, 0x01, 'D', 0x00, 0xFF, 0xFE, 0xFF, 0x01, 0xFC, 0x00, 0xFF,
                                    0xFE, 0xFF, 0x01, 'p', 0x00}));
    CUserAccount back;
    ASSERT_TRUE(back.Load(buffer.get()).IsSuccess());
    EXPECT_TRUE(back == account);
    EXPECT_TRUE(back.GetSID().IsEmpty());

    EXPECT_EQ(account.Save(nullptr), CQorError(E_INVALIDARG));
    EXPECT_EQ(back.Load(nullptr), CQorError(E_INVALIDARG));
}

TEST(UserAccount, UnknownVersionAndShortDataFail)
{
    struct Case {
        const char* name;
        Bytes bytes;
        const char* text;
    };
    const Case cases[] = {
        {"version 1", {0x01, 0xFF, 0xFE, 0xFF, 0x00}, "Unknown serialize version 1"},
        {"cut short", {0x00, 0xFF, 0xFE, 0xFF, 0x05, 'a', 0x00}, nullptr},
        {"empty", {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSmartBuffer buffer;
        if (!c.bytes.empty())
            buffer.Write(c.bytes.data(), static_cast<int>(c.bytes.size()));
        CUserAccount account(L"D", L"u", L"p");
        const CQorError error = account.Load(&buffer);
        EXPECT_TRUE(error.IsFailed());
        if (c.text) {
            EXPECT_EQ(Narrow(error.GetDisplayName()), c.text);
        }
    }
}

TEST(UserAccount, BufferFormHoldsACountAndAppendsOnLoad)
{
    CArray<CUserAccount> accounts;
    accounts.Add(CUserAccount(L"a", L"b", L"c"));
    accounts.Add(CUserAccount(L"", L"user", L""));
    boost::intrusive_ptr<CSmartBuffer> buffer(new CSmartBuffer());
    ASSERT_TRUE(CUserAccount::Save(accounts, buffer.get()).IsSuccess());
    const Bytes bytes = Used(*buffer);
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), (Bytes{2, 0, 0, 0}));

    CArray<CUserAccount> loaded;
    loaded.Add(CUserAccount(L"old", L"entry", L""));
    ASSERT_TRUE(CUserAccount::Load(loaded, buffer.get()).IsSuccess());
    ASSERT_EQ(loaded.GetSize(), 3);
    EXPECT_EQ(Narrow(loaded[0].GetUser()), "entry");
    EXPECT_TRUE(loaded[1] == accounts[0]);
    EXPECT_TRUE(loaded[2] == accounts[1]);

    EXPECT_EQ(CUserAccount::Save(accounts, nullptr), CQorError(E_INVALIDARG));
    EXPECT_EQ(CUserAccount::Load(loaded, nullptr), CQorError(E_INVALIDARG));

    // A count far beyond the data fails before anything is allocated.
    CSmartBuffer huge;
    const unsigned char claim[] = {0xFF, 0xFF, 0xFF, 0x7F, 0x00};
    huge.Write(claim, static_cast<int>(sizeof claim));
    CArray<CUserAccount> none;
    EXPECT_TRUE(CUserAccount::Load(none, &huge).IsFailed());
    EXPECT_EQ(none.GetSize(), 0);
}

}  // namespace
