// The property grid driven by real clicks and keys: groups that fold, values
// typed or chosen in place, the owner told of the user's changes only, and
// properties and grids derived the way the editors of the suite derive them.
#include <QColor>
#include <QImage>

#include <string>
#include <vector>

#include "uitest.h"
#include "platform/ui/propgrid.h"

namespace t = platform::ui::testing;

namespace {

constexpr UINT IDC_GRID = 1455;

// Records what the grid tells its owner.
class GridOwner : public CWnd {
public:
    std::vector<std::pair<WPARAM, CMFCPropertyGridProperty*>> changes;
    LRESULT OnChanged(WPARAM wParam, LPARAM lParam)
    {
        changes.emplace_back(wParam, reinterpret_cast<CMFCPropertyGridProperty*>(lParam));
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(GridOwner, CWnd)
    ON_REGISTERED_MESSAGE(AFX_WM_PROPERTY_CHANGED, &GridOwner::OnChanged)
END_MESSAGE_MAP()

// A value that is a position in its option list, shown as the option's
// text, with the name's drawing taken over (as the rights editor does).
class PositionProperty : public CMFCPropertyGridProperty {
public:
    PositionProperty(const CString& name, LONG position, DWORD_PTR data)
        : CMFCPropertyGridProperty(name, COleVariant(position), L"", data)
    {
    }
    int nameDraws = 0;
    CRect lastNameRect;
    CPoint rightClick{-1, -1};
    CString FormatProperty() override
    {
        int pos = GetValue().lVal;
        return pos >= 0 && pos < GetOptionCount() ? CString(GetOption(pos)) : CString(GetOption(0));
    }
    BOOL TextToVar(const CString& text) override
    {
        int found = 0;
        for (int i = 0; i < GetOptionCount(); ++i)
            if (text.CompareNoCase(GetOption(i)) == 0)
                found = i;
        m_varValue = COleVariant(static_cast<LONG>(found));
        return TRUE;
    }
    void OnDrawName(CDC* pDC, CRect rect) override
    {
        ++nameDraws;
        lastNameRect = rect;
        pDC->SetTextColor(GetValue().lVal ? RGB(0, 0, 0) : RGB(100, 100, 100));
        m_bNameIsTruncated = DrawRowText(pDC, GetName(), rect);
    }
    void OnRClickName(CPoint point) override { rightClick = point; }
};

// A secret typed into a masked field and shown as bullets.
class SecretProperty : public CMFCPropertyGridProperty {
public:
    SecretProperty(const CString& name, const CString& secret) : CMFCPropertyGridProperty(name, COleVariant(secret)) {}
    CString FormatProperty() override
    {
        CString text = CMFCPropertyGridProperty::FormatProperty();
        return CString(std::wstring(static_cast<std::size_t>(text.GetLength()), L'\u2022'));
    }
    CWnd* CreateInPlaceEdit(CRect rectEdit, BOOL& bDefaultFormat) override
    {
        CWnd* edit = CMFCPropertyGridProperty::CreateInPlaceEdit(rectEdit, bDefaultFormat);
        if (edit)
            edit->ModifyStyle(0, ES_PASSWORD);
        return edit;
    }
};

// Applies changes after its own handling is over, through a message it posts
// to itself, as the suite's grids do.
class PostingGrid : public CMFCPropertyGridCtrl {
public:
    std::vector<std::string>* log = nullptr;
    void OnPropertyChanged(CMFCPropertyGridProperty* pProp) const override
    {
        CMFCPropertyGridCtrl::OnPropertyChanged(pProp);
        log->push_back("changed");
        PostMessage(AFX_WM_PROPERTY_CHANGED, 0, reinterpret_cast<LPARAM>(pProp));
    }
    LRESULT OnOwnChange(WPARAM, LPARAM lParam)
    {
        auto* prop = reinterpret_cast<CMFCPropertyGridProperty*>(lParam);
        log->push_back(std::string("applied ") + (prop->IsInPlaceEditing() ? "while editing" : "after editing"));
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(PostingGrid, CMFCPropertyGridCtrl)
    ON_REGISTERED_MESSAGE(AFX_WM_PROPERTY_CHANGED, &PostingGrid::OnOwnChange)
END_MESSAGE_MAP()

class PropGridTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), L"Connection", WS_POPUP | WS_VISIBLE,
                                   CRect(40, 40, 360, 300), nullptr, 0));
    }
    void TearDown() override
    {
        grid->DestroyWindow();
        owner.DestroyWindow();
        UiTest::TearDown();
    }
    void MakeGrid(CMFCPropertyGridCtrl* g = nullptr)
    {
        grid.reset(g ? g : new CMFCPropertyGridCtrl);
        ASSERT_TRUE(grid->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, CRect(5, 5, 305, 245), &owner, IDC_GRID));
        general = new CMFCPropertyGridProperty(L"General");
        alias = new CMFCPropertyGridProperty(L"Alias", COleVariant(L"backup"), L"The name shown in lists", 0);
        target = new CMFCPropertyGridProperty(L"TargetGB", COleVariant(static_cast<LONG>(40)), L"", 2);
        general->AddSubItem(alias);
        general->AddSubItem(target);
        storage = new CMFCPropertyGridProperty(L"Storage");
        encryption = new PositionProperty(L"UseEncryption", 1, 6);
        encryption->AddOption(L"Yes");
        encryption->AddOption(L"No");
        encryption->AllowEdit(FALSE);
        storage->AddSubItem(encryption);
        grid->AddProperty(general);
        grid->AddProperty(storage);
    }
    POINT NameOf(CMFCPropertyGridProperty* p) const
    {
        CRect r = p->GetRect();
        return POINT{r.left + grid->GetLeftColumnWidth() / 2 + 10, r.CenterPoint().y};
    }
    POINT ValueOf(CMFCPropertyGridProperty* p) const
    {
        CRect r = p->GetRect();
        return POINT{r.left + grid->GetLeftColumnWidth() + 20, r.CenterPoint().y};
    }
    POINT BoxOf(CMFCPropertyGridProperty* p) const
    {
        CRect r = p->GetRect();
        return POINT{r.left + (p->GetHierarchyLevel() + 1) * grid->GetRowHeight() - grid->GetRowHeight() / 2,
                     r.CenterPoint().y};
    }
    CWnd* Editor() const { return grid->GetDlgItem(3); }

    GridOwner owner;
    std::unique_ptr<CMFCPropertyGridCtrl> grid;
    CMFCPropertyGridProperty* general = nullptr;
    CMFCPropertyGridProperty* alias = nullptr;
    CMFCPropertyGridProperty* target = nullptr;
    CMFCPropertyGridProperty* storage = nullptr;
    PositionProperty* encryption = nullptr;
};

