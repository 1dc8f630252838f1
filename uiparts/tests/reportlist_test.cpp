// The report list: columns by id, hiding and showing, the settings bag in
// the registry (golden bytes, reopening, corrupt bytes), check boxes through
// real keys and clicks, and exports to CSV and HTML as golden files.
#include <QDir>
#include <QCoreApplication>
#include <QFile>
#include <QImage>

#include <fstream>
#include <sstream>
#include <vector>

#include "baselib/sysinfo/utils.h"
#include "platform/registry.h"
#include "platform/ui/tests/uitest.h"
#include "uiparts/look/qorcolors.h"
#include "uiparts/tests/testkeys.h"
#include "uiparts/reportlist/qorreportlistctrl.h"
#include "uiparts/reportlist/reportlistexport.h"

namespace {

namespace t = platform::ui::testing;

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The golden files live beside this test; UIPARTS_UPDATE_GOLDEN=1 rewrites them.
std::string GoldenPath(const char* name) { return std::string(UIPARTS_TEST_DATA_DIR "/") + name; }

void ExpectGolden(const std::string& actual, const char* name)
{
    if (qEnvironmentVariableIsSet("UIPARTS_UPDATE_GOLDEN")) {
        std::ofstream(GoldenPath(name), std::ios::binary) << actual;
        return;
    }
    const std::string golden = ReadFile(GoldenPath(name));
    ASSERT_FALSE(golden.empty()) << "missing golden file " << name;
    EXPECT_EQ(actual, golden) << name;
}

std::string Hex(const std::vector<BYTE>& bytes)
{
    std::string out;
    char buf[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(buf, sizeof(buf), "%02X", bytes[i]);
        out += buf;
        out += (i % 32 == 31) ? "\n" : " ";
    }
    return out + "\n";
}

// The bytes of the settings bag kept for a key.
std::vector<BYTE> StoredBag(const CString& key)
{
    std::vector<BYTE> data;
    HKEY h = nullptr;
    if (::RegOpenKeyEx(HKEY_CURRENT_USER, CUtils::GetRegPathForSaveSettings(key), 0, KEY_READ, &h) != 0)
        return data;
    DWORD type = 0, size = 0;
    ::RegQueryValueEx(h, L"PropBagData", nullptr, &type, nullptr, &size);
    data.resize(size);
    ::RegQueryValueEx(h, L"PropBagData", nullptr, &type, data.data(), &size);
    ::RegCloseKey(h);
    return data;
}

void CorruptStoredBag(const CString& key)
{
    HKEY h = nullptr;
    ASSERT_EQ(::RegOpenKeyEx(HKEY_CURRENT_USER, CUtils::GetRegPathForSaveSettings(key), 0, KEY_WRITE, &h), 0);
    const BYTE garbage[] = {0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3};
    ::RegSetValueEx(h, L"PropBagData", 0, REG_BINARY, garbage, sizeof(garbage));
    ::RegCloseKey(h);
}

class Host : public CWnd {
public:
    Host()
    {
        CreateEx(0, AfxRegisterWndClass(0), L"host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 500, 300), nullptr, 0);
    }
    ~Host() override { DestroyWindow(); }
};

// A list that colours rows and cells and reports check changes.
class AgentList : public CQorReportListCtrl {
public:
    BOOL OnGetItemColors(int item, COLORREF& text, COLORREF& background) const override
    {
        if (item != 1)
            return FALSE;
        text = RGB(255, 0, 0);
        background = RGB(255, 255, 255);
        return TRUE;
    }
    BOOL OnGetSubItemColors(int item, UINT id, COLORREF& text, COLORREF& background) const override
    {
        if (item != 2 || id != 30)
            return FALSE;
        text = RGB(0, 0, 0);
        background = RGB(0, 200, 0);
        return TRUE;
    }
    CString GetItemSavePrefix(int item) const override { return item == 0 ? CString(L"<1>") : CString(); }
    void OnCheckedItemsChanged(const CArray<int>& items) override
    {
        std::vector<int> batch;
        for (INT_PTR i = 0; i < items.GetSize(); ++i)
            batch.push_back(items[i]);
        reports.push_back(batch);
    }
    std::vector<std::vector<int>> reports;
};

CQorReportListColumnDescArray Columns()
{
    CQorReportListColumnDescArray columns;
    columns.Add(CQorReportListColumnDesc(10, L"Agent", L"Agent name"));
    columns.Add(CQorReportListColumnDesc(20, L"State"));
    columns.Add(CQorReportListColumnDesc(30, L"Calls"));
    columns.Add(CQorReportListColumnDesc(40, L"Group"));
    columns[0].m_nWidth = 120;
    columns[1].m_nWidth = 80;
    columns[2].m_nWidth = 3000;
    columns[2].m_nMaxWidth = 400;
    columns[3].m_nWidth = 5;
    return columns;
}

class ReportListTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        static int n = 0;
        key.Format(L"%s-%d", static_cast<LPCWSTR>(QorTestKey(L"ReportListTest")), ++n);
    }
    void TearDown() override
    {
        ::RegDeleteTree(HKEY_CURRENT_USER, CUtils::GetRegPathForSaveSettings(key));
        UiTest::TearDown();
    }
    std::unique_ptr<AgentList> MakeList(DWORD flags, const CQorReportListColumnDescArray& columns = Columns())
    {
        auto list = std::make_unique<AgentList>();
        EXPECT_TRUE(list->Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 480, 280), &host, 100));
        list->Initialize(columns, key, flags);
        const wchar_t* rows[][4] = {{L"Ann", L"Ready", L"12", L"Sales"},
                                    {L"Bob, Jr.", L"Talking \"long\"", L" 7 ", L"a<b> c & d"},
                                    {L"", L"Paused", L"0", L"Support"}};
        for (int r = 0; r < 3; ++r) {
            list->InsertItem(r, rows[r][0]);
            for (int c = 1; c < 4; ++c)
                list->SetItemText(r, c, rows[r][c]);
        }
        return list;
    }
    std::vector<UINT> Shown(const CQorReportListCtrl& list)
    {
        std::vector<UINT> ids;
        for (int i = 0; list.GetColumnID(i) != static_cast<UINT>(-1); ++i)
            ids.push_back(list.GetColumnID(i));
        return ids;
    }
    Host host;
    CString key;
};

