// The weapons a creature picks by itself (actions 149 and 174 through the
// real dispatcher, the fullest quiver for a launcher) and what becomes of
// an item whose charges or stack are used up, reached directly and through
// the use-item-charges message. Items are written by the item writer into
// a temporary installation; creatures are built from records.
#include "script/spell_fixture.h"

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kChoiceTestOffHand = 9, kChoiceTestFist = 10, kChoiceTestCreated = 34;
constexpr uint16_t kChoiceTestUsedUp = 9;

class WeaponChoiceTest : public SpellTest {
protected:
    using Sel = std::pair<int, int>;

    void WriteInstallationMore() override
    {
        WriteItem("FIST", Weapon(0, Melee(1, 2)));
        WriteItem("OSAXE", Weapon(25, Melee(1, 8)));             // 8
        WriteItem("OSMACE", Weapon(17, Melee(2, 4)));            // 8 as well
        WriteItem("OSCLUB", Weapon(17, Melee(1, 4, 1)));         // 5
        WriteItem("OSBLUNT", Weapon(17, Melee(1, 2, -5)));       // below 0: never chosen
        WriteItem("OSDAGGER", Weapon(16, Melee(1, 4)));
        WriteItem("OSSHIELD", Bare(12));
        itm_writer::Ability launcher = Melee(0, 0);
        launcher.type = 4;
        itm_writer::Item bow = Weapon(15, launcher);
        bow.flags |= 0x2;                                        // two-handed
        WriteItem("OSBOW", bow);
        WriteItem("OSARROW", Shot(1, 40));
        WriteItem("OSARROWB", Shot(1, 40));
        WriteItem("OSDART", Shot(0, 20));                        // thrown from a weapon slot
        // Charged items: the wand turns into its husk, the other wand just
        // goes, the charm vanishes, the stone keeps its place.
        itm_writer::Item wand = Weapon(35, Charged(5, 2));
        wand.replacement = "OSWANDX";
        WriteItem("OSWAND", wand);
        WriteItem("OSWANDX", Bare(35));
        WriteItem("OSWANDY", Weapon(35, Charged(5, 2)));
        WriteItem("OSCHARM", Weapon(0, Charged(3, 1)));
        WriteItem("OSSTONE", Weapon(0, Charged(3, 0)));
        WriteItem("OSGEM", Bare(0));
    }

    static itm_writer::Ability Melee(uint8_t nCount, uint8_t nSides, int16_t nBonus = 0)
    {
        itm_writer::Ability a;
        a.type = 1, a.location = 1, a.diceCount = nCount, a.diceSides = nSides, a.damageBonus = nBonus;
        return a;
    }

    // Ammunition of that launcher kind in stacks; every piece is one charge
    // that vanishes.
    static itm_writer::Item Shot(uint8_t nLauncher, uint16_t nStack)
    {
        itm_writer::Ability a = Melee(1, 6);
        a.type = 2, a.launcher = nLauncher, a.maxCharges = 1, a.depletion = 1;
        itm_writer::Item item = Weapon(nLauncher == 0 ? 24 : 5, a);
        item.stackSize = nStack;
        return item;
    }

    static itm_writer::Ability Charged(uint16_t nCharges, uint16_t nDepletion)
    {
        itm_writer::Ability a;
        a.type = 3, a.location = 3, a.maxCharges = nCharges, a.depletion = nDepletion;
        return a;
    }

    static itm_writer::Item Weapon(uint16_t nCategory, std::vector<itm_writer::Ability> abilities)
    {
        itm_writer::Item item;
        item.category = nCategory;
        item.abilities = std::move(abilities);
        return item;
    }
    static itm_writer::Item Bare(uint16_t nCategory) { return Weapon(nCategory, std::vector<itm_writer::Ability>{}); }
    static itm_writer::Item Weapon(uint16_t nCategory, const itm_writer::Ability& ability)
    {
        return Weapon(nCategory, std::vector<itm_writer::Ability>{ability});
    }

