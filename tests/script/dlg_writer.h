#pragma once

// Writes dialog resources for tests: the 52-byte header, the state table,
// the transition table, the three text tables (state triggers, reply
// triggers, actions) and then the texts, in that order.

#include <cstdint>
#include <string>
#include <vector>

namespace dlg_writer {

constexpr uint32_t kNone = 0xFFFFFFFF;

struct State {
    uint32_t nText = 0;          // strref of its line
    uint32_t nFirst = 0;         // first transition
    uint32_t nCount = 0;         // transitions
    uint32_t nTrigger = kNone;   // state-trigger index
};

struct Transition {
    uint32_t nFlags = 0;
    uint32_t nText = kNone;      // reply text strref
    uint32_t nJournal = kNone;   // journal strref
    uint32_t nTrigger = kNone;   // reply-trigger index
    uint32_t nAction = kNone;    // action index
    std::string next;            // next dialog, up to 8 characters
    uint32_t nNextState = 0;
};

struct Dialog {
    uint32_t nFlags = 0;
    std::vector<State> states;
    std::vector<Transition> transitions;
    std::vector<std::string> stateTriggers;
    std::vector<std::string> replyTriggers;
    std::vector<std::string> actions;
};

void Put32(std::vector<uint8_t>& out, uint32_t n);

std::vector<uint8_t> Write(const Dialog& d);

}  // namespace dlg_writer
