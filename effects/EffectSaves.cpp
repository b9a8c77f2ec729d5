// Whether an effect takes hold of a creature: the probability window, the
// protections that turn an effect away (and queue it to bounce, to be
// absorbed or to wear the protection down), the immunities, the level
// range, magic resistance and the saving throws.

#include <bit>
#include <cstdio>
#include <cstring>

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "creature/SpriteEffectPass.h"
#include "effects/GameEffect.h"
#include "effects/RepelledEffectQueue.h"
#include "game/GameRules.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"

namespace {

constexpr uint32_t kParentIsSpell = 1;
constexpr uint32_t kSecondaryTypeUnshielded = 4;  // passes the turning protections
constexpr uint32_t kTextLevelBlock = 4742;        // "the spell is absorbed" line
constexpr uint32_t kStateDead = 0x800;
constexpr uint32_t kStateImprovedInvisibility = 0x400000;
constexpr uint16_t kOpcodeSecondSaves = 322;
constexpr uint32_t kTextMagicResisted = 19224;
constexpr uint32_t kTextColor = 0xBED7D7;
constexpr uint32_t kTextLevelRolls = 0x1;         // saving-throw rolls with their numbers
constexpr uint32_t kTextLevelEffects = 0x8;
constexpr uint8_t kReported = 0x80;
constexpr uint8_t kRollBits = 0x7F;
constexpr uint16_t kKitSchoolBits = 0x7FC0;       // 0x40..0x4000: the specialist schools
constexpr int32_t kSpecialistBonus = 2;
constexpr uint8_t kObjectTypeSprite = 0x31;

// One saving throw, in the order they are tried.
struct CSaveKind {
    uint32_t nMask;
    int16_t CDerivedStats::*pStat;
    uint32_t nText;
};
constexpr CSaveKind kSaveKinds[] = {
    {4, &CDerivedStats::m_saveVsDeath, 14009},  {8, &CDerivedStats::m_saveVsWands, 14006},
    {16, &CDerivedStats::m_saveVsPoly, 14005},  {2, &CDerivedStats::m_saveVsBreath, 14004},
    {1, &CDerivedStats::m_saveVsSpell, 14003},
};
constexpr uint32_t kSaveBits = 0x1F;
constexpr uint32_t kSecondSaveShift = 5;

// How a protection turns an effect away.
struct CRepel {
    bool bPower;        // the levels are the effect's power, else -1
    int32_t nOpcode;
    int32_t bAbsorbed;
    int32_t nText;
    int32_t bTextOnly;
    int32_t bRestore;
};
constexpr CRepel kTurned = {false, 0, 0, -1, 0, 0};

CResRef ParentResRef(const CEffectRecord& r)
{
    return CResRef().CopyResRef(reinterpret_cast<const uint8_t*>(r.m_parentResRef));
}

bool AnyOf(const CValuePairList& list, uint32_t nFirst)
{
    return !list.empty() && CDerivedStats::ContainsFirst(list, nFirst);
}

bool AnyOf(const CValueList& list, uint32_t nValue)
{
    return !list.empty() && CDerivedStats::ContainsValue(list, nValue);
}

}  // namespace

