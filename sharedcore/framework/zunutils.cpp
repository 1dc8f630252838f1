#include "sharedcore/framework/zunutils.h"

#include <arpa/inet.h>

#include <atomic>
#include <cwchar>
#include <cwctype>

#include "baselib/sysinfo/appversion.h"
#include "baselib/sysinfo/qorgenericcommandlineinfo.h"
#include "baselib/sysinfo/stringhelpers.h"
#include "baselib/sysinfo/utils.h"
#include "dbaccess/odbc/odbchelpers.h"
#include "platform/paths.h"
#include "platform/ui/app.h"
#include "platform/uiservice.h"
#include "sharedcore/framework/qorapplicationmanager.h"
#include "sharedcore/framework/sharedcorestrings.h"
#include "sharedcore/framework/zunappinterface.h"
#include "sharedcore/framework/zunconstants.h"
#include "sharedcore/framework/zunserverdesc.h"

namespace {

// The leading decimal number of a text (0 without one), held within int.
int ToInt(const CString& text)
{
    const long long value = std::wcstoll(text.GetString(), nullptr, 10);
    return value > 2147483647LL ? 2147483647 : value < -2147483647LL ? -2147483647 : static_cast<int>(value);
}

}  // namespace

CZunAppInterface* CZunUtils::GetAppInterface()
{
    return dynamic_cast<CZunAppInterface*>(AfxGetApp());
}

int CZunUtils::GetAgentID()
{
    CZunAppInterface* app = GetAppInterface();
    return app != nullptr ? app->GetAgentID() : -1;
}

CString CZunUtils::GetAgentName()
{
    CZunAppInterface* app = GetAppInterface();
    return app != nullptr ? app->GetAgentName() : CString();
}

int CZunUtils::IsSupervisor()
{
    CZunAppInterface* app = GetAppInterface();
    return app != nullptr ? app->IsSupervisorApp() : 0;
}

BOOL CZunUtils::IsLoggedIn()
{
    CZunAppInterface* app = GetAppInterface();
    return app != nullptr ? app->IsLoggedIn() : FALSE;
}

CString CZunUtils::GetDomain()
{
    CZunAppInterface* app = GetAppInterface();
    return app != nullptr ? app->GetDomain() : CString();
}

ENUM_AGENT_STATUS CZunUtils::GetServerAgentStatus()
{
    CZunAppInterface* app = GetAppInterface();
    return app != nullptr ? app->GetCurrentAgentStatus() : SAS_UNKNOWN;
}

CString CZunUtils::GetQueueNameFromID(int queueId)
{
    CZunAppInterface* app = GetAppInterface();
    return app != nullptr ? app->GetQueueNameFromID(queueId) : CString();
}

int CZunUtils::GetQueueIDFromName(const CString& name)
{
    CZunAppInterface* app = GetAppInterface();
    return app != nullptr ? app->GetQueueIDFromName(name) : -1;
}

CString CZunUtils::GetAgentDisplayName(int agentId)
{
    CZunAppInterface* app = GetAppInterface();
    return app != nullptr ? app->GetAgentDisplayName(agentId) : CString();
}

int CZunUtils::IsQueueBinded(int queueId)
{
    CZunAppInterface* app = GetAppInterface();
    return app != nullptr ? app->IsQueueBinded(queueId) : 0;
}

ZUN_AGENT_DISPLAY_TYPE CZunUtils::GetAgentDisplayType()
{
    CZunAppInterface* app = GetAppInterface();
    return app != nullptr ? app->GetAgentDisplayType() : ZUN_AGENT_DISPLAY_AD_NAME;
}

void CZunUtils::SetAgentDisplayType(ZUN_AGENT_DISPLAY_TYPE type)
{
    if (CZunAppInterface* app = GetAppInterface())
        app->SetAgentDisplayType(type);
}

CString CZunUtils::GetAgentStateStringEx(ENUM_AGENT_STATUS status)
{
    CZunAppInterface* app = GetAppInterface();
    return app != nullptr ? app->GetAgentStateStringEx(status) : CString();
}

CString CZunUtils::GetEventName(int eventId)
{
    CZunAppInterface* app = GetAppInterface();
    return app != nullptr ? app->GetEventName(eventId) : CString();
}

