#pragma once

// The object messages of the game: one class per subtype (ObjectMessage.h
// lists them with their routing kinds). Each is made with its source and
// target object ids after its own fields; the default constructor makes an
// empty message for a received packet to fill. Fields travel in the order
// of the constructor (MessageWire.h).

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/CString.h"
#include "foundation/Geometry.h"
#include "messages/MessageRecords.h"
#include "messages/ObjectMessage.h"
#include "messages/SimpleMessages.h"
#include "resource/ResRef.h"
#include "script/Script.h"
#include "script/VariableTable.h"

class CGameEffect;
class CGameSprite;
class CGameObject;

// ---- actions, triggers and scripts

// The runs of the messages that act on a scriptable target's queue and
// flags; each does nothing when the target is gone or not scriptable.
namespace ScriptedRuns {
// 0 puts the action at the head of the queue; 27 at the tail, after
// dropping the unflagged actions when the action's flags bit 0 is set.
// Either way the target gives up an interruptible action for it.
void RunAction(uint8_t nSubtype, const CScriptAction& action, int32_t nTarget);
void RunClearActions(int32_t nTarget);
void RunClearTriggers(int32_t nTarget);
void RunRequestScriptPass(uint8_t nValue, int32_t nTarget);
void RunSetScriptsDisabled(uint8_t nValue, int32_t nTarget);
}  // namespace ScriptedRuns

// 0 and 27: an action for the head or the tail of the target's queue.
template <uint8_t nSubtype>
class CActionMessage : public CObjectMessage {
public:
    CActionMessage() : CObjectMessage(-1, -1) {}
    CActionMessage(const CScriptAction& action, int32_t nSource, int32_t nTarget)
        : CObjectMessage(nSource, nTarget), m_action(action) {}
    OBJECT_MESSAGE_KIND(nSubtype, 1)
    void Run() override { ScriptedRuns::RunAction(nSubtype, m_action, GetTarget()); }
    const CScriptAction& GetAction() const { return m_action; }

protected:
    void TransferFields(CMessageWire& wire) override { TransferAction(wire, m_action); }
    CScriptAction m_action;  // a copy of the action
};
using CMessageInsertAction = CActionMessage<0>;
using CMessageAddAction = CActionMessage<27>;
class CMessageClearActions : public CPlainMessage<5, 1> {
public:
    using CPlainMessage::CPlainMessage;
    void Run() override { ScriptedRuns::RunClearActions(GetTarget()); }
};

class CMessageClearTriggers : public CPlainMessage<8, 1> {
public:
    using CPlainMessage::CPlainMessage;
    void Run() override { ScriptedRuns::RunClearTriggers(GetTarget()); }
};

class CMessageQueueResponse : public CObjectMessage {
public:
    CMessageQueueResponse() : CObjectMessage(-1, -1) {}
    CMessageQueueResponse(const std::vector<CScriptAction>& actions, uint8_t nFlag1, uint8_t nFlag2, int32_t nSource,
                          int32_t nTarget)
        : CObjectMessage(nSource, nTarget), m_actions(actions), m_nFlag1(nFlag1), m_nFlag2(nFlag2) {}
    OBJECT_MESSAGE_KIND(28, 1)
    // The actions become the target's plan: flag 1 keeps a plan that is
    // already running, flag 2 empties the queue first.
    void Run() override;
    const std::vector<CScriptAction>& GetActions() const { return m_actions; }

protected:
    void TransferFields(CMessageWire& wire) override;
    std::vector<CScriptAction> m_actions;  // the response's actions, a copy
    uint8_t m_nFlag1 = 0;                  // first flag of the response
    uint8_t m_nFlag2 = 0;                  // second flag of the response
};

class CMessageRequestScriptPass : public CValueMessage<43, 1, uint8_t> {
public:
    using CValueMessage::CValueMessage;
    void Run() override { ScriptedRuns::RunRequestScriptPass(m_value, GetTarget()); }
};

class CMessageSetScriptsDisabled : public CValueMessage<45, 1, uint8_t> {
public:
    using CValueMessage::CValueMessage;
    void Run() override { ScriptedRuns::RunSetScriptsDisabled(m_value, GetTarget()); }
};

class CMessageSetTrigger2Object : public CObjectMessage {
public:
    CMessageSetTrigger2Object() : CObjectMessage(-1, -1) {}
    CMessageSetTrigger2Object(const CObjectSpecifier& specifier, int32_t nSource, int32_t nTarget)
        : CObjectMessage(nSource, nTarget), m_specifier(specifier) {}
    OBJECT_MESSAGE_KIND(46, 2)
    // A creature target takes it as its first trigger object, already told.
    void Run() override;
    const CObjectSpecifier& GetSpecifier() const { return m_specifier; }

protected:
    void TransferFields(CMessageWire& wire) override { TransferSpecifier(wire, m_specifier); }
    CObjectSpecifier m_specifier;  // the trigger object
};

class CMessageSetTriggerObject : public CObjectMessage {
public:
    CMessageSetTriggerObject() : CObjectMessage(-1, -1) {}
    CMessageSetTriggerObject(const CObjectSpecifier& specifier, uint16_t nKind, int32_t nSource, int32_t nTarget)
        : CObjectMessage(nSource, nTarget), m_specifier(specifier), m_nKind(nKind) {}
    OBJECT_MESSAGE_KIND(47, 4)
    // A scriptable target takes it as the trigger object of that kind,
    // already told.
    void Run() override;
    const CObjectSpecifier& GetSpecifier() const { return m_specifier; }
    uint16_t GetKind() const { return m_nKind; }

protected:
    void TransferFields(CMessageWire& wire) override;
    CObjectSpecifier m_specifier;  // the trigger object
    uint16_t m_nKind = 0;          // trigger id naming which trigger object
};

class CMessageAddTrigger : public CObjectMessage {
public:
    CMessageAddTrigger() : CObjectMessage(-1, -1) {}
    CMessageAddTrigger(const CScriptTrigger& trigger, int32_t nSource, int32_t nTarget)
        : CObjectMessage(nSource, nTarget), m_trigger(trigger) {}
    OBJECT_MESSAGE_KIND(52, 1)
    // The target adds it to its pending triggers.
    void Run() override;
    const CScriptTrigger& GetTrigger() const { return m_trigger; }

protected:
    void TransferFields(CMessageWire& wire) override { TransferTrigger(wire, m_trigger); }
    CScriptTrigger m_trigger{0, 0};  // a copy of the trigger
};

class CMessageSetBaseReaction : public CValueMessage<64, 2, uint8_t> {
public:
    using CValueMessage::CValueMessage;
    // Only a creature target takes the value.
    void Run() override;
};

