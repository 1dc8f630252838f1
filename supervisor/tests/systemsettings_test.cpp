// The Supervisor's copy of the system settings: the process's time zone
// follows the workforce server's GMT offset when the offset is used, and is
// left alone when neither the offset nor its use changed.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "supervisor/shell/superapp.h"
#include "supervisor/shell/supsystemsettings.h"

namespace {

TEST(SupervisorSystemSettings, TheTimeZoneTextFollowsTheServerOffset)
{
    struct Case {
        bool used;
        int offset;
        const wchar_t* zone;
    };
    for (const Case c : {Case{true, 19800, L"PST-5:30"}, Case{true, -18000, L"PST5"}, Case{true, -12600, L"PST3:30"},
                         Case{true, 0, L"PST0"}, Case{false, 3600, L""}}) {
        SCOPED_TRACE(c.offset);
        EXPECT_STREQ(CSupervisorSystemSettings::ComposeTimeZone(c.used, c.offset).GetString(), c.zone);
    }
}

class SupervisorTimeZone : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const char* zone = std::getenv("TZ"))
            m_saved = zone, m_had = true;
    }
    void TearDown() override
    {
        if (m_had)
            ::setenv("TZ", m_saved.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    static CSystemSettings WithOffset(int used, int offset)
    {
        CSystemSettings settings;
        settings.m_WFMSettings.UseServerGMTOffset = used;
        settings.m_WFMSettings.ServerGMTOffset = offset;
        return settings;
    }
    static std::string Zone()
    {
        const char* zone = std::getenv("TZ");
        return zone ? zone : "(none)";
    }
    std::string m_saved;
    bool m_had = false;
};

TEST_F(SupervisorTimeZone, AppliedSettingsMoveTheZoneOnlyWhenTheOffsetChanges)
{
    CSupervisorSystemSettings settings;
    settings.SetSystemSettings(WithOffset(1, 19800));
    EXPECT_EQ(Zone(), "PST-5:30");

    ::setenv("TZ", "marker", 1);
    settings.SetSystemSettings(WithOffset(1, 19800));
    EXPECT_EQ(Zone(), "marker") << "the same offset leaves the zone alone";

    settings.SetSystemSettings(WithOffset(1, -18000));
    EXPECT_EQ(Zone(), "PST5");
    settings.SetSystemSettings(WithOffset(0, -18000));
    EXPECT_EQ(Zone(), "") << "an offset no longer used empties the zone";
}

}  // namespace

TEST(SupervisorRightOptions, ThePasswordPolicyRightListsThePoliciesByNameAndId)
{
    CZunPasswordPolicyArray policies;
    EXPECT_STREQ(CSuperApp::FormatPasswordPolicyOptions(policies).GetString(), L"") << "no policies: empty";
    policies.Add(CZunPasswordPolicyPtr(new CZunPasswordPolicy()));
    policies.Add(CZunPasswordPolicyPtr(new CZunPasswordPolicy(4, L"Strict", CPasswordPolicy())));
    EXPECT_STREQ(CSuperApp::FormatPasswordPolicyOptions(policies).GetString(), L"No Restriction:0;Strict:4");

    // Other rights have no options of the program's: their text stays.
    CSuperApp app;
    CString text = L"kept";
    app.GetAgentRightOptions(12, text);
    EXPECT_STREQ(text.GetString(), L"kept");
}
