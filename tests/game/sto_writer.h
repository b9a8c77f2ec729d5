#pragma once

// Writes store files ("STORV1.0") and item resources ("ITM V1  ") for
// tests, field by field. Stores come out as the game writes them: header,
// items, purchased types, drinks, cures, each right after the other. Items
// carry the header fields that trading reads and their abilities.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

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

inline void PutU16(Bytes& out, size_t at, uint16_t v)
{
    out[at] = uint8_t(v);
    out[at + 1] = uint8_t(v >> 8);
}

inline void PutU32(Bytes& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        out[at + size_t(i)] = uint8_t(v >> (8 * i));
}

inline void PutName(Bytes& out, size_t at, const std::string& name)
{
    std::memcpy(&out[at], name.data(), name.size() < 8 ? name.size() : 8);
}

inline void PutEntry(Bytes& out, size_t at, const Entry& e)
{
    PutName(out, at, e.name);
    PutU16(out, at + 0x08, e.expiry);
    for (int i = 0; i < 3; i++)
        PutU16(out, at + 0x0A + 2 * size_t(i), e.counts[i]);
    PutU32(out, at + 0x10, e.itemFlags);
    PutU32(out, at + 0x14, e.stock);
    PutU32(out, at + 0x18, e.supply);
}

inline Bytes Write(const Store& s)
{
    size_t nSize = kHeaderSize + kItemSize * s.items.size() + 4 * s.buyTypes.size() + kDrinkSize * s.drinks.size() +
                   kCureSize * s.cures.size();
    Bytes out(nSize, 0);
    std::memcpy(out.data(), "STORV1.0", 8);
    PutU32(out, 0x08, s.type);
    PutU32(out, 0x0C, s.nameStrRef);
    PutU32(out, 0x10, s.flags);
    PutU32(out, 0x14, s.sellMarkup);
    PutU32(out, 0x18, s.buyMarkup);
    PutU32(out, 0x1C, s.depreciation);
    PutU16(out, 0x20, s.stealDifficulty);
    PutU16(out, 0x22, s.capacity);
    std::memset(&out[0x24], s.fill, 8);
    PutU32(out, 0x3C, s.lore);
    PutU32(out, 0x40, s.identifyPrice);
    PutName(out, 0x44, s.rumours);
    PutName(out, 0x54, s.donations);
    PutU32(out, 0x5C, s.roomFlags);
    for (int i = 0; i < 4; i++)
        PutU32(out, 0x60 + 4 * size_t(i), s.roomPrices[i]);
    std::memset(&out[0x78], s.fill, 36);
    size_t at = kHeaderSize;
    PutU32(out, 0x34, uint32_t(at));
    PutU32(out, 0x38, uint32_t(s.items.size()));
    for (const Entry& e : s.items) {
        PutEntry(out, at, e);
        at += kItemSize;
    }
    PutU32(out, 0x2C, uint32_t(at));
    PutU32(out, 0x30, uint32_t(s.buyTypes.size()));
    for (uint32_t t : s.buyTypes) {
        PutU32(out, at, t);
        at += 4;
    }
    PutU32(out, 0x4C, uint32_t(at));
    PutU32(out, 0x50, uint32_t(s.drinks.size()));
    for (const Drink& d : s.drinks) {
        PutName(out, at, d.name);
        PutU32(out, at + 8, d.strref);
        PutU32(out, at + 12, d.price);
        PutU32(out, at + 16, d.strength);
        at += kDrinkSize;
    }
    PutU32(out, 0x70, uint32_t(at));
    PutU32(out, 0x74, uint32_t(s.cures.size()));
    for (const Cure& c : s.cures) {
        PutName(out, at, c.spell);
        PutU32(out, at + 8, c.price);
        at += kCureSize;
    }
    return out;
}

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

inline Bytes WriteItem(const Item& it)
{
    Bytes out(kItmHeaderSize + kAbilitySize * it.abilities.size(), 0);
    std::memcpy(out.data(), "ITM V1  ", 8);
    PutName(out, 0x10, it.replacement);
    PutU16(out, 0x1C, it.category);
    PutU32(out, 0x34, it.price);
    PutU16(out, 0x38, it.stackSize);
    PutU16(out, 0x42, it.lore);
    PutU32(out, 0x64, uint32_t(kItmHeaderSize));
    PutU16(out, 0x68, uint16_t(it.abilities.size()));
    PutU32(out, 0x6A, uint32_t(out.size()));
    for (size_t i = 0; i < it.abilities.size(); i++) {
        size_t at = kItmHeaderSize + kAbilitySize * i;
        out[at] = 3;  // a magical ability
        PutU16(out, at + 0x22, it.abilities[i].maxCharges);
        PutU32(out, at + 0x26, it.abilities[i].flags);
    }
    return out;
}

}  // namespace sto_writer
