// A creature using an ability of an item it carries, as an action: 34 aims
// it at an object, 97 at a point. Over several AI steps the body finds the
// item, walks into reach, turns to its aim and waits for the casting timer
// that casting shares; then in one step it breaks its own concealment,
// fires the ability's projectile with the effects handed out by target
// kind (the same hand-out as a cast's), gives the ability to the further
// picked targets, plays the item's use sequence and spends one charge.
//
// m_pUseItem is not owned: the item may be dropped, given away or
// destroyed between two steps, so every step makes sure that the item still
// lies in its slot before it is touched, and looks it up again otherwise.

#include <cstring>
#include <vector>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "area/SearchMap.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "foundation/ByteOrder.h"
#include "game/GameRules.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "messages/CreatureMessages.h"
#include "messages/GameMessages.h"
#include "projectile/ProjectileArea.h"
#include "resource/2DArray.h"
#include "script/SpellRelease.h"

namespace {

// Fields of the item's 56-byte ability.
constexpr int kAbilityProjectile = 0x2A;

constexpr uint8_t kTargetKindUnlimited = 3;  // no reach test, no projectile of its own
constexpr uint16_t kUnlimitedProjectile = 1;
constexpr uint16_t kDepletionUnusable = 3;   // a spent ability can no longer be used
constexpr uint16_t kItemTypeQuick = 9;       // applies without the casting wait
constexpr int16_t kUseWait = 2 * 100 / 10;   // steps from the action's first

constexpr uint32_t kTextBarredItemType = 9382;
constexpr uint32_t kBarredTextColor = 0xBED7D7;
constexpr uint16_t kFeedbackSpentAbility = 65;
constexpr uint16_t kTriggerSpentAbility = 9;
constexpr uint32_t kNoticeItemUsed = 0x40;
constexpr uint8_t kRestoreSavedBar = 255;



uint16_t AbilityWord(const uint8_t* pAbility, int nOffset) { return ReadLE16(pAbility + nOffset); }

bool IsSpent(const CItem& item, const uint8_t* pAbility, int nAbility)
{
    return AbilityWord(pAbility, CGameSprite::kAbilityDepletion) == kDepletionUnusable && item.GetUsageCount(nAbility) == 0 &&
           AbilityWord(pAbility, CGameSprite::kAbilityCharges) > 0;
}

}  // namespace

int16_t CGameSprite::UseItem(CGameAIObject* pTarget)
{
    return UseItemStep(pTarget, false);
}

int16_t CGameSprite::UseItemPoint()
{
    return UseItemStep(nullptr, true);
}

const uint8_t* CGameSprite::LookUpUseItem(bool bCheckString2)
{
    const CScriptAction& action = GetCurrentAction();
    const CString& strName = action.PeekString1();
    int nSlot = -1;
    if (strName.IsEmpty()) {
        // Only -1 is the named failure; no other slot outside the 39 may
        // reach the inventory either.
        nSlot = action.GetInt1();
        if (nSlot < 0 || nSlot >= CGameSpriteEquipment::kSlots || m_equipment.m_items[nSlot] == nullptr)
            return nullptr;
        const CString& strRequired = action.GetString2();
        if (bCheckString2 && !strRequired.IsEmpty() &&
            strcmp(strRequired, m_equipment.m_items[nSlot]->GetResRef().GetResRefStr()) != 0)
            return nullptr;
    } else {
        CResRef name;
        name = strName;
        for (int n = 0; n < CGameSpriteEquipment::kSlots && nSlot == -1; n++)
            if (m_equipment.m_items[n] != nullptr && m_equipment.m_items[n]->GetResRef() == name)
                nSlot = n;
        if (nSlot == -1)
            return nullptr;
    }
    m_pUseItem = m_equipment.m_items[nSlot];
    m_nUseItemSlot = int16_t(nSlot);
    (void)m_pUseItem->IsValid();  // demands the resource
    m_nUseItemAbility = int16_t(action.GetInt2());
    return m_pUseItem->GetAbility(m_nUseItemAbility);
}

