#pragma once

// Object messages: a state change of a game object that every machine of a
// session must see the same way travels as a message, posted to the
// handler, run at its next update and, by its routing kind, sent to the
// other players (MessageWire.h gives the wire form).
//
// Routing kinds:
//   1 runs where the target is controlled: queued here when that is this
//     machine (or the target does not resolve), else sent to its controller
//   2 queued here; sent to every player when the target is controlled here
//   3 sent to every player when the target is controlled here; never queued
//   4 queued here and sent to every player
//   5 sent to every player; never queued
//   6 queued here only
//
// Subtypes (unlisted numbers have no message; a packet of one is dropped),
// each with its routing kind:
//   0 CMessageInsertAction           1
//   1 CMessageAddEffect              1
//   2 CMessageGiveItem               1
//   3 CMessageSetAnimation           3
//   4 CMessageAutoSave               4
//   5 CMessageClearActions           1
//   6 CMessageStopTalkingAction      1
//   7 CMessageEquipmentState         3
//   8 CMessageClearTriggers          1
//   9 CMessageSetColors              3
//  10 CMessageResetColors            3
//  11 CMessageSetColorLists          3
//  12 CMessageSetContainerItem       1
//  13 CMessageSetContainerItems      3
//  14 CMessageSetContainerState      4
//  15 CMessageSetCutsceneMode        4
//  16 CMessageDisplayTextStrings     4
//  17 CMessageDisplayText            4
//  18 CMessageSetDoorOpen            1
//  19 CMessageSetDoorState           4
//  20 CMessageClearPath              2
//  21 CMessageDialogState            4
//  23 CMessageStartStore             5
//  25 CMessageStoreClosed            5
//  26 CMessageFireProjectile         2
//  27 CMessageAddAction              1
//  28 CMessageQueueResponse          1
//  29 CMessageSetPlayerMode          4
//  30 CMessageStartDialog            4
//  31 CMessageChangePartyGold        4
//  32 CMessagePlaySoundSetEntry      4
//  33 CMessagePlaySound              5 or 4
//  34 CMessageRemoveSlotItem         1
//  35 CMessageDialogReply            4
//  36 CMessageChangeReputation       5
//  37 CMessageSetActiveState         2
//  38 CMessageSetDisplayMode         2
//  39 CMessageSetCreatureAICounter   1
//  40 CMessageSetCreatureAIValues    1
//  41 CMessageFacePoint              2
//  42 CMessageSetPath                2
//  43 CMessageRequestScriptPass      1
//  44 CMessageSetHappiness           1
//  45 CMessageSetScriptsDisabled     1
//  46 CMessageSetTrigger2Object      2
//  47 CMessageSetTriggerObject       4
//  48 CMessageSetTimesTalkedTo       4
//  49 CMessageRequestPath            2
//  50 CMessageSetSequence            1
//  51 CMessageApplyReplacement       3
//  52 CMessageAddTrigger             1
//  53 CMessageSetVariable            4
//  54 CMessageDeath                  3
//  55 CMessageAttachVisualEffect     3
//  56 CMessagePetrifyState           3
//  57 CMessageCreatureState          3
//  58 CMessageSetArrivalSignal       2
//  59 CMessageMoveView               2
//  61 CMessageClearArrivalSignal     2
//  62 CMessageSetTriggerState        4
//  63 CMessageSetObjectFlags         1
//  64 CMessageSetBaseReaction        2
//  65 CMessagePlaySoundSetIndex      2
//  66 CMessageSetMapViewer           2
//  67 CMessageSetEffectVisual        2
//  68 CMessageSetDialog              3
//  69 CMessageSetLeaving             3
//  70 CMessageDisplayTextIds         4
//  71 CMessageAnnounceAction         2
//  72 CMessageMoveToArea             1
//  73 CMessageFadeScreen             4
//  75 CMessageSetSpawnPointEnabled   2
//  76 CMessageSpawnNow               1
//  77 CMessageSetAreaAnimationActive 2
//  78 CMessageStoreAddItem           5
//  79 CMessageStoreTakeItem          5
//  80 CMessageSetPartyFollower       4
//  81 CMessageRemoveFamiliar         5
//  82 CMessageClearLeaving           3
//  85 CMessageHaltWorld              2
//  86 CMessageCreateVisualEffect     3
//  88 CMessageUseItemCharges         1
//  89 CMessageScreenShake            4
//  90 CMessageLoadGame               4
//  91 CMessageSetDialogMode          4
//  92 CMessageInterruptDialog        2
//  93 CMessageRequestDialog          1
//  94 CMessageDialogRequestAnswer    4
//  96 CMessageReleaseStore           4
//  98 CMessageSetStoreMarker         4
//  99 CMessageGiveItemReplacing      1
// 101 CMessageSetVariableRecord      4
// 104 CMessageSetWorldTimerA         4
// 105 CMessageSetWorldFlagA          4
// 106 CMessageSetWorldTimerB         4
// 107 CMessageSetWorldFlagB          4
// 108 CMessageSetActivity            2
// 109 CMessageSetRestInterruptChance 4
// 111 CMessageExploreArea            2
// 112 CMessageSetSoundSetEntry       1
// 113 CMessageExpireEffects          2
// 114 CMessageSetWeaponImmunities    3
// 115 CMessageSetAreaName            3
// 116 CMessageAcquireStore           4
// 117 CMessageSetSmallPortrait       3
// 118 CMessageSetLargePortrait       3
// 120 CMessageSetPartyLocations      5
// 121 CMessageSetStandStillAllowed   3
// 122 CMessageSetScript              3
// 123 CMessageSetHideInterfaceMode   4
// 124 CMessageSetAreaAnimationSequence 2
// 125 CMessageSetAreaAnimationResource 2
// 127 CMessageMoveToDialogPoint      4
// 128 CMessageSetProtectionList      3
// 129 CMessageSetAreaScript          4
// 130 CMessageReplaceItem            1
// 131 CMessageStoreReplaceItem       5
// 132 CMessageSetWorldMapResRef      4
// 133 CMessageSetAreaSong            4
// 134 CMessageSetStorePrices         4
// 135 CMessageDisplayStrrefOverHead  4
// 136 CMessageVisualEffectRemoved    3
// 137 CMessageCastSpell              1
// 138 CMessageClearAreaProjectiles   4

