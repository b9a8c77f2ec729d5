// The apply bodies of armour class, attacks per round, spell slots and
// spell durations, and of the opcodes whose work is a single step.

#include "effects/GameEffectClasses.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "creature/GameSprite.h"
#include "creature/SpriteEffectPass.h"
#include "messages/GameMessages.h"
#include "foundation/Numeric.h"
#include "script/VariableTable.h"

namespace {


int16_t ClampAC(int32_t n)
{
    return int16_t(std::clamp(n, -20, 20));
}

// The armour-class field of a kind: in the base record and in a block.
int16_t* BaseField(CCreatureFileHeader& base, uint32_t nKind)
{
    switch (nKind) {
    case 0: case 16: return &base.m_armorClass;
    case 1: return &base.m_acCrushingMod;
    case 2: return &base.m_acMissileMod;
    case 4: return &base.m_acPiercingMod;
    case 8: return &base.m_acSlashingMod;
    default: return nullptr;
    }
}

int16_t* BlockField(CDerivedStats& stats, uint32_t nKind)
{
    switch (nKind) {
    case 0: case 16: return &stats.m_armorClass;
    case 1: return &stats.m_acCrushingMod;
    case 2: return &stats.m_acMissileMod;
    case 4: return &stats.m_acPiercingMod;
    case 8: return &stats.m_acSlashingMod;
    default: return nullptr;
    }
}

}  // namespace

[[gnu::hot]] int32_t CGameEffectAC::ApplyEffect(CGameSprite& target)
{
    const int16_t v = int16_t(GetParam1());
    const uint32_t nKind = GetParam2();
    int16_t* pBase = BaseField(target.GetBaseStats(), nKind);
    if (pBase == nullptr)
        return 1;
    const bool bPermanent = GetTimingMode() == kTimingPermanent;
    if (nKind == 16) {
        if (bPermanent) {
            *pBase = ClampAC(std::min<int32_t>(v, *pBase));
            SetRebuildRequest(true), SetDone(true);
        } else {
            int16_t& ac = *BlockField(target.GetDerivedStats(), nKind);
            ac = std::min(v, ac);
        }
        return 1;
    }
    if (bPermanent) {
        *pBase = ClampAC(*pBase - v);
        SetRebuildRequest(true), SetDone(true);
    } else {
        int16_t& bonus = *BlockField(target.GetBonusStats(), nKind);
        bonus = int16_t(bonus - v);
        SetDone(false);
    }
    return 1;
}

namespace {

constexpr uint32_t kAttacksOverride = 3;  // the mode of an opcode-1 effect that holds the code

// The sum of two attacks codes as a code (whole and half attacks, capped).
int16_t AddAttackCodes(int16_t a, int16_t b)
{
    return FloatToAttackCount(AttackCountToFloat(a) + AttackCountToFloat(b));
}

// A percentage of a code, rounded to the nearest half attack, at least code 1.
int16_t ScaleAttackCode(int16_t nCode, int32_t nPercent)
{
    const double x = double(AttackCountToFloat(nCode)) * nPercent / 100.0;
    return std::max<int16_t>(FloatToAttackCount(float(std::floor(2.0 * x + 0.5) / 2.0)), 1);
}

}  // namespace

int32_t CGameEffectAttackNo::ApplyEffect(CGameSprite& target)
{
    const uint32_t nMode = GetParam2();
    // An override holds the code against every other attacks effect; the
    // override itself still sets it.
    if (nMode != kAttacksOverride && (target.GetTimedEffectList().HasEffect(1, kAttacksOverride) ||
                                      target.GetEquippedEffectList().HasEffect(1, kAttacksOverride)))
        return 1;
    const int16_t v = int16_t(GetParam1());
    const bool bPermanent = GetTimingMode() == kTimingPermanent;
    uint8_t& nBase = target.GetBaseStats().m_numberOfAttacks;
    int16_t& nCurrent = target.GetDerivedStats().m_numberOfAttacks;
    switch (nMode) {
    case 0:
        if (bPermanent)
            nBase = uint8_t(std::clamp<int16_t>(AddAttackCodes(int16_t(nBase), v), 0, 10));
        else
            nCurrent = AddAttackCodes(nCurrent, v);
        break;
    case 1:
    case kAttacksOverride:
        if (bPermanent)
            nBase = std::min<uint8_t>(uint8_t(v), 10);
        else
            nCurrent = std::clamp<int16_t>(v, 0, 10);
        break;
    case 2: {
        const int16_t nCode = ScaleAttackCode(int16_t(nBase), int32_t(GetParam1()));
        if (bPermanent)
            nBase = uint8_t(nCode);
        else
            nCurrent = nCode;
        break;
    }
    default:
        return 1;
    }
    if (bPermanent)
        SetRebuildRequest(true), SetDone(true);
    else
        SetDone(false);
    return 1;
}

