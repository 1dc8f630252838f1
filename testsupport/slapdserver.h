#pragma once
// A private OpenLDAP server for the directory tests: slapd with a temporary
// configuration, database and test CA, listening on free loopback ports:
//  - ldap://127.0.0.1:<Port()>      plain, StartTLS offered
//  - ldaps://127.0.0.1:<TlsPort()>  certificate for IP 127.0.0.1 only
//  - ldaps://127.0.0.2:<TlsPort()>  same certificate: a host-name mismatch
// The schema adds the Active Directory attributes the searches use
// (sAMAccountName, userPrincipalName, objectCategory, objectGUID, ...) and
// the object class "user". Started once per test process on first use and
// stopped at exit; Available() is false (with a reason) when slapd, slapadd
// or openssl are not installed or the server does not come up.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "testsupport/files.h"

namespace qortest {

class SlapdServer
{
public:
    static SlapdServer& Shared()
    {
        static SlapdServer server;
        return server;
    }

    bool Available() const { return m_pid > 0; }
    const std::string& Reason() const { return m_reason; }
    int Port() const { return m_port; }
    int TlsPort() const { return m_tlsPort; }
    std::string CAFile() const { return (m_folder.Path() / "ca.pem").string(); }
    // A CA that did not sign the server's certificate.
    std::string OtherCAFile() const { return (m_folder.Path() / "other-ca.pem").string(); }
    static std::string BaseDN() { return "dc=example,dc=com"; }
    static std::string PeopleDN() { return "ou=people,dc=example,dc=com"; }
    // The login name of the user running the tests, seeded as a directory user.
    const std::string& CurrentUser() const { return m_currentUser; }

    ~SlapdServer()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            int status = 0;
            for (int i = 0; i < 100; ++i) {
                if (::waitpid(m_pid, &status, WNOHANG) == m_pid)
                    return;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
        }
    }

private:
    SlapdServer() { Start(); }

    static bool Exists(const char* path) { return ::access(path, X_OK) == 0; }

