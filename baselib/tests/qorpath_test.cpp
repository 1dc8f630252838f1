// The storage-path model: path types and their texts, CPathInfo, CFileName2,
// the type registry, the account list, and the persisted forms of paths
// (golden bytes of the records, buffers, lists and hexadecimal text).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "baselib/buffers/archivebuff.h"
#include "baselib/buffers/smartbuffer.h"
#include "baselib/paths/localpath.h"
#include "baselib/paths/networkpath.h"
#include "baselib/paths/qorpathutil.h"
#include "platform/archive.h"
#include "platform/winerror.h"

namespace {

std::string Bytes(const CSmartBuffer& buffer)
{
    return std::string(reinterpret_cast<const char*>(buffer.GetReadBuffer(0)),
                       static_cast<std::size_t>(buffer.GetUsedSize()));
}

std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 0xF]);
    }
    return out;
}

// The archive form of a short wide string: FF FE FF, length, UTF-16LE.
std::string WideField(const std::u16string& text)
{
    std::string out("\xFF\xFE\xFF", 3);
    out.push_back(static_cast<char>(text.size()));
    for (char16_t c : text) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>(c >> 8));
    }
    return out;
}

CSmartBufferPtr BufferOf(const std::string& bytes)
{
    auto copy = static_cast<unsigned char*>(std::malloc(bytes.size() ? bytes.size() : 1));
    std::memcpy(copy, bytes.data(), bytes.size());
    return CSmartBufferPtr(new CSmartBuffer(0, copy, static_cast<int>(bytes.size())));
}

TEST(QorPathModel, TypeTextsAndBaseSamePath)
{
    const struct {
        int type;
        const wchar_t* text;
    } cases[] = {{0, L"none"},
                 {1, L"Local Folder"},
                 {2, L"Network Share"},
                 {3, L"Brantis Storage"},
                 {4, L"Azure Storage"},
                 {5, L"Multiple Storage"},
                 {6, L"Aws Storage"},
                 {7, L"none"},
                 {-1, L"none"}};
    for (const auto& c : cases)
        EXPECT_EQ(ToString(static_cast<CQorPath::PathType>(c.type)), CString(c.text)) << c.type;

    auto a = std::make_shared<CLocalPath>(L"/var/rec");
    auto b = std::make_shared<CLocalPath>(L"/VAR/REC");
    auto c = std::make_shared<CLocalPath>(L"/var/rec/");
    auto n = std::make_shared<CNetworkPath>(L"/var/rec", nullptr);
    EXPECT_NE(a->SamePath(b), 0);           // folders ignoring case
    EXPECT_EQ(a->SamePath(c), 0);           // no normalisation
    EXPECT_EQ(a->SamePath(nullptr), 0);
    EXPECT_EQ(a->SamePath(n), 0);           // another type
    EXPECT_NE(CQorPathUtil::SamePath(nullptr, nullptr), 0);
    EXPECT_EQ(CQorPathUtil::SamePath(a, nullptr), 0);
    EXPECT_EQ(CQorPathUtil::SamePath(nullptr, a), 0);
    EXPECT_NE(CQorPathUtil::SamePath(a, b), 0);
}

TEST(QorPathModel, PathInfoComparesAllThreeFields)
{
    CPathInfo a;
    a.m_readable = 1;
    a.m_writable = 1;
    a.m_availableMB = 100;
    CPathInfo b = a;
    EXPECT_TRUE(a == b);
    b.m_availableMB = 101;
    EXPECT_TRUE(a != b);

    // Version 0, then readable, writable, megabytes as 4 bytes each.
    CSmartBufferPtr buffer(new CSmartBuffer());
    {
        CArchiveBuff archive(buffer, CArchive::store);
        ASSERT_TRUE(a.SerializeQor(archive).IsSuccess());
        archive.Close();
    }
    EXPECT_EQ(Bytes(*buffer), std::string("\x00\x01\x00\x00\x00\x01\x00\x00\x00\x64\x00\x00\x00", 13));
    CPathInfo loaded;
    {
        CArchiveBuff archive(buffer, CArchive::load);
        ASSERT_TRUE(loaded.SerializeQor(archive).IsSuccess());
    }
    EXPECT_TRUE(loaded == a);

    CSmartBufferPtr wrong = BufferOf(std::string("\x03\x01\x00\x00\x00", 5));
    CArchiveBuff archive(wrong, CArchive::load);
    EXPECT_EQ(loaded.SerializeQor(archive).GetDisplayName(), CString(L"Unknown serialize version 3"));
}

