// Editing selections of similar properties and sections, the bag UI's
// veto, and copying and pasting bags through the real clipboard between two
// owners, with foreign and oversized clipboard blocks refused.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "corevalues/values/qorpropertybag.h"
#include "corevalues/values/qorvaluecomposite.h"
#include "corevalues/values/qorvaluesimple.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "platform/ui/shell.h"
#include "platform/ui/tests/uitest.h"
#include "uiparts/propedit/propertybagselection.h"
#include "uiparts/propedit/propertybagui.h"
#include "uiparts/propedit/uivaluetypes.h"

namespace {

using BagPtr = boost::intrusive_ptr<CQorPropertyBag>;
using PropPtr = boost::intrusive_ptr<CQorProperty>;

constexpr int kAppend = 0x7FFFFFFF;

CQorProperty* AddInt(CQorPropertyBag* bag, int id, const wchar_t* name, int value, DWORD flags = 0)
{
    auto* p = new CQorProperty(id, new CQorValueSimple(value), name, L"desc", flags);
    bag->AddProperty(p, kAppend);
    return p;
}

// A queue section with a timeout (id 1) and a name (id 2).
CQorPropertyBag* AddQueue(CQorPropertyBag* parent, const wchar_t* name, int timeout, DWORD flags = 0)
{
    auto* section = new CQorPropertyBag(7, name, nullptr, flags);
    parent->AddSubSection(section, kAppend);
    AddInt(section, 1, L"Timeout", timeout);
    section->AddProperty(new CQorProperty(2, new CQorValueSimple(name), L"Name"), kAppend);
    return section;
}

int IntOf(const CQorProperty* p) { return p->GetPropValue()->GetIntValue(); }

TEST(SelectionProperty, EqualAndDifferentMembers)
{
    BagPtr root(new CQorPropertyBag(0, L"Root"));
    CQorPropertyBag* a = AddQueue(root.get(), L"A", 30);
    CQorPropertyBag* b = AddQueue(root.get(), L"B", 30);
    CQorPropertyBag* c = AddQueue(root.get(), L"C", 45);

    CSelectionPropertyPtr same(new CSelectionProperty(a->FindProperty(1)));
    EXPECT_EQ(same->AddSimilarProperty(b->FindProperty(1)), 1);
    EXPECT_FALSE(same->IsFlagSet(QOR_PROPERTY_FLAG_MULTI_DIFFERENT));
    EXPECT_EQ(same->GetPropName(), CString(L" 2 x Timeout"));
    EXPECT_EQ(same->GetPropDescription(), CString(L"(Timeout, Timeout)"));
    same->SetPropValue(new CQorValueSimple(60));
    EXPECT_EQ(IntOf(a->FindProperty(1)), 60);
    EXPECT_EQ(IntOf(b->FindProperty(1)), 60);

    CSelectionPropertyPtr mixed(new CSelectionProperty(a->FindProperty(1)));
    ASSERT_EQ(mixed->AddSimilarProperty(c->FindProperty(1)), 1);
    EXPECT_TRUE(mixed->IsFlagSet(QOR_PROPERTY_FLAG_MULTI_DIFFERENT));
    mixed->UpdatePropValues();  // nothing pushed while they disagree
    EXPECT_EQ(IntOf(a->FindProperty(1)), 60);
    EXPECT_EQ(IntOf(c->FindProperty(1)), 45);
    mixed->SetPropValue(new CQorValueSimple(90));
    EXPECT_FALSE(mixed->IsFlagSet(QOR_PROPERTY_FLAG_MULTI_DIFFERENT));
    EXPECT_EQ(IntOf(a->FindProperty(1)), 90);
    EXPECT_EQ(IntOf(c->FindProperty(1)), 90);

    // Dissimilar: other id, other value type, id -1.
    EXPECT_EQ(mixed->AddSimilarProperty(a->FindProperty(2)), -1);
    PropPtr textOne(new CQorProperty(1, new CQorValueSimple(L"x"), L"Timeout"));
    EXPECT_EQ(mixed->AddSimilarProperty(textOne.get()), -1);
    PropPtr anon1(new CQorProperty(-1, new CQorValueSimple(1), L"N"));
    PropPtr anon2(new CQorProperty(-1, new CQorValueSimple(1), L"N"));
    CSelectionPropertyPtr anon(new CSelectionProperty(anon1.get()));
    EXPECT_EQ(anon->AddSimilarProperty(anon2.get()), -1);
    EXPECT_EQ(anon->AddSimilarProperty(nullptr), -1);
    EXPECT_EQ(anon->GetPropName(), CString(L"       N"));
}

TEST(SelectionProperty, NamesForManyMembers)
{
    struct Case {
        int n;
        const wchar_t* name;
        const wchar_t* description;
    };
    for (const Case& c : {Case{3, L" 3 x M1", L"(M1, M2, M3)"}, Case{7, L" 7 x M1", L"(M1, M2, M3, M4, M5 ...)"},
                          Case{12, L"12 x M1", L"(M1, M2, M3, M4, M5 ...)"}}) {
        std::vector<PropPtr> members;
        for (int i = 0; i < c.n; ++i) {
            CString name;
            name.Format(L"M%d", i + 1);
            members.emplace_back(new CQorProperty(4, new CQorValueSimple(1), name));
        }
        CSelectionPropertyPtr s(new CSelectionProperty(members[0].get()));
        for (int i = 1; i < c.n; ++i)
            ASSERT_EQ(s->AddSimilarProperty(members[i].get()), i);
        EXPECT_EQ(s->GetPropName(), CString(c.name));
        EXPECT_EQ(s->GetPropDescription(), CString(c.description));
    }
}

TEST(SelectionProperty, ReadOnlyMembersAndCompositeParts)
{
    BagPtr root(new CQorPropertyBag(0, L"Root"));
    CQorProperty* p1 = AddInt(root.get(), 3, L"Level", 1);
    CQorProperty* p2 = AddInt(root.get(), 3, L"Level", 1, QOR_PROPERTY_FLAG_READONLY);
    {
        CSelectionPropertyPtr s(new CSelectionProperty(p1));
        s->AddSimilarProperty(p2);
        EXPECT_FALSE(s->IsFlagSet(QOR_PROPERTY_FLAG_READONLY));
        s->SetPropValue(new CQorValueSimple(5));
        EXPECT_EQ(IntOf(p1), 5);
        EXPECT_EQ(IntOf(p2), 1);  // read-only members keep their value
    }
    CSelectionPropertyPtr both(new CSelectionProperty(p2));
    PropPtr p3(new CQorProperty(3, new CQorValueSimple(1), L"Level", nullptr,
                                QOR_PROPERTY_FLAG_READONLY | QOR_PROPERTY_FLAG_NO_DELETE));
    both->AddSimilarProperty(p3.get());
    EXPECT_TRUE(both->IsFlagSet(QOR_PROPERTY_FLAG_READONLY));
    EXPECT_TRUE(both->IsFlagSet(QOR_PROPERTY_FLAG_NO_DELETE));

    auto makeComposite = [](int a, int b, int c) {
        auto* v = new CQorValueComposite();
        v->AddValue(new CQorValueSimple(a), L"a", L"");
        v->AddValue(new CQorValueSimple(b), L"b", L"");
        v->AddValue(new CQorValueSimple(c), L"c", L"");
        return v;
    };
    PropPtr c1(new CQorProperty(9, makeComposite(1, 2, 3), L"Comp"));
    PropPtr c2(new CQorProperty(9, makeComposite(1, 7, 3), L"Comp"));
    CSelectionPropertyPtr comp(new CSelectionProperty(c1.get()));
    comp->AddSimilarProperty(c2.get());
    EXPECT_FALSE(comp->IsFlagSet(QOR_PROPERTY_FLAG_MULTI_DIFFERENT));
    auto* shared = dynamic_cast<CQorValueComposite*>(comp->GetPropValue());
    ASSERT_NE(shared, nullptr);
    EXPECT_FALSE(shared->IsValueFlagSet(0, QOR_PROPERTY_FLAG_MULTI_DIFFERENT));
    EXPECT_TRUE(shared->IsValueFlagSet(1, QOR_PROPERTY_FLAG_MULTI_DIFFERENT));
    shared->SetValue(0, new CQorValueSimple(10));
    comp->OnValueChanged();
    auto* v1 = dynamic_cast<CQorValueComposite*>(c1->GetPropValue());
    auto* v2 = dynamic_cast<CQorValueComposite*>(c2->GetPropValue());
    EXPECT_EQ(v1->GetValue(0)->GetIntValue(), 10);
    EXPECT_EQ(v2->GetValue(0)->GetIntValue(), 10);
    EXPECT_EQ(v1->GetValue(1)->GetIntValue(), 2);  // the differing part is left alone
    EXPECT_EQ(v2->GetValue(1)->GetIntValue(), 7);
}

TEST(SelectionPropertyBag, GroupsSimilarSections)
{
    BagPtr root(new CQorPropertyBag(0, L"Root"));
    CQorPropertyBag* a = AddQueue(root.get(), L"A", 30);
    CQorPropertyBag* b = AddQueue(root.get(), L"B", 40);
    auto* extra = new CQorProperty(99, new CQorValueSimple(1), L"Extra");
    b->AddProperty(extra, 0);  // no counterpart in A: left out
    CSelectionPropertyBagPtr group(new CSelectionPropertyBag(a));
    EXPECT_EQ(group->AddSimilarBag(b), 1);
    EXPECT_EQ(group->GetPropertiesCount(), 2);
    EXPECT_EQ(group->GetPropertyByIdx(0)->GetSimilarPropertiesCount(), 2);
    EXPECT_TRUE(group->GetPropertyByIdx(0)->IsFlagSet(QOR_PROPERTY_FLAG_MULTI_DIFFERENT));
    BagPtr filter(new CQorPropertyBagFilter(7, L"F"));
    EXPECT_EQ(group->AddSimilarBag(filter.get()), -1);  // other type
    EXPECT_EQ(group->AddSimilarBag(nullptr), -1);
}

TEST(PropertyBagSelection, SmartSelectAndCommands)
{
    BagPtr root(new CQorPropertyBag(0, L"Root"));
    CQorPropertyBag* q[3] = {AddQueue(root.get(), L"A", 1), AddQueue(root.get(), L"B", 2),
                             AddQueue(root.get(), L"C", 3)};
    CPropertyBagSelectionPtr smart(new CPropertyBagSelection());
    for (auto* s : q)
        EXPECT_EQ(smart->AddPropertyToSelection(s->FindProperty(1)), 0);
    EXPECT_EQ(smart->GetPropertiesCount(), 1);
    EXPECT_EQ(smart->GetPropertyByIdx(0)->GetSimilarPropertiesCount(), 3);
    EXPECT_FALSE(smart->CanCopy());

    CPropertyBagSelectionPtr plain(new CPropertyBagSelection());
    plain->SetSmartSelect(FALSE);
    for (auto* s : q)
        plain->AddPropertyToSelection(s->FindProperty(1));
    EXPECT_EQ(plain->GetPropertiesCount(), 3);
    EXPECT_EQ(plain->AddPropertyToSelection(nullptr), -1);

    // Deleting with an undeletable member: refused, nothing removed.
    q[1]->FindProperty(1)->SetFlags(QOR_PROPERTY_FLAG_NO_DELETE);
    CPropertyBagSelectionPtr del(new CPropertyBagSelection());
    del->AddPropertyToSelection(q[0]->FindProperty(1));
    del->AddPropertyToSelection(q[1]->FindProperty(1));
    EXPECT_FALSE(del->CanDelete());
    EXPECT_FALSE(del->Delete());
    EXPECT_NE(q[0]->FindProperty(1), nullptr);

    // A section group with one undeletable section: only the other goes.
    q[0]->SetFlags(QOR_PROPERTY_FLAG_NO_DELETE);
    CPropertyBagSelectionPtr sections(new CPropertyBagSelection());
    sections->AddBagToSelection(q[0]);
    sections->AddBagToSelection(q[2]);
    ASSERT_EQ(sections->GetBagsCount(), 1);
    EXPECT_TRUE(sections->CanDelete());
    EXPECT_TRUE(sections->Delete());
    EXPECT_EQ(root->GetNrSubsections(), 2);
    EXPECT_EQ(root->GetSubsectionIdx(q[0]), 0);
}

TEST(PropertyBagSelection, BagUIVetoesDeletion)
{
    BagPtr root(new CQorPropertyBag(0, L"Root"));
    struct Keeper : CQorPropertyBagUI {
        Keeper() : CQorPropertyBagUI(77) {}
        int OnPropertyDeleting(CQorProperty* p) override { return p->GetPropertyID() == 1 ? 0 : 1; }
    };
    boost::intrusive_ptr<Keeper> ui(new Keeper());
    ASSERT_TRUE(root->SetPropertyBagUI(ui.get()));
    EXPECT_TRUE(ui->IsFlagSet(QOR_PROPERTY_FLAG_HIDDEN));
    CQorPropertyBag* a = AddQueue(root.get(), L"A", 1);
    CPropertyBagSelectionPtr sel(new CPropertyBagSelection());
    sel->AddPropertyToSelection(a->FindProperty(1));
    sel->AddPropertyToSelection(a->FindProperty(2));
    EXPECT_TRUE(sel->Delete());
    EXPECT_NE(a->FindProperty(1), nullptr);  // vetoed
    EXPECT_EQ(a->FindProperty(2), nullptr);
    EXPECT_EQ(CQorPropertyBagUI::FindFor(a->FindProperty(1)), ui.get());

    // Clones never carry the UI object.
    BagPtr clone = root->ClonePropertyBag(nullptr);
    EXPECT_EQ(clone->GetPropertyBagUI(), nullptr);
    BagPtr lone(new CQorPropertyBag(0, L"Lone"));
    EXPECT_EQ(CQorPropertyBagUI::FindFor(lone.get()), nullptr);
}

TEST(PropertyBagSelection, PasteValueIntoSimilarProperties)
{
    BagPtr root(new CQorPropertyBag(0, L"Root"));
    CQorPropertyBag* q[3] = {AddQueue(root.get(), L"A", 1), AddQueue(root.get(), L"B", 2),
                             AddQueue(root.get(), L"C", 3)};
    CPropertyBagSelectionPtr sel(new CPropertyBagSelection());
    for (auto* s : q)
        sel->AddPropertyToSelection(s->FindProperty(1));
    CQorPropertyBag source(-1, L"");
    AddInt(&source, 1, L"Timeout", 120);
    ASSERT_TRUE(sel->CanPasteValue(&source));
    EXPECT_TRUE(sel->PasteValue(&source));
    for (auto* s : q)
        EXPECT_EQ(IntOf(s->FindProperty(1)), 120);
    EXPECT_EQ(IntOf(sel->GetPropertyByIdx(0)), 120);

    // A value of another type under the same id is not pasted.
    CQorPropertyBag wrong(-1, L"");
    wrong.AddProperty(new CQorProperty(1, new CQorValueSimple(L"ten"), L"Timeout"), kAppend);
    EXPECT_FALSE(sel->CanPasteValue(&wrong));
    EXPECT_FALSE(sel->PasteValue(&wrong));
    EXPECT_EQ(IntOf(q[0]->FindProperty(1)), 120);

    // Section values into a group of sections.
    CPropertyBagSelectionPtr sections(new CPropertyBagSelection());
    sections->AddBagToSelection(q[0]);
    sections->AddBagToSelection(q[1]);
    CQorPropertyBag holder(-1, L"");
    CQorPropertyBag* t = AddQueue(&holder, L"T", 7);
    ASSERT_TRUE(sections->CanPasteValue(&holder));
    EXPECT_TRUE(sections->PasteValue(&holder));
    EXPECT_EQ(IntOf(q[0]->FindProperty(1)), 7);
    EXPECT_EQ(IntOf(q[1]->FindProperty(1)), 7);
    EXPECT_EQ(q[1]->FindProperty(2)->GetPropValue()->GetStringValue(), CString(L"T"));
    (void)t;
}

TEST(PropertyBagSelection, PrepareForEditOpensASectionGroup)
{
    BagPtr root(new CQorPropertyBag(0, L"Root"));
    CQorPropertyBag* a = AddQueue(root.get(), L"A", 1, QOR_PROPERTY_FLAG_EXTRA_BUTTONS);
    CQorPropertyBag* b = AddQueue(root.get(), L"B", 2, QOR_PROPERTY_FLAG_EXTRA_BUTTONS);
    CPropertyBagSelectionPtr sel(new CPropertyBagSelection());
    sel->AddBagToSelection(a);
    sel->AddBagToSelection(b);
    CPropertyBagSelectionPtr edit = sel->PrepareForEdit();
    ASSERT_NE(edit, sel);
    ASSERT_EQ(edit->GetPropertiesCount(), 3);
    EXPECT_EQ(edit->GetPropertyByIdx(0), sel->GetBagByIdx(0)->GetPropertyByIdx(0));
    CSelectionProperty* move = edit->GetPropertyByIdx(2);
    EXPECT_EQ(move->GetPropName(), CString(L"       Move Up/Down"));
    auto* handle = dynamic_cast<CQorValueRearrangeProp*>(move->GetPropValue());
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->GetProperty(), a);