TEST_F(PropGridTest, GroupsListTheirItemsAndFoldByClickKeyAndDoubleClick)
{
    MakeGrid();
    // Header, then one row per group and item, top to bottom.
    std::vector<CMFCPropertyGridProperty*> order{general, alias, target, storage, encryption};
    for (std::size_t i = 0; i < order.size(); ++i) {
        CRect r = order[i]->GetRect();
        EXPECT_EQ(r.top, grid->GetRowHeight() + 2 + static_cast<int>(i) * grid->GetRowHeight()) << i;
        EXPECT_EQ(grid->HitTest(r.CenterPoint()), order[i]) << i;
    }
    EXPECT_EQ(grid->GetPropertyCount(), 2);
    EXPECT_EQ(grid->FindItemByData(6), encryption);
    EXPECT_EQ(target->GetParent(), general);

    t::Click(grid->m_hWnd, BoxOf(general));
    EXPECT_FALSE(general->IsExpanded());
    EXPECT_TRUE(alias->GetRect().IsRectEmpty());
    EXPECT_EQ(grid->HitTest(storage->GetRect().CenterPoint()), storage);
    EXPECT_EQ(storage->GetRect().top, general->GetRect().bottom);

    // Keys on the selected group: Right opens it, Down moves into it, Left
    // goes back to the group, Left again closes it.
    EXPECT_EQ(grid->GetCurSel(), general);
    t::Key(VK_RIGHT);
    EXPECT_TRUE(general->IsExpanded());
    t::Key(VK_DOWN);
    EXPECT_EQ(grid->GetCurSel(), alias);
    t::Key(VK_LEFT);
    EXPECT_EQ(grid->GetCurSel(), general);
    t::Key(VK_LEFT);
    EXPECT_FALSE(general->IsExpanded());

    t::DoubleClick(grid->m_hWnd, NameOf(general));
    EXPECT_TRUE(general->IsExpanded());
    EXPECT_TRUE(owner.changes.empty());
}

