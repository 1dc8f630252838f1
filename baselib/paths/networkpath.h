#pragma once
// CNetworkPath (path type 2): a folder on a network share reached with a
// stored account, for example "\\recsrv\calls\2024". Before it tests or
// measures the folder it makes sure the process's session holds a
// connection to the share under that account (EnsureNetworkUser); the files
// themselves are opened as for a local path, through the session's
// connection to the server. Without an account the path behaves as a local
// path with the same folder text and connects nothing.
//
// The account's password is used only to connect: it is never logged or
// shown (Display shows "<user@domain>folder").
//
// Server names are compared exactly (ignoring case), never as prefixes:
// "\\rec" is not "\\recsrv".
#include <boost/intrusive_ptr.hpp>

#include "baselib/paths/localpath.h"
#include "baselib/security/useraccount.h"
#include "platform/collections.h"

class CNetworkPath : public CLocalPath
{
public:
    // The account may be null; it is shared, not copied.
    CNetworkPath(const CString& folder, CUserAccount* account);
    // Copies share the account; a move takes it over.
    CNetworkPath(const CNetworkPath& other);
    CNetworkPath(CNetworkPath&& other) noexcept;
    CNetworkPath& operator=(const CNetworkPath& other);
    CNetworkPath& operator=(CNetworkPath&& other) noexcept;
    ~CNetworkPath() override;

    static BYTE GetCurrentQorSerializeVersion() { return 0; }

    // The registry's creator of type 2: an empty network path, no account.
    static std::shared_ptr<CQorPath> Create();

    const boost::intrusive_ptr<CUserAccount> GetUser() const { return m_pUser; }

    // "\\srv\calls\2024" -> "\\srv\calls" (the whole text when it has no
    // share part).
    CString GetShareResource() const;
    // "\\srv\calls\2024" -> "\\srv".
    CString GetServerResource() const;

    // Connects the session to the share under the account. Without an
    // account ERROR_BAD_ARGUMENTS (0x800700A0). Connections to the same
    // server under another user are dropped first; when the session still
    // holds a conflicting connection (1219) the conflicting ones are dropped
    // and the connection is tried once more. Files already open keep working
    // whatever is dropped.
    CQorError EnsureNetworkUser() const;

    CQorError GetPathInfo(CPathInfo& info) const override;
    int IsPathAccesible(int write, CQorError& error) const override;
    CQorError GetAvailableSizeMB(DWORD& megabytes) const override;
    // Exactly the local operation: no connection is made first.
    CQorError OpenPathFile(std::shared_ptr<CQorFile>& file, const CString& name, UINT flags,
                           const COpenFileParams& params) const override;
    CQorError DeletePathFile(const CString& name) const override;
    CString Display() const override;
    // The local test, then both network paths, with no account or equal
    // accounts (domain and user ignoring case, password exactly).
    int SamePath(const std::shared_ptr<CQorPath>& other) const override;

protected:
    CNetworkPath();
    // Version 0: folder, has-account byte, then the account's own form.
    CQorError SerializeQor(CArchive& archive) override;

private:
    boost::intrusive_ptr<CUserAccount> m_pUser;
};

// The session's connections, as the network path uses them. Each logs under
// its own name as source through the CQorPathUtil writer.
//
// Appends the remote names of all shares the session is connected to.
bool EnumerateConnected(CStringArray& out);
// Drops one connection of the session (files open through it stay usable).
CQorError CancelConnection(const CString& name);
// Drops the session's connections to exactly that server that run under
// another user than the account's.
void CancelServerConnections(const CString& server, CUserAccount* account);
