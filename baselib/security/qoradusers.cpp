#include "baselib/security/qoradusers.h"

#include <ldap.h>
#include <ldap_schema.h>
#include <time.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "baselib/runtime/basiclogline.h"
#include "baselib/runtime/logger.h"
#include "baselib/runtime/seexception.h"
#include "baselib/security/qorerrordescriptionldap.h"
#include "baselib/security/qorldapconnection.h"
#include "baselib/security/qorlogonsettings.h"
#include "baselib/security/secretwipe.h"
#include "baselib/sysinfo/appversion.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/textconv.h"
#include "platform/winerror.h"

namespace {

constexpr const wchar_t* kFindUsersFunction = L"CQorADUsers::FindUsers";
// Below Active Directory's MaxPageSize (1000), which caps larger pages.
constexpr int kPageSize = 500;

// How the values of an attribute become text (the ADSI value type they have
// on Windows).
enum class ValueKind {
    Text,          // DN and string types: all values joined by ";"
    Skip,          // Boolean, postal address
    Integer,       // unsigned 32-bit
    LargeInteger,  // signed 64-bit
    Octet,         // GUID of the first 16 bytes
    GeneralTime,   // UTC time, four-digit year
    UtcTime,       // UTC time, two-digit year
    Describe,      // the type's description text
};

struct Conversion
{
    ValueKind kind = ValueKind::Text;
    int type = 0;  // the ADSI type, for Describe
};

Conversion FromSyntax(const std::string& oid)
{
    static const std::map<std::string, Conversion> table = {
        {"1.3.6.1.4.1.1466.115.121.1.7", {ValueKind::Skip, 6}},
        {"1.3.6.1.4.1.1466.115.121.1.41", {ValueKind::Skip, 16}},
        {"1.3.6.1.4.1.1466.115.121.1.27", {ValueKind::Integer, 7}},
        {"1.2.840.113556.1.4.906", {ValueKind::LargeInteger, 10}},
        {"1.3.6.1.4.1.1466.115.121.1.40", {ValueKind::Octet, 8}},
        {"1.3.6.1.4.1.1466.115.121.1.5", {ValueKind::Octet, 8}},
        {"1.3.6.1.4.1.1466.115.121.1.8", {ValueKind::Octet, 8}},
        {"1.3.6.1.4.1.1466.115.121.1.28", {ValueKind::Octet, 8}},
        {"1.3.6.1.4.1.1466.115.121.1.24", {ValueKind::GeneralTime, 9}},
        {"1.3.6.1.4.1.1466.115.121.1.53", {ValueKind::UtcTime, 9}},
        {"1.2.840.113556.1.4.907", {ValueKind::Describe, 25}},
        {"1.2.840.113556.1.4.903", {ValueKind::Describe, 27}},
        {"1.2.840.113556.1.4.904", {ValueKind::Describe, 28}},
    };
    const auto it = table.find(oid);
    return it == table.end() ? Conversion{} : it->second;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Well-known Active Directory attributes, for servers whose schema cannot be
// read.
bool FromWellKnownName(const std::string& lowerName, Conversion& conversion)
{
    static const std::map<std::string, Conversion> table = {
        {"objectguid", {ValueKind::Octet, 8}},
        {"objectsid", {ValueKind::Octet, 8}},
        {"ms-ds-consistencyguid", {ValueKind::Octet, 8}},
        {"whencreated", {ValueKind::GeneralTime, 9}},
        {"whenchanged", {ValueKind::GeneralTime, 9}},
        {"dscorepropagationdata", {ValueKind::GeneralTime, 9}},
        {"usncreated", {ValueKind::LargeInteger, 10}},
        {"usnchanged", {ValueKind::LargeInteger, 10}},
        {"pwdlastset", {ValueKind::LargeInteger, 10}},
        {"lastlogon", {ValueKind::LargeInteger, 10}},
        {"lastlogontimestamp", {ValueKind::LargeInteger, 10}},
        {"lastlogoff", {ValueKind::LargeInteger, 10}},
        {"badpasswordtime", {ValueKind::LargeInteger, 10}},
        {"accountexpires", {ValueKind::LargeInteger, 10}},
        {"lockouttime", {ValueKind::LargeInteger, 10}},
        {"useraccountcontrol", {ValueKind::Integer, 7}},
        {"samaccounttype", {ValueKind::Integer, 7}},
        {"badpwdcount", {ValueKind::Integer, 7}},
        {"logoncount", {ValueKind::Integer, 7}},
        {"codepage", {ValueKind::Integer, 7}},
        {"countrycode", {ValueKind::Integer, 7}},
        {"primarygroupid", {ValueKind::Integer, 7}},
        {"instancetype", {ValueKind::Integer, 7}},
        {"iscriticalsystemobject", {ValueKind::Skip, 6}},
        {"showinadvancedviewonly", {ValueKind::Skip, 6}},
        {"ntsecuritydescriptor", {ValueKind::Describe, 25}},
    };
    const auto it = table.find(lowerName);
    if (it == table.end())
        return false;
    conversion = it->second;
    return true;
}

bool IsUtf8Text(const berval& value)
{
    const auto* p = reinterpret_cast<const unsigned char*>(value.bv_val);
    std::size_t i = 0;
    const std::size_t n = value.bv_len;
    while (i < n) {
        const unsigned char c = p[i];
        if (c == 0)
            return false;
        int follow = 0;
        if (c < 0x80)
            follow = 0;
        else if ((c & 0xE0) == 0xC0 && c >= 0xC2)
            follow = 1;
        else if ((c & 0xF0) == 0xE0)
            follow = 2;
        else if ((c & 0xF8) == 0xF0 && c <= 0xF4)
            follow = 3;
        else
            return false;
        for (int k = 1; k <= follow; ++k) {
            if (i + static_cast<std::size_t>(k) >= n || (p[i + static_cast<std::size_t>(k)] & 0xC0) != 0x80)
                return false;
        }
        i += static_cast<std::size_t>(follow) + 1;
    }
    return true;
}

CString TextOf(const berval& value)
{
    return CString(platform::Utf8ToWide(std::string_view(value.bv_val, value.bv_len)));
}

// Registry form of the GUID held in the first 16 bytes (the first three
// fields little-endian, as the GUID structure stores them).
CString GuidText(const berval& value)
{
    const auto* b = reinterpret_cast<const unsigned char*>(value.bv_val);
    CString text;
    if (value.bv_len < 16) {
        for (std::size_t i = 0; i < value.bv_len; ++i)
            text.AppendFormat(L"%02X", static_cast<unsigned>(b[i]));
        return text;
    }
    const unsigned data1 = static_cast<unsigned>(b[0]) | static_cast<unsigned>(b[1]) << 8 |
                           static_cast<unsigned>(b[2]) << 16 | static_cast<unsigned>(b[3]) << 24;
    const unsigned data2 = static_cast<unsigned>(b[4]) | static_cast<unsigned>(b[5]) << 8;
    const unsigned data3 = static_cast<unsigned>(b[6]) | static_cast<unsigned>(b[7]) << 8;
    text.Format(L"{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", data1, data2, data3,
                static_cast<unsigned>(b[8]), static_cast<unsigned>(b[9]), static_cast<unsigned>(b[10]),
                static_cast<unsigned>(b[11]), static_cast<unsigned>(b[12]), static_cast<unsigned>(b[13]),
                static_cast<unsigned>(b[14]), static_cast<unsigned>(b[15]));
    return text;
}

int Digits(const std::string& s, std::size_t& pos, int count)
{
    int value = 0;
    for (int i = 0; i < count; ++i) {
        if (pos >= s.size() || s[pos] < '0' || s[pos] > '9')
            return -1;
        value = value * 10 + (s[pos] - '0');
        ++pos;
    }
    return value;
}

// A generalized time (YYYYMMDDHH[MM[SS]][.f](Z|+hhmm|-hhmm)) or a UTC time
// (YYMMDDHHMM[SS](Z|...)) as "UTC:%Y-%m-%d %H:%M:%S".
CString TimeText(const berval& value, bool twoDigitYear)
{
    const CString invalid(L"Invalid DateTime");
    const std::string s(value.bv_val, value.bv_len);
    std::size_t pos = 0;
    int year = Digits(s, pos, twoDigitYear ? 2 : 4);
    if (twoDigitYear && year >= 0)
        year += year < 50 ? 2000 : 1900;
    const int month = Digits(s, pos, 2);
    const int day = Digits(s, pos, 2);
    const int hour = Digits(s, pos, 2);
    int minute = 0;
    int second = 0;
    if (year < 0 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23)
        return invalid;
    if (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
        minute = Digits(s, pos, 2);
        if (pos < s.size() && s[pos] >= '0' && s[pos] <= '9')
            second = Digits(s, pos, 2);
    }
    if (minute < 0 || minute > 59 || second < 0 || second > 60)
        return invalid;
    if (pos < s.size() && (s[pos] == '.' || s[pos] == ',')) {
        ++pos;
        while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9')
            ++pos;
    }
    long offset = 0;
    if (pos < s.size() && s[pos] == 'Z') {
        ++pos;
    } else if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
        const int sign = s[pos] == '-' ? -1 : 1;
        ++pos;
        const int oh = Digits(s, pos, 2);
        int om = 0;
        if (pos < s.size())
            om = Digits(s, pos, 2);
        if (oh < 0 || oh > 23 || om < 0 || om > 59)
            return invalid;
        offset = sign * (oh * 3600L + om * 60L);
    } else {
        return invalid;
    }
    if (pos != s.size())
        return invalid;
    tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    const time_t t = ::timegm(&fields) - offset;
    tm utc{};
    if (::gmtime_r(&t, &utc) == nullptr || utc.tm_year + 1900 < 1970 || utc.tm_year + 1900 > 3000)
        return invalid;
    char text[64] = {};
    ::strftime(text, sizeof(text), "UTC:%Y-%m-%d %H:%M:%S", &utc);
    return CString(text);
}

bool ParseInteger(const berval& value, long long& number)
{
    const std::string s(value.bv_val, value.bv_len);
    if (s.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    number = std::strtoll(s.c_str(), &end, 10);
    return errno == 0 && end != nullptr && *end == '\0';
}

CString Convert(const Conversion& conversion, berval** values)
{
    CString joined;
    bool first = true;
    auto append = [&](const CString& part) {
        if (!first)
            joined += L";";
        joined += part;
        first = false;
    };
    switch (conversion.kind) {
    case ValueKind::Octet:
        return GuidText(*values[0]);
    case ValueKind::Describe:
        return CString(GetADsTypeText(conversion.type));
    case ValueKind::Skip:
        return CString();
    default:
        break;
    }
    for (berval** v = values; *v != nullptr; ++v) {
        long long number = 0;
        CString part;
        switch (conversion.kind) {
        case ValueKind::Integer:
            if (ParseInteger(**v, number))
                part.Format(L"%u", static_cast<unsigned>(static_cast<uint32_t>(number)));
            else
                part = TextOf(**v);
            break;
        case ValueKind::LargeInteger:
            if (ParseInteger(**v, number))
                part.Format(L"%I64d", static_cast<long long>(number));
            else
                part = TextOf(**v);
            break;
        case ValueKind::GeneralTime:
        case ValueKind::UtcTime:
            part = TimeText(**v, conversion.kind == ValueKind::UtcTime);
            break;
        default:
            part = TextOf(**v);
        }
        append(part);
    }
    return joined;
}

// Attribute name (lower case) to syntax OID, from the server's subschema.
class CSchemaSyntaxes
{
public:
    void Load(CQorLdapConnection& connection, const std::string& subschemaDN)
    {
        if (subschemaDN.empty())
            return;
        std::map<std::string, std::string> supers;
        connection.Search(subschemaDN, LDAP_SCOPE_BASE, "(objectClass=subschema)", {"attributeTypes"}, 0,
                          [&](LDAPMessage* entry) {
                              berval** values = ::ldap_get_values_len(connection.Handle(), entry, "attributeTypes");
                              if (values == nullptr)
                                  return;
                              for (berval** v = values; *v != nullptr; ++v) {
                                  const std::string text((*v)->bv_val, (*v)->bv_len);
                                  int code = 0;
                                  const char* error = nullptr;
                                  LDAPAttributeType* at =
                                      ::ldap_str2attributetype(text.c_str(), &code, &error, LDAP_SCHEMA_ALLOW_ALL);
                                  if (at == nullptr)
                                      continue;
                                  for (char** name = at->at_names; name != nullptr && *name != nullptr; ++name) {
                                      const std::string key = Lower(*name);
                                      if (at->at_syntax_oid != nullptr)
                                          m_syntax[key] = at->at_syntax_oid;
                                      else if (at->at_sup_oid != nullptr)
                                          supers[key] = Lower(at->at_sup_oid);
                                  }
                                  ::ldap_attributetype_free(at);
                              }
                              ::ldap_value_free_len(values);
                          });
        // Types that inherit their syntax from a super type.
        for (int round = 0; round < 8 && !supers.empty(); ++round) {
            for (auto it = supers.begin(); it != supers.end();) {
                const auto found = m_syntax.find(it->second);
                if (found != m_syntax.end()) {
                    m_syntax[it->first] = found->second;
                    it = supers.erase(it);
                } else {
                    ++it;
                }
            }
        }
    }

    Conversion For(const std::string& attribute, berval** values) const
    {
        std::string name = Lower(attribute);
        const std::size_t option = name.find(';');
        if (option != std::string::npos)
            name.resize(option);
        const auto it = m_syntax.find(name);
        if (it != m_syntax.end())
            return FromSyntax(it->second);
        Conversion conversion;
        if (FromWellKnownName(name, conversion))
            return conversion;
        for (berval** v = values; *v != nullptr; ++v) {
            if (!IsUtf8Text(**v))
                return {ValueKind::Octet, 8};
        }
        return conversion;
    }

private:
    std::map<std::string, std::string> m_syntax;
};

// The value of the first RDN of a DN (unescaped).
CString FirstRdnValue(const char* dn)
{
    LDAPDN parsed = nullptr;
    if (::ldap_str2dn(dn, &parsed, LDAP_DN_FORMAT_LDAPV3) != LDAP_SUCCESS || parsed == nullptr)
        return CString();
    CString value;
    if (parsed[0] != nullptr && parsed[0][0] != nullptr)
        value = TextOf(parsed[0][0]->la_value);
    ::ldap_dnfree(parsed);
    return value;
}

void Log(const boost::intrusive_ptr<CLOGGER>& logger, const wchar_t* function, DWORD level, const CString& line)
{
    if (logger)
        logger->LogDirect(CString(), CString(function), level, line);
}

}  // namespace

// ---------------------------------------------------------------- CADUser

CADUser::CADUser() : m_map(10) {}

CADUser::CADUser(const CADUser& other) : m_map(10)
{
    m_map = other.m_map;
}

CADUser& CADUser::operator=(const CADUser& other)
{
    if (this != &other)
        m_map = other.m_map;
    return *this;
}

CADUser::~CADUser() = default;

void CADUser::SetAt(const CString& name, const CString& value)
{
    m_map.SetAt(name, value);
    if (name.CompareNoCase(AD_ADsPath) != 0)
        return;
    const int slashes = value.Find(L"//");
    if (slashes < 0)
        return;
    const int hostStart = slashes + 2;
    const int hostEnd = value.Find(L'/', hostStart);
    if (hostEnd < 0)
        return;
    m_map.SetAt(CString(AD_Domain), value.Mid(hostStart, hostEnd - hostStart));
}

CString CADUser::GetValue(const CString& name) const
{
    CString value;
    m_map.Lookup(name, value);
    return value;
}

CString CADUser::Format() const
{
    CString text(L"ADUserFields: \r\n");
    CString name;
    CString value;
    for (POSITION pos = m_map.GetStartPosition(); pos != nullptr;) {
        m_map.GetNextAssoc(pos, name, value);
        text.AppendFormat(L"\t [%s]: %s\r\n", name.GetString(), value.GetString());
    }
    text += L"\r\n";
    return text;
}

CQorError CADUser::SerializeQor(CArchive& ar)
{
    try {
        if (ar.IsStoring()) {
            ar << GetCurrentQorSerializeVersion();
            m_map.Serialize(ar);
            return CQorErrorOKClass();
        }
        BYTE version = 0;
        ar >> version;
        if (version != 0) {
            CString message;
            message.Format(L"Unknown serialize version %d", static_cast<int>(version));
            return CQorError(message);
        }
        m_map.RemoveAll();
        m_map.Serialize(ar);
        return CQorErrorOKClass();
    } catch (CException* e) {
        CExceptionDeleter deleter(e);
        return CQorError(GetExceptionErrorString(*e));
    }
}

// ---------------------------------------------------------------- CQorADData

CQorADData::CQorADData() : m_nVerbose(1) {}

CQorADData::CQorADData(const CString& filter) : m_strFilter(filter), m_nVerbose(1) {}

CQorADData::CQorADData(const CQorADData& other)
    : m_strError(other.m_strError), m_strFilter(other.m_strFilter), m_strUserName(other.m_strUserName),
      m_strPassword(other.m_strPassword), m_nVerbose(other.m_nVerbose)
{
}

CQorADData& CQorADData::operator=(const CQorADData& other)
{
    if (this == &other)
        return *this;
    m_strError = other.m_strError;
    m_strFilter = other.m_strFilter;
    m_strUserName = other.m_strUserName;
    SetPassword(other.m_strPassword);
    m_nVerbose = other.m_nVerbose;
    return *this;
}

CQorADData::~CQorADData()
{
    qorsecret::Wipe(m_strPassword);
}

void CQorADData::SetPassword(const CString& password)
{
    if (&password == &m_strPassword)
        return;
    qorsecret::Wipe(m_strPassword);
    m_strPassword = password;
}

// ---------------------------------------------------------------- CQorADUsers

CQorADUsers::CQorADUsers(int /*unused*/) {}

CQorADUsers::~CQorADUsers()
{
    Clear();
}

void CQorADUsers::Clear()
{
    for (INT_PTR i = 0; i < GetSize(); ++i)
        delete GetAt(i);
    RemoveAll();
}

CString CQorADUsers::BuildFilter(const CString& text, const CString& userObjectFilter)
{
    if (text.IsEmpty())
        return userObjectFilter;
    const CString escaped = LdapEscapeFilterValue(text);
    CString filter;
    filter.Format(L"(&%s(|(cn=*%s*)(sAMAccountName=*%s*)))", userObjectFilter.GetString(), escaped.GetString(),
                  escaped.GetString());
    return filter;
}

CString CQorADUsers::GetData(int index) const
{
    if (index < 0 || index >= GetSize() || GetAt(index) == nullptr)
        return CString();
    const CADUser& user = *GetAt(index);
    CString data;
    for (const wchar_t* name : {AD_cn, AD_name, AD_distinguishedName, AD_displayName, AD_sAMAccountName,
                                AD_userPrincipalName, AD_ADsPath}) {
        CString value;
        if (user.Lookup(name, value)) {
            data += name;
            data += L"=";
            data += value;
            data += AD_VALUE_PAIR_END;
        }
    }
    return data;
}

CString CQorADUsers::GetValue(const CString& name, int index) const
{
    if (index < 0 || index >= GetSize() || GetAt(index) == nullptr)
        return CString();
    return GetAt(index)->GetValue(name);
}

CQorError CQorADUsers::FindUsers(CQorADData& request, boost::intrusive_ptr<CLOGGER> logger)
{
    Clear();
    const CQorLogonSettings settings = CQorLogonSettings::Get();
    const bool verbose = request.GetVerbose() != 0;

    const CString filter = BuildFilter(request.GetFilter(), settings.m_strDirectoryUserFilter);
    if (filter.GetLength() > MAX_FILTER_LENGTH) {
        request.SetError(L"FindUsers() - search text too long.");
        Log(logger, kFindUsersFunction, LOG_LEVEL_ERROR, request.GetError());
        return CQorError(E_INVALIDARG);
    }

    // Bind.
    CQorLdapConnection connection(settings);
    const bool withCredentials = !request.GetUserName().IsEmpty();
    int rc = connection.Initialize(platform::WideToUtf8(settings.m_strDirectoryURI.GetView()));
    if (rc == LDAP_SUCCESS)
        rc = connection.SetProtocolVersion();
    if (rc == LDAP_SUCCESS)
        rc = connection.SetSecurityOptions();
    CString failedCall;
    if (rc == LDAP_SUCCESS)
        rc = connection.Connect(withCredentials, failedCall);
    if (rc == LDAP_SUCCESS && withCredentials) {
        const qorsecret::CSecretUtf8 password(request.GetPassword());
        rc = connection.SimpleBind(platform::WideToUtf8(request.GetUserName().GetView()), password.Bytes());
    }
    if (rc != LDAP_SUCCESS) {
        const CQorError error = LDAP_ERROR(LdapNumberFromOpenLdap(rc));
        CString line;
        line.Format(L"Cannot bind to LDAP://rootDSE. Error: '%s'", error.GetDisplayName().GetString());
        Log(logger, kFindUsersFunction, LOG_LEVEL_ERROR, line);
        return error;
    }

    // The root of the search and the schema.
    std::string base = platform::WideToUtf8(settings.m_strDirectoryBaseDN.GetView());
    std::string subschema;
    std::string firstContext;
    rc = connection.Search("", LDAP_SCOPE_BASE, "(objectClass=*)",
                           {"defaultNamingContext", "namingContexts", "subschemaSubentry"}, 0,
                           [&](LDAPMessage* entry) {
                               auto first = [&](const char* attribute) {
                                   std::string value;
                                   if (berval** values = ::ldap_get_values_len(connection.Handle(), entry, attribute)) {
                                       if (values[0] != nullptr)
                                           value.assign(values[0]->bv_val, values[0]->bv_len);
                                       ::ldap_value_free_len(values);
                                   }
                                   return value;
                               };
                               const std::string defaultContext = first("defaultNamingContext");
                               firstContext = defaultContext.empty() ? first("namingContexts") : defaultContext;
                               subschema = first("subschemaSubentry");
                           });
    if (base.empty())
        base = firstContext;
    if (base.empty()) {
        const CQorError error = LDAP_ERROR(LdapNumberFromOpenLdap(rc != LDAP_SUCCESS ? rc : LDAP_NO_SUCH_ATTRIBUTE));
        CString line;
        line.Format(L"Cannot Get('defaultNamingContext'). Error: '%s'", error.GetDisplayName().GetString());
        Log(logger, kFindUsersFunction, LOG_LEVEL_ERROR, line);
        return error;
    }
    CSchemaSyntaxes syntaxes;
    if (verbose)
        syntaxes.Load(connection, subschema);

    // The search.
    const CString host = connection.ConnectedHost();
    std::vector<std::string> attributes;
    if (!verbose)
        attributes = {"name", "distinguishedName"};
    rc = connection.Search(
        base, LDAP_SCOPE_SUBTREE, platform::WideToUtf8(filter.GetView()), attributes, kPageSize,
        [&](LDAPMessage* entry) {
            auto* user = new CADUser();
            Add(user);
            BerElement* ber = nullptr;
            for (char* attribute = ::ldap_first_attribute(connection.Handle(), entry, &ber); attribute != nullptr;
                 attribute = ::ldap_next_attribute(connection.Handle(), entry, ber)) {
                berval** values = ::ldap_get_values_len(connection.Handle(), entry, attribute);
                if (values != nullptr && values[0] != nullptr) {
                    const CString name(platform::Utf8ToWide(attribute));
                    if (!verbose) {
                        if (name == AD_name || name == AD_distinguishedName)
                            user->SetAt(name, TextOf(*values[0]));
                    } else {
                        const Conversion conversion = syntaxes.For(attribute, values);
                        if (conversion.kind != ValueKind::Skip)
                            user->SetAt(name, Convert(conversion, values));
                    }
                }
                if (values != nullptr)
                    ::ldap_value_free_len(values);
                ::ldap_memfree(attribute);
            }
            if (ber != nullptr)
                ::ber_free(ber, 0);
            if (char* dn = ::ldap_get_dn(connection.Handle(), entry)) {
                CString value;
                if (!user->Lookup(AD_distinguishedName, value))
                    user->SetAt(CString(AD_distinguishedName), CString(platform::Utf8ToWide(dn)));
                if (!user->Lookup(AD_name, value)) {
                    const CString rdn = FirstRdnValue(dn);
                    if (!rdn.IsEmpty())
                        user->SetAt(CString(AD_name), rdn);
                }
                if (verbose && !host.IsEmpty() && !user->Lookup(AD_ADsPath, value))
                    user->SetAt(CString(AD_ADsPath), L"LDAP://" + host + L"/" + CString(platform::Utf8ToWide(dn)));
                ::ldap_memfree(dn);
            }
        });

    if (rc != LDAP_SUCCESS) {
        CQorError error;
        if (GetSize() == 0) {
            error = LDAP_ERROR(LdapNumberFromOpenLdap(rc));
        } else {
            const char* text = ::ldap_err2string(rc);
            CString message;
            message.Format(L"0x%x, desc: %s, provider: %s", static_cast<unsigned>(LdapNumberFromOpenLdap(rc)),
                           CString(platform::Utf8ToWide(text ? text : "")).GetString(), L"OpenLDAP");
            error = CQorError(message);
        }
        Log(logger, kFindUsersFunction, LOG_LEVEL_ERROR, error.GetDisplayName());
        return error;
    }
    if (GetSize() == 0) {
        request.SetError(L"FindUsers() - User object cannot be found.");
        Log(logger, kFindUsersFunction, LOG_LEVEL_ERROR, request.GetError());
        return CQorError(L"User object cannot be found!");
    }
    return CQorErrorOKClass();
}

CQorError CQorADUsers::SearchME(const CString& user, const CString& password, CADUser& entry,
                                boost::intrusive_ptr<CLOGGER> logger)
{
    Clear();
    CQorADData request;
    request.SetUserName(user);
    request.SetPassword(password);
    request.SetVerbose(1);
    if (!user.IsEmpty()) {
        const int at = user.Find(L'@');
        request.SetFilter(at >= 0 ? user.Left(at) : user);
    } else {
        request.SetFilter(CCurrentAppVersion::GetInstance().GetCurrentUser());
    }
    CQorError error = FindUsers(request, logger);
    if (error.IsFailed())
        return error;
    const CADUser& found = *GetAt(0);
    CString name;
    CString value;
    for (POSITION pos = found.GetStartPosition(); pos != nullptr;) {
        found.GetNextAssoc(pos, name, value);
        entry.SetAt(name, value);
    }
    return CQorErrorOKClass();
}
