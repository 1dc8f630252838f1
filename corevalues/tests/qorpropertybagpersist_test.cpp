#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

#include "baselib/runtime/logwriter.h"
#include "testsupport/recordingsink.h"
#include "corevalues/tests/property_test_util.h"
#include "corevalues/values/qorlogonusersection.h"
#include "corevalues/values/qorpropertybag.h"
#include "corevalues/values/qorvaluesimple.h"
#include "platform/registry.h"
#include "platform/winerror.h"

using namespace proptest;

namespace {

constexpr int kAppend = 0x7FFFFFFF;

Bytes ReadFile(const std::wstring& path)
{
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::wstring& path, const Bytes& bytes)
{
    std::ofstream out(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes RegBytes(HKEY root, const wchar_t* subKey, const wchar_t* value)
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(root, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return {};
    DWORD size = 0, type = 0;
    RegQueryValueEx(key, value, nullptr, &type, nullptr, &size);
    Bytes bytes(size);
    if (size)
        RegQueryValueEx(key, value, nullptr, &type, bytes.data(), &size);
    RegCloseKey(key);
    return bytes;
}

void RegSet(HKEY root, const wchar_t* subKey, const wchar_t* value, DWORD type, const Bytes& bytes)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(root, subKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(key, value, 0, type, bytes.data(), static_cast<DWORD>(bytes.size())), ERROR_SUCCESS);
    RegCloseKey(key);
}

Bytes Dword(DWORD v)
{
    return Bytes{static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
                 static_cast<std::uint8_t>(v >> 24)};
}

class QorPropertyBagPersistTest : public ::testing::Test
{
protected:
    QorPropertyBagPersistTest()
        : m_registry("QOR_REGISTRY_DIR", m_folder.Path() + "/registry"),
          m_programData("QOR_PROGRAMDATA_DIR", m_folder.Path() + "/programdata")
    {
    }

    void SetUp() override
    {
        RegisterPropertyTypes();
        CFailingValue::Register();
        std::filesystem::create_directories(m_folder.Path() + "/registry");
        m_sink = new qortest::RecordingSink();
        m_sink->SetLevel(0xFFFFFFFF);
        m_log.SetWriterLog(m_sink.get());
    }
    void TearDown() override { CFailingValue::s_failStore = CFailingValue::s_failLoad = false; }

    // A tree with values, a sub-section, a login section, flags and descriptions.
    static CQorPropertyBagPtr Tree()
    {
        CQorPropertyBagPtr root = new CQorPropertyBag(1, L"Settings", L"stored configuration", 0x4);
        root->AddProperty(new CQorProperty(1, new CQorValueSimple(42), L"Answer", L"int", 0x1), kAppend);
        root->AddProperty(new CQorProperty(2, new CQorValueSimple(L"w\u00e4rt"), L"Text"), kAppend);
        root->AddProperty(new CQorProperty(3, nullptr, L"Empty"), kAppend);
        CQorPropertyBagPtr sub = new CQorPropertyBag(7, L"Window", L"positions", 0x8);
        sub->AddProperty(new CQorProperty(1, new CQorValueSimple(1.25), L"Scale"), kAppend);
        root->AddSubSection(sub.get(), kAppend);
        CQorLogonUserSection* login = new CQorLogonUserSection(8);
        login->SetUserName(L"supervisor");
        login->SetPassword(L"s3cret");
        root->AddSubSection(login, kAppend);
        return root;
    }

    std::vector<CString> Messages() const
    {
        std::vector<CString> out;
        for (const auto& line : m_sink->Lines())
            out.push_back(line.GetSourceFunction() + L": " + line.GetFormattedMessage());
        return out;
    }
    bool Logged(const CString& text) const
    {
        for (const auto& m : Messages())
            if (m == text)
                return true;
        return false;
    }

    TempFolder m_folder;
    EnvOverride m_registry;
    EnvOverride m_programData;
    boost::intrusive_ptr<qortest::RecordingSink> m_sink;
    CLogWriter m_log;
};

void ExpectSameTree(CQorPropertyBag* a, CQorPropertyBag* b)
{
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->Compare(b, 1), 1);
    EXPECT_EQ(a->GetFlags(), b->GetFlags());
    EXPECT_EQ(a->GetPropDescription(), b->GetPropDescription());
    EXPECT_EQ(a->GetPropType(), b->GetPropType());
    for (int i = 0; i < a->GetNrProperties(); ++i) {
        EXPECT_EQ(a->GetPropertyByIdx(i)->GetFlags(), b->GetPropertyByIdx(i)->GetFlags());
        EXPECT_EQ(a->GetPropertyByIdx(i)->GetPropDescription(), b->GetPropertyByIdx(i)->GetPropDescription());
    }
    for (int i = 0; i < a->GetNrSubsections(); ++i)
        ExpectSameTree(a->GetSubsectionByIdx(i), b->GetSubsectionByIdx(i));
}

}  // namespace