class CMessageSetScript : public CObjectMessage {
public:
    CMessageSetScript() : CObjectMessage(-1, -1) {}
    CMessageSetScript(const CResRef& script, uint8_t nLevel, int32_t nSource, int32_t nTarget)
        : CObjectMessage(nSource, nTarget), m_script(script), m_nLevel(nLevel) {}
    OBJECT_MESSAGE_KIND(122, 3)
    // The target reads the script and installs it at the level.
    void Run() override;
    const CResRef& GetScript() const { return m_script; }
    uint8_t GetLevel() const { return m_nLevel; }

protected:
    void TransferFields(CMessageWire& wire) override;
    CResRef m_script;     // compiled script resource
    uint8_t m_nLevel = 0; // script level
};

class CMessageSetVariable : public CObjectMessage {
public:
    CMessageSetVariable() : CObjectMessage(-1, -1) {}
    CMessageSetVariable(const CString& strName, const CString& strScope, int32_t nValue, uint8_t bAdd, int32_t nSource,
                        int32_t nTarget)
        : CObjectMessage(nSource, nTarget), m_strName(strName), m_strScope(strScope), m_nValue(nValue), m_bAdd(bAdd) {}
    OBJECT_MESSAGE_KIND(53, 4)
    void Run() override;
    const CString& GetName() const { return m_strName; }
    const CString& GetScope() const { return m_strScope; }
    int32_t GetValue() const { return m_nValue; }

protected:
    void TransferFields(CMessageWire& wire) override;
    CString m_strName;   // variable name
    CString m_strScope;  // "GLOBAL", "LOCALS", "MYAREA" or an area name
    int32_t m_nValue = 0;
    uint8_t m_bAdd = 0;  // 1: added to the value, else it replaces it
};

class CMessageSetVariableRecord : public CObjectMessage {
public:
    CMessageSetVariableRecord() : CObjectMessage(-1, -1) {}
    CMessageSetVariableRecord(const CString& strScope, const CGameVariable& variable, int32_t nSource, int32_t nTarget)
        : CObjectMessage(nSource, nTarget), m_strScope(strScope), m_variable(variable) {}
    OBJECT_MESSAGE_KIND(101, 4)
    void Run() override;
    const CString& GetScope() const { return m_strScope; }
    const CGameVariable& GetVariable() const { return m_variable; }

protected:
    void TransferFields(CMessageWire& wire) override;
    CString m_strScope;        // the table's scope
    CGameVariable m_variable;  // the whole record
};

// ---- effects, items and stores

class CMessageAddEffect : public CObjectMessage {
public:
    CMessageAddEffect();
    // Takes the effect; the message owns it until its run hands it over.
    CMessageAddEffect(CGameEffect* pEffect, int32_t nSource, int32_t nTarget);
    ~CMessageAddEffect() override;
    OBJECT_MESSAGE_KIND(1, 1)
    void Run() override;
    const CGameEffect* GetEffect() const { return m_pEffect; }

protected:
    void TransferFields(CMessageWire& wire) override;

private:
    CGameEffect* m_pEffect = nullptr;          // owned until handed to the target
    uint8_t m_record[kEffectRecordSize] = {};  // its stored form
};

template <uint8_t nSubtype>
class CItemMessage : public CObjectMessage {
public:
    CItemMessage() : CObjectMessage(-1, -1) {}
    CItemMessage(const CMessageItemRecord& item, int32_t nSource, int32_t nTarget)
        : CObjectMessage(nSource, nTarget), m_item(item) {}
    OBJECT_MESSAGE_KIND(nSubtype, 1)
    const CMessageItemRecord& GetItem() const { return m_item; }

protected:
    void TransferFields(CMessageWire& wire) override { TransferItem(wire, m_item); }
    CMessageItemRecord m_item;  // a copy of the item
};

class CMessageGiveItem : public CItemMessage<2> {
public:
    using CItemMessage::CItemMessage;
    // A creature in the game's second list forwards the item to the
    // protagonist; another creature stacks it onto an equal stack or puts
    // it into a free general slot, and drops it at its feet when all are
    // full; its equipment state goes out.
    void Run() override;
};

class CMessageSetContainerItem : public CObjectMessage {
public:
    CMessageSetContainerItem() : CObjectMessage(-1, -1) {}
    CMessageSetContainerItem(const CMessageItemRecord& item, uint16_t nSlot, uint16_t nValue, int32_t nSource,
                             int32_t nTarget)
        : CObjectMessage(nSource, nTarget), m_item(item), m_nSlot(nSlot), m_nValue(nValue) {}
    OBJECT_MESSAGE_KIND(12, 1)
    // Puts a new item of the record (none for an empty name) into that slot
    // of the target container; slot 32767 appends, and with no item
    // compacts the container's list and publishes it.
    void Run() override;
    uint16_t GetSlot() const { return m_nSlot; }
    const CMessageItemRecord& GetItem() const { return m_item; }

protected:
    void TransferFields(CMessageWire& wire) override;
    CMessageItemRecord m_item;  // the item, empty name for none
    uint16_t m_nSlot = 0;       // container slot; 32767 compacts
    uint16_t m_nValue = 0;
};

class CMessageSetContainerItems : public CObjectMessage {
public:
    CMessageSetContainerItems() : CObjectMessage(-1, -1) {}
    CMessageSetContainerItems(const std::vector<CMessageItemRecord>& items, int32_t nSource, int32_t nTarget)
        : CObjectMessage(nSource, nTarget), m_items(items) {}
    OBJECT_MESSAGE_KIND(13, 3)

protected:
    void TransferFields(CMessageWire& wire) override;
    std::vector<CMessageItemRecord> m_items;  // the container's items in slot order
};

class CMessageEquipmentState : public CObjectMessage {
public:
    static constexpr int kSlots = 39;
    CMessageEquipmentState() : CObjectMessage(-1, -1) {}
    // A copy of the creature's slots and weapon choice.
    CMessageEquipmentState(CGameSprite* pSprite, int32_t nSource, int32_t nTarget);
    OBJECT_MESSAGE_KIND(7, 3)
    // The target creature takes the carried items and weapon choice: all it
    // wore comes off, the slots are refilled (its own fist stays when none
    // is carried), and all comes on again; a choice of an empty slot is the
    // fist.
    void Run() override;
    bool IsSlotUsed(int n) const { return n >= 0 && n < kSlots && m_slotUsed[n] != 0; }

protected:
    void TransferFields(CMessageWire& wire) override;
    uint8_t m_slotUsed[kSlots] = {};          // the slot holds an item
    CMessageItemRecord m_items[kSlots];       // the items by slot
    uint8_t m_nSelectedWeapon = 0;            // selected weapon slot
    uint8_t m_nSelectedAbility = 0;           // its selected ability
};

class CMessageRemoveSlotItem : public CValueMessage<34, 1, uint16_t> {
public:
    using CValueMessage::CValueMessage;
    // The creature's item of the slot comes off and goes; the fist is the
    // weapon when the slot was the selected one; its equipment state goes
    // out.
    void Run() override;
};

