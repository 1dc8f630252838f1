#pragma once
// A service manager double for the service tests: units live in memory, the
// unit files in a temporary folder that the client writes for real, and the
// manager's reload reads that folder again, as systemd does.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "baselib/security/scmapi.h"
#include "testsupport/files.h"
#include "platform/winerror.h"

namespace qortest {

class FakeServiceBus : public IQorServiceBus
{
public:
    explicit FakeServiceBus(std::string folder) : m_folder(std::move(folder)) {}

    // A unit that exists outside the folder (a system service).
    void AddUnit(const std::string& unit, const std::string& activeState)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        QorUnitInfo info;
        info.loadState = "loaded";
        info.activeState = activeState;
        m_units[unit] = info;
    }
    void SetStatusText(const std::string& unit, const std::string& text)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_units[unit].statusText = text;
    }
    void DenyRuntimeCalls(bool deny) { m_deny = deny; }
    std::vector<std::string> Calls() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_calls;
    }

    DWORD LoadUnit(const std::string& unit, QorUnitInfo& info) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        auto it = m_units.find(unit);
        if (it == m_units.end()) {
            info = QorUnitInfo{};
            info.loadState = "not-found";
            info.activeState = "inactive";
            return 0;
        }
        info = it->second;
        return 0;
    }
    DWORD StartUnit(const std::string& unit) override { return SetState(unit, "active", "start"); }
    DWORD StopUnit(const std::string& unit) override { return SetState(unit, "inactive", "stop"); }
    DWORD KillUnit(const std::string& unit, int signal) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_calls.push_back("kill " + unit + " " + std::to_string(signal));
        return m_deny ? static_cast<DWORD>(ERROR_ACCESS_DENIED) : 0;
    }
    DWORD ListUnits(std::vector<QorUnitListEntry>& units) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (const auto& [name, info] : m_units)
            units.push_back(QorUnitListEntry{name, info.description, info.activeState});
        return 0;
    }
    DWORD ListRequiredBy(const std::string&, std::vector<std::string>&) override { return 0; }
    DWORD Reload() override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_calls.push_back("reload");
        for (auto it = m_units.begin(); it != m_units.end();) {
            if (!it->second.fragmentPath.empty() && !std::filesystem::exists(it->second.fragmentPath))
                it = m_units.erase(it);
            else
                ++it;
        }
        for (const auto& entry : std::filesystem::directory_iterator(m_folder)) {
            const std::string name = entry.path().filename().string();
            if (m_units.count(name) != 0)
                continue;
            QorUnitInfo info;
            info.loadState = "loaded";
            info.activeState = "inactive";
            info.fragmentPath = entry.path().string();
            m_units[name] = info;
        }
        return 0;
    }
    DWORD EnableUnit(const std::string& unit, bool enable) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_calls.push_back(std::string(enable ? "enable " : "disable ") + unit);
        return 0;
    }

private:
    DWORD SetState(const std::string& unit, const char* state, const char* call)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_calls.push_back(std::string(call) + " " + unit);
        if (m_deny)
            return ERROR_ACCESS_DENIED;
        auto it = m_units.find(unit);
        if (it == m_units.end())
            return ERROR_SERVICE_DOES_NOT_EXIST;
        it->second.activeState = state;
        return 0;
    }

    std::string m_folder;
    mutable std::mutex m_lock;
    std::map<std::string, QorUnitInfo> m_units;
    std::vector<std::string> m_calls;
    bool m_deny = false;
};

// Installs a fresh double and a temporary unit folder for one test.
class ServiceBusScope
{
public:
    ServiceBusScope()
    {
        bus = std::make_shared<FakeServiceBus>(folder.Path().string());
        auto shared = bus;
        m_previous = SetServiceBusFactory([shared](std::shared_ptr<IQorServiceBus>& out) -> DWORD {
            out = shared;
            return 0;
        });
        SetServiceUnitFolder(CString(platform::Utf8ToWide(folder.Path().string()).c_str()));
    }
    ~ServiceBusScope()
    {
        SetServiceBusFactory(m_previous);
        SetServiceUnitFolder(CString());
    }
    ServiceBusScope(const ServiceBusScope&) = delete;
    ServiceBusScope& operator=(const ServiceBusScope&) = delete;

    std::string UnitFile(const std::string& unit) const { return ReadAll(folder.Path() / unit); }

    TempFolder folder;
    std::shared_ptr<FakeServiceBus> bus;

private:
    QorServiceBusFactory m_previous;
};

}  // namespace qortest
