#include "staffcalc/staffing/staffingcollections.h"

#include "baselib/runtime/basiclogline.h"
#include "staffcalc/staffing/runtimeinfo.h"
#include "wfmmodel/container/wfmcampaignsout.h"
#include "wfmmodel/planning/wfmglobals.h"

namespace staffcalc {

void LogStreamFailure(const wchar_t* function, const wchar_t* format, const CQorError& err)
{
    auto log = CQorWorkforceGlobals::m__spWorkforceLog;
    if (!log)
        return;
    CString text;
    text.Format(format, err.GetDisplayName().GetString());
    log->LogDirect(L"_WFM_", function, LOG_LEVEL_ERROR, text);
}

}  // namespace staffcalc

double CStaffingDataRequirementsIn::GetReqStaffing(const CQorTime& t, const CStaffingRuntimeInfo& info) const
{
    const int interval = info.GetDaytimeIntervalIdx(t);
    double sum = 0.0;
    for (int service : info.GetStaffServices(1)) {
        auto data = GetData(service);
        if (!data)
            continue;
        const double required = data->GetStaffingAtTime(t, interval).GetStaffReq();
        if (required > 0.0)
            sum += required;
    }
    return sum;
}

BOOL CStaffingDataStatisticsOut::ValidateCampaigns(const boost::intrusive_ptr<CWfmCampaignsOutList>& campaigns)
{
    BOOL changed = FALSE;
    if (!campaigns)
        return changed;
    for (int i = 0; i < GetItemCount(); ++i) {
        int service = 0;
        if (auto statistics = GetDataByIdx(i, &service))
            changed |= statistics->ValidateCampaigns(campaigns->GetData(service));
    }
    return changed;
}
