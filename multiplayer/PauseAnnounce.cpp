#include "multiplayer/PauseAnnounce.h"

namespace pause_announce {

namespace {

std::deque<CPauseAnnounce>& Sent()
{
    static std::deque<CPauseAnnounce> sent;
    return sent;
}

std::deque<CPauseRequest>& Requests()
{
    static std::deque<CPauseRequest> requests;
    return requests;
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

void SendPauseRequest(uint8_t bUser, uint8_t bPaused)
{
    std::deque<CPauseRequest>& requests = Requests();
    requests.push_back(CPauseRequest{bUser, bPaused});
    if (requests.size() > kKept)
        requests.pop_front();
}

const std::deque<CPauseRequest>& GetRequests()
{
    return Requests();
}

void ClearSent()
{
    Sent().clear();
    Requests().clear();
}

}  // namespace pause_announce
