#include "testsupport/centredatabase.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include "dbaccess/manager/dbmanager.h"
#include "platform/odbc/database.h"
#include "dbaccess/odbc/qordbrecordset.h"
#include "testsupport/mariadbserver.h"

extern char** environ;

namespace qortest {
namespace {

std::mutex g_lock;
bool g_tried = false;
CString g_connect;
std::string g_failure;
std::string g_folder;

std::string SourceRoot()
{
    return QOR_SOURCE_DIR;
}

// Stops the server by the process id it wrote.
void StopCentreDatabase()
{
    if (g_folder.empty())
        return;
    std::ifstream pidFile(g_folder + "/mariadb.pid");
    pid_t pid = 0;
    if (pidFile >> pid && pid > 0)
        kill(pid, SIGKILL);
}

class CentreDatabaseEnvironment : public ::testing::Environment
{
public:
    void TearDown() override
    {
        // Pooled connections close while the drivers are still loaded, not
        // in the static destructors at exit.
        if (CQorDBManager::IsCreated()) {
            CQorDBManager& manager = CQorDBManager::GetInstance();
            if (manager.IsUp())
                manager.StopProcessor(10000);
            CQorDBManager::DestroySingleton();
        }
        std::lock_guard<std::mutex> lock(g_lock);
        StopCentreDatabase();
    }
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new CentreDatabaseEnvironment);

}  // namespace

CString CentreDatabaseConnectString()
{
    std::lock_guard<std::mutex> lock(g_lock);
    if (g_tried)
        return g_connect;
    g_tried = true;
    if (TempFolder().empty()) {
        g_failure = "no private temporary folder";
        return g_connect;
    }
    // The database layer's environment has written the ODBC configuration.
    if (!MariaDBServer::Installed(g_failure))
        return g_connect;
    g_folder = TempFolder() + "/ccdb";
    const std::string script = SourceRoot() + "/tools/ccdb/ccdb-start";
    const std::string output = TempFolder() + "/ccdb-start.out";
    // The server stops by itself once this test process has ended, also when it dies.
    std::vector<std::string> args = {"/bin/bash", script, g_folder, "--owner-pid", std::to_string(getpid())};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (rc != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::ifstream in(output);
        std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        g_failure = "ccdb-start failed: " + said;
        FailWhereServersAreRequired("The centre database", g_failure);
        return g_connect;
    }
    std::ifstream in(output);
    std::string line, last;
    while (std::getline(in, line)) {
        if (!line.empty())
            last = line;
    }
    if (last.rfind("DRIVER=", 0) != 0) {
        g_failure = "ccdb-start printed no connection string, see " + output;
        return g_connect;
    }
    g_connect = CString(CStringA(last.c_str()));
    return g_connect;
}

std::string CentreDatabaseFailure()
{
    return g_failure;
}

int QueryInt(const CString& connect, const wchar_t* sql)
{
    CDatabase db;
    if (!db.OpenEx(connect.GetString(), CDatabase::noOdbcDialog))
        return -1;
    CQorDBRecordset rs(&db);
    rs.Open(CRecordset::forwardOnly, sql, CRecordset::readOnly);
    CQorDBVariant value;
    rs.GetFieldValue(static_cast<short>(0), value);
    return CDBVariant2intDef(value, -1);
}

}  // namespace qortest
