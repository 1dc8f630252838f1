#include "wfmmodel/container/wfmtimesheet.h"

#include <algorithm>

#include "wfmmodel/core/wfmconstants.h"
#include "wfmmodel/planning/wfmglobals.h"

// --- records

CQorError CWfmTimeSheetScheduleData::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        wfm::ArchiveInt(ar, m_start);
        wfm::ArchiveInt(ar, m_end);
        wfm::ArchiveInt(ar, m_scheduledTime);
        wfm::ArchiveString(ar, m_shifts);
        return CQorErrorOKClass();
    });
}

CQorError CWfmTimeSheetTimeOffData::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        wfm::ArchiveInt(ar, m_typeID);
        wfm::ArchiveInt(ar, m_status);
        wfm::ArchiveString(ar, m_text);
        return CQorErrorOKClass();
    });
}

CWfmTimeSheetDataObj::CWfmTimeSheetDataObj(const CWfmTimeSheetDataObj& o)
    : CReferenceCount(), m_schedule(o.m_schedule), m_activeTimeOff(o.m_activeTimeOff),
      m_loginDuration(o.m_loginDuration), m_firstLogin(o.m_firstLogin), m_lastLogout(o.m_lastLogout),
      m_attendance(o.m_attendance), m_adherence(o.m_adherence), m_overtime(o.m_overtime)
{
    POSITION pos = o.m_timeOff.GetStartPosition();
    while (pos) {
        int type = 0, amount = 0;
        o.m_timeOff.GetNextAssoc(pos, type, amount);
        m_timeOff.SetAt(type, amount);
    }
}

CWfmTimeSheetDataObj::~CWfmTimeSheetDataObj() = default;

void CWfmTimeSheetDataObj::AddTimeOffValue(int amount, int type)
{
    if (amount <= 0)
        return;
    int held = 0;
    m_timeOff.SetAt(type, m_timeOff.Lookup(type, held) ? held + amount : amount);
}

int CWfmTimeSheetDataObj::GetTimeOffValue(int type) const
{
    int amount = -1;
    return m_timeOff.Lookup(type, amount) ? amount : -1;
}

int CWfmTimeSheetDataObj::GetTotalTimeOffHours() const
{
    int total = 0;
    POSITION pos = m_timeOff.GetStartPosition();
    while (pos) {
        int type = 0, amount = 0;
        m_timeOff.GetNextAssoc(pos, type, amount);
        if (type != -1 && amount != -1)
            total += amount;
    }
    return total;
}

int CWfmTimeSheetDataObj::AlterTimeOffValue(int type, int amount, int add)
{
    if (m_timeOff.IsEmpty())
        return 0;
    int held = 0;
    int value = 0;
    if (m_timeOff.Lookup(type, held)) {
        if (held == -1)
            return 0;
        value = add ? held + amount : held - amount;
    } else {
        if (!add)
            return 0;
        value = amount;
    }
    m_timeOff.SetAt(type, value);
    return 1;
}

void CWfmTimeSheetDataObj::RemoveUserValues()
{
    m_loginDuration.m_user = m_firstLogin.m_user = m_lastLogout.m_user = m_overtime.m_user = -1;
    m_attendance.m_user = m_adherence.m_user = -1.0;
}

void CWfmTimeSheetDataObj::RemoveImportedValues()
{
    m_schedule.ClearData();
    m_activeTimeOff.ClearData();
    m_loginDuration.m_imported = m_firstLogin.m_imported = m_lastLogout.m_imported = m_overtime.m_imported = -1;
    m_attendance.m_imported = m_adherence.m_imported = -1.0;
}

int CWfmTimeSheetDataObj::operator==(const CWfmTimeSheetDataObj& o) const
{
    if (this == &o)
        return TRUE;
    if (!(m_schedule == o.m_schedule) || !(m_activeTimeOff == o.m_activeTimeOff) ||
        m_loginDuration != o.m_loginDuration || m_firstLogin != o.m_firstLogin || m_lastLogout != o.m_lastLogout ||
        m_attendance != o.m_attendance || m_adherence != o.m_adherence || m_overtime != o.m_overtime ||
        m_timeOff.GetCount() != o.m_timeOff.GetCount())
        return FALSE;
    POSITION pos = m_timeOff.GetStartPosition();
    while (pos) {
        int type = 0, amount = 0, other = 0;
        m_timeOff.GetNextAssoc(pos, type, amount);
        if (!o.m_timeOff.Lookup(type, other) || other != amount)
            return FALSE;
    }
    return TRUE;
}

