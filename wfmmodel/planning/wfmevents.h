#pragma once
// Workforce events (agent allocations, time-off request events, agenda
// items) with the notes and notification settings of their users: which of
// them a user sees, and how one user's edit is merged into an event others
// share.
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qorerror.h"
#include "baselib/runtime/qortime.h"
#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "platform/cstring.h"
#include "wfmmodel/planning/wfmtimeinterval.h"
#include "wfmmodel/settings/wfmhumanres.h"

class CArchive;

// QOR_WORKFORCE_EVENT_TYPES
enum : int {
    KWFM_EVENT_UNSET = -1,
    KWFM_EVENT_SCHEDULED = 0,
    KWFM_EVENT_TIME_OFF_REQUEST = 5,
};
// QOR_WORKFORCE_EVENT_ALARM_PERIOD_TYPE
enum : int {
    KWFM_ALARM_PERIOD_NONE = -1,
    KWFM_ALARM_PERIOD_MINUTES = 0,
    KWFM_ALARM_PERIOD_HOURS = 1,
    KWFM_ALARM_PERIOD_DAYS = 2,
    KWFM_ALARM_PERIOD_WEEKS = 3,
};

class CWfmEventNote : public CReferenceCount
{
public:
    CWfmEventNote();
    CWfmEventNote(int userId, int isPrivate, const CString& text, const CQorTime& time, int noteId);
    CWfmEventNote(const CWfmEventNote& o);
    CWfmEventNote& operator=(const CWfmEventNote& o);
    ~CWfmEventNote() override;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    int operator==(const CWfmEventNote& o) const;
    int operator!=(const CWfmEventNote& o) const { return !(*this == o); }
    // Strictly later.
    int operator>(const CWfmEventNote& o) const { return m_time.GetTime() > o.m_time.GetTime(); }

    // Version 0: id, user, private flag, text, time, the writer's details.
    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);

    int m_id = -1;
    CString m_text;
    int m_userId = -1;
    int m_private = 1;
    CQorTime m_time;
};

class CWfmEventNotify : public CReferenceCount
{
public:
    explicit CWfmEventNotify(int userId = -1, int notifyId = -1);
    CWfmEventNotify(const CWfmEventNotify& o);
    CWfmEventNotify& operator=(const CWfmEventNotify& o);
    ~CWfmEventNotify() override;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    int operator==(const CWfmEventNotify& o) const;
    int operator!=(const CWfmEventNotify& o) const { return !(*this == o); }

    // The first reminder: the fixed trigger time, else the lead before the
    // event's start; unset when neither gives one.
    CQorTime GetTriggerStart(const CQorTime& eventStart) const;
    // The first repetition after `after`, stepping from the first reminder
    // for as long as no step passed the event's start; unset without
    // repetition or with a step that does not advance.
    CQorTime GetNextValidTriggerTime(const CQorTime& eventStart, const CQorTime& after) const;

    // Version 0: id, user, private flag, trigger time, lead amount and unit,
    // repeat amount and unit, the user's details.
    virtual CQorError SerializeQor(CArchive& ar);
    CQorError Serialize0(CArchive& ar);

    int m_id;
    int m_userId;
    int m_private = 1;
    CQorTime m_trigger;
    int m_leadAmount = -1;
    int m_leadUnit = KWFM_ALARM_PERIOD_NONE;
    int m_repeatAmount = -1;
    int m_repeatUnit = KWFM_ALARM_PERIOD_NONE;

private:
    CQorTime GetNextTriggerTime(const CQorTime& t) const;
};

class CWfmEventNotesArray : public CArray<boost::intrusive_ptr<CWfmEventNote>>, public CReferenceCount
{
public:
    CWfmEventNotesArray() = default;
    CWfmEventNotesArray(const CWfmEventNotesArray&) = delete;
    // Deep; the copies placed with Add (ascending time).
    CWfmEventNotesArray& operator=(const CWfmEventNotesArray& o);
    ~CWfmEventNotesArray() override;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    // Before the first later note (after equal ones); -1 for a null note.
    int Add(boost::intrusive_ptr<CWfmEventNote> note);
    // Latest first; equal times keep their order.
    void SortNotesArrayData();
    void RemoveAllByUser(int userId);
    void GetUserNotes(CWfmEventNotesArray& out, int userId) const;

    // By position: the same object or equal notes.
    int operator==(const CWfmEventNotesArray& o) const;
    int operator!=(const CWfmEventNotesArray& o) const { return !(*this == o); }
    // Version 0: count, then each note in the stored order.
    virtual CQorError SerializeQor(CArchive& ar);
};

class CWfmEventNotifyArray : public CArray<boost::intrusive_ptr<CWfmEventNotify>>, public CReferenceCount
{
public:
    CWfmEventNotifyArray() = default;
    CWfmEventNotifyArray(const CWfmEventNotifyArray&) = delete;
    CWfmEventNotifyArray& operator=(const CWfmEventNotifyArray& o);
    ~CWfmEventNotifyArray() override;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    void RemoveAllByUser(int userId);
    void GetUserNotify(CWfmEventNotifyArray& out, int userId) const;

    int operator==(const CWfmEventNotifyArray& o) const;
    int operator!=(const CWfmEventNotifyArray& o) const { return !(*this == o); }
    virtual CQorError SerializeQor(CArchive& ar);
};

