// Stealing from another creature: the thief walks into reach, rolls its
// skill against the target's, and on success takes one item the target may
// lose into a free slot of its own, or, when the thief is no party member,
// a few gold pieces now and then. A caught thief is told on to the target's
// scripts, and a dialog the target is in may break off.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "creature/SpriteEffectPass.h"
#include "foundation/Numeric.h"
#include "game/GameMode.h"
#include "game/GameRules.h"
#include "game/VisGame.h"
#include "messages/CreatureMessages.h"
#include "messages/GameMessages.h"

namespace {

// Feedback lines of a theft.
constexpr uint16_t kPickPocketFeedbackForbidden = 30;
constexpr uint16_t kPickPocketFeedbackHostile = 31;
constexpr uint16_t kPickPocketFeedbackCaught = 32;
constexpr uint16_t kPickPocketFeedbackNothing = 33;
constexpr uint16_t kPickPocketFeedbackNoRoom = 34;
constexpr uint16_t kPickPocketFeedbackStolen = 35;

// Triggers the caught thief sets off in the target's scripts.
constexpr uint16_t kPickPocketTriggerAttacked = 2;
constexpr uint16_t kPickPocketTriggerPickPocketFailed = 93;

constexpr int kPickPocketButton = 1;              // the disabled-button entry of this action
constexpr int32_t kPickPocketUnrobbable = 255;    // a target skill nobody beats
constexpr int64_t kPickPocketReachCells = 2;
constexpr uint8_t kPickPocketFriendlySide = 30;   // sides up to this one break off dialogs
constexpr uint32_t kPickPocketUnstealable = 0x2;  // instance flag
constexpr uint16_t kPickPocketCategoryBag = 36;

// Items that companions keep whatever the thief's skill.
struct CPickPocketKept {
    const char* m_pszOwner;
    const char* m_pszItem;
};
constexpr CPickPocketKept kPickPocketKept[] = {
    {"HULDE", "MISC84"},
    {"VEXLI", "MISC88"},
    {"ORLIK", "MISC89"},
};

bool IsPickPocketKept(const CGameSprite& target, const CItem& item)
{
    const CString name = target.GetScriptName();
    for (const CPickPocketKept& kept : kPickPocketKept)
        if (name.CompareNoCase(kept.m_pszOwner) == 0 && item.GetResRef() == kept.m_pszItem)
            return true;
    return false;
}

CVisGame* PickPocketGame()
{
    return g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
}

// The larger of the two distances between the search cells of two points.
int64_t PickPocketCells(const CPoint& a, const CPoint& b)
{
    return std::max(std::llabs(int64_t(a.x / 16) - b.x / 16), std::llabs(int64_t(a.y / 12) - b.y / 12));
}

}  // namespace

