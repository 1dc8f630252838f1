// The data container hands out and replaces whole shared objects: every
// member starts empty and holds its own object, a copy shares the objects but
// not the members, and callers' references outlive the container.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "wfmmodel/container/wfmdatacontainer.h"
#include "wfmmodel/container/wfmschedhistory.h"
#include "wfmmodel/container/wfmshifttypes.h"
#include "wfmmodel/container/wfmworkloadadjust.h"
#include "wfmmodel/settings/wfmschedulersettings.h"
#include "wfmmodel/tests/testcontainer.h"

using namespace wfmtest;
using boost::intrusive_ptr;

namespace {

// One fresh object per member, in declaration order.
std::vector<const void*> FillEveryMember(CWorkforceDataContainer& data)
{
    std::vector<const void*> held;
#define WFM_FILL(Class, Name)                  \
    {                                          \
        intrusive_ptr<Class> object(new Class()); \
        data.Set##Name(object);                \
        held.push_back(object.get());          \
    }
    WFM_CONTAINER_MEMBERS(WFM_FILL)
#undef WFM_FILL
    return held;
}

std::vector<const void*> HeldObjects(const CWorkforceDataContainer& data)
{
    std::vector<const void*> held;
#define WFM_HELD(Class, Name) held.push_back(data.Get##Name().get());
    WFM_CONTAINER_MEMBERS(WFM_HELD)
#undef WFM_HELD
    return held;
}

TEST(WorkforceDataContainerTest, MembersStartEmptyAndEachHoldsItsOwnObject)
{
    TestContainer data;
    const std::vector<const void*> empty = HeldObjects(data);
    ASSERT_EQ(empty.size(), 43u);
    for (std::size_t i = 0; i < empty.size(); ++i)
        EXPECT_FALSE(empty[i]) << "member " << i + 1;
    EXPECT_FALSE(data.GetActivity(1));
    EXPECT_FALSE(data.GetShiftType(1));
    EXPECT_FALSE(data.GetWorkforceQuery(1));
    EXPECT_FALSE(data.GetScheduleDeviationParams(0));

    // Members of the same class (trade requests and offers, the agents'
    // variants) are distinct: each gives back exactly what it was given.
    const std::vector<const void*> given = FillEveryMember(data);
    EXPECT_EQ(HeldObjects(data), given);
    EXPECT_EQ(std::set<const void*>(given.begin(), given.end()).size(), given.size());
    EXPECT_EQ(data.GetShiftTradeData(), data.GetShiftTradeData());
}

TEST(WorkforceDataContainerTest, LookupsByIdGoThroughTheHeldObjects)
{
    TestContainer data;
    intrusive_ptr<CActivitiesArray> activities(new CActivitiesArray());
    intrusive_ptr<CActivity> lunch(new CActivity(7, L"Lunch", KWFM_ACTIVITY_UNPAID_BREAK));
    activities->Add(lunch);
    activities->Add(new CActivity(-1, L"Unset", KWFM_ACTIVITY_PHONE));
    data.SetActivities(activities);
    EXPECT_EQ(data.GetActivity(7), lunch);
    EXPECT_FALSE(data.GetActivity(8));
    // -1 never names an activity, even one stored under it.
    EXPECT_FALSE(data.GetActivity(-1));

    data.SetRTParameters(new CWfmRTParameters());
    EXPECT_TRUE(data.GetScheduleDeviationParams(0));
}

TEST(WorkforceDataContainerTest, ReplacingCopyingAndReleasing)
{
    intrusive_ptr<CActivitiesArray> first(new CActivitiesArray());
    intrusive_ptr<CWfmAgentsShiftTradeData> offers(new CWfmAgentsShiftTradeData());
    auto data = std::make_unique<TestContainer>();
    data->SetActivities(first);
    data->SetShiftTradeOffers(offers);

    // A copy shares the objects; a Set on the copy leaves the source alone.
    TestContainer copy(*data);
    EXPECT_EQ(copy.GetActivities(), first);
    intrusive_ptr<CActivitiesArray> second(new CActivitiesArray());
    copy.SetActivities(second);
    EXPECT_EQ(data->GetActivities(), first);
    first->Add(new CActivity(3, L"Mail", KWFM_ACTIVITY_PHONE));
    EXPECT_TRUE(copy.GetShiftTradeOffers() == offers);

    // Null empties a member; what was handed out before stays valid.
    intrusive_ptr<CActivitiesArray> before = data->GetActivities();
    data->SetActivities(nullptr);
    EXPECT_FALSE(data->GetActivities());
    ASSERT_TRUE(before);
    EXPECT_TRUE(before->GetActivity(3));

    // The container owns one reference, no more.
    const int shared = offers->GetRefCount();
    data.reset();
    EXPECT_EQ(offers->GetRefCount(), shared - 1);
}

}  // namespace
