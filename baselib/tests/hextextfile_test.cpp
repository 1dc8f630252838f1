// Whole files to hexadecimal text files and back, on real temporary files.
#include <gtest/gtest.h>

#include <string>

#include "baselib/buffers/hextextfile.h"
#include "testsupport/files.h"

namespace {

using qortest::ReadAll;
using qortest::TempFolder;
using qortest::WriteAll;

CString PathIn(const TempFolder& dir, const std::string& name)
{
    return CString(dir.Wide(name).c_str());
}

TEST(HexTextFile, NarrowAndWideForms)
{
    TempFolder dir;
    const std::string data("\x00\x9F\xA0\xFF", 4);
    WriteAll(dir.Path() / "data.bin", data);
    CString error(L"untouched");

    ASSERT_TRUE(Bin2CharFile(PathIn(dir, "data.bin"), PathIn(dir, "narrow.txt"), error));
    EXPECT_EQ(ReadAll(dir.Path() / "narrow.txt"), "009fa0ff");
    ASSERT_TRUE(Bin2WCharFile(PathIn(dir, "data.bin"), PathIn(dir, "wide.txt"), error));
    EXPECT_EQ(ReadAll(dir.Path() / "wide.txt"), std::string("0\0000\0009\000f\000a\0000\000f\000f\0", 16));
    EXPECT_EQ(error, CString(L"untouched"));

    ASSERT_TRUE(Char2BinFile(PathIn(dir, "narrow.txt"), PathIn(dir, "back1.bin"), error));
    EXPECT_EQ(ReadAll(dir.Path() / "back1.bin"), data);
    ASSERT_TRUE(TCHAR2BinFile(PathIn(dir, "wide.txt"), PathIn(dir, "back2.bin"), error));
    EXPECT_EQ(ReadAll(dir.Path() / "back2.bin"), data);
}

TEST(HexTextFile, TwoBytesMakeEightWithoutByteOrderMark)
{
    TempFolder dir;
    WriteAll(dir.Path() / "two.bin", "\x12\xAB");
    CString error;
    ASSERT_TRUE(Bin2TCHARFile(PathIn(dir, "two.bin"), PathIn(dir, "two.txt"), error));
    EXPECT_EQ(ReadAll(dir.Path() / "two.txt"), std::string("1\0002\000a\000b\0", 8));
}

TEST(HexTextFile, LargerFilesRoundTripAcrossPieces)
{
    TempFolder dir;
    std::string data(10007, '\0');
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 31 + 7);
    WriteAll(dir.Path() / "big.bin", data);
    CString error;
    ASSERT_TRUE(Bin2WCharFile(PathIn(dir, "big.bin"), PathIn(dir, "big.txt"), error));
    EXPECT_EQ(ReadAll(dir.Path() / "big.txt").size(), 4 * data.size());
    ASSERT_TRUE(WChar2BinFile(PathIn(dir, "big.txt"), PathIn(dir, "big.out"), error));
    EXPECT_EQ(ReadAll(dir.Path() / "big.out"), data);
}

TEST(HexTextFile, InvalidSourceSizes)
{
    TempFolder dir;
    WriteAll(dir.Path() / "three.txt", "abc");
    WriteAll(dir.Path() / "six.txt", std::string("a\0b\0c\0", 6));
    CString error;
    EXPECT_FALSE(Char2BinFile(PathIn(dir, "three.txt"), PathIn(dir, "out.bin"), error));
    EXPECT_EQ(error, L"File '" + PathIn(dir, "three.txt") + L"' has an invalid size: 3");
    EXPECT_FALSE(WChar2BinFile(PathIn(dir, "six.txt"), PathIn(dir, "out.bin"), error));
    EXPECT_EQ(error, L"File '" + PathIn(dir, "six.txt") + L"' has an invalid size: 6");
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "out.bin"));
}

TEST(HexTextFile, MalformedDigitsDecodeToFNibbles)
{
    TempFolder dir;
    WriteAll(dir.Path() / "odd.txt", "zz0gAE");
    CString error;
    ASSERT_TRUE(Char2BinFile(PathIn(dir, "odd.txt"), PathIn(dir, "odd.bin"), error));
    EXPECT_EQ(ReadAll(dir.Path() / "odd.bin"), "\xFF\x0F\xAE");
}

TEST(HexTextFile, ALongerDestinationIsReplacedWhole)
{
    TempFolder dir;
    WriteAll(dir.Path() / "data.bin", "\x01");
    WriteAll(dir.Path() / "out.txt", "an older and much longer content");
    CString error;
    ASSERT_TRUE(Bin2CharFile(PathIn(dir, "data.bin"), PathIn(dir, "out.txt"), error));
    EXPECT_EQ(ReadAll(dir.Path() / "out.txt"), "01");
}

TEST(HexTextFile, FailuresCarryTheErrorText)
{
    TempFolder dir;
    CString error;
    EXPECT_FALSE(Bin2CharFile(PathIn(dir, "missing.bin"), PathIn(dir, "out.txt"), error));
    EXPECT_NE(error.Find(L"80070002"), -1) << CStringA(error).GetString();
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "out.txt"));

    // An empty file cannot be mapped, so it cannot be converted.
    WriteAll(dir.Path() / "empty.bin", "");
    error.Empty();
    EXPECT_FALSE(Bin2CharFile(PathIn(dir, "empty.bin"), PathIn(dir, "out.txt"), error));
    EXPECT_FALSE(error.IsEmpty());

    // Converting a file onto itself is refused by the share modes.
    WriteAll(dir.Path() / "self.bin", "\x01\x02");
    error.Empty();
    EXPECT_FALSE(Bin2CharFile(PathIn(dir, "self.bin"), PathIn(dir, "self.bin"), error));
    EXPECT_FALSE(error.IsEmpty());
    EXPECT_EQ(ReadAll(dir.Path() / "self.bin"), "\x01\x02");
}

}  // namespace
