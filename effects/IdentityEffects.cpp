// The effects that change who a creature is and how it looks: animation,
// sex, alignment, any field of its specifiers, its script, name and
// portraits, and the sparkle shown on it.
//
// A creature has three specifiers: the live one, the first saved one and
// the record's. Every build starts the first two again from the record's,
// so a lasting change is made on every build and a permanent one (timing
// 1) also goes into the record's specifier. The animation and portrait
// changes are told to the other players of a session.

#include "effects/GameEffectClasses.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>

#include "animation/CreatureAnimation.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/SpriteEffectPass.h"
#include "effects/GameEffectList.h"
#include "game/ClassParts.h"
#include "messages/CreatureMessages.h"
#include "messages/GameMessages.h"
#include "projectile/GameSparkle.h"
#include "script/ObjectPattern.h"
#include "script/Script.h"

namespace {

constexpr uint16_t kIdentityFemaleBit = 0x10;     // in a character animation's id
constexpr uint8_t kIdentityMale = 1, kIdentityFemale = 2;
constexpr uint8_t kIdentityFlyingMove = 2;       // the movement kind that keeps off the search map
constexpr uint16_t kIdentitySparkleStreams = 4, kIdentitySparkleRepeat = 2, kIdentitySparkleBurst = 25;
constexpr uint8_t kIdentitySparkleList = 1;

bool IsCharacterBody(uint16_t nId)
{
    const uint16_t nFamily = nId & 0xF000;
    return nFamily == 0x5000 || nFamily == 0x6000;
}

uint8_t GenderOfAnimation(uint16_t nId)
{
    return (nId & kIdentityFemaleBit) != 0 ? kIdentityFemale : kIdentityMale;
}

CPoint IdentityCellOf(const CPoint& pt)
{
    return CPoint(pt.x / 16, pt.y / 12);
}

// The copies an identity effect edits: the live and first saved specifiers
// and the record's.
struct CIdentityTypes {
    explicit CIdentityTypes(const CGameSprite& c)
        : live(c.GetAIType()), first(c.GetStoredAIType()), record(c.GetStoredAIType2())
    {
    }
    void WriteBack(CGameSprite& c) const
    {
        c.SetAITypeEx(live, false, false);
        c.SetStoredAITypes(first, record);
    }
    CObjectSpecifier live, first, record;
};

// Changes one field in the live and first saved copies, and with bRecord
// in the record's too.
template <class F>
void ChangeIdentity(CGameSprite& c, bool bRecord, F change)
{
    CIdentityTypes types(c);
    change(types.live);
    change(types.first);
    if (bRecord)
        change(types.record);
    types.WriteBack(c);
}

// The animation of the id in the creature's colours and facing, its worn
// items' looks taken off and put on again; the players are told.
void SwapIdentityAnimation(CGameSprite& c, uint16_t nId)
{
    c.UnequipAll(true);
    c.GetAnimation().SetAnimationType(nId, c.GetBaseColors(), c.GetFacing());
    c.GetAnimation().SetSequence(c.GetCurrentSequence());
    c.EquipAll(true);
    PostSpriteMessage(new CMessageSetAnimation(nId, c.GetId(), c.GetId()));
}

// The sex change's swap: a creature lying dead or asleep is stood in the
// ready sequence and laid down again in the new body.
void SwapSexAnimation(CGameSprite& c, uint16_t nId)
{
    const int16_t nSequence = int16_t(c.GetCurrentSequence());
    const uint8_t nMoveScale = c.GetAnimation().GetMoveScale();
    SwapIdentityAnimation(c, nId);
    if (nSequence == CGameSprite::kSeqDie || nSequence == CGameSprite::kSeqSleep) {
        c.SetSequence(CGameSprite::kSeqReady);
        c.SetSequence(nSequence);
    }
    c.GetAnimation().SetMoveScale(nMoveScale);
}

uint8_t ReversedAlignment(uint8_t n)
{
    switch (n) {
    case 0x11: return 0x33;
    case 0x33: return 0x11;
    case 0x12: return 0x32;
    case 0x32: return 0x12;
    case 0x13: return 0x31;
    case 0x31: return 0x13;
    case 0x21: return 0x23;
    case 0x23: return 0x21;
    case 0x22: return 0x22;
    default: return 0;
    }
}

void PostPortraitChange(const CGameSprite& c, bool bLarge, const CResRef& resRef)
{
    if (bLarge)
        PostSpriteMessage(new CMessageSetLargePortrait(resRef, c.GetId(), c.GetId()));
    else
        PostSpriteMessage(new CMessageSetSmallPortrait(resRef, c.GetId(), c.GetId()));
}

void SetPortraitOfSize(CGameSprite& c, bool bLarge, const CResRef& resRef)
{
    if (bLarge)
        c.SetPortraitLarge(resRef);
    else
        c.SetPortraitSmall(resRef);
}

}  // namespace

