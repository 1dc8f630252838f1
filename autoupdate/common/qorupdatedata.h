#pragma once
// CQorUpdateData: the update configuration of a serving host: the
// applications clients may update, the socket addresses the update server
// listens on and the user accounts modules may name. The owner serialises
// access; the object has no lock of its own.
//
// Property-bag form (section "Update Data": id 20 inside a settings bag, the
// root with id 0 in an export file):
//   "SOCKADDR" (id 0)     one property "SOCKADDR_<k>" (id k) per address:
//                         composite "IP Address" (text), "Port" (WORD)
//   "UAC" (id 1)          one property "UAC_<k>" (id k) per account:
//                         composite "Target Domain", "User", "Password"
//                         (encrypted text form)
//   "APPLICATIONS" (id 2) one sub-section per application, named by it, id =
//                         its position: "Attempts" (0), "Succeded" (1),
//                         "Source folder" (2), "Active" (3), "Failed" (4),
//                         sub-sections "APPLAUNCHMODULES" (0) and
//                         "APPFILEMODULES" (1) holding the modules.
#include <unordered_map>
#include <string>

#include <boost/intrusive_ptr.hpp>

#include "autoupdate/common/filemodule.h"
#include "autoupdate/common/launchmodule.h"
#include "autoupdate/common/updateapplication.h"
#include "baselib/runtime/referencecount.h"
#include "baselib/security/useraccount.h"
#include "corevalues/values/qorpropertybag.h"
#include "netlink/socket/sockaddr.h"
#include "platform/collections.h"
#include "platform/cstring.h"

class CQorValue;

// An array of applications in insertion order with an exact-name index.
class CUpdateApplicationArray
{
public:
    // Replaces the application held under the same name in place, else
    // appends; the name then maps to the new application. Always TRUE.
    BOOL Add(const CString& name, const boost::intrusive_ptr<CUpdateApplication>& application);
    // See CQorUpdateData::RemoveApplication.
    BOOL Remove(const CString& name);
    int GetSize() const { return static_cast<int>(m_array.GetSize()); }
    // Raises the invalid-argument exception outside the array.
    boost::intrusive_ptr<CUpdateApplication> GetAt(int index) const { return m_array.GetAt(index); }
    boost::intrusive_ptr<CUpdateApplication> Lookup(const CString& name) const;
    void RemoveAll();

private:
    CArray<boost::intrusive_ptr<CUpdateApplication>> m_array;
    std::unordered_map<std::wstring, boost::intrusive_ptr<CUpdateApplication>> m_map;
};

class CQorUpdateData : public CGenericData
{
public:
    CQorUpdateData();
    ~CQorUpdateData() override;

    // --- applications
    BOOL AddApplication(const boost::intrusive_ptr<CUpdateApplication>& application);
    BOOL RemoveApplication(const CString& name);
    int GetNbApplication() const { return m_applications.GetSize(); }
    // Raises the MFC invalid-argument exception outside the array.
    boost::intrusive_ptr<CUpdateApplication> GetApplication(int index) const;
    boost::intrusive_ptr<CUpdateApplication> GetApplication(const CString& name) const;

    // --- socket addresses
    CSockAddr* FindSocket(const CString& ip, WORD port) const;
    BOOL AddSocket(const boost::intrusive_ptr<CSockAddr>& address);
    BOOL AddSocket(const CString& ip, WORD port);
    BOOL RemoveSocket(const CString& ip, WORD port);
    int GetNbSockAddr() const { return static_cast<int>(m_sockAddrs.GetSize()); }
    boost::intrusive_ptr<CSockAddr> GetSockAddr(int index) const;
    // Appends a copy of every stored address.
    void GetSockAddr(CArray<boost::intrusive_ptr<CSockAddr>>& out) const;

