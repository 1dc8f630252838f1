#include "wfmmodel/planning/wfmevents.h"

#include <vector>

#include "platform/exceptions.h"
#include "wfmmodel/core/wfmconstants.h"
#include "wfmmodel/core/wfmserialize.h"
#include "wfmmodel/planning/wfmagentdetails.h"

namespace {

// `t` moved by amount units; unset for an unknown unit or a time the
// calendar cannot move.
CQorTime Stepped(const CQorTime& t, int amount, int unit)
{
    CQorTime moved = t;
    try {
        switch (unit) {
        case KWFM_ALARM_PERIOD_MINUTES:
            return CQorTime(static_cast<std::int64_t>(t.GetTime() + static_cast<std::int64_t>(amount) * 60));
        case KWFM_ALARM_PERIOD_HOURS:
            return CQorTime(static_cast<std::int64_t>(t.GetTime() + static_cast<std::int64_t>(amount) * 3600));
        case KWFM_ALARM_PERIOD_DAYS:
            moved.AddDays(amount);
            return moved;
        case KWFM_ALARM_PERIOD_WEEKS:
            moved.AddDays(7 * amount);
            return moved;
        default:
            return GetINVALID_TIME();
        }
    } catch (...) {
        return GetINVALID_TIME();
    }
}

// The framing of a derived event: the base's whole form, then this level's
// version byte (0) and its body.
template <class Base, class Body>
CQorError SerializeLevel(CArchive& ar, Base& self, Body body)
{
    CQorError err = self.Base::SerializeQor(ar);
    if (err.IsFailed())
        return err;
    return wfm::SerializeFramed(ar, 0, [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        body();
        return CQorErrorOKClass();
    });
}

template <class T, class Array>
CQorError SerializeElements(CArchive& ar, Array& items)
{
    return wfm::SerializeFramed(ar, 0, [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        return wfm::SerializeSharedArray<T>(ar, items);
    });
}

}  // namespace

// --- CWfmEventNote

CWfmEventNote::CWfmEventNote() : m_time(GetINVALID_TIME()) {}

CWfmEventNote::CWfmEventNote(int userId, int isPrivate, const CString& text, const CQorTime& time, int noteId)
    : m_id(noteId), m_text(text), m_userId(userId), m_private(isPrivate), m_time(time)
{
}

CWfmEventNote::CWfmEventNote(const CWfmEventNote& o) : CReferenceCount()
{
    *this = o;
}

CWfmEventNote& CWfmEventNote::operator=(const CWfmEventNote& o)
{
    if (this != &o) {
        m_id = o.m_id;
        m_text = o.m_text;
        m_userId = o.m_userId;
        m_private = o.m_private;
        m_time = o.m_time;
    }
    return *this;
}

CWfmEventNote::~CWfmEventNote() = default;

int CWfmEventNote::operator==(const CWfmEventNote& o) const
{
    return this == &o || (m_id == o.m_id && m_text == o.m_text && m_userId == o.m_userId &&
                          m_private == o.m_private && m_time.GetTime() == o.m_time.GetTime());
}

CQorError CWfmEventNote::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmEventNote::Serialize0);
}

CQorError CWfmEventNote::Serialize0(CArchive& ar)
{
    wfm::ArchiveInt(ar, m_id);
    wfm::ArchiveInt(ar, m_userId);
    wfm::ArchiveInt(ar, m_private);
    wfm::ArchiveString(ar, m_text);
    wfm::ArchiveTime(ar, m_time);
    return WfmArchiveUserDetails(ar, m_userId);
}

// --- CWfmEventNotify

CWfmEventNotify::CWfmEventNotify(int userId, int notifyId)
    : m_id(notifyId), m_userId(userId), m_trigger(GetINVALID_TIME())
{
}

CWfmEventNotify::CWfmEventNotify(const CWfmEventNotify& o) : CReferenceCount()
{
    *this = o;
}

