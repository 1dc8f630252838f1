// The trunks dialog over rules kept in the centre database: the editing
// modes and buttons, the personal and extension checks, adding, modifying
// and deleting through the form (each saved to the table), the flag cells
// flipped with a click, restriction times, sorting by header clicks, the
// cell texts and the drawn row.
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "dbaccess/manager/dbconnection.h"
#include "platform/odbc/database.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/tests/uitest.h"
#include "sharedcore/dialogs/dlgtimmings.h"
#include "sharedcore/dialogs/dlgtrunks.h"
#include "sharedcore/framework/zunutils.h"
#include "testsupport/centredatabase.h"

namespace {

namespace t = platform::ui::testing;

// Set by a test to make the database writes of the rules fail.
bool g_refuseWrites = false;

// A rule that writes itself to the centre database, as the program's does.
class CDbTrunk : public CQorTrunkBase
{
public:
    CDbTrunk(CQorDBConnection* conn, CDatabase* db) : m_conn(conn), m_db(db) {}
    int InsertTrunkInDB() override { return g_refuseWrites ? 0 : InsertWithFreeID(m_conn); }
    int UpdateTrunkInDB() override { return Run(GetUpdateSQL()); }
    int DeleteTrunkFromDB() override { return Run(GetDeleteSQL()); }

private:
    int Run(const CString& sql)
    {
        if (g_refuseWrites)
            return 0;
        m_db->ExecuteSQL(sql.GetString());
        return 1;
    }
    CQorDBConnection* m_conn;
    CDatabase* m_db;
};

class CDbTrunkArray : public CQorTrunkBaseArray
{
public:
    CDbTrunkArray(CQorDBConnection* conn, CDatabase* db) : m_conn(conn), m_db(db) {}
    CQorTrunkBase* AllocTrunk() override { return new CDbTrunk(m_conn, m_db); }

private:
    CQorDBConnection* m_conn;
    CDatabase* m_db;
};

// The program's side: two queues, two scripts, and the scripts it was asked to show.
class CTestTrunks : public CDlgTrunksBase
{
public:
    explicit CTestTrunks(CQorTrunkBaseArray& trunks) : CDlgTrunksBase(trunks, SGetID(), nullptr) {}
    std::vector<CString> shown;

