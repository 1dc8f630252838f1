#pragma once
// Checks of the centre database after edits that can stop predictive
// dialling, and before a report over the clock-in table. They read only,
// log what they find and show it to the supervisor.
#include <optional>
#include <vector>

#include "baselib/runtime/qortime.h"
#include "platform/cstring.h"

class CDatabase;

class CDBCheck
{
public:
    enum EditType { Edit_Type_Program = 0, Edit_Type_DialRule = 1, Edit_Type_From_Queue_Props = 2 };

    // Queues whose dial rule uses a program without configuration; 1 when it
    // ran to the end, 0 when it could not.
    static int Test_Program_DialRule_Queue_Relation_AfterEdit(CDatabase* db, int editType);
    // Lead numbers the dial rules will not dial; 1 when none were found.
    static int Test_LeadsNumbers_DialRuleSettings_PhoneNames(CDatabase* db, const CString& query);
    static CString BuildLeadsNumbersQuery(int queueId);
    static CString BuildQueueLeadsNumbersQuery(const CString& queueName, int queueId, int dialRuleId,
                                               std::optional<int> maxTrials);
    static int TestQueuesLeadsNumbers(CDatabase* db, int queueId);
    // Clock-in records in the interval whose log-in is after their log-out.
    static void CheckAndShowWarningClockinInconsistencies(CDatabase* db, const CQorTime& start, const CQorTime& end);

    // The texts the checks build from their rows (the tests read them).
    struct Texts {
        CString forSupervisor;
        std::vector<CString> logged;
        int messages = 0;
    };
    using Rows = std::vector<std::vector<CString>>;
    static Texts DescribeUndefinedPrograms(const Rows& rows, int editType);
    static Texts DescribeLeadNumbers(const Rows& rows);
    static const wchar_t* EditTypeName(int editType);
};
