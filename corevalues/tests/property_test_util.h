#pragma once
// Helpers of the property and bag tests: the property types registered, a
// value kind whose serialization fails on demand, a temporary folder that
// the known folders and the registry point into, and archive round trips.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <boost/intrusive_ptr.hpp>
#include <gtest/gtest.h>

#include "corevalues/tests/value_test_util.h"
#include "corevalues/values/qorpropertybag.h"
#include "corevalues/values/qorvalueconstructor.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "platform/registry.h"

namespace proptest {

using valuetest::Bytes;
using valuetest::FromHex;
using valuetest::Hex;

inline void RegisterPropertyTypes()
{
    QorRegisterPropertyTypes(CQorValueConstructor::GetInstance());
}

// A user-defined value kind (type id 0x1000777) that can be told to fail
// while storing or while loading, the way a value with a broken or unknown
// body does.
class CFailingValue : public CQorValue
{
public:
    static constexpr unsigned int kType = 0x1000777;
    static inline bool s_failStore = false;
    static inline bool s_failLoad = false;

    CFailingValue() : CQorValue(CQorValueType(kType)) {}
    CQorValue* Clone() const override { return new CFailingValue(*this); }
    CQorError SerializeQor(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << BYTE(0x5A);
            return s_failStore ? CQorError(L"value cannot store itself") : CQorError(CQorErrorOKClass());
        }
        BYTE b = 0;
        ar >> b;
        return s_failLoad || b != 0x5A ? CQorError(L"value cannot load itself") : CQorError(CQorErrorOKClass());
    }
    static boost::intrusive_ptr<CQorValue> Construct() { return new CFailingValue(); }
    static void Register()
    {
        CQorValueConstructor::GetInstance().RegisterValueTypeConstruct(CQorValueType(kType), &Construct,
                                                                      L"Failing test value");
        s_failStore = s_failLoad = false;
    }
};

// The bag blob that Save writes.
inline Bytes SaveBytes(CQorPropertyBag& bag)
{
    CQorError error;
    Bytes bytes = valuetest::StoreBytes([&](CArchive& ar) { error = bag.Save(ar); });
    EXPECT_TRUE(error.IsSuccess()) << CStringA(error.GetDisplayName()).GetString();
    return bytes;
}

// LoadQorPropertyBag over the bytes.
inline boost::intrusive_ptr<CQorPropertyBag> LoadBag(const Bytes& bytes)
{
    boost::intrusive_ptr<CQorPropertyBag> bag;
    valuetest::LoadBytes(bytes, [&](CArchive& ar) { bag = LoadQorPropertyBag(ar); });
    return bag;
}

// A fresh folder under the system's temporary folder; removed at the end.
class TempFolder
{
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qorprop-XXXXXX").string();
        char* made = mkdtemp(pattern.data());
        path_ = made ? made : "";
    }
    ~TempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& Path() const { return path_; }
    std::wstring WPath(const std::string& child = {}) const
    {
        std::filesystem::path p = child.empty() ? std::filesystem::path(path_) : std::filesystem::path(path_) / child;
        return p.wstring();
    }

private:
    std::string path_;
};

// Points an environment variable at a value for the scope.
class EnvOverride
{
public:
    EnvOverride(const char* name, const std::string& value) : name_(name)
    {
        if (const char* old = std::getenv(name)) {
            had_ = true;
            old_ = old;
        }
        setenv(name, value.c_str(), 1);
        platform::RegistryDropCache();
    }
    ~EnvOverride()
    {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
        platform::RegistryDropCache();
    }

private:
    const char* name_;
    bool had_ = false;
    std::string old_;
};

}  // namespace proptest
