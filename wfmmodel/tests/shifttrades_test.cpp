// Shift trades: accepting, switching and withdrawing offers, the repair of
// a vanished acceptance, the command questions, target checks and forms.
#include <gtest/gtest.h>

#include "wfmmodel/container/wfmshifttrades.h"
#include "wfmmodel/tests/testcontainer.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;
using boost::intrusive_ptr;

namespace {

CWfmScheduleShift Shift(int id, const CQorTime& a, const CQorTime& b, int type = 1)
{
    return CWfmScheduleShift(type, CWfmTimeInterval(a, b), id);
}

class ShiftTradesTest : public ::testing::Test
{
protected:
    ShiftTradesTest() : m_request(new CWfmShiftTradeRequest(1, 7, Shift(10, T(2026, 3, 9, 8), T(2026, 3, 9, 16)), T(2026, 3, 1)))
    {
        for (int id : {5, 7})
            m_request->AddTradeOffer(new CWfmShiftTradeOffer(id, 1, 20 + id, Shift(30 + id, T(2026, 3, 10, 8), T(2026, 3, 10, 16)), T(2026, 3, 2)));
    }
    PinnedZone m_zone{"Europe/Berlin"};
    intrusive_ptr<CWfmShiftTradeRequest> m_request;
};

TEST_F(ShiftTradesTest, AcceptSwitchWithdrawAndRepair)
{
    auto& r = *m_request;
    EXPECT_EQ(r.GetTradeOffer(5)->GetOfferDate(), T(2026, 3, 2));
    EXPECT_TRUE(r.GetTradeOffer(5)->IsActive());
    EXPECT_TRUE(r.CanAcceptOffer(5));
    EXPECT_EQ(r.AcceptOffer(5, T(2026, 3, 3)), 1);
    EXPECT_EQ(r.GetRequestStatus(), KWFM_TRADE_WAIT_TO_VALIDATE);
    EXPECT_EQ(r.GetTradeOffer(5)->GetOfferStatus(), KWFM_TRADE_OFFER_ACCEPTED);
    EXPECT_FALSE(r.CanAcceptOffer(5));
    EXPECT_TRUE(r.CanValidateTrade(5));
    EXPECT_EQ(r.AcceptOffer(7, T(2026, 3, 4)), 1);
    EXPECT_EQ(r.GetTradeOffer(5)->GetOfferStatus(), KWFM_TRADE_OFFER_REJECTED);
    EXPECT_EQ(r.AcceptOffer(7, T(2026, 3, 5)), 0);
    EXPECT_EQ(r.AcceptOffer(9, T(2026, 3, 5)), 0);
    EXPECT_EQ(r.GetAcceptedOfferID(), 7);

    r.DeleteTradeOffer(7);
    r.ValidateRequestStatus();
    EXPECT_EQ(r.GetRequestStatus(), KWFM_TRADE_PENDING);
    EXPECT_EQ(r.GetAcceptedOfferID(), -1);

    r.SetRequestStatus(KWFM_TRADE_CANCELED, T(2026, 3, 6));
    EXPECT_FALSE(r.CanAddOffer());
    EXPECT_FALSE(r.CanDeleteOffer(5));
    EXPECT_EQ(r.UpdateRequestShift(Shift(10, T(2026, 3, 9, 9), T(2026, 3, 9, 17))), 0);
    EXPECT_TRUE(r.IsRequestExpired(T(2026, 3, 7), T(2026, 3, 6)));
    EXPECT_FALSE(r.IsRequestExpired(T(2026, 3, 7), T(2026, 3, 5)));
}

TEST_F(ShiftTradesTest, WithdrawalTargetsAndShiftUpdates)
{
    auto& r = *m_request;
    r.AcceptOffer(7, T(2026, 3, 3));
    EXPECT_EQ(r.AcceptOffer(-1, T(2026, 3, 4)), 1);
    EXPECT_EQ(r.GetRequestStatus(), KWFM_TRADE_PENDING);
    EXPECT_EQ(r.GetTradeOffer(7)->GetOfferStatus(), KWFM_TRADE_OFFER_REJECTED);
    EXPECT_EQ(r.UpdateRequestShift(Shift(11, T(2026, 3, 9, 9), T(2026, 3, 9, 17))), 0);
    EXPECT_EQ(r.UpdateRequestShift(Shift(10, T(2026, 3, 9, 9), T(2026, 3, 9, 17))), 1);
    EXPECT_EQ(r.GetShiftDate(), T(2026, 3, 9, 9));
    EXPECT_TRUE(r.HasActiveOffer(25, 35));
    r.SetOfferStatus(5, KWFM_TRADE_CANCELED, T(2026, 3, 5));
    EXPECT_FALSE(r.HasActiveOffer(25, 35));

    TestContainer data;
    EXPECT_TRUE(r.IsAgentAllowed(99, T(2026, 3, 9), data));
    r.AddTargetShiftType(8);
    r.AddTargetShiftType(3);
    r.AddTargetShiftType(8);
    EXPECT_EQ(r.GetTargetShiftTypeArr().GetCount(), 2);
    EXPECT_FALSE(r.IsShiftAllowed(5, CWfmTimeInterval(T(2026, 3, 9, 8), T(2026, 3, 9, 16)), data));
    EXPECT_TRUE(r.IsShiftAllowed(8, CWfmTimeInterval(T(2026, 3, 9, 8), T(2026, 3, 9, 16)), data));
}

TEST_F(ShiftTradesTest, FormsOfOffersRequestsAndMatchingShifts)
{
    const CWfmScheduleShift shift = Shift(35, T(2026, 3, 10, 8), T(2026, 3, 10, 16));
    const Bytes shiftBytes = B().u8(0).i32(1).time(T(2026, 3, 10, 8)).time(T(2026, 3, 10, 16)).u8(0).i32(35);
    CWfmShiftTradeOffer offer(5, 1, 25, shift, T(2026, 3, 2));
    offer.SetOfferDescription(L"Swap");
    // The agent comes before the request in the form.
    const Bytes offerBytes =
        B().u8(1).i32(5).i32(25).i32(1).time(T(2026, 3, 2)).time(T(2026, 3, 2)).i32(0).str(u"Swap").bytes(shiftBytes);
    ExpectGolden(offer, offerBytes, [] { return CWfmShiftTradeOffer(); });
    ExpectTruncationsFail(offerBytes, [] { return CWfmShiftTradeOffer(); });
    CWfmShiftTradeOffer old;
    CQorError err;
    Load(B().u8(0).get(), [&](CArchive& ar) { err = old.SerializeQor(ar); });
    EXPECT_EQ(err.GetCode(), static_cast<LONG>(E_NOTIMPL));

    // Two offers with id 4 in a request's form: the second is kept.
    Bytes second = offerBytes;
    second[1] = 4;
    Bytes first = second;
    first[first.size() - 1] = 0x33;
    CWfmShiftTradeRequest read;
    const Bytes request = B()
                              .u8(1).i32(1).i32(7).time(T(2026, 3, 1)).time(T(2026, 3, 1)).i32(0).str(u"").i32(-1)
                              .i32(0)
                              .i32(2).bytes(first).bytes(second)
                              .i32(0)
                              .i32(2).i32(8).i32(3)
                              .bytes(shiftBytes);
    Load(request, [&](CArchive& ar) { err = read.SerializeQor(ar); });
    ASSERT_FALSE(err.IsFailed()) << CStringA(err.GetDisplayName()).GetString();
    ASSERT_EQ(read.GetOffersCount(), 1);
    EXPECT_EQ(read.GetTradeOffer(4)->GetShiftID(), 35);
    EXPECT_EQ(read.GetTargetShiftTypeArr()[0], 3);
    EXPECT_EQ(Store([&](CArchive& ar) { read.SerializeQor(ar); }).size(), request.size() - offerBytes.size());

    // A version-0 matching shift takes its id from the nested shift.
    CWfmShiftTradeMatchingShift matching;
    Load(B().u8(0).i32(0).i32(99).bytes(shiftBytes).get(), [&](CArchive& ar) { err = matching.SerializeQor(ar); });
    ASSERT_FALSE(err.IsFailed());
    EXPECT_EQ(matching.m_shift.GetShiftID(), 35);
    EXPECT_FALSE(matching.IsAllowedForTrade());
    CWfmShiftTradeAllowedShifts allowed(-1);
    allowed.Add(matching);
    const Bytes allowedBytes = Store([&](CArchive& ar) { allowed.SerializeQor(ar); });
    CWfmShiftTradeAllowedShifts back;
    Load(allowedBytes, [&](CArchive& ar) { err = back.SerializeQor(ar); });
    ASSERT_FALSE(err.IsFailed());
    EXPECT_EQ(back.GetSize(), 1);
}

}  // namespace
