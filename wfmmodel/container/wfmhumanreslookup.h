#pragma once
// Human-resource identifiers resolved to the users they stand for at a date,
// through the data container (workforce groups, service groups, favourites)
// and the host's external resources; whether one agent is covered; allowed
// lists; display names with their fallbacks.
#include <set>

#include <boost/intrusive_ptr.hpp>

#include "platform/collections.h"
#include "wfmmodel/container/wfmdatacontainer.h"
#include "wfmmodel/settings/wfmhumanres.h"

void KwfmGetHumanResUsers(const CWfmHumanResIdentifier& id, std::set<int>& result, const CQorTime& date,
                          const CWfmHumanResIdentifierSortArray& serviceGroups, const CWorkforceDataContainer& data,
                          int agentsOnly, int referenceUser);
void KwfmGetHumanResUsers(const CWfmHumanResIdentifierSortArray& ids, std::set<int>& result, const CQorTime& date,
                          const CWfmHumanResIdentifierSortArray& serviceGroups, const CWorkforceDataContainer& data,
                          int agentsOnly, int referenceUser);
void KwfmGetHumanResSrvGroups(const CWfmHumanResIdentifier& id, std::set<int>& result, const CWorkforceDataContainer& data);
void KwfmGetHumanResSrvGroups(const CWfmHumanResIdentifierSortArray& ids, std::set<int>& result,
                              const CWorkforceDataContainer& data);
void KwfmGetServicesList(const std::set<int>& serviceGroups, std::set<int>& services, const CWorkforceDataContainer& data);
int KwfmIsAgentInHumanRes(const CWfmHumanResIdentifier& id, int agent, const CQorTime& date,
                          const CWorkforceDataContainer& data, int referenceUser);
int KwfmIsAgentInHumanResList(const CWfmHumanResIdentifierSortArray& ids, int agent, const CQorTime& date,
                              const CWorkforceDataContainer& data, int referenceUser);
void KwfmGetAllowedHumanResUsers(const CArray<boost::intrusive_ptr<CWfmAllowedHumanResList>>& lists,
                                 std::set<int>& result, const CQorTime& date, const CWorkforceDataContainer& data,
                                 int referenceUser, int useFlags);
int KwfmIsAllowedHumanResUser(const CArray<boost::intrusive_ptr<CWfmAllowedHumanResList>>& lists, int agent,
                              const CQorTime& date, const CWorkforceDataContainer& data, int referenceUser, int useFlags);
CString KwfmGetAgentName(int user, int noPlaceholder);
CString KwfmGetSrvGroupName(int id, const CWorkforceDataContainer& data);
CString KwfmGetTeamName(int team);
CString KwfmGetCallCodeName(int code);
// "<description> - [start - end]" ("[start - end]" without a description);
// "<Unknown>" for no campaign.
CString KwfmGetCampaignOutName(boost::intrusive_ptr<CWfmCampaignOut> campaign);
