// The update description: utilities, modules, applications and the update
// configuration in its bag form.
#include <gtest/gtest.h>

#include "autoupdate/common/filemodule.h"
#include "autoupdate/common/filemodulesender.h"
#include "autoupdate/common/launchmodule.h"
#include "autoupdate/common/qorupdatedata.h"
#include "autoupdate/common/qorupdater.h"
#include "autoupdate/common/updateapplication.h"
#include "autoupdate/tests/autoupdate_test_util.h"
#include "baselib/runtime/qorconstants.h"
#include "baselib/security/useraccount.h"
#include "baselib/sysinfo/utils.h"
#include "netlink/protocol/sockvalues.h"
#include "corevalues/values/qorvaluecomposite.h"
#include "corevalues/values/qorvaluesimple.h"
#include "platform/ini.h"

namespace {

CString Account(const wchar_t* domain, const wchar_t* user, const wchar_t* password)
{
    return CString(domain) + CUserAccount::m_pszSep + user + CUserAccount::m_pszSep + password;
}

// Each test that counts gets its own counter file.
class CounterFile
{
public:
    CounterFile() { CUpdateApplication::SetCounterFilePath(m_dir.Text("UpdateApplication.ini")); }
    ~CounterFile() { CUpdateApplication::SetCounterFilePath(CString()); }
    const updtest::TempDir& Dir() const { return m_dir; }

private:
    updtest::TempDir m_dir;
};

boost::intrusive_ptr<CFileModule> MakeFile(const wchar_t* path, const wchar_t* file)
{
    boost::intrusive_ptr<CFileModule> module(new CFileModule(7, L"x"));
    module->SetModulePath(path);
    module->SetModuleFile(file);
    return module;
}

}  // namespace

// ------------------------------------------------------------- utilities

TEST(UpdaterUtils, FilePathJoinsAndExpands)
{
    EXPECT_EQ(GetFilePath(L"", L"a.exe"), CString());
    EXPECT_EQ(GetFilePath(L"C:\\x\\", L"\\a.exe"), CString(L"C:\\x\\\\a.exe"));
    EXPECT_EQ(GetFilePath(L"C:\\x", L"a.exe"), CString(L"C:\\x\\a.exe"));
}

TEST(UpdaterUtils, CommonDataFolderExpandsAsAWhole)
{
    CString whole = L"%CommonAppData%\\Brantis Data\\x";
    CString alone = L"%CommonAppData%";
    ParseCommandLine(whole);
    ParseCommandLine(alone);
    EXPECT_EQ(whole.Find(L"%"), -1);
    EXPECT_EQ(whole, CUtils::ShellExpandEnvironment(L"%CommonAppData%\\Brantis Data") + L"\\x");
    EXPECT_EQ(alone, CUtils::ShellExpandEnvironment(L"%CommonAppData%"));
}

TEST(UpdaterUtils, ShortNamesDomainsAndExtensions)
{
    EXPECT_EQ(ComputeShortName(L"C:\\src", L"C:\\src\\bin\\a.dll"), CString(L"bin\\a.dll"));
    // A base found inside, not at the start, still cuts by length.
    EXPECT_EQ(ComputeShortName(L"src", L"C:\\src\\a"), CString(L"src\\a"));
    EXPECT_EQ(ComputeShortName(L"", L"x"), CString());
    const struct {
        const wchar_t* in;
        const wchar_t* out;
    } domains[] = {{L"corp", L"corp"}, {L"corp.example", L"corp.example"}, {L"corp.LOCAL", L"corp"}};
    for (const auto& d : domains) {
        CString text = d.in;
        ComputeDomain(text);
        EXPECT_EQ(text, CString(d.out)) << updtest::Narrow(CString(d.in));
    }
    EXPECT_EQ(FileExtension(L"C:\\a\\setup"), CString());
    EXPECT_EQ(FileExtension(L"C:\\a\\setup.exe"), CString(L"exe"));
    EXPECT_EQ(FileName(L"C:\\a\\setup.exe"), CString(L"setup"));
    EXPECT_EQ(FileNameExtension(L"C:\\a\\setup.exe"), CString(L"setup.exe"));
    EXPECT_EQ(FilePath(L"C:\\a\\setup.exe"), CString(L"C:\\a"));
}

