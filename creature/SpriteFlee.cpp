// Running away from an object: a count of steps kept across flights, the
// ways out of the area, escape points away from the target, and a strike
// with a melee weapon at an enemy that comes within reach.
#include <algorithm>

#include "area/AreaObjects.h"
#include "area/GameArea.h"
#include "area/SearchMap.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "creature/SpriteEffectPass.h"
#include "foundation/ByteOrder.h"
#include "foundation/Numeric.h"
#include "game/ObjectTable.h"
#include "messages/CreatureMessages.h"
#include "messages/GameMessages.h"

namespace {

constexpr int16_t kFleeLeaving = 29, kFleeToEdge = 184, kFleeStaying = 354;
constexpr uint8_t kTerrainEdge = 14;
constexpr uint8_t kMoraleFull = 20;
constexpr int16_t kEdgeMoveDelay = 900;
constexpr int64_t kMirrorCells2 = 8 * 8;
constexpr int16_t kMirrorSteps = 15;
constexpr int32_t kEscapeSpread = 200;

// A point kept within the area; its width and height themselves allowed.
CPoint WithinArea(const CPoint& pt, const CGameArea& area)
{
    return CPoint(std::clamp<int32_t>(pt.x, 0, area.GetWidth()), std::clamp<int32_t>(pt.y, 0, area.GetHeight()));
}

}  // namespace

