// The service manager's bus: systemd's org.freedesktop.systemd1.Manager on
// the system bus, through sd-bus.
#include <systemd/sd-bus.h>

#include <cerrno>
#include <cstring>

#include "baselib/security/scmapi.h"
#include "platform/lasterror.h"
#include "platform/winerror.h"

using namespace QorScm;

namespace {

constexpr const char* kDestination = "org.freedesktop.systemd1";
constexpr const char* kPath = "/org/freedesktop/systemd1";
constexpr const char* kManager = "org.freedesktop.systemd1.Manager";
constexpr const char* kUnit = "org.freedesktop.systemd1.Unit";
constexpr const char* kService = "org.freedesktop.systemd1.Service";

// Frees an sd-bus error however the call ends.
struct BusError {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    ~BusError() { sd_bus_error_free(&error); }
};

struct BusMessage {
    sd_bus_message* message = nullptr;
    ~BusMessage() { sd_bus_message_unref(message); }
};

DWORD ToWin32(const BusError& e, int rc)
{
    return ServiceBusErrorToWin32(sd_bus_error_is_set(&e.error) ? e.error.name : nullptr, rc);
}

class CSystemdServiceBus : public IQorServiceBus
{
public:
    explicit CSystemdServiceBus(sd_bus* bus) : m_bus(bus) {}
    ~CSystemdServiceBus() override { sd_bus_flush_close_unref(m_bus); }
    CSystemdServiceBus(const CSystemdServiceBus&) = delete;
    CSystemdServiceBus& operator=(const CSystemdServiceBus&) = delete;

    DWORD LoadUnit(const std::string& unit, QorUnitInfo& info) override
    {
        BusError e;
        BusMessage reply;
        int rc = sd_bus_call_method(m_bus, kDestination, kPath, kManager, "LoadUnit", &e.error, &reply.message, "s",
                                    unit.c_str());
        if (rc < 0)
            return ToWin32(e, rc);
        const char* path = nullptr;
        rc = sd_bus_message_read(reply.message, "o", &path);
        if (rc < 0)
            return ServiceBusErrorToWin32(nullptr, rc);
        const std::string objectPath = path;
        info = QorUnitInfo{};
        DWORD code = 0;
        if ((code = GetString(objectPath, kUnit, "LoadState", info.loadState)) != 0 ||
            (code = GetString(objectPath, kUnit, "ActiveState", info.activeState)) != 0)
            return code;
        GetString(objectPath, kUnit, "SubState", info.subState);
        GetString(objectPath, kUnit, "Description", info.description);
        GetString(objectPath, kUnit, "FragmentPath", info.fragmentPath);
        GetString(objectPath, kUnit, "UnitFileState", info.unitFileState);
        if (info.loadState != "not-found") {
            GetString(objectPath, kService, "StatusText", info.statusText);
            BusError pe;
            uint32_t pid = 0;
            if (sd_bus_get_property_trivial(m_bus, kDestination, objectPath.c_str(), kService, "MainPID", &pe.error,
                                            'u', &pid) >= 0)
                info.mainPid = pid;
        }
        return 0;
    }

    DWORD StartUnit(const std::string& unit) override { return UnitJob("StartUnit", unit); }
    DWORD StopUnit(const std::string& unit) override { return UnitJob("StopUnit", unit); }

    DWORD KillUnit(const std::string& unit, int signal) override
    {
        BusError e;
        const int rc = sd_bus_call_method(m_bus, kDestination, kPath, kManager, "KillUnit", &e.error, nullptr, "ssi",
                                          unit.c_str(), "main", signal);
        return rc < 0 ? ToWin32(e, rc) : 0;
    }

    DWORD ListUnits(std::vector<QorUnitListEntry>& units) override
    {
        BusError e;
        BusMessage reply;
        int rc = sd_bus_call_method(m_bus, kDestination, kPath, kManager, "ListUnits", &e.error, &reply.message, "");
        if (rc < 0)
            return ToWin32(e, rc);
        rc = sd_bus_message_enter_container(reply.message, SD_BUS_TYPE_ARRAY, "(ssssssouso)");
        if (rc < 0)
            return ServiceBusErrorToWin32(nullptr, rc);
        for (;;) {
            const char *name, *description, *load, *active, *sub, *following, *path, *jobType, *jobPath;
            uint32_t jobId = 0;
            rc = sd_bus_message_read(reply.message, "(ssssssouso)", &name, &description, &load, &active, &sub,
                                     &following, &path, &jobId, &jobType, &jobPath);
            if (rc < 0)
                return ServiceBusErrorToWin32(nullptr, rc);
            if (rc == 0)
                break;
            units.push_back(QorUnitListEntry{name, description, active});
        }
        return 0;
    }

    DWORD ListRequiredBy(const std::string& unit, std::vector<std::string>& units) override
    {
        BusError e;
        BusMessage reply;
        int rc = sd_bus_call_method(m_bus, kDestination, kPath, kManager, "LoadUnit", &e.error, &reply.message, "s",
                                    unit.c_str());
        if (rc < 0)
            return ToWin32(e, rc);
        const char* path = nullptr;
        if ((rc = sd_bus_message_read(reply.message, "o", &path)) < 0)
            return ServiceBusErrorToWin32(nullptr, rc);
        char** list = nullptr;
        BusError pe;
        rc = sd_bus_get_property_strv(m_bus, kDestination, path, kUnit, "RequiredBy", &pe.error, &list);
        if (rc < 0)
            return ToWin32(pe, rc);
        for (char** p = list; p && *p; ++p) {
            units.emplace_back(*p);
            free(*p);
        }
        free(list);
        return 0;
    }