CQorError CWfmTimeSheetDataObj::SerializeQor(CArchive& ar)
{
    return WFM_SERIALIZE_VERSIONS(GetCurrentQorSerializeVersion(), &CWfmTimeSheetDataObj::Serialize0,
                                  &CWfmTimeSheetDataObj::Serialize1);
}

CQorError CWfmTimeSheetDataObj::Serialize0(CArchive& ar)
{
    CQorError err = m_loginDuration.SerializeQor(ar);
    if (err.IsFailed())
        return err;
    return wfm::SerializeIntMap(ar, m_timeOff);
}

CQorError CWfmTimeSheetDataObj::Serialize1(CArchive& ar)
{
    CQorError err = Serialize0(ar);
    if (err.IsFailed())
        return err;
    if ((err = m_schedule.SerializeQor(ar)).IsFailed() || (err = m_activeTimeOff.SerializeQor(ar)).IsFailed() || (err = m_firstLogin.SerializeQor(ar)).IsFailed() ||
        (err = m_lastLogout.SerializeQor(ar)).IsFailed() || (err = m_attendance.SerializeQor(ar)).IsFailed() ||
        (err = m_adherence.SerializeQor(ar)).IsFailed() || (err = m_overtime.SerializeQor(ar)).IsFailed())
        return err;
    return CQorErrorOKClass();
}

// --- days

CWfmDayTimeSheetData::CWfmDayTimeSheetData(const CWfmDayTimeSheetData& o)
    : CMap<int, int, CWfmTimeSheetDataObjPtr, const CWfmTimeSheetDataObjPtr&>(), CReferenceCount(), m_changed(o.m_changed)
{
    POSITION pos = o.GetStartPosition();
    while (pos) {
        int agent = 0;
        CWfmTimeSheetDataObjPtr record;
        o.GetNextAssoc(pos, agent, record);
        if (record)
            SetAt(agent, CWfmTimeSheetDataObjPtr(new CWfmTimeSheetDataObj(*record)));
    }
}

CWfmDayTimeSheetData::~CWfmDayTimeSheetData() = default;

void CWfmDayTimeSheetData::RemoveAllUserValues()
{
    POSITION pos = GetStartPosition();
    while (pos) {
        int agent = 0;
        CWfmTimeSheetDataObjPtr record;
        GetNextAssoc(pos, agent, record);
        if (record)
            record->RemoveUserValues();
    }
}

int CWfmDayTimeSheetData::operator==(const CWfmDayTimeSheetData& o) const
{
    if (this == &o)
        return TRUE;
    if (m_changed != o.m_changed || GetCount() != o.GetCount())
        return FALSE;
    POSITION pos = GetStartPosition();
    while (pos) {
        int agent = 0;
        CWfmTimeSheetDataObjPtr mine, theirs;
        GetNextAssoc(pos, agent, mine);
        if (!o.Lookup(agent, theirs))
            return FALSE;
        if (mine == theirs)
            continue;
        if (!mine || !theirs || *mine != *theirs)
            return FALSE;
    }
    return TRUE;
}

CQorError CWfmDayTimeSheetData::SerializeQor(CArchive& ar)
{
    return wfm::SerializeFramed(ar, GetCurrentQorSerializeVersion(), [&](int version) -> CQorError {
        if (version != 0)
            return wfm::UnknownVersion(version);
        int count = static_cast<int>(GetCount());
        CQorError err = wfm::ArchiveCount(ar, count, 4 + 1);
        if (err.IsFailed())
            return err;
        if (ar.IsStoring()) {
            POSITION pos = GetStartPosition();
            while (pos) {
                int agent = 0;
                CWfmTimeSheetDataObjPtr record;
                GetNextAssoc(pos, agent, record);
                ar << agent;
                CWfmTimeSheetDataObj empty;
                err = record ? record->SerializeQor(ar) : empty.SerializeQor(ar);
                if (err.IsFailed())
                    return err;
            }
            return CQorErrorOKClass();
        }
        std::map<int, CWfmTimeSheetDataObjPtr> read;
        for (int i = 0; i < count; ++i) {
            int agent = 0;
            ar >> agent;
            CWfmTimeSheetDataObjPtr record(new CWfmTimeSheetDataObj);
            err = record->SerializeQor(ar);
            if (err.IsFailed())
                return err;
            read[agent] = record;
        }
        RemoveAll();
        for (auto& [agent, record] : read)
            SetAt(agent, record);
        return CQorErrorOKClass();
    });
}