TEST(UpdaterUtils, EncryptRoundTripsAndPlainTextPassesDecrypt)
{
    const CString account = Account(L"corp", L"ann", L"s3cret");
    const CStringA encrypted = Encrypt(account);
    ASSERT_FALSE(encrypted.IsEmpty());
    EXPECT_EQ(CString(encrypted).Find(L"s3cret"), -1);
    EXPECT_EQ(Decrypt(encrypted), account);
    EXPECT_EQ(Decrypt(CStringA("plain text")), CString(L"plain text"));
}

TEST(UpdaterUtils, RegisterReportsPlatformAndLaunchResults)
{
    CString message;
    EXPECT_EQ(Register(CString(), message, 1), 1);
    EXPECT_EQ(message, CString(L"No DLL name specified."));
    EXPECT_EQ(Register(L"a.dll", message, 1), 3);
    EXPECT_EQ(message.Find(L"LoadLibrary(a.dll) failed."), 0);
    EXPECT_FALSE(ProcessLaunchModuleRequestIsFailed(CQorError(static_cast<EC_ERRORS>(3011))));
    EXPECT_TRUE(ProcessLaunchModuleRequestIsSuccess(CQorError(static_cast<EC_ERRORS>(3011))));
    EXPECT_TRUE(ProcessLaunchModuleRequestIsFailed(CQorError(static_cast<EC_ERRORS>(0x80070005))));
    EXPECT_EQ(CheckUpdates(L"a", L"b", L"c"), 0);
}

TEST(UpdaterUtils, PeerPathsStayUnderTheRoots)
{
    updtest::TempDir install;
    std::filesystem::create_directories(install / "sub");
    std::filesystem::create_symlink("/etc", install / "escape");
    CStringArray roots;
    roots.Add(install.Text());
    QorSetUpdatePathRoots(roots);
    CString native;
    EXPECT_TRUE(QorResolveUpdatePath(install.Text("sub/a.exe"), native).IsSuccess());
    EXPECT_EQ(native, install.Text("sub/a.exe"));
    const CString refused[] = {install.Text("../x"), install.Text("escape/passwd"), CString(L"/etc/passwd"),
                               CString(L"relative\\x"), CString()};
    for (const CString& path : refused) {
        EXPECT_TRUE(QorResolveUpdatePath(path, native).IsFailed()) << updtest::Narrow(path);
        EXPECT_TRUE(native.IsEmpty());
    }
    QorSetUpdatePathRoots(CStringArray());
}

TEST(UpdaterUtils, HelperArgumentChecks)
{
    EXPECT_TRUE(QorIsValidUpdateAppName(L"Supervisor"));
    EXPECT_TRUE(QorIsValidUpdateAppName(L"Supervisor.exe:10.0.0.5:4000"));
    for (const wchar_t* bad : {L"", L"-x", L"/X", L"a/b", L"a\\b", L"..", L"a\nb", L"a b", L"a\"b"})
        EXPECT_FALSE(QorIsValidUpdateAppName(bad)) << updtest::Narrow(CString(bad));
    EXPECT_TRUE(QorIsValidUpdateHost(L"10.0.0.1"));
    EXPECT_TRUE(QorIsValidUpdateHost(L"update-host.corp"));
    EXPECT_FALSE(QorIsValidUpdateHost(L"-oProxy=x"));
    EXPECT_FALSE(QorIsValidUpdateHost(L"a b"));
    EXPECT_TRUE(QorIsValidUpdatePort(L"11212"));
    for (const wchar_t* bad : {L"0", L"65536", L"1a", L"", L"-1"})
        EXPECT_FALSE(QorIsValidUpdatePort(bad)) << updtest::Narrow(CString(bad));
}

// --------------------------------------------------------------- modules

