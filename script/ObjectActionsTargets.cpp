#include "script/GameAIObject.h"

// Actions on one creature or region that the action names: effects that
// kill, hurt, calm or reward it go out in messages; its identifiers change
// at once and its new state is told to the others; a region is fired.

#include <algorithm>
#include <cstdlib>

#include "app/OstrelMesoth.h"
#include "area/AreaObjects.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "effects/GameEffect.h"
#include "foundation/Numeric.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "script/GameActionsLocal.h"

namespace {

constexpr uint16_t kOpcodeCalm = 4;
constexpr uint16_t kOpcodeDamage = 12;
constexpr uint16_t kOpcodeDeath = 13;
constexpr uint16_t kOpcodeGainsExperience = 104;
constexpr uint32_t kDeathStrikeKind = 0x100;
constexpr uint32_t kDeathKillKind = 4;
constexpr uint32_t kFeedbackLine = 256;
constexpr uint16_t kFeedbackGainsExperience = 50;
constexpr uint16_t kTriggerRegionFired = 214;
constexpr int32_t kRegionReachCells = 2;
constexpr uint8_t kNoSide = 255;
constexpr int32_t kMoraleStepCalm = 5;

// A new effect of the opcode with its two parameters, timing mode 1.
CGameEffect* MakeEffect(uint16_t nOpcode, uint32_t nParam1, uint32_t nParam2, const CPoint& ptSource,
                        int32_t nSourceId, int32_t nSecondId)
{
    CItemEffectRecord record;
    InitItemEffect(record, nOpcode);
    record.m_nParam1 = nParam1;
    record.m_nParam2 = nParam2;
    record.m_nTiming = 1;
    return CGameEffect::DecodeEffect(record, ptSource, nSourceId, CPoint(-1, -1), nSecondId);
}

void SetIdentifier(CObjectSpecifier& specifier, int16_t nId, uint8_t nValue)
{
    switch (nId) {
    case 153:
        specifier.SetEnemyAlly(nValue);
        break;
    case 154:
        specifier.SetGeneral(nValue);
        break;
    case 155:
        specifier.SetRace(nValue);
        break;
    case 156:
        specifier.SetClass(nValue);
        break;
    case 157:
        specifier.SetSpecific(nValue);
        break;
    case 158:
        specifier.SetGender(nValue);
        break;
    default:
        specifier.SetAlignment(nValue);
        break;
    }
}

CGameSprite* AsCreature(CGameObject* pObject)
{
    return pObject != nullptr && pObject->GetObjectType() == CGameObject::kTypeSprite
               ? static_cast<CGameSprite*>(pObject)
               : nullptr;
}

}  // namespace

int16_t CGameAIObject::TargetAction(int16_t nId)
{
    if (nId >= 153 && nId <= 159)
        return ChangeIdentifierAction(nId);
    switch (nId) {
    case 133:
        return ClearAndInterruptTarget(GetTargetObject());
    case 218:
        if (GetObjectType() != kTypeSprite)
            return kActionFailed;
        DisplayFeedback(kFeedbackLine);
        return kActionDone;
    case 261:
        if (CGameSprite* pSelf = AsCreature(this))
            pSelf->SetDestination(m_currentAction.GetDest());
        return kActionDone;
    case 292:
        return DisplayStringForItemHolders();
    case 329:
        return FireTriggerRegionAction();
    default:
        break;
    }
    CGameSprite* pTarget = AsCreature(GetTargetObjectOfType(kTypeSprite));
    if (pTarget == nullptr)
        return kActionDone;
    const int32_t nTarget = pTarget->GetId();
    const int32_t nInt1 = m_currentAction.GetInt1();
    const uint32_t nInt2 = uint32_t(m_currentAction.GetInt2());
    switch (nId) {
    case 68:
        if (GetArea() != nullptr)
            GetArea()->GetAreaView().StartPointOverlay(pTarget->GetPos());
        PostMessage(new CMessageAddEffect(MakeEffect(kOpcodeDeath, 0, kDeathStrikeKind, GetPos(), GetId(), nTarget),
                                          GetId(), nTarget));
        break;
    case 131:
        if ((pTarget->GetActiveStats().m_generalState & CGameSprite::kStateDead) == 0)
            PostMessage(new CMessageAddEffect(
                MakeEffect(kOpcodeDeath, 0, kDeathKillKind, pTarget->GetPos(), nTarget, nTarget), GetId(), nTarget));
        break;
    case 241:
        PostMessage(new CMessageAddEffect(MakeEffect(kOpcodeCalm, 0, 0, GetPos(), GetId(), -1), GetId(), nTarget));
        break;
    case 259:
        // The creature rewards itself: no source point, no source.
        PostMessage(new CMessageAddEffect(MakeEffect(kOpcodeGainsExperience, uint32_t(nInt1), 0, CPoint(-1, -1), -1, -1),
                                          nTarget, nTarget));
        pTarget->FeedBack(kFeedbackGainsExperience, nInt1, 0, 0, uint32_t(-1), 0, CString());
        break;
    case 298:
        PostMessage(new CMessageAddEffect(MakeEffect(kOpcodeDamage, uint32_t(nInt1), nInt2, GetPos(), GetId(), nTarget),
                                          GetId(), nTarget));
        break;
    case 306: {
        // Truncated toward 0, so a negative percent heals by the same rule;
        // the product wraps as every script product does.
        const int32_t nDamage = game_actions::WrapMul(nInt1, int32_t(pTarget->GetHitPoints())) / 100;
        PostMessage(new CMessageAddEffect(MakeEffect(kOpcodeDamage, uint32_t(nDamage), nInt2, GetPos(), GetId(), nTarget),
                                          GetId(), nTarget));
        break;
    }
    default:
        return kActionFailed;
    }
    return kActionDone;
}

