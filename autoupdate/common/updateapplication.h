#pragma once
// CUpdateApplication: one application the update manager can update on
// client machines: its name, the folder on the serving machine that holds
// its files, the file modules to deliver, the launch modules to run and four
// counters of update activity.
//
// Counter file "UpdateApplication.ini" in the user's settings folder: one section
// per application with the integer keys "Attempts", "Succeded", "Failed" and
// "Progress".
//
// Description file (Save2Ini; read back by the update manager): section
// "General" with "ApplicationName", "SourceFolder", "Active"; sections
// "File<k>" with "File", "Path", "UAC", "EvalType", "Register"; sections
// "Module<k>" with "File", "Path", "UAC", "CMD", "LaunchTime",
// "LaunchCondition"; k counts from 1 in each list. "UAC" holds "Current
// User" as it is and any other account encrypted.
//
// The counters and the active flag are guarded by the application's lock;
// names, folder and module lists are set before the application is shared.
#include <mutex>

#include <boost/intrusive_ptr.hpp>

#include "autoupdate/common/filemodule.h"
#include "autoupdate/common/launchmodule.h"
#include "baselib/runtime/referencecount.h"
#include "platform/collections.h"
#include "platform/cstring.h"

class CUpdateApplication : public CGenericData
{
public:
    CUpdateApplication();
    // Default state, then assignment (so the copy is active).
    CUpdateApplication(const CUpdateApplication& other);
    // Names, source folder, counters and clones of both module lists; the
    // active flag is not copied.
    CUpdateApplication& operator=(const CUpdateApplication& other);
    ~CUpdateApplication() override;

    // A new application (owned by the caller) made by assignment.
    CUpdateApplication* Clone() const;

    // Names and folder ignoring case, module values position by position;
    // counters and the active flag are not compared.
    bool operator==(const CUpdateApplication& other) const;
    bool operator!=(const CUpdateApplication& other) const { return !(*this == other); }

    CString GetApplicationName() const { return m_strApplicationName; }
    void SetApplicationName(const CString& name) { m_strApplicationName = name; }
    // The base name when one is set, else the application name.
    const CString& GetBaseApplicationName() const;
    void SetBaseApplicationName(const CString& name) { m_strBaseApplicationName = name; }
    CString GetSourceFolder() const { return m_strSourceFolder; }
    void SetSourceFolder(const CString& folder) { m_strSourceFolder = folder; }

    int GetNbFileModule() const { return static_cast<int>(m_fileModules.GetSize()); }
    boost::intrusive_ptr<CFileModule> GetFileModule(int index) const;
    BOOL AddFileModule(const boost::intrusive_ptr<CFileModule>& module);
    int GetNbLaunchModule() const { return static_cast<int>(m_launchModules.GetSize()); }
    boost::intrusive_ptr<CLaunchModule> GetLaunchModule(int index) const;
    BOOL AddLaunchModule(const boost::intrusive_ptr<CLaunchModule>& module);

    // A module of that list whose module path equals path ignoring case.
    BOOL HasFileModule(const CString& path) const;
    BOOL HasLaunchModule(const CString& path) const;
    BOOL HasModule(const CString& path) const;

    // Empties the base name, the source folder and both module lists.
    void Clear();
    // Empties both module lists only.
    void ClearModules();

    int GetNbAttempts() const;
    int GetNbSucceded() const;
    int GetNbFailed() const;
    int GetNbProgress() const;
    void SetNbAttempts(int n);
    void SetNbSucceded(int n);
    void SetNbFailed(int n);
    void SetNbProgress(int n);
    // All four to 0, saved.
    void ResetCounter();
    bool GetActive() const;
    void SetActive(bool active);

    // Reloads the counters, then one more attempt and one more in progress.
    void OnUpdateBegin();
    // One less in progress; a failure or an update counted; saved.
    void OnUpdateEnd(BOOL success, BOOL updated);

    // This application's section of the counter file.
    void Load();
    void Save();
    // The counter file's path: "UpdateApplication.ini" in the user's
    // settings folder, or the path set by SetCounterFilePath.
    static CString GetCounterFilePath();
    // Another counter file (tests, hosts with their own data folder); an
    // empty path restores the default.
    static void SetCounterFilePath(const CString& path);

    // Writes the description file.
    void Save2Ini(const wchar_t* path) const;

    // Move the listed modules one place up or down (the indexes ascending);
    // the index array gets the new positions. A module that cannot move (at
    // the edge, or blocked by a listed neighbour that could not move) stays
    // with its entry.
    void MoveFiles(CUIntArray& indexes, BOOL up);
    void MoveModules(CUIntArray& indexes, BOOL up);

private:
    void CopyFrom(const CUpdateApplication& other);
    void LoadLocked();
    void SaveLocked() const;

    CString m_strApplicationName;
    CString m_strSourceFolder;
    CArray<boost::intrusive_ptr<CFileModule>> m_fileModules;
    CArray<boost::intrusive_ptr<CLaunchModule>> m_launchModules;
    int m_nbAttempts = 0;
    int m_nbSucceded = 0;
    int m_nbFailed = 0;
    int m_nbProgress = 0;
    bool m_bActive = true;
    mutable std::recursive_mutex m_lock;
    CString m_strBaseApplicationName;
};

using CUpdateApplicationPtr = boost::intrusive_ptr<CUpdateApplication>;