CWfmEventNotify& CWfmEventNotify::operator=(const CWfmEventNotify& o)
{
    if (this != &o) {
        m_id = o.m_id;
        m_userId = o.m_userId;
        m_private = o.m_private;
        m_trigger = o.m_trigger;
        m_leadAmount = o.m_leadAmount;
        m_leadUnit = o.m_leadUnit;
        m_repeatAmount = o.m_repeatAmount;
        m_repeatUnit = o.m_repeatUnit;
    }
    return *this;
}

CWfmEventNotify::~CWfmEventNotify() = default;

int CWfmEventNotify::operator==(const CWfmEventNotify& o) const
{
    return this == &o || (m_id == o.m_id && m_userId == o.m_userId && m_private == o.m_private &&
                          m_trigger.GetTime() == o.m_trigger.GetTime() && m_leadAmount == o.m_leadAmount &&
                          m_leadUnit == o.m_leadUnit && m_repeatAmount == o.m_repeatAmount &&
                          m_repeatUnit == o.m_repeatUnit);
}

CQorTime CWfmEventNotify::GetTriggerStart(const CQorTime& eventStart) const
{
    if (m_trigger.IsValid())
        return m_trigger;
    if (!eventStart.IsValid())
        return GetINVALID_TIME();
    return Stepped(eventStart, -m_leadAmount, m_leadUnit);
}

CQorTime CWfmEventNotify::GetNextTriggerTime(const CQorTime& t) const
{
    return Stepped(t, m_repeatAmount, m_repeatUnit);
}

CQorTime CWfmEventNotify::GetNextValidTriggerTime(const CQorTime& eventStart, const CQorTime& after) const
{
    // A step of no time or backwards would never pass the event or `after`.
    if (m_repeatUnit == KWFM_ALARM_PERIOD_NONE || m_repeatAmount < 1)
        return GetINVALID_TIME();
    CQorTime t = GetTriggerStart(eventStart);
    for (;;) {
        const CQorTime next = GetNextTriggerTime(t);
        if (next.IsValid() && next.GetTime() > after.GetTime())
            return next;
        if (next.GetTime() > eventStart.GetTime() || next.GetTime() <= t.GetTime())
            return GetINVALID_TIME();
        t = next;
    }
}

CQorError CWfmEventNotify::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmEventNotify::Serialize0);
}

CQorError CWfmEventNotify::Serialize0(CArchive& ar)
{
    wfm::ArchiveInt(ar, m_id);
    wfm::ArchiveInt(ar, m_userId);
    wfm::ArchiveInt(ar, m_private);
    wfm::ArchiveTime(ar, m_trigger);
    wfm::ArchiveInt(ar, m_leadAmount);
    wfm::ArchiveInt(ar, m_leadUnit);
    wfm::ArchiveInt(ar, m_repeatAmount);
    wfm::ArchiveInt(ar, m_repeatUnit);
    return WfmArchiveUserDetails(ar, m_userId);
}

// --- arrays

CWfmEventNotesArray& CWfmEventNotesArray::operator=(const CWfmEventNotesArray& o)
{
    if (this == &o)
        return *this;
    RemoveAll();
    for (INT_PTR i = 0; i < o.GetSize(); ++i) {
        if (o[i])
            Add(new CWfmEventNote(*o[i]));
    }
    return *this;
}

CWfmEventNotesArray::~CWfmEventNotesArray() = default;

int CWfmEventNotesArray::Add(boost::intrusive_ptr<CWfmEventNote> note)
{
    if (!note)
        return -1;
    INT_PTR at = 0;
    while (at < GetSize() && !(GetAt(at) && *GetAt(at) > *note))
        ++at;
    InsertAt(at, note);
    return static_cast<int>(at);
}

