// What the effect benchmarks share: a plain creature built once from a
// default record, and effects made through the factory that stay while
// worn, so that every pass of a list applies them again.
#pragma once

#include <cstdint>
#include <vector>

#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "effects/GameEffect.h"

namespace bench {

// Built from a default record and settled by its first effect pass; made
// afresh for each call, owned by the object table.
inline CGameSprite* NewPlainCreature()
{
    cre_writer::Creature c;
    const std::vector<uint8_t> record = cre_writer::Write(c);
    auto* pSprite = new CGameSprite(record.data(), uint32_t(record.size()), "bench");
    pSprite->ProcessEffectList();
    return pSprite;
}

// No end of its own (while worn), no points, no ids.
inline CGameEffect* MakeWornEffect(uint16_t nOpcode, uint32_t nParam1, uint32_t nParam2)
{
    constexpr uint16_t kBenchWhileWorn = 2;
    CItemEffectRecord record;
    InitItemEffect(record, nOpcode);
    record.m_nParam1 = nParam1;
    record.m_nParam2 = nParam2;
    record.m_nTiming = kBenchWhileWorn;
    return CGameEffect::DecodeEffect(record, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
}

// Opcode 17 for the struck object (target kind 2), told apart by param1:
// what a projectile carries.
inline CGameEffect* MakeCarriedEffect(uint32_t nParam1)
{
    CItemEffectRecord record;
    InitItemEffect(record, 17);
    record.m_nTargetType = 2;
    record.m_nParam1 = nParam1;
    const CPoint pt(-1, -1);
    return CGameEffect::DecodeEffect(record, pt, -1, pt, -1);
}

}  // namespace bench