class CMessageUseItemCharges : public CObjectMessage {
public:
    CMessageUseItemCharges() : CObjectMessage(-1, -1) {}
    CMessageUseItemCharges(uint16_t nSlot, uint16_t nCount, uint16_t nAbility, int32_t nSource, int32_t nTarget)
        : CObjectMessage(nSource, nTarget), m_nSlot(nSlot), m_nCount(nCount), m_nAbility(nAbility) {}
    OBJECT_MESSAGE_KIND(88, 1)
    // The creature target's item in the slot loses count charges of the
    // ability (never below 0), then the creature deals with a spent item.
    void Run() override;
    uint16_t GetSlot() const { return m_nSlot; }
    uint16_t GetCount() const { return m_nCount; }
    uint16_t GetAbility() const { return m_nAbility; }

protected:
    void TransferFields(CMessageWire& wire) override;
    uint16_t m_nSlot = 0;     // inventory slot
    uint16_t m_nCount = 0;    // charges used
    uint16_t m_nAbility = 0;  // the item's ability
};

class CMessageGiveItemReplacing : public CObjectMessage {
public:
    CMessageGiveItemReplacing() : CObjectMessage(-1, -1) {}
    CMessageGiveItemReplacing(const CMessageItemRecord& item, const CResRef& replaced, int32_t nSource, int32_t nTarget)
        : CObjectMessage(nSource, nTarget), m_item(item), m_replaced(replaced) {}
    OBJECT_MESSAGE_KIND(99, 1)
    // The creature's item of the replaced name (a slot, else a bag's unit)
    // gives way to the item, else the item takes a free general slot.
    void Run() override;
    const CMessageItemRecord& GetItem() const { return m_item; }
    const CResRef& GetReplaced() const { return m_replaced; }

protected:
    void TransferFields(CMessageWire& wire) override;
    CMessageItemRecord m_item;  // the new item
    CResRef m_replaced;         // the item it takes the place of
};

class CMessageReplaceItem : public CObjectMessage {
public:
    CMessageReplaceItem() : CObjectMessage(-1, -1) {}
    CMessageReplaceItem(const CMessageItemRecord& item, const CResRef& old, int32_t nSource, int32_t nTarget)
        : CObjectMessage(nSource, nTarget), m_item(item), m_old(old) {}
    OBJECT_MESSAGE_KIND(130, 1)
    // The first slot (or container entry) holding the old item gets a new
    // item of the carried name with the old one's counts and flags.
    void Run() override;
    const CMessageItemRecord& GetItem() const { return m_item; }
    const CResRef& GetOld() const { return m_old; }

protected:
    void TransferFields(CMessageWire& wire) override;
    CMessageItemRecord m_item;  // carries the new item's name
    CResRef m_old;              // the item replaced
};

class CMessageStoreAddItem : public CObjectMessage {
public:
    CMessageStoreAddItem() : CObjectMessage(-1, -1) {}
    CMessageStoreAddItem(const CResRef& store, const CMessageItemRecord& item, uint32_t nOptions)
        : CObjectMessage(-1, -1), m_store(store), m_item(item), m_nOptions(nOptions) {}
    OBJECT_MESSAGE_KIND(78, 5)
    // Host: changes the cached store; client: marks its copy stale.
    void Run() override;
    const CResRef& GetStore() const { return m_store; }
    const CMessageItemRecord& GetItem() const { return m_item; }
    uint32_t GetOptions() const { return m_nOptions; }

protected:
    void TransferFields(CMessageWire& wire) override;
    CResRef m_store;            // store resource
    CMessageItemRecord m_item;  // the item added
    uint32_t m_nOptions = 0;    // add options, 0 unless set
};

class CMessageStoreTakeItem : public CObjectMessage {
public:
    CMessageStoreTakeItem() : CObjectMessage(-1, -1) {}
    CMessageStoreTakeItem(const CResRef& store, const CResRef& item, uint32_t nValue = uint32_t(-1))
        : CObjectMessage(-1, -1), m_store(store), m_itemName(item), m_nValue(nValue) {}
    OBJECT_MESSAGE_KIND(79, 5)
    // Host: changes the cached store; client: marks its copy stale.
    void Run() override;

protected:
    void TransferFields(CMessageWire& wire) override;
    CResRef m_store;               // store resource
    CResRef m_itemName;            // the item taken
    uint32_t m_nValue = uint32_t(-1);
};

class CMessageStoreReplaceItem : public CObjectMessage {
public:
    CMessageStoreReplaceItem() : CObjectMessage(-1, -1) {}
    CMessageStoreReplaceItem(const CResRef& store, const CResRef& old, const CResRef& replacement)
        : CObjectMessage(-1, -1), m_store(store), m_old(old), m_new(replacement) {}
    OBJECT_MESSAGE_KIND(131, 5)
    // Host: changes the cached store; client: marks its copy stale.
    void Run() override;

protected:
    void TransferFields(CMessageWire& wire) override;
    CResRef m_store;  // store resource
    CResRef m_old;    // the item name replaced
    CResRef m_new;    // its new name
};

class CMessageAcquireStore : public CResRefMessage<116, 4> {
public:
    using CResRefMessage::CResRefMessage;
    explicit CMessageAcquireStore(const CResRef& store) : CResRefMessage(store, -1, -1) {}
    // The host caches the store for the client that sent it.
    void Run() override;
};
class CMessageReleaseStore : public CResRefMessage<96, 4> {
public:
    using CResRefMessage::CResRefMessage;
    explicit CMessageReleaseStore(const CResRef& store) : CResRefMessage(store, -1, -1) {}
    // The host drops the client's reference.
    void Run() override;
};
// A store visit asked on another machine: the proprietor, the customer
// and the store, from the customer (source and target). Every other
// machine runs the world screen's store start again, as a visit under the
// gathering rule; the session's own rule then decides where it opens.
class CMessageStartStore : public CObjectMessage {
public:
    CMessageStartStore() : CObjectMessage(-1, -1) {}
    CMessageStartStore(const CObjectSpecifier& proprietor, const CObjectSpecifier& customer, const CResRef& store,
                       int32_t nCustomerId)
        : CObjectMessage(nCustomerId, nCustomerId), m_proprietor(proprietor), m_customer(customer), m_store(store) {}
    OBJECT_MESSAGE_KIND(23, 5)
    void Run() override;  // messages/StoreVisitMessages.cpp
    const CResRef& GetStore() const { return m_store; }

protected:
    void TransferFields(CMessageWire& wire) override;
    CObjectSpecifier m_proprietor;  // who serves
    CObjectSpecifier m_customer;    // who trades
    CResRef m_store;                // which store
};
// A store visit under the gathering rule ended on another machine.
class CMessageStoreClosed : public CObjectMessage {
public:
    CMessageStoreClosed() : CObjectMessage(-1, -1) {}
    OBJECT_MESSAGE_KIND(25, 5)
    void Run() override;  // messages/StoreVisitMessages.cpp
};
// The creature's portrait flag (its portrait's mark 154).
class CMessageSetStoreMarker : public CValueMessage<98, 4, uint8_t> {
public:
    using CValueMessage::CValueMessage;
    void Run() override;
};