TEST_F(PropGridTest, TypedValuesReachTheOwnerOnlyWhenAccepted)
{
    struct Case {
        const char* what;
        bool text;  // the alias (text) or the size (whole number)
        std::wstring typed;
        UINT key;
        std::wstring shown;
        bool told;
        bool stillEditing;
    } cases[] = {
        {"a new alias", true, L"archive", VK_RETURN, L"archive", true, false},
        {"escape keeps the old alias", true, L"other", VK_ESCAPE, L"archive", false, false},
        {"a number", false, L"512", VK_RETURN, L"512", true, false},
        {"the same number", false, L"512", VK_RETURN, L"512", false, false},
        {"not a number", false, L"12x", VK_RETURN, L"512", false, true},
        {"out of range", false, L"99999999999", VK_RETURN, L"512", false, true},
    };
    MakeGrid();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        owner.changes.clear();
        CMFCPropertyGridProperty* p = c.text ? alias : target;
        t::Click(grid->m_hWnd, ValueOf(p));
        ASSERT_TRUE(p->IsInPlaceEditing());
        ASSERT_NE(Editor(), nullptr);
        EXPECT_EQ(::GetFocus(), Editor()->m_hWnd);
        t::TypeText(c.typed);
        t::Key(c.key);
        EXPECT_STREQ(p->FormatProperty().GetString(), c.shown.c_str());
        ASSERT_EQ(owner.changes.size(), c.told ? 1u : 0u);
        if (c.told) {
            EXPECT_EQ(owner.changes[0].first, IDC_GRID);
            EXPECT_EQ(owner.changes[0].second, p);
        }
        EXPECT_EQ(p->IsInPlaceEditing() != FALSE, c.stillEditing);
        if (c.stillEditing) {
            // The refused text waits to be put right; Escape gives up.
            CString left;
            Editor()->GetWindowText(left);
            EXPECT_STREQ(left.GetString(), c.typed.c_str());
            t::Key(VK_ESCAPE);
        }
        EXPECT_FALSE(p->IsInPlaceEditing());
        EXPECT_EQ(Editor(), nullptr);
    }
    EXPECT_EQ(target->GetValue().vt, VT_I4);
    EXPECT_EQ(target->GetValue().lVal, 512);
}

TEST_F(PropGridTest, OptionsAreChosenFromTheListOrByDoubleClick)
{
    MakeGrid();
    EXPECT_STREQ(encryption->FormatProperty().GetString(), L"No");
    t::Click(grid->m_hWnd, ValueOf(encryption));
    ASSERT_NE(Editor(), nullptr);
    auto* combo = dynamic_cast<CComboBox*>(Editor());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetStyle() & 0x3, static_cast<DWORD>(CBS_DROPDOWNLIST));  // no typing
    EXPECT_EQ(combo->GetCount(), 2);
    EXPECT_EQ(combo->GetCurSel(), 1);
    t::Key(VK_UP);
    EXPECT_EQ(encryption->GetValue().lVal, 0);
    ASSERT_EQ(owner.changes.size(), 1u);
    EXPECT_EQ(owner.changes[0].second, encryption);
    // Focus leaving ends the choice.
    t::Click(grid->m_hWnd, NameOf(alias));
    t::WaitFor([&] { return !encryption->IsInPlaceEditing(); });
    EXPECT_FALSE(encryption->IsInPlaceEditing());

    // A double click on the value moves to the next option, round the end.
    owner.changes.clear();
    t::DoubleClick(grid->m_hWnd, ValueOf(encryption));
    t::Key(VK_ESCAPE);
    EXPECT_EQ(encryption->GetValue().lVal, 1);
    EXPECT_EQ(owner.changes.size(), 1u);
}

