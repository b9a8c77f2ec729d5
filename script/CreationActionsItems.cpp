// Items that scripts make, give, take back from the party and destroy, and
// the two operations that put an item into an object's keeping.

#include <SDL.h>

#include <memory>

#include "area/AreaObjects.h"
#include "foundation/Numeric.h"
#include "game/GameServices.h"
#include "messages/GameMessages.h"
#include "resource/2DArray.h"
#include "script/CreationActions.h"
#include "script/GameAIObject.h"

using namespace creation_actions;

namespace {

constexpr int kFirstGeneralSlot = 18;
constexpr int kLastGeneralSlot = 33;
constexpr int kFirstQuickSlot = 15;
constexpr int kLastQuickSlot = 34;
constexpr uint32_t kGivenFlag = 0x2;
constexpr uint32_t kMaxCreatedCount = 65535;
constexpr int32_t kWholeBag = 32767;
constexpr uint8_t kFirstPartyFunction = 21;
constexpr uint8_t kLastPartyFunction = 26;
constexpr int32_t kNearCells = 100;

// A new item of that name with all three counts, flags 0; the caller owns it.
CItem* NewItem(const CString& strName, uint16_t nUsage1, uint16_t nUsage2, uint16_t nUsage3)
{
    return new CItem(ResRefOf(strName), nUsage1, nUsage2, nUsage3, 0, 0);
}

int FindEmptySlot(const CGameSprite& creature, int nFirst, int nLast)
{
    const int nStep = nFirst <= nLast ? 1 : -1;
    for (int nSlot = nFirst;; nSlot += nStep) {
        if (const_cast<CGameSprite&>(creature).GetEquipment().m_items[nSlot] == nullptr)
            return nSlot;
        if (nSlot == nLast)
            return -1;
    }
}

bool IsNear(const CGameObject& a, const CGameObject& b)
{
    int32_t dx = a.GetPosition().x / SEARCH_CELL_WIDTH - b.GetPosition().x / SEARCH_CELL_WIDTH;
    int32_t dy = a.GetPosition().y / SEARCH_CELL_HEIGHT - b.GetPosition().y / SEARCH_CELL_HEIGHT;
    return a.GetArea() == b.GetArea() && dx * dx + dy * dy <= kNearCells;
}

}  // namespace

bool CGameAIObject::DropItemAtFeet(CItem* pItem)
{
    CVisGame* pGame = Game();
    auto* pPile = ResolveAs<CGameContainer>(pGame != nullptr ? pGame->CreateGroundPile(GetId()) : -1);
    if (pPile == nullptr)
        return false;
    pPile->AddItem(pItem);
    return true;
}

bool CGameAIObject::PlaceInSlot(CGameSprite& creature, CItem* pItem, int nFirst, int nLast, bool bPlaceDirectly)
{
    int nSlot = FindEmptySlot(creature, nFirst, nLast);
    if (nSlot == -1)
        return false;
    const CMessageItemRecord record = RecordOf(*pItem);
    // An object gone from the table keeps nothing; its controller still
    // hears of the item.
    if (bPlaceDirectly || Resolve(GetId()) != nullptr)
        creature.GetEquipment().m_items[nSlot] = pItem;
    else
        delete pItem;
    if (!bPlaceDirectly && !creature.IsLocallyControlled())
        PostObjectMessage(new CMessageGiveItem(record, GetId(), GetId()));
    return true;
}

