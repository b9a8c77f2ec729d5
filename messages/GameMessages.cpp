#include "messages/GameMessages.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include <SDL.h>

#include "app/Engine.h"
#include "app/OstrelMesoth.h"
#include "animation/CreatureAnimation.h"
#include "area/AreaObjects.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "effects/GameEffect.h"
#include "foundation/ByteOrder.h"
#include "game/GameServices.h"
#include "game/ObjectTable.h"
#include "game/Store.h"
#include "game/VisGame.h"
#include "messages/CreatureMessages.h"
#include "script/GameAIObject.h"

namespace {

CGameAIObject* TargetAIObject(int32_t nTarget)
{
    CGameObject* pObject;
    if (CObjectTable::GetObject(nTarget, pObject) != 0 || (pObject->GetObjectType() & 1) == 0)
        return nullptr;
    return static_cast<CGameAIObject*>(pObject);
}

CGameSprite* SpriteTarget(int32_t nTarget)
{
    CGameObject* pObject;
    if (CObjectTable::GetObject(nTarget, pObject) != 0)
        return nullptr;
    return dynamic_cast<CGameSprite*>(pObject);
}

void TransferValue(CMessageWire& wire, int32_t& n)
{
    wire.Int(n);
}

void TransferValue(CMessageWire& wire, CString& str)
{
    wire.String(str);
}

// The variable table of a scope as the target sees it: "GLOBAL" the game's,
// "LOCALS" a creature target's own, "MYAREA" the target's area, any other
// name the loaded area of that name. Null when there is no such table here.
CVariableTable* ScopeTable(const CString& strScope, int32_t nTarget)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return nullptr;
    if (strScope.CompareNoCase("GLOBAL") == 0)
        return &pGame->GetGlobalVariables();
    if (strScope.CompareNoCase("LOCALS") == 0) {
        CGameSprite* pSprite = SpriteTarget(nTarget);
        return pSprite != nullptr ? &pSprite->GetLocalVariables() : nullptr;
    }
    CGameArea* pArea = nullptr;
    if (strScope.CompareNoCase("MYAREA") == 0) {
        CGameObject* pObject;
        if (CObjectTable::GetObject(nTarget, pObject) == 0)
            pArea = pObject->GetArea();
    } else {
        CResRef name;
        name = strScope;
        pArea = pGame->GetLoadedArea(name);
    }
    return pArea != nullptr ? &pArea->GetVariables() : nullptr;
}

}  // namespace

// ---- runs on a scriptable target's queue and flags

void ScriptedRuns::RunAction(uint8_t nSubtype, const CScriptAction& action, int32_t nTarget)
{
    CGameAIObject* pTarget = TargetAIObject(nTarget);
    if (pTarget == nullptr)
        return;
    if (nSubtype == CMessageInsertAction::kSubtype) {
        pTarget->InsertAction(action);
    } else {
        if ((action.GetFlags() & 1) != 0)
            pTarget->ClearActions(true);
        pTarget->AddAction(action);
    }
    pTarget->SetInterrupt(true);
}

void ScriptedRuns::RunClearActions(int32_t nTarget)
{
    if (CGameAIObject* pTarget = TargetAIObject(nTarget))
        pTarget->ClearActions(false);
}

void ScriptedRuns::RunClearTriggers(int32_t nTarget)
{
    if (CGameAIObject* pTarget = TargetAIObject(nTarget))
        pTarget->ClearTriggers();
}

void ScriptedRuns::RunRequestScriptPass(uint8_t nValue, int32_t nTarget)
{
    if (CGameAIObject* pTarget = TargetAIObject(nTarget))
        pTarget->SetForceScriptPass2(nValue);
}

void ScriptedRuns::RunSetScriptsDisabled(uint8_t nValue, int32_t nTarget)
{
    if (CGameAIObject* pTarget = TargetAIObject(nTarget))
        pTarget->SetScriptsDisabled(nValue != 0);
}