TEST_F(ReportListTest, ColumnsAreAddressedByIdAndRememberTheirWidths)
{
    auto list = MakeList(QRLF_REORDER | QRLF_FIRST_PINNED);
    EXPECT_EQ(Shown(*list), (std::vector<UINT>{10, 20, 30, 40}));
    EXPECT_EQ(list->GetColumnWidth(0), 120) << "no saved settings: equal widths";
    EXPECT_EQ(list->GetColumnWidth(3), 120);
    EXPECT_EQ(list->GetColumnID(-1), static_cast<UINT>(-1));
    EXPECT_EQ(list->GetColumnID(4), static_cast<UINT>(-1));
    EXPECT_EQ(list->GetColumnName(20), CString(L"State"));

    list->SetColumnWidth(1, 90);
    EXPECT_EQ(list->ToggleShowColumn(20), 1);
    EXPECT_EQ(Shown(*list), (std::vector<UINT>{10, 30, 40}));
    EXPECT_EQ(list->GetColumnItem(20), -1);
    EXPECT_EQ(list->ToggleShowColumn(20), 1);
    EXPECT_EQ(Shown(*list), (std::vector<UINT>{10, 20, 30, 40})) << "back before the next displayed column";
    EXPECT_EQ(list->GetColumnWidth(1), 90) << "its width remembered";
    EXPECT_EQ(list->HideListColumn(0), 0) << "the pinned first column stays";
    EXPECT_EQ(list->ToggleShowColumn(999), 0);

    EXPECT_EQ(list->AddColumn(CQorReportListColumnDesc(50, L"Extra")), 1);
    EXPECT_EQ(list->GetColumnItem(50), 4) << "appended at the end";
    EXPECT_EQ(list->AddColumn(CQorReportListColumnDesc(50, L"Again")), 0);
    CQorReportListColumnDesc wide(60, L"Wide");
    wide.m_nWidth = 3000;
    wide.m_nMaxWidth = 5000;
    EXPECT_EQ(list->AddColumn(wide), 1);
    EXPECT_EQ(list->GetColumnWidth(list->GetColumnItem(60)), 1024) << "inserted at most 1024 wide";
    list->DestroyWindow();
}

