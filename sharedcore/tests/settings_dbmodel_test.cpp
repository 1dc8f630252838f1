// The database model check on the centre database of tools/ccdb.
#include <gtest/gtest.h>

#include <iterator>

#include "platform/odbc/database.h"
#include "sharedcore/settings/zundbmodel.h"
#include "testsupport/centredatabase.h"

namespace {

int Tables(const wchar_t* const* model, int count)
{
    int tables = 0;
    for (int pos = 0; pos < count; ++pos) {
        ++tables;
        while (pos < count && model[pos] != nullptr)
            ++pos;
    }
    return tables;
}

}  // namespace

TEST(DBModel, CentreSchemaIsCompleteAndGapsAreNamed)
{
    EXPECT_EQ(Tables(g_ZunCentreDBModel, g_ZunCentreDBModelCount), 102);
    EXPECT_EQ(Tables(g_ZunWfmDBModel, g_ZunWfmDBModelCount), 134);
    CString report;
    EXPECT_FALSE(CZunDBModel::CheckDBTables(nullptr, report));

    QOR_REQUIRE_CENTRE_DB(connect);
    CDatabase db;
    ASSERT_TRUE(db.OpenEx(connect.GetString(), CDatabase::noOdbcDialog));
    report.Empty();
    EXPECT_TRUE(CZunDBModel::CheckDBTables(&db, report));
    EXPECT_EQ(report, CString()) << CStringA(report).GetString();

    // A missing table is named alone; missing columns are listed in model
    // order; names differing only in case are present.
    const wchar_t* const model[] = {L"NoSuchTable", L"A", nullptr,
                                    L"Agents", L"agentid", L"SIP_HA1_X", L"AGENTNAME", L"PasswordInstance_X", nullptr};
    CString gaps;
    EXPECT_FALSE(CZunDBModel::CheckTables(db, model, static_cast<int>(std::size(model)), gaps));
    EXPECT_EQ(gaps, CString(L"\nMissing Table: 'NoSuchTable'\nMissing columns from Table 'Agents':\n\tSIP_HA1_X, "
                            L"PasswordInstance_X"));
    CString given(L"earlier");
    EXPECT_FALSE(CZunDBModel::CheckTables(db, model + 3, 6, given)) << "a report that was not empty fails";

    std::vector<CDBColumnDesc> extra;
    ASSERT_TRUE(CZunDBModel::GetExtraColumnsFromTable(&db, CString(L"Agents"), extra));
    EXPECT_TRUE(extra.empty());
    ASSERT_TRUE(CZunDBModel::GetExtraColumnsFromTable(&db, CString(L"tblmessages"), extra));
    EXPECT_FALSE(extra.empty()) << "a table outside the model gives all its columns";
    db.Close();

    CZunDBModel checker;
    CString wfmReport(L"old");
    EXPECT_TRUE(checker.CheckWFMDatabase(CString(L"DRIVER={No Such Driver};SERVER=nowhere"), 5, wfmReport));
    EXPECT_TRUE(wfmReport.IsEmpty());
}