TEST(UpdateModules, FileModuleElementsAndAccessors)
{
    boost::intrusive_ptr<CFileModule> module(new CFileModule(3, L"m"));
    ASSERT_NE(module->GetComposite(), nullptr);
    EXPECT_EQ(module->GetComposite()->GetNrValues(), 5);
    EXPECT_EQ(module->GetComposite()->GetValueName(0), qorupdater::pszPath);
    EXPECT_EQ(module->GetComposite()->GetValueName(3), qorupdater::pszRegister);
    module->SetModuleFile(L"bin\\setup.exe");
    EXPECT_EQ(module->GetModuleFile(), CString(L"bin\\setup.exe"));
    EXPECT_EQ(module->GetPropName(), CString(L"setup"));
    module->SetEvalType(qorupdater::pszFileCRC);
    module->SetRegister(true);
    EXPECT_TRUE(module->GetRegister());
    const CString account = Account(L"corp", L"ann", L"pw");
    module->SetUAC(account);
    EXPECT_EQ(module->GetUAC(), account);
    // Held encrypted, shown short.
    EXPECT_EQ(module->CQorModuleProperty::GetStringValue(CFileModule::IDX_ACCOUNT).Find(L"pw"), -1);
    EXPECT_EQ(module->GetShortUAC(), CString(L"corp") + CUserAccount::m_pszSep + L"ann");
    module->SetUAC(L"corp");
    EXPECT_EQ(module->GetShortUAC(), CString(L"corp"));
}

TEST(UpdateModules, NonCompositeValueFailsEveryAccess)
{
    boost::intrusive_ptr<CLaunchModule> module(new CLaunchModule(1, L"m"));
    module->SetPropValue(new CQorValueSimple(5));
    CString text = L"keep";
    bool flag = true;
    EXPECT_FALSE(module->CQorModuleProperty::GetStringValue(0, text));
    EXPECT_EQ(text, CString(L"keep"));
    EXPECT_FALSE(module->CQorModuleProperty::GetBoolValue(0, flag));
    EXPECT_TRUE(flag);
    EXPECT_FALSE(module->SetStringValue(0, L"x"));
    EXPECT_FALSE(module->SetFileValue(1, L"x"));
    EXPECT_EQ(module->GetCMD(), CString());
    EXPECT_EQ(module->GetModuleFile(), CString());
    // Wrong kinds at valid indexes.
    boost::intrusive_ptr<CFileModule> file(new CFileModule(1, L"f"));
    EXPECT_FALSE(file->SetBoolValue(CFileModule::IDX_PATH, true));
    EXPECT_FALSE(file->SetStringValue(CFileModule::IDX_REGISTER, L"x"));
    EXPECT_FALSE(file->SetStringValue(9, L"x"));
}

TEST(UpdateModules, CloneCopyCompareAndHelperIds)
{
    boost::intrusive_ptr<CLaunchModule> module(new CLaunchModule(QOR_HELPER_LAUNCH_MODULE_ID, L"m"));
    module->SetModulePath(L"%TEMP%");
    module->SetModuleFile(L"helper.exe");
    module->SetLaunchTime(qorupdater::pszLaunchBefore);
    module->SetCMD(L"-x");
    module->SetLaunchCondition(qorupdater::pszLaunchCondition2);
    module->SetUAC(pszCurrentUser);
    module->SetUpdated(TRUE);
    module->SetFileExist(TRUE);
    EXPECT_TRUE(module->IsHelperModule());
    boost::intrusive_ptr<CLaunchModule> clone = module->CloneModule();
    EXPECT_EQ(clone->IsUpdated(), 0);
    EXPECT_EQ(clone->FileExist(), 0);
    EXPECT_TRUE(*clone == *module);
    EXPECT_EQ(clone->GetPropName(), module->GetPropName());
    boost::intrusive_ptr<CLaunchModule> other(new CLaunchModule(55, L"other"));
    other->CopyValue(module->GetPropValue());
    EXPECT_TRUE(*other == *module);
    EXPECT_EQ(other->GetPropName(), CString(L"helper"));
    EXPECT_EQ(other->GetUAC(), CString(pszCurrentUser));
    EXPECT_FALSE(other->IsHelperModule());
    other->SetCMD(L"-y");
    EXPECT_TRUE(*other != *module);
}