TEST_F(ReportListTest, SettingsBagIsGoldenAndReopensTheSameLayout)
{
    {
        auto list = MakeList(QRLF_REORDER | QRLF_SORT);
        // The user sorts by Calls with a click on its header, hides State and
        // moves Group to the front.
        CQorHeaderCtrl* header = list->QorGetHeaderCtrl();
        ASSERT_TRUE(header && header->GetSafeHwnd());
        CRect calls;
        header->GetItemRect(2, &calls);
        t::Click(header->GetSafeHwnd(), calls.CenterPoint());
        ASSERT_EQ(header->SortRulesGet().GetCount(), 1);
        list->ToggleShowColumn(20);
        list->SetHeaderHeightRatio(1.5);
        CQorReportListColumnDescArray reordered;
        for (UINT id : {40u, 10u, 30u, 20u})
            reordered.Add(*list->FindColumn(id));
        reordered[3].m_nVisible = 0;
        list->SetupListColumns(reordered);
        EXPECT_EQ(Shown(*list), (std::vector<UINT>{40, 10, 30}));
        list->SetColumnWidth(list->GetColumnItem(10), 140);
        list->SetColumnWidth(list->GetColumnItem(40), 5);
        list->SetColumnWidth(list->GetColumnItem(30), 3000);
        list->DestroyWindow();
    }
    const std::vector<BYTE> stored = StoredBag(key);
    ASSERT_FALSE(stored.empty());
    ExpectGolden(Hex(stored), "reportlist-settings.hex");

    auto bag = RegLoadQorPropertyBag(CUtils::GetRegPathForSaveSettings(key), nullptr, nullptr);
    ASSERT_TRUE(bag);
    CQorPropertyBag* columns = bag->FindSubSection(QRL_SETTINGS_COLUMNS);
    ASSERT_TRUE(columns);
    ASSERT_EQ(columns->GetNrSubsections(), 4);
    EXPECT_EQ(columns->GetSubsectionByIdx(0)->GetPropertyID(), 40);
    EXPECT_EQ(columns->GetSubsectionByIdx(3)->GetBoolValueDef(QRL_PROP_VISIBLE, true), false);
    CQorPropertyBag* general = bag->FindSubSection(QRL_SETTINGS_GENERAL);
    ASSERT_TRUE(general && general->FindSubSection(QRL_SETTINGS_SORT));
    EXPECT_TRUE(general->FindSubSection(QRL_SETTINGS_SORT)->FindProperty(30)) << "sort rules keep column ids";

    // Reopened: the same columns in the same order, widths, sort and header.
    auto again = MakeList(QRLF_REORDER | QRLF_SORT);
    EXPECT_EQ(Shown(*again), (std::vector<UINT>{40, 10, 30}));
    EXPECT_EQ(again->GetColumnWidth(1), 140);
    EXPECT_EQ(again->GetColumnWidth(0), 12) << "a saved 5 is held to the minimum";
    EXPECT_EQ(again->GetColumnWidth(2), 400) << "held to the maximum";
    EXPECT_DOUBLE_EQ(again->GetHeaderHeightRatio(), 1.5);
    const CExtListCtrlDataSortOrder& order = again->QorGetHeaderCtrl()->SortRulesGet();
    ASSERT_EQ(order.GetCount(), 1);
    EXPECT_EQ(order.m_arrItems[0].m_nColNo, again->GetColumnItem(30)) << "rules become display indexes";
    again->DestroyWindow();

    // Without reordering the saved order is ignored, widths still apply.
    auto fixedOrder = MakeList(QRLF_SORT);
    EXPECT_EQ(Shown(*fixedOrder), (std::vector<UINT>{10, 20, 30, 40}));
    EXPECT_EQ(fixedOrder->GetColumnWidth(0), 140);
    fixedOrder->DestroyWindow();

    // Corrupt bytes: the defaults (every column shown, equal widths).
    CorruptStoredBag(key);
    auto fresh = MakeList(QRLF_REORDER | QRLF_SORT);
    EXPECT_EQ(Shown(*fresh), (std::vector<UINT>{10, 20, 30, 40}));
    EXPECT_EQ(fresh->GetColumnWidth(0), fresh->GetColumnWidth(1));
    fresh->DestroyWindow();
}

TEST_F(ReportListTest, CheckBoxesChangeAloneOrWithTheSelection)
{
    auto list = MakeList(QRLF_CHECKBOXES);
    list->CheckAllItems();
    ASSERT_EQ(list->reports.size(), 1u);
    EXPECT_EQ(list->reports.back(), (std::vector<int>{0, 1, 2}));
    list->UncheckItem(1);
    list->reports.clear();

    // Rows 0 and 1 selected, row 0 checked: Space unchecks both, reported once.
    list->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    list->SetFocus();
    t::Key(VK_SPACE);
    ASSERT_EQ(list->reports.size(), 1u);
    EXPECT_EQ(list->reports.back(), (std::vector<int>{0, 1}));
    EXPECT_FALSE(list->GetItemCheck(0));
    EXPECT_FALSE(list->GetItemCheck(1));

    // Checking the selection reports only rows that change.
    list->reports.clear();
    list->CheckItem(1);
    list->reports.clear();
    list->CheckSelectedItems();
    EXPECT_EQ(list->reports.back(), (std::vector<int>{0}));

    // An unselected row toggles alone.
    list->reports.clear();
    EXPECT_TRUE(list->ToggleCheckItem(2));
    EXPECT_EQ(list->reports.back(), (std::vector<int>{2}));
    EXPECT_FALSE(list->ToggleCheckItem(-1));

    // Ctrl+A selects every row.
    t::Key('A', false, true);
    EXPECT_EQ(list->GetSelectedCount(), 3u);
    list->DestroyWindow();
}

