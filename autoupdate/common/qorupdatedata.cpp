#include "autoupdate/common/qorupdatedata.h"

#include "autoupdate/common/qorupdater.h"
#include "corevalues/services/qoruihelpers.h"
#include "corevalues/values/qorvaluecomposite.h"
#include "corevalues/values/qorvaluesimple.h"
#include "corevalues/values/qorvaluetype.h"
#include "netlink/socket/wsamanager.h"
#include "platform/exceptions.h"

namespace {

const wchar_t* const kUpdateData = L"Update Data";
constexpr UINT kUpdateDataId = 20;
const wchar_t* const kIPAddress = L"IP Address";

CQorValueComposite* AsComposite(CQorValue* value)
{
    if (value == nullptr || !value->IsComposite())
        return nullptr;
    return dynamic_cast<CQorValueComposite*>(value);
}

// Element index of a composite when it is a simple value.
CQorValue* SimpleElement(CQorValue* value, int index)
{
    CQorValueComposite* composite = AsComposite(value);
    if (composite == nullptr || index < 0 || index >= composite->GetNrValues())
        return nullptr;
    CQorValue* element = composite->GetValue(index).get();
    if (element == nullptr || static_cast<unsigned>(element->GetValueType()) != QOR_TYPEID_SIMPLE)
        return nullptr;
    return element;
}

CString ElementText(CQorValue* value, int index)
{
    CQorValue* element = SimpleElement(value, index);
    return element != nullptr ? element->GetStringValue() : CString();
}

boost::intrusive_ptr<CQorProperty> MakeProperty(int id, CQorValue* value, const wchar_t* name)
{
    return new CQorProperty(id, value, name, nullptr, 0, nullptr);
}

CString IndexedName(const CString& section, int k)
{
    CString name;
    name.Format(L"%s_%d", section.GetString(), k);
    return name;
}

boost::intrusive_ptr<CQorPropertyBag> Section(const boost::intrusive_ptr<CQorPropertyBag>& bag, UINT id,
                                              const CString& name)
{
    return QorCreateSettingsPropBag(bag, id, name, CString(), 0);
}

}  // namespace

// ------------------------------------------------------ application array

BOOL CUpdateApplicationArray::Add(const CString& name, const boost::intrusive_ptr<CUpdateApplication>& application)
{
    const std::wstring key(name.GetString());
    auto found = m_map.find(key);
    if (found != m_map.end() && found->second) {
        for (INT_PTR i = 0; i < m_array.GetSize(); ++i) {
            if (m_array[i] == found->second) {
                m_array[i] = application;
                break;
            }
        }
    } else {
        m_array.Add(application);
    }
    m_map[key] = application;
    return TRUE;
}

BOOL CUpdateApplicationArray::Remove(const CString& name)
{
    auto found = m_map.find(std::wstring(name.GetString()));
    if (found == m_map.end())
        return FALSE;
    const boost::intrusive_ptr<CUpdateApplication> application = found->second;
    m_map.erase(found);
    for (INT_PTR i = 0; i < m_array.GetSize(); ++i) {
        if (m_array[i] == application) {
            m_array.RemoveAt(i);
            return TRUE;
        }
    }
    return FALSE;
}

boost::intrusive_ptr<CUpdateApplication> CUpdateApplicationArray::Lookup(const CString& name) const
{
    auto found = m_map.find(std::wstring(name.GetString()));
    return found != m_map.end() ? found->second : nullptr;
}

void CUpdateApplicationArray::RemoveAll()
{
    m_array.RemoveAll();
    m_map.clear();
}

// ---------------------------------------------------------- CQorUpdateData

CQorUpdateData::CQorUpdateData() = default;
CQorUpdateData::~CQorUpdateData() = default;

BOOL CQorUpdateData::AddApplication(const boost::intrusive_ptr<CUpdateApplication>& application)
{
    if (!application)
        return FALSE;
    return m_applications.Add(application->GetApplicationName(), application);
}

