#include "sharedcore/business/restnotification.h"

#include <memory>

namespace {

// The payload: any JSON value, copied whole.
class CPayloadMember final
    : public CQorSerializatorNoDBForm<CQorSerializatorBase<int, CRestNotification>, CRestNotification>
{
public:
    CPayloadMember() : CQorSerializatorNoDBForm(0, "Data", std::wstring(), std::wstring()) {}
    void SetValue(CRestNotification*, const int&) const override {}
    bool JsonTo(CRestNotification* obj, const JSONVALUE& v) const override
    {
        if (obj != nullptr)
            obj->Data.CopyFrom(v, rapidjson::GetJSONAllocator());
        return true;
    }
    bool JsonFrom(const CRestNotification& obj, JSONVALUE& out) const override
    {
        out.CopyFrom(obj.Data, rapidjson::GetJSONAllocator());
        return true;
    }
    bool JsonFromDifferences(const CRestNotification& obj, const CRestNotification* base,
                             JSONVALUE& out) const override
    {
        if (base != nullptr && base->Data == obj.Data)
            return true;
        return JsonFrom(obj, out);
    }
};

}  // namespace

CRestNotificationSerializator::CRestNotificationSerializator()
{
    // The number travels as a 32-bit integer: larger values are refused.
    Register(MakeSerializatorSetGetNoDB<int, CRestNotification>(
        0, "ID", [](CRestNotification& n, int v) { n.ID = v; },
        [](const CRestNotification& n) { return static_cast<int>(n.ID); }));
    Register(MakeSerializatorSetGetNoDB<CStringA, CRestNotification>(
        0, "Type", [](CRestNotification& n, const CStringA& v) { n.Type = v; },
        [](const CRestNotification& n) { return n.Type; }));
    Register(std::make_shared<CPayloadMember>());
}

CRestNotificationUpdate::CSerializator::CSerializator()
{
    Register(MakeSerializatorSetGetNoDB<int, CRestNotificationUpdate>(
        0, "ID", [](CRestNotificationUpdate& u, int v) { u.ID = v; },
        [](const CRestNotificationUpdate& u) { return u.ID; }));
    Register(MakeSerializatorSetGetNoDB<CString, CRestNotificationUpdate>(
        0, "URL", [](CRestNotificationUpdate& u, const CString& v) { u.URL = v; },
        [](const CRestNotificationUpdate& u) { return u.URL; }));
    Register(MakeSerializatorSetGetNoDB<CStringA, CRestNotificationUpdate>(
        0, "Type", [](CRestNotificationUpdate& u, const CStringA& v) { u.Type = v; },
        [](const CRestNotificationUpdate& u) { return u.Type; }));
}

namespace {

const CRestNotificationUpdate::CSerializator& UpdateSerializator()
{
    thread_local const CRestNotificationUpdate::CSerializator serializator;
    return serializator;
}

}  // namespace

bool JsonToValue(const JSONVALUE& value, CRestNotificationUpdate& update)
{
    return UpdateSerializator().JsonTo(&update, value);
}

bool JsonFromValue(JSONVALUE& value, const CRestNotificationUpdate& update)
{
    return UpdateSerializator().JsonFromDifferences(update, nullptr, value);
}
