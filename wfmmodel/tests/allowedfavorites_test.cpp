// Allowed intervals (first claim wins) and favourite lists.
#include <gtest/gtest.h>

#include "wfmmodel/settings/wfmallowedintervals.h"
#include "wfmmodel/settings/wfmfavorites.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;
using boost::intrusive_ptr;

namespace {

CWfmTimeInterval H(int h1, int m1, int h2, int m2)
{
    return CWfmTimeInterval(T(2026, 3, 30, h1, m1), T(2026, 3, 30, h2, m2));
}

std::vector<CWfmTimeInterval> V(const CWfmAllowedIntervals::List& l)
{
    std::vector<CWfmTimeInterval> v;
    for (INT_PTR i = 0; i < l.GetSize(); ++i)
        v.push_back(l[i]);
    return v;
}

TEST(WfmAllowedIntervalsTest, FirstClaimWins)
{
    CWfmAllowedIntervals a;
    CWfmAllowedIntervals::List working;
    working.Add(H(9, 0, 12, 0));
    working.Add(H(13, 0, 17, 0));
    a.Initialize(H(8, 0, 18, 0), working);
    EXPECT_EQ(V(a.GetIntervalsDeny()), (std::vector<CWfmTimeInterval>{H(8, 0, 9, 0), H(12, 0, 13, 0), H(17, 0, 18, 0)}));
    a.AddIntervalAllow(H(11, 0, 14, 0));
    EXPECT_EQ(V(a.GetIntervalsAllow()), (std::vector<CWfmTimeInterval>{H(11, 0, 12, 0), H(13, 0, 14, 0)}));
    a.AddIntervalDeny(H(10, 0, 11, 30));
    EXPECT_EQ(V(a.GetIntervalsDeny()),
              (std::vector<CWfmTimeInterval>{H(8, 0, 9, 0), H(10, 0, 11, 0), H(12, 0, 13, 0), H(17, 0, 18, 0)}));
    a.AddIntervalDeny(H(18, 0, 19, 0));  // meets the bounds only at their end
    a.Finalize();
    EXPECT_EQ(V(a.GetIntervalsAllow()), (std::vector<CWfmTimeInterval>{H(9, 0, 10, 0), H(11, 0, 12, 0), H(13, 0, 17, 0)}));

    CWfmAllowedIntervals::List list;
    list.Add(H(10, 0, 11, 0));
    CWfmAllowedIntervals::AddInterval(list, H(9, 0, 10, 0));
    EXPECT_EQ(V(list), (std::vector<CWfmTimeInterval>{H(9, 0, 11, 0)}));
    list.Add(H(12, 0, 13, 0));
    CWfmAllowedIntervals::AddInterval(list, H(8, 0, 14, 0));
    EXPECT_EQ(V(list), (std::vector<CWfmTimeInterval>{H(8, 0, 14, 0)}));
    CWfmAllowedIntervals::RemoveInterval(list, H(14, 0, 15, 0));
    EXPECT_EQ(V(list), (std::vector<CWfmTimeInterval>{H(8, 0, 14, 0)}));
    CWfmAllowedIntervals::List empty;
    CWfmAllowedIntervals::RemoveInterval(empty, H(8, 0, 9, 0));
    EXPECT_EQ(empty.GetSize(), 0);

    CWfmAllowedIntervals none;
    none.Initialize(H(8, 0, 18, 0), CWfmAllowedIntervals::List());
    none.Finalize();
    EXPECT_EQ(none.GetIntervalsAllow().GetSize(), 0);
}

intrusive_ptr<CWfmDisplayFavoriteAgentsList> L(int id, int owner, int pub)
{
    intrusive_ptr<CWfmDisplayFavoriteAgentsList> l(new CWfmDisplayFavoriteAgentsList(id, owner, L"n"));
    l->SetIsPublic(pub);
    return l;
}

std::vector<int> Ids(const CWfmDisplayFavoritesListArray& a)
{
    std::vector<int> ids;
    for (int i = 0; i < a.GetCount(); ++i)
        ids.push_back(a[i]->GetID());
    return ids;
}

TEST(WfmFavoritesTest, OwnAndPublicLists)
{
    CWfmDisplayFavoriteAgentsMng mng;
    intrusive_ptr<CWfmDisplayFavoritesListArray> seven(new CWfmDisplayFavoritesListArray), nine(new CWfmDisplayFavoritesListArray);
    seven->Add(L(1, 7, 0));
    seven->Add(L(2, 7, 1));
    nine->Add(L(3, 9, 1));
    nine->Add(L(4, 9, 0));
    mng.AddData(7, seven);
    mng.AddData(9, nine);
    EXPECT_EQ(Ids(*mng.GetAllFavoritesList(7)), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Ids(*mng.GetAllFavoritesList(9)), (std::vector<int>{3, 4, 2}));
    EXPECT_EQ(mng.GetListById(4)->GetOwner(), 9);

    CWfmDisplayFavoritesListArray mixed;
    for (auto [id, owner] : {std::pair{1, 7}, std::pair{2, 9}, std::pair{3, 7}, std::pair{4, 5}})
        mixed.Add(L(id, owner, 0));
    mixed.RemoveSharedLists(7);
    EXPECT_EQ(Ids(mixed), (std::vector<int>{1, 3}));
    EXPECT_EQ(mixed.MoveListPosition(-1, 0), 0);
    EXPECT_EQ(mixed.MoveListPosition(2, 1), 0);
    EXPECT_EQ(mixed.MoveListPosition(0, 1), 0);
    EXPECT_EQ(mixed.MoveListPosition(0, 0), 1);
    EXPECT_EQ(Ids(mixed), (std::vector<int>{3, 1}));
    EXPECT_EQ(mixed.IsValidName(L"N"), 1);
    EXPECT_EQ(mixed.IsValidName(L"n"), 0);
    mixed[0]->SetID(-3);
    EXPECT_EQ(mixed[0]->GetID(), 3);

    seven->GetAt(0)->AddHumanRes(CWfmHumanResIdentifier(4, 100));
    const Bytes bytes = Store([&](CArchive& ar) { mng.SerializeQor(ar); });
    CWfmDisplayFavoriteAgentsMng back;
    Load(bytes, [&](CArchive& ar) { EXPECT_FALSE(back.SerializeQor(ar).IsFailed()); });
    EXPECT_TRUE(back == mng);
}

}  // namespace