void CWfmEventNotesArray::SortNotesArrayData()
{
    for (INT_PTR end = GetSize(); end > 1; --end) {
        bool swapped = false;
        for (INT_PTR i = 0; i + 1 < end; ++i) {
            if (GetAt(i) && GetAt(i + 1) && *GetAt(i + 1) > *GetAt(i)) {
                boost::intrusive_ptr<CWfmEventNote> held = GetAt(i);
                SetAt(i, GetAt(i + 1));
                SetAt(i + 1, held);
                swapped = true;
            }
        }
        if (!swapped)
            break;
    }
}

void CWfmEventNotesArray::RemoveAllByUser(int userId)
{
    for (INT_PTR i = GetSize() - 1; i >= 0; --i) {
        if (GetAt(i) && GetAt(i)->m_userId == userId)
            RemoveAt(i);
    }
}

void CWfmEventNotesArray::GetUserNotes(CWfmEventNotesArray& out, int userId) const
{
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        if (GetAt(i) && GetAt(i)->m_userId == userId)
            out.Add(GetAt(i));
    }
}

int CWfmEventNotesArray::operator==(const CWfmEventNotesArray& o) const
{
    return this == &o || wfm::SharedArraysEqual(*this, o);
}

CQorError CWfmEventNotesArray::SerializeQor(CArchive& ar)
{
    return SerializeElements<CWfmEventNote>(ar, static_cast<CArray<boost::intrusive_ptr<CWfmEventNote>>&>(*this));
}

CWfmEventNotifyArray& CWfmEventNotifyArray::operator=(const CWfmEventNotifyArray& o)
{
    if (this == &o)
        return *this;
    RemoveAll();
    for (INT_PTR i = 0; i < o.GetSize(); ++i) {
        if (o[i])
            Add(new CWfmEventNotify(*o[i]));
    }
    return *this;
}

CWfmEventNotifyArray::~CWfmEventNotifyArray() = default;

void CWfmEventNotifyArray::RemoveAllByUser(int userId)
{
    for (INT_PTR i = GetSize() - 1; i >= 0; --i) {
        if (GetAt(i) && GetAt(i)->m_userId == userId)
            RemoveAt(i);
    }
}

void CWfmEventNotifyArray::GetUserNotify(CWfmEventNotifyArray& out, int userId) const
{
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        if (GetAt(i) && GetAt(i)->m_userId == userId)
            out.Add(GetAt(i));
    }
}

int CWfmEventNotifyArray::operator==(const CWfmEventNotifyArray& o) const
{
    return this == &o || wfm::SharedArraysEqual(*this, o);
}

CQorError CWfmEventNotifyArray::SerializeQor(CArchive& ar)
{
    return SerializeElements<CWfmEventNotify>(ar, static_cast<CArray<boost::intrusive_ptr<CWfmEventNotify>>&>(*this));
}

// --- CWfmEventDataBase

CWfmEventDataBase::CWfmEventDataBase() : m_notify(new CWfmEventNotifyArray()), m_notes(new CWfmEventNotesArray()) {}

CWfmEventDataBase::CWfmEventDataBase(int userId, int type) : CWfmEventDataBase()
{
    m_userId = userId;
    m_type = type;
}

CWfmEventDataBase::CWfmEventDataBase(const CWfmEventDataBase& o)
    : CReferenceCount(), CGenericData(), m_id(o.m_id), m_userId(o.m_userId), m_type(o.m_type),
      m_description(o.m_description), m_notify(o.m_notify), m_notes(o.m_notes)
{
}

CWfmEventDataBase& CWfmEventDataBase::operator=(const CWfmEventDataBase& o)
{
    if (this == &o)
        return *this;
    m_id = o.m_id;
    m_userId = o.m_userId;
    m_type = o.m_type;
    m_description = o.m_description;
    if (m_notify != o.m_notify)
        *m_notify = *o.m_notify;
    if (m_notes != o.m_notes)
        *m_notes = *o.m_notes;
    return *this;
}

CWfmEventDataBase::~CWfmEventDataBase() = default;

CWfmTimeInterval CWfmEventDataBase::GetEventInterval()
{
    return CWfmTimeInterval();
}