BOOL CQorUpdateData::RemoveApplication(const CString& name) { return m_applications.Remove(name); }

boost::intrusive_ptr<CUpdateApplication> CQorUpdateData::GetApplication(int index) const
{
    if (index < 0 || index >= m_applications.GetSize())
        AfxThrowInvalidArgException();
    return m_applications.GetAt(index);
}

boost::intrusive_ptr<CUpdateApplication> CQorUpdateData::GetApplication(const CString& name) const
{
    return m_applications.Lookup(name);
}

CSockAddr* CQorUpdateData::FindSocket(const CString& ip, WORD port) const
{
    for (INT_PTR i = 0; i < m_sockAddrs.GetSize(); ++i) {
        CSockAddr* address = m_sockAddrs[i].get();
        if (address != nullptr && address->GetIP() == ip && address->GetPort() == port)
            return address;
    }
    return nullptr;
}

BOOL CQorUpdateData::AddSocket(const boost::intrusive_ptr<CSockAddr>& address)
{
    if (!address || FindSocket(address->GetIP(), address->GetPort()) != nullptr)
        return FALSE;
    m_sockAddrs.Add(address);
    return TRUE;
}

BOOL CQorUpdateData::AddSocket(const CString& ip, WORD port)
{
    if (FindSocket(ip, port) != nullptr)
        return FALSE;
    boost::intrusive_ptr<CSockAddr> address(new CSockAddr());
    address->SetAddr(ip.GetString(), port);
    m_sockAddrs.Add(address);
    return TRUE;
}

BOOL CQorUpdateData::RemoveSocket(const CString& ip, WORD port)
{
    CSockAddr* found = FindSocket(ip, port);
    if (found == nullptr)
        return FALSE;
    for (INT_PTR i = 0; i < m_sockAddrs.GetSize(); ++i) {
        if (m_sockAddrs[i].get() == found) {
            m_sockAddrs.RemoveAt(i);
            break;
        }
    }
    return TRUE;
}

boost::intrusive_ptr<CSockAddr> CQorUpdateData::GetSockAddr(int index) const
{
    if (index < 0 || index >= m_sockAddrs.GetSize())
        return nullptr;
    return m_sockAddrs[index];
}

void CQorUpdateData::GetSockAddr(CArray<boost::intrusive_ptr<CSockAddr>>& out) const
{
    for (INT_PTR i = 0; i < m_sockAddrs.GetSize(); ++i) {
        if (m_sockAddrs[i])
            out.Add(new CSockAddr(*m_sockAddrs[i]));
    }
}

CUserAccount* CQorUpdateData::FindUAC(const CString& domain, const CString& user, const CString& password) const
{
    for (INT_PTR i = 0; i < m_accounts.GetSize(); ++i) {
        CUserAccount* account = m_accounts[i].get();
        if (account != nullptr && account->GetDomain() == domain && account->GetUser() == user &&
            account->GetPassword() == password)
            return account;
    }
    return nullptr;
}

BOOL CQorUpdateData::AddUAC(const boost::intrusive_ptr<CUserAccount>& account)
{
    if (!account || FindUAC(account->GetDomain(), account->GetUser(), account->GetPassword()) != nullptr)
        return FALSE;
    m_accounts.Add(account);
    return TRUE;
}

BOOL CQorUpdateData::AddUAC(const CString& domain, const CString& user, const CString& password)
{
    if (FindUAC(domain, user, password) == nullptr) {
        boost::intrusive_ptr<CUserAccount> account(new CUserAccount());
        account->SetUAC(domain, user, password);
        m_accounts.Add(account);
    }
    return TRUE;
}

BOOL CQorUpdateData::RemoveUAC(const CString& domain, const CString& user, const CString& password)
{
    CUserAccount* found = FindUAC(domain, user, password);
    if (found == nullptr)
        return FALSE;
    for (INT_PTR i = 0; i < m_accounts.GetSize(); ++i) {
        if (m_accounts[i].get() == found) {
            m_accounts.RemoveAt(i);
            break;
        }
    }
    return TRUE;
}

