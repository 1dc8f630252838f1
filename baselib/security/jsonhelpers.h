#pragma once
// The suite's one JSON value type and the thin layer every JSON user goes
// through: tolerant reads (defaults, a shared null), forgiving writes (a value
// becomes the container it is used as), compact text and parsing.
//
// Values use RapidJSON's CrtAllocator (plain malloc/free), never a memory
// pool, so any value can be moved, kept or destroyed on its own. Text inside
// values is UTF-8; CString and std::wstring are UTF-16 at the byte boundary
// and wchar_t in memory.
#include <cstddef>
#include <string>

#include <rapidjson/allocators.h>
#include <rapidjson/document.h>
#include <rapidjson/encodings.h>

#include "platform/cstring.h"

using JSONVALUE = rapidjson::GenericValue<rapidjson::UTF8<>, rapidjson::CrtAllocator>;
using JSONDOCUMENT = rapidjson::GenericDocument<rapidjson::UTF8<>, rapidjson::CrtAllocator, rapidjson::CrtAllocator>;
// The narrow buffer `Json::parse` accepts for its callers' sake.
using JSONSTRINGT = std::string;

namespace rapidjson {
// The process-wide allocator to pass wherever RapidJSON asks for one.
CrtAllocator& GetJSONAllocator();
}  // namespace rapidjson

namespace Json {

// The type tags of JsonCpp, reused by the conversion test.
enum ValueType {
    nullValue = 0,
    intValue,
    uintValue,
    realValue,
    stringValue,
    booleanValue,
    arrayValue,
    objectValue,
};

// Nesting deeper than this is refused by the parsers: the tree would be
// walked recursively (copy, write, destroy) and must not exhaust the stack.
inline constexpr int kMaxParseDepth = 1000;

// Null converts only to nullValue; Booleans and numbers in range convert to
// the numeric types; Booleans, numbers and strings to stringValue.
bool isConvertibleTo(const JSONVALUE& value, ValueType type);

// The member, added with a null value when missing; a value that is not an
// object first becomes an empty one (its content is dropped). The name is
// compared by its full length, so it may hold NUL bytes.
JSONVALUE& getMember(JSONVALUE& value, const std::string& name);
// The member, or a shared read-only null when the value is not an object or
// lacks it. Never modify the null.
const JSONVALUE& getMember(const JSONVALUE& value, const std::string& name);
// The element; a value that is not an array becomes an empty one, which
// grows with nulls up to index + 1 elements.
JSONVALUE& getElement(JSONVALUE& value, unsigned index);
const JSONVALUE& getElement(const JSONVALUE& value, unsigned index);

// The member's characters (not a copy) when it is a string; else `def`.
const char* GetMemberStringValue(const JSONVALUE& value, const char* name, const char* def);
// The member when it is an integer from 0 to 4294967295 (a number written
// with a fraction or an exponent is a double and gives `def`); else `def`.
unsigned GetMemberUIntValue(const JSONVALUE& value, const char* name, unsigned def);

// Adds or replaces the member; the given value is moved in and is null
// afterwards. A value that is not an object first becomes an empty one.
void SetMember(JSONVALUE& value, const char* name, JSONVALUE& memberValue);
void SetMember(JSONVALUE& value, const char* name, JSONVALUE&& memberValue);
void SetMember(JSONVALUE& value, const std::string& name, JSONVALUE& memberValue);
void SetMember(JSONVALUE& value, const std::string& name, JSONVALUE&& memberValue);
// Appends the element (moved in); a null element is ignored and leaves the
// value as it was. Otherwise a value that is not an array becomes one.
void PushBack(JSONVALUE& value, JSONVALUE& element);
void PushBack(JSONVALUE& value, JSONVALUE&& element);

// Null becomes an empty object (array): true; already one: true; anything
// else is left alone: false.
bool MakeObject(JSONVALUE& value);
bool MakeArray(JSONVALUE& value);
// The value becomes an empty object (array) unless it already is one.
void AssertAndMakeObject(JSONVALUE& value);
void AssertAndMakeArray(JSONVALUE& value);
// Always an empty container afterwards, with room for `count` entries.
void ReserveObject(JSONVALUE& value, unsigned count);
void ReserveArray(JSONVALUE& value, unsigned count);

// Compact JSON; what was written before the writer gave up (a NaN, for
// instance) when it could not finish.
std::string FastWrite(const JSONVALUE& value);
// Compact JSON, empty when the writer could not finish. T is CStringA or
// std::string (UTF-8), CString or std::wstring.
template <class T>
T ToString(const JSONVALUE& value);
template <>
CStringA ToString<CStringA>(const JSONVALUE& value);
template <>
CString ToString<CString>(const JSONVALUE& value);
template <>
std::string ToString<std::string>(const JSONVALUE& value);
template <>
std::wstring ToString<std::wstring>(const JSONVALUE& value);

// Standard JSON only. Into a value: on failure the value is left as it was;
// on success it holds a deep copy of the parsed root (a member named twice
// is kept once, with its last value). Into a document: the document's own
// parse.
bool FromString(const std::string& text, JSONVALUE& value);
bool FromString(const char* text, std::size_t length, JSONVALUE& value);
bool FromString(const std::string& text, JSONDOCUMENT& document);
bool FromString(const char* text, std::size_t length, JSONDOCUMENT& document);
// The UTF-16 text as UTF-8, parsed into the document; `buffer` is not used.
bool parse(const CString& text, JSONDOCUMENT& document, JSONSTRINGT& buffer);

}  // namespace Json

// The member's value when `value` is an object that has it; else `def`.
const JSONVALUE& JsonGet(const JSONVALUE& value, const std::string& name, const JSONVALUE& def);

class JUtils
{
public:
    JUtils() = delete;
    // The text as a JSON string literal in double quotes: '"' '\' and the
    // control characters escaped (\b \t \n \f \r, others \u00XX with
    // upper-case digits), everything else, "/" and non-ASCII included, as it
    // is. Text after an embedded NUL is dropped.
    static CString StringToJavascript(const CString& text);
};
