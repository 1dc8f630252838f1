// Small utility types: range splitting by table (every row of the rule, and
// outputs that alias the inputs), combined paths, and the scoped resource
// switch on the right and the wrong thread, through a recording desktop
// service.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "corevalues/services/pathrelativesimple.h"
#include "corevalues/services/qordesktopservice.h"
#include "corevalues/services/range.h"
#include "corevalues/services/resourceswitch.h"
#include "platform/thread.h"

namespace {

std::string Str(const CRange& r) { return "(" + std::to_string(r.m_start) + ", " + std::to_string(r.m_end) + ")"; }

TEST(RangeTest, IntersectionTable)
{
    const struct {
        CRange self, other, overlap, before, after;
    } cases[] = {
        // The examples of the rule, this = [10, 20).
        {{10, 20}, {5, 15}, {10, 15}, {5, 10}, {0, 0}},
        {{10, 20}, {12, 25}, {12, 20}, {0, 0}, {20, 25}},
        {{10, 20}, {0, 30}, {10, 20}, {0, 10}, {20, 30}},
        {{10, 20}, {20, 30}, {0, 0}, {0, 0}, {20, 30}},
        {{10, 20}, {0, 10}, {0, 0}, {0, 10}, {0, 0}},
        // Boundaries that touch keep their values.
        {{10, 20}, {10, 15}, {10, 15}, {10, 10}, {0, 0}},
        {{10, 20}, {10, 20}, {10, 20}, {10, 10}, {0, 0}},
        {{10, 20}, {12, 20}, {12, 20}, {0, 0}, {20, 20}},
        {{10, 20}, {12, 18}, {12, 18}, {0, 0}, {0, 0}},
        {{10, 20}, {10, 30}, {10, 20}, {10, 10}, {20, 30}},
        {{10, 20}, {25, 30}, {0, 0}, {0, 0}, {25, 30}},
        {{10, 20}, {-5, 3}, {0, 0}, {-5, 3}, {0, 0}},
        // An empty range puts everything before it.
        {{10, 10}, {0, 30}, {0, 0}, {0, 30}, {0, 0}},
        {{10, 10}, {12, 14}, {0, 0}, {12, 14}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Str(c.self) + " splits " + Str(c.other));
        CRange overlap(-1, -1), before(-1, -1), after(-1, -1);
        c.self.GetRangeIntersection(c.other, overlap, before, after);
        EXPECT_EQ(Str(overlap), Str(c.overlap));
        EXPECT_EQ(Str(before), Str(c.before));
        EXPECT_EQ(Str(after), Str(c.after));
    }
}

TEST(RangeTest, OutputsMayBeTheInputs)
{
    CRange self(10, 20);
    CRange other(0, 30), before, after;
    self.GetRangeIntersection(other, other, before, after);  // overlap written over other
    EXPECT_EQ(other, CRange(10, 20));
    EXPECT_EQ(before, CRange(0, 10));
    EXPECT_EQ(after, CRange(20, 30));

    CRange r(5, 15);
    CRange overlap, b;
    r.GetRangeIntersection(CRange(0, 30), overlap, b, r);  // this range is also an output
    EXPECT_EQ(overlap, CRange(5, 15));
    EXPECT_EQ(b, CRange(0, 5));
    EXPECT_EQ(r, CRange(15, 30));
}

TEST(RangeTest, Size)
{
    EXPECT_EQ(CRange().GetSize(), 0);
    EXPECT_EQ(CRange(3, 10).GetSize(), 7);
    EXPECT_EQ(CRange(10, 3).GetSize(), -7);
    EXPECT_EQ(CRange(-2147483647 - 1, 2147483647).GetSize(), 4294967295LL);
}

TEST(PathRelativeSimpleTest, CombineTable)
{
    const struct {
        const wchar_t* path;
        const wchar_t* folder;
        const wchar_t* combined;
    } cases[] = {
        {L"alarm.wav", L"/data/sounds/", L"/data/sounds/alarm.wav"},
        {L"alarm.wav", L"/data/sounds", L"/data/sounds/alarm.wav"},
        {L"sub\\alarm.wav", L"/data\\sounds\\", L"/data/sounds/sub/alarm.wav"},
        {L"/etc/other.wav", L"/data/sounds", L"/etc/other.wav"},  // absolute replaces the folder
        {L"../x/./y.wav", L"/data/sounds", L"/data/x/y.wav"},
        {L"../../../../y", L"/data/sounds", L"/y"},  // never above the root
        {L"", L"/data/sounds/", L"/data/sounds"},    // trailing separator dropped
        {L"name", L"", L"name"},
        {L"../name", L"rel", L"name"},
        {L"../../name", L"rel", L"../name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "path " << CStringA(c.path).GetString() << " folder "
                                          << CStringA(c.folder).GetString());
        CPathRelativeSimple p;
        EXPECT_TRUE(p.SetLocalPath(c.path, c.folder));
        EXPECT_EQ(p.GetPath(), CString(c.combined));
        EXPECT_EQ(p.GetInitialPath(), CString(c.path));
        CPathRelativeSimple copy(p);
        EXPECT_EQ(copy.GetPath(), p.GetPath());
        EXPECT_EQ(copy.GetInitialPath(), p.GetInitialPath());
    }
}

TEST(PathRelativeSimpleTest, FailureChangesNothing)
{
    CPathRelativeSimple p;
    ASSERT_TRUE(p.SetLocalPath(L"a.wav", L"/data"));
    const CString tooLong(std::wstring(300, L'x').c_str());
    const CString refused[][2] = {
        {L"", L""},
        {tooLong, L"/data"},
        {L"a.wav", L"\\\\server\\share"},  // a network path is not a local one
    };
    for (const auto& r : refused) {
        EXPECT_FALSE(p.SetLocalPath(r[0], r[1]));
        EXPECT_EQ(p.GetPath(), CString(L"/data/a.wav"));
        EXPECT_EQ(p.GetInitialPath(), CString(L"a.wav"));
    }
}

// Records what the switch asks of the desktop.
class ResourceDesktop : public IQorDesktopService
{
public:
    BOOL GetNearestMonitor(const RECT&, RECT&, RECT&) override { return FALSE; }
    HICON LoadIconResource(UINT, int, int) override { return nullptr; }
    void DestroyIcon(HICON) override {}
    HINSTANCE GetResourceHandle() override { return current; }
    void SetResourceHandle(HINSTANCE module) override
    {
        current = module;
        log.push_back("set");
    }
    HINSTANCE LoadModule(const CString& name) override
    {
        log.push_back("load " + std::string(CStringA(name).GetString()));
        return name == L"missing.dll" ? nullptr : loadable;
    }
    void FreeModule(HINSTANCE module) override { log.push_back(module == loadable ? "free loaded" : "free other"); }

