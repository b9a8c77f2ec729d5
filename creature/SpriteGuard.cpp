// Fighting behaviours that scripts hand to creatures: guarding a point,
// protecting another object, and attacking a target chosen anew each round.
// Guarding never ends by itself; an interrupt or the dispatcher ends it.
#include <algorithm>
#include <cstdlib>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "area/SearchMap.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "foundation/ByteOrder.h"
#include "foundation/Numeric.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "messages/CreatureMessages.h"

namespace {

constexpr int16_t kMoveToPoint = 23, kAttackOnce = 98;
constexpr int32_t kCellPixels = 16;
constexpr int32_t kUnboundedCells = 5000;
constexpr int64_t kHomeSlackCells = 2;
constexpr int32_t kProtectFollowCells = 6;

CPoint CellOf(const CPoint& pt)
{
    return CAreaSearchMap::PixelToSearchCell(pt);
}

int64_t Chebyshev(const CPoint& a, const CPoint& b)
{
    return std::max(std::llabs(int64_t(a.x) - b.x), std::llabs(int64_t(a.y) - b.y));
}

int64_t Squared(const CPoint& a, const CPoint& b)
{
    const int64_t dx = int64_t(a.x) - b.x, dy = int64_t(a.y) - b.y;
    return dx * dx + dy * dy;
}

// The radius in search cells, kept as the 16-bit value it is stored as.
int32_t RadiusCells(int32_t nPixels)
{
    return int32_t(int16_t(nPixels / kCellPixels));
}

bool IsPartyMember(int32_t nId)
{
    CVisGame* pGame = Game();
    return pGame != nullptr && pGame->GetPartySlot(nId) >= 0;
}

}  // namespace

bool CGameSprite::IsGuardWeaponReady() const
{
    if (m_equipment.m_selectedWeapon >= CGameSpriteEquipment::kSlots)
        return false;
    return HasUsableWeapon();
}

int16_t CGameSprite::GuardAttackStep(CGameSprite& enemy, int32_t nRadiusCells, bool bProtecting)
{
    const CItem* pItem = m_equipment.m_items[m_equipment.m_selectedWeapon];
    const uint8_t* pAbility = pItem->GetAbility(m_equipment.m_selectedWeaponAbility);
    const int64_t nRange = ReadLE16(pAbility + kAbilityRange);
    int64_t nPad = uint8_t((GetPersonalSpace() - 1) >> 1);
    if (bProtecting)
        nPad = uint8_t(nPad + uint8_t((enemy.GetPersonalSpace() - 1) >> 1) - 1);
    const int64_t nReach = nRange + 1 + nPad;
    const int64_t nGuard = nReach + nRadiusCells;
    const CPoint own = CellOf(GetPosition()), other = CellOf(enemy.GetPosition());
    int64_t nDist2;
    if (pAbility[0] == kAbilityRanged) {
        nDist2 = Squared(own, other);
    } else {
        const int64_t n = Chebyshev(own, other);
        nDist2 = n * n;
    }
    if (nDist2 > nGuard * nGuard)
        return kActionInterruptible;
    if (nDist2 > nReach * nReach) {
        const int16_t nResult = MoveToObject(&enemy);
        return nResult == kActionDone || nResult == kActionFailed ? kActionInterruptible : nResult;
    }
    if (m_pPath != nullptr)
        PostMessage(new CMessageClearPath(GetId(), GetId()));
    if (m_nAttackRoundStep == -2)
        m_nAttackRoundStep = -1;
    return Swing(&enemy);
}

// Walks back to the guarded point and guards again once there.
int16_t CGameSprite::ReturnToGuardPoint(const CPoint& pt)
{
    CGameAIObject::InsertAction(GetCurrentAction());
    CScriptAction walk(kMoveToPoint, pt, 0, 0);
    walk.SetInt3(1);
    CGameAIObject::InsertAction(walk);
    return kActionDone;
}

