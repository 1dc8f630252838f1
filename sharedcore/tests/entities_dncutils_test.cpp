// The do-not-call calls against the centre database's procedures: add,
// check, list (bound numbers, so quotes in a number are only text), count,
// remove, remove all; and the readers' answers for every kind of reply.
#include <gtest/gtest.h>

#include <climits>

#include "dbaccess/manager/dbconnection.h"
#include "sharedcore/entities/dncutils.h"
#include "testsupport/centredatabase.h"

namespace {

// A queue no other test uses, so the rows here are this test's own.
constexpr int kQueue = 9301;
constexpr int kMinDigits = 9;

CStringArray List(const CDNCUtils::ReadPtr& read)
{
    CStringArray numbers;
    EXPECT_EQ(CDNCUtils::AnalizeListDBRead(read.get(), numbers), 1);
    return numbers;
}

TEST(DncUtils, AddCheckListCountAndRemoveOnTheCentre)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    CDNCUtils::AnalizeDBRead(CDNCUtils::CreateRemoveAllDBRead(kQueue, connect, nullptr).get());

    const CString odd = L"5550'1) OR 1=1 --";  // reaches the procedure as a plain value
    for (const CString& phone : {CString(L"+15550100001"), CString(L"+15550100002"), odd})
        EXPECT_EQ(CDNCUtils::AnalizeDBRead(CDNCUtils::CreateAddDBRead(phone, 1, kQueue, kMinDigits, connect, nullptr).get()), 1);
    // Too short for the minimum: not added.
    EXPECT_EQ(CDNCUtils::AnalizeDBRead(CDNCUtils::CreateAddDBRead(L"123", 1, kQueue, kMinDigits, connect, nullptr).get()), 0);

    EXPECT_EQ(CDNCUtils::AnalizeCheckDBRead(CDNCUtils::CreateCheckDBRead(L"+15550100001", kQueue, kMinDigits, connect, nullptr).get()),
              DNC_STATUS_LISTED);
    EXPECT_EQ(CDNCUtils::AnalizeCheckDBRead(CDNCUtils::CreateCheckDBRead(L"+15550100009", kQueue, kMinDigits, connect, nullptr).get()),
              DNC_STATUS_NOT_LISTED);

    CStringArray all = List(CDNCUtils::CreateListAllDBRead(kMinDigits, kQueue, connect, nullptr));
    ASSERT_EQ(all.GetSize(), 3);
    CStringArray found = List(CDNCUtils::CreateListDBRead(odd, kQueue, kMinDigits, connect, nullptr));
    ASSERT_EQ(found.GetSize(), 1);
    EXPECT_EQ(found[0], odd);
    EXPECT_EQ(List(CDNCUtils::CreateListDBRead(L"+1999", kQueue, kMinDigits, connect, nullptr)).GetSize(), 0);

    CDNCUtils::ReadPtr count = CDNCUtils::CreateCountDBRead(kMinDigits, kQueue, connect, nullptr);
    ASSERT_TRUE(count);
    CString text;
    int null = 0;
    ASSERT_TRUE(count->GetFieldValue(0, text, null).IsSuccess());
    EXPECT_EQ(text, L"3");

    EXPECT_EQ(CDNCUtils::AnalizeDBRead(CDNCUtils::CreateRemoveDBRead(L"+15550100001", kQueue, connect, nullptr).get()), 1);
    EXPECT_EQ(CDNCUtils::AnalizeDBRead(CDNCUtils::CreateRemoveDBRead(L"+15550100001", kQueue, connect, nullptr).get()), 0);
    EXPECT_EQ(CDNCUtils::AnalizeDBRead(CDNCUtils::CreateRemoveAllDBRead(kQueue, connect, nullptr).get()), 1);
    EXPECT_EQ(List(CDNCUtils::CreateListAllDBRead(kMinDigits, kQueue, connect, nullptr)).GetSize(), 0);
    // The demonstration's number for every queue is still there.
    EXPECT_GE(List(CDNCUtils::CreateListAllDBRead(kMinDigits, -1, connect, nullptr)).GetSize(), 1);
}

TEST(DncUtils, ReadersTurnEveryReplyIntoTheirAnswer)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    boost::intrusive_ptr<CQorDBConnection> db(new CQorDBConnection());
    ASSERT_TRUE(db->Open(0, nullptr, connect, 8).IsSuccess());
    auto run = [&](const wchar_t* sql) {
        boost::intrusive_ptr<CQorDBRead> read = db->CreateDBRead(sql, CString(), 0);
        EXPECT_TRUE(read && read->Execute(nullptr, INT_MAX, 0).IsSuccess()) << CStringA(sql).GetString();
        return read;
    };
    struct Case {
        const wchar_t* sql;
        DNC_Status check;
        int done;
    };
    for (const Case& c : {Case{L"SELECT 0", DNC_STATUS_NOT_LISTED, 0}, Case{L"SELECT 1", DNC_STATUS_LISTED, 1},
                          Case{L"SELECT 7", DNC_STATUS_NOT_LISTED, 1}, Case{L"SELECT NULL", DNC_STATUS_LISTED, 0},
                          Case{L"SELECT 'abc'", DNC_STATUS_FAILED, 0}}) {
        EXPECT_EQ(CDNCUtils::AnalizeCheckDBRead(run(c.sql).get()), c.check) << CStringA(c.sql).GetString();
        EXPECT_EQ(CDNCUtils::AnalizeDBRead(run(c.sql).get()), c.done) << CStringA(c.sql).GetString();
    }

    CStringArray numbers;
    numbers.Add(L"kept");
    EXPECT_EQ(CDNCUtils::AnalizeListDBRead(run(L"SELECT '1' FROM DoNotCallAgain WHERE 1 = 0").get(), numbers), 1);
    EXPECT_EQ(numbers.GetSize(), 1);
    EXPECT_EQ(CDNCUtils::AnalizeListDBRead(
                  run(L"SELECT 'a' UNION ALL SELECT NULL UNION ALL SELECT 'b'").get(), numbers), 1);
    ASSERT_EQ(numbers.GetSize(), 3);
    EXPECT_EQ(numbers[1], L"a");
    EXPECT_EQ(numbers[2], L"b");
    db->Close();

    // No read at all: every reader gives its failure.
    EXPECT_EQ(CDNCUtils::AnalizeCheckDBRead(nullptr), DNC_STATUS_FAILED);
    EXPECT_EQ(CDNCUtils::AnalizeDBRead(nullptr), 0);
    EXPECT_EQ(CDNCUtils::AnalizeListDBRead(nullptr, numbers), 0);
}

TEST(DncUtils, AConnectionThatCannotOpenStartsNoRead)
{
    const CString bad = L"DRIVER={No Such Driver};SERVER=127.0.0.1";
    EXPECT_FALSE(CDNCUtils::CreateRemoveAllDBRead(-1, bad, nullptr));
    EXPECT_FALSE(CDNCUtils::CreateCheckDBRead(L"123456789", 0, 0, bad, nullptr));
    EXPECT_FALSE(CDNCUtils::CreateListAllDBRead(9, -1, bad, nullptr));
}

}  // namespace