void CMessageQueueResponse::Run()
{
    CGameAIObject* pObject = TargetAIObject(GetTarget());
    if (pObject == nullptr)
        return;
    CScriptResponse response;
    for (const CScriptAction& action : m_actions)
        response.AddAction(action);
    pObject->QueueResponse(response, m_nFlag1 != 0, m_nFlag2 != 0);
}

void CMessageSetTrigger2Object::Run()
{
    CGameSprite* pSprite = SpriteTarget(GetTarget());
    if (pSprite == nullptr)
        return;
    pSprite->SetRecordedObject(CGameAIObject::kObjectR2, m_specifier);
    pSprite->SetSentRecordedObject(CGameAIObject::kObjectR2, m_specifier);
}

void CMessageSetTriggerObject::Run()
{
    CGameAIObject* pObject = TargetAIObject(GetTarget());
    const int nObject = CGameAIObject::FindTriggerObjectByKind(m_nKind);
    if (pObject == nullptr || nObject < 0)
        return;
    const auto kind = CGameAIObject::ETriggerObject(nObject);
    pObject->SetRecordedObject(kind, m_specifier);
    pObject->SetSentRecordedObject(kind, m_specifier);
}

void CMessageAddTrigger::Run()
{
    if (CGameAIObject* pObject = TargetAIObject(GetTarget()))
        pObject->AddTrigger(m_trigger);
}

void CMessageSetBaseReaction::Run()
{
    if (CGameSprite* pSprite = SpriteTarget(GetTarget()))
        pSprite->SetBaseReaction(m_value);
}

void CMessageSetScript::Run()
{
    CGameAIObject* pObject = TargetAIObject(GetTarget());
    if (pObject == nullptr)
        return;
    // The object owns the script from here, or destroys it for a level
    // without a slot.
    pObject->SetScript(int16_t(m_nLevel), new CScript(m_script));
}

void CMessageUseItemCharges::Run()
{
    CGameSprite* pSprite = SpriteTarget(GetTarget());
    if (pSprite == nullptr || m_nSlot >= CGameSpriteEquipment::kSlots)
        return;
    CItem* pItem = pSprite->GetEquipment().m_items[m_nSlot];
    if (pItem == nullptr)
        return;
    pItem->SetUsageCount(m_nAbility, int32_t(pItem->GetUsageCount(m_nAbility)) - m_nCount);
    pSprite->OnItemDepleted(m_nSlot, m_nAbility);
}

// ---- runs of today's state

void CMessageChangeReputation::Run()
{
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    if (pGame == nullptr)
        return;
    CMultiplayerMessages& messages = g_pOstrelMesoth->GetMultiplayerMessages();
    messages.SetApplyingReputation(true);
    pGame->ChangeReputation(m_value, 0);
    messages.SetApplyingReputation(false);
}

void CMessageSetHappiness::Run()
{
    if (CGameSprite* pSprite = SpriteTarget(GetTarget()))
        pSprite->ChangeHappiness(m_value);
}

void CMessagePlaySoundSetEntry::Run()
{
    if (CGameSprite* pSprite = SpriteTarget(GetTarget()))
        pSprite->PlaySoundSetEntry(m_nEntry, uint8_t(m_n1 != 0), uint8_t(m_n2 != 0), 0);
}

uint8_t CMessageChangePartyGold::GetCommKind() const
{
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    return pGame != nullptr && pGame->GetGameMode().m_bArenaGame != 0 ? 6 : 4;
}

void CMessageChangePartyGold::Run()
{
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    if (pGame == nullptr)
        return;
    uint32_t& nGold = pGame->GetGameMode().m_nPartyGold;
    if (m_bAdd == 0) {
        nGold = uint32_t(m_nAmount);
    } else {
        // Feedback about gold is the host's or the single player's to show.
        const CNetwork& network = g_pOstrelMesoth->GetNetwork();
        if (m_bFeedback != 0 && !(network.IsSessionOpen() && !network.IsHost()))
            pGame->FeedbackEvent(CVisGame::kFeedbackGold, m_nAmount);
        // A loss larger than the gold leaves none.
        int64_t nSum = int64_t(nGold) + m_nAmount;
        nGold = uint32_t(nSum < 0 ? 0 : nSum > int64_t(UINT32_MAX) ? UINT32_MAX : nSum);
    }
    // Whatever screen is up shows the party's gold anew.
    if (CEngine* pActive = g_pOstrelMesoth->GetActiveEngine())
        pActive->InvalidateScreen();
}

