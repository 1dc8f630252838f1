// The stations list over the centre database: every station in the order
// read, a filter that ignores case applied 500 ms after the last key, and a
// double-click opening an independent window per station titled with its
// host name.
#include <QApplication>
#include <QWidget>

#include <filesystem>

#include "dbaccess/manager/dbconnection.h"
#include "platform/odbc/database.h"
#include "platform/ui/tests/uitest.h"
#include "sharedcore/dialogs/dialogsres.h"
#include "sharedcore/dialogs/dlgstations.h"
#include "testsupport/centredatabase.h"

namespace {

namespace t = platform::ui::testing;

class CentreStations : public CDlgSystemInfoMng
{
public:
    CentreStations(const CString& connect) : CDlgSystemInfoMng(nullptr), m_connect(connect) {}
    CString GetConnectionString() override { return m_connect; }
    CString m_connect;
};

CSystemInfo Station(const wchar_t* host, const wchar_t* video)
{
    CSystemInfo station;
    station.m_strHostName = host;
    CSystemInfo::VideoDevice device;
    device.m_strName = video;
    station.m_VideoDevices.push_back(device);
    return station;
}

class StationsTest : public UiTest
{
};

TEST_F(StationsTest, TheListFiltersWithoutCaseAndOpensOneWindowPerDoubleClick)
{
    QOR_REQUIRE_CENTRE_DB(connect);
    {
        CDatabase plain;
        ASSERT_TRUE(plain.OpenEx(connect.GetString(), CDatabase::noOdbcDialog));
        plain.ExecuteSQL(L"DELETE FROM AgentStations");
        boost::intrusive_ptr<CQorDBConnection> db(new CQorDBConnection());
        ASSERT_TRUE(db->Open(0, nullptr, connect, 8).IsSuccess());
        for (const auto& [host, video] : {std::pair<const wchar_t*, const wchar_t*>{L"desk-1", L"Radeon Display"},
                                          {L"desk-2", L"Intel Graphics"}, {L"desk-3", L"radeon pro"}}) {
            CSystemInfo station = Station(host, video);
            ASSERT_EQ(CStationsMng::SaveToDB(station, db.get()), 1);
        }
    }
    CentreStations stations(connect);
    ASSERT_TRUE(stations.Create(CDlgSystemInfoMng::SGetID(), nullptr));
    stations.ShowWindow(SW_SHOW);
    auto& list = stations.GetList();
    ASSERT_TRUE(t::WaitFor([&] { return list.GetItemCount() == 3; }, 5000)) << "loaded once the window is up";
    EXPECT_EQ(list.GetItemText(0, 0), CString(L"desk-1"));

    stations.GetDlgItem(IDC_ZUN_STATIONS_FILTER)->SetFocus();
    t::TypeText(L"RADEON");
    EXPECT_EQ(list.GetItemCount(), 3) << "not before the pause";
    ASSERT_TRUE(t::WaitFor([&] { return list.GetItemCount() == 2; }, 3000));
    EXPECT_EQ(list.GetItemText(1, 0), CString(L"desk-3"));

    CRect row;
    list.GetItemRect(1, &row, LVIR_BOUNDS);
    t::DoubleClick(list.GetSafeHwnd(), row.CenterPoint());
    t::DoubleClick(list.GetSafeHwnd(), row.CenterPoint());
    int titled = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        titled += w->isVisible() && w->windowTitle() == QStringLiteral("desk-3") ? 1 : 0;
    EXPECT_EQ(titled, 2) << "two independent windows, titled with the host name";
    std::filesystem::create_directories(SHAREDCORE_UI_TEST_OUTPUT_DIR);
    EXPECT_TRUE(t::SavePng(stations.GetSafeHwnd(), SHAREDCORE_UI_TEST_OUTPUT_DIR "/stations.png"));
    stations.DestroyWindow();  // its detail windows go with it
}

}  // namespace
