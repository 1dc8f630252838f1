#include "sharedcore/framework/jsonconversion.h"

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

// A run of 1-9 decimal digits.
bool ToNumber(const std::string& text, int& value)
{
    if (text.empty() || text.size() > 9)
        return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

bool JsonToInt(const JSONVALUE& value, int& out)
{
    if (value.IsBool()) {
        out = value.GetBool() ? 1 : 0;
        return true;
    }
    if (value.IsInt()) {
        out = value.GetInt();
        return true;
    }
    if (value.IsDouble() || value.IsInt64() || value.IsUint() || value.IsUint64()) {
        const double d = value.GetDouble();
        if (!(d > -2147483649.0 && d < 2147483648.0))
            return false;
        out = static_cast<int>(d);
        return true;
    }
    return false;
}

}  // namespace

bool _json_conversion_type<CQorTime>::JsonFromValue(JSONVALUE& out, const CQorTime& time)
{
    const std::time_t t = static_cast<std::time_t>(time.GetTime());
    std::tm parts{};
    gmtime_r(&t, &parts);
    char text[64];
    std::snprintf(text, sizeof(text), "%04d-%02d-%02dT%02d:%02d:%02dZ", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    out.SetString(text, rapidjson::GetJSONAllocator());
    return true;
}

bool _json_conversion_type<CQorTime>::JsonToValue(const JSONVALUE& in, CQorTime& time)
{
    if (!in.IsString())
        return false;
    std::string text(in.GetString(), in.GetStringLength());
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    text = text.substr(begin, end - begin);
    bool utc = false;
    if (!text.empty() && (text.back() == 'Z' || text.back() == 'z')) {
        utc = true;
        text.pop_back();
    }
    const std::size_t t = text.find('T');
    const std::vector<std::string> date = Split(text.substr(0, t), '-');
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (date.size() != 3 || !ToNumber(date[0], year) || !ToNumber(date[1], month) || !ToNumber(date[2], day))
        return false;
    if (t != std::string::npos) {
        const std::vector<std::string> clock = Split(text.substr(t + 1), ':');
        if (clock.size() < 3 || !ToNumber(clock[0], hour) || !ToNumber(clock[1], minute) ||
            !ToNumber(clock[2], second))
            return false;
    }
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return false;
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    parts.tm_isdst = -1;
    const std::time_t value = utc ? timegm(&parts) : mktime(&parts);
    if (value == static_cast<std::time_t>(-1) && !(utc && year == 1969))
        return false;
    time = CQorTime(static_cast<std::int64_t>(value));
    return true;
}

bool _json_conversion_type<T_BindingEntity>::JsonFromValue(JSONVALUE& out, const T_BindingEntity& entity)
{
    Json::getMember(out, "ID").SetInt(entity.GetEntityID());
    Json::getMember(out, "Type").SetInt(static_cast<int>(entity.GetEntityBindType()));
    return true;
}

bool _json_conversion_type<T_BindingEntity>::JsonToValue(const JSONVALUE& in, T_BindingEntity& entity)
{
    if (in.IsNull()) {
        entity = T_BindingEntity();
        return true;
    }
    if (!in.IsObject())
        return false;
    const auto id = in.FindMember("ID");
    const auto type = in.FindMember("Type");
    int idValue = 0, typeValue = 0;
    if (id == in.MemberEnd() || type == in.MemberEnd() || !JsonToInt(id->value, idValue) ||
        !JsonToInt(type->value, typeValue))
        return false;
    entity.SetEntityIDType(idValue, static_cast<EN_BIND_ENTITY_TYPE>(typeValue));
    return typeValue >= BIND_ENTITY_QUEUE && typeValue <= BIND_ENTITY_PAUSE;
}
