#include "sharedcore/entities/callbacks.h"

#include <algorithm>
#include <cstdlib>
#include <cwchar>

#include "baselib/runtime/basiclogline.h"
#include "baselib/sysinfo/separators.h"
#include "baselib/sysinfo/utils.h"
#include "netlink/protocol/sockmessage.h"
#include "platform/timeutil.h"
#include "sharedcore/framework/sharedcorestrings.h"
#include "sharedcore/framework/zunappinterface.h"
#include "sharedcore/framework/zunutils.h"

std::unordered_map<int, int> CCallBackLocker::m_lockedData;
CCallBackMng* CCallBackMng::m_pInstance = nullptr;
CCriticalSection CCallBackMng::m_csInstance;

namespace {

// The call-back index is made for many entries, the waiting list for few.
constexpr std::size_t kIndexBuckets = 3571;
constexpr std::size_t kJustAddedBuckets = 17;

CString Dec(int v)
{
    CString s;
    s.Format(L"%d", v);
    return s;
}

// Reads a broadcast's values by index; a missing required value fails the
// whole read, a missing text reads as empty.
class CCallBackReader
{
public:
    explicit CCallBackReader(CSockMessage* message) : m_message(message), m_ok(message != nullptr) {}
    int Int(int index)
    {
        int v = 0;
        if (m_ok && !m_message->GetIntValue(index, v))
            m_ok = false;
        return v;
    }
    CQorTime Time(int index)
    {
        CQorTime v;
        if (m_ok && !m_message->GetTimeValue(index, v))
            m_ok = false;
        return v;
    }
    CString Text(int index) const { return m_ok ? m_message->GetEncryptedString(index) : CString(); }
    bool Ok() const { return m_ok; }

private:
    CSockMessage* m_message;
    bool m_ok;
};

}  // namespace

// ---------------------------------------------------------------- record

CCallBackBase::CCallBackBase(int callBackId, int onQueue, const CQorTime& createdAt, const CString& createdBy,
                             const CQorTime& dateToCall, int handleId, const CString& clientNo, int leadId,
                             int queueId, int callTraceId, int deleted, const CString& description)
    : m_nCBID(callBackId),
      m_bIsOnQueue(onQueue),
      m_createdAt(createdAt),
      m_strCreatedBy(createdBy),
      m_dateToCall(dateToCall),
      m_nHandleID(handleId),
      m_strClientNo(clientNo),
      m_strDescription(description),
      m_nLeadID(leadId),
      m_nQueueID(queueId),
      m_nCallTraceID(callTraceId),
      m_bIsDeleted(deleted)
{
}

void CCallBackBase::FormatDataToSendAtLogin(CString& out) const
{
    const CString& s1 = GetSeparator1W();
    out = CUtils::GetTimeString(m_createdAt, 0) + s1;
    out += CUtils::ShellEncodeNETMSG(m_strCreatedBy) + s1;
    out += CUtils::ShellEncodeNETMSG(m_strClientNo) + s1;
    out += Dec(m_bIsOnQueue) + s1;
    out += CUtils::GetTimeString(m_dateToCall, 0) + s1;
    out += Dec(m_nHandleID) + s1;
    out += CUtils::ShellEncodeNETMSG(m_strDescription) + s1;
    out += Dec(m_nQueueID) + s1;
    out += Dec(m_nLeadID) + s1;
    out += Dec(m_nCallTraceID) + s1;
    out += Dec(m_nCBID) + s1;
    out += Dec(m_bIsDeleted) + s1;
    out += GetSeparator2W();
}

// ---------------------------------------------------------------- editable call-back

CCallBacks::CCallBacks(int callBackId, int onQueue, const CQorTime& createdAt, const CString& createdBy,
                       const CQorTime& dateToCall, int handleId, const CString& clientNo, int leadId, int queueId,
                       int callTraceId, int deleted, const CString& description)
    : CCallBackBase(callBackId, onQueue, createdAt, createdBy, dateToCall, handleId, clientNo, leadId, queueId,
                    callTraceId, deleted, description)
{
}

