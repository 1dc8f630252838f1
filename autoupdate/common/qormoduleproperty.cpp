#include "autoupdate/common/qormoduleproperty.h"

#include "autoupdate/common/filemodule.h"
#include "autoupdate/common/launchmodule.h"
#include "autoupdate/common/qorupdater.h"
#include "baselib/security/useraccount.h"
#include "corevalues/values/qorvaluecomposite.h"
#include "corevalues/values/qorvaluefile.h"
#include "corevalues/values/qorvalueoperators.h"
#include "corevalues/values/qorvaluesimple.h"
#include "corevalues/values/qorvaluetype.h"
#include "netlink/protocol/sockvalues.h"

namespace {

CQorValueSimple* AsSimple(CQorValue* value, bool text)
{
    if (value == nullptr || static_cast<unsigned>(value->GetValueType()) != QOR_TYPEID_SIMPLE)
        return nullptr;
    auto* simple = dynamic_cast<CQorValueSimple*>(value);
    if (simple == nullptr)
        return nullptr;
    const int type = simple->GetValueSimpleType();
    if (text)
        return type == QORVALUE_SIMPLE_STRINGW || type == QORVALUE_SIMPLE_STRINGA ? simple : nullptr;
    return type == QORVALUE_SIMPLE_BOOL ? simple : nullptr;
}

CQorValueFile* AsFile(CQorValue* value)
{
    if (value == nullptr || static_cast<unsigned>(value->GetValueType()) != QOR_TYPEID_FILE)
        return nullptr;
    return dynamic_cast<CQorValueFile*>(value);
}

void AddTextElement(CQorValueComposite& composite, const CString& name)
{
    composite.AddValue(new CQorValueSimple(CString()), name.GetString(), nullptr);
}

void AddFileElement(CQorValueComposite& composite)
{
    composite.AddValue(new CQorValueFile(CString(), GetFilter(), 0), qorupdater::pszFile.GetString(), nullptr);
}

void AddSockText(CQorValueComposite& composite, const CString& name, const CString& text)
{
    composite.AddValue(new CDataSockValue(text, 1), name.GetString(), nullptr);
}

}  // namespace

// ------------------------------------------------------- CQorModuleProperty

CQorModuleProperty::CQorModuleProperty(QORPROPERTY_CLASS propClass, int type, int id, CQorValue* value,
                                       const wchar_t* name, const wchar_t* description, DWORD flags,
                                       CQorPropertyBag* parent)
    : CQorProperty(propClass, type, id, value, name, description, flags, parent)
{
}

CQorModuleProperty::CQorModuleProperty(int id, const wchar_t* name, const wchar_t* description, DWORD flags,
                                       CQorPropertyBag* parent)
    : CQorProperty(QORPROPERTY_CLASS_PROPERTY, 0, id, new CQorValueComposite(), name, description, flags, parent)
{
}

CQorModuleProperty::~CQorModuleProperty() = default;

CQorValueComposite* CQorModuleProperty::GetComposite() const
{
    CQorValue* value = GetPropValue();
    if (value == nullptr || !value->IsComposite())
        return nullptr;
    return dynamic_cast<CQorValueComposite*>(value);
}

bool CQorModuleProperty::HasSameValue(const CQorModuleProperty& other) const
{
    if (this == &other)
        return true;
    const CQorValue* a = GetPropValue();
    const CQorValue* b = other.GetPropValue();
    if (a == nullptr || b == nullptr)
        return a == b;
    return (*a == *b) != 0;
}

CQorValue* CQorModuleProperty::GetElement(int index) const
{
    CQorValueComposite* composite = GetComposite();
    if (composite == nullptr || index < 0 || index >= composite->GetNrValues())
        return nullptr;
    return composite->GetValue(index).get();
}

BOOL CQorModuleProperty::GetStringValue(int index, CString& out) const
{
    CQorValueSimple* simple = AsSimple(GetElement(index), true);
    if (simple == nullptr)
        return FALSE;
    out = simple->GetStringValue();
    return TRUE;
}

BOOL CQorModuleProperty::SetStringValue(int index, const CString& text)
{
    CQorValueSimple* simple = AsSimple(GetElement(index), true);
    if (simple == nullptr)
        return FALSE;
    simple->SetStringValue(text);
    return TRUE;
}