class CMessageSetStorePrices : public CObjectMessage {
public:
    CMessageSetStorePrices() : CObjectMessage(-1, -1) {}
    CMessageSetStorePrices(const CResRef& store, uint32_t nSelling, uint32_t nBuying, int32_t nSource, int32_t nTarget)
        : CObjectMessage(nSource, nTarget), m_store(store), m_nSelling(nSelling), m_nBuying(nBuying) {}
    OBJECT_MESSAGE_KIND(134, 4)
    void Run() override;

protected:
    void TransferFields(CMessageWire& wire) override;
    CResRef m_store;          // store resource
    uint32_t m_nSelling = 0;  // selling percentage
    uint32_t m_nBuying = 0;   // buying percentage
};

// ---- party and game

class CMessageChangePartyGold : public CObjectMessage {
public:
    CMessageChangePartyGold() : CObjectMessage(-1, -1) {}
    CMessageChangePartyGold(uint8_t bFeedback, uint8_t bAdd, int32_t nAmount, int32_t nSource, int32_t nTarget)
        : CObjectMessage(nSource, nTarget), m_bFeedback(bFeedback), m_bAdd(bAdd), m_nAmount(nAmount) {}
    static constexpr uint8_t kSubtype = 31;
    uint8_t GetSubtype() const override { return kSubtype; }
    // An arena game keeps its gold to this machine.
    uint8_t GetCommKind() const override;
    void Run() override;
    int32_t GetAmount() const { return m_nAmount; }
    bool IsAdding() const { return m_bAdd != 0; }

protected:
    void TransferFields(CMessageWire& wire) override;
    uint8_t m_bFeedback = 0;  // show the gold notice
    uint8_t m_bAdd = 0;       // 1: added, else the gold becomes the amount
    int32_t m_nAmount = 0;    // signed amount
};

// Changes the party's reputation by an amount (times 10). Each machine
// changes its own; the message tells the others.
class CMessageChangeReputation : public CValueMessage<36, 5, int16_t> {
public:
    using CValueMessage::CValueMessage;
    void Run() override;
    int16_t GetAmount() const { return m_value; }
};

// Stores a happiness value in the target creature.
class CMessageSetHappiness : public CValueMessage<44, 1, int16_t> {
public:
    using CValueMessage::CValueMessage;
    void Run() override;
};

class CMessageRemoveFamiliar : public CObjectMessage {
public:
    CMessageRemoveFamiliar() : CObjectMessage(-1, -1) {}
    CMessageRemoveFamiliar(const CResRef& familiar, uint8_t nAlignment, uint8_t nLevel)
        : CObjectMessage(-1, -1), m_familiar(familiar), m_nAlignment(nAlignment), m_nLevel(nLevel) {}
    OBJECT_MESSAGE_KIND(81, 5)
    void Run() override;

protected:
    void TransferFields(CMessageWire& wire) override;
    CResRef m_familiar;       // the familiar taken from the pool
    uint8_t m_nAlignment = 0; // alignment index of the pool
    uint8_t m_nLevel = 0;     // level index of the pool
};

class CMessageSetPlayerMode : public CObjectMessage {
public:
    CMessageSetPlayerMode() : CObjectMessage(-1, -1) {}
    CMessageSetPlayerMode(int32_t nPlayerSlot, int32_t nMode, int32_t nSource, int32_t nTarget)
        : CObjectMessage(nSource, nTarget), m_nPlayerSlot(nPlayerSlot), m_nMode(nMode) {}
    OBJECT_MESSAGE_KIND(29, 4)

protected:
    void TransferFields(CMessageWire& wire) override;
    int32_t m_nPlayerSlot = 0;  // the player
    int32_t m_nMode = 0;        // the player's mode word
};

// The party's stored locations: area name and position per member.
class CMessageSetPartyLocations : public CObjectMessage {
public:
    struct CLocation {
        CResRef m_area;     // area resource
        uint16_t m_nX = 0;  // position
        uint16_t m_nY = 0;
    };
    CMessageSetPartyLocations() : CObjectMessage(-1, -1) {}
    CMessageSetPartyLocations(uint8_t nWhich, const std::vector<CLocation>& locations, int32_t nSource, int32_t nTarget)
        : CObjectMessage(nSource, nTarget), m_nWhich(nWhich), m_locations(locations) {}
    OBJECT_MESSAGE_KIND(120, 5)
    void Run() override;

protected:
    void TransferFields(CMessageWire& wire) override;
    uint8_t m_nWhich = 0;               // which of the stores
    std::vector<CLocation> m_locations; // one per member
};

// Loads the saved game of a fixed slot on every machine.
class CMessageLoadGame : public CValueMessage<90, 4, uint32_t> {
public:
    using CValueMessage::CValueMessage;
    void Run() override;
};

// Saves the game into a fixed slot (host or single player).
class CMessageAutoSave : public CValueMessage<4, 4, uint32_t> {
public:
    using CValueMessage::CValueMessage;
    void Run() override;
};

// Cutscene mode on (1) or off (0): the game mode and the world screen.
class CMessageSetCutsceneMode : public CValueMessage<15, 4, uint8_t> {
public:
    using CValueMessage::CValueMessage;
    void Run() override;
};
// The interface hidden by a script (1) or shown again (0).
class CMessageSetHideInterfaceMode : public CValueMessage<123, 4, uint8_t> {
public:
    using CValueMessage::CValueMessage;
    void Run() override;
};
// The target creature stays with the party (1) or leaves it (0).
class CMessageSetPartyFollower : public CValueMessage<80, 4, uint8_t> {
public:
    using CValueMessage::CValueMessage;
    void Run() override;
};
// The world screen's two countdowns and two flags.
class CMessageSetWorldTimerA : public CValueMessage<104, 4, uint32_t> {
public:
    using CValueMessage::CValueMessage;
    void Run() override;
};
class CMessageSetWorldFlagA : public CValueMessage<105, 4, uint8_t> {
public:
    using CValueMessage::CValueMessage;
    void Run() override;
};
class CMessageSetWorldTimerB : public CValueMessage<106, 4, uint32_t> {
public:
    using CValueMessage::CValueMessage;
    void Run() override;
};
class CMessageSetWorldFlagB : public CValueMessage<107, 4, uint8_t> {
public:
    using CValueMessage::CValueMessage;
    void Run() override;
};
// The world map's travel resource.
class CMessageSetWorldMapResRef : public CTextMessage<132, 4> {
public:
    using CTextMessage::CTextMessage;
    void Run() override;
};

// ---- text and sound