bool CGameAIObject::GiveItem(CItem* pItem, bool bPlaceDirectly, bool bDropWhenFull, int32_t nCount, bool bFeedback)
{
    if (pItem == nullptr)
        return true;
    // Copies go first, the last one first; one at a time, as bag counts
    // reach 32767.
    for (int32_t n = nCount; n > 1; n--)
        GiveItem(new CItem(*pItem), bPlaceDirectly, bDropWhenFull, 1, true);
    pItem->SetInstanceFlags(pItem->GetInstanceFlags() | kGivenFlag);
    CVisGame* pGame = Game();
    auto drop = [&]() {
        if (bDropWhenFull && !DropItemAtFeet(pItem)) {
            SDL_Log("Object %d: no room and no ground for item %s; the item is lost", GetId(),
                    static_cast<const char*>(pItem->GetResRef().GetResRefStr()));
            delete pItem;
        }
        return false;
    };
    if (pGame != nullptr && pGame->IsInCreatureList2(GetId())) {
        PostObjectMessage(new CMessageGiveItem(RecordOf(*pItem), GetId(), pGame->GetProtagonistId()));
        delete pItem;  // the message carries its copy
        return true;
    }
    auto* pCreature = dynamic_cast<CGameSprite*>(this);
    if (pCreature != nullptr && pGame != nullptr && pGame->GetPartySlot(GetId()) != -1)
        return PlaceInSlot(*pCreature, pItem, kFirstGeneralSlot, kLastGeneralSlot, bPlaceDirectly) || drop();
    if (pCreature != nullptr) {
        if (bFeedback && pGame != nullptr)
            pGame->FeedbackEvent(CVisGame::kFeedbackItemGiven, 0);
        return PlaceInSlot(*pCreature, pItem, kLastGeneralSlot, kFirstQuickSlot, bPlaceDirectly) || drop();
    }
    if (auto* pContainer = dynamic_cast<CGameContainer*>(this)) {
        pContainer->AddItem(pItem);
        return true;
    }
    if (bDropWhenFull)
        delete pItem;
    return false;
}

int16_t CGameAIObject::CreateItemAction()
{
    CScriptAction& action = GetCurrentAction();
    int16_t nResult = kActionDone;
    uint32_t nCount = uint32_t(action.GetInt1());
    if (action.GetActionId() == 256) {
        CString strScoped = action.GetString1();
        CGameVariable* pVariable = FindVariable(strScoped.Left(6), strScoped.Mid(6));
        nCount = pVariable != nullptr ? uint32_t(pVariable->m_nValue) : 0;
        action.SetString1(action.GetString2());
        action.SetActionId(82);
    }
    if (nCount > kMaxCreatedCount) {
        // The rest is made on the next tick.
        action.SetInt1(int32_t(nCount - kMaxCreatedCount));
        nCount = kMaxCreatedCount;
        nResult = kActionRunning;
    }
    CString strName = action.GetString1();
    if (!HasResource(strName, RES_TYPE_ITM))
        return kActionFailed;
    auto item = std::unique_ptr<CItem>(
        NewItem(strName, uint16_t(nCount), uint16_t(action.GetInt2()), uint16_t(action.GetInt3Full())));
    CVisGame* pGame = Game();
    auto* pCreature = dynamic_cast<CGameSprite*>(this);
    if (pCreature != nullptr) {
        bool bParty = pGame != nullptr && pGame->GetPartySlot(GetId()) != -1;
        int nSlot = bParty ? FindEmptySlot(*pCreature, kFirstGeneralSlot, kLastGeneralSlot)
                           : FindEmptySlot(*pCreature, kLastQuickSlot, kFirstQuickSlot);
        if (nSlot == -1) {
            if (DropItemAtFeet(item.get()))
                item.release();
            return kActionFailed;
        }
        pCreature->GetEquipment().m_items[nSlot] = item.release();
        return nResult;
    }
    if (auto* pContainer = dynamic_cast<CGameContainer*>(this)) {
        pContainer->AddItem(item.release());
        return nResult;
    }
    if (!DropItemAtFeet(item.get()))
        return kActionFailed;
    item.release();
    return nResult;
}

CItem* CGameAIObject::TakeSlotItem(CGameSprite& member, int16_t nSlot)
{
    auto* pTaken = new CItem(*member.GetEquipment().m_items[nSlot]);
    PostObjectMessage(new CMessageRemoveSlotItem(uint16_t(nSlot), GetId(), member.GetId()));
    for (int nAbility = 0; nAbility < 3; nAbility++)
        member.AdjustQuickButtonCount(CAbilityId::OfItem(nSlot, nAbility), 0, true, false);
    member.RestoreButtonBar(255);
    return pTaken;
}

