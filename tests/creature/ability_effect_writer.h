#pragma once

// The 48-byte effect records that item and spell abilities own, written
// field by field for the test writers of those resources.

#include <cstddef>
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

void Put(std::vector<uint8_t>& out, size_t at, const Effect& e);

}  // namespace ability_effect_writer
