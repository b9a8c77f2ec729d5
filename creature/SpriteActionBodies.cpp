// The actions that the creature's dispatcher carries out itself, and the
// preparations it makes before the bodies of some others. Each runs once a
// step; unless it says otherwise the action is done after that one step.
#include <algorithm>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "effects/GameEffect.h"
#include "foundation/Saturate.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "messages/CreatureMessages.h"
#include "messages/GameMessages.h"
#include "multiplayer/PacketAccess.h"
#include "projectile/VEFObject.h"
#include "screens/world/ScreenWorld.h"

namespace {

constexpr uint32_t kFlagClassA = 0x200;
constexpr uint32_t kFlagClassB = 0x400;
constexpr uint16_t kOpcodeMorale = 23;
constexpr uint16_t kOpcodeAnimationChange = 53;
constexpr uint32_t kItemFlagKept = 0x1;  // the item survives action 280
constexpr uint8_t kButtonBarSaved = 255;
constexpr uint16_t kFeedbackClassText = 16;
constexpr uint8_t kSoundSetGreeting = 1;
constexpr int16_t kReputationFloor = 10;  // tenfold: reputation 1

using packet_access::SessionOpen;

CResRef AsResRef(const CString& str)
{
    CResRef resRef;
    resRef = str;
    return resRef;
}

}  // namespace

// ---- Nothing to do, flags and values

int16_t CGameSprite::IdleStepAction()
{
    m_nIdleSteps++;
    return kActionDone;
}

int16_t CGameSprite::NoInterruptAction()
{
    if (GetCurrentAction().GetInt1() == 0)
        m_baseStats.m_flags |= kFlagNoInterrupt;
    else
        m_baseStats.m_flags &= ~kFlagNoInterrupt;
    return kActionDone;
}

int16_t CGameSprite::PauseScriptsAction()
{
    // Seconds from a script, any 32-bit number: 15 steps each, held to 32 bits.
    m_nScriptPauseTime = SaturateTo<int32_t>(int64_t(GetCurrentAction().GetInt1()) * 15);
    return kActionDone;
}

int16_t CGameSprite::StandStillAction()
{
    m_bStandStillAllowed = uint8_t(GetCurrentAction().GetInt1());
    PostMessage(new CMessageSetStandStillAllowed(m_bStandStillAllowed, GetId(), GetId()));
    return kActionDone;
}

int16_t CGameSprite::TimesTalkedToAction()
{
    PostMessage(new CMessageSetTimesTalkedTo(uint32_t(GetCurrentAction().GetInt1()), GetId(), GetId()));
    return kActionDone;
}

int16_t CGameSprite::SetNamesAction()
{
    const uint32_t nStrref = uint32_t(GetCurrentAction().GetInt1());
    SetNameStrRefs(nStrref, nStrref);
    return kActionDone;
}

// The gold taken away: all of it for 0; a negative amount adds. Worked out
// wide, so that no amount can wrap the purse.
int16_t CGameSprite::TakeGoldAction()
{
    const int64_t nTaken = GetCurrentAction().GetInt1();
    const auto take = [nTaken](uint32_t nGold) -> uint32_t {
        if (nTaken == 0)
            return 0;
        return uint32_t(std::clamp<int64_t>(int64_t(nGold) - nTaken, 0, int64_t(UINT32_MAX)));
    };
    m_baseStats.m_gold = take(m_baseStats.m_gold);
    m_pDerivedStats->m_gold = take(m_pDerivedStats->m_gold);
    return kActionDone;
}

int16_t CGameSprite::SetSequenceAction()
{
    PostMessage(new CMessageSetSequence(uint8_t(GetCurrentAction().GetInt1()), GetId(), GetId()));
    return kActionDone;
}

int16_t CGameSprite::FollowInViewAction()
{
    if (g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetWorldScreen() != nullptr)
        g_pOstrelMesoth->GetWorldScreen()->SetFollowObject(uint32_t(GetId()));
    return kActionDone;
}

int16_t CGameSprite::WorldMapNameAction()
{
    PostMessage(new CMessageSetWorldMapResRef(GetCurrentAction().GetString1(), GetId(), GetId()));
    return kActionDone;
}