#include <cstdint>
#include <vector>

class CMessageWire;

class CObjectMessage {
public:
    static constexpr uint8_t kNoSubtype = 255;  // a message that never travels
    static constexpr uint8_t kSubtypeCount = 139;

    CObjectMessage(int32_t nSource, int32_t nTarget) : m_nSource(nSource), m_nTarget(nTarget) {}
    virtual ~CObjectMessage() = default;
    CObjectMessage(const CObjectMessage&) = delete;
    CObjectMessage& operator=(const CObjectMessage&) = delete;

    // Applies the message on this machine. A message whose state has no
    // home yet does nothing.
    virtual void Run() {}
    virtual uint8_t GetSubtype() const { return kNoSubtype; }
    virtual uint8_t GetCommKind() const { return 4; }

    // The packet payload after the 3-byte head.
    void Marshal(std::vector<uint8_t>& payload) const;
    // Reads the payload after the 3-byte head; false when it does not fit
    // exactly (the fields are then unspecified but safe to delete).
    bool Unmarshal(const uint8_t* pPayload, uint32_t nSize);
    // The same from a reader the caller made: a filling reader builds a
    // message of the class with the numbers it is given.
    bool Unmarshal(CMessageWire& wire);

    // A new message of the subtype, ready to unmarshal; null when the
    // subtype has no message. The caller owns it.
    static CObjectMessage* Create(uint8_t nSubtype);

    int32_t GetSource() const { return m_nSource; }
    int32_t GetTarget() const { return m_nTarget; }

protected:
    // The message's own fields, written or read in wire order.
    virtual void TransferFields(CMessageWire& wire) { (void)wire; }
    // The fixed forms carry no source reference.
    virtual bool HasSourceReference() const { return true; }

private:
    int32_t m_nSource;  // object id of the sender, -1 none
    int32_t m_nTarget;  // object id of the receiver, -1 none
};

// Subtype and routing kind of a message class.
#define OBJECT_MESSAGE_KIND(nSubtypeValue, nKindValue)                   \
    static constexpr uint8_t kSubtype = nSubtypeValue;                   \
    uint8_t GetSubtype() const override { return kSubtype; }             \
    uint8_t GetCommKind() const override { return nKindValue; }