TEST_F(ReportListTest, ItemAndHeaderRatiosAreHeld)
{
    auto list = MakeList(0);
    EXPECT_TRUE(list->SetItemsHeightRatio(1.15));
    EXPECT_FALSE(list->SetItemsHeightRatio(1.154)) << "the same in hundredths";
    EXPECT_TRUE(list->SetItemsHeightRatio(25));
    EXPECT_DOUBLE_EQ(list->GetItemsHeightRatio(), 20.0);
    EXPECT_TRUE(list->SetItemsHeightRatio(0.1));
    EXPECT_DOUBLE_EQ(list->GetItemsHeightRatio(), 0.2);

    // Saved widths: properties 1..N named after their columns.
    boost::intrusive_ptr<CQorPropertyBag> widths(new CQorPropertyBag(1, L"Widths"));
    EXPECT_TRUE(list->SaveColumnWidths(widths.get()));
    ASSERT_EQ(widths->GetNrProperties(), 4);
    EXPECT_EQ(widths->FindProperty(2)->GetPropName(), CString(L"Column 2"));
    list->SetColumnWidth(1, 77);
    EXPECT_TRUE(list->SaveColumnWidths(widths.get()));
    EXPECT_EQ(widths->GetNrProperties(), 4);
    EXPECT_EQ(widths->GetIntValueDef(2, 0), 77);
    list->DestroyWindow();
}

TEST_F(ReportListTest, ExportsAreGoldenQuotedAndEscaped)
{
    auto list = MakeList(0);
    list->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    const QString folder = QDir::tempPath() + QStringLiteral("/uiparts-export-") + QString::number(QCoreApplication::applicationPid());
    const std::string base = folder.toStdString() + "/sub";
    EXPECT_TRUE(list->SaveDataSnapshot(CString((base + "/agents.CSV").c_str()), L"Agents"));
    EXPECT_TRUE(list->SaveDataSnapshot(CString((base + "/agents.htm").c_str()), L"Agents <today> & co"));
    ExpectGolden(ReadFile(base + "/agents.CSV"), "reportlist-export.csv");
    ExpectGolden(ReadFile(base + "/agents.htm"), "reportlist-export.html");
    EXPECT_TRUE(list->GetItemState(1, LVIS_SELECTED)) << "selection put back";

    // The extension decides; an empty path writes nothing.
    EXPECT_TRUE(list->SaveDataSnapshot(CString((base + "/plain.TxT").c_str()), L"x"));
    EXPECT_EQ(ReadFile(base + "/plain.TxT").substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(ReadFile(base + "/plain.TxT").find("<HTML>"), std::string::npos);
    CWfmDataSaver saver(list.get());
    EXPECT_TRUE(saver.SaveData(L"", L"x", TRUE));
    EXPECT_EQ(CWfmDataSaver::QuoteCSVField(L"plain"), CString(L"plain"));
    EXPECT_EQ(CWfmDataSaver::QuoteCSVField(L"a\"b"), CString(L"\"a\"\"b\""));
    EXPECT_EQ(CWfmDataSaver::QuoteCSVField(L"line\nbreak"), CString(L"\"line\nbreak\""));
    QDir(folder).removeRecursively();
    list->DestroyWindow();
}

}  // namespace

