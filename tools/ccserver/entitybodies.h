#pragma once
// The entity resources in the program's own JSON form: rows of the centre
// database read through the shared core's serializers and written with
// their JSON conversions, so what the program reads back is what the
// serializers say, not a row keyed by column names.
#include <functional>
#include <string>

#include "baselib/security/jsonhelpers.h"

// Answers GET of `path` (lower case, no query; "v1/projects", "v1/projects/3",
// "v1/projects/-1/bindings" ...) when it is one of the serialized resources.
// False when the path is not one of them (the generic rows then answer).
bool EntityGet(const std::string& path, const std::wstring& connection, int& status, std::string& body);

namespace entitybodies {

// id: empty for the whole collection, else a checked integer.
using Getter = std::function<void(const std::wstring& connection, const std::string& id, int& status, std::string& body)>;
using BindingsGetter = std::function<void(const std::wstring& connection, int id, int& status, std::string& body)>;

// "<base>" and "<base>/{id}".
bool RegisterCollection(const std::string& base, Getter getter);
// "<base>/{id}/bindings", id -1 for every entity.
bool RegisterBindings(const std::string& base, BindingsGetter getter);
// "<base>/{id}/<tail>" for another view under an entity (-1: all).
bool RegisterView(const std::string& base, const std::string& tail, BindingsGetter getter);

std::string Text(const JSONVALUE& value);
// {"error": "Database error", "details": [failure]}
std::string DatabaseError(const std::string& failure);

}  // namespace entitybodies
