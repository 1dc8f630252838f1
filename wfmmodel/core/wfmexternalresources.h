#pragma once
// CWfmExternalResources: what the workforce libraries ask of the program that
// hosts them. They know nothing of the contact centre's agents, teams (agent
// groups), services (queues) and call codes; the host answers through one
// reference-counted object of this interface, kept in GetCWfmExternalRes().
// Every query answers for the logged-in user's view of the centre.
//
// The operations keep the order in which the workforce libraries were built
// against them; those with a body here are optional for a host.
#include <set>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "platform/cstring.h"
#include "wfmmodel/core/wfmtypes.h"

class CWfmAgentDetails;
class CWfmAgentDetailsArray;
class CWfmAgentFilterMng;
class CWfmAgentStatesArray;

// The hooks of the filter manager's count, so that this header can hand one
// out without its definition.
void intrusive_ptr_add_ref(const CWfmAgentFilterMng* p);
void intrusive_ptr_release(const CWfmAgentFilterMng* p);

class CWfmExternalResources : public CReferenceCount
{
public:
    CWfmExternalResources() = default;
    CWfmExternalResources(const CWfmExternalResources&) = default;
    CWfmExternalResources& operator=(const CWfmExternalResources&) = default;
    ~CWfmExternalResources() override;

    // Called about once a second by a host that keeps its answers fresh.
    virtual void TimeoutProcessing() = 0;
    // A host notice without meaning for the workforce libraries.
    virtual void WfmOnHostNotify(int /*code*/, int /*value*/) {}
    // The workforce link is up / the workforce server acknowledged the login.
    virtual void WfmOnClientConnected() {}
    virtual void WfmOnUserLoginAck(int /*userID*/) {}
    virtual BOOL WfmCanDisplayTool(QOR_WORKFORCE_UI_TOOL /*tool*/) const { return FALSE; }
    virtual int WfmIsValidUserID(int userID) const = 0;
    virtual int WfmIsValidTeamID(int teamID) const = 0;
    virtual int WfmIsUserVisible(int userID) const = 0;
    virtual CString WfmGetAgentName(int userID) = 0;
    // The details of a user; the hosts of this suite fill nothing and answer FALSE.
    virtual BOOL WfmGetAgentDetails(int /*userID*/, CWfmAgentDetails& /*details*/) const { return FALSE; }
    virtual boost::intrusive_ptr<CWfmAgentFilterMng> WfmGetAgentFilterMng();
    virtual void WfmShowAgentMenu(int /*userID*/) {}
    virtual void WfmGetVisibleSupervisorIDs(std::set<int>& ids) const = 0;
    virtual void WfmGetVisibleUserIDs(std::set<int>& ids) const = 0;
    virtual void WfmGetVisibleAgentIDs(std::set<int>& ids) const = 0;
    virtual int WfmIsSupervisor(int userID) const = 0;
    virtual int WfmIsUser(int userID) const = 0;
    virtual int WfmIsAgent(int userID) const = 0;
    // For hosts that fetch their list of visible users from the server.
    virtual int WfmCheckReloadVisibleUsers() const { return 0; }
    virtual void WfmSetVisibleUsers(const CWfmAgentDetailsArray& /*users*/) {}
    virtual void WfmAddAgentDetails(const CWfmAgentDetails& /*details*/) {}
    virtual void WfmGetVisibleTeamIDs(std::set<int>& ids) const = 0;
    virtual CString WfmGetTeamName(int teamID) = 0;
    virtual void WfmGetAgentTeams(int userID, std::vector<int>& teams) const = 0;
    // The names of the user's teams joined by ", ".
    virtual CString WfmGetAgentTeamNames(int userID);
    virtual void WfmGetTeamUsers(int teamID, std::set<int>& users, int agentsOnly) const = 0;
    virtual int WfmIsUserInTeam(int userID, int teamID) const = 0;
    virtual void WfmGetServiceIDs(std::set<int>& ids) const = 0;
    virtual int WfmIsServiceVisible(int serviceID) const = 0;
    virtual CString WfmGetServiceName(int serviceID) = 0;
    virtual void WfmGetAgentStates(CWfmAgentStatesArray& states, int flag) const = 0;
    // User id to skill on the service.
    virtual void WfmGetServiceUsers(int serviceID, CMap<int, int, int, int>& users, int agentsOnly) const = 0;
    // Service id to the user's skill on it.
    virtual void WfmGetAgentServices(int userID, CMap<int, int, int, int>& services) const = 0;
    // Greater than 0 when the agent serves the service.
    virtual int WfmGetAgentOnServiceSkill(int userID, int serviceID) const = 0;
    virtual void WfmGetCallCodeIDs(std::set<int>& ids) const = 0;
    virtual CString WfmGetCallCodeName(int callCodeID) = 0;
};