    HINSTANCE current = Handle(1);
    HINSTANCE loadable = Handle(7);
    std::vector<std::string> log;

    static HINSTANCE Handle(std::uintptr_t n) { return reinterpret_cast<HINSTANCE>(n * 16); }
};

class ResourceSwitchTest : public ::testing::Test
{
protected:
    void SetUp() override { previous = QorInstallDesktopService(&desktop); }
    void TearDown() override { QorInstallDesktopService(previous); }

    ResourceDesktop desktop;
    IQorDesktopService* previous = nullptr;
    const DWORD uiThread = ::GetCurrentThreadId();
};

TEST_F(ResourceSwitchTest, SwitchesAndRestoresOnItsThread)
{
    {
        CResourceSwitch s(ResourceDesktop::Handle(3), uiThread);
        EXPECT_TRUE(s.IsSwitched());
        EXPECT_EQ(desktop.current, ResourceDesktop::Handle(3));
    }
    EXPECT_EQ(desktop.current, ResourceDesktop::Handle(1));
    {
        CResourceSwitch s(CString(L"crm.so"), uiThread);
        EXPECT_EQ(desktop.current, desktop.loadable);
    }
    EXPECT_EQ(desktop.current, ResourceDesktop::Handle(1));
    EXPECT_EQ(desktop.log, (std::vector<std::string>{"set", "set", "load crm.so", "set", "set", "free loaded"}));
}

TEST_F(ResourceSwitchTest, NothingSwitchedNothingRestored)
{
    {
        CResourceSwitch nullModule(static_cast<HINSTANCE>(nullptr), uiThread);
        CResourceSwitch missing(CString(L"missing.dll"), uiThread);
        EXPECT_FALSE(nullModule.IsSwitched());
        EXPECT_FALSE(missing.IsSwitched());
    }
    EXPECT_EQ(desktop.log, (std::vector<std::string>{"load missing.dll"}));
    EXPECT_EQ(desktop.current, ResourceDesktop::Handle(1));
}

TEST_F(ResourceSwitchTest, OtherThreadSwitchesNothing)
{
    std::thread worker([&] {
        CResourceSwitch byHandle(ResourceDesktop::Handle(3), uiThread);
        CResourceSwitch byName(CString(L"crm.so"), uiThread);
        EXPECT_FALSE(byHandle.IsSwitched());
        EXPECT_FALSE(byName.IsSwitched());
    });
    worker.join();
    EXPECT_TRUE(desktop.log.empty());
    EXPECT_EQ(desktop.current, ResourceDesktop::Handle(1));
}

TEST_F(ResourceSwitchTest, NullCurrentModuleIsRestoredToo)
{
    desktop.current = nullptr;
    {
        CResourceSwitch s(CString(L"crm.so"), uiThread);
        EXPECT_EQ(desktop.current, desktop.loadable);
    }
    // The loaded module is freed, so it must not stay current.
    EXPECT_EQ(desktop.current, nullptr);
}

TEST(DefaultDesktopTest, LoadsAndFreesRealModules)
{
    IQorDesktopService& desktop = QorGetDesktopService();
    HINSTANCE before = desktop.GetResourceHandle();
    {
        CResourceSwitch s(CString(L"libz.so.1"), ::GetCurrentThreadId());
        EXPECT_TRUE(s.IsSwitched());
        EXPECT_NE(desktop.GetResourceHandle(), nullptr);
    }
    EXPECT_EQ(desktop.GetResourceHandle(), before);
    CResourceSwitch missing(CString(L"/nonexistent/module.so"), ::GetCurrentThreadId());
    EXPECT_FALSE(missing.IsSwitched());
}

}  // namespace
