#pragma once
// The edit box for numbers of the value editors and many dialogs: input
// restricted to one numeric type, a range never wider than the type's, steps
// with the arrow keys and the wheel, and notices to the parent (changed,
// focus lost, focus gained with a text describing the range).
#include "platform/ui/extcontrols.h"

enum T_EditNumberType : int {
    EDIT_NUMBER_INT_DEFAULT = 0,
    EDIT_NUMBER_BYTE = 1,
    EDIT_NUMBER_CHAR = 2,
    EDIT_NUMBER_WORD = 3,
    EDIT_NUMBER_SHORT = 4,
    EDIT_NUMBER_DWORD = 5,
    EDIT_NUMBER_INT = 6,
    EDIT_NUMBER_DOUBLE = 7,
};

class CEditNumberCtrl : public CExtEditSystemNumber {
    DECLARE_DYNCREATE(CEditNumberCtrl)
public:
    CEditNumberCtrl();

    void SetEditType(T_EditNumberType type);
    T_EditNumberType GetEditType() const { return m_type; }
    // Held to the type's natural range; negatives allowed below zero.
    void SetRange(double minValue, double maxValue);
    void GetRange(double& minValue, double& maxValue) const;
    void SetIncrement(double increment) { m_increment = increment; }
    double GetIncrement() const { return m_increment; }
    void SetPrecision(int fractionDigits) { SetMaxFractionDigits(fractionDigits); }
    static void GetRangeByType(T_EditNumberType type, double& minValue, double& maxValue);

    void LongDoubleSetMantissa(long double value) override;
    virtual CString GetRangeString();

protected:
    // Adds steps x increment (force) or only repairs a doubled decimal
    // separator (not forced).
    void IncNumber(int steps, BOOL force);

    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnKillFocus(CWnd* pNewWnd);
    void OnSetFocus(CWnd* pOldWnd);
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    void OnSettingChange(UINT uFlags, LPCWSTR lpszSection);
    BOOL OnEnChange();
    DECLARE_MESSAGE_MAP()

    bool IsReadOnly() const { return (GetStyle() & ES_READONLY) != 0; }
    void NotifyParent(UINT message, LPARAM lParam = 0);

    T_EditNumberType m_type = EDIT_NUMBER_INT_DEFAULT;
    double m_increment = 1.0;
};