int CWfmEventDataBase::GetParticipants(CWfmHumanResIdentifierSortArray&)
{
    return FALSE;
}

void CWfmEventDataBase::AddParticipant(const CWfmHumanResIdentifier&) {}
void CWfmEventDataBase::SetParam(int) {}
void CWfmEventDataBase::SetIntervalStart(const CQorTime&) {}
void CWfmEventDataBase::SetIntervalEnd(const CQorTime&) {}

int CWfmEventDataBase::ValidData()
{
    return m_notify->GetSize() > 0 || m_notes->GetSize() > 0 || !m_description.IsEmpty();
}

int CWfmEventDataBase::ChangeEventData(boost::intrusive_ptr<CWfmEventDataBase> other, int user)
{
    if (m_id == -1) {
        if (other && other.get() != this)
            *this = *other;
        return FALSE;
    }
    ClearUserData(user);
    if (other && other->ValidData()) {
        CWfmEventNotesArray notes;
        other->m_notes->GetUserNotes(notes, user);
        for (INT_PTR i = 0; i < notes.GetSize(); ++i)
            m_notes->InsertAt(m_notes->GetSize(), notes[i]);
        other->m_notify->GetUserNotify(*m_notify, user);
    }
    return TRUE;
}

int CWfmEventDataBase::ExistNote(int id) const
{
    for (INT_PTR i = 0; i < m_notes->GetSize(); ++i) {
        if ((*m_notes)[i] && (*m_notes)[i]->m_id == id)
            return TRUE;
    }
    return FALSE;
}

int CWfmEventDataBase::ExistNotify(int id) const
{
    for (INT_PTR i = 0; i < m_notify->GetSize(); ++i) {
        if ((*m_notify)[i] && (*m_notify)[i]->m_id == id)
            return TRUE;
    }
    return FALSE;
}

boost::intrusive_ptr<CWfmEventNotesArray> CWfmEventDataBase::GetUserVisibleNotes(int user)
{
    boost::intrusive_ptr<CWfmEventNotesArray> out(new CWfmEventNotesArray());
    for (INT_PTR i = 0; i < m_notes->GetSize(); ++i) {
        const auto& note = (*m_notes)[i];
        if (note && (note->m_userId == user || !note->m_private))
            out->Add(note);
    }
    return out;
}

boost::intrusive_ptr<CWfmEventNotifyArray> CWfmEventDataBase::GetUserVisibleNotifySettings(int user)
{
    boost::intrusive_ptr<CWfmEventNotifyArray> out(new CWfmEventNotifyArray());
    for (INT_PTR i = 0; i < m_notify->GetSize(); ++i) {
        const auto& notify = (*m_notify)[i];
        if (notify && (notify->m_userId == user || !notify->m_private))
            out->Add(notify);
    }
    return out;
}

boost::intrusive_ptr<CWfmEventNote> CWfmEventDataBase::GetLastVisibleNote(int user) const
{
    boost::intrusive_ptr<CWfmEventNote> last;
    for (INT_PTR i = 0; i < m_notes->GetSize(); ++i) {
        const auto& note = (*m_notes)[i];
        if (note && (note->m_userId == user || !note->m_private) &&
            (!last || note->m_time.GetTime() >= last->m_time.GetTime()))
            last = note;
    }
    return last;
}

int CWfmEventDataBase::HasVisibleUserData(int user)
{
    return GetUserVisibleNotes(user)->GetSize() > 0 || GetUserVisibleNotifySettings(user)->GetSize() > 0;
}

void CWfmEventDataBase::SetUserChangedData(const CWfmEventNotifyArray& notify, const CWfmEventNotesArray& notes,
                                           int user)
{
    if (&notify == m_notify.get() || &notes == m_notes.get())
        AfxThrowInvalidArgException();
    ClearUserData(user);
    for (INT_PTR i = 0; i < notes.GetSize(); ++i)
        m_notes->InsertAt(m_notes->GetSize(), notes[i]);
    for (INT_PTR i = 0; i < notify.GetSize(); ++i)
        m_notify->Add(notify[i]);
}

