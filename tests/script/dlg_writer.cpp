#include "script/dlg_writer.h"

namespace dlg_writer {

void Put32(std::vector<uint8_t>& out, uint32_t n)
{
    for (int i = 0; i < 4; i++)
        out.push_back(uint8_t(n >> (8 * i)));
}

std::vector<uint8_t> Write(const Dialog& d)
{
    const uint32_t nStates = 0x34;
    const uint32_t nTransitions = nStates + 16 * uint32_t(d.states.size());
    const uint32_t nStateTriggers = nTransitions + 32 * uint32_t(d.transitions.size());
    const uint32_t nReplyTriggers = nStateTriggers + 8 * uint32_t(d.stateTriggers.size());
    const uint32_t nActions = nReplyTriggers + 8 * uint32_t(d.replyTriggers.size());
    uint32_t nText = nActions + 8 * uint32_t(d.actions.size());

    std::vector<uint8_t> out = {'D', 'L', 'G', ' ', 'V', '1', '.', '0'};
    for (uint32_t n : {uint32_t(d.states.size()), nStates, uint32_t(d.transitions.size()), nTransitions,
                       nStateTriggers, uint32_t(d.stateTriggers.size()), nReplyTriggers,
                       uint32_t(d.replyTriggers.size()), nActions, uint32_t(d.actions.size()), d.nFlags})
        Put32(out, n);
    for (const State& s : d.states)
        for (uint32_t n : {s.nText, s.nFirst, s.nCount, s.nTrigger})
            Put32(out, n);
    for (const Transition& t : d.transitions) {
        for (uint32_t n : {t.nFlags, t.nText, t.nJournal, t.nTrigger, t.nAction})
            Put32(out, n);
        std::string name = t.next;
        name.resize(8, '\0');
        out.insert(out.end(), name.begin(), name.end());
        Put32(out, t.nNextState);
    }
    std::string texts;
    for (const auto* pTable : {&d.stateTriggers, &d.replyTriggers, &d.actions}) {
        for (const std::string& text : *pTable) {
            Put32(out, nText + uint32_t(texts.size()));
            Put32(out, uint32_t(text.size()));
            texts += text;
        }
    }
    out.insert(out.end(), texts.begin(), texts.end());
    return out;
}

}  // namespace dlg_writer
