#pragma once
// The expected tables and columns of the centre and workforce databases,
// and the check of a real database against them (a report of what is
// missing), plus the columns of a table the model does not know.
#include <vector>

#include "platform/cstring.h"
#include "sharedcore/framework/zunutils.h"
#include "wfmmodel/planning/wfmglobals.h"

class CDatabase;

// Per table: its name, its column names, then nullptr.
extern const wchar_t* const g_ZunCentreDBModel[];
extern const int g_ZunCentreDBModelCount;
extern const wchar_t* const g_ZunWfmDBModel[];
extern const int g_ZunWfmDBModelCount;

class CZunDBModel : public CQorWFMExternalDBChecker
{
public:
    CZunDBModel() = default;
    CZunDBModel(const CZunDBModel& other) : CQorWFMExternalDBChecker(other) {}
    ~CZunDBModel() override;

    // TRUE when the report is empty afterwards (it is appended to).
    static BOOL CheckDBTables(CDatabase* db, CString& report);
    // An unreachable workforce database passes (TRUE, empty report).
    int CheckWFMDatabase(const CString& connection, unsigned long queryTimeout, CString& report) const override;
    // The columns of the table the centre model does not list.
    static BOOL GetExtraColumnsFromTable(CDatabase* db, const CString& table, std::vector<CDBColumnDesc>& columns);

    // The check against any model list.
    static BOOL CheckTables(CDatabase& db, const wchar_t* const* model, int count, CString& report);
};
