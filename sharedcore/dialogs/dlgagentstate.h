#pragma once
// The "Agent State" settings page: the centre's agent states with the two
// colours each is shown in; the colours are edited in place on the sheet's
// copy of the record (names and the set of states are not editable here).
#include "sharedcore/dialogs/dlgsystemsettingspage.h"
#include "uiparts/reportlist/qorowndatalistctrl.h"

class CAgentStateListCtrl : public CQorOwnDataListCtrl
{
public:
    explicit CAgentStateListCtrl(CAgentStateArray* states) : m_pStates(states) {}

    void Initialize();
    CString GetCellText(UINT columnId, int row) const override;
    int GetItemsCount() override;
    BOOL OnGetSubItemColors(int row, UINT columnId, COLORREF& text, COLORREF& background) const override;
    // The colour a colour cell starts editing from (-1 for another cell).
    LONGLONG GetCurrentColor(int row, int column) const;
    // A finished colour edit: the text as a decimal number.
    bool OnCellEditComplete(int row, int column, const CString& text);
    // Edits a colour cell with the colour chooser; false when nothing changed.
    bool EditColor(int row, int column);

protected:
    CQorSharedState* State(int row) const;
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

    CAgentStateArray* m_pStates;
};

class CDlgAgentState : public CDlgSystemSettingsPage
{
public:
    CDlgAgentState(CSystemSettings* record, UINT id, CWnd* sheet, bool readOnly);
    CAgentStateListCtrl& GetList() { return m_list; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    CAgentStateListCtrl m_list;
};
