#pragma once
// Small hosts of other windows: the resizable dialog that is a splitter
// engine (its bar's place kept under "SplitterMinMax", "SplitterPercent"
// and "SplitterPos"), and a child frame with a 2-pixel painted border that
// keeps its one child filling it.
#include "uiparts/dialogs/qorresizabledialog.h"
#include "uiparts/splitters/qorsplitterengine.h"

class CDlgSplitter : public CQorResizableDialog, public CQorSplitterEngine
{
public:
    static constexpr UINT kTemplate = 10000;

    explicit CDlgSplitter(UINT templateId = kTemplate, CWnd* parent = nullptr);
    ~CDlgSplitter() override;
    static UINT SGetID() { return kTemplate; }

    CWnd* GetSplitterParent() override { return this; }
    void SetDestroyChildren(BOOL destroy) { m_bDestroyChildren = destroy; }
    // Creates the dialog as a modeless child of its parent.
    BOOL CreateDlg();

    BOOL OnInitDialog() override;
    BOOL LoadWindowInfo() override;
    BOOL SaveWindowInfo() override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    BOOL m_bDestroyChildren = TRUE;
    CWnd* m_pParentWnd;
};

class CQorThinFrame : public CWnd
{
public:
    CQorThinFrame() = default;
    ~CQorThinFrame() override = default;

    BOOL Create(CWnd* parent, UINT id);
    // A frame in the control's place (its parent, its id) holding it.
    static BOOL CreateDynamicThinFrame(CWnd* control);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;
    bool BorderInClient() const;

    BOOL m_bAutoDelete = FALSE;
};