int16_t CGameSprite::DebugKeyAction()
{
    if (CVisGame* pGame = Game())
        pGame->RunDebugKey(char('0' + (GetCurrentAction().GetInt1() & 0xFF)));
    return kActionDone;
}

// ---- Specifiers and dialog

// The specifier's instance is the creature's object id: the creature keeps
// its own, whatever instance the action's specifier names.
int16_t CGameSprite::SetSpecifierAction()
{
    CObjectSpecifier specifier = GetCurrentAction().GetTarget();
    specifier.SetInstance(GetId());
    SetAITypeEx(specifier, false, false);
    m_typeAIBase = specifier;
    m_typeAIOriginal = specifier;
    return kActionDone;
}

// The party dialog of the creature's script name; a name the table has no
// row for talks through the shared one.
int16_t CGameSprite::PartyDialogAction()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return kActionDone;
    const CGameRules& rules = pGame->GetRules();
    CString strDialog = rules.GetPartyDialog(GetScriptName());
    if (strDialog == rules.GetPartyDialogTable().GetDefault())
        strDialog = "MULTIG";
    const CResRef dialog = AsResRef(strDialog);
    SetDialog(dialog);
    if (SessionOpen())
        PostMessage(new CMessageSetDialog(dialog, GetId(), GetId()));
    return kActionDone;
}

CGameObject* CGameSprite::GetDialogNowTarget(CGameObject* pTarget) const
{
    if (pTarget != nullptr)
        return pTarget;
    CVisGame* pGame = Game();
    CGameObject* pProtagonist = nullptr;
    if (pGame == nullptr || CObjectTable::GetObject(pGame->GetProtagonistId(), pProtagonist) != 0)
        return nullptr;
    return pProtagonist;
}

// The greeting, then the conversation at once: with the protagonist when
// the action names nobody.
int16_t CGameSprite::DialogNowAction(CGameObject* pTarget)
{
    PlaySoundSetEntry(kSoundSetGreeting);
    return StartDialogNow(GetDialogNowTarget(pTarget));
}

// ---- Effects

int16_t CGameSprite::MoraleEffectAction(CGameObject* pTarget)
{
    if (pTarget == nullptr)
        return kActionDone;
    const CScriptAction& action = GetCurrentAction();
    const int16_t nId = action.GetActionId();
    CItemEffectRecord record;
    InitItemEffect(record, kOpcodeMorale);
    const uint32_t nAmount = uint32_t(action.GetInt1());
    record.m_nParam1 = nId == 104 ? 0u - nAmount : nAmount;
    record.m_nParam2 = nId == 102 ? 1 : 0;
    record.m_nTiming = kTimingInstant;
    CGameEffect* pEffect = CGameEffect::DecodeEffect(record, GetPosition(), GetId(), CPoint(-1, -1), -1);
    if (pEffect != nullptr)
        PostMessage(new CMessageAddEffect(pEffect, GetId(), pTarget->GetId()));
    return kActionDone;
}