int16_t CGameSprite::GuardPoint()
{
    const CScriptAction& action = GetCurrentAction();
    const CPoint guarded = action.GetDest();
    const int32_t nRadius = RadiusCells(action.GetInt1());
    const CObjectSpecifier enemyType = GetAIType().MakeEnemySpecifier();
    if (!IsGuardWeaponReady())
        return kActionInterruptible;
    const CPoint home = CellOf(guarded), own = CellOf(GetPosition());
    if (Squared(home, own) > int64_t(nRadius) * nRadius)
        return ReturnToGuardPoint(guarded);
    CGameArea* pArea = GetArea();
    if (pArea == nullptr)
        return kActionInterruptible;
    const int32_t idEnemy = pArea->GetNearestObject(GetId(), enemyType, int32_t(GetDefaultVisualRange()),
                                                    GetVisibleTerrainTable(), true, false, 0, 0);
    if (idEnemy == -1)
        return Chebyshev(home, own) > kHomeSlackCells ? ReturnToGuardPoint(guarded) : kActionInterruptible;
    CGameObject* pObject = nullptr;
    if (CObjectTable::GetObject(idEnemy, pObject) != 0 || pObject == nullptr ||
        pObject->GetObjectType() != kTypeSprite)
        return kActionInterruptible;
    return GuardAttackStep(*static_cast<CGameSprite*>(pObject), nRadius, false);
}

// The attacker of the protected object or of the creature itself, by the
// creature's alignment when both are known.
CGameSprite* CGameSprite::ChooseProtectEnemy(CGameAIObject& charge)
{
    const CObjectSpecifier& chargeAttacker = charge.GetRecordedObject(kObjectR2);
    const CObjectSpecifier& ownAttacker = GetRecordedObject(kObjectR2);
    const auto lookUp = [this](const CObjectSpecifier& specifier) -> CGameSprite* {
        CGameObject* pObject = specifier.GetObjectOfType(this, kTypeSprite, false);
        return pObject != nullptr && pObject->GetObjectType() == kTypeSprite ? static_cast<CGameSprite*>(pObject)
                                                                              : nullptr;
    };
    CGameSprite* pForCharge = lookUp(chargeAttacker);
    CGameSprite* pForSelf = lookUp(ownAttacker);
    const bool bChargeNobody = chargeAttacker.IdentifiersEqual(CObjectSpecifier::NoObjectSpecifier()) ||
                               chargeAttacker.IdentifiersEqual(CObjectSpecifier::PlaceholderSpecifier());
    CGameSprite* pEnemy = nullptr;
    if (bChargeNobody || pForCharge == nullptr) {
        pEnemy = pForSelf;
    } else if (pForSelf == nullptr) {
        pEnemy = pForCharge;
    } else {
        switch (GetAIType().GetAlignment()) {
        case 0x13:
        case 0x23:
        case 0x33:
            pEnemy = pForSelf;
            break;
        case 0x12:
        case 0x22:
        case 0x32:
            pEnemy = RandomRange(2) == 0 ? pForSelf : pForCharge;
            break;
        default:
            pEnemy = pForCharge;
            break;
        }
    }
    if (pEnemy != nullptr && IsPartyMember(GetId()) && IsPartyMember(pEnemy->GetId()))
        pEnemy = nullptr;
    return pEnemy;
}

int16_t CGameSprite::GuardObject(CGameAIObject* pCharge)
{
    int32_t nRadius = RadiusCells(GetCurrentAction().GetInt1());
    if (nRadius == 0)
        nRadius = kUnboundedCells;
    if (pCharge == nullptr)
        return kActionFailed;
    if (pCharge->GetObjectType() == kTypeSprite && !static_cast<CGameSprite*>(pCharge)->IsActive())
        return kActionFailed;
    if (!IsGuardWeaponReady())
        return kActionInterruptible;
    CGameSprite* pEnemy = ChooseProtectEnemy(*pCharge);
    if (pEnemy == nullptr) {
        if (Chebyshev(CellOf(GetPosition()), CellOf(pCharge->GetPosition())) >
            std::min(nRadius, kProtectFollowCells)) {
            const int16_t nResult = MoveToObject(pCharge);
            return nResult == kActionDone || nResult == kActionFailed ? kActionInterruptible : nResult;
        }
        return kActionInterruptible;
    }
    return GuardAttackStep(*pEnemy, nRadius, true);
}

int16_t CGameSprite::AttackTargetRepeating(CGameSprite* pTarget)
{
    if (pTarget == nullptr || !pTarget->IsActive())
        return kActionDone;
    if (GetInterrupt())
        return kActionInterruptible;
    CObjectSpecifier target = GetCurrentAction().GetTarget();
    target.SetName(CString());
    target.SetInstance(-1);
    GetCurrentAction().SetTarget(target);
    CGameAIObject::InsertAction(GetCurrentAction());
    CScriptAction attack(kAttackOnce, target, 0, 0, 0);
    attack.SetDest(-1, -1);
    CGameAIObject::InsertAction(attack);
    return kActionDone;
}