void CZunUtils::GetAgentStatusColorsEx(int status, DWORD& text, DWORD& back)
{
    if (CZunAppInterface* app = GetAppInterface())
        app->GetAgentStatusColorsEx(status, text, back);
}

int CZunUtils::IsDialPadCommandAllowed()
{
    CZunAppInterface* app = GetAppInterface();
    return app != nullptr ? app->IsDialPadCommandAllowed() : 0;
}

int CZunUtils::GetCurrentCallQueue()
{
    CZunAppInterface* app = GetAppInterface();
    return app != nullptr ? app->GetCurrentCallQueue() : -1;
}

void CZunUtils::AutoDialNumber(const DIAL_DATA& data)
{
    if (CZunAppInterface* app = GetAppInterface())
        app->AutoDialNumber(data);
}

void CZunUtils::SendMessage2Agent(int agentId)
{
    if (CZunAppInterface* app = GetAppInterface())
        app->SendMessage2Agent(agentId);
}

void CZunUtils::SendAddCallBack(const boost::intrusive_ptr<CCallBacks>& callBack)
{
    if (CZunAppInterface* app = GetAppInterface())
        app->SendAddCallBack(callBack);
}

void CZunUtils::SendUpdateCallBack(const boost::intrusive_ptr<CCallBacks>& callBack)
{
    if (CZunAppInterface* app = GetAppInterface())
        app->SendUpdateCallBack(callBack);
}

void CZunUtils::SendUnblockCallback(int callBackId)
{
    if (CZunAppInterface* app = GetAppInterface())
        app->SendUnblockCallback(callBackId);
}

void CZunUtils::SendCallBackRequest(int callBackId, int onQueue)
{
    if (CZunAppInterface* app = GetAppInterface())
        app->SendCallBackRequest(callBackId, onQueue);
}

void CZunUtils::SendDeleteCallBack(int callBackId)
{
    if (CZunAppInterface* app = GetAppInterface())
        app->SendDeleteCallBack(callBackId);
}

// ---- SQL formulas

CString CZunUtils::GetFormulaForDifferenceInSecs(ENUM_DB_TYPES type, const CString& from, const CString& to)
{
    CString text;
    if (type == DB_TYPE_ORACLE)
        text.Format(L"round(to_number(%s-%s)*86400)", to.GetString(), from.GetString());
    else if (type == DB_TYPE_MARIADB)
        text.Format(L"TIMESTAMPDIFF(SECOND,%s,%s)", from.GetString(), to.GetString());
    else
        text.Format(L"datediff(ss,%s,%s)", from.GetString(), to.GetString());
    return text;
}

CString CZunUtils::GetFormulaForUTCDBTime(ENUM_DB_TYPES type)
{
    switch (type) {
    case DB_TYPE_MSSQL:
        return L"GETUTCDATE()";
    case DB_TYPE_ORACLE:
        return L"(sysdate - to_number(substr(tz_offset(sessiontimezone),0,3))/24)";
    case DB_TYPE_MARIADB:
        return L"UTC_TIMESTAMP()";
    default:
        return CString();
    }
}

CString CZunUtils::GetFormulaForTimeStampADDSeconds(ENUM_DB_TYPES type, const CString& time, const CString& seconds)
{
    CString text;
    if (type == DB_TYPE_ORACLE)
        text.Format(L"(%s + (1/24/60/60)*(%s))", time.GetString(), seconds.GetString());
    else if (type == DB_TYPE_MARIADB)
        text.Format(L"TIMESTAMPADD(SECOND, %s, %s)", seconds.GetString(), time.GetString());
    else
        text.Format(L"{fn TIMESTAMPADD(SQL_TSI_SECOND, %s, %s)}", seconds.GetString(), time.GetString());
    return text;
}

CString CZunUtils::GetFormulaForTimeStampADDSeconds(const CString& time, const CString& seconds)
{
    return GetFormulaForTimeStampADDSeconds(GetDBType(), time, seconds);
}

CString CZunUtils::GetFormulaForTimeStampADDSeconds(const CString& time, int seconds)
{
    CString text;
    text.Format(L"%d", seconds);
    return GetFormulaForTimeStampADDSeconds(time, text);
}

