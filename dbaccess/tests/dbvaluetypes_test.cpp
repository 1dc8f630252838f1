#include <gtest/gtest.h>

#include "baselib/runtime/qormessageids.h"
#include "corevalues/values/qorvalueconstructor.h"
#include "corevalues/values/qorvaluesimple.h"
#include "dbaccess/core/dbspecial.h"
#include "dbaccess/core/dbvaluetypes.h"
#include "platform/archive.h"
#include "platform/file.h"

namespace {
template <typename Value>
std::vector<BYTE> Save(Value& value)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        EXPECT_TRUE(value.SerializeQor(ar).IsSuccess());
        ar.Close();
    }
    std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

template <typename Value>
CQorError Load(Value& value, std::vector<BYTE> bytes)
{
    CMemFile file;
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    return value.SerializeQor(ar);
}
}  // namespace

TEST(DBValueTypes, QueryValueRoundTripAndVersionCheck)
{
    CQorValueDBQueryEdit value(L"DSN=x;PWD=y", 3);
    value.SetQuery(L"SELECT 1");
    value.SetQueryTimeout(40);
    EXPECT_EQ(CString(L"DSN=x;"), value.GetConnectionString(1));
    EXPECT_EQ(CString(L"SELECT 1"), value.GetStringValueW());
    std::vector<BYTE> bytes = Save(value);
    CQorValueDBQueryEdit loaded;
    ASSERT_TRUE(Load(loaded, bytes).IsSuccess());
    EXPECT_EQ(CString(L"DSN=x;PWD=y"), loaded.GetConnectionString(0));
    EXPECT_EQ(CString(L"SELECT 1"), loaded.GetQuery());
    EXPECT_EQ(40u, loaded.GetQueryTimeout());
    EXPECT_EQ(3u, loaded.GetFlags());
    EXPECT_TRUE(loaded.IsEqualValue(value));

    // The version byte follows the base value's part: find it by saving a
    // cleared value whose body is known.
    CQorValueDBQueryEdit empty;
    std::vector<BYTE> emptyBytes = Save(empty);
    size_t versionAt = emptyBytes.size() - (4 + 4 + 4 + 4) - 1;
    ASSERT_EQ(0, emptyBytes[versionAt]);
    emptyBytes[versionAt] = 1;
    CQorValueDBQueryEdit refused;
    CQorError error = Load(refused, emptyBytes);
    EXPECT_TRUE(error.IsFailed());
    EXPECT_NE(-1, error.GetDisplayName().Find(L"1"));

    loaded.Clear();
    EXPECT_EQ(15u, loaded.GetQueryTimeout());
    EXPECT_TRUE(loaded.GetQuery().IsEmpty());
}

TEST(DBValueTypes, ConnectionStringEqualityAndAssignment)
{
    CQorValueDBConnectionString a(L"DSN=Main"), b(L"dsn=main");
    EXPECT_TRUE(a.IsEqualValue(b));
    CQorValueDBQueryEdit query(L"DSN=Main");
    EXPECT_FALSE(a.IsEqualValue(query));
    CQorValueSimple text(CString(L"DSN=Other"));
    EXPECT_EQ(1, a.SetValue(static_cast<const CQorValue&>(text)));
    EXPECT_EQ(CString(L"DSN=Other"), a.GetConnectionString());
    std::vector<BYTE> bytes = Save(a);
    CQorValueDBConnectionString loaded;
    ASSERT_TRUE(Load(loaded, bytes).IsSuccess());
    EXPECT_EQ(CString(L"DSN=Other"), loaded.GetConnectionString());
}

TEST(DBSpecialSQL, TextsAndRegistrations)
{
    EXPECT_EQ(DB_SQL_SPECIAL_SHOW_TABLES, GetSpecialSQLType(L"SHOW TABLES"));
    EXPECT_EQ(DB_SQL_SPECIAL_NONE, GetSpecialSQLType(L"show tables"));
    EXPECT_EQ(DB_SQL_SPECIAL_NONE, GetSpecialSQLType(L"SHOW TABLES "));
    EXPECT_EQ(DB_SQL_SPECIAL_VERIFY_CONNECTION, GetSpecialSQLType(GetSpecialSQLString(DB_SQL_SPECIAL_VERIFY_CONNECTION)));
    EXPECT_TRUE(GetSpecialSQLString(static_cast<DB_SQL_SPECIAL_TYPE>(3)).IsEmpty());
    EXPECT_TRUE(GetSpecialSQLString(static_cast<DB_SQL_SPECIAL_TYPE>(-1)).IsEmpty());
    EXPECT_EQ(CString(L"MMID_DBINSTANCE_STATISTICS"),
              CQorMessageIDs::GetInstance().GetMessageDescription(MMID_DBINSTANCE_STATISTICS));
    EXPECT_EQ(CString(L"1010005"), CQorMessageIDs::GetInstance().GetMessageDescription(1010005));
    boost::intrusive_ptr<CQorValue> value =
        CQorValueConstructor::GetInstance().ConstructValue(CQorValueType(QOR_TYPEID_DB_QUERY_EDIT));
    ASSERT_TRUE(value);
    EXPECT_NE(nullptr, dynamic_cast<CQorValueDBQueryEdit*>(value.get()));
}