TEST_F(PropGridTest, ValuesSetInCodeAreNotReportedAndMarkNothingOnceTheReferenceFollows)
{
    MakeGrid();
    grid->MarkModifiedProperties(TRUE);
    target->SetValue(COleVariant(static_cast<LONG>(80)));
    EXPECT_TRUE(owner.changes.empty());
    EXPECT_TRUE(target->IsModified());
    target->SetOriginalValue(target->GetValue());
    EXPECT_FALSE(target->IsModified());
    alias->SetValue(COleVariant(L"x"));
    general->ResetOriginalValue();
    EXPECT_FALSE(alias->IsModified());
    EXPECT_STREQ(alias->GetOriginalValue().bstrVal, L"x");
}

TEST_F(PropGridTest, DerivedPropertiesDrawTheirNamesAndTakeRightClicks)
{
    MakeGrid();
    grid->UpdateWindow();
    t::Grab(grid->m_hWnd);
    EXPECT_GT(encryption->nameDraws, 0);
    CRect row = encryption->GetRect();
    EXPECT_EQ(encryption->lastNameRect.top, row.top);
    EXPECT_EQ(encryption->lastNameRect.right, grid->GetLeftColumnWidth());

    POINT at = NameOf(encryption);
    t::RightClick(grid->m_hWnd, at);
    EXPECT_EQ(grid->GetCurSel(), encryption);
    EXPECT_EQ(encryption->rightClick, CPoint(at));

    // The selected name stands on the selection colour of a focused grid.
    ASSERT_EQ(::GetFocus(), grid->m_hWnd);
    grid->UpdateWindow();
    QImage image = t::Grab(grid->m_hWnd);
    COLORREF sel = grid->GetSelectionBackgroundColor();
    EXPECT_EQ(sel, ::GetSysColor(COLOR_HIGHLIGHT));
    CRect client;
    grid->GetClientRect(&client);
    QColor probe = image.pixelColor(encryption->lastNameRect.right - 2, row.top + 1);
    EXPECT_EQ(probe, QColor(GetRValue(sel), GetGValue(sel), GetBValue(sel)));
}

TEST_F(PropGridTest, ASecretIsTypedMaskedAndShownAsBullets)
{
    MakeGrid();
    auto* secret = new SecretProperty(L"AccountKey", L"abc");
    storage->AddSubItem(secret);
    EXPECT_STREQ(secret->FormatProperty().GetString(), L"\u2022\u2022\u2022");
    t::Click(grid->m_hWnd, ValueOf(secret));
    ASSERT_NE(Editor(), nullptr);
    EXPECT_NE(Editor()->GetStyle() & ES_PASSWORD, 0u);
    t::TypeText(L"k3y!");
    t::Key(VK_RETURN);
    EXPECT_STREQ(secret->GetValue().bstrVal, L"k3y!");
    EXPECT_STREQ(secret->FormatProperty().GetString(), L"\u2022\u2022\u2022\u2022");
    EXPECT_EQ(owner.changes.size(), 1u);
}

TEST_F(PropGridTest, AChangeIsAppliedAfterTheGridsOwnHandling)
{
    std::vector<std::string> log;
    auto* posting = new PostingGrid;
    posting->log = &log;
    MakeGrid(posting);
    t::Click(grid->m_hWnd, ValueOf(target));
    t::TypeText(L"7");
    t::Key(VK_RETURN);
    t::ProcessEvents();
    EXPECT_EQ(log, (std::vector<std::string>{"changed", "applied after editing"}));
    EXPECT_EQ(owner.changes.size(), 1u);
}

