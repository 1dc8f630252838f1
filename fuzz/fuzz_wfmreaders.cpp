// The workforce model's archive readers: the first byte picks a class, the
// rest is its archive form. No input may crash, hang or allocate beyond what
// the bytes back; whatever reads back must write again.
#include <cstdint>
#include <vector>

#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "wfmmodel/container/wfmservicegroups.h"
#include "wfmmodel/container/wfmshrinkage.h"
#include "wfmmodel/container/wfmtimesheet.h"
#include "wfmmodel/container/wfmworkforcegroups.h"
#include "wfmmodel/core/wfmactivity.h"
#include "wfmmodel/core/wfmcalendar.h"
#include "wfmmodel/core/wfmqueries.h"
#include "wfmmodel/core/wfmranges.h"
#include "wfmmodel/planning/wfmdayid.h"
#include "wfmmodel/planning/wfmweekdays.h"
#include "wfmmodel/settings/wfmenginesettings.h"
#include "wfmmodel/settings/wfmhumanres.h"
#include "wfmmodel/settings/wfmprojectparams.h"
#include "wfmmodel/settings/wfmautotimeoff.h"
#include "wfmmodel/settings/wfmschedulersettings.h"
#include "wfmmodel/settings/wfmpreferences.h"
#include "wfmmodel/settings/wfmfavorites.h"
#include "wfmmodel/settings/wfmagentruntime.h"
#include "wfmmodel/planning/wfmmeetings.h"
#include "wfmmodel/container/wfmschedhistory.h"
#include "wfmmodel/container/wfmshifttypes.h"
#include "wfmmodel/container/wfmforecastdays.h"
#include "wfmmodel/container/wfmworkloadadjust.h"
#include "wfmmodel/planning/wfmrules.h"
#include "wfmmodel/container/wfmcampaignsout.h"
#include "wfmmodel/container/wfmtimeoff.h"
#include "wfmmodel/planning/wfmactivitygroups.h"
#include "wfmmodel/planning/wfmagentdetails.h"
#include "wfmmodel/planning/wfmevents.h"
#include "wfmmodel/planning/wfmforecastparams.h"
#include "wfmmodel/settings/wfmrtparameters.h"
#include "wfmmodel/planning/wfmrankings.h"
#include "wfmmodel/settings/wfmalarms.h"
#include "wfmmodel/settings/wfmmonitoring.h"
#include "wfmmodel/settings/wfmrtparamdesc.h"
#include "wfmmodel/settings/wfmrtparamvalues.h"
#include "wfmmodel/planning/wfmagentdayruntime.h"
#include "wfmmodel/planning/wfmbenefitrules.h"
#include "wfmmodel/settings/wfmentitlements.h"
#include "fuzz_archive.h"