void CMessageSetVariable::Run()
{
    CVariableTable* pTable = ScopeTable(m_strScope, GetTarget());
    if (pTable == nullptr)
        return;
    if (CGameVariable* pVariable = pTable->Find(m_strName)) {
        // Sums wrap as 32-bit values, as on the machine that sent them.
        pVariable->m_nValue = m_bAdd == 1 ? int32_t(uint32_t(pVariable->m_nValue) + uint32_t(m_nValue)) : m_nValue;
        return;
    }
    CGameVariable variable;
    variable.SetName(m_strName);
    variable.m_nValue = m_nValue;
    pTable->Add(variable);
}

void CMessageSetVariableRecord::Run()
{
    if (CVariableTable* pTable = ScopeTable(m_strScope, GetTarget()))
        pTable->Add(m_variable);
}

void CMessageSetDialog::Run()
{
    if (CGameSprite* pSprite = SpriteTarget(GetTarget()))
        pSprite->SetDialog(m_resRef);
}

void CMessageAutoSave::Run()
{
    CVisGame* pGame = Game();
    const bool bSession = g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetNetwork().IsSessionOpen();
    if (pGame == nullptr || (bSession && !g_pOstrelMesoth->GetNetwork().IsHost()))
        return;
    CString strName;
    pGame->SetSaveName(CVisGame::GetSaveSlotName(strName, int32_t(m_value)));
    pGame->SaveGame(true, false, true);
}

void CMessageLoadGame::Run()
{
    // Loading a saved game comes with the save-game subsystem.
}

// ---- effects

CMessageAddEffect::CMessageAddEffect() : CObjectMessage(-1, -1) {}

CMessageAddEffect::CMessageAddEffect(CGameEffect* pEffect, int32_t nSource, int32_t nTarget)
    : CObjectMessage(nSource, nTarget), m_pEffect(pEffect)
{
    static_assert(sizeof(CEffectRecord) == kEffectRecordSize, "the effect travels as its stored record");
    if (pEffect != nullptr)
        std::memcpy(m_record, &pEffect->GetRecord(), kEffectRecordSize);
}

CMessageAddEffect::~CMessageAddEffect()
{
    delete m_pEffect;
}

void CMessageAddEffect::TransferFields(CMessageWire& wire)
{
    wire.Bytes(m_record, kEffectRecordSize);
}

void CMessageAddEffect::Run()
{
    CGameAIObject* pTarget = TargetAIObject(GetTarget());
    if (pTarget == nullptr)
        return;
    if (m_pEffect == nullptr) {
        // A received effect is made again from its whole stored record:
        // duration, resources, dice and saves come along with the rest.
        CEffectRecord body;
        std::memcpy(&body, m_record, sizeof body);
        m_pEffect = CGameEffect::DecodeEffectFromBody(body);
        if (m_pEffect == nullptr)
            return;
        m_pEffect->SetSourceId(GetSource(), GetTarget());
    }
    // The target owns it from here; the base object destroys it at once.
    pTarget->AddEffect(m_pEffect, 1, 1, 1);
    m_pEffect = nullptr;
}

// ---- field transfers

void CMessageQueueResponse::TransferFields(CMessageWire& wire)
{
    uint16_t nCount = uint16_t(m_actions.size());
    // An action is at least its id, three specifiers of 22 bytes, three
    // integers, two empty texts, its point and its flags.
    wire.Count(nCount, 2 + 3 * 22 + 12 + 4 + 8 + 4);
    if (wire.IsReading())
        m_actions.assign(nCount, CScriptAction());
    for (CScriptAction& action : m_actions)
        TransferAction(wire, action);
    wire.Int(m_nFlag1);
    wire.Int(m_nFlag2);
}