// ---- Animation ----

void CGameEffectAnimationChange::OnAddSpecific(CGameSprite& target)
{
    (void)target;
    if (GetParam2() != 1)
        return;
    if (const CGameSprite* pSource = class_parts::FindCreature(GetSourceId()))
        SetParam1(pSource->GetBaseAnimationId());
}

int32_t CGameEffectAnimationChange::ApplyEffect(CGameSprite& target)
{
    if (GetParam2() == 2) {
        SetDone(true);
        for (CGameEffectList* pList : {&target.GetEquippedEffectList(), &target.GetTimedEffectList()})
            pList->RemoveEffects(target, GetOpcode(), pList->GetCurrentPosition());
    }
    target.RequestColorSync(1);
    const uint16_t nNew = uint16_t(GetParam1());
    if (GetTimingMode() == kTimingPermanent) {
        target.SetBaseAnimationId(nNew);
        SetDone(true);
    } else {
        SetDone(false);
    }
    CGameAnimation& animation = target.GetAnimation();
    if (animation.GetAnimationId() == nNew)
        return 1;

    target.SetSequence(CGameSprite::kSeqReady);
    CEffectRecord& record = GetRecord();
    if (record.m_nFirstApply != 0) {
        // The new footprint, read once from an animation made only for it.
        record.m_nFirstApply = 0;
        std::unique_ptr<CCreatureAnimation> pProbe(
            CCreatureAnimation::Create(nNew, target.GetBaseColors(), target.GetFacing()));
        record.m_nParam3 = pProbe != nullptr ? pProbe->GetPersonalSpace() : animation.GetPersonalSpace();
    }
    const uint8_t nOldSpace = animation.GetPersonalSpace();
    const bool bFootprint = nOldSpace != record.m_nParam3;
    if (bFootprint && target.GetPath() != nullptr)
        PostSpriteMessage(new CMessageClearPath(target.GetId(), target.GetId()));
    target.UnequipAll(true);
    const bool bInArea = target.GetArea() != nullptr;
    const CPoint cell = IdentityCellOf(target.GetPosition());
    if (bFootprint && bInArea && animation.GetMoveType() != kIdentityFlyingMove)
        target.RemoveFromSearchMap(cell, target.GetAIType().GetEnemyAlly(), nOldSpace);
    animation.SetAnimationType(nNew, target.GetBaseColors(), target.GetFacing());
    animation.SetSequence(target.GetCurrentSequence());
    if (bFootprint && bInArea && animation.GetMoveType() != kIdentityFlyingMove)
        target.AddToSearchMap(cell);
    target.EquipAll(true);
    // A walk to where it stands drops the route planned for the old body.
    target.SetPathTo(target.GetPosition(), 0);
    PostSpriteMessage(new CMessageSetAnimation(nNew, target.GetId(), target.GetId()));
    return 1;
}

// ---- Sex ----

