#pragma once

// The host's announcement of the pause state to every player and a
// client's request for one. Until their packets are laid out, each is kept
// here, the newest last (at most kKept), so that both sides can be followed.

#include <cstdint>
#include <deque>

struct CPauseAnnounce {
    uint8_t m_bInterruptionHold = 0;  // a chapter, text, movie or rest holds the game
    uint8_t m_bPaused = 0;            // the state announced
    uint32_t m_nPlayerId = 0;         // on whose behalf
    uint8_t m_bUser = 0;              // a player asked for it
    uint8_t m_bNotice = 0;            // the players show the change
};

// A client's request to the host for a pause state.
struct CPauseRequest {
    uint8_t m_bUser = 0;    // a player asked for it
    uint8_t m_bPaused = 0;  // the state wanted
};

namespace pause_announce {

constexpr size_t kKept = 64;

void SendPauseAnnounce(uint8_t bInterruptionHold, uint8_t bPaused, uint32_t nPlayerId, uint8_t bUser = 0,
                       uint8_t bNotice = 0);
const std::deque<CPauseAnnounce>& GetSent();
// The client's request, kept the same way until its packet is laid out.
void SendPauseRequest(uint8_t bUser, uint8_t bPaused);
const std::deque<CPauseRequest>& GetRequests();
void ClearSent();

}  // namespace pause_announce
