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

uint8_t CMultiplayerMessages::TakeTransitionAnswer()
{
    if (m_transitionAnswers.empty())
        return kTransitionGoOn;
    const uint8_t nAnswer = m_transitionAnswers.front();
    m_transitionAnswers.erase(m_transitionAnswers.begin());
    return nAnswer;
}

uint8_t CMultiplayerMessages::RequestAreaTransition(int32_t nId, int32_t x, int32_t y, uint16_t nFacing,
                                                    const CString& strArea, const CString& strLoading)
{
    m_travelRequests.push_back(Line("area %d %d %d %d %s %s", nId, x, y, nFacing, static_cast<const char*>(strArea),
                                    static_cast<const char*>(strLoading)));
    m_bAreaTransitionAsked = 1;
    return TakeTransitionAnswer();
}

uint8_t CMultiplayerMessages::RequestAreaTransition2(int32_t nId, int32_t nRegionId, const CString& strArea)
{
    m_travelRequests.push_back(Line("region %d %d %s", nId, nRegionId, static_cast<const char*>(strArea)));
    m_bAreaTransition2Asked = 1;
    return TakeTransitionAnswer();
}

void CMultiplayerMessages::SendTravelSelect(uint8_t nKind, int32_t nPlayerId, int32_t nDirection)
{
    m_travelRequests.push_back(Line("select %d %d %d", nKind, nPlayerId, nDirection));
}

void CMultiplayerMessages::SendTravelRequest(int32_t nDirection)
{
    m_travelRequests.push_back(Line("travel %d", nDirection));
}
