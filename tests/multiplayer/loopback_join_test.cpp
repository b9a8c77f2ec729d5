// Real peers on 127.0.0.1: a host and clients, each an mpnode process,
// joining over ENet under deadlines.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

// One mpnode child with its standard input and output on pipes.
class CNode {
public:
    explicit CNode(std::vector<std::string> args)
    {
        // A child that has ended must not end the test when it is told to quit.
        signal(SIGPIPE, SIG_IGN);
        // Everything the child needs is made before the fork: it only
        // rearranges its descriptors and runs the program.
        static char szPath[] = OSTREL_MPNODE;
        std::vector<char*> argv = {szPath};
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[1]);
            close(out[0]);
            execv(szPath, argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        m_nIn = in[1];
        m_nOut = out[0];
    }
    ~CNode()
    {
        if (m_pid > 0) {
            Say("quit");
            Reap(3000);
        }
        if (m_nIn >= 0)
            close(m_nIn);
        if (m_nOut >= 0)
            close(m_nOut);
    }
    void Say(const std::string& line)
    {
        std::string text = line + "\n";
        if (m_nIn >= 0 && write(m_nIn, text.data(), text.size()) < 0)
            m_nIn = -1;
    }
    // Waits for a line that begins with the text; false after the deadline.
    bool WaitFor(const std::string& prefix, int nMillis = 8000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMillis);
        for (;;) {
            for (size_t i = m_nChecked; i < m_lines.size(); i++) {
                if (m_lines[i].rfind(prefix, 0) == 0) {
                    m_nChecked = i + 1;
                    return true;
                }
            }
            const auto now = std::chrono::steady_clock::now();
            if (now >= deadline)
                return false;
            const int nLeft = int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count());
            pollfd fd = {m_nOut, POLLIN, 0};
            if (poll(&fd, 1, nLeft) <= 0)
                return false;
            char buffer[512];
            const ssize_t n = read(m_nOut, buffer, sizeof buffer);
            if (n <= 0)
                return false;
            m_pending.append(buffer, size_t(n));
            for (size_t nEnd; (nEnd = m_pending.find('\n')) != std::string::npos;) {
                m_lines.push_back(m_pending.substr(0, nEnd));
                m_pending.erase(0, nEnd + 1);
            }
        }
    }
    // Everything the node printed, for a failure's message.
    std::string Transcript() const
    {
        std::string text;
        for (const std::string& line : m_lines)
            text += line + "\n";
        return text;
    }
    // Every line so far that begins with the text.
    int Count(const std::string& prefix) const
    {
        int n = 0;
        for (const std::string& line : m_lines)
            n += line.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    void Kill()
    {
        if (m_pid > 0)
            kill(m_pid, SIGKILL);
        Reap(3000);
    }

private:
    void Reap(int nMillis)
    {
        for (int i = 0; i < nMillis / 10 && m_pid > 0; i++) {
            if (waitpid(m_pid, nullptr, WNOHANG) == m_pid)
                m_pid = -1;
            else
                usleep(10000);
        }
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }

    pid_t m_pid = -1;
    int m_nIn = -1, m_nOut = -1;
    std::string m_pending;
    std::vector<std::string> m_lines;
    size_t m_nChecked = 0;
};

TEST(LoopbackJoinTest, ClientsJoinRelayAndLeaveThroughTheHost)
{
    CNode host({"host", "OSTAR", "GLAIVE"});
    ASSERT_TRUE(host.WaitFor("me 1"));
    CNode a({"join", "127.0.0.1", "ARDEN", "GLAIVE"});
    ASSERT_TRUE(a.WaitFor("me 2"));
    CNode b({"join", "127.0.0.1:47630", "BRISK", "GLAIVE"});
    ASSERT_TRUE(b.WaitFor("me 3"));
    // Every peer sees all three players, its own first, in the order it
    // learnt of them.
    ASSERT_TRUE(host.WaitFor("slot 2 3 BRISK"));
    ASSERT_TRUE(b.WaitFor("slot 2 2 ARDEN"));
    ASSERT_TRUE(a.WaitFor("slot 2 3 BRISK"));
    for (CNode* pNode : {&host, &a, &b})
        pNode->Say("visible");

    // A wrong password is refused as such.
    {
        CNode intruder({"join", "127.0.0.1", "CROW", "OSTAR"});
        EXPECT_TRUE(intruder.WaitFor("refused 4"));
    }

    // A packet from one client reaches the other through the host; one
    // that claims to come from the host, and a client's player record, do
    // not count.
    a.Say("forge 3 1 forged");
    a.Say("control3");
    a.Say("send BRISK hello");
    ASSERT_TRUE(b.WaitFor("recv 2 hello"));
    a.Say("send OSTAR marker");
    ASSERT_TRUE(host.WaitFor("recv 1 marker"));
    EXPECT_EQ(b.Count("recv 1 forged") + b.Count("recv 2 forged"), 0);
    EXPECT_EQ(host.Count("slot 3 5 ") + host.Count("slot 4 5 "), 0);

    // A client that dies is dropped by the host; the object message last
    // sent to it comes back to the host when it is one that the host must
    // see, and the other does not.
    b.Kill();
    host.Say("sendc BRISK 2");
    host.Say("sendc BRISK 1");
    EXPECT_TRUE(host.WaitFor("slot 2 0", 40000));
    EXPECT_TRUE(host.WaitFor("recv -1 notice BRISK")) << host.Transcript();
    EXPECT_TRUE(host.WaitFor("recv 0 game C 1")) << host.Transcript();
    EXPECT_EQ(host.Count("recv 0 game C 2"), 0);
}

}  // namespace
