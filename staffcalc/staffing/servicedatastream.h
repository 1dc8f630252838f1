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
#include "wfmmodel/core/wfmserialize.h"

namespace staffcalc {

// Id, then at least a version byte and an int32 count.
inline constexpr unsigned kMinServiceEntryBytes = 4 + 1 + 4;

// Count, then per entry its key and the value's own form (`form` reads or
// writes one value); reading empties the map first, checks the count
// against the bytes left (`bytesEach` at least per entry), makes each value
// with `make` (a repeated key keeps the later one) and stops at the first
// value that fails. Archive exceptions pass to the caller.
template <class Map, class Make, class Form>
CQorError SerializeKeyedMap(CArchive& ar, Map& map, unsigned bytesEach, Make make, Form form)
{
    int count = static_cast<int>(map.size());
    CQorError err = wfm::ArchiveCount(ar, count, bytesEach);
    if (err.IsFailed())
        return err;
    if (ar.IsStoring()) {
        for (auto& [key, value] : map) {
            int k = key;
            ar << k;
            if ((err = form(value)).IsFailed())
                return err;
        }
        return CQorErrorOKClass();
    }
    map.clear();
    for (int i = 0; i < count; ++i) {
        int key = 0;
        ar >> key;
        auto& value = map[key] = make();
        if ((err = form(value)).IsFailed())
            return err;
    }
    return CQorErrorOKClass();
}

// A map of shared records; a missing record is written as a new one.
template <class Record>
CQorError SerializeServiceMap(CArchive& ar, std::map<int, boost::intrusive_ptr<Record>>& map,
                              unsigned bytesEach = kMinServiceEntryBytes)
{
    return SerializeKeyedMap(
        ar, map, bytesEach, [] { return boost::intrusive_ptr<Record>(new Record); },
        [&](boost::intrusive_ptr<Record>& record) {
            if (!record)
                record = new Record;
            return record->SerializeQor(ar);
        });
}

}  // namespace staffcalc

using CServiceStaffRequirementsInMap = std::map<int, boost::intrusive_ptr<CServiceStaffRequirementsInData>>;
using CServiceStaffRequirementsOutMap = std::map<int, boost::intrusive_ptr<CServiceStaffRequirementsOutData>>;

CQorError SerializeServiceMap(CArchive& ar, CServiceStaffRequirementsInMap& map);
CQorError SerializeServiceMap(CArchive& ar, CServiceStaffRequirementsOutMap& map);