TEST(UpdateModules, SockDataPropertyCarriesTheAccountInTheClear)
{
    boost::intrusive_ptr<CFileModule> module = MakeFile(L"%TEMP%", L"a.dll");
    module->SetUAC(Account(L"d", L"u", L"p"));
    boost::intrusive_ptr<CSockDataProperty> property(module->CreateSockDataProperty(4, L"n", nullptr));
    auto* composite = dynamic_cast<CQorValueComposite*>(property->GetPropValue());
    ASSERT_NE(composite, nullptr);
    ASSERT_EQ(composite->GetNrValues(), 5);
    EXPECT_EQ(composite->GetValue(4)->GetStringValue(), Account(L"d", L"u", L"p"));
    EXPECT_EQ(composite->GetValue(1)->GetStringValue(), CString(L"a.dll"));
}

TEST(UpdateModules, SenderReadsInChunksAndReportsFailures)
{
    updtest::TempDir dir;
    updtest::WriteFile(dir / "bin/a.dll", std::string(10, 'x'));
    boost::intrusive_ptr<CFileModule> module = MakeFile(L"%TEMP%", L"bin\\a.dll");
    boost::intrusive_ptr<CFileModuleSender> sender(new CFileModuleSender(module.get(), dir.Text()));
    EXPECT_TRUE(sender->IsEOF());
    boost::intrusive_ptr<CSmartBuffer> chunk(sender->GetNextBuffer(0));
    ASSERT_TRUE(chunk);
    EXPECT_EQ(chunk->GetUsedSize(), 0);
    EXPECT_FALSE(sender->IsEOF());
    chunk = boost::intrusive_ptr<CSmartBuffer>(sender->GetNextBuffer(4));
    EXPECT_EQ(chunk->GetUsedSize(), 4);
    chunk = boost::intrusive_ptr<CSmartBuffer>(sender->GetNextBuffer(100));
    EXPECT_EQ(chunk->GetUsedSize(), 6);
    EXPECT_TRUE(sender->IsEOF());
    sender->SetUpdated(TRUE);
    EXPECT_EQ(module->IsUpdated(), 1);

    boost::intrusive_ptr<CFileModuleSender> noFolder(new CFileModuleSender(module.get(), CString()));
    EXPECT_EQ(noFolder->GetNextBuffer(10), nullptr);
    boost::intrusive_ptr<CFileModuleSender> noModule(new CFileModuleSender(nullptr, dir.Text()));
    EXPECT_EQ(noModule->GetNextBuffer(10), nullptr);
    EXPECT_EQ(noModule->IsUpdated(), 0);
}

// ----------------------------------------------------------- application

TEST(UpdateApplication, CountersGoThroughTheCounterFile)
{
    CounterFile counters;
    boost::intrusive_ptr<CUpdateApplication> app(new CUpdateApplication());
    app->SetApplicationName(L"Supervisor");
    EXPECT_EQ(app->GetBaseApplicationName(), CString(L"Supervisor"));
    app->OnUpdateBegin();
    EXPECT_EQ(app->GetNbAttempts(), 1);
    EXPECT_EQ(app->GetNbProgress(), 1);
    app->OnUpdateEnd(TRUE, FALSE);
    EXPECT_EQ(app->GetNbProgress(), 0);
    EXPECT_EQ(app->GetNbSucceded(), 0);
    EXPECT_EQ(app->GetNbFailed(), 0);
    app->OnUpdateBegin();
    app->OnUpdateEnd(FALSE, TRUE);
    app->OnUpdateBegin();
    app->OnUpdateEnd(TRUE, TRUE);
    const CString file = CUpdateApplication::GetCounterFilePath();
    EXPECT_EQ(::GetPrivateProfileIntW(L"Supervisor", L"Attempts", -1, file), 3u);
    EXPECT_EQ(::GetPrivateProfileIntW(L"Supervisor", L"Failed", -1, file), 1u);
    EXPECT_EQ(::GetPrivateProfileIntW(L"Supervisor", L"Succeded", -1, file), 1u);
    EXPECT_EQ(::GetPrivateProfileIntW(L"Supervisor", L"Progress", -1, file), 0u);
    boost::intrusive_ptr<CUpdateApplication> fresh(new CUpdateApplication());
    fresh->SetApplicationName(L"Supervisor");
    fresh->Load();
    EXPECT_EQ(fresh->GetNbAttempts(), 3);
    app->ResetCounter();
    EXPECT_EQ(::GetPrivateProfileIntW(L"Supervisor", L"Attempts", -1, file), 0u);
}