// --- the collection

namespace {
constexpr int kKeyBase = 0x1C800000;
constexpr int kKeyLast = 0x1CBFFFFF;
constexpr QOR_WORKFORCE_DATA_CLASS kTimeSheetClass = 32;
}  // namespace

CWfmTimeSheetDataCollection::~CWfmTimeSheetDataCollection()
{
    CSingleLock lock(&m_lock, TRUE);
    RemoveAll();
}

int CWfmTimeSheetDataCollection::GetTimeSheetDataKey(const CQorTime& t)
{
    std::tm parts;
    if (!t.GetLocalTm(parts))
        return -1;
    return kKeyBase + ((parts.tm_mday - 1) << 17) + (parts.tm_mon << 13) + ((parts.tm_year + 1900) & 0x1FFF);
}

CQorTime CWfmTimeSheetDataCollection::GetTimeSheetDataTime(int key)
{
    if (key < kKeyBase || key > kKeyLast)
        return GetINVALID_TIME();
    const int year = CQorTime::NormalizeYear(key & 0x1FFF);
    const int month = std::min(((key >> 13) & 0xF) + 1, 12);
    const int day = std::min(((key >> 17) & 0x1F) + 1, 31);
    CQorTime t;
    try {
        t.SetDateTime(year, month, day, 0, 0, 0);
    } catch (const CHResultException&) {
        return GetINVALID_TIME();
    }
    return t;
}

tag_WfmDataParams CWfmTimeSheetDataCollection::GetTimeSheetDataParams(const CWfmTimeInterval& interval)
{
    tag_WfmDataParams params(kTimeSheetClass, -1, static_cast<unsigned long>(-1));
    if (interval.m_start.IsValid() && interval.m_end.IsValid()) {
        params.m_firstDay = static_cast<DWORD>(GetTimeSheetDataKey(interval.m_start));
        params.m_dayCount = static_cast<DWORD>(interval.GetDaysCount());
    }
    return params;
}

int CWfmTimeSheetDataCollection::GetDataParamsInterval(const tag_WfmDataParams& params, CWfmTimeInterval& out)
{
    const int key = static_cast<int>(params.m_firstDay);
    if (key < kKeyBase || key > kKeyLast)
        return 0;
    const CQorTime first = GetTimeSheetDataTime(key);
    out.m_start = first;
    out.m_end = wfm::PlusDays(first, static_cast<int>(params.m_dayCount));
    return 1;
}

int CWfmTimeSheetDataCollection::IsDataAvailable(const tag_WfmDataParams& params)
{
    CSingleLock lock(&m_lock, TRUE);
    if (m_complete)
        return 1;
    if (params.m_firstDay == static_cast<DWORD>(-1))
        return 0;
    CWfmTimeInterval range;
    if (!GetDataParamsInterval(params, range))
        return 0;
    for (CQorTime d = range.m_start; d < range.m_end; d = wfm::PlusDays(d, 1)) {
        if (!PLookup(GetTimeSheetDataKey(d)))
            return 0;
    }
    return 1;
}

CQorError CWfmTimeSheetDataCollection::SerializeDays(CArchive& ar, std::map<int, CWfmDayTimeSheetDataPtr>& days)
{
    int count = static_cast<int>(days.size());
    CQorError err = wfm::ArchiveCount(ar, count, 4 + 1);
    if (err.IsFailed())
        return err;
    if (ar.IsStoring()) {
        for (auto& [key, day] : days) {
            int k = key;
            ar << k;
            CWfmDayTimeSheetData empty;
            err = day ? day->SerializeQor(ar) : empty.SerializeQor(ar);
            if (err.IsFailed())
                return err;
        }
        return CQorErrorOKClass();
    }
    days.clear();
    for (int i = 0; i < count; ++i) {
        int key = 0;
        ar >> key;
        CWfmDayTimeSheetDataPtr day(new CWfmDayTimeSheetData);
        err = day->SerializeQor(ar);
        if (err.IsFailed())
            return err;
        days[key] = day;
    }
    return CQorErrorOKClass();
}