    CPropertyBagSelectionPtr props(new CPropertyBagSelection());
    props->AddPropertyToSelection(a->FindProperty(1));
    EXPECT_EQ(props->PrepareForEdit(), props);
}

// Two owners (as two editors) sharing the system clipboard.
class BagClipboardTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        format = ::RegisterClipboardFormat(QOR_PROPBAG_CLIPBOARD_FORMAT);
        ASSERT_NE(format, 0u);
        ASSERT_TRUE(first.CreateEx(0, AfxRegisterWndClass(0), L"First", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
        ASSERT_TRUE(second.CreateEx(0, AfxRegisterWndClass(0), L"Second", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    }
    void TearDown() override
    {
        first.DestroyWindow();
        second.DestroyWindow();
        UiTest::TearDown();
    }

    void PutBlock(UINT fmt, const std::vector<BYTE>& bytes)
    {
        ASSERT_TRUE(::OpenClipboard(first.GetSafeHwnd()));
        ::EmptyClipboard();
        HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size());
        ASSERT_NE(block, nullptr);
        std::memcpy(::GlobalLock(block), bytes.data(), bytes.size());
        ::GlobalUnlock(block);
        ASSERT_NE(::SetClipboardData(fmt, block), nullptr);
        ::CloseClipboard();
    }

    static std::vector<BYTE> BagBytes(CQorPropertyBag& bag)
    {
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            EXPECT_TRUE(bag.Save(ar).IsSuccess());
            ar.Close();
        }
        std::vector<BYTE> bytes(static_cast<std::size_t>(file.GetLength()));
        file.SeekToBegin();
        file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
        return bytes;
    }

    UINT format = 0;
    CWnd first;
    CWnd second;
};