    // A creature of a record standing in the area, carrying the items by
    // slot (name, first usage count).
    struct Carried {
        int nSlot;
        const char* pszName;
        uint16_t nCount;
    };
    CGameSprite* Wielder(const std::vector<Carried>& items)
    {
        CGameSprite* p = Stand(CPoint(200, 200));
        for (const Carried& c : items) {
            CItem*& pSlot = p->GetEquipment().m_items[c.nSlot];
            delete pSlot;
            pSlot = NewItem(c.pszName, c.nCount);
        }
        return p;
    }

    static std::pair<int, int> Selected(CGameSprite& p)
    {
        return {p.GetEquipment().m_selectedWeapon, p.GetEquipment().m_selectedWeaponAbility};
    }

    // The first strings of the queued triggers 9 the creature sent itself.
    std::vector<std::string> UsedUpTriggers(const CGameSprite& p)
    {
        std::vector<std::string> names;
        for (const CMessageAddTrigger* pMessage : Queued<CMessageAddTrigger>())
            if (pMessage->GetTarget() == p.GetId() && pMessage->GetTrigger().GetId() == kChoiceTestUsedUp)
                names.emplace_back(static_cast<const char*>(pMessage->GetTrigger().GetString1()));
        return names;
    }
};

}  // namespace

// Action 149 picks the highest damage of the melee abilities in the weapon
// slots; an equal weapon in a later slot wins, ranged and launcher
// abilities and negative damage never do, and with nothing else the fist.
TEST_F(WeaponChoiceTest, WeaponChoiceBestMelee)
{
    struct Case {
        std::vector<Carried> items;
        Sel expected;
    };
    const std::vector<Case> cases = {
        {{{35, "OSAXE", 1}, {36, "OSCLUB", 1}, {37, "OSMACE", 1}}, {37, 0}},
        {{{35, "OSMACE", 1}, {36, "OSAXE", 1}, {38, "OSCLUB", 1}}, {36, 0}},
        {{{35, "OSCLUB", 1}, {36, "OSBOW", 1}, {37, "OSDART", 5}}, {35, 0}},
        {{{35, "OSBLUNT", 1}, {36, "OSBOW", 1}}, {kChoiceTestFist, 0}},
    };
    for (size_t i = 0; i < cases.size(); i++) {
        CGameSprite* p = Wielder(cases[i].items);
        EXPECT_EQ(Run(*p, Action(149)), CGameAIObject::kActionDone) << i;
        EXPECT_EQ(Selected(*p), cases[i].expected) << i;
    }
}

// A weapon made by magic in slot 34 stays in hand: both choices fail. An
// off-hand weapon fails the ranged choice but a shield does not; with the
// shield the arrows of the two-handed bow are passed over for darts.
TEST_F(WeaponChoiceTest, WeaponChoiceRefusals)
{
    CGameSprite* p = Wielder({{kChoiceTestCreated, "OSDAGGER", 1}, {35, "OSAXE", 1}, {36, "OSBOW", 1}, {11, "OSARROW", 9}});
    p->SelectWeaponAbility(kChoiceTestCreated, 0, 0, 1);
    ASSERT_EQ(Selected(*p), Sel(kChoiceTestCreated, 0));
    EXPECT_EQ(Run(*p, Action(149)), CGameAIObject::kActionFailed);
    EXPECT_EQ(Run(*p, Action(174)), CGameAIObject::kActionFailed);
    EXPECT_EQ(Selected(*p), Sel(kChoiceTestCreated, 0));

    CGameSprite* q = Wielder({{kChoiceTestOffHand, "OSDAGGER", 1}, {35, "OSBOW", 1}, {11, "OSARROW", 9}});
    EXPECT_EQ(Run(*q, Action(174)), CGameAIObject::kActionFailed);
    EXPECT_EQ(Selected(*q), Sel(kChoiceTestFist, 0));

    struct Case {
        std::vector<Carried> items;
        Sel expected;
    };
    const std::vector<Case> cases = {
        // No shield: the arrows with the bow.
        {{{35, "OSBOW", 1}, {36, "OSDART", 5}, {12, "OSARROW", 9}}, {12, 0}},
        // The shield: the darts instead, else the best melee weapon.
        {{{kChoiceTestOffHand, "OSSHIELD", 1}, {35, "OSBOW", 1}, {36, "OSDART", 5}, {12, "OSARROW", 9}}, {36, 0}},
        {{{kChoiceTestOffHand, "OSSHIELD", 1}, {35, "OSBOW", 1}, {37, "OSAXE", 1}, {12, "OSARROW", 9}}, {37, 0}},
        // Arrows without their bow are no choice.
        {{{35, "OSCLUB", 1}, {11, "OSARROW", 9}}, {35, 0}},
    };
    for (size_t i = 0; i < cases.size(); i++) {
        CGameSprite* r = Wielder(cases[i].items);
        EXPECT_EQ(Run(*r, Action(174)), CGameAIObject::kActionDone) << i;
        EXPECT_EQ(Selected(*r), cases[i].expected) << i;
    }
    // The bow's weapon button now shoots the arrows of slot 12.
    CGameSprite* s = Wielder(cases[0].items);
    Run(*s, Action(174));
    EXPECT_EQ(s->GetQuickWeaponButton(0).m_abilityId.m_nSlot, 12);
}

