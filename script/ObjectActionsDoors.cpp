#include "script/GameAIObject.h"

// Scripts open, lock, reveal, disarm and switch the fixtures of an area:
// doors, containers, trigger regions and tiled objects. What must look the
// same to every player goes out as messages; a door run here changes at
// once.

#include "area/AreaObjects.h"
#include "game/ObjectTable.h"
#include "messages/GameMessages.h"

namespace {

constexpr uint16_t kTriggerOpened = 82;
constexpr uint16_t kTriggerClosed = 83;
constexpr uint16_t kTriggerDisarmed = 86;
constexpr uint16_t kTriggerLockChanged = 87;
constexpr uint32_t kRevealHighlightTicks = 400;

template <class T>
T* As(CGameObject* pObject, uint8_t nType)
{
    return pObject != nullptr && pObject->GetObjectType() == nType ? static_cast<T*>(pObject) : nullptr;
}

bool Resolves(int32_t nId)
{
    CGameObject* pObject;
    return CObjectTable::GetObject(nId, pObject) == 0;
}

}  // namespace

// ---- doors opened and closed

int16_t CGameAIObject::OpenDoorAction(CGameObject* pDoor)
{
    return SwitchDoor(As<CGameDoor>(pDoor, kTypeDoor), true);
}

int16_t CGameAIObject::CloseDoorAction(CGameObject* pDoor)
{
    return SwitchDoor(As<CGameDoor>(pDoor, kTypeDoor), false);
}

int16_t CGameAIObject::SwitchDoor(CGameDoor* pDoor, bool bOpen)
{
    if (pDoor == nullptr)
        return kActionFailed;
    if (pDoor->IsOpen() == bOpen)
        return kActionDone;
    if (!pDoor->IsLocallyControlled()) {
        // The machine that runs the door switches it.
        PostMessage(new CMessageSetDoorOpen(bOpen ? 1 : 0, GetId(), pDoor->GetId()));
        return kActionDone;
    }
    if (!Resolves(pDoor->GetId()))
        return kActionFailed;
    PostTriggerTo(*pDoor, bOpen ? kTriggerOpened : kTriggerClosed);
    pDoor->SetOpenState(GetAIType(), GetObjectType() != kTypeSprite);
    return kActionDone;
}

void CGameAIObject::PostTriggerTo(const CGameObject& target, uint16_t nTrigger)
{
    PostMessage(new CMessageAddTrigger(CScriptTrigger(nTrigger, GetAIType(), 0), GetId(), target.GetId()));
}

// ---- locks

int16_t CGameAIObject::LockAction(CGameObject* pTarget)
{
    return SetLocked(pTarget, true);
}

int16_t CGameAIObject::UnlockAction(CGameObject* pTarget)
{
    return SetLocked(pTarget, false);
}

int16_t CGameAIObject::SetLocked(CGameObject* pTarget, bool bLock)
{
    auto* pDoor = As<CGameDoor>(pTarget, kTypeDoor);
    auto* pContainer = As<CGameContainer>(pTarget, kTypeContainer);
    if (pDoor == nullptr && pContainer == nullptr)
        return kActionFailed;
    PostMessage(new CMessageRequestScriptPass(1, GetId(), pTarget->GetId()));
    if (pDoor != nullptr) {
        const uint32_t dwFlags = pDoor->GetStoredFlags();
        if (((dwFlags & CGameDoor::kFlagLocked) != 0) == bLock)
            return kActionDone;
        PostTriggerTo(*pDoor, kTriggerLockChanged);
        // The door's word changes here at once; the message confirms it.
        pDoor->SetFlags(bLock ? (dwFlags | CGameDoor::kFlagLocked) : (dwFlags & ~CGameDoor::kFlagLocked));
        PostMessage(new CMessageSetObjectFlags(pDoor->GetStoredFlags(), GetId(), pDoor->GetId()));
        return kActionDone;
    }
    const uint32_t dwFlags = pContainer->GetStoredFlags();
    if (((dwFlags & CGameContainer::kFlagLocked) != 0) == bLock)
        return kActionDone;
    PostTriggerTo(*pContainer, kTriggerLockChanged);
    // A container's word changes only when the message runs.
    PostMessage(new CMessageSetObjectFlags(
        bLock ? (dwFlags | CGameContainer::kFlagLocked) : (dwFlags & ~CGameContainer::kFlagLocked), GetId(),
        pContainer->GetId()));
    return kActionDone;
}

// ---- hidden doors, tiled objects, regions

int16_t CGameAIObject::RevealHiddenDoorAction(CGameObject* pTarget)
{
    auto* pDoor = As<CGameDoor>(pTarget, kTypeDoor);
    if (pDoor == nullptr || !Resolves(pDoor->GetId()))
        return kActionFailed;
    const uint32_t dwFlags = pDoor->GetStoredFlags();
    if ((dwFlags & CGameDoor::kFlagHidden) == 0)
        return kActionDone;
    pDoor->SetHighlightTime(kRevealHighlightTicks);
    if ((dwFlags & CGameDoor::kFlagHiddenFound) == 0) {
        pDoor->SetFlags(dwFlags | CGameDoor::kFlagHiddenFound);
        PostMessage(new CMessageSetDoorState(*pDoor, GetId(), pDoor->GetId()));
    }
    return kActionDone;
}

