#pragma once
// CSupervisorSystemSettings: the Supervisor's one copy of the centre's system
// settings. Applying new settings also moves the process's time zone when
// the workforce server's GMT offset (or whether it is used) changes; the
// agent state names and colours the program's windows show come from here.
#include "sharedcore/settings/zunsystemsettings.h"

class CSupervisorSystemSettings : public CZunSystemSettings
{
public:
    static CSupervisorSystemSettings& GetInstance();

    void SetSystemSettings(const CSystemSettings& settings) override;
    // The base's load, then the fail-over part from the server; the base's
    // error is the result (the fail-over step never changes it).
    CQorError LoadSystemSettings(int computeServerOffset) override;
    // The fail-over part as "v1/failovers" answers it: a body that converts
    // replaces the part (fields it lacks keep their values); anything else,
    // or no REST connection yet, leaves the part as it is. True when replaced.
    bool RefreshFailoverSettings();

    // The TZ text for a server offset in seconds east of UTC: "PST<hours>"
    // with the sign turned (as POSIX zones count), then ":<minutes>" when
    // the offset is not whole hours; empty when the offset is not used.
    static CString ComposeTimeZone(bool used, int offsetSeconds);

    // The settings' name of an agent state.
    CString GetSettingsAgentStateText(int state) const { return GetAgentStateString(state); }
};
