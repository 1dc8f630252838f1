#pragma once
// Frames of the frame tests: a menu and icons of their own, steps that log
// and fail on request, and a view that erases in the theme.
#include <string>
#include <vector>

#include "platform/ui/tests/uitest.h"
#include "uiframe/frame/qorframewnd.h"

namespace frametest {

inline constexpr UINT kMenu = 23100;         // menu and frame icon
inline constexpr UINT kChildIcon = 23110;    // the child resource: an icon only
inline constexpr UINT kMissingIcon = 23111;  // nothing registered
inline constexpr UINT ID_FT_NEW = 23101;
inline constexpr UINT ID_FT_REMOVABLE = 23102;
inline constexpr UINT ID_FT_DEEP = 23103;
inline constexpr UINT ID_FT_VIEW_STATUS = 23104;
inline constexpr UINT ID_FT_HELP = 23105;

// Registers the menu and icons once.
void RegisterResources();
// Where a test saves a window image to be looked at (the folder is made).
std::string OutputPng(const char* name);
// A profile name no other test (or run) used.
CString UniqueProfile(const char* what);

// A child that erases through the theme background.
class ThemedView : public CWnd {
public:
    int erased = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class TestFrame : public CQorFrameWnd<CQorNCWFrameWnd> {
public:
    explicit TestFrame(std::vector<std::string>* log = nullptr) : m_log(log)
    {
        RegisterResources();
        m_nResourceID = kMenu;
    }
    using CQorFrameWnd::m_bHandleThemeCommands;
    using CQorFrameWnd::m_nChildResourceID;
    using CQorFrameWnd::m_nColorizeBarID;
    using CQorFrameWnd::m_nResourceID;
    using CQorFrameWnd::m_nThemeToolBarResID;

    // The step that fails (by name); empty: none.
    std::string failAt;
    int relayouts = 0;
    ThemedView view;

    BOOL Open(LPCWSTR profile, const CRect& rect = CRect(100, 100, 700, 500));

    BOOL InitCommandProfile() override { return Step("InitCommandProfile", [&] { return CQorFrameWnd::InitCommandProfile(); }); }
    BOOL CreateThemeSwitcherBar() override { return Step("CreateThemeSwitcherBar", [&] { return CQorFrameWnd::CreateThemeSwitcherBar(); }); }
    BOOL CreateColorizeBar() override { return Step("CreateColorizeBar", [&] { return CQorFrameWnd::CreateColorizeBar(); }); }
    BOOL CreateMenuBar() override { return Step("CreateMenuBar", [&] { return CQorFrameWnd::CreateMenuBar(); }); }
    BOOL CreateStatusBar() override { return Step("CreateStatusBar", [&] { return CQorFrameWnd::CreateStatusBar(); }); }
    BOOL SetupDocking() override { return Step("SetupDocking", [&] { return CQorFrameWnd::SetupDocking(); }); }
    bool LoadBarState() override
    {
        const bool loaded = CQorFrameWnd::LoadBarState();
        Log(loaded ? "LoadBarState:loaded" : "LoadBarState:none");
        return loaded;
    }
    void DockBarsDefault() override
    {
        Log("DockBarsDefault");
        CQorFrameWnd::DockBarsDefault();
    }
    void OnDestroyFrame() override
    {
        Log("OnDestroyFrame");
        CQorFrameWnd::OnDestroyFrame();
    }

protected:
    void OnThemeChangedRelayout() override
    {
        ++relayouts;
        CQorFrameWnd::OnThemeChangedRelayout();
    }

private:
    template <class F>
    BOOL Step(const char* name, F base)
    {
        Log(name);
        if (failAt == name)
            return FALSE;
        return base();
    }
    void Log(const char* what)
    {
        if (m_log)
            m_log->push_back(what);
    }
    std::vector<std::string>* m_log;
};

class FrameTest : public UiTest {
protected:
    void TearDown() override;
};

}  // namespace frametest