bool CGameEffect::CheckSaveAndResistance(CGameSprite& target, uint8_t* pDeath, uint8_t* pWands, uint8_t* pPoly,
                                         uint8_t* pBreath, uint8_t* pSpell, uint8_t* pMagicResist,
                                         uint8_t* pProbability)
{
    const CEffectRecord& r = m_record;
    if (uint32_t(*pProbability) > r.m_nProbUpper || uint32_t(*pProbability) < r.m_nProbLower)
        return false;
    const CDerivedStats& s = target.GetActiveStats();
    const bool bLevelChecks = (r.m_nFlags & kSkipsImmunity) == 0;
    const uint32_t nLevel = r.m_nPower & 0xFF;
    const bool bOwn = m_nSourceId == target.GetId();
    auto repel = [&](const CRepel& how) {
        target.GetRepelledEffectQueue().Add(Copy(), how.bPower ? int32_t(r.m_nPower) : -1, how.nOpcode, target,
                                            how.bAbsorbed, how.nText, how.bTextOnly, how.bRestore);
        return false;
    };
    const bool bSpellParent = r.m_nParentResType == kParentIsSpell;

    if (!bOwn && r.m_nSecondaryType != kSecondaryTypeUnshielded) {
        if (AnyOf(s.m_values197, r.m_nProjectileType))
            return repel(kTurned);
        if (!s.m_effects198.empty() && CDerivedStats::IsEffectImmune(s.m_effects198, *this))
            return repel(kTurned);
        if (bLevelChecks && CDerivedStats::IsLevelCovered(s.m_spellLevelB, nLevel))
            return repel(kTurned);
        if (bLevelChecks && CDerivedStats::IsLevelPairCovered(s.m_spellLevelC, nLevel))
            return repel({true, 200, 0, -1, 0, 0});
        if (AnyOf(s.m_values202, r.m_nSchool) || AnyOf(s.m_values203, r.m_nSecondaryType))
            return repel(kTurned);
        if (bSpellParent && !s.m_resRefs207.empty() && CDerivedStats::ContainsResRef(s.m_resRefs207, ParentResRef(r)))
            return repel(kTurned);
        // The turning counters wear down the stopping ones' counts.
        if (AnyOf(s.m_pairs227, r.m_nSchool))
            return repel({true, 223, 0, -1, 0, 0});
        if (AnyOf(s.m_pairs228, r.m_nSecondaryType))
            return repel({true, 226, 0, -1, 0, 0});
        if (bLevelChecks && CDerivedStats::IsLevelPairCovered(s.m_spellLevelE, nLevel))
            return repel({true, 259, 1, -1, 0, 1});
        if (bLevelChecks && CDerivedStats::IsLevelPairCovered(s.m_spellLevelD, nLevel))
            return repel({true, 201, 1, kTextLevelBlock, 0, 0});
        if (AnyOf(s.m_values204, r.m_nSchool) || AnyOf(s.m_values205, r.m_nSecondaryType))
            return repel({true, 201, 1, kTextLevelBlock, 1, 0});
        if (AnyOf(s.m_pairs223, r.m_nSchool))
            return repel({true, 223, 1, kTextLevelBlock, 0, 0});
    }
    if (AnyOf(s.m_pairs226, r.m_nSecondaryType))
        return repel({true, 226, 1, kTextLevelBlock, 0, 0});
    if ((!bOwn || (r.m_nParentFlags & kParentHostile) != 0) && CDerivedStats::IsLevelCovered(s.m_spellLevelA, nLevel))
        return repel({true, 201, 1, kTextLevelBlock, 1, 0});
    if (bSpellParent && !s.m_resRefs206.empty()) {
        if (const CResRefValue* pEntry = CDerivedStats::FindResRef(s.m_resRefs206, ParentResRef(r)))
            return repel({true, 226, 0, int32_t(pEntry->m_nValue), 1, 0});
    }
    if (!target.AcceptsEffect(*this))
        return false;
    if (!s.m_effectImmunities.empty() && CDerivedStats::IsEffectImmune(s.m_effectImmunities, *this))
        return false;
    if (UsesDice() == 0) {
        const uint32_t nHighest = uint8_t(s.GetHighestLevel(target.GetAIType().GetClass()));
        if (r.m_nMaxLevel != 0 && nHighest > r.m_nMaxLevel)
            return false;
        if (r.m_nMinLevel > 0xFFFF)
            m_record.m_nMinLevel = 0;
        if (nHighest < r.m_nMinLevel)
            return false;
    }
    if (!CheckSave(target, pDeath, pWands, pPoly, pBreath, pSpell, pMagicResist))
        return false;
    switch (r.m_nTimingMode) {
    case kTimingEndTime: case 0: case 1: case 2: case 9: case 10:
        OnAdd(target);
        DisplayString(target);
        break;
    default:
        break;
    }
    return true;
}

