#pragma once
// The supervisor's agents: the shared agent record with what the supervisor
// adds at run time (how long the agent has been in its state, its coarse
// state group, what the last agent-information broadcast said about its
// current call), and the locked, id-indexed arrays that hold them.
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qortime.h"
#include "baselib/security/jsonhelpers.h"
#include "platform/collections.h"
#include "sharedcore/entities/qorsharedagent.h"

#include "corevalues/services/qortaskprogress.h"

// Coarse states the lists colour and count by.
enum AGENT_STATE_GROUP : int {
    AGENT_GROUP_STATE_UNKNOWN = 0,
    AGENT_GROUP_STATE_AVAILABLE = 1,
    AGENT_GROUP_STATE_IN_CALL = 2,
    AGENT_GROUP_STATE_CLERICAL = 3,
    AGENT_GROUP_STATE_BREAK = 4,
    AGENT_GROUP_STATE_BUSY = 5,
};

class CAgent : public CQorRTSharedAgent
{
public:
    explicit CAgent(int id = -1, const CString& name = CString());
    ~CAgent() override;

    void SetID(int id) override { CQorRTSharedAgent::SetID(id); }
    void SetAgentStatus(ENUM_AGENT_STATUS status) override { UpdateStatus(status, nullptr); }
    // Records a new status (and when it began: now, or now minus elapsed
    // ms); the same status with an elapsed time only moves the start.
    void UpdateStatus(ENUM_AGENT_STATUS status, const DWORD* elapsedMs);

    static AGENT_STATE_GROUP StateGroupOf(int status);
    static const wchar_t* StateGroupName(int group);
    AGENT_STATE_GROUP GetStateGroup() const { return m_nStateGroup; }
    CString GetStateGroupName() const { return StateGroupName(m_nStateGroup); }
    bool IsInCallOrClerical() const
    {
        return m_nStateGroup == AGENT_GROUP_STATE_IN_CALL || m_nStateGroup == AGENT_GROUP_STATE_CLERICAL;
    }
    // "ON"/"OFF" for a logged agent, else empty.
    CString GetPredictiveText() const;
    // The list icon (460-475): the row by supervisor class, the column by
    // deleted / offline / online without or with predictive dialling.
    static int IconIdFor(bool deleted, int stateGroup, bool predictive, bool supervisor, int supervisorClass);
    // True when the agent's supervisor rights class is cached and grants
    // right 1; the class's name, or empty.
    bool IsSupervisor() const;
    CString GetSupervisorClassName() const;
    int GetIconID() const;
    // The state's text: the pause's name while on a break, else the text of
    // the status.
    CString GetAgentStateText() const;
    // The name of the queue of the current call, or empty.
    CString GetCallQueueName() const;
    // What a copy of an agent takes over besides its bindings.
    bool CopyAllBindSettingsFromAgent(int sourceAgent);

    void SaveSettingsCopy(const AGENT_SETTINGS& settings) { m_pSettingsCopy = std::make_unique<AGENT_SETTINGS>(settings); }
    void FreeSettingsCopy() { m_pSettingsCopy.reset(); }
    const AGENT_SETTINGS* GetSettingsCopy() const { return m_pSettingsCopy.get(); }

    DWORD m_dwStateTick;
    DWORD m_dwGroupTick;
    AGENT_STATE_GROUP m_nStateGroup = AGENT_GROUP_STATE_UNKNOWN;
    CString m_strLastCallCode;
    int m_nCallInfo1 = 0;  // ring, IVR and queue-wait ms of the current call
    int m_nCallInfo2 = 0;
    int m_nCallInfo3 = 0;
    CString m_strConnectedNumber;
    CString m_strCallInfoText;
    CMapStringToString m_mapCallData;
    int m_nCallQueueID = -1;
    CQorTime m_timeClericalEnd;

private:
    std::unique_ptr<AGENT_SETTINGS> m_pSettingsCopy;
};
using CAgentPtr = boost::intrusive_ptr<CAgent>;

// Agents behind one re-entrant lock with an index by id; every operation
// holds the lock for its own length (LockArray/UnlockArray across several).
class CAgentArray
{
public:
    CAgentArray();
    virtual ~CAgentArray();
    CAgentArray(const CAgentArray&) = delete;
    CAgentArray& operator=(const CAgentArray&) = delete;

    BOOL IsEmpty() const;
    INT_PTR GetCount() const;
    INT_PTR GetSize() const { return GetCount(); }
    // Outside 0..count-1 raises the invalid-argument exception.
    CAgentPtr GetAt(INT_PTR index) const;
    void LockArray() const { m_lock.lock(); }
    void UnlockArray() const { m_lock.unlock(); }

    // False for null; an id already present keeps the first object.
    bool AddItem(const CAgentPtr& agent);
    bool AddAgent(const CAgentPtr& agent);
    CAgentPtr GetItemByID(int id) const;
    bool RemoveItemByID(int id);
    virtual void RemoveAll();
    virtual void Clear();
    void GetAllIDs(CArray<int>& ids, bool includeDeleted) const;
    CAgentPtr GetAgentByLoginExtension(const CString& extension) const;
    CAgentPtr GetAgentByDisplayName(const CString& text, ZUN_AGENT_DISPLAY_TYPE type) const;
    int GetMaxDisplayNameLength(ZUN_AGENT_DISPLAY_TYPE type) const;
    // Trimmed lower-case names to ids (a later agent of the same name wins).
    void GetNameToIDMap(CMap<CString, LPCTSTR, int, int>& map) const;
    // Walks the agents under the lock.
    template <class Fn>
    void ForEach(Fn&& fn) const
    {
        std::lock_guard hold(m_lock);
        for (const CAgentPtr& agent : m_items)
            fn(agent);
    }

    int m_nChangeCount = 0;

protected:
    mutable std::recursive_mutex m_lock;
    std::vector<CAgentPtr> m_items;
    std::unordered_map<int, CAgentPtr> m_index;
};

class CAgentArrayEx : public CAgentArray
{
public:
    void Clear() override;
    // The whole "v1/agents" list, retried and bounded; false when it failed
    // or was cancelled (what was read stays).
    bool LoadAgents(const boost::intrusive_ptr<CQorTaskProgress>& progress);
    // One agent: a cached agent keeps its object and takes the new settings.
    bool LoadAgent(const JSONVALUE& value);
};