TEST(QorPathModel, FileNameDisplaysAndRefusesNamesLeavingItsFolder)
{
    auto folder = std::make_shared<CLocalPath>(L"C:\\Rec");
    boost::intrusive_ptr<CFileName2> name(new CFileName2(folder, L"a\\b.wav"));
    EXPECT_EQ(name->Display(), CString(L"C:\\Rec/a\\b.wav"));
    EXPECT_EQ(name->GetFileNameRelative(), CString(L"a\\b.wav"));

    boost::intrusive_ptr<CFileName2> bare(new CFileName2(nullptr, L"x.wav"));
    EXPECT_EQ(bare->Display(), CString(L"x.wav"));
    std::shared_ptr<CQorFile> file;
    EXPECT_EQ(bare->OpenFile(file, 0, COpenFileParams()).GetCode(), static_cast<LONG>(EC_NotInit));
    EXPECT_EQ(bare->DeleteFileW().GetCode(), static_cast<LONG>(E_INVALIDARG));

    const struct {
        const wchar_t* name;
        bool contained;
    } cases[] = {{L"a.wav", true},        {L"2024\\05\\a.wav", true}, {L"2024/05/a.wav", true},
                 {L"a..b.wav", true},     {L".\\a.wav", true},        {L"..", false},
                 {L"..\\a.wav", false},   {L"a/../../b", false},      {L"a\\..", false},
                 {L"\\etc\\passwd", false}, {L"/etc/passwd", false},  {L"C:\\x", false},
                 {L"c:x", false},         {L"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsContainedRelativeName(c.name), c.contained) << CString(c.name).GetString();

    // Copies share the path; a move takes it over.
    CFileName2 copy(*name);
    EXPECT_EQ(copy.GetPath(), folder);
    CFileName2 moved(std::move(copy));
    EXPECT_EQ(moved.GetPath(), folder);
    EXPECT_FALSE(copy.GetPath());
}

TEST(QorPathModel, FolderAndFileTextsBecomePaths)
{
    const struct {
        const wchar_t* text;
        int type;  // 0: refused
    } folders[] = {{L"\\\\srv", 2},      {L"\\\\srv\\calls\\2024", 2}, {L"D:\\", 1},     {L"C:\\Rec", 1},
                   {L"/var/rec", 1},     {L"D:", 0},                   {L"rec\\a", 0},   {L"", 0},
                   {L"http://x/y", 0},   {L"\\single", 0}};
    for (const auto& c : folders) {
        std::shared_ptr<CQorPath> path;
        const CQorError result = CQorPathUtil::FromString(c.text, path);
        if (c.type == 0) {
            EXPECT_EQ(result.GetCode(), static_cast<LONG>(EC_Serialize)) << CString(c.text).GetString();
            EXPECT_FALSE(path);
        } else {
            ASSERT_TRUE(result.IsSuccess()) << CString(c.text).GetString();
            EXPECT_EQ(path->GetPathType(), c.type);
            EXPECT_EQ(path->Display(), CString(c.text));  // kept exactly
        }
    }

    boost::intrusive_ptr<CFileName2> file = CFileName2::FromString(L"\\\\srv\\calls\\2024\\a.wav");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->GetPath()->GetPathType(), CQorPath::PT_NETWORK);
    EXPECT_EQ(file->GetPath()->Display(), CString(L"\\\\srv\\calls\\2024"));
    EXPECT_EQ(file->GetFileNameRelative(), CString(L"a.wav"));
    file = CFileName2::FromString(L"/var/rec/b.wav");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->GetPath()->Display(), CString(L"/var/rec"));
    EXPECT_FALSE(CFileName2::FromString(L"C:\\a.wav"));  // "C:" is not a folder
    EXPECT_FALSE(CFileName2::FromString(L"a.wav"));
    EXPECT_FALSE(CFileName2::FromString(L"\\a.wav"));
}

TEST(QorPathPersistence, LocalPathRecordHasItsGoldenBytes)
{
    const std::string record = std::string("\x01\x00\x01\x00\x00", 5) + WideField(u"C:\\Rec");
    CSmartBufferPtr buffer(new CSmartBuffer());
    ASSERT_TRUE(CQorPathUtil::Save(buffer.get(), std::make_shared<CLocalPath>(L"C:\\Rec")).IsSuccess());
    EXPECT_EQ(Bytes(*buffer), record);
    EXPECT_EQ(buffer->GetWritePointer(), static_cast<int>(record.size()));

    std::shared_ptr<CQorPath> loaded;
    ASSERT_TRUE(CQorPathUtil::Load(buffer.get(), loaded).IsSuccess());
    EXPECT_NE(CQorPathUtil::SamePath(loaded, std::make_shared<CLocalPath>(L"C:\\Rec")), 0);
    EXPECT_EQ(buffer->GetReadPointer(), static_cast<int>(record.size()));

    CString text;
    ASSERT_TRUE(CQorPathUtil::Save(text, std::make_shared<CLocalPath>(L"C:\\Rec")).IsSuccess());
    EXPECT_EQ(text.Find(L"0100010000fffeff06"), 0) << text.GetString();
    EXPECT_EQ(std::string(platform::WideToUtf8(text.GetView())), Hex(record));
    std::shared_ptr<CQorPath> fromText;
    ASSERT_TRUE(CQorPathUtil::Load(text, fromText).IsSuccess());
    EXPECT_EQ(fromText->Display(), CString(L"C:\\Rec"));
}

