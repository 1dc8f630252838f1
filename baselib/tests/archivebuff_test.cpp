// Archives over smart buffers, the encrypted-string buffers and the code-page
// converters. Byte forms are pinned with fixtures.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "baselib/buffers/archivebuff.h"
#include "baselib/buffers/codepageconvert.h"
#include "baselib/buffers/encryptedbuffer.h"
#include "platform/textconv.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes Used(const CSmartBuffer& b)
{
    const unsigned char* p = b;
    return p ? Bytes(p, p + b.GetUsedSize()) : Bytes();
}

// One small record: version byte, an int, a wide string.
void StoreRecord(CArchive& ar, int value, const CString& text)
{
    ar << static_cast<BYTE>(0) << value << text;
}

void LoadRecord(CArchive& ar, int& value, CString& text)
{
    BYTE version = 0xFF;
    ar >> version >> value >> text;
    ASSERT_EQ(version, 0);
}

TEST(ArchiveBuff, StoresTheArchiveFormAndLoadsItBack)
{
    CSmartBuffer buffer;
    {
        CArchiveBuff ar(buffer, CArchive::store);
        EXPECT_EQ(buffer.GetUsedSize(), 0);  // the memory belongs to the archive meanwhile
        StoreRecord(ar, 7, L"ab");
        ar.Close();
    }
    EXPECT_EQ(Used(buffer), (Bytes{0, 7, 0, 0, 0, 0xFF, 0xFE, 0xFF, 2, 'a', 0, 'b', 0}));
    EXPECT_EQ(buffer.GetWritePointer(), 13);
    EXPECT_EQ(buffer.GetReadPointer(), 0);
    EXPECT_EQ(buffer.IsExternal(), 0);

    int value = 0;
    CString text;
    {
        CArchiveBuff ar(&buffer, CArchive::load);
        LoadRecord(ar, value, text);
        ar.Close();
        ar.Close();  // a second close does nothing
    }
    EXPECT_EQ(value, 7);
    EXPECT_EQ(text, CString(L"ab"));
    EXPECT_EQ(buffer.GetReadPointer(), buffer.GetUsedSize());
    EXPECT_EQ(Used(buffer).size(), 13u);  // loading leaves the bytes in place
}

TEST(ArchiveBuff, StoringAppendsAfterExistingBytes)
{
    CSmartBuffer buffer(16);
    const unsigned char head[5] = {1, 2, 3, 4, 5};
    ASSERT_EQ(buffer.Write(head, 5), 1);
    ASSERT_EQ(buffer.SetReadPointer(2, SMART_BUFFER_BEGIN), 1);
    {
        CArchiveBuff ar(buffer, CArchive::store);
        ar << static_cast<WORD>(0xBEEF);
        // No Close: the destructor gives the memory back too.
    }
    EXPECT_EQ(Used(buffer), (Bytes{1, 2, 3, 4, 5, 0xEF, 0xBE}));
    EXPECT_EQ(buffer.GetReadPointer(), 0);
    EXPECT_EQ(buffer.GetWritePointer(), 7);
}

TEST(ArchiveBuff, ConsecutiveArchivesReadConsecutiveObjects)
{
    boost::intrusive_ptr<CSmartBuffer> buffer(new CSmartBuffer(8));
    for (int i = 0; i < 2; ++i) {
        CArchiveBuff ar(buffer, CArchive::store);
        StoreRecord(ar, 100 + i, i == 0 ? CString(L"first") : CString(L"second"));
        ar.Close();
    }
    const int firstSize = 1 + 4 + 4 + 10;
    for (int i = 0; i < 2; ++i) {
        int value = 0;
        CString text;
        CArchiveBuff ar(buffer, CArchive::load);
        LoadRecord(ar, value, text);
        ar.Close();
        EXPECT_EQ(value, 100 + i);
        EXPECT_EQ(text, i == 0 ? CString(L"first") : CString(L"second"));
        if (i == 0) {
            EXPECT_EQ(buffer->GetReadPointer(), firstSize);  // read-ahead was given back
        }
    }
    EXPECT_EQ(buffer->GetReadPointer(), buffer->GetUsedSize());
}

