#pragma once

// Writes creature records ("CRE V1.0") for tests: the fixed part with the
// fields that a test sets, every other byte zero, no sections.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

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

inline void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        out[at + size_t(i)] = uint8_t(v >> (8 * i));
}

inline void PutText(std::vector<uint8_t>& out, size_t at, const std::string& text, size_t nMax)
{
    memcpy(out.data() + at, text.data(), text.size() < nMax ? text.size() : nMax);
}

inline std::vector<uint8_t> Write(const Creature& c)
{
    std::vector<uint8_t> out(kFixedSize, 0);
    memcpy(out.data(), "CRE V1.0", 8);
    PutU32(out, 0x008, c.nameStrRef);
    PutU32(out, 0x010, c.flags);
    PutU32(out, 0x018, c.xp);
    PutU32(out, 0x020, c.state);
    PutU32(out, 0x028, c.animation);
    PutText(out, 0x034, c.portraitSmall, 8);
    PutText(out, 0x03C, c.portraitLarge, 8);
    memcpy(out.data() + 0x234, c.levels, 3);
    memcpy(out.data() + 0x238, c.abilities, 7);
    out[0x244] = uint8_t(c.kit >> 16), out[0x245] = uint8_t(c.kit >> 24);
    out[0x246] = uint8_t(c.kit), out[0x247] = uint8_t(c.kit >> 8);
    out[0x270] = c.enemyAlly;
    out[0x271] = c.general;
    out[0x272] = c.race;
    out[0x273] = c.klass;
    out[0x275] = c.gender;
    out[0x27B] = c.alignment;
    PutU32(out, 0x1CC, c.biography);
    PutText(out, 0x280, c.scriptName, 32);
    PutText(out, 0x2CC, c.dialog, 8);
    // Every section offset points behind the fixed part, every count is 0.
    for (size_t at : {0x2A0, 0x2A8, 0x2B0, 0x2B8, 0x2BC, 0x2C4})
        PutU32(out, at, kFixedSize);
    return out;
}

}  // namespace cre_writer
