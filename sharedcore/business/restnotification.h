#pragma once
// The elements of a long-poll answer: a notification (its number, what
// happened, its payload) and the payload of an "Update" or "Delete" (which
// resource changed and where to fetch it again), with their serializers.
#include <cstdint>

#include "baselib/security/jsonhelpers.h"
#include "platform/cstring.h"
#include "sharedcore/entities/qorserializator.h"

struct CRestNotification {
    CRestNotification() = default;
    CRestNotification(const CRestNotification& o) : ID(o.ID), Type(o.Type)
    {
        Data.CopyFrom(o.Data, rapidjson::GetJSONAllocator());
    }
    CRestNotification(CRestNotification&& o) noexcept : ID(o.ID), Type(o.Type), Data(std::move(o.Data))
    {
        o.Data.SetNull();
    }
    CRestNotification& operator=(const CRestNotification& o)
    {
        if (this != &o) {
            ID = o.ID;
            Type = o.Type;
            Data.CopyFrom(o.Data, rapidjson::GetJSONAllocator());
        }
        return *this;
    }
    CRestNotification& operator=(CRestNotification&& o) noexcept
    {
        if (this != &o) {
            ID = o.ID;
            Type = o.Type;
            Data = std::move(o.Data);
            o.Data.SetNull();
        }
        return *this;
    }

    std::int64_t ID = 0;
    CStringA Type;
    JSONVALUE Data;
};

struct CRestNotificationUpdate {
    class CSerializator : public CQorSerializatorObj<CRestNotificationUpdate>
    {
    public:
        CSerializator();
    };

    int ID = 0;
    CString URL;
    CStringA Type;
};

class CRestNotificationSerializator : public CQorSerializatorObj<CRestNotification>
{
public:
    CRestNotificationSerializator();
};

// Through the calling thread's own serializer.
bool JsonToValue(const JSONVALUE& value, CRestNotificationUpdate& update);
bool JsonFromValue(JSONVALUE& value, const CRestNotificationUpdate& update);
