#include "sharedcore/dialogs/chathost.h"

#include "sharedcore/framework/zunappinterface.h"
#include "sharedcore/framework/zunutils.h"
#include "sharedcore/settings/agentrights.h"

namespace chathost {

int SendServerString(int message, const CString& text)
{
    CZunAppInterface* app = CZunUtils::GetAppInterface();
    return app ? app->SendServerString(message, text) : 0;
}

int GetAgentID() { return CZunUtils::GetAgentID(); }
int IsSupervisor() { return CZunUtils::IsSupervisor(); }
int IsLoggedIn() { return CZunUtils::IsLoggedIn(); }
CString GetDomain() { return CZunUtils::GetDomain(); }
CString GetAgentName() { return CZunUtils::GetAgentName(); }

bool CanChatWithTarget(int target)
{
    boost::intrusive_ptr<CZunRights> rights(&CZunAgentRightsEx::GetInstance());
    return ::CanChatWithTarget(target, rights) != FALSE;
}

}  // namespace chathost
