#pragma once
// The entity serializers: one set of templates that turns a configuration
// entity into the JSON body of the server's REST interface and into SQL for
// the centre database, and back. A concrete serializer derives from
// CQorSerializatorObj<T> and registers its members in its constructor; after
// that it is never changed, so one constant instance serves every thread.
//
// Members are reached by a JSON path ("Entity/Type" is the member Type of the
// object Entity), a database table and column, and the supervisor right that
// lets a user write them (0: everyone).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "baselib/runtime/qorerror.h"
#include "baselib/security/jsonhelpers.h"
#include "dbaccess/ops/dbread.h"
#include "platform/cstring.h"
#include "sharedcore/entities/supervisorrights.h"
#include "sharedcore/framework/bindingentity.h"
#include "sharedcore/framework/jsonconversion.h"
#include "sharedcore/framework/qordbstructure.h"

// The ODBC C types the field-order map records for the members.
inline constexpr short QOR_SERIALIZATOR_CTYPE_INTEGER = -25;  // signed 64-bit integer
inline constexpr short QOR_SERIALIZATOR_CTYPE_TEXT = 0;
// A column value that does not convert to the member's type.
inline constexpr LONG QOR_SERIALIZATOR_TYPE_MISMATCH = static_cast<LONG>(0x80020005);

namespace qorserial {

// Splits a path at its slashes; an empty path has no steps.
std::vector<std::string> SplitJsonPath(const std::string& path);
// The value reached by walking the steps, or a shared null.
const JSONVALUE& ReadAlongPath(const JSONVALUE& value, const std::vector<std::string>& steps);
// The place reached by walking the steps, making objects and members on the way.
JSONVALUE& WriteAlongPath(JSONVALUE& value, const std::vector<std::string>& steps);
// A table name as the narrow text the table indexes are keyed by.
std::string NarrowTableName(const std::wstring& table);
// Logs that a body holds a path the serializer does not know.
void LogInvalidPath(const char* function, const std::string& path);

// The JSON, database and recordset forms of one member value type.
template <class V, class Enable = void>
struct ValueForm;

struct IntegerForm
{
    static bool FromJson(const JSONVALUE& v, int& out);
    static void ToJson(int value, JSONVALUE& out) { out.SetInt(value); }
    static CQorError Read(CQorDBRead* read, short index, int& out, bool& null);
};

template <>
struct ValueForm<int> : IntegerForm
{
    static constexpr short CType = QOR_SERIALIZATOR_CTYPE_INTEGER;
    static void AddDB(CQorDBStructure& s, const std::string& table, const std::wstring& column, int value)
    {
        s.AddValue(table, column, value);
    }
};

// Enumerations travel as their integer value.
template <class E>
struct ValueForm<E, std::enable_if_t<std::is_enum_v<E>>>
{
    static constexpr short CType = QOR_SERIALIZATOR_CTYPE_INTEGER;
    static bool FromJson(const JSONVALUE& v, E& out)
    {
        int value = 0;
        if (!IntegerForm::FromJson(v, value))
            return false;
        out = static_cast<E>(value);
        return true;
    }
    static void ToJson(E value, JSONVALUE& out) { out.SetInt(static_cast<int>(value)); }
    static void AddDB(CQorDBStructure& s, const std::string& table, const std::wstring& column, E value)
    {
        s.AddValue(table, column, static_cast<int>(value));
    }
    static CQorError Read(CQorDBRead* read, short index, E& out, bool& null)
    {
        int value = 0;
        CQorError e = IntegerForm::Read(read, index, value, null);
        if (e.IsSuccess() && !null)
            out = static_cast<E>(value);
        return e;
    }
};

template <>
struct ValueForm<bool>
{
    static constexpr short CType = QOR_SERIALIZATOR_CTYPE_INTEGER;
    static bool FromJson(const JSONVALUE& v, bool& out);
    static void ToJson(bool value, JSONVALUE& out) { out.SetBool(value); }
    static void AddDB(CQorDBStructure& s, const std::string& table, const std::wstring& column, bool value)
    {
        s.AddSqlValue(table, column, value ? L"1" : L"0");
    }
    static CQorError Read(CQorDBRead* read, short index, bool& out, bool& null);
};

template <>
struct ValueForm<CString>
{
    static constexpr short CType = QOR_SERIALIZATOR_CTYPE_TEXT;
    static bool FromJson(const JSONVALUE& v, CString& out);
    static void ToJson(const CString& value, JSONVALUE& out);
    static void AddDB(CQorDBStructure& s, const std::string& table, const std::wstring& column,
                      const CString& value)
    {
        s.AddValue(table, column, value);
    }
    static CQorError Read(CQorDBRead* read, short index, CString& out, bool& null);
};

// Unsigned 32-bit values (unsigned long is the 32-bit DWORD of the records).
struct UnsignedForm
{
    static constexpr short CType = QOR_SERIALIZATOR_CTYPE_INTEGER;
    static bool FromJson(const JSONVALUE& v, std::uint32_t& out);
    static void AddDB(CQorDBStructure& s, const std::string& table, const std::wstring& column, std::uint64_t value)
    {
        s.AddSqlValue(table, column, std::to_wstring(value));
    }
    static CQorError Read(CQorDBRead* read, short index, std::uint32_t& out, bool& null);
};

template <class U>
struct ValueForm<U, std::enable_if_t<std::is_same_v<U, unsigned int> || std::is_same_v<U, unsigned long>>>
    : UnsignedForm
{
    static bool FromJson(const JSONVALUE& v, U& out)
    {
        std::uint32_t value = 0;
        if (!UnsignedForm::FromJson(v, value))
            return false;
        out = value;
        return true;
    }
    static void ToJson(U value, JSONVALUE& out) { out.SetUint64(value); }
    static CQorError Read(CQorDBRead* read, short index, U& out, bool& null)
    {
        std::uint32_t value = 0;
        CQorError e = UnsignedForm::Read(read, index, value, null);
        if (e.IsSuccess() && !null)
            out = value;
        return e;
    }
};

// Narrow unsigned fields (bytes and words of records): JSON takes what an
// unsigned 32-bit number takes and keeps the low bits.
template <class U>
struct ValueForm<U, std::enable_if_t<std::is_same_v<U, unsigned char> || std::is_same_v<U, unsigned short>>>
    : UnsignedForm
{
    static bool FromJson(const JSONVALUE& v, U& out)
    {
        std::uint32_t value = 0;
        if (!UnsignedForm::FromJson(v, value))
            return false;
        out = static_cast<U>(value);
        return true;
    }
    static void ToJson(U value, JSONVALUE& out) { out.SetUint(value); }
    static CQorError Read(CQorDBRead* read, short index, U& out, bool& null)
    {
        std::uint32_t value = 0;
        CQorError e = UnsignedForm::Read(read, index, value, null);
        if (e.IsSuccess() && !null)
            out = static_cast<U>(value);
        return e;
    }
};

template <>
struct ValueForm<double>
{
    static constexpr short CType = 8;  // the ODBC C type of a double
    static bool FromJson(const JSONVALUE& v, double& out);
    static void ToJson(double value, JSONVALUE& out) { out.SetDouble(value); }
    static void AddDB(CQorDBStructure& s, const std::string& table, const std::wstring& column, double value);
    static CQorError Read(CQorDBRead* read, short index, double& out, bool& null);
};

// Narrow text: its bytes travel unchanged in JSON; the database gets it
// widened with the system's ANSI code page.
template <>
struct ValueForm<CStringA>
{
    static constexpr short CType = QOR_SERIALIZATOR_CTYPE_TEXT;
    static bool FromJson(const JSONVALUE& v, CStringA& out);
    static void ToJson(const CStringA& value, JSONVALUE& out)
    {
        out.SetString(value.GetString(), static_cast<rapidjson::SizeType>(value.GetLength()),
                      rapidjson::GetJSONAllocator());
    }
    static void AddDB(CQorDBStructure& s, const std::string& table, const std::wstring& column,
                      const CStringA& value);
    static CQorError Read(CQorDBRead* read, short index, CStringA& out, bool& null);
};

// A time: JSON as the UTC text of the time conversion, the database as an
// ODBC timestamp of the local time.
template <>
struct ValueForm<CQorTime>
{
    static constexpr short CType = 93;  // the ODBC C type of a timestamp
    static bool FromJson(const JSONVALUE& v, CQorTime& out) { return _json_conversion_type<CQorTime>::JsonToValue(v, out); }
    static void ToJson(const CQorTime& value, JSONVALUE& out) { _json_conversion_type<CQorTime>::JsonFromValue(out, value); }
    static void AddDB(CQorDBStructure& s, const std::string& table, const std::wstring& column, const CQorTime& value);
    static CQorError Read(CQorDBRead* read, short index, CQorTime& out, bool& null);
};

// A list of texts: JSON only (an array of strings).
template <>
struct ValueForm<std::vector<std::wstring>>
{
    static bool FromJson(const JSONVALUE& v, std::vector<std::wstring>& out);
    static void ToJson(const std::vector<std::wstring>& value, JSONVALUE& out);
};

// The lists the array members hold: the standard containers and the
// class library's arrays.
template <class A>
std::size_t ArraySize(const A& a)
{
    if constexpr (requires { a.GetSize(); })
        return static_cast<std::size_t>(a.GetSize());
    else
        return a.size();
}
template <class A>
void ArrayResize(A& a, std::size_t n)
{
    if constexpr (requires { a.SetSize(INT_PTR(0)); })
        a.SetSize(static_cast<INT_PTR>(n));
    else
        a.resize(n);
}

// Element types with a value form travel as JSON scalars; others are records
// with a serializer of their own.
template <class E>
concept HasValueForm = requires(const JSONVALUE& v, E& e) { ValueForm<E>::FromJson(v, e); };

// Assigns a field: the setter of the members that reach a field directly.
template <class V, class T>
struct FieldAssign
{
    V T::*place;
    void operator()(T& obj, const V& value) const { obj.*place = value; }
};

}  // namespace qorserial