CCallBacks::CCallBacks(const CString& createdBy)
    : CCallBackBase(-1, 1, CQorTime::GetCurrentTime(), createdBy, CQorTime::GetCurrentTime(), -1, CString(), -1, -1,
                    -1, 0, CString()),
      m_dwCBUniqueTS(::GetTickCount())
{
}

CCallBacks::CCallBacks(const CString& createdBy, const CLastClientData& last)
    : CCallBackBase(last.m_nNumber, 1, CQorTime::GetCurrentTime(), createdBy, CQorTime::GetCurrentTime(),
                    last.m_nQueueID, last.m_strPhone, last.m_nLeadID, last.m_nQueueID, last.m_nCTID, 0, CString()),
      m_dwCBUniqueTS(last.m_nNumber < 0 ? ::GetTickCount() : static_cast<DWORD>(-1)),
      m_bIsForLastClient(1)
{
}

#define QOR_CALLBACK_SETTER(name, type, member) \
    void CCallBacks::name(type v)               \
    {                                           \
        member = v;                             \
        SetModified();                          \
    }
QOR_CALLBACK_SETTER(SetBIsOnQueue, int, m_bIsOnQueue)
QOR_CALLBACK_SETTER(SetCreatedAt, const CQorTime&, m_createdAt)
QOR_CALLBACK_SETTER(SetCreatedBy, const CString&, m_strCreatedBy)
QOR_CALLBACK_SETTER(SetDateToCall, const CQorTime&, m_dateToCall)
QOR_CALLBACK_SETTER(SetHandleID, int, m_nHandleID)
QOR_CALLBACK_SETTER(SetClientNo, const CString&, m_strClientNo)
QOR_CALLBACK_SETTER(SetDescription, const CString&, m_strDescription)
QOR_CALLBACK_SETTER(SetLeadID, int, m_nLeadID)
QOR_CALLBACK_SETTER(SetQueueID, int, m_nQueueID)
QOR_CALLBACK_SETTER(SetCallTraceIDSource, int, m_nCallTraceID)
QOR_CALLBACK_SETTER(SetBIsDeleted, int, m_bIsDeleted)
#undef QOR_CALLBACK_SETTER

void CCallBacks::SetCBID(int v)
{
    m_nCBID = v;
    m_dwCBUniqueTS = static_cast<DWORD>(-1);
    SetModified();
}

void CCallBacks::SetModified()
{
    if (m_bEditMode)
        m_bModified = 1;
}

void CCallBacks::EnterEditMode()
{
    if (m_bEditMode)
        return;
    m_bEditMode = 1;
    m_bModified = 0;
}

void CCallBacks::ExitEditMode()
{
    if (!m_bEditMode)
        return;
    m_bEditMode = 0;
    // The mark stays until the next edit: a failed send can be told apart.
    if (m_bModified)
        CZunUtils::SendUpdateCallBack(CCallBacksPtr(this));
}

void CCallBacks::SendAddCallBack()
{
    CZunUtils::SendAddCallBack(CCallBacksPtr(this));
    m_bModified = 0;
}

int CCallBacks::IsValidCallBack(int filter, const CString& search) const
{
    CZunAppInterface* app = CZunUtils::GetAppInterface();
    if (m_bIsDeleted && app != nullptr && app->GetShowValidCB())
        return 0;
    switch (filter) {
    case CALLBACK_FILTER_ALL:
        break;
    case CALLBACK_FILTER_QUEUE:
        if (!m_bIsOnQueue)
            return 0;
        break;
    case CALLBACK_FILTER_PERSONAL:
        if (m_bIsOnQueue)
            return 0;
        break;
    default:
        return 0;
    }
    if (m_bIsOnQueue && (app == nullptr || (!app->IsAllowedQueue(m_nQueueID) && !CZunUtils::IsQueueBinded(m_nQueueID))))
        return 0;
    if (search.IsEmpty())
        return 1;
    CString text = m_strClientNo;
    text.MakeUpper();
    if (text.Find(search) >= 0)
        return 1;
    text = m_strDescription;
    text.MakeUpper();
    if (text.Find(search) >= 0)
        return 1;
    text = CZunUtils::GetQueueNameFromID(m_nQueueID);
    text.MakeUpper();
    return text.Find(search) >= 0 ? 1 : 0;
}

// ---------------------------------------------------------------- locker

