#pragma once

// A real XMPP server for the login tests: prosody with anonymous logins, a
// multi-user-chat component, no server-to-server links, its client port
// chosen free on 127.0.0.1, TLS with a certificate made for the run, and a
// module of the run that keeps each room to its configured user limit.
// Its folder is a temporary one, removed at the end; as root the server
// runs as the prosody user.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

class CProsodyServer {
public:
    static constexpr const char* kDomain = "localhost";
    static constexpr const char* kRooms = "rooms.localhost";

    ~CProsodyServer() { Stop(); }

    // Why it could not start, empty once it listens.
    std::string Start()
    {
        if (std::system("command -v prosody >/dev/null 2>&1") != 0)
            return "prosody is not installed";
        char szTemplate[] = "/tmp/ostrel-xmpp-XXXXXX";
        if (mkdtemp(szTemplate) == nullptr)
            return "no temporary folder";
        m_folder = szTemplate;
        m_nPort = FreePort();
        if (m_nPort == 0)
            return "no free port";
        const std::string strFolder = m_folder.string();
        const std::string strCert = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=localhost"
                                    " -addext subjectAltName=DNS:localhost,DNS:rooms.localhost -keyout '" +
                                    strFolder + "/localhost.key' -out '" + strFolder + "/localhost.crt' >/dev/null 2>&1";
        if (std::system(strCert.c_str()) != 0)
            return "no certificate";
        std::filesystem::create_directory(m_folder / "data");
        WriteRoomLimitModule();
        std::ofstream config(m_folder / "prosody.cfg.lua");
        config << "pidfile = \"" << strFolder << "/prosody.pid\"\n"
               << "data_path = \"" << strFolder << "/data\"\n"
               << "certificates = \"" << strFolder << "\"\n"
               << "plugin_paths = { \"" << strFolder << "\" }\n"
               << "log = { { levels = { min = \"info\" }, to = \"file\", filename = \"" << strFolder
               << "/prosody.log\" } }\n"
               << "modules_enabled = { \"disco\", \"saslauth\", \"tls\" }\n"
               << "modules_disabled = { \"s2s\", \"offline\" }\n"
               << "c2s_ports = { " << m_nPort << " }\n"
               << "c2s_interfaces = { \"127.0.0.1\" }\n"
               << "authentication = \"anonymous\"\n"
               << "storage = \"memory\"\n"
               << "ssl = { key = \"" << strFolder << "/localhost.key\"; certificate = \"" << strFolder
               << "/localhost.crt\" }\n"
               << "VirtualHost \"" << kDomain << "\"\n"
               << "Component \"" << kRooms << "\" \"muc\"\n"
               << "modules_enabled = { \"muc_room_limit\" }\n";
        config.close();
        const bool bRoot = geteuid() == 0;
        if (bRoot && std::system(("chown -R prosody '" + strFolder + "'").c_str()) != 0)
            return "the folder could not be given to the prosody user";
        const std::string strConfig = strFolder + "/prosody.cfg.lua";
        const std::string strOutput = strFolder + "/output.txt";
        m_child = fork();
        if (m_child == 0) {
            std::freopen(strOutput.c_str(), "w", stdout);
            std::freopen(strOutput.c_str(), "a", stderr);
            if (bRoot)
                execlp("runuser", "runuser", "-u", "prosody", "--", "prosody", "-F", "--config", strConfig.c_str(),
                       static_cast<char*>(nullptr));
            else
                execlp("prosody", "prosody", "-F", "--config", strConfig.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        if (m_child < 0)
            return "no process";
        for (int i = 0; i < 200; i++) {
            if (Listens())
                return std::string();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return "prosody did not listen; its log is in " + strFolder;
    }

    void Stop()
    {
        if (m_child > 0) {
            kill(m_child, SIGTERM);
            int nStatus = 0;
            for (int i = 0; i < 100 && waitpid(m_child, &nStatus, WNOHANG) == 0; i++)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (waitpid(m_child, &nStatus, WNOHANG) == 0) {
                kill(m_child, SIGKILL);
                waitpid(m_child, &nStatus, 0);
            }
            m_child = -1;
        }
        if (!m_folder.empty()) {
            std::error_code error;
            std::filesystem::remove_all(m_folder, error);
            m_folder.clear();
        }
    }

    uint16_t GetPort() const { return m_nPort; }
    std::string GetCertificate() const { return (m_folder / "localhost.crt").string(); }

private:
    // The server keeps no user limit of its own: this module of the run
    // takes the room configuration's "muc#roomconfig_maxusers" and refuses
    // a join past it as the service being unavailable.
    void WriteRoomLimitModule() const
    {
        std::ofstream module(m_folder / "mod_muc_room_limit.lua");
        module << "local st = require \"util.stanza\";\n"
                  "module:hook(\"muc-config-form\", function(event)\n"
                  "  table.insert(event.form, { name = \"muc#roomconfig_maxusers\", type = \"text-single\",\n"
                  "    value = tostring(event.room._data.ostrel_max_users or \"\") });\n"
                  "end);\n"
                  "module:hook(\"muc-config-submitted/muc#roomconfig_maxusers\", function(event)\n"
                  "  event.room._data.ostrel_max_users = tonumber(event.value);\n"
                  "end);\n"
                  "module:hook(\"muc-occupant-pre-join\", function(event)\n"
                  "  local limit = event.room._data.ostrel_max_users;\n"
                  "  if not limit then return; end\n"
                  "  local count = 0;\n"
                  "  for _ in event.room:each_occupant() do count = count + 1; end\n"
                  "  if count >= limit then\n"
                  "    event.origin.send(st.error_reply(event.stanza, \"cancel\", \"service-unavailable\", nil, "
                  "event.room.jid));\n"
                  "    return true;\n"
                  "  end\n"
                  "end, 5);\n";
    }

    static uint16_t FreePort()
    {
        const int nSocket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t nLength = sizeof(address);
        uint16_t nPort = 0;
        if (bind(nSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            getsockname(nSocket, reinterpret_cast<sockaddr*>(&address), &nLength) == 0)
            nPort = ntohs(address.sin_port);
        close(nSocket);
        return nPort;
    }

    bool Listens() const
    {
        const int nSocket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(m_nPort);
        const bool bConnected = connect(nSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
        close(nSocket);
        return bConnected;
    }

    std::filesystem::path m_folder;
    uint16_t m_nPort = 0;
    pid_t m_child = -1;
};