template <class T>
class CQorSerializator;

namespace qorserial {

// One list element from JSON: a scalar through its form, a record through
// the element serializer (null refused).
template <class E>
bool ElementFromJson(const JSONVALUE& v, E& element, const CQorSerializator<E>* elements)
{
    if constexpr (HasValueForm<E>)
        return ValueForm<E>::FromJson(v, element);
    else
        return elements != nullptr && !v.IsNull() && elements->JsonTo(&element, v);
}

template <class E>
bool ElementToJson(const E& element, JSONVALUE& out, const CQorSerializator<E>* elements)
{
    if constexpr (HasValueForm<E>) {
        ValueForm<E>::ToJson(element, out);
        return true;
    } else {
        if (elements == nullptr || !elements->JsonFromDifferences(element, nullptr, out))
            return false;
        if (out.IsNull())
            out.SetObject();
        return true;
    }
}

template <class E, class Arr>
bool ListToJson(const Arr& list, JSONVALUE& out, const CQorSerializator<E>* elements)
{
    const std::size_t n = ArraySize(list);
    out.SetArray();
    out.Reserve(static_cast<rapidjson::SizeType>(n), rapidjson::GetJSONAllocator());
    for (std::size_t i = 0; i < n; ++i) {
        JSONVALUE element;
        if (!ElementToJson<E>(list[i], element, elements))
            return false;
        out.PushBack(element, rapidjson::GetJSONAllocator());
    }
    return true;
}

// Same length and every element equal (records: their serializer finds no
// difference).
template <class E, class Arr>
bool ListsEqual(const Arr& a, const Arr& b, const CQorSerializator<E>* elements)
{
    const std::size_t n = ArraySize(a);
    if (n != ArraySize(b))
        return false;
    for (std::size_t i = 0; i < n; ++i) {
        if constexpr (HasValueForm<E>) {
            if (!(a[i] == b[i]))
                return false;
        } else {
            JSONVALUE diff;
            if (elements == nullptr || !elements->JsonFromDifferences(a[i], &b[i], diff) || !diff.IsNull())
                return false;
        }
    }
    return true;
}

// A column found by name and read through a value form (NULL: `null` set,
// value untouched); the lookup's or the read's error.
template <class V>
CQorError ReadColumn(CQorDBRead* read, const wchar_t* column, V& value, bool& null)
{
    short index = -1;
    CQorError e = read->GetFieldIndexByName(column, index);
    return e.IsFailed() ? e : ValueForm<V>::Read(read, index, value, null);
}

// "CQorSerializatorObj<X>::JsonToMember" for the entity type X: the source
// named on the invalid-path line.
const char* JsonToMemberSource(const std::type_info& type);

}  // namespace qorserial

// ---------------------------------------------------------------------------
// The serializer of a T, or of one member of a T.
template <class T>
class CQorSerializator
{
public:
    virtual ~CQorSerializator() = default;
    virtual std::string GetJsonPath() const = 0;
    virtual bool JsonTo(T* obj, const JSONVALUE& v) const = 0;
    virtual bool JsonFrom(const T& obj, JSONVALUE& out) const = 0;
    // With a base, only what differs from it is written.
    virtual bool JsonFromDifferences(const T& obj, const T* base, JSONVALUE& out) const = 0;
    // Bit 1 read, bit 2 write.
    virtual int GetUserRights(const CSupervisorRights& rights) const = 0;
    virtual bool JsonFromPermissions(const CSupervisorRights& rights, JSONVALUE& out) const = 0;
    virtual bool JsonCheckWritePermissions(const CSupervisorRights& rights, const JSONVALUE& v,
                                           std::vector<std::string>& denied) const = 0;
    virtual bool JsonCheckWriteStructure(const JSONVALUE& v, std::vector<std::string>& unregistered) const = 0;
    virtual CQorDBStructure GetDBStructure(const T& obj) const = 0;
    virtual CQorError DBTo(T* obj, CQorDBRead* read) const = 0;
    virtual CQorError FillFieldOrder(CQorDBRead* read, std::map<short, short>& order) const = 0;

