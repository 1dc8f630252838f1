#include "wfmmodel/settings/wfmscheduletimedata.h"

CWfmScheduleTimeData::~CWfmScheduleTimeData() = default;

void intrusive_ptr_add_ref(const CWfmScheduleTimeData* p)
{
    intrusive_ptr_add_ref(static_cast<const CReferenceCount*>(p));
}

void intrusive_ptr_release(const CWfmScheduleTimeData* p)
{
    intrusive_ptr_release(static_cast<const CReferenceCount*>(p));
}
