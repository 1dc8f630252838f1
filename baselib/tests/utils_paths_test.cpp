// Path texts, the path of an open file, file times and size texts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "baselib/sysinfo/utils.h"
#include "testsupport/files.h"
#include "platform/file.h"
#include "platform/timeutil.h"

namespace {

using qortest::TempFolder;

struct TextCase {
    const wchar_t* input;
    const wchar_t* expected;
};

TEST(UtilsPaths, FilePrettyNormalisesSeparatorsAndDropsLongPathPrefixes)
{
    const TextCase cases[] = {
        {L"", L""},
        {L"C:/data/a.txt", L"C:/data/a.txt"},
        {L"C:\\data\\a.txt", L"C:/data/a.txt"},
        {L"C:\\data\\", L"C:\\data\\"},  // ends with a separator: unchanged
        {L"/var/log/", L"/var/log/"},
        {L"/a//b\\\\c", L"/a/b/c"},
        {L"\\\\srv\\share\\name.", L"//srv/share/name."},
        {L"\\\\srv\\\\share\\\\x", L"//srv/share/x"},
        {L"\\\\?\\C:\\x\\y", L"C:/x/y"},
        {L"\\\\?\\unc\\srv\\share\\f", L"//srv/share/f"},
        {L"relative\\name", L"relative/name"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(CUtils::PathMakeFilePretty(c.input), CString(c.expected)) << c.input;

    // No length limit to escape: a long path gets no prefix.
    const CString longPath = L"/data/" + CString(L'x', 300);
    EXPECT_EQ(CUtils::PathMakeFilePretty(longPath), longPath);
}

TEST(UtilsPaths, FolderPrettyEndsWithExactlyOneSeparator)
{
    const TextCase cases[] = {
        {L"", L""},
        {L"C:\\data", L"C:/data/"},
        {L"C:\\data\\", L"C:/data/"},
        {L"C:\\data\\\\", L"C:/data/"},
        {L"/var//log", L"/var/log/"},
        {L"/", L"/"},
        {L"\\\\srv\\share", L"//srv/share/"},
        {L"C:", L"C:/"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(CUtils::PathMakeFolderPretty(c.input), CString(c.expected)) << c.input;
}

TEST(UtilsPaths, CombinePutsOneSeparatorInTheStyleOfTheFirstPart)
{
    struct Case {
        const wchar_t* first;
        const wchar_t* second;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {L"C:\\a\\", L"\\b", L"C:\\a\\b"},
        {L"C:\\a", L"b", L"C:\\a\\b"},
        {L"/a", L"b", L"/a/b"},
        {L"/a/", L"/b", L"/a/b"},
        {L"/a/", L"\\b", L"/a/b"},
        {L"/a", L"", L"/a/"},
        {L"", L"b", L"/b"},
        {L"rel", L"b\\c", L"rel/b\\c"},  // the second part is taken as it is
    };
    for (const Case& c : cases)
        EXPECT_EQ(CUtils::PathCombineW(c.first, c.second), CString(c.expected)) << c.first << L" + " << c.second;
}

TEST(UtilsPaths, FileSizeTextsPerUnit)
{
    struct Case {
        ULONGLONG count;
        FileSizeUnits units;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {0, FSU_Bytes, L"0 bytes"},
        {1023, FSU_Bytes, L"1023 bytes"},
        {1024, FSU_Bytes, L"1.00 KB"},
        {1536, FSU_Bytes, L"1.50 KB"},
        {1, FSU_MegaBytes, L"1.00 MB"},
        {1536, FSU_Bits, L"1.50 Kb"},
        {1023, FSU_Bits, L"1023 bits"},
        {3, FSU_MegaBits, L"3.00 Mb"},
        {(1ULL << 30) + (1ULL << 29), FSU_Bytes, L"1.50 GB"},
        {1ULL << 40, FSU_Bytes, L"1.00 TB"},
        {2048, FSU_MegaBytes, L"2.00 GB"},
        // The whole-kilobyte step before the last division, as shown.
        {(1ULL << 20) + 1023, FSU_Bytes, L"1.00 MB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CUtils::FormatFileSize(c.count, c.units), CString(c.expected)) << c.count;
}

TEST(UtilsPaths, FinalPathOfAnOpenFileAndRefusedHandles)
{
    TempFolder dir;
    qortest::WriteAll(dir.Path() / "name.txt", "x");
    CFile file;
    ASSERT_TRUE(file.Open(dir.Wide("name.txt").c_str(), CFile::modeRead));
    char* real = ::realpath((dir.Path() / "name.txt").c_str(), nullptr);
    ASSERT_NE(real, nullptr);
    const CString expected(platform::Utf8ToWide(real).c_str());
    std::free(real);

    CString vista;
    CString xp;
    EXPECT_TRUE(CUtils::GetFinalPathNameByHandleVista(file.m_hFile, vista).IsSuccess());
    EXPECT_TRUE(CUtils::GetFinalPathNameByHandleXP(file.m_hFile, xp).IsSuccess());
    EXPECT_EQ(vista, expected);
    EXPECT_EQ(xp, expected);

    CString untouched(L"keep");
    EXPECT_EQ(CUtils::GetFinalPathNameByHandleVista(nullptr, untouched).GetCode(), static_cast<LONG>(0x80070006));
    EXPECT_EQ(CUtils::GetFinalPathNameByHandleVista(INVALID_HANDLE_VALUE, untouched).GetCode(),
              static_cast<LONG>(0x80070006));
    const int closedFd = ::dup(file.GetDescriptor());
    ::close(closedFd);
    EXPECT_EQ(CUtils::GetFinalPathNameByHandleXP(reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(closedFd)), untouched)
                  .GetCode(),
              static_cast<LONG>(0x80070006));

    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    EXPECT_EQ(CUtils::GetFinalPathNameByHandleVista(reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(fds[0])),
                                                    untouched)
                  .GetCode(),
              static_cast<LONG>(0x80070002));
    ::close(fds[0]);
    ::close(fds[1]);
    EXPECT_EQ(untouched, CString(L"keep"));
}

TEST(UtilsPaths, TimeToFileTimeIsTheSameInstant)
{
    FILETIME ft{};
    ASSERT_TRUE(CUtils::CTime2FILETIME(CQorTime(static_cast<std::int64_t>(1700000000)), ft).IsSuccess());
    EXPECT_EQ(platform::FileTimeToUInt64(ft), 1700000000ULL * 10000000ULL + platform::kFileTimeUnixEpoch);

    FILETIME untouched{1, 2};
    EXPECT_EQ(CUtils::CTime2FILETIME(CQorTime(static_cast<std::int64_t>(-5)), untouched).GetCode(),
              static_cast<LONG>(0x80070057));
    EXPECT_EQ(untouched.dwLowDateTime, 1u);
    EXPECT_EQ(untouched.dwHighDateTime, 2u);
}

}  // namespace
