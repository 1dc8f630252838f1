#include "sharedcore/business/queuebindings.h"

#include "sharedcore/framework/jsonconversion.h"

namespace {

bool IsMember(const T_BindingEntity& e)
{
    return e.GetEntityBindType() == BIND_ENTITY_AGENT || e.GetEntityBindType() == BIND_ENTITY_GROUP;
}

bool ReadInt(const JSONVALUE& in, const char* name, int& value)
{
    const JSONVALUE& v = Json::getMember(in, std::string(name));
    if (v.IsNull())
        return true;  // absent: the default stays
    if (!v.IsInt())
        return false;
    value = v.GetInt();
    return true;
}

}  // namespace

bool JsonFromValue(JSONVALUE& out, const CQueueBinding& binding, EN_BIND_ENTITY_TYPE ownerType)
{
    Json::AssertAndMakeObject(out);
    if (ownerType == BIND_ENTITY_NONE) {
        JSONVALUE& entities = Json::getMember(out, std::string("Entities"));
        if (!_json_conversion_type<T_BindingEntity>::JsonFromValue(Json::getElement(entities, 0), binding.GetBindEntity()) ||
            !_json_conversion_type<T_BindingEntity>::JsonFromValue(Json::getElement(entities, 1),
                                                                   binding.GetBindedEntity()))
            return false;
    } else {
        T_BindingEntity other;
        if (!binding.GetOtherEntity(other, ownerType))
            return false;
        if (!_json_conversion_type<T_BindingEntity>::JsonFromValue(Json::getMember(out, std::string("Entity")), other))
            return false;
    }
    Json::SetMember(out, "Skill", JSONVALUE(binding.GetSkill()));
    Json::SetMember(out, "IsManualOutgoing", JSONVALUE(binding.GetIsManualOutgoing()));
    return true;
}

bool JsonToValue(const JSONVALUE& in, CQueueBinding& binding, const T_BindingEntity& owner)
{
    if (!in.IsObject())
        return false;
    T_BindingEntity first, second;
    if (owner.GetEntityBindType() == BIND_ENTITY_NONE) {
        const JSONVALUE& entities = Json::getMember(in, std::string("Entities"));
        if (!entities.IsArray() || entities.Size() != 2 ||
            !_json_conversion_type<T_BindingEntity>::JsonToValue(entities[0], first) ||
            !_json_conversion_type<T_BindingEntity>::JsonToValue(entities[1], second))
            return false;
    } else {
        first = owner;
        if (!_json_conversion_type<T_BindingEntity>::JsonToValue(Json::getMember(in, std::string("Entity")), second))
            return false;
    }
    // Exactly one queue side and one member side.
    T_BindingEntity queue = first, member = second;
    if (second.GetEntityBindType() == BIND_ENTITY_QUEUE)
        std::swap(queue, member);
    if (queue.GetEntityBindType() != BIND_ENTITY_QUEUE || !IsMember(member))
        return false;
    int skill = CQueueBindingsProps::kDefaultSkill;
    int manual = 0;
    if (!ReadInt(in, "Skill", skill) || !ReadInt(in, "IsManualOutgoing", manual))
        return false;
    binding = CQueueBinding(queue, member, CQueueBindingsProps(skill, manual));
    return true;
}