CQorError CWfmTimeSheetDataCollection::LoadData(CArchive& ar, const tag_WfmDataChanged& change,
                                                CArray<tag_WfmDataChanged>& changes)
{
    if (!ar.IsLoading())
        return CQorError(static_cast<LONG>(E_INVALIDARG));
    std::map<int, CWfmDayTimeSheetDataPtr> days;
    CQorError err;
    try {
        err = SerializeDays(ar, days);
    } catch (CException* e) {
        CExceptionDeleter deleter(e);
        err = CQorError(GetExceptionErrorString(*e));
    }
    if (err.IsFailed()) {
        if (CQorWorkforceGlobals::m__spWorkforceLog) {
            CString message;
            message.Format(L"FAILED to serialize service data on loading: %s",
                           static_cast<LPCWSTR>(err.GetDisplayName()));
            CQorWorkforceGlobals::m__spWorkforceLog->LogDirect(
                CString(L"_WFM_"), CString(L"CWfmTimeSheetDataCollection::LoadData"), 4, message);
        }
        return err;
    }
    CSingleLock lock(&m_lock, TRUE);
    for (auto& [key, day] : days) {
        if (!day)
            continue;
        SetAt(key, day);
        tag_WfmDataChanged notice = change;
        const CQorTime date = GetTimeSheetDataTime(key);
        notice.m_params = GetTimeSheetDataParams(CWfmTimeInterval(date, date));
        notice.m_operation = 1;
        changes.Add(notice);
    }
    return CQorErrorOKClass();
}

CQorError CWfmTimeSheetDataCollection::SaveChangedData(CArchive& ar)
{
    if (!ar.IsStoring())
        return CQorError(static_cast<LONG>(E_INVALIDARG));
    CSingleLock lock(&m_lock, TRUE);
    std::map<int, CWfmDayTimeSheetDataPtr> changed;
    POSITION pos = GetStartPosition();
    while (pos) {
        int key = 0;
        CWfmDayTimeSheetDataPtr day;
        GetNextAssoc(pos, key, day);
        if (day && day->IsChanged()) {
            day->SetIsChanged(0);
            changed[key] = day;
        }
    }
    if (changed.empty())
        return CQorErrorOKClass();
    return SerializeDays(ar, changed);
}

CQorError CWfmTimeSheetDataCollection::SaveData(CArchive& ar, const tag_WfmDataParams& params)
{
    if (!ar.IsStoring())
        return CQorError(static_cast<LONG>(E_INVALIDARG));
    const CQorTime first = GetTimeSheetDataTime(static_cast<int>(params.m_firstDay));
    const CQorTime end = wfm::PlusDays(first, static_cast<int>(params.m_dayCount));
    CSingleLock lock(&m_lock, TRUE);
    std::map<int, CWfmDayTimeSheetDataPtr> days;
    for (CQorTime d = first; d < end; d = wfm::PlusDays(d, 1)) {
        const int key = GetTimeSheetDataKey(d);
        CWfmDayTimeSheetDataPtr day;
        if (!Lookup(key, day) || !day)
            day = new CWfmDayTimeSheetData;
        days[key] = day;
    }
    return SerializeDays(ar, days);
}

CWfmTimeSheetDataObjPtr CWfmTimeSheetDataCollection::GetAgentDayValueOb(const CQorTime& day, int agent, int create)
{
    const int key = GetTimeSheetDataKey(day);
    CWfmDayTimeSheetDataPtr data;
    if (!Lookup(key, data) || !data) {
        if (!create)
            return {};
        data = new CWfmDayTimeSheetData;
        SetAt(key, data);
    }
    CWfmTimeSheetDataObjPtr record;
    if (!data->Lookup(agent, record) || !record) {
        if (!create)
            return {};
        record = new CWfmTimeSheetDataObj;
        data->SetAt(agent, record);
    }
    return record;
}

