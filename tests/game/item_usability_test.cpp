// Who may use an item and hold it in an equipment slot: the use tests of
// the exchange and of the check-only verdict, the slot rules, and the
// exchange itself.

#include <functional>

#include "game/item_fixture.h"

namespace {

constexpr uint32_t kAllowed = uint32_t(-1);

}  // namespace

class ItemUsabilityTest : public ItemTest {
protected:
    void SetUp() override
    {
        ItemTest::SetUp();
        auto usable = [](uint32_t dwUsability) {
            itm_writer::Item item = Kind(kPotion);
            item.usability = dwUsability;
            return item;
        };
        WriteItem("STAFFMAG", usable(0x40000));
        WriteItem("SWORDFTR", usable(0x800));
        WriteItem("BLESSPAL", usable(0x100000));
        WriteItem("SHIRTHUM", usable(0x8000000));
        WriteItem("SHIRTTOP", usable(0x80000000));
        WriteItem("LAWBOOK", usable(0x1));
        itm_writer::Item pin = Kind(kPotion);
        pin.kitUsability = 0x40;
        WriteItem("KITPIN", pin);
        itm_writer::Item axe = usable(0x800);
        axe.minStrength = 18;
        WriteItem("HEAVYAXE", axe);
        itm_writer::Item bow = Kind(kPotion);
        bow.minStrength = 18, bow.minDexterity = 12;
        WriteItem("GREATBOW", bow);
        WriteItem("BOWLONG", WithAbility(Kind(kBow), 4));
        WriteItem("BOWSHORT", WithAbility(Kind(kBow), 4));
        WriteItem("XBOWA", WithAbility(Kind(kCrossbow), 4));
        WriteItem("DIRKA", WithAbility(Kind(16), 1));
        WriteItem("DIRKTHR", WithAbility(Kind(16), 2));
        WriteItem("SHIELDA", Kind(kShield));
        WriteItem("GREATSW", WithAbility(Kind(kSword, 0x6), 1));
        WriteItem("RINGCUR", Kind(kRing, 0x14));
        WriteItem("RINGA", Kind(kRing));
        WriteItem("WANDQK", WithAbility(Kind(kWand), 3));
        WriteItem("POTIONA", WithAbility(Kind(kPotion), 3));
        WriteItem("POTIONNO", Kind(kPotion));
        WriteItem("POTIONZ", WithAbility(Kind(kPotion), 0));
        WriteItem("POTIONID", WithAbility(Kind(kPotion), 3, 0x2));  // only while not identified
        WriteItem("AMULSUN", Kind(32));
        WriteItem("AMULMOON", Kind(1));
        WriteItem("CHARMTWO", Kind(kRing));
        WriteItem("CHARMSIX", Kind(kRing));
        WriteItem("ARMORA", Kind(kArmor));
        WriteItem("ARROWA", Kind(kArrow, 0x4, 40));
        Start();
    }

    // The party's one member, built anew; the object table keeps the one
    // before.
    CGameSprite* Fresh(const cre_writer::Creature& c)
    {
        int32_t nOld = m_pGame->GetPartyMemberId(0);
        uint8_t bWasRequest;
        if (nOld != -1)
            m_pGame->RemoveCharacterFromParty(nOld, bWasRequest);
        m_nMembers = 0;
        return Member(c);
    }

    static cre_writer::Creature Fighter()
    {
        cre_writer::Creature c;
        c.klass = 2, c.scriptName = "BELDRIN";
        return c;
    }
};

