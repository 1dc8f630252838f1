#pragma once
// The contact centre's shared outgoing-mail accounts: the account record
// (its password clear in memory, encrypted wherever it leaves the object),
// the collection by id, their text forms, and the serializer of the REST
// resource "v1/sharedemailaccounts" and the table emailsharedaccounts.
#include <string>

#include "baselib/runtime/referencecount.h"
#include "platform/cstring.h"
#include "sharedcore/entities/qorserializator.h"
#include "sharedcore/framework/qorlockcontainer.h"

class CQorEmailAccount : public CReferenceCount
{
public:
    CQorEmailAccount() = default;
    CQorEmailAccount(const CQorEmailAccount& o);
    CQorEmailAccount& operator=(const CQorEmailAccount& o);

    int GetID() const { return m_id; }
    void SetID(int id) { m_id = id; }
    unsigned int GetPort() const { return m_port; }
    void SetPort(unsigned int port) { m_port = port; }
    const CString& GetName() const { return m_name; }
    void SetName(const CString& name) { m_name = name; }
    const CString& GetServerName() const { return m_server; }
    void SetServerName(const CString& server);
    const CString& GetUserName() const { return m_user; }
    void SetUserName(const CString& user);
    const CString& GetMessageFrom() const { return m_from; }
    void SetMessageFrom(const CString& from) { m_from = from; }

    // Takes a clear or an encrypted password (empty changes nothing).
    void SetPassword(const CString& password);
    // The encrypted form; false (and an empty text) when encryption fails,
    // so the clear password never leaves the object by this road.
    bool GetPasswordEncrypted(CString& encrypted) const;
    // The encrypted form, or empty when there is none or it fails.
    CString GetPassword() const;
    const CString& GetPasswordDecrypted() const { return m_password; }

    bool operator==(const CQorEmailAccount& o) const;
    bool operator!=(const CQorEmailAccount& o) const { return !(*this == o); }

    // Seven fields, each followed by separator 2 (the password as held).
    CString FormatMessage() const;
    int ParseMessage(const CString& text);

private:
    int m_id = 0;
    unsigned int m_port = 0;
    CString m_name;
    CString m_server;
    CString m_user;
    CString m_password;
    CString m_from;
};

class CSharedEmailAccounts : public CQorLockContainer<int, CQorEmailAccount>
{
public:
    void insert(const CQorEmailAccount& a) { insert_or_assign(a.GetID(), a); }
    int ParseMessage(const CString& text);
    CString FormatMessage() const;
    void AddSharedEmailAccount(UINT id, const CString& name, const CString& server, UINT port, const CString& user,
                               const CString& password, const CString& from);
    // Every row of the table into the collection (rows already held by
    // other ids stay).
    CQorError LoadFromDB(const std::wstring& connection);
};

class CQorSharedEmailAccountsSerializator : public CQorSerializatorObj<CQorEmailAccount>
{
public:
    CQorSharedEmailAccountsSerializator();
    static const CQorSharedEmailAccountsSerializator g_Serializator;
};

bool JsonFromValue(JSONVALUE& out, const CQorEmailAccount& a);
bool JsonToValue(const JSONVALUE& in, CQorEmailAccount& a);