namespace {

TEST_F(ReportListTest, AutoFitColumnTakesTheRestAndEqualWidthsFollowADrag)
{
    auto list = MakeList(QRLF_REORDER);
    CQorHeaderCtrl* header = list->QorGetHeaderCtrl();
    ASSERT_TRUE(header && header->GetSafeHwnd());
    list->SetColumnWidth(0, 100);
    list->SetColumnWidth(1, 80);
    list->SetColumnWidth(2, 60);
    auto rest = [&] {
        CRect client;
        list->GetClientRect(&client);
        return client.Width() - 100 - 80 - 60;
    };
    list->SetAutoFitColumn(3);
    EXPECT_EQ(list->GetColumnWidth(3), rest());
    list->SetWindowPos(nullptr, 0, 0, 640, 280, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(list->GetColumnWidth(3), rest()) << "the window grew: the fit column with it";

    // Widening another column by dragging its divider shrinks the fit column.
    CRect item;
    header->GetItemRect(1, &item);
    t::Drag(header->GetSafeHwnd(), CPoint(item.right - 1, item.CenterPoint().y),
            CPoint(item.right + 29, item.CenterPoint().y));
    EXPECT_EQ(list->GetColumnWidth(1), 110);
    CRect client;
    list->GetClientRect(&client);
    EXPECT_EQ(list->GetColumnWidth(3), client.Width() - 100 - 110 - 60);

    // The last column's divider cannot be dragged.
    const int last = list->GetColumnWidth(3);
    header->GetItemRect(3, &item);
    t::Drag(header->GetSafeHwnd(), CPoint(item.right - 1, item.CenterPoint().y),
            CPoint(item.right - 41, item.CenterPoint().y));
    EXPECT_EQ(list->GetColumnWidth(3), last);

    // Auto-size counts columns without the fit column: with it at 1, column
    // 1 of the others is the display column 2 ("Calls", all narrow numbers).
    list->SetAutoFitColumn(1);
    list->SetColumnWidth(2, 300);
    list->ColumnAutoSize(1, true, false);
    EXPECT_LT(list->GetColumnWidth(2), 100);
    list->GetClientRect(&client);
    EXPECT_EQ(list->GetColumnWidth(1),
              client.Width() - list->GetColumnWidth(0) - list->GetColumnWidth(2) - list->GetColumnWidth(3))
        << "the fit column takes the width freed";
    list->DestroyWindow();

    // Equal widths: dragging one divider gives every column that width.
    auto equal = MakeList(QRLF_REORDER);
    equal->m_nEqualWidths = 1;
    CQorHeaderCtrl* h = equal->QorGetHeaderCtrl();
    const int before = equal->GetColumnWidth(1);
    h->GetItemRect(1, &item);
    t::Drag(h->GetSafeHwnd(), CPoint(item.right - 1, item.CenterPoint().y),
            CPoint(item.right + 19, item.CenterPoint().y));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(equal->GetColumnWidth(i), before + 20) << "column " << i;
    equal->DestroyWindow();
}

TEST_F(ReportListTest, ClickInThePaintedFixedColumnsOfAScrolledListNamesThem)
{
    auto list = MakeList(0);
    list->SetColumnWidth(0, 100);
    list->SetColumnWidth(1, 80);
    list->SetColumnWidth(2, 300);
    list->SetColumnWidth(3, 300);
    list->SetHeaderColumns(2);
    ASSERT_EQ(list->GetHeaderColumns(), 2);
    CRect row;
    ASSERT_TRUE(list->GetItemRect(0, &row, LVIR_BOUNDS));
    const int y = row.CenterPoint().y;

    LVHITTESTINFO info{};
    info.pt = CPoint(130, y);
    list->SubItemHitTest(&info);
    EXPECT_EQ(info.iItem, 0);
    EXPECT_EQ(info.iSubItem, 1) << "not scrolled: as it is";

    t::ProcessEvents();
    list->Scroll(CSize(150, 0));
    t::ProcessEvents();
    CRect first;
    ASSERT_TRUE(list->GetSubItemRect(0, 0, LVIR_BOUNDS, first));
    ASSERT_LT(first.left, 0) << "scrolled";
    info = LVHITTESTINFO{};
    info.pt = CPoint(130, y); // where the second fixed column is painted
    list->SubItemHitTest(&info);
    EXPECT_EQ(info.iItem, 0);
    EXPECT_EQ(info.iSubItem, 1);
    info = LVHITTESTINFO{};
    info.pt = CPoint(40, y);
    list->SubItemHitTest(&info);
    EXPECT_EQ(info.iSubItem, 0);
    info = LVHITTESTINFO{};
    info.pt = CPoint(300, y); // right of the fixed zone: the scrolled column there
    list->SubItemHitTest(&info);
    EXPECT_EQ(info.iSubItem, 2);
    list->DestroyWindow();
}

TEST_F(ReportListTest, HeaderHitTestsDropsAndPaintFollowTheFixedColumns)
{
    auto list = MakeList(QRLF_REORDER);
    list->SetColumnWidth(0, 100);
    list->SetColumnWidth(1, 80);
    list->SetColumnWidth(2, 300);
    list->SetColumnWidth(3, 300);
    list->SetHeaderColumns(2);
    CQorHeaderCtrl* header = list->QorGetHeaderCtrl();
    ASSERT_TRUE(header && header->GetSafeHwnd());
    t::ProcessEvents();
    list->Scroll(CSize(150, 0));
    t::ProcessEvents();
    CRect fixed0, fixed1;
    ASSERT_TRUE(header->GetItemRect(0, &fixed0));
    ASSERT_TRUE(header->GetItemRect(1, &fixed1));
    const int y = fixed0.CenterPoint().y;

    // The header's own hit test names what is painted: the fixed columns
    // over the scrolled ones.
    struct Case {
        int x;
        int item;
    } cases[] = {{fixed0.left + 20, 0}, {fixed1.left + 20, 1}, {fixed1.right + 40, 2}};
    for (const Case& c : cases) {
        HDHITTESTINFO info{};
        info.pt = CPoint(c.x, y);
        EXPECT_EQ(static_cast<int>(header->SendMessage(HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&info))), c.item)
            << c.x;
        EXPECT_EQ(info.iItem, c.item);
        EXPECT_EQ(header->HitTestHeaderItem(CPoint(c.x, y), nullptr, nullptr, false), c.item) << c.x;
    }
    HDHITTESTINFO below{};
    below.pt = CPoint(fixed0.left + 5, 500);
    EXPECT_EQ(static_cast<int>(header->SendMessage(HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&below))), -1);
    EXPECT_EQ(below.flags, HHT_BELOW);

