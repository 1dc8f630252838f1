#pragma once
// CZunDBSettings: how a program of the suite reaches the centre database:
// type, server connection (never holding UID or PWD), credentials, timeouts
// and pool sizes, with an ini form (encrypted values), an archive form and a
// one-line text form. Passwords are plain only in memory. CZunDBSettingsImpl
// holds the process's current record behind a lock.
#include <mutex>

#include "baselib/runtime/qorerror.h"
#include "platform/cstring.h"
#include "sharedcore/framework/zunenums.h"

class CArchive;

// Appended to the full connection string of a MariaDB database: every
// session runs with NO_BACKSLASH_ESCAPES.
inline constexpr wchar_t MARIADB_SESSION_INIT[] =
    L"INITSTMT={SET SESSION sql_mode=CONCAT_WS(',',NULLIF(@@sql_mode,''),'NO_BACKSLASH_ESCAPES')};";

class CZunDBSettings
{
public:
    CZunDBSettings() = default;

    BOOL LoadFromIni(const CString& iniPath, const CString& section);
    BOOL SaveToIni(const CString& iniPath, const CString& section);

    CQorError SerializeQor(CArchive& ar);
    static BYTE GetCurrentQorSerializeVersion() { return 3; }

    CString FormatAsString() const;
    BOOL ParseFromString(const CString& text);

    void SetServerConnection(ENUM_DB_TYPES type, const CString& connection, const CString& user,
                             const CString& password, const CString& schema);
    void SetSpecificConnection(int use, const CString& connection);
    void SetSupervisorCredentials(int use, const CString& user, const CString& password);
    void SetAgentCredentials(int use, const CString& user, const CString& password);
    void GetServerCredentials(CString& user, CString& password) const;
    void GetSpecificSupervisorCredentials(CString& user, CString& password) const;
    void GetSpecificAgentCredentials(CString& user, CString& password) const;

    // The server connection with "UID=<user>;PWD=<password>;" added; values
    // holding ';', '{' or '}' or outer blanks are brace-quoted so that
    // they cannot add keywords of their own. A MariaDB string also gets
    // MARIADB_SESSION_INIT.
    const CString& GetFullServerConnectionString();
    void SetConnectionString(const CString& text) { m_fullConnection = text; }

    ENUM_DB_TYPES GetDBType() const { return m_type; }
    void SetDbType(ENUM_DB_TYPES type) { m_type = type; }
    const CString& GetServerConnection() const { return m_serverConnection; }
    const CString& GetSchema() const { return m_schema; }
    int UseSpecificConnection() const { return m_useSpecificConnection; }
    const CString& GetSpecificConnection() const { return m_specificConnection; }
    int UseSpecificSupervisorCredentials() const { return m_useSupervisorCredentials; }
    int UseSpecificAgentCredentials() const { return m_useAgentCredentials; }
    int GetDBTimeout() const { return m_dbTimeout; }
    void SetDBTimeout(int seconds) { m_dbTimeout = seconds; }
    int GetDBIdleTimeout() const { return m_dbIdleTimeout; }
    int GetCheckDBConnectionOnFirstOperation() const { return m_checkOnFirstOperation; }
    int GetDBWaitForRelease() const { return m_waitForRelease; }
    void SetDBWaitForRelease(int value) { m_waitForRelease = value; }
    int GetMaxConnections() const { return m_maxConnections; }
    void SetMaxConnections(int value) { m_maxConnections = value; }
    int GetDaysToKeepGoodDBFiles() const { return m_daysToKeepGoodDBFiles; }
    int GetEncryptInIni() const { return m_encryptInIni; }
    void SetEncryptInIni(int value) { m_encryptInIni = value; }

    static void DeleteEmbeddedUIDPWD(CString& text);
    static void EnsureSemicolonEnd(CString& text);
    static void ReplaceDRIVER(CString& text, const CString& driver);
    static void GetODBCKeywordValue(const CString& text, const CString& keyword, CString& value);
    static CString GetDefaultConnectionString(ENUM_DB_TYPES type);
    // A value as an ODBC connection-string value: in braces (closing braces
    // doubled) when it holds ';', '{', '}', '=' or outer blanks.
    static CString QuoteConnectionValue(const CString& value);
    // The error text never holds the password.
    static BOOL CanConnectDBWithConnectionString(const CString& connection, const CString& user,
                                                 const CString& password, int showMessage, CString& error);

    bool operator==(const CZunDBSettings& other) const;
    bool operator!=(const CZunDBSettings& other) const { return !(*this == other); }

protected:
    void LoadPotentiallyEncryptedString(const CString& iniPath, const CString& section, const CString& key,
                                        CString& value);
    void SavePotentiallyEncryptedString(const CString& iniPath, const CString& section, const CString& key,
                                        const CString& value);
    CQorError Serialize0(CArchive& ar);
    CQorError Serialize1(CArchive& ar);
    CQorError Serialize2(CArchive& ar);
    CQorError Serialize3(CArchive& ar);

private:
    ENUM_DB_TYPES m_type = DB_TYPE_INVALID;
    int m_encryptInIni = 1;
    CString m_serverConnection;
    CString m_schema;
    CString m_serverUser;
    CString m_serverPassword;
    int m_useSpecificConnection = 0;
    CString m_specificConnection;
    int m_useSupervisorCredentials = 0;
    CString m_supervisorUser;
    CString m_supervisorPassword;
    int m_useAgentCredentials = 0;
    CString m_agentUser;
    CString m_agentPassword;
    int m_dbTimeout = 30;
    int m_dbIdleTimeout = 600;
    int m_checkOnFirstOperation = 0;
    int m_waitForRelease = 100;
    int m_maxConnections = 200;
    int m_daysToKeepGoodDBFiles = 14;
    int m_rebuild = 1;
    CString m_fullConnection;
};

class CZunDBSettingsImpl
{
public:
    CZunDBSettingsImpl() = default;
    virtual ~CZunDBSettingsImpl();

    ENUM_DB_TYPES GetDBType();
    int GetDBTimeout();
    int GetDaysToKeepGoodDBFiles();
    int GetCheckDBConnectionOnFirstOperation();
    int GetDBIdleTimeout();
    CZunDBSettings GetDBSettings();
    void SetDBSettings(const CZunDBSettings& settings);
    CString GetFullServerConnectionString();
    CString GetServerDBConnectionString() { return GetFullServerConnectionString(); }
    CString GetServerConnection();
    void SetServerConnection(ENUM_DB_TYPES type, const CString& connection, const CString& user,
                             const CString& password, const CString& schema);
    BOOL LoadDBSettingsFromIni(const CString& iniPath);
    BOOL SaveDBSettingsToIni(const CString& iniPath);

private:
    // A MariaDB database makes the process's SQL literals the standard form.
    void ApplyLiteralDialect();

    CZunDBSettings m_settings;
    std::recursive_mutex m_lock;
};
