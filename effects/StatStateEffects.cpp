// The non-cumulative bonuses (opcodes 129-133, 137), translucency (66),
// hold by kind (109), weapon immunity (120), movement rate (126, 176),
// confusion (128), the end of invisibility (47, 116) and mirror images
// (119).

#include "effects/GameEffectClasses.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "creature/SpriteEffectPass.h"
#include "effects/EffectArithmetic.h"
#include "effects/GameEffectList.h"
#include "foundation/Numeric.h"
#include "game/ClassParts.h"
#include "game/GameMode.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "screens/world/ScreenWorld.h"

namespace {

constexpr int16_t kBonusStatMaxHitPoints = 1, kBonusStatToHit = 7, kBonusStatSaveFirst = 9, kBonusStatSaveLast = 13, kBonusStatLuck = 32,
                  kBonusStatStrength = 36, kBonusStatDexterity = 40, kBonusStatConstitution = 41, kBonusStatDamageBonus = 50,
                  kBonusStatTranslucency = 60, kBonusStatArcaneLevelBonus = 79;
constexpr uint32_t kBonusMarkBless = 0x800000, kBonusMarkChant = 0x1000000, kBonusMarkHolyMight = 0x2000000,
                   kBonusMarkLuck = 0x4000000, kBonusMarkAid = 0x8000000, kBonusMarkChantBad = 0x10000000;
constexpr uint32_t kBonusStateInvisible = 0x10, kBonusStateHeld = 0x20, kBonusStateNonDetection = 0x200000,
                   kBonusStateImprovedInvisible = 0x400000, kBonusStateConfused = 0x80000000;
constexpr uint8_t kBonusMoraleHighest = 20;
constexpr uint16_t kBonusOpcodeInvisible = 20, kBonusOpcodeMirrorImages = 159;
constexpr uint8_t kBonusMostImages = 8;

void BonusAddStat(CGameSprite& target, int16_t nStat, int64_t n)
{
    CDerivedStats& derived = target.GetDerivedStats();
    derived.SetStat(nStat, SaturateTo<int32_t>(int64_t(derived.GetStat(nStat)) + n));
}

// Several effects of one kind count once a pass: the first sets the
// marker, the others find it.
bool BonusTakeMarker(CGameSprite& target, uint32_t dwMarker)
{
    uint32_t& dwState = target.GetDerivedStats().m_generalState;
    if ((dwState & dwMarker) != 0)
        return false;
    dwState |= dwMarker;
    return true;
}

int8_t BonusSignedLowByte(const CGameEffect& effect)
{
    return int8_t(uint8_t(effect.GetParam1()));
}

// Better damage and to-hit, the to-hit value and saves going down.
void BonusAddFighting(CGameSprite& target, int32_t p, bool bSaves)
{
    BonusAddStat(target, kBonusStatDamageBonus, p);
    BonusAddStat(target, kBonusStatToHit, -p);
    if (bSaves)
        for (int16_t n = kBonusStatSaveFirst; n <= kBonusStatSaveLast; n++)
            BonusAddStat(target, n, -p);
}

// Whether the field that the second parameter names matches the first.
bool BonusHoldMatches(const CGameSprite& target, uint32_t nField, uint32_t nWanted)
{
    const CObjectSpecifier type = target.GetAIType();
    switch (nField) {
    case 2: return type.GetEnemyAlly() == nWanted;
    case 3: return type.GetGeneral() == nWanted;
    case 4: return type.GetRace() == nWanted;
    case 5: {
        uint8_t nFirst = 0, nSecond = 0;
        type.SplitMultiClass(nFirst, nSecond);
        uint8_t nClass = type.GetClass();
        if (nFirst != nSecond && !type.MatchClass(nSecond))
            nClass = nFirst;
        return nClass == nWanted;
    }
    case 6: return type.GetSpecific() == nWanted;
    case 7: return type.GetGender() == nWanted;
    case 8: {
        const uint8_t nAlignment = type.GetAlignment();
        if (nAlignment == nWanted)
            return true;
        if (nWanted >= 1 && nWanted <= 3)
            return (nAlignment & 0x0F) == nWanted;
        if (nWanted == 0x10 || nWanted == 0x20 || nWanted == 0x30)
            return (nAlignment & 0xF0) == nWanted;
        return false;
    }
    case 9: return target.GetKitRaw() == nWanted;
    default: return true;
    }
}

// Whether the game lets non-detection keep a creature hidden: no scripted
// sequence runs and the world screen holds no action over.
bool BonusHidingHolds()
{
    CVisGame* pGame = Game();
    if (pGame != nullptr && pGame->GetGameMode().m_nSequenceCountdown > 0)
        return false;
    CScreenWorld* pWorld = WorldScreen();
    return pWorld == nullptr || !pWorld->IsActionHeld();
}

}  // namespace

