// The "ComboBox" class over QComboBox, and CComboBox.
#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPaintEvent>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include <algorithm>

#include "peers.h"
#include "platform/ui/controls.h"

namespace platform::ui::detail {

namespace {

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(::GetWindowLongPtrW(hwnd, GWL_STYLE)); }

constexpr int kDataRole = Qt::UserRole + 1;

class ComboPeer final : public QComboBox, public PeerBase {
public:
    ComboPeer(QWidget* parent, DWORD style, HWND window) : QComboBox(parent)
    {
        hwnd = window;
        DWORD type = style & 0x3;
        setEditable(type == CBS_DROPDOWN || type == CBS_SIMPLE);
        setInsertPolicy(QComboBox::NoInsert);
        setMaxVisibleItems(30);
        setFocusPolicy(Qt::StrongFocus);
        setFrame(true);
        m_delegate = new ItemDelegate(window, ODT_COMBOBOX, this);
        m_delegate->ownerDraw = (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
        m_delegate->variable = (style & CBS_OWNERDRAWVARIABLE) != 0;
        m_delegate->itemData = [this](int row) { return Data(row); };
        view()->setItemDelegate(m_delegate);
        setItemDelegate(m_delegate);
        QObject::connect(this, QOverload<int>::of(&QComboBox::activated), this, [this](int) {
            if (quiet)
                return;
            if (m_choseFromList)
                Notify(CBN_SELENDOK);
            m_choseFromList = false;
            SyncText();
            Notify(CBN_SELCHANGE);
        });
        if (QLineEdit* edit = lineEdit()) {
            QObject::connect(edit, &QLineEdit::textEdited, this, [this](const QString&) {
                if (quiet)
                    return;
                SyncText();
                Notify(CBN_EDITUPDATE);
                Notify(CBN_EDITCHANGE);
            });
        }
        // Windows' item height is the font's cell height: 13 for the dialog font.
        m_delegate->itemHeight = DialogBaseUnits(DefaultGuiFont()).cy;
        if (m_delegate->ownerDraw) {
            UINT w = 0, h = static_cast<UINT>(m_delegate->itemHeight);
            SendMeasureItem(window, ODT_COMBOBOX, 0, 0, w, h);
            m_delegate->itemHeight = static_cast<int>(h);
        }
    }

    QWidget* Widget() override { return this; }
    std::vector<QWidget*> InputChildren() override
    {
        if (QLineEdit* edit = lineEdit())
            return {edit};
        return {};
    }

    int closedHeight = 21;
    int droppedHeight = 100;

    void showPopup() override
    {
        if (!quiet) {
            HWND self = hwnd;
            Notify(CBN_DROPDOWN);
            if (!::IsWindow(self))
                return;
        }
        m_dropped = true;
        m_choseFromList = true;
        QComboBox::showPopup();
    }

    void hidePopup() override
    {
        QComboBox::hidePopup();
        if (m_dropped) {
            m_dropped = false;
            if (!quiet)
                Notify(CBN_CLOSEUP);
        }
    }

    void TextChanged() override
    {
        WndState* s = State(hwnd);
        if (!s)
            return;
        PeerQuiet q(this);
        if (QLineEdit* edit = lineEdit())
            edit->setText(ToQString(s->text));
    }

    bool ClassMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        DWORD style = StyleOf(hwnd);
        bool hasStrings = !m_delegate->ownerDraw || (style & CBS_HASSTRINGS);
        switch (message) {
        case CB_ADDSTRING:
        case CB_INSERTSTRING: {
            int count = this->count();
            int index;
            QString text = hasStrings ? ToQString(reinterpret_cast<LPCWSTR>(lParam)) : QString();
            ULONG_PTR data = hasStrings ? 0 : static_cast<ULONG_PTR>(lParam);
            if (message == CB_INSERTSTRING) {
                index = static_cast<int>(static_cast<LONG>(wParam));
                if (index < 0 || index > count)
                    index = count;
            } else if (style & CBS_SORT) {
                index = count;
                for (int i = 0; i < count; ++i) {
                    if (Compare(i, text, data) > 0) {
                        index = i;
                        break;
                    }
                }
            } else {
                index = count;
            }
            PeerQuiet q(this);
            int before = currentIndex();
            insertItem(index, text);
            setItemData(index, QVariant::fromValue<qulonglong>(data), kDataRole);
            // Qt selects the first item added; a Windows combo keeps no selection.
            if (before < 0 && currentIndex() >= 0) {
                QString kept = lineEdit() ? lineEdit()->text() : QString();
                setCurrentIndex(-1);
                if (lineEdit())
                    lineEdit()->setText(kept);
            }
            result = index;
            return true;
        }
        case CB_DELETESTRING: {
            int index = static_cast<int>(wParam);
            if (index < 0 || index >= count()) {
                result = CB_ERR;
                return true;
            }
            SendDeleteItem(index);
            PeerQuiet q(this);
            removeItem(index);
            result = count();
            return true;
        }
        case CB_RESETCONTENT: {
            for (int i = count() - 1; i >= 0; --i)
                SendDeleteItem(i);
            PeerQuiet q(this);
            clear();
            if (QLineEdit* edit = lineEdit())
                edit->clear();
            SyncText();
            result = CB_OKAY;
            return true;
        }
        case CB_GETCOUNT: result = count(); return true;
        case CB_GETCURSEL: result = currentIndex(); return true;
        case CB_SETCURSEL: {
            int index = static_cast<int>(static_cast<LONG>(wParam));
            PeerQuiet q(this);
            if (index < 0 || index >= count()) {
                setCurrentIndex(-1);
                if (QLineEdit* edit = lineEdit())
                    edit->clear();
                SyncText();
                result = CB_ERR;
                return true;
            }
            setCurrentIndex(index);
            SyncText();
            result = index;
            return true;
        }
        case CB_GETLBTEXT: {
            int index = static_cast<int>(wParam);
            if (index < 0 || index >= count() || !lParam) {
                result = CB_ERR;
                return true;
            }
            std::wstring text = FromQString(itemText(index));
            std::copy(text.begin(), text.end(), reinterpret_cast<LPWSTR>(lParam));
            reinterpret_cast<LPWSTR>(lParam)[text.size()] = 0;
            result = static_cast<LRESULT>(text.size());
            return true;
        }
        case CB_GETLBTEXTLEN: {
            int index = static_cast<int>(wParam);
            result = index < 0 || index >= count() ? CB_ERR : static_cast<LRESULT>(FromQString(itemText(index)).size());
            return true;
        }
        case CB_SETITEMDATA: {
            int index = static_cast<int>(wParam);
            if (index < 0 || index >= count()) {
                result = CB_ERR;
                return true;
            }
            setItemData(index, QVariant::fromValue<qulonglong>(static_cast<qulonglong>(lParam)), kDataRole);
            result = CB_OKAY;
            return true;
        }
        case CB_GETITEMDATA: {
            int index = static_cast<int>(wParam);
            result = index < 0 || index >= count() ? CB_ERR : static_cast<LRESULT>(Data(index));
            return true;
        }
        case CB_FINDSTRING:
        case CB_FINDSTRINGEXACT:
        case CB_SELECTSTRING: {
            int found = FindItem(Items(), static_cast<int>(static_cast<LONG>(wParam)),
                                 ToQString(reinterpret_cast<LPCWSTR>(lParam)), message == CB_FINDSTRINGEXACT);
            if (message == CB_SELECTSTRING && found >= 0) {
                PeerQuiet q(this);
                setCurrentIndex(found);
                SyncText();
            }
            result = found;
            return true;
        }
        case CB_SHOWDROPDOWN:
            if (wParam)
                showPopup();
            else
                hidePopup();
            result = TRUE;
            return true;
        case CB_GETDROPPEDSTATE: result = view()->isVisible() ? TRUE : FALSE; return true;
        case CB_LIMITTEXT:
            if (QLineEdit* edit = lineEdit())
                edit->setMaxLength(wParam == 0 ? 32767 : static_cast<int>(std::min<WPARAM>(wParam, 32767)));
            result = TRUE;
            return true;
        case CB_GETEDITSEL: {
            QLineEdit* edit = lineEdit();
            int start = 0, end = 0;
            if (edit) {
                start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
                end = edit->hasSelectedText() ? start + static_cast<int>(edit->selectedText().size()) : start;
            }
            if (wParam)
                *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
            if (lParam)
                *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
            result = MAKELRESULT(static_cast<WORD>(start), static_cast<WORD>(end));
            return true;
        }
        case CB_SETEDITSEL: {
            QLineEdit* edit = lineEdit();
            if (!edit) {
                result = CB_ERR;
                return true;
            }
            int start = static_cast<short>(LOWORD(lParam));
            int end = static_cast<short>(HIWORD(lParam));
            int length = static_cast<int>(edit->text().size());
            if (start == -1)
                edit->deselect();
            else
                edit->setSelection(start, (end == -1 ? length : std::min(end, length)) - start);
            result = TRUE;
            return true;
        }
        case CB_SETDROPPEDWIDTH:
            view()->setMinimumWidth(static_cast<int>(wParam));
            result = static_cast<LRESULT>(wParam);
            return true;
        case CB_GETDROPPEDWIDTH: result = std::max(view()->minimumWidth(), width()); return true;
        case CB_SETITEMHEIGHT:
            if (static_cast<LONG>(wParam) == -1) {
                closedHeight = static_cast<int>(lParam) + 8;
                if (WndState* s = State(hwnd)) {
                    s->rect.bottom = s->rect.top + closedHeight;
                    ApplyGeometry(*s);
                }
            } else {
                m_delegate->itemHeight = static_cast<int>(lParam);
            }
            result = CB_OKAY;
            return true;
        case CB_GETITEMHEIGHT:
            result = static_cast<LONG>(wParam) == -1 ? closedHeight - 8 : m_delegate->itemHeight;
            return true;
        case CB_GETDROPPEDCONTROLRECT: {
            RECT r;
            ::GetWindowRect(hwnd, &r);
            r.bottom = r.top + droppedHeight;
            if (lParam)
                *reinterpret_cast<RECT*>(lParam) = r;
            result = TRUE;
            return true;
        }
        case CB_SETMINVISIBLE: setMaxVisibleItems(std::max(1, static_cast<int>(wParam))); result = TRUE; return true;
        case CB_GETMINVISIBLE: result = maxVisibleItems(); return true;
        case CB_SETCUEBANNER: setPlaceholderText(ToQString(reinterpret_cast<LPCWSTR>(lParam))); result = TRUE; return true;
        case CB_GETTOPINDEX: result = 0; return true;
        case CB_SETTOPINDEX: result = CB_OKAY; return true;
        case CB_INITSTORAGE: result = static_cast<LRESULT>(wParam); return true;
        case CB_SETEXTENDEDUI:
        case CB_GETEXTENDEDUI: result = 0; return true;
        case CB_DIR: result = CB_ERR; return true;
        case WM_SETTEXT: {
            QString text = ToQString(reinterpret_cast<LPCWSTR>(lParam));
            PeerQuiet q(this);
            if (QLineEdit* edit = lineEdit()) {
                edit->setText(text);
                SyncText();
                result = TRUE;
            } else {
                int found = FindItem(Items(), -1, text, true);
                if (found >= 0)
                    setCurrentIndex(found);
                SyncText();
                result = found >= 0 ? TRUE : CB_ERR;
            }
            return true;
        }
        case WM_GETTEXT:
        case WM_GETTEXTLENGTH:
            SyncText();
            return false;
        case WM_GETDLGCODE:
            result = DLGC_WANTCHARS | DLGC_WANTARROWS | (lineEdit() ? DLGC_HASSETSEL : 0);
            return true;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            DeliverRoutedEvent(hwnd, message);
            Notify(message == WM_SETFOCUS ? CBN_SETFOCUS : CBN_KILLFOCUS);
            result = 0;
            return true;
        case WM_WINDOWPOSCHANGING: {
            // The height a combo box is given is the height of its open list.
            auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
            if (wp && !(wp->flags & SWP_NOSIZE)) {
                if (WndState* s = State(hwnd); s && wp->cy != s->rect.bottom - s->rect.top)
                    droppedHeight = wp->cy;
                wp->cy = closedHeight;
            }
            result = 0;
            return true;
        }
        case WM_CUT:
        case WM_COPY:
        case WM_PASTE:
        case WM_CLEAR:
            if (QLineEdit* edit = lineEdit()) {
                if (message == WM_CUT)
                    edit->cut();
                else if (message == WM_COPY)
                    edit->copy();
                else if (message == WM_PASTE)
                    edit->paste();
                else
                    edit->del();
                SyncText();
            }
            result = 0;
            return true;
        default:
            return false;
        }
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        if (!m_delegate->ownerDraw) {
            QComboBox::paintEvent(e);
            return;
        }
        // The face of an owner-drawn combo: the frame and arrow from the
        // style, the selected item from the parent.
        QStylePainter painter(this);
        QStyleOptionComboBox opt;
        initStyleOption(&opt);
        opt.currentText.clear();
        opt.currentIcon = QIcon();
        painter.drawComplexControl(QStyle::CC_ComboBox, opt);
        QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
        HDC dc = CreateWindowDC(hwnd, &painter, QPoint(0, 0));
        UINT state = ODS_COMBOBOXEDIT | (hasFocus() ? (ODS_SELECTED | ODS_FOCUS) : 0) | (isEnabled() ? 0 : ODS_DISABLED);
        int current = currentIndex();
        SendDrawItem(hwnd, ODT_COMBOBOX, current < 0 ? static_cast<UINT>(-1) : static_cast<UINT>(current), ODA_DRAWENTIRE,
                     state, dc, FromQRect(field), current < 0 ? 0 : Data(current));
        ::DeleteDC(dc);
    }

private:
    QStringList Items() const
    {
        QStringList items;
        for (int i = 0; i < count(); ++i)
            items << itemText(i);
        return items;
    }