// The fullest quiver of the launcher's ammunition is chosen, the earlier
// one on a tie; a name keeps to that ammunition; nothing that fits gives
// the best melee weapon. The launcher's button follows the choice.
TEST_F(WeaponChoiceTest, WeaponChoiceFullestQuiver)
{
    struct Case {
        std::vector<Carried> quivers;
        const char* pszName;
        int nExpected;
    };
    const std::vector<Case> cases = {
        {{{11, "OSARROW", 12}, {13, "OSARROW", 20}}, "", 13},
        {{{11, "OSARROW", 20}, {12, "OSARROW", 20}}, "", 11},
        {{{11, "OSARROW", 12}, {12, "OSARROWB", 30}}, "OSARROW", 11},
        {{{11, "OSDART", 12}}, "", 36},
    };
    for (size_t i = 0; i < cases.size(); i++) {
        std::vector<Carried> items = {{35, "OSBOW", 1}, {36, "OSAXE", 1}};
        items.insert(items.end(), cases[i].quivers.begin(), cases[i].quivers.end());
        CGameSprite* p = Wielder(items);
        p->SelectAmmunitionFor(p->GetEquipment().m_items[35], Name(cases[i].pszName));
        EXPECT_EQ(Selected(*p), Sel(cases[i].nExpected, 0)) << i;
        if (cases[i].nExpected != 36) {
            EXPECT_EQ(p->GetQuickWeaponButton(0).m_abilityId.m_nSlot, cases[i].nExpected) << i;
        }
    }
}

// The last arrow of the quiver in use is shot (through the use-item-charges
// message): the quiver goes, without the sound of a single item, and more
// of the same arrows for the bow are taken; with no more, the best melee
// weapon. Scripts hear of it by name.
TEST_F(WeaponChoiceTest, ItemDepletedLastArrow)
{
    CGameSprite* p = Wielder({{35, "OSBOW", 1}, {36, "OSAXE", 1}, {11, "OSARROW", 1}, {12, "OSARROWB", 30},
                              {13, "OSARROW", 5}});
    p->SelectAmmunitionFor(p->GetEquipment().m_items[35], Name("OSARROW"));
    ASSERT_EQ(Selected(*p), Sel(13, 0));
    p->GetEquipment().m_items[13]->SetUsageCount(0, 1);
    const int32_t nSounds = p->GetPositionSoundCount();
    RunMessages();

    CObjectMessageHandler& handler = Handler();
    handler.AddMessage(new CMessageUseItemCharges(13, 1, 0, p->GetId(), p->GetId()), false);
    RunMessages();
    EXPECT_EQ(p->GetEquipment().m_items[13], nullptr);
    EXPECT_EQ(Selected(*p), Sel(11, 0));
    EXPECT_EQ(p->GetPositionSoundCount(), nSounds);
    EXPECT_EQ(UsedUpTriggers(*p), std::vector<std::string>{"OSARROW"});

    p->GetEquipment().m_items[11]->SetUsageCount(0, 0);
    EXPECT_TRUE(p->OnItemDepleted(11, 0));
    EXPECT_EQ(p->GetEquipment().m_items[11], nullptr);
    EXPECT_EQ(Selected(*p), Sel(36, 0));
    EXPECT_EQ(SlotName(*p, 12), "OSARROWB");
}