int16_t CGameSprite::AnimationChangeAction()
{
    CItemEffectRecord record;
    InitItemEffect(record, kOpcodeAnimationChange);
    record.m_nParam1 = uint32_t(GetCurrentAction().GetInt1());
    record.m_nTiming = kTimingInstant;
    CGameEffect* pEffect = CGameEffect::DecodeEffect(record, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
    if (pEffect != nullptr)
        PostMessage(new CMessageAddEffect(pEffect, GetId(), GetId()));
    return kActionDone;
}

int16_t CGameSprite::ExpireTargetEffectsAction(CGameObject* pTarget)
{
    if (pTarget != nullptr)
        PostMessage(new CMessageExpireEffects(uint32_t(GetCurrentAction().GetInt1()), GetId(), pTarget->GetId()));
    return kActionDone;
}

// ---- Inventory

// Every item goes but the fist; action 280 spares the items flagged to be
// kept. The quick buttons showing a slot lose it with the item.
int16_t CGameSprite::DestroyInventoryAction()
{
    const bool bSpareKept = GetCurrentAction().GetActionId() == 280;
    for (int nSlot = 0; nSlot < CGameSpriteEquipment::kSlots; nSlot++) {
        const CItem* pItem = m_equipment.m_items[nSlot];
        if (nSlot == CGameSpriteEquipment::kFistSlot || pItem == nullptr || (bSpareKept && (pItem->GetFlags() & kItemFlagKept) != 0))
            continue;
        PostMessage(new CMessageRemoveSlotItem(uint16_t(nSlot), GetId(), GetId()));
        for (int nAbility = 0; nAbility < 3; nAbility++)
            AdjustQuickButtonCount(CAbilityId::OfItem(nSlot, nAbility), 0, true, false);
    }
    RestoreButtonBar(kButtonBarSaved);
    return kActionDone;
}

// ---- Kit and class flags

CDerivedStats CGameSprite::LevelsZeroCopy() const
{
    CDerivedStats copy = *m_pDerivedStats;
    copy.m_level1 = copy.m_level2 = copy.m_level3 = 0;
    return copy;
}

int16_t CGameSprite::SetKitAction()
{
    const CDerivedStats levelsZero = LevelsZeroCopy();
    if (GetCurrentAction().GetActionId() == 274)
        RemoveClassAbilities(levelsZero);
    SetKitRaw(uint32_t(GetCurrentAction().GetInt1()));
    AddClassAbilities(levelsZero, 1);
    return kActionDone;
}

int16_t CGameSprite::SetClassFlagAction()
{
    CVisGame* pGame = Game();
    const int32_t nText =
        pGame != nullptr ? pGame->GetRules().GetClassTextStrref3(GetAIType().GetClass(), GetKitRaw(), m_baseStats.m_flags)
                         : -1;
    const CDerivedStats levelsZero = LevelsZeroCopy();
    RemoveClassAbilities(levelsZero);
    m_baseStats.m_flags |= GetCurrentAction().GetActionId() == 281 ? kFlagClassA : kFlagClassB;
    AddClassAbilities(levelsZero, 1);
    FeedBack(kFeedbackClassText, 0, 0, 0, uint32_t(nText), 0, CString());
    return kActionDone;
}

// A party fallen below reputation 1 is set back to it first; 284 keeps
// doing that every step for as long as it stays current.
int16_t CGameSprite::ClearClassFlagAction()
{
    const int16_t nId = GetCurrentAction().GetActionId();
    CVisGame* pGame = Game();
    if (pGame != nullptr && pGame->GetReputation() < 10) {
        pGame->ChangeReputation(kReputationFloor, 1);
        return nId == 283 ? kActionDone : kActionRunning;
    }
    const CDerivedStats levelsZero = LevelsZeroCopy();
    RemoveClassAbilities(levelsZero);
    m_baseStats.m_flags &= ~(nId == 283 ? kFlagClassA : kFlagClassB);
    AddClassAbilities(levelsZero, 1);
    return kActionDone;
}

// ---- Preparations before a body

int16_t CGameSprite::WalkToPointAction()
{
    SetMoveDestination(GetCurrentAction(), GetQueueLength() > 0 ? 0 : -1);
    return MoveToPointAction();
}

// The guarded point is shown as the destination, then the guard runs.
int16_t CGameSprite::GuardPointAction()
{
    SetMoveDestination(GetCurrentAction(), GetQueueLength() > 0 ? 0 : -1);
    return GuardPoint();
}

// The round of attack motions starts on the first step.
int16_t CGameSprite::AttackMotionAction()
{
    if (GetTicksInAction() == 0)
        m_nAttackRoundStep = 0;
    return PlayAttackRound();
}

int16_t CGameSprite::VisualEffectMoveAction()
{
    const CScriptAction& action = GetCurrentAction();
    if (!action.GetString2().IsEmpty()) {
        CVisGame* pGame = Game();
        CGameArea* pArea = pGame != nullptr ? pGame->GetVisibleArea() : nullptr;
        CVEFObject::CreateAt(AsResRef(action.GetString2()), pArea, GetPosition(), -1, CPoint(-1, -1), 0, false, -1);
    }
    return MoveToAreaPoint(action.GetString1(), action.GetDest(), uint8_t(action.GetInt1()), 0, 0, GetPosition());
}

