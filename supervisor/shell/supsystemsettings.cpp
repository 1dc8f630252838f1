#include "supervisor/shell/supsystemsettings.h"

#include <cstdlib>
#include <ctime>

#include "corevalues/services/zunlogger.h"
#include "platform/textconv.h"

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
