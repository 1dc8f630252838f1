// CAccessMsk and CanDo on real files and folders with different modes. Root
// passes every read and write check, so those expectations adapt to it.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "baselib/security/accessmsk.h"
#include "testsupport/files.h"
#include "platform/winerror.h"

namespace {

namespace fs = std::filesystem;

CString W(const fs::path& p)
{
    return CString(platform::Utf8ToWide(p.string()).c_str());
}

}  // namespace

TEST(AccessMsk, TestFunctionsOnMasks)
{
    struct Case {
        DWORD mask;
        BOOL read, write, del, writeAttr, readAttr;
    } cases[] = {
        {0x1F01FF, TRUE, TRUE, TRUE, TRUE, TRUE},
        {0x10000000, TRUE, TRUE, TRUE, FALSE, FALSE},
        {0x100, FALSE, FALSE, FALSE, TRUE, FALSE},
        {0x80, FALSE, FALSE, FALSE, FALSE, TRUE},
        {0x80000000, TRUE, FALSE, FALSE, FALSE, FALSE},
        {0x2, FALSE, TRUE, FALSE, FALSE, FALSE},
        // Bit 0x4 (append) counts for reading as well as for writing.
        {0x4, TRUE, TRUE, FALSE, FALSE, FALSE},
        {0x40, FALSE, FALSE, TRUE, FALSE, FALSE},
        {0, FALSE, FALSE, FALSE, FALSE, FALSE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CanRead(c.mask), c.read) << std::hex << c.mask;
        EXPECT_EQ(CanWrite(c.mask), c.write) << std::hex << c.mask;
        EXPECT_EQ(CanDelete(c.mask), c.del) << std::hex << c.mask;
        EXPECT_EQ(CanWriteAttributes(c.mask), c.writeAttr) << std::hex << c.mask;
        EXPECT_EQ(CanReadAttributes(c.mask), c.readAttr) << std::hex << c.mask;
    }
    CString name;
    CanDelete(0, &name);
    EXPECT_EQ(name, CString(L"CanDelete"));
}

TEST(AccessMsk, MissingItemsAndBadUserType)
{
    qortest::TempFolder folder;
    CAccessMsk missingFile(W(folder.Path() / "nope.txt"), nullptr);
    EXPECT_EQ(missingFile.Init(CAccessMsk::CURRENT_USER).GetCode(), CQorError(ERROR_FILE_NOT_FOUND).GetCode());
    CAccessMsk missingPath(W(folder.Path() / "no" / "such" / "file"), nullptr);
    EXPECT_EQ(missingPath.Init(CAccessMsk::CURRENT_USER).GetCode(), CQorError(ERROR_PATH_NOT_FOUND).GetCode());
    EXPECT_EQ(missingPath.GetMask(), 0u);

    qortest::WriteAll(folder.Path() / "f", "x");
    CAccessMsk bad(W(folder.Path() / "f"), nullptr);
    EXPECT_EQ(bad.Init(2).GetCode(), E_INVALIDARG);
}

TEST(AccessMsk, ModesGiveRights)
{
    qortest::TempFolder folder;
    const bool root = ::geteuid() == 0;
    const fs::path file = folder.Path() / "file.txt";
    qortest::WriteAll(file, "data");

    struct Case {
        mode_t mode;
        bool read, write;
    } cases[] = {{0600, true, true}, {0400, true, false}, {0200, false, true}, {0000, false, false}};
    for (const Case& c : cases) {
        ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
        for (int type : {CAccessMsk::CURRENT_PROCESS, CAccessMsk::CURRENT_USER}) {
            CAccessMsk access(W(file), nullptr);
            ASSERT_TRUE(access.Init(type).IsSuccess());
            EXPECT_EQ(CanRead(access.GetMask()) != FALSE, c.read || root) << std::oct << c.mode;
            EXPECT_EQ(CanWrite(access.GetMask()) != FALSE, c.write || root) << std::oct << c.mode;
            EXPECT_TRUE(CanReadAttributes(access.GetMask()));
            EXPECT_TRUE(CanWriteAttributes(access.GetMask()));  // we own it
            EXPECT_TRUE(CanDelete(access.GetMask()));           // folder is ours and writable
        }
    }

    // A read-only folder protects its items from deletion.
    const fs::path locked = folder.Path() / "locked";
    fs::create_directory(locked);
    qortest::WriteAll(locked / "item", "x");
    ASSERT_EQ(::chmod(locked.c_str(), 0500), 0);
    CAccessMsk item(W(locked / "item"), nullptr);
    ASSERT_TRUE(item.Init(CAccessMsk::CURRENT_PROCESS).IsSuccess());
    EXPECT_EQ(CanDelete(item.GetMask()) != FALSE, root);
    ::chmod(locked.c_str(), 0700);
}

TEST(AccessMsk, CanDoBuildsEachObjectOnce)
{
    qortest::TempFolder folder;
    const fs::path file = folder.Path() / "f";
    qortest::WriteAll(file, "x");
    CAccessMsk* user = nullptr;
    CAccessMsk* process = nullptr;
    BOOL elevate = FALSE;
    EXPECT_TRUE(CanDo(W(file), CanRead, &elevate, nullptr, &user, &process));
    ASSERT_NE(user, nullptr);
    ASSERT_NE(process, nullptr);
    CAccessMsk* firstUser = user;
    CAccessMsk* firstProcess = process;
    EXPECT_TRUE(CanDo(W(file), CanWrite, &elevate, nullptr, &user, &process));
    EXPECT_EQ(user, firstUser);
    EXPECT_EQ(process, firstProcess);
    EXPECT_FALSE(elevate);
    delete user;
    delete process;

    // A missing item: the mask cannot be read, so the answer is "allowed,
    // with more rights".
    user = process = nullptr;
    EXPECT_TRUE(CanDo(W(folder.Path() / "missing"), CanRead, &elevate, nullptr, &user, &process));
    EXPECT_TRUE(elevate);
    delete user;
    delete process;

    if (::geteuid() != 0) {
        ASSERT_EQ(::chmod(file.c_str(), 0200), 0);
        user = process = nullptr;
        elevate = FALSE;
        EXPECT_FALSE(CanDo(W(file), CanRead, &elevate, nullptr, &user, &process));
        EXPECT_FALSE(elevate);
        delete user;
        delete process;
    }
}