void CMessageSetTriggerObject::TransferFields(CMessageWire& wire)
{
    TransferSpecifier(wire, m_specifier);
    wire.Int(m_nKind);
}

void CMessageSetScript::TransferFields(CMessageWire& wire)
{
    wire.ResRef(m_script);
    wire.Int(m_nLevel);
}

void CMessageSetVariable::TransferFields(CMessageWire& wire)
{
    wire.String(m_strName);
    wire.String(m_strScope);
    wire.Int(m_nValue);
    wire.Int(m_bAdd);
}

void CMessageSetVariableRecord::TransferFields(CMessageWire& wire)
{
    wire.String(m_strScope);
    wire.Bytes(&m_variable, sizeof(m_variable));
}

void CMessageSetContainerItem::TransferFields(CMessageWire& wire)
{
    TransferItem(wire, m_item);
    wire.Int(m_nSlot);
    wire.Int(m_nValue);
}

void CMessageSetContainerItem::Run()
{
    CGameObject* pObject;
    if (CObjectTable::GetObject(GetTarget(), pObject) != 0)
        return;
    auto* pContainer = dynamic_cast<CGameContainer*>(pObject);
    if (pContainer == nullptr)
        return;
    CItem* pItem = nullptr;
    if (m_item.m_resRef[0] != 0) {
        CItemRecord record;
        static_assert(sizeof(m_item) == CItemRecord::kSize, "an item record");
        memcpy(record.m_bytes, &m_item, CItemRecord::kSize);
        pItem = new CItem(record);
    }
    // No item for the append slot: the emptied slots go and the list goes out.
    if (pItem == nullptr && m_nSlot == CGameContainer::kAppendSlot)
        pContainer->CompactItems();
    else
        pContainer->SetItem(m_nSlot, pItem);
}

void CMessageSetContainerItems::TransferFields(CMessageWire& wire)
{
    uint16_t nCount = uint16_t(m_items.size());
    wire.Count(nCount, sizeof(CMessageItemRecord));
    if (wire.IsReading())
        m_items.assign(nCount, CMessageItemRecord());
    for (CMessageItemRecord& item : m_items)
        TransferItem(wire, item);
}

CMessageEquipmentState::CMessageEquipmentState(CGameSprite* pSprite, int32_t nSource, int32_t nTarget)
    : CObjectMessage(nSource, nTarget)
{
    if (pSprite == nullptr)
        return;
    const CGameSpriteEquipment& equipment = pSprite->GetEquipment();
    for (int i = 0; i < kSlots; i++) {
        if (const CItem* pItem = equipment.m_items[i]) {
            m_slotUsed[i] = 1;
            pItem->GetItemRecord(reinterpret_cast<uint8_t*>(&m_items[i]));
        }
    }
    m_nSelectedWeapon = equipment.m_selectedWeapon;
    m_nSelectedAbility = uint8_t(equipment.m_selectedWeaponAbility);
}

void CMessageEquipmentState::TransferFields(CMessageWire& wire)
{
    for (int i = 0; i < kSlots; i++) {
        wire.Int(m_slotUsed[i]);
        if (m_slotUsed[i] != 0)
            TransferItem(wire, m_items[i]);
    }
    wire.Int(m_nSelectedWeapon);
    wire.Int(m_nSelectedAbility);
}

void CMessageUseItemCharges::TransferFields(CMessageWire& wire)
{
    wire.Int(m_nSlot);
    wire.Int(m_nCount);
    wire.Int(m_nAbility);
}

void CMessageGiveItemReplacing::TransferFields(CMessageWire& wire)
{
    TransferItem(wire, m_item);
    wire.ResRef(m_replaced);
}

void CMessageReplaceItem::TransferFields(CMessageWire& wire)
{
    TransferItem(wire, m_item);
    wire.ResRef(m_old);
}

// ---- stores: the host's cached copy is the one that changes