TEST(QorPathPersistence, NetworkPathRecordCarriesItsAccount)
{
    boost::intrusive_ptr<CUserAccount> account = new CUserAccount(L"CORP", L"rec", L"pw");
    CSmartBufferPtr buffer(new CSmartBuffer());
    ASSERT_TRUE(
        CQorPathUtil::Save(buffer.get(), std::make_shared<CNetworkPath>(L"\\\\s\\c", account.get())).IsSuccess());
    const std::string withAccount = std::string("\x01\x00\x02\x00\x00", 5) + WideField(u"\\\\s\\c") + "\x01" +
                                    std::string("\x00", 1) + WideField(u"CORP") + WideField(u"rec") +
                                    WideField(u"pw");
    EXPECT_EQ(Bytes(*buffer), withAccount);

    std::shared_ptr<CQorPath> loaded;
    ASSERT_TRUE(CQorPathUtil::Load(buffer.get(), loaded).IsSuccess());
    auto network = std::dynamic_pointer_cast<CNetworkPath>(loaded);
    ASSERT_TRUE(network);
    ASSERT_TRUE(network->GetUser());
    EXPECT_EQ(network->GetUser()->GetPassword(), CString(L"pw"));
    EXPECT_EQ(network->Display(), CString(L"<rec@CORP>\\\\s\\c"));
    EXPECT_NE(CQorPathUtil::SamePath(loaded, std::make_shared<CNetworkPath>(L"\\\\S\\C", account.get())), 0);
    boost::intrusive_ptr<CUserAccount> otherPassword = new CUserAccount(L"corp", L"REC", L"PW");
    EXPECT_EQ(CQorPathUtil::SamePath(loaded, std::make_shared<CNetworkPath>(L"\\\\s\\c", otherPassword.get())), 0);
    EXPECT_EQ(CQorPathUtil::SamePath(loaded, std::make_shared<CNetworkPath>(L"\\\\s\\c", nullptr)), 0);

    CSmartBufferPtr bare(new CSmartBuffer());
    ASSERT_TRUE(CQorPathUtil::Save(bare.get(), std::make_shared<CNetworkPath>(L"\\\\s\\c", nullptr)).IsSuccess());
    EXPECT_EQ(Bytes(*bare), std::string("\x01\x00\x02\x00\x00", 5) + WideField(u"\\\\s\\c") + std::string("\x00", 1));
}

