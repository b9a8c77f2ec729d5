#pragma once

// Writes store files ("STORV1.0") and item resources ("ITM V1  ") for
// tests, field by field. Stores come out as the game writes them: header,
// items, purchased types, drinks, cures, each right after the other. Items
// carry the header fields that trading reads and their abilities.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "resource/byte_writer.h"

namespace sto_writer {

using Bytes = std::vector<uint8_t>;

constexpr size_t kHeaderSize = 156;
constexpr size_t kItemSize = 28;
constexpr size_t kDrinkSize = 20;
constexpr size_t kCureSize = 12;

struct Entry {
    std::string name;                 // item resource name
    uint16_t expiry = 0;
    uint16_t counts[3] = {1, 0, 0};   // usage counts of abilities 0..2
    uint32_t itemFlags = 0;           // bit 0 identified
    uint32_t stock = 1;
    uint32_t supply = 0;              // bit 0 unlimited
};

struct Drink {
    std::string name;
    uint32_t strref = 0;
    uint32_t price = 0;
    uint32_t strength = 0;
};

struct Cure {
    std::string spell;
    uint32_t price = 0;
};

struct Store {
    uint32_t type = 0;                // 0 shop .. 5 container
    uint32_t nameStrRef = 0;
    uint32_t flags = 3;               // buys and sells
    uint32_t sellMarkup = 100;
    uint32_t buyMarkup = 50;
    uint32_t depreciation = 0;
    uint16_t stealDifficulty = 0;
    uint16_t capacity = 0;
    uint32_t lore = 0;
    uint32_t identifyPrice = 0;
    std::string rumours;              // tavern rumour dialog
    std::string donations;            // temple rumour dialog
    uint32_t roomFlags = 0;
    uint32_t roomPrices[4] = {};
    uint8_t fill = 0;                 // the two ranges the game keeps unread
    std::vector<Entry> items;
    std::vector<uint32_t> buyTypes;
    std::vector<Drink> drinks;
    std::vector<Cure> cures;
};

using byte_writer::Put16;
using byte_writer::Put32;

void PutName(Bytes& out, size_t at, const std::string& name);

void PutEntry(Bytes& out, size_t at, const Entry& e);

Bytes Write(const Store& s);

// ---- Item resources

constexpr size_t kItmHeaderSize = 114;
constexpr size_t kAbilitySize = 56;

struct Ability {
    uint16_t maxCharges = 0;
    uint32_t flags = 0;               // 0x800: the store pays full value
};

struct Item {
    uint16_t category = 0;
    uint32_t price = 0;
    uint16_t stackSize = 1;
    uint16_t lore = 0;
    std::string replacement;
    std::vector<Ability> abilities;
};

Bytes WriteItem(const Item& it);

}  // namespace sto_writer
