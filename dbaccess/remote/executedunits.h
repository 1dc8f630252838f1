#pragma once
// The record, in the target database, of the queued units that ran there.
// A unit's record is written by the unit's own transaction, ahead of its
// statements, so the two commit together: a listener killed between the
// commit and the flag it writes into the queued file, or a commit whose
// answer was lost with the connection, finds the record when it comes back
// to the unit and does not run it a second time.
//
// A unit is known by its data file (name, device, inode and birth time) and
// its offset in it, so a later file of the same name is never taken for an
// earlier one. A database where the record table cannot be made runs its
// units as before, without the record. Records older than 60 days are
// removed when a process first uses the table.
#include <cstdint>

#include "dbaccess/manager/dbconnection.h"
#include "dbaccess/ops/dbwrite.h"

class CQorDBFile;

class CDBExecutedUnits
{
public:
    // "qor_executed_units".
    static const wchar_t* TableName();
    // The key of the unit last read from the open file (32 hexadecimal
    // digits), or empty when the file cannot be identified.
    static CString UnitKey(const CQorDBFile& file);
    // Makes the record table in the connection's database once per process
    // and connection string. `available` tells whether the table is there;
    // a failure is returned only when the database could not be reached.
    static CQorError Prepare(CQorDBConnection& connection, bool& available);
    // Whether the unit's record is there.
    static CQorError WasExecuted(CQorDBConnection& connection, const CString& key, bool& found);
    // The statement that records the unit.
    static CSQLWriteData Record(const CString& key);
};