int32_t CGameEffectNonCumulativeAid::ApplyEffect(CGameSprite& target)
{
    if (target.GetBaseStats().m_hitPoints <= 0 || !BonusTakeMarker(target, kBonusMarkAid))
        return 1;
    const int8_t p = BonusSignedLowByte(*this);
    BonusAddFighting(target, p, true);
    CEffectRecord& record = GetRecord();
    if (record.m_nFirstApply != 0) {
        // Rolled once and kept in the record, so that a reload rolls no more.
        record.m_nFirstApply = 0;
        int64_t nRoll = 0;
        for (int i = 0; i < p; i++)
            nRoll += 1 + RandomRange(8);
        SetParam2(uint32_t(nRoll));
        int16_t& nHitPoints = target.GetBaseStats().m_hitPoints;
        nHitPoints = SaturateTo<int16_t>(int64_t(nHitPoints) + nRoll);
    }
    BonusAddStat(target, kBonusStatMaxHitPoints, int32_t(GetParam2()));
    return 1;
}

int32_t CGameEffectNonCumulativeBless::ApplyEffect(CGameSprite& target)
{
    if (!BonusTakeMarker(target, kBonusMarkBless))
        return 1;
    BonusAddFighting(target, BonusSignedLowByte(*this), false);
    CEffectRecord& record = GetRecord();
    if (record.m_nFirstApply != 0) {
        // Heart once per blessing, within the morale's own range.
        record.m_nFirstApply = 0;
        uint8_t& nMorale = target.GetBaseStats().m_morale;
        nMorale = uint8_t(std::min<int32_t>(kBonusMoraleHighest, int32_t(nMorale) + uint8_t(GetParam1())));
    }
    return 1;
}

int32_t CGameEffectNonCumulativeChant::ApplyEffect(CGameSprite& target)
{
    if (BonusTakeMarker(target, kBonusMarkChant))
        BonusAddStat(target, kBonusStatLuck, BonusSignedLowByte(*this));
    return 1;
}

int32_t CGameEffectNonCumulativeDrawUponHolyMight::ApplyEffect(CGameSprite& target)
{
    if (!BonusTakeMarker(target, kBonusMarkHolyMight))
        return 1;
    const uint8_t p = uint8_t(GetParam1());
    BonusAddStat(target, kBonusStatStrength, p);
    BonusAddStat(target, kBonusStatConstitution, p);
    BonusAddStat(target, kBonusStatDexterity, p);
    return 1;
}

int32_t CGameEffectNonCumulativeLuck::ApplyEffect(CGameSprite& target)
{
    if (BonusTakeMarker(target, kBonusMarkLuck))
        BonusAddStat(target, kBonusStatLuck, BonusSignedLowByte(*this));
    return 1;
}

int32_t CGameEffectNonCumulativeChantBad::ApplyEffect(CGameSprite& target)
{
    if (BonusTakeMarker(target, kBonusMarkChantBad))
        BonusAddStat(target, kBonusStatLuck, -BonusSignedLowByte(*this));
    return 1;
}

int32_t CGameEffectTranslucent::ApplyEffect(CGameSprite& target)
{
    target.GetDerivedStats().SetStat(kBonusStatTranslucency, uint8_t(GetParam1()));
    return 1;
}

int32_t CGameEffectHoldCreature::ApplyEffect(CGameSprite& target)
{
    if ((target.GetBaseStats().m_generalState & CGameSprite::kStateDead) != 0)
        return 1;
    if (GetParam1() == 0 || BonusHoldMatches(target, GetParam2(), GetParam1())) {
        target.GetDerivedStats().SetStat(CGameSprite::kStatHeld, 1);
        target.GetDerivedStats().m_generalState |= kBonusStateHeld;
    }
    return 1;
}