// Charges run out by the ability's behaviour: the wand turns into its
// husk in its slot (or, naming none, goes), a charm whose count reads -1
// is spent and vanishes with the sound, a stone stays. Counts left change
// nothing.
TEST_F(WeaponChoiceTest, ItemDepletedBehaviours)
{
    struct Case {
        const char* pszItem;
        uint16_t nCount;
        bool bSpent;
        const char* pszAfter;    // the slot afterwards
        const char* pszTrigger;  // the name the scripts hear; null for none
        int nSounds;
    };
    const std::vector<Case> cases = {
        {"OSWAND", 0, true, "OSWANDX", "OSWANDX", 0},
        {"OSWANDY", 0, true, "", "OSWANDY", 0},
        {"OSCHARM", 0xFFFF, true, "", "OSCHARM", 1},
        {"OSCHARM", 2, false, "OSCHARM", nullptr, 0},
        {"OSSTONE", 0, true, "OSSTONE", "OSSTONE", 0},
        {"OSSTONE", 0xFFFF, false, "OSSTONE", nullptr, 0},
    };
    for (size_t i = 0; i < cases.size(); i++) {
        RunMessages();
        CGameSprite* p = Wielder({{35, "OSAXE", 1}, {15, cases[i].pszItem, cases[i].nCount}});
        const int32_t nSounds = p->GetPositionSoundCount();
        EXPECT_EQ(p->OnItemDepleted(15, 0), cases[i].bSpent) << i;
        EXPECT_EQ(SlotName(*p, 15), cases[i].pszAfter) << i;
        const std::vector<std::string> expected =
            cases[i].pszTrigger != nullptr ? std::vector<std::string>{cases[i].pszTrigger} : std::vector<std::string>{};
        EXPECT_EQ(UsedUpTriggers(*p), expected) << i;
        EXPECT_EQ(p->GetPositionSoundCount() - nSounds, cases[i].nSounds) << i;
    }
}

// The wand in use runs dry: the fist first, then the best melee weapon;
// the husk stays in the slot. An item without abilities goes as a whole
// with the sound and no trigger; asked for an ability it lacks, or for an
// empty or unknown slot, only the trigger is sent.
TEST_F(WeaponChoiceTest, ItemDepletedSelectedAndWhole)
{
    CGameSprite* p = Wielder({{35, "OSWAND", 0}, {36, "OSCLUB", 1}, {15, "OSGEM", 1}});
    p->SelectWeaponAbility(35, 0, 0, 1);
    ASSERT_EQ(Selected(*p), Sel(35, 0));
    EXPECT_TRUE(p->OnItemDepleted(35, 0));
    EXPECT_EQ(SlotName(*p, 35), "OSWANDX");
    EXPECT_EQ(Selected(*p), Sel(36, 0));
    RunMessages();

    const int32_t nSounds = p->GetPositionSoundCount();
    EXPECT_FALSE(p->OnItemDepleted(15, 1));
    EXPECT_EQ(SlotName(*p, 15), "OSGEM");
    EXPECT_FALSE(p->OnItemDepleted(16, 0));
    EXPECT_FALSE(p->OnItemDepleted(39, 0));
    EXPECT_FALSE(p->OnItemDepleted(-1, 0));
    EXPECT_EQ(UsedUpTriggers(*p), (std::vector<std::string>{"OSGEM", "", "", ""}));
    RunMessages();

    EXPECT_TRUE(p->OnItemDepleted(15, 0));
    EXPECT_EQ(p->GetEquipment().m_items[15], nullptr);
    EXPECT_EQ(p->GetPositionSoundCount() - nSounds, 1);
    EXPECT_TRUE(UsedUpTriggers(*p).empty());
    EXPECT_EQ(Selected(*p), Sel(36, 0));
}