TEST_F(ItemUsabilityTest, CharacterItemAndSlotDecideTheVerdict)
{
    using Setup = std::function<void(cre_writer::Creature&)>;
    using Worn = std::vector<std::pair<int, const char*>>;
    struct Case {
        const char* label;
        Setup creature;
        Worn worn;           // items in slots before the move
        const char* hand;    // null: an empty hand
        int16_t slot;
        uint32_t strref;     // kAllowed, or the refusal
        bool checkOnly;      // the verdict without the move
    };
    auto klass = [](uint8_t n) { return [n](cre_writer::Creature& c) { c.klass = n; }; };
    auto none = [](cre_writer::Creature&) {};
    const Case cases[] = {
        {"sorcerer barred as mage", klass(19), {}, "STAFFMAG", 20, 9382, false},
        {"fighter may", none, {}, "STAFFMAG", 20, kAllowed, false},
        {"fallen paladin barred as fighter", [](cre_writer::Creature& c) { c.klass = 6, c.flags = 0x200; }, {},
         "SWORDFTR", 20, 9382, false},
        {"paladin not fallen", klass(6), {}, "SWORDFTR", 20, kAllowed, false},
        {"paladin bit", klass(6), {}, "BLESSPAL", 20, 9382, false},
        {"half-orc barred as human", [](cre_writer::Creature& c) { c.race = 7; }, {}, "SHIRTHUM", 20, 9382, false},
        {"top bit not tested", [](cre_writer::Creature& c) { c.race = 7; }, {}, "SHIRTTOP", 20, kAllowed, false},
        {"chaotic excluded", [](cre_writer::Creature& c) { c.alignment = 0x33; }, {}, "LAWBOOK", 20, 9382, false},
        {"kit barred", [](cre_writer::Creature& c) { c.kit = 0x40; }, {}, "KITPIN", 20, 9382, false},
        {"later minimum reported", [](cre_writer::Creature& c) { c.abilities[0] = 17, c.abilities[4] = 10; }, {},
         "GREATBOW", 20, 48810, false},
        {"second launcher of a kind", none, {{35, "BOWSHORT"}}, "BOWLONG", 36, 19748, false},
        {"launcher of another kind", none, {{35, "BOWSHORT"}}, "XBOWA", 36, kAllowed, false},
        {"off-hand beside a launcher", none, {{35, "BOWLONG"}}, "DIRKA", 9, 54361, false},
        {"off-hand throwing weapon", none, {}, "DIRKTHR", 9, 55651, false},
        {"two-handed in the off-hand", none, {}, "GREATSW", 9, 26342, false},
        {"off-hand not a shield", none, {}, "ARMORA", 9, 9375, false},
        {"two-handed beside a shield", none, {{9, "SHIELDA"}}, "GREATSW", 35, 9380, false},
        {"shield beside two-handed", none, {{35, "GREATSW"}}, "SHIELDA", 9, 9381, false},
        {"launcher beside an off-hand weapon", none, {{9, "DIRKA"}}, "BOWLONG", 35, 54370, false},
        {"the fist", none, {}, "DIRKA", 10, 9375, false},
        {"negative slot", none, {}, "DIRKA", -1, 9374, false},
        {"slot 39", none, {}, "DIRKA", 39, 9374, false},
        {"typed for slot 16 only", none, {}, "WANDQK", 15, 9375, false},
        {"typed slot", none, {}, "WANDQK", 16, kAllowed, false},
        {"check-only ignores the type's slot", none, {}, "WANDQK", 15, kAllowed, true},
        {"quick item without abilities", none, {}, "POTIONNO", 17, 9375, false},
        {"quick item without a first ability", none, {}, "POTIONZ", 17, 17317, false},
        {"quick item to identify first", none, {}, "POTIONID", 17, 17316, false},
        {"quick item", none, {}, "POTIONA", 17, kAllowed, false},
        {"arrows to the quiver", none, {}, "ARROWA", 11, kAllowed, false},
        {"locked by slot 34", none, {{34, "RINGA"}}, "SHIELDA", 9, 10141, false},
        {"check-only ignores slot 34", none, {{34, "RINGA"}}, "SHIELDA", 9, kAllowed, true},
        {"worn slots not locked", none, {{34, "RINGA"}}, "RINGA", 7, kAllowed, false},
        {"second exclusive item", none, {{4, "AMULSUN"}}, "AMULMOON", 0, 20685, false},
        {"exclusive item replaced in place", none, {{0, "AMULSUN"}}, "AMULMOON", 0, kAllowed, false},
        {"reserved for its user", none, {}, "CHARMTWO", 7, 402, false},
        {"its user wears it", [](cre_writer::Creature& c) { c.scriptName = "orvanth"; }, {}, "CHARMTWO", 7,
         kAllowed, false},
        {"kept from its user", [](cre_writer::Creature& c) { c.scriptName = "ORVANTH"; }, {}, "CHARMSIX", 7, 406,
         false},
        {"carried by its user", [](cre_writer::Creature& c) { c.scriptName = "ORVANTH"; }, {}, "CHARMSIX", 20,
         kAllowed, false},
        {"cursed ring stays on", none, {{7, "RINGCUR"}}, nullptr, 7, 16304, false},
        {"check-only lets it off", none, {{7, "RINGCUR"}}, nullptr, 7, kAllowed, true},
        {"cursed ring goes on with a warning", none, {}, "RINGCUR", 8, 16304, false},
    };
    for (const Case& c : cases) {
        cre_writer::Creature record = Fighter();
        c.creature(record);
        CGameSprite* pSprite = Fresh(record);
        for (const auto& [nSlot, pszItem] : c.worn)
            Put(pSprite, nSlot, New(pszItem));
        delete m_pHand;
        m_pHand = c.hand != nullptr ? New(c.hand) : nullptr;
        CItem* pHandBefore = m_pHand;
        CItem* pSlotBefore = c.slot >= 0 && c.slot < 39 ? At(pSprite, c.slot) : nullptr;

        m_nStrref = kAllowed;
        bool bOk = c.checkOnly ? m_pGame->CanPutItemInSlot(0, c.slot, m_pHand, m_nStrref)
                               : m_pGame->MoveEquipmentItem(0, c.slot, m_pHand, m_nStrref, 1, false);
        bool bExpectOk = c.strref == kAllowed || (c.strref == 16304 && c.hand != nullptr);
        EXPECT_EQ(bOk, bExpectOk) << c.label;
        EXPECT_EQ(m_nStrref, c.strref) << c.label;
        if (!bOk || c.checkOnly) {
            EXPECT_EQ(m_pHand, pHandBefore) << c.label;
            if (c.slot >= 0 && c.slot < 39) {
                EXPECT_EQ(At(pSprite, c.slot), pSlotBefore) << c.label;
            }
        } else {
            EXPECT_EQ(At(pSprite, c.slot), pHandBefore) << c.label;
            EXPECT_EQ(m_pHand, pSlotBefore) << c.label;
        }
    }
}

