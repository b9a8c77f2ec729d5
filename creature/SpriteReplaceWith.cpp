// A creature made from a creature resource takes the place of this one:
// same spot, facing, placement, hit points and timed effects. A creature
// outside the party leaves the game at its next update; a party member
// stays beside its replacement.
#include <memory>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "creature/CreatureResource.h"
#include "creature/GameSprite.h"
#include "effects/GameEffect.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "resource/Res.h"
#include "script/VariableTable.h"

namespace {

constexpr int16_t kActionReplaceWithVisuals = 194;
constexpr uint16_t kOpcodeReplaceVisual = 141;
constexpr uint16_t kTimingReplaceVisual = 1;
// The visuals that mark the change, in the order they are sent.
constexpr uint32_t kReplaceVisualKinds[] = {14, 12, 13};

}  // namespace

int16_t CGameSprite::ReplaceWithCreature()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr || pGame->GetPartySlot(GetId()) == -1)
        RequestClearActions(1);

    const CPoint pos = GetPosition();
    const CString strName = GetCurrentAction().GetString1();
    if (!ResourceExists(static_cast<const char*>(strName), RES_TYPE_CRE))
        return kActionFailed;
    // Nowhere to put the replacement: nothing is made, so nothing is left
    // without an owner.
    CGameArea* pArea = GetArea();
    if (pArea == nullptr)
        return kActionFailed;

    CCreaturePlacement placement;
    placement.m_bSpawned = 0;
    placement.m_nExpiryTime = m_nExpiryTime;
    placement.m_nMoveRestriction = m_nMoveRestriction;
    placement.m_nMoveToObjectRestriction = m_nMoveToObjectRestriction;
    placement.m_dwSchedule = m_dwSchedule;
    placement.m_nDestX = m_ptDestination.x;
    placement.m_nDestY = m_ptDestination.y;
    placement.m_nFacing = m_nDirection;
    // A creature that cannot be made (or gets no id) is deleted at once and
    // the action tries again at the next step.
    std::unique_ptr<CGameSprite> pMade(BuildCreatureFromResource(strName, placement));
    CGameObject* pResolved = nullptr;
    if (pMade == nullptr || CObjectTable::GetObject(pMade->GetId(), pResolved) != 0)
        return kActionInterruptible;

    CGameSprite& made = *pMade;
    made.SetResRef(strName);
    made.m_baseStats.m_hitPoints = m_baseStats.m_hitPoints;
    if (m_baseStats.m_hitPoints <= 0) {
        made.m_baseStats.m_generalState |= kStateDead;
        made.GetActiveStats().m_generalState |= kStateDead;
    }
    const bool bBackList = !made.IsAlive() && made.m_animation.UsesBackListWhenDead();
    CGameSprite* pPlaced = pArea->AdoptActor(pMade.release());
    if (pPlaced == nullptr)
        return kActionInterruptible;
    pPlaced->AddToArea(pArea, pos, 0, bBackList ? CGameArea::kListBack : CGameArea::kListFront);
    CGameVariable named;
    named.SetName(pPlaced->GetScriptName());
    named.m_nValue = pPlaced->GetId();
    pArea->GetNamedObjects().Add(named);

    for (const CGameEffectList::CEntry& pEffect : m_timedEffects)
        pPlaced->m_timedEffects.AddEffect(pEffect->Copy());

    if (GetCurrentAction().GetActionId() == kActionReplaceWithVisuals) {
        for (const uint32_t nKind : kReplaceVisualKinds) {
            CItemEffectRecord record;
            InitItemEffect(record, kOpcodeReplaceVisual);
            record.m_nTiming = kTimingReplaceVisual;
            record.m_nParam2 = nKind;
            CGameEffect* pEffect = CGameEffect::DecodeEffect(record, pos, GetId(), CPoint(-1, -1), -1);
            if (pEffect != nullptr)
                PostMessage(new CMessageAddEffect(pEffect, GetId(), pPlaced->GetId()));
        }
    }
    return kActionDone;
}
