#pragma once
// LDAP errors as CQorError values: code EC_LDAP (0xA0C80213) with the LDAP
// error number attached. The numbers are those of the LDAP C API as Windows
// reports them: the protocol's result codes (49 invalid credentials, ...) and
// 0x51 to 0x61 for client-side failures (0x51 server down, 0x55 time-out,
// 0x5b connect error, ...), which OpenLDAP numbers -1 to -17.
#include "baselib/runtime/qorerror.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

class CQorErrorDescriptionLDAP : public CQorErrorDescription
{
public:
    explicit CQorErrorDescriptionLDAP(ULONG number) : m_nLdapError(number) {}
    CQorErrorDescriptionLDAP(const CQorErrorDescriptionLDAP&) = default;
    CQorErrorDescriptionLDAP& operator=(const CQorErrorDescriptionLDAP&) = default;
    ~CQorErrorDescriptionLDAP() override;

    // "LDAP err 0x%x, '%s'": the number in lower-case hex and its text.
    CString GetDisplay() const override;
    // Success when the number is 0.
    bool IsSuccess() const override { return m_nLdapError == 0; }
    bool IsEqual(CQorErrorDescription const& other) const override;

    ULONG GetLdapError() const { return m_nLdapError; }

private:
    ULONG m_nLdapError;
};

// An EC_LDAP error carrying that LDAP number.
CQorError LDAP_ERROR(ULONG number);

// The number an OpenLDAP result code has in the Windows numbering above, and
// back.
ULONG LdapNumberFromOpenLdap(int code);
int LdapNumberToOpenLdap(ULONG number);
// The number of an EC_LDAP error; 0 for any other error.
ULONG LdapNumberOf(const CQorError& error);
