#include "supervisor/shell/supappsettings.h"

#include <filesystem>
#include <set>
#include <system_error>
#include <vector>

#include "baselib/sysinfo/appversion.h"
#include "corevalues/services/corevaluesconstants.h"
#include "corevalues/services/zunlogger.h"
#include "platform/ini.h"
#include "supervisor/maintree/entitylists.h"

namespace {

CString ReadText(const CString& path, LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, DWORD size = 1024)
{
    std::vector<wchar_t> buffer(size, L'\0');
    const DWORD n = ::GetPrivateProfileString(section, key, defaultValue, buffer.data(), size, path.GetString());
    return CString(buffer.data(), static_cast<int>(std::min<DWORD>(n, size - 1)));
}

int ReadInt(const CString& path, LPCWSTR section, LPCWSTR key, int defaultValue)
{
    return static_cast<int>(::GetPrivateProfileInt(section, key, defaultValue, path.GetString()));
}

BOOL ReadFlag(const CString& path, LPCWSTR section, LPCWSTR key, BOOL defaultValue)
{
    return ReadInt(path, section, key, defaultValue) != 0 ? TRUE : FALSE;
}

void WriteText(const CString& path, LPCWSTR section, LPCWSTR key, const CString& value)
{
    if (!::WritePrivateProfileString(section, key, value.GetString(), path.GetString()))
        CZunLogger::GetInstance().LogDirect(L"CSupAppSettings", LOG_LEVEL_ERROR,
                                            L"The setting could not be written to " + path);
}

void WriteInt(const CString& path, LPCWSTR section, LPCWSTR key, int value)
{
    CString text;
    text.Format(L"%d", value);
    WriteText(path, section, key, text);
}

// The ids of the list-column catalogue (every id some list can show).
std::set<int> CatalogueColumnIds()
{
    std::set<int> ids;
    for (const std::vector<int>* set : {&QueueColumnSet(), &BindingColumnSet()})
        for (int id : *set)
            if (FindListColumn(id) != nullptr)
                ids.insert(id);
    return ids;
}

CString ColumnWidthKey(int id)
{
    CString key;
    key.Format(L"ColWidth%d", id);
    return key;
}

}  // namespace

void CSupAppSettings::LoadAppSettings(const CString& path)
{
    m_bAutoLog = ReadFlag(path, L"LOCAL", L"AUTOLOG", FALSE);
    m_bLoadTables = ReadFlag(path, L"LOCAL", L"LOADTABLES", FALSE);
    m_strQueues = ReadText(path, L"Local", L"Queues", L"", 260);
    m_bHideUnknownAgents = ReadInt(path, L"Local", L"ShowUnknAgents", 1) == 0;
    m_bShowFullAgentsPerformanceReport = ReadFlag(path, L"REPORTS", L"SHOWFULLAGENTSPERORMANCEREPORT", FALSE);
    m_bUseFullDate = ReadFlag(path, L"REPORTS", L"USEFULLDATE", FALSE);
    m_bUseValidCallCodes = ReadFlag(path, L"REPORTS", L"USEVALIDCALLCODES", FALSE);
    m_bAddTimesToMultipleCallCodes = ReadFlag(path, L"GENERAL", L"ADDTIMESTOMULTIPLECALLCODES", FALSE);
    m_bShowWarningMessages = ReadFlag(path, L"SETTINGS", L"SHOW_WARNING_MESAGES", TRUE);
    m_bLoadRestFast = ReadFlag(path, L"SETTINGS", L"LOAD_REST_FAST", m_bLoadRestFast);

    CString separator = ReadText(path, L"SETTINGS", L"REPORTEXPORT_COLUMNSEPARATOR", L";");
    separator.TrimLeft();
    if (separator.IsEmpty()) {
        separator = L";";
        WriteText(path, L"SETTINGS", L"REPORTEXPORT_COLUMNSEPARATOR", separator);
    }
    m_chReportExportSeparator = separator[0];

    m_nReportCallFilter = ReadInt(path, L"SETTINGS", L"REPORT_CALLFILTER", -1);
    if (m_nReportCallFilter == -1) {
        m_nReportCallFilter = 0;
        WriteInt(path, L"SETTINGS", L"REPORT_CALLFILTER", 0);
    }
    m_bShowDeleted = ReadFlag(path, L"SETTINGS", L"SHOWDELETED", m_bShowDeleted);

    m_clrBarFront = static_cast<COLORREF>(ReadInt(path, L"CHARTCOLORS", L"BARFRONT", 16751260));
    m_clrBack = static_cast<COLORREF>(ReadInt(path, L"CHARTCOLORS", L"BACKCOLOR", 13026246));
    m_clrBackBottom = static_cast<COLORREF>(ReadInt(path, L"CHARTCOLORS", L"BACKCOLORBOTTOM", 8684164));
    m_clrBarFace2 = static_cast<COLORREF>(ReadInt(path, L"CHARTCOLORS", L"BARFACE2", 8080714));
    m_clrBarTop = static_cast<COLORREF>(ReadInt(path, L"CHARTCOLORS", L"BARTOP", 12416371));

    m_nDecisionAddBindingAlreadyBound =
        static_cast<int>(std::wcstol(ReadText(path, L"GENERAL", L"DECISION_ADD_BINDING_AG_ALREADY_BOUND", L"0").GetString(),
                                     nullptr, 10));

    for (int id : CatalogueColumnIds())
        if (CMListColumnInfo* column = FindListColumn(id))
            column->m_nWidth = ReadInt(path, L"VISUAL", ColumnWidthKey(id).GetString(), column->m_nWidth);

    m_mapVisibleDomains.clear();
    const CString domains = ReadText(path, L"SHOW", L"DOMAINS", L"", 4096);
    int start = 0;
    while (start < domains.GetLength()) {
        int bar = domains.Find(L'|', start);
        if (bar < 0)
            bar = domains.GetLength();
        CString part = domains.Mid(start, bar - start);
        if (!part.IsEmpty()) {
            part.MakeUpper();
            m_mapVisibleDomains[part] = part;
        }
        start = bar + 1;
    }

    m_bUseNewExcelDriver = ReadFlag(path, L"DATABASEFMT", L"USE_NEW_EXCEL_DRIVER", FALSE);
}