    CExtEdit& Dnis() { return m_editDNIS; }
    CExtEdit& Ani() { return m_editANI; }
    CExtEdit& Order() { return m_editOrder; }
    CExtEdit& MaxCalls() { return m_editMaxCalls; }
    CQorComboBox& Scripts() { return m_comboScript; }
    CQorComboBox& Queues() { return m_comboQueue; }
    CExtCheckBox& Enabled() { return m_chkEnabled; }

protected:
    void FillScriptsCombo(CComboBox& combo) override
    {
        combo.ResetContent();
        combo.AddString(L"MAIN.LUA");
        combo.AddString(L"SUPPORT.LUA");
    }
    void FillQueuesCombo(CComboBox& combo) override
    {
        combo.ResetContent();
        combo.SetItemData(combo.AddString(L"Sales"), 1);
        combo.SetItemData(combo.AddString(L"Support"), 2);
    }
    CString GetQueueName(int id) override { return id == 1 ? CString(L"Sales") : id == 2 ? CString(L"Support") : CString(); }
    CString GetScriptName(const CString& name) override { return HasScript(name) ? name : CString(); }
    int HasScript(const CString& name) override { return name == L"MAIN.LUA" || name == L"SUPPORT.LUA"; }
    void ShowScript(const CString& name) override { shown.push_back(name); }
};

class TrunksTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        g_refuseWrites = false;
        QOR_REQUIRE_CENTRE_DB(connect);
        ASSERT_TRUE(m_db.OpenEx(connect.GetString(), CDatabase::noOdbcDialog));
        CZunUtils::SetDBConnectionPhysicalSettings(*m_conn);
        ASSERT_FALSE(m_conn->Open(0, nullptr, connect, 8).IsFailed());
        m_db.ExecuteSQL(L"DELETE FROM Trunks");
        m_db.ExecuteSQL(L"INSERT INTO Trunks (ID, QueueID, DNIS, DigitalTrunk, ScriptName, Pattern, AllTimeAvailable, "
                        L"TimeTable, EvaluationOrder, Enabled, MaxSimultaneousCalls, IsLate) VALUES "
                        L"(11, 1, '8001000', 0, 'MAIN.LUA', '*', 1, NULL, 10, 1, 5, 0), "
                        L"(12, 9, '8002000', 1, 'GONE.LUA', '06*', 0, NULL, 20, 0, 7, 2), "
                        L"(13, 2, '__PERSONAL_CALLS__', 0, 'SUPPORT.LUA', '__EXTENSION_CALLS__', 1, NULL, 30, 1, 9, 1)");
        ASSERT_EQ(m_trunks.CacheFromDB(m_db), 1);
    }
    void TearDown() override
    {
        g_refuseWrites = false;
        if (m_dialog && m_dialog->GetSafeHwnd())
            m_dialog->DestroyWindow();
        m_dialog.reset();
        if (m_conn)
            m_conn->Close();
        UiTest::TearDown();
    }

    CTestTrunks& Open()
    {
        m_dialog = std::make_unique<CTestTrunks>(m_trunks);
        EXPECT_TRUE(m_dialog->Create(CTestTrunks::SGetID(), nullptr));
        m_dialog->ShowWindow(SW_SHOW);
        t::ProcessEvents();
        return *m_dialog;
    }

    // What the table holds for a rule id, read afresh; null when no row.
    CQorTrunkBasePtr Stored(int id)
    {
        CQorTrunkBaseArray fresh;
        EXPECT_EQ(fresh.CacheFromDB(m_db), 1);
        return fresh.GetTrunkByID(id);
    }
    int StoredCount()
    {
        CQorTrunkBaseArray fresh;
        EXPECT_EQ(fresh.CacheFromDB(m_db), 1);
        return static_cast<int>(fresh.GetCount());
    }

    void Press(int id) { t::Click(m_dialog->GetDlgItem(id)->m_hWnd); }
    bool IsEnabled(int id) { return m_dialog->GetDlgItem(id)->IsWindowEnabled() != FALSE; }
    // Add, Modify, Delete as a three-letter code (A, M, D or '-').
    std::string Buttons()
    {
        std::string s;
        s += IsEnabled(IDC_ZUN_TRUNK_ADD) ? 'A' : '-';
        s += IsEnabled(IDC_ZUN_TRUNK_MODIFY) ? 'M' : '-';
        s += IsEnabled(IDC_ZUN_TRUNK_DELETE) ? 'D' : '-';
        return s;
    }
    CString Text(CWnd& w)
    {
        CString s;
        w.GetWindowText(s);
        return s;
    }
    void ClickCell(int row, int column, bool twice = false)
    {
        CListCtrl& list = m_dialog->GetList();
        CRect rect;
        ASSERT_TRUE(list.GetItemRect(row, &rect, LVIR_BOUNDS));
        int x = rect.left;
        for (int c = 0; c < column; ++c)
            x += list.GetColumnWidth(c);
        const POINT p{x + list.GetColumnWidth(column) / 2, rect.CenterPoint().y};
        if (twice)
            t::DoubleClick(list.m_hWnd, p);
        else
            t::Click(list.m_hWnd, p);
        t::ProcessEvents();
    }
    void ClickHeader(int column)
    {
        CHeaderCtrl* header = m_dialog->GetList().GetHeaderCtrl();
        CRect rect;
        ASSERT_TRUE(header->GetItemRect(column, &rect));
        t::Click(header->m_hWnd, rect.CenterPoint());
        t::ProcessEvents();
    }
    void ChooseFirstScript()
    {
        m_dialog->Scripts().SetFocus();
        t::Key(VK_HOME);
        t::ProcessEvents();
        EXPECT_EQ(Text(m_dialog->Scripts()), CString(L"MAIN.LUA"));
    }
    std::vector<int> ShownIds()
    {
        std::vector<int> ids;
        for (const CTrunkSorterPtr& r : m_dialog->GetRows())
            ids.push_back(r->m_pTrunk->m_ID);
        return ids;
    }
    void Type(CWnd& edit, const wchar_t* text)
    {
        edit.SetFocus();
        edit.SendMessage(EM_SETSEL, 0, -1);
        t::TypeText(text);
        t::ProcessEvents();
    }

    CDatabase m_db;
    boost::intrusive_ptr<CQorDBConnection> m_conn{new CQorDBConnection()};
    CDbTrunkArray m_trunks{m_conn.get(), &m_db};
    std::unique_ptr<CTestTrunks> m_dialog;
};