TEST(UpdateApplication, CloneIsActiveAndEqual)
{
    CUpdateApplication app;
    app.SetApplicationName(L"A");
    app.SetSourceFolder(L"C:\\src");
    app.AddFileModule(MakeFile(L"%TEMP%", L"a.dll"));
    app.SetActive(false);
    std::unique_ptr<CUpdateApplication> clone(app.Clone());
    clone->IncRefCount();
    EXPECT_TRUE(clone->GetActive());
    EXPECT_TRUE(*clone == app);
    EXPECT_NE(clone->GetFileModule(0), app.GetFileModule(0));
    clone->SetSourceFolder(L"c:\\SRC");
    EXPECT_TRUE(*clone == app);
    clone->GetFileModule(0)->SetModuleFile(L"b.dll");
    EXPECT_TRUE(*clone != app);
    EXPECT_TRUE(app.HasFileModule(L"%temp%"));
    EXPECT_TRUE(app.HasModule(L"%TEMP%"));
    EXPECT_FALSE(app.HasLaunchModule(L"%TEMP%"));
    EXPECT_FALSE(app.AddFileModule(nullptr));
    EXPECT_EQ(app.GetFileModule(5), nullptr);
    clone->DecRefCount();
    clone.release();
}

TEST(UpdateApplication, MovingBlocks)
{
    auto names = [](const CUpdateApplication& app) {
        CString text;
        for (int i = 0; i < app.GetNbFileModule(); ++i)
            text += app.GetFileModule(i)->GetModuleFile();
        return text;
    };
    const struct {
        std::vector<UINT> selection;
        BOOL up;
        const wchar_t* order;
        std::vector<UINT> result;
    } cases[] = {
        {{1, 2}, TRUE, L"bcad", {0, 1}},
        // A block already at the edge stays where it is.
        {{0, 1}, TRUE, L"abcd", {0, 1}},
        {{3}, FALSE, L"abcd", {3}},
        {{2, 3}, FALSE, L"abcd", {2, 3}},
        {{1, 2}, FALSE, L"adbc", {2, 3}},
        {{0, 9}, FALSE, L"bacd", {1, 9}},
    };
    for (const auto& c : cases) {
        CUpdateApplication app;
        for (const wchar_t* f : {L"a", L"b", L"c", L"d"})
            app.AddFileModule(MakeFile(L"p", f));
        CUIntArray indexes;
        for (UINT i : c.selection)
            indexes.Add(i);
        app.MoveFiles(indexes, c.up);
        EXPECT_EQ(names(app), CString(c.order));
        ASSERT_EQ(indexes.GetSize(), static_cast<INT_PTR>(c.result.size()));
        for (std::size_t i = 0; i < c.result.size(); ++i)
            EXPECT_EQ(indexes[i], c.result[i]) << updtest::Narrow(CString(c.order));
    }
}

TEST(UpdateApplication, DescriptionFileKeysAndEncryptedAccounts)
{
    updtest::TempDir dir;
    const CString file = dir.Text("app.ini");
    CUpdateApplication app;
    app.SetApplicationName(L"Supervisor");
    app.SetSourceFolder(L"C:\\src");
    boost::intrusive_ptr<CFileModule> f = MakeFile(L"%TEMP%", L"a.dll");
    f->SetUAC(pszCurrentUser);
    f->SetRegister(true);
    app.AddFileModule(f);
    boost::intrusive_ptr<CFileModule> g = MakeFile(L"%TEMP%", L"b.dll");
    g->SetUAC(Account(L"d", L"u", L"p"));
    app.AddFileModule(g);
    boost::intrusive_ptr<CLaunchModule> l(new CLaunchModule(1, L"l"));
    l->SetModuleFile(L"run.exe");
    l->SetCMD(L"-q");
    app.AddLaunchModule(l);
    app.Save2Ini(file);
    wchar_t buffer[512];
    ::GetPrivateProfileStringW(L"General", L"ApplicationName", L"", buffer, 512, file);
    EXPECT_EQ(CString(buffer), CString(L"Supervisor"));
    ::GetPrivateProfileStringW(L"File1", L"UAC", L"", buffer, 512, file);
    EXPECT_EQ(CString(buffer), CString(pszCurrentUser));
    EXPECT_EQ(::GetPrivateProfileIntW(L"File1", L"Register", -1, file), 1u);
    ::GetPrivateProfileStringW(L"File2", L"UAC", L"", buffer, 512, file);
    EXPECT_EQ(Decrypt(CStringA(buffer)), Account(L"d", L"u", L"p"));
    ::GetPrivateProfileStringW(L"Module1", L"CMD", L"", buffer, 512, file);
    EXPECT_EQ(CString(buffer), CString(L"-q"));
}

