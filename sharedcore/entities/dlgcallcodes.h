#pragma once
// The window in which an agent chooses the call codes of the call just
// handled and finalizes it: the queue's codes (as its call-code trees or as
// a flat list), the codes already entered (the first is the main one), and
// "Finalize Call". The agents' program derives from it and owns the call:
// it answers the pure virtual operations and hears the agent's choices
// through them. Modeless; Escape and the close box do not hide it.
#include <vector>

#include "platform/ui/extwrappers.h"
#include "sharedcore/entities/callcodeslistctrl.h"
#include "sharedcore/entities/callcodestreectrl.h"
#include "sharedcore/framework/zunenums.h"
#include "uiparts/dialogs/qorresizabledialog.h"
#include "uiparts/reportlist/dlgselectlistcolumns.h"

inline constexpr UINT IDD_QOR_CALLCODES = 18125;
inline constexpr UINT IDC_QOR_CC_TREE = 1243;
inline constexpr UINT IDC_QOR_CC_AVAILABLE = 1244;
inline constexpr UINT IDC_QOR_CC_ENTERED = 1245;
inline constexpr UINT IDC_QOR_CC_ADD = 1246;
inline constexpr UINT IDC_QOR_CC_REMOVE = 1247;

// Commands of the entered list's pop-up menu.
enum : UINT {
    QOR_CC_MENU_SET_MAIN = 1,
    QOR_CC_MENU_REMOVE = 2,
    QOR_CC_MENU_REMOVE_ALL = 3,
};

class CDlgCallCodesBase : public CExtNCW<CQorResizableDialog>
{
public:
    using CodeList = CQorCallCodesListCtrl<CQorSingleColumnListCtrlT<CQorReportListCtrl>>;

    explicit CDlgCallCodesBase(UINT templateID = IDD_QOR_CALLCODES, CWnd* parent = nullptr);
    ~CDlgCallCodesBase() override;
    static UINT SGetID() { return IDD_QOR_CALLCODES; }

    // --- what the deriving window answers
    virtual const std::vector<int>& GetEnteredCallCodes() = 0;
    virtual void SetEnteredCallCodes(const std::vector<int>& ids) = 0;
    virtual CQorSharedCallCode* GetCallCodeByID(int id) = 0;
    virtual int GetAllowMultipleCallCodes() = 0;
    virtual int GetShowCallCodesTree() = 0;
    virtual int GetShowTreeRoots() = 0;
    virtual int GetSaveTreeCallCodesExpandedStatus() { return m_bSaveExpanded; }
    virtual CQorSharedQueueCallCodes* GetQueueTreeCallCodes(int queueID) = 0;
    virtual void GetQueueCallCodesList(int queueID, std::vector<CQorSharedCallCodePtr>& codes, int skipDeleted) = 0;
    virtual CString GetQueueName(int queueID) = 0;
    virtual int CanFinalizeCall() = 0;
    virtual void EnterCallCode(const CString& caller, int callCodeID, int finalize, int flag) = 0;
    virtual int RemoveEnteredCallCode(int callCodeID) = 0;

    // 1 when shown; without a user request only while it may pop up.
    int DisplayWindow(int userRequest, const CString& caller);
    void HideWindow(int userRequest, const CString& caller);
    void SetQueueID(int queueID);
    int GetQueueID() const { return m_nQueueID; }
    void OnCallCodeEntered(int = 0);
    void OnAgentStatusChanged(ENUM_AGENT_STATUS) { UpdateControls(); }
    void UpdateControls();
    void FinalizeCall(const CString& caller);
    void ShowVisibleItems();
    void SaveVisibleItems(const CString& path, HTREEITEM item);
    int IsPopupWindow() const { return m_bPopupWindow; }
    const CStringArray& GetVisibleItems() const { return m_arrVisibleItems; }

    CQorCallCodesTreeCtrl& GetTree() { return m_tree; }
    CodeList& GetAvailableList() { return m_available; }
    CodeList& GetEnteredList() { return m_entered; }

    UINT m_nWindowIconID = 0;
    UINT m_nAddIconID = 0;
    UINT m_nRemoveIconID = 0;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override {}
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void PrepareToDisplay();
    BOOL DoShowWindow(int showCommand);

    void OnBtnAddCallCodes();
    void OnBtnRemoveCallCodes();
    void OnEnteredListMenu(const CPoint& screen);

private:
    using CExtNCW<CQorResizableDialog>::ShowWindow;
    void Enter(int id, const wchar_t* caller);
    void Log(const wchar_t* source, DWORD level, const CString& text) const;

    CQorCallCodesTreeCtrl m_tree;
    CodeList m_available{CCLIST_HIGHLIGHT | CCLIST_HIGHLIGHT_MAIN};
    CodeList m_entered{CCLIST_HIGHLIGHT_MAIN};
    CButton m_add;
    CButton m_remove;
    CToolTipCtrl m_tips;
    int m_bPopupWindow = 1;
    int m_bSaveExpanded = 0;
    CStringArray m_arrVisibleItems;
    int m_nQueueID = -1;
};