    // The divider at the right of a scrolled column.
    CRect third;
    ASSERT_TRUE(header->GetItemRect(2, &third));
    bool onDivider = false;
    EXPECT_EQ(header->HitTestHeaderItem(CPoint(third.right - 1, y), nullptr, &onDivider), 2);
    EXPECT_TRUE(onDivider);

    // Never a drop into the fixed columns, nor past the last column.
    EXPECT_EQ(header->_DndCalcOuterDropTarget(CPoint(fixed0.left + 5, y)), -1);
    EXPECT_EQ(header->_DndCalcOuterDropTarget(CPoint(fixed1.left + 5, y)), -1);
    EXPECT_EQ(header->_DndCalcOuterDropTarget(CPoint(third.left + 5, y)), 2);
    EXPECT_EQ(header->_DndCalcOuterDropTarget(CPoint(third.right - 5, y)), 3);
    std::vector<UINT> before;
    for (INT_PTR i = 0; i < list->GetColumns().GetSize(); ++i)
        before.push_back(list->GetColumns()[i].m_nColumnID);
    t::Drag(header->GetSafeHwnd(), third.CenterPoint(), CPoint(fixed0.left + 10, y));
    std::vector<UINT> after;
    for (INT_PTR i = 0; i < list->GetColumns().GetSize(); ++i)
        after.push_back(list->GetColumns()[i].m_nColumnID);
    EXPECT_EQ(after, before) << "dropped on a fixed column: nothing moves";

    // The last fixed column ends in a separator bar of the divider width.
    const QImage image = t::Grab(header->GetSafeHwnd());
    const QRgb bar = image.pixel(fixed1.right - header->m_nDividerWidth, y);
    const COLORREF highlight = QorGetSysColor(COLOR_BTNHIGHLIGHT);
    EXPECT_EQ(RGB(qRed(bar), qGreen(bar), qBlue(bar)), highlight);

    // Over a divider the header shows the sizing cursor.
    CPoint divider(third.right - 1, y);
    EXPECT_TRUE(header->_DoSetCursor(divider));
    EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, IDC_SIZEWE));
    EXPECT_TRUE(header->_DoSetCursor(CPoint(third.CenterPoint().x, y)));
    EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, IDC_ARROW));
    list->DestroyWindow();
}

TEST_F(ReportListTest, HeaderMenuAndDragsChangeTheColumns)
{
    auto list = MakeList(QRLF_REORDER | QRLF_HEADER_MENU | QRLF_FIRST_PINNED);
    CQorHeaderCtrl* header = list->QorGetHeaderCtrl();
    ASSERT_TRUE(header && header->GetSafeHwnd());
    auto centre = [&](int item) {
        CRect r;
        header->GetItemRect(item, &r);
        return r.CenterPoint();
    };

    // Right-click the header: hide State through its menu item.
    t::ChooseInNextPopupMenu(20 + 75);
    t::RightClick(header->GetSafeHwnd(), centre(1));
    EXPECT_EQ(Shown(*list), (std::vector<UINT>{10, 30, 40}));
    t::ChooseInNextPopupMenu(55);
    t::RightClick(header->GetSafeHwnd(), centre(1));
    EXPECT_DOUBLE_EQ(list->GetHeaderHeightRatio(), 2.1);
    EXPECT_EQ(list->HandleHeaderPopupMenuCmd(74), 0);
    EXPECT_EQ(list->HandleHeaderPopupMenuCmd(55), 1);
    EXPECT_DOUBLE_EQ(list->GetHeaderHeightRatio(), 1.0);

    // Drag Calls after Group: the descriptors follow, and so does the saved order.
    CRect group;
    header->GetItemRect(2, &group);
    t::Drag(header->GetSafeHwnd(), centre(1), CPoint(group.right - 3, group.CenterPoint().y));
    std::vector<UINT> order;
    for (INT_PTR i = 0; i < list->GetColumns().GetSize(); ++i)
        order.push_back(list->GetColumns()[i].m_nColumnID);
    EXPECT_EQ(order, (std::vector<UINT>{10, 20, 40, 30}));

    // The pinned first column refuses to move.
    t::Drag(header->GetSafeHwnd(), centre(0), CPoint(group.right - 3, group.CenterPoint().y));
    EXPECT_EQ(list->GetColumns()[0].m_nColumnID, 10u);

    // Dropped outside the header: hidden.
    CRect h;
    header->GetClientRect(&h);
    t::Drag(header->GetSafeHwnd(), centre(1), CPoint(centre(1).x, h.bottom + 60));
    EXPECT_EQ(list->GetColumnItem(40) < 0 || list->GetColumnItem(30) < 0, true);
    list->DestroyWindow();
}

}  // namespace

