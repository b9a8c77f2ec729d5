#include "multiplayer/PauseAnnounce.h"

namespace pause_announce {

namespace {

std::deque<CPauseAnnounce>& Sent()
{
    static std::deque<CPauseAnnounce> sent;
    return sent;
}

}  // namespace

void SendPauseAnnounce(uint8_t bInterruptionHold, uint8_t bPaused, uint32_t nPlayerId, uint8_t bUser, uint8_t bNotice)
{
    std::deque<CPauseAnnounce>& sent = Sent();
    sent.push_back(CPauseAnnounce{bInterruptionHold, bPaused, nPlayerId, bUser, bNotice});
    if (sent.size() > kKept)
        sent.pop_front();
}

const std::deque<CPauseAnnounce>& GetSent()
{
    return Sent();
}

void ClearSent()
{
    Sent().clear();
}

}  // namespace pause_announce
