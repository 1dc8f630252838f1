#include "baselib/security/jsonquote.h"

#include <json/json.h>

namespace qorjson_detail {

std::string QuoteWithJsonCpp(const std::string& utf8)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, Json::Value(utf8));
}

}  // namespace qorjson_detail