#include "uiparts/reportlist/dlgselectlistcolumns.h"

namespace {

TEST_F(ReportListTest, ColumnChooserReordersShowsAndHides)
{
    auto list = MakeList(QRLF_REORDER | QRLF_HEADER_MENU | QRLF_FIRST_PINNED);
    bool buttonsChecked = false;
    t::OnNextModal([&](CWnd* dialog) {
        auto* chooser = dynamic_cast<CDlgSelectListColumns*>(dialog);
        ASSERT_TRUE(chooser);
        CListCtrl& rows = chooser->m_list;
        ASSERT_EQ(rows.GetItemCount(), 4);
        // The pinned first row: neither ahead nor back.
        rows.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        EXPECT_FALSE(chooser->GetDlgItem(RES_T_IDC_SELCOL_AHEAD)->IsWindowEnabled());
        EXPECT_FALSE(chooser->GetDlgItem(RES_T_IDC_SELCOL_BACK)->IsWindowEnabled());
        // Three rows: show and hide, no moves.
        rows.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
        rows.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
        EXPECT_TRUE(chooser->GetDlgItem(RES_T_IDC_SELCOL_HIDE)->IsWindowEnabled());
        EXPECT_FALSE(chooser->GetDlgItem(RES_T_IDC_SELCOL_AHEAD)->IsWindowEnabled());
        buttonsChecked = true;
        // Hide State and Calls (the pinned Agent stays), then move Group ahead.
        rows.SetItemState(0, 0, LVIS_SELECTED);
        t::Click(chooser->GetDlgItem(RES_T_IDC_SELCOL_HIDE)->GetSafeHwnd());
        rows.SetItemState(-1, 0, LVIS_SELECTED);
        rows.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
        t::Click(chooser->GetDlgItem(RES_T_IDC_SELCOL_AHEAD)->GetSafeHwnd());
        t::Click(chooser->GetDlgItem(IDOK)->GetSafeHwnd());
    });
    EXPECT_EQ(list->HandleHeaderPopupMenuCmd(56), 1);
    EXPECT_TRUE(buttonsChecked);
    std::vector<UINT> order;
    for (INT_PTR i = 0; i < list->GetColumns().GetSize(); ++i)
        order.push_back(list->GetColumns()[i].m_nColumnID);
    EXPECT_EQ(order, (std::vector<UINT>{10, 20, 40, 30}));
    EXPECT_EQ(Shown(*list), (std::vector<UINT>{10, 40}));

    // Cancel changes nothing.
    t::OnNextModal([](CWnd* dialog) { static_cast<CDialog*>(dialog)->EndDialog(IDCANCEL); });
    list->HandleHeaderPopupMenuCmd(56);
    EXPECT_EQ(Shown(*list), (std::vector<UINT>{10, 40}));
    list->DestroyWindow();
}

}  // namespace

#include "uiparts/look/qorcolors.h"
#include "uiparts/reportlist/baselistctrls.h"

namespace {

class SortHost : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_USER + 1)
            sorts.push_back(wParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<WPARAM> sorts;
};

TEST_F(ReportListTest, OwnerDataHeaderClicksAskTheParentToSort)
{
    SortHost parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), L"p", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
    CODSortableListCtrl list;
    EXPECT_EQ(list.GetSortMessage(), UINT(WM_USER + 1));
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA, CRect(0, 0, 280, 180), &parent, 12));
    list.InsertColumn(0, L"A", LVCFMT_LEFT, 100);
    list.InsertColumn(1, L"B", LVCFMT_LEFT, 100);
    CHeaderCtrl* header = list.GetHeaderCtrl();
    ASSERT_TRUE(header);
    CRect b;
    header->GetItemRect(1, &b);
    t::Click(header->GetSafeHwnd(), b.CenterPoint());
    ASSERT_TRUE(t::WaitFor([&] { return !parent.sorts.empty(); }));
    EXPECT_EQ(parent.sorts[0], WPARAM(MAKEWPARAM(12, 1)));
    t::RightClick(header->GetSafeHwnd(), b.CenterPoint());
    t::ProcessEvents(50);
    EXPECT_EQ(parent.sorts.size(), 1u) << "a right click posts nothing";

    CExtBkListCtrl coloured;
    ASSERT_TRUE(coloured.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 100, 100), &parent, 13));
    EXPECT_EQ(coloured.GetBkColor(), QorGetSysColor(QPC_LISTVIEW_BACKGROUND));
    coloured.SetBkColor(RGB(1, 2, 3));
    coloured.SetDrawColorIdx(-1);
    EXPECT_EQ(coloured.GetBkColor(), RGB(1, 2, 3)) << "-1 keeps the background";
    coloured.SetDrawColorIdx(COLOR_INFOBK);
    EXPECT_EQ(coloured.GetBkColor(), QorGetSysColor(COLOR_INFOBK));
    coloured.DestroyWindow();
    list.DestroyWindow();
    parent.DestroyWindow();
}

}  // namespace

