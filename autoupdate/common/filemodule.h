#pragma once
// CFileModule: one file an update delivers to a client. Its composite value
// holds, in order: "Target path" (folder on the client, may hold the path
// variables), "File" (the file relative to the application's source folder),
// "Evaluate" (how the manager decides whether the client needs it, "CRC"),
// "Register" (register the file after delivery) and "Account" (encrypted).
#include <boost/intrusive_ptr.hpp>

#include "autoupdate/common/qormoduleproperty.h"

class CSockDataProperty;

class CFileModule : public CQorModuleCryptProperty
{
public:
    enum : int {
        IDX_PATH = 0,
        IDX_FILE = 1,
        IDX_EVALUATE = 2,
        IDX_REGISTER = 3,
        IDX_ACCOUNT = 4,
        NB_ELEMENTS = 5,
    };

    CFileModule(int id, const wchar_t* name, const wchar_t* description = nullptr, DWORD flags = 0,
                CQorPropertyBag* parent = nullptr);
    ~CFileModule() override;

    // A new module of this class: same class, type, id, name, description
    // and flags, a deep copy of the value, the given parent; the run-time
    // flags start at 0.
    boost::intrusive_ptr<CQorProperty> CloneProperty(CQorPropertyBag* parent) const override;
    boost::intrusive_ptr<CFileModule> CloneModule(CQorPropertyBag* parent = nullptr) const;

    CString GetModulePath() const override;
    void SetModulePath(const CString& path) override;
    CString GetModuleFile() const override;
    // Also names the property after the file (FileName).
    void SetModuleFile(const CString& file) override;
    CString GetUAC() const override;
    void SetUAC(const CString& account) override;

    CString GetEvalType() const;
    void SetEvalType(const CString& type);
    bool GetRegister() const;
    void SetRegister(bool doRegister);

    // Takes the fields of another file module's value (through the setters,
    // so the name follows the file and the account is encrypted again).
    void CopyValue(CQorValue* source);
    // A new socket data property (owned by the caller) whose composite holds
    // the module's fields as socket texts, the account in the clear.
    CSockDataProperty* CreateSockDataProperty(int id, const wchar_t* name, const wchar_t* description) const;

    // Compares the values only (names, ids and flags are not compared).
    bool operator==(const CFileModule& other) const;
    bool operator!=(const CFileModule& other) const { return !(*this == other); }

protected:
    CFileModule(QORPROPERTY_CLASS propClass, int type, int id, CQorValue* value, const wchar_t* name,
                const wchar_t* description, DWORD flags, CQorPropertyBag* parent);
    // Appends the five elements to the (empty) composite.
    void ConstructModuleProperty();
};

using CFileModulePtr = boost::intrusive_ptr<CFileModule>;
