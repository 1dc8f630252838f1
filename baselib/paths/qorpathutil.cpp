#include "baselib/paths/qorpathutil.h"

#include <atomic>
#include <climits>
#include <cstdlib>

#include "baselib/buffers/archivebuff.h"
#include "baselib/buffers/hextext.h"
#include "baselib/buffers/smartbuffer.h"
#include "baselib/paths/cloudpath.h"
#include "baselib/paths/localpath.h"
#include "baselib/paths/networkpath.h"
#include "baselib/runtime/seexception.h"
#include "platform/archive.h"
#include "platform/winerror.h"

namespace {

bool IsSep(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

bool SameAccount(const CUserAccount& a, const CUserAccount& b)
{
    return a.GetUserDomain().CompareNoCase(b.GetUserDomain()) == 0;
}

// What an exception of the archive itself becomes.
CQorError ArchiveFailure(CException* e)
{
    CExceptionDeleter deleter(e);
    if (dynamic_cast<CArchiveException*>(e) != nullptr)
        return CQorError(EC_Serialize);
    if (auto* file = dynamic_cast<CFileException*>(e))
        return CQorError(static_cast<LONG>(file->m_lOsError));
    return CQorError(GetExceptionErrorString(*e));
}

}  // namespace

// ------------------------------------------------------------ CUserAccountArray

CUserAccountArray::CUserAccountArray(const CUserAccountArray& other)
{
    Append(other);
}

CUserAccountArray& CUserAccountArray::operator=(const CUserAccountArray& other)
{
    if (this != &other) {
        Clear();
        Append(other);
    }
    return *this;
}

CUserAccountArray::~CUserAccountArray() = default;

int CUserAccountArray::Find(const CUserAccount& account) const
{
    for (std::size_t i = 0; i < m_accounts.size(); ++i)
        if (m_accounts[i] && SameAccount(*m_accounts[i], account))
            return static_cast<int>(i);
    return -1;
}

void CUserAccountArray::Add(const CUserAccount& account)
{
    const int index = Find(account);
    if (index >= 0) {
        CUserAccount& entry = *m_accounts[static_cast<std::size_t>(index)];
        if (&entry != &account)
            entry.SetUAC(account.GetDomain(), account.GetUser(), account.GetPassword());
        return;
    }
    m_accounts.emplace_back(new CUserAccount(account.GetDomain(), account.GetUser(), account.GetPassword()));
}

int CUserAccountArray::SetAt(int index, const CUserAccount& account)
{
    const int count = GetCount();
    if (index < 0 || index > count)
        return 0;
    const int found = Find(account);
    if (found >= 0 && found != index)
        return 0;
    if (index == count) {
        Add(account);
        return 1;
    }
    CUserAccount& entry = *m_accounts[static_cast<std::size_t>(index)];
    if (&entry != &account)
        entry.SetUAC(account.GetDomain(), account.GetUser(), account.GetPassword());
    return 1;
}

void CUserAccountArray::Remove(const CUserAccount& account)
{
    const int index = Find(account);
    if (index >= 0)
        m_accounts.erase(m_accounts.begin() + index);
}

void CUserAccountArray::Remove(const CUserAccountArray& accounts)
{
    if (&accounts == this) {
        Clear();
        return;
    }
    for (const auto& account : accounts.m_accounts)
        if (account)
            Remove(*account);
}

void CUserAccountArray::RemoveAt(int index)
{
    if (index >= 0 && index < GetCount())
        m_accounts.erase(m_accounts.begin() + index);
}

void CUserAccountArray::Clear()
{
    m_accounts.clear();
}

int CUserAccountArray::GetCount() const
{
    return static_cast<int>(m_accounts.size());
}

CUserAccount CUserAccountArray::operator[](int index) const
{
    if (index < 0 || index >= GetCount() || !m_accounts[static_cast<std::size_t>(index)])
        return CUserAccount();
    return *m_accounts[static_cast<std::size_t>(index)];
}

void CUserAccountArray::GetUsers(CArray<CUserAccount>& out) const
{
    for (const auto& account : m_accounts)
        if (account)
            out.Add(*account);
}

void CUserAccountArray::Append(const CUserAccountArray& accounts)
{
    if (&accounts == this)
        return;
    for (const auto& account : accounts.m_accounts)
        if (account)
            Add(*account);
}

// ------------------------------------------------------------ singleton

CQorPathUtil* CQorPathUtil::m_pInstance = nullptr;
std::mutex CQorPathUtil::m_csInstance;

CQorPathUtil::CQorPathUtil() : CLogWriter(FALSE)
{
    SetLogWriterName(L"CQorPathUtil");
}

CQorPathUtil::~CQorPathUtil() = default;

CQorPathUtil& CQorPathUtil::GetInstance()
{
    static bool exitHandlerSet = false;
    CQorPathUtil* instance = std::atomic_ref<CQorPathUtil*>(m_pInstance).load(std::memory_order_acquire);
    if (instance != nullptr)
        return *instance;
    std::lock_guard<std::mutex> guard(m_csInstance);
    instance = m_pInstance;
    if (instance == nullptr) {
        instance = new CQorPathUtil();
        instance->IncRefCount();
        std::atomic_ref<CQorPathUtil*>(m_pInstance).store(instance, std::memory_order_release);
        if (!exitHandlerSet) {
            exitHandlerSet = true;
            std::atexit(&CQorPathUtil::DestroySingleton);
        }
    }
    return *instance;
}

int CQorPathUtil::IsCreated()
{
    std::lock_guard<std::mutex> guard(m_csInstance);
    return m_pInstance != nullptr;
}

void CQorPathUtil::DestroySingleton()
{
    CQorPathUtil* instance = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_csInstance);
        instance = m_pInstance;
        std::atomic_ref<CQorPathUtil*>(m_pInstance).store(nullptr, std::memory_order_release);
    }
    if (instance != nullptr)
        instance->DecRefCount();
}

