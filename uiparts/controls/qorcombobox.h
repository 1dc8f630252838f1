#pragma once
// The suite's combo boxes: one whose drop-down list widens to its widest item
// each time it opens, and one that offers an array of options and exchanges
// the chosen option's value (or position) with a dialog variable.
#include "corevalues/values/qorvalueoptionarray.h"
#include "platform/ui/profuis.h"

class CQorComboBox : public CExtComboBox {
    DECLARE_DYNCREATE(CQorComboBox)
public:
    CQorComboBox() = default;
    void RecalcDroppedWidth();
    BOOL m_bAutoDroppedWidth = TRUE;

protected:
    BOOL OnDropdown();
    DECLARE_MESSAGE_MAP()
};

class COptionsArrayCtrl : public CQorComboBox {
    DECLARE_DYNAMIC(COptionsArrayCtrl)
public:
    COptionsArrayCtrl() = default;
    ~COptionsArrayCtrl() override = default;

    // valueMode 1: the exchanged number is an option's value; 0: its position.
    void SetOptions(const CArray<COptionPair>& options, int valueMode);
    CString GetStringFromIndex(int n) const;
    int GetIndexFromString(const CString& text) const;
    void SetRemoveEmptyAfterSelect(int remove) { m_nRemoveEmptyAfterSelect = remove; }
    int GetRemoveEmptyAfterSelect() const { return m_nRemoveEmptyAfterSelect; }
    // A selection is not taken into the dialog's data; the dialog's value comes back.
    void SetInfoOnly(int infoOnly) { m_nInfoOnly = infoOnly; }

protected:
    void OnKillFocus(CWnd* pNewWnd);
    void OnSetFocus(CWnd* pOldWnd);
    BOOL OnCbnSelchange();
    DECLARE_MESSAGE_MAP()

    int m_nRemoveEmptyAfterSelect = 1;
    int m_nValueMode = 0;
    int m_nInfoOnly = 0;
    CArray<COptionPair> m_options;
};

void DDX_OptionsArray(CDataExchange* pDX, int nIDC, COptionsArrayCtrl& control, int& value);