TEST_F(PropGridTest, RemovingPropertiesWhileEditingLeavesNothingBehind)
{
    MakeGrid();
    t::Click(grid->m_hWnd, ValueOf(alias));
    ASSERT_TRUE(alias->IsInPlaceEditing());
    CMFCPropertyGridProperty* gone = general;
    EXPECT_TRUE(grid->DeleteProperty(gone));
    EXPECT_EQ(gone, nullptr);
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(grid->GetCurSel(), nullptr);
    EXPECT_EQ(grid->GetPropertyCount(), 1);
    EXPECT_EQ(grid->HitTest(storage->GetRect().CenterPoint()), storage);
    grid->RemoveAll();
    EXPECT_EQ(grid->GetPropertyCount(), 0);
    EXPECT_TRUE(owner.changes.empty());
}

TEST_F(PropGridTest, BooleansUseTheGridsLabels)
{
    MakeGrid();
    grid->SetBoolLabels(L"Yes", L"No");
    auto* flag = new CMFCPropertyGridProperty(L"UseHttp", COleVariant(static_cast<short>(1), VT_BOOL));
    storage->AddSubItem(flag);
    EXPECT_STREQ(flag->FormatProperty().GetString(), L"Yes");
    EXPECT_FALSE(flag->IsAllowEdit());
    t::DoubleClick(grid->m_hWnd, ValueOf(flag));
    t::Key(VK_ESCAPE);
    EXPECT_STREQ(flag->FormatProperty().GetString(), L"No");
    EXPECT_EQ(flag->GetValue().boolVal, VARIANT_FALSE);
    EXPECT_EQ(owner.changes.size(), 1u);
}

}  // namespace

namespace {

TEST_F(PropGridTest, TextsThatDoNotFitShowInFullAsTooltips)
{
    MakeGrid();
    alias->SetValue(COleVariant(L"DefaultEndpointsProtocol=https;AccountName=archive;EndpointSuffix=core"));
    grid->UpdateWindow();
    t::Grab(grid->m_hWnd);
    struct Case {
        CMFCPropertyGridProperty* prop;
        bool value;
        std::wstring tip;
    } cases[] = {
        {alias, true, L"DefaultEndpointsProtocol=https;AccountName=archive;EndpointSuffix=core"},
        {alias, false, L""},  // the name fits
        {target, true, L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(t::ToolTipAt(grid->m_hWnd, c.value ? ValueOf(c.prop) : NameOf(c.prop)), c.tip)
            << CString(c.prop->GetName()).GetString() << (c.value ? " value" : " name");
}

TEST_F(PropGridTest, TheVisualManagerColoursTheGroupRows)
{
    MakeGrid();
    auto groupColour = [&] {
        grid->Invalidate();
        grid->UpdateWindow();
        QImage image = t::Grab(grid->m_hWnd);
        CRect r = storage->GetRect();
        return image.pixelColor(r.right - 3, r.top + 2);
    };
    COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(groupColour(), QColor(GetRValue(face), GetGValue(face), GetBValue(face)));
    CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CMFCVisualManagerOffice2007));
    EXPECT_TRUE(CMFCVisualManagerOffice2007::SetStyle(CMFCVisualManagerOffice2007::Office2007_ObsidianBlack));
    EXPECT_EQ(groupColour(), QColor(83, 83, 83));
    CMFCVisualManager::SetDefaultManager(nullptr);
    CMFCVisualManagerOffice2007::SetStyle(CMFCVisualManagerOffice2007::Office2007_LunaBlue);
    EXPECT_EQ(groupColour(), QColor(GetRValue(face), GetGValue(face), GetBValue(face)));
}

}  // namespace

