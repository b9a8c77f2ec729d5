#pragma once

// The 48-byte effect records that item and spell abilities own, written
// field by field for the test writers of those resources and for the
// effect tests.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ability_effect_writer {

constexpr uint32_t kEffectSize = 48;

struct Effect {
    uint16_t opcode = 0;
    uint8_t target = 2;        // target kind 1..9
    uint32_t param1 = 0;
    uint16_t timing = 0;       // timing word, with bits 0x100 and 0x200
    uint32_t duration = 0;
    int32_t saveBonus = 0;
    uint8_t power = 0;
    uint32_t param2 = 0;
    uint8_t probUpper = 100;
    uint8_t probLower = 0;
    std::string resource;      // up to 8 bytes as given, zero bytes included
    uint32_t word1C = 0;       // dice count or maximum level
    uint32_t word20 = 0;       // dice size or minimum level
    uint32_t saveType = 0;
    uint32_t special = 0;
};

void Put(std::vector<uint8_t>& out, size_t at, const Effect& e);
// One record alone.
std::vector<uint8_t> Write(const Effect& e);

}  // namespace ability_effect_writer
