#pragma once
#include "platform/ui/commctrl.h"
// The generic settings editor: the bag's tree on the left, the editors of
// the selected items on the right (scrolled by whole properties), a
// description box below, and "Load ...", "Save ...", OK and Cancel. The
// dialog edits the caller's bag in place; after "Load ..." it edits the
// loaded bag, and OK then copies the loaded settings into the caller's bag.
#include <boost/intrusive_ptr.hpp>

#include "platform/ui/extwrappers.h"
#include "uiparts/propedit/bagvaluescontainer.h"
#include "uiparts/propedit/propertiesbagtree.h"
#include "uiparts/splitters/dlgsplitter.h"

struct T_EditPropertiesBagParams {
    CString strTitle;
    CString strStateKey;
    CString strFileName;
    int nControlsGap = 6;
    int nMiddleSize = -1;
    int bAllowLoad = 1;
    int bShowSave = 1;
    CString strFileFilter;
    int bRefreshOnValueChange = 0;
    HICON hIcon = nullptr;
    T_EditPropertiesTreeParams treeParams;
};

// Hosts the values pane and cuts it off at its own size.
class CBagClipperDialog : public CQorResizableDialog
{
public:
    CBagClipperDialog() : CQorResizableDialog(10000, nullptr, true) {}

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// The tree and the clipped values pane side by side.
class CDlgBagSplitter : public CDlgSplitter
{
public:
    static constexpr UINT kTemplate = 10013;
    static constexpr UINT kTreeId = 1006;

    CDlgBagSplitter();
    ~CDlgBagSplitter() override;
    static UINT SGetID() { return kTemplate; }

    BOOL OnInitDialog() override;
    CQorSplitterBar* AllocSplitterBar() override;
    int GetDefaultPaneWidth(const CRect& rect) override { return rect.Width() * 2 / 3; }
    int GetDefaultPaneHeight(const CRect& rect) override { return rect.Height() * 2 / 3; }
    void UpdateControlsData();

    CPropertiesBagTreeCtrl& GetTree() { return m_tree; }
    CDlgBagValuesContainer* GetValuesPane() const { return m_pValues; }
    CBagClipperDialog* GetClipper() const { return m_pClipper; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override {}

    CDlgBagValuesContainer* m_pValues;
    CPropertiesBagTreeCtrl m_tree;
    CBagClipperDialog* m_pClipper;
};

class CDlgEditPropertiesBag : public CExtNCW<CQorResizableDialog>, public CBagDataHolder<CQorPropertyBag>
{
public:
    static constexpr UINT kTemplate = 10010;
    static constexpr UINT kLoadId = 1004;
    static constexpr UINT kSaveId = 1005;
    static constexpr UINT kInfoId = 1007;
    static constexpr UINT kScrollId = 1028;

    explicit CDlgEditPropertiesBag(CWnd* parent = nullptr);
    ~CDlgEditPropertiesBag() override;

    void SetParams(const T_EditPropertiesBagParams* params);
    // The bag edited now (the loaded one after "Load ...").
    CQorPropertyBag* GetEditedBag() const { return m_edited.get(); }
    int SetData(CQorPropertyBag* bag) override;
    CDlgBagSplitter& GetBagSplitter() { return m_splitter; }

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void UpdateButtons();
    void UpdateValues(bool fromTop);
    void ShowEdited();
    void OnLoad();
    void OnSave();
    void Scroll(int code, int position);

    CDlgBagSplitter m_splitter;
    // The tree's tips: the description of the property under the mouse.
    CToolTipCtrl m_toolTip;
    CString m_toolTipText;
    CString m_info;
    int m_bSaveOnly = 0;
    T_EditPropertiesBagParams m_params;
    // The bag shown and edited: the caller's, or the one loaded from a file.
    boost::intrusive_ptr<CQorPropertyBag> m_edited;
};

// Runs the editor modally on the bag; 1 for OK.
int EditPropertyBag(CQorPropertyBag* bag, T_EditPropertiesBagParams* params);
CDialog* CreatePropertyBagDlg(CQorPropertyBag* bag, T_EditPropertiesBagParams* params);
