#pragma once

// The 264-byte stored effect record and the effect file that carries one
// ("EFF V2.0", then the record at offset 8), written field by field.

#include <cstdint>
#include <string>
#include <vector>

namespace effect_writer {

constexpr uint32_t kRecordSize = 264;
constexpr uint32_t kFileSize = 8 + kRecordSize;

// Defaults as a new effect holds them.
struct Record {
    uint32_t opcode = 0;
    uint32_t target = 0;
    uint32_t power = 0;
    uint32_t param1 = 0;
    uint32_t param2 = 0;
    uint32_t timing = 0;
    uint32_t duration = 0;
    uint16_t probUpper = 100;
    uint16_t probLower = 0;
    std::string resource;       // up to 8 bytes as given, zero bytes included
    uint32_t diceCount = 0;
    uint32_t diceSize = 0;
    uint32_t saveType = 0;
    int32_t saveBonus = 0;
    uint32_t special = 0;
    uint32_t school = 0;
    uint32_t reserved48 = 0;    // the word at 0x48
    uint32_t minLevel = 0;
    uint32_t maxLevel = 0;
    uint32_t flags = 0;         // resistance flags
    uint32_t param3 = 0;
    uint32_t param4 = 0;
    uint32_t param5 = 0;
    uint32_t param6 = 0;
    std::string resource2;
    std::string resource3;
    int32_t sourceX = -1;
    int32_t sourceY = -1;
    int32_t targetX = -1;
    int32_t targetY = -1;
    uint32_t parentType = 0;
    std::string parentResource;
    uint32_t parentFlags = 0;
    uint32_t projectile = 0;
    int32_t slot = -1;
    std::string text;           // up to 32 bytes
    uint32_t castingLevel = 0;
    uint32_t firstApply = 1;
    uint32_t secondaryType = 0;
    uint8_t reservedFill = 0;   // every byte of 0xCC..0x107
};

std::vector<uint8_t> Write(const Record& r);
std::vector<uint8_t> WriteFile(const Record& r);

}  // namespace effect_writer
