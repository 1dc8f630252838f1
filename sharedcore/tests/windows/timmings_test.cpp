// The timings dialog and its week grid: day, hour and "All" selections,
// Ctrl adding to them, allowing and denying, dragging a rectangle of cells,
// and the plan handed back only on OK.
#include <cstring>

#include "platform/ui/tests/uitest.h"
#include "sharedcore/dialogs/dlgtimmings.h"

namespace {

namespace t = platform::ui::testing;

class TimmingsTest : public UiTest {};

void Press(CWnd* dialog, int id, bool control = false)
{
    t::Click(dialog->GetDlgItem(id)->m_hWnd, POINT{-1, -1}, false, control);
}

TEST_F(TimmingsTest, SundayAllowedSetsBitZeroEverywhereAndOkHandsThePlanBack)
{
    CDlgTimmings dialog(nullptr);
    dialog.m_timeTable[0] = 0x40;  // Saturday 00:00
    t::OnNextModal([&](CWnd* d) {
        Press(d, 1313);  // Sunday
        EXPECT_TRUE(dialog.GetZone()->GetSelection().IsAllowed(0, 12.5));
        Press(d, IDC_ZUN_TIMMINGS_SET_ALLOW);
        EXPECT_FALSE(dialog.GetZone()->GetSelection().IsAllowed(0, 12.5)) << "the selection is cleared";
        Press(d, IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_timeTable[0], 0x41);
    for (int k = 1; k < CBitsTimming::kBytes; ++k)
        EXPECT_EQ(dialog.m_timeTable[k], 0x01) << k;
}

TEST_F(TimmingsTest, CancelAndUnchangedOkLeaveThePlanAsGiven)
{
    BYTE given[CBitsTimming::kBytes];
    for (int k = 0; k < CBitsTimming::kBytes; ++k)
        given[k] = static_cast<BYTE>(k * 5 & 0x7F);
    {
        CDlgTimmings dialog(nullptr);
        std::memcpy(dialog.m_timeTable, given, sizeof(given));
        t::OnNextModal([&](CWnd* d) { Press(d, IDOK); });
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(std::memcmp(dialog.m_timeTable, given, sizeof(given)), 0);
    }
    CDlgTimmings dialog(nullptr);
    std::memcpy(dialog.m_timeTable, given, sizeof(given));
    t::OnNextModal([&](CWnd* d) {
        Press(d, IDC_ZUN_TIMMINGS_ALL);
        Press(d, IDC_ZUN_TIMMINGS_SET_DENY);
        Press(d, IDCANCEL);
    });
    ASSERT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(std::memcmp(dialog.m_timeTable, given, sizeof(given)), 0);
}

TEST_F(TimmingsTest, CtrlAddsHoursToTheSelectionAndDraggingSelectsARectangle)
{
    CDlgTimmings dialog(nullptr);
    t::OnNextModal([&](CWnd* d) {
        CDrawZone& zone = *dialog.GetZone();
        Press(d, IDC_ZUN_TIMMINGS_HOUR0);
        Press(d, IDC_ZUN_TIMMINGS_HOUR0 + 23, true);
        for (int day = 0; day < 7; ++day)
            for (double hour : {0.0, 0.5, 23.0, 23.5})
                EXPECT_TRUE(zone.GetSelection().IsAllowed(day, hour)) << day << " " << hour;
        EXPECT_FALSE(zone.GetSelection().IsAllowed(3, 1.0));
        Press(d, IDC_ZUN_TIMMINGS_HOUR0 + 5);  // without Ctrl: replaced
        EXPECT_FALSE(zone.GetSelection().IsAllowed(0, 0.0));
        EXPECT_TRUE(zone.GetSelection().IsAllowed(6, 5.5));

        // A drag over Monday and Tuesday from 02:00 to 03:00.
        CRect client;
        zone.GetClientRect(&client);
        const double cellW = client.Width() / 48.0, rowH = client.Height() / 7.0;
        auto at = [&](int day, double hour) {
            return POINT{static_cast<LONG>((hour * 2 + 0.3) * cellW), static_cast<LONG>((day + 0.5) * rowH)};
        };
        t::Drag(zone.m_hWnd, at(1, 2.0), at(2, 3.0));
        int selected = 0;
        for (int day = 0; day < 7; ++day)
            for (int half = 0; half < 48; ++half)
                selected += zone.GetSelection().IsAllowed(day, half / 2.0) ? 1 : 0;
        EXPECT_EQ(selected, 6);
        EXPECT_TRUE(zone.GetSelection().IsAllowed(1, 2.0));
        EXPECT_TRUE(zone.GetSelection().IsAllowed(2, 3.0));
        EXPECT_FALSE(zone.IsDragging());

        // From a cell back to itself: that one cell; and it shows green even when allowed.
        zone.GetAllowed().SetBit(4, 10.0);
        t::Drag(zone.m_hWnd, at(4, 10.0), at(4, 10.0));
        EXPECT_TRUE(zone.GetSelection().IsAllowed(4, 10.0));
        EXPECT_FALSE(zone.GetSelection().IsAllowed(1, 2.0));
        const QImage image = t::Grab(zone.m_hWnd);
        const POINT cell = at(4, 10.0);
        EXPECT_EQ(image.pixelColor(cell.x + 1, cell.y).rgb() & 0xFFFFFF, 0x00BE00u);
        zone.AllowSelection();
        const QImage after = t::Grab(zone.m_hWnd);
        EXPECT_EQ(after.pixelColor(cell.x + 1, cell.y).rgb() & 0xFFFFFF, 0x0000BEu);
        Press(d, IDCANCEL);
    });
    dialog.DoModal();
}

}  // namespace