    // Adds the member's database entries to a structure being built (the
    // entity serializer gathers all members into one structure this way).
    virtual void AppendDBStructure(const T& obj, CQorDBStructure& into) const
    {
        into.Append(GetDBStructure(obj));
    }
};

// One registered member whose value type is V.
template <class V, class T>
class CQorSerializatorBase : public CQorSerializator<T>
{
public:
    CQorSerializatorBase(int writeRight, std::string jsonName, std::wstring table, std::wstring column)
        : m_writeRight(writeRight), m_jsonName(std::move(jsonName)), m_table(std::move(table)),
          m_column(std::move(column)), m_tableNarrow(CQorDBStructure::To_key(m_table)),
          m_inDB(!m_column.empty() && !m_tableNarrow.empty())
    {
    }

    std::string GetJsonPath() const override { return m_jsonName; }
    const std::string& JsonName() const { return m_jsonName; }

    virtual void SetValue(T* obj, const V& value) const = 0;

    int GetUserRights(const CSupervisorRights& rights) const override
    {
        return m_writeRight == 0 || rights.GetValue(m_writeRight) != 0 ? 3 : 1;
    }
    bool JsonFromPermissions(const CSupervisorRights& rights, JSONVALUE& out) const override
    {
        Json::getMember(out, std::string("permissions")).SetInt(this->GetUserRights(rights));
        return true;
    }
    bool JsonCheckWritePermissions(const CSupervisorRights& rights, const JSONVALUE& v,
                                   std::vector<std::string>& denied) const override
    {
        if (!v.IsNull() && (this->GetUserRights(rights) & 2) == 0)
            denied.push_back(m_jsonName);
        return true;
    }
    bool JsonCheckWriteStructure(const JSONVALUE& v, std::vector<std::string>&) const override
    {
        return !v.IsNull();
    }

protected:
    int m_writeRight;
    std::string m_jsonName;
    std::wstring m_table;
    std::wstring m_column;
    std::string m_tableNarrow;
    bool m_inDB;
};

// The members with no database form: no entries, and the recordset
// operations succeed without reading.
template <class Base, class T>
class CQorSerializatorNoDBForm : public Base
{
public:
    using Base::Base;
    CQorDBStructure GetDBStructure(const T&) const override { return {}; }
    void AppendDBStructure(const T&, CQorDBStructure&) const override {}
    CQorError DBTo(T*, CQorDBRead*) const override { return CQorErrorOKClass(); }
    CQorError FillFieldOrder(CQorDBRead*, std::map<short, short>&) const override { return CQorErrorOKClass(); }
};

// The JSON operations of the members that hold a value, in terms of reading
// and storing that value.
template <class V, class T>
class CQorSerializatorJsonValue : public CQorSerializatorBase<V, T>
{
    using Form = qorserial::ValueForm<V>;

public:
    using CQorSerializatorBase<V, T>::CQorSerializatorBase;

    virtual V GetValue(const T& obj) const = 0;

    bool JsonTo(T* obj, const JSONVALUE& v) const override
    {
        V value{};
        if (!Form::FromJson(v, value))
            return false;
        this->SetValue(obj, value);
        return true;
    }
    bool JsonFrom(const T& obj, JSONVALUE& out) const override
    {
        Form::ToJson(GetValue(obj), out);
        return true;
    }
    bool JsonFromDifferences(const T& obj, const T* base, JSONVALUE& out) const override
    {
        if (base != nullptr) {
            const V mine = GetValue(obj);
            if (mine == GetValue(*base))
                return true;
            Form::ToJson(mine, out);
            return true;
        }
        return JsonFrom(obj, out);
    }
};

// ... and their database operations.
template <class V, class T>
class CQorSerializatorValue : public CQorSerializatorJsonValue<V, T>
{
    using Form = qorserial::ValueForm<V>;

public:
    using CQorSerializatorJsonValue<V, T>::CQorSerializatorJsonValue;
    using CQorSerializatorJsonValue<V, T>::GetValue;

    CQorDBStructure GetDBStructure(const T& obj) const override
    {
        CQorDBStructure s;
        AppendDBStructure(obj, s);
        return s;
    }
    void AppendDBStructure(const T& obj, CQorDBStructure& into) const override
    {
        if (this->m_inDB)
            Form::AddDB(into, this->m_tableNarrow, this->m_column, GetValue(obj));
    }
    CQorError DBTo(T* obj, CQorDBRead* read) const override
    {
        if (!this->m_inDB)
            return CQorErrorOKClass();
        short index = -1;
        CQorError e = read->GetFieldIndexByName(this->m_column.c_str(), index);
        if (e.IsFailed())
            return e;
        V value{};
        bool null = false;
        e = Form::Read(read, index, value, null);
        if (e.IsFailed())
            return e;
        if (!null)
            this->SetValue(obj, value);
        return CQorErrorOKClass();
    }
    CQorError FillFieldOrder(CQorDBRead* read, std::map<short, short>& order) const override
    {
        if (!this->m_inDB)
            return CQorErrorOKClass();
        short index = -1;
        CQorError e = read->GetFieldIndexByName(this->m_column.c_str(), index);
        if (e.IsFailed())
            return e;
        order.emplace(index, Form::CType);
        return CQorErrorOKClass();
    }
};

// A data member of T.
template <class V, class T>
class CQorSerializatorMember final : public CQorSerializatorValue<V, T>
{
public:
    CQorSerializatorMember(int writeRight, std::string jsonName, std::wstring table, std::wstring column,
                           V T::*member)
        : CQorSerializatorValue<V, T>(writeRight, std::move(jsonName), std::move(table), std::move(column)),
          m_member(member)
    {
    }
    void SetValue(T* obj, const V& value) const override
    {
        if (obj != nullptr)
            obj->*m_member = value;
    }
    V GetValue(const T& obj) const override { return obj.*m_member; }

private:
    V T::*m_member;
};

// A setter and a const getter: member functions of T, or function objects
// called with the object (the captured-value form of the binding serializer).
template <class V, class T, class Set, class Get>
class CQorSerializatorSetGet final : public CQorSerializatorValue<V, T>
{
public:
    CQorSerializatorSetGet(int writeRight, std::string jsonName, std::wstring table, std::wstring column, Set set,
                           Get get)
        : CQorSerializatorValue<V, T>(writeRight, std::move(jsonName), std::move(table), std::move(column)),
          m_set(std::move(set)), m_get(std::move(get))
    {
    }
    void SetValue(T* obj, const V& value) const override
    {
        if (obj != nullptr)
            std::invoke(m_set, *obj, value);
    }
    V GetValue(const T& obj) const override { return static_cast<V>(std::invoke(m_get, obj)); }

private:
    Set m_set;
    Get m_get;
};

