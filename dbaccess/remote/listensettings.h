#pragma once
// How one monitored location of queued-SQL files is configured, and the
// settings section that lists the locations. Both are registered types, so
// stored settings that contain them read back and the generic editors can
// create them.
#include <boost/intrusive_ptr.hpp>

#include "corevalues/values/qorpropertybag.h"
#include "corevalues/values/qorvaluecomposite.h"

inline constexpr unsigned int QOR_TYPEID_REMOTEDB_LISTEN_SETTINGS = 100;
inline constexpr int QOR_PROPERTY_TYPE_REMOTEDB_LISTENERS = 100;

// The eight elements of a location, by index.
enum QOR_LISTEN_SETTINGS_ELEMENT : int {
    QOR_LISTEN_FOLDER = 0,
    QOR_LISTEN_FILE_ROOT = 1,
    QOR_LISTEN_ERROR_TIMEOUT = 2,
    QOR_LISTEN_DBDOWN_TRIES = 3,
    QOR_LISTEN_TIMEOUT_TRIES = 4,
    QOR_LISTEN_OLD_FILES_DAYS = 5,
    QOR_LISTEN_QUERY_TIMEOUT = 6,
    QOR_LISTEN_GOOD_FILES_DAYS = 7,
    QOR_LISTEN_ELEMENT_COUNT = 8,
};

class CQorValueConnListenSettings : public CQorValueComposite
{
public:
    // The eight defaults.
    CQorValueConnListenSettings();
    ~CQorValueConnListenSettings() override;

    static boost::intrusive_ptr<CQorValue> ConstructCQorValueConnListenSettings();

    CQorValue* Clone() const override;

    // Each access first completes a value stored with fewer elements.
    CString GetFolder() const;
    CString GetFileRoot() const;
    DWORD GetErrorTimeout() const;
    // The element itself (completed first); null only when it was stored empty.
    boost::intrusive_ptr<CQorValue> GetElement(int index) const;
    // Typed reads of elements 3 to 7 with the fallback used when the
    // element holds no value.
    int GetIntElement(int index, int fallback) const;
    DWORD GetDWORDElement(int index, DWORD fallback) const;

    // Only a folder element (type 5) takes a new folder.
    void SetFolder(const CString& folder);
    void SetFileRoot(const CString& root);
    // Held to 200..600000 ms.
    void SetErrorTimeout(DWORD milliseconds);
    void SetDBDownTries(int tries);
    void SetTimeoutTries(int tries);
    void SetOldFilesInterval(DWORD days);
    void SetQueryTimeout(DWORD seconds);
    void SetGoodFilesInterval(DWORD days);

    static DWORD ClampErrorTimeout(DWORD milliseconds);
    // Same folder and file root, letter case aside.
    static bool IsSameLocation(const CQorValueConnListenSettings& a, const CQorValueConnListenSettings& b);

private:
    struct NoElements {};
    explicit CQorValueConnListenSettings(NoElements);
    // Appends the missing trailing elements with their defaults.
    void Complete() const;
    void SetElement(int index, const CQorValue& value);
};

using CQorValueConnListenSettingsPtr = boost::intrusive_ptr<CQorValueConnListenSettings>;

class CQorSectionConnListeners : public CQorPropertyBag
{
public:
    explicit CQorSectionConnListeners(int id);
    ~CQorSectionConnListeners() override;

    static boost::intrusive_ptr<CQorProperty> ConstructCQorSectionConnListeners();

    boost::intrusive_ptr<CQorProperty> CloneProperty(CQorPropertyBag* parent) const override;
    int GetInterfaceCommands(CArray<COptionPair>& commands) override;
    // Command 0 adds a new default location at the end.
    int ExecuteInterfaceCommand(DWORD command) override;
};
