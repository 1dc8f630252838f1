#pragma once
// The shared, reference-counted agent: one AGENT_SETTINGS record plus the
// live state only a running system knows (extension, status, pause type,
// predictive permission). Every list of agents holds these through
// boost::intrusive_ptr; CQorRTSharedAgent also answers for the personal
// numbers. CInitialAgentInfo[Array] are the archive records of the
// server's initial agent list.
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "corevalues/values/qorsharedarray.h"
#include "sharedcore/entities/agentsettings.h"
#include "sharedcore/framework/zunenums.h"

class CQorSharedAgent : public CQorSharedObjectT<int, -1>
{
public:
    explicit CQorSharedAgent(int id = -1) { m_Settings.ID = id; }
    CQorSharedAgent(const CQorSharedAgent& o);
    CQorSharedAgent& operator=(const CQorSharedAgent& o);
    ~CQorSharedAgent() override = default;

    int GetID() const override { return m_Settings.ID; }
    void SetID(int id) override { m_Settings.ID = id; }
    CString GetName() const override { return m_Settings.Name; }
    void SetName(const CString& name) override { m_Settings.SetName(name); }
    // 1 when the text equals the name or the name with the full name.
    int CompareName(const CString& name, int caseSensitive) const override;
    bool IsDeleted() const override { return m_Settings.IsDeleted(); }
    virtual void SetLoginExtension(const CString& extension) { m_LoginExtension = extension; }
    virtual void SetAgentStatus(ENUM_AGENT_STATUS status) { m_AgentStatus = status; }
    virtual void SetPauseType(int pause) { m_PauseType = pause; }
    virtual void SetPredictiveAllowed(int allowed) { m_PredictiveAllowed = allowed; }
    virtual void SetPBXSettings(const T_PBX_Extension_Data& pbx) { m_Settings.PBX = pbx; }

    CString GetName(int full) const { return full ? GetAgentFullName(m_Settings.Name, m_Settings.Details) : m_Settings.Name; }
    static CString GetAgentFullName(const CString& name, const CString& details);
    const CString& GetUserNameOnly() const
    {
        return m_Settings.ADUser.IsEmpty() ? m_Settings.Name : m_Settings.ADUser;
    }
    CString GetDescription() const;
    CString GetDisplayName(ZUN_AGENT_DISPLAY_TYPE type) const;
    int IsLogged() const { return m_AgentStatus > 2 ? 1 : 0; }

    const CString& GetDomain() const { return m_Settings.Domain; }
    void SetDomain(const CString& domain) { m_Settings.Domain = domain; }
    AGENT_SETTINGS::State GetState() const { return m_Settings.AgentState; }
    void SetState(AGENT_SETTINGS::State state) { m_Settings.AgentState = state; }
    void SetIsDeleted(int deleted) { m_Settings.AgentState = deleted ? AGENT_SETTINGS::STATE_DELETED : AGENT_SETTINGS::STATE_ACTIVE; }
    int GetSupervisorID() const { return m_Settings.SupervisorID; }
    void SetSupervisorID(int id) { m_Settings.SupervisorID = id; }
    int GetSkill() const { return m_Settings.Skill; }
    void SetSkill(int skill) { m_Settings.Skill = skill; }
    int GetAgentRightsID() const { return m_Settings.AgentRightsID; }
    void SetAgentRightsID(int id) { m_Settings.AgentRightsID = id; }
    int GetSupervisorRightsID() const { return m_Settings.SupervisorRightsID; }
    void SetSupervisorRightsID(int id) { m_Settings.SupervisorRightsID = id; }
    const CString& GetDetails() const { return m_Settings.Details; }
    void SetDetails(const CString& details) { m_Settings.Details = details; }
    const CString& GetADUser() const { return m_Settings.ADUser; }
    const CString& GetADDomain() const { return m_Settings.ADDomain; }

    const CString& GetLoginExtension() const { return m_LoginExtension; }
    int IsPredictiveAllowed() const { return m_PredictiveAllowed; }
    ENUM_AGENT_STATUS GetAgentStatus() const { return m_AgentStatus; }
    int GetPauseType() const { return m_PauseType; }

    const CString& GetWebServerURL() const { return m_Settings.AppSettings.WebServerURL; }
    void SetWebServerURL(const CString& url) { m_Settings.AppSettings.WebServerURL = url; }
    int GetAutoCloseVoiceChannel() const { return m_Settings.AppSettings.AutoCloseVoiceChannel; }
    void SetAutoCloseVoiceChannel(int v) { m_Settings.AppSettings.AutoCloseVoiceChannel = v; }
    int GetAAInbound() const { return m_Settings.AppSettings.AAInbound; }
    void SetAAInbound(int v) { m_Settings.AppSettings.AAInbound = v; }
    int GetAAPredictive() const { return m_Settings.AppSettings.AAPredictive; }
    void SetAAPredictive(int v) { m_Settings.AppSettings.AAPredictive = v; }
    int GetAAManual() const { return m_Settings.AppSettings.AAManual; }
    void SetAAManual(int v) { m_Settings.AppSettings.AAManual = v; }
    int GetAAInterface() const { return m_Settings.AppSettings.AAInterface; }
    void SetAAInterface(int v) { m_Settings.AppSettings.AAInterface = v; }

