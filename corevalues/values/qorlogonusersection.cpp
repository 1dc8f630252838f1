#include "corevalues/values/qorlogonusersection.h"

#include <algorithm>
#include <mutex>
#include <string>

#include "baselib/security/stringenc.h"
#include "corevalues/values/qorvalueconstructor.h"
#include "corevalues/values/qorvaluesimple.h"
#include "platform/ini.h"
#include "platform/knownfolders.h"
#include "platform/paths.h"
#include "platform/textconv.h"

QOR_KEY_ENC<16> LOGON_ENCRYPT_KEY;

namespace {

// The built-in pass phrase (91 ASCII characters); the setting's default.
constexpr char kDefaultLogonPassPhrase[] =
    "QorSupervisor/LogonInfo#1:k9T!vR2p@Lm7^Wq4&zX8*bN3(eJ6)hD5-sF1+uC0=yG2;aK7,oP4.iV9?tB3~wE6M";
static_assert(sizeof(kDefaultLogonPassPhrase) - 1 == 91, "the login pass phrase has 91 characters");

std::mutex g_keyMutex;
bool g_keyMade = false;
bool g_hasOverride = false;
std::string g_override;

std::string ConfiguredPassPhrase()
{
    if (g_hasOverride)
        return g_override;
    CString path = QorGetLogonSettingsPath();
    if (::GetFileAttributes(path) == INVALID_FILE_ATTRIBUTES)
        return kDefaultLogonPassPhrase;
    wchar_t buffer[1024] = {};
    ::GetPrivateProfileString(L"Login", L"PassPhrase", L"", buffer, 1024, path);
    if (buffer[0] == 0)
        return kDefaultLogonPassPhrase;
    return platform::WideToCodePage(buffer, CP_ACP);
}

void MakeKeyLocked()
{
    std::string phrase = ConfiguredPassPhrase();
    QorComputeMD5Code16(reinterpret_cast<const unsigned char*>(phrase.data()), static_cast<int>(phrase.size()),
                        LOGON_ENCRYPT_KEY);
    std::fill(phrase.begin(), phrase.end(), '\0');
    g_keyMade = true;
}

}  // namespace

CString QorGetLogonSettingsPath()
{
    return CString(platform::KnownFolder(platform::KnownFolderId::ProgramData) + L"/Brantis Data/security.ini");
}

void QorMakeLogonEncryptKey()
{
    std::lock_guard<std::mutex> lock(g_keyMutex);
    if (!g_keyMade)
        MakeKeyLocked();
}

const QOR_KEY_ENC<16>& QorGetLogonEncryptKey()
{
    QorMakeLogonEncryptKey();
    return LOGON_ENCRYPT_KEY;
}

void QorSetLogonPassPhrase(const CStringA& passPhrase)
{
    std::lock_guard<std::mutex> lock(g_keyMutex);
    g_override = passPhrase.GetStdString();
    g_hasOverride = true;
    MakeKeyLocked();
}

void QorResetLogonPassPhrase()
{
    std::lock_guard<std::mutex> lock(g_keyMutex);
    std::fill(g_override.begin(), g_override.end(), '\0');
    g_override.clear();
    g_hasOverride = false;
    MakeKeyLocked();
}

// ------------------------------------------------------------ the section

CQorLogonUserSection::CQorLogonUserSection(int id)
    : CQorPropertyBag(QORPROPERTY_CLASS_SECTION, QOR_PROPERTY_TYPE_LOGIN_INFO, id, L"Logon Info", nullptr, 0)
{
    ConstructSection();
    SetFlags(kFixedFlags);
}

CQorLogonUserSection::~CQorLogonUserSection() = default;

boost::intrusive_ptr<CQorProperty> CQorLogonUserSection::ConstructCQorLogonUserSection()
{
    return new CQorLogonUserSection(-1);
}

void CQorLogonUserSection::ConstructSection()
{
    static const struct {
        int id;
        const wchar_t* name;
    } kProperties[] = {
        {ID_USER_NAME, L"User Name"},
        {ID_PASSWORD, L"Password"},
        {ID_DOMAIN_NAME, L"Domain Name"},
        {ID_HOST_NAME, L"Host Name"},
    };
    for (const auto& p : kProperties) {
        boost::intrusive_ptr<CQorProperty> property = new CQorProperty(p.id, new CQorValueSimple(L""), p.name);
        AddProperty(property.get(), 0x7FFFFFFF);
    }
}