void CQorPathUtil::RegisterType(unsigned short type, Creator creator)
{
    m_creators[type] = creator;
}

CQorPathUtil::Creator CQorPathUtil::GetCreator(unsigned short type) const
{
    auto it = m_creators.find(type);
    return it == m_creators.end() ? nullptr : it->second;
}

void RegisterBaseLibraryPathTypes()
{
    CQorPathUtil& util = CQorPathUtil::GetInstance();
    util.RegisterType(CQorPath::PT_LOCAL, &CLocalPath::Create);
    util.RegisterType(CQorPath::PT_NETWORK, &CNetworkPath::Create);
    util.RegisterType(CQorPath::PT_AZURE, &CAzurePath::Create);
    util.RegisterType(CQorPath::PT_AWS, &CAwsPath::Create);
}

// ------------------------------------------------------------ persistence

CQorError CQorPathUtil::Save(CArchive& archive, std::shared_ptr<CQorPath> path)
{
    try {
        if (!archive.IsStoring())
            return CQorError(EC_Serialize);
        if (!path)
            return CQorError(E_INVALIDARG);
        archive << static_cast<WORD>(1) << static_cast<WORD>(static_cast<unsigned>(path->GetPathType()) & 0xFFFFu);
        return path->SerializeQor(archive);
    } catch (CException* e) {
        return ArchiveFailure(e);
    }
}

CQorError CQorPathUtil::Load(CArchive& archive, std::shared_ptr<CQorPath>& path)
{
    try {
        if (archive.IsStoring())
            return CQorError(EC_Serialize);
        WORD format = 0;
        archive >> format;
        if (format != 1)
            return CQorError(EC_Serialize);
        WORD type = 0;
        archive >> type;
        const Creator creator = GetInstance().GetCreator(type);
        if (creator == nullptr)
            return CQorError(EC_Serialize);
        path = creator();
        if (!path)
            return CQorError(EC_Serialize);
        return path->SerializeQor(archive);
    } catch (CException* e) {
        return ArchiveFailure(e);
    }
}

CQorError CQorPathUtil::Save(CSmartBuffer* buffer, std::shared_ptr<CQorPath> path)
{
    if (buffer == nullptr)
        return CQorError(E_INVALIDARG);
    try {
        CArchiveBuff archive(buffer, CArchive::store);
        CQorError result = Save(archive, std::move(path));
        archive.Close();
        return result;
    } catch (CException* e) {
        return ArchiveFailure(e);
    }
}

CQorError CQorPathUtil::Load(CSmartBuffer* buffer, std::shared_ptr<CQorPath>& path)
{
    if (buffer == nullptr)
        return CQorError(E_INVALIDARG);
    try {
        CArchiveBuff archive(buffer, CArchive::load);
        CQorError result = Load(archive, path);
        archive.Close();
        return result;
    } catch (CException* e) {
        return ArchiveFailure(e);
    }
}