int16_t CGameSprite::UseItemStep(CGameAIObject* pTarget, bool bAtPoint)
{
    m_nUseItemAbility = 0;
    CGameSprite* pTargetCreature = nullptr;
    if (!bAtPoint) {
        if (pTarget == nullptr)
            return kActionFailed;
        pTargetCreature = spell_release::AsCreature(pTarget);
        if (pTargetCreature != nullptr && !pTargetCreature->IsActive())
            return kActionFailed;
    }
    const CScriptAction& action = GetCurrentAction();
    if (GetTicksInAction() == 0)
        m_pUseItem = nullptr;
    if (m_pUseItem != nullptr && (m_nUseItemSlot < 0 || m_nUseItemSlot >= CGameSpriteEquipment::kSlots ||
                                  m_equipment.m_items[m_nUseItemSlot] != m_pUseItem))
        m_pUseItem = nullptr;  // gone from its slot since the last step

    const uint8_t* pAbility = nullptr;
    const bool bLookedUp = m_pUseItem == nullptr;
    if (bLookedUp) {
        pAbility = LookUpUseItem(!bAtPoint);
        if (m_pUseItem == nullptr || pAbility == nullptr)
            return kActionFailed;
    } else {
        (void)m_pUseItem->IsValid();
    }

    if (!bAtPoint) {
        const uint32_t nType = m_pUseItem->GetItemType();
        for (const CItemRestrictionByType& barred : GetActiveStats().m_itemRestrictions6) {
            if (barred.m_nType == nType) {
                PostMessage(new CMessageDisplayText(int32_t(GetNameStrRef()), int32_t(kTextBarredItemType),
                                                    GetNameColor(), kBarredTextColor, -1, GetId(), GetId()));
                return kActionFailed;
            }
        }
    }
    if (!bLookedUp) {
        m_nUseItemAbility = int16_t(action.GetInt2());
        pAbility = m_pUseItem->GetAbility(m_nUseItemAbility);
        if (pAbility == nullptr)
            return kActionFailed;
    }

    if (IsSpent(*m_pUseItem, pAbility, m_nUseItemAbility)) {
        FeedBack(kFeedbackSpentAbility, 0, 0, 0, uint32_t(-1), 0, CString());
        CScriptTrigger trigger(kTriggerSpentAbility, 0);
        trigger.SetString1(m_pUseItem->GetResRef().GetResRefStr());
        PostMessage(new CMessageAddTrigger(trigger, GetId(), GetId()));
        UpdateUseItemButtons();
        return kActionFailed;
    }

    const CPoint aim = bAtPoint ? action.GetDest() : pTarget->GetPosition();
    const int16_t nReach = ReachForUse(pTarget, aim, pAbility, bAtPoint);
    if (nReach != kActionDone)
        return nReach;

    // Facing. At a point the creature counts as engaged at once.
    if (GetPath() != nullptr)
        PostMessage(new CMessageClearPath(GetId(), GetId()));
    if (bAtPoint) {
        m_bActionEngaged = 1;
        if (GetFacing() != GetDirectionTo(aim)) {
            PostMessage(new CMessageFacePoint(aim, GetId(), GetId()));
            return kActionRunning;
        }
        if (GetPath() != nullptr)
            PostMessage(new CMessageClearPath(GetId(), GetId()));
    } else {
        if (m_bActionEngaged == 0 && GetFacing() != GetDirectionTo(aim)) {
            PostMessage(new CMessageFacePoint(aim, GetId(), GetId()));
            return kActionRunning;
        }
        PostMessage(new CMessageFacePoint(aim, GetId(), GetId()));
        m_bActionEngaged = 1;
    }

    // The casting timer: claimed when free, and the wait counted from the
    // action's first step, walking and turning included.
    if (GetTicksInAction() == 0 && m_nCastingTimer != -1)
        m_bCastingTimerOwned = 0;
    if (m_nCastingTimer == -1) {
        m_nCastingTimer = 0;
        m_bCastingTimerOwned = 1;
    }
    const int32_t nWait = !bAtPoint && m_pUseItem->GetItemType() == kItemTypeQuick ? 0 : kUseWait;
    if (GetTicksInAction() < nWait || m_bCastingTimerOwned == 0)
        return kActionInterruptible;

    bool bGaveEffects = false;
    if (bAtPoint || pTarget != this) {
        if ((GetActiveStats().m_generalState & kStateInvisible) != 0)
            GiveCastingEffect(kOpcodeForceVisible), bGaveEffects = true;
        if (GetActiveStats().m_stat63 != 0)
            GiveCastingEffect(kOpcodeBreakOnCast), bGaveEffects = true;
    }
    // The item may have moved to another slot meanwhile: since an earlier
    // step, or by an effect just given. An item looked up in this step with
    // nothing given since is where the lookup found it.
    if (!bAtPoint && (!bLookedUp || bGaveEffects)) {
        pAbility = LookUpUseItem(false);
        if (pAbility == nullptr)
            return kActionFailed;
    }

    // Read before the charge is spent: a spent item may leave its slot.
    const uint16_t nCharges = AbilityWord(pAbility, kAbilityCharges);
    const bool bUnlimited = !bAtPoint && pAbility[kAbilityTargetKind] == kTargetKindUnlimited;
    m_pCastProjectile.reset(CProjectile::DecodeProjectile(
        bUnlimited ? kUnlimitedProjectile : AbilityWord(pAbility, kAbilityProjectile), this));
    CItem& item = *m_pUseItem;
    spell_release::FireItemAbility(*this, item, m_nUseItemAbility, m_pCastProjectile.release(), pTarget, aim);

    // Further picks: the action's own target has just had the ability.
    if (!bAtPoint) {
        for (int32_t nId : TakeFurtherTargetIds()) {
            CGameObject* pObject = nullptr;
            if (CObjectTable::GetObject(nId, pObject) == 0 && pObject != nullptr)
                UseItemAbilityOn(item, m_nUseItemAbility, pObject);
        }
    } else {
        for (const CPoint& pt : TakeFurtherTargetPoints())
            UseItemAbilityAtPoint(item, m_nUseItemAbility, pt);
    }

    // The use sequence: the first character of the item's cell, taken as
    // a byte ("7" plays sequence 55).
    if (CVisGame* pGame = Game()) {
        const C2DArray& table = pGame->GetRules().GetItemAnimationTable();
        static const CString s_strSequence("SEQUENCE");
        char szItem[9] = {};  // the name's text, ended by its first zero
        item.GetResRef().GetResRef(reinterpret_cast<uint8_t*>(szItem));
        const CString& strCell = table.CellAt(s_strSequence, szItem);
        if (strCell != table.GetDefault() && !strCell.IsEmpty())
            PostMessage(new CMessageSetSequence(uint8_t(static_cast<const char*>(strCell)[0]), GetId(), GetId()));
    }

    item.SetUsageCount(m_nUseItemAbility, int32_t(item.GetUsageCount(m_nUseItemAbility)) - 1);
    OnItemDepleted(m_nUseItemSlot, m_nUseItemAbility);
    if (nCharges > 0)
        UpdateUseItemButtons();
    DisplayFeedback(kNoticeItemUsed);
    return kActionDone;
}