// Deduces the setter and getter types.
template <class V, class T, class Set, class Get>
std::shared_ptr<CQorSerializatorSetGet<V, T, Set, Get>> MakeSerializatorSetGet(int writeRight, std::string jsonName,
                                                                               std::wstring table,
                                                                               std::wstring column, Set set, Get get)
{
    return std::make_shared<CQorSerializatorSetGet<V, T, Set, Get>>(writeRight, std::move(jsonName), std::move(table),
                                                                    std::move(column), std::move(set),
                                                                    std::move(get));
}

// A setter and a getter that take part in JSON only: no database entries,
// and the recordset operations succeed without reading.
template <class V, class T, class Set, class Get>
class CQorSerializatorSetGetNoDB final : public CQorSerializatorNoDBForm<CQorSerializatorJsonValue<V, T>, T>
{
public:
    CQorSerializatorSetGetNoDB(int writeRight, std::string jsonName, std::wstring table, std::wstring column, Set set,
                               Get get)
        : CQorSerializatorNoDBForm<CQorSerializatorJsonValue<V, T>, T>(writeRight, std::move(jsonName), std::move(table),
                                                                     std::move(column)),
          m_set(std::move(set)), m_get(std::move(get))
    {
    }
    void SetValue(T* obj, const V& value) const override
    {
        if (obj != nullptr)
            std::invoke(m_set, *obj, value);
    }
    V GetValue(const T& obj) const override { return static_cast<V>(std::invoke(m_get, obj)); }

private:
    Set m_set;
    Get m_get;
};

template <class V, class T, class Set, class Get>
std::shared_ptr<CQorSerializatorSetGetNoDB<V, T, Set, Get>> MakeSerializatorSetGetNoDB(int writeRight,
                                                                                       std::string jsonName, Set set,
                                                                                       Get get)
{
    return std::make_shared<CQorSerializatorSetGetNoDB<V, T, Set, Get>>(
        writeRight, std::move(jsonName), std::wstring(), std::wstring(), std::move(set), std::move(get));
}

template <class T>
class CQorSerializatorObj;

// A sub-object S of T, reached through a setter and a getter and handed to a
// serializer of its own. Reads work on a copy of the sub-object, stored back
// only when the whole read succeeded.
template <class S, class T, class Set, class Get>
class CQorSerializatorSetGetContainer final : public CQorSerializatorBase<S, T>
{
public:
    CQorSerializatorSetGetContainer(int writeRight, std::string jsonName, std::wstring table, std::wstring column,
                                    Set set, Get get, std::shared_ptr<const CQorSerializatorObj<S>> nested)
        : CQorSerializatorBase<S, T>(writeRight, std::move(jsonName), std::move(table), std::move(column)),
          m_set(std::move(set)), m_get(std::move(get)), m_nested(std::move(nested))
    {
    }

    void SetValue(T* obj, const S& value) const override
    {
        if (obj != nullptr)
            std::invoke(m_set, *obj, value);
    }
    bool JsonTo(T* obj, const JSONVALUE& v) const override
    {
        if (obj == nullptr)
            return false;
        S copy = SubObject(*obj);
        if (!m_nested->JsonTo(&copy, v))
            return false;
        SetValue(obj, copy);
        return true;
    }
    bool JsonFrom(const T& obj, JSONVALUE& out) const override
    {
        m_nested->JsonFromDifferences(SubObject(obj), nullptr, out);
        return true;
    }
    bool JsonFromDifferences(const T& obj, const T* base, JSONVALUE& out) const override
    {
        if (base == nullptr)
            return JsonFrom(obj, out);
        const S baseCopy = SubObject(*base);
        m_nested->JsonFromDifferences(SubObject(obj), &baseCopy, out);
        return true;
    }
    bool JsonFromPermissions(const CSupervisorRights& rights, JSONVALUE& out) const override
    {
        m_nested->JsonFromPermissions(rights, out);
        return true;
    }
    bool JsonCheckWritePermissions(const CSupervisorRights& rights, const JSONVALUE& v,
                                   std::vector<std::string>& denied) const override
    {
        if (v.IsNull())
            return true;
        std::vector<std::string> inner;
        if (!m_nested->JsonCheckWritePermissions(rights, v, inner))
            return false;
        for (const std::string& p : inner)
            denied.push_back(this->m_jsonName + "/" + p);
        return true;
    }
    bool JsonCheckWriteStructure(const JSONVALUE& v, std::vector<std::string>& unregistered) const override
    {
        if (v.IsNull())
            return false;
        if (!v.IsObject())
            return true;
        std::vector<std::string> inner;
        if (!m_nested->JsonCheckWriteStructureAt(v, inner, std::string()))
            return false;
        for (const std::string& p : inner)
            unregistered.push_back(this->m_jsonName + "/" + p);
        return true;
    }
    CQorDBStructure GetDBStructure(const T& obj) const override { return m_nested->GetDBStructure(SubObject(obj)); }
    CQorError DBTo(T* obj, CQorDBRead* read) const override
    {
        if (obj == nullptr)
            return m_nested->DBTo(nullptr, read);
        S copy = SubObject(*obj);
        CQorError e = m_nested->DBTo(&copy, read);
        if (e.IsFailed())
            return e;
        SetValue(obj, copy);
        return CQorErrorOKClass();
    }
    CQorError FillFieldOrder(CQorDBRead* read, std::map<short, short>& order) const override
    {
        return m_nested->FillFieldOrder(read, order);
    }

private:
    S SubObject(const T& obj) const { return std::invoke(m_get, obj); }

    Set m_set;
    Get m_get;
    std::shared_ptr<const CQorSerializatorObj<S>> m_nested;
};

template <class S, class T, class Set, class Get>
std::shared_ptr<CQorSerializatorSetGetContainer<S, T, Set, Get>> MakeSerializatorSetGetContainer(
    int writeRight, std::string jsonName, Set set, Get get, std::shared_ptr<const CQorSerializatorObj<S>> nested)
{
    return std::make_shared<CQorSerializatorSetGetContainer<S, T, Set, Get>>(
        writeRight, std::move(jsonName), std::wstring(), std::wstring(), std::move(set), std::move(get),
        std::move(nested));
}

// A record nested inside T as a field, handed to a serializer of its own.
template <class Inner, class Outer>
using CQorSerializatorMemberContainer =
    CQorSerializatorSetGetContainer<Inner, Outer, qorserial::FieldAssign<Inner, Outer>, Inner Outer::*>;

template <class Inner, class Outer>
std::shared_ptr<CQorSerializatorMemberContainer<Inner, Outer>> MakeSerializatorMemberContainer(
    int writeRight, std::string jsonName, std::wstring table, std::wstring column, Inner Outer::*place,
    std::shared_ptr<const CQorSerializatorObj<Inner>> nested)
{
    return std::make_shared<CQorSerializatorMemberContainer<Inner, Outer>>(
        writeRight, std::move(jsonName), std::move(table), std::move(column),
        qorserial::FieldAssign<Inner, Outer>{place}, place, std::move(nested));
}

