#pragma once
// The IPv4 ranges that may (or may not) reach the VoIP module, edited as
// rows "first-last" (or one address) with the action "Allow" or "Deny".
#include "sharedcore/business/voipvalidation.h"
#include "uilists/editlist/editablelistctrl.h"

class CEditValidationIPList : public CQorEditableListCtrl
{
public:
    void SetData(const CVoipValidationIPList& list);
    // The rows as ranges (unreadable, reversed and repeated ones left out);
    // whether any cell was edited.
    int GetData(CVoipValidationIPList& list);
    void ClearEverything();
    // One address, or two joined by "-" with the last not below the first.
    static bool ParseRange(const CString& text, DWORD& first, DWORD& last);

    eCellType OnGetCellType(int item, int subItem) override;
    int OnCellEditComplete(int item, int subItem, CString& text) override;

private:
    void ConstructColumns();
    void AddItems();

    int m_bChanged = 0;
    CVoipValidationIPList m_list;
};
