#pragma once
// What every least-cost-routing table shares: the batch that saves a part of
// the routing as one audited transaction, and forward-only reads of the
// routing tables with their error texts.
#include <functional>

#include "platform/collections.h"
#include "platform/cstring.h"

class CDatabase;
class CQorDBRecordset;

// Runs the non-empty statements as one transaction on a new connection and
// records them in the audit trail; 1 on success. A connection that does not
// open leaves the error text alone.
int ExecuteLcrSQL(const CStringArray& statements, CString& error, const CString& supervisorName,
                  const CString& table);

namespace lcrstore {

// Reads every row of the query; a failure fills the error ("LCR Database
// SQL: ..." or "LCR Error: ..."), logs it under the source and gives false.
bool ReadRows(CDatabase& db, const CString& sql, CString& error, const wchar_t* source,
              const std::function<void(CQorDBRecordset&)>& row, bool oneLineError = false);
// A column as a number (decimal text too); `def` for NULL or no number.
int Int(CQorDBRecordset& rs, short column, int def = 0);
bool TryInt(CQorDBRecordset& rs, short column, int& value);
CString Text(CQorDBRecordset& rs, short column);

}  // namespace lcrstore
