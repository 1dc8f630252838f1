#pragma once
// JsonCpp's string quoting, kept in its own translation unit: JsonCpp's
// namespace is `Json` too, and its ValueType would clash with the tags of
// jsonhelpers.h.
#include <string>

namespace qorjson_detail {

// The UTF-8 text as a JSON string literal written by JsonCpp (non-ASCII kept
// as UTF-8, control characters escaped).
std::string QuoteWithJsonCpp(const std::string& utf8);

}  // namespace qorjson_detail
