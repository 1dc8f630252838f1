#include "wfmmodel/core/wfmexternalresources.h"

#include "wfmmodel/core/wfmrights.h"
#include "wfmmodel/planning/wfmagentfilter.h"

CWfmExternalResources::~CWfmExternalResources() = default;

boost::intrusive_ptr<CWfmAgentFilterMng> CWfmExternalResources::WfmGetAgentFilterMng()
{
    return {};
}

CString CWfmExternalResources::WfmGetAgentTeamNames(int userID)
{
    std::vector<int> teams;
    WfmGetAgentTeams(userID, teams);
    CString names;
    for (int team : teams) {
        if (!names.IsEmpty())
            names += L", ";
        names += WfmGetTeamName(team);
    }
    return names;
}

CWfmRightsInterface::~CWfmRightsInterface() = default;