    const T_PBX_Extension_Data& GetPBXSettings() const { return m_Settings.PBX; }
    CString GetPBXExtension() const { return m_Settings.PBX.PBX_Extension; }
    AGENT_APP_SETTINGS& GetAAS() { return m_Settings.AppSettings; }
    const AGENT_APP_SETTINGS& GetAAS() const { return m_Settings.AppSettings; }
    // A merge copy: fields holding their marker keep the agent's value.
    void SetAAS(const AGENT_APP_SETTINGS& settings) { m_Settings.AppSettings.CopyFrom(settings, 1); }
    AGENT_SETTINGS& GetSettings() { return m_Settings; }
    const AGENT_SETTINGS& GetSettings() const { return m_Settings; }
    // The whole record; the agent keeps its identifier unless it had none.
    void SetAgentSettings(const AGENT_SETTINGS& settings);
    void CopySettingsFrom(const AGENT_SETTINGS& settings, int keepName);

    void SetPinClearText(const CString& pin, T_PBX_Extension_Data pbx) { m_Settings.SetPinClearText(pin, std::move(pbx)); }
    void SetPinHash(const CStringA& hash, const T_PBX_Extension_Data& pbx) { m_Settings.SetPinHash(hash, pbx); }
    const CStringA& GetPinHash() const { return m_Settings.GetPinHash(); }
    CString GetPinHashW() const { return m_Settings.GetPinHashW(); }
    CString GetPINJSONString() const { return m_Settings.GetPINJSONString(); }
    bool SetPINJSONString(const CString& text) { return m_Settings.SetPINJSONString(text); }

    // The personal numbers (the same list CQorRTSharedAgent answers for).
    const std::vector<CString>& GetPersonalNumberList() const { return m_Settings.PersonalNumbers; }
    void SetPersonalNumberList(const std::vector<CString>& numbers)
    {
        if (&numbers != &m_Settings.PersonalNumbers)
            m_Settings.PersonalNumbers = numbers;
    }

private:
    CString m_LoginExtension;
    int m_PredictiveAllowed = 0;
    AGENT_SETTINGS m_Settings;
    ENUM_AGENT_STATUS m_AgentStatus = static_cast<ENUM_AGENT_STATUS>(0);
    int m_PauseType = 0;
};

using CQorSharedAgentPtr = boost::intrusive_ptr<CQorSharedAgent>;
using CQorSharedAgentArray = CQorSharedArray<CQorSharedAgentPtr>;

class CQorRTSharedAgent : public CQorSharedAgent
{
public:
    explicit CQorRTSharedAgent(int id = -1) : CQorSharedAgent(id) {}
    CQorRTSharedAgent(const CQorRTSharedAgent&) = default;

    int HasNumber(const CString& n) const { return GetSettings().HasNumber(n); }
    CString GetPersonalNumbers() const { return GetSettings().GetPersonalNumbers(); }
    void SetPersonalNumbers(const CString& text) { GetSettings().SetPersonalNumbers(text); }
    void GetPersonalNumbers(CStringArray& out) const { GetSettings().GetPersonalNumbers(out); }
    void SetPersonalNumbers(const CStringArray& numbers) { GetSettings().SetPersonalNumbers(numbers); }
    int AddPersonalNumber(const CString& n) { return GetSettings().AddPersonalNumber(n); }
    int RemovePersonalNumber(const CString& n) { return GetSettings().RemovePersonalNumber(n); }
    void EmptyPersonalNumbers() { GetSettings().EmptyPersonalNumbers(); }
};

class CInitialAgentInfo
{
public:
    CInitialAgentInfo() = default;
    explicit CInitialAgentInfo(const CQorSharedAgent& agent);
    CInitialAgentInfo(const CInitialAgentInfo&) = default;
    CInitialAgentInfo& operator=(const CInitialAgentInfo&) = default;
    virtual ~CInitialAgentInfo() = default;

    static BYTE GetCurrentQorSerializeVersion() { return 1; }
    int GetAgentID() const { return m_AgentID; }
    const CString& GetAgentName() const { return m_AgentName; }
    bool IsDeleted() const { return m_IsDeleted; }
    ENUM_AGENT_STATUS GetAgentStatus() const { return m_AgentStatus; }
    int GetPauseType() const { return m_PauseType; }

    virtual CQorError SerializeQor(CArchive& ar);

private:
    int m_AgentID = -1;
    CString m_AgentName;
    bool m_IsDeleted = true;
    ENUM_AGENT_STATUS m_AgentStatus = static_cast<ENUM_AGENT_STATUS>(0);
    int m_PauseType = 0;
};

class CInitialAgentInfoArray
{
public:
    CInitialAgentInfoArray() = default;
    CInitialAgentInfoArray(const CInitialAgentInfoArray&) = default;
    CInitialAgentInfoArray(CInitialAgentInfoArray&&) noexcept = default;
    CInitialAgentInfoArray& operator=(const CInitialAgentInfoArray&) = default;
    CInitialAgentInfoArray& operator=(CInitialAgentInfoArray&&) noexcept = default;
    virtual ~CInitialAgentInfoArray() = default;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }
    const std::vector<CInitialAgentInfo>& getAgents() const { return m_Agents; }
    std::vector<CInitialAgentInfo>& getAgents() { return m_Agents; }
    void add(CInitialAgentInfo&& info) { m_Agents.push_back(std::move(info)); }

    // A record that fails is kept as far as it was read; only a count that
    // cannot be read (or that the bytes cannot back) fails the array.
    virtual CQorError SerializeQor(CArchive& ar);

private:
    std::vector<CInitialAgentInfo> m_Agents;
};