TEST_F(ItemUsabilityTest, CursedItemsBecomeIdentified)
{
    CGameSprite* pSprite = Fresh(Fighter());
    Put(pSprite, 7, New("RINGCUR", 1, 0));
    EXPECT_FALSE(m_pGame->MoveEquipmentItem(0, 7, m_pHand, m_nStrref, 1, false));
    EXPECT_TRUE(At(pSprite, 7)->IsIdentified());

    m_pHand = New("RINGCUR", 1, 0);
    EXPECT_TRUE(m_pGame->MoveEquipmentItem(0, 8, m_pHand, m_nStrref, 1, false));
    EXPECT_EQ(m_nStrref, 16304u);
    EXPECT_TRUE(At(pSprite, 8)->IsIdentified());
}

TEST_F(ItemUsabilityTest, AnyItemStatisticSkipsMinimumsOnlyInTheCheck)
{
    cre_writer::Creature c = Fighter();
    c.abilities[0] = 10;
    CGameSprite* pSprite = Fresh(c);
    pSprite->GetActiveStats().SetStat(191, 1);
    CItem* pAxe = New("HEAVYAXE");
    m_pHand = pAxe;

    m_nStrref = kAllowed;
    EXPECT_TRUE(m_pGame->CanCreatureUseItem(pSprite, pAxe, m_nStrref));
    EXPECT_TRUE(m_pGame->CanUseItem(0, pAxe, m_nStrref));
    EXPECT_FALSE(m_pGame->MoveEquipmentItem(0, 20, m_pHand, m_nStrref, 1, false));
    EXPECT_EQ(m_nStrref, 48805u);

    // A category barred by an effect: the plain question says no without
    // a message of its own; the exchange names the entry's.
    pSprite->GetActiveStats().SetStat(191, 0);
    pSprite->GetBarredCategories().push_back({CResRef(), kRing, 777});
    CItem* pRing = New("RINGA");
    m_nStrref = kAllowed;
    EXPECT_FALSE(m_pGame->CanUseItem(0, pRing, m_nStrref));
    EXPECT_EQ(m_nStrref, kAllowed);
    delete m_pHand;
    m_pHand = pRing;
    EXPECT_FALSE(m_pGame->MoveEquipmentItem(0, 7, m_pHand, m_nStrref, 1, false));
    EXPECT_EQ(m_nStrref, 777u);

    EXPECT_FALSE(m_pGame->CanUseItem(5, pRing, m_nStrref));
    EXPECT_EQ(m_nStrref, 9373u);
}