// A list field of T, written as a JSON array: texts and numbers as scalars,
// records through their serializer. A read fills a copy of the list and
// stores it only when every element was read. No database form.
template <class E, class T, class Arr>
class CQorArraySerializatorMember final : public CQorSerializatorNoDBForm<CQorSerializatorBase<Arr, T>, T>
{
public:
    // `elements` serializes record elements; it must outlive this member
    // (the element type's constant instance). Unused for scalar elements.
    CQorArraySerializatorMember(int writeRight, std::string jsonName, std::wstring table, std::wstring column,
                                Arr T::*place, const CQorSerializator<E>* elements = nullptr)
        : CQorSerializatorNoDBForm<CQorSerializatorBase<Arr, T>, T>(writeRight, std::move(jsonName), std::move(table),
                                                                  std::move(column)),
          m_place(place), m_elements(elements)
    {
    }

    void SetValue(T* obj, const Arr& value) const override
    {
        if (obj != nullptr)
            obj->*m_place = value;
    }
    bool JsonTo(T* obj, const JSONVALUE& v) const override
    {
        if (obj == nullptr || !v.IsArray())
            return false;
        Arr list(obj->*m_place);
        qorserial::ArrayResize(list, v.Size());
        for (rapidjson::SizeType i = 0; i < v.Size(); ++i)
            if (!qorserial::ElementFromJson<E>(v[i], list[i], m_elements))
                return false;
        obj->*m_place = std::move(list);
        return true;
    }
    bool JsonFrom(const T& obj, JSONVALUE& out) const override
    {
        return qorserial::ListToJson<E>(obj.*m_place, out, m_elements);
    }
    // The whole list is written when any element differs: a list body
    // replaces the list on the server, so an edit must never be dropped.
    bool JsonFromDifferences(const T& obj, const T* base, JSONVALUE& out) const override
    {
        if (base != nullptr && qorserial::ListsEqual<E>(obj.*m_place, base->*m_place, m_elements))
            return true;
        return JsonFrom(obj, out);
    }

private:
    Arr T::*m_place;
    const CQorSerializator<E>* m_elements;
};

// A list reached through two getters of T: one that gives it for change and
// one for reading. A read replaces the list with one default element per
// JSON element, filled from it; the list changes only when all were read.
template <class E, class T, class Arr, class GetMutable, class GetConst>
class CQorArraySerializatorGet final : public CQorSerializatorNoDBForm<CQorSerializatorBase<Arr, T>, T>
{
public:
    CQorArraySerializatorGet(int writeRight, std::string jsonName, GetMutable getMutable, GetConst getConst,
                             const CQorSerializator<E>* elements = nullptr)
        : CQorSerializatorNoDBForm<CQorSerializatorBase<Arr, T>, T>(writeRight, std::move(jsonName), std::wstring(),
                                                                  std::wstring()),
          m_getMutable(std::move(getMutable)), m_getConst(std::move(getConst)), m_elements(elements)
    {
    }

    void SetValue(T* obj, const Arr& value) const override
    {
        if (obj != nullptr)
            std::invoke(m_getMutable, *obj) = value;
    }
    bool JsonTo(T* obj, const JSONVALUE& v) const override
    {
        if (obj == nullptr || !v.IsArray())
            return false;
        Arr list{};
        qorserial::ArrayResize(list, v.Size());
        for (rapidjson::SizeType i = 0; i < v.Size(); ++i)
            if (!qorserial::ElementFromJson<E>(v[i], list[i], m_elements))
                return false;
        std::invoke(m_getMutable, *obj) = std::move(list);
        return true;
    }
    bool JsonFrom(const T& obj, JSONVALUE& out) const override
    {
        return qorserial::ListToJson<E>(std::invoke(m_getConst, obj), out, m_elements);
    }
    bool JsonFromDifferences(const T& obj, const T* base, JSONVALUE& out) const override
    {
        if (base != nullptr &&
            qorserial::ListsEqual<E>(std::invoke(m_getConst, obj), std::invoke(m_getConst, *base), m_elements))
            return true;
        return JsonFrom(obj, out);
    }

private:
    GetMutable m_getMutable;
    GetConst m_getConst;
    const CQorSerializator<E>* m_elements;
};

// A map of texts to texts, as a JSON array of one-member objects
// [{"key": "value"}, ...]. A read sets the entries it names and keeps the
// others; nothing changes unless every element was read. No database form,
// no right of its own: everyone may read and write it.
template <class T, class Map = CMapStringToString>
class CQorStringToStringMapSerializatorMember final : public CQorSerializatorNoDBForm<CQorSerializator<T>, T>
{
public:
    CQorStringToStringMapSerializatorMember(std::string jsonName, Map T::*place)
        : m_jsonName(std::move(jsonName)), m_place(place)
    {
    }

    std::string GetJsonPath() const override { return m_jsonName; }
    bool JsonTo(T* obj, const JSONVALUE& v) const override
    {
        if (obj == nullptr || !v.IsArray())
            return false;
        std::vector<std::pair<CString, CString>> entries;
        entries.reserve(v.Size());
        for (const JSONVALUE& element : v.GetArray()) {
            if (!element.IsObject() || element.MemberCount() != 1)
                return false;
            const auto& member = *element.MemberBegin();
            CString value;
            if (!member.value.IsNull() && !qorserial::ValueForm<CString>::FromJson(member.value, value))
                return false;
            CString key;
            qorserial::ValueForm<CString>::FromJson(member.name, key);
            entries.emplace_back(std::move(key), std::move(value));
        }
        Map& map = obj->*m_place;
        for (const auto& [key, value] : entries)
            map.SetAt(key, value);
        return true;
    }
    bool JsonFrom(const T& obj, JSONVALUE& out) const override
    {
        const Map& map = obj.*m_place;
        out.SetArray();
        POSITION pos = map.GetStartPosition();
        while (pos != nullptr) {
            CString key, value;
            map.GetNextAssoc(pos, key, value);
            JSONVALUE name, text, element(rapidjson::kObjectType);
            qorserial::ValueForm<CString>::ToJson(key, name);
            qorserial::ValueForm<CString>::ToJson(value, text);
            element.AddMember(name, text, rapidjson::GetJSONAllocator());
            out.PushBack(element, rapidjson::GetJSONAllocator());
        }
        return true;
    }
    // The whole map is written when any entry differs, not only when the
    // number of entries does: an edited value must reach the server.
    bool JsonFromDifferences(const T& obj, const T* base, JSONVALUE& out) const override
    {
        if (base != nullptr && Equal(obj.*m_place, base->*m_place))
            return true;
        return JsonFrom(obj, out);
    }
    int GetUserRights(const CSupervisorRights&) const override { return 3; }
    bool JsonFromPermissions(const CSupervisorRights& rights, JSONVALUE& out) const override
    {
        Json::getMember(out, std::string("permissions")).SetInt(GetUserRights(rights));
        return true;
    }
    bool JsonCheckWritePermissions(const CSupervisorRights&, const JSONVALUE&, std::vector<std::string>&) const override
    {
        return true;
    }
    bool JsonCheckWriteStructure(const JSONVALUE& v, std::vector<std::string>&) const override { return !v.IsNull(); }

private:
    static bool Equal(const Map& a, const Map& b)
    {
        if (a.GetCount() != b.GetCount())
            return false;
        POSITION pos = a.GetStartPosition();
        while (pos != nullptr) {
            CString key, value, other;
            a.GetNextAssoc(pos, key, value);
            if (!b.Lookup(key, other) || other != value)
                return false;
        }
        return true;
    }