BOOL CQorModuleProperty::GetBoolValue(int index, bool& out) const
{
    CQorValueSimple* simple = AsSimple(GetElement(index), false);
    if (simple == nullptr)
        return FALSE;
    out = simple->GetBoolValue();
    return TRUE;
}

BOOL CQorModuleProperty::SetBoolValue(int index, bool flag)
{
    CQorValueSimple* simple = AsSimple(GetElement(index), false);
    if (simple == nullptr)
        return FALSE;
    simple->SetBoolValue(flag);
    return TRUE;
}

BOOL CQorModuleProperty::GetFileValue(int index, CString& out) const
{
    CQorValueFile* file = AsFile(GetElement(index));
    if (file == nullptr)
        return FALSE;
    out = file->GetFilePath();
    return TRUE;
}

BOOL CQorModuleProperty::SetFileValue(int index, const CString& path)
{
    CQorValueFile* file = AsFile(GetElement(index));
    if (file == nullptr)
        return FALSE;
    file->GetFilePath() = path;
    return TRUE;
}

CString CQorModuleProperty::GetStringValue(int index) const
{
    CString out;
    GetStringValue(index, out);
    return out;
}

bool CQorModuleProperty::GetBoolValue(int index) const
{
    bool out = false;
    GetBoolValue(index, out);
    return out;
}

CString CQorModuleProperty::GetFileValue(int index) const
{
    CString out;
    GetFileValue(index, out);
    return out;
}

// -------------------------------------------------- CQorModuleCryptProperty

CQorModuleCryptProperty::CQorModuleCryptProperty(QORPROPERTY_CLASS propClass, int type, int id, CQorValue* value,
                                                 const wchar_t* name, const wchar_t* description, DWORD flags,
                                                 CQorPropertyBag* parent)
    : CQorModuleProperty(propClass, type, id, value, name, description, flags, parent)
{
}

CQorModuleCryptProperty::CQorModuleCryptProperty(int id, const wchar_t* name, const wchar_t* description,
                                                 DWORD flags, CQorPropertyBag* parent)
    : CQorModuleProperty(id, name, description, flags, parent)
{
}

CQorModuleCryptProperty::~CQorModuleCryptProperty() = default;

CString CQorModuleCryptProperty::GetUAC() const { return CString(); }

void CQorModuleCryptProperty::SetUAC(const CString&) {}

CString CQorModuleCryptProperty::GetShortUAC() const { return QorShortAccountText(GetUAC()); }

bool CQorModuleCryptProperty::IsHelperModule() const
{
    const int id = GetPropertyID();
    return id == QOR_HELPER_FILE_MODULE_ID || id == QOR_HELPER_LAUNCH_MODULE_ID;
}

CString CQorModuleCryptProperty::GetModulePathImpl() const { return CQorModuleProperty::GetStringValue(kPathIndex); }

void CQorModuleCryptProperty::SetModulePathImpl(const CString& path) { SetStringValue(kPathIndex, path); }

CString CQorModuleCryptProperty::GetModuleFileImpl() const { return GetFileValue(kFileIndex); }

void CQorModuleCryptProperty::SetModuleFileImpl(const CString& file)
{
    SetFileValue(kFileIndex, file);
    SetPropName(FileName(file));
}

CString CQorModuleCryptProperty::GetUACImpl() const
{
    CString stored;
    if (!CQorModuleProperty::GetStringValue(kAccountIndex, stored))
        return CString();
    return Decrypt(CStringA(stored));
}

void CQorModuleCryptProperty::SetUACImpl(const CString& account)
{
    // No account stays an empty element, so copies of a module without one
    // compare equal.
    SetStringValue(kAccountIndex, account.IsEmpty() ? CString() : CString(Encrypt(account)));
}

// -------------------------------------------------------------- CFileModule

CFileModule::CFileModule(int id, const wchar_t* name, const wchar_t* description, DWORD flags,
                         CQorPropertyBag* parent)
    : CQorModuleCryptProperty(id, name, description, flags, parent)
{
    ConstructModuleProperty();
}

CFileModule::CFileModule(QORPROPERTY_CLASS propClass, int type, int id, CQorValue* value, const wchar_t* name,
                         const wchar_t* description, DWORD flags, CQorPropertyBag* parent)
    : CQorModuleCryptProperty(propClass, type, id, value, name, description, flags, parent)
{
}

