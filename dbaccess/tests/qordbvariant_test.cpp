#include <gtest/gtest.h>

#include <vector>

#include "dbaccess/core/qordbvariant.h"
#include "platform/archive.h"
#include "platform/file.h"

namespace {
std::vector<BYTE> Store(CQorDBVariant& v, CQorError& result)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        result = v.SerializeQor(ar);
        ar.Close();
    }
    std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    if (!bytes.empty())
        file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

CQorError Load(const std::vector<BYTE>& bytes, CQorDBVariantPtr& out)
{
    CMemFile file;
    if (!bytes.empty())
        file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    return CQorDBVariant::ConstructFromArchive(ar, out);
}
}  // namespace

TEST(QorDBVariant, TextFormsOfIntegersAndBooleans)
{
    CString text;
    EXPECT_EQ(1, CDBVariant2String(CQorDBVariant(5), text));
    EXPECT_EQ(CString(L"True"), text);
    EXPECT_EQ(1, CDBVariant2String(CQorDBVariant(0), text));
    EXPECT_EQ(CString(L"False"), text);
    EXPECT_EQ(CString(L"5"), CQorDBVariant(5).GetAsDBString());
    EXPECT_EQ(CString(L"'O'Brien'"), CQorDBVariant(CString(L"O'Brien")).GetAsDBString());
    EXPECT_EQ(CString(L"123456789012"), CDBVariant2StringDef(CQorDBVariant(123456789012LL), L"d"));
}

TEST(QorDBVariant, NumericConversionsOfText)
{
    int value = 99;
    EXPECT_EQ(1, CDBVariant2int(CQorDBVariant(CString(L" 42abc")), value));
    EXPECT_EQ(42, value);
    EXPECT_EQ(0, CDBVariant2int(CQorDBVariant(CString(L"abc")), value));
    EXPECT_EQ(0, value);
    value = 99;
    EXPECT_EQ(0, CDBVariant2int(CQorDBVariant(), value));
    EXPECT_EQ(99, value);
    EXPECT_EQ(7, CDBVariant2intDef(CQorDBVariant(CString(L"abc")), 7));
    EXPECT_DOUBLE_EQ(12.5, CDBVariant2doubleDef(CQorDBVariant(CStringA("12.5")), 0));
    EXPECT_EQ(-1, CDBVariant2intDef(CQorDBVariant(-1.9), 0));
}

TEST(QorDBVariant, CopyIsDeepAndMoveEmptiesTheSource)
{
    boost::intrusive_ptr<CSmartBuffer> buffer(new CSmartBuffer(64));
    const unsigned char bytes[] = {1, 2, 3};
    buffer->Write(bytes, 3);
    CQorDBVariant binary(buffer);
    CQorDBVariant copy(binary);
    ASSERT_EQ(DBVT_BINARY, copy.m_dwType);
    ASSERT_NE(buffer.get(), copy.GetBinaryValue().get());
    EXPECT_EQ(3, copy.GetBinaryValue()->GetUsedSize());
    EXPECT_EQ(0, memcmp(bytes, copy.GetBinaryValue()->GetReadBuffer(0), 3));
    CQorDBVariant moved(std::move(binary));
    EXPECT_EQ(DBVT_NULL, binary.m_dwType);
    EXPECT_EQ(buffer.get(), moved.GetBinaryValue().get());

    CQorDBVariant text(CString(L"abc"));
    CQorDBVariant textCopy;
    textCopy = text;
    text = CQorDBVariant(1.5);
    EXPECT_EQ(CString(L"'abc'"), textCopy.GetAsDBString());
}

TEST(QorDBVariant, SerializedBytesAndRoundTrip)
{
    CQorError result;
    CQorDBVariant wide(CString(L"abc"));
    std::vector<BYTE> bytes = Store(wide, result);
    ASSERT_TRUE(result.IsSuccess());
    std::vector<BYTE> expected = {0, 11, 0, 0, 0, 0xFF, 0xFE, 0xFF, 3, 'a', 0, 'b', 0, 'c', 0};
    EXPECT_EQ(expected, bytes);

    // SQL NULL is stored as its tag alone (queued statements carry it).
    CQorDBVariant null;
    std::vector<BYTE> nullBytes = Store(null, result);
    EXPECT_TRUE(result.IsSuccess());
    EXPECT_EQ((std::vector<BYTE>{0, 0, 0, 0, 0}), nullBytes);
    CQorDBVariant unknown;
    unknown.m_dwType = 12;
    Store(unknown, result);
    EXPECT_EQ(static_cast<LONG>(0x80004001u), result.GetCode());
    unknown.m_dwType = DBVT_NULL;

    std::vector<CQorDBVariant*> values = {new CQorDBVariant(7L), new CQorDBVariant(static_cast<short>(-3)),
                                          new CQorDBVariant(static_cast<unsigned char>(200)),
                                          new CQorDBVariant(2.25), new CQorDBVariant(-5000000000LL),
                                          new CQorDBVariant(CStringA("narrow"))};
    for (CQorDBVariant* v : values) {
        CQorDBVariantPtr holder(v);
        std::vector<BYTE> stored = Store(*v, result);
        ASSERT_TRUE(result.IsSuccess());
        CQorDBVariantPtr loaded;
        ASSERT_TRUE(Load(stored, loaded).IsSuccess());
        ASSERT_TRUE(loaded);
        EXPECT_EQ(v->m_dwType, loaded->m_dwType);
        EXPECT_EQ(v->GetAsDBString(), loaded->GetAsDBString());
    }
}

TEST(QorDBVariant, LoadingRejectsBadInput)
{
    CQorDBVariantPtr out;
    EXPECT_TRUE(Load({1, 4, 0, 0, 0}, out).IsFailed());  // unknown version
    EXPECT_FALSE(out);
    EXPECT_TRUE(Load({0, 9, 0, 0, 0, 10, 0, 0, 0, 1, 2}, out).IsFailed());  // binary shorter than announced
    EXPECT_FALSE(out);
    EXPECT_TRUE(Load({0, 9, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}, out).IsFailed());  // absurd length
    EXPECT_TRUE(Load({0, 12, 0, 0, 0}, out).IsFailed());                         // unknown tag
    // SQL NULL is stored as its tag alone, so queued statements can carry it.
    ASSERT_TRUE(Load({0, 0, 0, 0, 0}, out).IsSuccess());
    EXPECT_EQ(DBVT_NULL, out->m_dwType);
}

TEST(QorDBVariant, FormatDisplayReplacesMarksInOrder)
{
    CString sql = L"UPDATE t SET a = ? WHERE b = ?";
    std::vector<CQorDBVariantPtr> two = {new CQorDBVariant(5L), new CQorDBVariant(CString(L"x"))};
    EXPECT_EQ(CString(L"UPDATE t SET a = 5 WHERE b = 'x'"), FormatDisplay(sql, two));
    std::vector<CQorDBVariantPtr> one = {new CQorDBVariant(5L)};
    EXPECT_EQ(CString(L"UPDATE t SET a = 5 WHERE b = ?"), FormatDisplay(sql, one));
    EXPECT_EQ(CString(L"SELECT 1"), FormatDisplay(L"SELECT 1", two));
}