    std::string m_jsonName;
    Map T::*m_place;
};

// A placeholder that reserves a JSON name and does nothing else.
template <class T>
class CQorSerializatorNone final : public CQorSerializatorNoDBForm<CQorSerializatorBase<int, T>, T>
{
public:
    CQorSerializatorNone(int writeRight, std::string jsonName, std::wstring table = {}, std::wstring column = {})
        : CQorSerializatorNoDBForm<CQorSerializatorBase<int, T>, T>(writeRight, std::move(jsonName), std::move(table),
                                                                  std::move(column))
    {
    }
    void SetValue(T*, const int&) const override {}
    bool JsonTo(T*, const JSONVALUE&) const override { return true; }
    bool JsonFrom(const T&, JSONVALUE&) const override { return true; }
    bool JsonFromDifferences(const T&, const T*, JSONVALUE&) const override { return true; }
    int GetUserRights(const CSupervisorRights&) const override { return 1; }
    bool JsonFromPermissions(const CSupervisorRights&, JSONVALUE&) const override { return true; }
    bool JsonCheckWritePermissions(const CSupervisorRights&, const JSONVALUE&,
                                   std::vector<std::string>&) const override
    {
        return true;
    }
    bool JsonCheckWriteStructure(const JSONVALUE&, std::vector<std::string>&) const override { return true; }
};

// ---------------------------------------------------------------------------
// The serializer of a whole entity.
template <class T>
class CQorSerializatorObj : public CQorSerializator<T>
{
public:
    using MemberPtr = std::shared_ptr<CQorSerializator<T>>;

    CQorSerializatorObj() : m_members(8) { m_members.max_load_factor(1.0f); }

    void Register(MemberPtr member)
    {
        std::string name = member->GetJsonPath();
        if (name.empty()) {
            m_unnamed.push_back(std::move(member));
            return;
        }
        auto found = m_members.find(name);
        if (found != m_members.end()) {
            // A second member under one name replaces the first, in its place.
            for (Named& n : m_named)
                if (n.name == name)
                    n.member = member;
            found->second = std::move(member);
            return;
        }
        Named n;
        n.steps = qorserial::SplitJsonPath(name);
        n.name = name;
        n.member = member;
        m_named.push_back(std::move(n));
        m_namedIndex.emplace(name, m_named.size() - 1);
        m_members.emplace(std::move(name), std::move(member));
        RefreshDirectSteps();
    }

    void SetTableIndex(const std::string& table, const std::wstring& column, int order)
    {
        SetTableIndex(table, std::vector<std::wstring>{column}, order);
    }
    void SetTableIndex(const std::wstring& table, const std::wstring& column, int order);
    void SetTableIndex(const std::string& table, const std::vector<std::wstring>& columns, int order)
    {
        TableIndex& index = m_tableIndexes[table];
        index.keys = columns;
        index.order = order;
    }
    void SetJsonIDName(const std::string& name) { m_jsonIDName = name; }
    const std::string& GetJsonIDName() const { return m_jsonIDName; }

    std::string GetJsonPath() const override { return {}; }
    int GetUserRights(const CSupervisorRights&) const override { return 0; }

    // Applies a body member by member. Null changes nothing. A value that
    // does not convert, or a path the serializer does not know, makes the
    // call fail while every other member is still applied: a body from a
    // newer server with a member this program does not know still updates
    // what it does know. Lists and sub-objects change only as a whole.
    bool JsonTo(T* obj, const JSONVALUE& v) const override { return JsonToMember(obj, v, std::string()); }

    bool JsonFrom(const T& obj, JSONVALUE& out) const override { return JsonFromDifferences(obj, nullptr, out); }

    bool JsonFromDifferences(const T& obj, const T* base, JSONVALUE& out) const override
    {
        // Into a fresh value the top-level names are unique, so they are
        // appended without searching the members written before.
        const bool wasNull = out.IsNull();
        const bool fresh = wasNull || (out.IsObject() && out.MemberCount() == 0);
        return WriteMembers(obj, base, out, fresh, wasNull);
    }

protected:
    // Writes the members into out. `fresh`: out is an object that holds no
    // name a member writes, so top-level names are appended unsearched.
    // `wasNull`: out goes back to null when nothing was written.
    bool WriteMembers(const T& obj, const T* base, JSONVALUE& out, bool fresh, bool wasNull) const
    {
        if (fresh && !out.IsObject())
            out.SetObject();
        // Nested members of one sub-object are registered together: their
        // parent is found once, not by a walk over the top level per member.
        // Adding at the top level may move the sub-objects, so it forgets it.
        JSONVALUE* parent = nullptr;
        const Named* parentOf = nullptr;
        bool parentMade = false;
        for (const Named& n : m_named) {
            JSONVALUE v;
            if (!n.member->JsonFromDifferences(obj, base, v)) {
                if (wasNull && out.MemberCount() == 0)
                    out.SetNull();
                return false;
            }
            if (v.IsNull())
                continue;
            if (fresh && n.direct) {
                JSONVALUE name(n.name.data(), static_cast<rapidjson::SizeType>(n.name.size()),
                               rapidjson::GetJSONAllocator());
                out.AddMember(name, v, rapidjson::GetJSONAllocator());
                parentOf = nullptr;
            } else if (n.steps.size() > 1) {
                if (parentOf == nullptr || !SameParent(parentOf->steps, n.steps)) {
                    parent = &out;
                    for (std::size_t i = 0; i + 1 < n.steps.size(); ++i)
                        parent = &Json::getMember(*parent, n.steps[i]);
                    parentOf = &n;
                    // A sub-object this walk made holds only the members
                    // written from here on, each name once.
                    parentMade = fresh && (parent->IsNull() || (parent->IsObject() && parent->MemberCount() == 0));
                    if (!parent->IsObject())
                        parent->SetObject();
                }
                if (parentMade) {
                    const std::string& last = n.steps.back();
                    JSONVALUE name(last.data(), static_cast<rapidjson::SizeType>(last.size()), rapidjson::GetJSONAllocator());
                    parent->AddMember(name, v, rapidjson::GetJSONAllocator());
                } else {
                    Json::getMember(*parent, n.steps.back()) = std::move(v);
                }
            } else {
                qorserial::WriteAlongPath(out, n.steps) = std::move(v);
                parentOf = nullptr;
            }
        }
        // Nothing differed: the value stays as it was given.
        if (wasNull && out.MemberCount() == 0)
            out.SetNull();
        return true;
    }

public:
    bool JsonFromPermissions(const CSupervisorRights& rights, JSONVALUE& out) const override
    {
        for (const Named& n : m_named)
            n.member->JsonFromPermissions(rights, qorserial::WriteAlongPath(out, n.steps));
        return true;
    }