TEST_F(BagClipboardTest, CopyASectionFromOneEditorAndPasteItIntoAnother)
{
    BagPtr left(new CQorPropertyBag(0, L"Left"));
    CQorPropertyBag* queue = AddQueue(left.get(), L"Sales", 25, QOR_PROPERTY_FLAG_NO_DELETE);
    queue->FindProperty(1)->SetFlags(QOR_PROPERTY_FLAG_NO_DELETE);
    BagPtr right(new CQorPropertyBag(0, L"Right"));
    CQorPropertyBag* r1 = AddQueue(right.get(), L"R1", 1);
    CQorPropertyBag* r2 = AddQueue(right.get(), L"R2", 2);

    CPropertyBagSelectionPtr leftSel(new CPropertyBagSelection());
    leftSel->AddBagToSelection(queue);
    boost::intrusive_ptr<CPropertyBagCopy> copy(new CPropertyBagCopy(format, &first));
    ASSERT_TRUE(leftSel->Copy(copy.get()));
    EXPECT_EQ(queue->GetParentSection(), left.get());  // still in its own bag
    ASSERT_TRUE(copy->CopyToClipboard());

    // The other editor pastes into two selected sections at once.
    CPropertyBagSelectionPtr rightSel(new CPropertyBagSelection());
    rightSel->AddBagToSelection(r1);
    rightSel->AddBagToSelection(r2);
    boost::intrusive_ptr<CPropertyBagCopy> target(new CPropertyBagCopy(format, &second));
    ASSERT_TRUE(rightSel->Paste(target.get()));
    for (CQorPropertyBag* r : {r1, r2}) {
        ASSERT_EQ(r->GetNrSubsections(), 1);
        CQorPropertyBag* pasted = r->GetSubsectionByIdx(0);
        EXPECT_EQ(pasted->GetPropName(), CString(L"Sales"));
        EXPECT_EQ(pasted->GetParentSection(), r);
        EXPECT_FALSE(pasted->IsFlagSet(QOR_PROPERTY_FLAG_NO_DELETE));  // cleared on the direct item
        EXPECT_TRUE(pasted->FindProperty(1)->IsFlagSet(QOR_PROPERTY_FLAG_NO_DELETE));
        EXPECT_EQ(IntOf(pasted->FindProperty(1)), 25);
    }
    // Each target got its own copy.
    EXPECT_NE(r1->GetSubsectionByIdx(0), r2->GetSubsectionByIdx(0));
    EXPECT_EQ(queue->GetParentSection(), left.get());
}

