#include "sharedcore/framework/zundbsettings.h"

#include "baselib/runtime/seexception.h"
#include "baselib/security/stringenc.h"
#include "baselib/sysinfo/privateprofile.h"
#include "baselib/sysinfo/separators.h"
#include "baselib/sysinfo/stringhelpers.h"
#include "baselib/sysinfo/utils.h"
#include "platform/odbc/database.h"
#include "platform/archive.h"
#include "platform/ini.h"
#include "platform/uiservice.h"
#include "sharedcore/framework/zunkeys.h"

namespace {

CString ReadIniString(const CString& path, const CString& section, const CString& key, const wchar_t* def,
                      DWORD size)
{
    std::vector<wchar_t> buffer(size + 1, 0);
    const DWORD n = ::GetPrivateProfileStringW(section.GetString(), key.GetString(), def, buffer.data(), size,
                                               path.GetString());
    return CString(buffer.data(), static_cast<int>(n));
}

int ReadIniInt(const CString& path, const CString& section, const wchar_t* key, int def)
{
    return static_cast<int>(::GetPrivateProfileIntW(section.GetString(), key, def, path.GetString()));
}

void WriteIni(const CString& path, const CString& section, const CString& key, const wchar_t* value)
{
    ::WritePrivateProfileStringW(section.GetString(), key.GetString(), value, path.GetString());
}

void WriteIniInt(const CString& path, const CString& section, const wchar_t* key, int value)
{
    ::WritePrivateProfileInt(section.GetString(), key, value, path.GetString());
}

// 1 and the plain text, or 0.
int Decrypt(const CStringA& hex, CString& text)
{
    return CStringEnc::DESDecrypt8(KEY_DB_PASSWORD, hex, text);
}

int Encrypt(const CString& text, CStringA& hex)
{
    return CStringEnc::DESEncrypt8(KEY_DB_PASSWORD, text.GetString(), hex, 0);
}

template <class F>
CQorError Guarded(F body)
{
    try {
        return body();
    } catch (CException* e) {
        CExceptionDeleter deleter(e);
        return CQorError(GetExceptionErrorString(*e));
    }
}

}  // namespace

// ---- connection-string texts

void CZunDBSettings::EnsureSemicolonEnd(CString& text)
{
    if (!text.IsEmpty() && text[text.GetLength() - 1] != L';')
        text += L';';
}

void CZunDBSettings::DeleteEmbeddedUIDPWD(CString& text)
{
    if (text.IsEmpty())
        return;
    EnsureSemicolonEnd(text);
    for (const wchar_t* keyword : {L"UID=", L"PWD="}) {
        const int at = text.Find(keyword);
        if (at < 0)
            continue;
        const int end = text.Find(L';', at);
        text.Delete(at, (end < 0 ? text.GetLength() : end + 1) - at);
    }
}

void CZunDBSettings::ReplaceDRIVER(CString& text, const CString& driver)
{
    if (text.IsEmpty() || driver.IsEmpty())
        return;
    CString braced = driver;
    if (braced[0] != L'{')
        braced = L"{" + braced;
    if (braced[braced.GetLength() - 1] != L'}')
        braced += L"}";
    const int at = text.Find(L"DRIVER=");
    if (at < 0)
        return;
    const int start = at + 7;
    const int end = text.Find(L';', start);
    text = text.Left(start) + braced + (end < 0 ? CString() : text.Mid(end));
}

void CZunDBSettings::GetODBCKeywordValue(const CString& text, const CString& keyword, CString& value)
{
    value.Empty();
    if (text.IsEmpty() || keyword.IsEmpty())
        return;
    CString key = keyword;
    if (key[key.GetLength() - 1] != L'=')
        key += L'=';
    CString body = text;
    EnsureSemicolonEnd(body);
    const int at = body.Find(key);
    if (at < 0)
        return;
    const int start = at + key.GetLength();
    const int end = body.Find(L';', start);
    value = body.Mid(start, end - start);
}

CString CZunDBSettings::GetDefaultConnectionString(ENUM_DB_TYPES type)
{
    switch (type) {
    case DB_TYPE_MSSQL:
        return L"DRIVER={SQL Server};SERVER=__SERVER_ID__;DATABASE=__DATABASE__;";
    case DB_TYPE_ORACLE:
        return L"DRIVER={Oracle in instantclient11_1};SERVER=//__SERVER_NAME__:1521/__SERVER_INSTANCE__;"
               L"DBQ=//__SERVER_NAME__:1521/__SERVER_INSTANCE__;DBA=W;APA=T;ODA=T;QTO=T;LOB=T;RST=T;BTD=T;"
               L"BAM=IfAllSuccessful;DPM=F;";
    case DB_TYPE_MARIADB:
        return L"DRIVER={MariaDB};SERVER=__SERVER_NAME__;PORT=3306;DATABASE=__DATABASE__;";
    default:
        return CString();
    }
}