TEST(QorPathPersistence, BadRecordsAreRefused)
{
    const std::string local = std::string("\x01\x00\x01\x00\x00", 5) + WideField(u"C:\\Rec");
    const struct {
        const char* what;
        std::string bytes;
        LONG code;  // 0: a text error is expected
    } cases[] = {
        {"unregistered type 9", std::string("\x01\x00\x09\x00\x00", 5), EC_Serialize},
        {"type of a library not loaded", std::string("\x01\x00\x03\x00\x00", 5), EC_Serialize},
        {"record format 2", std::string("\x02\x00\x01\x00\x00", 5), EC_Serialize},
        {"empty", std::string(), EC_Serialize},
        {"head cut short", std::string("\x01\x00\x01", 3), EC_Serialize},
        {"own form version 3", std::string("\x01\x00\x01\x00\x03", 5) + WideField(u"x"), 0},
        {"folder cut short", local.substr(0, local.size() - 3), 0},
    };
    for (const auto& c : cases) {
        std::shared_ptr<CQorPath> path;
        CSmartBufferPtr buffer = BufferOf(c.bytes);
        const CQorError result = CQorPathUtil::Load(buffer.get(), path);
        EXPECT_TRUE(result.IsFailed()) << c.what;
        if (c.code != 0) {
            EXPECT_EQ(result.GetCode(), c.code) << c.what;
        }
    }
    std::shared_ptr<CQorPath> path;
    CSmartBufferPtr version3 = BufferOf(std::string("\x01\x00\x01\x00\x03", 5) + WideField(u"x"));
    EXPECT_EQ(CQorPathUtil::Load(version3.get(), path).GetDisplayName(), CString(L"Unknown serialize version 3"));

    EXPECT_EQ(CQorPathUtil::Load(CString(), path).GetCode(), static_cast<LONG>(EC_Serialize));
    EXPECT_EQ(CQorPathUtil::Load(CString(L"0100010"), path).GetCode(), static_cast<LONG>(EC_Serialize));
    EXPECT_EQ(CQorPathUtil::Save(static_cast<CSmartBuffer*>(nullptr), std::make_shared<CLocalPath>(L"x")).GetCode(),
              static_cast<LONG>(E_INVALIDARG));
    EXPECT_EQ(CQorPathUtil::Load(static_cast<CSmartBuffer*>(nullptr), path).GetCode(),
              static_cast<LONG>(E_INVALIDARG));

    // The direction of the archive matters.
    CSmartBufferPtr buffer(new CSmartBuffer());
    CArchiveBuff storing(buffer, CArchive::store);
    EXPECT_EQ(CQorPathUtil::Load(storing, path).GetCode(), static_cast<LONG>(EC_Serialize));
    storing.Close();
    CSmartBufferPtr input = BufferOf(local);
    CArchiveBuff loading(input, CArchive::load);
    EXPECT_EQ(CQorPathUtil::Save(loading, std::make_shared<CLocalPath>(L"x")).GetCode(),
              static_cast<LONG>(EC_Serialize));
}

TEST(QorPathPersistence, ListsKeepWhatLoadedBeforeABadRecord)
{
    CArray<std::shared_ptr<CQorPath>> paths;
    paths.Add(std::make_shared<CLocalPath>(L"/var/rec/a"));
    paths.Add(std::make_shared<CNetworkPath>(L"\\\\srv\\calls", nullptr));
    paths.Add(std::make_shared<CLocalPath>(L"/var/rec/c"));
    CSmartBufferPtr buffer(new CSmartBuffer());
    ASSERT_TRUE(CQorPathUtil::Save(buffer.get(), paths).IsSuccess());
    EXPECT_EQ(Bytes(*buffer).substr(0, 4), std::string("\x03\x00\x00\x00", 4));

    CArray<std::shared_ptr<CQorPath>> loaded;
    loaded.Add(std::make_shared<CLocalPath>(L"kept"));
    ASSERT_TRUE(CQorPathUtil::Load(buffer.get(), loaded).IsSuccess());
    ASSERT_EQ(loaded.GetSize(), 4);
    EXPECT_EQ(loaded[0]->Display(), CString(L"kept"));
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(CQorPathUtil::SamePath(loaded[i + 1], paths[i]), 0) << i;

    // The third record names an unknown type.
    std::string bytes = Bytes(*buffer);
    const std::string third = std::string("\x01\x00\x01\x00\x00", 5) + WideField(u"/var/rec/c");
    const std::size_t at = bytes.rfind(third);
    ASSERT_NE(at, std::string::npos);
    bytes[at + 2] = '\x09';
    CSmartBufferPtr bad = BufferOf(bytes);
    CArray<std::shared_ptr<CQorPath>> partial;
    EXPECT_EQ(CQorPathUtil::Load(bad.get(), partial).GetCode(), static_cast<LONG>(EC_Serialize));
    EXPECT_EQ(partial.GetSize(), 2);

    // A count with nothing behind it, and no count at all.
    CSmartBufferPtr promise = BufferOf(std::string("\xFF\xFF\xFF\x7F", 4));
    CArray<std::shared_ptr<CQorPath>> none;
    EXPECT_EQ(CQorPathUtil::Load(promise.get(), none).GetCode(), static_cast<LONG>(EC_Serialize));
    EXPECT_EQ(none.GetSize(), 0);
    CSmartBufferPtr shortCount = BufferOf(std::string("\x01\x00", 2));
    EXPECT_EQ(CQorPathUtil::Load(shortCount.get(), none).GetCode(), static_cast<LONG>(EC_Serialize));
    CSmartBufferPtr negative = BufferOf(std::string("\xFF\xFF\xFF\xFF", 4));
    EXPECT_TRUE(CQorPathUtil::Load(negative.get(), none).IsSuccess());
}

// A marker kind for the registry tests.
class CMarkerPath : public CLocalPath
{
public:
    CMarkerPath() : CLocalPath(L"marker") {}
    static std::shared_ptr<CQorPath> Create() { return std::make_shared<CMarkerPath>(); }
    static std::shared_ptr<CQorPath> CreateNothing() { return nullptr; }
};