boost::intrusive_ptr<CUserAccount> CQorUpdateData::GetUserAccount(int index) const
{
    if (index < 0 || index >= m_accounts.GetSize())
        return nullptr;
    return m_accounts[index];
}

boost::intrusive_ptr<CUserAccount> CQorUpdateData::GetUserAccount(const CString& shortUAC) const
{
    for (INT_PTR i = 0; i < m_accounts.GetSize(); ++i) {
        if (m_accounts[i] && m_accounts[i]->GetShortUAC() == shortUAC)
            return m_accounts[i];
    }
    return nullptr;
}

BOOL CQorUpdateData::Save(const boost::intrusive_ptr<CQorPropertyBag>& bag) const
{
    if (!bag)
        return FALSE;
    const boost::intrusive_ptr<CQorPropertyBag> addresses = Section(bag, 0, qorupdater::pszSockAddr);
    if (addresses) {
        addresses->Clear();
        int k = 0;
        for (INT_PTR i = 0; i < m_sockAddrs.GetSize(); ++i) {
            if (!m_sockAddrs[i])
                continue;
            boost::intrusive_ptr<CQorProperty> property =
                CreateSockAddrProp(k, m_sockAddrs[i], IndexedName(qorupdater::pszSockAddr, k).GetString());
            addresses->AddProperty(property.get(), 0x7FFFFFFF);
            ++k;
        }
    }
    const boost::intrusive_ptr<CQorPropertyBag> accounts = Section(bag, 1, qorupdater::pszUAC);
    if (accounts) {
        accounts->Clear();
        int k = 0;
        for (INT_PTR i = 0; i < m_accounts.GetSize(); ++i) {
            if (!m_accounts[i])
                continue;
            boost::intrusive_ptr<CQorProperty> property =
                CreateUACProp(k, m_accounts[i], IndexedName(qorupdater::pszUAC, k).GetString());
            accounts->AddProperty(property.get(), 0x7FFFFFFF);
            ++k;
        }
    }
    const boost::intrusive_ptr<CQorPropertyBag> applications = Section(bag, 2, qorupdater::pszApplications);
    if (applications) {
        applications->Clear();
        for (int i = 0; i < m_applications.GetSize(); ++i) {
            boost::intrusive_ptr<CQorPropertyBag> app = CreateAppBag(i, m_applications.GetAt(i));
            if (app)
                applications->AddSubSection(app.get(), 0x7FFFFFFF);
        }
    }
    return TRUE;
}

BOOL CQorUpdateData::ReadBag(const boost::intrusive_ptr<CQorPropertyBag>& bag, bool merge)
{
    if (!bag)
        return FALSE;
    if (CQorPropertyBag* addresses = bag->FindSubSection(qorupdater::pszSockAddr)) {
        for (int i = 0; i < addresses->GetNrProperties(); ++i) {
            CQorProperty* property = addresses->GetPropertyByIdx(i);
            boost::intrusive_ptr<CSockAddr> address = property ? ::GetSockAddr(property->GetPropValue()) : nullptr;
            if (!address)
                continue;
            if (merge)
                AddSocket(address);
            else
                m_sockAddrs.Add(address);
        }
    }
    if (CQorPropertyBag* accounts = bag->FindSubSection(qorupdater::pszUAC)) {
        for (int i = 0; i < accounts->GetNrProperties(); ++i) {
            CQorProperty* property = accounts->GetPropertyByIdx(i);
            boost::intrusive_ptr<CUserAccount> account = property ? ::GetUAC(property->GetPropValue()) : nullptr;
            if (!account)
                continue;
            if (merge)
                AddUAC(account->GetDomain(), account->GetUser(), account->GetPassword());
            else
                m_accounts.Add(account);
        }
    }
    if (CQorPropertyBag* applications = bag->FindSubSection(qorupdater::pszApplications)) {
        for (int i = 0; i < applications->GetNrSubsections(); ++i) {
            boost::intrusive_ptr<CUpdateApplication> application =
                GetApp(boost::intrusive_ptr<CQorPropertyBag>(applications->GetSubsectionByIdx(i)));
            if (!application)
                continue;
            if (merge) {
                if (boost::intrusive_ptr<CUpdateApplication> present =
                        GetApplication(application->GetApplicationName())) {
                    *present = *application;
                    continue;
                }
            } else {
                application->Save();
            }
            AddApplication(application);
        }
    }
    return TRUE;
}

