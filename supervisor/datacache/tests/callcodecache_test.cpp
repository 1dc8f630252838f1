// Call codes, call-code trees and their bindings: the caches' own rules,
// the full loads of the re-cache (a refused list fails, the default code
// stays), and the merges of the notification re-sync, which keep cached
// objects in place and tell every window at once.
#include <gtest/gtest.h>

#include "cachecompare.h"
#include "cachetestserver.h"
#include "sharedcore/entities/callcodearrays.h"
#include "sharedcore/framework/zunconstants.h"

namespace {

TEST(CallCodeArrays, CodesKeepTheirObjectsAndRefuseTakenIdsAndNames)
{
    CQorSharedCallCodesArray codes;
    EXPECT_EQ(codes.GetMaxCallCodesWidth(), 0);
    ASSERT_TRUE(codes.AddNewCallCode(1, L"Default", 0));
    ASSERT_TRUE(codes.AddNewCallCode(5, L"Sale", 3));
    EXPECT_EQ(codes.AddNewCallCode(0, L"Next", 0)->GetID(), 6);
    EXPECT_FALSE(codes.AddNewCallCode(5, L"Taken", 0));
    EXPECT_EQ(codes.GetCallCode(5)->GetName(), L"Sale");

    CQorSharedCallCodePtr held = codes.GetCallCode(5);
    CQorSharedCallCode renamed(CCallCodeDesc(5, L"Closed sale"));
    EXPECT_EQ(codes.AddCallCode(renamed, 0), 0);
    EXPECT_EQ(held->GetName(), L"Sale");
    EXPECT_EQ(codes.AddCallCode(renamed, 1), 1);
    EXPECT_EQ(held->GetName(), L"Closed sale");  // the same object, new values
    EXPECT_EQ(codes.GetCount(), 3);

    EXPECT_FALSE(codes.UpdateCallCode_(5, L"Next", 0, 0));     // another code's name
    EXPECT_TRUE(codes.UpdateCallCode_(5, L"CLOSED SALE", 0, 0)); // only the case differs
    EXPECT_FALSE(codes.UpdateCallCode_(77, L"Nobody", 0, 0));
    EXPECT_TRUE(codes.OnCallCodeChanged_(8, L"Arrived", 0, 0));
    EXPECT_EQ(codes.OnCallCodeChanged_(8, L"Arrived", 0, 1)->GetName(), L"Arrived");  // the one removed
    EXPECT_FALSE(codes.GetCallCode(8));
    EXPECT_EQ(codes.GetMaxCallCodesWidth(), 11);
}

TEST(CallCodeArrays, BindingsAreKeyedByCodeQueueAndTypeAndTreesAddTheirCodes)
{
    CQorSharedTreeCallCodesArray trees;
    CQorSharedCallCodesArray codes;
    CQorSharedCallCodeBindingsArray bindings(&trees, &codes);
    auto row = [](int node, int parent, const wchar_t* name, int code) {
        CTreeNodeData d;
        d.m_nTreeID = 5;
        d.m_nNodeID = node;
        d.m_nParentNodeID = parent;
        d.m_data = CCallCodeDesc(code, name);
        return d;
    };
    // A folder with one leaf; the leaf before its folder is dropped.
    ASSERT_EQ(trees.ConstructTreeCallCodesStructure(5, {row(-1, -1, L"Sales", -1), row(0, -1, L"Won", -1),
                                                        row(1, 0, L"Sale", 7)}),
              1);
    std::set<int> used;
    trees.GetUsedCallCodeIDs(5, used);
    EXPECT_EQ(used, std::set<int>{7});
    CQorSharedTreeCallCodesArray other;
    other.ConstructTreeCallCodesStructure(5, {row(-1, -1, L"Sales", -1), row(1, 0, L"Sale", 7), row(0, -1, L"Won", -1)});
    used.clear();
    other.GetUsedCallCodeIDs(5, used);
    EXPECT_TRUE(used.empty());

    int existed = -1;
    bindings.AddNewBinding(3, 12, CALLCODE_BINDING_CODE, 0, &existed);
    EXPECT_EQ(existed, 0);
    bindings.AddNewBinding(3, 12, CALLCODE_BINDING_CODE, 0, &existed);
    EXPECT_EQ(existed, 1);
    bindings.AddNewBinding(5, 12, CALLCODE_BINDING_TREE, 0, nullptr);
    bindings.AddNewBinding(3, 14, CALLCODE_BINDING_TREE, 0, nullptr);
    EXPECT_EQ(bindings.GetCount(), 3);
    std::set<int> offered;
    bindings.GetQueueCallCodeIDs(12, offered);
    EXPECT_EQ(offered, (std::set<int>{3, 7}));
    EXPECT_EQ(bindings.IsTreeBoundOnQueue(5, 12), 1);

    std::vector<CQorSharedCallCodeBinding> ofQueue;
    bindings.GetBindings(CCallCodeBindKey(-1, 12, CALLCODE_BINDING_NONE), ofQueue);
    EXPECT_EQ(ofQueue.size(), 2u);
    // Deleting code 3 takes its code binding only, not tree 3's.
    bindings.DeleteCallCode(3, 0);
    EXPECT_FALSE(bindings.GetBinding(3, 12, CALLCODE_BINDING_CODE));
    EXPECT_TRUE(bindings.GetBinding(3, 14, CALLCODE_BINDING_TREE));

    EXPECT_EQ(trees.CreateUniqueName(L"Sales", -1), L"Sales 1");
    EXPECT_EQ(trees.CreateUniqueName(L"Sales", 5), L"Sales");
    EXPECT_EQ(trees.CopyTreeCallCodes_(trees.GetTreeCallCodesByID(5))->GetName(), L"Sales Copy");
    EXPECT_EQ(trees.SaveTreeCallCodes(new CQorSharedTreeCallCodesNode(9), 0), 0);
    EXPECT_EQ(trees.GetCount(), 1);
}

struct Listener : CDataItem {
    int told = 0;
    void OnDataRefresh() override { ++told; }
};

TEST(CallCodeCache, TheReCacheHoldsTheCentresCodesAndNotificationsMergeInPlace)
{
    QOR_REQUIRE_CACHE_DOUBLE(server);
    CDataManager& cache = CDataManager::GetInstance();
    ASSERT_TRUE(cache.LoadAllCallCodes(nullptr));
    ASSERT_TRUE(cache.LoadAllTreeCallCodes(nullptr));
    ASSERT_TRUE(cache.LoadAllCallCodeBindings(nullptr));
    const auto codes = cachetest::SeedRows(connect_, L"SELECT CALLCODE, CALLCODEDETAILS FROM CallCodes");
    EXPECT_EQ(cache.m_callCodes.GetCount(), static_cast<int>(codes.size()));
    for (const auto& row : codes) {
        CString details;
        EXPECT_TRUE(cache.GetCallCodeDetails(cachetest::Id(row[0]), details));
        EXPECT_EQ(details, row[1]);
    }
    EXPECT_EQ(cache.m_treeCallCodes.GetCount(),
              static_cast<int>(cachetest::SeedRows(connect_, L"SELECT DISTINCT TREEID FROM tblTreeCallCodes").size()));
    std::vector<CTreeNodeData> rows;
    cache.m_treeCallCodes.GetTreeCallCodesByID(1)->GetTreeStructure(rows);
    EXPECT_EQ(rows.size(), cachetest::SeedRows(connect_, L"SELECT NODEID FROM tblTreeCallCodes WHERE TREEID = 1").size());
    EXPECT_EQ(cache.m_callCodeBindings.GetCount(),
              static_cast<int>(cachetest::SeedRows(connect_, L"SELECT CALLCODE FROM CallCodesBindings").size()));

    // One code merged into its cached object; the windows hear at once.
    Listener listener;
    CQorSharedCallCodePtr held = cache.m_callCodes.GetCallCode(5);
    const auto stamp = cache.GetChangeStamp(DATA_STAMP_CALLCODES);
    JSONDOCUMENT one;
    one.Parse(R"({"ID":5,"Name":"Closed","Action":2})");
    EXPECT_EQ(cache.UpdateCallCodes({5, L"v1/callcodes/5", "CallCode"}, one), -2);
    EXPECT_EQ(held->GetName(), L"Closed");
    EXPECT_EQ(held.get(), cache.m_callCodes.GetCallCode(5).get());
    EXPECT_NE(cache.GetChangeStamp(DATA_STAMP_CALLCODES), stamp);
    EXPECT_EQ(listener.told, 1);

    // The whole collection answered empty: nothing is left of any kind.
    JSONDOCUMENT none;
    none.Parse("[]");
    cache.UpdateCallCodes({-1, L"v1/callcodes", "CallCode"}, none);
    cache.UpdateTreeCallCodes({-1, L"v1/treecallcodes", "TreeCallCode"}, none);
    cache.UpdateCallCodesBindings({-1, L"v1/callcodesbindings", "CallCodeBindings"}, none);
    EXPECT_EQ(cache.m_callCodes.GetCount(), 0);
    EXPECT_EQ(cache.m_treeCallCodes.GetCount(), 0);
    EXPECT_EQ(cache.m_callCodeBindings.GetCount(), 0);
    EXPECT_EQ(listener.told, 4);
    EXPECT_EQ(cache.RemoveCallCodes({}), -2);
    EXPECT_EQ(listener.told, 4);
}

TEST(CallCodeCache, ARefusedListFailsAndLeavesOnlyTheDefaultCode)
{
    QOR_REQUIRE_CACHE_DOUBLE(server, "--fault", "v1/callcodes=500");
    CDataManager& cache = CDataManager::GetInstance();
    EXPECT_FALSE(cache.LoadAllCallCodes(nullptr));
    ASSERT_EQ(cache.m_callCodes.GetCount(), 1);
    EXPECT_EQ(cache.m_callCodes.GetCallCode(1)->GetName(), DEFAULT_CALLCODENAME);
    // Bindings that bring none still make sure of the default code.
    cache.m_callCodes.RemoveAll();
    EXPECT_FALSE(cache.LoadAllCallCodeBindings(nullptr));  // v1/callcodesbindings starts with the faulted path
    EXPECT_TRUE(cache.m_callCodes.GetCallCode(1));
}

}  // namespace