TEST(ArchiveBuff, LargeContentGrowsThroughTheMemoryFile)
{
    CSmartBuffer buffer(8);
    std::vector<unsigned char> payload(300000);
    for (std::size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<unsigned char>(i * 7);
    {
        CArchiveBuff ar(buffer, CArchive::store);
        ar << static_cast<DWORD>(payload.size());
        ar.Write(payload.data(), static_cast<UINT>(payload.size()));
        ar.Close();
    }
    ASSERT_EQ(buffer.GetUsedSize(), 300004);
    EXPECT_GE(buffer.GetTotalAllocatedSize(), buffer.GetUsedSize());
    DWORD count = 0;
    std::vector<unsigned char> back(payload.size());
    {
        CArchiveBuff ar(buffer, CArchive::load);
        ar >> count;
        ar.EnsureRead(back.data(), count);
        ar.Close();
    }
    EXPECT_EQ(back, payload);
    // The buffer is an ordinary owned buffer afterwards.
    EXPECT_EQ(buffer.Write(payload.data(), 10), 1);
}

TEST(ArchiveBuff, TruncatedInputRaisesEndOfFileWithoutAllocating)
{
    CSmartBuffer buffer;
    // A wide string that claims 0x7FFFFFFE units, followed by nothing.
    const unsigned char claim[] = {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0x7F};
    ASSERT_EQ(buffer.Write(claim, static_cast<int>(sizeof claim)), 1);
    bool raised = false;
    try {
        CArchiveBuff ar(buffer, CArchive::load);
        CString text;
        ar >> text;
    } catch (CArchiveException* e) {
        raised = e->m_cause == CArchiveException::endOfFile;
        e->Delete();
    }
    EXPECT_TRUE(raised);
    EXPECT_EQ(buffer.GetUsedSize(), static_cast<int>(sizeof claim));
}

TEST(ArchiveBuff, StoringOverExternalMemoryIsRefused)
{
    unsigned char memory[16] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6};
    CSmartBuffer buffer(8);
    buffer.Attach(memory, 16, 1);
    bool refused = false;
    try {
        CArchiveBuff ar(buffer, CArchive::store);
        ar << 1;
    } catch (CArchiveException* e) {
        refused = true;
        e->Delete();
    }
    EXPECT_TRUE(refused);
    EXPECT_EQ(static_cast<const unsigned char*>(buffer), memory);
    EXPECT_EQ(buffer.IsExternal(), 1);
    EXPECT_EQ(buffer.GetUsedSize(), 16);
    EXPECT_EQ(memory[0], 9);
    EXPECT_EQ(buffer.DetachFile(0), nullptr);

    // Loading from external memory is fine.
    int value = 0;
    {
        CArchiveBuff ar(buffer, CArchive::load);
        ar >> value;
    }
    EXPECT_EQ(value, 0x06070809);
    EXPECT_EQ(buffer.GetReadPointer(), 4);
}

TEST(ArchiveBuff, NullBufferIsAnInvalidArgument)
{
    bool raised = false;
    try {
        CArchiveBuff ar(static_cast<CSmartBuffer*>(nullptr), CArchive::load);
    } catch (CInvalidArgException* e) {
        raised = true;
        e->Delete();
    }
    EXPECT_TRUE(raised);
}

// --- encrypted strings

QOR_KEY_ENC<8> TestKey()
{
    QOR_KEY_ENC<8> key;
    const BYTE bytes[8] = {0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1};
    std::memcpy(key.key, bytes, 8);
    return key;
}

TEST(EncryptedBuffer, SizesLayoutAndRoundTrip)
{
    struct Case {
        const wchar_t* text;
        int size;
    };
    const Case cases[] = {{L"", 8}, {L"1234567", 8}, {L"12345678", 16}, {L"caf\u00e9", 8}};
    const QOR_KEY_ENC<8> key = TestKey();
    for (const Case& c : cases) {
        boost::intrusive_ptr<CSmartBuffer> buffer = CreateEncryptedBufferFromString(key, c.text, CP_UTF8);
        ASSERT_TRUE(buffer) << c.size;
        EXPECT_EQ(buffer->GetUsedSize(), c.size);
        EXPECT_EQ(buffer->GetTotalAllocatedSize(), c.size);
        EXPECT_EQ(buffer->GetWritePointer(), 0);
        EXPECT_EQ(buffer->GetReadPointer(), 0);

        // The plain text under the cipher: UTF-8 bytes, then zeros to the block.
        std::vector<BYTE> plain(static_cast<std::size_t>(c.size));
        ASSERT_EQ(QorDESDecrypt8NoAlloc(key, buffer->GetReadBuffer(0), c.size, plain.data()), 1);
        const std::string utf8 = platform::WideToUtf8(c.text);
        std::vector<BYTE> expected(static_cast<std::size_t>(c.size), 0);
        std::memcpy(expected.data(), utf8.data(), utf8.size());
        EXPECT_EQ(plain, expected);

        EXPECT_EQ(CreateStringFromEncryptedBuffer(key, buffer->GetReadBuffer(0), c.size, CP_UTF8), CStringW(c.text));
    }
}

