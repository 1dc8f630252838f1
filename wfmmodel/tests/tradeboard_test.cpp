// The shift-trade board: indexes kept in step by additions and removals,
// agents created and dropped with their trades, the board's form.
#include <gtest/gtest.h>

#include "wfmmodel/container/wfmtradeboard.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;
using boost::intrusive_ptr;

namespace {

intrusive_ptr<CWfmShiftTradeRequest> RequestWithOffers()
{
    intrusive_ptr<CWfmShiftTradeRequest> r(
        new CWfmShiftTradeRequest(1, 7, CWfmScheduleShift(1, CWfmTimeInterval(T(2026, 3, 9, 8), T(2026, 3, 9, 16)), 10),
                                  T(2026, 3, 1)));
    for (int agent : {8, 9})
        r->AddTradeOffer(new CWfmShiftTradeOffer(
            agent * 10, 1, agent, CWfmScheduleShift(1, CWfmTimeInterval(T(2026, 3, 10, 8), T(2026, 3, 10, 16)), agent * 100),
            T(2026, 3, 2)));
    return r;
}

TEST(WfmTradeBoardTest, IndexesAgentsAndRemovals)
{
    CWfmAgentsShiftTradeData board;
    auto request = RequestWithOffers();
    ASSERT_EQ(board.AddTradeRequest(request, 0), 1);
    EXPECT_EQ(board.GetDataCount(), 3);
    EXPECT_TRUE(board.GetTradeOffer(80));
    EXPECT_TRUE(board.GetActiveShiftOffer(8, 800));
    EXPECT_EQ(board.GetActiveShiftRequest(7, 10), request);
    EXPECT_EQ(board.AddTradeRequest(request, 0), 0);
    EXPECT_EQ(board.GetRequestAgentID(1), 7);

    request->SetOfferStatus(90, KWFM_TRADE_CANCELED, T(2026, 3, 3));
    CWfmAgentTradeList::Offers offers;
    board.GetActiveAgentOffers(9, offers);
    EXPECT_EQ(offers.GetSize(), 1);  // whatever the status
    EXPECT_FALSE(board.GetActiveShiftOffer(9, 900));

    // A new offer for a known request, then the same id again.
    intrusive_ptr<CWfmShiftTradeOffer> extra(new CWfmShiftTradeOffer(
        55, 1, 5, CWfmScheduleShift(1, CWfmTimeInterval(T(2026, 3, 11, 8), T(2026, 3, 11, 16)), 500), T(2026, 3, 2)));
    EXPECT_EQ(board.AddTradeOffer(extra, 1), 1);
    EXPECT_EQ(board.AddTradeOffer(extra, 1), 0);
    EXPECT_EQ(request->GetOffersCount(), 3);

    EXPECT_EQ(board.DeleteTradeRequest(1), 1);
    EXPECT_EQ(board.GetDataCount(), 0);
    EXPECT_FALSE(board.GetTradeOffer(80));
    EXPECT_EQ(board.DeleteTradeOffer(80), 0);

    CWfmAgentsShiftTradeData onlyRequests;
    ASSERT_EQ(onlyRequests.AddTradeRequest(RequestWithOffers(), 1), 1);
    EXPECT_EQ(onlyRequests.GetDataCount(), 1);
    EXPECT_FALSE(onlyRequests.GetTradeOffer(80));
}

TEST(WfmTradeBoardTest, FormRebuildsTheBoardFromTheRequests)
{
    CWfmAgentsShiftTradeData board;
    board.AddTradeRequest(RequestWithOffers(), 0);
    const Bytes written = Store([&](CArchive& ar) { board.SerializeQor(ar); });
    CWfmAgentsShiftTradeData back;
    CQorError err;
    Load(written, [&](CArchive& ar) { err = back.SerializeQor(ar); });
    ASSERT_FALSE(err.IsFailed()) << CStringA(err.GetDisplayName()).GetString();
    EXPECT_EQ(back.GetDataCount(), 3);
    EXPECT_TRUE(back.GetTradeOffer(90));
    // Agents 8 and 9 hold only offers: written with a request count of 0.
    const Bytes head = B().u8(1).i32(3).i32(1);
    EXPECT_EQ(Bytes(written.begin(), written.begin() + 9), head);
    ExpectTruncationsFail(written, [] { return CWfmAgentsShiftTradeData(); });

    CWfmAgentsShiftTradeData old;
    Load(B().u8(0).get(), [&](CArchive& ar) { err = old.SerializeQor(ar); });
    EXPECT_EQ(err.GetCode(), static_cast<LONG>(E_NOTIMPL));
    CWfmAgentTradeList list;
    Load(B().u8(0).get(), [&](CArchive& ar) { err = list.SerializeQor(ar); });
    EXPECT_EQ(err.GetCode(), static_cast<LONG>(E_NOTIMPL));
}

}  // namespace
