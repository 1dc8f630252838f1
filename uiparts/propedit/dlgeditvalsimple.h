#pragma once
// The edit dialogs of the simple values: text, numbers, truth values,
// times and time spans. The text and number dialogs edit through a
// converter that wraps the value; text the converter refuses is put back
// and the focus returns to the field.
#include "corevalues/values/qorvaluesimple.h"
#include "platform/ui/extdatetime.h"
#include "uiparts/controls/editnumberctrl.h"
#include "uiparts/controls/texteditctrls.h"
#include "uiparts/propedit/dlgeditvaluebase.h"

class CDlgEditValString : public CDlgEditValueBaseTempl<CStringDataConvertor, 0>
{
public:
    static constexpr UINT kTemplate = 10001;
    static constexpr UINT kEditId = 1001;

    explicit CDlgEditValString(UINT templateId = kTemplate);
    ~CDlgEditValString() override;
    static UINT SGetID() { return kTemplate; }

    void SetUpdateOnEditChange(BOOL update) { m_edit.SetUpdateOnEditChange(update); }
    void SetMinChars(int count) { m_edit.SetMinChars(count); }
    void SetMaxChars(int count) { m_edit.SetMaxChars(count); }
    BOOL AllowSubclass(UINT id) override { return id == kEditId ? FALSE : TRUE; }
    void AnchorComponents() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // The converter's text, empty while the selection disagrees.
    CString ShownText();

    CEditStringCtrl m_edit;
};

class CDlgEditValNumber : public CDlgEditValString
{
public:
    CDlgEditValNumber();
    ~CDlgEditValNumber() override;

    void SetEditType(T_EditNumberType type) { m_number.SetEditType(type); }
    void SetRange(double minValue, double maxValue) { m_number.SetRange(minValue, maxValue); }
    void SetIncrement(double increment) { m_number.SetIncrement(increment); }
    void SetPrecision(int precision);
    void SetDialogOptions(const CEditValueBaseOptions& options) override;
    void AnchorComponents() override;
    BOOL OnInitDialog() override;
    CEditNumberCtrl& GetNumberEdit() { return m_number; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    CEditNumberCtrl m_number;
};

class CDlgEditValBool : public CDlgEditValueBaseTempl<CQorValueSimple, 0x10000>
{
public:
    static constexpr UINT kTemplate = 10002;
    static constexpr UINT kCheckId = 1003;
    CDlgEditValBool();
    ~CDlgEditValBool() override;
    void InitializeComponents() override;
    void AnchorComponents() override;
    CNotifyCtrlBase<CExtCheckBox>& GetCheckBox() { return m_check; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    CNotifyCtrlBase<CExtCheckBox> m_check;
};

class CDlgEditValTime : public CDlgEditValueBaseTempl<CQorValueSimple, 0x10000>
{
public:
    static constexpr UINT kTemplate = 10012;
    static constexpr UINT kControlId = 1010;
    CDlgEditValTime();
    ~CDlgEditValTime() override;
    void InitializeComponents() override;
    void AnchorComponents() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    CNotifyCtrlBase<CExtDateTimeWnd> m_time;
};

class CDlgEditValTimeSpan : public CDlgEditValueBaseTempl<CQorValueSimple, 0x10000>
{
public:
    static constexpr UINT kTemplate = 10006;
    static constexpr UINT kControlId = 1012;
    CDlgEditValTimeSpan();
    ~CDlgEditValTimeSpan() override;
    void InitializeComponents() override;
    void AnchorComponents() override;
    CExtDurationWnd& GetDurationWnd() { return m_span; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    CNotifyCtrlBase<CExtDurationWnd> m_span;
};