namespace {

constexpr uint32_t kOneLevel = 0x200;  // second parameter: the first parameter names one level

void DoubleSlots(CMemorizationInfo& info)
{
    info.m_wNumMemorizable = uint16_t(std::min(2 * int32_t(info.m_wNumMemorizable), 0xFFFF));
    info.m_wNumMemorizableAfterEffects = uint16_t(std::min(2 * int32_t(info.m_wNumMemorizableAfterEffects), 0xFFFF));
}

// More slots in the memorisation records of one book (levels 1..nLevels).
// A negative amount in the mask form lowers both limits, never below 0.
void AddSpellSlots(CMemorizationInfo* pLevels, int32_t nLevels, int32_t v, uint32_t nMode)
{
    if (nMode == 0) {
        for (int32_t n = 0; n < std::min(v, nLevels); n++)
            DoubleSlots(pLevels[n]);
    } else if (nMode == kOneLevel) {
        if (v >= 1 && v <= nLevels)
            DoubleSlots(pLevels[v - 1]);
    } else {
        const int32_t nAdd = int16_t(v);
        for (int32_t n = 0; n < nLevels; n++) {
            CMemorizationInfo& info = pLevels[n];
            if ((nMode & (1u << n)) == 0 || info.m_wNumMemorizable == 0)
                continue;
            info.m_wNumMemorizable = uint16_t(std::clamp(info.m_wNumMemorizable + nAdd, 0, 0xFFFF));
            info.m_wNumMemorizableAfterEffects =
                uint16_t(std::clamp(info.m_wNumMemorizableAfterEffects + nAdd, 0, 0xFFFF));
        }
    }
}

}  // namespace

int32_t CGameEffectSpellMemorizationMage::ApplyEffect(CGameSprite& target)
{
    AddSpellSlots(target.GetDerivedStats().m_wizardMemorization, CDerivedStats::kWizardLevels, int32_t(GetParam1()),
                  GetParam2());
    return 1;
}

int32_t CGameEffectSpellMemorizationCleric::ApplyEffect(CGameSprite& target)
{
    AddSpellSlots(target.GetDerivedStats().m_priestMemorization, CDerivedStats::kPriestLevels, int32_t(GetParam1()),
                  GetParam2());
    return 1;
}

int32_t CGameEffectDurationMod::ApplyEffect(CGameSprite& target)
{
    CDerivedStats& stats = target.GetDerivedStats();
    if (GetParam2() == 0)
        stats.m_durationMod0 = int16_t(GetParam1());
    else if (GetParam2() == 1)
        stats.m_durationMod1 = int16_t(GetParam1());
    return 1;
}

int32_t CGameEffect187::ApplyEffect(CGameSprite& target)
{
    CGameVariable variable;
    variable.FromEffectRecord(GetRecord());
    // A special word makes the effect a guard: it stays, and sets the
    // variable only while the creature does not hold it yet.
    const bool bGuard = GetRecord().m_nSpecial != 0;
    char szName[sizeof variable.m_szName + 1] = {};
    memcpy(szName, variable.m_szName, sizeof variable.m_szName);
    SetDone(!bGuard);
    if (bGuard && target.GetLocalVariables().Find(szName) != nullptr)
        return 1;
    target.GetLocalVariables().Add(variable);
    PostSpriteMessage(new CMessageSetVariableRecord("LOCALS", variable, target.GetId(), target.GetId()));
    return 1;
}

int32_t CGameEffect322::ApplyEffect(CGameSprite& target)
{
    (void)target;
    return 0;
}