void CSupAppSettings::SaveAppSettings(const CString& path) const
{
    WriteText(path, L"Local", L"Queues", m_strQueues);
    WriteInt(path, L"GENERAL", L"DECISION_ADD_BINDING_AG_ALREADY_BOUND", m_nDecisionAddBindingAlreadyBound);
    for (int id : CatalogueColumnIds())
        if (const CMListColumnInfo* column = FindListColumn(id))
            WriteInt(path, L"VISUAL", ColumnWidthKey(id).GetString(), column->m_nWidth);
    WriteInt(path, L"SETTINGS", L"SHOW_WARNING_MESAGES", m_bShowWarningMessages ? 1 : 0);
}

BOOL CSupAppSettings::IsDomainVisible(const CString& domain) const
{
    if (m_mapVisibleDomains.empty() || domain.IsEmpty())
        return TRUE;
    CString upper = domain;
    upper.MakeUpper();
    return m_mapVisibleDomains.count(upper) != 0 ? TRUE : FALSE;
}

CString CSupAppSettings::SettingsFilePathIn(const CString& userFolder, const CString& moduleFolder,
                                            const CString& moduleName)
{
    CString oldPath, newPath;
    oldPath.Format(L"%s/%s_config%s", moduleFolder.GetString(), moduleName.GetString(), QORBAG_EXTENSION.GetString());
    newPath.Format(L"%s/%s_config%s", userFolder.GetString(), moduleName.GetString(), QORBAG_EXTENSION.GetString());
    namespace fs = std::filesystem;
    const fs::path from(std::wstring(oldPath.GetString()));
    const fs::path to(std::wstring(newPath.GetString()));
    std::error_code error;
    if (from != to && fs::is_regular_file(from, error)) {
        fs::create_directories(to.parent_path(), error);
        fs::rename(from, to, error);
        if (error) {
            // Another volume: copied across, then the old file goes.
            error.clear();
            fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
            if (!error)
                fs::remove(from, error);
        }
        if (error)
            CZunLogger::GetInstance().LogDirect(L"CSupAppSettings::GetSettingsFilePath", LOG_LEVEL_ERROR,
                                                L"The settings file could not be moved to " + newPath);
    }
    return newPath;
}

CString CSupAppSettings::GetSettingsFilePath()
{
    const CCurrentAppVersion& version = CCurrentAppVersion::GetInstance();
    return SettingsFilePathIn(version.GetCurrentUserSettingsPath(), version.GetModuleDirectory(),
                              version.GetModuleName());
}
