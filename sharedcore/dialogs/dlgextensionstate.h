#pragma once
// The extension state view: one item per extension the server reports, with
// its name, kind and hook state and an icon for agent, call and expiry; icon,
// small-icon, list and detail views; ring, reset and unregister offered to the
// deriving window, which sends them.
#include "platform/ui/imagelist.h"
#include "sharedcore/dialogs/dialogsres.h"
#include "sharedcore/serverlink/broadcastrecords.h"
#include "uiparts/dialogs/qorresizabledialog.h"
#include "uiparts/reportlist/qorarraylistctrl.h"

enum ZUN_EXTENSION_POPUP_COMMAND : int {
    ZUN_EXT_CMD_LARGE_ICONS = 1,
    ZUN_EXT_CMD_SMALL_ICONS = 2,
    ZUN_EXT_CMD_LIST = 3,
    ZUN_EXT_CMD_DETAILS = 4,
    ZUN_EXT_CMD_ARRANGE = 5,
    ZUN_EXT_CMD_RING = 6,
    ZUN_EXT_CMD_RESET = 7,
    ZUN_EXT_CMD_UNREGISTER = 8,
};

class CViewExtensionListCtrl : public CQorArrayListCtrl<CExtensionStateBase, CExtensionStateBaseArraySorted>
{
public:
    inline static constexpr int kIconCount = ZUN_EXTENSION_ICON_COUNT;

    void InitializeList();
    CString GetCellDataText(UINT columnId, const ItemPtr& item) const override;
    int CompareItemsData(UINT columnId, const ItemPtr& a, const ItemPtr& b) const override;
    int GetItemDataImageIdx(const ItemPtr& item) const override;
    // The icon of an extension state (0 for none).
    static int ImageIndex(const CExtensionStateBase* state);

protected:
    void OnDestroy();
    DECLARE_MESSAGE_MAP()
};

class CDlgExtensionStateBase : public CQorResizableDialog
{
public:
    CDlgExtensionStateBase(UINT id, CWnd* parent);
    ~CDlgExtensionStateBase() override;
    static UINT SGetID(int child) { return child ? IDD_ZUN_EXTENSIONS_CHILD : IDD_ZUN_EXTENSIONS_POPUP; }

    virtual void RefreshData(const CExtensionStateBaseArraySorted& states, int replaceAll);
    void UpdateExtensionState(const CExtensionStateBasePtr& state);
    void RemoveAll();
    CViewExtensionListCtrl& GetList() { return m_list; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    virtual void OnPopupCommand(int command, int row);
    virtual int CanManageExtensions() { return 1; }
    void SetViewStyle(DWORD viewStyle);
    void OnNMRclickListExtensions(NMHDR* pNMHDR, LRESULT* pResult);
    // Builds the context menu of a click on `row` (-1: none).
    void BuildPopupMenu(CMenu& menu, int row);
    DECLARE_MESSAGE_MAP()

    CViewExtensionListCtrl m_list;
    CImageList m_imagesLarge;
    CImageList m_imagesSmall;
};