int16_t CGameAIObject::ChangeIdentifierAction(int16_t nId)
{
    CGameSprite* pTarget = AsCreature(GetTargetObjectOfType(kTypeSprite));
    if (pTarget == nullptr)
        return kActionDone;
    const uint8_t nValue = uint8_t(m_currentAction.GetInt1());
    CObjectSpecifier a = pTarget->GetAIType();
    const uint8_t nFormerSide = a.GetEnemyAlly();
    // Both saved specifiers come from the first one: a second that drifted
    // apart is brought back in step.
    CObjectSpecifier b = pTarget->GetStoredAIType();
    CObjectSpecifier c = pTarget->GetStoredAIType();
    SetIdentifier(a, nId, nValue);
    SetIdentifier(b, nId, nValue);
    SetIdentifier(c, nId, nValue);
    pTarget->SetAITypeEx(a, true, false);
    pTarget->SetStoredAITypes(b, c);
    if (!pTarget->IsLocallyControlled())
        return kActionDone;
    if (nId == 153 && nFormerSide == kNoSide && nValue != kNoSide) {
        // A creature that was nobody's takes a side: its panic ends and the
        // area stops what it was doing.
        pTarget->SetMoraleFailure(0);
        pTarget->SetMoraleStep(kMoraleStepCalm);
        ClearAreaActionsAction();
    }
    PostMessage(new CMessageCreatureState(pTarget, pTarget->GetId(), pTarget->GetId()));
    return kActionDone;
}

int16_t CGameAIObject::DisplayStringForItemHolders()
{
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    if (pGame == nullptr)
        return kActionFailed;
    CResRef item;
    item = m_currentAction.GetString1();
    int16_t nResult = kActionFailed;
    for (int16_t n = 0; n < pGame->GetNumCharacters(); n++) {
        CGameObject* pObject;
        if (CObjectTable::GetObject(pGame->GetCharacterId(n), pObject) != 0)
            continue;
        CGameSprite* pMember = AsCreature(pObject);
        if (pMember == nullptr)
            continue;
        if (pMember->FindItemSlot(item, 0, false, false) != -1 || pMember->FindBagSlotReachingCount(item, 1, false) != -1)
            nResult = DisplayStringAction(pMember);
    }
    return nResult;
}

int16_t CGameAIObject::FireTriggerRegionAction()
{
    CGameObject* pObject = GetTargetObjectOfType(kTypeTrigger);
    if (pObject == nullptr)
        return kActionDone;
    auto* pRegion = static_cast<CGameTrigger*>(pObject);
    if (GetObjectType() == kTypeSprite) {
        // A walker must stand within two search cells of the region's use point.
        const CPoint me = PixelToSearchCell(GetPos());
        const CPoint use = PixelToSearchCell(pRegion->GetUsePoint());
        if (std::max(std::abs(me.x - use.x), std::abs(me.y - use.y)) > kRegionReachCells)
            return kActionDone;
    }
    PostTriggerTo(*pRegion, kTriggerRegionFired);
    return kActionDone;
}
