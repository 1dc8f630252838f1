// Workforce events with their notes and notification settings: reminder
// arithmetic across daylight saving, visibility, merging a user's edit, and
// the layered archive forms of the derived events.
#include <gtest/gtest.h>

#include "wfmmodel/planning/wfmagentdetails.h"
#include "wfmmodel/planning/wfmevents.h"
#include "wfmmodel/planning/wfmglobals.h"
#include "wfmmodel/tests/testresources.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;
using boost::intrusive_ptr;

namespace {

// Daylight-saving cases need a zone that has them.
class EventsTest : public ::testing::Test
{
protected:
    wfmtest::PinnedZone m_zone{"Europe/Berlin"};
};

CQorTime At(int day, int hour, int minute)
{
    return CQorTime(2026, 3, day, hour, minute, 0);
}

intrusive_ptr<CWfmEventNote> Note(int user, int isPrivate, const CQorTime& time, const wchar_t* text = L"n")
{
    return new CWfmEventNote(user, isPrivate, text, time, -1);
}

// A default details record (version 1), as written without a host answer.
Bytes NoDetails()
{
    return B().u8(1).i32(-1).str(u"").str(u"").str(u"").i32(-1).i32(0);
}

TEST_F(EventsTest, ReminderTimesLeadAndRepeat)
{
    CWfmEventNotify fixed(7);
    fixed.m_trigger = At(10, 8, 0);
    fixed.m_leadAmount = 3;
    fixed.m_leadUnit = KWFM_ALARM_PERIOD_DAYS;
    EXPECT_EQ(fixed.GetTriggerStart(At(12, 10, 0)), At(10, 8, 0));

    CWfmEventNotify lead(7);
    lead.m_leadAmount = 15;
    lead.m_leadUnit = KWFM_ALARM_PERIOD_MINUTES;
    EXPECT_EQ(lead.GetTriggerStart(At(10, 10, 0)), At(10, 9, 45));
    // Two days before 10:00 on 30 March is 10:00 on the 28th, across the change.
    lead.m_leadAmount = 2;
    lead.m_leadUnit = KWFM_ALARM_PERIOD_DAYS;
    EXPECT_EQ(lead.GetTriggerStart(At(30, 10, 0)), At(28, 10, 0));
    EXPECT_FALSE(lead.GetTriggerStart(GetINVALID_TIME()).IsValid());

    CWfmEventNotify repeat(7);
    repeat.m_leadAmount = 1;
    repeat.m_leadUnit = KWFM_ALARM_PERIOD_HOURS;
    repeat.m_repeatAmount = 20;
    repeat.m_repeatUnit = KWFM_ALARM_PERIOD_MINUTES;
    const CQorTime start = At(10, 10, 0);
    struct Row {
        CQorTime after;
        CQorTime expected;
    } rows[] = {{At(10, 9, 10), At(10, 9, 20)},
                {At(10, 9, 55), At(10, 10, 0)},
                {At(10, 10, 0), At(10, 10, 20)},
                {At(10, 10, 20), GetINVALID_TIME()}};
    for (const Row& r : rows)
        EXPECT_EQ(repeat.GetNextValidTriggerTime(start, r.after).GetTime(), r.expected.GetTime());
    // No repetition, or a step that does not advance: unset, and no endless loop.
    repeat.m_repeatUnit = KWFM_ALARM_PERIOD_NONE;
    EXPECT_FALSE(repeat.GetNextValidTriggerTime(start, At(1, 0, 0)).IsValid());
    repeat.m_repeatUnit = KWFM_ALARM_PERIOD_MINUTES;
    repeat.m_repeatAmount = 0;
    EXPECT_FALSE(repeat.GetNextValidTriggerTime(start, At(10, 9, 10)).IsValid());
}

TEST_F(EventsTest, NotesOrderVisibilityAndCopies)
{
    CWfmEventNotesArray notes;
    EXPECT_EQ(notes.Add(nullptr), -1);
    auto first10 = Note(1, 0, At(1, 10, 0), L"first");
    auto second10 = Note(1, 0, At(1, 10, 0), L"second");
    notes.Add(first10);
    notes.Add(Note(1, 0, At(1, 9, 0)));
    notes.Add(Note(1, 0, At(1, 11, 0)));
    notes.Add(second10);
    ASSERT_EQ(notes.GetSize(), 4);
    EXPECT_EQ(notes[1], first10);
    EXPECT_EQ(notes[2], second10);
    notes.SortNotesArrayData();
    EXPECT_EQ(notes[0]->m_time, At(1, 11, 0));
    EXPECT_EQ(notes[1], first10);
    EXPECT_EQ(notes[2], second10);
    CWfmEventNotesArray copy;
    copy = notes;
    EXPECT_EQ(copy[0]->m_time, At(1, 9, 0));
    EXPECT_TRUE(copy != notes);
    EXPECT_TRUE(*Note(1, 0, At(1, 9, 0), L"a") != *Note(1, 0, At(1, 9, 0), L"A"));

    CWfmEventDataBase event(3, 2);
    event.AddNote(Note(7, 1, At(1, 8, 0), L"mine"));
    event.AddNote(Note(7, 0, At(1, 9, 0), L"public"));
    event.AddNote(Note(4, 0, At(1, 9, 0), L"later in array"));
    EXPECT_EQ(event.GetUserVisibleNotes(7)->GetSize(), 3);
    EXPECT_EQ(event.GetUserVisibleNotes(4)->GetSize(), 2);
    EXPECT_EQ(event.GetLastVisibleNote(5)->m_text, L"later in array");
    CWfmEventDataBase settingsOnly;
    settingsOnly.AddNotify(new CWfmEventNotify(9));
    settingsOnly.GetAllNotifySettings()->GetAt(0)->m_private = 0;
    EXPECT_TRUE(settingsOnly.HasVisibleUserData(2));

    // A copy shares the arrays; an assignment copies them.
    CWfmEventDataBase shared(event);
    shared.AddNote(Note(8, 0, At(1, 7, 0)));
    EXPECT_EQ(event.GetAllNotes()->GetSize(), 4);
    CWfmEventDataBase assigned;
    assigned = event;
    assigned.AddNote(Note(8, 0, At(1, 7, 0)));
    EXPECT_EQ(event.GetAllNotes()->GetSize(), 4);
    EXPECT_EQ(assigned.GetAllNotes()->GetSize(), 5);

    event.AddNotify(new CWfmEventNotify(7, 30));
    event.GetAllNotes()->GetAt(0)->m_id = 11;
    event.RemoveIDs();
    for (INT_PTR i = 0; i < event.GetAllNotes()->GetSize(); ++i)
        EXPECT_EQ(event.GetAllNotes()->GetAt(i)->m_id, -1);
    EXPECT_EQ(event.GetAllNotifySettings()->GetAt(0)->m_id, -1);
}

TEST_F(EventsTest, MergingOneUsersEdit)
{
    intrusive_ptr<CWfmEventDataBase> stored(new CWfmEventDataBase(1, 2));
    stored->SetEventID(12);
    stored->AddNote(Note(4, 0, At(1, 8, 0)));
    stored->AddNote(Note(9, 0, At(1, 9, 0)));
    stored->AddNote(Note(7, 0, At(1, 10, 0), L"old"));
    intrusive_ptr<CWfmEventDataBase> edit(new CWfmEventDataBase(1, 2));
    edit->AddNote(Note(7, 1, At(1, 11, 0), L"new"));
    edit->AddNote(Note(4, 0, At(1, 12, 0), L"ignored"));
    EXPECT_TRUE(stored->ChangeEventData(edit, 7));
    ASSERT_EQ(stored->GetAllNotes()->GetSize(), 3);
    EXPECT_EQ(stored->GetAllNotes()->GetAt(2)->m_text, L"new");

    // An edit with nothing in it only removes the user's data.
    EXPECT_TRUE(stored->ChangeEventData(new CWfmEventDataBase(), 7));
    EXPECT_EQ(stored->GetAllNotes()->GetSize(), 2);

    intrusive_ptr<CWfmEventDataBase> fresh(new CWfmEventDataBase());
    EXPECT_FALSE(fresh->ChangeEventData(stored, 7));
    EXPECT_TRUE(*fresh == *stored);
    EXPECT_NE(fresh->GetAllNotes(), stored->GetAllNotes());
}

TEST_F(EventsTest, GoldenFormsOfTheEventLevels)
{
    CWfmEventDataBase base(5, 0);
    base.SetEventID(3);
    base.SetDescription(L"Shift");
    const Bytes baseBytes = B().u8(0).i32(3).i32(5).i32(0).str(u"Shift").bytes(NoDetails()).u8(0).i32(0).u8(0).i32(0);
    ExpectGolden(base, baseBytes, [] { return CWfmEventDataBase(); });
    ExpectTruncationsFail(baseBytes, [] { return CWfmEventDataBase(); });

    CWfmScheduledEvent scheduled;
    scheduled.SetParam(42);
    const Bytes scheduledBase = B().u8(0).i32(-1).i32(-1).i32(0).str(u"").bytes(NoDetails()).u8(0).i32(0).u8(0).i32(0);
    const Bytes scheduledBytes = B().bytes(scheduledBase).u8(0).i32(42);
    ExpectGolden(scheduled, scheduledBytes, [] { return CWfmScheduledEvent(); });
    // Read as a plain event, the five bytes of the scheduled level stay unread.
    CWfmEventDataBase plain;
    std::size_t consumed = 0;
    Load(scheduledBytes, [&](CArchive& ar) { plain.SerializeQor(ar); }, &consumed);
    EXPECT_EQ(consumed, scheduledBytes.size() - 5);

    CWfmMeetingEvent meeting;
    meeting.SetIntervalStart(CQorTime(static_cast<std::int64_t>(1767225600)));
    meeting.SetIntervalEnd(CQorTime(static_cast<std::int64_t>(1767229200)));
    meeting.AddParticipant(CWfmHumanResIdentifier(5, 100));
    meeting.AddParticipant(CWfmHumanResIdentifier(5, 100));
    meeting.SetParam(9);
    CWfmHumanResIdentifierSortArray who;
    const CWfmTeamEvent& team = meeting;
    EXPECT_TRUE(team.GetParticipants(who));
    EXPECT_EQ(who.GetCount(), 1);
    CWfmEventDataBase& asBase = meeting;
    CWfmHumanResIdentifierSortArray none;
    EXPECT_FALSE(asBase.GetParticipants(none));
    const Bytes meetingBase = B().u8(0).i32(-1).i32(-1).i32(-1).str(u"").bytes(NoDetails()).u8(0).i32(0).u8(0).i32(0);
    const Bytes meetingBytes = B()
                                   .bytes(meetingBase)
                                   .u8(0).i64(1767225600).i64(1767229200)
                                   .u8(0).i32(1).u8(0).i32(100).i32(5)
                                   .u8(0).i32(9).i32(-1);
    ExpectGolden(meeting, meetingBytes, [] { return CWfmMeetingEvent(); });
    ExpectTruncationsFail(meetingBytes, [] { return CWfmMeetingEvent(); });

    CQorError err;
    CWfmPlannedEvent planned;
    Load(B().bytes(scheduledBase).u8(1).get(), [&](CArchive& ar) { err = planned.SerializeQor(ar); });
    EXPECT_EQ(err.GetDisplayName(), L"Unknown serialize version 1");
}

TEST_F(EventsTest, DetailsGoThroughTheHostsResources)
{
    boost::intrusive_ptr<TestResources> resources(new TestResources());
    GetCWfmExternalRes() = resources;
    CWfmEventNote note(21, 0, L"x", At(1, 9, 0), 4);
    const Bytes written = Store([&](CArchive& ar) { note.SerializeQor(ar); });
    CWfmEventNote back;
    CQorError err;
    Load(written, [&](CArchive& ar) { err = back.SerializeQor(ar); });
    GetCWfmExternalRes().reset();
    ASSERT_FALSE(err.IsFailed());
    EXPECT_TRUE(back == note);

    CWfmAgentDetails details(21, L"Ann", L"d", L"ann", {2, 1});
    CWfmAgentDetails swapped(21, L"Ann", L"d", L"ann", {1, 2});
    EXPECT_TRUE(details == swapped);
    const Bytes detailsBytes = B().u8(1).i32(21).str(u"Ann").str(u"d").str(u"ann").i32(-1).i32(2).i32(2).i32(1);
    ExpectGolden(details, detailsBytes, [] { return CWfmAgentDetails(); });
    CWfmAgentDetails v0;
    v0.m_teams = {9};
    Load(B().u8(0).i32(21).str(u"Ann").str(u"d").str(u"ann").i32(-1).get(), [&](CArchive& ar) { err = v0.SerializeQor(ar); });
    ASSERT_FALSE(err.IsFailed());
    EXPECT_EQ(v0.m_teams, std::vector<int>{9});
}

}  // namespace
