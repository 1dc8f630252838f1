#include "staffcalc/staffing/servicedatastream.h"

#include "wfmmodel/core/wfmserialize.h"

namespace staffcalc {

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

CQorError SerializeServiceMap(CArchive& ar, CServiceStaffRequirementsInMap& map)
{
    return staffcalc::SerializeServiceMap(ar, map);
}

CQorError SerializeServiceMap(CArchive& ar, CServiceStaffRequirementsOutMap& map)
{
    return staffcalc::SerializeServiceMap(ar, map);
}