CString CZunUtils::GetSQLForGMTOffset(ENUM_DB_TYPES type)
{
    switch (type) {
    case DB_TYPE_MSSQL:
        return L"SELECT GETUTCDATE(), GETDATE()";
    case DB_TYPE_ORACLE:
        return L"select sysdate - to_number(substr(tz_offset(sessiontimezone),1,3))/24, sysdate from dual";
    case DB_TYPE_MARIADB:
        return L"SELECT UTC_TIMESTAMP(), NOW()";
    default:
        return CString();
    }
}

CString GetDBSpecificSQLLimit(ENUM_DB_TYPES type, const CString& sql, int n)
{
    if (sql.IsEmpty())
        return CString();
    CString text;
    if (type == DB_TYPE_ORACLE) {
        CString count;
        count.Format(L"%d", n);
        text.Format(L"SELECT * FROM (%s) WHERE ROWNUM<=%s", sql.GetString(), count.GetString());
        return text;
    }
    if (type != DB_TYPE_MSSQL && type != DB_TYPE_MARIADB)
        return CString();
    CString body = sql;
    body.TrimLeft(L" \t\r\n");
    CString upper = body;
    upper.MakeUpper();
    if (upper.Left(6) != L"SELECT")
        return CString();
    if (type == DB_TYPE_MARIADB) {
        text.Format(L"SELECT * FROM (%s) AS limited_rows LIMIT %d", body.GetString(), n);
        return text;
    }
    // "SELECT " then, when only blanks stand between, "DISTINCT ".
    int insertAt = 6;
    int i = 6;
    while (i < upper.GetLength() && upper[i] == L' ')
        ++i;
    if (i > 6 && upper.Mid(i, 8) == L"DISTINCT") {
        insertAt = i + 8;
    }
    CString top;
    top.Format(L" TOP %d ", n);
    int rest = insertAt;
    while (rest < body.GetLength() && body[rest] == L' ')
        ++rest;
    return body.Left(insertAt) + top + body.Mid(rest);
}

// ---- text

BOOL CZunUtils::IsNumericString(const wchar_t* text)
{
    if (text == nullptr || *text == 0)
        return FALSE;
    if (*text == L'-')
        ++text;
    if (*text == 0)
        return FALSE;
    for (; *text != 0; ++text) {
        if (*text < L'0' || *text > L'9')
            return FALSE;
    }
    return TRUE;
}

BOOL CZunUtils::IsNumericDouble(const wchar_t* text)
{
    if (text == nullptr || *text == 0)
        return FALSE;
    if (*text == L'-')
        ++text;
    int dots = 0, digits = 0;
    for (; *text != 0; ++text) {
        if (*text == L'.')
            ++dots;
        else if (*text >= L'0' && *text <= L'9')
            ++digits;
        else
            return FALSE;
    }
    return dots == 1 && digits > 0;
}

BOOL CZunUtils::IsZunEntityNotAllowableCharacter(wchar_t ch)
{
    return ch == L'%' || ch == L'\'' || CUtils::IsFileNameNotAllowableCharacter(ch);
}

BOOL CZunUtils::IsZunEntityAllowableCharacter(wchar_t ch)
{
    return IsZunEntityNotAllowableCharacter(ch) ? FALSE : TRUE;
}

BOOL CZunUtils::IsAgentNameAllowableCharacter(wchar_t ch)
{
    return !(ch == L';' || ch == L'@' || CUtils::IsFileNameNotAllowableCharacter(ch));
}

CString CZunUtils::GetCleanQueueName(const CString& name)
{
    CString clean;
    for (int i = 0; i < name.GetLength(); ++i) {
        if (IsZunEntityAllowableCharacter(name[i]))
            clean += name[i];
    }
    clean.Trim();
    while (!clean.IsEmpty() && clean[clean.GetLength() - 1] == L'.') {
        clean = clean.Left(clean.GetLength() - 1);
        clean.Trim();
    }
    return clean;
}

ENUM_DB_TYPES CZunUtils::String2DBType(const CString& text)
{
    if (text == L"DB_TYPE_MSSQL")
        return DB_TYPE_MSSQL;
    if (text == L"DB_TYPE_ORACLE")
        return DB_TYPE_ORACLE;
    if (text == L"DB_TYPE_MARIADB")
        return DB_TYPE_MARIADB;
    return DB_TYPE_INVALID;
}

CString CZunUtils::ComputeADUserName(const CString& name, const CString& domain)
{
    if (domain.IsEmpty())
        return name;
    return name + ACTIVE_DIRECTORY_SEPARATOR + domain;
}