CString CZunDBSettings::QuoteConnectionValue(const CString& value)
{
    const bool needs = value.FindOneOf(L";{}=") >= 0 ||
                       (!value.IsEmpty() && (value[0] == L' ' || value[value.GetLength() - 1] == L' '));
    if (!needs)
        return value;
    CString inner = value;
    inner.Replace(L"}", L"}}");
    return L"{" + inner + L"}";
}

const CString& CZunDBSettings::GetFullServerConnectionString()
{
    if (m_rebuild) {
        m_fullConnection = m_serverConnection + L"UID=" + QuoteConnectionValue(m_serverUser) + L";PWD=" +
                           QuoteConnectionValue(m_serverPassword) + L";";
        // One literal rule for every MariaDB session: apostrophes doubled,
        // backslashes plain, whatever the server's own mode.
        if (m_type == DB_TYPE_MARIADB && m_fullConnection.Find(L"INITSTMT=") < 0)
            m_fullConnection += MARIADB_SESSION_INIT;
        m_rebuild = 0;
    }
    return m_fullConnection;
}

BOOL CZunDBSettings::CanConnectDBWithConnectionString(const CString& connection, const CString& user,
                                                      const CString& password, int showMessage, CString& error)
{
    CString text = connection;
    DeleteEmbeddedUIDPWD(text);
    text += L"UID=" + QuoteConnectionValue(user) + L";PWD=" + QuoteConnectionValue(password) + L";";
    CDatabase db;
    BOOL ok = FALSE;
    try {
        ok = db.OpenEx(text.GetString(), CDatabase::noOdbcDialog);
    } catch (CException* e) {
        CExceptionDeleter deleter(e);
        error = GetExceptionErrorString(*e);
    }
    if (!ok && error.IsEmpty())
        error = L"The database could not be opened.";
    if (!ok && !password.IsEmpty())
        error.Replace(password.GetString(), L"***");
    if (!ok && showMessage)
        ::AfxMessageBox(error.GetString(), MB_ICONERROR);
    if (db.IsOpen())
        db.Close();
    return ok;
}

// ---- setters

void CZunDBSettings::SetServerConnection(ENUM_DB_TYPES type, const CString& connection, const CString& user,
                                         const CString& password, const CString& schema)
{
    m_type = type;
    m_serverConnection = connection;
    DeleteEmbeddedUIDPWD(m_serverConnection);
    m_serverUser = user;
    m_serverPassword = password;
    m_schema = schema;
    m_rebuild = 1;
}

void CZunDBSettings::SetSpecificConnection(int use, const CString& connection)
{
    m_useSpecificConnection = use;
    if (use) {
        m_specificConnection = connection;
        DeleteEmbeddedUIDPWD(m_specificConnection);
    }
}

void CZunDBSettings::SetSupervisorCredentials(int use, const CString& user, const CString& password)
{
    m_useSupervisorCredentials = use;
    if (use) {
        m_supervisorUser = user;
        m_supervisorPassword = password;
    }
}

void CZunDBSettings::SetAgentCredentials(int use, const CString& user, const CString& password)
{
    m_useAgentCredentials = use;
    if (use) {
        m_agentUser = user;
        m_agentPassword = password;
    }
}

void CZunDBSettings::GetServerCredentials(CString& user, CString& password) const
{
    user = m_serverUser;
    password = m_serverPassword;
}

void CZunDBSettings::GetSpecificSupervisorCredentials(CString& user, CString& password) const
{
    user = m_supervisorUser;
    password = m_supervisorPassword;
}

void CZunDBSettings::GetSpecificAgentCredentials(CString& user, CString& password) const
{
    user = m_agentUser;
    password = m_agentPassword;
}

// ---- ini form

void CZunDBSettings::LoadPotentiallyEncryptedString(const CString& iniPath, const CString& section,
                                                    const CString& key, CString& value)
{
    const CString encrypted = ReadIniString(iniPath, section, key + L"_ENC", L"", 2048);
    if (!encrypted.IsEmpty()) {
        if (!Decrypt(CStringA(encrypted), value))
            value.Empty();
        return;
    }
    value = ReadIniString(iniPath, section, key, L"", 2048);
}