int16_t CGameSprite::FleeFrom(CGameObject* pTarget)
{
    CGameArea* pArea = GetArea();
    if (pTarget == nullptr || pArea == nullptr || pTarget->GetArea() != pArea)
        return kActionFailed;
    CGameSprite* pCreature = pTarget->GetObjectType() == kTypeSprite ? static_cast<CGameSprite*>(pTarget) : nullptr;
    if (pCreature != nullptr && !pCreature->IsActive())
        return kActionFailed;

    const int16_t nId = GetCurrentAction().GetActionId();
    const int16_t nRunning = nId == kFleeLeaving || nId == 355 ? kActionInterruptible : kActionRunning;
    const CPoint P = GetPosition();

    // The count runs on across interrupted flights; only the end of one
    // starts it afresh.
    const int16_t nCount = m_nFleeSteps++;
    if (nCount > GetCurrentAction().GetInt1()) {
        m_nFleeSteps = 0;
        if (m_nCurrentSequence != kSeqReady) {
            PostMessage(new CMessageClearPath(GetId(), GetId()));
            PostMessage(new CMessageSetSequence(kSeqReady, GetId(), GetId()));
        }
        return kActionDone;
    }

    const bool bMember = IsInParty(GetId());
    if ((nId == kFleeLeaving || nId == kFleeToEdge) && !bMember) {
        if (nId == kFleeToEdge) {
            const CPoint cell = CAreaSearchMap::PixelToSearchCell(P);
            for (int32_t dx = -1; dx <= 1; dx++) {
                for (int32_t dy = -1; dy <= 1; dy++) {
                    if ((dx == 0 && dy == 0) ||
                        pArea->GetSearchMap().GetTerrainCode(CPoint(cell.x + dx, cell.y + dy)) != kTerrainEdge)
                        continue;
                    if (m_bSpawned == 1) {
                        RequestClearActions(1);
                        return kActionDone;
                    }
                    m_baseStats.m_morale = kMoraleFull;
                    MoveToAreaPoint(pArea->GetResRef().GetResRefStr(), P, uint8_t((GetFacing() + 8) % 16),
                                    kEdgeMoveDelay, 0, P);
                    return kActionDone;
                }
            }
        }
        if (m_pPath == nullptr && m_pPathRequest == nullptr) {
            const int32_t idRegion = pArea->GetNearestTravelRegion(GetId(), int32_t(GetDefaultVisualRange()),
                                                                   GetVisibleTerrainTable(), false, true);
            CGameObject* pRegion = nullptr;
            if (idRegion != -1 && CObjectTable::GetObject(idRegion, pRegion) == 0 && pRegion != nullptr &&
                pRegion->GetObjectType() == kTypeTrigger) {
                int16_t nResult = MoveToObject(pRegion);
                if (nResult == kActionDone) {
                    m_baseStats.m_morale = kMoraleFull;
                    nResult = UseTravelRegion(pRegion, 0);
                }
                return nResult;
            }
        }
    }

    const CPoint Q = pTarget->GetPosition();
    const CPoint cellP = CAreaSearchMap::PixelToSearchCell(P), cellQ = CAreaSearchMap::PixelToSearchCell(Q);
    const int64_t cx = cellP.x - cellQ.x, cy = cellP.y - cellQ.y;
    if (cx * cx + cy * cy <= kMirrorCells2) {
        // Close by: straight away from the target, planned anew now and then.
        if (m_nFleeSteps % kMirrorSteps == 0) {
            m_ptWalkGoal = WithinArea(CPoint(P.x + (P.x - Q.x), P.y + (P.y - Q.y)), *pArea);
            SetPathTo(m_ptWalkGoal, 0);
        }
    } else if (m_pPath == nullptr && m_pPathRequest == nullptr) {
        // Farther: a point in sight away from the target, then one turned
        // aside on either axis, then anywhere opposite.
        constexpr int kTries[3] = {120, 240, 120};
        for (int nPass = 0; nPass < 3; nPass++) {
            for (int nTry = 0; nTry < kTries[nPass]; nTry++) {
                int32_t dx = 16 + RandomRange(kEscapeSpread), dy = 12 + RandomRange(kEscapeSpread);
                if (P.x - Q.x < 0)
                    dx = -dx;
                if (P.y - Q.y < 0)
                    dy = -dy;
                if (nPass == 1) {
                    if (RandomRange(2) == 0)
                        dx = -dx;
                    else
                        dy = -dy;
                } else if (nPass == 2) {
                    dx = -dx, dy = -dy;
                }
                const CPoint goal = WithinArea(CPoint(P.x + dx, P.y + dy), *pArea);
                if (!pArea->HasLineOfSight(P, goal, GetTerrainTable(), false, int32_t(GetDefaultVisualRange())))
                    continue;
                m_ptWalkGoal = goal;
                if (goal != P)
                    SetPathTo(goal, 0);
                return nRunning;
            }
        }
    }

    // A melee weapon strikes at the nearest enemy in reach while running.
    const CItem* pWeapon = m_equipment.m_selectedWeapon < CGameSpriteEquipment::kSlots
                               ? m_equipment.m_items[m_equipment.m_selectedWeapon]
                               : nullptr;
    const uint8_t* pAbility = pWeapon != nullptr ? pWeapon->GetAbility(m_equipment.m_selectedWeaponAbility) : nullptr;
    if (pAbility == nullptr || pAbility[0] == kAbilityRanged || pAbility[0] == kAbilityLauncher || !HasUsableWeapon())
        return nRunning;
    int32_t nReach = int32_t(ReadLE16(pAbility + kAbilityRange)) + 1;
    if (pCreature != nullptr)
        nReach += ((int32_t(GetPersonalSpace()) - 1) >> 1) + ((int32_t(pCreature->GetPersonalSpace()) - 1) >> 1) - 1;
    const int32_t idEnemy = pArea->GetNearestObject(GetId(), GetAIType().MakeEnemySpecifier(), nReach * 16,
                                                    GetVisibleTerrainTable(), true, CanSeeConcealed(), 0, 0);
    CGameObject* pEnemy = nullptr;
    if (idEnemy != -1 && CObjectTable::GetObject(idEnemy, pEnemy) == 0 && pEnemy != nullptr) {
        if (m_nAttackRoundStep == -2)
            m_nAttackRoundStep = -1;
        Swing(pEnemy);
    }
    return nRunning;
}