// 16, 17 and 70: a line for the message display of every machine.
template <uint8_t nSubtype, class TName>
class CDisplayMessage : public CObjectMessage {
public:
    CDisplayMessage() : CObjectMessage(-1, -1) {}
    CDisplayMessage(const TName& name, const TName& text, uint32_t nNameColor, uint32_t nTextColor, int32_t nMarker,
                    int32_t nSource, int32_t nTarget)
        : CObjectMessage(nSource, nTarget), m_name(name), m_text(text), m_nNameColor(nNameColor),
          m_nTextColor(nTextColor), m_nMarker(nMarker) {}
    OBJECT_MESSAGE_KIND(nSubtype, 4)
    // Set after construction.
    uint8_t m_bSound = 1;      // plays the string's sound
    uint8_t m_bOverHead = 0;   // also floats over the target
    uint8_t m_bEveryMode = 0;  // shows even in the modes that hide the log
    const TName& GetName() const { return m_name; }
    const TName& GetText() const { return m_text; }
    uint32_t GetNameColor() const { return m_nNameColor; }
    uint32_t GetTextColor() const { return m_nTextColor; }
    int32_t GetMarker() const { return m_nMarker; }

protected:
    void TransferFields(CMessageWire& wire) override;
    TName m_name;             // name: strref (-1 none) or text
    TName m_text;             // text: strref or text
    uint32_t m_nNameColor = 0;
    uint32_t m_nTextColor = 0;
    int32_t m_nMarker = -1;
};
// A name and a text as they stand: the line goes into the world screen's
// message window and, when asked, floats over the target.
class CMessageDisplayTextStrings : public CDisplayMessage<16, CString> {
public:
    using CDisplayMessage::CDisplayMessage;
    void Run() override;
};
// Strings of the talk table: the line goes into the world screen's message
// window, with the string's sound and, when asked, floating over the target.
class CMessageDisplayText : public CDisplayMessage<17, int32_t> {
public:
    using CDisplayMessage::CDisplayMessage;
    void Run() override;
};
using CMessageDisplayTextIds = CDisplayMessage<70, int32_t>;

class CMessageDisplayStrrefOverHead : public CObjectMessage {
public:
    CMessageDisplayStrrefOverHead() : CObjectMessage(-1, -1) {}
    CMessageDisplayStrrefOverHead(uint32_t nStrref, uint32_t nColor, const CPoint& pt, int32_t nSource, int32_t nTarget)
        : CObjectMessage(nSource, nTarget), m_nStrref(nStrref), m_nColor(nColor), m_pt(pt) {}
    OBJECT_MESSAGE_KIND(135, 4)
    // Floats the string at the point of the target's area and plays its sound.
    void Run() override;
    uint32_t GetStrref() const { return m_nStrref; }
    uint32_t GetColor() const { return m_nColor; }
    const CPoint& GetPoint() const { return m_pt; }

protected:
    void TransferFields(CMessageWire& wire) override;
    uint32_t m_nStrref = 0;  // the string
    uint32_t m_nColor = 0;   // its colour
    CPoint m_pt;             // where it floats
};

class CMessagePlaySound : public CObjectMessage {
public:
    CMessagePlaySound() : CObjectMessage(-1, -1) {}
    CMessagePlaySound(const CResRef& sound, uint32_t bRunHere, int32_t nSource, int32_t nTarget)
        : CObjectMessage(nSource, nTarget), m_sound(sound), m_bRunHere(bRunHere) {}
    static constexpr uint8_t kSubtype = 33;
    uint8_t GetSubtype() const override { return kSubtype; }
    // The sender has usually played the sound already.
    uint8_t GetCommKind() const override { return m_bRunHere != 0 ? 4 : 5; }
    uint8_t m_nChannel = 14;  // sound channel, may be changed after construction
    // Plays the sound at the target's position in its area.
    void Run() override;
    const CResRef& GetSound() const { return m_sound; }

protected:
    void TransferFields(CMessageWire& wire) override;
    CResRef m_sound;         // sound resource
    uint32_t m_bRunHere = 0; // 1: played here too
};

// Plays one sound-set entry of the target creature.
class CMessagePlaySoundSetEntry : public CObjectMessage {
public:
    CMessagePlaySoundSetEntry() : CObjectMessage(-1, -1) {}
    CMessagePlaySoundSetEntry(uint8_t nEntry, int32_t n1, int32_t n2, int32_t nSource, int32_t nTarget)
        : CObjectMessage(nSource, nTarget), m_nEntry(nEntry), m_n1(n1), m_n2(n2) {}
    OBJECT_MESSAGE_KIND(32, 4)
    void Run() override;
    uint8_t GetEntry() const { return m_nEntry; }

protected:
    void TransferFields(CMessageWire& wire) override;
    bool HasSourceReference() const override { return false; }

private:
    uint8_t m_nEntry = 0;  // sound-set entry
    int32_t m_n1 = 0;      // travels as (value == 1)
    int32_t m_n2 = 0;      // travels as (value == 1)
};

class CMessagePlaySoundSetIndex : public CObjectMessage {
public:
    CMessagePlaySoundSetIndex() : CObjectMessage(-1, -1) {}
    CMessagePlaySoundSetIndex(uint32_t nSlot, int32_t nSource, int32_t nTarget)
        : CObjectMessage(nSource, nTarget), m_nSlot(nSlot) {}
    OBJECT_MESSAGE_KIND(65, 2)
    void Run() override;
    uint8_t m_bForce = 0;  // set after construction

protected:
    void TransferFields(CMessageWire& wire) override;
    uint32_t m_nSlot = 0;  // sound-set slot
};

class CMessageSetSoundSetEntry : public CObjectMessage {
public:
    CMessageSetSoundSetEntry() : CObjectMessage(-1, -1) {}
    CMessageSetSoundSetEntry(uint32_t nStrref, uint8_t nSlot, int32_t nSource, int32_t nTarget)
        : CObjectMessage(nSource, nTarget), m_nStrref(nStrref), m_nSlot(nSlot) {}
    OBJECT_MESSAGE_KIND(112, 1)
    void Run() override;

protected:
    void TransferFields(CMessageWire& wire) override;
    uint32_t m_nStrref = 0;  // the new line
    uint8_t m_nSlot = 0;     // sound-set slot 0..99
};

// ---- dialogs

class CMessageDialogState : public CObjectMessage {
public:
    CMessageDialogState() : CObjectMessage(-1, -1) {}
    CMessageDialogState(uint32_t nState, uint8_t nFlag, uint32_t nValueA, uint32_t nValueB, int32_t nSource,
                        int32_t nTarget)
        : CObjectMessage(nSource, nTarget), m_nState(nState), m_nFlag(nFlag), m_nValueA(nValueA), m_nValueB(nValueB) {}
    OBJECT_MESSAGE_KIND(21, 4)
    void Run() override;  // messages/DialogMessages.cpp

protected:
    void TransferFields(CMessageWire& wire) override;
    bool HasSourceReference() const override { return false; }
    uint32_t m_nState = 0;   // state number
    uint8_t m_nFlag = 0;
    uint32_t m_nValueA = 0;
    uint32_t m_nValueB = 0;
};