void CZunDBSettings::SavePotentiallyEncryptedString(const CString& iniPath, const CString& section,
                                                    const CString& key, const CString& value)
{
    if (m_encryptInIni) {
        WriteIni(iniPath, section, key, nullptr);
        CStringA hex;
        if (Encrypt(value, hex))
            WriteIni(iniPath, section, key + L"_ENC", CString(hex).GetString());
        else
            WriteIni(iniPath, section, key + L"_ENC", nullptr);
        return;
    }
    WriteIni(iniPath, section, key, value.IsEmpty() ? nullptr : value.GetString());
    WriteIni(iniPath, section, key + L"_ENC", nullptr);
}

BOOL CZunDBSettings::LoadFromIni(const CString& iniPath, const CString& section)
{
    m_encryptInIni = ReadIniInt(iniPath, section, L"ENCRYPTED", 1);
    const CString type = ReadIniString(iniPath, section, L"DATABASETYPE", L"MSSQL", 4096);
    m_type = GetDataBaseType(type);
    LoadPotentiallyEncryptedString(iniPath, section, L"DRIVER", m_serverConnection);
    DeleteEmbeddedUIDPWD(m_serverConnection);
    LoadPotentiallyEncryptedString(iniPath, section, L"SCHEMA", m_schema);
    LoadPotentiallyEncryptedString(iniPath, section, L"UID", m_serverUser);
    auto readPassword = [&](const wchar_t* key, CString& password) {
        const CString hex = ReadIniString(iniPath, section, key, L"", 4096);
        CString plain;
        if (!hex.IsEmpty() && Decrypt(CStringA(hex), plain))
            password = plain;
    };
    readPassword(L"PASSWORD", m_serverPassword);
    m_useSpecificConnection = ReadIniInt(iniPath, section, L"SPECIFICCONNECTION", 0);
    LoadPotentiallyEncryptedString(iniPath, section, L"SPECIFICDRIVER", m_specificConnection);
    DeleteEmbeddedUIDPWD(m_specificConnection);
    m_useSupervisorCredentials = ReadIniInt(iniPath, section, L"SPECIFICSUPERVISORCREDENTIALS", 0);
    LoadPotentiallyEncryptedString(iniPath, section, L"SUPERVISORUSER", m_supervisorUser);
    readPassword(L"SUPERVISORPASSWORD", m_supervisorPassword);
    m_useAgentCredentials = ReadIniInt(iniPath, section, L"SPECIFICAGENTCREDENTIALS", 0);
    LoadPotentiallyEncryptedString(iniPath, section, L"AGENTUSER", m_agentUser);
    readPassword(L"AGENTPASSWORD", m_agentPassword);
    const int timeout = ReadIniInt(iniPath, section, L"DBTIMEOUT", 30);
    const int timeoutNew = ReadIniInt(iniPath, section, L"DBTIMEOUT_NEW", 30);
    m_dbTimeout = timeout > timeoutNew ? timeout : timeoutNew;
    m_dbIdleTimeout = ReadIniInt(iniPath, section, L"DBIDLETIMEOUT", 600);
    m_checkOnFirstOperation = ReadIniInt(iniPath, section, L"EXTRA_DB_CHECK", 0);
    m_waitForRelease = ReadIniInt(iniPath, section, L"DBWAITFORCONNECTION", 100);
    m_maxConnections = ReadIniInt(iniPath, section, L"DBMAXCONNECTIONS", 200);
    m_daysToKeepGoodDBFiles = ReadIniInt(iniPath, section, L"DAYS_TO_KEEP_GOOD_DBFILES", m_daysToKeepGoodDBFiles);
    m_rebuild = 1;
    SaveToIni(iniPath, section);
    return TRUE;
}

