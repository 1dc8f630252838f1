#include "sharedcore/entities/dncutils.h"

#include <climits>

#include "baselib/runtime/commandtarget.h"
#include "dbaccess/manager/dbconnection.h"

namespace {

CString Call(const wchar_t* format, auto... args)
{
    CString sql;
    sql.Format(format, args...);
    return sql;
}

// Column 0 of the current row as an integer; false when unreadable.
bool ReadInt(CQorDBRead& read, long long& value, int& null)
{
    CString text;
    null = 0;
    if (read.GetFieldValue(0, text, null).IsFailed())
        return false;
    if (null)
        return true;
    text.Trim();
    wchar_t* end = nullptr;
    value = std::wcstoll(text.GetString(), &end, 10);
    return !text.IsEmpty() && end != nullptr && *end == L'\0';
}

bool Usable(CQorDBRead* read)
{
    return read != nullptr && read->IsSuccessful();
}

}  // namespace

CDNCUtils::ReadPtr CDNCUtils::CreateDBRead(const CString& sql, const CString& connect, CCommandTarget* target,
                                           const CString* phone)
{
    boost::intrusive_ptr<CQorDBConnection> db(new CQorDBConnection());
    if (db->Open(0, nullptr, connect, 8).IsFailed())
        return nullptr;
    ReadPtr read = db->CreateDBRead(sql, CString(), 0);
    if (!read)
        return nullptr;
    if (phone != nullptr)
        read->AddInputParam(CQorDBVariantPtr(new CQorDBVariant(*phone)));
    if (read->Execute(boost::intrusive_ptr<CCommandTarget>(target), INT_MAX, 0).IsFailed())
        return nullptr;
    // The read keeps what it needs of the connection and outlives it.
    return read;
}

CDNCUtils::ReadPtr CDNCUtils::CreateCheckDBRead(const CString& phone, int arg1, int arg2, const CString& connect,
                                                CCommandTarget* target)
{
    return CreateDBRead(Call(L"{call DNC_CheckPhone2(?,%d,%d)}", arg1, arg2), connect, target, &phone);
}

CDNCUtils::ReadPtr CDNCUtils::CreateAddDBRead(const CString& phone, int userID, int queueID, int minDigits,
                                              const CString& connect, CCommandTarget* target)
{
    return CreateDBRead(Call(L"{call DNC_AddEntry2(?,%d,%d,%d)}", userID, queueID, minDigits), connect, target, &phone);
}

CDNCUtils::ReadPtr CDNCUtils::CreateRemoveDBRead(const CString& phone, int queueID, const CString& connect,
                                                 CCommandTarget* target)
{
    return CreateDBRead(Call(L"{call DNC_RemoveEntry2(?,%d)}", queueID), connect, target, &phone);
}

CDNCUtils::ReadPtr CDNCUtils::CreateListDBRead(const CString& phone, int queueID, int minDigits, const CString& connect,
                                               CCommandTarget* target)
{
    return CreateDBRead(Call(L"{call DNC_ListEntry2(?,%d,%d)}", queueID, minDigits), connect, target, &phone);
}

CDNCUtils::ReadPtr CDNCUtils::CreateListAllDBRead(int minDigits, int queueID, const CString& connect,
                                                  CCommandTarget* target)
{
    return CreateDBRead(Call(L"{call DNC_ListAll2(%d,%d)}", minDigits, queueID), connect, target, nullptr);
}

CDNCUtils::ReadPtr CDNCUtils::CreateCountDBRead(int minDigits, int queueID, const CString& connect,
                                                CCommandTarget* target)
{
    return CreateDBRead(Call(L"{call DNC_Count2(%d,%d)}", minDigits, queueID), connect, target, nullptr);
}

CDNCUtils::ReadPtr CDNCUtils::CreateRemoveAllDBRead(int queueID, const CString& connect, CCommandTarget* target)
{
    return CreateDBRead(Call(L"{call DNC_RemoveAll2(%d)}", queueID), connect, target, nullptr);
}

DNC_Status CDNCUtils::AnalizeCheckDBRead(CQorDBRead* read)
{
    if (!Usable(read) || read->IsEndOfData())
        return DNC_STATUS_FAILED;
    long long value = 0;
    int null = 0;
    if (!ReadInt(*read, value, null))
        return DNC_STATUS_FAILED;
    return (null || value == 1) ? DNC_STATUS_LISTED : DNC_STATUS_NOT_LISTED;
}

int CDNCUtils::AnalizeDBRead(CQorDBRead* read)
{
    if (!Usable(read) || read->IsEndOfData())
        return 0;
    long long value = 0;
    int null = 0;
    return ReadInt(*read, value, null) && !null && value != 0 ? 1 : 0;
}

int CDNCUtils::AnalizeListDBRead(CQorDBRead* read, CStringArray& numbers)
{
    if (!Usable(read))
        return 0;
    while (!read->IsEndOfData()) {
        CString number;
        int null = 0;
        if (read->GetFieldValue(0, number, null).IsSuccess() && !null)
            numbers.Add(number);
        if (read->MoveNextNoEOF().IsFailed())
            break;
    }
    return 1;
}
