#pragma once
// _json_conversion_type<T>: the one-value JSON conversions of the suite.
// Each specialisation has
//   static bool JsonFromValue(JSONVALUE& out, const T& value);
//   static bool JsonToValue(const JSONVALUE& in, T& value);
// The entity types specialise it beside their serializers; here are the
// conversions of times and binding entities.
#include "baselib/runtime/qortime.h"
#include "baselib/security/jsonhelpers.h"
#include "sharedcore/framework/bindingentity.h"

template <class T>
struct _json_conversion_type;

// A time as the UTC text "YYYY-MM-DDTHH:MM:SSZ". Reading accepts a trailing
// Z or z (UTC) or none (local time) and a date without a time (midnight);
// anything else is refused and leaves the time unchanged.
template <>
struct _json_conversion_type<CQorTime>
{
    static bool JsonFromValue(JSONVALUE& out, const CQorTime& time);
    static bool JsonToValue(const JSONVALUE& in, CQorTime& time);
};

// {"ID": id, "Type": type}; null reads as (-1, -1).
template <>
struct _json_conversion_type<T_BindingEntity>
{
    static bool JsonFromValue(JSONVALUE& out, const T_BindingEntity& entity);
    static bool JsonToValue(const JSONVALUE& in, T_BindingEntity& entity);
};
