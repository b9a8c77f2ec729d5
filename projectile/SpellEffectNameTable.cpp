#include "projectile/SpellEffectNameTable.h"

namespace {

constexpr size_t kStartSlots = 100;
constexpr uint32_t kHashWeights[8] = {2, 3, 5, 7, 11, 13, 17, 19};

struct SSpellEffectName {
    const char* pszName;
    uint32_t nDrawLevel;
    uint32_t dwFirst, dwSecond;
};
constexpr SSpellEffectName kSpellEffectNames[] = {
    {"SPFIRESR", 15, 0, 1},  {"SPFIRESB", 14, 1, 0},  {"SPFIREST", 15, 0, 2},  {"SPFIRESA", 14, 2, 0},
    {"SPPOWATK", 10, 1, 0},  {"SPAURAFT", 10, 1, 0},  {"SPTURNI2", 15, 1, 0},  {"SPMAGGLO", 15, 0, 8},
    {"DEATHWRD", 15, 0, 8},  {"MINORGLB", 15, 8, 0},  {"SPARM2", 5, 8, 0},     {"SPARMOUR", 5, 8, 0},
    {"SPBLDBTM", 15, 16, 0}, {"SPBLDTOP", 15, 16, 0}, {"SPGLBBLD", 15, 0, 16}, {"SPMINDAT", 10, 0, 4},
    {"SPFLAYER", 10, 0, 4},  {"SPELEMND", 10, 0, 4},  {"SPCONFUS", 5, 4, 0},
};

}  // namespace

CSpellEffectNameTable::CSpellEffectNameTable() : m_slots(kStartSlots)
{
    for (const SSpellEffectName& name : kSpellEffectNames) {
        SEntry entry;
        entry.resRef = name.pszName;
        entry.nDrawLevel = name.nDrawLevel;
        entry.dwFirstMask = name.dwFirst;
        entry.dwSecondMask = name.dwSecond;
        Insert(entry);
    }
}

size_t CSpellEffectNameTable::Hash(const CResRef& resRef, size_t nSize)
{
    const uint8_t* p = resRef.GetBytes();
    uint64_t nSum = 0, nProduct = 1;
    for (int i = 0; i < 8; i++) {
        // Bytes of 0x80 and above count as themselves, never negative.
        const uint64_t v = uint64_t(p[i] % 47) * kHashWeights[i];
        nSum += v;
        nProduct = (nProduct * (v % nSize)) % nSize;
    }
    return size_t((nSum + nProduct) % nSize);
}

bool CSpellEffectNameTable::TryInsert(const SEntry& entry)
{
    const size_t nStart = Hash(entry.resRef, m_slots.size());
    size_t n = nStart;
    do {
        SEntry& slot = m_slots[n];
        if (slot.resRef.IsEmpty() || slot.resRef == entry.resRef) {
            slot = entry;
            return true;
        }
        n = (n + 1) % m_slots.size();
    } while (n != nStart);
    return false;
}

void CSpellEffectNameTable::Insert(const SEntry& entry)
{
    if (entry.resRef.IsEmpty())
        return;
    while (!TryInsert(entry)) {
        std::vector<SEntry> old(m_slots.size() * 2);
        old.swap(m_slots);
        for (const SEntry& kept : old)
            if (!kept.resRef.IsEmpty())
                TryInsert(kept);
    }
}

const CSpellEffectNameTable::SEntry* CSpellEffectNameTable::Find(const CResRef& resRef) const
{
    if (resRef.IsEmpty())
        return nullptr;
    const size_t nStart = Hash(resRef, m_slots.size());
    size_t n = nStart;
    do {
        const SEntry& slot = m_slots[n];
        if (slot.resRef.IsEmpty())
            return nullptr;
        if (slot.resRef == resRef)
            return &slot;
        n = (n + 1) % m_slots.size();
    } while (n != nStart);
    return nullptr;
}
