// ccbeacon: the server double's self-description. A contact-centre server
// tells the networks it is on who it is (broadcast 109: name and cluster,
// its interfaces, its fail-over state) so that programs that know no server
// can find one. This sends that description as UDP broadcasts until stopped.
//
//   ccbeacon --to BROADCAST-ADDRESS --name NAME [--cluster NAME] [--state N]
//            --interface IP:PORT [--interface IP:PORT]... [--ports P,P,...]
//            [--period-ms N] [--count N]
//
// Ports default to the four discovery ports 11556-11559; the period to 500 ms.
// It prints "BEACON" once the first round went out.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "netlink/protocol/sockmessage.h"
#include "platform/textconv.h"
#include "sharedcore/serverlink/linkprotocol.h"
#include "sharedcore/serverlink/netmessages.h"

namespace {

int Usage(const char* why)
{
    std::fprintf(stderr, "ccbeacon: %s\n", why);
    return 2;
}

CString Wide(const std::string& text)
{
    const std::wstring wide = platform::Utf8ToWide(text);
    return CString(wide.c_str(), static_cast<int>(wide.size()));
}

}  // namespace

int main(int argc, char** argv)
{
    std::string to, name, cluster;
    int state = 1, periodMs = 500, count = -1;
    std::vector<std::pair<std::string, int>> interfaces;
    std::vector<int> ports = {11556, 11557, 11558, 11559};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            return Usage(("incomplete argument " + arg).c_str());
        const std::string value = argv[++i];
        if (arg == "--to")
            to = value;
        else if (arg == "--name")
            name = value;
        else if (arg == "--cluster")
            cluster = value;
        else if (arg == "--state")
            state = std::atoi(value.c_str());
        else if (arg == "--period-ms")
            periodMs = std::max(10, std::atoi(value.c_str()));
        else if (arg == "--count")
            count = std::atoi(value.c_str());
        else if (arg == "--interface") {
            const size_t colon = value.rfind(':');
            if (colon == std::string::npos)
                return Usage("--interface takes IP:PORT");
            interfaces.emplace_back(value.substr(0, colon), std::atoi(value.c_str() + colon + 1));
        } else if (arg == "--ports") {
            ports.clear();
            for (size_t start = 0; start <= value.size();) {
                const size_t comma = value.find(',', start);
                ports.push_back(std::atoi(value.substr(start, comma - start).c_str()));
                if (comma == std::string::npos)
                    break;
                start = comma + 1;
            }
        } else
            return Usage(("unknown argument " + arg).c_str());
    }
    sockaddr_in target{};
    target.sin_family = AF_INET;
    if (to.empty() || name.empty() || interfaces.empty() || ::inet_pton(AF_INET, to.c_str(), &target.sin_addr) != 1)
        return Usage("--to, --name and --interface are required");

    CSockMessagePtr message(new CSockMessage(BCAST_SERVER_DESCRIPTION));
    CString title = Wide(name);
    if (!cluster.empty())
        title += CString(static_cast<wchar_t>(0x00BA)) + Wide(cluster);
    CSockStringWArray ips, groups;
    CArray<int> portList, broadcastPorts, types, lasts;
    for (const auto& [ip, port] : interfaces) {
        ips.Add(Wide(ip));
        portList.Add(port);
        groups.Add(CString(L"239.120.120.120"));
        broadcastPorts.Add(11556);
        types.Add(1);
        lasts.Add(5);
    }
    message->AddValue(title, 1);
    message->AddValue(ips, 1);
    message->AddValue(portList);
    message->AddValue(groups, 1);
    message->AddValue(broadcastPorts);
    message->AddValue(types);
    message->AddValue(lasts);
    message->AddValue(state);
    const std::vector<unsigned char> body = QorSockMessageBody(message.get());

    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    if (fd < 0 || ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof(on)) != 0)
        return Usage("no broadcast socket");
    for (int round = 0; count < 0 || round < count; ++round) {
        for (int port : ports) {
            target.sin_port = htons(static_cast<std::uint16_t>(port));
            ::sendto(fd, body.data(), body.size(), 0, reinterpret_cast<sockaddr*>(&target), sizeof(target));
        }
        if (round == 0) {
            std::printf("BEACON\n");
            std::fflush(stdout);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(periodMs));
    }
    ::close(fd);
    return 0;
}
