// The staffing project descriptor: files in the user's data folder only.
#include <gtest/gtest.h>

#include <cstdlib>

#include "wfmmodel/planning/wfmprojectdesc.h"
#include "wfmmodel/tests/wfmtest_util.h"

using namespace wfmtest;

namespace {

TEST(WfmProjectDescTest, DefaultProjectLivesInTheUsersDataFolder)
{
    CStaffingProjectDesc desc;
    EXPECT_EQ(desc.GetProjectSource(), 1);
    EXPECT_TRUE(desc.GetProjectLocation().IsEmpty());
    // No location: no file at the root.
    EXPECT_TRUE(desc.GetProjectFilePath().IsEmpty());
    EXPECT_TRUE(desc.GetBackupFilePath().IsEmpty());

    desc.CreateDefault();
    EXPECT_EQ(desc.GetProjectName(), CString(L"<Default>"));
    EXPECT_EQ(desc.GetUserLastModified(), CString(L"<WFM System>"));
    const char* appData = std::getenv("QOR_APPDATA_DIR");
    if (appData) {
        const CString expected = CString(appData) + L"/Brantis Data/WFMProjects/Project_0/Active.QorStaff";
        EXPECT_EQ(desc.GetProjectFilePath(), expected);
    }
    EXPECT_EQ(desc.GetProjectFilePath().Right(23), CString(L"/Project_0/Active.QorStaff").Right(23));
}

TEST(WfmProjectDescTest, PathsFromTheLocation)
{
    PinnedZone zone("Europe/Berlin");
    CStaffingProjectDesc desc;
    desc.SetProjectLocation(L"/srv/wfm/P1");
    desc.SetTimeLastModified(T(2021, 3, 5, 14, 7, 9));
    EXPECT_EQ(desc.GetProjectFilePath(), CString(L"/srv/wfm/P1/Active.QorStaff"));
    EXPECT_EQ(desc.GetBackupFilePath(), CString(L"/srv/wfm/P1/Bak_2021-03-05 14_07_09.QorStaff"));
    desc.SetProjectLocation(L"/srv/wfm/P1/");
    EXPECT_EQ(desc.GetProjectFilePath(), CString(L"/srv/wfm/P1//Active.QorStaff"));
    for (const wchar_t* refused : {L"", L"/", L"Projects/P1", L"\\\\?\\bad"}) {
        desc.SetProjectLocation(refused);
        EXPECT_TRUE(desc.GetProjectFilePath().IsEmpty()) << CStringA(refused).GetString();
    }
    desc.SetProjectLocation(L"C:\\Data\\WFMProjects\\Project_0");
    EXPECT_EQ(desc.GetProjectFilePath().Right(39), CString(L"/Data/WFMProjects/Project_0/Active.QorStaff").Right(39));
}

}  // namespace