int32_t CGameEffectSexChange::ApplyEffect(CGameSprite& target)
{
    uint16_t nId = target.GetBaseAnimationId();
    if (!IsCharacterBody(nId)) {
        SetDone(true);
        return 1;
    }
    CEffectRecord& record = GetRecord();
    if (record.m_nFirstApply != 0)
        record.m_nFirstApply = 0;
    else
        SetRebuildRequest(false);
    target.RequestColorSync(1);
    const bool bPermanent = GetTimingMode() == kTimingPermanent;
    CIdentityTypes types(target);
    switch (GetParam2()) {
    case 0: {
        // Statistic 192 marks a toggle made in this build: a second toggle
        // finds the creature turned already and leaves it so.
        uint32_t& nToggled = target.GetDerivedStats().m_stat192;
        if (nToggled != 0)
            return 1;
        nToggled = 1;
        nId ^= kIdentityFemaleBit;
        types.live.SetGender(GenderOfAnimation(nId));
        types.first.SetGender(GenderOfAnimation(nId));
        if (bPermanent) {
            types.record.SetGender(GenderOfAnimation(nId));
            target.SetBaseAnimationId(nId);
            SetDone(true);
        }
        break;
    }
    case 1: {
        const uint8_t nGender = uint8_t(GetParam1());
        if (nGender == kIdentityMale)
            nId &= uint16_t(~kIdentityFemaleBit);
        else if (nGender == kIdentityFemale)
            nId |= kIdentityFemaleBit;
        types.live.SetGender(nGender);
        types.first.SetGender(nGender);
        if (bPermanent) {
            types.record.SetGender(nGender);
            target.SetBaseAnimationId(nId);
            SetDone(true);
        }
        break;
    }
    default:
        break;
    }
    types.WriteBack(target);
    // Rebuilt on every build: only a change of body is made and told.
    if (target.GetAnimation().GetAnimationId() != nId)
        SwapSexAnimation(target, nId);
    return 1;
}

void CGameEffectSexChange::OnRemove(CGameSprite& target)
{
    // Only a character's animation tells its sex: any other creature was
    // never changed, and keeps its gender.
    const uint16_t nId = target.GetBaseAnimationId();
    if (!IsCharacterBody(nId))
        return;
    const uint8_t nGender = GenderOfAnimation(nId);
    ChangeIdentity(target, false, [nGender](CObjectSpecifier& type) { type.SetGender(nGender); });
    if (target.GetAnimation().GetAnimationId() != nId)
        SwapSexAnimation(target, nId);
}

// ---- Alignment and the specifier's fields ----

int32_t CGameEffectAlignmentReversal::ApplyEffect(CGameSprite& target)
{
    const bool bPermanent = GetTimingMode() == kTimingPermanent;
    ChangeIdentity(target, bPermanent,
                   [](CObjectSpecifier& type) { type.SetAlignment(ReversedAlignment(type.GetAlignment())); });
    SetDone(bPermanent);
    return 1;
}

int32_t CGameEffectAlignmentChange::ApplyEffect(CGameSprite& target)
{
    const bool bPermanent = GetTimingMode() == kTimingPermanent;
    const uint8_t nAlignment = uint8_t(GetParam2());
    ChangeIdentity(target, bPermanent, [nAlignment](CObjectSpecifier& type) { type.SetAlignment(nAlignment); });
    SetDone(bPermanent);
    return 1;
}

int32_t CGameEffectAIChange::ApplyEffect(CGameSprite& target)
{
    using FSetter = void (CObjectSpecifier::*)(uint8_t);
    static constexpr FSetter kFields[] = {
        &CObjectSpecifier::SetEnemyAlly, &CObjectSpecifier::SetGeneral,  &CObjectSpecifier::SetRace,
        &CObjectSpecifier::SetClass,     &CObjectSpecifier::SetSpecific, &CObjectSpecifier::SetGender,
        &CObjectSpecifier::SetAlignment,
    };
    const uint32_t nField = GetParam2();
    if (nField >= std::size(kFields))
        return 1;
    const bool bPermanent = GetTimingMode() == kTimingPermanent;
    const uint8_t nValue = uint8_t(GetParam1());
    const FSetter set = kFields[nField];
    ChangeIdentity(target, bPermanent, [set, nValue](CObjectSpecifier& type) { (type.*set)(nValue); });
    if (bPermanent)
        SetDone(true);
    return 1;
}

