#pragma once
// CQorValueLogSettings (type 9, "Log Settings"): a composite with six named
// elements that configure an application log. The application log fills its
// settings from it and writes them back through the getters and setters
// below; a missing element reads as the default the getter names.
#include <boost/intrusive_ptr.hpp>

#include "corevalues/values/qorvaluecomposite.h"
#include "platform/cstring.h"

// The element names (looked up case-sensitively).
inline constexpr wchar_t QOR_LOG_SETTINGS_ENABLE[] = L"Enable Log";
inline constexpr wchar_t QOR_LOG_SETTINGS_FOLDER[] = L"Log Folder";
inline constexpr wchar_t QOR_LOG_SETTINGS_NAME[] = L"Log Name";
inline constexpr wchar_t QOR_LOG_SETTINGS_ARCHIVE[] = L"Archive Last Day";
inline constexpr wchar_t QOR_LOG_SETTINGS_DAYS[] = L"Days to Delete";
inline constexpr wchar_t QOR_LOG_SETTINGS_LEVELS[] = L"Log Levels";

class CQorValueLogSettings : public CQorValueComposite
{
public:
    // The six elements: disabled, the user's settings folder + "LOGS", the
    // module name, archive on, 30 days, all levels.
    CQorValueLogSettings();
    // The composite's copy (values shared), type 9.
    CQorValueLogSettings(const CQorValueLogSettings& other);
    ~CQorValueLogSettings() override;

    static boost::intrusive_ptr<CQorValue> ConstructCQorValueLogSettings();

    // A log-settings value whose elements hold clones of these values.
    CQorValue* Clone() const override;

    // 1 when "Enable Log" exists and is true.
    int GetLogEnabled() const;
    void SetLogEnabled(int enabled);
    // The text of "Log Folder"; the settings folder with "LOGS" when missing.
    CString GetLogFolder() const;
    // Stores a simple wide text (no longer a folder value).
    void SetLogFolder(const CString& folder);
    // The text of "Log Name"; the module name when missing.
    CString GetLogName() const;
    void SetLogName(const CString& name);
    int GetLogAutoArchive() const;
    void SetLogAutoArchive(int archive);
    // 0 (never delete) when missing.
    int GetLogDaysToPurge() const;
    void SetLogDaysToPurge(int days);
    // 0xFFFFFFFF when missing.
    DWORD GetLogLevels() const;
    // Stores a simple DWORD.
    void SetLogLevels(DWORD levels);

    // The default folder: the user's settings folder with "LOGS" appended.
    static CString GetDefaultLogFolder();

private:
    struct NoElements {};
    explicit CQorValueLogSettings(NoElements);
};
