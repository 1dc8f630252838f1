// The small controls driven through real keys and the mouse wheel: the
// numeric edit, the string edits, the combo boxes.
#include <QDir>
#include <QImage>

#include <vector>

#include "platform/ui/app.h"
#include "platform/ui/msgmap.h"
#include "platform/ui/tests/uitest.h"
#include "uiparts/controls/editnumberctrl.h"
#include "uiparts/controls/notifymessages.h"
#include "uiparts/controls/qorcombobox.h"
#include "uiparts/controls/texteditctrls.h"

namespace {

using platform::ui::DialogTemplate;
namespace t = platform::ui::testing;

constexpr UINT kControlsDlg = 31301;
constexpr int kNumber = 101, kString = 102, kAuto = 103, kMulti = 104, kCombo = 105, kOptions = 106, kOther = 107;

const platform::ui::ResourceRegistrar g_resources("uiparts_tests_controls", [](HINSTANCE m) {
    DialogTemplate d;
    d.id = kControlsDlg;
    d.caption = L"Controls";
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
    d.cx = 240;
    d.cy = 160;
    d.items = {
        {.className = L"Edit", .id = kNumber, .style = WS_TABSTOP | ES_AUTOHSCROLL, .x = 4, .y = 4, .cx = 80, .cy = 14},
        {.className = L"Edit", .id = kString, .style = WS_TABSTOP | ES_AUTOHSCROLL, .x = 4, .y = 22, .cx = 80, .cy = 14},
        {.className = L"Edit", .id = kAuto, .style = WS_TABSTOP | ES_AUTOHSCROLL, .x = 4, .y = 40, .cx = 60, .cy = 14},
        {.className = L"Edit", .id = kMulti, .style = WS_TABSTOP | ES_MULTILINE, .x = 4, .y = 58, .cx = 100, .cy = 40},
        {.className = L"ComboBox", .id = kCombo, .style = WS_TABSTOP | CBS_DROPDOWNLIST, .x = 120, .y = 4, .cx = 40, .cy = 80},
        {.className = L"ComboBox", .id = kOptions, .style = WS_TABSTOP | CBS_DROPDOWNLIST, .x = 120, .y = 22, .cx = 80, .cy = 80},
        {.className = L"Edit", .id = kOther, .style = WS_TABSTOP, .x = 120, .y = 40, .cx = 60, .cy = 14},
    };
    platform::ui::RegisterDialog(m, d);
});

struct Notice {
    UINT message;
    HWND from;
    std::wstring text;
};

class ControlsDialog : public CDialog {
public:
    ControlsDialog() : CDialog(kControlsDlg) {}
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, kNumber, number);
        DDX_EditString(pDX, kString, text, textValue);
        DDX_Control(pDX, kAuto, autoScroll);
        DDX_Control(pDX, kMulti, multi);
        DDX_Control(pDX, kCombo, combo);
        DDX_OptionsArray(pDX, kOptions, options, optionValue);
        ++exchanges;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message >= WMU_NOTIFYMODIFIED && message <= WMU_NOTIFYLBUTTONUP)
            notices.push_back({message, reinterpret_cast<HWND>(wParam),
                               lParam ? std::wstring(reinterpret_cast<const wchar_t*>(lParam)) : std::wstring()});
        if (message == WM_APP + 5)
            ++testMessages;
        return CDialog::WindowProc(message, wParam, lParam);
    }
    int Count(UINT message, HWND from) const
    {
        int n = 0;
        for (const Notice& notice : notices)
            n += notice.message == message && notice.from == from;
        return n;
    }
    CEditNumberCtrl number;
    CEditStringCtrl text;
    CExtEditAutoSB autoScroll;
    CZunMultilineEditCtrl multi;
    CQorComboBox combo;
    COptionsArrayCtrl options;
    CString textValue;
    int optionValue = 0;
    int exchanges = 0;
    int testMessages = 0;
    std::vector<Notice> notices;
};

class ControlsTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(dlg.Create(kControlsDlg));
        dlg.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        dlg.DestroyWindow();
        UiTest::TearDown();
    }
    CString Text(CWnd& w)
    {
        CString s;
        w.GetWindowText(s);
        return s;
    }
    void Focus(CWnd& w)
    {
        t::Click(w.GetSafeHwnd());
        ASSERT_EQ(::GetFocus(), w.GetSafeHwnd());
    }
    ControlsDialog dlg;
};

TEST_F(ControlsTest, NumberRangesAreHeldToTheTypeAndDescribed)
{
    struct Case {
        T_EditNumberType type;
        double lo, hi;
        int fraction;
        const wchar_t* text;
        bool negatives;
    } cases[] = {
        {EDIT_NUMBER_BYTE, -10, 300, 2, L"Range: 0 to 255", false},
        {EDIT_NUMBER_SHORT, -40000, 10, 2, L"Range: -32768 to 10", true},
        {EDIT_NUMBER_INT, -2147483648.0, 2147483647.0, 2, L"Range: any integer value", true},
        {EDIT_NUMBER_INT, 5, 2147483647.0, 2, L"Minimum Value: 5", false},
        {EDIT_NUMBER_DWORD, 0, 100, 2, L"Maximum Value: 100", false},
        {EDIT_NUMBER_DOUBLE, 0, 100, 2, L"Minimum Value: 0.00", false},
        {EDIT_NUMBER_DOUBLE, -1e308 * 1.79769313486231570, 1e308 * 1.79769313486231570, 3, L"Range: any Double value", true},
        {EDIT_NUMBER_INT_DEFAULT, -5, 5, 2, L"Range: -5.00E+00 to 5.00E+00", true},
    };
    for (const Case& c : cases) {
        dlg.number.SetEditType(c.type);
        dlg.number.SetPrecision(c.fraction);
        dlg.number.SetRange(c.lo, c.hi);
        EXPECT_EQ(dlg.number.GetRangeString(), CString(c.text)) << c.type;
        EXPECT_EQ(dlg.number.AllowNegativeGet(), c.negatives) << c.type;
    }
    // A narrower type clamps the range it had.
    dlg.number.SetEditType(EDIT_NUMBER_INT);
    dlg.number.SetRange(-1000, 1000);
    dlg.number.SetEditType(EDIT_NUMBER_BYTE);
    double lo = 0, hi = 0;
    dlg.number.GetRange(lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 255);
}

TEST_F(ControlsTest, NumberStepsWithKeysAndWheelAndTellsTheParent)
{
    dlg.number.SetEditType(EDIT_NUMBER_INT);
    dlg.number.SetRange(-100, 100);
    Focus(dlg.text);
    dlg.notices.clear();
    Focus(dlg.number);
    const HWND h = dlg.number.GetSafeHwnd();
    ASSERT_EQ(dlg.Count(WMU_NOTIFYSETFOCUS, h), 1);
    EXPECT_EQ(dlg.notices.back().text, L"Minimum Value: -100");

    dlg.number.SetWindowText(L"7");
    t::Key(VK_UP);
    EXPECT_EQ(Text(dlg.number), CString(L"8"));
    t::Key(VK_DOWN);
    t::Key(VK_DOWN);
    EXPECT_EQ(Text(dlg.number), CString(L"6"));
    dlg.number.SetIncrement(0.5);
    dlg.number.SetWindowText(L"7");
    t::Key(VK_UP);
    CString half;
    half.Format(L"%.0f", 7.5);
    EXPECT_EQ(Text(dlg.number), half);
    dlg.number.SetIncrement(1.0);
    EXPECT_GT(dlg.Count(WMU_NOTIFYMODIFIED, h), 0) << "changes are reported";

    // A wheel notch is one step.
    dlg.number.SetWindowText(L"10");
    dlg.number.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 240), 0);
    EXPECT_EQ(Text(dlg.number), CString(L"12"));

    // A minus sign only at the start; letters never.
    dlg.number.SetWindowText(L"12");
    dlg.number.SetSel(1, 1);
    t::TypeText(L"-x");
    EXPECT_EQ(Text(dlg.number), CString(L"12"));
    dlg.number.SetSel(0, 0);
    t::TypeText(L"-");
    EXPECT_EQ(Text(dlg.number), CString(L"-12"));

    // Read-only: the wheel is refused.
    dlg.number.SetReadOnly(TRUE);
    EXPECT_FALSE(dlg.number.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0));
    dlg.number.SetReadOnly(FALSE);

    Focus(dlg.text);
    EXPECT_EQ(dlg.Count(WMU_NOTIFYKILLFOCUS, h), 1);
}