class EquipmentSlotsTest : public ItemUsabilityTest {};

TEST_F(EquipmentSlotsTest, ArmourWaitsForTheBattleMusicToEnd)
{
    CGameSprite* pSprite = Fresh(Fighter());
    pSprite->AddToArea(Area(), CPoint(100, 100), 0, CGameArea::kListFront);
    Area()->UpdateObjectLists();
    Area()->m_nSongTimer = 150;
    m_pHand = New("ARMORA");
    EXPECT_FALSE(m_pGame->MoveEquipmentItem(0, 1, m_pHand, m_nStrref, 1, false));
    EXPECT_EQ(m_nStrref, 62024u);
    EXPECT_TRUE(m_pGame->CanPutItemInSlot(0, 1, m_pHand, m_nStrref));

    Area()->m_nSongTimer = 0;
    EXPECT_TRUE(m_pGame->MoveEquipmentItem(0, 1, m_pHand, m_nStrref, 1, false));
    EXPECT_EQ(pSprite->GetItemOnState(1), CGameSprite::kItemLookOn | CGameSprite::kItemEffectsOn);
    EXPECT_TRUE(pSprite->IsStateMessagePending());
}

TEST_F(EquipmentSlotsTest, CharacterOfAnotherPlayerIsRefused)
{
    CGameSprite* pSprite = Fresh(Fighter());
    OpenSession(0);
    pSprite->SetControllingPlayer(102);
    m_pHand = New("RINGA");
    EXPECT_FALSE(m_pGame->MoveEquipmentItem(0, 7, m_pHand, m_nStrref, 1, false));
    EXPECT_EQ(m_nStrref, 20695u);
}

TEST_F(EquipmentSlotsTest, TakingTheSelectedWeaponFallsBackToTheFist)
{
    CGameSprite* pSprite = Fresh(Fighter());
    Put(pSprite, 35, New("DIRKA"));
    At(pSprite, 35)->Equip(pSprite, 35, false);
    pSprite->SelectWeaponAbility(35, 0, 1, 1);
    CButtonData button;
    button.m_icon = "DIRKA";
    button.m_abilityId = CAbilityId::OfItem(35, 0);
    pSprite->SetQuickWeaponButton(0, button);
    int nPasses = pSprite->GetEffectListPasses();

    ASSERT_TRUE(m_pGame->MoveEquipmentItem(0, 35, m_pHand, m_nStrref, 1, false));
    ASSERT_NE(m_pHand, nullptr);
    EXPECT_TRUE(m_pHand->GetResRef() == "DIRKA");
    EXPECT_EQ(At(pSprite, 35), nullptr);
    EXPECT_EQ(pSprite->GetEquipment().m_selectedWeapon, 10);
    EXPECT_TRUE(pSprite->GetQuickWeaponButton(0).m_icon.IsEmpty());
    EXPECT_EQ(pSprite->GetQuickWeaponButton(0).m_abilityId.m_nSlot, CAbilityId::kNone);
    EXPECT_EQ(pSprite->GetItemOnState(35), 0);
    EXPECT_GT(pSprite->GetEffectListPasses(), nPasses);

    // Worn slots: the old item comes off and the new one goes on.
    Put(pSprite, 7, New("RINGA"));
    At(pSprite, 7)->Equip(pSprite, 7, false);
    delete m_pHand;
    m_pHand = New("CHARMSIX");
    ASSERT_TRUE(m_pGame->MoveEquipmentItem(0, 7, m_pHand, m_nStrref, 1, false));
    EXPECT_TRUE(At(pSprite, 7)->GetResRef() == "CHARMSIX");
    EXPECT_TRUE(m_pHand->GetResRef() == "RINGA");
    EXPECT_EQ(pSprite->GetItemOnState(7), CGameSprite::kItemLookOn | CGameSprite::kItemEffectsOn);
}