TEST_F(TrunksTest, OpeningShowsTheFirstRuleWithItsOwnPriorityAndTheModesFollowTheForm)
{
    CTestTrunks& d = Open();
    ASSERT_EQ(ShownIds(), (std::vector<int>{11, 12, 13})) << "sorted by order";
    EXPECT_EQ(d.GetList().GetItemCount(), 3);
    EXPECT_EQ(Text(d.Dnis()), CString(L"8001000"));
    EXPECT_EQ(Text(d.Order()), CString(L"10")) << "the shown rule's priority";
    EXPECT_EQ(d.GetMode(), TRUNK_MODE_SHOWN) << "opening changes nothing";
    EXPECT_EQ(Buttons(), "--D");
    Press(IDC_ZUN_TRUNK_MODIFY);
    EXPECT_EQ(Stored(11)->m_EvaluationOrder, 10);
    EXPECT_EQ(Text(d.Scripts()), CString(L"MAIN.LUA"));
    EXPECT_EQ(Text(d.Queues()), CString(L"Sales"));

    ClickCell(2, 0);
    EXPECT_EQ(d.GetMode(), TRUNK_MODE_SHOWN);
    EXPECT_EQ(Buttons(), "--D") << "a selected rule enables only Delete";
    EXPECT_EQ(Text(d.Dnis()), CString(L"Personal Calls"));
    EXPECT_FALSE(d.Dnis().IsWindowEnabled());
    EXPECT_EQ(Text(d.Ani()), CString(L"Extension Calls"));
    EXPECT_EQ(Text(d.Order()), CString(L"30"));
    EXPECT_EQ(Text(d.MaxCalls()), CString(L"9"));

    ClickCell(1, 0);
    EXPECT_EQ(Buttons(), "--D");
    EXPECT_TRUE(IsEnabled(IDC_ZUN_TRUNK_TIME)) << "the rule has restriction times";
    Type(d.MaxCalls(), L"12");
    EXPECT_EQ(Buttons(), "-M-") << "a changed field enables only Modify";
    Type(d.Dnis(), L"7");
    EXPECT_EQ(Buttons(), "A--") << "a typed DNIS enables only Add";
    Type(d.Ani(), L"0*");
    EXPECT_EQ(d.GetMode(), TRUNK_MODE_NEW) << "other fields become part of the new rule";
    EXPECT_EQ(Buttons(), "A--");
}

TEST_F(TrunksTest, WithNoRulesThePriorityStartsAtOne)
{
    CDbTrunkArray none(m_conn.get(), &m_db);
    m_dialog = std::make_unique<CTestTrunks>(none);
    ASSERT_TRUE(m_dialog->Create(CTestTrunks::SGetID(), nullptr));
    t::ProcessEvents();
    EXPECT_EQ(m_dialog->GetList().GetItemCount(), 0);
    EXPECT_EQ(Text(m_dialog->Order()), CString(L"1"));
    EXPECT_EQ(m_dialog->GetMode(), TRUNK_MODE_NOTHING);
}

