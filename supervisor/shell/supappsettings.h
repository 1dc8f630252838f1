#pragma once
// CSupAppSettings: the Supervisor's own preferences in its ini file (read
// once at start, partly written back at exit) and the per-user settings bag
// file. The application object derives from it, so every preference is a
// member of the application as the rest of the program expects.
#include <map>

#include "platform/cstring.h"
#include "platform/wintypes.h"

class CSupAppSettings
{
public:
    // [LOCAL]
    BOOL m_bAutoLog = TRUE;
    BOOL m_bLoadTables = FALSE;
    // [Local]
    CString m_strQueues;
    // Agent lists leave out agents that are not logged in.
    bool m_bHideUnknownAgents = false;
    // [REPORTS]
    BOOL m_bShowFullAgentsPerformanceReport = FALSE;
    BOOL m_bUseFullDate = FALSE;
    BOOL m_bUseValidCallCodes = FALSE;
    // [GENERAL]
    BOOL m_bAddTimesToMultipleCallCodes = FALSE;
    int m_nDecisionAddBindingAlreadyBound = 0;
    // [SETTINGS]
    BOOL m_bShowWarningMessages = TRUE;
    BOOL m_bLoadRestFast = TRUE;
    wchar_t m_chReportExportSeparator = L';';
    int m_nReportCallFilter = 0;
    // Deleted entities are shown in lists and trees.
    BOOL m_bShowDeleted = FALSE;
    // [CHARTCOLORS]
    COLORREF m_clrBarFront = 16751260;
    COLORREF m_clrBack = 13026246;
    COLORREF m_clrBackBottom = 8684164;
    COLORREF m_clrBarFace2 = 8080714;
    COLORREF m_clrBarTop = 12416371;
    // [SHOW] DOMAINS: upper-cased domain names; empty shows every domain.
    std::map<CString, CString> m_mapVisibleDomains;
    // [DATABASEFMT] USE_NEW_EXCEL_DRIVER
    BOOL m_bUseNewExcelDriver = FALSE;

    // Reads the keys above from an ini file; the keys whose value is
    // normalised (the export separator, the call filter) are written back.
    void LoadAppSettings(const CString& iniPath);
    // Writes the keys kept between runs (queues, the remembered binding
    // answer, the column widths, the warning flag).
    void SaveAppSettings(const CString& iniPath) const;
    // Whether agents of a domain show: every domain when no list is set,
    // and an agent without a domain always.
    BOOL IsDomainVisible(const CString& domain) const;

    // The "Supervisor Settings" bag file in the user's settings folder; a
    // file left beside the program by an older version is moved there.
    static CString GetSettingsFilePath();
    static CString SettingsFilePathIn(const CString& userFolder, const CString& moduleFolder,
                                      const CString& moduleName);
};