namespace {

TEST_F(PropGridTest, ARefusedTextHoldsTheEditorUntilTheFocusLeavesTheGrid)
{
    MakeGrid();
    CEdit elsewhere;
    ASSERT_TRUE(elsewhere.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(5, 250, 200, 270), &owner, 77));
    t::Click(grid->m_hWnd, ValueOf(target));
    t::TypeText(L"lots");
    // A click on another row leaves the editor with its text and the focus.
    t::Click(grid->m_hWnd, NameOf(alias));
    ASSERT_TRUE(target->IsInPlaceEditing());
    EXPECT_EQ(grid->GetCurSel(), target);
    EXPECT_EQ(::GetFocus(), Editor()->m_hWnd);
    // Going elsewhere gives the text up; the value is as it was.
    t::Click(elsewhere.m_hWnd);
    t::WaitFor([&] { return !target->IsInPlaceEditing(); });
    EXPECT_FALSE(target->IsInPlaceEditing());
    EXPECT_EQ(::GetFocus(), elsewhere.m_hWnd);
    EXPECT_FALSE(grid->HasFocus());
    EXPECT_EQ(target->GetValue().lVal, 40);
    EXPECT_TRUE(owner.changes.empty());
}

}  // namespace

namespace {

TEST_F(PropGridTest, LongListsScrollToTheSelectedRow)
{
    MakeGrid();
    auto* many = new CMFCPropertyGridProperty(L"Queues");
    std::vector<CMFCPropertyGridProperty*> items;
    for (int i = 0; i < 20; ++i) {
        CString name;
        name.Format(L"Queue %d", i);
        items.push_back(new CMFCPropertyGridProperty(name, COleVariant(static_cast<LONG>(i)), L"", 100 + i));
        many->AddSubItem(items.back());
    }
    grid->AddProperty(many);
    EXPECT_NE(grid->GetStyle() & WS_VSCROLL, 0u);
    EXPECT_TRUE(items.back()->GetRect().IsRectEmpty());

    t::Click(grid->m_hWnd, NameOf(general));
    t::Key(VK_END);
    EXPECT_EQ(grid->GetCurSel(), items.back());
    CRect client;
    grid->GetClientRect(&client);
    EXPECT_FALSE(items.back()->GetRect().IsRectEmpty());
    EXPECT_LE(items.back()->GetRect().bottom, client.bottom);
    EXPECT_TRUE(general->GetRect().IsRectEmpty());
    EXPECT_EQ(grid->HitTest(items.back()->GetRect().CenterPoint()), items.back());

    // The bar's top arrow brings the rows above back one at a time.
    CRect last = items.back()->GetRect();
    t::Click(grid->m_hWnd, POINT{client.right + 4, 4});
    EXPECT_EQ(items.back()->GetRect().top, last.top + grid->GetRowHeight());
    t::Key(VK_HOME);
    EXPECT_EQ(grid->GetCurSel(), general);
    EXPECT_FALSE(general->GetRect().IsRectEmpty());
}

}  // namespace

namespace {

TEST_F(PropGridTest, TheDescriptionAreaTakesTheBottomOfTheGrid)
{
    MakeGrid();
    CRect client;
    grid->GetClientRect(&client);
    grid->EnableDescriptionArea(TRUE);
    grid->SetDescriptionRows(3);
    EXPECT_TRUE(grid->IsDescriptionArea());
    int top = client.bottom - grid->GetDescriptionHeight();
    EXPECT_GT(grid->GetDescriptionHeight(), 3 * grid->GetRowHeight());
    t::Click(grid->m_hWnd, NameOf(alias));
    CMFCPropertyGridProperty::ClickArea area = CMFCPropertyGridProperty::ClickName;
    EXPECT_EQ(grid->HitTest(CPoint(20, top + 5), &area), alias);
    EXPECT_EQ(area, CMFCPropertyGridProperty::ClickDescription);
    EXPECT_EQ(grid->HitTest(CPoint(20, top + 5), &area, TRUE), nullptr) << "no row lies under it";
    // Switched off, the rows have the whole height again.
    grid->EnableDescriptionArea(FALSE);
    EXPECT_EQ(grid->GetDescriptionHeight(), 0);
}

}  // namespace