int16_t CGameAIObject::SetTiledObjectStateAction(CGameObject* pTarget)
{
    auto* pTiled = As<CGameTiledObject>(pTarget, kTypeTiledObject);
    if (pTiled == nullptr)
        return kActionFailed;
    // int1 0 wants state bit 1 set, any other value wants it clear.
    const bool bWantSet = m_currentAction.GetInt1() == 0;
    if ((pTiled->GetState() != 0) != bWantSet)
        pTiled->ToggleState();
    return kActionDone;
}

int16_t CGameAIObject::SetTriggerRegionActiveAction(CGameObject* pTarget)
{
    auto* pRegion = As<CGameTrigger>(pTarget, kTypeTrigger);
    if (pRegion == nullptr)
        return kActionFailed;
    const uint32_t dwFlags = pRegion->GetStoredFlags();
    if (m_currentAction.GetInt1() == 0) {
        pRegion->SetFlags(dwFlags | CGameTrigger::kFlagDeactivated);
        pRegion->SetHighlightTime(0);
    } else {
        pRegion->SetFlags(dwFlags & ~CGameTrigger::kFlagDeactivated);
    }
    PostMessage(new CMessageSetTriggerState(pRegion->GetStoredFlags(), pRegion->GetTrapped(), pRegion->GetTrapDetected(),
                                            GetId(), pRegion->GetId()));
    return kActionDone;
}

// ---- traps, disabled containers and door links

int16_t CGameAIObject::DisarmTrapAction(CGameObject* pTarget)
{
    auto* pDoor = As<CGameDoor>(pTarget, kTypeDoor);
    auto* pRegion = As<CGameTrigger>(pTarget, kTypeTrigger);
    auto* pContainer = As<CGameContainer>(pTarget, kTypeContainer);
    if (pDoor == nullptr && pRegion == nullptr && pContainer == nullptr)
        return kActionFailed;
    PostMessage(new CMessageRequestScriptPass(1, GetId(), pTarget->GetId()));
    if (pDoor != nullptr && pDoor->GetTrapped() != 0) {
        PostTriggerTo(*pDoor, kTriggerDisarmed);
        pDoor->SetTrapped(0);
        pDoor->SetHighlightTime(0);
        PostMessage(new CMessageSetDoorState(*pDoor, GetId(), pDoor->GetId()));
    } else if (pRegion != nullptr && pRegion->IsTrapActive()) {
        PostTriggerTo(*pRegion, kTriggerDisarmed);
        pRegion->SetTrapped(0);
        pRegion->SetHighlightTime(0);
        PostMessage(new CMessageSetTriggerState(pRegion->GetStoredFlags(), pRegion->GetTrapped(),
                                                pRegion->GetTrapDetected(), GetId(), pRegion->GetId()));
    } else if (pContainer != nullptr && pContainer->GetTrapped() != 0) {
        PostTriggerTo(*pContainer, kTriggerDisarmed);
        pContainer->SetHighlightTime(0);
        pContainer->SetTrapped(0);
        pContainer->SetTrapDetected(0);
        PostMessage(new CMessageSetContainerState(pContainer->GetStoredFlags(), pContainer->GetTrapped(),
                                                  pContainer->GetTrapDetected(), GetId(), pContainer->GetId()));
    }
    return kActionDone;
}

int16_t CGameAIObject::SetContainerEnabledAction(CGameObject* pTarget)
{
    auto* pContainer = As<CGameContainer>(pTarget, kTypeContainer);
    if (pContainer == nullptr)
        return kActionFailed;
    const uint32_t dwFlags = pContainer->GetStoredFlags();
    const bool bDisabled = (dwFlags & CGameContainer::kFlagDisabled) != 0;
    const bool bEnable = m_currentAction.GetInt1() != 0;
    // The word changes when the message runs, not here.
    if (bEnable && bDisabled)
        PostMessage(new CMessageSetObjectFlags(dwFlags & ~CGameContainer::kFlagDisabled, GetId(), pContainer->GetId()));
    else if (!bEnable && !bDisabled)
        PostMessage(new CMessageSetObjectFlags(dwFlags | CGameContainer::kFlagDisabled, GetId(), pContainer->GetId()));
    return kActionDone;
}

int16_t CGameAIObject::SetDoorTravelTriggerAction(CGameObject* pTarget)
{
    auto* pDoor = As<CGameDoor>(pTarget, kTypeDoor);
    if (pDoor == nullptr)
        return kActionFailed;
    pDoor->SetTravelTriggerName(m_currentAction.GetString1());
    pDoor->SetTravelTriggerFlag(!pDoor->IsOpen());
    return kActionDone;
}
