// Status triggers that ask about the party (who is in it, how many, how many
// live, their levels and spells) and about items on creatures, in the
// party and in containers, and about doors. None changes anything.
//
// Party members are resolved afresh at every test. An id that no longer
// resolves is passed over by the tests that look for one match, but ends
// the item counts and the spell search with false: a count or a search that
// cannot see every member cannot be trusted.
#include "script/StatusTriggerTests.h"

#include "area/AreaObjects.h"
#include "creature/GameSprite.h"
#include "game/VisGame.h"

namespace {

constexpr int32_t kModeBagsCounted[] = {386, 1282};  // game modes in which bags count toward the party's items

CResRef ItemName(const CString& strName)
{
    CResRef item;
    item = strName;
    return item;
}

}  // namespace

bool CStatusTriggerTest::MatchesDecoded(const CGameSprite& sprite)
{
    return sprite.GetAIType().Matches(DecodedSpecifier(), false, false, false);
}

int32_t CStatusTriggerTest::FamiliarMatches(bool bLivingOnly)
{
    // The match does not tell objects apart by their instance: a named
    // creature is a familiar only when its own id is on the list, not when
    // a familiar merely looks like it.
    const int32_t nInstance = DecodedSpecifier().GetInstance();
    const CObjectList& familiars = Game()->GetFamiliars();
    for (int i = 0; i < familiars.GetSize(); i++) {
        const int32_t nId = int32_t(reinterpret_cast<intptr_t>(familiars[i]));
        CGameSprite* pFamiliar = nInstance == -1 || nInstance == nId ? ResolveSprite(nId) : nullptr;
        if (pFamiliar != nullptr && MatchesDecoded(*pFamiliar) && !(bLivingOnly && IsDead(*pFamiliar)))
            return 1;
    }
    return 0;
}

int32_t CStatusTriggerTest::TestPartyMember()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return 0;
    const bool bLivingOnly = m_trigger.GetId() == 0x4043;
    const int32_t nInstance = DecodedSpecifier().GetInstance();
    if (nInstance != -1 && pGame->GetPartySlot(nInstance) != -1) {
        CGameSprite* pSprite = ResolveSprite(nInstance);
        return pSprite != nullptr && !(bLivingOnly && IsDead(*pSprite)) ? 1 : 0;
    }
    if (nInstance == -1) {
        for (int16_t n = 0; n < pGame->GetNumCharacters(); n++) {
            CGameSprite* pMember = ResolveSprite(pGame->GetPartyMemberId(n));
            if (pMember != nullptr && MatchesDecoded(*pMember) && !(bLivingOnly && IsDead(*pMember)))
                return 1;
        }
    }
    return FamiliarMatches(bLivingOnly);
}

int32_t CStatusTriggerTest::TestPartyPosition()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return 0;
    const int32_t nInstance = DecodedSpecifier().GetInstance();
    if (nInstance != -1) {
        if (pGame->GetPartyOrderSlot(nInstance) != m_trigger.GetInt1())
            return 0;
        CGameSprite* pSprite = ResolveSprite(nInstance);
        return pSprite != nullptr && !IsDead(*pSprite) ? 1 : 0;
    }
    CGameSprite* pSprite = ResolveSprite(pGame->GetCharacterId(m_trigger.GetInt1()));
    return pSprite != nullptr && MatchesDecoded(*pSprite) && !IsDead(*pSprite) ? 1 : 0;
}

int32_t CStatusTriggerTest::TestPartyCount()
{
    CVisGame* pGame = Game();
    return pGame != nullptr ? CompareRun(pGame->GetNumCharacters(), 0x406A) : 0;
}

int32_t CStatusTriggerTest::TestLivingCount()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return 0;
    int32_t nLiving = 0;
    for (int16_t n = 0; n < pGame->GetNumCharacters(); n++) {
        CGameSprite* pMember = ResolveSprite(pGame->GetPartyMemberId(n));
        if (pMember != nullptr && !IsDead(*pMember))
            nLiving++;
    }
    return CompareRun(nLiving, 0x40B8);
}

int32_t CStatusTriggerTest::TestPartyLevel()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return 0;
    int32_t nSum = 0;
    for (int16_t n = 0; n < pGame->GetNumCharacters(); n++) {
        CGameSprite* pMember = ResolveSprite(pGame->GetPartyMemberId(n));
        if (pMember != nullptr)
            nSum += pMember->GetActiveStats().GetHighestLevel(pMember->GetAIType().GetClass());
    }
    // An empty party has level 0 rather than a division by its size.
    const int32_t nSize = pGame->GetNumCharacters();
    return CompareRun(nSize > 0 ? nSum / nSize : 0, 0x40D7);
}

int32_t CStatusTriggerTest::TestSpellReady()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return 0;
    CString strSpell;
    CGameAIObject::GetSpellResRef(m_trigger.GetInt1(), strSpell);
    const CResRef spell = ItemName(strSpell);
    for (int16_t n = 0; n < pGame->GetNumCharacters(); n++) {
        CGameSprite* pMember = ResolveSprite(pGame->GetPartyMemberId(n));
        if (pMember == nullptr)
            return 0;
        if (pMember->HasSpellReady(spell))
            return 1;
    }
    return 0;
}

int32_t CStatusTriggerTest::TestPartyHasItem()
{
    return m_self.PartyHasItem(ItemName(m_trigger.GetString1())) ? 1 : 0;
}