    bool JsonCheckWritePermissions(const CSupervisorRights& rights, const JSONVALUE& v,
                                   std::vector<std::string>& denied) const override
    {
        if (v.IsNull())
            return true;
        for (const Named& n : m_named)
            if (!n.member->JsonCheckWritePermissions(rights, qorserial::ReadAlongPath(v, n.steps), denied))
                return false;
        return true;
    }

    bool JsonCheckWriteStructure(const JSONVALUE& v, std::vector<std::string>& unregistered) const override
    {
        if (!v.IsObject())
            return true;
        return JsonCheckWriteStructure(v, unregistered, std::string());
    }

    // The structure check of a body nested under a prefix (for the members
    // that hand a sub-object to this serializer).
    bool JsonCheckWriteStructureAt(const JSONVALUE& v, std::vector<std::string>& unregistered,
                                   const std::string& prefix) const
    {
        return JsonCheckWriteStructure(v, unregistered, prefix);
    }

    CQorDBStructure GetDBStructure(const T& obj) const override
    {
        CQorDBStructure result;
        AppendDBStructure(obj, result);
        for (const auto& [table, index] : m_tableIndexes)
            result.SetTableIndex(table, index.keys, index.order);
        return result;
    }
    void AppendDBStructure(const T& obj, CQorDBStructure& into) const override
    {
        for (const Named& n : m_named)
            n.member->AppendDBStructure(obj, into);
        for (const MemberPtr& m : m_unnamed)
            m->AppendDBStructure(obj, into);
    }

    // The INSERTs of the structure alone (serializers whose getDBInsert adds
    // rows of their own leave those out here).
    std::vector<std::wstring> GetSqlInsert(const T& obj) const { return GetDBStructure(obj).getInsert(); }
    virtual std::vector<std::wstring> getDBInsert(const T& obj) const { return GetDBStructure(obj).getInsert(); }
    virtual std::vector<std::wstring> getDBDelete(const T& obj) const { return GetDBStructure(obj).getDelete(); }
    virtual std::vector<std::wstring> GetSqlUpdateFromDifferences(const T& obj, const T& base) const
    {
        CQorDBStructure s = GetDBStructure(obj);
        const auto keys = s.GetIDs();
        s -= GetDBStructure(base);
        return s.getUpdate(keys);
    }

    // Reads the current row. A missing column, a failed fetch or a value of
    // the wrong type ends the read with that error; the members read before
    // it keep their new values.
    CQorError DBTo(T* obj, CQorDBRead* read) const override { return DBToMembers(obj, read); }

    CQorError FillFieldOrder(CQorDBRead* read, std::map<short, short>& order) const override
    {
        return ForEachDBMember([&](const CQorSerializator<T>& m) { return m.FillFieldOrder(read, order); });
    }

protected:
    virtual bool JsonCheckWriteStructure(const JSONVALUE& v, std::vector<std::string>& unregistered,
                                         const std::string& prefix) const
    {
        if (!v.IsObject())
            return true;
        for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) {
            const std::string path = JoinPath(prefix, it->name);
            auto found = m_members.find(path);
            if (found != m_members.end()) {
                if (!found->second->JsonCheckWriteStructure(it->value, unregistered))
                    return false;
            } else if (!it->value.IsObject()) {
                unregistered.push_back(path);
            } else if (!JsonCheckWriteStructure(it->value, unregistered, path)) {
                return false;
            }
        }
        return true;
    }

    virtual bool JsonToMember(T* obj, const JSONVALUE& v, const std::string& path) const
    {
        if (v.IsNull())
            return true;
        if (!path.empty()) {
            // Bodies mostly list the members in the order they are
            // registered (JsonFrom writes them so): the member after the
            // last one found is tried before the name is looked up.
            thread_local const void* lastOwner = nullptr;
            thread_local std::size_t next = 0;
            std::size_t at = m_named.size();
            if (lastOwner == this && next < m_named.size() && m_named[next].name == path) {
                at = next;
            } else if (auto found = m_namedIndex.find(path); found != m_namedIndex.end()) {
                at = found->second;
            }
            if (at < m_named.size()) {
                lastOwner = this;
                next = at + 1;
                return m_named[at].member->JsonTo(obj, v);
            }
        }
        if (v.IsObject())
            return JsonObjectToMember(obj, v, path);
        if (v.IsArray())
            return JsonArrayToMember(obj, v, path);
        qorserial::LogInvalidPath(m_logSource != nullptr ? m_logSource : qorserial::JsonToMemberSource(typeid(T)),
                                  path);
        return false;
    }
    virtual bool JsonObjectToMember(T* obj, const JSONVALUE& v, const std::string& path) const
    {
        bool ok = true;
        // One path buffer for all members of the object.
        std::string sub;
        for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) {
            JoinPathInto(sub, path, it->name);
            if (!JsonToMember(obj, it->value, sub))
                ok = false;
        }
        return ok;
    }
    virtual bool JsonArrayToMember(T*, const JSONVALUE&, const std::string&) const { return false; }

    CQorError DBToMembers(T* obj, CQorDBRead* read) const
    {
        return ForEachDBMember([&](const CQorSerializator<T>& m) { return m.DBTo(obj, read); });
    }
    // Named members, then unnamed ones; the first failure ends the walk.
    template <class Visit>
    CQorError ForEachDBMember(Visit visit) const
    {
        for (const Named& n : m_named) {
            CQorError e = visit(*n.member);
            if (e.IsFailed())
                return e;
        }
        for (const MemberPtr& m : m_unnamed) {
            CQorError e = visit(*m);
            if (e.IsFailed())
                return e;
        }
        return CQorErrorOKClass();
    }

    // fn(name, member) for every named member, in registration order.
    template <class Fn>
    void ForEachNamedMember(Fn&& fn) const
    {
        for (const Named& n : m_named)
            fn(n.name, *n.member);
    }

    // The source named on the invalid-path log line (a text that lives as
    // long as the serializer); by default one naming the entity type.
    void SetLogSource(const char* source) { m_logSource = source; }

