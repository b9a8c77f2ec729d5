// The requests that game-flow scripts send to the host or to every player.
#include "multiplayer/MultiplayerMessages.h"

#include <cstdarg>
#include <cstdio>


namespace {

CString Line(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));

CString Line(const char* pszFormat, ...)
{
    char szLine[160];
    va_list args;
    va_start(args, pszFormat);
    std::vsnprintf(szLine, sizeof(szLine), pszFormat, args);
    va_end(args);
    return CString(szLine);
}

}  // namespace

void CMultiplayerMessages::SendChapterRequest(int32_t nChapter, const CString& strText)
{
    m_scriptRequests.push_back(Line("chapter %d %s", nChapter, static_cast<const char*>(strText)));
}

void CMultiplayerMessages::SendTextScreenRequest(const CString& strText)
{
    m_scriptRequests.push_back(Line("text %s", static_cast<const char*>(strText)));
}

void CMultiplayerMessages::SendRevealArea(const CString& strArea, bool bReveal)
{
    m_scriptRequests.push_back(Line("reveal %s %d", static_cast<const char*>(strArea), bReveal ? 1 : 0));
}

void CMultiplayerMessages::SendTravelSelect(uint8_t nKind, int32_t nPlayerId, int32_t nDirection)
{
    m_travelRequests.push_back(Line("select %d %d %d", nKind, nPlayerId, nDirection));
}

void CMultiplayerMessages::SendTravelRequest(int32_t nDirection)
{
    m_travelRequests.push_back(Line("travel %d", nDirection));
}