// ---- Script, name and portraits ----

int32_t CGameEffectSetAIScript::ApplyEffect(CGameSprite& target)
{
    const CResRef resRef = GetResRef();
    if (!resRef.IsEmpty())
        target.SetScript(int16_t(GetParam2()), new CScript(resRef));
    SetDone(true);
    return 1;
}

int32_t CGameEffectName::ApplyEffect(CGameSprite& target)
{
    target.GetBaseStats().m_nameStrref = GetParam1();
    SetDone(true);
    return 1;
}

int32_t CGameEffectPortrait::ApplyEffect(CGameSprite& target)
{
    const bool bLarge = GetParam2() == 1;
    if (GetParam2() <= 1) {
        CEffectRecord& record = GetRecord();
        CResRef saved;
        saved.CopyResRef(reinterpret_cast<const uint8_t*>(record.m_resRef2));
        // The first change keeps what the creature had, for the end.
        if (saved.IsEmpty()) {
            saved = bLarge ? target.GetPortraitLarge() : target.GetPortraitSmall();
            saved.GetResRef(reinterpret_cast<uint8_t*>(record.m_resRef2));
        }
        // Made again on every build: only a change is told.
        const CResRef resRef = GetResRef();
        if ((bLarge ? target.GetPortraitLarge() : target.GetPortraitSmall()) != resRef) {
            SetPortraitOfSize(target, bLarge, resRef);
            PostPortraitChange(target, bLarge, resRef);
        }
    }
    SetDone(GetTimingMode() == kTimingPermanent);
    return 1;
}

void CGameEffectPortrait::OnRemove(CGameSprite& target)
{
    if (GetTimingMode() == kTimingPermanent || GetParam2() > 1)
        return;
    const bool bLarge = GetParam2() == 1;
    CResRef saved;
    saved.CopyResRef(reinterpret_cast<const uint8_t*>(GetRecord().m_resRef2));
    SetPortraitOfSize(target, bLarge, saved);
    PostPortraitChange(target, bLarge, saved);
}

// ---- Sparkle ----

int32_t CGameEffectSparkle::ApplyEffect(CGameSprite& target)
{
    SetDone(true);
    CGameArea* pArea = target.GetArea();
    const uint16_t nKind = uint16_t(GetParam2());
    if (pArea == nullptr || (nKind != 1 && nKind != 3))
        return 1;
    const int16_t nColor = int16_t(GetParam1());
    CGameSparkle* pSparkle;
    if (nKind == 1) {
        pSparkle = new CGameSparkle(nColor, kIdentitySparkleStreams, kIdentitySparkleBurst);
        pSparkle->SetStreamSource(GetSourcePoint());
    } else {
        const int64_t nLeft = int64_t(GetDuration()) - int64_t(WorldTime());
        pSparkle = new CGameSparkle(nColor, kIdentitySparkleRepeat, uint16_t(std::clamp<int64_t>(nLeft, 0, UINT16_MAX)));
    }
    CRect rFrame;
    CPoint ptCenter;
    target.GetAnimation().GetCurrentFrameRect(rFrame, ptCenter, 0);
    const int32_t nHeight = (rFrame.bottom - rFrame.top) * 8 / 10;
    const CPoint pos = target.GetPosition();
    pSparkle->AddToArea(pArea, CPoint(pos.x, pos.y + 1), nHeight, kIdentitySparkleList);
    return 1;
}
