#include "sharedcore/entities/emailaccounts.h"

#include <cwchar>

#include "baselib/security/qorcipher.h"
#include "baselib/security/stringenc.h"
#include "baselib/sysinfo/separators.h"
#include "baselib/sysinfo/utils.h"
#include "corevalues/services/zunlogger.h"
#include "sharedcore/entities/entitydbread.h"
#include "sharedcore/framework/zunkeys.h"

namespace {

constexpr int kManageEmail = 34;

CString Trimmed(CString text)
{
    text.Trim();
    return text;
}

// The password member: the encrypted form both ways; writing fails rather
// than hand out the clear password when encryption fails, and the database
// then keeps the password it has.
class CPasswordMember final : public CQorSerializatorBase<CString, CQorEmailAccount>
{
public:
    CPasswordMember() : CQorSerializatorBase(kManageEmail, "Password", L"emailsharedaccounts", L"Password") {}

    void SetValue(CQorEmailAccount* a, const CString& value) const override
    {
        if (a != nullptr)
            a->SetPassword(value);
    }
    bool JsonTo(CQorEmailAccount* a, const JSONVALUE& v) const override
    {
        CString text;
        if (!qorserial::ValueForm<CString>::FromJson(v, text))
            return false;
        SetValue(a, text);
        return true;
    }
    bool JsonFrom(const CQorEmailAccount& a, JSONVALUE& out) const override
    {
        CString encrypted;
        if (!a.GetPasswordEncrypted(encrypted))
            return false;
        qorserial::ValueForm<CString>::ToJson(encrypted, out);
        return true;
    }
    bool JsonFromDifferences(const CQorEmailAccount& a, const CQorEmailAccount* base, JSONVALUE& out) const override
    {
        if (base != nullptr && a.GetPasswordDecrypted() == base->GetPasswordDecrypted())
            return true;
        return JsonFrom(a, out);
    }
    CQorDBStructure GetDBStructure(const CQorEmailAccount& a) const override
    {
        CQorDBStructure s;
        AppendDBStructure(a, s);
        return s;
    }
    void AppendDBStructure(const CQorEmailAccount& a, CQorDBStructure& into) const override
    {
        CString encrypted;
        if (a.GetPasswordEncrypted(encrypted))
            into.AddValue(m_tableNarrow, m_column, encrypted);
    }
    CQorError DBTo(CQorEmailAccount* a, CQorDBRead* read) const override
    {
        CString text;
        bool null = false;
        CQorError e = qorserial::ReadColumn(read, m_column.c_str(), text, null);
        if (e.IsSuccess() && !null)
            SetValue(a, text);
        return e;
    }
    CQorError FillFieldOrder(CQorDBRead* read, std::map<short, short>& order) const override
    {
        short index = -1;
        CQorError e = read->GetFieldIndexByName(m_column.c_str(), index);
        if (e.IsSuccess())
            order.emplace(index, QOR_SERIALIZATOR_CTYPE_TEXT);
        return e;
    }
};

void LogLoad(const wchar_t* format, const CQorError& e)
{
    CString line;
    line.Format(format, e.GetDisplayName().GetString());
    CZunLogger::GetInstance().LogDirect(L"CQorSerializatorObj<class CQorEmailAccount>::ReadFromDB", 4, line);
}

}  // namespace

CQorEmailAccount::CQorEmailAccount(const CQorEmailAccount& o) : CReferenceCount()
{
    *this = o;
}

CQorEmailAccount& CQorEmailAccount::operator=(const CQorEmailAccount& o)
{
    if (this != &o) {
        m_id = o.m_id;
        m_port = o.m_port;
        m_name = o.m_name;
        m_server = o.m_server;
        m_user = o.m_user;
        m_password = o.m_password;
        m_from = o.m_from;
    }
    return *this;
}

void CQorEmailAccount::SetServerName(const CString& server)
{
    m_server = Trimmed(server);
}

void CQorEmailAccount::SetUserName(const CString& user)
{
    m_user = Trimmed(user);
}

void CQorEmailAccount::SetPassword(const CString& password)
{
    if (password.IsEmpty())
        return;
    CString clear = password;
    const CStringA narrow = CUtils::String2StringA(password, 0);
    if (QorIsEncrypted(narrow)) {
        CStringEnc decrypted;
        if (decrypted.DESDecrypt8From(KEY_DB_PASSWORD, narrow))
            clear = decrypted.GetText();
    }
    m_password = Trimmed(clear);
}

bool CQorEmailAccount::GetPasswordEncrypted(CString& encrypted) const
{
    encrypted.Empty();
    if (m_password.IsEmpty())
        return true;
    CStringA hex;
    if (!CStringEnc(m_password, 0).DESEncrypt8To(KEY_DB_PASSWORD, hex, 0) || hex.IsEmpty())
        return false;
    encrypted = CUtils::StringA2String(hex, 0);
    return true;
}

CString CQorEmailAccount::GetPassword() const
{
    CString encrypted;
    GetPasswordEncrypted(encrypted);
    return encrypted;
}