class CMessageStartDialog : public CObjectMessage {
public:
    CMessageStartDialog() : CObjectMessage(-1, -1) {}
    CMessageStartDialog(const CString& strDialog, int32_t nFirstObject, uint32_t nFlag, int32_t nSource,
                        int32_t nTarget)
        : CObjectMessage(nSource, nTarget), m_strDialog(strDialog), m_nFirstObject(nFirstObject), m_nFlag(nFlag) {}
    OBJECT_MESSAGE_KIND(30, 4)
    void Run() override;  // messages/DialogMessages.cpp

protected:
    void TransferFields(CMessageWire& wire) override;
    bool HasSourceReference() const override { return false; }
    CString m_strDialog;        // dialog name
    int32_t m_nFirstObject = -1; // the object the dialog starts with
    uint32_t m_nFlag = 0;
};

class CMessageDialogReply : public CObjectMessage {
public:
    CMessageDialogReply() : CObjectMessage(-1, -1) {}
    CMessageDialogReply(const CString& strName, uint32_t nState, uint32_t nReply, uint32_t nNameColor, int32_t nSource,
                        int32_t nTarget)
        : CObjectMessage(nSource, nTarget), m_strName(strName), m_nState(nState), m_nReply(nReply),
          m_nNameColor(nNameColor) {}
    OBJECT_MESSAGE_KIND(35, 4)
    void Run() override;  // messages/DialogMessages.cpp

protected:
    void TransferFields(CMessageWire& wire) override;
    bool HasSourceReference() const override { return false; }
    CString m_strName;         // speaker's name
    uint32_t m_nState = 0;     // state number
    uint32_t m_nReply = 0;     // chosen reply
    uint32_t m_nNameColor = 0; // name colour
};

class CMessageSetCreatureAICounter : public CValueMessage<39, 1, uint16_t> {
public:
    using CValueMessage::CValueMessage;
    void Run() override;  // messages/DialogMessages.cpp

protected:
    bool HasSourceReference() const override { return false; }
};

class CMessageSetCreatureAIValues : public CObjectMessage {
public:
    CMessageSetCreatureAIValues() : CObjectMessage(-1, -1) {}
    CMessageSetCreatureAIValues(uint32_t nValue1, uint32_t nValue2, int32_t nSource, int32_t nTarget)
        : CObjectMessage(nSource, nTarget), m_nValue1(nValue1), m_nValue2(nValue2) {}
    OBJECT_MESSAGE_KIND(40, 1)
    void Run() override;  // messages/DialogMessages.cpp

protected:
    void TransferFields(CMessageWire& wire) override;
    bool HasSourceReference() const override { return false; }
    uint32_t m_nValue1 = 0;
    uint32_t m_nValue2 = 0;
};

class CMessageSetDialogMode : public CObjectMessage {
public:
    CMessageSetDialogMode() : CObjectMessage(-1, -1) {}
    CMessageSetDialogMode(uint8_t nFlag, uint16_t nMode, int32_t nSource, int32_t nTarget)
        : CObjectMessage(nSource, nTarget), m_nFlag(nFlag), m_nMode(nMode) {}
    OBJECT_MESSAGE_KIND(91, 4)
    void Run() override;  // messages/DialogMessages.cpp

protected:
    void TransferFields(CMessageWire& wire) override;
    bool HasSourceReference() const override { return false; }
    uint8_t m_nFlag = 0;
    uint16_t m_nMode = 0;
};

class CMessageMoveToDialogPoint : public CObjectMessage {
public:
    CMessageMoveToDialogPoint() : CObjectMessage(-1, -1) {}
    CMessageMoveToDialogPoint(const CPoint& pt, int32_t nSource, int32_t nTarget)
        : CObjectMessage(nSource, nTarget), m_pt(pt) {}
    OBJECT_MESSAGE_KIND(127, 4)
    void Run() override;  // messages/DialogMessages.cpp

protected:
    void TransferFields(CMessageWire& wire) override { TransferPoint(wire, m_pt); }
    bool HasSourceReference() const override { return false; }
    CPoint m_pt;  // where the creature goes
};

// Sets the target creature's dialog.
class CMessageSetDialog : public CResRefMessage<68, 3> {
public:
    using CResRefMessage::CResRefMessage;
    void Run() override;
};

// ---- creatures

// A creature's state for the other players' copies of it. A path node
// travels as its index on the 320 x 320 search grid.
class CMessageCreatureState : public CObjectMessage {
public:
    static constexpr uint32_t kImageSize = 692;  // the statistics' scalar image
    CMessageCreatureState();
    CMessageCreatureState(CGameSprite* pCreature, int32_t nSource, int32_t nTarget);
    OBJECT_MESSAGE_KIND(57, 3)
    // True when the message's area is "NO_AREA" or the name, case folded.
    bool IsForArea(const CString& strArea) const;
    const CPoint& GetPosition() const { return m_pos; }
    uint8_t GetFacing() const { return m_nFacing; }
    uint16_t GetAnimationId() const { return m_nAnimationId; }
    int16_t GetHitPoints() const { return m_nHitPoints; }
    const uint8_t* GetImage() const { return m_image; }
    const std::vector<uint32_t>& GetPath() const { return m_path; }
    // On another machine's copy of the creature: its hit points and the
    // statistics' scalar part. A creature controlled here keeps its own.
    void Run() override;

protected:
    // Refuses an image of another size and a node off the grid.
    void TransferFields(CMessageWire& wire) override;
    // The sender's animation, made here when the creature has none or
    // another; an id that makes none keeps the creature's.
    void TakeAnimation(CGameSprite& sprite) const;
    CString m_strArea{"NO_AREA"};  // the area it stands in
    CPoint m_pos;                  // its position
    uint8_t m_nFacing = 0;         // direction faced, 0..15
    uint16_t m_nAnimationId = 0;   // its animation
    int16_t m_nHitPoints = 0;      // current hit points
    uint8_t m_image[kImageSize];   // its statistics' scalar image
    CObjectSpecifier m_typeAI;     // its own specifier
    std::vector<uint32_t> m_path;  // the path it walks, node indexes
};

// Rebuilds a creature's animation with another id, keeping its colours
// and facing (messages/SpellMessages.cpp).
class CMessageSetAnimation : public CValueMessage<3, 3, uint16_t> {
public:
    using CValueMessage::CValueMessage;
    void Run() override;
};

class CMessageSetColors : public CObjectMessage {
public:
    CMessageSetColors() : CObjectMessage(-1, -1) {}
    CMessageSetColors(const uint8_t colors[7], uint8_t bAnimation, int32_t nSource, int32_t nTarget);
    OBJECT_MESSAGE_KIND(9, 3)
    // The creature's base colours and its animation's colour ranges
    // (messages/SpellMessages.cpp).
    void Run() override;
    const uint8_t* GetColors() const { return m_colors; }

protected:
    void TransferFields(CMessageWire& wire) override;
    uint8_t m_colors[7] = {};  // the seven colour ranges
    uint8_t m_bAnimation = 0;  // also into the animation
};

