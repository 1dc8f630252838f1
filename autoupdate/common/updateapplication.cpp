#include "autoupdate/common/updateapplication.h"

#include <mutex>
#include <set>

#include "autoupdate/common/qorupdater.h"
#include "baselib/runtime/qorconstants.h"
#include "baselib/security/useraccount.h"
#include "baselib/sysinfo/appversion.h"
#include "corevalues/values/qorvalueoperators.h"
#include "platform/ini.h"

namespace {

const wchar_t* const kCounterFile = L"UpdateApplication.ini";

std::mutex& CounterPathLock()
{
    static std::mutex lock;
    return lock;
}

CString& CounterPathOverride()
{
    static CString path;
    return path;
}

int ReadInt(const CString& section, const wchar_t* key, const CString& file)
{
    return static_cast<int>(::GetPrivateProfileIntW(section.GetString(), key, 0, file.GetString()));
}

void WriteText(const CString& section, const wchar_t* key, const CString& value, const CString& file)
{
    ::WritePrivateProfileStringW(section.GetString(), key, value.GetString(), file.GetString());
}

void WriteInt(const CString& section, const wchar_t* key, int value, const CString& file)
{
    CString text;
    text.Format(L"%d", value);
    WriteText(section, key, text, file);
}

CString StoredAccount(const CString& account)
{
    if (account == CString(pszCurrentUser))
        return account;
    return CString(Encrypt(account));
}

template <class Module>
bool SameModules(const CArray<boost::intrusive_ptr<Module>>& a, const CArray<boost::intrusive_ptr<Module>>& b)
{
    if (a.GetSize() != b.GetSize())
        return false;
    for (INT_PTR i = 0; i < a.GetSize(); ++i) {
        const CQorValue* va = a[i] ? a[i]->GetPropValue() : nullptr;
        const CQorValue* vb = b[i] ? b[i]->GetPropValue() : nullptr;
        if (va == nullptr || vb == nullptr) {
            if (va != vb)
                return false;
            continue;
        }
        if (*va != *vb)
            return false;
    }
    return true;
}

// Moves the listed entries one place. An entry whose way is blocked (the
// edge of the list, or a listed module that itself could not move) keeps
// its place, so a block that already stands at the edge stays together.
template <class Module>
void MoveEntries(CArray<boost::intrusive_ptr<Module>>& list, CUIntArray& indexes, BOOL up)
{
    const INT_PTR length = list.GetSize();
    std::set<INT_PTR> blocked;
    const INT_PTR count = indexes.GetSize();
    for (INT_PTR k = 0; k < count; ++k) {
        const INT_PTR at = up ? k : count - 1 - k;
        const INT_PTR i = static_cast<INT_PTR>(indexes[at]);
        if (i < 0 || i >= length || !list[i])
            continue;
        const INT_PTR target = up ? i - 1 : i + 1;
        if (target < 0 || target >= length || blocked.count(target) != 0) {
            blocked.insert(i);
            continue;
        }
        boost::intrusive_ptr<Module> moving = list[i];
        list[i] = list[target];
        list[target] = moving;
        indexes[at] = static_cast<UINT>(target);
    }
}

}  // namespace

CUpdateApplication::CUpdateApplication() = default;

CUpdateApplication::CUpdateApplication(const CUpdateApplication& other) : CReferenceCount(), CGenericData()
{
    CopyFrom(other);
}

CUpdateApplication& CUpdateApplication::operator=(const CUpdateApplication& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

CUpdateApplication::~CUpdateApplication() = default;

void CUpdateApplication::CopyFrom(const CUpdateApplication& other)
{
    int attempts = 0, succeeded = 0, failed = 0, progress = 0;
    {
        std::lock_guard<std::recursive_mutex> guard(other.m_lock);
        attempts = other.m_nbAttempts;
        succeeded = other.m_nbSucceded;
        failed = other.m_nbFailed;
        progress = other.m_nbProgress;
    }
    m_strApplicationName = other.m_strApplicationName;
    m_strBaseApplicationName = other.m_strBaseApplicationName;
    m_strSourceFolder = other.m_strSourceFolder;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        m_nbAttempts = attempts;
        m_nbSucceded = succeeded;
        m_nbFailed = failed;
        m_nbProgress = progress;
    }
    m_fileModules.RemoveAll();
    for (INT_PTR i = 0; i < other.m_fileModules.GetSize(); ++i) {
        if (other.m_fileModules[i])
            m_fileModules.Add(other.m_fileModules[i]->CloneModule(nullptr));
    }
    m_launchModules.RemoveAll();
    for (INT_PTR i = 0; i < other.m_launchModules.GetSize(); ++i) {
        if (other.m_launchModules[i])
            m_launchModules.Add(other.m_launchModules[i]->CloneModule(nullptr));
    }
}

