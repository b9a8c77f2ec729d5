#pragma once

// One pass at a time of the host's wait for a sync point: the barrier step,
// the other players' requests answered, their loading progress taken, and
// after the client time-out the first silent player removed. Every client
// sees, in the host's progress record, how many seconds the host will
// still wait.

#include <cstdint>

class CMultiplayerMessages;

class CHostSyncWait {
public:
    // The clock gives milliseconds; null: the waits' own clock. nRepeatMs
    // 0: the wait lasts the client time-out, after which every pass removes
    // one silent player; otherwise one is removed each nRepeatMs, the count
    // starting again after each removal.
    CHostSyncWait(uint8_t nKind, uint8_t nId, uint32_t (*pfnTicks)() = nullptr, uint32_t nRepeatMs = 0);
    // 1 complete, -1 no session, 0 still waiting.
    int8_t Step();
    // The pass without its barrier step, for a loop whose own test takes
    // that step: true when the pass removed a silent player.
    bool Serve();

private:
    CMultiplayerMessages& m_messages;
    uint8_t m_nKind;
    uint8_t m_nId;
    bool m_bRepeat;
    uint32_t m_nLimit;    // milliseconds
    uint32_t (*m_pfnTicks)();
    uint32_t m_nStart;    // clock at the start, or at the last removal
};