class CMessageFacePoint : public CObjectMessage {
public:
    CMessageFacePoint() : CObjectMessage(-1, -1) {}
    CMessageFacePoint(const CPoint& pt, int32_t nSource, int32_t nTarget) : CObjectMessage(nSource, nTarget), m_pt(pt) {}
    OBJECT_MESSAGE_KIND(41, 2)
    // Turns the creature toward the point (messages/SpellMessages.cpp).
    void Run() override;

protected:
    void TransferFields(CMessageWire& wire) override { TransferPoint(wire, m_pt); }
    CPoint m_pt;  // the point faced
};

// The creature's animation shows the sequence (messages/SpellMessages.cpp).
class CMessageSetSequence : public CValueMessage<50, 1, uint8_t> {
public:
    using CValueMessage::CValueMessage;
    void Run() override;
};
// A creature's second activity flag, an area animation's shown bit or an
// ambient sound's active bit.
class CMessageSetActiveState : public CValueMessage<37, 2, uint32_t> {
public:
    using CValueMessage::CValueMessage;
    void Run() override;
};

class CMessageMoveToArea : public CObjectMessage {
public:
    CMessageMoveToArea() : CObjectMessage(-1, -1) {}
    CMessageMoveToArea(const CResRef& area, const CPoint& pt, int32_t nSource, int32_t nTarget)
        : CObjectMessage(nSource, nTarget), m_area(area), m_pt(pt) {}
    OBJECT_MESSAGE_KIND(72, 1)
    // The target creature goes into the area at the point.
    void Run() override;
    const CResRef& GetArea() const { return m_area; }
    const CPoint& GetPoint() const { return m_pt; }

protected:
    void TransferFields(CMessageWire& wire) override;
    CResRef m_area;  // the area entered
    CPoint m_pt;     // where
};

class CMessageFireProjectile : public CObjectMessage {
public:
    CMessageFireProjectile() : CObjectMessage(-1, -1) {}
    // Keeps the type plus 1.
    CMessageFireProjectile(uint16_t nType, int32_t nTargetId, const CPoint& pt, int32_t nHeight, int32_t nSource,
                           int32_t nTarget)
        : CObjectMessage(nSource, nTarget), m_nType(uint16_t(nType + 1)), m_nTargetId(nTargetId), m_pt(pt),
          m_nHeight(nHeight) {}
    OBJECT_MESSAGE_KIND(26, 2)
    // Where the caster is run elsewhere, fires a copy so that this player
    // sees it (messages/SpellMessages.cpp).
    void Run() override;
    uint16_t GetProjectileType() const { return uint16_t(m_nType - 1); }
    int32_t GetTargetId() const { return m_nTargetId; }
    const CPoint& GetPoint() const { return m_pt; }
    int32_t GetHeight() const { return m_nHeight; }

protected:
    void TransferFields(CMessageWire& wire) override;
    uint16_t m_nType = 0;      // projectile type plus 1
    int32_t m_nTargetId = -1;  // object fired at
    CPoint m_pt;               // point fired at
    int32_t m_nHeight = 0;     // height of the shot
};

// ---- doors, containers, regions, areas and the view

// Asks the machine that controls the door to open (1) or close (0) it.
class CMessageSetDoorOpen : public CValueMessage<18, 1, uint8_t> {
public:
    using CValueMessage::CValueMessage;
    void Run() override;
};

class CGameDoor;

class CMessageSetDoorState : public CObjectMessage {
public:
    CMessageSetDoorState() : CObjectMessage(-1, -1) {}
    // The door's open flag, flags word and trap words as they stand.
    CMessageSetDoorState(const CGameDoor& door, int32_t nSource, int32_t nTarget);
    OBJECT_MESSAGE_KIND(19, 4)
    void Run() override;
    uint32_t GetFlags() const { return m_nFlags; }

protected:
    void TransferFields(CMessageWire& wire) override;
    uint8_t m_bOpen = 0;           // open flag
    uint32_t m_nFlags = 0;         // flags word
    uint16_t m_nTrapDetected = 0;
    uint16_t m_nTrapActive = 0;
};

// 14 and 62: a flags word and the two trap words.
template <uint8_t nSubtype>
class CTrapStateMessage : public CObjectMessage {
public:
    CTrapStateMessage() : CObjectMessage(-1, -1) {}
    CTrapStateMessage(uint32_t nFlags, uint16_t nTrapped, uint16_t nDetected, int32_t nSource, int32_t nTarget)
        : CObjectMessage(nSource, nTarget), m_nFlags(nFlags), m_nTrapped(nTrapped), m_nDetected(nDetected) {}
    OBJECT_MESSAGE_KIND(nSubtype, 4)
    // Stores the three words in the container (14) or the region (62).
    void Run() override;
    uint32_t GetFlags() const { return m_nFlags; }
    uint16_t GetTrapped() const { return m_nTrapped; }

protected:
    void TransferFields(CMessageWire& wire) override
    {
        wire.Int(m_nFlags);
        wire.Int(m_nTrapped);
        wire.Int(m_nDetected);
    }
    uint32_t m_nFlags = 0;     // flags word
    uint16_t m_nTrapped = 0;   // trapped (or trap active)
    uint16_t m_nDetected = 0;  // trap detected
};
using CMessageSetContainerState = CTrapStateMessage<14>;
using CMessageSetTriggerState = CTrapStateMessage<62>;
template <>
void CTrapStateMessage<14>::Run();
template <>
void CTrapStateMessage<62>::Run();

// A container's (or door's) flags word; the owner then tells every machine
// the whole state.
class CMessageSetObjectFlags : public CValueMessage<63, 1, uint32_t> {
public:
    using CValueMessage::CValueMessage;
    void Run() override;
};
class CMessageSetSpawnPointEnabled : public CValueMessage<75, 2, uint16_t> {
public:
    using CValueMessage::CValueMessage;
    void Run() override;
};

class CMessageSpawnNow : public CObjectMessage {
public:
    CMessageSpawnNow() : CObjectMessage(-1, -1) {}
    CMessageSpawnNow(const CPoint& pt, int32_t nSource, int32_t nTarget) : CObjectMessage(nSource, nTarget), m_pt(pt) {}
    OBJECT_MESSAGE_KIND(76, 1)
    void Run() override;

protected:
    void TransferFields(CMessageWire& wire) override { TransferPoint(wire, m_pt); }
    CPoint m_pt;  // where the creatures appear
};

// An area animation's active state, sequence and resource.
class CMessageSetAreaAnimationActive : public CValueMessage<77, 2, uint8_t> {
public:
    using CValueMessage::CValueMessage;
    void Run() override;
};
class CMessageSetAreaAnimationSequence : public CValueMessage<124, 2, uint16_t> {
public:
    using CValueMessage::CValueMessage;
    void Run() override;
};
class CMessageSetAreaAnimationResource : public CResRefMessage<125, 2> {
public:
    using CResRefMessage::CResRefMessage;
    void Run() override;
};

