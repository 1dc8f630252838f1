// The call-type predicates as a table, the last client dialed, and the small shared records.
#include <gtest/gtest.h>

#include <utility>

#include "sharedcore/business/calltype.h"
#include "sharedcore/business/sharedrecords.h"

TEST(CallType, PredicatesTable)
{
    // invalid, inbound, outbound, manual, extension, predictive, server, ring
    struct Row {
        int type;
        int flags[8];
    };
    const Row rows[] = {
        {-2, {1, 0, 0, 0, 0, 0, 0, 0}}, {-1, {1, 0, 0, 0, 0, 0, 0, 0}}, {1, {0, 1, 0, 0, 0, 0, 1, 0}},
        {2, {0, 0, 0, 0, 0, 0, 1, 0}},  {3, {0, 0, 1, 0, 0, 1, 1, 0}},  {4, {0, 0, 1, 1, 0, 0, 0, 1}},
        {7, {0, 0, 1, 1, 0, 0, 0, 1}},  {8, {0, 0, 1, 0, 0, 0, 1, 0}},  {9, {0, 0, 1, 0, 1, 0, 1, 1}},
        {10, {0, 0, 1, 0, 0, 0, 1, 0}}, {11, {0, 1, 0, 0, 1, 0, 1, 1}}, {12, {0, 0, 0, 0, 0, 0, 1, 0}},
    };
    for (const Row& r : rows) {
        const T_CALL_TYPE t(static_cast<ENUM_CALL_TYPE>(r.type));
        const int got[8] = {t.IsInvalidCall(),   t.IsInboundCall(),    t.IsOutboundCall(),
                            t.IsManualCall(),    t.IsExtensionCall(),  t.IsPredictiveCall(),
                            t.IsServerGeneratedCall(), t.ShouldGenerateRing()};
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(got[i], r.flags[i]) << "type " << r.type << " predicate " << i;
    }
    T_CALL_TYPE reset(static_cast<ENUM_CALL_TYPE>(3));
    reset.Reset();
    EXPECT_TRUE(reset.IsInvalidCall());
    EXPECT_TRUE(T_CALL_TYPE().IsInvalidCall());
}

TEST(CallType, LastClient)
{
    CLastClientData last;
    last.m_nCTID = 77;
    last.Set(CString(L"+15550100"), 4, -1, 2);
    EXPECT_FALSE(last.HasLeadID());
    EXPECT_EQ(last.m_nCTID, 77);
    EXPECT_EQ(last.m_nQueueID, 4);
    last.Set(CString(L"+15550100"), 4, 9, 2);
    EXPECT_TRUE(last.HasLeadID());
}

TEST(SharedRecords, CopiesShareSendParametersAndMovesEmptyTheSource)
{
    CCommPack pack;
    pack.m_pSendParams = new CSendParams();
    pack.m_strText = L"push";
    {
        CCommPack copy = pack;
        EXPECT_EQ(copy.m_pSendParams.get(), pack.m_pSendParams.get());
        EXPECT_EQ(pack.m_pSendParams->GetRefCount(), 2);
    }
    EXPECT_EQ(pack.m_pSendParams->GetRefCount(), 1);

    CDBExtraColumns columns;
    CDBColumnDesc badge;
    badge.m_name = L"Badge";
    columns.m_columns[CDBExtraColumns::COLUMN_TYPE_1].push_back(badge);
    CDBExtraColumns copy(columns);
    EXPECT_EQ(copy.m_columns[1].size(), 1u);
    CDBExtraColumns moved(std::move(columns));
    EXPECT_EQ(moved.m_columns[1].size(), 1u);
    EXPECT_TRUE(columns.m_columns[1].empty());

    EXPECT_FALSE(CQueueIDOrName().HasID());
    EXPECT_TRUE(CQueueIDOrName(4) == CQueueIDOrName(4));
    EXPECT_FALSE(CQueueIDOrName(L"Sales") == CQueueIDOrName(L"sales"));
    EXPECT_EQ(S_SHORTCUTS().m_nNumber, -1);
    EXPECT_EQ(OUT_QUEUE_DESC().m_nQueueID, -1);
    EXPECT_EQ(CALLER_DATA().m_bOnHold, 0);
}