class QorPathRegistry : public ::testing::Test
{
protected:
    void TearDown() override { RegisterBaseLibraryPathTypes(); }
};

TEST_F(QorPathRegistry, RegistrationsReplaceAndUnknownTypesFail)
{
    const std::string record = std::string("\x01\x00\x01\x00\x00", 5) + WideField(u"/x");
    CQorPathUtil::GetInstance().RegisterType(1, &CMarkerPath::Create);
    std::shared_ptr<CQorPath> path;
    CSmartBufferPtr buffer = BufferOf(record);
    ASSERT_TRUE(CQorPathUtil::Load(buffer.get(), path).IsSuccess());
    EXPECT_TRUE(std::dynamic_pointer_cast<CMarkerPath>(path));
    EXPECT_EQ(path->Display(), CString(L"/x"));

    CQorPathUtil::GetInstance().RegisterType(1, &CMarkerPath::CreateNothing);
    std::shared_ptr<CQorPath> nothing;
    buffer = BufferOf(record);
    EXPECT_EQ(CQorPathUtil::Load(buffer.get(), nothing).GetCode(), static_cast<LONG>(EC_Serialize));
    EXPECT_FALSE(nothing);

    // A new registry knows no type until they are registered again.
    CQorPathUtil::DestroySingleton();
    EXPECT_EQ(CQorPathUtil::IsCreated(), 0);
    buffer = BufferOf(record);
    EXPECT_EQ(CQorPathUtil::Load(buffer.get(), nothing).GetCode(), static_cast<LONG>(EC_Serialize));
    EXPECT_NE(CQorPathUtil::IsCreated(), 0);
    EXPECT_EQ(CQorPathUtil::GetInstance().GetLogWriterName(), CString(L"CQorPathUtil"));
}

TEST(UserAccountArray, AccountsAreKeptOncePerUserAndDomain)
{
    CUserAccountArray list;
    list.Add(CUserAccount(L"corp", L"alice", L"a1"));
    list.Add(CUserAccount(L"corp", L"bob", L"b1"));
    list.Add(CUserAccount(L"", L"carol", L"c1"));
    ASSERT_EQ(list.GetCount(), 3);

    // Differing only in case: the entry takes the new texts and password.
    list.Add(CUserAccount(L"CORP", L"ALICE", L"a2"));
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list[0].GetUser(), CString(L"ALICE"));
    EXPECT_EQ(list[0].GetPassword(), CString(L"a2"));
    EXPECT_EQ(list.Find(CUserAccount(L"Corp", L"Bob", L"")), 1);
    EXPECT_EQ(list.Find(CUserAccount(L"other", L"bob", L"")), -1);

    EXPECT_EQ(list.SetAt(0, CUserAccount(L"", L"carol", L"x")), 0);  // already at 2
    EXPECT_EQ(list[0].GetUser(), CString(L"ALICE"));
    EXPECT_EQ(list.SetAt(-1, CUserAccount(L"", L"dave", L"")), 0);
    EXPECT_EQ(list.SetAt(7, CUserAccount(L"", L"dave", L"")), 0);
    EXPECT_EQ(list.SetAt(3, CUserAccount(L"", L"dave", L"d")), 1);  // appends
    EXPECT_EQ(list.SetAt(1, CUserAccount(L"corp", L"eve", L"e")), 1);
    EXPECT_EQ(list[1].GetUser(), CString(L"eve"));
    EXPECT_EQ(list.GetCount(), 4);

    EXPECT_TRUE(list[-1].GetUser().IsEmpty());
    EXPECT_TRUE(list[4].GetDomain().IsEmpty());

    CUserAccountArray other;
    other.Add(CUserAccount(L"", L"dave", L""));
    other.Add(CUserAccount(L"x", L"nobody", L""));
    list.Remove(other);
    EXPECT_EQ(list.GetCount(), 3);
    list.RemoveAt(9);
    list.RemoveAt(0);
    EXPECT_EQ(list.GetCount(), 2);

    CArray<CUserAccount> users;
    users.Add(CUserAccount(L"", L"first", L""));
    list.GetUsers(users);
    ASSERT_EQ(users.GetSize(), 3);
    EXPECT_EQ(users[1].GetUser(), CString(L"eve"));

    // The dialog replaces the whole list.
    CQorPathUtil& util = CQorPathUtil::GetInstance();
    util.m_UserAccounts.Clear();
    util.m_UserAccounts.Append(list);
    EXPECT_EQ(util.m_UserAccounts.GetCount(), 2);
    util.m_UserAccounts.Clear();
}

}  // namespace
