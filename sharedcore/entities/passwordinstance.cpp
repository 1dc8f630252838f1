#include "sharedcore/entities/passwordinstance.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "baselib/security/qorcipher.h"
#include "baselib/sysinfo/utils.h"
#include "corevalues/values/qorvalue.h"

namespace {

void SetText(JSONVALUE& out, const CStringA& text)
{
    out.SetString(text.GetString(), static_cast<rapidjson::SizeType>(text.GetLength()), rapidjson::GetJSONAllocator());
}

CString Compact(const JSONVALUE& v)
{
    return CUtils::StringfromUTF8(CStringA(Json::FastWrite(v).c_str()));
}

// The text parsed as UTF-8 JSON; false when it is none.
bool ParseText(const CString& text, JSONVALUE& out)
{
    const CStringA utf8 = CUtils::StringtoUTF8(text);
    return Json::FromString(utf8.GetString(), static_cast<std::size_t>(utf8.GetLength()), out);
}

// A member that is an unsigned number, cut to the field's width.
template <class Field>
void ReadUnsigned(const JSONVALUE& v, const char* name, Field& field)
{
    const JSONVALUE& m = Json::getMember(v, std::string(name));
    if (m.IsUint())
        field = static_cast<Field>(m.GetUint());
}

}  // namespace

// ---------------------------------------------------------------- policy

CPasswordPolicy::CPasswordPolicy(WORD entropy, WORD expireDays, BYTE minLen, BYTE minHistory, bool changeAtFirst)
    : minPasswordEntropy(entropy), ExpireDays(expireDays == 0 ? WORD(1) : expireDays),
      minPasswordLen(std::min<BYTE>(minLen, 30)), minPasswordHistory(std::min<BYTE>(minHistory, 10)),
      changeAtFirstLogin(changeAtFirst)
{
}

const CPasswordPolicy& CPasswordPolicy::NO_RESTRICTION()
{
    static const CPasswordPolicy policy(0, 65535, 0, 0, false);
    return policy;
}

bool CPasswordPolicy::operator==(const CPasswordPolicy& o) const
{
    return minPasswordEntropy == o.minPasswordEntropy && ExpireDays == o.ExpireDays &&
           minPasswordLen == o.minPasswordLen && minPasswordHistory == o.minPasswordHistory &&
           changeAtFirstLogin == o.changeAtFirstLogin;
}

void CPasswordPolicy::ToJson(JSONVALUE& out) const
{
    auto& a = rapidjson::GetJSONAllocator();
    out.SetObject();
    out.AddMember("minPasswordEntropy", JSONVALUE(unsigned(minPasswordEntropy)), a);
    out.AddMember("ExpireDays", JSONVALUE(unsigned(ExpireDays)), a);
    out.AddMember("minPasswordLen", JSONVALUE(unsigned(minPasswordLen)), a);
    out.AddMember("minPasswordHistory", JSONVALUE(unsigned(minPasswordHistory)), a);
    out.AddMember("changeAtFirstLogin", JSONVALUE(changeAtFirstLogin), a);
}

CString CPasswordPolicy::ToJsonString() const
{
    JSONVALUE v;
    ToJson(v);
    return Compact(v);
}

bool CPasswordPolicy::FromJsonString(const CString& text)
{
    JSONVALUE v;
    if (!ParseText(text, v))
        return false;
    CPasswordPolicy read(0, 65535, 0, 0, false);
    ReadUnsigned(v, "minPasswordEntropy", read.minPasswordEntropy);
    ReadUnsigned(v, "ExpireDays", read.ExpireDays);
    ReadUnsigned(v, "minPasswordLen", read.minPasswordLen);
    ReadUnsigned(v, "minPasswordHistory", read.minPasswordHistory);
    const JSONVALUE& change = Json::getMember(v, std::string("changeAtFirstLogin"));
    if (change.IsBool())
        read.changeAtFirstLogin = change.GetBool();
    *this = read;
    return true;
}

CQorError CPasswordPolicy::SerializeQor(CArchive& ar)
{
    return QorSerializeVersioned(ar, GetCurrentQorSerializeVersion(), [&](BYTE) { return Serialize0(ar); });
}

CQorError CPasswordPolicy::Serialize0(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << minPasswordEntropy << ExpireDays << minPasswordLen << minPasswordHistory
           << static_cast<BYTE>(changeAtFirstLogin ? 1 : 0);
        return CQorErrorOKClass();
    }
    CPasswordPolicy read;
    BYTE change = 0;
    ar >> read.minPasswordEntropy >> read.ExpireDays >> read.minPasswordLen >> read.minPasswordHistory >> change;
    read.changeAtFirstLogin = change != 0;
    *this = read;
    return CQorErrorOKClass();
}

// ---------------------------------------------------------------- instance

CPasswordInstance::CPasswordInstance() : LastChangeTime(DefaultChangeTime()) {}

