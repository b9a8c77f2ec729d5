#pragma once

// A headless peer for the tests: an mpnode child process with its standard
// input and output on pipes, read line by line under deadlines.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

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
