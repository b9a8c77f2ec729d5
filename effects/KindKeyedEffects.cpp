// Effects that act only against a kind of creature (one field of an object
// specifier) or a kind of item: holds, bonuses and protections against the
// kind, and items forbidden by name or type. The entries they write live
// one effect pass, as every entry of the statistics being built.

#include "effects/GameEffectClasses.h"
#include "effects/KindTest.h"

#include <memory>
#include <utility>

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "creature/SpriteEffectPass.h"
#include "game/GameOptions.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "resource/Res.h"

namespace {

constexpr uint32_t kStateDeadBit = 0x800;
constexpr uint32_t kStateHeldBit = 0x20;
constexpr uint32_t kIconHeld = 13;
constexpr int32_t kTextHeld = 14102;
constexpr uint32_t kKindTextColor = 0xBED7D7;
constexpr uint32_t kEffectTextHolds = 0x8;      // the effect-text option bit of these lines
constexpr uint16_t kOpcodePulse = 50;
constexpr uint32_t kPulseColour = 0x5DC6ED00, kPulseCycle = 0x2D0000;
constexpr int32_t kProtectionValue = 2;

bool AlignmentMatches(uint8_t nAlignment, uint32_t nWanted)
{
    if (nWanted == 0 || nAlignment == nWanted)
        return true;
    if (nWanted >= 1 && nWanted <= 3)
        return (nAlignment & 0x0F) == nWanted;
    if (nWanted == 0x10 || nWanted == 0x20 || nWanted == 0x30)
        return (nAlignment & 0xF0) == nWanted;
    return false;
}

// The class a multi-class is held to: its second part only where it counts
// as that class, else its first.
uint8_t ClassOfKind(const CObjectSpecifier& who)
{
    uint8_t nFirst = who.GetClass(), nSecond = who.GetClass();
    who.SplitMultiClass(nFirst, nSecond);
    if (nFirst != nSecond && !who.MatchClass(nSecond))
        return nFirst;
    return who.GetClass();
}

}  // namespace

bool IsCreatureOfKind(const CGameSprite& target, uint32_t nField, uint32_t nValue)
{
    const CObjectSpecifier who = target.GetAIType();
    auto Is = [nValue](uint32_t nHeld) { return nValue == 0 || nHeld == nValue; };
    switch (nField) {
    case 2: return Is(who.GetEnemyAlly());
    case 3: return Is(who.GetGeneral());
    case 4: return Is(who.GetRace());
    case 5: return Is(ClassOfKind(who));
    case 6: return Is(who.GetSpecific());
    case 7: return Is(who.GetGender());
    case 8: return AlignmentMatches(who.GetAlignment(), nValue);
    case 9: return Is(target.GetKitRaw());
    default: return false;
    }
}

namespace {

bool IsAlive(const CGameSprite& target)
{
    return (const_cast<CGameSprite&>(target).GetBaseStats().m_generalState & kStateDeadBit) == 0;
}

// A specifier matching anything but the one field.
CObjectSpecifier KindSpecifier(uint32_t nField, uint32_t nValue)
{
    CObjectSpecifier specifier(0, 0, 0, 0, 0, 0, 0, -1);
    const auto n = uint8_t(nValue);
    switch (nField) {
    case 2: specifier.SetEnemyAlly(n); break;
    case 3: specifier.SetGeneral(n); break;
    case 4: specifier.SetRace(n); break;
    case 5: specifier.SetClass(n); break;
    case 6: specifier.SetSpecific(n); break;
    case 7: specifier.SetGender(n); break;
    case 8: specifier.SetAlignment(n); break;
    default: break;
    }
    return specifier;
}

void AppendBonus(CSelectiveBonusList& list, const CGameEffect& effect, int32_t nValue)
{
    CSelectiveBonus entry;
    entry.m_type = KindSpecifier(effect.GetParam2(), effect.GetParam1());
    entry.m_nValue = nValue;
    list.push_back(entry);
}

}  // namespace

int32_t CGameEffect175::ApplyEffect(CGameSprite& target)
{
    if (!IsAlive(target) || !IsCreatureOfKind(target, GetParam2(), GetParam1()))
        return 1;
    CDerivedStats& stats = target.GetDerivedStats();
    stats.SetStat(CGameSprite::kStatHeld, 1);
    stats.m_generalState |= kStateHeldBit;
    target.AddPortraitIcon(kIconHeld);
    return 1;
}

void CGameEffect175::DisplayString(CGameSprite& target)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr || (pGame->GetOptions().m_nEffectTextLevel & kEffectTextHolds) == 0)
        return;
    if (!IsAlive(target) || !IsCreatureOfKind(target, GetParam2(), GetParam1()))
        return;
    PostSpriteMessage(new CMessageDisplayText(target.GetNameStrRef(), kTextHeld, target.GetNameColor(),
                                              kKindTextColor, -1, target.GetId(), target.GetId()));
    CItemEffectRecord record;
    InitItemEffect(record, kOpcodePulse);
    record.m_nParam1 = kPulseColour;
    record.m_nParam2 = kPulseCycle;
    const CPoint ptTarget = GetTargetPoint();
    target.AddEffect(CGameEffect::DecodeEffect(record, target.GetPosition(), target.GetId(), ptTarget, -1), 1, 1, 1);
}

int32_t CGameEffect178::ApplyEffect(CGameSprite& target)
{
    AppendBonus(target.GetDerivedStats().m_toHitBonuses, *this, int32_t(GetRecord().m_nParam3));
    return 1;
}