    DWORD Reload() override
    {
        BusError e;
        const int rc = sd_bus_call_method(m_bus, kDestination, kPath, kManager, "Reload", &e.error, nullptr, "");
        return rc < 0 ? ToWin32(e, rc) : 0;
    }

    DWORD EnableUnit(const std::string& unit, bool enable) override
    {
        BusError e;
        const char* files[] = {unit.c_str(), nullptr};
        BusMessage call;
        int rc = sd_bus_message_new_method_call(m_bus, &call.message, kDestination, kPath, kManager,
                                                enable ? "EnableUnitFiles" : "DisableUnitFiles");
        if (rc >= 0)
            rc = sd_bus_message_append_strv(call.message, const_cast<char**>(files));
        if (rc >= 0)
            rc = enable ? sd_bus_message_append(call.message, "bb", 0, 1) : sd_bus_message_append(call.message, "b", 0);
        if (rc < 0)
            return ServiceBusErrorToWin32(nullptr, rc);
        BusMessage reply;
        rc = sd_bus_call(m_bus, call.message, 0, &e.error, &reply.message);
        return rc < 0 ? ToWin32(e, rc) : 0;
    }

private:
    DWORD GetString(const std::string& path, const char* interface, const char* name, std::string& value)
    {
        BusError e;
        char* text = nullptr;
        const int rc = sd_bus_get_property_string(m_bus, kDestination, path.c_str(), interface, name, &e.error, &text);
        if (rc < 0)
            return ToWin32(e, rc);
        value = text ? text : "";
        free(text);
        return 0;
    }

    DWORD UnitJob(const char* method, const std::string& unit)
    {
        BusError e;
        const int rc = sd_bus_call_method(m_bus, kDestination, kPath, kManager, method, &e.error, nullptr, "ss",
                                          unit.c_str(), "replace");
        return rc < 0 ? ToWin32(e, rc) : 0;
    }

    sd_bus* m_bus;
};

}  // namespace

DWORD ServiceBusErrorToWin32(const char* errorName, int negativeErrno)
{
    if (errorName != nullptr) {
        static const struct {
            const char* name;
            DWORD code;
        } table[] = {
            {"org.freedesktop.systemd1.NoSuchUnit", ERROR_SERVICE_DOES_NOT_EXIST},
            {"org.freedesktop.systemd1.LoadFailed", ERROR_SERVICE_DOES_NOT_EXIST},
            {"org.freedesktop.systemd1.UnitMasked", ERROR_SERVICE_DISABLED},
            {"org.freedesktop.systemd1.NoSuchProcess", ERROR_SERVICE_NOT_ACTIVE},
            {"org.freedesktop.DBus.Error.AccessDenied", ERROR_ACCESS_DENIED},
            {"org.freedesktop.DBus.Error.InteractiveAuthorizationRequired", ERROR_ACCESS_DENIED},
            {"org.freedesktop.DBus.Error.ServiceUnknown", RPC_S_SERVER_UNAVAILABLE},
            {"org.freedesktop.DBus.Error.NoReply", RPC_S_SERVER_UNAVAILABLE},
            {"org.freedesktop.DBus.Error.Disconnected", RPC_S_SERVER_UNAVAILABLE},
            {"org.freedesktop.DBus.Error.InvalidArgs", ERROR_INVALID_PARAMETER},
        };
        for (const auto& row : table)
            if (std::strcmp(row.name, errorName) == 0)
                return row.code;
    }
    const int err = negativeErrno < 0 ? -negativeErrno : negativeErrno;
    switch (err) {
    case ENOENT:
    case ECONNREFUSED:
    case ENOTCONN:
    case ECONNRESET:
    case ENOMEDIUM:
    case EHOSTDOWN:
        return RPC_S_SERVER_UNAVAILABLE;
    case EACCES:
    case EPERM:
        return ERROR_ACCESS_DENIED;
    case 0:
        return ERROR_GEN_FAILURE;
    default:
        return platform::Win32FromErrno(err);
    }
}

DWORD OpenSystemdServiceBus(std::shared_ptr<IQorServiceBus>& bus)
{
    sd_bus* raw = nullptr;
    const int rc = sd_bus_open_system(&raw);
    if (rc < 0) {
        sd_bus_unref(raw);
        return ServiceBusErrorToWin32(nullptr, rc);
    }
    // Connecting is lazy in sd-bus; ask once so that an absent manager shows
    // up here, as the open of the manager, not on the first request.
    BusError e;
    const int ping = sd_bus_call_method(raw, "org.freedesktop.systemd1", "/org/freedesktop/systemd1",
                                        "org.freedesktop.DBus.Peer", "Ping", &e.error, nullptr, "");
    if (ping < 0) {
        const DWORD code = ToWin32(e, ping);
        sd_bus_flush_close_unref(raw);
        return code;
    }
    bus = std::make_shared<CSystemdServiceBus>(raw);
    return 0;
}