CQorError CQorPathUtil::Save(CSmartBuffer* buffer, const CArray<std::shared_ptr<CQorPath>>& paths)
{
    if (buffer == nullptr)
        return CQorError(E_INVALIDARG);
    try {
        CArchiveBuff archive(buffer, CArchive::store);
        archive << static_cast<LONG>(paths.GetSize());
        CQorError result = CQorErrorOKClass();
        for (INT_PTR i = 0; i < paths.GetSize() && result.IsSuccess(); ++i)
            result = Save(archive, paths[i]);
        archive.Close();
        return result;
    } catch (CException* e) {
        return ArchiveFailure(e);
    }
}

CQorError CQorPathUtil::Load(CSmartBuffer* buffer, CArray<std::shared_ptr<CQorPath>>& paths)
{
    if (buffer == nullptr)
        return CQorError(E_INVALIDARG);
    try {
        CArchiveBuff archive(buffer, CArchive::load);
        LONG count = 0;
        archive >> count;
        CQorError result = CQorErrorOKClass();
        // The count is not trusted for anything but the loop: each record
        // is read before it is kept, so a count larger than the records
        // present ends at the first missing one.
        for (LONG i = 0; i < count && result.IsSuccess(); ++i) {
            std::shared_ptr<CQorPath> path;
            result = Load(archive, path);
            if (result.IsSuccess())
                paths.Add(path);
        }
        archive.Close();
        return result;
    } catch (CException* e) {
        return ArchiveFailure(e);
    }
}

CQorError CQorPathUtil::Save(CString& text, std::shared_ptr<CQorPath> path)
{
    boost::intrusive_ptr<CSmartBuffer> buffer(new CSmartBuffer(4096));
    CQorError result = Save(buffer.get(), std::move(path));
    if (result.IsFailed())
        return result;
    CString hex;
    if (!Bin2String(buffer->GetAt(0), buffer->GetUsedSize(), hex))
        return CQorError(E_OUTOFMEMORY);
    text = hex;
    return CQorErrorOKClass();
}

CQorError CQorPathUtil::Load(const CString& text, std::shared_ptr<CQorPath>& path)
{
    const std::size_t length = static_cast<std::size_t>(text.GetLength());
    if (length % 2 != 0 || length / 2 > static_cast<std::size_t>(INT_MAX))
        return CQorError(EC_Serialize);
    const int bytes = static_cast<int>(length / 2);
    boost::intrusive_ptr<CSmartBuffer> buffer(new CSmartBuffer(4096));
    if (bytes > 0) {
        BYTE* data = buffer->GetBuffer(0, bytes);
        if (data == nullptr)
            return CQorError(E_OUTOFMEMORY);
        StringW2Bin(text.GetString(), static_cast<int>(length), data, bytes);
        buffer->SetWritePointer(bytes, SMART_BUFFER_BEGIN);
    }
    return Load(buffer.get(), path);
}

CQorError CQorPathUtil::FromString(const CString& folder, std::shared_ptr<CQorPath>& path)
{
    const std::wstring& text = folder.GetStdString();
    if (text.find(L'\0') != std::wstring::npos)
        return CQorError(EC_Serialize);
    if (text.size() >= 2 && IsSep(text[0]) && IsSep(text[1])) {
        path = std::make_shared<CNetworkPath>(folder, nullptr);
        return CQorErrorOKClass();
    }
    if ((text.size() >= 3 && text[1] == L':' && IsSep(text[2])) || (!text.empty() && text[0] == L'/')) {
        path = std::make_shared<CLocalPath>(folder);
        return CQorErrorOKClass();
    }
    return CQorError(EC_Serialize);
}

CQorError CQorPathUtil::FromString(const CString& fullName, boost::intrusive_ptr<CFileName2>& file)
{
    const std::wstring& text = fullName.GetStdString();
    const std::size_t slash = text.find_last_of(L"\\/");
    if (slash == std::wstring::npos || slash == 0)
        return CQorError(EC_Serialize);
    std::shared_ptr<CQorPath> path;
    CQorError result = FromString(CString(text.substr(0, slash)), path);
    if (result.IsFailed())
        return result;
    file = new CFileName2(path, CString(text.substr(slash + 1)));
    return CQorErrorOKClass();
}

int CQorPathUtil::SamePath(const std::shared_ptr<CQorPath>& a, const std::shared_ptr<CQorPath>& b)
{
    if (!a)
        return !b;
    return b && a->GetPathType() == b->GetPathType() && a->SamePath(b) != 0;
}
