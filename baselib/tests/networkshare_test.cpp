// Network-share paths against a private Samba server on loopback: the
// session's connections under an account, files opened, written and deleted
// over SMB, folders measured and checked, and the connection bookkeeping
// (exact server names, credential conflicts, cancelling while files are
// open).
#include <gtest/gtest.h>

#include <sys/statvfs.h>

#include <fstream>

#include "baselib/buffers/fileaccess.h"
#include "baselib/paths/localpath.h"
#include "baselib/paths/networkpath.h"
#include "baselib/paths/networkshares.h"
#include "baselib/paths/qorpathutil.h"
#include "testsupport/recordingsink.h"
#include "testsupport/smbserver.h"
#include "platform/file.h"
#include "platform/winerror.h"

// Samba's client library keeps the name of its log file in a string it
// replaces, without freeing the old one, each time a client context is made
// (debug_set_logfile): a leak of libsmbclient itself, reported by
// LeakSanitizer in sanitizer builds. Its stack often ends in talloc (built
// without frame pointers), which only Samba uses here: that is suppressed.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:debug_set_logfile\nleak:libtalloc.so\n";
}

namespace {

using qortest::ReadAll;
using qortest::SmbServer;
using qortest::WriteAll;

// Every line the sink took: function, message.
std::wstring AllText(const qortest::RecordingSink& sink)
{
    std::wstring text;
    for (const CBasicLogLine& line : sink.Lines())
        text += line.GetSourceFunction().GetStdString() + L": " + line.GetFormattedMessage().GetStdString() + L"\n";
    return text;
}

class NetworkShare : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SmbServer& server = SmbServer::Shared();
        if (!server.Available())
            GTEST_SKIP() << "no Samba server: " << server.Reason();
        // Each test starts without connections of its own.
        for (const CString& name : qornet::EnumConnections())
            qornet::CancelConnection(name);
    }
    void TearDown() override
    {
        for (const CString& name : qornet::EnumConnections())
            qornet::CancelConnection(name);
    }

    static SmbServer& Server() { return SmbServer::Shared(); }
    static CString Share(const wchar_t* share, const wchar_t* rest = L"")
    {
        return CString(Server().Share(share).c_str()) + rest;
    }
    static boost::intrusive_ptr<CUserAccount> Account(const wchar_t* password = nullptr)
    {
        return new CUserAccount(CString(), CString(SmbServer::User()),
                                password ? CString(password) : CString(SmbServer::Password()));
    }
};