private:
    static bool SameParent(const std::vector<std::string>& a, const std::vector<std::string>& b)
    {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i + 1 < a.size(); ++i)
            if (a[i] != b[i])
                return false;
        return true;
    }
    struct Named
    {
        std::string name;
        std::vector<std::string> steps;
        MemberPtr member;
        // One step, and no other member nests under the same name.
        bool direct = false;
    };
    struct TableIndex
    {
        std::vector<std::wstring> keys;
        int order = 0;
    };

    static void JoinPathInto(std::string& path, const std::string& prefix, const JSONVALUE& name)
    {
        path.assign(prefix);
        if (!prefix.empty())
            path += '/';
        path.append(name.GetString(), name.GetStringLength());
    }
    static std::string JoinPath(const std::string& prefix, const JSONVALUE& name)
    {
        std::string path;
        JoinPathInto(path, prefix, name);
        return path;
    }

    void RefreshDirectSteps()
    {
        for (Named& n : m_named) {
            n.direct = n.steps.size() == 1;
            for (const Named& other : m_named)
                if (&other != &n && !other.steps.empty() && other.steps.front() == n.steps.front() &&
                    (other.steps.size() > 1 || n.steps.size() > 1))
                    n.direct = false;
        }
    }

    std::unordered_map<std::string, MemberPtr> m_members;
    // The position in m_named of each name.
    std::unordered_map<std::string, std::size_t> m_namedIndex;
    std::vector<MemberPtr> m_unnamed;
    std::unordered_map<std::string, TableIndex> m_tableIndexes;
    std::string m_jsonIDName;
    // Registration order of the named members: the order of JSON output.
    std::vector<Named> m_named;
    const char* m_logSource = nullptr;
};

template <class T>
void CQorSerializatorObj<T>::SetTableIndex(const std::wstring& table, const std::wstring& column, int order)
{
    SetTableIndex(qorserial::NarrowTableName(table), column, order);
}

// ---------------------------------------------------------------------------
// The serializer of a binding (Binding has the entity and the other entity,
// each a T_BindingEntity: GetBindEntity/SetBindEntity,
// GetBindedEntity/SetBindedEntity, setEntity, setOtherEntity). The fixed
// side is the entity the body is read for; (type -1) means none, and the
// body then names both sides in "Entities".
template <class T>
class CQorBindingSerializator : public CQorSerializatorObj<T>
{
public:
    static const char* Entity() { return "Entity"; }

    explicit CQorBindingSerializator(const T_BindingEntity& fixed) : m_fixed(fixed)
    {
        if (fixed.GetEntityBindType() == BIND_ENTITY_NONE) {
            this->Register(std::make_shared<CQorSerializatorNone<T>>(1, "Entities"));
            return;
        }
        const T_BindingEntity captured = fixed;
        this->Register(MakeSerializatorSetGet<EN_BIND_ENTITY_TYPE, T>(
            1, "Entity/Type", std::wstring(), std::wstring(),
            [captured](T& b, EN_BIND_ENTITY_TYPE type) {
                StoreSide(b, captured, [type](T_BindingEntity& side) { side.SetEntityBindType(type); });
            },
            [captured](const T& b) { return ReadSide(b, captured).GetEntityBindType(); }));
        this->Register(MakeSerializatorSetGet<int, T>(
            1, "Entity/ID", std::wstring(), std::wstring(),
            [captured](T& b, int id) {
                StoreSide(b, captured, [id](T_BindingEntity& side) { side.SetEntityID(id); });
            },
            [captured](const T& b) { return ReadSide(b, captured).GetEntityID(); }));
    }

    bool JsonFrom(const T& b, JSONVALUE& out) const override
    {
        if (m_fixed.GetEntityBindType() == BIND_ENTITY_NONE) {
            JSONVALUE& entities = Json::getMember(out, std::string("Entities"));
            _json_conversion_type<T_BindingEntity>::JsonFromValue(Json::getElement(entities, 0), b.GetBindEntity());
            _json_conversion_type<T_BindingEntity>::JsonFromValue(Json::getElement(entities, 1), b.GetBindedEntity());
        }
        return this->JsonFromDifferences(b, nullptr, out);
    }

    bool JsonTo(T* b, const JSONVALUE& v) const override
    {
        if (b == nullptr)
            return false;
        if (m_fixed.GetEntityBindType() != BIND_ENTITY_NONE) {
            T work(*b);
            work.setEntity(m_fixed);
            if (!CQorSerializatorObj<T>::JsonTo(&work, v))
                return false;
            *b = std::move(work);
            return true;
        }
        const JSONVALUE& entities = Json::getMember(v, std::string("Entities"));
        if (!entities.IsArray() || entities.Size() != 2)
            return false;
        T_BindingEntity e0, e1;
        if (!_json_conversion_type<T_BindingEntity>::JsonToValue(entities[0], e0) ||
            !_json_conversion_type<T_BindingEntity>::JsonToValue(entities[1], e1))
            return false;
        T work(*b);
        if (!work.setEntity(e0))
            work.SetBindEntity(e0);
        work.setOtherEntity(e0.GetEntityBindType(), e1);
        if (!CQorSerializatorObj<T>::JsonTo(&work, v))
            return false;
        *b = std::move(work);
        return true;
    }

private:
    // The side the captured members read and write for the fixed type f:
    // the other side when f is none or the entity's type, the entity when f
    // is the other entity's type; none otherwise.
    enum class Side { None, Entity, Other };
    static Side ChosenSide(const T& b, const T_BindingEntity& fixed)
    {
        const EN_BIND_ENTITY_TYPE f = fixed.GetEntityBindType();
        if (f == BIND_ENTITY_NONE || f == b.GetBindEntity().GetEntityBindType())
            return Side::Other;
        if (f == b.GetBindedEntity().GetEntityBindType())
            return Side::Entity;
        return Side::None;
    }
    static T_BindingEntity ReadSide(const T& b, const T_BindingEntity& fixed)
    {
        switch (ChosenSide(b, fixed)) {
        case Side::Entity: return b.GetBindEntity();
        case Side::Other: return b.GetBindedEntity();
        default: return T_BindingEntity();
        }
    }
    template <class Change>
    static void StoreSide(T& b, const T_BindingEntity& fixed, Change change)
    {
        const Side side = ChosenSide(b, fixed);
        if (side == Side::None)
            return;
        T_BindingEntity e = side == Side::Entity ? b.GetBindEntity() : b.GetBindedEntity();
        change(e);
        if (side == Side::Entity)
            b.SetBindEntity(e);
        else
            b.SetBindedEntity(e);
    }

    T_BindingEntity m_fixed;
};

// The one-call conversions of an entity type through its serializer's
// constant instance (S::g_Serializator).
template <class S, class T>
bool JsonFromValueWith(JSONVALUE& out, const T& obj)
{
    return S::g_Serializator.JsonFrom(obj, out);
}
template <class S, class T>
bool JsonToValueWith(const JSONVALUE& in, T& obj)
{
    return S::g_Serializator.JsonTo(&obj, in);
}
// Binding forms: a serializer for the fixed side, built around the call.
template <class T>
bool JsonFromBindingValue(JSONVALUE& out, const T& binding, const T_BindingEntity& fixed)
{
    const CQorBindingSerializator<T> serializator(fixed);
    return serializator.JsonFrom(binding, out);
}
template <class T>
bool JsonToBindingValue(const JSONVALUE& in, T& binding, const T_BindingEntity& fixed)
{
    const CQorBindingSerializator<T> serializator(fixed);
    return serializator.JsonTo(&binding, in);
}
