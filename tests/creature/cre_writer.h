#pragma once

// Writes creature records ("CRE V1.0") for tests: the fixed part with the
// fields that a test sets, every other byte zero, no sections.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "resource/byte_writer.h"

namespace cre_writer {

constexpr uint32_t kFixedSize = 0x2D4;

struct Creature {
    uint32_t nameStrRef = 0xFFFFFFFF;  // long name
    uint32_t flags = 0;                // creature flags (dual-class bits 0x8..0x100)
    uint32_t xp = 0;                   // experience
    uint32_t state = 0;                // state flags; 0x800 dead
    uint16_t animation = 0x6000;       // animation id
    std::string portraitSmall;         // small portrait
    std::string portraitLarge;         // large portrait
    uint8_t levels[3] = {1, 0, 0};     // class-part levels
    // Strength, exceptional strength, intelligence, wisdom, dexterity,
    // constitution, charisma (0x238..0x23E).
    uint8_t abilities[7] = {10, 0, 10, 10, 10, 10, 10};
    uint32_t kit = 0;                  // kit value: high half at 0x244, low half at 0x246
    uint8_t enemyAlly = 2;             // object specifier bytes
    uint8_t general = 1;
    uint8_t race = 1;
    uint8_t klass = 2;
    uint8_t gender = 1;
    uint8_t alignment = 0x11;
    std::string scriptName;            // at most 32 characters
    std::string dialog;                // at most 8 characters
    uint32_t biography = 0xFFFFFFFF;   // biography strref (sound-set slot 74)
};

using byte_writer::Put32;
using byte_writer::PutText;

std::vector<uint8_t> Write(const Creature& c);

}  // namespace cre_writer
