#pragma once
// An edit box with a small icon inside its left edge (a magnifier in a
// search field); the text starts right of the icon.
#include "platform/ui/profuis.h"

class CIconWnd : public CStatic {
public:
    HICON m_hIcon = nullptr;

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    DECLARE_MESSAGE_MAP()
};

class CQorIconEditCtrl : public CExtEdit {
public:
    CQorIconEditCtrl() = default;
    ~CQorIconEditCtrl() override;

    // A caller-owned icon.
    void SetIcon(HICON icon);
    // An icon resource the control loads and owns.
    void SetIcon(WORD iconId);
    CIconWnd& GetIconWnd() { return m_wndIcon; }

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Prepare();
    void CreateIcon();
    void RedrawIcon();

    CIconWnd m_wndIcon;
    HICON m_hOwnedIcon = nullptr;
};