BOOL CZunDBSettings::SaveToIni(const CString& iniPath, const CString& section)
{
    WriteIni(iniPath, section, L"DATABASETYPE", GetDataBaseFromType(m_type).GetString());
    SavePotentiallyEncryptedString(iniPath, section, L"DRIVER", m_serverConnection);
    SavePotentiallyEncryptedString(iniPath, section, L"SCHEMA", m_schema);
    SavePotentiallyEncryptedString(iniPath, section, L"UID", m_serverUser);
    auto writePassword = [&](const wchar_t* key, const CString& password) {
        CStringA hex;
        if (Encrypt(password, hex))
            WriteIni(iniPath, section, key, CString(hex).GetString());
    };
    writePassword(L"PASSWORD", m_serverPassword);
    WriteIniInt(iniPath, section, L"SPECIFICCONNECTION", m_useSpecificConnection);
    SavePotentiallyEncryptedString(iniPath, section, L"SPECIFICDRIVER", m_specificConnection);
    WriteIniInt(iniPath, section, L"SPECIFICSUPERVISORCREDENTIALS", m_useSupervisorCredentials);
    SavePotentiallyEncryptedString(iniPath, section, L"SUPERVISORUSER", m_supervisorUser);
    writePassword(L"SUPERVISORPASSWORD", m_supervisorPassword);
    WriteIniInt(iniPath, section, L"SPECIFICAGENTCREDENTIALS", m_useAgentCredentials);
    WriteIni(iniPath, section, L"AGENTUSER", m_agentUser.GetString());
    writePassword(L"AGENTPASSWORD", m_agentPassword);
    WriteIniInt(iniPath, section, L"DBTIMEOUT_NEW", m_dbTimeout);
    WriteIniInt(iniPath, section, L"DBIDLETIMEOUT", m_dbIdleTimeout);
    WriteIniInt(iniPath, section, L"EXTRA_DB_CHECK", m_checkOnFirstOperation);
    WriteIniInt(iniPath, section, L"DBWAITFORCONNECTION", m_waitForRelease);
    WriteIniInt(iniPath, section, L"DBMAXCONNECTIONS", m_maxConnections);
    WriteIniInt(iniPath, section, L"DAYS_TO_KEEP_GOOD_DBFILES", m_daysToKeepGoodDBFiles);
    return TRUE;
}

// ---- archive form

CQorError CZunDBSettings::SerializeQor(CArchive& ar)
{
    return Guarded([&]() -> CQorError {
        if (ar.IsStoring()) {
            ar << static_cast<BYTE>(3);
            return Serialize3(ar);
        }
        BYTE version = 0;
        ar >> version;
        switch (version) {
        case 0:
            return Serialize0(ar);
        case 1:
            return Serialize1(ar);
        case 2:
            return Serialize2(ar);
        case 3:
            return Serialize3(ar);
        default: {
            CString text;
            text.Format(L"Unknown serialize version %d", static_cast<int>(version));
            return CQorError(text);
        }
        }
    });
}

CQorError CZunDBSettings::Serialize0(CArchive& ar)
{
    auto password = [&](CString& value, bool keepOnFailure) {
        if (ar.IsStoring()) {
            CStringA hex;
            Encrypt(value, hex);
            ar << hex;
        } else {
            CString stored;
            ar >> stored;
            CString plain;
            if (Decrypt(CStringA(stored), plain))
                value = plain;
            else if (!keepOnFailure)
                value.Empty();
        }
    };
    if (ar.IsStoring()) {
        ar << static_cast<int>(m_type) << m_serverConnection << m_schema << m_serverUser;
        password(m_serverPassword, true);
        ar << m_useSpecificConnection << m_specificConnection << m_useSupervisorCredentials << m_supervisorUser;
        password(m_supervisorPassword, false);
        ar << m_useAgentCredentials << m_agentUser;
        password(m_agentPassword, false);
        ar << m_dbTimeout << m_dbIdleTimeout << m_checkOnFirstOperation;
    } else {
        int type = 0;
        ar >> type >> m_serverConnection >> m_schema >> m_serverUser;
        m_type = static_cast<ENUM_DB_TYPES>(type);
        password(m_serverPassword, true);
        ar >> m_useSpecificConnection >> m_specificConnection >> m_useSupervisorCredentials >> m_supervisorUser;
        password(m_supervisorPassword, false);
        ar >> m_useAgentCredentials >> m_agentUser;
        password(m_agentPassword, false);
        ar >> m_dbTimeout >> m_dbIdleTimeout >> m_checkOnFirstOperation;
        m_rebuild = 1;
    }
    return CQorError();
}

CQorError CZunDBSettings::Serialize1(CArchive& ar)
{
    CQorError error = Serialize0(ar);
    if (error.IsFailed())
        return error;
    if (ar.IsStoring())
        ar << m_waitForRelease << m_maxConnections;
    else
        ar >> m_waitForRelease >> m_maxConnections;
    return CQorError();
}

CQorError CZunDBSettings::Serialize2(CArchive& ar)
{
    CQorError error = Serialize1(ar);
    if (error.IsFailed())
        return error;
    if (ar.IsStoring())
        ar << m_daysToKeepGoodDBFiles;
    else
        ar >> m_daysToKeepGoodDBFiles;
    return CQorError();
}