int32_t CGameEffect179::ApplyEffect(CGameSprite& target)
{
    AppendBonus(target.GetDerivedStats().m_damageBonuses, *this, int32_t(GetRecord().m_nParam3));
    return 1;
}

int32_t CGameEffect219::ApplyEffect(CGameSprite& target)
{
    AppendBonus(target.GetDerivedStats().m_saveBonuses, *this, kProtectionValue);
    return 1;
}

int32_t CGameEffect180::ApplyEffect(CGameSprite& target)
{
    CDerivedStats& stats = target.GetDerivedStats();
    CItemRestrictionByResRef entry;
    entry.m_item = GetResRef();
    entry.m_nValue = GetParam1();
    (GetParam2() == 0 ? stats.m_itemRestrictions1 : stats.m_itemRestrictions5).push_back(std::move(entry));
    return 1;
}

int32_t CGameEffect181::ApplyEffect(CGameSprite& target)
{
    CDerivedStats& stats = target.GetDerivedStats();
    CItemRestrictionByType entry;
    entry.m_nType = GetParam1();
    entry.m_nValue = GetParam2();
    (GetParam2() == 0 ? stats.m_itemRestrictions2 : stats.m_itemRestrictions6).push_back(std::move(entry));
    return 1;
}

namespace {

constexpr uint32_t kCarrierPassed = 1;  // record word 0x58: the carried effect's resistance held

// The effect of the effect file of that name; null without one.
CGameEffect* EffectOfFile(const CResRef& name)
{
    CResHelper<RES_TYPE_EFF> file;
    file.SetResRef(name);
    return file.CreateEffect();
}

}  // namespace

bool IsCreatureOfSpecifiedKind(const CGameSprite& target, uint32_t nField, uint32_t nValue)
{
    if (nField != 2)
        return IsCreatureOfKind(target, nField, nValue);
    CObjectSpecifier pattern(0, 0, 0, 0, 0, 0, 0, -1);
    pattern.SetEnemyAlly(uint8_t(nValue));
    return target.GetAIType().Matches(pattern, false, false, false);
}

namespace {

void UndoCarried(const CGameEffect& carrier, CGameSprite& target)
{
    std::unique_ptr<CGameEffect> pCarried(EffectOfFile(carrier.GetResRef()));
    if (pCarried != nullptr)
        pCarried->OnRemove(target);
}

}  // namespace

int32_t CGameEffect177::ApplyEffect(CGameSprite& target)
{
    if (!IsCreatureOfSpecifiedKind(target, GetParam2(), GetParam1())) {
        SetDone(true);
        return 1;
    }
    ApplyCarriedEffect(*this, target, true);
    return 1;
}

void ApplyCarriedEffect(CGameEffect& carrier, CGameSprite& target, bool bResistanceTest)
{
    std::unique_ptr<CGameEffect> pCarried(EffectOfFile(carrier.GetResRef()));
    if (pCarried == nullptr)
        return;
    CEffectRecord& carried = pCarried->GetRecord();
    pCarried->SetSourcePoint(carrier.GetSourcePoint());
    pCarried->SetSourceId(carrier.GetSourceId(), carrier.GetSecondObjectId());
    pCarried->SetTargetPoint(carrier.GetTargetPoint().x, carrier.GetTargetPoint().y);
    pCarried->SetDuration(carrier.GetDuration());
    pCarried->SetTiming(carrier.GetTimingMode());
    carried.m_nFirstApply = carrier.GetRecord().m_nFirstApply;
    if (bResistanceTest && carrier.GetRecord().m_nParam3 == 0) {
        // The test writes its report bits into the creature's round rolls.
        uint8_t* r = const_cast<uint8_t*>(target.GetRoundRolls());
        if (!pCarried->CheckSaveAndResistance(target, r, r + 1, r + 2, r + 3, r + 4, r + 5, r + 6)) {
            carrier.SetDone(true);
            return;
        }
        carrier.GetRecord().m_nParam3 = kCarrierPassed;
    }
    pCarried->ApplyEffect(target);
    if (pCarried->IsDone())
        carrier.SetDone(true);
    carrier.GetRecord().m_nFirstApply = carried.m_nFirstApply;
}

void CGameEffect177::OnRemove(CGameSprite& target)
{
    UndoCarried(*this, target);
}

void CGameEffect283::OnRemove(CGameSprite& target)
{
    UndoCarried(*this, target);
}

int32_t CGameEffect182::ApplyEffect(CGameSprite& target)
{
    CItemRestrictionByResRef entry;
    entry.m_item = GetResRef();
    entry.m_nValue = uint32_t(-1);
    CResRef file;
    file.CopyResRef(reinterpret_cast<const uint8_t*>(GetRecord().m_resRef2));
    entry.m_effect = CEffectCopy(EffectOfFile(file));
    target.GetDerivedStats().m_itemRestrictions3.push_back(std::move(entry));
    return 1;
}

int32_t CGameEffect183::ApplyEffect(CGameSprite& target)
{
    CItemRestrictionByType entry;
    entry.m_nType = GetParam2();
    entry.m_nValue = GetParam1();
    entry.m_effect = CEffectCopy(EffectOfFile(GetResRef()));
    target.GetDerivedStats().m_itemRestrictions4.push_back(std::move(entry));
    return 1;
}