CCallBackLocker::CCallBackLocker(const CCallBacksPtr& callBack) : m_callBack(callBack)
{
    m_callBack->SetLockedAgentID(CZunUtils::GetAgentID());
    IncLocker(m_callBack);
}

CCallBackLocker::CCallBackLocker(const CCallBackLocker& o) : CReferenceCount(), m_callBack(o.m_callBack)
{
    IncLocker(m_callBack);
}

CCallBackLocker& CCallBackLocker::operator=(const CCallBackLocker& o)
{
    if (this != &o && m_callBack != o.m_callBack) {
        CCallBacksPtr previous = m_callBack;
        m_callBack = o.m_callBack;
        IncLocker(m_callBack);
        DecLocker(previous);
    }
    return *this;
}

CCallBackLocker::~CCallBackLocker()
{
    DecLocker(m_callBack);
}

int CCallBackLocker::GetLockCount(int callBackId)
{
    auto it = m_lockedData.find(callBackId);
    return it == m_lockedData.end() ? 0 : it->second;
}

void CCallBackLocker::IncLocker(const CCallBacksPtr& callBack)
{
    if (!callBack)
        return;
    ++m_lockedData[callBack->GetCBID()];
    callBack->EnterEditMode();
}

void CCallBackLocker::DecLocker(const CCallBacksPtr& callBack)
{
    if (!callBack)
        return;
    const int id = callBack->GetCBID();
    auto it = m_lockedData.find(id);
    if (it == m_lockedData.end())
        return;
    if (it->second == 1) {
        CZunUtils::SendUnblockCallback(id);
        m_lockedData.erase(it);
        callBack->ExitEditMode();
    } else {
        --it->second;
    }
}

// ---------------------------------------------------------------- container

CSharedCallBackArray::CSharedCallBackArray()
    : m_callBacks(kIndexBuckets), m_justAdded(kJustAddedBuckets), m_loadFactor(m_callBacks.max_load_factor())
{
}

CCallBacksPtr CSharedCallBackArray::GetCallBack(int id) const
{
    auto it = m_callBacks.find(id);
    return it == m_callBacks.end() ? CCallBacksPtr() : it->second;
}

int CSharedCallBackArray::AddCallBack(const CCallBacksPtr& callBack)
{
    if (!callBack)
        return 0;
    if (callBack->GetCBID() == -1) {
        m_justAdded[callBack->GetdwCBUniqueTS()] = callBack;
        return 1;
    }
    return m_callBacks.emplace(callBack->GetCBID(), callBack).second ? 1 : 0;
}

int CSharedCallBackArray::SetCallBackID(DWORD stamp, int id)
{
    static const wchar_t* const kSource = L"CSharedCallBackArray::SetCallBackID";
    auto it = m_justAdded.find(stamp);
    CString text;
    if (it == m_justAdded.end()) {
        text.Format(L" AND\n\tCB NOT Found in JustAddedCBs: dwCBUniqueTS='%d', nCBIDInserted='%d' ",
                    static_cast<int>(stamp), id);
        GetSharedCoreLog().LogDirect(kSource, L"", LOG_LEVEL_ERROR, text);
        return 0;
    }
    CCallBacksPtr callBack = it->second;
    m_justAdded.erase(it);
    if (!callBack) {
        text.Format(L"\tNull CB found in JustAddedCBs: dwCBUniqueTS='%d', nCBIDInserted='%d' ", static_cast<int>(stamp),
                    id);
        GetSharedCoreLog().LogDirect(kSource, L"", LOG_LEVEL_ERROR, text);
        return 0;
    }
    callBack->SetCBID(id);
    AddCallBack(callBack);
    return 1;
}

void CSharedCallBackArray::DeleteCallBack(int id)
{
    m_callBacks.erase(id);
}

int CSharedCallBackArray::SetLoginCBLocked(const CString& list)
{
    CStringArray items;
    CUtils::SplitString(list, CString(L","), items, FALSE);
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        const int id = static_cast<int>(std::wcstol(items[i].GetString(), nullptr, 10));
        if (CCallBacksPtr callBack = GetCallBack(id))
            callBack->SetLockedAgentID(CALLBACK_LOCKED_AT_LOGIN);
    }
    return 1;
}