TEST_F(NetworkShare, PathWithAccountConnectsAndOpensFilesOverSmb)
{
    auto account = Account();
    CNetworkPath path(Share(L"calls", L"\\2024\\05"), account.get());

    // The folder is made on the share by the access test.
    CQorError error;
    EXPECT_EQ(path.IsPathAccesible(1, error), 1) << error.GetDisplayName().GetString();
    EXPECT_TRUE(std::filesystem::is_directory(Server().ShareFolder("calls") / "2024" / "05"));
    const std::vector<CString> connected = qornet::EnumConnections();
    ASSERT_EQ(connected.size(), 1u);
    EXPECT_EQ(connected[0], Share(L"calls"));

    std::shared_ptr<CQorFile> file;
    ASSERT_TRUE(path.OpenPathFile(file, L"rec\\a.wav", CFile::modeCreate | CFile::modeReadWrite, COpenFileParams())
                    .IsSuccess());
    const char data[] = "RIFF-and-some-bytes";
    DWORD written = 0;
    ASSERT_TRUE(file->Write(data, sizeof data - 1, &written).IsSuccess());
    EXPECT_EQ(written, sizeof data - 1);
    LONGLONG size = 0;
    ASSERT_TRUE(file->GetFileSize(size).IsSuccess());
    EXPECT_EQ(size, static_cast<LONGLONG>(sizeof data - 1));
    ASSERT_TRUE(file->SeekToBegin().IsSuccess());
    BYTE back[64] = {};
    DWORD read = 0;
    ASSERT_TRUE(file->Read(back, sizeof back, read).IsSuccess());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(back), read), std::string(data));
    // The opened file's storage path is a local path with the folder text,
    // without the account.
    std::shared_ptr<CQorPath> own = file->GetQorPath();
    ASSERT_TRUE(own);
    EXPECT_EQ(own->GetPathType(), CQorPath::PT_LOCAL);
    EXPECT_EQ(own->Display(), path.GetPath());
    EXPECT_EQ(file->GetFileNameRelative(), CString(L"rec\\a.wav"));
    ASSERT_TRUE(file->CloseFile(0).IsSuccess());
    EXPECT_EQ(ReadAll(Server().ShareFolder("calls") / "2024" / "05" / "rec" / "a.wav"), std::string(data));

    // The share's free room is the free room of the disk behind it.
    DWORD megabytes = 0;
    EXPECT_TRUE(path.GetAvailableSizeMB(megabytes).IsSuccess());
    struct statvfs disk {};
    ASSERT_EQ(::statvfs(Server().ShareFolder("calls").c_str(), &disk), 0);
    const double local = static_cast<double>(disk.f_bavail) * static_cast<double>(disk.f_frsize) / 1048576.0;
    EXPECT_GT(megabytes, 0u);
    EXPECT_NEAR(static_cast<double>(megabytes), local, local / 10 + 64);

    ASSERT_TRUE(path.DeletePathFile(L"rec\\a.wav").IsSuccess());
    EXPECT_FALSE(std::filesystem::exists(Server().ShareFolder("calls") / "2024" / "05" / "rec" / "a.wav"));
    EXPECT_EQ(path.DeletePathFile(L"rec\\a.wav").GetCode(), static_cast<LONG>(0x80070002));
}

TEST_F(NetworkShare, WrongPasswordIsRefusedAndNothingStaysConnected)
{
    auto account = Account(L"not-the-password");
    CNetworkPath path(Share(L"calls"), account.get());
    CQorError error;
    EXPECT_EQ(path.IsPathAccesible(0, error), 0);
    EXPECT_TRUE(error.IsFailed());
    // The server refuses the session: access denied.
    EXPECT_EQ(error.GetCode(), static_cast<LONG>(0x80070005)) << error.GetDisplayName().GetString();
    EXPECT_TRUE(qornet::EnumConnections().empty());
    // The password is never part of what the path shows.
    EXPECT_EQ(path.Display().Find(L"not-the-password"), -1);
    EXPECT_EQ(path.Display(), L"<recuser>" + Share(L"calls"));
}

TEST_F(NetworkShare, MissingShareAndServerAreReportedByName)
{
    auto account = Account();
    CNetworkPath missingShare(Share(L"nosuchshare"), account.get());
    const CQorError shareError = missingShare.EnsureNetworkUser();
    EXPECT_EQ(shareError.GetCode(), static_cast<LONG>(0x80070000u | ERROR_BAD_NET_NAME))
        << shareError.GetDisplayName().GetString();

    // Nothing listens on port 1 of loopback.
    CNetworkPath noServer(CString(L"\\\\127.0.0.1@1\\calls"), account.get());
    const CQorError serverError = noServer.EnsureNetworkUser();
    EXPECT_EQ(serverError.GetCode(), static_cast<LONG>(0x80070000u | ERROR_BAD_NETPATH))
        << serverError.GetDisplayName().GetString();
}

TEST_F(NetworkShare, ReadOnlyShareIsReadableButNotWritable)
{
    auto account = Account();
    CNetworkPath path(Share(L"ro"), account.get());
    CPathInfo info;
    const CQorError result = path.GetPathInfo(info);
    EXPECT_EQ(info.m_readable, 1);
    EXPECT_EQ(info.m_writable, 0);
    EXPECT_EQ(info.m_availableMB, 0u);
    EXPECT_EQ(result.GetDisplayName().Find(L"errWritable:"), 0) << result.GetDisplayName().GetString();
}