TEST(EncryptedBuffer, LengthsThatAreNotWholeBlocksGiveEmptyText)
{
    const QOR_KEY_ENC<8> key = TestKey();
    boost::intrusive_ptr<CSmartBuffer> buffer = CreateEncryptedBufferFromString(key, L"a text of some length", CP_UTF8);
    ASSERT_TRUE(buffer);
    ASSERT_EQ(buffer->GetUsedSize(), 24);
    EXPECT_TRUE(CreateStringFromEncryptedBuffer(key, buffer->GetReadBuffer(0), 12, CP_UTF8).IsEmpty());
    EXPECT_TRUE(CreateStringFromEncryptedBuffer(key, buffer->GetReadBuffer(0), -8, CP_UTF8).IsEmpty());
    EXPECT_TRUE(CreateStringFromEncryptedBuffer(key, nullptr, 8, CP_UTF8).IsEmpty());
    // A wrong key decrypts to something, never past the buffer.
    QOR_KEY_ENC<8> other = key;
    other.key[0] ^= 0x55;
    CStringW garbled = CreateStringFromEncryptedBuffer(other, buffer->GetReadBuffer(0), 24, CP_UTF8);
    EXPECT_LE(garbled.GetLength(), 24);
}

// --- code pages

TEST(CodePageConvert, ConvertsByCodePage)
{
    EXPECT_EQ(ConvertToStringA(CStringW(L"\u00e9"), CP_UTF8), CStringA("\xC3\xA9"));
    EXPECT_EQ(ConvertToStringW(CStringA("\xC3\xA9"), CP_UTF8), CStringW(L"\u00e9"));
    EXPECT_EQ(ConvertToStringA(CStringW(L"\u00e9\u20ac"), 1252), CStringA("\xE9\x80"));
    EXPECT_EQ(ConvertToStringA(CStringW(L"\u0416"), 1252), CStringA("?"));  // not in the page
    EXPECT_EQ(ConvertToStringA(CStringW(L"\u0416"), 1251), CStringA("\xC6"));
    EXPECT_EQ(ConvertToStringW(CStringA("\xC6"), 1251), CStringW(L"\u0416"));
    // A lone byte that is not UTF-8 becomes the replacement character.
    EXPECT_EQ(ConvertToStringW(CStringA("a\xFF"), CP_UTF8), CStringW(L"a\uFFFD"));
    // Embedded zeros are part of the text.
    EXPECT_EQ(ConvertToStringA(L"a\0b", 3, CP_UTF8).GetLength(), 3);
}

TEST(CodePageConvert, UnconvertibleInputGivesEmptyText)
{
    EXPECT_TRUE(ConvertToStringA(nullptr, 3, CP_UTF8).IsEmpty());
    EXPECT_TRUE(ConvertToStringA(L"abc", 0, CP_UTF8).IsEmpty());
    EXPECT_TRUE(ConvertToStringA(L"abc", -1, CP_UTF8).IsEmpty());
    EXPECT_TRUE(ConvertToStringW(nullptr, 3, CP_UTF8).IsEmpty());
    EXPECT_TRUE(ConvertToStringW("abc", 0, CP_UTF8).IsEmpty());
    EXPECT_TRUE(ConvertToStringA(CStringW(L"abc"), 54321).IsEmpty());
    EXPECT_TRUE(ConvertToStringW(CStringA("abc"), 54321).IsEmpty());
    EXPECT_TRUE(ConvertToStringA(CStringW(L"abc"), 1200).IsEmpty());
}

}  // namespace
