#pragma once
// The base of the small child dialogs that edit one value each inside the
// property editors: bound to one selection property, it shows the
// property's description as tooltip and information text, tracks whether
// the user changed a control, writes the value back when the control loses
// the focus and tells its owner about focus, changes and moves through
// private messages. Enter and Escape never close it.
//
// Controls report to their dialog with messages 2114-2120 (wParam the
// control's window); CNotifyCtrlBase adds that to any control class.
#include <algorithm>
#include <type_traits>

#include <boost/intrusive_ptr.hpp>

#include "platform/ui/commctrl.h"
#include "platform/ui/profuis.h"
#include "uiparts/controls/notifymessages.h"
#include "uiparts/dialogs/qorresizabledialog.h"
#include "uiparts/propedit/selectionproperty.h"
#include "uiparts/propedit/stringdataconvertor.h"

// Edit dialog -> owner.
inline constexpr UINT WMU_SPLITTERMOVED = 2084;
inline constexpr UINT WMU_MAKECHILDVISIBLE = 2089;
inline constexpr UINT WMU_SETINFO = 2090;
inline constexpr UINT WMU_UPDATESELECTIONDATA = 2092;  // posted
inline constexpr UINT WMU_POSTVALUECHANGED = 2093;     // posted
inline constexpr UINT WMU_POSTREORDER = 2094;          // posted
inline constexpr UINT WMU_GETVALUESSCROLLINFO = 2096;
// Posted to itself by an edit dialog that refused what was typed: the
// focus goes back to the control, its text selected.
inline constexpr UINT WMU_REFOCUS_REFUSED = WM_APP + 0x221;

// Control ids shared by the edit-dialog templates.
inline constexpr UINT IDC_EDITVAL_AUX = 1002;
inline constexpr UINT IDC_EDITVAL_UP = 65;
inline constexpr UINT IDC_EDITVAL_DOWN = 66;

// A control that tells its parent about focus, keys, clicks and cuts.
template <class Ctrl>
class CNotifyCtrlBase : public Ctrl
{
public:
    using Ctrl::Ctrl;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        CWnd* parent = this->GetParent();
        const HWND self = this->GetSafeHwnd();
        auto notify = [&](UINT code, LPARAM extra) {
            if (parent && parent->GetSafeHwnd())
                parent->SendMessage(code, reinterpret_cast<WPARAM>(self), extra);
        };
        switch (message) {
        case WM_SETFOCUS: notify(WMU_NOTIFYSETFOCUS, 0); break;
        case WM_KILLFOCUS: notify(WMU_NOTIFYKILLFOCUS, 0); break;
        case WM_KEYDOWN: notify(WMU_NOTIFYKEYDOWN, static_cast<LPARAM>(wParam)); break;
        case WM_KEYUP: notify(WMU_NOTIFYKEYUP, static_cast<LPARAM>(wParam)); break;
        case WM_LBUTTONDOWN: notify(WMU_NOTIFYLBUTTONDOWN, 0); break;
        case WM_LBUTTONUP: notify(WMU_NOTIFYLBUTTONUP, 0); break;
        case WM_PARENTNOTIFY:
            if (LOWORD(wParam) == WM_LBUTTONDOWN || LOWORD(wParam) == WM_RBUTTONDOWN)
                notify(WMU_NOTIFYSETFOCUS, 0);
            break;
        case WM_CUT: notify(WMU_NOTIFYMODIFIED, 0); break;
        default: break;
        }
        return Ctrl::WindowProc(message, wParam, lParam);
    }
};

class CDlgEditValueBase : public CQorResizableDialog
{
public:
    explicit CDlgEditValueBase(UINT templateId);
    ~CDlgEditValueBase() override;

    // Creates the window from the template as a child of parent.
    virtual BOOL SpecificCreate(CWnd* parent);
    virtual void SetDialogOptions(const CEditValueBaseOptions& options);
    virtual void OnControlCreated();
    virtual void InitializeComponents();
    virtual void SizeToContents();
    virtual void AnchorComponents();
    virtual BOOL AllowSubclass(UINT id);
    virtual void OnNotifyModified(HWND ctrl);
    virtual void OnNotifyKillFocus(HWND ctrl);
    virtual void OnNotifySetFocus(HWND ctrl, LPCWSTR extra);