BOOL CZunUtils::IsADUser(const CString& login)
{
    return login.Find(ACTIVE_DIRECTORY_SEPARATOR) >= 0;
}

// ---- command line

BOOL CZunUtils::ParseServerConnection(const CString& zunip, const CString& zunport,
                                      std::vector<CZunServerAddress>& servers)
{
    if (zunip.IsEmpty())
        return FALSE;
    servers.clear();
    int defaultPort = ToInt(zunport);
    if (defaultPort < 0)
        defaultPort = 0;
    if (defaultPort > 65535)
        defaultPort = 65535;
    CString rest = zunip;
    rest.Replace(L';', L',');
    int start = 0;
    for (;;) {
        const int comma = rest.Find(L',', start);
        CString part = comma < 0 ? rest.Mid(start) : rest.Mid(start, comma - start);
        part.Trim();
        CString ip = part;
        int port = defaultPort;
        bool ok = !part.IsEmpty();
        const int colon = part.Find(L':');
        if (ok && colon >= 0) {
            ip = part.Left(colon);
            const CString portText = part.Mid(colon + 1);
            ok = IsNumericString(portText.GetString()) && portText[0] != L'-' && portText.GetLength() <= 5;
            port = ok ? ToInt(portText) : 0;
            ok = ok && port <= 65535;
        }
        in_addr address{};
        ok = ok && inet_pton(AF_INET, CStringA(ip).GetString(), &address) == 1;
        if (ok)
            servers.push_back({ip, port == 0 ? 11211 : port});
        if (comma < 0)
            break;
        start = comma + 1;
    }
    return TRUE;
}

BOOL CZunUtils::GetCommandLineServerConnection(const CQorGenericCommandLineInfo& info,
                                               std::vector<CZunServerAddress>& servers)
{
    CString zunip, zunport;
    if (!info.GetParamValue(L"ZUNIP", zunip))
        return FALSE;
    info.GetParamValue(L"ZUNPORT", zunport);
    return ParseServerConnection(zunip, zunport, servers);
}

BOOL CZunUtils::GetCommandLineServerConnection(const CQorGenericCommandLineInfo& info, T_ZunServer& server)
{
    std::vector<CZunServerAddress> servers;
    if (!GetCommandLineServerConnection(info, servers))
        return FALSE;
    ServersToDescription(servers, server);
    return TRUE;
}

void CZunUtils::ServersToDescription(const std::vector<CZunServerAddress>& servers, T_ZunServer& server)
{
    server.Clear();
    for (const auto& s : servers) {
        T_NetInterf netInterface;
        netInterface.InitFromIP(s.m_ip, s.m_port, 1);
        server.m_desc.AddConfig(netInterface);
    }
}

// ---- start-up

BOOL CZunUtils::OverrideIniSettings(const CString& iniPath)
{
    if (iniPath.IsEmpty())
        return FALSE;
    const std::string folder = QorGetProgramFolder();
    if (folder.empty())
        return FALSE;
    const CString source = CString(qor::StringToWString(folder + "/_override.ini", 65001).c_str());
    if (::GetFileAttributesW(source.GetString()) == INVALID_FILE_ATTRIBUTES)
        return FALSE;
    return CUtils::MergeINI(source, iniPath, FALSE);
}

BOOL CZunUtils::OverrideIniSettings()
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr || app->m_pszProfileName == nullptr)
        return FALSE;
    return OverrideIniSettings(CString(app->m_pszProfileName));
}

void CZunUtils::SetOracleEnvForUnicode()
{
    ::SetOracleEnvForUnicode();
}

namespace {
std::atomic<int> g_useNewExcelDriver{0};
}  // namespace

void SetUseNewExcelDriver(int use)
{
    g_useNewExcelDriver.store(use);
}

int GetUseNewExcelDriver()
{
    return g_useNewExcelDriver.load();
}

void RegisterZunSharePropertyTypes() {}

// ---- UI

int CZunUtils::AfxMessage(UINT id, UINT type, UINT help)
{
    CString text = LoadSharedCoreString(id);
    if (text.IsEmpty()) {
        const CString format =
            LoadSharedCoreString(18065, L"Error displaying the error message: string table %d not found");
        text.Format(format.GetString(), static_cast<int>(id));
    }
    return ::AfxMessageBox(text.GetString(), type, help);
}
