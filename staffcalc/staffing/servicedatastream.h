#pragma once
// The per-service maps of the staffing data: count, then per service its id
// and its record's own form (version byte and body). A missing record is
// written as a new default one. Reading empties the map, checks the count
// against the bytes left, makes a new record per entry (a repeated id keeps
// the later one) and stops at the first record that fails, returning its
// failure; the records read before it stay.
#include <boost/intrusive_ptr.hpp>

#include <map>

#include "baselib/runtime/qorerror.h"
#include "platform/archive.h"
#include "staffcalc/staffing/servicestaffreqdata.h"

namespace staffcalc {

// Id, then at least a version byte and an int32 count.
inline constexpr unsigned kMinServiceEntryBytes = 4 + 1 + 4;

// Archive exceptions pass to the caller.
template <class Record>
CQorError SerializeServiceMap(CArchive& ar, std::map<int, boost::intrusive_ptr<Record>>& map);

}  // namespace staffcalc

using CServiceStaffRequirementsInMap = std::map<int, boost::intrusive_ptr<CServiceStaffRequirementsInData>>;
using CServiceStaffRequirementsOutMap = std::map<int, boost::intrusive_ptr<CServiceStaffRequirementsOutData>>;

CQorError SerializeServiceMap(CArchive& ar, CServiceStaffRequirementsInMap& map);
CQorError SerializeServiceMap(CArchive& ar, CServiceStaffRequirementsOutMap& map);