namespace {

using fuzzarchive::ReadThenWrite;

void Fuzz(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return;
    std::vector<BYTE> bytes(data + 1, data + size);
    CMemFile file(bytes.empty() ? nullptr : bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
    try {
        switch (data[0] % 50) {
        case 0: { CActivitiesArray o; ReadThenWrite(ar, o); break; }
        case 1: { CDayTypeArray o; ReadThenWrite(ar, o); break; }
        case 2: { CLegalHolidaysArray o; ReadThenWrite(ar, o); break; }
        case 3: { CTimeOffTypeArray o; ReadThenWrite(ar, o); break; }
        case 4: { CWeekDayArray o; ReadThenWrite(ar, o); break; }
        case 5: { CWfmDayConstraint o(CWfmDayInterval(KWFM_DAY_EMPTY, -1), 0); ReadThenWrite(ar, o); break; }
        case 6: { CWfmAllowedHumanResList o; ReadThenWrite(ar, o); break; }
        case 7: { CKwfmShrinkageParams o; ReadThenWrite(ar, o); break; }
        case 8: { CWfmDayTimeSheetData o; ReadThenWrite(ar, o); break; }
        case 9: { CQorWorkforceQueries o; ReadThenWrite(ar, o); break; }
        case 10: { CWfmValueMinMaxPercentT<int> o; ReadThenWrite(ar, o); break; }
        case 12: { CWfmEngineSettings o; ReadThenWrite(ar, o); break; }
        case 13: { CWfmProjectParams o; ReadThenWrite(ar, o); break; }
        case 14: { CWfmServiceGroupParamsList o; ReadThenWrite(ar, o); break; }
        case 15: { CWfmServiceForecastParamsIn o; ReadThenWrite(ar, o); break; }
        case 16: { CWfmSchedulerSettings o(0); ReadThenWrite(ar, o); break; }
        case 17: { CWfmPreferenceSettings o(0); ReadThenWrite(ar, o); break; }
        case 18: { CWfmWorkforceGroupsList o; ReadThenWrite(ar, o); break; }
        case 19: { CWfmAutomaticTimeOffRulesList o; ReadThenWrite(ar, o); break; }
        case 20: { CWfmDisplayFavoriteAgentsMng o; ReadThenWrite(ar, o); break; }
        case 21: { CWfmHumanResSchedConstraints o; ReadThenWrite(ar, o); break; }
        case 22: { CWfmAutoScheduleMeetings o; ReadThenWrite(ar, o); break; }
        case 23: { CWfmAutoScheduleHistory o; ReadThenWrite(ar, o); break; }
        case 24: { CWfmAutoScheduleRulesList o; ReadThenWrite(ar, o); break; }
        case 25: { CWfmShiftTypesArray o; ReadThenWrite(ar, o); break; }
        case 26: { CWfmForecastCampaign o; ReadThenWrite(ar, o); break; }
        case 27: { CWfmWorkloadAdjustParamsList o; ReadThenWrite(ar, o); break; }
        case 28: { CWfmAgentRuntimeParameters o; ReadThenWrite(ar, o); break; }
        case 29: { CWfmCampaignsOutList o; ReadThenWrite(ar, o); break; }
        case 30: { CWfmActivitiesGroupsList o; ReadThenWrite(ar, o); break; }
        case 31: { CWfmStatesAssignList o; ReadThenWrite(ar, o); break; }
        case 32: { CWfmDailyForecastParameters o; ReadThenWrite(ar, o); break; }
        case 33: { CWfmDaytimeForecastParameters o; ReadThenWrite(ar, o); break; }
        case 34: { CWfmRTParameters o; ReadThenWrite(ar, o); break; }
        case 35: { CWfmMeetingEvent o; ReadThenWrite(ar, o); break; }
        case 36: { CWfmPlannedEventsArray o; ReadThenWrite(ar, o); break; }
        case 37: { CWfmAgentsTimeOffRequestsList o; ReadThenWrite(ar, o); break; }
        case 38: { CWfmAgentDetailsArray o; ReadThenWrite(ar, o); break; }
        case 39: { CKwfmAgentRankingsParams o; ReadThenWrite(ar, o); break; }
        case 40: { CWfmAlarmContainer o; ReadThenWrite(ar, o); break; }
        case 41: { CWfmMonitoringParamsMap o; ReadThenWrite(ar, o); break; }
        case 42: { CWfmRuntimeParametersDesc o; ReadThenWrite(ar, o); break; }
        case 43: { CWfmRuntimeParameters o; ReadThenWrite(ar, o); break; }
        case 44: { CWfmAgentEntitlements o; ReadThenWrite(ar, o); break; }
        case 45: { CWfmEntitlementsSettings o; ReadThenWrite(ar, o); break; }
        case 46: { CWfmBenefitRulesAllocationList o; ReadThenWrite(ar, o); break; }
        case 47: { CWfmBenefitRulesSelectionParams o; ReadThenWrite(ar, o); break; }
        case 48: { CWfmDailyAgentListExceptions o; ReadThenWrite(ar, o); break; }
        case 49: { CWfmDailyAgRuntimeCollection o; ReadThenWrite(ar, o); break; }
        default: {  // 11
            CWfmTimeSheetDataCollection c;
            CArray<tag_WfmDataChanged> changes;
            c.LoadData(ar, tag_WfmDataChanged(), changes);
            break;
        }
        }
    } catch (CException* e) {
        e->Delete();
    }
    ar.Abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz(data, size);
    return 0;
}