void CSharedCallBackArray::CallBackStatus(int& nearest, int& overdue, int& late, int& due) const
{
    nearest = 2147483647;
    overdue = late = due = 0;
    CZunAppInterface* app = CZunUtils::GetAppInterface();
    const std::int64_t now = CQorTime::GetCurrentTime().GetTime();
    for (const auto& entry : m_callBacks) {
        const CCallBacks& cb = *entry.second;
        if (cb.IsDeleted() && app != nullptr && app->GetShowValidCB())
            continue;
        if (cb.IsOnQueue() && (app == nullptr || !app->IsQueueBinded(cb.GetQueueID())))
            continue;
        const int minutes = static_cast<int>((cb.GetDateToCall().GetTime() - now) / 60);
        if (minutes < -60)
            ++overdue;
        else if (minutes < -5)
            ++late;
        else if (minutes < 5)
            ++due;
        if (minutes < nearest)
            nearest = minutes;
    }
}

void CSharedCallBackArray::GetFilteredCallbacks(std::vector<CCallBacksPtr>& out, int filter,
                                                const CString& search) const
{
    out.clear();
    for (const auto& entry : m_callBacks)
        if (entry.second->IsValidCallBack(filter, search))
            out.push_back(entry.second);
}

int CSharedCallBackArray::IsCallTraceIDinCallBacks(int callTraceId) const
{
    for (const auto& entry : m_callBacks)
        if (entry.second->GetCallTraceID() == callTraceId)
            return 1;
    return 0;
}

void CSharedCallBackArray::Clear()
{
    m_callBacks.clear();
    m_justAdded.clear();
}

void CSharedCallBackArray::StopHashing()
{
    if (m_hashingStopped++ == 0)
        m_callBacks.max_load_factor(1e30f);
}

void CSharedCallBackArray::StartHashing()
{
    if (m_hashingStopped == 0 || --m_hashingStopped != 0)
        return;
    m_callBacks.max_load_factor(m_loadFactor);
    m_callBacks.rehash(std::max(kIndexBuckets, static_cast<std::size_t>(m_callBacks.size() / m_loadFactor) + 1));
}

// ---------------------------------------------------------------- manager

CCallBackMng* CCallBackMng::GetInstance()
{
    if (m_pInstance != nullptr)
        return m_pInstance;
    CSingleLock lock(&m_csInstance, TRUE);
    if (m_pInstance == nullptr) {
        m_pInstance = new CCallBackMng();
        m_pInstance->IncRefCount();
        static const bool registered = (std::atexit(&CCallBackMng::DestroySingleton), true);
        (void)registered;
    }
    return m_pInstance;
}

int CCallBackMng::IsCreated()
{
    CSingleLock lock(&m_csInstance, TRUE);
    return m_pInstance != nullptr ? 1 : 0;
}

void CCallBackMng::DestroySingleton()
{
    CSingleLock lock(&m_csInstance, TRUE);
    CCallBackMng* instance = m_pInstance;
    m_pInstance = nullptr;
    if (instance != nullptr)
        instance->DecRefCount();
}

int CCallBackMng::SetCallBack(const CCallBackLockerPtr& locker)
{
    if (locker == m_current)
        return 0;
    CCallBackLockerPtr previous = m_current;
    m_current = locker;
    previous.reset();
    return 1;
}

int CCallBackMng::SolveLastCB()
{
    if (!m_current)
        return 0;
    const CCallBacksPtr& callBack = m_current->GetCallBack();
    if (callBack->GetLockedBy() == CZunUtils::GetAgentID()) {
        callBack->SetBIsDeleted(1);
        return 1;
    }
    m_current.reset();
    return 0;
}

int CCallBackMng::DeleteCallback(int id, int markOnly)
{
    CCallBacksPtr callBack = m_callBacks.GetCallBack(id);
    if (!callBack)
        return 0;
    if (markOnly)
        callBack->SetBIsDeleted(1);
    else
        m_callBacks.DeleteCallBack(id);
    return 1;
}

