#include "baselib/security/useraccount.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "baselib/buffers/archivebuff.h"
#include "baselib/runtime/seexception.h"
#include "baselib/security/secretwipe.h"
#include "baselib/security/userentry.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/textconv.h"
#include "platform/winerror.h"

const wchar_t CUserAccount::m_pszSep[2] = {L'\u00F7', L'\0'};

namespace {

// Runs body over an archive on buffer (store or load); an archive exception
// becomes a failed result with its text.
template <class Body>
CQorError WithBufferArchive(CSmartBuffer* buffer, unsigned int mode, Body body)
{
    if (buffer == nullptr)
        return CQorError(E_INVALIDARG);
    try {
        CArchiveBuff ar(buffer, mode);
        return body(ar);
    } catch (CException* e) {
        CExceptionDeleter deleter(e);
        return CQorError(GetExceptionErrorString(*e));
    }
}

CString ShortHostName()
{
    char host[256] = {};
    if (::gethostname(host, sizeof(host) - 1) != 0)
        return CString();
    std::string name(host);
    const std::size_t dot = name.find('.');
    if (dot != std::string::npos)
        name.resize(dot);
    return CString(platform::Utf8ToWide(name));
}

}  // namespace

CUserAccount::CUserAccount() = default;

CUserAccount::CUserAccount(const CString& domain, const CString& user, const CString& password)
    : m_strDomain(domain), m_strUser(user), m_strPassword(password)
{
}

CUserAccount::CUserAccount(const CUserAccount& other)
    : CReferenceCount(), CGenericData(other), m_strDomain(other.m_strDomain), m_strUser(other.m_strUser),
      m_strPassword(other.m_strPassword)
{
}

CUserAccount& CUserAccount::operator=(const CUserAccount& other)
{
    if (this == &other)
        return *this;
    m_strDomain = other.m_strDomain;
    m_strUser = other.m_strUser;
    SetPassword(other.m_strPassword);
    m_strSID = other.m_strSID;
    return *this;
}

CUserAccount::~CUserAccount()
{
    qorsecret::Wipe(m_strPassword);
}

void CUserAccount::SetUAC(const CString& domain, const CString& user, const CString& password)
{
    SetDomain(domain);
    SetUser(user);
    SetPassword(password);
}

void CUserAccount::SetDomain(const CString& domain)
{
    if (domain != m_strDomain)
        m_strSID.Empty();
    m_strDomain = domain;
}

void CUserAccount::SetUser(const CString& user)
{
    if (user != m_strUser)
        m_strSID.Empty();
    m_strUser = user;
}

void CUserAccount::SetPassword(const CString& password)
{
    if (&password == &m_strPassword)
        return;
    qorsecret::Wipe(m_strPassword);
    m_strPassword = password;
}

CString CUserAccount::GetUAC() const
{
    return m_strDomain + m_pszSep + m_strUser + m_pszSep + m_strPassword;
}

CString CUserAccount::GetShortUAC() const
{
    return m_strDomain + m_pszSep + m_strUser;
}

CString CUserAccount::GetUserDomain() const
{
    if (m_strDomain.IsEmpty())
        return m_strUser;
    return m_strUser + L"@" + m_strDomain;
}

void CUserAccount::FromString(const CString& text)
{
    if (text.IsEmpty())
        return;
    CString parts[3];
    int count = 0;
    int start = 0;
    bool tooMany = false;
    for (;;) {
        const int sep = text.Find(m_pszSep[0], start);
        if (count == 3) {
            tooMany = true;
            break;
        }
        parts[count++] = sep < 0 ? text.Mid(start) : text.Mid(start, sep - start);
        if (sep < 0)
            break;
        start = sep + 1;
    }
    if (count == 3 && !tooMany)
        SetUAC(parts[0], parts[1], parts[2]);
    for (CString& part : parts)
        qorsecret::Wipe(part);
}

void CUserAccount::FromCurrentUser()
{
    CString user;
    CString domain;
    passwd entry{};
    std::vector<char> buffer;
    const uid_t uid = ::geteuid();
    if (qoruserentry::Lookup(
            [uid](passwd* e, char* b, size_t n, passwd** r) { return ::getpwuid_r(uid, e, b, n, r); }, entry,
            buffer) &&
        entry.pw_name != nullptr) {
        const CString name(platform::Utf8ToWide(entry.pw_name));
        const int at = name.Find(L'@');
        if (at >= 0) {
            user = name.Left(at);
            domain = name.Mid(at + 1);
        } else {
            user = name;
            domain = ShortHostName();
        }
    }
    SetDomain(domain);
    SetUser(user);
}

