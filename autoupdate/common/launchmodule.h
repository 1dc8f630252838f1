#pragma once
// CLaunchModule: one program an update runs on a client. Its composite value
// holds, in order: "Target path" (folder of the program), "File" (the
// program), "Launch time" ("Before update" or "After update"), "Command
// line", "Account" (encrypted) and "Condition" ("Always", "If update needed"
// or "If updated").
#include <boost/intrusive_ptr.hpp>

#include "autoupdate/common/qormoduleproperty.h"

class CSockDataProperty;

class CLaunchModule : public CQorModuleCryptProperty
{
public:
    enum : int {
        IDX_PATH = 0,
        IDX_FILE = 1,
        IDX_LAUNCH_TIME = 2,
        IDX_CMD = 3,
        IDX_ACCOUNT = 4,
        IDX_CONDITION = 5,
        NB_ELEMENTS = 6,
    };

    CLaunchModule(int id, const wchar_t* name, const wchar_t* description = nullptr, DWORD flags = 0,
                  CQorPropertyBag* parent = nullptr);
    ~CLaunchModule() override;

    boost::intrusive_ptr<CQorProperty> CloneProperty(CQorPropertyBag* parent) const override;
    boost::intrusive_ptr<CLaunchModule> CloneModule(CQorPropertyBag* parent = nullptr) const;

    CString GetModulePath() const override;
    void SetModulePath(const CString& path) override;
    CString GetModuleFile() const override;
    // Also names the property after the file (FileName).
    void SetModuleFile(const CString& file) override;
    CString GetUAC() const override;
    void SetUAC(const CString& account) override;

    CString GetLaunchTime() const;
    void SetLaunchTime(const CString& time);
    CString GetCMD() const;
    void SetCMD(const CString& commandLine);
    CString GetLaunchCondition() const;
    void SetLaunchCondition(const CString& condition);

    void CopyValue(CQorValue* source);
    CSockDataProperty* CreateSockDataProperty(int id, const wchar_t* name, const wchar_t* description) const;

    bool operator==(const CLaunchModule& other) const;
    bool operator!=(const CLaunchModule& other) const { return !(*this == other); }

protected:
    CLaunchModule(QORPROPERTY_CLASS propClass, int type, int id, CQorValue* value, const wchar_t* name,
                  const wchar_t* description, DWORD flags, CQorPropertyBag* parent);
    void ConstructModuleProperty();
};

using CLaunchModulePtr = boost::intrusive_ptr<CLaunchModule>;