TEST_F(ControlsTest, DoubleTypeStepsInsideItsRangeAndKeepsOneSeparator)
{
    dlg.number.SetEditType(EDIT_NUMBER_DOUBLE);
    dlg.number.SetPrecision(2);
    dlg.number.SetRange(0, 10);
    Focus(dlg.number);
    dlg.number.SetWindowText(L"9.50");
    t::Key(VK_UP);
    EXPECT_EQ(Text(dlg.number), CString(L"9.50")) << "past the maximum: unchanged";
    t::Key(VK_DOWN);
    EXPECT_EQ(Text(dlg.number), CString(L"8.50"));
    dlg.number.SetSel(4, 4);
    t::TypeText(L".");
    EXPECT_EQ(Text(dlg.number), CString(L"8.50")) << "a second separator is refused";

    // Settings changes reformat only for the "intl" section.
    dlg.number.SetWindowText(L"8.5");
    dlg.number.SendMessage(WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"colors"));
    EXPECT_EQ(Text(dlg.number), CString(L"8.5"));
    dlg.number.SendMessage(WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
    EXPECT_EQ(Text(dlg.number), CString(L"8.50")) << "shown again in the control's format";
}

TEST_F(ControlsTest, StringEditReportsAndBoundsWhatIsSaved)
{
    const HWND h = dlg.text.GetSafeHwnd();
    Focus(dlg.text);
    EXPECT_EQ(dlg.Count(WMU_NOTIFYSETFOCUS, h), 1);
    t::TypeText(L"ab");
    EXPECT_EQ(dlg.Count(WMU_NOTIFYMODIFIED, h), 2);

    // Updating on change refreshes the dialog's data instead.
    dlg.text.SetUpdateOnEditChange(TRUE);
    const int before = dlg.exchanges;
    t::TypeText(L"c");
    EXPECT_EQ(dlg.Count(WMU_NOTIFYMODIFIED, h), 2);
    EXPECT_EQ(dlg.exchanges, before + 1);
    EXPECT_EQ(dlg.textValue, CString(L"abc"));
    dlg.text.SetUpdateOnEditChange(FALSE);

    // Too long: the control and the value keep the last good text.
    dlg.text.SetMaxChars(4);
    t::TypeText(L"defg");
    EXPECT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.textValue, CString(L"abc"));
    EXPECT_EQ(Text(dlg.text), CString(L"abc"));
    dlg.text.SetMaxChars(-1);
    dlg.text.SetMinChars(2);
    dlg.text.SetWindowText(L"x");
    EXPECT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.textValue, CString(L"abc"));
}

TEST_F(ControlsTest, ScrollBarsOnlyWhenTheTextNeedsThem)
{
    auto bars = [&] { return dlg.autoScroll.GetStyle() & (WS_HSCROLL | WS_VSCROLL); };
    dlg.autoScroll.SetWindowText(L"fits");
    EXPECT_EQ(bars(), 0u);
    dlg.autoScroll.SetWindowText(L"a text much too wide for this small box, really");
    EXPECT_TRUE(bars() & WS_HSCROLL);
    dlg.autoScroll.SetWindowText(L"");
    EXPECT_EQ(bars(), 0u) << "an empty text hides both";
    dlg.autoScroll.SetHScroll(FALSE);
    dlg.autoScroll.SetWindowText(L"a text much too wide for this small box, really");
    EXPECT_FALSE(bars() & WS_HSCROLL);
}