int32_t CGameEffectImmunityToWeapon::ApplyEffect(CGameSprite& target)
{
    constexpr uint32_t kAny = 0xFFFFFFFF;
    struct CRow {
        uint32_t nValues, nMask, nMaxLevel;
    };
    static constexpr CRow kRows[] = {
        {0, 0, 0}, {0x40, 0x40, kAny}, {0, 0x40, kAny}, {0x100, 0x100, kAny}, {0, 0x100, kAny}, {0, 0x100, 0},
        {0x2, 0x2, kAny}, {0, 0x2, kAny}, {0x10, 0x10, kAny}, {0, 0x10, kAny}, {0x200, 0x200, kAny},
        {0, 0x200, kAny},
    };
    CWeaponImmunity entry;
    if (GetParam2() < std::size(kRows)) {
        const CRow& row = kRows[GetParam2()];
        entry.m_nFlagValues = row.nValues;
        entry.m_nFlagMask = row.nMask;
        entry.m_nMaxLevel = GetParam2() == 0 ? GetParam1() : row.nMaxLevel;
    }
    target.GetDerivedStats().m_weaponImmunities.push_back(entry);
    return 1;
}

int32_t CGameEffectMovementRate::ApplyEffect(CGameSprite& target)
{
    CGameAnimation& animation = target.GetAnimation();
    const uint8_t nNormal = animation.GetMoveScaleDefault();
    if (nNormal == 0)
        return 1;
    switch (GetParam2()) {
    case 0:
        animation.SetMoveScale(uint8_t(animation.GetMoveScale() + GetParam1()));
        break;
    case 1:
        animation.SetMoveScale(uint8_t(GetParam1()));
        break;
    case 2:
        animation.SetMoveScale(uint8_t(int32_t(nNormal) * int16_t(GetParam1()) / 100));
        break;
    default:
        break;
    }
    return 1;
}

int32_t CGameEffectConfusion::ApplyEffect(CGameSprite& target)
{
    target.GetDerivedStats().m_generalState |= kBonusStateConfused;
    if (GetTimingMode() == 1) {
        target.GetBaseStats().m_generalState |= kBonusStateConfused;
        target.ClearActions(false);
        SetDone(true);
    }
    return 1;
}

int32_t CGameEffectVisible::ApplyEffect(CGameSprite& target)
{
    if ((target.GetTempStats().m_generalState & kBonusStateNonDetection) != 0 && BonusHidingHolds()) {
        SetDone(true);
        return 1;
    }
    constexpr uint32_t dwHidden = kBonusStateInvisible | kBonusStateImprovedInvisible;
    target.GetBaseStats().m_generalState &= ~dwHidden;
    target.GetDerivedStats().m_generalState &= ~dwHidden;
    for (CGameEffectList* pList : {&target.GetTimedEffectList(), &target.GetEquippedEffectList()})
        pList->RemoveEffects(target, kBonusOpcodeInvisible, pList->GetCurrentPosition(), CGameEffectList::kAnyParam2,
                             nullptr, false);
    SetDone(true);
    return 1;
}

int32_t CGameEffectMirrorImage::ApplyEffect(CGameSprite& target)
{
    const int64_t nImages = int64_t(target.GetDerivedStats().GetStat(kBonusStatArcaneLevelBonus)) + 2 +
                            GetRecord().m_nCastingLevel / 3;
    std::unique_ptr<CItemEffectRecord> pRecord(MakeItemEffectRecord());
    pRecord->m_nOpcode = kBonusOpcodeMirrorImages;
    pRecord->m_nParam1 = uint32_t(std::clamp<int64_t>(nImages, 0, kBonusMostImages));
    CGameEffect* pImages =
        CGameEffect::DecodeEffect(*pRecord, target.GetPosition(), target.GetId(), GetTargetPoint(), -1);
    if (pImages != nullptr) {
        CEffectRecord& images = pImages->GetRecord();
        images.m_nCastingLevel = GetRecord().m_nCastingLevel;
        images.m_nSchool = GetRecord().m_nSchool;
        images.m_nSecondaryType = GetRecord().m_nSecondaryType;
        PostSpriteMessage(new CMessageAddEffect(pImages, target.GetId(), target.GetId()));
    }
    SetDone(true);
    return 1;
}