BOOL CQorUpdateData::Load(const boost::intrusive_ptr<CQorPropertyBag>& bag) { return ReadBag(bag, false); }

BOOL CQorUpdateData::Merge(const boost::intrusive_ptr<CQorPropertyBag>& bag) { return ReadBag(bag, true); }

BOOL CQorUpdateData::Import(const CString& path)
{
    boost::intrusive_ptr<CQorPropertyBag> root = LoadQorPropertyBag(path.GetString(), nullptr);
    if (!root)
        return FALSE;
    if (CQorPropertyBag* section = root->FindSubSection(CString(kUpdateData)))
        return Merge(boost::intrusive_ptr<CQorPropertyBag>(section));
    return Merge(root);
}

BOOL CQorUpdateData::Export(const CString& path) const
{
    boost::intrusive_ptr<CQorPropertyBag> root(new CQorPropertyBag(0, kUpdateData, nullptr, 0, nullptr));
    if (!Save(root))
        return FALSE;
    return root->Save(path.GetString(), nullptr).IsSuccess() ? TRUE : FALSE;
}

void CQorUpdateData::Default()
{
    if (m_sockAddrs.GetSize() > 0)
        return;
    CIPAddressArray interfaces;
    if (!CWSAManager::GetAvailableInterfaces(interfaces, &CWSAManager::GetInstance()))
        return;
    for (INT_PTR i = 0; i < interfaces.GetSize(); ++i) {
        CSockAddr address(interfaces[i].m_strAddress.GetString());
        if (!address.IsAny() && !address.IsLocalHost() && address.IsValid())
            AddSocket(interfaces[i].m_strAddress, QOR_UPDATE_DEFAULT_PORT);
    }
}

// ------------------------------------------------- builders and readers

boost::intrusive_ptr<CQorPropertyBag> GetQorUpdaterDataBag(CQorPropertyBag* settings)
{
    if (settings == nullptr)
        return nullptr;
    return QorCreateSettingsPropBag(boost::intrusive_ptr<CQorPropertyBag>(settings), kUpdateDataId,
                                    CString(kUpdateData), CString(), 0);
}

boost::intrusive_ptr<CQorValue> CreateSockAddrValue(const CString& ip, WORD port)
{
    boost::intrusive_ptr<CQorValueComposite> composite(new CQorValueComposite());
    composite->AddValue(new CQorValueSimple(ip), kIPAddress, nullptr);
    composite->AddValue(new CQorValueSimple(static_cast<unsigned short>(port)), qorupdater::pszPort.GetString(),
                        nullptr);
    return composite;
}

boost::intrusive_ptr<CQorValue> CreateSockAddrValue(const boost::intrusive_ptr<CSockAddr>& address)
{
    if (!address)
        return CreateSockAddrValue(CString(), 0);
    return CreateSockAddrValue(address->GetIP(), address->GetPort());
}

boost::intrusive_ptr<CQorProperty> CreateSockAddrProp(int id, const CString& ip, WORD port, const wchar_t* name)
{
    return MakeProperty(id, CreateSockAddrValue(ip, port).get(), name);
}

boost::intrusive_ptr<CQorProperty> CreateSockAddrProp(int id, const boost::intrusive_ptr<CSockAddr>& address,
                                                      const wchar_t* name)
{
    return MakeProperty(id, CreateSockAddrValue(address).get(), name);
}

