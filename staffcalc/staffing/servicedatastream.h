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

// Archive exceptions pass to the caller.
template <class Record>
CQorError SerializeServiceMap(CArchive& ar, std::map<int, boost::intrusive_ptr<Record>>& map)
{
    int count = static_cast<int>(map.size());
    CQorError err = wfm::ArchiveCount(ar, count, kMinServiceEntryBytes);
    if (err.IsFailed())
        return err;
    if (ar.IsStoring()) {
        for (auto& [id, record] : map) {
            int key = id;
            ar << key;
            Record empty;
            if ((err = (record ? *record : empty).SerializeQor(ar)).IsFailed())
                return err;
        }
        return CQorErrorOKClass();
    }
    map.clear();
    for (int i = 0; i < count; ++i) {
        int id = 0;
        ar >> id;
        boost::intrusive_ptr<Record> record(new Record);
        map[id] = record;
        if ((err = record->SerializeQor(ar)).IsFailed())
            return err;
    }
    return CQorErrorOKClass();
}


}  // namespace staffcalc

using CServiceStaffRequirementsInMap = std::map<int, boost::intrusive_ptr<CServiceStaffRequirementsInData>>;
using CServiceStaffRequirementsOutMap = std::map<int, boost::intrusive_ptr<CServiceStaffRequirementsOutData>>;

CQorError SerializeServiceMap(CArchive& ar, CServiceStaffRequirementsInMap& map);
CQorError SerializeServiceMap(CArchive& ar, CServiceStaffRequirementsOutMap& map);