// --------------------------------------------------------- configuration

TEST(UpdateData, AddsFindsAndRemoves)
{
    CQorUpdateData data;
    EXPECT_TRUE(data.AddSocket(L"10.0.0.1", 11212));
    EXPECT_FALSE(data.AddSocket(L"10.0.0.1", 11212));
    EXPECT_TRUE(data.AddSocket(L"10.0.0.1", 11213));
    EXPECT_NE(data.FindSocket(L"10.0.0.1", 11213), nullptr);
    EXPECT_TRUE(data.RemoveSocket(L"10.0.0.1", 11213));
    EXPECT_FALSE(data.RemoveSocket(L"10.0.0.1", 11213));
    EXPECT_TRUE(data.AddUAC(L"d", L"u", L"p"));
    EXPECT_TRUE(data.AddUAC(L"d", L"u", L"p"));
    EXPECT_EQ(data.GetNbUserAccount(), 1);
    EXPECT_TRUE(data.GetUserAccount(CString(L"d") + CUserAccount::m_pszSep + L"u"));
    EXPECT_FALSE(data.GetUserAccount(CString(L"D") + CUserAccount::m_pszSep + L"u"));
    boost::intrusive_ptr<CUpdateApplication> a(new CUpdateApplication());
    a->SetApplicationName(L"A");
    boost::intrusive_ptr<CUpdateApplication> b(new CUpdateApplication());
    b->SetApplicationName(L"B");
    boost::intrusive_ptr<CUpdateApplication> a2(new CUpdateApplication());
    a2->SetApplicationName(L"A");
    data.AddApplication(a);
    data.AddApplication(b);
    data.AddApplication(a2);
    ASSERT_EQ(data.GetNbApplication(), 2);
    EXPECT_EQ(data.GetApplication(0), a2);
    EXPECT_EQ(data.GetApplication(L"a"), nullptr);
    EXPECT_TRUE(data.RemoveApplication(L"A"));
    EXPECT_FALSE(data.RemoveApplication(L"A"));
    EXPECT_EQ(data.GetNbApplication(), 1);
    EXPECT_FALSE(data.AddApplication(nullptr));
}

