// Shared states and shared arrays: the id index and what keeps it, sorted
// insertion by name, deep and shared copies, equality, and the stored forms
// (byte block and hexadecimal text), where a short read is a failure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corevalues/tests/value_kinds_test_util.h"
#include "corevalues/values/qorsharedstate.h"

using namespace kindtest;

namespace {

CQorSharedStatePtr State(int id, const wchar_t* name, DWORD text = 0, DWORD bk = 0)
{
    return new CQorSharedState(id, text, bk, name);
}

// Whether f raised an MFC exception (deleted here).
template <class F>
bool RaisesMfcException(F&& f)
{
    try {
        f();
    } catch (CException* e) {
        e->Delete();
        return true;
    }
    return false;
}

std::wstring Names(const CQorSharedStateArray& states)
{
    std::wstring names;
    for (int i = 0; i < states.GetCount(); ++i) {
        if (i > 0)
            names += L",";
        names += states.GetItemByPos(i)->GetName().GetStdString();
    }
    return names;
}

TEST(QorSharedStateTest, SortedInsertion)
{
    CQorSharedStateArray states;
    EXPECT_EQ(states.AddItemSorted(nullptr), 0);
    EXPECT_EQ(states.AddItemSorted(State(4, L"D")), 1);
    EXPECT_EQ(states.AddItemSorted(State(6, L"F")), 1);
    EXPECT_EQ(states.AddItemSorted(State(2, L"B")), 1);
    EXPECT_EQ(Names(states), L"B,D,F");
    EXPECT_EQ(states.AddItemSorted(State(3, L"C")), 1);
    EXPECT_EQ(Names(states), L"B,C,D,F");
    EXPECT_EQ(states.AddItemSorted(State(1, L"A")), 1);
    EXPECT_EQ(states.AddItemSorted(State(8, L"H")), 1);
    EXPECT_EQ(states.AddItemSorted(State(5, L"E")), 1);
    EXPECT_EQ(Names(states), L"A,B,C,D,E,F,H");
    EXPECT_EQ(states.GetItemByID(5)->GetName(), CString(L"E"));

    // Equal in every field: not added, its position returned.
    EXPECT_EQ(states.AddItemSorted(State(3, L"C")), 2);
    EXPECT_EQ(states.GetCount(), 7);
    // Same name, other colour: inserted beside the first.
    EXPECT_EQ(states.AddItemSorted(State(9, L"C", 1)), 1);
    EXPECT_EQ(Names(states), L"A,B,C,C,D,E,F,H");
    // Sorting last with an id already present: the index refuses it.
    EXPECT_EQ(states.AddItemSorted(State(1, L"Z")), 1);
    EXPECT_EQ(states.GetCount(), 8);

    // Code-unit order: upper case before lower case.
    CQorSharedStateArray order;
    order.AddItemSorted(State(1, L"alpha"));
    order.AddItemSorted(State(2, L"Zeta"));
    EXPECT_EQ(Names(order), L"Zeta,alpha");
}

TEST(QorSharedStateTest, IndexByIdAndLookups)
{
    CQorSharedStateArray states;
    EXPECT_EQ(states.AddItem(nullptr), 0);
    ASSERT_EQ(states.AddItem(State(1, L"Ready", 0x0000FF, 0xFFFFFF)), 1);
    ASSERT_EQ(states.AddItem(State(2, L"Busy")), 1);
    EXPECT_EQ(states.AddItem(State(1, L"Other")), 1);
    EXPECT_EQ(states.GetCount(), 2);
    EXPECT_EQ(states.GetItemNameFromID(1), CString(L"Ready"));

    EXPECT_EQ(states.UpsertItem(State(1, L"Renamed")), 1);
    EXPECT_EQ(states.GetItemByPos(0)->GetName(), CString(L"Renamed"));
    EXPECT_EQ(states.GetItemByID(1)->GetName(), CString(L"Renamed"));
    EXPECT_EQ(states.UpsertItem(State(3, L"New")), 1);
    EXPECT_EQ(states.GetCount(), 3);

    EXPECT_EQ(states.GetItemIDFromName(L"busy", 1), -1);
    EXPECT_EQ(states.GetItemIDFromName(L"busy", 0), 2);
    EXPECT_FALSE(states.GetItemByPos(3));
    EXPECT_FALSE(states.GetItemByPos(-1));
    EXPECT_TRUE(RaisesMfcException([&] { states.GetItemRefByPos(3); }));
    EXPECT_TRUE(states.GetItemNameFromID(42).IsEmpty());

    // The plain array operations do not tell the index.
    states.Add(State(7, L"Plain"));
    EXPECT_FALSE(states.GetItemByID(7));
    EXPECT_TRUE(states.GetItemByPos(3));
    EXPECT_FALSE(states.RemoveItemByID(7));
    EXPECT_EQ(states.GetCount(), 4);
    states.SwapItems(0, 3);
    EXPECT_EQ(states.GetAt(0)->GetID(), 7);
    states.SwapItems(0, 9);
    EXPECT_EQ(states.GetAt(0)->GetID(), 7);
    EXPECT_TRUE(RaisesMfcException([&] { states.SetAt(9, State(1, L"x")); }));

    EXPECT_TRUE(states.RemoveItemByID(2));
    EXPECT_FALSE(states.GetItemByID(2));
    states.RemoveItemByPos(0);  // the plain entry: id 7 was never indexed
    EXPECT_EQ(states.GetCount(), 2);
    states.RemoveItemByPos(5);

    CArray<int> ids;
    states.GetAllIDs(ids, false);
    ASSERT_EQ(ids.GetSize(), 2);
    CMap<int, int, int, int> idMap;
    states.GetAllIDs(idMap, true);
    EXPECT_EQ(idMap.GetCount(), 2);

    DWORD text = 11;
    DWORD bk = 22;
    states.GetAgentStatusColors(42, text, bk);
    EXPECT_EQ(text, 11u);
    EXPECT_EQ(bk, 22u);
    states.UpsertItem(State(1, L"Ready", 0x0000FF, 0xFFFFFF));
    states.GetAgentStatusColors(1, text, bk);
    EXPECT_EQ(text, 0x0000FFu);
    EXPECT_EQ(bk, 0xFFFFFFu);
    EXPECT_EQ(states.GetAgentStateString(1), CString(L"Ready"));
    EXPECT_TRUE(states.GetAgentStateString(42).IsEmpty());

    states.RemoveAll();
    EXPECT_EQ(states.GetCount(), 0);
    EXPECT_FALSE(states.GetItemByID(1));
}

TEST(QorSharedStateTest, CopiesAndEquality)
{
    CQorSharedStateArray states;
    states.AddItemSorted(State(1, L"A", 1, 2));
    states.AddItemSorted(State(2, L"B"));

    CQorSharedStateArray deep(states);
    EXPECT_NE(deep.GetItemByID(1), states.GetItemByID(1));
    EXPECT_TRUE(deep == states);
    deep.GetItemByID(1)->SetTextColor(9);
    EXPECT_TRUE(deep != states);

    CQorSharedArray<CQorSharedStatePtr> shared(states);
    EXPECT_EQ(shared.GetItemByID(1), states.GetItemByID(1));

    CQorSharedStateArray moved(std::move(deep));
    EXPECT_EQ(deep.GetCount(), 0);
    EXPECT_EQ(moved.GetCount(), 2);
    EXPECT_EQ(moved.GetItemByID(1)->GetTextColor(), 9u);

    CQorSharedStateArray reversed;
    reversed.AddItem(State(2, L"B"));
    reversed.AddItem(State(1, L"A", 1, 2));
    EXPECT_TRUE(reversed != states);

    EXPECT_EQ(*State(1, L"a"), *State(1, L"a"));
    EXPECT_NE(*State(1, L"a"), *State(1, L"A"));
    EXPECT_EQ(states.GetItemByID(1)->CompareName(L"a", 0), 1);
    EXPECT_EQ(states.GetItemByID(1)->CompareName(L"a", 1), 0);
    EXPECT_FALSE(states.GetItemByID(1)->IsDeleted());
    EXPECT_EQ(states.Append(reversed), 2);
}

TEST(QorSharedStateTest, BytesAndTextRoundTrip)
{
    CQorSharedStateArray states;
    states.AddItemSorted(State(3, L"ab", 255, 16777215));
    CSmartBufferPtr saved = states.Save();
    ASSERT_TRUE(saved);
    const std::string hex = "00 01 00 00 00 00 03 00 00 00 FF 00 00 00 FF FF FF 00 " + W("ab");
    const BYTE* start = saved->GetReadBuffer(0);
    EXPECT_EQ(Hex(Bytes(start, start + saved->GetUsedSize())), hex.substr(0, hex.size() - 1));

    std::string lower;
    for (char c : hex)
        if (c != ' ')
            lower.push_back(static_cast<char>(c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c));
    const CString text = states.ToString();
    EXPECT_EQ(CStringA(text).GetStdString(), lower);

    CQorSharedStateArray back;
    ASSERT_EQ(back.FromString(text), 1);
    EXPECT_TRUE(back == states);
    EXPECT_EQ(back.GetItemByID(3)->GetBkColor(), 16777215u);

    CQorSharedStateArray fromBytes;
    ASSERT_EQ(fromBytes.Load(saved.get()), 1);
    EXPECT_TRUE(fromBytes == states);
    EXPECT_EQ(fromBytes.Load(nullptr), 1);
    EXPECT_EQ(fromBytes.GetCount(), 1);

    EXPECT_EQ(back.FromString(L"abc"), 0);
    EXPECT_EQ(back.FromString(L"zz"), 0);
    EXPECT_EQ(back.FromString(L""), 1);
    EXPECT_EQ(back.GetCount(), 1);
}

// A stream that holds fewer states than it announces is a failure, and the
// array keeps what it had.
TEST(QorSharedStateTest, ShortReadsFailAndKeepTheArray)
{
    CQorSharedStateArray states;
    states.AddItemSorted(State(1, L"keep"));
    const std::string oneState = "00 03 00 00 00 FF 00 00 00 FF FF FF 00 " + W("ab");
    const std::string cases[] = {
        "00 03 00 00 00 " + oneState,                      // says 3, holds 1
        "00 01 00 00 00 00 03 00 00 00 FF 00",             // cut inside a state
        "00 01 00 00 00 05 03 00 00 00 FF 00 00 00 FF FF FF 00 00",  // unknown state version
        "01 00 00 00 00",                                  // unknown array version
        "00 FF FF FF 7F " + oneState,                      // a count the bytes cannot back
        "00 FF FF FF FF",                                  // negative count
    };
    for (const std::string& hex : cases) {
        SCOPED_TRACE(hex);
        Bytes bytes = FromHex(hex);
        CSmartBufferPtr buffer(new CSmartBuffer(1, bytes.data(), static_cast<int>(bytes.size())));
        EXPECT_EQ(states.Load(buffer.get()), 0);
        ASSERT_EQ(states.GetCount(), 1);
        EXPECT_EQ(states.GetItemByPos(0)->GetName(), CString(L"keep"));
    }
    // The complete form replaces the states.
    Bytes good = FromHex("00 01 00 00 00 " + oneState);
    CSmartBufferPtr buffer(new CSmartBuffer(1, good.data(), static_cast<int>(good.size())));
    EXPECT_EQ(states.Load(buffer.get()), 1);
    EXPECT_EQ(Names(states), L"ab");
    EXPECT_EQ(states.GetItemByID(3)->GetName(), CString(L"ab"));
    EXPECT_FALSE(states.GetItemByID(1));
}

}  // namespace
