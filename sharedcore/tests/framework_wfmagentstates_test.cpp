#include <gtest/gtest.h>

#include <algorithm>

#include "sharedcore/framework/wfmagentstates.h"
#include "sharedcore/framework/zunenums.h"
#include "wfmmodel/planning/wfmactivitygroups.h"

namespace {

TEST(WfmAgentStates, DefaultStatesUpTo31AndExpandedPauses)
{
    CQorSharedStateArray pauses;
    pauses.Add(CQorSharedStatePtr(new CQorSharedState(1012, 0x000000, 0x00FFFF, L"Lunch")));
    pauses.Add(CQorSharedStatePtr(new CQorSharedState(1013, 0x000000, 0x00FF00, L"Training")));

    CWfmAgentStatesArray states;
    states.Add(CQorSharedStatePtr(new CQorSharedState(99, 0, 0, L"stale")));
    WfmGetAgentStates(pauses, states, 0);
    EXPECT_FALSE(states.IsValidStateID(99));
    int highest = -1;
    for (int i = 0; i < states.GetCount(); ++i)
        highest = std::max(highest, states.GetAt(i)->GetID());
    EXPECT_EQ(highest, 31);
    EXPECT_TRUE(states.IsValidStateID(AGENT_STATUS_ON_A_BREAK));
    EXPECT_EQ(states.GetStateNameByID(3), GetAgentStateStringDef(3));
    DWORD text = 0, back = 0, defText = 0, defBack = 0;
    ASSERT_TRUE(states.GetStateColors(3, text, back));
    GetAgentStateColorsDef(3, defText, defBack);
    EXPECT_EQ(back, defBack);
    const int plain = states.GetCount();

    WfmGetAgentStates(pauses, states, 1);
    EXPECT_FALSE(states.IsValidStateID(AGENT_STATUS_ON_A_BREAK));
    EXPECT_EQ(states.GetStateIdByName(L"Training"), 1013);
    EXPECT_EQ(states.GetCount(), plain + 1);
    // The pauses are copied, not shared with the caller's array.
    EXPECT_NE(states.GetState(1012).get(), pauses.GetAt(0).get());
}

}  // namespace