CString CQorLogonUserSection::GetText(int id) const
{
    CQorProperty* p = FindProperty(id);
    CString text;
    if (p && p->GetStringValue(text))
        return text;
    return CString();
}

int CQorLogonUserSection::SetText(int id, const wchar_t* text)
{
    CQorProperty* p = FindProperty(id);
    if (!p)
        return 0;
    p->SetPropValue(new CQorValueSimple(text ? text : L""));
    return 1;
}

CString CQorLogonUserSection::GetUserNameW() const
{
    return GetText(ID_USER_NAME);
}

int CQorLogonUserSection::SetUserName(const wchar_t* userName)
{
    return SetText(ID_USER_NAME, userName);
}

CString CQorLogonUserSection::GetDomainName() const
{
    return GetText(ID_DOMAIN_NAME);
}

int CQorLogonUserSection::SetDomainName(const wchar_t* domainName)
{
    return SetText(ID_DOMAIN_NAME, domainName);
}

CString CQorLogonUserSection::GetHostNameConnect() const
{
    CString host = GetText(ID_HOST_NAME);
    if (host.CompareNoCase(L"localhost") == 0)
        return CString();
    return host;
}

CString CQorLogonUserSection::GetHostNameDisplay() const
{
    CString host = GetText(ID_HOST_NAME);
    return host.IsEmpty() ? CString(L"localhost") : host;
}

int CQorLogonUserSection::SetHostName(const wchar_t* hostName)
{
    return SetText(ID_HOST_NAME, hostName);
}

CString CQorLogonUserSection::GetPassword() const
{
    CString stored = GetText(ID_PASSWORD);
    if (stored.IsEmpty())
        return CString();
    CStringA cipher(platform::WideToCodePage(stored.GetView(), CP_ACP));
    CStringEnc plain(L"", 0);
    if (!plain.DESDecrypt16From(QorGetLogonEncryptKey(), cipher))
        return CString();
    return static_cast<CString>(plain);
}

int CQorLogonUserSection::SetPassword(const wchar_t* password)
{
    CQorProperty* p = FindProperty(ID_PASSWORD);
    if (!p)
        return 0;
    CString text(password ? password : L"");
    // The ANSI code page keeps the form other readers expect; a password it
    // cannot hold goes as UTF-8 (the code page travels with the cipher
    // text), so no character is lost to '?'.
    bool lossy = false;
    platform::WideToCodePage(text.GetView(), CP_ACP, &lossy);
    CStringEnc plain(text, lossy ? CP_UTF8 : 0);
    CStringA cipher;
    if (!plain.DESEncrypt16To(QorGetLogonEncryptKey(), cipher, static_cast<UINT>(-1)) || cipher.IsEmpty())
        return 0;
    p->SetPropValue(new CQorValueSimple(cipher));
    return 1;
}

void CQorLogonUserSection::CopyDataFrom(CQorLogonUserSection* source)
{
    if (!source || source == this)
        return;
    SetPropName(source->GetPropName());
    SetPropDescription(source->GetPropDescription());
    m_flags = source->GetFlags();
    SetUserName(source->GetUserNameW());
    SetPassword(source->GetPassword());
    SetDomainName(source->GetDomainName());
    SetText(ID_HOST_NAME, source->GetText(ID_HOST_NAME));
}

void CQorLogonUserSection::Empty()
{
    SetUserName(L"");
    SetPassword(L"");
    SetDomainName(L"");
    SetHostName(L"");
}

// ------------------------------------------------------------ registrations

void QorRegisterPropertyTypes(CQorValueConstructor& registry)
{
    registry.RegisterPropertyTypeConstruct(QOR_PROPERTY_TYPE_SIMPLE, &CQorProperty::ConstructCQorProperty,
                                           L"Simple Property");
    registry.RegisterPropertyTypeConstruct(QOR_PROPERTY_TYPE_SECTION, &CQorPropertyBag::ConstructCQorPropertyBag,
                                           L"Simple Section");
    registry.RegisterPropertyTypeConstruct(QOR_PROPERTY_TYPE_LOGIN_INFO,
                                           &CQorLogonUserSection::ConstructCQorLogonUserSection, L"Login Info");
    registry.RegisterPropertyTypeConstruct(QOR_PROPERTY_TYPE_FILTER,
                                           &CQorPropertyBagFilter::ConstructCQorPropertyBagFilter, L"Filter Section");
}