TEST_F(ControlsTest, MultilineEditSelectsAllDeselectsAndPostsF5)
{
    Focus(dlg.multi);
    dlg.multi.SetWindowText(L"line one\r\nline two");
    t::Key('A', false, true);
    int start = 0, end = 0;
    dlg.multi.GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, dlg.multi.GetWindowTextLength());
    t::Key(VK_ESCAPE);
    dlg.multi.GetSel(start, end);
    EXPECT_EQ(start, end);
    EXPECT_TRUE(dlg.IsWindowVisible()) << "Escape does not close the dialog";
    t::Key(VK_F5);
    t::ProcessEvents();
    EXPECT_EQ(dlg.testMessages, 0);
    dlg.multi.SetTestMessage(WM_APP + 5, 1, 2);
    t::Key(VK_F5);
    EXPECT_TRUE(t::WaitFor([&] { return dlg.testMessages == 1; }));
}

TEST_F(ControlsTest, ComboListWidensToItsWidestItem)
{
    dlg.combo.RecalcDroppedWidth();
    const int empty = static_cast<int>(dlg.combo.SendMessage(CB_GETDROPPEDWIDTH));
    dlg.combo.AddString(L"short");
    dlg.combo.AddString(L"a considerably longer entry than the combo");
    dlg.combo.SendMessage(WM_COMMAND, MAKEWPARAM(kCombo, CBN_DROPDOWN), reinterpret_cast<LPARAM>(dlg.combo.GetSafeHwnd()));
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(kCombo, CBN_DROPDOWN), reinterpret_cast<LPARAM>(dlg.combo.GetSafeHwnd()));
    CRect r;
    dlg.combo.GetWindowRect(&r);
    const int widened = static_cast<int>(dlg.combo.SendMessage(CB_GETDROPPEDWIDTH));
    EXPECT_GT(widened, r.Width());
    EXPECT_GT(widened, empty);
}

TEST_F(ControlsTest, OptionsExchangeValuesOrPositions)
{
    CArray<COptionPair> options;
    options.Add(COptionPair(L"Low", 10));
    options.Add(COptionPair(L"High", 20));
    for (int valueMode : {0, 1}) {
        dlg.options.SetOptions(options, valueMode);
        dlg.optionValue = valueMode ? 20 : 1;
        dlg.UpdateData(FALSE);
        EXPECT_EQ(dlg.options.GetCurSel(), 1) << valueMode;
        // The user picks Low with the keyboard.
        dlg.options.SetFocus();
        t::Key(VK_UP);
        EXPECT_EQ(dlg.optionValue, valueMode ? 10 : 0) << "taken at once";
        dlg.optionValue = 999;
        dlg.UpdateData(FALSE);
        EXPECT_EQ(dlg.options.GetCurSel(), -1) << "no matching option";
        EXPECT_TRUE(dlg.UpdateData(TRUE));
        EXPECT_EQ(dlg.optionValue, -1);
    }
    // Info only: the dialog's value comes back after a choice.
    dlg.options.SetOptions(options, 0);
    dlg.options.SetInfoOnly(1);
    dlg.optionValue = 1;
    dlg.UpdateData(FALSE);
    dlg.options.SetFocus();
    t::Key(VK_UP);
    EXPECT_EQ(dlg.options.GetCurSel(), 1);
    EXPECT_EQ(dlg.optionValue, 1);
    EXPECT_GT(dlg.Count(WMU_NOTIFYSETFOCUS, dlg.options.GetSafeHwnd()), 0);
}

}  // namespace

#include "uiparts/controls/iconeditctrl.h"

namespace {

TEST_F(ControlsTest, IconEditKeepsTheTextClearOfItsIcon)
{
    CQorIconEditCtrl edit;
    ASSERT_TRUE(edit.SubclassDlgItem(kOther, &dlg));
    CRect rect;
    edit.SendMessage(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&rect));
    EXPECT_EQ(rect.left, ::GetSystemMetrics(SM_CXSMICON) + 6) << "room for the icon even without one";
    EXPECT_FALSE(edit.GetIconWnd().GetSafeHwnd());