    void SetProperty(CSelectionProperty* property);
    CSelectionProperty* GetProperty() const { return m_property.get(); }
    void SetAuxInfo(const CString& text) { m_auxInfo = text; }
    const CString& GetAuxInfo() const { return m_auxInfo; }
    void SetTooltipCtrl(CToolTipCtrl* tooltip);
    void OnPropertyNameChanged() { AddToolTips(); }
    // Exchanges the controls; a saved change is pushed to the properties
    // behind the selection and announced to the owner.
    BOOL UpdateData(BOOL save = TRUE);
    BOOL IsModified() const { return m_bModified; }
    DWORD GetOptionFlags() const { return m_dwOptionFlags; }
    CStringDataConvertor* GetConvertor() const { return m_convertor.get(); }
    // Asks for the focus to come back to control id once the current
    // focus change is over (a typed text was refused).
    void RefocusRefused(UINT id);
    // The window the dialog reports to (its owner). Child windows here
    // keep no owner of their own, so the dialog keeps it.
    void SetReportWnd(CWnd* owner) { m_pReportWnd = owner; }
    // Whether the last exchange refused what the user typed.
    BOOL WasRefused() const { return m_bRefused; }
    void AddToolTips();

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnOK() override {}
    void OnCancel() override {}
    // The window the dialog reports to: its owner, else its parent.
    CWnd* GetReportWnd() const;

    boost::intrusive_ptr<CSelectionProperty> m_property;
    boost::intrusive_ptr<CStringDataConvertor> m_convertor;
    BOOL m_bModified = FALSE;
    int m_nExtraHeight = 0;
    int m_nExtraWidth = 0;
    CString m_auxInfo;
    CToolTipCtrl* m_pTooltip = nullptr;
    CExtButton* m_pDownButton = nullptr;
    CExtButton* m_pUpButton = nullptr;
    DWORD m_dwOptionFlags = 0;
    BOOL m_bRefused = FALSE;
    CWnd* m_pReportWnd = nullptr;
};

// One reference-counted object behind a virtual setter.
template <class T>
class CBagDataHolder
{
public:
    CBagDataHolder() = default;
    CBagDataHolder(const CBagDataHolder& other) : m_data(other.m_data) {}
    CBagDataHolder& operator=(const CBagDataHolder& other)
    {
        m_data = other.m_data;
        return *this;
    }
    virtual ~CBagDataHolder() = default;

    virtual int SetData(T* data)
    {
        m_data = data;
        return TRUE;
    }
    T* GetData() const { return m_data.get(); }

protected:
    boost::intrusive_ptr<T> m_data;
};

// Accepts only values of type N (N = 0: anything).
template <class V, int N>
class CValuesHolder : public CBagDataHolder<V>
{
public:
    int SetData(V* data) override
    {
        if constexpr (N != 0) {
            if (data != nullptr && data->GetValueType() != N)
                return FALSE;
        }
        return CBagDataHolder<V>::SetData(data);
    }
};

// An edit dialog over a value of type N. Its window text is the value as
// text: reading it collects what the user typed first; setting it goes
// through the dialog's converter.
template <class V, int N>
class CDlgEditValueBaseTempl : public CDlgEditValueBase, public CValuesHolder<V, N>
{
public:
    explicit CDlgEditValueBaseTempl(UINT templateId) : CDlgEditValueBase(templateId) {}
    ~CDlgEditValueBaseTempl() override = default;

    using CDlgEditValueBase::UpdateData;

    int SetData(V* data) override
    {
        if (!CValuesHolder<V, N>::SetData(data))
            return FALSE;
        if (GetSafeHwnd())
            UpdateData(FALSE);
        return TRUE;
    }

protected:
    CString GetStringValue()
    {
        if (GetSafeHwnd())
            UpdateData(TRUE);
        V* value = this->GetData();
        if (value == nullptr)
            return CString();
        if constexpr (std::is_base_of_v<CStringDataConvertor, V>) {
            return m_convertor ? m_convertor->GetStringValue(value->GetValue()) : value->GetStringValue();
        } else {
            return m_convertor ? m_convertor->GetStringValue(boost::intrusive_ptr<CQorValue>(value))
                               : value->GetStringValue();
        }
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_GETTEXT: {
            auto* buffer = reinterpret_cast<wchar_t*>(lParam);
            if (buffer == nullptr || wParam == 0)
                return 0;
            const CString text = GetStringValue();
            const int n = std::min<int>(text.GetLength(), static_cast<int>(wParam) - 1);
            for (int i = 0; i < n; ++i)
                buffer[i] = text[i];
            buffer[n] = L'\0';
            return n;
        }
        case WM_GETTEXTLENGTH: return GetStringValue().GetLength();
        case WM_SETTEXT: {
            V* value = this->GetData();
            const auto* text = reinterpret_cast<const wchar_t*>(lParam);
            if (value == nullptr || text == nullptr)
                break;
            // Without a converter of its own the dialog cannot read text.
            if (m_convertor) {
                if constexpr (std::is_base_of_v<CStringDataConvertor, V>)
                    value->SetStringValue(CString(text));
                else
                    m_convertor->SetStringValue(boost::intrusive_ptr<CQorValue>(value), CString(text));
            }
            UpdateData(FALSE);
            return TRUE;
        }
        default: break;
        }
        return CDlgEditValueBase::WindowProc(message, wParam, lParam);
    }
};