CQorError CZunDBSettings::Serialize3(CArchive& ar)
{
    CQorError error = Serialize2(ar);
    if (error.IsFailed())
        return error;
    if (ar.IsStoring())
        ar << m_encryptInIni;
    else
        ar >> m_encryptInIni;
    return CQorError();
}

// ---- text form

CString CZunDBSettings::FormatAsString() const
{
    const CString& separator = GetSeparator2W();
    CString type;
    type.Format(L"%d", static_cast<int>(m_type));
    return type + separator + m_serverConnection + separator + m_serverUser + separator + m_serverPassword +
           separator + m_schema;
}

BOOL CZunDBSettings::ParseFromString(const CString& text)
{
    std::vector<CString> fields = qor::SplitString(text, GetSeparator2W());
    if (fields.size() < 5)
        return FALSE;
    for (auto& field : fields)
        field.Trim();
    m_type = static_cast<ENUM_DB_TYPES>(std::wcstol(fields[0].GetString(), nullptr, 10));
    m_serverConnection = fields[1];
    DeleteEmbeddedUIDPWD(m_serverConnection);
    m_serverUser = fields[2];
    m_serverPassword = fields[3];
    m_schema = fields[4];
    m_rebuild = 1;
    return TRUE;
}

bool CZunDBSettings::operator==(const CZunDBSettings& o) const
{
    if (this == &o)
        return true;
    return m_type == o.m_type && m_serverConnection == o.m_serverConnection && m_schema == o.m_schema &&
           m_serverUser == o.m_serverUser && m_serverPassword == o.m_serverPassword &&
           m_useSpecificConnection == o.m_useSpecificConnection && m_specificConnection == o.m_specificConnection &&
           m_useSupervisorCredentials == o.m_useSupervisorCredentials && m_supervisorUser == o.m_supervisorUser &&
           m_supervisorPassword == o.m_supervisorPassword && m_useAgentCredentials == o.m_useAgentCredentials &&
           m_agentUser == o.m_agentUser && m_agentPassword == o.m_agentPassword && m_dbTimeout == o.m_dbTimeout &&
           m_dbIdleTimeout == o.m_dbIdleTimeout && m_maxConnections == o.m_maxConnections &&
           m_waitForRelease == o.m_waitForRelease && m_checkOnFirstOperation == o.m_checkOnFirstOperation &&
           m_daysToKeepGoodDBFiles == o.m_daysToKeepGoodDBFiles;
}

// ---- the process's current settings

CZunDBSettingsImpl::~CZunDBSettingsImpl() = default;

ENUM_DB_TYPES CZunDBSettingsImpl::GetDBType()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_settings.GetDBType();
}

int CZunDBSettingsImpl::GetDBTimeout()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_settings.GetDBTimeout();
}

int CZunDBSettingsImpl::GetDaysToKeepGoodDBFiles()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_settings.GetDaysToKeepGoodDBFiles();
}

int CZunDBSettingsImpl::GetCheckDBConnectionOnFirstOperation()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_settings.GetCheckDBConnectionOnFirstOperation();
}

int CZunDBSettingsImpl::GetDBIdleTimeout()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_settings.GetDBIdleTimeout();
}

CZunDBSettings CZunDBSettingsImpl::GetDBSettings()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_settings;
}

void CZunDBSettingsImpl::SetDBSettings(const CZunDBSettings& settings)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_settings = settings;
    ApplyLiteralDialect();
}

void CZunDBSettingsImpl::ApplyLiteralDialect()
{
    // MariaDB sessions of this program run without backslash escapes (the
    // connection's init statement), so literals double apostrophes only.
    if (m_settings.GetDBType() == DB_TYPE_MARIADB)
        CUtils::SetSqlLiteralDialect(SqlLiteralDialect::Standard);
}

CString CZunDBSettingsImpl::GetFullServerConnectionString()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_settings.GetFullServerConnectionString();
}

CString CZunDBSettingsImpl::GetServerConnection()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_settings.GetServerConnection();
}

void CZunDBSettingsImpl::SetServerConnection(ENUM_DB_TYPES type, const CString& connection, const CString& user,
                                             const CString& password, const CString& schema)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_settings.SetServerConnection(type, connection, user, password, schema);
    ApplyLiteralDialect();
}

BOOL CZunDBSettingsImpl::LoadDBSettingsFromIni(const CString& iniPath)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const BOOL loaded = m_settings.LoadFromIni(iniPath, L"DATABASEFMT");
    ApplyLiteralDialect();
    return loaded;
}

BOOL CZunDBSettingsImpl::SaveDBSettingsToIni(const CString& iniPath)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_settings.SaveToIni(iniPath, L"DATABASEFMT");
}