namespace {

// The host's cached store of that name; null on a client, without a game
// or when the cache did not take it.
CStore* HostStore(const CResRef& store)
{
    CVisGame* pGame = Game();
    return pGame != nullptr && IsSessionHost() ? pGame->FindCachedStore(store) : nullptr;
}

}  // namespace

void CMessageStoreAddItem::Run()
{
    if (!IsSessionHost()) {
        CStore::InvalidateCopy(m_store);
        return;
    }
    if (CStore* pStore = HostStore(m_store)) {
        CResRef name;
        name.CopyResRef(m_item.m_resRef);
        CItem item(name, m_item.m_usageCounts[0], m_item.m_usageCounts[1], m_item.m_usageCounts[2],
                   m_item.m_nExpiry, m_item.m_nFlags);
        pStore->AddItemEx(item, m_nOptions);
    }
}

void CMessageStoreTakeItem::Run()
{
    if (!IsSessionHost()) {
        CStore::InvalidateCopy(m_store);
        return;
    }
    CStore* pStore = HostStore(m_store);
    uint32_t n = pStore != nullptr ? pStore->FindItem(m_itemName, false, false) : CStore::kNotFound;
    if (n != CStore::kNotFound)
        pStore->TakeItemFromStock(int(n));
}

void CMessageStoreReplaceItem::Run()
{
    if (!IsSessionHost()) {
        CStore::InvalidateCopy(m_store);
        return;
    }
    CStore* pStore = HostStore(m_store);
    uint32_t n = pStore != nullptr ? pStore->FindItem(m_old, false, false) : CStore::kNotFound;
    if (n != CStore::kNotFound)
        pStore->ChangeItemResRef(int(n), m_new);
}

void CMessageAcquireStore::Run()
{
    if (CVisGame* pGame = Game(); pGame != nullptr && IsSessionHost())
        pGame->AcquireStore(m_resRef, false);
}

void CMessageReleaseStore::Run()
{
    if (CVisGame* pGame = Game(); pGame != nullptr && IsSessionHost())
        pGame->ReleaseStore(m_resRef);
}

void CMessageStoreAddItem::TransferFields(CMessageWire& wire)
{
    wire.ResRef(m_store);
    TransferItem(wire, m_item);
    wire.Int(m_nOptions);
}

void CMessageStoreTakeItem::TransferFields(CMessageWire& wire)
{
    wire.ResRef(m_store);
    wire.ResRef(m_itemName);
    wire.Int(m_nValue);
}

void CMessageStoreReplaceItem::TransferFields(CMessageWire& wire)
{
    wire.ResRef(m_store);
    wire.ResRef(m_old);
    wire.ResRef(m_new);
}

void CMessageSetStorePrices::TransferFields(CMessageWire& wire)
{
    wire.ResRef(m_store);
    wire.Int(m_nSelling);
    wire.Int(m_nBuying);
}

void CMessageChangePartyGold::TransferFields(CMessageWire& wire)
{
    wire.Int(m_bFeedback);
    wire.Int(m_bAdd);
    wire.Int(m_nAmount);
}

void CMessageRemoveFamiliar::Run()
{
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    if (pGame != nullptr)
        pGame->RemoveFamiliarResRef(m_familiar, m_nAlignment, m_nLevel);
}

void CMessageRemoveFamiliar::TransferFields(CMessageWire& wire)
{
    wire.ResRef(m_familiar);
    wire.Int(m_nAlignment);
    wire.Int(m_nLevel);
}

void CMessageSetPlayerMode::TransferFields(CMessageWire& wire)
{
    wire.Int(m_nPlayerSlot);
    wire.Int(m_nMode);
}

void CMessageSetPartyLocations::TransferFields(CMessageWire& wire)
{
    wire.Int(m_nWhich);
    uint16_t nCount = uint16_t(m_locations.size());
    wire.Count(nCount, 12);
    if (wire.IsReading())
        m_locations.assign(nCount, CLocation());
    for (CLocation& location : m_locations) {
        wire.ResRef(location.m_area);
        wire.Int(location.m_nX);
        wire.Int(location.m_nY);
    }
}