int16_t CGameAIObject::TakePartyItemAction()
{
    const CScriptAction& action = GetCurrentAction();
    const int16_t nId = action.GetActionId();
    const CString strName = action.GetString1();
    const CResRef name = ResRefOf(strName);
    int32_t nRemaining = nId == 204 ? action.GetInt1() : 1;
    bool bTaken = false;
    CVisGame* pGame = Game();
    for (int16_t n = 0; pGame != nullptr && n < pGame->GetNumCharacters() && nRemaining > 0; n++) {
        auto* pMember = ResolveAs<CGameSprite>(pGame->GetPartyMemberId(n));
        if (pMember == nullptr)
            return kActionRunning;
        if (nId == 193 && !IsNear(*pMember, *this))
            continue;
        // The slots empty only when the removal message runs: the occurrence
        // counter steps over what this run has taken already.
        for (int32_t nOccurrence = 0;; nOccurrence++) {
            int16_t nSlot = pMember->FindItemSlot(name, nOccurrence, false, false);
            if (nSlot == -1)
                break;
            CItem* pTaken = TakeSlotItem(*pMember, nSlot);
            bTaken = true;
            if (nId == 204)
                nRemaining -= pTaken->GetMaxStackCount() > 1 ? pTaken->GetStack() : 1;
            else if (nId != 188)
                nRemaining -= 1;
            if (nId == 204 && nRemaining < 0) {
                // The surplus goes back to the member.
                CItem surplus(*pTaken);
                surplus.SetStack(uint16_t(-nRemaining));
                pTaken->SetStack(uint16_t(pTaken->GetStack() + nRemaining));
                PostObjectMessage(new CMessageGiveItem(RecordOf(surplus), GetId(), pMember->GetId()));
            }
            GiveItem(pTaken, true, true, 1, true);
            if (nId == 116 || nId == 193 || (nId == 204 && nRemaining <= 0))
                return kActionDone;
        }
        if (!bTaken || nId == 188 || (nId == 204 && nRemaining > 0)) {
            int32_t nBagUnits = pMember->RemoveItemFromBags(name, nRemaining, -1);
            if (nBagUnits > 0) {
                nRemaining -= nBagUnits;
                bTaken = true;
                GiveItem(NewItem(strName, 1, 0, 0), true, true, nBagUnits, true);
            }
            if (nId == 204 && nRemaining <= 0)
                return kActionDone;
        }
    }
    return !bTaken && nRemaining > 0 ? kActionFailed : kActionDone;
}

int16_t CGameAIObject::TakePartyItemsByTableAction()
{
    const CScriptAction& action = GetCurrentAction();
    const bool bCounted = action.GetActionId() == 226;
    // The table's name only picks a resource; the loader copies none but
    // its own fixed tables into the database.
    C2DArray table;
    table.Load(ResRefOf(action.GetString1()));
    int32_t nBudget = bCounted ? action.GetInt1() : -1;
    CVisGame* pGame = Game();
    for (int16_t nRow = 0; nRow < table.GetHeight(); nRow++) {
        const CString strName = table.GetAt(CPoint(0, nRow));
        const CResRef name = ResRefOf(strName);
        bool bAnything = false;
        for (int16_t n = 0; pGame != nullptr && n < pGame->GetNumCharacters(); n++) {
            auto* pMember = ResolveAs<CGameSprite>(pGame->GetPartyMemberId(n));
            if (pMember == nullptr)
                return kActionRunning;
            for (int32_t nOccurrence = 0;; nOccurrence++) {
                int16_t nSlot = pMember->FindItemSlot(name, nOccurrence, false, false);
                if (nSlot == -1)
                    break;
                GiveItem(TakeSlotItem(*pMember, nSlot), true, true, 1, false);
                bAnything = true;
            }
            int32_t nBagUnits = pMember->RemoveItemFromBags(name, kWholeBag, -1);
            if (nBagUnits > 0) {
                bAnything = true;
                GiveItem(NewItem(strName, 1, 0, 0), true, true, nBagUnits, false);
            }
        }
        if (bCounted && bAnything && --nBudget <= 0)
            return kActionDone;
    }
    if (bCounted && nBudget == action.GetInt1()) {
        CString strDefault = table.GetDefault();
        strDefault.MakeUpper();
        if (HasResource(strDefault, RES_TYPE_ITM))
            GiveItem(NewItem(strDefault, 0, 0, 0), true, true, 1, false);
    }
    return kActionDone;
}