    ULONG_PTR Data(int row) const { return static_cast<ULONG_PTR>(itemData(row, kDataRole).toULongLong()); }

    int Compare(int row, const QString& text, ULONG_PTR data)
    {
        DWORD style = StyleOf(hwnd);
        if (m_delegate->ownerDraw && !(style & CBS_HASSTRINGS)) {
            COMPAREITEMSTRUCT cis{};
            cis.CtlType = ODT_COMBOBOX;
            cis.CtlID = static_cast<UINT>(::GetDlgCtrlID(hwnd));
            cis.hwndItem = hwnd;
            cis.itemID1 = static_cast<UINT>(row);
            cis.itemData1 = Data(row);
            cis.itemID2 = static_cast<UINT>(-1);
            cis.itemData2 = data;
            return static_cast<int>(::SendMessageW(::GetParent(hwnd), WM_COMPAREITEM, cis.CtlID, reinterpret_cast<LPARAM>(&cis)));
        }
        return CompareNoCase(itemText(row), text);
    }

    void SendDeleteItem(int row)
    {
        if (!m_delegate->ownerDraw)
            return;
        DELETEITEMSTRUCT dis{ODT_COMBOBOX, static_cast<UINT>(::GetDlgCtrlID(hwnd)), static_cast<UINT>(row), hwnd, Data(row)};
        ::SendMessageW(::GetParent(hwnd), WM_DELETEITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    }

    void SyncText()
    {
        if (WndState* s = State(hwnd))
            s->text = FromQString(lineEdit() ? lineEdit()->text() : currentText());
    }

    ItemDelegate* m_delegate = nullptr;
    bool m_dropped = false;
    bool m_choseFromList = false;
};

PeerBase* MakeComboPeer(WndState& s, QWidget* parent)
{
    auto* peer = new ComboPeer(parent, static_cast<DWORD>(::GetWindowLongPtrW(s.hwnd, GWL_STYLE)), s.hwnd);
    peer->closedHeight = DialogBaseUnits(DefaultGuiFont()).cy + 8;
    peer->droppedHeight = std::max<int>(s.rect.bottom - s.rect.top, peer->closedHeight);
    s.rect.bottom = s.rect.top + peer->closedHeight;
    return peer;
}

}  // namespace

void RegisterComboBoxClass()
{
    WindowClass cls;
    cls.name = L"ComboBox";
    cls.proc = &ClassProc;
    cls.makePeer = &MakeComboPeer;
    cls.makeObject = [] { return static_cast<CWnd*>(new CComboBox); };
    cls.style = 0x0008;
    RegisterClass(cls);
}

}  // namespace platform::ui::detail

