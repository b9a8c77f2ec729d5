#include "app/CrashGuard.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "app/MessageBox.h"
#include "foundation/CString.h"
#include "foundation/Folders.h"

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr size_t kAltStackSize = 256 * 1024;  // room for the sanitizers' own frames too
constexpr int kMaxFrames = 128;
constexpr int kMaxNumbers = 100000;  // report names tried before giving up

const char kCaption[] = "Vessaria: Lumen Edition";
const char kAskDebug[] = "An exception has occurred: press Yes to debug, No to create a crash dump.";
const char kSaved[] = "There was an error. A crash report was saved to:\n\n";
const char kSupport[] = "\n\nPlease send it to support@ostrel.invalid with a few words on what happened.";

// Fixed-size text built without the allocator or stdio.
struct CFixedText {
    char m_sz[1024];  // always NUL-terminated
    size_t m_nLength = 0;

    CFixedText() { m_sz[0] = '\0'; }
    CFixedText& Add(const char* psz)
    {
        while (*psz && m_nLength + 1 < sizeof m_sz)
            m_sz[m_nLength++] = *psz++;
        m_sz[m_nLength] = '\0';
        return *this;
    }
    CFixedText& AddNumber(uint64_t n, unsigned nBase = 10, int nMinDigits = 1)
    {
        char digits[24];
        int nCount = 0;
        do {
            digits[nCount++] = "0123456789ABCDEF"[n % nBase];
            n /= nBase;
        } while (n != 0 || nCount < nMinDigits);
        char sz[2] = {};
        while (nCount > 0) {
            sz[0] = digits[--nCount];
            Add(sz);
        }
        return *this;
    }
};

char s_szHome[768];                // "home:/", found at installation; empty when there is none
int32_t s_nDumpCounter = 0;        // the next report number to try
volatile sig_atomic_t s_bCrashing = 0;  // set by the first fatal signal

const char* SignalName(int nSignal)
{
    switch (nSignal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
    }
}

void WriteAll(int fd, const char* pData, size_t nSize)
{
    while (nSize > 0) {
        ssize_t nWritten = write(fd, pData, nSize);
        if (nWritten < 0 && errno == EINTR)
            continue;
        if (nWritten <= 0)
            return;
        pData += nWritten;
        nSize -= size_t(nWritten);
    }
}

// True when a tracer (a debugger) is attached to the process.
bool IsDebuggerAttached()
{
    int fd = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[4096];
    ssize_t nRead = read(fd, buffer, sizeof buffer - 1);
    close(fd);
    if (nRead <= 0)
        return false;
    buffer[nRead] = '\0';
    const char* pTracer = strstr(buffer, "TracerPid:");
    if (pTracer == nullptr)
        return false;
    pTracer += strlen("TracerPid:");
    while (*pTracer == ' ' || *pTracer == '\t')
        pTracer++;
    return *pTracer >= '1' && *pTracer <= '9';
}

bool HasDisplay()
{
    const char* pszX = getenv("DISPLAY");
    const char* pszWayland = getenv("WAYLAND_DISPLAY");
    return (pszX && *pszX) || (pszWayland && *pszWayland);
}

bool MakeFolder(const char* pszPath)
{
    return mkdir(pszPath, 0777) == 0 || errno == EEXIST;
}

// Writes the report. Returns 0 and its file name, or the errno of the step
// that failed.
int WriteReport(int nSignal, const siginfo_t* pInfo, CFixedText& path)
{
    if (s_szHome[0] == '\0')
        return ENOENT;
    if (!MakeFolder(s_szHome))
        return errno;
    CFixedText folder;
    folder.Add(s_szHome).Add("/crash");
    if (!MakeFolder(folder.m_sz))
        return errno;

    int fd = -1;
    for (int nTries = 0; fd < 0 && nTries < kMaxNumbers; nTries++) {
        path = CFixedText();
        path.Add(folder.m_sz).Add("/dump.1.2.0000.").AddNumber(uint64_t(s_nDumpCounter), 10, 4).Add(".dmp");
        fd = open(path.m_sz, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST)
            return errno;
        if (fd < 0)
            s_nDumpCounter++;
    }
    if (fd < 0)
        return EEXIST;

    CFixedText head;
    head.Add(g_pszProgramTitle).Add(" v1.2.0000 crash report\n");
    head.Add("signal: ").AddNumber(uint64_t(nSignal)).Add(" (").Add(SignalName(nSignal)).Add(")\n");
    // Only a signal of the processor's own carries a fault address.
    if (pInfo != nullptr && pInfo->si_code > 0)
        head.Add("address: 0x").AddNumber(uint64_t(uintptr_t(pInfo->si_addr)), 16).Add("\n");
    else if (pInfo != nullptr)
        head.Add("sent by process ").AddNumber(uint64_t(pInfo->si_pid)).Add("\n");
    head.Add("process: ").AddNumber(uint64_t(getpid())).Add("\nbacktrace:\n");
    WriteAll(fd, head.m_sz, head.m_nLength);
    void* frames[kMaxFrames];
    int nFrames = backtrace(frames, kMaxFrames);
    backtrace_symbols_fd(frames, nFrames, fd);
    close(fd);
    return 0;
}

void TellUser(int nError, const CFixedText& path)
{
    CFixedText message;
    if (nError == 0)
        message.Add(kSaved).Add(path.m_sz).Add(kSupport);
    else
        message.Add("There was an error, no info was save.msg (code:0x").AddNumber(uint64_t(nError), 16).Add(").");
    WriteAll(STDERR_FILENO, message.m_sz, message.m_nLength);
    WriteAll(STDERR_FILENO, "\n", 1);
    if (HasDisplay())
        ShowMessageBox(MESSAGEBOX_ERROR, "Error", message.m_sz);
}

void OnFatalSignal(int nSignal, siginfo_t* pInfo, void*)
{
    // A fault inside the report, or a second thread crashing, ends at once.
    if (s_bCrashing) {
        signal(nSignal, SIG_DFL);
        raise(nSignal);
        return;
    }
    s_bCrashing = 1;

    bool bDebug = IsDebuggerAttached() && HasDisplay() &&
                  ShowMessageBox(MESSAGEBOX_ERROR_YES_NO, kCaption, kAskDebug) == 1;
    if (!bDebug) {
        CFixedText path;
        int nError = WriteReport(nSignal, pInfo, path);
        TellUser(nError, path);
    }

    // The signal is blocked while this runs: raised again with its default
    // action, it ends the process (or stops it in the debugger) on return.
    signal(nSignal, SIG_DFL);
    raise(nSignal);
}

}  // namespace

bool InstallCrashGuard()
{
    CString strHome = GetHomeFolder();
    if (size_t(strHome.GetLength()) < sizeof s_szHome)
        memcpy(s_szHome, static_cast<const char*>(strHome), size_t(strHome.GetLength()) + 1);

    // The first backtrace loads the unwinder; inside the handler it could not.
    void* frame[1];
    backtrace(frame, 1);

    static void* s_pAltStack = malloc(kAltStackSize);  // lives for the process
    if (s_pAltStack != nullptr) {
        stack_t stack = {};
        stack.ss_sp = s_pAltStack;
        stack.ss_size = kAltStackSize;
        sigaltstack(&stack, nullptr);
    }

    struct sigaction action = {};
    action.sa_sigaction = OnFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    bool bOk = true;
    for (int nSignal : kSignals)
        bOk = sigaction(nSignal, &action, nullptr) == 0 && bOk;
    return bOk;
}