TEST_F(TrunksTest, PersonalAndExtensionChecksWriteTheirMarkers)
{
    CTestTrunks& d = Open();
    ClickCell(0, 0);
    Press(IDC_ZUN_TRUNK_PERSONAL);
    EXPECT_EQ(Text(d.Dnis()), CString(L"Personal Calls"));
    EXPECT_FALSE(d.Dnis().IsWindowEnabled());
    Press(IDC_ZUN_TRUNK_PERSONAL);
    EXPECT_EQ(Text(d.Dnis()), CString(L""));
    EXPECT_TRUE(d.Dnis().IsWindowEnabled());

    Press(IDC_ZUN_TRUNK_EXTENSION);
    EXPECT_EQ(Text(d.Ani()), CString(L"Extension Calls"));
    EXPECT_FALSE(d.Ani().IsWindowEnabled());
    Press(IDC_ZUN_TRUNK_EXTENSION);
    EXPECT_EQ(Text(d.Ani()), CString(L"*"));
    EXPECT_TRUE(d.Ani().IsWindowEnabled());
}

TEST_F(TrunksTest, AddRefusesAMissingScriptThenInsertsTheFormAsANewRule)
{
    CTestTrunks& d = Open();
    ClickCell(0, 0);
    d.Scripts().SetCurSel(-1);
    Type(d.Dnis(), L"9001");
    Press(IDC_ZUN_TRUNK_ADD);
    ASSERT_EQ(messageBoxes.size(), 1u);
    EXPECT_EQ(messageBoxes[0].text, L"CDlgTrunksBase::OnButtonAdd -> Error filling form");
    EXPECT_EQ(CWnd::GetFocus(), &d.Scripts()) << "the script combo takes the focus";
    EXPECT_EQ(StoredCount(), 3);

    d.Scripts().SetFocus();
    t::Key(VK_END);  // the last script
    t::ProcessEvents();
    EXPECT_EQ(Text(d.Scripts()), CString(L"SUPPORT.LUA"));
    Type(d.MaxCalls(), L"4");
    Press(IDC_ZUN_TRUNK_ADD);
    ASSERT_EQ(messageBoxes.size(), 1u) << (messageBoxes.size() > 1 ? std::string(CStringA(messageBoxes[1].text.c_str())) : "");
    ASSERT_EQ(StoredCount(), 4);
    ASSERT_EQ(d.GetRows().size(), 4u) << "the list is rebuilt from the collection";
    int newId = -1;
    for (int id : ShownIds())
        if (id > 13)
            newId = id;
    ASSERT_GT(newId, 13) << "a fresh id";
    const CQorTrunkBasePtr stored = Stored(newId);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->GetDNISString(), CString(L"9001"));
    EXPECT_EQ(stored->GetScriptName(), CString(L"SUPPORT.LUA"));
    EXPECT_EQ(stored->m_QueueID, 1);
    EXPECT_EQ(stored->m_MaxSimultaneousCalls, 4);
    EXPECT_EQ(stored->m_EvaluationOrder, 10) << "the priority of the rule the form started from";
    EXPECT_EQ(Text(d.Dnis()), CString(L"")) << "the form is cleared for the next rule";

    // A refused insert is reported.
    Type(d.Dnis(), L"9002");
    g_refuseWrites = true;
    Press(IDC_ZUN_TRUNK_ADD);
    ASSERT_EQ(messageBoxes.size(), 2u);
    EXPECT_EQ(messageBoxes[1].text, L"Failed to insert into database! Please see the log file for details!");
    EXPECT_EQ(StoredCount(), 4);
}

