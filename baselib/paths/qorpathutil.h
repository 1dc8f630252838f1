#pragma once
// CQorPathUtil: the process-wide holder of what the storage paths share:
//  - the registry that maps a 16-bit path type to the function creating an
//    empty path of that kind (each library registers its kinds when it is
//    loaded: baselib 1 and 2 here, the cloud kinds 4 and 6, the socket
//    library 3, the shared core 5);
//  - the log writer "CQorPathUtil" through which local and network paths log;
//  - m_UserAccounts, the list of accounts known for network shares.
// Its static operations save and load paths in their persisted forms and
// turn folder and file texts into paths.
//
// Path record (little-endian): WORD 1 (record format), WORD path type, then
// the class's own form (version byte 0 and its fields; strings in the MFC
// archive's Unicode form). A list in a buffer: a 4-byte count, then that
// many records. The text form is the buffer form of one record as
// lower-case hexadecimal, two digits a byte.
//
// Network-path records carry the account's password in its stored form,
// because the format needs it to reconnect. Nothing here logs or shows it;
// whoever keeps such records in a file keeps the file owner-only.
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/paths/qorpath.h"
#include "baselib/runtime/logwriter.h"
#include "baselib/runtime/referencecount.h"
#include "baselib/security/useraccount.h"
#include "platform/collections.h"

class CArchive;
class CSmartBuffer;

// The accounts known for network shares. Two accounts are the same entry
// when their GetUserDomain() texts are equal ignoring case; the list never
// holds two such. Entries are the list's own copies.
class CUserAccountArray
{
public:
    CUserAccountArray() = default;
    CUserAccountArray(const CUserAccountArray& other);
    CUserAccountArray& operator=(const CUserAccountArray& other);
    ~CUserAccountArray();

    // The index of the same account, or -1.
    int Find(const CUserAccount& account) const;
    // Updates the same account's domain, user and password, or appends a copy.
    void Add(const CUserAccount& account);
    // 0 for a negative index, an index past the count, or an account that is
    // already in the list at another index; the count appends as Add does; a
    // smaller index overwrites that entry. 1 when it stored.
    int SetAt(int index, const CUserAccount& account);
    void Remove(const CUserAccount& account);
    void Remove(const CUserAccountArray& accounts);
    // An index out of range does nothing.
    void RemoveAt(int index);
    void Clear();
    int GetCount() const;
    // A copy of the entry; an empty account for an index out of range.
    CUserAccount operator[](int index) const;
    // Appends copies of every entry (the list is not emptied first).
    void GetUsers(CArray<CUserAccount>& out) const;
    // Add for every entry of the other list.
    void Append(const CUserAccountArray& accounts);

private:
    std::vector<boost::intrusive_ptr<CUserAccount>> m_accounts;
};

class CQorPathUtil : public virtual CReferenceCount, public CLogWriter
{
public:
    using Creator = std::shared_ptr<CQorPath> (*)();

    // The instance; the first call creates it, keeps one reference for the
    // singleton and arranges DestroySingleton at process exit.
    static CQorPathUtil& GetInstance();
    static int IsCreated();
    // Drops the singleton's reference; a later GetInstance makes a new,
    // empty registry.
    static void DestroySingleton();

    // A second registration of a type replaces the first. Registrations
    // happen while libraries load, before paths are read.
    void RegisterType(unsigned short type, Creator creator);

    CUserAccountArray m_UserAccounts;

    // ---- persistence (all static)

    // EC_Serialize for a loading archive. Writes the record head, then the
    // path's own form. A null path is refused with E_INVALIDARG.
    static CQorError Save(CArchive& archive, std::shared_ptr<CQorPath> path);
    // EC_Serialize for a storing archive, a record format other than 1, an
    // unregistered type, a creator giving nothing, or a folder or account
    // text holding a NUL; the own form's failure otherwise (then `path`
    // keeps the partly read object).
    static CQorError Load(CArchive& archive, std::shared_ptr<CQorPath>& path);
    // Appended after the buffer's used bytes; E_INVALIDARG for a null buffer.
    static CQorError Save(CSmartBuffer* buffer, std::shared_ptr<CQorPath> path);
    // Read from the buffer's read pointer, which ends after the record.
    static CQorError Load(CSmartBuffer* buffer, std::shared_ptr<CQorPath>& path);
    static CQorError Save(CSmartBuffer* buffer, const CArray<std::shared_ptr<CQorPath>>& paths);
    // Appends to `paths` (not emptied first); the first failure ends the list
    // and the records loaded before it stay.
    static CQorError Load(CSmartBuffer* buffer, CArray<std::shared_ptr<CQorPath>>& paths);
    // The hexadecimal text of the record; `text` is unchanged on failure.
    static CQorError Save(CString& text, std::shared_ptr<CQorPath> path);
    // EC_Serialize for an odd length.
    static CQorError Load(const CString& text, std::shared_ptr<CQorPath>& path);

    // A path from a folder text, kept exactly as given:
    //  - two leading separators (a network name): a CNetworkPath without
    //    account;
    //  - "X:\..." or "X:/..." (a drive path) or "/..." (a native absolute
    //    path): a CLocalPath;
    //  - anything else, or a text holding a NUL: EC_Serialize, `path`
    //    unchanged.
    static CQorError FromString(const CString& folder, std::shared_ptr<CQorPath>& path);
    // A CFileName2 from a full file name: the folder before the last
    // separator ('\' or '/') and the name after it. EC_Serialize when there
    // is no separator, it is the first character, or the folder text is
    // refused.
    static CQorError FromString(const CString& fullName, boost::intrusive_ptr<CFileName2>& file);

    // Two empty pointers are the same; otherwise both present, of one type,
    // and a->SamePath(b).
    static int SamePath(const std::shared_ptr<CQorPath>& a, const std::shared_ptr<CQorPath>& b);

protected:
    // The creator of a type, or null.
    Creator GetCreator(unsigned short type) const;

private:
    CQorPathUtil();
    ~CQorPathUtil() override;

    static CQorPathUtil* m_pInstance;
    // Guards creation, destruction and IsCreated; constant-initialised, so it
    // is usable while the libraries load.
    static std::mutex m_csInstance;

    std::map<unsigned short, Creator> m_creators;
};

// Registers baselib's own path kinds (1 CLocalPath, 2 CNetworkPath). Run
// once while baselib loads; the cloud kinds (4, 6) register beside them.
void RegisterBaseLibraryPathTypes();