    // A new font resets the formatting; the icon's room stays.
    edit.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), TRUE);
    edit.SendMessage(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&rect));
    EXPECT_EQ(rect.left, ::GetSystemMetrics(SM_CXSMICON) + 6);

    CExtBitmap red;
    red.FromColor(RGB(255, 0, 0), CSize(16, 16));
    HICON icon = red.CreateHICON();
    edit.SetIcon(icon);
    ASSERT_TRUE(edit.GetIconWnd().GetSafeHwnd());
    CRect iconRect;
    edit.GetIconWnd().GetWindowRect(&iconRect);
    EXPECT_EQ(iconRect.Width(), rect.left);
    const QImage image = t::Grab(edit.GetIconWnd().GetSafeHwnd());
    EXPECT_EQ(image.pixelColor(5, 5), QColor(255, 0, 0));
    edit.UnsubclassWindow();
    ::DestroyIcon(icon);
}

}  // namespace

#include "uiparts/controls/qoriconlistbox.h"

namespace {

TEST_F(ControlsTest, IconListBoxKeepsItsRowsData)
{
    CQorIconListBox box;
    ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS | LBS_NOTIFY, CRect(10, 10, 160, 150), &dlg, 555));
    CExtBitmap small, large;
    small.FromColor(RGB(0, 0, 255), CSize(16, 16));
    large.FromColor(RGB(0, 160, 0), CSize(32, 32));
    CExtCmdIcon smallIcon, largeIcon;
    smallIcon.AssignFromHICON(small.CreateHICON(), false);
    largeIcon.AssignFromHICON(large.CreateHICON(), false);
    EXPECT_EQ(box.GetIconAreaWidth(), 10) << "empty: a 10-pixel gutter";
    EXPECT_EQ(box.AddIcon(smallIcon, L"Agents", nullptr), 0);
    EXPECT_EQ(box.GetIconAreaWidth(), 26);
    EXPECT_EQ(box.AddIcon(largeIcon, L"Queues", dlg.GetSafeHwnd()), 1);
    EXPECT_EQ(box.GetIconAreaWidth(), 42) << "the widest icon widens every row's gutter";
    EXPECT_EQ(box.GetItemWindow(1), dlg.GetSafeHwnd());

    // Painted as a menu: each row's icon in the gutter, left of its text.
    dlg.ShowWindow(SW_SHOW);
    t::ProcessEvents();
    CRect row0, row1;
    box.GetItemRect(0, &row0);
    box.GetItemRect(1, &row1);
    EXPECT_EQ(row0.Height(), 16 + 8) << "icon height plus 8";
    EXPECT_EQ(row1.Height(), 32 + 8);
    const QImage image = t::Grab(box.GetSafeHwnd());
    auto at = [&](const CRect& row) {
        const QColor c = image.pixelColor(box.GetIconAreaWidth() / 2, row.CenterPoint().y);
        return RGB(c.red(), c.green(), c.blue());
    };
    EXPECT_EQ(at(row0), RGB(0, 0, 255)) << "the small icon centred in its row's gutter";
    EXPECT_EQ(at(row1), RGB(0, 160, 0));

    CString text;
    box.SetItemText(0, L"AGENTS");
    box.GetItemText(0, text);
    EXPECT_EQ(text, CString(L"Agents")) << "a change of case only is no change";
    box.SetItemText(0, L"All agents");
    box.GetItemText(0, text);
    EXPECT_EQ(text, CString(L"All agents"));

    EXPECT_EQ(box.DeleteListItem(7), 2) << "past the end: nothing";
    EXPECT_EQ(box.DeleteListItem(0), 1);
    box.GetItemText(0, text);
    EXPECT_EQ(text, CString(L"Queues"));
    box.DestroyWindow();
}

}  // namespace
