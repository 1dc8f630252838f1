#include "supervisor/shell/supsystemsettings.h"

#include <cstdlib>
#include <ctime>

#include "corevalues/services/zunlogger.h"
#include "platform/textconv.h"
#include "sharedcore/settings/failoverserializator.h"
#include "supervisor/rest/restrequests.h"

CSupervisorSystemSettings& CSupervisorSystemSettings::GetInstance()
{
    static CSupervisorSystemSettings instance;
    return instance;
}

CString CSupervisorSystemSettings::ComposeTimeZone(bool used, int offsetSeconds)
{
    CString zone;
    if (!used)
        return zone;
    zone.Format(L"PST%d", offsetSeconds / -3600);
    const int minutes = (std::abs(offsetSeconds) % 3600) / 60;
    if (minutes != 0)
        zone.AppendFormat(L":%d", minutes);
    return zone;
}

void CSupervisorSystemSettings::SetSystemSettings(const CSystemSettings& settings)
{
    const int offsetBefore = WfmGetServerGMTOffset();
    const int usedBefore = WfmUseServerGMTOffset();
    CZunSystemSettings::SetSystemSettings(settings);
    const int offset = WfmGetServerGMTOffset();
    const int used = WfmUseServerGMTOffset();
    if (offset == offsetBefore && used == usedBefore)
        return;
    const CString zone = ComposeTimeZone(used != 0, offset);
    if (::setenv("TZ", platform::WideToUtf8(zone.GetString()).c_str(), 1) != 0) {
        CString text;
        text.Format(L"Error to set the TZ variable to '%s'. Error code %d", zone.GetString(), errno);
        CZunLogger::GetInstance().LogDirect(L"CSupervisorSystemSettings::SetSystemSettings", LOG_LEVEL_ERROR, text);
        return;
    }
    ::tzset();
}

CQorError CSupervisorSystemSettings::LoadSystemSettings(int computeServerOffset)
{
    CQorError loaded = CZunSystemSettings::LoadSystemSettings(computeServerOffset);
    RefreshFailoverSettings();
    return loaded;
}

bool CSupervisorSystemSettings::RefreshFailoverSettings()
{
    if (!HasRestConnectionSource())
        return false;
    // Bounded: a server that does not answer leaves the part as it is.
    const std::shared_ptr<CQorRestResponse> answer = RestWaitPumping(RestGet(L"v1/failovers"), 30000);
    if (!answer)
        return false;
    CSystemSettingsFailover failover = GetFailoverSettings();
    if (!_json_conversion_type<CSystemSettingsFailover>::JsonToValue(answer->GetBody(), failover))
        return false;
    SetFailoverSettings(failover);
    return true;
}