TEST(UpdateData, SaveLoadMergeExportImport)
{
    CounterFile counters;
    CQorUpdateData data;
    data.AddSocket(L"10.0.0.1", 11212);
    data.AddUAC(L"d", L"u", L"secret");
    boost::intrusive_ptr<CUpdateApplication> app(new CUpdateApplication());
    app->SetApplicationName(L"Supervisor");
    app->SetSourceFolder(L"C:\\src");
    app->SetBaseApplicationName(L"Base");
    app->SetNbAttempts(4);
    app->SetNbProgress(2);
    app->AddFileModule(MakeFile(L"%TEMP%", L"a.dll"));
    data.AddApplication(app);

    boost::intrusive_ptr<CQorPropertyBag> settings(new CQorPropertyBag(0, L"root"));
    settings->AddSubSection(new CQorPropertyBag(99, L"Other"), 0x7FFFFFFF);
    boost::intrusive_ptr<CQorPropertyBag> bag = GetQorUpdaterDataBag(settings.get());
    ASSERT_TRUE(bag);
    EXPECT_EQ(bag->GetPropertyID(), 20);
    ASSERT_TRUE(data.Save(bag));
    ASSERT_TRUE(data.Save(bag));
    EXPECT_NE(settings->FindSubSection(99), nullptr);
    CQorPropertyBag* uac = bag->FindSubSection(CString(L"UAC"));
    ASSERT_NE(uac, nullptr);
    ASSERT_EQ(uac->GetNrProperties(), 1);
    EXPECT_EQ(uac->GetPropertyByIdx(0)->GetPropName(), CString(L"UAC_0"));
    // The stored password is not the clear text.
    EXPECT_NE(GetPassword(uac->GetPropertyByIdx(0)->GetPropValue()), CString());
    auto* uacValue = dynamic_cast<CQorValueComposite*>(uac->GetPropertyByIdx(0)->GetPropValue());
    EXPECT_EQ(uacValue->GetValue(2)->GetStringValue().Find(L"secret"), -1);

    CQorUpdateData loaded;
    ASSERT_TRUE(loaded.Load(bag));
    ASSERT_EQ(loaded.GetNbSockAddr(), 1);
    EXPECT_EQ(loaded.GetSockAddr(0)->GetPort(), 11212);
    EXPECT_EQ(loaded.GetUserAccount(0)->GetPassword(), CString(L"secret"));
    ASSERT_EQ(loaded.GetNbApplication(), 1);
    boost::intrusive_ptr<CUpdateApplication> back = loaded.GetApplication(0);
    EXPECT_EQ(back->GetNbAttempts(), 4);
    EXPECT_EQ(back->GetNbProgress(), 0);
    EXPECT_EQ(back->GetBaseApplicationName(), CString(L"Supervisor"));
    ASSERT_EQ(back->GetNbFileModule(), 1);
    EXPECT_TRUE(*back->GetFileModule(0) == *app->GetFileModule(0));
    loaded.Load(bag);
    EXPECT_EQ(loaded.GetNbSockAddr(), 2);
    EXPECT_EQ(loaded.GetNbApplication(), 1);

    CQorUpdateData merged;
    merged.Merge(bag);
    merged.Merge(bag);
    EXPECT_EQ(merged.GetNbSockAddr(), 1);
    EXPECT_EQ(merged.GetNbUserAccount(), 1);

    updtest::TempDir dir;
    ASSERT_TRUE(data.Export(dir.Text("export.qor")));
    CQorUpdateData imported;
    ASSERT_TRUE(imported.Import(dir.Text("export.qor")));
    EXPECT_EQ(imported.GetNbApplication(), 1);
    EXPECT_EQ(imported.GetNbSockAddr(), 1);
    EXPECT_FALSE(imported.Import(dir.Text("missing.qor")));
}

TEST(UpdateData, ReadersOfTheBagForm)
{
    boost::intrusive_ptr<CQorValueComposite> noPort(new CQorValueComposite());
    noPort->AddValue(new CQorValueSimple(CString(L"10.1.1.1")), L"IP Address", nullptr);
    boost::intrusive_ptr<CSockAddr> address = GetSockAddr(noPort.get());
    ASSERT_TRUE(address);
    EXPECT_EQ(address->GetPort(), 0);
    EXPECT_EQ(GetPort(noPort.get()), 0);
    EXPECT_FALSE(GetSockAddr(static_cast<CQorValue*>(nullptr)));
    boost::intrusive_ptr<CQorValue> simple(new CQorValueSimple(3));
    EXPECT_FALSE(GetUAC(simple.get()));
    EXPECT_FALSE(GetFileModule(simple.get()));
    // A password stored in the clear by an older configuration.
    boost::intrusive_ptr<CQorValueComposite> plain(new CQorValueComposite());
    for (const wchar_t* text : {L"d", L"u", L"plain"})
        plain->AddValue(new CQorValueSimple(CString(text)), L"x", nullptr);
    EXPECT_EQ(GetUAC(plain.get())->GetPassword(), CString(L"plain"));
    boost::intrusive_ptr<CFileModule> module = MakeFile(L"%TEMP%", L"dir\\tool.exe");
    boost::intrusive_ptr<CFileModule> rebuilt = GetFileModule(module.get());
    ASSERT_TRUE(rebuilt);
    EXPECT_EQ(rebuilt->GetPropertyID(), -1);
    EXPECT_EQ(rebuilt->GetPropName(), CString(L"tool"));
    EXPECT_EQ(CreateFileModuleValue(module).get(), module->GetPropValue());
}
