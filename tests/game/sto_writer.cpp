#include "game/sto_writer.h"

namespace sto_writer {

void PutName(Bytes& out, size_t at, const std::string& name)
{
    std::memcpy(&out[at], name.data(), name.size() < 8 ? name.size() : 8);
}

void PutEntry(Bytes& out, size_t at, const Entry& e)
{
    PutName(out, at, e.name);
    Put16(out, at + 0x08, e.expiry);
    for (int i = 0; i < 3; i++)
        Put16(out, at + 0x0A + 2 * size_t(i), e.counts[i]);
    Put32(out, at + 0x10, e.itemFlags);
    Put32(out, at + 0x14, e.stock);
    Put32(out, at + 0x18, e.supply);
}

Bytes Write(const Store& s)
{
    size_t nSize = kHeaderSize + kItemSize * s.items.size() + 4 * s.buyTypes.size() + kDrinkSize * s.drinks.size() +
                   kCureSize * s.cures.size();
    Bytes out(nSize, 0);
    std::memcpy(out.data(), "STORV1.0", 8);
    Put32(out, 0x08, s.type);
    Put32(out, 0x0C, s.nameStrRef);
    Put32(out, 0x10, s.flags);
    Put32(out, 0x14, s.sellMarkup);
    Put32(out, 0x18, s.buyMarkup);
    Put32(out, 0x1C, s.depreciation);
    Put16(out, 0x20, s.stealDifficulty);
    Put16(out, 0x22, s.capacity);
    std::memset(&out[0x24], s.fill, 8);
    Put32(out, 0x3C, s.lore);
    Put32(out, 0x40, s.identifyPrice);
    PutName(out, 0x44, s.rumours);
    PutName(out, 0x54, s.donations);
    Put32(out, 0x5C, s.roomFlags);
    for (int i = 0; i < 4; i++)
        Put32(out, 0x60 + 4 * size_t(i), s.roomPrices[i]);
    std::memset(&out[0x78], s.fill, 36);
    size_t at = kHeaderSize;
    Put32(out, 0x34, uint32_t(at));
    Put32(out, 0x38, uint32_t(s.items.size()));
    for (const Entry& e : s.items) {
        PutEntry(out, at, e);
        at += kItemSize;
    }
    Put32(out, 0x2C, uint32_t(at));
    Put32(out, 0x30, uint32_t(s.buyTypes.size()));
    for (uint32_t t : s.buyTypes) {
        Put32(out, at, t);
        at += 4;
    }
    Put32(out, 0x4C, uint32_t(at));
    Put32(out, 0x50, uint32_t(s.drinks.size()));
    for (const Drink& d : s.drinks) {
        PutName(out, at, d.name);
        Put32(out, at + 8, d.strref);
        Put32(out, at + 12, d.price);
        Put32(out, at + 16, d.strength);
        at += kDrinkSize;
    }
    Put32(out, 0x70, uint32_t(at));
    Put32(out, 0x74, uint32_t(s.cures.size()));
    for (const Cure& c : s.cures) {
        PutName(out, at, c.spell);
        Put32(out, at + 8, c.price);
        at += kCureSize;
    }
    return out;
}

Bytes WriteItem(const Item& it)
{
    Bytes out(kItmHeaderSize + kAbilitySize * it.abilities.size(), 0);
    std::memcpy(out.data(), "ITM V1  ", 8);
    PutName(out, 0x10, it.replacement);
    Put16(out, 0x1C, it.category);
    Put32(out, 0x34, it.price);
    Put16(out, 0x38, it.stackSize);
    Put16(out, 0x42, it.lore);
    Put32(out, 0x64, uint32_t(kItmHeaderSize));
    Put16(out, 0x68, uint16_t(it.abilities.size()));
    Put32(out, 0x6A, uint32_t(out.size()));
    for (size_t i = 0; i < it.abilities.size(); i++) {
        size_t at = kItmHeaderSize + kAbilitySize * i;
        out[at] = 3;  // a magical ability
        Put16(out, at + 0x22, it.abilities[i].maxCharges);
        Put32(out, at + 0x26, it.abilities[i].flags);
    }
    return out;
}

}  // namespace sto_writer
