#include "multiplayer/dpwrapper/XmppLog.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <set>

namespace {

struct LogState {
    std::mutex m_mutex;
    std::FILE* m_pFile = nullptr;
    bool m_bStamps = false;
    std::set<std::string> m_secrets;
};

LogState& State()
{
    static LogState s_state;
    return s_state;
}

// Replaces the text between every pszOpen ... pszClose pair, the opening
// tag's own attributes skipped up to its '>'.
void RedactElement(std::string& strText, const std::string& strOpen, const std::string& strClose)
{
    size_t nAt = 0;
    while ((nAt = strText.find(strOpen, nAt)) != std::string::npos) {
        const size_t nTagEnd = strText.find('>', nAt);
        if (nTagEnd == std::string::npos)
            return;
        if (strText[nTagEnd - 1] == '/') {  // an empty element holds nothing
            nAt = nTagEnd;
            continue;
        }
        const size_t nClose = strText.find(strClose, nTagEnd);
        if (nClose == std::string::npos)
            return;
        strText.replace(nTagEnd + 1, nClose - nTagEnd - 1, "***");
        nAt = nTagEnd + 4;
    }
}

// The value of the room-secret field, whatever it holds.
void RedactRoomSecret(std::string& strText)
{
    size_t nAt = 0;
    while ((nAt = strText.find("muc#roomconfig_roomsecret", nAt)) != std::string::npos) {
        const size_t nFieldEnd = strText.find("</field>", nAt);
        const size_t nValue = strText.find("<value>", nAt);
        if (nValue != std::string::npos && nFieldEnd != std::string::npos && nValue < nFieldEnd) {
            const size_t nValueEnd = strText.find("</value>", nValue);
            if (nValueEnd != std::string::npos)
                strText.replace(nValue + 7, nValueEnd - nValue - 7, "***");
        }
        nAt += 25;
    }
}

}  // namespace

void XmppLog::Configure(const std::string& strParameters, const std::string& strFile)
{
    LogState& state = State();
    std::lock_guard<std::mutex> lock(state.m_mutex);
    if (state.m_pFile != nullptr)
        std::fclose(state.m_pFile);
    state.m_pFile = nullptr;
    state.m_bStamps = strParameters.find("tstamp") != std::string::npos;
    if (strParameters.find("verbose") == std::string::npos || strParameters.find("file") == std::string::npos ||
        strFile.empty())
        return;
    state.m_pFile = std::fopen(strFile.c_str(), "a");
}

void XmppLog::AddSecret(const std::string& strSecret)
{
    if (strSecret.empty())
        return;
    LogState& state = State();
    std::lock_guard<std::mutex> lock(state.m_mutex);
    state.m_secrets.insert(strSecret);
}

std::string XmppLog::Redact(const std::string& strText)
{
    std::string strOut = strText;
    RedactElement(strOut, "<password", "</password>");
    RedactElement(strOut, "<auth", "</auth>");
    RedactElement(strOut, "<response", "</response>");
    RedactRoomSecret(strOut);
    LogState& state = State();
    std::lock_guard<std::mutex> lock(state.m_mutex);
    for (const std::string& strSecret : state.m_secrets) {
        size_t nAt = 0;
        while ((nAt = strOut.find(strSecret, nAt)) != std::string::npos) {
            strOut.replace(nAt, strSecret.size(), "***");
            nAt += 3;
        }
    }
    return strOut;
}

void XmppLog::Write(const char* pszDirection, const std::string& strText)
{
    {
        LogState& state = State();
        std::lock_guard<std::mutex> lock(state.m_mutex);
        if (state.m_pFile == nullptr)
            return;
    }
    const std::string strLine = Redact(strText);
    LogState& state = State();
    std::lock_guard<std::mutex> lock(state.m_mutex);
    if (state.m_pFile == nullptr)
        return;
    if (state.m_bStamps) {
        const auto nMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
        std::fprintf(state.m_pFile, "[%lld.%03lld] ", static_cast<long long>(nMs / 1000),
                     static_cast<long long>(nMs % 1000));
    }
    std::fprintf(state.m_pFile, "%s: %s\n", pszDirection, strLine.c_str());
    std::fflush(state.m_pFile);
}