CFileModule::~CFileModule() = default;

void CFileModule::ConstructModuleProperty()
{
    CQorValueComposite* composite = GetComposite();
    if (composite == nullptr)
        return;
    AddTextElement(*composite, qorupdater::pszPath);
    AddFileElement(*composite);
    AddTextElement(*composite, qorupdater::pszEvaluate);
    composite->AddValue(new CQorValueSimple(false), qorupdater::pszRegister.GetString(), nullptr);
    AddTextElement(*composite, qorupdater::pszAccount);
}

boost::intrusive_ptr<CQorProperty> CFileModule::CloneProperty(CQorPropertyBag* parent) const
{
    return CloneModule(parent);
}

boost::intrusive_ptr<CFileModule> CFileModule::CloneModule(CQorPropertyBag* parent) const
{
    boost::intrusive_ptr<CQorValue> copy = GetPropValueCopy();
    return new CFileModule(GetPropClass(), GetPropType(), GetPropertyID(), copy.get(), GetPropName().GetString(),
                           GetPropDescription().GetString(), GetFlags(), parent);
}

CString CFileModule::GetModulePath() const { return GetModulePathImpl(); }
void CFileModule::SetModulePath(const CString& path) { SetModulePathImpl(path); }
CString CFileModule::GetModuleFile() const { return GetModuleFileImpl(); }
void CFileModule::SetModuleFile(const CString& file) { SetModuleFileImpl(file); }
CString CFileModule::GetUAC() const { return GetUACImpl(); }
void CFileModule::SetUAC(const CString& account) { SetUACImpl(account); }
CString CFileModule::GetEvalType() const { return CQorModuleProperty::GetStringValue(IDX_EVALUATE); }
void CFileModule::SetEvalType(const CString& type) { SetStringValue(IDX_EVALUATE, type); }
bool CFileModule::GetRegister() const { return CQorModuleProperty::GetBoolValue(IDX_REGISTER); }
void CFileModule::SetRegister(bool doRegister) { SetBoolValue(IDX_REGISTER, doRegister); }

void CFileModule::CopyValue(CQorValue* source)
{
    const boost::intrusive_ptr<CFileModule> from =
        new CFileModule(GetPropClass(), GetPropType(), GetPropertyID(), source, GetPropName().GetString(),
                        GetPropDescription().GetString(), GetFlags(), nullptr);
    SetModulePath(from->CQorModuleProperty::GetStringValue(IDX_PATH));
    SetModuleFile(from->GetFileValue(IDX_FILE));
    SetStringValue(IDX_EVALUATE, from->CQorModuleProperty::GetStringValue(IDX_EVALUATE));
    SetBoolValue(IDX_REGISTER, from->CQorModuleProperty::GetBoolValue(IDX_REGISTER));
    SetUAC(Decrypt(CStringA(from->CQorModuleProperty::GetStringValue(IDX_ACCOUNT))));
}

CSockDataProperty* CFileModule::CreateSockDataProperty(int id, const wchar_t* name,
                                                       const wchar_t* description) const
{
    auto* composite = new CQorValueComposite();
    AddSockText(*composite, qorupdater::pszPath, GetModulePath());
    AddSockText(*composite, qorupdater::pszFile, GetModuleFile());
    AddSockText(*composite, qorupdater::pszEvaluate, GetEvalType());
    composite->AddValue(new CQorValueSimple(GetRegister()), qorupdater::pszRegister.GetString(), nullptr);
    AddSockText(*composite, qorupdater::pszAccount, GetUAC());
    return new CSockDataProperty(id, composite, name, description);
}

bool CFileModule::operator==(const CFileModule& other) const { return HasSameValue(other); }

// ------------------------------------------------------------ CLaunchModule

CLaunchModule::CLaunchModule(int id, const wchar_t* name, const wchar_t* description, DWORD flags,
                             CQorPropertyBag* parent)
    : CQorModuleCryptProperty(id, name, description, flags, parent)
{
    ConstructModuleProperty();
}

CLaunchModule::CLaunchModule(QORPROPERTY_CLASS propClass, int type, int id, CQorValue* value, const wchar_t* name,
                             const wchar_t* description, DWORD flags, CQorPropertyBag* parent)
    : CQorModuleCryptProperty(propClass, type, id, value, name, description, flags, parent)
{
}

