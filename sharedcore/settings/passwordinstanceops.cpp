// The checks of passwords against their policy and history, the strength
// estimate, and the agent's stored password state.
#include <algorithm>
#include <ctime>

#include <zxcvbn.h>

#include "baselib/sysinfo/utils.h"
#include "dbaccess/manager/dbconnection.h"
#include "dbaccess/ops/dbwrite.h"
#include "platform/textconv.h"
#include "sharedcore/business/supervisoractions.h"
#include "sharedcore/entities/passwordinstance.h"
#include "sharedcore/framework/sharedcorestrings.h"
#include "sharedcore/framework/zunutils.h"

namespace {

constexpr std::size_t kHistoryLimit = 10;

// The time moved by whole calendar days in local time, the time of day kept.
std::time_t AddLocalDays(std::time_t t, int days)
{
    std::tm parts{};
    localtime_r(&t, &parts);
    parts.tm_mday += days;
    parts.tm_isdst = -1;
    return std::mktime(&parts);
}

}  // namespace

// ---- complexity levels -------------------------------------------------------------

PASSWORD_COMPLEXITY CPasswordPolicy::PasswordComplexityFromValue(int entropy)
{
    return static_cast<PASSWORD_COMPLEXITY>(entropy / 15);
}

CString CPasswordPolicy::PasswordComplexityString(int level)
{
    static const wchar_t* const kTexts[] = {L"Any", L"Low", L"Medium", L"High", L"Very High"};
    return CString(level >= 0 && level <= 4 ? kTexts[level] : kTexts[0]);
}

DWORD CPasswordPolicy::PasswordComplexityColor(int level)
{
    static const DWORD kColors[] = {0x0000FF, 0x40B0FF, 0x00FFFF, 0x00FF80, 0x00FF00};
    if (level < 0)
        return kColors[0];
    return level > 4 ? kColors[4] : kColors[level];
}

// ---- verification and changes ----------------------------------------------------------

PASSWORD_VERIFY_RESULT CPasswordInstance::VerifyPassword(const CString& password, const CPasswordPolicy& policy)
{
    if (HashPassword(password).Compare(CurrentPasswordHash.GetString()) != 0)
        return PASSWORD_VERIFY_WRONG;
    const std::time_t expires =
        AddLocalDays(static_cast<std::time_t>(LastChangeTime.GetTime()), static_cast<int>(policy.GetExpireDays()));
    if (expires < std::time(nullptr))
        return PASSWORD_VERIFY_EXPIRED;
    if (policy.GetChangeAtFirstLogin() && SetByAdmin)
        return PASSWORD_VERIFY_CHANGE_REQUIRED;
    SetByAdmin = false;
    return PASSWORD_VERIFY_OK;
}

double CPasswordInstance::GetPasswordEntropy(const CString& password, UINT codePage, const CStringArray* userWords)
{
    const std::string narrow = platform::WideToCodePage(password.GetString(), codePage);
    std::vector<std::string> words;
    std::vector<const char*> dictionary;
    if (userWords != nullptr) {
        for (INT_PTR i = 0; i < userWords->GetSize(); ++i)
            words.push_back(platform::WideToCodePage((*userWords)[i].GetString(), codePage));
        for (const std::string& w : words)
            dictionary.push_back(w.c_str());
    }
    dictionary.push_back(nullptr);
    return ZxcvbnMatch(narrow.c_str(), dictionary.data(), nullptr);
}

PASSWORD_SET_RESULT CPasswordInstance::SetNewPassword(const CString& password, UINT codePage,
                                                      const CPasswordPolicy& policy)
{
    if (password.GetLength() < policy.GetMinimumPasswordLen())
        return PASSWORD_SET_TOO_SHORT;
    if (GetPasswordEntropy(password, codePage, nullptr) < policy.GetMinimumEntropy())
        return PASSWORD_SET_TOO_WEAK;
    const CStringA hash = HashPassword(password);
    if (IsPasswordHashInHistory(hash, policy))
        return PASSWORD_SET_IN_HISTORY;
    CurrentPasswordHash = hash;
    SetByAdmin = false;
    SavePasswordInHistory();
    LastChangeTime = CQorTime::GetCurrentTime();
    return PASSWORD_SET_OK;
}

void CPasswordInstance::SavePasswordInHistory()
{
    if (CurrentPasswordHash.IsEmpty() || SetByAdmin)
        return;
    auto same = std::find_if(PasswordHashHistory.begin(), PasswordHashHistory.end(),
                             [this](const CStringA& h) { return h.Compare(CurrentPasswordHash.GetString()) == 0; });
    if (same != PasswordHashHistory.end())
        PasswordHashHistory.erase(same);
    PasswordHashHistory.insert(PasswordHashHistory.begin(), CurrentPasswordHash);
    if (PasswordHashHistory.size() > kHistoryLimit)
        PasswordHashHistory.pop_back();
}

bool CPasswordInstance::IsPasswordHashInHistory(const CStringA& hash, const CPasswordPolicy& policy) const
{
    const std::size_t depth = std::min<std::size_t>(PasswordHashHistory.size(), policy.GetMinimumPasswordHistory());
    for (std::size_t i = 0; i < depth; ++i)
        if (PasswordHashHistory[i].Compare(hash.GetString()) == 0)
            return true;
    return false;
}

bool CPasswordInstance::IsPasswordInHistory(const CString& password, const CPasswordPolicy& policy) const
{
    return IsPasswordHashInHistory(HashPassword(password), policy);
}

// ---- the agent's stored state ---------------------------------------------------------

CQorError CPasswordInstance::SaveToDB(CQorDBConnection* db, int agentId, const CString& user) const
{
    if (db == nullptr)
        return CQorError(L"No database connection.");
    // The values are bound: the hash and the history are secrets, so the
    // text that is logged and audited carries neither.
    const CString sql(L"UPDATE Agents SET AgentPin = ?, PasswordInstance = ? WHERE AgentID = ?");
    CString masked;
    masked.Format(L"UPDATE Agents SET AgentPin = '***', PasswordInstance = '***' WHERE AgentID = %d", agentId);
    GetSharedCoreLog().LogDirect(L"CPasswordInstance::SaveToDB", L"Write SQL", 8, masked);
    CSQLWriteData data(sql, {CQorDBVariantPtr(new CQorDBVariant(GetCurrentPasswordHashW())),
                             CQorDBVariantPtr(new CQorDBVariant(ToJsonString())),
                             CQorDBVariantPtr(new CQorDBVariant(agentId))});
    boost::intrusive_ptr<CQorDBWrite> write = db->CreateDBWrite(data, CString(), 0);
    if (!write)
        return CQorError(static_cast<DWORD>(8));
    const CQorError e = write->Execute(nullptr, 0x7fffffff, 0);
    write->Close();
    if (e.IsFailed())
        return e;
    CSupervisorActions::GetInstance().AddSupervisorAction(db, user, SUPERVISOR_ACTION_UPDATE, CString(L"Agents"),
                                                          masked, nullptr);
    return CQorError();
}

CQorError CPasswordInstance::SaveToDB(const CString& connect, int agentId, const CString& user) const
{
    boost::intrusive_ptr<CQorDBConnection> db(new CQorDBConnection());
    CZunUtils::SetDBConnectionPhysicalSettings(*db);
    const CQorError opened = db->Open(0, nullptr, connect, 8);
    if (opened.IsFailed()) {
        db->Close();
        return opened;
    }
    const CQorError e = SaveToDB(db.get(), agentId, user);
    db->Close();
    return e;
}