bool CQorEmailAccount::operator==(const CQorEmailAccount& o) const
{
    return this == &o || (m_id == o.m_id && m_port == o.m_port && m_name.Compare(o.m_name.GetString()) == 0 &&
                          m_server.Compare(o.m_server.GetString()) == 0 && m_user.Compare(o.m_user.GetString()) == 0 &&
                          m_password.Compare(o.m_password.GetString()) == 0 &&
                          m_from.Compare(o.m_from.GetString()) == 0);
}

CString CQorEmailAccount::FormatMessage() const
{
    const CString s2 = GetSeparator2W();
    CString text;
    text.Format(L"%d%s%u%s", m_id, s2.GetString(), m_port, s2.GetString());
    for (const CString* t : {&m_name, &m_server, &m_user, &m_password, &m_from})
        text += *t + s2;
    return text;
}

int CQorEmailAccount::ParseMessage(const CString& text)
{
    CStringArray p;
    if (CUtils::SplitString(text, GetSeparator2W(), p, TRUE) <= 7)
        return 0;
    m_id = static_cast<int>(std::wcstol(p[0].GetString(), nullptr, 10));
    m_port = static_cast<unsigned int>(std::wcstol(p[1].GetString(), nullptr, 10));
    m_name = p[2];
    m_server = p[3];
    m_user = p[4];
    m_password = p[5];
    m_from = p[6];
    return 1;
}

int CSharedEmailAccounts::ParseMessage(const CString& text)
{
    clear();
    CStringArray parts;
    CUtils::SplitString(text, GetSeparator1W(), parts, TRUE);
    for (INT_PTR i = 0; i < parts.GetSize(); ++i) {
        CQorEmailAccount a;
        if (a.ParseMessage(parts[i]))
            insert(a);
    }
    return empty() ? 0 : 1;
}

CString CSharedEmailAccounts::FormatMessage() const
{
    CString text;
    for_each([&](int, const CQorEmailAccount& a) {
        if (!text.IsEmpty())
            text += GetSeparator1W();
        text += a.FormatMessage();
    });
    return text;
}

void CSharedEmailAccounts::AddSharedEmailAccount(UINT id, const CString& name, const CString& server, UINT port,
                                                 const CString& user, const CString& password, const CString& from)
{
    CQorEmailAccount a;
    a.SetID(static_cast<int>(id));
    a.SetName(name);
    a.SetPort(port);
    a.SetServerName(server);
    a.SetUserName(user);
    a.SetPassword(password);
    a.SetMessageFrom(from);
    insert(a);
}

CQorError CSharedEmailAccounts::LoadFromDB(const std::wstring& connection)
{
    boost::intrusive_ptr<CQorDBConnection> db(new CQorDBConnection());
    CQorError e = db->Open(0, nullptr, CString(connection.c_str()), 8);
    if (e.IsFailed()) {
        LogLoad(L"Cannot connect to the application database! - %s", e);
        return e;
    }
    e = QorReadEntities<CQorEmailAccount>(*db, L"SELECT * FROM emailsharedaccounts",
                                          CQorSharedEmailAccountsSerializator::g_Serializator,
                                          [&](CQorEmailAccount&& a) { insert(a); });
    if (e.IsFailed())
        LogLoad(L"DBTo failed: %s", e);
    db->Close();
    return e;
}

CQorSharedEmailAccountsSerializator::CQorSharedEmailAccountsSerializator()
{
    using A = CQorEmailAccount;
    const wchar_t* t = L"emailsharedaccounts";
    Register(MakeSerializatorSetGet<int, A>(kManageEmail, "ID", t, L"ShareID", &A::SetID, &A::GetID));
    Register(MakeSerializatorSetGet<CString, A>(kManageEmail, "Name", t, L"ShareName", &A::SetName, &A::GetName));
    Register(MakeSerializatorSetGet<CString, A>(kManageEmail, "ServerName", t, L"ServerName", &A::SetServerName,
                                                &A::GetServerName));
    Register(MakeSerializatorSetGet<unsigned int, A>(kManageEmail, "Port", t, L"Port", &A::SetPort, &A::GetPort));
    Register(MakeSerializatorSetGet<CString, A>(kManageEmail, "UserName", t, L"UserName", &A::SetUserName,
                                                &A::GetUserName));
    Register(std::make_shared<CPasswordMember>());
    Register(MakeSerializatorSetGet<CString, A>(kManageEmail, "MessageFrom", t, L"MessageFrom", &A::SetMessageFrom,
                                                &A::GetMessageFrom));
    SetTableIndex(std::string("emailsharedaccounts"), L"ShareID", 1);
}

const CQorSharedEmailAccountsSerializator CQorSharedEmailAccountsSerializator::g_Serializator;

bool JsonFromValue(JSONVALUE& out, const CQorEmailAccount& a)
{
    return CQorSharedEmailAccountsSerializator::g_Serializator.JsonFrom(a, out);
}

bool JsonToValue(const JSONVALUE& in, CQorEmailAccount& a)
{
    return CQorSharedEmailAccountsSerializator::g_Serializator.JsonTo(&a, in);
}