    static int FreePort()
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0)
            return -1;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        int port = -1;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port = ntohs(address.sin_port);
        ::close(fd);
        return port;
    }

    static bool CanConnect(int port)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0)
            return false;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
        ::close(fd);
        return ok;
    }

    bool Run(const std::vector<std::string>& args)
    {
        const ProgramResult result = RunProgram(args);
        if (result.exitCode != 0) {
            m_reason = args[0] + " failed: " + result.output;
            return false;
        }
        return true;
    }

    void Start()
    {
        const char* slapd = "/usr/sbin/slapd";
        const char* slapadd = "/usr/sbin/slapadd";
        if (!Exists(slapd) || !Exists(slapadd)) {
            m_reason = "slapd is not installed";
            return;
        }
        const fs::path dir = m_folder.Path();
        const std::string d = dir.string();
        if (passwd* me = ::getpwuid(::geteuid()))
            m_currentUser = me->pw_name;

        // Test CA and a server certificate for the address 127.0.0.1 only.
        WriteAll(dir / "ext.cnf", "subjectAltName=IP:127.0.0.1\n");
        if (!Run({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", d + "/ca.key", "-out",
                  d + "/ca.pem", "-days", "2", "-subj", "/CN=Qor Test CA"}) ||
            !Run({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", d + "/other-ca.key", "-out",
                  d + "/other-ca.pem", "-days", "2", "-subj", "/CN=Qor Other CA"}) ||
            !Run({"openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", d + "/server.key", "-out",
                  d + "/server.csr", "-subj", "/CN=qor-test-directory"}) ||
            !Run({"openssl", "x509", "-req", "-in", d + "/server.csr", "-CA", d + "/ca.pem", "-CAkey",
                  d + "/ca.key", "-CAcreateserial", "-out", d + "/server.pem", "-days", "2", "-extfile",
                  d + "/ext.cnf"}))
            return;

        WriteAll(dir / "ad.schema", R"(
ldapsyntax ( 1.2.840.113556.1.4.906 DESC 'Large Integer' X-SUBST '1.3.6.1.4.1.1466.115.121.1.27' )
attributetype ( 1.2.840.113556.1.4.221 NAME 'sAMAccountName' EQUALITY caseIgnoreMatch SUBSTR caseIgnoreSubstringsMatch SYNTAX 1.3.6.1.4.1.1466.115.121.1.15 SINGLE-VALUE )
attributetype ( 1.2.840.113556.1.4.656 NAME 'userPrincipalName' EQUALITY caseIgnoreMatch SUBSTR caseIgnoreSubstringsMatch SYNTAX 1.3.6.1.4.1.1466.115.121.1.15 SINGLE-VALUE )
attributetype ( 1.2.840.113556.1.4.782 NAME 'objectCategory' EQUALITY caseIgnoreMatch SYNTAX 1.3.6.1.4.1.1466.115.121.1.15 SINGLE-VALUE )
attributetype ( 1.2.840.113556.1.4.2 NAME 'objectGUID' SYNTAX 1.3.6.1.4.1.1466.115.121.1.40 SINGLE-VALUE )
attributetype ( 1.2.840.113556.1.4.169 NAME 'logonCount' EQUALITY integerMatch SYNTAX 1.3.6.1.4.1.1466.115.121.1.27 SINGLE-VALUE )
attributetype ( 1.2.840.113556.1.4.159 NAME 'accountExpires' SYNTAX 1.2.840.113556.1.4.906 SINGLE-VALUE )
attributetype ( 1.2.840.113556.1.2.2 NAME 'whenCreated' EQUALITY generalizedTimeMatch SYNTAX 1.3.6.1.4.1.1466.115.121.1.24 SINGLE-VALUE )
attributetype ( 1.2.840.113556.1.4.868 NAME 'isCriticalSystemObject' EQUALITY booleanMatch SYNTAX 1.3.6.1.4.1.1466.115.121.1.7 SINGLE-VALUE )
objectclass ( 1.2.840.113556.1.5.9 NAME 'user' SUP inetOrgPerson STRUCTURAL MAY ( sAMAccountName $ userPrincipalName $ objectCategory $ objectGUID $ logonCount $ accountExpires $ whenCreated $ isCriticalSystemObject ) )
)");
        fs::create_directories(dir / "db");
        WriteAll(dir / "slapd.conf", "include /etc/ldap/schema/core.schema\n"
                                     "include /etc/ldap/schema/cosine.schema\n"
                                     "include /etc/ldap/schema/inetorgperson.schema\n"
                                     "include " + d + "/ad.schema\n"
                                     "modulepath /usr/lib/ldap\n"
                                     "moduleload back_mdb\n"
                                     "pidfile " + d + "/slapd.pid\n"
                                     "TLSCACertificateFile " + d + "/ca.pem\n"
                                     "TLSCertificateFile " + d + "/server.pem\n"
                                     "TLSCertificateKeyFile " + d + "/server.key\n"
                                     "access to attrs=userPassword by anonymous auth by * none\n"
                                     "access to * by * read\n"
                                     "database mdb\n"
                                     "maxsize 10485760\n"
                                     // Plain searches stop after 2 entries; paged ones get all.
                                     "sizelimit size.soft=2 size.hard=2 size.pr=unlimited size.prtotal=unlimited\n"
                                     "suffix \"dc=example,dc=com\"\n"
                                     "rootdn \"cn=admin,dc=example,dc=com\"\n"
                                     "directory " + d + "/db\n");
        std::string seed = R"(dn: dc=example,dc=com
objectClass: dcObject
objectClass: organization
o: Example
dc: example

dn: ou=people,dc=example,dc=com
objectClass: organizationalUnit
ou: people

dn: uid=alice,ou=people,dc=example,dc=com
objectClass: user
uid: alice
cn: Alice Example
sn: Example
displayName: Alice E.
sAMAccountName: alice
userPrincipalName: alice@example.com
objectCategory: person
userPassword: alicepw
mail: alice@example.com
mail: a.example@example.com
logonCount: -1
accountExpires: -5
whenCreated: 20240102030405.0Z
isCriticalSystemObject: TRUE
objectGUID:: AAECAwQFBgcICQoLDA0ODw==

dn: uid=bob,ou=people,dc=example,dc=com
objectClass: user
uid: bob
cn: Bob Builder
sn: Builder
sAMAccountName: bob
objectCategory: person
userPassword: bobpw

dn: uid=carol,ou=people,dc=example,dc=com
objectClass: user
uid: carol
cn: Carol (Star) *
sn: Star
sAMAccountName: carol
objectCategory: person
userPassword: carolpw

dn: uid=dave\,jr,ou=people,dc=example,dc=com
objectClass: user
uid: dave,jr
cn: Dave Junior
sn: Junior
sAMAccountName: davejr
objectCategory: person
userPassword: davepw

dn: uid=printer,ou=people,dc=example,dc=com
objectClass: inetOrgPerson
uid: printer
cn: Alice's Printer
sn: Printer
)";
        if (!m_currentUser.empty() && m_currentUser != "alice" && m_currentUser != "bob" &&
            m_currentUser != "carol") {
            seed += "\ndn: uid=" + m_currentUser + ",ou=people,dc=example,dc=com\n"
                    "objectClass: user\nuid: " + m_currentUser + "\ncn: " + m_currentUser +
                    "\nsn: Tester\nsAMAccountName: " + m_currentUser + "\nobjectCategory: person\n";
        }
        WriteAll(dir / "seed.ldif", seed);
        if (!Run({slapadd, "-f", d + "/slapd.conf", "-l", d + "/seed.ldif"}))
            return;

        for (int attempt = 0; attempt < 3; ++attempt) {
            m_port = FreePort();
            m_tlsPort = FreePort();
            if (m_port <= 0 || m_tlsPort <= 0 || m_port == m_tlsPort)
                continue;
            const std::string urls = "ldap://127.0.0.1:" + std::to_string(m_port) + "/ ldaps://127.0.0.1:" +
                                     std::to_string(m_tlsPort) + "/ ldaps://127.0.0.2:" +
                                     std::to_string(m_tlsPort) + "/";
            std::vector<std::string> args = {slapd, "-f", d + "/slapd.conf", "-h", urls, "-d", "0"};
            std::vector<char*> argv;
            for (auto& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            const std::string log = d + "/slapd.log";
            posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            posix_spawn_file_actions_adddup2(&actions, 1, 2);
            posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
            pid_t pid = -1;
            const int rc = ::posix_spawn(&pid, slapd, &actions, nullptr, argv.data(), environ);
            posix_spawn_file_actions_destroy(&actions);
            if (rc != 0) {
                m_reason = "cannot start slapd";
                return;
            }
            for (int i = 0; i < 200; ++i) {
                int status = 0;
                if (::waitpid(pid, &status, WNOHANG) == pid) {
                    pid = -1;
                    break;
                }
                // The pid file is written once the listeners are bound: a
                // port taken by someone else cannot pass for ours.
                if (ReadAll(dir / "slapd.pid").find(std::to_string(pid)) == 0 && CanConnect(m_port) &&
                    CanConnect(m_tlsPort)) {
                    m_pid = pid;
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            if (pid > 0) {
                ::kill(pid, SIGKILL);
                int status = 0;
                ::waitpid(pid, &status, 0);
            }
            m_reason = "slapd did not come up: " + ReadAll(dir / "slapd.log");
        }
    }

    TempFolder m_folder;
    pid_t m_pid = -1;
    int m_port = 0;
    int m_tlsPort = 0;
    std::string m_reason;
    std::string m_currentUser;
};

}  // namespace qortest
