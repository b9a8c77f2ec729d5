// The requests that game-flow scripts send to the host or to every player.
#include "multiplayer/MultiplayerMessages.h"

#include <cstdarg>
#include <cstdio>

#include "multiplayer/GamePayloads.h"
#include "multiplayer/PacketAccess.h"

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

void CMultiplayerMessages::SendSyncRequest(uint8_t nArgument)
{
    m_scriptRequests.push_back(Line("sync %d", nArgument));
}

void CMultiplayerMessages::SendStateSRequest()
{
    m_scriptRequests.push_back(Line("state"));
}

void CMultiplayerMessages::SendAreaTransitionParty(int32_t x, int32_t y, int16_t nFacing, const CString& strArea,
                                                   const CString& strEntrance)
{
    m_scriptRequests.push_back(Line("transition %d %d %d %s %s", x, y, nFacing, static_cast<const char*>(strArea),
                                    static_cast<const char*>(strEntrance)));
    // The one form of the party's move that every player receives.
    if (CNetwork* pNetwork = packet_access::OpenNetwork())
        pNetwork->SendSpecialMessage(0, CNetwork::kSendToAll | CNetwork::kSendReliable, 'X', 'P',
                                     game_payloads::Write(CPartyTransitionPayload{x, y, uint16_t(nFacing), strArea,
                                                                                   strEntrance}));
}
