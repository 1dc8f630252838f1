#pragma once
// The archive framing every workforce data class shares, and the fixed forms
// of the containers they hold. These bytes are the bodies of the workforce
// server's messages and of staffing project files, so they are exact:
// little-endian int32 counts (never MFC's compact count), int32 integers,
// 8-byte times, MFC strings, and every object in its own versioned form (one
// version byte, then that version's body).
//
// Counts read from the bytes are checked against what the archive still holds
// before anything is allocated; a negative count is refused.
#include <algorithm>
#include <cstdint>
#include <exception>
#include <map>
#include <set>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/qorerror.h"
#include "baselib/runtime/qortime.h"
#include "baselib/runtime/seexception.h"
#include "platform/archive.h"
#include "platform/collections.h"
#include "platform/exceptions.h"

namespace wfm {

// "Unknown serialize version %d".
CQorError UnknownVersion(int version);

// A failure told by a text, for readers that refuse what they read.
CQorError ReadError(const wchar_t* text);

// The SerializeQor framing: storing writes `current` and the body of that
// version; loading reads the version byte and runs its body, which answers
// UnknownVersion for a version it does not read. An archive, file or other
// exception raised inside comes back as a failure with the exception's text.
template <class Body>
CQorError SerializeFramed(CArchive& ar, BYTE current, Body&& body)
{
    try {
        if (ar.IsStoring()) {
            ar << current;
            return body(static_cast<int>(current));
        }
        BYTE version = 0;
        ar >> version;
        return body(static_cast<int>(version));
    } catch (CException* e) {
        CExceptionDeleter deleter(e);
        return CQorError(GetExceptionErrorString(*e));
    } catch (const std::exception& e) {
        return CQorError(e);
    }
}

// A class whose every version up to `current` is read by Serialize0,
// Serialize1, ...: the common case, written once.
#define WFM_SERIALIZE_VERSIONS(current, ...)                                                       \
    ::wfm::SerializeFramed(ar, static_cast<BYTE>(current), [&](int wfmVersion) -> CQorError {      \
        using Fn = CQorError (std::remove_reference_t<decltype(*this)>::*)(CArchive&);             \
        const Fn bodies[] = {__VA_ARGS__};                                                          \
        if (wfmVersion < 0 || wfmVersion >= static_cast<int>(sizeof(bodies) / sizeof(bodies[0]))) \
            return ::wfm::UnknownVersion(wfmVersion);                                               \
        return (this->*bodies[wfmVersion])(ar);                                                     \
    })

// --- scalars
inline void ArchiveInt(CArchive& ar, int& v)
{
    if (ar.IsStoring())
        ar << v;
    else
        ar >> v;
}

template <class E>
    requires std::is_enum_v<E>
void ArchiveEnum(CArchive& ar, E& v)
{
    int i = static_cast<int>(v);
    ArchiveInt(ar, i);
    v = static_cast<E>(i);
}

inline void ArchiveDouble(CArchive& ar, double& v)
{
    if (ar.IsStoring())
        ar << v;
    else
        ar >> v;
}

inline void ArchiveString(CArchive& ar, CString& s)
{
    if (ar.IsStoring())
        ar << s;
    else
        ar >> s;
}

// A time: the signed 64-bit second count, stored as read (no validity test).
inline void ArchiveTime(CArchive& ar, CQorTime& t)
{
    if (ar.IsStoring()) {
        ar << static_cast<long long>(t.GetTime());
    } else {
        long long v = 0;
        ar >> v;
        t = CQorTime(static_cast<std::int64_t>(v));
    }
}

// Writes `count`, or reads one and checks that `count` items of at least
// `bytesEach` bytes can still be read. A negative count is refused.
CQorError ArchiveCount(CArchive& ar, int& count, unsigned bytesEach);

// Doubles compared at four decimals: x * 10000 + 0.5 truncated toward zero.
// Done in 64 bits so values beyond the 32-bit range (about +-214748) compare
// soundly; values that do not fit even there compare exactly.
bool Equal4(double a, double b) noexcept;

// Arrays of shared objects equal position by position: the same object, or
// both present and equal by value (two empty slots are equal).
template <class Array>
bool SharedArraysEqual(const Array& a, const Array& b)
{
    if (a.GetSize() != b.GetSize())
        return false;
    for (INT_PTR i = 0; i < a.GetSize(); ++i) {
        const auto& x = a.GetAt(i);
        const auto& y = b.GetAt(i);
        if (x != y && (!x || !y || *x != *y))
            return false;
    }
    return true;
}

// Arrays of values equal regardless of order: the same size, and every
// element of `a` somewhere in `b` (repeats are not matched one to one).
template <class Array>
bool SameSizeAllFound(const Array& a, const Array& b)
{
    if (a.GetSize() != b.GetSize())
        return false;
    for (INT_PTR i = 0; i < a.GetSize(); ++i) {
        bool found = false;
        for (INT_PTR j = 0; j < b.GetSize() && !found; ++j)
            found = a[i] == b[j];
        if (!found)
            return false;
    }
    return true;
}

// Arrays of shared objects equal regardless of order: the same size, and
// every element of `a` the same object as, or equal by value to, some element
// of `b`.
template <class Array>
bool SameSharedAllFound(const Array& a, const Array& b)
{
    if (a.GetSize() != b.GetSize())
        return false;
    for (INT_PTR i = 0; i < a.GetSize(); ++i) {
        bool found = false;
        for (INT_PTR j = 0; j < b.GetSize() && !found; ++j)
            found = a[i] == b[j] || (a[i] && b[j] && *a[i] == *b[j]);
        if (!found)
            return false;
    }
    return true;
}

// --- container forms

// The keys of a map in ascending order: maps are written in key order, so
// the same entries give the same bytes whatever order they were made in.
template <class Map>
std::vector<int> SortedKeys(const Map& map)
{
    std::vector<int> keys;
    if constexpr (requires { map.PGetFirstAssoc(); }) {
        for (auto* pair = map.PGetFirstAssoc(); pair; pair = map.PGetNextAssoc(pair))
            keys.push_back(static_cast<int>(pair->key));
    } else {
        for (const auto& entry : map)
            keys.push_back(static_cast<int>(entry.first));
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

// count, then each int.
CQorError SerializeIntArray(CArchive& ar, CArray<int, int>& values);
CQorError SerializeIntArray(CArchive& ar, std::vector<int>& values);
// count, then each int in ascending order; repeats collapse on reading.
CQorError SerializeIntSet(CArchive& ar, std::set<int>& values);
// count, then per entry key and value; a repeated key keeps the later value.
CQorError SerializeIntMap(CArchive& ar, CMap<int, int, int, int>& values);
CQorError SerializeIntMap(CArchive& ar, std::map<int, int>& values);

// count, then each element's SerializeQor form. Reading sizes the array to the
// count (elements already there kept) and lets each element read itself in
// place; the first failure stops either direction.
template <class Array>
CQorError SerializeValueArray(CArchive& ar, Array& values)
{
    int count = static_cast<int>(values.GetSize());
    CQorError err = ArchiveCount(ar, count, 1);
    if (err.IsFailed())
        return err;
    if (ar.IsLoading())
        values.SetSize(count);
    for (int i = 0; i < count; ++i) {
        err = values[i].SerializeQor(ar);
        if (err.IsFailed())
            return err;
    }
    return CQorErrorOKClass();
}

// count, then each element's SerializeQor form; reading resizes the vector
// first (new elements default-constructed); the first failure stops.
template <class T>
CQorError SerializeVector(CArchive& ar, std::vector<T>& values)
{
    int count = static_cast<int>(values.size());
    CQorError err = ArchiveCount(ar, count, 1);
    if (err.IsFailed())
        return err;
    if (ar.IsLoading())
        values.resize(static_cast<std::size_t>(count));
    for (auto& v : values) {
        if ((err = v.SerializeQor(ar)).IsFailed())
            return err;
    }
    return CQorErrorOKClass();
}

// count, then each shared object's SerializeQor form. An empty slot is
// filled with a new default object before it is written; reading makes a new
// default object for every slot. The first failure stops either direction.
template <class T, class Array>
CQorError SerializeSharedArray(CArchive& ar, Array& values)
{
    int count = static_cast<int>(values.GetSize());
    CQorError err = ArchiveCount(ar, count, 1);
    if (err.IsFailed())
        return err;
    if (ar.IsLoading())
        values.SetSize(count);
    for (int i = 0; i < count; ++i) {
        if (ar.IsLoading() || !values[i])
            values[i] = boost::intrusive_ptr<T>(new T());
        err = values[i]->SerializeQor(ar);
        if (err.IsFailed())
            return err;
    }
    return CQorErrorOKClass();
}

// count, then per entry the int32 key and the object's SerializeQor form. An
// empty value is written as a default object (the map keeps it empty).
// Reading makes a new default object per key (a repeated key replaces the
// earlier entry) in a map of its own, which replaces the held one only when
// every entry read: an object that fails would leave the rest of the body out
// of place, so its error ends the read and the map stays as it was.
template <class T, class Map>
CQorError SerializeSharedMap(CArchive& ar, Map& values)
{
    int count = static_cast<int>(values.size());
    CQorError err = ArchiveCount(ar, count, 5);
    if (err.IsFailed())
        return err;
    if (ar.IsStoring()) {
        for (int k : SortedKeys(values)) {
            const auto& value = values.find(k)->second;
            ar << k;
            boost::intrusive_ptr<T> object = value ? value : boost::intrusive_ptr<T>(new T());
            err = object->SerializeQor(ar);
            if (err.IsFailed())
                return err;
        }
        return CQorErrorOKClass();
    }
    Map read;
    for (int i = 0; i < count; ++i) {
        int key = 0;
        ar >> key;
        boost::intrusive_ptr<T> object(new T());
        read[key] = object;
        if ((err = object->SerializeQor(ar)).IsFailed())
            return err;
    }
    values.swap(read);
    return CQorErrorOKClass();
}

}  // namespace wfm