void CWfmEventDataBase::ClearUserData(int user)
{
    m_notes->RemoveAllByUser(user);
    m_notify->RemoveAllByUser(user);
}

void CWfmEventDataBase::RemoveIDs()
{
    m_id = -1;
    for (INT_PTR i = 0; i < m_notes->GetSize(); ++i) {
        if ((*m_notes)[i])
            (*m_notes)[i]->m_id = -1;
    }
    for (INT_PTR i = 0; i < m_notify->GetSize(); ++i) {
        if ((*m_notify)[i])
            (*m_notify)[i]->m_id = -1;
    }
}

int CWfmEventDataBase::operator==(const CWfmEventDataBase& o) const
{
    if (this == &o)
        return 1;
    return m_id == o.m_id && m_userId == o.m_userId && m_type == o.m_type && m_description == o.m_description &&
           *m_notes == *o.m_notes && *m_notify == *o.m_notify;
}

CQorError CWfmEventDataBase::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmEventDataBase::Serialize0);
}

CQorError CWfmEventDataBase::Serialize0(CArchive& ar)
{
    wfm::ArchiveInt(ar, m_id);
    wfm::ArchiveInt(ar, m_userId);
    wfm::ArchiveInt(ar, m_type);
    wfm::ArchiveString(ar, m_description);
    CQorError err = WfmArchiveUserDetails(ar, m_userId);
    if (err.IsFailed() || (err = m_notes->SerializeQor(ar)).IsFailed())
        return err;
    return m_notify->SerializeQor(ar);
}

// --- derived events

CWfmPlannedEvent& CWfmPlannedEvent::operator=(const CWfmPlannedEvent& o)
{
    CWfmEventDataBase::operator=(o);
    m_interval = o.m_interval;
    return *this;
}

CQorError CWfmPlannedEvent::SerializeQor(CArchive& ar)
{
    return SerializeLevel<CWfmEventDataBase>(ar, *this, [&] {
        wfm::ArchiveTime(ar, m_interval.m_start);
        wfm::ArchiveTime(ar, m_interval.m_end);
    });
}

CWfmScheduledEvent& CWfmScheduledEvent::operator=(const CWfmScheduledEvent& o)
{
    CWfmEventDataBase::operator=(o);
    m_param = o.m_param;
    return *this;
}

CQorError CWfmScheduledEvent::SerializeQor(CArchive& ar)
{
    return SerializeLevel<CWfmEventDataBase>(ar, *this, [&] { wfm::ArchiveInt(ar, m_param); });
}

void CWfmTeamEvent::AddParticipant(const CWfmHumanResIdentifier& participant)
{
    m_participants.AddUnique(participant);
}

int CWfmTeamEvent::GetParticipants(CWfmHumanResIdentifierSortArray& participants) const
{
    if (m_participants.IsEmpty())
        return FALSE;
    participants.Copy(m_participants);
    return TRUE;
}

CQorError CWfmTeamEvent::SerializeQor(CArchive& ar)
{
    CQorError inner;
    CQorError err = SerializeLevel<CWfmPlannedEvent>(ar, *this, [&] { inner = m_participants.SerializeQor(ar); });
    return err.IsFailed() ? err : inner;
}

CQorError CWfmMeetingEvent::SerializeQor(CArchive& ar)
{
    return SerializeLevel<CWfmTeamEvent>(ar, *this, [&] {
        wfm::ArchiveInt(ar, m_meetingParam);
        wfm::ArchiveInt(ar, m_secondValue);
    });
}

CQorError CWfmPlannedEventsArray::SerializeQor(CArchive& ar)
{
    return SerializeElements<CWfmPlannedEvent>(ar,
                                               static_cast<CArray<boost::intrusive_ptr<CWfmPlannedEvent>>&>(*this));
}