CQorTime CPasswordInstance::DefaultChangeTime()
{
    // Every new agent record carries this local time; converting it asks the
    // C library for the time zone (a file check each time), so the value is
    // kept per thread for as long as the TZ setting stays the same.
    thread_local std::string zone;
    thread_local bool known = false;
    thread_local CQorTime value;
    const char* tz = std::getenv("TZ");
    const std::string now = tz != nullptr ? std::string("=") + tz : std::string();
    if (!known || now != zone) {
        value = CQorTime(2017, 7, 1, 0, 0, 59);
        zone = now;
        known = true;
    }
    return value;
}

CStringA CPasswordInstance::HashPassword(const CString& password)
{
    CStringA hash;
    QorComputeMD5Code8(password, hash);
    return hash;
}

bool CPasswordInstance::IsDefault() const
{
    return LastChangeTime == DefaultChangeTime() && !SetByAdmin && PasswordHashHistory.empty();
}

void CPasswordInstance::SetNewHashedPasswordByAdmin(const CStringA& hash)
{
    if (hash == CurrentPasswordHash)
        return;
    if (!CurrentPasswordHash.IsEmpty())
        SetByAdmin = true;
    CurrentPasswordHash = hash;
}

CString CPasswordInstance::GetCurrentPasswordHashW() const
{
    return CUtils::StringA2String(CurrentPasswordHash, 0);
}

bool CPasswordInstance::operator==(const CPasswordInstance& o) const
{
    return CurrentPasswordHash == o.CurrentPasswordHash && LastChangeTime == o.LastChangeTime &&
           SetByAdmin == o.SetByAdmin && PasswordHashHistory == o.PasswordHashHistory;
}

void CPasswordInstance::ToJson(JSONVALUE& out) const
{
    auto& a = rapidjson::GetJSONAllocator();
    out.SetObject();
    JSONVALUE hash, time, history(rapidjson::kArrayType);
    SetText(hash, CurrentPasswordHash);
    SetText(time, CUtils::StringtoUTF8(CUtils::GetTimeString(LastChangeTime)));
    for (const CStringA& h : PasswordHashHistory) {
        JSONVALUE e;
        SetText(e, h);
        history.PushBack(e, a);
    }
    out.AddMember("CurrentPasswordHash", hash, a);
    out.AddMember("LastChangeTime", time, a);
    out.AddMember("SetByAdmin", JSONVALUE(SetByAdmin), a);
    out.AddMember("PasswordHashHistory", history, a);
}

CString CPasswordInstance::ToJsonString() const
{
    JSONVALUE v;
    ToJson(v);
    return Compact(v);
}

bool CPasswordInstance::FromJsonString(const CString& text)
{
    if (text.IsEmpty()) {
        *this = CPasswordInstance();
        return true;
    }
    JSONVALUE v;
    if (!ParseText(text, v))
        return false;
    CPasswordInstance read;
    const JSONVALUE& hash = Json::getMember(v, std::string("CurrentPasswordHash"));
    if (hash.IsString())
        read.CurrentPasswordHash = CStringA(hash.GetString(), static_cast<int>(hash.GetStringLength()));
    read.LastChangeTime = CQorTime::GetCurrentTime();
    const JSONVALUE& time = Json::getMember(v, std::string("LastChangeTime"));
    if (time.IsString())
        CUtils::GetTimeFromString(time.GetString(), read.LastChangeTime);
    const JSONVALUE& admin = Json::getMember(v, std::string("SetByAdmin"));
    if (admin.IsBool())
        read.SetByAdmin = admin.GetBool();
    const JSONVALUE& history = Json::getMember(v, std::string("PasswordHashHistory"));
    if (history.IsArray())
        for (const JSONVALUE& e : history.GetArray())
            if (e.IsString())
                read.PasswordHashHistory.emplace_back(e.GetString(), static_cast<int>(e.GetStringLength()));
    *this = std::move(read);
    return true;
}

CQorError CPasswordInstance::SerializeQor(CArchive& ar)
{
    return QorSerializeVersioned(ar, GetCurrentQorSerializeVersion(), [&](BYTE) { return Serialize0(ar); });
}

CQorError CPasswordInstance::Serialize0(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << CurrentPasswordHash << static_cast<LONGLONG>(LastChangeTime.GetTime())
           << static_cast<BYTE>(SetByAdmin ? 1 : 0) << static_cast<int>(PasswordHashHistory.size());
        for (const CStringA& h : PasswordHashHistory)
            ar << h;
        return CQorErrorOKClass();
    }
    CStringA hash;
    LONGLONG time = 0;
    BYTE admin = 0;
    int count = 0;
    ar >> hash >> time >> admin >> count;
    if (count < 0)
        return CQorError(L"Negative password history count");
    // Every history entry takes at least its length byte.
    ar.CheckAvailable(static_cast<ULONGLONG>(count), 1);
    std::vector<CStringA> history = PasswordHashHistory;
    history.reserve(history.size() + static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        CStringA h;
        ar >> h;
        history.push_back(h);
    }
    CurrentPasswordHash = hash;
    LastChangeTime = CQorTime(static_cast<std::int64_t>(time));
    SetByAdmin = admin != 0;
    PasswordHashHistory = std::move(history);
    return CQorErrorOKClass();
}
