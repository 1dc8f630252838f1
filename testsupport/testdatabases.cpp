#include "testsupport/testdatabases.h"

#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>

#include <gtest/gtest.h>

#include "testsupport/mariadbserver.h"

namespace qortest {
namespace {

namespace fs = std::filesystem;

std::string g_temp;
std::mutex g_lock;
bool g_tried = false;
MariaDBServer* g_server = nullptr;
std::string g_failure;

class DatabaseEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        g_temp = MakePrivateTempFolder("qor-dbaccess-");
        if (!g_temp.empty())
            UsePrivateODBCConfiguration(g_temp);
    }

    void TearDown() override
    {
        {
            std::lock_guard<std::mutex> lock(g_lock);
            // Its data folder is thrown away: no orderly shutdown needed.
            if (g_server != nullptr)
                g_server->Kill();
            delete g_server;
            g_server = nullptr;
        }
        if (!g_temp.empty()) {
            std::error_code ec;
            fs::remove_all(g_temp, ec);
        }
    }
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new DatabaseEnvironment);

}  // namespace

std::string TempFolder()
{
    return g_temp;
}

CString MariaDBConnectString()
{
    std::lock_guard<std::mutex> lock(g_lock);
    if (!g_tried) {
        g_tried = true;
        std::string folder = g_temp + "/mariadb";
        std::unique_ptr<MariaDBServer> server(new MariaDBServer());
        if (g_temp.empty())
            g_failure = "no private temporary folder";
        else if (mkdir(folder.c_str(), 0700) != 0)
            g_failure = "cannot create " + folder;
        else if (server->Start(folder, g_failure))
            g_server = server.release();
        if (g_server == nullptr)
            FailWhereServersAreRequired("MariaDB", g_failure);
    }
    return g_server != nullptr ? g_server->ConnectString() : CString();
}

void FailWhereServersAreRequired(const char* what, const std::string& failure)
{
    // On a developer's machine a missing server skips its tests; CI installs
    // every server, so there a server that does not come up is a fault and
    // must not pass as a run of skipped tests.
    if (std::getenv("CI") != nullptr)
        ADD_FAILURE() << what << " did not start (CI requires it): " << failure;
}

std::string MariaDBFailure()
{
    return g_failure;
}

PrivateMariaDB::PrivateMariaDB() : m_server(new MariaDBServer())
{
    // The shared server makes sure the template data folder exists.
    if (MariaDBConnectString().IsEmpty())
        return;
    static std::atomic<int> counter{0};
    std::string folder = g_temp + "/private" + std::to_string(++counter);
    std::string failure;
    if (mkdir(folder.c_str(), 0700) == 0 && m_server->Start(folder, failure))
        m_started = true;
}

PrivateMariaDB::~PrivateMariaDB()
{
    m_server->Kill();
}

CString PrivateMariaDB::ConnectString() const
{
    return m_started ? m_server->ConnectString() : CString();
}

void PrivateMariaDB::Kill()
{
    m_server->Kill();
}

bool PrivateMariaDB::Restart()
{
    return m_started && m_server->Restart();
}

CString SQLiteConnectString(const std::string& fileName)
{
    CString text;
    text.Format(L"DRIVER={SQLite3};Database=%S;", (g_temp + "/" + fileName).c_str());
    return text;
}

}  // namespace qortest
