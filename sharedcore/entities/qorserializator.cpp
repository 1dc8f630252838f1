#include "sharedcore/entities/qorserializator.h"

#include <cmath>
#include <cxxabi.h>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "baselib/sysinfo/stringhelpers.h"
#include "baselib/sysinfo/utils.h"
#include "corevalues/services/zunlogger.h"

namespace qorserial {

namespace {

constexpr DWORD kLogError = 4;

// A number as text: integers in decimal, a double in the shortest form that
// reads back the same, NaN and the infinities by name.
std::string NumberText(const JSONVALUE& v)
{
    if (v.IsInt64())
        return std::to_string(v.GetInt64());
    if (v.IsUint64())
        return std::to_string(v.GetUint64());
    const double d = v.GetDouble();
    if (std::isnan(d))
        return "NaN";
    if (std::isinf(d))
        return d > 0 ? "Infinity" : "-Infinity";
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.Double(d);
    std::string text(buffer.GetString(), buffer.GetSize());
    // The writer marks whole doubles with ".0"; the shortest form has none.
    if (text.size() > 2 && text.compare(text.size() - 2, 2, ".0") == 0)
        text.resize(text.size() - 2);
    return text;
}

// A column converted to a number; NULL leaves the target as it was. Fetched
// in the column's own type and converted here, so that a text that is no
// number is refused rather than read as 0 by the driver.
template <class Fetched, class Target>
CQorError ReadNumber(CQorDBRead* read, short index, Target& out, bool& null)
{
    Fetched value = 0;
    int isNull = 0;
    CQorError e = read->GetFieldValueT(index, value, isNull, 0);
    if (e.IsFailed())
        return e;
    null = isNull != 0;
    if (!null)
        out = static_cast<Target>(value);
    return e;
}

// A text column with its NULL flag; NULL leaves the target as it was.
template <class Text>
CQorError ReadText(CQorDBRead* read, short index, Text& out, bool& null)
{
    int isNull = 0;
    Text text;
    CQorError e = read->GetFieldValue(index, text, isNull);
    if (e.IsFailed())
        return e;
    null = isNull != 0;
    if (!null)
        out = text;
    return e;
}

}  // namespace

std::vector<std::string> SplitJsonPath(const std::string& path)
{
    std::vector<std::string> steps;
    if (path.empty())
        return steps;
    std::string::size_type start = 0;
    for (;;) {
        const auto slash = path.find('/', start);
        steps.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return steps;
}

const JSONVALUE& ReadAlongPath(const JSONVALUE& value, const std::vector<std::string>& steps)
{
    const JSONVALUE* at = &value;
    for (const std::string& step : steps)
        at = &Json::getMember(*at, step);
    return *at;
}

JSONVALUE& WriteAlongPath(JSONVALUE& value, const std::vector<std::string>& steps)
{
    JSONVALUE* at = &value;
    for (const std::string& step : steps)
        at = &Json::getMember(*at, step);
    return *at;
}

std::string NarrowTableName(const std::wstring& table)
{
    return qor::WStringToString(table, 0);
}

const char* JsonToMemberSource(const std::type_info& type)
{
    // Made once per entity type and kept for the life of the process, so
    // the text outlives every log line that names it.
    static std::mutex lock;
    static std::unordered_map<std::string, std::string> sources;
    const std::lock_guard<std::mutex> guard(lock);
    auto found = sources.find(type.name());
    if (found == sources.end()) {
        int status = 0;
        char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
        const std::string name = status == 0 && demangled != nullptr ? demangled : type.name();
        std::free(demangled);
        found = sources.emplace(type.name(), "CQorSerializatorObj<" + name + ">::JsonToMember").first;
    }
    return found->second.c_str();
}

void LogInvalidPath(const char* function, const std::string& path)
{
    CString message;
    message.Format(L"Invalid JSON path '%s'", platform::FromUtf8(path).GetString());
    CZunLogger::GetInstance().LogDirect(CString(function), kLogError, message);
}

void ValueForm<CQorTime>::AddDB(CQorDBStructure& s, const std::string& table, const std::wstring& column,
                                const CQorTime& value)
{
    s.AddSqlValue(table, column, CUtils::GetDBTimeStringW(value));
}

CQorError ValueForm<CQorTime>::Read(CQorDBRead* read, short index, CQorTime& out, bool& null)
{
    return ReadText(read, index, out, null);
}

bool IntegerForm::FromJson(const JSONVALUE& v, int& out)
{
    if (!Json::isConvertibleTo(v, Json::intValue))
        return false;
    if (v.IsBool())
        out = v.GetBool() ? 1 : 0;
    else if (v.IsInt())
        out = v.GetInt();
    else if (v.IsNumber())
        out = static_cast<int>(std::trunc(v.GetDouble()));
    else
        return false;
    return true;
}

CQorError IntegerForm::Read(CQorDBRead* read, short index, int& out, bool& null)
{
    return ReadNumber<LONG>(read, index, out, null);
}

bool ValueForm<bool>::FromJson(const JSONVALUE& v, bool& out)
{
    if (!Json::isConvertibleTo(v, Json::booleanValue))
        return false;
    if (v.IsBool())
        out = v.GetBool();
    else if (v.IsNumber())
        out = v.IsInt64() ? v.GetInt64() != 0 : (v.IsUint64() ? v.GetUint64() != 0 : v.GetDouble() != 0.0);
    else
        return false;
    return true;
}

CQorError ValueForm<bool>::Read(CQorDBRead* read, short index, bool& out, bool& null)
{
    int value = 0;
    CQorError e = IntegerForm::Read(read, index, value, null);
    // The flag columns are bytes: only the lowest eight bits count.
    if (e.IsSuccess() && !null)
        out = (value & 0xFF) != 0;
    return e;
}

bool ValueForm<CString>::FromJson(const JSONVALUE& v, CString& out)
{
    if (v.IsString()) {
        const char* text = v.GetString();
        const rapidjson::SizeType length = v.GetStringLength();
        rapidjson::SizeType i = 0;
        while (i < length && static_cast<unsigned char>(text[i]) < 0x80 && text[i] != '\0')
            ++i;
        if (i < length) {
            out = platform::FromUtf8(std::string_view(text, length));
            return true;
        }
        // Plain ASCII widens character by character.
        CString ascii;
        wchar_t* buffer = ascii.GetBuffer(static_cast<int>(length));
        for (i = 0; i < length; ++i)
            buffer[i] = static_cast<wchar_t>(text[i]);
        ascii.ReleaseBuffer(static_cast<int>(length));
        out = ascii;
        return true;
    }
    if (v.IsBool()) {
        out = v.GetBool() ? L"true" : L"false";
        return true;
    }
    if (v.IsNumber()) {
        out = platform::FromUtf8(NumberText(v));
        return true;
    }
    return false;
}

void ValueForm<CString>::ToJson(const CString& value, JSONVALUE& out)
{
    const int length = value.GetLength();
    const wchar_t* text = value.GetString();
    int i = 0;
    while (i < length && text[i] < 0x80)
        ++i;
    if (i < length) {
        const std::string utf8 = platform::ToUtf8(value);
        out.SetString(utf8.data(), static_cast<rapidjson::SizeType>(utf8.size()), rapidjson::GetJSONAllocator());
        return;
    }
    // Plain ASCII narrows straight into the value's own buffer.
    char small[256];
    std::string large;
    char* narrow = small;
    if (length > static_cast<int>(sizeof(small))) {
        large.resize(static_cast<std::size_t>(length));
        narrow = large.data();
    }
    for (i = 0; i < length; ++i)
        narrow[i] = static_cast<char>(text[i]);
    out.SetString(narrow, static_cast<rapidjson::SizeType>(length), rapidjson::GetJSONAllocator());
}

CQorError ValueForm<CString>::Read(CQorDBRead* read, short index, CString& out, bool& null)
{
    return ReadText(read, index, out, null);
}

bool UnsignedForm::FromJson(const JSONVALUE& v, std::uint32_t& out)
{
    if (!Json::isConvertibleTo(v, Json::uintValue))
        return false;
    if (v.IsBool())
        out = v.GetBool() ? 1u : 0u;
    else if (v.IsUint())
        out = v.GetUint();
    else if (v.IsNumber())
        out = static_cast<std::uint32_t>(std::trunc(v.GetDouble()));
    else
        return false;
    return true;
}

CQorError UnsignedForm::Read(CQorDBRead* read, short index, std::uint32_t& out, bool& null)
{
    return ReadNumber<DWORD>(read, index, out, null);
}

bool ValueForm<double>::FromJson(const JSONVALUE& v, double& out)
{
    if (!Json::isConvertibleTo(v, Json::realValue))
        return false;
    if (v.IsBool())
        out = v.GetBool() ? 1.0 : 0.0;
    else if (v.IsNumber())
        out = v.GetDouble();
    else
        return false;
    return true;
}

void ValueForm<double>::AddDB(CQorDBStructure& s, const std::string& table, const std::wstring& column, double value)
{
    CString text;
    text.Format(L"%f", value);
    s.AddSqlValue(table, column, std::wstring(text.GetString()));
}

CQorError ValueForm<double>::Read(CQorDBRead* read, short index, double& out, bool& null)
{
    return ReadNumber<double>(read, index, out, null);
}

bool ValueForm<CStringA>::FromJson(const JSONVALUE& v, CStringA& out)
{
    if (v.IsString()) {
        out = CStringA(v.GetString(), static_cast<int>(v.GetStringLength()));
        return true;
    }
    if (v.IsBool()) {
        out = v.GetBool() ? "true" : "false";
        return true;
    }
    if (v.IsNumber()) {
        out = NumberText(v).c_str();
        return true;
    }
    return false;
}

void ValueForm<CStringA>::AddDB(CQorDBStructure& s, const std::string& table, const std::wstring& column,
                                const CStringA& value)
{
    s.AddValue(table, column, CString(qor::StringToWString(value, 0).c_str()));
}

CQorError ValueForm<CStringA>::Read(CQorDBRead* read, short index, CStringA& out, bool& null)
{
    return ReadText(read, index, out, null);
}

bool ValueForm<std::vector<std::wstring>>::FromJson(const JSONVALUE& v, std::vector<std::wstring>& out)
{
    if (!v.IsArray())
        return false;
    std::vector<std::wstring> list;
    list.reserve(v.Size());
    for (const JSONVALUE& element : v.GetArray()) {
        CString text;
        if (!ValueForm<CString>::FromJson(element, text))
            return false;
        list.emplace_back(text.GetString(), static_cast<std::size_t>(text.GetLength()));
    }
    out = std::move(list);
    return true;
}

void ValueForm<std::vector<std::wstring>>::ToJson(const std::vector<std::wstring>& value, JSONVALUE& out)
{
    out.SetArray();
    out.Reserve(static_cast<rapidjson::SizeType>(value.size()), rapidjson::GetJSONAllocator());
    for (const std::wstring& text : value) {
        JSONVALUE element;
        ValueForm<CString>::ToJson(CString(text.c_str(), static_cast<int>(text.size())), element);
        out.PushBack(element, rapidjson::GetJSONAllocator());
    }
}

}  // namespace qorserial
