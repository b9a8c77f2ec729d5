#include "messages/ObjectMessage.h"

#include "messages/CreatureMessages.h"
#include "messages/GameMessages.h"

// One case per subtype; a received packet of any other subtype makes nothing.
CObjectMessage* CObjectMessage::Create(uint8_t nSubtype)
{
    switch (nSubtype) {
    case CMessageInsertAction::kSubtype:
        return new CMessageInsertAction;
    case CMessageAddEffect::kSubtype:
        return new CMessageAddEffect;
    case CMessageGiveItem::kSubtype:
        return new CMessageGiveItem;
    case CMessageSetAnimation::kSubtype:
        return new CMessageSetAnimation;
    case CMessageAutoSave::kSubtype:
        return new CMessageAutoSave;
    case CMessageClearActions::kSubtype:
        return new CMessageClearActions;
    case CMessageEquipmentState::kSubtype:
        return new CMessageEquipmentState;
    case CMessageClearTriggers::kSubtype:
        return new CMessageClearTriggers;
    case CMessageSetColors::kSubtype:
        return new CMessageSetColors;
    case CMessageSetContainerItem::kSubtype:
        return new CMessageSetContainerItem;
    case CMessageSetContainerItems::kSubtype:
        return new CMessageSetContainerItems;
    case CMessageSetContainerState::kSubtype:
        return new CMessageSetContainerState;
    case CMessageSetCutsceneMode::kSubtype:
        return new CMessageSetCutsceneMode;
    case CMessageDisplayTextStrings::kSubtype:
        return new CMessageDisplayTextStrings;
    case CMessageDisplayText::kSubtype:
        return new CMessageDisplayText;
    case CMessageSetDoorOpen::kSubtype:
        return new CMessageSetDoorOpen;
    case CMessageSetDoorState::kSubtype:
        return new CMessageSetDoorState;
    case CMessageDialogState::kSubtype:
        return new CMessageDialogState;
    case CMessageFireProjectile::kSubtype:
        return new CMessageFireProjectile;
    case CMessageAddAction::kSubtype:
        return new CMessageAddAction;
    case CMessageQueueResponse::kSubtype:
        return new CMessageQueueResponse;
    case CMessageSetPlayerMode::kSubtype:
        return new CMessageSetPlayerMode;
    case CMessageStartDialog::kSubtype:
        return new CMessageStartDialog;
    case CMessageChangePartyGold::kSubtype:
        return new CMessageChangePartyGold;
    case CMessagePlaySoundSetEntry::kSubtype:
        return new CMessagePlaySoundSetEntry;
    case CMessagePlaySound::kSubtype:
        return new CMessagePlaySound;
    case CMessageRemoveSlotItem::kSubtype:
        return new CMessageRemoveSlotItem;
    case CMessageDialogReply::kSubtype:
        return new CMessageDialogReply;
    case CMessageChangeReputation::kSubtype:
        return new CMessageChangeReputation;
    case CMessageSetActiveState::kSubtype:
        return new CMessageSetActiveState;
    case CMessageSetCreatureAICounter::kSubtype:
        return new CMessageSetCreatureAICounter;
    case CMessageSetCreatureAIValues::kSubtype:
        return new CMessageSetCreatureAIValues;
    case CMessageFacePoint::kSubtype:
        return new CMessageFacePoint;
    case CMessageRequestScriptPass::kSubtype:
        return new CMessageRequestScriptPass;
    case CMessageSetHappiness::kSubtype:
        return new CMessageSetHappiness;
    case CMessageSetScriptsDisabled::kSubtype:
        return new CMessageSetScriptsDisabled;
    case CMessageSetTrigger2Object::kSubtype:
        return new CMessageSetTrigger2Object;
    case CMessageSetTriggerObject::kSubtype:
        return new CMessageSetTriggerObject;
    case CMessageSetSequence::kSubtype:
        return new CMessageSetSequence;
    case CMessageAddTrigger::kSubtype:
        return new CMessageAddTrigger;
    case CMessageSetVariable::kSubtype:
        return new CMessageSetVariable;
    case CMessageCreatureState::kSubtype:
        return new CMessageCreatureState;
    case CMessageMoveView::kSubtype:
        return new CMessageMoveView;
    case CMessageSetTriggerState::kSubtype:
        return new CMessageSetTriggerState;
    case CMessageSetObjectFlags::kSubtype:
        return new CMessageSetObjectFlags;
    case CMessageSetBaseReaction::kSubtype:
        return new CMessageSetBaseReaction;
    case CMessagePlaySoundSetIndex::kSubtype:
        return new CMessagePlaySoundSetIndex;
    case CMessageSetDialog::kSubtype:
        return new CMessageSetDialog;
    case CMessageDisplayTextIds::kSubtype:
        return new CMessageDisplayTextIds;
    case CMessageMoveToArea::kSubtype:
        return new CMessageMoveToArea;
    case CMessageFadeScreen::kSubtype:
        return new CMessageFadeScreen;
    case CMessageSetSpawnPointEnabled::kSubtype:
        return new CMessageSetSpawnPointEnabled;
    case CMessageSpawnNow::kSubtype:
        return new CMessageSpawnNow;
    case CMessageSetAreaAnimationActive::kSubtype:
        return new CMessageSetAreaAnimationActive;
    case CMessageStoreAddItem::kSubtype:
        return new CMessageStoreAddItem;
    case CMessageStoreTakeItem::kSubtype:
        return new CMessageStoreTakeItem;
    case CMessageSetPartyFollower::kSubtype:
        return new CMessageSetPartyFollower;
    case CMessageRemoveFamiliar::kSubtype:
        return new CMessageRemoveFamiliar;
    case CMessageCreateVisualEffect::kSubtype:
        return new CMessageCreateVisualEffect;
    case CMessageUseItemCharges::kSubtype:
        return new CMessageUseItemCharges;
    case CMessageScreenShake::kSubtype:
        return new CMessageScreenShake;
    case CMessageLoadGame::kSubtype:
        return new CMessageLoadGame;
    case CMessageSetDialogMode::kSubtype:
        return new CMessageSetDialogMode;
    case CMessageReleaseStore::kSubtype:
        return new CMessageReleaseStore;
    case CMessageStartStore::kSubtype:
        return new CMessageStartStore;
    case CMessageStoreClosed::kSubtype:
        return new CMessageStoreClosed;
    case CMessageSetStoreMarker::kSubtype:
        return new CMessageSetStoreMarker;
    case CMessageGiveItemReplacing::kSubtype:
        return new CMessageGiveItemReplacing;
    case CMessageSetVariableRecord::kSubtype:
        return new CMessageSetVariableRecord;
    case CMessageSetWorldTimerA::kSubtype:
        return new CMessageSetWorldTimerA;
    case CMessageSetWorldFlagA::kSubtype:
        return new CMessageSetWorldFlagA;
    case CMessageSetWorldTimerB::kSubtype:
        return new CMessageSetWorldTimerB;
    case CMessageSetWorldFlagB::kSubtype:
        return new CMessageSetWorldFlagB;
    case CMessageSetRestInterruptChance::kSubtype:
        return new CMessageSetRestInterruptChance;
    case CMessageExploreArea::kSubtype:
        return new CMessageExploreArea;
    case CMessageSetSoundSetEntry::kSubtype:
        return new CMessageSetSoundSetEntry;
    case CMessageAcquireStore::kSubtype:
        return new CMessageAcquireStore;
    case CMessageSetPartyLocations::kSubtype:
        return new CMessageSetPartyLocations;
    case CMessageSetScript::kSubtype:
        return new CMessageSetScript;
    case CMessageSetHideInterfaceMode::kSubtype:
        return new CMessageSetHideInterfaceMode;
    case CMessageSetAreaAnimationSequence::kSubtype:
        return new CMessageSetAreaAnimationSequence;
    case CMessageSetAreaAnimationResource::kSubtype:
        return new CMessageSetAreaAnimationResource;
    case CMessageMoveToDialogPoint::kSubtype:
        return new CMessageMoveToDialogPoint;
    case CMessageSetAreaScript::kSubtype:
        return new CMessageSetAreaScript;
    case CMessageReplaceItem::kSubtype:
        return new CMessageReplaceItem;
    case CMessageStoreReplaceItem::kSubtype:
        return new CMessageStoreReplaceItem;
    case CMessageSetWorldMapResRef::kSubtype:
        return new CMessageSetWorldMapResRef;
    case CMessageSetAreaSong::kSubtype:
        return new CMessageSetAreaSong;
    case CMessageSetStorePrices::kSubtype:
        return new CMessageSetStorePrices;
    case CMessageDisplayStrrefOverHead::kSubtype:
        return new CMessageDisplayStrrefOverHead;
    case CMessageStopTalkingAction::kSubtype:
        return new CMessageStopTalkingAction;
    case CMessageResetColors::kSubtype:
        return new CMessageResetColors;
    case CMessageSetColorLists::kSubtype:
        return new CMessageSetColorLists;
    case CMessageClearPath::kSubtype:
        return new CMessageClearPath;
    case CMessageSetDisplayMode::kSubtype:
        return new CMessageSetDisplayMode;
    case CMessageSetPath::kSubtype:
        return new CMessageSetPath;
    case CMessageSetTimesTalkedTo::kSubtype:
        return new CMessageSetTimesTalkedTo;
    case CMessageRequestPath::kSubtype:
        return new CMessageRequestPath;
    case CMessageApplyReplacement::kSubtype:
        return new CMessageApplyReplacement;
    case CMessageDeath::kSubtype:
        return new CMessageDeath;
    case CMessageAttachVisualEffect::kSubtype:
        return new CMessageAttachVisualEffect;
    case CMessageVisualEffectRemoved::kSubtype:
        return new CMessageVisualEffectRemoved;
    case CMessageCastSpell::kSubtype:
        return new CMessageCastSpell;
    case CMessageClearAreaProjectiles::kSubtype:
        return new CMessageClearAreaProjectiles;
    case CMessagePetrifyState::kSubtype:
        return new CMessagePetrifyState;
    case CMessageSetArrivalSignal::kSubtype:
        return new CMessageSetArrivalSignal;
    case CMessageClearArrivalSignal::kSubtype:
        return new CMessageClearArrivalSignal;
    case CMessageSetMapViewer::kSubtype:
        return new CMessageSetMapViewer;
    case CMessageSetEffectVisual::kSubtype:
        return new CMessageSetEffectVisual;
    case CMessageSetLeaving::kSubtype:
        return new CMessageSetLeaving;
    case CMessageAnnounceAction::kSubtype:
        return new CMessageAnnounceAction;
    case CMessageClearLeaving::kSubtype:
        return new CMessageClearLeaving;
    case CMessageHaltWorld::kSubtype:
        return new CMessageHaltWorld;
    case CMessageInterruptDialog::kSubtype:
        return new CMessageInterruptDialog;
    case CMessageRequestDialog::kSubtype:
        return new CMessageRequestDialog;
    case CMessageDialogRequestAnswer::kSubtype:
        return new CMessageDialogRequestAnswer;
    case CMessageSetActivity::kSubtype:
        return new CMessageSetActivity;
    case CMessageExpireEffects::kSubtype:
        return new CMessageExpireEffects;
    case CMessageSetWeaponImmunities::kSubtype:
        return new CMessageSetWeaponImmunities;
    case CMessageSetAreaName::kSubtype:
        return new CMessageSetAreaName;
    case CMessageSetSmallPortrait::kSubtype:
        return new CMessageSetSmallPortrait;
    case CMessageSetLargePortrait::kSubtype:
        return new CMessageSetLargePortrait;
    case CMessageSetStandStillAllowed::kSubtype:
        return new CMessageSetStandStillAllowed;
    case CMessageSetProtectionList::kSubtype:
        return new CMessageSetProtectionList;
    default:
        return nullptr;
    }
}