CUpdateApplication* CUpdateApplication::Clone() const
{
    auto* clone = new CUpdateApplication();
    *clone = *this;
    return clone;
}

bool CUpdateApplication::operator==(const CUpdateApplication& other) const
{
    if (this == &other)
        return true;
    if (m_strApplicationName.CompareNoCase(other.m_strApplicationName) != 0 ||
        m_strBaseApplicationName.CompareNoCase(other.m_strBaseApplicationName) != 0 ||
        m_strSourceFolder.CompareNoCase(other.m_strSourceFolder) != 0)
        return false;
    return SameModules(m_launchModules, other.m_launchModules) && SameModules(m_fileModules, other.m_fileModules);
}

const CString& CUpdateApplication::GetBaseApplicationName() const
{
    return m_strBaseApplicationName.IsEmpty() ? m_strApplicationName : m_strBaseApplicationName;
}

boost::intrusive_ptr<CFileModule> CUpdateApplication::GetFileModule(int index) const
{
    if (index < 0 || index >= m_fileModules.GetSize())
        return nullptr;
    return m_fileModules[index];
}

BOOL CUpdateApplication::AddFileModule(const boost::intrusive_ptr<CFileModule>& module)
{
    if (!module)
        return FALSE;
    m_fileModules.Add(module);
    return TRUE;
}

boost::intrusive_ptr<CLaunchModule> CUpdateApplication::GetLaunchModule(int index) const
{
    if (index < 0 || index >= m_launchModules.GetSize())
        return nullptr;
    return m_launchModules[index];
}

BOOL CUpdateApplication::AddLaunchModule(const boost::intrusive_ptr<CLaunchModule>& module)
{
    if (!module)
        return FALSE;
    m_launchModules.Add(module);
    return TRUE;
}

BOOL CUpdateApplication::HasFileModule(const CString& path) const
{
    for (INT_PTR i = 0; i < m_fileModules.GetSize(); ++i) {
        if (m_fileModules[i] && m_fileModules[i]->GetModulePath().CompareNoCase(path) == 0)
            return TRUE;
    }
    return FALSE;
}

BOOL CUpdateApplication::HasLaunchModule(const CString& path) const
{
    for (INT_PTR i = 0; i < m_launchModules.GetSize(); ++i) {
        if (m_launchModules[i] && m_launchModules[i]->GetModulePath().CompareNoCase(path) == 0)
            return TRUE;
    }
    return FALSE;
}

BOOL CUpdateApplication::HasModule(const CString& path) const
{
    return HasLaunchModule(path) || HasFileModule(path);
}

void CUpdateApplication::Clear()
{
    m_strBaseApplicationName.Empty();
    m_strSourceFolder.Empty();
    m_fileModules.RemoveAll();
    m_launchModules.RemoveAll();
}

void CUpdateApplication::ClearModules()
{
    m_fileModules.RemoveAll();
    m_launchModules.RemoveAll();
}

int CUpdateApplication::GetNbAttempts() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_nbAttempts;
}

int CUpdateApplication::GetNbSucceded() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_nbSucceded;
}

int CUpdateApplication::GetNbFailed() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_nbFailed;
}

int CUpdateApplication::GetNbProgress() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_nbProgress;
}

void CUpdateApplication::SetNbAttempts(int n)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_nbAttempts = n;
}

void CUpdateApplication::SetNbSucceded(int n)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_nbSucceded = n;
}

void CUpdateApplication::SetNbFailed(int n)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_nbFailed = n;
}

void CUpdateApplication::SetNbProgress(int n)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_nbProgress = n;
}

void CUpdateApplication::ResetCounter()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_nbAttempts = m_nbSucceded = m_nbFailed = m_nbProgress = 0;
    SaveLocked();
}

bool CUpdateApplication::GetActive() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_bActive;
}

