#pragma once
// CStaffingProjectDesc: a staffing project's name, the folder of its files,
// where it came from, and when and by whom it was last changed.
//
// The project's files live in the user's data folder: the default location
// is <AppData>/Brantis Data/WFMProjects/Project_0, never beside the program,
// and a descriptor without a location has no file paths (empty texts) rather
// than naming files at the root of the file system.
#include "baselib/runtime/qortime.h"
#include "platform/cstring.h"

using QOR_WORKFORCE_PROJECT_SOURCE = int;

extern const CString KWFM_PROJECT_FILE_EXTENSION;  // ".QorStaff"

class CStaffingProjectDesc
{
public:
    CStaffingProjectDesc();
    CStaffingProjectDesc(const CStaffingProjectDesc&) = default;
    CStaffingProjectDesc& operator=(const CStaffingProjectDesc&) = default;
    virtual ~CStaffingProjectDesc() = default;

    // "<Default>" in the user's data folder, now, by "<WFM System>".
    void CreateDefault();

    CString GetProjectName() const { return m_name; }
    void SetProjectName(const CString& name) { m_name = name; }
    CString GetProjectLocation() const { return m_location; }
    void SetProjectLocation(const CString& location) { m_location = location; }
    QOR_WORKFORCE_PROJECT_SOURCE GetProjectSource() const { return m_source; }
    void SetProjectSource(QOR_WORKFORCE_PROJECT_SOURCE source) { m_source = source; }
    CQorTime GetTimeLastModified() const { return m_modified; }
    void SetTimeLastModified(const CQorTime& t) { m_modified = t; }
    CString GetUserLastModified() const { return m_user; }
    void SetUserLastModified(const CString& user) { m_user = user; }

    // <location>/Active.QorStaff; empty when there is no location.
    CString GetProjectFilePath() const;
    // <location>/Bak_<time last modified as %Y-%m-%d %H_%M_%S>.QorStaff;
    // empty when there is no location.
    CString GetBackupFilePath() const;

    // The folder that holds the default project.
    static CString GetDefaultProjectsFolder();

private:
    // The location as a native folder (a Windows-form location from an older
    // project is converted); empty when there is none.
    CString NativeLocation() const;

    QOR_WORKFORCE_PROJECT_SOURCE m_source = 1;
    CString m_name;
    CString m_location;
    CQorTime m_modified;
    CString m_user;
};
