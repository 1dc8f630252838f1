#pragma once
// Small hosts of other windows: the resizable dialog that is a splitter
// engine (its bar's place kept under "SplitterMinMax", "SplitterPercent"
// and "SplitterPos"), and a child frame with a 2-pixel painted border that
// keeps its one child filling it.
#include "uiparts/dialogs/qorresizabledialog.h"
#include "uiparts/splitters/panecontainer.h"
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

// A resizable dialog laying a grid of panes (rows x columns, row-major in
// the pane list) into a pane container whose rows and columns can be
// hidden and shown.
class CDlgPaneHolder : public CQorResizableDialog
{
public:
    static constexpr UINT kContainerId = 32766;

    explicit CDlgPaneHolder(UINT templateId = 10000, CWnd* parent = nullptr, bool sideBySide = true);
    ~CDlgPaneHolder() override;

    // The derived class fills the pane list; FALSE stops the initialisation.
    virtual BOOL PreparePanes() = 0;
    virtual void ReleasePanes() = 0;

    BOOL OnInitDialog() override;
    void HideColumn(int column);
    void ShowColumn(int column);
    void HideRow(int row);
    void ShowRow(int row);
    BOOL IsColumnVisible(int column) const;
    BOOL IsRowVisible(int row) const;
    void ToggleColumn(int column);
    void ToggleRow(int row);
    QOR::CPaneContainer& GetContainer() { return m_container; }

protected:
    void OnOK() override {}
    void OnCancel() override {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    QOR::CPaneContainer m_container;
    CArray<CWnd*> m_panes;
    bool m_bSideBySide;
    int m_nRows = 0;
    int m_nColumns = 0;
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
