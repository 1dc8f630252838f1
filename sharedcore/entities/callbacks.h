#pragma once
// Call-backs: appointments to call a client back, the lock counting that
// marks the ones this process works on (and sends their changes when the
// last lock goes), the container indexed by server id with the call-backs
// still waiting for theirs, and the process-wide manager that answers the
// server's call-back broadcasts.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qortime.h"
#include "baselib/runtime/referencecount.h"
#include "platform/cstring.h"
#include "platform/sync.h"
#include "platform/wintypes.h"
#include "sharedcore/business/calltype.h"

class CSockMessage;

enum CALLBACK_TYPES_FILTER : int {
    CALLBACK_FILTER_PERSONAL = 1,
    CALLBACK_FILTER_QUEUE = 2,
    CALLBACK_FILTER_ALL = 3,
};

// The locked-by value of a call-back the server reported locked at log-on.
inline constexpr int CALLBACK_LOCKED_AT_LOGIN = 10000;

class CCallBackBase : public CReferenceCount
{
public:
    CCallBackBase(int callBackId, int onQueue, const CQorTime& createdAt, const CString& createdBy,
                  const CQorTime& dateToCall, int handleId, const CString& clientNo, int leadId, int queueId,
                  int callTraceId, int deleted, const CString& description);
    ~CCallBackBase() override = default;

    virtual DWORD GetdwCBUniqueTS() const { return 0; }

    int GetCBID() const { return m_nCBID; }
    int IsOnQueue() const { return m_bIsOnQueue; }
    const CQorTime& GetCreatedAt() const { return m_createdAt; }
    const CString& GetCreatedBy() const { return m_strCreatedBy; }
    const CQorTime& GetDateToCall() const { return m_dateToCall; }
    int GetHandleID() const { return m_nHandleID; }
    const CString& GetClientNo() const { return m_strClientNo; }
    const CString& GetDescNotEnc() const { return m_strDescription; }
    int GetLeadID() const { return m_nLeadID; }
    int GetQueueID() const { return m_nQueueID; }
    int GetCallTraceID() const { return m_nCallTraceID; }
    int IsDeleted() const { return m_bIsDeleted; }
    int GetLockedBy() const { return m_nLockedBy; }
    // The owning agent; -1 for a queue call-back.
    int GetAGID() const { return m_bIsOnQueue ? -1 : m_nHandleID; }

protected:
    // The log-on text: twelve fields each followed by separator 1, the
    // record closed by separator 2. The texts are escaped so that a
    // separator typed into one cannot shift the fields after it.
    void FormatDataToSendAtLogin(CString& out) const;

    int m_nCBID;
    int m_bIsOnQueue;
    CQorTime m_createdAt;
    CString m_strCreatedBy;
    CQorTime m_dateToCall;
    int m_nHandleID;
    CString m_strClientNo;
    CString m_strDescription;
    int m_nLeadID;
    int m_nQueueID;
    int m_nCallTraceID;
    int m_bIsDeleted;
    int m_nLockedBy = -1;
};

class CCallBacks : public CCallBackBase
{
public:
    CCallBacks(int callBackId, int onQueue, const CQorTime& createdAt, const CString& createdBy,
               const CQorTime& dateToCall, int handleId, const CString& clientNo, int leadId, int queueId,
               int callTraceId, int deleted, const CString& description);
    // A new queue call-back the user starts, waiting for its server id.
    explicit CCallBacks(const CString& createdBy);
    // A new call-back for the last client; it waits for a server id only
    // when the client's data names no call-back.
    CCallBacks(const CString& createdBy, const CLastClientData& last);

    DWORD GetdwCBUniqueTS() const override { return m_dwCBUniqueTS; }
    int GetBIsForLastClient() const { return m_bIsForLastClient; }
    int IsEditMode() const { return m_bEditMode; }
    int IsModified() const { return m_bModified; }
    // The delivering queue of a queue call-back, else the call's queue.
    int GetActualQueueID() const { return m_bIsOnQueue ? m_nHandleID : m_nQueueID; }

    // Each marks the call-back modified while it is in edit mode.
    void SetBIsOnQueue(int v);
    void SetCreatedAt(const CQorTime& v);
    void SetCreatedBy(const CString& v);
    void SetDateToCall(const CQorTime& v);
    void SetHandleID(int v);
    void SetClientNo(const CString& v);
    void SetDescription(const CString& v);
    void SetLeadID(int v);
    void SetQueueID(int v);
    void SetCallTraceIDSource(int v);
    void SetBIsDeleted(int v);
    // Also ends the wait for a server id (the stamp becomes -1).
    void SetCBID(int v);
    void SetLockedAgentID(int agentId) { m_nLockedBy = agentId; }
    void SetModified();

    // Whether the call-back belongs in a list with this filter and search
    // text (the caller upper-cases what the user typed).
    int IsValidCallBack(int filter, const CString& search) const;
    // Asks the application to send this new call-back; clears the mark.
    void SendAddCallBack();
    CString GetLoginText() const
    {
        CString s;
        FormatDataToSendAtLogin(s);
        return s;
    }

protected:
    friend class CCallBackLocker;
    void EnterEditMode();
    void ExitEditMode();

private:
    DWORD m_dwCBUniqueTS = static_cast<DWORD>(-1);
    int m_bIsForLastClient = 0;
    int m_bEditMode = 0;
    int m_bModified = 0;
};
using CCallBacksPtr = boost::intrusive_ptr<CCallBacks>;

