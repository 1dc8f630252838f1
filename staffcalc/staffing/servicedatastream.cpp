#include "staffcalc/staffing/servicedatastream.h"

CQorError SerializeServiceMap(CArchive& ar, CServiceStaffRequirementsInMap& map)
{
    return staffcalc::SerializeServiceMap(ar, map);
}

CQorError SerializeServiceMap(CArchive& ar, CServiceStaffRequirementsOutMap& map)
{
    return staffcalc::SerializeServiceMap(ar, map);
}