TEST_F(BagClipboardTest, PasteDecidesOnTheClipboardBagNotOnTheCopy)
{
    BagPtr right(new CQorPropertyBag(0, L"Right"));
    auto* target = new CQorPropertyBag(7, L"NoSections", nullptr, QOR_PROPERTY_FLAG_NO_ADD_SECTIONS);
    right->AddSubSection(target, kAppend);
    CPropertyBagSelectionPtr sel(new CPropertyBagSelection());
    sel->AddBagToSelection(target);

    // The clipboard holds a section, which the target refuses ...
    CPropertyBagCopy onClipboard(format, &first);
    BagPtr holder(new CQorPropertyBag(0, L"H"));
    onClipboard.AddSubSection(AddQueue(holder.get(), L"Q", 1), kAppend);
    PutBlock(format, BagBytes(onClipboard));

    // ... while the copy object holds a property the target would accept.
    boost::intrusive_ptr<CPropertyBagCopy> copy(new CPropertyBagCopy(format, &second));
    copy->AddProperty(holder->GetSubsectionByIdx(0)->FindProperty(1), kAppend);
    EXPECT_TRUE(sel->CanPaste(copy.get()));
    EXPECT_FALSE(sel->Paste(copy.get()));
    EXPECT_EQ(target->GetNrSubsections(), 0);
    EXPECT_EQ(target->GetNrProperties(), 0);
}