TEST_F(QorPropertyBagPersistTest, FileAndRegistryHoldTheSameBytesAndReadBack)
{
    CQorPropertyBagPtr tree = Tree();
    std::wstring path = m_folder.WPath("settings.bag");
    ASSERT_TRUE(SaveQorPropertyBag(tree, path.c_str(), &m_log).IsSuccess());
    ASSERT_TRUE(RegSaveQorPropertyBag(tree.get(), L"Software\\Qor\\Test", nullptr, &m_log).IsSuccess());

    Bytes file = ReadFile(path);
    EXPECT_EQ(Hex(file), Hex(SaveBytes(*tree)));
    EXPECT_EQ(Hex(RegBytes(HKEY_CURRENT_USER, L"Software\\Qor\\Test", L"PropBagData")), Hex(file));
    EXPECT_EQ(RegBytes(HKEY_CURRENT_USER, L"Software\\Qor\\Test", L"DataSize"), Dword(static_cast<DWORD>(file.size())));
    struct stat st {};
    ASSERT_EQ(stat(std::filesystem::path(path).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    CQorPropertyBagPtr fromFile = LoadQorPropertyBag(path.c_str(), &m_log);
    CQorPropertyBagPtr fromRegistry = RegLoadQorPropertyBag(L"Software\\Qor\\Test", HKEY_CURRENT_USER, &m_log);
    ExpectSameTree(tree.get(), fromFile.get());
    ExpectSameTree(tree.get(), fromRegistry.get());
    auto* login = dynamic_cast<CQorLogonUserSection*>(fromFile->GetSubsectionByIdx(1));
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->GetPassword(), CString(L"s3cret"));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(QorPropertyBagPersistTest, AFailedSaveKeepsTheOldFile)
{
    std::filesystem::create_directories(m_folder.Path() + "/files");
    std::wstring path = m_folder.WPath("files/settings.bag");
    CQorPropertyBagPtr tree = Tree();
    ASSERT_TRUE(tree->Save(path.c_str(), &m_log).IsSuccess());
    Bytes before = ReadFile(path);

    CQorPropertyBagPtr broken = Tree();
    broken->AddProperty(new CQorProperty(9, new CFailingValue(), L"broken"), kAppend);
    CFailingValue::s_failStore = true;
    EXPECT_TRUE(broken->Save(path.c_str(), &m_log).IsFailed());
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_TRUE(Logged(CString(L"CQorPropertyBag::Save: Could not serialize archive into file '") + path.c_str() + L"'"));
    for (const auto& entry : std::filesystem::directory_iterator(m_folder.Path() + "/files"))
        EXPECT_EQ(entry.path().filename().string(), "settings.bag");  // no temporary left behind

    // The registry keeps its old values too.
    ASSERT_TRUE(RegSaveQorPropertyBag(tree.get(), L"Software\\Qor\\Keep", nullptr, &m_log).IsSuccess());
    Bytes regBefore = RegBytes(HKEY_CURRENT_USER, L"Software\\Qor\\Keep", L"PropBagData");
    EXPECT_TRUE(RegSaveQorPropertyBag(broken.get(), L"Software\\Qor\\Keep", nullptr, &m_log).IsFailed());
    EXPECT_EQ(RegBytes(HKEY_CURRENT_USER, L"Software\\Qor\\Keep", L"PropBagData"), regBefore);
}

TEST_F(QorPropertyBagPersistTest, FileFailuresAreLoggedAndReported)
{
    std::wstring missing = m_folder.WPath("missing.bag");
    EXPECT_FALSE(LoadQorPropertyBag(missing.c_str(), &m_log));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Find(CString(L"LoadQorPropertyBag: Could not open file '") + missing.c_str() + L"', error '"),
              0);

    std::wstring noFolder = m_folder.WPath("no/such/folder/x.bag");
    CQorError error = Tree()->Save(noFolder.c_str(), &m_log);
    EXPECT_TRUE(error.IsFailed());
    EXPECT_EQ(static_cast<DWORD>(error.GetCode()) & 0xFFFF0000u, 0x80070000u);

    EXPECT_EQ(SaveQorPropertyBag(nullptr, missing.c_str(), &m_log).GetCode(), static_cast<LONG>(E_INVALIDARG));
    EXPECT_TRUE(Logged(L"SaveQorPropertyBag: pBag == NULL"));

    // A file holding a plain property as its root.
    std::wstring plain = m_folder.WPath("plain.bag");
    WriteFile(plain, FromHex("00000000 01 00000000 01000000 00000000 FFFEFF00 FFFEFF00 00000000 FFFFFFFF"));
    EXPECT_FALSE(LoadQorPropertyBag(plain.c_str(), &m_log));
    EXPECT_TRUE(Logged(CString(L"LoadQorPropertyBag: Could not serialize archive from file '") + plain.c_str() + L"'"));

    // Without a log writer the results stay the same.
    std::size_t before = Messages().size();
    EXPECT_FALSE(LoadQorPropertyBag(plain.c_str(), nullptr));
    EXPECT_FALSE(LoadQorPropertyBag(missing.c_str(), nullptr));
    EXPECT_EQ(Messages().size(), before);
}

TEST_F(QorPropertyBagPersistTest, RegistryRulesAndDamagedValues)
{
    CQorPropertyBagPtr tree = Tree();
    EXPECT_FALSE(RegLoadQorPropertyBag(L"Software\\Qor\\None", nullptr, &m_log));
    EXPECT_TRUE(Logged(L"RegLoadQorPropertyBag: Could not open registry subkey 'Software\\Qor\\None'"));
    EXPECT_EQ(RegSaveQorPropertyBag(nullptr, L"Software\\Qor\\X", nullptr, &m_log).GetCode(),
              static_cast<LONG>(E_INVALIDARG));
    EXPECT_TRUE(Logged(L"RegSaveQorPropertyBag: pBag == NULL"));

    // Another root key is used when given.
    ASSERT_TRUE(RegSaveQorPropertyBag(tree.get(), L"Software\\Qor\\Machine", HKEY_LOCAL_MACHINE, &m_log).IsSuccess());
    EXPECT_FALSE(RegLoadQorPropertyBag(L"Software\\Qor\\Machine", nullptr, nullptr));
    EXPECT_TRUE(RegLoadQorPropertyBag(L"Software\\Qor\\Machine", HKEY_LOCAL_MACHINE, nullptr));

    // "DataSize" 0 reads as nothing, whatever "PropBagData" holds.
    ASSERT_TRUE(RegSaveQorPropertyBag(tree.get(), L"Software\\Qor\\Zero", nullptr, nullptr).IsSuccess());
    RegSet(HKEY_CURRENT_USER, L"Software\\Qor\\Zero", L"DataSize", REG_DWORD, Dword(0));
    EXPECT_FALSE(RegLoadQorPropertyBag(L"Software\\Qor\\Zero", nullptr, &m_log));
    EXPECT_TRUE(Logged(L"RegLoadQorPropertyBag: Could not query for 'DataSize' value in 'Software\\Qor\\Zero' subkey"));

    // An interrupted save (new data beside the old size) still reads whole.
    CQorPropertyBagPtr small = new CQorPropertyBag(1, L"small");
    ASSERT_TRUE(RegSaveQorPropertyBag(small.get(), L"Software\\Qor\\Torn", nullptr, nullptr).IsSuccess());
    Bytes oldSize = RegBytes(HKEY_CURRENT_USER, L"Software\\Qor\\Torn", L"DataSize");
    ASSERT_TRUE(RegSaveQorPropertyBag(tree.get(), L"Software\\Qor\\Torn", nullptr, nullptr).IsSuccess());
    RegSet(HKEY_CURRENT_USER, L"Software\\Qor\\Torn", L"DataSize", REG_DWORD, oldSize);
    ExpectSameTree(tree.get(), RegLoadQorPropertyBag(L"Software\\Qor\\Torn", nullptr, nullptr).get());

    // Damaged data: the wrong type, garbage, a cut blob.
    RegSet(HKEY_CURRENT_USER, L"Software\\Qor\\Bad", L"DataSize", REG_DWORD, Dword(8));
    RegSet(HKEY_CURRENT_USER, L"Software\\Qor\\Bad", L"PropBagData", REG_BINARY, FromHex("01000000 01 0100"));
    EXPECT_FALSE(RegLoadQorPropertyBag(L"Software\\Qor\\Bad", nullptr, &m_log));
    EXPECT_TRUE(Logged(L"RegLoadQorPropertyBag: Could not serialize archive from registry subkey 'Software\\Qor\\Bad'"));
    RegSet(HKEY_CURRENT_USER, L"Software\\Qor\\Bad", L"PropBagData", REG_DWORD, Dword(1));
    EXPECT_FALSE(RegLoadQorPropertyBag(L"Software\\Qor\\Bad", nullptr, &m_log));
    EXPECT_TRUE(Logged(L"RegLoadQorPropertyBag: Could not query for 'PropBagData' value in 'Software\\Qor\\Bad' subkey"));
}
