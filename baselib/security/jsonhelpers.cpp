#include "baselib/security/jsonhelpers.h"

#include <cctype>

#include <rapidjson/error/error.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "baselib/security/jsonquote.h"
#include "platform/textconv.h"

namespace rapidjson {

CrtAllocator& GetJSONAllocator()
{
    static CrtAllocator allocator;
    return allocator;
}

}  // namespace rapidjson

namespace {

using rapidjson::GetJSONAllocator;

const JSONVALUE& SharedNull()
{
    static const JSONVALUE null;
    return null;
}

// RapidJSON walks the tree recursively when it parses, writes, copies and
// destroys it, so text nested deeper than the limit is refused before
// parsing. Brackets inside strings do not count.
bool NestingWithinLimit(const char* text, std::size_t length)
{
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > Json::kMaxParseDepth)
                return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

// A deep copy into the process allocator. Strings keep their full length;
// a member named twice is kept once, with its last value.
void CopyInto(const JSONVALUE& source, JSONVALUE& target)
{
    auto& allocator = GetJSONAllocator();
    switch (source.GetType()) {
    case rapidjson::kNullType:
        target.SetNull();
        break;
    case rapidjson::kFalseType:
    case rapidjson::kTrueType:
        target.SetBool(source.GetBool());
        break;
    case rapidjson::kStringType:
        target.SetString(source.GetString(), source.GetStringLength(), allocator);
        break;
    case rapidjson::kNumberType:
        if (source.IsDouble())
            target.SetDouble(source.GetDouble());
        else if (source.IsInt())
            target.SetInt(source.GetInt());
        else if (source.IsUint())
            target.SetUint(source.GetUint());
        else if (source.IsInt64())
            target.SetInt64(source.GetInt64());
        else
            target.SetUint64(source.GetUint64());
        break;
    case rapidjson::kArrayType:
        target.SetArray();
        target.Reserve(source.Size(), allocator);
        for (const JSONVALUE& element : source.GetArray()) {
            JSONVALUE copy;
            CopyInto(element, copy);
            target.PushBack(copy, allocator);
        }
        break;
    case rapidjson::kObjectType:
        target.SetObject();
        for (const auto& member : source.GetObject()) {
            JSONVALUE copy;
            CopyInto(member.value, copy);
            auto existing = target.FindMember(member.name);
            if (existing != target.MemberEnd()) {
                existing->value = copy;
            } else {
                JSONVALUE name(member.name.GetString(), member.name.GetStringLength(), allocator);
                target.AddMember(name, copy, allocator);
            }
        }
        break;
    }
}

bool WriteCompact(const JSONVALUE& value, std::string& out)
{
    rapidjson::GenericStringBuffer<rapidjson::UTF8<>, rapidjson::CrtAllocator> buffer;
    rapidjson::Writer<decltype(buffer), rapidjson::UTF8<>, rapidjson::UTF8<>, rapidjson::CrtAllocator> writer(buffer);
    const bool complete = value.Accept(writer);
    out.assign(buffer.GetString(), buffer.GetSize());
    return complete;
}

JSONVALUE::MemberIterator FindByName(JSONVALUE& value, const char* name, std::size_t length)
{
    const JSONVALUE key(rapidjson::StringRef(name, length));
    return value.FindMember(key);
}

void SetMemberImpl(JSONVALUE& value, const char* name, std::size_t length, JSONVALUE& memberValue)
{
    if (!value.IsObject())
        value.SetObject();
    auto it = FindByName(value, name, length);
    if (it != value.MemberEnd()) {
        it->value = memberValue;  // RapidJSON assignment moves: the source becomes null
        return;
    }
    auto& allocator = GetJSONAllocator();
    JSONVALUE key(name, length, allocator);
    value.AddMember(key, memberValue, allocator);
}

}  // namespace