class CWfmEventDataBase : public CGenericData
{
public:
    CWfmEventDataBase();
    CWfmEventDataBase(int userId, int type);
    // Shares the notes and settings of the source.
    CWfmEventDataBase(const CWfmEventDataBase& o);
    // Deep copies of the notes and settings into this event's own arrays.
    CWfmEventDataBase& operator=(const CWfmEventDataBase& o);
    ~CWfmEventDataBase() override;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    virtual CWfmTimeInterval GetEventInterval();
    virtual int GetParticipants(CWfmHumanResIdentifierSortArray& participants);
    virtual void AddParticipant(const CWfmHumanResIdentifier& participant);
    virtual void SetParam(int value);
    virtual void SetIntervalStart(const CQorTime& t);
    virtual void SetIntervalEnd(const CQorTime& t);
    // Any note, setting or description.
    virtual int ValidData();
    // Merges `user`'s notes and settings of `other` into this event; a new
    // event (id -1) takes `other` over whole and answers FALSE.
    virtual int ChangeEventData(boost::intrusive_ptr<CWfmEventDataBase> other, int user);
    // Version 0: id, user, type, description, the user's details, notes,
    // notification settings.
    virtual CQorError SerializeQor(CArchive& ar);

    int GetEventID() const { return m_id; }
    void SetEventID(int id) { m_id = id; }
    int GetUserID() const { return m_userId; }
    void SetUserID(int id) { m_userId = id; }
    int GetEventType() const { return m_type; }
    CString GetDescription() const { return m_description; }
    void SetDescription(const CString& text) { m_description = text; }
    boost::intrusive_ptr<CWfmEventNotesArray> GetAllNotes() { return m_notes; }
    boost::intrusive_ptr<CWfmEventNotifyArray> GetAllNotifySettings() { return m_notify; }
    void AddNote(boost::intrusive_ptr<CWfmEventNote> note) { m_notes->Add(note); }
    void AddNotify(boost::intrusive_ptr<CWfmEventNotify> notify) { m_notify->Add(notify); }
    int ExistNote(int id) const;
    int ExistNotify(int id) const;
    // Visible: the user's own, and every one that is not private.
    boost::intrusive_ptr<CWfmEventNotesArray> GetUserVisibleNotes(int user);
    boost::intrusive_ptr<CWfmEventNotifyArray> GetUserVisibleNotifySettings(int user);
    boost::intrusive_ptr<CWfmEventNote> GetLastVisibleNote(int user) const;
    int HasVisibleUserData(int user);
    // The user's notes and settings replaced by these (appended, shared).
    void SetUserChangedData(const CWfmEventNotifyArray& notify, const CWfmEventNotesArray& notes, int user);
    void ClearUserData(int user);
    // Every id -1, so the event is stored as a new one.
    void RemoveIDs();

    int operator==(const CWfmEventDataBase& o) const;
    int operator!=(const CWfmEventDataBase& o) const { return !(*this == o); }

protected:
    CQorError Serialize0(CArchive& ar);

private:
    int m_id = -1;
    int m_userId = -1;
    int m_type = KWFM_EVENT_UNSET;
    CString m_description;
    boost::intrusive_ptr<CWfmEventNotifyArray> m_notify;
    boost::intrusive_ptr<CWfmEventNotesArray> m_notes;
};

class CWfmPlannedEvent : public CWfmEventDataBase
{
public:
    CWfmPlannedEvent() = default;
    CWfmPlannedEvent(const CWfmPlannedEvent& o) = default;
    CWfmPlannedEvent& operator=(const CWfmPlannedEvent& o);

    static BYTE GetCurrentSerializeVersion() { return 0; }

    void SetIntervalStart(const CQorTime& t) override { m_interval.m_start = t; }
    void SetIntervalEnd(const CQorTime& t) override { m_interval.m_end = t; }
    const CWfmTimeInterval& GetPlannedInterval() const { return m_interval; }
    CQorError SerializeQor(CArchive& ar) override;

private:
    CWfmTimeInterval m_interval;
};

class CWfmScheduledEvent : public CWfmEventDataBase
{
public:
    CWfmScheduledEvent() : CWfmEventDataBase(-1, KWFM_EVENT_SCHEDULED) {}
    CWfmScheduledEvent(const CWfmScheduledEvent& o) = default;
    CWfmScheduledEvent& operator=(const CWfmScheduledEvent& o);

    static BYTE GetCurrentSerializeVersion() { return 0; }

    void SetParam(int value) override { m_param = value; }
    int GetParam() const { return m_param; }
    CQorError SerializeQor(CArchive& ar) override;

private:
    int m_param = -1;
};

class CWfmTeamEvent : public CWfmPlannedEvent
{
public:
    static BYTE GetCurrentSerializeVersion() { return 0; }

    void AddParticipant(const CWfmHumanResIdentifier& participant) override;
    using CWfmEventDataBase::GetParticipants;
    // The participants, when there are any.
    virtual int GetParticipants(CWfmHumanResIdentifierSortArray& participants) const;
    int IsParticipant(int) const { return FALSE; }
    CQorError SerializeQor(CArchive& ar) override;

private:
    CWfmHumanResIdentifierSortArray m_participants;
};

class CWfmMeetingEvent : public CWfmTeamEvent
{
public:
    static BYTE GetCurrentSerializeVersion() { return 0; }

    void SetParam(int value) override { m_meetingParam = value; }
    int GetMeetingParam() const { return m_meetingParam; }
    CQorError SerializeQor(CArchive& ar) override;

private:
    int m_meetingParam = -1;
    int m_secondValue = -1;
};

class CWfmPlannedEventsArray : public CArray<boost::intrusive_ptr<CWfmPlannedEvent>>, public CReferenceCount
{
public:
    static BYTE GetCurrentQorSerializeVersion() { return 0; }
    // Version 0: count, then each element's own form; every element is read
    // as a planned event.
    virtual CQorError SerializeQor(CArchive& ar);
};

#include "wfmmodel/core/wfmcollections.h"

// Events kept under a key of the storage's choosing.
class CWfmEventsDataCollection
    : public CQorWorkforceDataCollectionBase<CWfmEventDataBase, int, CWfmEventsDataCollection>
{
};