template <uint8_t nSubtype, class TName>
void CDisplayMessage<nSubtype, TName>::TransferFields(CMessageWire& wire)
{
    TransferValue(wire, m_name);
    TransferValue(wire, m_text);
    wire.Int(m_nNameColor);
    wire.Int(m_nTextColor);
    wire.Int(m_nMarker);
    wire.Int(m_bSound);
    wire.Int(m_bOverHead);
    wire.Int(m_bEveryMode);
}
template class CDisplayMessage<16, CString>;
template class CDisplayMessage<17, int32_t>;
template class CDisplayMessage<70, int32_t>;

void CMessageDisplayStrrefOverHead::TransferFields(CMessageWire& wire)
{
    wire.Int(m_nStrref);
    wire.Int(m_nColor);
    TransferPoint(wire, m_pt);
}

void CMessagePlaySound::TransferFields(CMessageWire& wire)
{
    wire.ResRef(m_sound);
    wire.Int(m_bRunHere);
    wire.Int(m_nChannel);
}

void CMessagePlaySoundSetEntry::TransferFields(CMessageWire& wire)
{
    // Peers only learn whether each value is 1.
    uint8_t b1 = m_n1 == 1 ? 1 : 0;
    uint8_t b2 = m_n2 == 1 ? 1 : 0;
    wire.Int(m_nEntry);
    wire.Int(b1);
    wire.Int(b2);
    if (wire.IsReading()) {
        m_n1 = b1;
        m_n2 = b2;
    }
}

void CMessagePlaySoundSetIndex::TransferFields(CMessageWire& wire)
{
    wire.Int(m_nSlot);
    wire.Int(m_bForce);
}

void CMessageSetSoundSetEntry::TransferFields(CMessageWire& wire)
{
    wire.Int(m_nStrref);
    wire.Int(m_nSlot);
}

void CMessageDialogState::TransferFields(CMessageWire& wire)
{
    wire.Int(m_nState);
    wire.Int(m_nFlag);
    wire.Int(m_nValueA);
    wire.Int(m_nValueB);
}

void CMessageStartDialog::TransferFields(CMessageWire& wire)
{
    wire.String(m_strDialog);
    // The id as the sender knows it, then the reference that peers resolve.
    int32_t nSenderId = m_nFirstObject;
    wire.Int(nSenderId);
    wire.Object(m_nFirstObject);
}

void CMessageDialogReply::TransferFields(CMessageWire& wire)
{
    wire.String(m_strName);
    wire.Int(m_nState);
    wire.Int(m_nReply);
    wire.Int(m_nNameColor);
}

void CMessageSetCreatureAIValues::TransferFields(CMessageWire& wire)
{
    wire.Int(m_nValue1);
    wire.Int(m_nValue2);
}

void CMessageSetDialogMode::TransferFields(CMessageWire& wire)
{
    wire.Int(m_nFlag);
    wire.Int(m_nMode);
}

CMessageCreatureState::CMessageCreatureState() : CObjectMessage(-1, -1)
{
    std::memset(m_image, 0, sizeof(m_image));
}

CMessageCreatureState::CMessageCreatureState(CGameSprite* pCreature, int32_t nSource, int32_t nTarget)
    : CObjectMessage(nSource, nTarget)
{
    static_assert(kImageSize == CDerivedStats::kScalarImageSize, "the image is the statistics' scalar part");
    std::memset(m_image, 0, sizeof(m_image));
    if (pCreature == nullptr)
        return;
    // What the others last heard: the update compares it with its own.
    pCreature->SetLastSentHitPoints(pCreature->GetHitPoints());
    if (pCreature->GetArea() != nullptr)
        m_strArea = pCreature->GetArea()->GetResRef().GetResRefStr();
    m_pos = pCreature->GetPosition();
    m_nFacing = uint8_t(pCreature->GetFacing());
    const CCreatureAnimation* pAnimation = pCreature->GetAnimation().GetAnimation();
    m_nAnimationId = pAnimation != nullptr ? pAnimation->GetAnimationId() : pCreature->GetBaseAnimationId();
    m_nHitPoints = pCreature->GetHitPoints();
    uint8_t* pImage = nullptr;
    uint32_t nImageSize = 0;
    pCreature->GetActiveStats().MarshalScalars(pImage, nImageSize);
    std::memcpy(m_image, pImage, std::min(nImageSize, kImageSize));
    delete[] pImage;
    m_typeAI = pCreature->GetAIType();
    m_path = pCreature->GetPathNodes();
}