TEST_F(BagClipboardTest, ForeignOversizedAndTrailingBlocksAreRefused)
{
    BagPtr right(new CQorPropertyBag(0, L"Right"));
    CQorPropertyBag* r1 = AddQueue(right.get(), L"R1", 1);
    CPropertyBagSelectionPtr sel(new CPropertyBagSelection());
    sel->AddBagToSelection(r1);
    boost::intrusive_ptr<CPropertyBagCopy> copy(new CPropertyBagCopy(format, &second));

    CPropertyBagCopy valid(format, &first);
    BagPtr holder(new CQorPropertyBag(0, L"H"));
    AddInt(holder.get(), 5, L"Five", 5);
    valid.AddProperty(holder->FindProperty(5), kAppend);
    const std::vector<BYTE> good = BagBytes(valid);

    std::vector<BYTE> trailing = good;
    trailing.push_back(0);
    std::vector<BYTE> oversized(QOR_PROPBAG_CLIPBOARD_MAX_BYTES + 1, 0);
    std::memcpy(oversized.data(), good.data(), good.size());
    const std::vector<BYTE> foreign = {'h', 'e', 'l', 'l', 'o', 0, 1, 2, 3, 4, 5, 6, 7};
    std::vector<BYTE> twoItems;
    {
        CPropertyBagCopy both(format, &first);
        AddInt(holder.get(), 6, L"Six", 6);
        both.AddProperty(holder->FindProperty(5), kAppend);
        both.AddProperty(holder->FindProperty(6), kAppend);
        twoItems = BagBytes(both);
    }
    for (const std::vector<BYTE>* bytes : std::vector<const std::vector<BYTE>*>{&trailing, &oversized, &foreign, &twoItems}) {
        PutBlock(format, *bytes);
        EXPECT_FALSE(sel->Paste(copy.get())) << bytes->size();
        EXPECT_EQ(r1->GetNrProperties(), 2);
    }
    // Another format on the clipboard: nothing of ours to paste.
    PutBlock(::RegisterClipboardFormat(L"Someone Else's Format"), good);
    EXPECT_FALSE(sel->Paste(copy.get()));
    EXPECT_FALSE(copy->PasteFromClipboard(r1));

    // The same bytes under our format paste.
    PutBlock(format, good);
    EXPECT_TRUE(sel->Paste(copy.get()));
    EXPECT_EQ(r1->GetNrProperties(), 3);
    EXPECT_EQ(IntOf(r1->FindProperty(5)), 5);

    // Without an owner or format nothing is done.
    CPropertyBagCopy noOwner(format, nullptr);
    EXPECT_FALSE(noOwner.CopyToClipboard());
    EXPECT_FALSE(noOwner.PasteFromClipboard(r1));
}

}  // namespace