TEST_F(TrunksTest, ModifySavesTheShownRuleAndAnAllTimeRuleLosesItsTable)
{
    CTestTrunks& d = Open();
    ClickCell(1, 0);  // rule 12: restricted, disabled, its script gone
    EXPECT_EQ(Text(d.Scripts()), CString(L""));
    ChooseFirstScript();
    Type(d.MaxCalls(), L"25");
    Press(IDC_ZUN_TRUNK_ALL_TIME);
    EXPECT_FALSE(IsEnabled(IDC_ZUN_TRUNK_TIME));
    EXPECT_EQ(Buttons(), "-M-");
    Press(IDC_ZUN_TRUNK_MODIFY);
    EXPECT_TRUE(messageBoxes.empty());
    EXPECT_FALSE(IsEnabled(IDC_ZUN_TRUNK_MODIFY));
    const CQorTrunkBasePtr stored = Stored(12);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->m_MaxSimultaneousCalls, 25);
    EXPECT_EQ(stored->m_AllTimeAvailable, 1);
    EXPECT_EQ(stored->GetDNISString(), CString(L"8002000"));
    EXPECT_EQ(stored->GetScriptName(), CString(L"MAIN.LUA"));
    EXPECT_EQ(stored->m_QueueID, -1) << "no queue chosen";
    EXPECT_EQ(m_trunks.GetTrunkByID(12)->m_MaxSimultaneousCalls, 25);
    EXPECT_EQ(m_trunks.GetTrunkByID(12)->GetTimeTableText(), CString(L'0', 96));
    EXPECT_EQ(d.GetCellText(d.GetList().GetNextItem(-1, LVNI_SELECTED), 4), CString(L"")) << "no restriction shown";

    // With the script cleared, Modify changes nothing and says nothing.
    Type(d.MaxCalls(), L"31");
    d.Scripts().SetCurSel(-1);
    Press(IDC_ZUN_TRUNK_MODIFY);
    EXPECT_TRUE(messageBoxes.empty());
    EXPECT_EQ(Stored(12)->m_MaxSimultaneousCalls, 25);

    // A refused update is reported.
    ClickCell(0, 0);
    Type(d.MaxCalls(), L"8");
    g_refuseWrites = true;
    Press(IDC_ZUN_TRUNK_MODIFY);
    ASSERT_EQ(messageBoxes.size(), 1u);
    EXPECT_EQ(messageBoxes[0].text, L"Couldn't update the database! Please see the log file!");
    EXPECT_EQ(Stored(11)->m_MaxSimultaneousCalls, 5);
}

TEST_F(TrunksTest, DeleteAsksThenSelectsTheNeighbourOfTheDeletedRow)
{
    CTestTrunks& d = Open();
    ClickCell(2, 0);
    messageBoxAnswer = IDNO;
    Press(IDC_ZUN_TRUNK_DELETE);
    ASSERT_EQ(messageBoxes.size(), 1u);
    EXPECT_EQ(messageBoxes[0].text, L"Are you sure you want to delete selected item(s)?");
    EXPECT_EQ(StoredCount(), 3);

    messageBoxAnswer = IDYES;
    Press(IDC_ZUN_TRUNK_DELETE);  // the last of three
    EXPECT_EQ(StoredCount(), 2);
    EXPECT_FALSE(Stored(13));
    EXPECT_EQ(ShownIds(), (std::vector<int>{11, 12}));
    EXPECT_EQ(d.GetList().GetNextItem(-1, LVNI_SELECTED), 1) << "the new last row";

    m_db.ExecuteSQL(L"INSERT INTO Trunks (ID, QueueID, DNIS, ScriptName, EvaluationOrder) VALUES (14, 1, '5', 'MAIN.LUA', 40)");
    ASSERT_EQ(m_trunks.CacheFromDB(m_db), 1);
    d.refreshList();
    ClickCell(0, 0);
    Press(IDC_ZUN_TRUNK_DELETE);  // row 0 of three
    EXPECT_EQ(ShownIds(), (std::vector<int>{12, 14}));
    EXPECT_EQ(d.GetList().GetNextItem(-1, LVNI_SELECTED), 1) << "row 1 of the rebuilt list";
    EXPECT_EQ(Text(d.Dnis()), CString(L"5"));

    g_refuseWrites = true;
    Press(IDC_ZUN_TRUNK_DELETE);
    ASSERT_EQ(messageBoxes.size(), 5u);
    EXPECT_EQ(messageBoxes[4].text, L"Couldn't delete from database! Please see the log file for details!");
    EXPECT_EQ(StoredCount(), 2);
}