void CWfmTimeSheetDataCollection::SetScheduleInfoValue(const CQorTime& day, int agent, const CWfmTimeSheetScheduleData& v)
{
    GetAgentDayValueOb(day, agent, 1)->GetScheduleInfoValue() = v;
}

void CWfmTimeSheetDataCollection::SetActiveTimeOffValue(const CQorTime& day, int agent, const CWfmTimeSheetTimeOffData& v)
{
    GetAgentDayValueOb(day, agent, 1)->GetActiveTimeOffValue() = v;
}

void CWfmTimeSheetDataCollection::SetLoginDurationValue(const CQorTime& day, int agent, const CWfmTimeSheetValue<int>& v)
{
    GetAgentDayValueOb(day, agent, 1)->GetLoginDurationValue() = v;
}

void CWfmTimeSheetDataCollection::SetFirstLoginValue(const CQorTime& day, int agent, const CWfmTimeSheetValue<int>& v)
{
    GetAgentDayValueOb(day, agent, 1)->GetFirstLoginValue() = v;
}

void CWfmTimeSheetDataCollection::SetLastLogoutValue(const CQorTime& day, int agent, const CWfmTimeSheetValue<int>& v)
{
    GetAgentDayValueOb(day, agent, 1)->GetLastLogoutValue() = v;
}

void CWfmTimeSheetDataCollection::SetAttendanceValue(const CQorTime& day, int agent, const CWfmTimeSheetValue<double>& v)
{
    GetAgentDayValueOb(day, agent, 1)->GetAttendanceValue() = v;
}

void CWfmTimeSheetDataCollection::SetAdherenceValue(const CQorTime& day, int agent, const CWfmTimeSheetValue<double>& v)
{
    GetAgentDayValueOb(day, agent, 1)->GetAdherenceValue() = v;
}

void CWfmTimeSheetDataCollection::SetOvertimeValue(const CQorTime& day, int agent, const CWfmTimeSheetValue<int>& v)
{
    GetAgentDayValueOb(day, agent, 1)->GetOvertimeValue() = v;
}

void CWfmTimeSheetDataCollection::SetTimeOffDurationValue(const CQorTime& day, int agent, int amount, int type)
{
    GetAgentDayValueOb(day, agent, 1)->SetTimeOffValue(amount, type);
}

int CWfmTimeSheetDataCollection::GetDayAgents(const CQorTime& day, std::set<int>& agents) const
{
    CWfmDayTimeSheetDataPtr data;
    if (Lookup(GetTimeSheetDataKey(day), data) && data) {
        POSITION pos = data->GetStartPosition();
        while (pos) {
            int agent = 0;
            CWfmTimeSheetDataObjPtr record;
            data->GetNextAssoc(pos, agent, record);
            if (record)
                agents.insert(agent);
        }
    }
    return agents.empty() ? 0 : 1;
}

CWfmDayTimeSheetDataPtr CWfmTimeSheetDataCollection::GetDayData(const CQorTime& day) const
{
    CWfmDayTimeSheetDataPtr data;
    Lookup(GetTimeSheetDataKey(day), data);
    return data;
}

void CWfmTimeSheetDataCollection::SetDayData(const CQorTime& day, CWfmDayTimeSheetDataPtr data)
{
    SetAt(GetTimeSheetDataKey(day), data);
}

void CWfmTimeSheetDataCollection::ClearTimeSheetData()
{
    CSingleLock lock(&m_lock, TRUE);
    RemoveAll();
}

int CWfmTimeSheetDataCollection::operator==(const CWfmTimeSheetDataCollection& o) const
{
    if (this == &o)
        return TRUE;
    if (GetCount() != o.GetCount())
        return FALSE;
    POSITION pos = GetStartPosition();
    while (pos) {
        int key = 0;
        CWfmDayTimeSheetDataPtr mine, theirs;
        GetNextAssoc(pos, key, mine);
        if (!o.Lookup(key, theirs))
            return FALSE;
        if (mine == theirs)
            continue;
        if (!mine || !theirs || *mine != *theirs)
            return FALSE;
    }
    return TRUE;
}