bool CGameEffect::CheckSave(CGameSprite& target, uint8_t* pDeath, uint8_t* pWands, uint8_t* pPoly, uint8_t* pBreath,
                            uint8_t* pSpell, uint8_t* pMagicResist)
{
    const CDerivedStats& s = target.GetActiveStats();
    uint8_t* rolls[] = {pDeath, pWands, pPoly, pBreath, pSpell};
    const int32_t nBonus = (s.m_generalState & kStateImprovedInvisibility) != 0 ? -4 : 0;

    const uint32_t nFlags = m_record.m_nFlags;
    if ((nFlags & kIgnoresResistance) == 0 && s.m_resistMagic > int16_t(*pMagicResist & kRollBits) &&
        (nFlags & kDispellable) != 0) {
        if ((*pMagicResist & kReported) == 0) {
            PostSpriteMessage(new CMessageDisplayText(target.GetNameStrRef(), int32_t(kTextMagicResisted), kTextColor,
                                                      kTextColor, -1, target.GetId(), target.GetId()));
            *pMagicResist |= kReported;
        }
        return false;
    }

    if ((m_record.m_nSaveType & kSaveBits) == 0) {
        if ((nFlags & kSkipsImmunity) != 0 && (target.GetEquippedEffectList().HasEffect(kOpcodeSecondSaves) ||
                                               target.GetTimedEffectList().HasEffect(kOpcodeSecondSaves)))
            m_record.m_nSaveType >>= kSecondSaveShift;
        if ((m_record.m_nSaveType & kSaveBits) == 0)
            return true;
    }

    int32_t nNeeded = 20;
    int32_t nRoll = 0;
    uint32_t nText = 0;
    bool bReported = false;
    for (size_t i = 0; i < std::size(kSaveKinds); i++) {
        const CSaveKind& kind = kSaveKinds[i];
        if ((m_record.m_nSaveType & kind.nMask) == 0 || s.*kind.pStat >= nNeeded)
            continue;
        nRoll = *rolls[i] & kRollBits;
        nNeeded = s.*kind.pStat + nBonus;
        nText = kind.nText;
        if ((*rolls[i] & kReported) == 0 && nRoll >= nNeeded) {
            for (uint8_t* p : rolls)
                *p &= kRollBits;
            *rolls[i] |= kReported;
            bReported = true;
        }
    }

    nRoll += m_record.m_nSaveBonus;
    const uint16_t nKitWord = uint16_t(target.GetKitRaw() & 0xFFFF);
    const uint16_t nSchoolBit = nKitWord & kKitSchoolBits;
    if (std::popcount(nSchoolBit) == 1 && CGameRules::GetFlagIndex(nSchoolBit) == m_record.m_nSchool)
        nRoll += kSpecialistBonus;
    CGameObject* pSource = nullptr;
    if (m_nSourceId != -1 && CObjectTable::GetObject(m_nSourceId, pSource) == 0 && pSource != nullptr &&
        pSource->GetObjectType() == kObjectTypeSprite && !s.m_saveBonuses.empty())
        nRoll += CDerivedStats::GetSelectiveBonus(s.m_saveBonuses, pSource->GetAIType());
    if (nRoll < nNeeded)
        return true;

    CVisGame* pGame = Game();
    if (bReported && (s.m_generalState & kStateDead) == 0 && pGame != nullptr) {
        const uint32_t nLevel = pGame->GetOptions().m_nEffectTextLevel;
        if ((nLevel & kTextLevelRolls) != 0) {
            CString strText;
            if (g_pOstrelMesoth != nullptr)
                g_pOstrelMesoth->FetchString(strText, nText);
            char szRoll[16];
            snprintf(szRoll, sizeof szRoll, "%d", nRoll);
            strText += " : ";
            strText += szRoll;
            PostSpriteMessage(new CMessageDisplayTextStrings(target.GetName(), strText, kTextColor, kTextColor, -1,
                                                             target.GetId(), target.GetId()));
        } else if ((nLevel & kTextLevelEffects) != 0) {
            PostSpriteMessage(new CMessageDisplayText(target.GetNameStrRef(), int32_t(nText), kTextColor, kTextColor,
                                                      -1, target.GetId(), target.GetId()));
        }
    }
    return false;
}