namespace Json {

bool isConvertibleTo(const JSONVALUE& value, ValueType type)
{
    const bool number = value.IsNumber();
    const bool boolean = value.IsBool();
    switch (type) {
    case nullValue:
        return value.IsNull();
    case intValue:
        if (boolean)
            return true;
        if (number) {
            const double d = value.GetDouble();
            return d >= -2147483648.0 && d <= 2147483647.0;
        }
        return false;
    case uintValue:
        if (boolean)
            return true;
        if (number) {
            const double d = value.GetDouble();
            return d >= 0.0 && d <= 4294967295.0;
        }
        return false;
    case realValue:
    case booleanValue:
        return boolean || number;
    case stringValue:
        return boolean || number || value.IsString();
    case arrayValue:
        return value.IsArray();
    case objectValue:
        return value.IsObject();
    }
    return false;
}

JSONVALUE& getMember(JSONVALUE& value, const std::string& name)
{
    if (!value.IsObject())
        value.SetObject();
    auto it = FindByName(value, name.data(), name.size());
    if (it != value.MemberEnd())
        return it->value;
    auto& allocator = GetJSONAllocator();
    JSONVALUE key(name.data(), static_cast<rapidjson::SizeType>(name.size()), allocator);
    JSONVALUE null;
    value.AddMember(key, null, allocator);
    return (value.MemberEnd() - 1)->value;
}

const JSONVALUE& getMember(const JSONVALUE& value, const std::string& name)
{
    if (!value.IsObject())
        return SharedNull();
    const JSONVALUE key(rapidjson::StringRef(name.data(), name.size()));
    auto it = value.FindMember(key);
    return it != value.MemberEnd() ? it->value : SharedNull();
}

JSONVALUE& getElement(JSONVALUE& value, unsigned index)
{
    if (!value.IsArray())
        value.SetArray();
    auto& allocator = GetJSONAllocator();
    while (value.Size() <= index) {
        JSONVALUE null;
        value.PushBack(null, allocator);
    }
    return value[index];
}

const JSONVALUE& getElement(const JSONVALUE& value, unsigned index)
{
    if (!value.IsArray() || value.Size() <= index)
        return SharedNull();
    return value[index];
}

const char* GetMemberStringValue(const JSONVALUE& value, const char* name, const char* def)
{
    if (!value.IsObject() || name == nullptr)
        return def;
    auto it = value.FindMember(name);
    if (it == value.MemberEnd() || !it->value.IsString())
        return def;
    return it->value.GetString();
}

unsigned GetMemberUIntValue(const JSONVALUE& value, const char* name, unsigned def)
{
    if (!value.IsObject() || name == nullptr)
        return def;
    auto it = value.FindMember(name);
    if (it == value.MemberEnd() || !it->value.IsUint())
        return def;
    return it->value.GetUint();
}

void SetMember(JSONVALUE& value, const char* name, JSONVALUE& memberValue)
{
    const char* n = name ? name : "";
    SetMemberImpl(value, n, std::char_traits<char>::length(n), memberValue);
}

void SetMember(JSONVALUE& value, const char* name, JSONVALUE&& memberValue)
{
    SetMember(value, name, memberValue);
}

void SetMember(JSONVALUE& value, const std::string& name, JSONVALUE& memberValue)
{
    SetMemberImpl(value, name.data(), name.size(), memberValue);
}

void SetMember(JSONVALUE& value, const std::string& name, JSONVALUE&& memberValue)
{
    SetMemberImpl(value, name.data(), name.size(), memberValue);
}

void PushBack(JSONVALUE& value, JSONVALUE& element)
{
    if (element.IsNull())
        return;
    if (!value.IsArray())
        value.SetArray();
    value.PushBack(element, GetJSONAllocator());
}

void PushBack(JSONVALUE& value, JSONVALUE&& element)
{
    PushBack(value, element);
}

bool MakeObject(JSONVALUE& value)
{
    if (value.IsNull())
        value.SetObject();
    return value.IsObject();
}

bool MakeArray(JSONVALUE& value)
{
    if (value.IsNull())
        value.SetArray();
    return value.IsArray();
}

void AssertAndMakeObject(JSONVALUE& value)
{
    if (!value.IsObject())
        value.SetObject();
}

void AssertAndMakeArray(JSONVALUE& value)
{
    if (!value.IsArray())
        value.SetArray();
}

void ReserveObject(JSONVALUE& value, unsigned count)
{
    // RapidJSON 1.1 has no way to reserve members; the object grows on use.
    (void)count;
    value.SetObject();
}

void ReserveArray(JSONVALUE& value, unsigned count)
{
    value.SetArray();
    value.Reserve(count, GetJSONAllocator());
}

std::string FastWrite(const JSONVALUE& value)
{
    std::string out;
    WriteCompact(value, out);
    return out;
}

template <>
std::string ToString<std::string>(const JSONVALUE& value)
{
    std::string out;
    if (!WriteCompact(value, out))
        out.clear();
    return out;
}

template <>
CStringA ToString<CStringA>(const JSONVALUE& value)
{
    return CStringA(ToString<std::string>(value));
}

template <>
std::wstring ToString<std::wstring>(const JSONVALUE& value)
{
    return platform::Utf8ToWide(ToString<std::string>(value));
}

template <>
CString ToString<CString>(const JSONVALUE& value)
{
    return CString(ToString<std::wstring>(value));
}

bool FromString(const char* text, std::size_t length, JSONDOCUMENT& document)
{
    if (text == nullptr)
        length = 0;
    if (!NestingWithinLimit(text, length)) {
        // Leave the document as a failed parse would: holding null.
        document.SetNull();
        return false;
    }
    document.Parse(text ? text : "", length);
    return !document.HasParseError();
}

bool FromString(const std::string& text, JSONDOCUMENT& document)
{
    return FromString(text.data(), text.size(), document);
}

bool FromString(const char* text, std::size_t length, JSONVALUE& value)
{
    JSONDOCUMENT document;
    if (!FromString(text, length, document))
        return false;
    JSONVALUE copy;
    CopyInto(document, copy);
    value = copy;
    return true;
}

bool FromString(const std::string& text, JSONVALUE& value)
{
    return FromString(text.data(), text.size(), value);
}

bool parse(const CString& text, JSONDOCUMENT& document, JSONSTRINGT& /*buffer*/)
{
    return FromString(platform::WideToUtf8(text.GetView()), document);
}

}  // namespace Json