// Holds a call-back locked for this process while it lives; the locks are
// counted per call-back id across the process, and the last one going sends
// the unblock (and the changes made meanwhile).
class CCallBackLocker : public CReferenceCount
{
public:
    explicit CCallBackLocker(const CCallBacksPtr& callBack);
    ~CCallBackLocker() override;
    // A copy takes a lock of its own, so that its end is balanced.
    CCallBackLocker(const CCallBackLocker& o);
    CCallBackLocker& operator=(const CCallBackLocker& o);

    const CCallBacksPtr& GetCallBack() const { return m_callBack; }
    // The count of locks held on a call-back id (0 when none).
    static int GetLockCount(int callBackId);

protected:
    static void IncLocker(const CCallBacksPtr& callBack);
    static void DecLocker(const CCallBacksPtr& callBack);

private:
    CCallBacksPtr m_callBack;
    static std::unordered_map<int, int> m_lockedData;
};
using CCallBackLockerPtr = boost::intrusive_ptr<CCallBackLocker>;

class CSharedCallBackArray
{
public:
    CSharedCallBackArray();

    CCallBacksPtr GetCallBack(int id) const;
    int GetCallBackCount() const { return static_cast<int>(m_callBacks.size()); }
    int GetJustAddedCount() const { return static_cast<int>(m_justAdded.size()); }
    // A call-back without an id waits under its stamp (replacing one with
    // the same stamp); one with an id joins the index unless the id is
    // there already (0).
    int AddCallBack(const CCallBacksPtr& callBack);
    // The server's id for a call-back waiting under the stamp.
    int SetCallBackID(DWORD stamp, int id);
    void DeleteCallBack(int id);
    // Marks every listed id (decimal, comma-separated) locked at log-on.
    int SetLoginCBLocked(const CString& list);
    void CallBackStatus(int& nearest, int& overdue, int& late, int& due) const;
    void GetFilteredCallbacks(std::vector<CCallBacksPtr>& out, int filter, const CString& search) const;
    int IsCallTraceIDinCallBacks(int callTraceId) const;
    void Clear();
    // Around bulk loading: the index grows once at the end instead of on
    // the way. Calls nest.
    void StopHashing();
    void StartHashing();
    // Every call-back of the index, in the index's own order.
    template <class F>
    void ForEach(F&& f) const
    {
        for (const auto& entry : m_callBacks)
            f(entry.second);
    }

private:
    std::unordered_map<int, CCallBacksPtr> m_callBacks;
    std::unordered_map<DWORD, CCallBacksPtr> m_justAdded;
    int m_hashingStopped = 0;
    float m_loadFactor;
};

// What the server's call-back broadcasts ask of the open call-back window.
class CCallBackWindowSink
{
public:
    virtual ~CCallBackWindowSink() = default;
    virtual void CloseCallBackIfOpen(int callBackId) = 0;
};

class CCallBackMng : public CReferenceCount
{
public:
    static CCallBackMng* GetInstance();
    static int IsCreated();
    static void DestroySingleton();

    CSharedCallBackArray& GetCallBacks() { return m_callBacks; }
    CLastClientData& GetLastClientData() { return m_lastClient; }
    int GetCallBackCount() const { return m_callBacks.GetCallBackCount(); }
    CCallBacksPtr GetCallBack(int id) const { return m_callBacks.GetCallBack(id); }
    int AddCallBack(const CCallBacksPtr& callBack) { return m_callBacks.AddCallBack(callBack); }
    int SetCallBackID(DWORD stamp, int id) { return m_callBacks.SetCallBackID(stamp, id); }
    int SetLoginCBLocked(const CString& list) { return m_callBacks.SetLoginCBLocked(list); }
    void CallBackStatus(int& nearest, int& overdue, int& late, int& due) const
    {
        m_callBacks.CallBackStatus(nearest, overdue, late, due);
    }
    void Clear() { m_callBacks.Clear(); }
    void StartHashing() { m_callBacks.StartHashing(); }
    void StopHashing() { m_callBacks.StopHashing(); }

    // 0 when the locker is the current one already; else it becomes the
    // current one and the previous one is released.
    int SetCallBack(const CCallBackLockerPtr& locker);
    const CCallBackLockerPtr& GetCurrentLocker() const { return m_current; }
    int SolveLastCB();
    int DeleteCallback(int id, int markOnly);

    // The server's broadcasts; non-zero when applied. agentId is the agent
    // logged on with this program.
    int OnCallBackAdded(CSockMessage* message, int agentId);
    int OnCallBackUpdated(CSockMessage* message, int agentId);
    int OnCallBackDeleted(CSockMessage* message);
    int OnCallBackLocked(CSockMessage* message);
    int OnCallBackUnLocked(CSockMessage* message, int agentId, CCallBackWindowSink* window);

private:
    CCallBackMng() = default;
    ~CCallBackMng() override = default;

    CSharedCallBackArray m_callBacks;
    CCallBackLockerPtr m_current;
    CLastClientData m_lastClient;

    static CCallBackMng* m_pInstance;
    static CCriticalSection m_csInstance;
};
