#pragma once

// The host's announcement of the pause state to every player. Until its
// packet is laid out, each announcement is kept here, the newest last (at
// most kKept), so that the host's side can be followed.

#include <cstdint>
#include <deque>

struct CPauseAnnounce {
    uint8_t m_bInterruptionHold = 0;  // a chapter, text, movie or rest holds the game
    uint8_t m_bPaused = 0;            // the state announced
    uint32_t m_nPlayerId = 0;         // on whose behalf
    uint8_t m_bUser = 0;              // a player asked for it
    uint8_t m_bNotice = 0;            // the players show the change
};

namespace pause_announce {

constexpr size_t kKept = 64;

void SendPauseAnnounce(uint8_t bInterruptionHold, uint8_t bPaused, uint32_t nPlayerId, uint8_t bUser = 0,
                       uint8_t bNotice = 0);
const std::deque<CPauseAnnounce>& GetSent();
void ClearSent();

}  // namespace pause_announce