    // --- user accounts
    CUserAccount* FindUAC(const CString& domain, const CString& user, const CString& password) const;
    BOOL AddUAC(const boost::intrusive_ptr<CUserAccount>& account);
    // TRUE also when the account exists already (nothing is added then).
    BOOL AddUAC(const CString& domain, const CString& user, const CString& password);
    BOOL RemoveUAC(const CString& domain, const CString& user, const CString& password);
    int GetNbUserAccount() const { return static_cast<int>(m_accounts.GetSize()); }
    boost::intrusive_ptr<CUserAccount> GetUserAccount(int index) const;
    // By the short account text (domain ÷ user), exactly.
    boost::intrusive_ptr<CUserAccount> GetUserAccount(const CString& shortUAC) const;

    // --- persistence
    BOOL Load(const boost::intrusive_ptr<CQorPropertyBag>& bag);
    BOOL Save(const boost::intrusive_ptr<CQorPropertyBag>& bag) const;
    BOOL Merge(const boost::intrusive_ptr<CQorPropertyBag>& bag);
    BOOL Import(const CString& path);
    BOOL Export(const CString& path) const;
    // With no address configured: every interface address of the machine
    // (not any, not loop-back) on the default port 11212.
    void Default();

private:
    BOOL ReadBag(const boost::intrusive_ptr<CQorPropertyBag>& bag, bool merge);

    CUpdateApplicationArray m_applications;
    CArray<boost::intrusive_ptr<CSockAddr>> m_sockAddrs;
    CArray<boost::intrusive_ptr<CUserAccount>> m_accounts;
};

using CQorUpdateDataPtr = boost::intrusive_ptr<CQorUpdateData>;

// ---- builders and readers of the bag form

// The section "Update Data" (id 20) of a settings bag, created when missing.
boost::intrusive_ptr<CQorPropertyBag> GetQorUpdaterDataBag(CQorPropertyBag* settings);
boost::intrusive_ptr<CQorValue> CreateSockAddrValue(const CString& ip, WORD port);
boost::intrusive_ptr<CQorValue> CreateSockAddrValue(const boost::intrusive_ptr<CSockAddr>& address);
boost::intrusive_ptr<CQorProperty> CreateSockAddrProp(int id, const CString& ip, WORD port, const wchar_t* name);
boost::intrusive_ptr<CQorProperty> CreateSockAddrProp(int id, const boost::intrusive_ptr<CSockAddr>& address,
                                                      const wchar_t* name);
boost::intrusive_ptr<CQorValue> CreateUACValue(const CString& domain, const CString& user, const CString& password);
boost::intrusive_ptr<CQorValue> CreateUACValue(const boost::intrusive_ptr<CUserAccount>& account);
boost::intrusive_ptr<CQorProperty> CreateUACProp(int id, const CString& domain, const CString& user,
                                                 const CString& password, const wchar_t* name);
boost::intrusive_ptr<CQorProperty> CreateUACProp(int id, const boost::intrusive_ptr<CUserAccount>& account,
                                                 const wchar_t* name);
boost::intrusive_ptr<CQorPropertyBag> CreateAppBag(int id, const boost::intrusive_ptr<CUpdateApplication>& application);
boost::intrusive_ptr<CUpdateApplication> GetApp(const boost::intrusive_ptr<CQorPropertyBag>& bag);
boost::intrusive_ptr<CSockAddr> GetSockAddr(CQorValue* value);
boost::intrusive_ptr<CUserAccount> GetUAC(CQorValue* value);
CString GetDomain(CQorValue* value);
CString GetUser(CQorValue* value);
CString GetPassword(CQorValue* value);
CString GetIPAddress(CQorValue* value);
WORD GetPort(CQorValue* value);

// ---- module conversions
boost::intrusive_ptr<CFileModule> GetFileModule(CQorValue* value);
boost::intrusive_ptr<CLaunchModule> GetLaunchModule(CQorValue* value);
boost::intrusive_ptr<CFileModule> GetFileModule(CQorProperty* property);
boost::intrusive_ptr<CLaunchModule> GetLaunchModule(CQorProperty* property);
// The module's own value (not a copy).
boost::intrusive_ptr<CQorValue> CreateFileModuleValue(const boost::intrusive_ptr<CFileModule>& module);
boost::intrusive_ptr<CQorValue> CreateLaunchModuleValue(const boost::intrusive_ptr<CLaunchModule>& module);