int16_t CGameSprite::ReachForUse(CGameAIObject* pTarget, const CPoint& aim, const uint8_t* pAbility, bool bAtPoint)
{
    if (!bAtPoint && pAbility[kAbilityTargetKind] == kTargetKindUnlimited)
        return kActionDone;
    const CPoint& pos = GetPosition();
    const int64_t dx = int64_t(aim.x / CAreaSearchMap::kCellWidth) - pos.x / CAreaSearchMap::kCellWidth;
    const int64_t dy = int64_t(aim.y / CAreaSearchMap::kCellHeight) - pos.y / CAreaSearchMap::kCellHeight;
    const int64_t d = dx * dx + dy * dy;
    const int64_t nRange = int64_t(AbilityWord(pAbility, kAbilityRange)) + 1;
    CGameSprite* pTargetCreature = spell_release::AsCreature(pTarget);
    // Kept to 8 bits as the footprints are: two of the smallest make 255.
    const auto half = [](uint8_t nSpace) { return uint8_t(uint8_t(nSpace - 1) >> 1); };
    const uint8_t nOwn = half(GetPersonalSpace());
    const uint8_t nPad =
        pTargetCreature != nullptr ? uint8_t(nOwn + half(pTargetCreature->GetPersonalSpace()) - 1) : nOwn;
    const int64_t nReach = nPad + nRange;
    bool bOut = (d > nReach * nReach && m_bActionEngaged == 0) || d > (nReach + 1) * (nReach + 1);
    if (!bOut && (bAtPoint || pTargetCreature != nullptr)) {
        CGameArea* pArea = GetArea();
        bOut = pArea == nullptr ||
               !pArea->HasLineOfSight(aim, pos, GetTerrainTable(), false, int32_t(GetDefaultVisualRange()));
    }
    if (!bOut)
        return kActionDone;
    const int16_t nWalk = bAtPoint ? MoveToPoint(aim) : MoveToObject(pTarget);
    return nWalk == kActionDone ? kActionInterruptible : nWalk;
}

void CGameSprite::UpdateUseItemButtons()
{
    AdjustQuickButtonCount(CAbilityId::OfItem(m_nUseItemSlot, m_nUseItemAbility), -1, false, false);
    RestoreButtonBar(kRestoreSavedBar);
}
