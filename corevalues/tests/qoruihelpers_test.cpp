// Settings, screen and icon helpers: get-or-create of settings nodes,
// fitting rectangles into bounds by table, monitor look-ups and the icon
// cache through a scripted desktop service (which also shows that cached
// icons are destroyed by the service that made them).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "corevalues/services/qoruihelpers.h"

using boost::intrusive_ptr;

namespace {

std::string Str(const RECT& r)
{
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + ")";
}
bool Same(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(SettingsHelpersTest, SectionsAreFoundOrAppended)
{
    intrusive_ptr<CQorPropertyBag> root(new CQorPropertyBag(0, L"Settings"));
    EXPECT_EQ(QorCreateSettingsPropBag(nullptr, 1002, L"LCR Settings", L"", 0), nullptr);

    auto lcr = QorCreateSettingsPropBag(root, 1002, L"LCR Settings", L"routing", 0x10);
    ASSERT_NE(lcr, nullptr);
    EXPECT_EQ(lcr->GetPropertyID(), 1002);
    EXPECT_EQ(lcr->GetPropName(), CString(L"LCR Settings"));
    EXPECT_EQ(lcr->GetPropDescription(), CString(L"routing"));
    EXPECT_EQ(lcr->GetFlags(), 0x7016u);
    EXPECT_EQ(lcr->GetParentSection(), root.get());

    auto other = QorCreateSettingsPropBag(root, 7, L"Other", L"", 0);
    EXPECT_EQ(root->GetSubsectionByIdx(1), other.get());  // appended at the end

    // An existing section comes back untouched, whatever name is given.
    auto again = QorCreateSettingsPropBag(root, 1002, L"Different", L"", 0x1);
    EXPECT_EQ(again, lcr);
    EXPECT_EQ(again->GetPropName(), CString(L"LCR Settings"));
    EXPECT_EQ(again->GetFlags(), 0x7016u);
    EXPECT_EQ(root->GetNrSubsections(), 2);
}

TEST(SettingsHelpersTest, PropertiesAreFoundOrAppended)
{
    intrusive_ptr<CQorPropertyBag> bag(new CQorPropertyBag(0, L"Section"));
    EXPECT_EQ(QorCreateSettingsProp(nullptr, 5, L"Port", L"", 0), nullptr);

    auto port = QorCreateSettingsProp(bag, 5, L"Port", L"server port", 0);
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->GetPropValue(), nullptr);  // no value yet
    EXPECT_EQ(port->GetFlags(), 0x7006u);
    EXPECT_EQ(port->GetPropDescription(), CString(L"server port"));
    auto host = QorCreateSettingsProp(bag, 6, L"Host", L"", 0x8);
    EXPECT_EQ(bag->GetPropertyByIdx(1), host.get());
    EXPECT_EQ(host->GetFlags(), 0x700Eu);
    EXPECT_EQ(QorCreateSettingsProp(bag, 5, L"Renamed", L"", 0x1), port);
    EXPECT_EQ(port->GetPropName(), CString(L"Port"));
    EXPECT_EQ(bag->GetNrProperties(), 2);
}

TEST(ScreenHelpersTest, AdjustClientRectTable)
{
    const RECT work{0, 0, 1000, 800};
    const struct {
        const char* name;
        RECT rect;
        RECT bounds;
        RECT expected;
    } cases[] = {
        {"inside stays", {100, 100, 300, 300}, work, {100, 100, 300, 300}},
        {"100 wider becomes as wide, at the left edge", {50, 10, 1150, 110}, work, {0, 10, 1000, 110}},
        {"overhangs right by 10", {810, 10, 1010, 110}, work, {800, 10, 1000, 110}},
        {"overhangs bottom", {10, 750, 110, 850}, work, {10, 700, 110, 800}},
        {"left of the bounds", {-40, 10, 60, 110}, work, {0, 10, 100, 110}},
        {"above the bounds", {10, -5, 110, 95}, work, {10, 0, 110, 100}},
        {"larger both ways", {-100, -100, 2000, 2000}, work, {0, 0, 1000, 800}},
        {"bounds not at the origin", {0, 0, 100, 100}, {1920, 40, 3840, 1080}, {1920, 40, 2020, 140}},
        {"far away near the limits",
         {2147483000, 2147483000, 2147483600, 2147483600},
         work,
         {400, 200, 1000, 800}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RECT r = c.rect;
        QorAdjustClientRect(r, c.bounds);
        EXPECT_TRUE(Same(r, c.expected)) << Str(r) << " expected " << Str(c.expected);
    }
}

// A desktop of two monitors side by side, each with a task bar at the bottom,
// and a few icons.
class ScriptedDesktop : public IQorDesktopService
{
public:
    BOOL GetNearestMonitor(const RECT& rect, RECT& monitor, RECT& workArea) override
    {
        asked.push_back(rect);
        if (!hasMonitors)
            return FALSE;
        const bool second = rect.left >= 1920;
        monitor = second ? RECT{1920, 0, 3200, 1024} : RECT{0, 0, 1920, 1080};
        workArea = monitor;
        workArea.bottom -= 40;
        return TRUE;
    }
    HICON LoadIconResource(UINT id, int cx, int cy) override
    {
        ++loads[id];
        if (id == 999)
            return nullptr;  // no such icon
        return reinterpret_cast<HICON>(static_cast<std::uintptr_t>(++nextIcon * 16 + (cx == cy ? 0 : 8)));
    }
    void DestroyIcon(HICON icon) override { destroyed.push_back(icon); }
    HINSTANCE GetResourceHandle() override { return nullptr; }
    void SetResourceHandle(HINSTANCE) override {}
    HINSTANCE LoadModule(const CString&) override { return nullptr; }
    void FreeModule(HINSTANCE) override {}

    bool hasMonitors = true;
    std::vector<RECT> asked;
    std::map<UINT, int> loads;
    std::vector<HICON> destroyed;
    std::uintptr_t nextIcon = 0;
};

class DesktopHelpersTest : public ::testing::Test
{
protected:
    void SetUp() override { previous = QorInstallDesktopService(&desktop); }
    void TearDown() override { QorInstallDesktopService(previous); }

    ScriptedDesktop desktop;
    IQorDesktopService* previous = nullptr;
};

TEST_F(DesktopHelpersTest, ScreenRectFitsTheNearestWorkArea)
{
    RECT onSecond{3100, 900, 3300, 1100};
    QorAdjustScreenRect(onSecond);
    EXPECT_TRUE(Same(onSecond, RECT{3000, 784, 3200, 984})) << Str(onSecond);
    RECT onFirst{-20, 1000, 180, 1100};
    QorAdjustScreenRect(onFirst);
    EXPECT_TRUE(Same(onFirst, RECT{0, 940, 200, 1040})) << Str(onFirst);

    desktop.hasMonitors = false;
    RECT untouched{-20, 1000, 180, 1100};
    QorAdjustScreenRect(untouched);
    EXPECT_TRUE(Same(untouched, RECT{-20, 1000, 180, 1100}));
}

TEST_F(DesktopHelpersTest, ScreenSizeIsThePrimaryMonitor)
{
    const SIZE size = QorGetScreenSize();
    EXPECT_EQ(size.cx, 1920);
    EXPECT_EQ(size.cy, 1080);  // the full monitor, not the work area
    ASSERT_FALSE(desktop.asked.empty());
    EXPECT_TRUE(Same(desktop.asked.back(), RECT{0, 0, 0, 0}));
    desktop.hasMonitors = false;
    EXPECT_EQ(QorGetScreenSize().cx, 0);
}

TEST_F(DesktopHelpersTest, IconCacheKeysAndOwnership)
{
    EXPECT_EQ(CQorIconsCache::MakeKey(0x12, 16, 16), 0x121010u);
    EXPECT_EQ(CQorIconsCache::MakeKey(0x12, 272, 16), 0x121010u);  // only the low 8 bits count

    const HICON small = QorLoadIcon(101, 16, 16, TRUE);
    ASSERT_TRUE(small != nullptr);
    EXPECT_TRUE(QorLoadIcon(101, 16, 16, TRUE) == small);
    EXPECT_TRUE(QorLoadIcon(101, 272, 272, TRUE) == small);  // the same entry
    const HICON large = QorLoadIcon(101, 32, 32, TRUE);
    EXPECT_TRUE(large != small);
    EXPECT_EQ(desktop.loads[101], 2);

    // A missing icon is asked for once and stays missing.
    EXPECT_TRUE(QorLoadIcon(999, 16, 16, TRUE) == nullptr);
    EXPECT_TRUE(QorLoadIcon(999, 16, 16, TRUE) == nullptr);
    EXPECT_EQ(desktop.loads[999], 1);

    // Without the cache every call loads, and the caller owns the icon.
    const HICON own1 = QorLoadIcon(101, 16, 16, FALSE);
    const HICON own2 = QorLoadIcon(101, 16, 16, FALSE);
    EXPECT_TRUE(own1 != own2);
    EXPECT_EQ(desktop.loads[101], 4);
    EXPECT_EQ(CQorIconsCache::GetInstance().GetCount(), 3);

    // Replacing the service destroys the cached icons through it (not the
    // missing one, not the caller's own).
    QorInstallDesktopService(previous);
    EXPECT_EQ(desktop.destroyed.size(), 2u);
    EXPECT_EQ(CQorIconsCache::GetInstance().GetCount(), 0);
    previous = QorInstallDesktopService(&desktop);
}

TEST(DefaultDesktopTest, OneFixedMonitorAndNoIcons)
{
    const SIZE size = QorGetScreenSize();
    EXPECT_EQ(size.cx, 1920);
    EXPECT_EQ(size.cy, 1080);
    RECT wide{100, 100, 2100, 300};
    QorAdjustScreenRect(wide);
    EXPECT_TRUE(Same(wide, RECT{0, 100, 1920, 300})) << Str(wide);
    EXPECT_TRUE(QorLoadIcon(1, 16, 16, FALSE) == nullptr);
}

}  // namespace
