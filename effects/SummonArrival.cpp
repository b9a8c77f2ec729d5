#include "effects/SummonArrival.h"

#include "creature/GameSprite.h"
#include "creature/SpriteEffectPass.h"
#include "area/GameArea.h"
#include "area/SearchMap.h"
#include "effects/GameEffect.h"
#include "foundation/Geometry.h"
#include "messages/GameMessages.h"
#include "projectile/Projectile.h"
#include "projectile/VEFObject.h"
#include "resource/ResRef.h"

namespace {

constexpr uint16_t kArrivalHoldOpcode = 271;
constexpr uint16_t kArrivalFlashOpcode = 215;
constexpr uint16_t kArrivalFlashTiming = 7;  // waits for its start, then stays
constexpr const char* kArrivalFlash = "SPGFLSH1";
// Without an arrival of its own a creature comes in a burst.
constexpr uint16_t kArrivalBurstNumber = 144;
constexpr int32_t kArrivalBurstValue = 30;
// The arrival's visual is drawn with the creature, at its height.
constexpr uint16_t kArrivalVisualHeight = 0x20;

// How long an arrival holds the creature and when, counted from the same
// moment, its flash starts (ticks). The flash comes a few ticks before the
// hold ends, so that the creature is seen as the animation closes.
struct CArrivalTiming {
    const char* m_pszName;  // the arrival's name
    uint32_t m_nHold;       // ticks the hold lasts
    uint32_t m_nFlash;      // ticks to the flash; 0 none
};
constexpr CArrivalTiming kArrivalTimings[] = {
    {"SPPLANAR", 28, 23}, {"SPPORTAL", 20, 15}, {"SPRAISED", 48, 43}, {"SPMONSUM", 28, 23},
    {"SPANISUM", 30, 25}, {"SPWOOD", 45, 40},   {"SPSUMGTE", 90, 85}, {"SPSUMPLN", 10, 7},
    {"SPSUMDPL", 10, 7},  {"SPSUMP", 25, 22},   {"SPSPEV", 9, 6},     {"NONE", 0, 0},
};
constexpr CArrivalTiming kArrivalOther = {"", 30, 27};

const CArrivalTiming& ArrivalTimingOf(const CResRef& name)
{
    for (const CArrivalTiming& timing : kArrivalTimings) {
        if (name == timing.m_pszName)
            return timing;
    }
    return kArrivalOther;
}

// A new effect of the opcode from the creature itself, at its position.
CGameEffect* MakeArrivalEffect(const CGameSprite& creature, uint16_t nOpcode)
{
    CItemEffectRecord record;
    InitItemEffect(record, nOpcode);
    CGameEffect* pEffect = CGameEffect::DecodeEffect(record, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
    if (pEffect == nullptr)
        return nullptr;
    pEffect->SetSourcePoint(creature.GetPosition());
    pEffect->SetSourceId(creature.GetId(), -1);
    return pEffect;
}

// The burst a creature without an arrival name comes in, here and for the
// other players.
void FireArrivalBurst(CGameSprite& creature, CGameArea& area)
{
    CProjectile* pBurst = CProjectile::DecodeProjectile(kArrivalBurstNumber, &creature);
    if (pBurst == nullptr)
        return;
    PostSpriteMessage(new CMessageFireProjectile(pBurst->GetProjectileType(), creature.GetId(), CPoint(0, 0),
                                                 kArrivalBurstValue, creature.GetId(), creature.GetId()));
    const CPoint& pt = creature.GetPosition();
    pBurst->Fire(&area, creature.GetId(), creature.GetId(), pt.x, pt.y, pBurst->GetTargetHeight(&creature), 0);
}

}  // namespace

void StartSummoningAnimation(const CResRef& name, const CPoint& cell, CGameSprite* pCreature, CGameArea* pArea)
{
    if (pArea == nullptr || pCreature == nullptr)
        return;
    if (name.IsEmpty()) {
        FireArrivalBurst(*pCreature, *pArea);
        return;
    }
    const CArrivalTiming& timing = ArrivalTimingOf(name);
    const uint32_t nNow = WorldTime();
    if (CGameEffect* pHold = MakeArrivalEffect(*pCreature, kArrivalHoldOpcode)) {
        pHold->SetTiming(CGameEffect::kTimingEndTime);
        pHold->SetDuration(nNow + timing.m_nHold);
        pHold->SetParam2(1);
        pCreature->AddEffect(pHold, CGameSprite::kListTimed, 1, 1);
    }
    if (timing.m_nFlash != 0) {
        if (CGameEffect* pFlash = MakeArrivalEffect(*pCreature, kArrivalFlashOpcode)) {
            pFlash->SetTiming(kArrivalFlashTiming);
            pFlash->SetDuration(nNow + timing.m_nFlash);
            pFlash->SetParam2(0);
            CResRef flash;
            flash = kArrivalFlash;
            flash.GetResRef(reinterpret_cast<uint8_t*>(pFlash->GetRecord().m_resRef));
            pCreature->AddEffect(pFlash, CGameSprite::kListTimed, 1, 1);
        }
    }
    const CPoint pt(cell.x * CAreaSearchMap::kCellWidth, cell.y * CAreaSearchMap::kCellHeight);
    CVEFObject::CreateAt(name, pArea, pt, pCreature->GetId(), CPoint(-1, -1), kArrivalVisualHeight, false, -1);
    PostSpriteMessage(new CMessageCreateVisualEffect(name, pArea->GetResRef().GetResRefStr(), pt, pt.x, pt.y,
                                                     kArrivalVisualHeight, pCreature->GetId(), pCreature->GetId()));
}
