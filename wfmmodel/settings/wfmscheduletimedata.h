#pragma once
// A schedule time grid over an interval, built by the container's owner from
// the staffing project.
#include "baselib/runtime/referencecount.h"

class CWfmScheduleTimeData : public CReferenceCount
{
public:
    CWfmScheduleTimeData() = default;
    ~CWfmScheduleTimeData() override;
};