int32_t CStatusTriggerTest::TestPartyIdentified()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return 0;
    const CResRef item = ItemName(m_trigger.GetString1());
    for (int16_t n = 0; n < pGame->GetNumCharacters(); n++) {
        CGameSprite* pMember = ResolveSprite(pGame->GetPartyMemberId(n));
        if (pMember == nullptr)
            continue;
        // The first carrier decides: its item's identified bit, or a bag
        // holding an identified one.
        const int16_t nSlot = pMember->FindItemSlot(item, 0, false, false);
        if (nSlot != -1)
            return pMember->GetEquipment().m_items[nSlot]->IsIdentified() ? 1 : 0;
        if (pMember->FindBagSlotReachingCount(item, 0, true) != -1)
            return 1;
    }
    return 0;
}

int32_t CStatusTriggerTest::TestPartyItemCount()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return 0;
    const CResRef item = ItemName(m_trigger.GetString1());
    const int32_t nMode = pGame->GetGameMode().GetMode();
    const bool bBags = nMode == kModeBagsCounted[0] || nMode == kModeBagsCounted[1];
    int32_t nTotal = 0;
    for (int16_t n = 0; n < pGame->GetNumCharacters(); n++) {
        CGameSprite* pMember = ResolveSprite(pGame->GetPartyMemberId(n));
        if (pMember == nullptr)
            return 0;
        nTotal += pMember->CountItem(item) + (bBags ? pMember->CountItemInBags(item) : 0);
    }
    return CompareRun(nTotal, 0x407A);
}

int32_t CStatusTriggerTest::TestHoldsItem()
{
    CGameObject* pObject = DecodedObjectOfKind(CGameObject::kTypeAIObject);
    const CResRef item = ItemName(m_trigger.GetString1());
    if (auto* pSprite = dynamic_cast<CGameSprite*>(pObject))
        return pSprite->FindItemSlot(item, 0, false, false) != -1 || pSprite->FindBagSlotReachingCount(item, 0, false) != -1
                   ? 1
                   : 0;
    if (auto* pContainer = dynamic_cast<CGameContainer*>(pObject))
        return pContainer->FindItem(item) != -1 ? 1 : 0;
    return 0;
}

int32_t CStatusTriggerTest::TestItemOutsidePack()
{
    auto* pSprite = dynamic_cast<CGameSprite*>(DecodedObjectOfKind(CGameObject::kTypeAIObject));
    return pSprite != nullptr && pSprite->FindItemSlot(ItemName(m_trigger.GetString1()), 0, true, false) != -1 ? 1 : 0;
}

int32_t CStatusTriggerTest::TestItemEquipped()
{
    auto* pSprite = dynamic_cast<CGameSprite*>(DecodedObjectOfKind(CGameObject::kTypeAIObject));
    return pSprite != nullptr && pSprite->FindItemSlot(ItemName(m_trigger.GetString1()), 0, true, true) != -1 ? 1 : 0;
}

int32_t CStatusTriggerTest::TestSlotsFull()
{
    auto* pSprite = dynamic_cast<CGameSprite*>(DecodedObjectOfKind(CGameObject::kTypeAIObject));
    if (pSprite == nullptr)
        return 0;
    for (const CItem* pItem : pSprite->GetEquipment().m_items) {
        if (pItem == nullptr)
            return 0;
    }
    return 1;
}

int32_t CStatusTriggerTest::TestSlotFilled()
{
    auto* pSprite = dynamic_cast<CGameSprite*>(DecodedObjectOfKind(CGameObject::kTypeAIObject));
    const int32_t nSlot = m_trigger.GetInt1();
    // A slot number outside the inventory holds nothing.
    if (pSprite == nullptr || nSlot < 0 || nSlot >= CGameSpriteEquipment::kSlots)
        return 0;
    return pSprite->GetEquipment().m_items[nSlot] != nullptr ? 1 : 0;
}

int32_t CStatusTriggerTest::TestItemCount()
{
    CGameObject* pObject = DecodedObjectOfKind(CGameObject::kTypeAIObject);
    const CResRef item = ItemName(m_trigger.GetString1());
    if (auto* pSprite = dynamic_cast<CGameSprite*>(pObject))
        return CompareRun(pSprite->CountItem(item), 0x4077);
    if (auto* pContainer = dynamic_cast<CGameContainer*>(pObject))
        return CompareRun(pContainer->CountItem(item), 0x4077);
    return 0;
}

int32_t CStatusTriggerTest::TestContainerHolds()
{
    auto* pContainer = dynamic_cast<CGameContainer*>(DecodedObject());
    if (pContainer == nullptr)
        return 0;
    for (int i = 0; i < pContainer->GetItemCount();) {
        // The read may replace or remove an item whose wear ran out; a
        // removed one leaves the next item at the same index, which must
        // not be passed over.
        const int nCount = pContainer->GetItemCount();
        const CItem* pItem = pContainer->GetItem(uint16_t(i));
        if (pItem != nullptr && pItem->GetResRef() == m_trigger.GetString1())
            return 1;
        if (pContainer->GetItemCount() == nCount)
            i++;
    }
    return 0;
}

int32_t CStatusTriggerTest::TestWeaponSelected()
{
    CGameSprite* pSprite = TriggerCreature();
    return pSprite != nullptr && pSprite->GetEquipment().m_selectedWeapon != CGameSpriteEquipment::kFistSlot ? 1 : 0;
}

int32_t CStatusTriggerTest::TestDoorOpen()
{
    auto* pDoor = dynamic_cast<CGameDoor*>(DecodedObject());
    if (pDoor == nullptr)
        return 0;
    return (m_trigger.GetInt1() != 0) == pDoor->IsOpen() ? 1 : 0;
}
