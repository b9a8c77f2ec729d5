#pragma once

// The application over an installation of item resources and the item rule
// tables, with party members built from test records. Items in the hand are
// the test's own; the helpers keep the slots' items owned by the creature.

#include <memory>
#include <string>
#include <vector>

#include "area/AreaObjects.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "creature/itm_writer.h"
#include "game/game_fixture.h"
#include "game/rule_tables.h"
#include "messages/GameMessages.h"
#include "messages/ObjectMessageHandler.h"

class ItemTest : public VisGameTest {
protected:
    // Item categories the tests use.
    static constexpr uint16_t kArrow = 5, kArmor = 2, kRing = 10, kShield = 12, kBow = 15, kSling = 18;
    static constexpr uint16_t kSword = 20, kSpear = 29, kCrossbow = 27, kBag = 36, kPotion = 9, kWand = 11;

    void SetUp() override
    {
        VisGameTest::SetUp();
        // Categories 11 and 30 name their own slots; the rest go by the
        // slot's categories.
        WriteOverride("ITEMTYPE.2da", rule_tables::TwoDA("-1", {"TAKESOUND", "DROPSOUND", "SLOT"},
                                                         {{"11", "*", "*", "16"}, {"30", "*", "*", "35"}}));
        WriteOverride("ITEM_USE.2da", rule_tables::TwoDA("0", {"USER", "STRREF", "FLAG"},
                                                         {{"BLADEONE", "ORVANTH", "401", "1"},
                                                          {"IDOLTHR", "*", "403", "3"},
                                                          {"IDOLFOR", "*", "404", "4"},
                                                          {"CHARMFIV", "ORVANTH", "405", "5"},
                                                          {"CHARMSEV", "ORVANTH", "407", "7"},
                                                          {"CHARMTWO", "ORVANTH", "402", "2"},
                                                          {"CHARMSIX", "ORVANTH", "406", "6"}}));
        WriteOverride("itemexcl.2da", rule_tables::TwoDA("0", {"VALUE"}, {{"AMULSUN", "1"}, {"AMULMOON", "1"}}));
    }

    void WriteItem(const std::string& name, const itm_writer::Item& item) const
    {
        itm_writer::Bytes bytes = itm_writer::Write(item);
        WriteOverride(name + ".itm", std::string(bytes.begin(), bytes.end()));
    }

    static itm_writer::Item Kind(uint16_t nCategory, uint32_t dwFlags = 0x4, uint16_t nStack = 1)
    {
        itm_writer::Item item;
        item.category = nCategory, item.flags = dwFlags, item.stackSize = nStack;
        item.genericName = 100, item.identifiedName = 200;
        item.icon = "IICON";
        item.lore = 10;  // new items are not identified by themselves
        return item;
    }

    static itm_writer::Item WithAbility(itm_writer::Item item, uint8_t nType, uint8_t nIdentify = 0)
    {
        itm_writer::Ability ability;
        ability.type = nType, ability.identify = nIdentify;
        item.abilities.push_back(ability);
        return item;
    }

    // A new item; the caller (the hand) owns it.
    static CItem* New(const char* pszName, uint16_t nStack = 1, uint32_t dwFlags = CItem::kIdentified)
    {
        CResRef name;
        name = pszName;
        auto* pItem = new CItem(name, nStack, 0, 0, 0, 0);
        pItem->SetInstanceFlags(dwFlags);
        return pItem;
    }

    // A party member at the next party slot; the object table owns it.
    CGameSprite* Member(const cre_writer::Creature& c)
    {
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "member");
        EXPECT_TRUE(pSprite->IsBuilt());
        EXPECT_TRUE(m_pGame->AddCharacterToParty(pSprite->GetId(), int16_t(m_nMembers++)));
        return pSprite;
    }

    static void Put(CGameSprite* pSprite, int nSlot, CItem* pItem) { pSprite->GetEquipment().m_items[nSlot] = pItem; }
    static CItem* At(CGameSprite* pSprite, int nSlot) { return pSprite->GetEquipment().m_items[nSlot]; }

    // An area in slot 0.
    CGameArea* Area()
    {
        if (m_pGame->GetArea(0) == nullptr)
            m_pGame->SetArea(0, new CGameArea(0));
        return m_pGame->GetArea(0);
    }

    CObjectMessageHandler& Handler() { return m_pApp->GetObjectMessageHandler(); }

    template <class T>
    int CountQueued()
    {
        int n = 0;
        for (int i = 0; i < Handler().GetQueuedCount(); i++)
            n += dynamic_cast<const T*>(Handler().GetQueued(i)) != nullptr ? 1 : 0;
        return n;
    }

    // Frees what the hand still holds at the end of a test.
    void TearDown() override
    {
        delete m_pHand;
        VisGameTest::TearDown();
    }

    CItem* m_pHand = nullptr;  // the pointer's hand; the test owns what is left in it
    uint32_t m_nStrref = 0;    // the message of the last exchange
    int m_nMembers = 0;
};
