// The supervisor's fixed tables and load-time objects: the shared words and
// their translation at start-up, the saved-settings values with their
// defaults, the monitors' parameter lists, the report catalogues, and the
// singletons two threads ask for at once.
#include <filesystem>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "baselib/sysinfo/utils.h"
#include "testsupport/mariadbserver.h"
#include "platform/ini.h"
#include "platform/resourceregistry.h"
#include "platform/ui/winuser.h"
#include "supervisor/datacache/datamanager.h"
#include "supervisor/shell/loadobjects.h"
#include "supervisor/shell/monitorparams.h"
#include "supervisor/shell/reconnectmanager.h"
#include "supervisor/shell/reportcatalogue.h"
#include "supervisor/shell/supsettingskeys.h"
#include "supervisor/shell/supsystemsettings.h"
#include "supervisor/shell/suptexts.h"

namespace {

constexpr WORD kGerman = 0x0407;

// A language whose table lacks some entries; English again at the end.
class GermanTable
{
public:
    explicit GermanTable(std::initializer_list<platform::resources::StringEntry> strings)
    {
        HINSTANCE module = platform::resources::RegisterModule("shelltables-test");
        platform::resources::AddStrings(module, kGerman, strings.begin(), strings.size());
        CUtils::g_DefaultUILangID = kGerman;
    }
    ~GermanTable()
    {
        CUtils::g_DefaultUILangID = 1033;
        suptext::TranslateTexts();
        reports::TranslateReportNames();
    }
};

TEST(ShellTexts, TranslatedTextsFollowTheLanguageAndFallBackToEnglish)
{
    // English: the stop line's entry differs from its built-in text.
    suptext::TranslateTexts();
    EXPECT_EQ(suptext::Text(suptext::NAV_STATUS), CString(L"Status"));
    EXPECT_EQ(suptext::Text(suptext::LOG_APP_STOPPED), CString(L"<<<<<< Supervisor app v.%s stopped >>>>>>"));
    {
        GermanTable german({{5207, L"Überwachung"}, {5234, L"<<<<<< Supervisor app v.%s beendet >>>>>>"}});
        suptext::TranslateTexts();
        // No German "Status": the English text stays.
        EXPECT_EQ(suptext::Text(suptext::NAV_STATUS), CString(L"Status"));
        EXPECT_EQ(suptext::Text(suptext::NAV_MONITORING), CString(L"Überwachung"));
        EXPECT_EQ(suptext::Text(suptext::LOG_APP_STOPPED), CString(L"<<<<<< Supervisor app v.%s beendet >>>>>>"));
        // Texts without a string id are never translated.
        EXPECT_EQ(suptext::StringId(suptext::NAV_WORKFORCE), 0u);
        EXPECT_EQ(suptext::Text(suptext::NAV_WORKFORCE), CString(L"Workforce"));
        EXPECT_EQ(suptext::Text(suptext::MARK_CUSTOM_COLUMN).GetLength(), 7);
    }
    EXPECT_EQ(suptext::Text(suptext::NAV_MONITORING), CString(L"Monitoring"));
}

TEST(ShellTexts, CallerIdentityWordsAreLoadedOnceAndCrmTextsOnEachBuild)
{
    const CString visible = suptext::CallerIdentityVisible();
    EXPECT_EQ(suptext::CallerIdentityHidden(), CString(L"Hidden"));
    EXPECT_EQ(visible, CString(L"Visible"));

    for (const suptext::CrmText& text : suptext::CrmTexts())
        EXPECT_TRUE(text.text.IsEmpty()) << text.id;
    EXPECT_EQ(suptext::CrmTexts().size(), 28u);
    {
        GermanTable german({{6582, L"Sichtbar"}, {5537, L"Neues CRM"}});
        // Loaded before: a later table does not change them.
        EXPECT_EQ(suptext::CallerIdentityVisible(), CString(L"Visible"));
        suptext::LoadCrmTexts();
        EXPECT_EQ(suptext::CrmCaption(5537), CString(L"Neues CRM"));
        EXPECT_EQ(suptext::CrmCaption(5535), CString(L"CRM Configuration"));
        EXPECT_EQ(suptext::CrmCaption(5503), CString(L"Toggle Agent-Specific CRM"));
        EXPECT_TRUE(suptext::CrmCaption(4).IsEmpty());
    }
    suptext::LoadCrmTexts();
    EXPECT_EQ(suptext::CrmCaption(5537), CString(L"New CRM"));
}

struct PairCase {
    const wchar_t* stored;
    int first;
    int second;
};

TEST(ShellSettings, SavedValuesReadBackWithTheirDefaults)
{
    const std::string folder = qortest::MakePrivateTempFolder("qor-shellkeys-");
    const CString ini((std::filesystem::path(folder) / L"Supervisor.ini").wstring().c_str());

    // No file: nothing chosen; the pop-up 300 wide, two fifths of the
    // virtual screen high, ascending.
    EXPECT_EQ(supkeys::ReadLastSelectedItem(ini), std::make_pair(-1, -1));
    const supkeys::QueueSelectLayout fresh = supkeys::ReadQueueSelectLayout(ini);
    EXPECT_EQ(fresh.width, 300);
    EXPECT_EQ(fresh.height, ::GetSystemMetrics(SM_CYVIRTUALSCREEN) * 2 / 5);
    EXPECT_TRUE(fresh.ascending);

    supkeys::WriteLastSelectedItem(ini, 4, 17);
    EXPECT_EQ(supkeys::ReadLastSelectedItem(ini), std::make_pair(4, 17));
    const CString separator = supkeys::FormatLastSelectedItem(0, 0).Mid(1, 1);
    const PairCase pairs[] = {{L"", -1, -1}, {L"12", 12, -1}, {L"x", -1, -1}};
    for (const PairCase& c : pairs)
        EXPECT_EQ(supkeys::ParseLastSelectedItem(c.stored), std::make_pair(c.first, c.second)) << c.stored;
    EXPECT_EQ(supkeys::ParseLastSelectedItem(CString(L"3") + separator + L"x"), std::make_pair(3, -1));
    EXPECT_EQ(supkeys::ParseLastSelectedItem(CString(L"y") + separator + L"8"), std::make_pair(-1, 8));

    supkeys::WriteQueueSelectLayout(ini, {420, 333, false});
    const supkeys::QueueSelectLayout saved = supkeys::ReadQueueSelectLayout(ini);
    EXPECT_EQ(saved.width, 420);
    EXPECT_EQ(saved.height, 333);
    EXPECT_FALSE(saved.ascending);
    // Only 1 is ascending.
    ::WritePrivateProfileStringW(supkeys::SECTION_QUEUES_STATUS, supkeys::KEY_QUEUES_SELECT_SORT_ASC, L"2",
                                 ini.GetString());
    EXPECT_FALSE(supkeys::ReadQueueSelectLayout(ini).ascending);

    EXPECT_TRUE(supkeys::IsStorableExtensionBase(L"Sip-200a"));
    EXPECT_FALSE(supkeys::IsStorableExtensionBase(L"Sip 200"));
    EXPECT_FALSE(supkeys::IsStorableExtensionBase(L"200/1"));
    std::filesystem::remove_all(folder);
}

struct ClassCase {
    int dataClass;
    size_t count;
    size_t workforce;
};

TEST(MonitorParameters, EveryDataClassOffersItsListInOrder)
{
    EXPECT_EQ(monparams::ParameterNames().size(), 151u);
    EXPECT_EQ(std::set<std::wstring>(monparams::ParameterNames().begin(), monparams::ParameterNames().end()).size(),
              151u);
    const ClassCase classes[] = {{0, 75, 0}, {1, 56, 3}, {2, 27, 0}, {3, 81, 14},
                                 {4, 69, 29}, {6, 41, 0}, {8, 55, 0}, {9, 44, 0}};
    std::set<std::wstring> listed;
    for (const ClassCase& c : classes) {
        const std::vector<CString> names = monparams::DefaultParameters(c.dataClass);
        EXPECT_EQ(names.size(), c.count) << c.dataClass;
        EXPECT_EQ(monparams::WorkforceParameterIds(c.dataClass).size(), c.workforce) << c.dataClass;
        for (const CString& name : names) {
            EXPECT_TRUE(monparams::IsParameterName(name)) << c.dataClass << " " << CStringA(name).GetString();
            listed.insert(name.GetString());
        }
    }
    EXPECT_EQ(monparams::DefaultParameters(2).front(), CString(L"Action"));
    // Interval lists differ in where "Interval Clerical" stands.
    EXPECT_EQ(monparams::DefaultParameters(9)[13 + 17 + 6 + 3], CString(L"Interval Clerical"));
    EXPECT_EQ(monparams::DefaultParameters(6).back(), CString(L"Interval Clerical"));
    EXPECT_FALSE(monparams::IsParameterName(L"status"));

    std::set<std::wstring> unlisted;
    for (const wchar_t* name : monparams::ParameterNames())
        if (!listed.count(name))
            unlisted.insert(name);
    EXPECT_EQ(unlisted, (std::set<std::wstring>{L"No Transfers to Queue", L"Avg Ring Agent", L"Avg Ring Client",
                                                 L"Avg Hold Int Consult", L"Avg Hold Ext Consult", L"Avg Talk In",
                                                 L"Avg Talk Manual", L"Avg Talk Predictive", L"Avg Talk CallBacks"}));

    EXPECT_EQ(monparams::DataClassName(3), CString(L"All Agents"));
    EXPECT_EQ(monparams::DataClassName(4), CString(L"All Queues"));
    EXPECT_EQ(monparams::GroupNames().size(), 24u);
}

TEST(MonitorParameters, ASetTakesWhatTheCatalogueKnowsThenTheWorkforceParameters)
{
    // A catalogue that lacks "Skill".
    const std::function<std::optional<std::wstring>(const CString&)> lookUp =
        [](const CString& name) -> std::optional<std::wstring> {
        if (name == L"Skill")
            return std::nullopt;
        return std::wstring(name.GetString());
    };
    const std::vector<std::wstring> plain = monparams::BuildParameterSet<std::wstring>(1, lookUp, {});
    EXPECT_EQ(plain.size(), 55u);
    const std::vector<std::wstring> withWorkforce = monparams::BuildParameterSet<std::wstring>(
        1, lookUp, [](int id) { return L"wfm " + std::to_wstring(id); });
    ASSERT_EQ(withWorkforce.size(), 58u);
    EXPECT_EQ(std::vector<std::wstring>(withWorkforce.end() - 3, withWorkforce.end()),
              (std::vector<std::wstring>{L"wfm 5", L"wfm 3", L"wfm 4"}));
}

TEST(ReportCatalogue, KindsPeriodsColumnsAndTemplates)
{
    reports::TranslateReportNames();
    const wchar_t* kinds[] = {L"Queue CallCodes", L"Agent CallCodes",        L"Queues Performance", L"Agent Performance",
                              L"Call Events",     L"Agent Log/Pause Events", L"Agent Overview"};
    for (int i = 0; i < reports::REPORT_KIND_COUNT; ++i)
        EXPECT_EQ(reports::ReportKindName(i), CString(kinds[i])) << i;
    EXPECT_EQ(reports::PeriodName(0), CString(L"New..."));
    EXPECT_EQ(reports::PeriodName(5), CString(L"This Month"));
    EXPECT_EQ(reports::PeriodName(16), CString(L"Last Quarter"));
    EXPECT_TRUE(reports::PeriodName(17).IsEmpty());

    for (int id : {0, 60, -1}) {
        const reports::ReportColumnDefault none = reports::ReportColumn(id);
        EXPECT_EQ(std::wstring(none.key) + none.caption + none.description, L"") << id;
    }
    EXPECT_EQ(std::wstring(reports::ReportColumn(59).key), L"AGPERF_sum_agRingTimeRecv");
    EXPECT_EQ(std::wstring(reports::ReportColumn(28).description), L"Total login time ");
    std::set<std::wstring> keys;
    for (int id = 1; id < reports::REPORT_COLUMN_COUNT; ++id)
        keys.insert(reports::ReportColumn(id).key);
    EXPECT_EQ(keys.size(), 59u);

    ASSERT_EQ(reports::CallEventsColumns().size(), 16u);
    EXPECT_EQ(std::wstring(reports::CallEventsColumns().front().caption), L"Call Type");
    EXPECT_EQ(reports::CallEventsColumns()[3].kind, 4);
    EXPECT_EQ(std::wstring(reports::CallEventsColumns().back().caption), L"CallTraceID");

    const std::wstring performance = reports::SqlTemplateText(reports::SQL_AGENT_PERFORMANCE);
    EXPECT_EQ(performance.substr(performance.size() - 11), L"#SQLAGENT# ");
    EXPECT_EQ(std::wstring(reports::SqlTemplateText(reports::SQL_QUEUE_CALL_CODES)).find(L"#SQLAGENT#"),
              std::wstring::npos);
    EXPECT_NE(std::wstring(reports::SqlTemplateText(reports::SQL_LOGIN_PAUSE_LISTING)).find(L"ClockIN.EventType=52"),
              std::wstring::npos);
}

TEST(LoadTimeObjects, SingletonsAskedForByTwoThreadsAtOnceAreOne)
{
    auto same = [](auto get) {
        const void* first = nullptr;
        const void* second = nullptr;
        std::thread a([&] { first = get(); });
        std::thread b([&] { second = get(); });
        a.join();
        b.join();
        return first != nullptr && first == second;
    };
    EXPECT_TRUE(same([] { return static_cast<const void*>(&CDataManager::GetInstance()); }));
    EXPECT_TRUE(same([] { return static_cast<const void*>(&CReconnectManager::GetInstance()); }));
    EXPECT_TRUE(same([] { return static_cast<const void*>(&CSupervisorSystemSettings::GetInstance()); }));
    EXPECT_TRUE(same([] { return static_cast<const void*>(supload::NoAgent().get()); }));

    ASSERT_TRUE(supload::NoAgent());
    EXPECT_EQ(supload::NoAgent()->GetID(), -1);
    EXPECT_EQ(supload::NoAgent()->GetName(), CString(L"<No Agent>"));
    EXPECT_EQ(supload::Colors().window, ::GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(supload::Colors().highlight, ::GetSysColor(COLOR_HIGHLIGHT));
}

}  // namespace