boost::intrusive_ptr<CQorValue> CreateUACValue(const CString& domain, const CString& user, const CString& password)
{
    boost::intrusive_ptr<CQorValueComposite> composite(new CQorValueComposite());
    composite->AddValue(new CQorValueSimple(domain), qorupdater::pszDomainTarget.GetString(), nullptr);
    composite->AddValue(new CQorValueSimple(user), qorupdater::pszUser.GetString(), nullptr);
    composite->AddValue(new CQorValueSimple(CString(Encrypt(password))), qorupdater::pszPassword.GetString(),
                        nullptr);
    return composite;
}

boost::intrusive_ptr<CQorValue> CreateUACValue(const boost::intrusive_ptr<CUserAccount>& account)
{
    if (!account)
        return CreateUACValue(CString(), CString(), CString());
    return CreateUACValue(account->GetDomain(), account->GetUser(), account->GetPassword());
}

boost::intrusive_ptr<CQorProperty> CreateUACProp(int id, const CString& domain, const CString& user,
                                                 const CString& password, const wchar_t* name)
{
    return MakeProperty(id, CreateUACValue(domain, user, password).get(), name);
}

boost::intrusive_ptr<CQorProperty> CreateUACProp(int id, const boost::intrusive_ptr<CUserAccount>& account,
                                                 const wchar_t* name)
{
    return MakeProperty(id, CreateUACValue(account).get(), name);
}

boost::intrusive_ptr<CQorPropertyBag> CreateAppBag(int id, const boost::intrusive_ptr<CUpdateApplication>& application)
{
    if (!application)
        return nullptr;
    boost::intrusive_ptr<CQorPropertyBag> bag(
        new CQorPropertyBag(id, application->GetApplicationName().GetString(), nullptr, 0, nullptr));
    bag->AddProperty(MakeProperty(0, new CQorValueSimple(application->GetNbAttempts()), L"Attempts").get(),
                     0x7FFFFFFF);
    bag->AddProperty(MakeProperty(1, new CQorValueSimple(application->GetNbSucceded()), L"Succeded").get(),
                     0x7FFFFFFF);
    bag->AddProperty(MakeProperty(2, new CQorValueSimple(application->GetSourceFolder()), L"Source folder").get(),
                     0x7FFFFFFF);
    bag->AddProperty(MakeProperty(3, new CQorValueSimple(application->GetActive()), L"Active").get(), 0x7FFFFFFF);
    bag->AddProperty(MakeProperty(4, new CQorValueSimple(application->GetNbFailed()), L"Failed").get(), 0x7FFFFFFF);
    const boost::intrusive_ptr<CQorPropertyBag> launches = Section(bag, 0, qorupdater::pszAppLaunchModules);
    for (int i = 0; launches && i < application->GetNbLaunchModule(); ++i) {
        if (boost::intrusive_ptr<CLaunchModule> module = application->GetLaunchModule(i))
            launches->AddProperty(module.get(), 0x7FFFFFFF);
    }
    const boost::intrusive_ptr<CQorPropertyBag> files = Section(bag, 1, qorupdater::pszAppFileModules);
    for (int i = 0; files && i < application->GetNbFileModule(); ++i) {
        if (boost::intrusive_ptr<CFileModule> module = application->GetFileModule(i))
            files->AddProperty(module.get(), 0x7FFFFFFF);
    }
    return bag;
}