namespace {

TEST_F(ReportListTest, OwnerDrawnRowsToggleTheCheckBoxTheyPaint)
{
    AgentList list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED, CRect(0, 0, 480, 280), &host, 101));
    list.Initialize(Columns(), key, QRLF_CHECKBOXES | QRLF_OWNERDRAW);
    list.InsertItem(0, L"Ann");
    list.InsertItem(1, L"Bob");
    t::ProcessEvents();
    CRect row;
    ASSERT_TRUE(list.GetItemRect(1, &row, LVIR_BOUNDS));
    const QImage image = t::Grab(list.GetSafeHwnd());
    int dark = 0;
    for (int x = row.left; x < row.left + 20; ++x)
        for (int y = row.top; y < row.bottom; ++y)
            dark += image.pixelColor(x, y).value() < 90 ? 1 : 0;
    EXPECT_GT(dark, 5) << "the box painted at the row's start";
    EXPECT_FALSE(list.GetCheck(1));
    t::Click(list.GetSafeHwnd(), CPoint(row.left + 8, row.CenterPoint().y));
    EXPECT_TRUE(list.GetCheck(1));
    t::Click(list.GetSafeHwnd(), CPoint(row.left + 60, row.CenterPoint().y));
    EXPECT_TRUE(list.GetCheck(1)) << "a click on the text only selects";
    list.DestroyWindow();
}

// The font each owner-drawn cell was written in.
class FontRecordingList : public CQorReportListCtrl {
public:
    void DrawSubItem(CDC* pDC, const CRect& cell, int item, UINT columnId, int firstColumn) override
    {
        LOGFONT lf{};
        if (CFont* font = pDC->GetCurrentFont())
            font->GetLogFont(&lf);
        weights.push_back(lf.lfWeight);
        heights.push_back(lf.lfHeight);
        CQorReportListCtrl::DrawSubItem(pDC, cell, item, columnId, firstColumn);
    }
    std::vector<LONG> weights, heights;
};

TEST_F(ReportListTest, OwnerDrawnCellsAreWrittenInTheListsFont)
{
    struct Case {
        LONG weight;
        LONG height;
    };
    for (const Case c : {Case{FW_NORMAL, -11}, Case{FW_BOLD, -15}}) {
        FontRecordingList list;
        ASSERT_TRUE(
            list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED, CRect(0, 0, 480, 280), &host, 101));
        list.Initialize(Columns(), key, QRLF_OWNERDRAW);
        CFont font;
        ASSERT_TRUE(font.CreateFont(c.height, 0, 0, 0, c.weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0,
                                    L"Liberation Sans"));
        list.SetFont(&font);
        list.InsertItem(0, L"Ann");
        t::Grab(list.GetSafeHwnd());
        ASSERT_FALSE(list.weights.empty());
        for (std::size_t i = 0; i < list.weights.size(); ++i) {
            EXPECT_EQ(list.weights[i], c.weight) << i;
            EXPECT_EQ(list.heights[i], c.height) << i;
        }
        list.DestroyWindow();
    }
}

TEST_F(ReportListTest, CheckBoxesShowTheLibrarysImages)
{
    auto list = MakeList(QRLF_CHECKBOXES);
    CImageList* states = list->GetImageList(LVSIL_STATE);
    ASSERT_TRUE(states);
    EXPECT_EQ(states->GetImageCount(), 2) << "unchecked and checked";
    list->CheckItem(0);
    const QImage image = t::Grab(list->GetSafeHwnd());
    CRect box;
    list->GetItemRect(0, &box, LVIR_BOUNDS);
    int dark = 0;
    for (int x = box.left; x < box.left + 20; ++x)
        for (int y = box.top; y < box.bottom; ++y)
            dark += image.pixelColor(x, y).value() < 90 ? 1 : 0;
    EXPECT_GT(dark, 5) << "a framed, ticked box at the row's start";
    list->DestroyWindow();
}

}  // namespace
