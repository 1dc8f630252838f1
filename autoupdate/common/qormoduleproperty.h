#pragma once
// The common base of the update modules (CFileModule, CLaunchModule): a
// property whose value is a composite with a fixed sequence of elements.
//
// CQorModuleProperty gives indexed, type-checked access to the elements: a
// text element is a simple wide or narrow string, a flag a simple BOOL, a
// file element a file-path value (type 6). Any access that does not find
// that returns FALSE and leaves its output as it was.
//
// CQorModuleCryptProperty adds what both kinds share: the target folder, the
// file, the account (held encrypted, see Encrypt in qorupdater.h) and two
// run-time flags (updated, file exists) that are neither cloned nor stored.
#include <atomic>

#include <boost/intrusive_ptr.hpp>

#include "corevalues/values/qorproperty.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

class CQorValueComposite;

class CQorModuleProperty : public CQorProperty
{
public:
    ~CQorModuleProperty() override;

    using CQorProperty::GetStringValue;

    // --- element access by index (nonzero on success)
    virtual BOOL GetStringValue(int index, CString& out) const;
    virtual BOOL SetStringValue(int index, const CString& text);
    virtual BOOL GetBoolValue(int index, bool& out) const;
    virtual BOOL SetBoolValue(int index, bool flag);
    virtual BOOL GetFileValue(int index, CString& out) const;
    virtual BOOL SetFileValue(int index, const CString& path);

    // Convenience forms: empty text or false when the element cannot be read.
    CString GetStringValue(int index) const;
    bool GetBoolValue(int index) const;
    CString GetFileValue(int index) const;

    // The value as a composite; null when the value is missing or of another
    // kind.
    CQorValueComposite* GetComposite() const;

protected:
    // Holds the given value itself, not a copy.
    CQorModuleProperty(QORPROPERTY_CLASS propClass, int type, int id, CQorValue* value, const wchar_t* name,
                       const wchar_t* description, DWORD flags, CQorPropertyBag* parent);
    // A new empty composite as the value; class 0, type 0.
    CQorModuleProperty(int id, const wchar_t* name, const wchar_t* description, DWORD flags,
                       CQorPropertyBag* parent);

    // The two values equal by the value library's equality (names, ids and
    // flags not compared).
    bool HasSameValue(const CQorModuleProperty& other) const;
    // The element at index, null when the value is no composite or the index
    // is outside it.
    CQorValue* GetElement(int index) const;
};

class CQorModuleCryptProperty : public CQorModuleProperty
{
public:
    ~CQorModuleCryptProperty() override;

    virtual CString GetModulePath() const = 0;
    virtual void SetModulePath(const CString& path) = 0;
    virtual CString GetModuleFile() const = 0;
    virtual void SetModuleFile(const CString& file) = 0;
    // The account text in the clear (domain ÷ user ÷ password, or "Current
    // User"); never log it, log GetShortUAC.
    virtual CString GetUAC() const;
    virtual void SetUAC(const CString& account);

    // Domain and user of the account, the only form that may be logged.
    CString GetShortUAC() const;
    // The modules of the updater's own helper application (ids 1000, 1100).
    bool IsHelperModule() const;

    int IsUpdated() const { return m_updated.load(); }
    void SetUpdated(BOOL updated) { m_updated.store(updated ? 1 : 0); }
    int FileExist() const { return m_fileExist.load(); }
    void SetFileExist(BOOL exists) { m_fileExist.store(exists ? 1 : 0); }

protected:
    CQorModuleCryptProperty(QORPROPERTY_CLASS propClass, int type, int id, CQorValue* value, const wchar_t* name,
                            const wchar_t* description, DWORD flags, CQorPropertyBag* parent);
    CQorModuleCryptProperty(int id, const wchar_t* name, const wchar_t* description, DWORD flags,
                            CQorPropertyBag* parent);

    // The shared overrides of both module kinds.
    CString GetModulePathImpl() const;
    void SetModulePathImpl(const CString& path);
    CString GetModuleFileImpl() const;
    void SetModuleFileImpl(const CString& file);
    CString GetUACImpl() const;
    void SetUACImpl(const CString& account);

    // Element indexes shared by both kinds.
    static constexpr int kPathIndex = 0;
    static constexpr int kFileIndex = 1;
    static constexpr int kAccountIndex = 4;

private:
    // Run-time only: a module may be read by the manager's connections on
    // several threads.
    std::atomic<int> m_updated{0};
    std::atomic<int> m_fileExist{0};
};

// Property ids of the modules of the updater's own helper application.
inline constexpr int QOR_HELPER_FILE_MODULE_ID = 1000;
inline constexpr int QOR_HELPER_LAUNCH_MODULE_ID = 1100;