boost::intrusive_ptr<CUpdateApplication> GetApp(const boost::intrusive_ptr<CQorPropertyBag>& bag)
{
    if (!bag)
        return nullptr;
    boost::intrusive_ptr<CUpdateApplication> application(new CUpdateApplication());
    application->SetApplicationName(bag->GetPropName());
    int number = 0;
    if (bag->GetIntValue(0, number))
        application->SetNbAttempts(number);
    if (bag->GetIntValue(1, number))
        application->SetNbSucceded(number);
    if (bag->GetIntValue(4, number))
        application->SetNbFailed(number);
    CString folder;
    if (bag->GetStringValue(2, folder))
        application->SetSourceFolder(folder);
    bool active = true;
    if (bag->GetBoolValue(3, active))
        application->SetActive(active);
    if (CQorPropertyBag* launches = bag->FindSubSection(qorupdater::pszAppLaunchModules)) {
        for (int i = 0; i < launches->GetNrProperties(); ++i) {
            if (boost::intrusive_ptr<CLaunchModule> module = GetLaunchModule(launches->GetPropertyByIdx(i)))
                application->AddLaunchModule(module);
        }
    }
    if (CQorPropertyBag* files = bag->FindSubSection(qorupdater::pszAppFileModules)) {
        for (int i = 0; i < files->GetNrProperties(); ++i) {
            if (boost::intrusive_ptr<CFileModule> module = GetFileModule(files->GetPropertyByIdx(i)))
                application->AddFileModule(module);
        }
    }
    return application;
}

boost::intrusive_ptr<CSockAddr> GetSockAddr(CQorValue* value)
{
    if (AsComposite(value) == nullptr)
        return nullptr;
    CQorValue* port = SimpleElement(value, 1);
    boost::intrusive_ptr<CSockAddr> address(new CSockAddr());
    address->SetAddr(ElementText(value, 0).GetString(), port != nullptr ? port->GetWORDValue() : 0);
    return address;
}

boost::intrusive_ptr<CUserAccount> GetUAC(CQorValue* value)
{
    if (AsComposite(value) == nullptr)
        return nullptr;
    boost::intrusive_ptr<CUserAccount> account(new CUserAccount());
    account->SetUAC(GetDomain(value), GetUser(value), GetPassword(value));
    return account;
}

CString GetDomain(CQorValue* value) { return ElementText(value, 0); }
CString GetUser(CQorValue* value) { return ElementText(value, 1); }
CString GetPassword(CQorValue* value) { return Decrypt(CStringA(ElementText(value, 2))); }
CString GetIPAddress(CQorValue* value) { return ElementText(value, 0); }

WORD GetPort(CQorValue* value)
{
    CQorValue* element = SimpleElement(value, 1);
    return element != nullptr ? element->GetWORDValue() : 0;
}

// ------------------------------------------------------ module conversions

boost::intrusive_ptr<CFileModule> GetFileModule(CQorValue* value)
{
    if (AsComposite(value) == nullptr)
        return nullptr;
    boost::intrusive_ptr<CFileModule> module(new CFileModule(-1, nullptr, nullptr, 0, nullptr));
    module->CopyValue(value);
    return module;
}

boost::intrusive_ptr<CLaunchModule> GetLaunchModule(CQorValue* value)
{
    if (AsComposite(value) == nullptr)
        return nullptr;
    boost::intrusive_ptr<CLaunchModule> module(new CLaunchModule(-1, nullptr, nullptr, 0, nullptr));
    module->CopyValue(value);
    return module;
}

boost::intrusive_ptr<CFileModule> GetFileModule(CQorProperty* property)
{
    return property != nullptr ? GetFileModule(property->GetPropValue()) : nullptr;
}

boost::intrusive_ptr<CLaunchModule> GetLaunchModule(CQorProperty* property)
{
    return property != nullptr ? GetLaunchModule(property->GetPropValue()) : nullptr;
}

boost::intrusive_ptr<CQorValue> CreateFileModuleValue(const boost::intrusive_ptr<CFileModule>& module)
{
    return module ? boost::intrusive_ptr<CQorValue>(module->GetPropValue()) : nullptr;
}

boost::intrusive_ptr<CQorValue> CreateLaunchModuleValue(const boost::intrusive_ptr<CLaunchModule>& module)
{
    return module ? boost::intrusive_ptr<CQorValue>(module->GetPropValue()) : nullptr;
}
