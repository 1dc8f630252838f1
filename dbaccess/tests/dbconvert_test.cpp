#include <gtest/gtest.h>

#include <ctime>

#include "dbaccess/core/qordbvariant.h"

TEST(QorDBVariantConvert, NarrowIntegerTargetsKeepLowBits)
{
    BYTE b = 0;
    EXPECT_EQ(1, CDBVariant2BYTE(CQorDBVariant(static_cast<long>(300)), b));
    EXPECT_EQ(44, b);
    EXPECT_EQ(1, CDBVariant2BYTE(CQorDBVariant(-1.9), b));
    EXPECT_EQ(255, b);
    WORD w = 0;
    EXPECT_EQ(1, CDBVariant2WORD(CQorDBVariant(static_cast<short>(-2)), w));
    EXPECT_EQ(0xFFFE, w);
    DWORD d = 0;
    EXPECT_EQ(1, CDBVariant2DWORD(CQorDBVariant(static_cast<unsigned char>(200)), d));
    EXPECT_EQ(200u, d);
    EXPECT_EQ(1, CDBVariant2DWORD(CQorDBVariant(0x1234567890LL), d));
    EXPECT_EQ(0x34567890u, d);
    char c = 0;
    EXPECT_EQ(1, CDBVariant2char(CQorDBVariant(CStringA("65")), c));
    EXPECT_EQ('A', c);
    short s = 5;
    EXPECT_EQ(0, CDBVariant2short(CQorDBVariant(), s));
    EXPECT_EQ(5, s);
    EXPECT_EQ(9, CDBVariant2shortDef(CQorDBVariant(boost::intrusive_ptr<CSmartBuffer>(new CSmartBuffer(16))), 9));
}

TEST(QorDBVariantConvert, NullFlagTellsNullFromFailure)
{
    struct Case
    {
        CQorDBVariant value;
        bool ok;
        int null;
        CString text;
    };
    CQorDBVariant date;
    date.m_dwType = DBVT_DATE;
    date.m_pdate = new TIMESTAMP_STRUCT{2024, 3, 1, 10, 20, 30, 0};
    Case cases[] = {
        {CQorDBVariant(), true, 1, L"unchanged"},
        {CQorDBVariant(static_cast<long>(17)), true, 0, L"17"},
        {CQorDBVariant(CStringA("abc")), true, 0, L"abc"},
        {std::move(date), true, 0, L"2024-03-01 10:20:30"},
    };
    for (Case& c : cases) {
        CString text(L"unchanged");
        int null = -1;
        EXPECT_EQ(c.ok, ConvertDBVariant(c.value, text, null));
        EXPECT_EQ(c.null, null);
        EXPECT_EQ(c.text, text);
    }
    LONG number = 3;
    int null = 0;
    EXPECT_FALSE(ConvertDBVariant(CQorDBVariant(CString(L"x")), number, null));
    EXPECT_EQ(1, null);
    boost::intrusive_ptr<CSmartBuffer> buffer(new CSmartBuffer(16));
    EXPECT_TRUE(ConvertDBVariant(CQorDBVariant(), buffer, null));
    EXPECT_EQ(1, null);
    EXPECT_FALSE(buffer);
    EXPECT_FALSE(ConvertDBVariant(CQorDBVariant(static_cast<long>(1)), buffer, null));
    CStringA narrow;
    EXPECT_TRUE(ConvertDBVariant(CQorDBVariant(CString(L"wide")), narrow, null));
    EXPECT_EQ(CStringA("wide"), narrow);
    EXPECT_EQ(0, null);
}

TEST(QorDBVariantConvert, DatesAreBroughtIntoRangeAndNormalised)
{
    auto make = [](SQLSMALLINT year, SQLUSMALLINT month, SQLUSMALLINT day) {
        CQorDBVariant v;
        v.m_dwType = DBVT_DATE;
        v.m_pdate = new TIMESTAMP_STRUCT{year, month, day, 12, 0, 0, 0};
        return v;
    };
    CQorTime time;
    ASSERT_EQ(1, CDBVariant2Time(make(1900, 6, 1), time));
    time_t t = static_cast<time_t>(time.GetTime());
    struct tm parts{};
    localtime_r(&t, &parts);
    EXPECT_EQ(70, parts.tm_year);
    ASSERT_EQ(1, CDBVariant2Time(make(2024, 2, 30), time));
    t = static_cast<time_t>(time.GetTime());
    localtime_r(&t, &parts);
    EXPECT_EQ(2, parts.tm_mon);
    EXPECT_EQ(1, parts.tm_mday);
    CQorTime fallback(static_cast<std::int64_t>(1234));
    EXPECT_EQ(1234, CDBVariant2TimeDef(CQorDBVariant(CString(L"x")), fallback).GetTime());
    CQorDBVariant plain;
    plain.m_dwType = DBVT_STRING;
    plain.m_pstring = new CString(L"2024-01-01 00:00:00");
    EXPECT_EQ(0, CDBVariant2Time(plain, time)) << "DBVT_STRING is not a time source";
    EXPECT_EQ(1, CDBVariant2Time(CQorDBVariant(CString(L"2024-01-01 00:00:00")), time));
}

TEST(QorDBVariantConvert, SqlTypeKinds)
{
    EXPECT_EQ(QOR_SQLDATA_INTEGER, GetQorSQLDataType(SQL_BIGINT));
    EXPECT_EQ(QOR_SQLDATA_REAL, GetQorSQLDataType(SQL_DECIMAL));
    EXPECT_EQ(QOR_SQLDATA_OTHER, GetQorSQLDataType(SQL_VARCHAR));
}

#include "corevalues/values/qorvalue.h"
#include "dbaccess/core/dbvariantvalue.h"

TEST(QorDBVariantConvert, ValuesOfTheValueSystemByColumnKind)
{
    CQorDBVariant text{CStringA("12.5")};
    std::unique_ptr<CQorValue> real(GetQorValueFromVariant(text, QOR_SQLDATA_REAL));
    ASSERT_TRUE(real);
    EXPECT_DOUBLE_EQ(12.5, real->GetDoubleValue());
    std::unique_ptr<CQorValue> integer(GetQorValueFromVariant(text, QOR_SQLDATA_INTEGER));
    ASSERT_TRUE(integer);
    EXPECT_EQ(12, integer->GetIntValue());
    std::unique_ptr<CQorValue> other(GetQorValueFromVariant(text, QOR_SQLDATA_OTHER));
    ASSERT_TRUE(other);
    EXPECT_EQ(CString(L"12.5"), other->GetStringValue());
    EXPECT_EQ(nullptr, GetQorValueFromVariant(CQorDBVariant(), QOR_SQLDATA_OTHER));
    std::unique_ptr<CQorValue> flag(GetQorValueFromVariant(CQorDBVariant(5), QOR_SQLDATA_OTHER));
    EXPECT_FALSE(flag->GetBoolValue()) << "only 1 is true";
    EXPECT_TRUE(GetQorValueTypeRecordset(SQL_BIGINT) == QOR_TYPE_INT);
    EXPECT_TRUE(GetQorValueTypeRecordset(SQL_TYPE_TIMESTAMP) == QOR_TYPE_NULL);
    EXPECT_EQ(nullptr, GetDefQorValueRecordset(SQL_VARBINARY));
    std::unique_ptr<CQorValue> def(GetDefQorValueRecordset(SQL_BIT));
    ASSERT_TRUE(def);
    EXPECT_FALSE(def->GetBoolValue());
}