int CCallBackMng::OnCallBackAdded(CSockMessage* message, int agentId)
{
    CCallBackReader r(message);
    const CQorTime createdAt = r.Time(1);
    const int onQueue = r.Int(4);
    const CQorTime dateToCall = r.Time(5);
    const int handler = r.Int(6);
    const int queue = r.Int(8);
    int lead = r.Int(9);
    const int callTrace = r.Int(10);
    const int id = r.Int(11);
    r.Int(12);
    if (!r.Ok())
        return 0;
    if (lead < 1)
        lead = -1;
    const CString createdBy = r.Text(2), clientNo = r.Text(3), description = r.Text(7);
    CCallBacksPtr callBack = m_callBacks.GetCallBack(id);
    if (!callBack) {
        // A personal call-back of another agent is none of ours.
        if (onQueue != 1 && (handler == -1 || handler != agentId))
            return 0;
        callBack = new CCallBacks(id, onQueue, createdAt, createdBy, dateToCall, handler, clientNo, lead, queue,
                                  callTrace, 0, description);
        m_callBacks.AddCallBack(callBack);
    }
    callBack->SetBIsOnQueue(onQueue);
    callBack->SetCreatedAt(createdAt);
    callBack->SetCreatedBy(createdBy);
    callBack->SetDateToCall(dateToCall);
    callBack->SetHandleID(handler);
    callBack->SetClientNo(clientNo);
    callBack->SetDescription(description);
    callBack->SetQueueID(queue);
    callBack->SetLeadID(lead);
    callBack->SetCallTraceIDSource(callTrace);
    return 1;
}

int CCallBackMng::OnCallBackUpdated(CSockMessage* message, int agentId)
{
    CCallBackReader r(message);
    const CQorTime createdAt = r.Time(1);
    const int onQueue = r.Int(4);
    const CQorTime dateToCall = r.Time(5);
    const int handler = r.Int(6);
    const int queue = r.Int(8);
    const int id = r.Int(9);
    r.Int(10);
    const int deleted = r.Int(11);
    if (!r.Ok())
        return 0;
    const CString createdBy = r.Text(2), clientNo = r.Text(3), description = r.Text(7);
    CCallBacksPtr callBack = m_callBacks.GetCallBack(id);
    if (!callBack) {
        if (onQueue != 1 && (handler == -1 || handler != agentId))
            return 0;
        callBack = new CCallBacks(id, onQueue, createdAt, createdBy, dateToCall, handler, clientNo, -1, queue, -1,
                                  deleted, description);
        m_callBacks.AddCallBack(callBack);
    }
    callBack->SetCreatedAt(createdAt);
    callBack->SetCreatedBy(createdBy);
    callBack->SetClientNo(clientNo);
    callBack->SetBIsOnQueue(onQueue);
    callBack->SetDateToCall(dateToCall);
    callBack->SetHandleID(handler);
    callBack->SetDescription(description);
    callBack->SetQueueID(queue);
    callBack->SetBIsDeleted(deleted);
    // Passed to another agent: no longer ours to show.
    if (!callBack->IsOnQueue() && handler != -1 && handler != agentId)
        m_callBacks.DeleteCallBack(id);
    return 1;
}

int CCallBackMng::OnCallBackDeleted(CSockMessage* message)
{
    CCallBackReader r(message);
    const int id = r.Int(1);
    const int markOnly = r.Int(2);
    return r.Ok() ? DeleteCallback(id, markOnly) : 0;
}

int CCallBackMng::OnCallBackLocked(CSockMessage* message)
{
    CCallBackReader r(message);
    const int id = r.Int(1);
    const int agent = r.Int(2);
    if (!r.Ok())
        return 0;
    CCallBacksPtr callBack = m_callBacks.GetCallBack(id);
    if (!callBack)
        return 0;
    callBack->SetLockedAgentID(agent);
    return 1;
}

int CCallBackMng::OnCallBackUnLocked(CSockMessage* message, int agentId, CCallBackWindowSink* window)
{
    CCallBackReader r(message);
    const int id = r.Int(1);
    r.Int(2);
    if (!r.Ok())
        return 0;
    CCallBacksPtr callBack = m_callBacks.GetCallBack(id);
    if (!callBack)
        return 0;
    if (callBack->GetLockedBy() == agentId && window != nullptr)
        window->CloseCallBackIfOpen(id);
    callBack->SetLockedAgentID(-1);
    return 1;
}