TEST_F(NetworkShare, ServerNamesMatchExactlyNotByPrefix)
{
    // A connection to "\\127.0.0.1@<port>" is not one to "\\127.0.0.1@<port>0"
    // nor to "\\127.0.0.1@<port without its last digit>".
    ASSERT_EQ(qornet::AddConnection(Share(L"calls"), CString(SmbServer::User()), CString(SmbServer::Password())),
              ERROR_SUCCESS);
    const std::wstring port = std::to_wstring(Server().Port());
    const CString shorter((L"\\\\127.0.0.1@" + port.substr(0, port.size() - 1)).c_str());
    boost::intrusive_ptr<CUserAccount> other = new CUserAccount(L"", L"someone", L"x");
    CancelServerConnections(shorter, other.get());
    CancelServerConnections(CString((L"\\\\127.0.0.1@" + port + L"0").c_str()), other.get());
    EXPECT_EQ(qornet::EnumConnections().size(), 1u);
    // The same server in another letter case is the same server.
    CString user;
    EXPECT_EQ(qornet::GetConnectionUser(CString(Server().Server().c_str()), user), ERROR_SUCCESS);
    EXPECT_EQ(user, CString(SmbServer::User()));
    CancelServerConnections(CString(Server().Server().c_str()), other.get());
    EXPECT_TRUE(qornet::EnumConnections().empty());
}

TEST_F(NetworkShare, ConflictingCredentialsAreReplacedAndOpenFilesKeepWorking)
{
    // The session is connected as the account with an outdated password
    // (the server accepted it then); connecting again with the current one
    // meets the conflict, drops only the conflicting connection and
    // connects.
    ASSERT_EQ(qornet::AddConnection(Share(L"calls"), CString(SmbServer::User()), CString(SmbServer::Password())),
              ERROR_SUCCESS);
    EXPECT_EQ(qornet::AddConnection(Share(L"other"), CString(SmbServer::User()), L"changed"),
              qornet::kErrorSessionCredentialConflict);

    // A file open through the first connection.
    WriteAll(Server().ShareFolder("calls") / "open.txt", "still here");
    CFileAccess open;
    ASSERT_TRUE(open.Open(Share(L"calls", L"\\open.txt"), CFile::modeRead | CFile::shareDenyNone, COpenFileParams())
                    .IsSuccess());

    auto sink = boost::intrusive_ptr<qortest::RecordingSink>(new qortest::RecordingSink());
    CQorPathUtil::GetInstance().SetWriterLog(sink.get());
    auto account = Account(L"changed");
    CNetworkPath path(Share(L"other"), account.get());
    // The same user with another password: the first pass keeps the
    // connection (same user), the second attempt conflicts, the conflicting
    // connection is dropped and the new one fails on the wrong password.
    const CQorError result = path.EnsureNetworkUser();
    CQorPathUtil::GetInstance().SetWriterLog(nullptr);
    EXPECT_EQ(result.GetCode(), static_cast<LONG>(0x80070005)) << result.GetDisplayName().GetString();
    const std::wstring lines = AllText(*sink);
    EXPECT_NE(lines.find(L"WNetAddConnection2("), std::wstring::npos);
    EXPECT_NE(lines.find(L"try CancelConnection("), std::wstring::npos);
    EXPECT_NE(lines.find(L"final try WNetAddConnection2("), std::wstring::npos);
    // No password in any line.
    EXPECT_EQ(lines.find(L"changed"), std::wstring::npos);
    EXPECT_EQ(lines.find(L"Rec0rd!ngs"), std::wstring::npos);
    EXPECT_TRUE(qornet::EnumConnections().empty());

    // The file opened through the dropped connection still reads.
    BYTE buffer[32] = {};
    DWORD read = 0;
    ASSERT_TRUE(open.Read(buffer, sizeof buffer, read).IsSuccess());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), read), "still here");
}