void CUpdateApplication::SetActive(bool active)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_bActive = active;
}

void CUpdateApplication::OnUpdateBegin()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    LoadLocked();
    ++m_nbAttempts;
    ++m_nbProgress;
}

void CUpdateApplication::OnUpdateEnd(BOOL success, BOOL updated)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    --m_nbProgress;
    if (!success)
        ++m_nbFailed;
    else if (updated)
        ++m_nbSucceded;
    SaveLocked();
}

void CUpdateApplication::Load()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    LoadLocked();
}

void CUpdateApplication::Save()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    SaveLocked();
}

void CUpdateApplication::LoadLocked()
{
    const CString file = GetCounterFilePath();
    m_nbAttempts = ReadInt(m_strApplicationName, L"Attempts", file);
    m_nbSucceded = ReadInt(m_strApplicationName, L"Succeded", file);
    m_nbFailed = ReadInt(m_strApplicationName, L"Failed", file);
    m_nbProgress = ReadInt(m_strApplicationName, L"Progress", file);
}

void CUpdateApplication::SaveLocked() const
{
    const CString file = GetCounterFilePath();
    WriteInt(m_strApplicationName, L"Attempts", m_nbAttempts, file);
    WriteInt(m_strApplicationName, L"Succeded", m_nbSucceded, file);
    WriteInt(m_strApplicationName, L"Failed", m_nbFailed, file);
    WriteInt(m_strApplicationName, L"Progress", m_nbProgress, file);
}

CString CUpdateApplication::GetCounterFilePath()
{
    {
        std::lock_guard<std::mutex> guard(CounterPathLock());
        if (!CounterPathOverride().IsEmpty())
            return CounterPathOverride();
    }
    // Counters are data: they live in the user's settings folder, never
    // next to the program.
    CString folder = CCurrentAppVersion::GetInstance().GetCurrentUserSettingsPath();
    if (!folder.IsEmpty() && folder.Right(1) != L"/" && folder.Right(1) != L"\\")
        folder += L"/";
    return folder + kCounterFile;
}

void CUpdateApplication::SetCounterFilePath(const CString& path)
{
    std::lock_guard<std::mutex> guard(CounterPathLock());
    CounterPathOverride() = path;
}

void CUpdateApplication::Save2Ini(const wchar_t* path) const
{
    const CString file(path);
    const CString general(L"General");
    WriteText(general, L"ApplicationName", m_strApplicationName, file);
    WriteText(general, L"SourceFolder", m_strSourceFolder, file);
    WriteInt(general, L"Active", GetActive() ? 1 : 0, file);
    int k = 0;
    for (INT_PTR i = 0; i < m_fileModules.GetSize(); ++i) {
        const boost::intrusive_ptr<CFileModule>& module = m_fileModules[i];
        if (!module)
            continue;
        CString section;
        section.Format(L"%s%d", L"File", ++k);
        WriteText(section, L"File", module->GetModuleFile(), file);
        WriteText(section, L"Path", module->GetModulePath(), file);
        WriteText(section, L"UAC", StoredAccount(module->GetUAC()), file);
        WriteText(section, L"EvalType", module->GetEvalType(), file);
        WriteInt(section, L"Register", module->GetRegister() ? 1 : 0, file);
    }
    k = 0;
    for (INT_PTR i = 0; i < m_launchModules.GetSize(); ++i) {
        const boost::intrusive_ptr<CLaunchModule>& module = m_launchModules[i];
        if (!module)
            continue;
        CString section;
        section.Format(L"%s%d", L"Module", ++k);
        WriteText(section, L"File", module->GetModuleFile(), file);
        WriteText(section, L"Path", module->GetModulePath(), file);
        WriteText(section, L"UAC", StoredAccount(module->GetUAC()), file);
        WriteText(section, L"CMD", module->GetCMD(), file);
        WriteText(section, L"LaunchTime", module->GetLaunchTime(), file);
        WriteText(section, L"LaunchCondition", module->GetLaunchCondition(), file);
    }
}

void CUpdateApplication::MoveFiles(CUIntArray& indexes, BOOL up) { MoveEntries(m_fileModules, indexes, up); }

void CUpdateApplication::MoveModules(CUIntArray& indexes, BOOL up) { MoveEntries(m_launchModules, indexes, up); }