int16_t CGameAIObject::GiveCreatedItemAction(CGameAIObject* pTarget)
{
    const CScriptAction& action = GetCurrentAction();
    const bool bReplacing = action.GetActionId() == 278;
    CVisGame* pGame = Game();
    CGameObject* pReceiver = pTarget;
    if (!bReplacing) {
        CObjectSpecifier specifier = action.GetTarget();
        specifier.Decode(this);
        pReceiver = GetTargetObjectFor(specifier, kTypeSprite);
        uint8_t nFunction = specifier.GetSpecialCase(0);
        if (pReceiver == nullptr && nFunction >= kFirstPartyFunction && nFunction <= kLastPartyFunction) {
            pReceiver = Resolve(pGame != nullptr ? pGame->GetCharacterId(0) : -1);
            if (pReceiver == nullptr)
                return kActionFailed;
        }
    }
    if (pReceiver == nullptr)
        return kActionFailed;
    const CString strName = action.GetString1();
    if (!HasResource(strName, RES_TYPE_ITM))
        return kActionFailed;
    CItem item(ResRefOf(strName), uint16_t(action.GetInt1()), uint16_t(action.GetInt2()),
               uint16_t(action.GetInt3Full()), 0, 0);
    // The item travels as a copy in the message; the local one goes.
    if (dynamic_cast<CGameSprite*>(pReceiver) == nullptr)
        return kActionDone;
    bool bParty = pGame != nullptr && pGame->GetPartySlot(pReceiver->GetId()) != -1;
    if (!bReplacing) {
        if (bParty)
            pGame->FeedbackEvent(CVisGame::kFeedbackItemTaken, 0);
        PostObjectMessage(new CMessageGiveItem(RecordOf(item), GetId(), pReceiver->GetId()));
        return kActionDone;
    }
    if (bParty) {
        pGame->FeedbackEvent(CVisGame::kFeedbackItemGiven, 0);
        pGame->FeedbackEvent(CVisGame::kFeedbackItemTaken, 0);
    }
    PostObjectMessage(new CMessageGiveItemReplacing(RecordOf(item), ResRefOf(action.GetString2()), GetId(), pReceiver->GetId()));
    return kActionDone;
}

int16_t CGameAIObject::DestroyItemAction()
{
    const CResRef name = ResRefOf(GetCurrentAction().GetString1());
    CVisGame* pGame = Game();
    if (auto* pCreature = dynamic_cast<CGameSprite*>(this)) {
        int16_t nSlot = pCreature->FindItemSlot(name, 0, false, false);
        if (nSlot == -1)
            return pCreature->RemoveItemFromBags(name, 1, -1) == 1 ? kActionDone : kActionFailed;
        pCreature->UnequipSlot(nSlot);
        CItem*& pSlot = pCreature->GetEquipment().m_items[nSlot];
        // Nothing of a destroyed item may stay on its wearer.
        if (pCreature->GetItemOnState(nSlot) != 0)
            pSlot->Unequip(pCreature, nSlot, true, false);
        if (pGame != nullptr)
            pGame->QueueObjectForDeletion(pSlot);
        else
            delete pSlot;
        pSlot = nullptr;
        return kActionDone;
    }
    auto* pContainer = dynamic_cast<CGameContainer*>(this);
    if (pContainer == nullptr)
        return kActionFailed;
    for (int n = 0; n < pContainer->GetItemCount(); n++) {
        CItem* pPeek = pContainer->PeekItem(n);
        if (pPeek == nullptr || pPeek->GetResRef() != name.GetResRefStr())
            continue;
        CItem* pItem = pContainer->GetItem(uint16_t(n));
        pContainer->SetItem(uint16_t(n), nullptr);
        pContainer->CompactItems();
        if (pItem != nullptr && pGame != nullptr)
            pGame->QueueObjectForDeletion(pItem);
        else
            delete pItem;
        return kActionDone;
    }
    return kActionFailed;
}
