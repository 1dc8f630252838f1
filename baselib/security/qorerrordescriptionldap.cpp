#include "baselib/security/qorerrordescriptionldap.h"

#include <ldap.h>

#include <memory>

#include "platform/textconv.h"

CQorErrorDescriptionLDAP::~CQorErrorDescriptionLDAP() = default;

CString CQorErrorDescriptionLDAP::GetDisplay() const
{
    const char* text = ::ldap_err2string(LdapNumberToOpenLdap(m_nLdapError));
    CString display;
    display.Format(L"LDAP err 0x%x, '%s'", static_cast<unsigned>(m_nLdapError),
                   CString(platform::Utf8ToWide(text ? text : "")).GetString());
    return display;
}

bool CQorErrorDescriptionLDAP::IsEqual(CQorErrorDescription const& other) const
{
    const auto* that = dynamic_cast<const CQorErrorDescriptionLDAP*>(&other);
    return that != nullptr && that->m_nLdapError == m_nLdapError;
}

CQorError LDAP_ERROR(ULONG number)
{
    return CQorError(EC_LDAP, std::make_shared<CQorErrorDescriptionLDAP>(number));
}

ULONG LdapNumberFromOpenLdap(int code)
{
    // OpenLDAP's client errors run from -1 (server down) to -17 (referral
    // limit); the Windows library numbers the same list from 0x51.
    if (code <= -1 && code >= -17)
        return static_cast<ULONG>(0x50 - code);
    if (code < 0)
        return 0x52;  // local error
    return static_cast<ULONG>(code);
}

int LdapNumberToOpenLdap(ULONG number)
{
    if (number >= 0x51 && number <= 0x61)
        return 0x50 - static_cast<int>(number);
    return static_cast<int>(number);
}

ULONG LdapNumberOf(const CQorError& error)
{
    const auto description = std::dynamic_pointer_cast<CQorErrorDescriptionLDAP>(error.GetErrorDescriptionPtr());
    return description ? description->GetLdapError() : 0;
}
