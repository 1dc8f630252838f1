#include "wfmmodel/planning/wfmprojectdesc.h"

#include "platform/knownfolders.h"
#include "platform/paths.h"
#include "wfmmodel/core/wfmconstants.h"

const CString KWFM_PROJECT_FILE_EXTENSION(L".QorStaff");

CStaffingProjectDesc::CStaffingProjectDesc() : m_modified(CQorTime::GetCurrentTime()) {}

CString CStaffingProjectDesc::GetDefaultProjectsFolder()
{
    CString folder(platform::KnownFolder(platform::KnownFolderId::AppData).c_str());
    folder += L"/Brantis Data/WFMProjects";
    return folder;
}

void CStaffingProjectDesc::CreateDefault()
{
    m_name = KWFM_NAME_DEFAULT;
    m_location.Format(L"%s/Project_%d", static_cast<LPCWSTR>(GetDefaultProjectsFolder()), 0);
    m_modified = CQorTime::GetCurrentTime();
    m_user = KWFM_SYSTEM_NAME;
}

CString CStaffingProjectDesc::NativeLocation() const
{
    if (m_location.IsEmpty())
        return CString();
    CString native = m_location;
    if (m_location[0] != L'/') {
        // A location stored in Windows form by an older program.
        const auto converted = platform::ToNativePath(std::wstring_view(m_location.GetString(), m_location.GetLength()));
        native = converted ? CString(converted->c_str()) : CString();
    }
    // Relative folders and the root itself are refused.
    CString trimmed = native;
    if (native.IsEmpty() || native[0] != L'/' || trimmed.TrimRight(L'/').IsEmpty())
        return CString();
    return native;
}

CString CStaffingProjectDesc::GetProjectFilePath() const
{
    const CString location = NativeLocation();
    if (location.IsEmpty())
        return CString();
    CString path;
    path.Format(L"%s/Active%s", static_cast<LPCWSTR>(location), static_cast<LPCWSTR>(KWFM_PROJECT_FILE_EXTENSION));
    return path;
}

CString CStaffingProjectDesc::GetBackupFilePath() const
{
    const CString location = NativeLocation();
    if (location.IsEmpty())
        return CString();
    CString path;
    path.Format(L"%s/Bak_%s%s", static_cast<LPCWSTR>(location),
                static_cast<LPCWSTR>(m_modified.Format(L"%Y-%m-%d %H_%M_%S")),
                static_cast<LPCWSTR>(KWFM_PROJECT_FILE_EXTENSION));
    return path;
}