CLaunchModule::~CLaunchModule() = default;

void CLaunchModule::ConstructModuleProperty()
{
    CQorValueComposite* composite = GetComposite();
    if (composite == nullptr)
        return;
    AddTextElement(*composite, qorupdater::pszPath);
    AddFileElement(*composite);
    AddTextElement(*composite, qorupdater::pszLaunchTime);
    AddTextElement(*composite, qorupdater::pszCMD);
    AddTextElement(*composite, qorupdater::pszAccount);
    AddTextElement(*composite, qorupdater::pszCondition);
}

boost::intrusive_ptr<CQorProperty> CLaunchModule::CloneProperty(CQorPropertyBag* parent) const
{
    return CloneModule(parent);
}

boost::intrusive_ptr<CLaunchModule> CLaunchModule::CloneModule(CQorPropertyBag* parent) const
{
    boost::intrusive_ptr<CQorValue> copy = GetPropValueCopy();
    return new CLaunchModule(GetPropClass(), GetPropType(), GetPropertyID(), copy.get(), GetPropName().GetString(),
                             GetPropDescription().GetString(), GetFlags(), parent);
}

CString CLaunchModule::GetModulePath() const { return GetModulePathImpl(); }
void CLaunchModule::SetModulePath(const CString& path) { SetModulePathImpl(path); }
CString CLaunchModule::GetModuleFile() const { return GetModuleFileImpl(); }
void CLaunchModule::SetModuleFile(const CString& file) { SetModuleFileImpl(file); }
CString CLaunchModule::GetUAC() const { return GetUACImpl(); }
void CLaunchModule::SetUAC(const CString& account) { SetUACImpl(account); }
CString CLaunchModule::GetLaunchTime() const { return CQorModuleProperty::GetStringValue(IDX_LAUNCH_TIME); }
void CLaunchModule::SetLaunchTime(const CString& time) { SetStringValue(IDX_LAUNCH_TIME, time); }
CString CLaunchModule::GetCMD() const { return CQorModuleProperty::GetStringValue(IDX_CMD); }
void CLaunchModule::SetCMD(const CString& commandLine) { SetStringValue(IDX_CMD, commandLine); }
CString CLaunchModule::GetLaunchCondition() const { return CQorModuleProperty::GetStringValue(IDX_CONDITION); }
void CLaunchModule::SetLaunchCondition(const CString& condition) { SetStringValue(IDX_CONDITION, condition); }

void CLaunchModule::CopyValue(CQorValue* source)
{
    const boost::intrusive_ptr<CLaunchModule> from =
        new CLaunchModule(GetPropClass(), GetPropType(), GetPropertyID(), source, GetPropName().GetString(),
                          GetPropDescription().GetString(), GetFlags(), nullptr);
    SetModulePath(from->CQorModuleProperty::GetStringValue(IDX_PATH));
    SetModuleFile(from->GetFileValue(IDX_FILE));
    SetStringValue(IDX_LAUNCH_TIME, from->CQorModuleProperty::GetStringValue(IDX_LAUNCH_TIME));
    SetStringValue(IDX_CMD, from->CQorModuleProperty::GetStringValue(IDX_CMD));
    SetUAC(Decrypt(CStringA(from->CQorModuleProperty::GetStringValue(IDX_ACCOUNT))));
    SetStringValue(IDX_CONDITION, from->CQorModuleProperty::GetStringValue(IDX_CONDITION));
}

CSockDataProperty* CLaunchModule::CreateSockDataProperty(int id, const wchar_t* name,
                                                         const wchar_t* description) const
{
    auto* composite = new CQorValueComposite();
    AddSockText(*composite, qorupdater::pszPath, GetModulePath());
    AddSockText(*composite, qorupdater::pszFile, GetModuleFile());
    AddSockText(*composite, qorupdater::pszLaunchTime, GetLaunchTime());
    AddSockText(*composite, qorupdater::pszCMD, GetCMD());
    AddSockText(*composite, qorupdater::pszAccount, GetUAC());
    AddSockText(*composite, qorupdater::pszCondition, GetLaunchCondition());
    return new CSockDataProperty(id, composite, name, description);
}

bool CLaunchModule::operator==(const CLaunchModule& other) const { return HasSameValue(other); }