TEST_F(NetworkShare, AnotherUsersConnectionIsDroppedBeforeConnecting)
{
    ASSERT_EQ(qornet::AddConnection(Share(L"other"), L"QORTEST\\recuser", CString(SmbServer::Password())),
              ERROR_SUCCESS);
    auto account = Account();
    CNetworkPath path(Share(L"calls"), account.get());
    ASSERT_TRUE(path.EnsureNetworkUser().IsSuccess());
    const std::vector<CString> connected = qornet::EnumConnections();
    ASSERT_EQ(connected.size(), 1u);
    EXPECT_EQ(connected[0], Share(L"calls"));
    CString user;
    ASSERT_EQ(qornet::GetConnectionUser(connected[0], user), ERROR_SUCCESS);
    EXPECT_EQ(user, CString(SmbServer::User()));
    // Connecting again is a no-op.
    ASSERT_TRUE(path.EnsureNetworkUser().IsSuccess());
    EXPECT_EQ(qornet::EnumConnections().size(), 1u);
}

TEST_F(NetworkShare, FileNameBoundToShareOpensThroughTheSession)
{
    auto account = Account();
    auto path = std::make_shared<CNetworkPath>(Share(L"calls", L"\\names"), account.get());
    CQorError error;
    ASSERT_EQ(path->IsPathAccesible(1, error), 1) << error.GetDisplayName().GetString();
    WriteAll(Server().ShareFolder("calls") / "names" / "x.vox", "vox");

    boost::intrusive_ptr<CFileName2> name(new CFileName2(path, L"x.vox"));
    EXPECT_EQ(name->Display(), L"<recuser>" + Share(L"calls", L"\\names") + L"/x.vox");
    std::shared_ptr<CQorFile> file;
    ASSERT_TRUE(name->OpenFile(file, CFile::modeRead | CFile::shareDenyWrite, COpenFileParams()).IsSuccess());
    EXPECT_EQ(file->GetFileSize(), 3u);
    // Bound to the local form of the folder now.
    EXPECT_EQ(name->GetPath()->GetPathType(), CQorPath::PT_LOCAL);
    file.reset();

    // Names that leave the folder are refused before anything is sent.
    boost::intrusive_ptr<CFileName2> escape(new CFileName2(path, L"..\\calls\\x.vox"));
    std::shared_ptr<CQorFile> refused;
    EXPECT_EQ(escape->OpenFile(refused, CFile::modeRead, COpenFileParams()).GetCode(),
              static_cast<LONG>(0x80070000u | ERROR_INVALID_NAME));
    EXPECT_FALSE(refused);
    EXPECT_EQ(escape->DeleteFileW().GetCode(), static_cast<LONG>(0x80070000u | ERROR_INVALID_NAME));
    EXPECT_TRUE(std::filesystem::exists(Server().ShareFolder("calls") / "names" / "x.vox"));
}

TEST_F(NetworkShare, ShareModesHoldBetweenOpeners)
{
    ASSERT_EQ(qornet::AddConnection(Share(L"calls"), CString(SmbServer::User()), CString(SmbServer::Password())),
              ERROR_SUCCESS);
    const CString name = Share(L"calls", L"\\locked.bin");
    CFileAccess first;
    ASSERT_TRUE(first.Open(name, CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyWrite, COpenFileParams())
                    .IsSuccess());
    CFileAccess second;
    EXPECT_EQ(second.Open(name, CFile::modeWrite | CFile::shareDenyNone, COpenFileParams()).GetCode(),
              static_cast<LONG>(0x80070000u | ERROR_SHARING_VIOLATION));
    CFileAccess reader;
    EXPECT_TRUE(reader.Open(name, CFile::modeRead | CFile::shareDenyNone, COpenFileParams()).IsSuccess());
}

}  // namespace