IMPLEMENT_DYNAMIC(CComboBox, CWnd)

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(L"ComboBox", nullptr, dwStyle, rect, pParentWnd, nID);
}
int CComboBox::GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
int CComboBox::GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
int CComboBox::SetCurSel(int nSelect) { return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(nSelect))); }
DWORD CComboBox::GetEditSel() const { return static_cast<DWORD>(SendMessage(CB_GETEDITSEL)); }
BOOL CComboBox::LimitText(int nMaxChars) { return static_cast<BOOL>(SendMessage(CB_LIMITTEXT, static_cast<WPARAM>(nMaxChars))); }
BOOL CComboBox::SetEditSel(int nStartChar, int nEndChar)
{
    return static_cast<BOOL>(SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(static_cast<WORD>(nStartChar), static_cast<WORD>(nEndChar))));
}
DWORD_PTR CComboBox::GetItemData(int nIndex) const
{
    return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(nIndex)));
}
int CComboBox::SetItemData(int nIndex, DWORD_PTR dwItemData)
{
    return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(dwItemData)));
}
void* CComboBox::GetItemDataPtr(int nIndex) const { return reinterpret_cast<void*>(GetItemData(nIndex)); }
int CComboBox::SetItemDataPtr(int nIndex, void* pData) { return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData)); }
int CComboBox::GetLBText(int nIndex, LPWSTR lpszText) const
{
    return static_cast<int>(SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszText)));
}
void CComboBox::GetLBText(int nIndex, CString& rString) const
{
    int n = GetLBTextLen(nIndex);
    if (n < 0) {
        rString.Empty();
        return;
    }
    std::wstring buffer(static_cast<std::size_t>(n) + 1, L'\0');
    GetLBText(nIndex, buffer.data());
    buffer.resize(static_cast<std::size_t>(n));
    rString = buffer;
}
int CComboBox::GetLBTextLen(int nIndex) const
{
    return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(nIndex)));
}
int CComboBox::SetItemHeight(int nIndex, UINT cyItemHeight)
{
    return static_cast<int>(SendMessage(CB_SETITEMHEIGHT, static_cast<WPARAM>(nIndex), cyItemHeight));
}
int CComboBox::GetItemHeight(int nIndex) const
{
    return static_cast<int>(SendMessage(CB_GETITEMHEIGHT, static_cast<WPARAM>(nIndex)));
}
int CComboBox::FindStringExact(int nIndexStart, LPCWSTR lpszFind) const
{
    return static_cast<int>(SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(nIndexStart), reinterpret_cast<LPARAM>(lpszFind)));
}
int CComboBox::SetExtendedUI(BOOL bExtended) { return static_cast<int>(SendMessage(CB_SETEXTENDEDUI, bExtended)); }
BOOL CComboBox::GetExtendedUI() const { return static_cast<BOOL>(SendMessage(CB_GETEXTENDEDUI)); }
void CComboBox::GetDroppedControlRect(LPRECT lprect) const
{
    SendMessage(CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(lprect));
}
BOOL CComboBox::GetDroppedState() const { return static_cast<BOOL>(SendMessage(CB_GETDROPPEDSTATE)); }
void CComboBox::ShowDropDown(BOOL bShowIt) { SendMessage(CB_SHOWDROPDOWN, bShowIt); }
int CComboBox::AddString(LPCWSTR lpszString)
{
    return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszString)));
}
int CComboBox::DeleteString(UINT nIndex) { return static_cast<int>(SendMessage(CB_DELETESTRING, nIndex)); }
int CComboBox::InsertString(int nIndex, LPCWSTR lpszString)
{
    return static_cast<int>(SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszString)));
}
void CComboBox::ResetContent() { SendMessage(CB_RESETCONTENT); }
int CComboBox::FindString(int nStartAfter, LPCWSTR lpszString) const
{
    return static_cast<int>(SendMessage(CB_FINDSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(lpszString)));
}
int CComboBox::SelectString(int nStartAfter, LPCWSTR lpszString)
{
    return static_cast<int>(SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(lpszString)));
}
int CComboBox::GetTopIndex() const { return static_cast<int>(SendMessage(CB_GETTOPINDEX)); }
int CComboBox::SetTopIndex(int nIndex) { return static_cast<int>(SendMessage(CB_SETTOPINDEX, static_cast<WPARAM>(nIndex))); }
int CComboBox::SetDroppedWidth(UINT nWidth) { return static_cast<int>(SendMessage(CB_SETDROPPEDWIDTH, nWidth)); }
int CComboBox::GetDroppedWidth() const { return static_cast<int>(SendMessage(CB_GETDROPPEDWIDTH)); }
BOOL CComboBox::SetMinVisibleItems(int iMinVisible)
{
    return static_cast<BOOL>(SendMessage(CB_SETMINVISIBLE, static_cast<WPARAM>(iMinVisible)));
}
BOOL CComboBox::SetCueBanner(LPCWSTR lpszText)
{
    return static_cast<BOOL>(SendMessage(CB_SETCUEBANNER, 0, reinterpret_cast<LPARAM>(lpszText)));
}
void CComboBox::Clear() { SendMessage(WM_CLEAR); }
void CComboBox::Copy() { SendMessage(WM_COPY); }
void CComboBox::Cut() { SendMessage(WM_CUT); }
void CComboBox::Paste() { SendMessage(WM_PASTE); }
void CComboBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
int CComboBox::CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }
void CComboBox::DeleteItem(LPDELETEITEMSTRUCT) {}
BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (message) {
    case WM_DRAWITEM: DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)); break;
    case WM_MEASUREITEM: MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)); break;
    case WM_COMPAREITEM:
        if (pResult)
            *pResult = CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));
        return TRUE;
    case WM_DELETEITEM: DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam)); break;
    default: return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    }
    if (pResult)
        *pResult = TRUE;
    return TRUE;
}