CString CUserAccount::LookupSID(const CString& name)
{
    if (name.IsEmpty())
        return CString();
    const std::string narrow = platform::WideToUtf8(name.GetView());
    std::vector<char> buffer;
    passwd user{};
    if (qoruserentry::Lookup(
            [&narrow](passwd* e, char* b, size_t n, passwd** r) { return ::getpwnam_r(narrow.c_str(), e, b, n, r); },
            user, buffer)) {
        CString sid;
        sid.Format(L"S-1-22-1-%u", static_cast<unsigned>(user.pw_uid));
        return sid;
    }
    group grp{};
    if (qoruserentry::Lookup(
            [&narrow](group* e, char* b, size_t n, group** r) { return ::getgrnam_r(narrow.c_str(), e, b, n, r); },
            grp, buffer)) {
        CString sid;
        sid.Format(L"S-1-22-2-%u", static_cast<unsigned>(grp.gr_gid));
        return sid;
    }
    return CString();
}

CString CUserAccount::GetAndUpdateSID()
{
    if (!m_strSID.IsEmpty())
        return m_strSID;
    CString sid;
    if (!m_strDomain.IsEmpty())
        sid = LookupSID(m_strDomain + L"\\" + m_strUser);
    if (sid.IsEmpty())
        sid = LookupSID(m_strUser);
    m_strSID = sid;
    return m_strSID;
}

bool CUserAccount::operator==(const CUserAccount& other) const
{
    return m_strDomain.CompareNoCase(other.m_strDomain) == 0 && m_strUser.CompareNoCase(other.m_strUser) == 0 &&
           m_strPassword == other.m_strPassword;
}

CQorError CUserAccount::SerializeQor(CArchive& ar)
{
    try {
        if (ar.IsStoring()) {
            ar << GetCurrentQorSerializeVersion();
            return Serialize0(ar);
        }
        BYTE version = 0;
        ar >> version;
        if (version != 0) {
            CString message;
            message.Format(L"Unknown serialize version %d", static_cast<int>(version));
            return CQorError(message);
        }
        return Serialize0(ar);
    } catch (CException* e) {
        CExceptionDeleter deleter(e);
        return CQorError(GetExceptionErrorString(*e));
    }
}

CQorError CUserAccount::Serialize0(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_strDomain << m_strUser << m_strPassword;
        return CQorErrorOKClass();
    }
    CString domain;
    CString user;
    CString password;
    ar >> domain >> user >> password;
    SetUAC(domain, user, password);
    qorsecret::Wipe(password);
    return CQorErrorOKClass();
}

CQorError CUserAccount::Save(CSmartBuffer* buffer)
{
    return WithBufferArchive(buffer, CArchive::store, [this](CArchiveBuff& ar) {
        CQorError error = SerializeQor(ar);
        ar.Close();
        return error;
    });
}

CQorError CUserAccount::Load(CSmartBuffer* buffer)
{
    return WithBufferArchive(buffer, CArchive::load, [this](CArchiveBuff& ar) {
        CQorError error = SerializeQor(ar);
        ar.Close();
        return error;
    });
}

CQorError CUserAccount::Save(const CArray<CUserAccount>& accounts, CSmartBuffer* buffer)
{
    return WithBufferArchive(buffer, CArchive::store, [&accounts](CArchiveBuff& ar) -> CQorError {
        ar << static_cast<DWORD>(accounts.GetSize());
        for (INT_PTR i = 0; i < accounts.GetSize(); ++i) {
            // SerializeQor is not const: store through a copy.
            CUserAccount copy(accounts[i]);
            CQorError error = copy.SerializeQor(ar);
            if (error.IsFailed())
                return error;
        }
        ar.Close();
        return CQorErrorOKClass();
    });
}

CQorError CUserAccount::Load(CArray<CUserAccount>& accounts, CSmartBuffer* buffer)
{
    return WithBufferArchive(buffer, CArchive::load, [&accounts](CArchiveBuff& ar) -> CQorError {
        DWORD count = 0;
        ar >> count;
        // A version byte and three one-byte strings at the least.
        ar.CheckAvailable(count, 4);
        for (DWORD i = 0; i < count; ++i) {
            CUserAccount account;
            CQorError error = account.SerializeQor(ar);
            if (error.IsFailed())
                return error;
            accounts.Add(account);
        }
        ar.Close();
        return CQorErrorOKClass();
    });
}