const JSONVALUE& JsonGet(const JSONVALUE& value, const std::string& name, const JSONVALUE& def)
{
    if (!value.IsObject())
        return def;
    const JSONVALUE key(rapidjson::StringRef(name.data(), name.size()));
    auto it = value.FindMember(key);
    return it != value.MemberEnd() ? it->value : def;
}

CString JUtils::StringToJavascript(const CString& text)
{
    // The historical quoting stops at an embedded NUL.
    std::wstring_view view = text.GetView();
    const std::size_t nul = view.find(L'\0');
    if (nul != std::wstring_view::npos)
        view = view.substr(0, nul);
    const std::string quoted = qorjson_detail::QuoteWithJsonCpp(platform::WideToUtf8(view));

    // JsonCpp writes \u escapes with lower-case digits; the suite's scripts
    // were written against upper-case ones.
    std::string out;
    out.reserve(quoted.size());
    for (std::size_t i = 0; i < quoted.size(); ++i) {
        const char c = quoted[i];
        out += c;
        if (c != '\\' || i + 1 >= quoted.size())
            continue;
        const char next = quoted[++i];
        out += next;
        if (next == 'u') {
            for (int k = 0; k < 4 && i + 1 < quoted.size(); ++k)
                out += static_cast<char>(std::toupper(static_cast<unsigned char>(quoted[++i])));
        }
    }
    return CString(platform::Utf8ToWide(out));
}
