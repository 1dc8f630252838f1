#pragma once
// The password data every user record carries: the policy a rights class
// sets (CPasswordPolicy) and one user's password state (CPasswordInstance:
// the current hash, when it last changed, whether an administrator set it,
// and the earlier hashes). Their archive and JSON forms are what the
// database column PasswordInstance and the server's messages hold.
#include <vector>

#include "baselib/runtime/qorerror.h"
#include "baselib/runtime/qortime.h"
#include "baselib/security/jsonhelpers.h"
#include "platform/archive.h"
#include "platform/collections.h"
#include "platform/cstring.h"

class CQorDBConnection;

// 0 "Any" .. 4 "Very High"; a level is a step of 15 bits of entropy.
enum PASSWORD_COMPLEXITY : int {
    PASSWORD_COMPLEXITY_ANY = 0,
    PASSWORD_COMPLEXITY_LOW = 1,
    PASSWORD_COMPLEXITY_MEDIUM = 2,
    PASSWORD_COMPLEXITY_HIGH = 3,
    PASSWORD_COMPLEXITY_VERY_HIGH = 4,
};
enum PASSWORD_VERIFY_RESULT : int {
    PASSWORD_VERIFY_OK = 0,
    PASSWORD_VERIFY_WRONG = 1,
    PASSWORD_VERIFY_EXPIRED = 2,
    PASSWORD_VERIFY_CHANGE_REQUIRED = 3,
};
enum PASSWORD_SET_RESULT : int {
    PASSWORD_SET_OK = 0,
    PASSWORD_SET_IN_HISTORY = 1,
    PASSWORD_SET_TOO_SHORT = 2,
    PASSWORD_SET_TOO_WEAK = 3,
};

class CPasswordPolicy
{
public:
    CPasswordPolicy() = default;
    CPasswordPolicy(WORD entropy, WORD expireDays, BYTE minLen, BYTE minHistory, bool changeAtFirstLogin);
    CPasswordPolicy(const CPasswordPolicy&) = default;
    CPasswordPolicy& operator=(const CPasswordPolicy&) = default;
    virtual ~CPasswordPolicy() = default;

    // One shared policy that asks nothing.
    static const CPasswordPolicy& NO_RESTRICTION();
    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    WORD GetMinimumEntropy() const { return minPasswordEntropy; }
    WORD GetExpireDays() const { return ExpireDays; }
    BYTE GetMinimumPasswordLen() const { return minPasswordLen; }
    BYTE GetMinimumPasswordHistory() const { return minPasswordHistory; }
    bool GetChangeAtFirstLogin() const { return changeAtFirstLogin; }
    PASSWORD_COMPLEXITY GetPasswordComplexity() const { return PasswordComplexityFromValue(minPasswordEntropy); }

    static PASSWORD_COMPLEXITY PasswordComplexityFromValue(int entropy);
    static int PasswordComplexityToValue(PASSWORD_COMPLEXITY level) { return static_cast<int>(level) * 15; }
    static CString PasswordComplexityString(int level);
    // A COLORREF (0x00BBGGRR).
    static DWORD PasswordComplexityColor(int level);

    bool operator==(const CPasswordPolicy& o) const;
    bool operator!=(const CPasswordPolicy& o) const { return !(*this == o); }

    void ToJson(JSONVALUE& out) const;
    CString ToJsonString() const;
    // False for a text that is no JSON (the policy is then unchanged).
    bool FromJsonString(const CString& text);

    virtual CQorError SerializeQor(CArchive& ar);

    WORD minPasswordEntropy = 0;
    WORD ExpireDays = 65535;
    BYTE minPasswordLen = 0;
    BYTE minPasswordHistory = 0;
    bool changeAtFirstLogin = true;

protected:
    CQorError Serialize0(CArchive& ar);
};

class CPasswordInstance
{
public:
    CPasswordInstance();
    CPasswordInstance(const CPasswordInstance&) = default;
    CPasswordInstance(CPasswordInstance&&) noexcept = default;
    CPasswordInstance& operator=(const CPasswordInstance&) = default;
    CPasswordInstance& operator=(CPasswordInstance&&) noexcept = default;
    virtual ~CPasswordInstance() = default;

    // 2017-07-01 00:00:59 local time: a password its owner never changed.
    static CQorTime DefaultChangeTime();
    static BYTE GetCurrentQorSerializeVersion() { return 0; }
    // The first 8 bytes of the MD5 digest of the UTF-8 text, 16 lower-case
    // hex digits; no salt, so every program of the suite agrees.
    static CStringA HashPassword(const CString& password);

    bool IsDefault() const;
    // An administrator's new password: taken when it differs; the mark is
    // set when there was a password before. Time and history stay.
    void SetNewPasswordByAdmin(const CString& password) { SetNewHashedPasswordByAdmin(HashPassword(password)); }
    void SetNewHashedPasswordByAdmin(const CStringA& hash);
    void ClearPasswordHistory() { PasswordHashHistory.clear(); }
    CString GetCurrentPasswordHashW() const;

    PASSWORD_VERIFY_RESULT VerifyPassword(const CString& password, const CPasswordPolicy& policy);
    // codePage 0: the system's ANSI code page.
    PASSWORD_SET_RESULT SetNewPassword(const CString& password, UINT codePage, const CPasswordPolicy& policy);
    bool IsPasswordInHistory(const CString& password, const CPasswordPolicy& policy) const;
    bool IsPasswordHashInHistory(const CStringA& hash, const CPasswordPolicy& policy) const;
    // Bits of entropy of the password.
    static double GetPasswordEntropy(const CString& password, UINT codePage, const CStringArray* userWords);
    // Agents.AgentPin and Agents.PasswordInstance of the agent; audited. The
    // statement's values never reach a log or the audit row.
    CQorError SaveToDB(CQorDBConnection* db, int agentId, const CString& user) const;
    CQorError SaveToDB(const CString& connect, int agentId, const CString& user) const;

    bool operator==(const CPasswordInstance& o) const;
    bool operator!=(const CPasswordInstance& o) const { return !(*this == o); }

    void ToJson(JSONVALUE& out) const;
    CString ToJsonString() const;
    // An empty text resets to the defaults; a text that is no JSON is
    // refused and changes nothing.
    bool FromJsonString(const CString& text);

    virtual CQorError SerializeQor(CArchive& ar);

    CStringA CurrentPasswordHash;
    CQorTime LastChangeTime;
    bool SetByAdmin = false;
    std::vector<CStringA> PasswordHashHistory;

protected:
    CQorError Serialize0(CArchive& ar);
    void SavePasswordInHistory();
};