void CMessageCreatureState::Run()
{
    // Peers send it: only a copy that another machine runs takes it.
    CGameSprite* pSprite = SpriteTarget(GetTarget());
    if (pSprite == nullptr || pSprite->IsLocallyControlled())
        return;
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    CGameArea* pArea = nullptr;
    if (pGame != nullptr && m_strArea.CompareNoCase("NO_AREA") != 0) {
        CResRef name;
        name = static_cast<const char*>(m_strArea);
        pArea = pGame->GetLoadedArea(name);
    }
    // The walk and the search map take the point as it stands: one off the
    // area refuses the whole message. A creature in no area has no place,
    // (-1, -1), and its state still holds.
    const bool bNoPlace = m_strArea.CompareNoCase("NO_AREA") == 0 && m_pos == CPoint(-1, -1);
    if (!bNoPlace && !CGameSprite::IsOnArea(pArea, m_pos)) {
        SDL_Log("Creature state message for %d: the point (%d, %d) lies off area %s; refused", GetTarget(),
                m_pos.x, m_pos.y, static_cast<const char*>(m_strArea));
        return;
    }
    pSprite->SetHitPoints(m_nHitPoints);
    pSprite->GetDerivedStats().UnmarshalScalars(m_image, kImageSize);
    // Its own id stays: the specifier's instance is the sender's.
    CObjectSpecifier typeAI = m_typeAI;
    typeAI.SetInstance(pSprite->GetId());
    pSprite->SetAIType(typeAI, 0);
    TakeAnimation(*pSprite);
    pSprite->SetFacing(m_nFacing & 15);
    // The place: through its own leaving and entry, so that every
    // registration follows. A copy is never deleted by this move.
    if (pSprite->GetArea() != pArea || (pArea != nullptr && pSprite->GetPosition() != m_pos)) {
        pSprite->LeaveAreaForMove();
        if (pArea != nullptr)
            pSprite->AddToArea(pArea, m_pos, 0, pSprite->IsAlive() ? CGameArea::kListFront : CGameArea::kListBack);
        else
            pSprite->SetPosition(m_pos);
    }
    if (!m_path.empty())
        pSprite->SetPathNodes(m_path);
}

void CMessageCreatureState::TakeAnimation(CGameSprite& sprite) const
{
    // A creature without an animation takes the sender's whatever its id;
    // an id no family draws (a damaged or foreign peer) leaves the one the
    // creature has, so that it never ends up drawn by nothing.
    const CCreatureAnimation* pAnimation = sprite.GetAnimation().GetAnimation();
    if (pAnimation != nullptr && pAnimation->GetAnimationId() == m_nAnimationId)
        return;
    CCreatureAnimation* pNew = CCreatureAnimation::Create(m_nAnimationId, sprite.GetBaseColors(), m_nFacing & 15);
    if (pNew == nullptr) {
        SDL_Log("Creature state: animation id 0x%04X has no family; creature %d keeps its animation",
                unsigned(m_nAnimationId), int(sprite.GetId()));
        return;
    }
    sprite.GetAnimation().Adopt(pNew);
}

bool CMessageCreatureState::IsForArea(const CString& strArea) const
{
    return m_strArea.CompareNoCase("NO_AREA") == 0 || m_strArea.CompareNoCase(strArea) == 0;
}

