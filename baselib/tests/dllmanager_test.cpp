// Loading real shared libraries, and what baselib sets up when it loads.
#include "baselib/sysinfo/dllmanager.h"

#include <dlfcn.h>
#include <link.h>

#include <string>

#include <gtest/gtest.h>

#include "baselib/runtime/qorerrorold.h"
#include "baselib/runtime/qormessageids.h"
#include "baselib/sysinfo/appversion.h"
#include "baselib/sysinfo/libraryload.h"
#include "baselib/sysinfo/utils.h"
#include "platform/textconv.h"

namespace {

constexpr LONG kModNotFound = static_cast<LONG>(0x8007007E);

// The module handle as a plain pointer, which the test framework can print.
void* H(const CDllInstance& dll)
{
    return static_cast<HINSTANCE>(dll);
}

// The file a loaded library came from.
std::string PathOf(void* handle)
{
    link_map* map = nullptr;
    if (handle == nullptr || ::dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr)
        return std::string();
    return map->l_name;
}

// How many times the loader holds libz: it stays loaded while this test's
// own reference is open, so a second reference shows up only through
// dlopen with RTLD_NOLOAD succeeding.
bool IsLoaded(const char* path)
{
    void* h = ::dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    if (h)
        ::dlclose(h);
    return h != nullptr;
}

TEST(DllInstance, LoadsByBareNameAbsoluteAndRelativePath)
{
    CDllInstance bare;
    ASSERT_TRUE(bare.Init(L"libz.so.1").IsSuccess());
    EXPECT_EQ(bare.GetDllName(), CString(L"libz.so.1"));
    ASSERT_NE(H(bare), nullptr);
    EXPECT_NE(bare.GetProcAddress("zlibVersion"), nullptr);
    EXPECT_EQ(bare.GetProcAddress("no_such_symbol_here"), nullptr);

    const std::string absolute = PathOf(H(bare));
    ASSERT_FALSE(absolute.empty());
    CDllInstance byPath;
    ASSERT_TRUE(byPath.Init(CString(platform::Utf8ToWide(absolute))).IsSuccess());
    EXPECT_EQ(H(byPath), H(bare));

    // Relative to the program's folder (bin/ beside lib/ in the build), with
    // a ".." that climbs out of a folder that does not even exist.
    CDllInstance relative;
    const CQorError loaded = relative.Init(L"no-such-folder/../../lib/libplatform.so");
    ASSERT_TRUE(loaded.IsSuccess()) << CStringA(loaded.GetDisplayName()).GetString();
    const std::string expected =
        platform::WideToUtf8(CCurrentAppVersion::GetInstance().GetModuleDirectory().GetView()) +
        "/../lib/libplatform.so";
    char* real = ::realpath(expected.c_str(), nullptr);
    ASSERT_NE(real, nullptr);
    EXPECT_EQ(PathOf(H(relative)), std::string(real));
    std::free(real);

    // Windows-form separators are accepted.
    CDllInstance windowsForm;
    EXPECT_TRUE(windowsForm.Init(L"..\\lib\\libplatform.so").IsSuccess());
}

TEST(DllInstance, MissingLibraryIsModuleNotFoundWithTheLoadersText)
{
    for (const wchar_t* name : {L"libqor-no-such-library.so", L"/nonexistent/folder/libx.so", L"sub/libnothing.so",
                                L""}) {
        CDllInstance missing;
        const CQorError result = missing.Init(name);
        EXPECT_TRUE(result.IsFailed());
        EXPECT_EQ(result.GetCode(), kModNotFound) << CStringA(name).GetString();
        EXPECT_FALSE(result.GetDisplayName().IsEmpty());
        EXPECT_EQ(H(missing), nullptr);
        EXPECT_TRUE(missing.GetDllName().IsEmpty());
    }
    CDllInstance missing;
    const CQorError result = missing.Init(L"libqor-no-such-library.so");
    EXPECT_NE(result.GetDisplayName().Find(L"libqor-no-such-library.so"), -1)
        << CStringA(result.GetDisplayName()).GetString();
}

TEST(DllInstance, LastReferenceUnloadsTheLibraryOnce)
{
    // A system library nothing else in the test program has loaded.
    const char* name = nullptr;
    for (const char* candidate : {"libbz2.so.1.0", "liblzma.so.5", "libexpat.so.1", "libffi.so.8"}) {
        if (IsLoaded(candidate))
            continue;
        void* probe = ::dlopen(candidate, RTLD_NOW);
        if (probe == nullptr)
            continue;
        ::dlclose(probe);
        if (!IsLoaded(candidate)) {
            name = candidate;
            break;
        }
    }
    if (name == nullptr)
        GTEST_SKIP() << "no unloaded system library to try";
    {
        boost::intrusive_ptr<CDllInstance> first(new CDllInstance());
        ASSERT_TRUE(first->Init(CString(name)).IsSuccess());
        boost::intrusive_ptr<CDllInstance> second = first;
        first.reset();
        EXPECT_TRUE(IsLoaded(name));
    }
    EXPECT_FALSE(IsLoaded(name));
}

TEST(DllManager, LoadsEachNameOnce)
{
    CDllManager& manager = CDllManager::GetInstance();
    EXPECT_EQ(&manager, &CDllManager::GetInstance());
    manager.Clear();

    boost::intrusive_ptr<CDllInstance> a, b, c;
    ASSERT_TRUE(manager.LoadLibraryW(L"libz.so.1", a).IsSuccess());
    ASSERT_TRUE(manager.LoadLibraryW(L"libz.so.1", b).IsSuccess());
    EXPECT_EQ(a.get(), b.get());
    // Another spelling is another instance, though the loader shares the
    // library underneath.
    const CString absolute(platform::Utf8ToWide(PathOf(H(*a))));
    ASSERT_TRUE(manager.LoadLibraryW(absolute, c).IsSuccess());
    EXPECT_NE(c.get(), a.get());
    EXPECT_EQ(H(*c), H(*a));

    boost::intrusive_ptr<CDllInstance> kept = a;
    const CQorError failed = manager.LoadLibraryW(L"libqor-missing.so", kept);
    EXPECT_EQ(failed.GetCode(), kModNotFound);
    EXPECT_EQ(kept.get(), a.get());

    manager.Clear();
    boost::intrusive_ptr<CDllInstance> fresh;
    ASSERT_TRUE(manager.LoadLibraryW(L"libz.so.1", fresh).IsSuccess());
    EXPECT_NE(fresh.get(), a.get());
    manager.Clear();
}

TEST(LibraryLoad, SetUpIsCompleteBeforeFirstUse)
{
    EXPECT_TRUE(baselib::IsLoadSetUpComplete());
    EXPECT_EQ(CQorMessageIDs::GetInstance().GetMessageDescription(1000001), CString(L"MMID_TIMER_ELLAPSED"));
    EXPECT_EQ(CQorMessageIDs::GetInstance().GetMessageDescription(1000200), CString(L"CMD_LOG_TEXT_FILE_ASYNC_WRITE"));
    // The message encoding works from its caches.
    EXPECT_EQ(CUtils::ShellEncodeNETMSG(CString(L"\u00BB")), CString(L"%c2%bb"));

    // Opening baselib again with dlopen finds it set up.
    Dl_info info{};
    ASSERT_NE(::dladdr(reinterpret_cast<void*>(&baselib::IsLoadSetUpComplete), &info), 0);
    void* again = ::dlopen(info.dli_fname, RTLD_NOW);
    ASSERT_NE(again, nullptr);
    auto* complete = reinterpret_cast<bool (*)()>(::dlsym(again, "_ZN7baselib19IsLoadSetUpCompleteEv"));
    ASSERT_NE(complete, nullptr);
    EXPECT_TRUE(complete());
    ::dlclose(again);
}

}  // namespace
