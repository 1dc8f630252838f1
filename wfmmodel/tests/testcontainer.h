#pragma once
// A data container for tests: its own section, and the project-dependent
// answers of a container without a staffing project.
#include "wfmmodel/container/wfmdatacontainer.h"

namespace wfmtest {

class TestContainer : public CWorkforceDataContainer
{
public:
    TestContainer() : CWorkforceDataContainer(m_ownSection) {}
    void GetWfmProjectParams(CWfmProjectParams&) const override {}
    int GetMaxWorkingAgents(const CWfmTimeInterval&, int limit) const override { return limit; }
    BOOL UseShiftWorktimeDaySplit() const override { return FALSE; }
    boost::intrusive_ptr<CWfmScheduleTimeData> ConstructTimeData(const CWfmTimeInterval&, int, BOOL,
                                                                  BOOL) const override
    {
        return {};
    }

private:
    // Built before the base uses it: a static section shared by test containers.
    static inline CCriticalSection m_ownSection;
};

}  // namespace wfmtest