void CMessageCreatureState::TransferFields(CMessageWire& wire)
{
    wire.String(m_strArea);
    // The fixed fields after the name, handled as one block: i32 x, i32 y,
    // u8 facing, u16 animation id, i16 hit points, u16 image size (692).
    constexpr uint32_t kHeadSize = 15;
    if (!wire.IsReading()) {
        uint8_t* p = wire.WriteBlock(kHeadSize);
        WriteLE32(p, uint32_t(m_pos.x));
        WriteLE32(p + 4, uint32_t(m_pos.y));
        p[8] = m_nFacing;
        WriteLE16(p + 9, m_nAnimationId);
        WriteLE16(p + 11, uint16_t(m_nHitPoints));
        WriteLE16(p + 13, uint16_t(kImageSize));
    } else if (const uint8_t* p = wire.ReadBlock(kHeadSize)) {
        m_pos = CPoint(int32_t(ReadLE32(p)), int32_t(ReadLE32(p + 4)));
        m_nFacing = p[8];
        m_nAnimationId = ReadLE16(p + 9);
        m_nHitPoints = int16_t(ReadLE16(p + 11));
        if (ReadLE16(p + 13) != kImageSize)
            wire.Refuse();
    }
    wire.Bytes(m_image, kImageSize);
    TransferSpecifier(wire, m_typeAI);
    TransferPathNodes(wire, m_path, 0, kMaxPathNodes);
}

CMessageSetColors::CMessageSetColors(const uint8_t colors[7], uint8_t bAnimation, int32_t nSource, int32_t nTarget)
    : CObjectMessage(nSource, nTarget), m_bAnimation(bAnimation)
{
    std::memcpy(m_colors, colors, sizeof(m_colors));
}

void CMessageSetColors::TransferFields(CMessageWire& wire)
{
    wire.Bytes(m_colors, sizeof(m_colors));
    wire.Int(m_bAnimation);
}

void CMessageMoveToArea::TransferFields(CMessageWire& wire)
{
    wire.ResRef(m_area);
    TransferPoint(wire, m_pt);
}

void CMessageFireProjectile::TransferFields(CMessageWire& wire)
{
    wire.Int(m_nType);
    wire.Object(m_nTargetId);
    TransferPoint(wire, m_pt);
    wire.Int(m_nHeight);
}

void CMessageSetDoorState::TransferFields(CMessageWire& wire)
{
    wire.Int(m_bOpen);
    wire.Int(m_nFlags);
    wire.Int(m_nTrapDetected);
    wire.Int(m_nTrapActive);
}

void CMessageFadeScreen::TransferFields(CMessageWire& wire)
{
    wire.Int(m_nDirection);
    wire.Int(m_nSteps);
    wire.Int(m_n1);
    wire.Int(m_n2);
}

void CMessageMoveView::TransferFields(CMessageWire& wire)
{
    wire.ResRef(m_area);
    TransferPoint(wire, m_start);
    TransferPoint(wire, m_end);
    wire.Int(m_nSpeed);
}

void CMessageScreenShake::TransferFields(CMessageWire& wire)
{
    wire.Int(m_nDuration);
    wire.Int(m_nX);
    wire.Int(m_nY);
    wire.Int(m_nForce);
}

void CMessageSetRestInterruptChance::TransferFields(CMessageWire& wire)
{
    wire.ResRef(m_area);
    wire.Int(m_nChance);
    wire.Int(m_bDay);
}

void CMessageSetAreaScript::TransferFields(CMessageWire& wire)
{
    wire.ResRef(m_script);
    wire.Int(m_nSelector);
}

void CMessageSetAreaSong::TransferFields(CMessageWire& wire)
{
    wire.ResRef(m_area);
    wire.Int(m_nSong);
    wire.Int(m_nSlot);
}

void CMessageCreateVisualEffect::TransferFields(CMessageWire& wire)
{
    wire.ResRef(m_resRef);
    wire.String(m_strArea);
    TransferPoint(wire, m_pt);
    TransferPoint(wire, m_pt2);
    wire.Int(m_nValue);
}
