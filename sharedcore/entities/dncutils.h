#pragma once
// The do-not-call list: the calls of the database's seven procedures that
// keep it, and the readers of their answers. The phone number always goes
// in as a bound parameter; the integers are written into the call. Each call
// opens a connection of its own; without a command target the read has run
// to its end when the call returns.
#include <boost/intrusive_ptr.hpp>

#include "dbaccess/ops/dbread.h"
#include "platform/collections.h"
#include "platform/cstring.h"

class CCommandTarget;

enum DNC_Status : int {
    DNC_STATUS_NOT_LISTED = 1,
    DNC_STATUS_LISTED = 2,
    DNC_STATUS_FAILED = 3,
};

class CDNCUtils
{
public:
    using ReadPtr = boost::intrusive_ptr<CQorDBRead>;

    static ReadPtr CreateCheckDBRead(const CString& phone, int arg1, int arg2, const CString& connect,
                                     CCommandTarget* target);
    static ReadPtr CreateAddDBRead(const CString& phone, int userID, int queueID, int minDigits, const CString& connect,
                                   CCommandTarget* target);
    static ReadPtr CreateRemoveDBRead(const CString& phone, int queueID, const CString& connect, CCommandTarget* target);
    static ReadPtr CreateListDBRead(const CString& phone, int queueID, int minDigits, const CString& connect,
                                    CCommandTarget* target);
    static ReadPtr CreateListAllDBRead(int minDigits, int queueID, const CString& connect, CCommandTarget* target);
    static ReadPtr CreateCountDBRead(int minDigits, int queueID, const CString& connect, CCommandTarget* target);
    static ReadPtr CreateRemoveAllDBRead(int queueID, const CString& connect, CCommandTarget* target);

    // 3 for no read, a failed read or a column that is no integer; 2 when
    // the answer is 1 or null; else 1.
    static DNC_Status AnalizeCheckDBRead(CQorDBRead* read);
    // 1 when the answer is there, not null and not 0.
    static int AnalizeDBRead(CQorDBRead* read);
    // Appends the numbers of every row (nulls skipped); 0 for no read or a
    // failed one.
    static int AnalizeListDBRead(CQorDBRead* read, CStringArray& numbers);

protected:
    static ReadPtr CreateDBRead(const CString& sql, const CString& connect, CCommandTarget* target,
                                const CString* phone);
};