class CMessageFadeScreen : public CObjectMessage {
public:
    CMessageFadeScreen() : CObjectMessage(-1, -1) {}
    CMessageFadeScreen(uint8_t nDirection, uint32_t nSteps, uint8_t n1, uint8_t n2, int32_t nSource, int32_t nTarget)
        : CObjectMessage(nSource, nTarget), m_nDirection(nDirection), m_nSteps(nSteps), m_n1(n1), m_n2(n2) {}
    OBJECT_MESSAGE_KIND(73, 4)
    void Run() override;

protected:
    void TransferFields(CMessageWire& wire) override;
    uint8_t m_nDirection = 0;  // 1 out, 0 in
    uint32_t m_nSteps = 0;     // fade length
    uint8_t m_n1 = 0;
    uint8_t m_n2 = 0;
};

class CMessageMoveView : public CObjectMessage {
public:
    CMessageMoveView() : CObjectMessage(-1, -1) {}
    CMessageMoveView(const CResRef& area, int32_t nStartX, int32_t nStartY, int32_t nEndX, int32_t nEndY, uint8_t nSpeed,
                     int32_t nSource, int32_t nTarget)
        : CObjectMessage(nSource, nTarget), m_area(area), m_start(nStartX, nStartY), m_end(nEndX, nEndY),
          m_nSpeed(nSpeed) {}
    OBJECT_MESSAGE_KIND(59, 2)
    void Run() override;

protected:
    void TransferFields(CMessageWire& wire) override;
    CResRef m_area;      // area shown, empty for the visible one
    CPoint m_start;      // first centre
    CPoint m_end;        // last centre
    uint8_t m_nSpeed = 0;
};

class CMessageScreenShake : public CObjectMessage {
public:
    CMessageScreenShake() : CObjectMessage(-1, -1) {}
    CMessageScreenShake(uint16_t nDuration, uint8_t nX, uint8_t nY, uint8_t nForce, int32_t nSource, int32_t nTarget)
        : CObjectMessage(nSource, nTarget), m_nDuration(nDuration), m_nX(nX), m_nY(nY), m_nForce(nForce) {}
    OBJECT_MESSAGE_KIND(89, 4)
    void Run() override;
    uint16_t GetDuration() const { return m_nDuration; }
    uint8_t GetX() const { return m_nX; }
    uint8_t GetY() const { return m_nY; }
    uint8_t GetForce() const { return m_nForce; }

protected:
    void TransferFields(CMessageWire& wire) override;
    bool HasSourceReference() const override { return false; }
    uint16_t m_nDuration = 0;  // ticks
    uint8_t m_nX = 0;          // amplitude
    uint8_t m_nY = 0;
    uint8_t m_nForce = 0;      // 0: not while the view shakes
};

// Clears the named loaded area of its area projectiles whose index is a row
// of the table (the named 2DA, "ClearAir" when the name is not valid) and
// of its type-96 objects of kind 0x500.
class CMessageClearAreaProjectiles : public CObjectMessage {
public:
    CMessageClearAreaProjectiles() : CObjectMessage(-1, -1) {}
    CMessageClearAreaProjectiles(const CString& strArea, const CResRef& table)
        : CObjectMessage(-1, -1), m_strArea(strArea), m_table(table) {}
    OBJECT_MESSAGE_KIND(138, 4)
    void Run() override;
    const CString& GetArea() const { return m_strArea; }
    const CResRef& GetTable() const { return m_table; }

protected:
    void TransferFields(CMessageWire& wire) override;
    bool HasSourceReference() const override { return false; }
    CString m_strArea;  // the area's resource name
    CResRef m_table;    // the 2DA of projectile indexes; not valid: "ClearAir"
};

// Every cell of the named loaded area becomes explored.
class CMessageExploreArea : public CTextMessage<111, 2> {
public:
    using CTextMessage::CTextMessage;
    void Run() override;
};

class CMessageSetRestInterruptChance : public CObjectMessage {
public:
    CMessageSetRestInterruptChance() : CObjectMessage(-1, -1) {}
    CMessageSetRestInterruptChance(const CResRef& area, uint8_t nChance, uint8_t bDay, int32_t nSource, int32_t nTarget)
        : CObjectMessage(nSource, nTarget), m_area(area), m_nChance(nChance), m_bDay(bDay) {}
    OBJECT_MESSAGE_KIND(109, 4)
    void Run() override;

protected:
    void TransferFields(CMessageWire& wire) override;
    CResRef m_area;         // loaded area
    uint8_t m_nChance = 0;  // percent per rested hour
    uint8_t m_bDay = 0;     // 1 day, 0 night
};

class CMessageSetAreaScript : public CObjectMessage {
public:
    CMessageSetAreaScript() : CObjectMessage(-1, -1) {}
    CMessageSetAreaScript(const CResRef& script, uint32_t nSelector, int32_t nSource, int32_t nTarget)
        : CObjectMessage(nSource, nTarget), m_script(script), m_nSelector(nSelector) {}
    OBJECT_MESSAGE_KIND(129, 4)
    void Run() override;

protected:
    void TransferFields(CMessageWire& wire) override;
    CResRef m_script;         // compiled script
    uint32_t m_nSelector = 0; // which script level
};

class CMessageSetAreaSong : public CObjectMessage {
public:
    CMessageSetAreaSong() : CObjectMessage(-1, -1) {}
    CMessageSetAreaSong(const CResRef& area, uint32_t nSong, uint8_t nSlot, int32_t nSource, int32_t nTarget)
        : CObjectMessage(nSource, nTarget), m_area(area), m_nSong(nSong), m_nSlot(nSlot) {}
    OBJECT_MESSAGE_KIND(133, 4)
    void Run() override;

protected:
    void TransferFields(CMessageWire& wire) override;
    CResRef m_area;      // loaded area
    uint32_t m_nSong = 0;
    uint8_t m_nSlot = 0; // song slot 0..9
};

class CMessageCreateVisualEffect : public CObjectMessage {
public:
    CMessageCreateVisualEffect() : CObjectMessage(-1, -1) {}
    CMessageCreateVisualEffect(const CResRef& resRef, const CString& strArea, const CPoint& pt, int32_t nX2, int32_t nY2,
                               uint16_t nValue, int32_t nSource, int32_t nTarget)
        : CObjectMessage(nSource, nTarget), m_resRef(resRef), m_strArea(strArea), m_pt(pt), m_pt2(nX2, nY2),
          m_nValue(nValue) {}
    OBJECT_MESSAGE_KIND(86, 3)
    // Makes the same effect in the named area when it is loaded here.
    void Run() override;
    const CResRef& GetResRef() const { return m_resRef; }
    const CString& GetArea() const { return m_strArea; }
    const CPoint& GetPoint() const { return m_pt; }
    const CPoint& GetSecondPoint() const { return m_pt2; }
    uint16_t GetValue() const { return m_nValue; }

protected:
    void TransferFields(CMessageWire& wire) override;
    CResRef m_resRef;     // visual effect resource
    CString m_strArea;    // area it appears in
    CPoint m_pt;          // where
    CPoint m_pt2;         // second point
    uint16_t m_nValue = 0;
};