TEST_F(TrunksTest, FlagCellsFlipTheStoredRuleAfterAskingAndARefusalKeepsIt)
{
    CTestTrunks& d = Open();
    ClickCell(0, 0);
    messageBoxAnswer = IDYES;
    ClickCell(0, 6);
    ASSERT_EQ(messageBoxes.size(), 1u);
    EXPECT_EQ(messageBoxes[0].text, L"Do you want to disable this rule ?");
    EXPECT_EQ(Stored(11)->m_Enabled, 0);
    EXPECT_EQ(m_trunks.GetTrunkByID(11)->m_Enabled, 0);
    EXPECT_EQ(d.Enabled().GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(d.GetCellText(0, 6), CString(L"0")) << "the row shows the new flag";

    ClickCell(0, 7);
    ASSERT_EQ(messageBoxes.size(), 2u);
    EXPECT_EQ(messageBoxes[1].text, L"Do you want to change type of this rule ?");
    EXPECT_EQ(m_trunks.GetTrunkByID(11)->m_DigitalTrunk, 1);

    g_refuseWrites = true;
    ClickCell(0, 6);
    ASSERT_EQ(messageBoxes.size(), 4u);
    EXPECT_EQ(messageBoxes[2].text, L"Do you want to enable this rule ?");
    EXPECT_EQ(messageBoxes[3].text, L"Couldn't update the database! Please see the log file!");
    EXPECT_EQ(m_trunks.GetTrunkByID(11)->m_Enabled, 0) << "the rule keeps what the database holds";
    EXPECT_EQ(d.Enabled().GetCheck(), BST_UNCHECKED);
}

TEST_F(TrunksTest, RestrictionTimesEditTheWorkingTableOnlyForASelectedRule)
{
    CTestTrunks& d = Open();
    d.GetList().SetItemState(-1, 0, LVIS_SELECTED);
    t::ProcessEvents();
    d.GetDlgItem(IDC_ZUN_TRUNK_TIME)->EnableWindow(TRUE);
    Press(IDC_ZUN_TRUNK_TIME);  // nothing selected: no dialog (the fixture fails an unscripted one)

    ClickCell(1, 0);  // rule 12, restricted
    ChooseFirstScript();
    t::OnNextModal([](CWnd* timings) {
        t::Click(timings->GetDlgItem(1313)->m_hWnd);  // Sunday
        t::Click(timings->GetDlgItem(IDC_ZUN_TIMMINGS_SET_ALLOW)->m_hWnd);
        t::Click(timings->GetDlgItem(IDOK)->m_hWnd);
    });
    Press(IDC_ZUN_TRUNK_TIME);
    EXPECT_EQ(d.GetMode(), TRUNK_MODE_CHANGED);
    for (int k = 0; k < TRUNK_TIMETABLE_SIZE; ++k)
        ASSERT_EQ(d.GetWorkingTimeTable()[k], 0x01) << k;
    Press(IDC_ZUN_TRUNK_MODIFY);
    EXPECT_EQ(m_trunks.GetTrunkByID(12)->m_TimeTable[20], 0x01) << "saved with the rule";

    // Cancel changes nothing.
    ClickCell(0, 0);
    t::OnNextModal([](CWnd* timings) { t::Click(timings->GetDlgItem(IDCANCEL)->m_hWnd); });
    Press(IDC_ZUN_TRUNK_ALL_TIME);  // allow restriction times
    const int mode = d.GetMode();
    BYTE before[TRUNK_TIMETABLE_SIZE];
    std::memcpy(before, d.GetWorkingTimeTable(), sizeof(before));
    Press(IDC_ZUN_TRUNK_TIME);
    EXPECT_EQ(d.GetMode(), mode);
    EXPECT_EQ(std::memcmp(before, d.GetWorkingTimeTable(), sizeof(before)), 0);
}

TEST_F(TrunksTest, HeaderClicksSortAndReverseWithTiesByDnis)
{
    CTestTrunks& d = Open();
    ClickHeader(3);  // queue names: Sales, Support, "" for the missing queue
    EXPECT_EQ(d.GetSortColumn(), 3);
    EXPECT_TRUE(d.IsSortAscending());
    EXPECT_EQ(ShownIds(), (std::vector<int>{12, 11, 13}));
    ClickHeader(3);
    EXPECT_FALSE(d.IsSortAscending());
    EXPECT_EQ(ShownIds(), (std::vector<int>{13, 11, 12}));

    // Equal keys go by DNIS, reversed with the rest.
    CQorTrunkBase a, b;
    a.SetDNISString(L"b");
    b.SetDNISString(L"A");
    CTrunkSorter ra(a, L"Q"), rb(b, L"q");
    struct Case {
        int column;
        bool ascending;
        int expected;
    } cases[] = {{3, true, 1}, {3, false, -1}, {5, true, 1}, {0, true, 1}, {0, false, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(CDlgTrunksBase::CompareTwoTrunks(&ra, &rb, c.column, c.ascending), c.expected) << c.column;
    b.m_EvaluationOrder = 200;
    CTrunkSorter rc(b, L"");
    EXPECT_EQ(CDlgTrunksBase::CompareTwoTrunks(&ra, &rc, 5, true), -1) << "the order is an unsigned byte";
    EXPECT_EQ(CDlgTrunksBase::CompareTwoTrunks(&ra, nullptr, 5, true), 0);
}

TEST_F(TrunksTest, CellTextsMissingNamesAndTheDrawnRow)
{
    CTestTrunks& d = Open();
    struct Case {
        int row, column;
        const wchar_t* text;
    } cases[] = {
        {0, 0, L"8001000"},
        {0, 1, L"*"},
        {0, 2, L"MAIN.LUA"},
        {0, 3, L"Sales"},
        {0, 4, L""},
        {0, 5, L"10"},
        {0, 6, L"1"},
        {0, 9, L"11"},
        {1, 2, L"Script not found GONE.LUA "},
        {1, 3, L"Queue not found (for QueueID = 9)"},
        {1, 4, L"Yes"},
        {1, 7, L"1"},
        {1, 8, L"7"},
        {2, 0, L"Personal Calls"},
        {2, 1, L"Extension Calls"},
        {5, 0, L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(d.GetCellText(c.row, c.column), CString(c.text)) << c.row << "," << c.column;

    // The list asks for texts through LVN_GETDISPINFO.
    wchar_t buffer[8];
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iSubItem = 3;
    item.pszText = buffer;
    item.cchTextMax = 8;
    d.GetList().SendMessage(LVM_GETITEMTEXTW, 1, reinterpret_cast<LPARAM>(&item));
    EXPECT_STREQ(buffer, L"Queue n") << "cut to the list's buffer";

    const std::filesystem::path dir(SHAREDCORE_UI_TEST_OUTPUT_DIR);
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(t::SavePng(d.m_hWnd, (dir / "trunks.png").string()));

    // The missing queue of row 1 is drawn in red in its Queue cell.
    CListCtrl& list = d.GetList();
    CRect row;
    ASSERT_TRUE(list.GetItemRect(1, &row, LVIR_BOUNDS));
    const int left = list.GetColumnWidth(0) + list.GetColumnWidth(1) + list.GetColumnWidth(2);
    const QImage image = t::Grab(list.m_hWnd);
    int red = 0;
    for (int x = left; x < left + list.GetColumnWidth(3); ++x)
        for (int y = row.top; y < row.bottom; ++y) {
            const QRgb p = image.pixel(x, y);
            red += qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80;
        }
    EXPECT_GT(red, 5);

    d.shown.clear();
    ClickCell(0, 2, true);
    EXPECT_EQ(d.shown, (std::vector<CString>{L"MAIN.LUA"}));
    Press(IDC_ZUN_TRUNK_VIEW_SCRIPT);
    ASSERT_EQ(d.shown.size(), 2u);
    EXPECT_EQ(d.shown[1], CString(L"MAIN.LUA"));
}

}  // namespace