int16_t CGameSprite::PickPocket(CGameObject* pTarget)
{
    if (pTarget == nullptr || pTarget->GetObjectType() != kTypeSprite)
        return kActionFailed;
    CGameSprite& target = *static_cast<CGameSprite*>(pTarget);
    if (!target.IsActive())
        return kActionFailed;
    if (GetActiveStats().m_flags[kPickPocketButton] != 0) {
        FeedBack(kPickPocketFeedbackForbidden, 0, 0, 0, uint32_t(-1), 0, CString());
        return kActionFailed;
    }
    if (target.GetAIType().Matches(GetAIType().MakeEnemySpecifier(), false, false, false)) {
        FeedBack(kPickPocketFeedbackHostile, 0, 0, 0, uint32_t(-1), 0, CString());
        return kActionFailed;
    }
    if (target.GetPortraitIconFlag() != 0)
        return kActionFailed;

    const int64_t nCells = PickPocketCells(GetPosition(), target.GetPosition());
    CGameArea* pArea = GetArea();
    if (nCells * nCells > kPickPocketReachCells * kPickPocketReachCells || pArea == nullptr ||
        !pArea->HasLineOfSight(GetPosition(), target.GetPosition(), GetTerrainTable(), false,
                               int32_t(GetDefaultVisualRange()))) {
        const int16_t nWalk = MoveToObject(&target);
        return nWalk == kActionDone ? kActionInterruptible : nWalk;
    }

    if ((GetActiveStats().m_generalState & kStateInvisible) != 0)
        GiveCastingEffect(kOpcodeForceVisible);

    const int32_t nId = GetId(), nTargetId = target.GetId();
    const int32_t nTargetSkill = target.GetActiveStats().m_pickPocket;
    const int32_t nRoll = RandomRange(100) + 1;
    if (nRoll == 100 || nRoll >= int32_t(GetActiveStats().m_pickPocket) - nTargetSkill ||
        nTargetSkill == kPickPocketUnrobbable) {
        PostMessage(new CMessageAddTrigger(CScriptTrigger(kPickPocketTriggerAttacked, GetAIType(), 0), nId, nTargetId));
        FeedBack(kPickPocketFeedbackCaught, 0, 0, 0, uint32_t(-1), 0, CString());
        PostMessage(
            new CMessageAddTrigger(CScriptTrigger(kPickPocketTriggerPickPocketFailed, GetAIType(), 0), nId, nTargetId));
        if (GetAIType().GetEnemyAlly() <= kPickPocketFriendlySide && (target.IsInDialog() || target.GetDialogState() != 0))
            PostMessage(new CMessageInterruptDialog(0, nId, nTargetId));
        return kActionDone;
    }

    // Slots the thief is not skilled enough for, and the weapon in the
    // target's hands with what it shoots from, are out of reach.
    constexpr int kSlots = CGameSpriteEquipment::kSlots;
    bool excluded[kSlots] = {};
    CVisGame* pGame = PickPocketGame();
    const int32_t nSkill = m_pDerivedStats->m_pickPocket;
    for (int nSlot = 0; nSlot < kSlots; nSlot++) {
        const int32_t nLevel = pGame != nullptr ? pGame->GetRules().GetStealSlotFlag(nSlot) : 0;
        excluded[nSlot] = nLevel == 0 || nLevel > nSkill;
    }
    const CGameSpriteEquipment& theirs = target.m_equipment;
    if (theirs.m_selectedWeapon < kSlots)
        excluded[theirs.m_selectedWeapon] = true;
    const int32_t nLauncher = target.GetLauncherSlot(theirs.m_selectedWeapon, theirs.m_selectedWeaponAbility);
    if (nLauncher >= 0 && nLauncher < kSlots)
        excluded[nLauncher] = true;

    // The walk goes up from an even start and down from an odd one.
    const int nStart = RandomRange(kSlots);
    const int nStep = nStart % 2 == 0 ? 1 : kSlots - 1;
    int nFound = -1;
    int nSlot = nStart;
    do {
        const CItem* pItem = theirs.m_items[nSlot];
        if (!excluded[nSlot] && pItem != nullptr && (pItem->GetInstanceFlags() & kPickPocketUnstealable) == 0 &&
            (pItem->GetFlags() & CItem::kMovable) != 0 && (pItem->GetInstanceFlags() & CItem::kNotMovable) == 0 &&
            !IsPickPocketKept(target, *pItem) && pItem->GetItemType() != kPickPocketCategoryBag) {
            nFound = nSlot;
            break;
        }
        nSlot = (nSlot + nStep) % kSlots;
    } while (nSlot != nStart);
    if (nFound == -1) {
        FeedBack(kPickPocketFeedbackNothing, 0, 0, 0, uint32_t(-1), 0, CString());
        return kActionFailed;
    }

    const bool bThiefInParty = IsInParty(nId);
    if (!bThiefInParty && RandomRange(3) == 0) {
        const int32_t nPieces = RandomRange(5) + 1;
        // Gold leaves the party's purse only when the party was robbed, and
        // never more than it holds; a stranger's purse is not counted.
        if (IsInParty(nTargetId) && pGame != nullptr) {
            const uint32_t nHeld = pGame->GetGameMode().m_nPartyGold;
            const int32_t nTaken = int32_t(std::min<uint32_t>(nHeld, uint32_t(nPieces)));
            if (nTaken > 0)
                PostMessage(new CMessageChangePartyGold(1, 1, -nTaken, nId, nId));
        }
        FeedBack(kPickPocketFeedbackStolen, 0, 0, 0, uint32_t(-1), 0, CString());
        return kActionDone;
    }

    const int nFirst = bThiefInParty ? 18 : 15;
    const int nLast = bThiefInParty ? 33 : 34;
    int nFree = -1;
    for (int n = nFirst; n <= nLast && nFree == -1; n++)
        if (m_equipment.m_items[n] == nullptr)
            nFree = n;
    if (nFree == -1) {
        FeedBack(kPickPocketFeedbackNoRoom, 0, 0, 0, uint32_t(-1), 0, CString());
        return kActionFailed;
    }
    m_equipment.m_items[nFree] = new CItem(*theirs.m_items[nFound]);
    PostMessage(new CMessageRemoveSlotItem(uint16_t(nFound), nId, nTargetId));
    FeedBack(kPickPocketFeedbackStolen, 0, 0, 0, uint32_t(-1), 0, CString());
    return kActionDone;
}
