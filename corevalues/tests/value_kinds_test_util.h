#pragma once
// Helpers of the value-kind tests: storing a value as it sits inside other
// objects (type id and body), reading it back through the registry, and the
// hex of archive texts for golden forms.
#include <cstdint>
#include <string>

#include <boost/intrusive_ptr.hpp>
#include <gtest/gtest.h>

#include "corevalues/tests/value_test_util.h"
#include "corevalues/values/qorvalueconstructor.h"
#include "platform/archive.h"

namespace kindtest {

using valuetest::Bytes;
using valuetest::FromHex;
using valuetest::Hex;
using valuetest::LoadBytes;
using valuetest::StoreBytes;

// The stored form of a value inside another object.
inline Bytes StoreValue(const CQorValue& value, CQorError* result = nullptr)
{
    CQorError r;
    Bytes bytes = StoreBytes([&](CArchive& ar) { r = QorStoreValueToArchive(ar, &value); });
    if (result != nullptr)
        *result = r;
    return bytes;
}

// Only the value's own SerializeQor.
inline Bytes StoreBody(CQorValue& value, CQorError* result = nullptr)
{
    CQorError r;
    Bytes bytes = StoreBytes([&](CArchive& ar) { r = value.SerializeQor(ar); });
    if (result != nullptr)
        *result = r;
    return bytes;
}

struct Loaded {
    boost::intrusive_ptr<CQorValue> value;
    CQorError result;
    std::size_t consumed = 0;
};

// Reads a stored value back through the type registry.
inline Loaded LoadValue(const Bytes& bytes)
{
    Loaded loaded;
    loaded.consumed = LoadBytes(bytes, [&](CArchive& ar) {
        loaded.result = CQorValueConstructor::GetInstance().ConstructQorValueFromArchive(ar, loaded.value);
    });
    return loaded;
}

// Runs a value's own SerializeQor over bytes.
inline CQorError LoadBody(CQorValue& value, const Bytes& bytes, std::size_t* consumed = nullptr)
{
    CQorError result;
    const std::size_t used = LoadBytes(bytes, [&](CArchive& ar) { result = value.SerializeQor(ar); });
    if (consumed != nullptr)
        *consumed = used;
    return result;
}

// Hex of a wide archive text (Unicode mark FF FE, short length form),
// ASCII characters only.
inline std::string W(const std::string& text)
{
    EXPECT_LT(text.size(), 0xFFu);
    static const char digits[] = "0123456789ABCDEF";
    auto byte = [&](unsigned v) {
        std::string s;
        s.push_back(digits[(v >> 4) & 0xF]);
        s.push_back(digits[v & 0xF]);
        return s + " ";
    };
    std::string hex = "FF FE FF " + byte(static_cast<unsigned>(text.size()));
    for (unsigned char c : text)
        hex += byte(c) + "00 ";
    return hex;
}

inline std::string ErrorText(const CQorError& error)
{
    CString text = error.GetDisplayName();
    std::string narrow;
    for (wchar_t c : text.GetStdString())
        narrow.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return narrow;
}

}  // namespace kindtest
