#pragma once

// The 48-byte effect records that item and spell abilities own, written
// field by field for the test writers of those resources.

#include <cstdint>
#include <vector>

namespace ability_effect_writer {

constexpr uint32_t kEffectSize = 48;

struct Effect {
    uint16_t opcode = 0;
    uint8_t target = 2;        // target kind 1..9
    uint32_t param1 = 0;
    uint16_t timing = 0;       // timing word
    uint32_t duration = 0;
    int32_t saveBonus = 0;
};

inline void Put(std::vector<uint8_t>& out, size_t at, const Effect& e)
{
    auto put = [&](size_t n, uint32_t v, int nBytes) {
        for (int i = 0; i < nBytes; i++)
            out[at + n + size_t(i)] = uint8_t(v >> (8 * i));
    };
    put(0x00, e.opcode, 2);
    out[at + 0x02] = e.target;
    put(0x04, e.param1, 4);
    put(0x0C, e.timing, 2);
    put(0x0E, e.duration, 4);
    out[at + 0x12] = 100;  // always happens
    put(0x28, uint32_t(e.saveBonus), 4);
}

}  // namespace ability_effect_writer
