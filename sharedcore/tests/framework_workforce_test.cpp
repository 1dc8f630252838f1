#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

#include "platform/ui/winuser.h"
#include "platform/ui/wnd.h"
#include "platform/uiservice.h"
#include "sharedcore/framework/workforceclientuitools.h"
#include "wfmmodel/core/wfmactivity.h"
#include "wfmmodel/core/wfmrights.h"
#include "wfmmodel/planning/wfmglobals.h"

namespace {

// Allows the planning and settings tools, nothing else.
class TestRights : public CWfmRightsInterface
{
public:
#define TEST_RIGHT(name, value) \
    bool name() const override { return value; }
    TEST_RIGHT(CanDisplayGeneralSettings, true)
    TEST_RIGHT(CanDisplayResourceSettings, false)
    TEST_RIGHT(CanDisplayAdminSettings, false)
    TEST_RIGHT(CanDisplayProjectsManager, false)
    TEST_RIGHT(CanDisplayServiceParameters, false)
    TEST_RIGHT(CanDisplayWfmGroupsManager, false)
    TEST_RIGHT(CanDisplayHumanResSettings, false)
    TEST_RIGHT(CanDisplayWorkloadAnalyzer, false)
    TEST_RIGHT(CanDisplayForecastDesigner, false)
    TEST_RIGHT(CanDisplayStaffDesigner, false)
    TEST_RIGHT(CanDisplayShiftDesigner, false)
    TEST_RIGHT(CanDisplayDaytimePlanning, false)
    TEST_RIGHT(CanDisplayAgentSelfServiceMng, false)
    TEST_RIGHT(CanDisplayTimeOffMng, false)
    TEST_RIGHT(CanDisplayNotificationsMng, false)
    TEST_RIGHT(CanDisplayTeamMeetingsMng, false)
    TEST_RIGHT(CanDisplayShiftsPlanningView, true)
    TEST_RIGHT(CanDisplayDaytimePlanningView, false)
    TEST_RIGHT(CanDisplayAgentTimeOffMng, false)
    TEST_RIGHT(CanDisplayAgentSchedPreferences, false)
    TEST_RIGHT(CanDisplayCalendarPlanningView, false)
    TEST_RIGHT(CanDisplayShiftTradeMng, false)
    TEST_RIGHT(CanDisplayAgentShiftTradeMng, false)
    TEST_RIGHT(CanDisplayAgendaPlanningView, false)
    TEST_RIGHT(CanDisplayAgentRuntimeView, false)
#undef TEST_RIGHT
};

std::string FakeLog()
{
    void* library = dlopen(QOR_TEST_PLUGIN_DIR "/libwfmdesk.so", RTLD_NOW | RTLD_NOLOAD);
    if (library == nullptr)
        return "<not loaded>";
    auto log = reinterpret_cast<const char* (*)()>(dlsym(library, "FakeWfmdeskLog"));
    std::string text = log != nullptr ? log() : "<no log>";
    dlclose(library);
    return text;
}

TEST(WorkforceClientUITools, AnswersWhileNoLibraryIsLoaded)
{
    CWorkforceClientUITools& tools = CWorkforceClientUITools::GetInstance();
    EXPECT_TRUE(CWorkforceClientUITools::IsCreated());
    // The program folder has no workforce library.
    EXPECT_FALSE(tools.InitInstance(nullptr, new TestRights()));
    EXPECT_FALSE(tools.IsAvailable());
    EXPECT_FALSE(tools.DisplayGeneralSettings(nullptr));
    EXPECT_FALSE(tools.ToggleWorkforceMonitoring(nullptr));
    EXPECT_FALSE(tools.ActivateTool(WFM_TOOL_MONITORING, TRUE));
    EXPECT_EQ(tools.CreateTool(WFM_TOOL_AGENT_RUNTIME_VIEW, nullptr, TRUE, 0), nullptr);
    EXPECT_EQ(tools.ToggleTool(WFM_TOOL_AGENT_RUNTIME_VIEW, nullptr, 1), 0);
    EXPECT_FALSE(tools.IsToolVisible(WFM_TOOL_AGENT_RUNTIME_VIEW));
    EXPECT_FALSE(tools.CanDisplayGeneralSettings());
    EXPECT_FALSE(tools.CanDisplayWorkforceMonitoring());
    EXPECT_STREQ(tools.GetRuntimeParameterName(17).GetString(), L"Runtime Param: 17");
    EXPECT_STREQ(tools.GetRuntimeParameterDesc(17).GetString(), L"");
    EXPECT_STREQ(tools.GetWorkforceActivityName(3).GetString(), L"");
    EXPECT_FALSE(tools.GetWorkforceActivities());
    DWORD text = 1, back = 2;
    EXPECT_FALSE(tools.GetColorsUnavailableState(0, text, back));
    EXPECT_EQ(text, 1u);
    CWorkforceClientUITools::DestroySingleton();
    EXPECT_FALSE(CWorkforceClientUITools::IsCreated());
}

TEST(WorkforceClientUITools, BindsTheEntryFunctionsOfTheLibrary)
{
    CWorkforceClientUITools& tools = CWorkforceClientUITools::GetInstance();
    tools.AddLibraryFolder(QOR_TEST_PLUGIN_DIR);
    ASSERT_TRUE(tools.InitInstance(nullptr, new TestRights()));
    EXPECT_TRUE(tools.IsAvailable());
    tools.OnWfmClientConnected();
    EXPECT_TRUE(tools.DisplayAgentsPlanningView(nullptr, 42));
    EXPECT_TRUE(tools.ToggleWorkforceMonitoring(nullptr));
    EXPECT_TRUE(tools.ActivateShiftsPlanningView(nullptr, 7, 2));
    EXPECT_TRUE(tools.ActivateTool(WFM_TOOL_STAFF_DESIGNER, TRUE));
    EXPECT_EQ(FakeLog(), "init;display 117 - 42;toggle 133 -1;activateview 116 7 2;activate 110 1;");

    // The embedded toggle: created and shown, then destroyed.
    EXPECT_EQ(tools.ToggleTool(WFM_TOOL_AGENT_RUNTIME_VIEW, nullptr, 1), 1000 + WFM_TOOL_AGENT_RUNTIME_VIEW);
    EXPECT_TRUE(tools.IsToolVisible(WFM_TOOL_AGENT_RUNTIME_VIEW));
    EXPECT_EQ(tools.ToggleTool(WFM_TOOL_AGENT_RUNTIME_VIEW, nullptr, 1), 0);
    EXPECT_FALSE(tools.IsToolVisible(WFM_TOOL_AGENT_RUNTIME_VIEW));
    // A tool that cannot be created tells the user unless silent.
    std::wstring shown;
    platform::SetUiMessageSink([&](std::wstring_view, std::wstring_view text) { shown = text; });
    EXPECT_EQ(tools.ToggleTool(999, nullptr, 1), 0);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(tools.ToggleTool(999, nullptr, 0), 0);
    EXPECT_EQ(shown, L"Failed to create requested tool window!");
    platform::SetUiMessageSink(nullptr);

    EXPECT_TRUE(tools.CanDisplayGeneralSettings());
    EXPECT_TRUE(tools.CanDisplayShiftsPlanningView());
    EXPECT_FALSE(tools.CanDisplayAdminSettings());
    EXPECT_FALSE(tools.CanDisplayWorkforceMonitoring());
    EXPECT_STREQ(tools.GetRuntimeParameterName(5).GetString(), L"Wfm(In) - P5");
    EXPECT_STREQ(tools.GetWorkforceActivityName(3).GetString(), L"Activity 3");
    EXPECT_TRUE(tools.GetWorkforceActivities());
    DWORD text = 0, back = 0;
    EXPECT_TRUE(tools.GetColorsUnavailableState(4, text, back));
    EXPECT_EQ(text, 0x15u);
    EXPECT_FALSE(tools.GetColorsUnavailableState(5, text, back));

    tools.PrepareExit();
    tools.ExitInstance();
    EXPECT_FALSE(tools.IsAvailable());
    EXPECT_FALSE(tools.CanDisplayGeneralSettings());
    CWorkforceClientUITools::DestroySingleton();
}

}  // namespace
