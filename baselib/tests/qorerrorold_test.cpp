#include "baselib/runtime/qorerrorold.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "baselib/runtime/qorerror.h"

namespace {

int CountEntries(std::set<int>* ids = nullptr)
{
    int count = 0;
    POSITION pos = GetQorErrorStart();
    while (pos != nullptr) {
        std::shared_ptr<CQorErrorDescriptionOld> entry;
        GetNextQorError(pos, entry);
        EXPECT_TRUE(entry);
        if (ids) {
            EXPECT_TRUE(ids->insert(entry->GetErrorID()).second) << "visited twice: " << entry->GetErrorID();
        }
        ++count;
    }
    return count;
}

// Leaves the table filled, as the library keeps it, whatever a test did.
class LegacyTable : public ::testing::Test {
protected:
    void TearDown() override { FillErrorMap(); }
};

TEST_F(LegacyTable, FilledAtLoad)
{
    EXPECT_EQ(GetQorErrorDisplayNameOld(HTTPRequest_OK), L"HTTPRequest_OK");
}

TEST_F(LegacyTable, Lookups)
{
    struct {
        int n;
        const wchar_t* name;
        const wchar_t* description;
    } const cases[] = {
        {0, L"OK", L"OK"},
        {1, L"Err_System", L"a Win32 function has returned an error"},
        {25, L"Err_TryAgain", L"Operation requiested another try"},
        {62, L"QorErr_Sock_Thread", L"the socket managing thread is not properly initialised"},
        {125, L"Err_Script_CriticalError",
         L"a critical error has occured (but this should never happen, it's program bug more than an error"},
        {133, L"Err_Script_Invalid_Param", L"error occured while trying to get a wrong data"},
        {134, L"Err_Script_ConfAlreadyExists", nullptr},
        {137, L"Err_SendFaxFailed", L"Err_SendFaxFailed"},
        {401, L"Err_Conn_GenericOperations", L"Err_Conn_GenericOperations"},
        {465, L"Err_SMTP_Error", L"Err_SMTP_Error"},
        {468, L"ErrorParsingURL", L"ErrorParsingURL"},
        {478, L"HTTPRequest_OK", L"HTTPRequest executed OK"},
        {526, L"Err_SNMP_REGKEY_DONT_EXIST",
         L"One of the registry entries for the QorSNMP dll to register to SNMP don't exist"},
        {534, L"Err_XFER_FAIL", L"Err_XFER_FAIL"},
        {1000, L"QorErr_NOT_QorError", L"QorErr_NOT_QorError"},
        // numbers without an entry
        {26, L"", L""},
        {49, L"", L""},
        {428, L"", L""},
        {999, L"", L""},
        {1001, L"", L""},
        {-1, L"", L""},
        {-1597504024, L"", L""},
    };
    for (const auto& c : cases) {
        const auto n = static_cast<QorError>(c.n);
        EXPECT_EQ(std::wstring(GetQorErrorDisplayNameOld(n).GetString()), c.name) << c.n;
        if (c.description) {
            EXPECT_EQ(std::wstring(GetQorErrorDescriptionOld(n).GetString()), c.description) << c.n;
        } else {
            EXPECT_FALSE(GetQorErrorDescriptionOld(n).IsEmpty()) << c.n;
        }
    }
}

TEST_F(LegacyTable, EveryEntryIsNamedAfterItsEnumeratorAndDescribed)
{
    std::set<std::wstring> names;
    POSITION pos = GetQorErrorStart();
    while (pos != nullptr) {
        std::shared_ptr<CQorErrorDescriptionOld> entry;
        GetNextQorError(pos, entry);
        EXPECT_TRUE(names.insert(entry->GetDisplayName().GetString()).second);
        EXPECT_FALSE(entry->GetDescription().IsEmpty()) << entry->GetErrorID();
        // Each entry is stored under its own id.
        EXPECT_EQ(&GetQorErrorDisplayNameOld(entry->GetErrorID()), &entry->GetDisplayName());
        // Its code displays by that name.
        EXPECT_EQ(CQorError(entry->GetErrorID()).GetDisplayName(), entry->GetDisplayName());
        EXPECT_EQ(CQorError(entry->GetErrorID()).IsSuccess(), entry->GetErrorID() == OK);
    }
    EXPECT_EQ(names.size(), 186u);
}

TEST_F(LegacyTable, IterationVisitsEachEntryOnce)
{
    std::set<int> ids;
    EXPECT_EQ(CountEntries(&ids), 186);
    EXPECT_EQ(ids.size(), 186u);
    EXPECT_TRUE(ids.count(0) && ids.count(1000) && !ids.count(428));
}

TEST_F(LegacyTable, EmptiedAndRefilled)
{
    FreeErrorMap();
    EXPECT_EQ(GetQorErrorStart(), nullptr);
    EXPECT_EQ(CountEntries(), 0);
    EXPECT_TRUE(GetQorErrorDisplayNameOld(OK).IsEmpty());
    // Without its table a legacy code displays as nothing, yet OK stays success.
    EXPECT_TRUE(CQorError(HTTPRequest_OK).GetDisplayName().IsEmpty());
    EXPECT_TRUE(CQorError(OK).IsSuccess());

    FillErrorMap();
    FillErrorMap();  // filling again replaces, never duplicates
    EXPECT_EQ(CountEntries(), 186);
    EXPECT_EQ(CQorError(OK).GetDisplayName(), L"OK");
}

TEST_F(LegacyTable, EntriesOutliveTheTableThroughSharedPointers)
{
    POSITION pos = GetQorErrorStart();
    std::shared_ptr<CQorErrorDescriptionOld> entry;
    GetNextQorError(pos, entry);
    const CString name = entry->GetDisplayName();
    FreeErrorMap();
    EXPECT_EQ(entry->GetDisplayName(), name);
}

TEST(QorErrorDescriptionOld, CopiesAllFields)
{
    CQorErrorDescriptionOld a(Err_EOF, L"Err_EOF", L"end of file");
    CQorErrorDescriptionOld b(a);
    EXPECT_EQ(b.GetErrorID(), Err_EOF);
    EXPECT_EQ(b.GetDisplayName(), L"Err_EOF");
    EXPECT_EQ(b.GetDescription(), L"end of file");
    CQorErrorDescriptionOld c(OK, L"", L"");
    c = a;
    EXPECT_EQ(c.GetErrorID(), Err_EOF);
    EXPECT_EQ(c.GetDescription(), L"end of file");
}

}  // namespace
