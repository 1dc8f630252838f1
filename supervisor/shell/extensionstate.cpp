#include "supervisor/shell/extensionstate.h"

#include "netlink/protocol/sockmessage.h"

CExtensionState::CExtensionState(const CExtensionStateBase& state, const CString& extension, int type,
                                 const CString& connect, const CString& identities)
    : CExtensionStateBase(state), m_strExtension(extension), m_nType(type), m_strConnect(connect),
      m_strIdentities(identities)
{
}

bool CExtensionState::LoadFromBag(CSockMessage* message)
{
    // The shared part checks that all the broadcast's values are there.
    if (!LoadFromMessage(message))
        return false;
    m_strExtension = message->GetEncryptedString(9);
    m_nType = message->GetPropertyValue(10)->GetIntValue();
    m_strConnect = message->GetEncryptedString(11);
    m_strIdentities = message->GetEncryptedString(12);
    return true;
}
