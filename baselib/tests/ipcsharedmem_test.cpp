// CIPCSharedMem between two real processes: request and response,
// the slot rule, size limits and an ended partner.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "baselib/security/ipcsharedmem.h"

namespace {

CStringA UniqueName(const char* tag)
{
    CStringA name;
    name.Format("qor_x2_test_%s_%d", tag, static_cast<int>(::getpid()));
    return name;
}

}  // namespace

TEST(IPCSharedMem, NamesAreChecked)
{
    EXPECT_TRUE(CIPCSharedMem::IsValidName("QOR_tool-1.2"));
    for (const char* bad : {"", "../x", "a/b", ".hidden", "a b", "x;y"})
        EXPECT_FALSE(CIPCSharedMem::IsValidName(bad)) << bad;
    CIPCSharedMem shm(nullptr, "a/b");
    EXPECT_FALSE(shm.Create(static_cast<DWORD>(::getpid())));
    EXPECT_FALSE(shm.Open(0, FALSE));
}

// The helper side runs as a program of its own next to this test executable.
TEST(IPCSharedMem, RequestAndResponseBetweenProcesses)
{
    const CStringA name = UniqueName("rr");
    char self[4096] = {};
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof(self) - 1);
    ASSERT_GT(length, 0);
    std::string peer(self, static_cast<size_t>(length));
    peer = peer.substr(0, peer.rfind('/') + 1) + "ipcsharedmem_peer";
    const std::string parentId = std::to_string(::getpid());
    char* const argv[] = {peer.data(), const_cast<char*>(name.GetString()), const_cast<char*>(parentId.c_str()),
                          nullptr};
    pid_t child = -1;
    ASSERT_EQ(::posix_spawn(&child, peer.c_str(), nullptr, nullptr, argv, environ), 0) << peer;

    CIPCSharedMem requester(nullptr, name);
    ASSERT_TRUE(requester.Open(10000, TRUE));
    EXPECT_EQ(requester.GetOtherParty(), static_cast<DWORD>(child));
    // Only the owner may use the segment.
    struct stat info {};
    ASSERT_EQ(::stat((std::string("/dev/shm/") + name.GetString()).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    CStringArray args;
    args.Add(L"copy");
    args.Add(L"a \"b\" c");
    const std::vector<BYTE> bytes(300, 7);
    ASSERT_TRUE(requester.SendCommand(args, bytes.data(), static_cast<DWORD>(bytes.size())));
    DWORD response = 0;
    ASSERT_TRUE(requester.ReadResponse(response, 10000));
    EXPECT_EQ(response, 1300u);
    CStringArray done;
    done.Add(L"quit");
    EXPECT_TRUE(requester.SendCommand(done));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // The helper has gone: a wait ends after one more look-up.
    EXPECT_FALSE(requester.ReadResponse(response, 600000));
}

TEST(IPCSharedMem, SlotRuleAndLimits)
{
    const CStringA name = UniqueName("slot");
    CIPCSharedMem creator(nullptr, name);
    ASSERT_TRUE(creator.Create(static_cast<DWORD>(::getpid())));
    CIPCSharedMem opener(nullptr, name);
    ASSERT_TRUE(opener.Open(0, TRUE));
    EXPECT_EQ(opener.GetOtherParty(), static_cast<DWORD>(::getpid()));

    CMemFile out(1024);
    EXPECT_FALSE(opener.Read(4, out, 600000, TRUE));
    CStringArray args;
    args.Add(L"x");
    EXPECT_TRUE(opener.SendCommand(args));
    EXPECT_FALSE(opener.SendCommand(args));  // the first is still unread
    ASSERT_TRUE(creator.Read(CIPCSharedMem::SLOT_COMMAND, out, 0, TRUE));
    EXPECT_TRUE(opener.SendCommand(args));

    std::vector<BYTE> big(CIPCSharedMem::kRecordSize + 1, 1);
    CStringArray none;
    EXPECT_FALSE(opener.SendCommand(none, big.data(), static_cast<DWORD>(big.size())));
    ASSERT_TRUE(creator.Read(CIPCSharedMem::SLOT_COMMAND, out, 0, TRUE));
    EXPECT_TRUE(opener.SendCommand(none, big.data(), CIPCSharedMem::kRecordSize));
    ASSERT_TRUE(creator.Read(CIPCSharedMem::SLOT_TOOL_BUFFER, out, 0, TRUE));
    EXPECT_EQ(out.GetLength(), CIPCSharedMem::kRecordSize);

    // A response is removed by its reader.
    DWORD value = 0;
    ASSERT_TRUE(creator.SendResponse(42));
    ASSERT_TRUE(opener.ReadResponse(value, 0));
    EXPECT_EQ(value, 42u);
    EXPECT_FALSE(opener.ReadResponse(value, 0));

    CIPCSharedMem missing(nullptr, UniqueName("missing"));
    EXPECT_FALSE(missing.Open(0, FALSE));
}

TEST(IPCSharedMem, CommandDecodingRejectsLies)
{
    CMemFile file(1024);
    CArchive ar(&file, CArchive::store);
    ar << static_cast<std::uint32_t>(0x7FFFFFFF);
    ar.Close();
    file.SeekToBegin();
    CStringArray args;
    EXPECT_FALSE(CIPCSharedMem::GetCommand(file, args, nullptr));
    EXPECT_EQ(args.GetSize(), 0);
}
