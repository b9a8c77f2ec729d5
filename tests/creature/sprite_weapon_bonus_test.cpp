// What the weapons in hand add at the end of a rebuild: the to-hit and
// damage sums of each hand, the attacks code that training, a second weapon
// or bare hands give, the slow's halving of it, and the fighting style's
// row. Creatures are read from records holding items written by the item
// writer, over rule tables of the test's own in the installation; every
// value is read after the real effect pass.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "creature/ability_effect_writer.h"
#include "creature/cre_writer.h"
#include "creature/passed_creature.h"
#include "creature/itm_writer.h"
#include "effects/GameEffect.h"
#include "game/VisGame.h"
#include "game/game_fixture.h"
#include "game/rule_tables.h"
#include "screens/chargen/ScreenCharGen.h"

namespace weapon_bonus_test {

using Effect = ability_effect_writer::Effect;
using Stats = std::vector<std::pair<int16_t, int32_t>>;

constexpr int kFist = 10;
constexpr int kOffHand = 9;
constexpr int kQuiver = 11;
constexpr int kWeapon = 35;
constexpr uint32_t kStateSlowed = 0x80000000;

struct Placed {
    int nSlot;
    const char* pszItem;
};
// The creature's class, first level, race, strength and exceptional
// strength, dexterity and record state.
struct Who {
    uint8_t nClass = 2;
    uint8_t nLevel = 1;
    uint8_t nRace = 1;
    uint8_t strength[2] = {10, 0};
    uint8_t nDexterity = 10;
    uint32_t dwState = 0;
};

// Writes fixed values into the block being built on every rebuild, for the
// statistics no effect of the game sets yet.
class CStatProbe : public CGameEffect {
public:
    explicit CStatProbe(Stats stats) : m_stats(std::move(stats))
    {
        SetTiming(2);
        GetRecord().m_nOpcode = 999;
    }
    int32_t ApplyEffect(CGameSprite& target) override
    {
        for (const auto& [nStat, nValue] : m_stats)
            target.GetDerivedStats().SetStat(nStat, nValue);
        return 1;
    }

private:
    Stats m_stats;
};

class WeaponBonusFixture : public VisGameTest {
protected:
    void SetUp() override
    {
        VisGameTest::SetUp();
        using rule_tables::Row;
        using rule_tables::TwoDA;
        // Training row p: to-hit and damage.
        WriteOverride("WSPECIAL.2da", TwoDA("0", {"HIT", "DAMAGE"},
                                            {{"0", "-2", "-1"}, {"1", "0", "0"}, {"2", "1", "2"}, {"3", "2", "3"}}));
        // Attacks change by training row and warrior level column.
        WriteOverride("WSPATCK.2da", TwoDA("0", {"L1", "L2", "L3"},
                                           {{"0", "0", "0", "0"},
                                            {"1", "0", "0", "0"},
                                            {"2", "1", "-1", "2"},
                                            {"3", "-1", "-1", "-1"}}));
        WriteOverride("CLSWPBON.2da", TwoDA("0", {"ZERO_SKILL_THAC0", "GETS_PROF_APR", "UNARMED_DIVISOR"},
                                            {{"FIGHTER", "4", "1", "0"},
                                             {"THIEF", "2", "0", "0"},
                                             {"MONK", "3", "0", "3"}}));
        WriteOverride("RACETHAC.2da",
                      TwoDA("0", {"HUMAN", "ELF"}, {{"0", "0", "5"}, {"90", "0", "1"}, {"92", "0", "3"}}));
        WriteOverride("STYLBONU.2da",
                      TwoDA("0", {"DAMAGE_RIGHT", "DAMAGE_LEFT", "THAC0_RIGHT", "THAC0_LEFT", "AC_BASE", "AC_MISSILE",
                                  "SPEED", "CRITICALROLL"},
                            {{"TWOHANDED-2", "1", "0", "-2", "0", "0", "0", "1", "1"},
                             {"SWORDANDSHIELD-1", "0", "0", "0", "0", "-1", "-2", "0", "0"},
                             {"SINGLEWEAPON-0", "0", "0", "0", "0", "0", "0", "0", "1"},
                             {"TWOWEAPON-3", "0", "1", "2", "4", "0", "0", "0", "0"}}));
        std::vector<Row> dexmod, strmod, strmodex;
        for (int n = 0; n <= 100; n++) {
            const std::string s = std::to_string(n);
            dexmod.push_back({s, "0", n == 16 ? "2" : "0", "0"});
            strmod.push_back({s, n == 18 ? "1" : "0", "0", "0", "1000"});
            strmodex.push_back({s, n == 50 ? "3" : "0", "0", "0", "0"});
        }
        WriteOverride("DEXMOD.2da", TwoDA("0", {"REACTION", "MISSILE", "AC"}, dexmod));
        WriteOverride("STRMOD.2da", TwoDA("0", {"TO_HIT", "DAMAGE", "BEND", "WEIGHT"}, strmod));
        WriteOverride("STRMODEX.2da", TwoDA("0", {"TO_HIT", "DAMAGE", "BEND", "WEIGHT"}, strmodex));
        // Every level's bare hand is the same one.
        WriteOverride("MONKFIST.2da", TwoDA("OSPALM", {"ITEM"}, {{"1", "OSPALM"}}));

        WriteItem("OSSWORD", Weapon(20, Melee(2), 90));
        WriteItem("OSPLAIN", Weapon(20, Melee(0)));
        WriteItem("OSSURE", Weapon(20, Melee(0x7FFF)));
        itm_writer::Ability heave = Melee(0);
        heave.flags = 0x8;
        WriteItem("OSHEAVE", Weapon(20, heave));
        itm_writer::Ability crush = Melee(0);
        crush.flags = 0x4;  // strength adds to the damage only
        WriteItem("OSCRUSH", Weapon(20, crush));
        WriteItem("OSDAGGER", Weapon(16, Melee(0), 91));
        itm_writer::Item glaive = Weapon(20, Melee(0));
        glaive.flags = 0x4 | 0x2;
        WriteItem("OSGLAIVE", glaive);
        WriteItem("OSSHIELD", Weapon(12, Melee(0)));
        WriteItem("FIST", Weapon(0, Melee(0)));
        WriteItem("OSPALM", Weapon(28, Melee(0)));
        itm_writer::Ability dart = Melee(0);
        dart.type = 2;
        WriteItem("OSDART", Weapon(24, dart));
        itm_writer::Ability launch = Melee(1);
        launch.type = 4;
        launch.flags = 0x1;
        WriteItem("OSBOW", Weapon(15, launch, 92));
        itm_writer::Ability shoot = Melee(1);
        shoot.type = 2;
        shoot.launcher = 1;
        itm_writer::Item arrow = Weapon(5, shoot, 93);
        arrow.stackSize = 40;
        WriteItem("OSARROW", arrow);
        // A sword that holds its wielder at two attacks and a half.
        itm_writer::Item fixed = Weapon(20, Melee(0));
        Effect hold;
        hold.opcode = 1, hold.target = 1, hold.timing = 2, hold.param1 = 7, hold.param2 = 3;
        fixed.equipEffects = {hold};
        WriteItem("OSFIXED", fixed);
        Start();
    }

    static itm_writer::Ability Melee(int16_t nToHit)
    {
        itm_writer::Ability a;
        a.type = 1, a.location = 1, a.toHit = nToHit;
        return a;
    }
    static itm_writer::Item Weapon(uint16_t nCategory, const itm_writer::Ability& ability, uint8_t nProficiency = 0)
    {
        itm_writer::Item item;
        item.category = nCategory;
        item.proficiency = nProficiency;
        item.abilities = {ability};
        return item;
    }
    void WriteItem(const std::string& name, const itm_writer::Item& item) const
    {
        const itm_writer::Bytes bytes = itm_writer::Write(item);
        WriteOverride(name + ".itm", std::string(bytes.begin(), bytes.end()));
    }

    // A proficiency carrier: statistic nStat at level n.
    static Effect Trained(int16_t nStat, uint32_t n)
    {
        Effect e;
        e.opcode = 233, e.target = 1, e.timing = 9, e.param1 = n, e.param2 = uint32_t(nStat);
        return e;
    }

    // Read from a record holding the items, with the selection (a slot or
    // the fist) and the record's effects; the first effect pass done. The
    // object table owns it.
    static CGameSprite* Build(const std::vector<Placed>& items, int nSelected, const std::vector<Effect>& effects = {},
                              const Who& who = Who())
    {
        cre_writer::Creature c;
        c.klass = who.nClass, c.levels[0] = who.nLevel, c.race = who.nRace, c.state = who.dwState;
        c.abilities[0] = who.strength[0], c.abilities[1] = who.strength[1], c.abilities[4] = who.nDexterity;
        for (const Placed& placed : items)
            c.Hold(placed.nSlot, placed.pszItem);
        c.SelectWeapon(nSelected);
        return passed_creature::Read(c, effects);
    }
    static void Rebuild(CGameSprite& p) { passed_creature::Rebuild(p); }
    // The base record's attacks code, then a rebuild.
    static int32_t AttacksFrom(CGameSprite& p, uint8_t nAttacks)
    {
        p.GetBaseStats().m_numberOfAttacks = nAttacks;
        Rebuild(p);
        return p.GetActiveStats().GetStat(8);
    }
    static std::vector<int32_t> Read(const CGameSprite& p, const std::vector<int16_t>& ids)
    {
        std::vector<int32_t> values;
        for (int16_t n : ids)
            values.push_back(p.GetActiveStats().GetStat(n));
        return values;
    }
};

class WeaponBonusTest : public WeaponBonusFixture {};
class SlowedAttackTest : public WeaponBonusFixture {};

}  // namespace weapon_bonus_test

using weapon_bonus_test::Placed;
using weapon_bonus_test::SlowedAttackTest;
using weapon_bonus_test::WeaponBonusTest;
using weapon_bonus_test::kFist;
using weapon_bonus_test::kOffHand;
using weapon_bonus_test::kQuiver;
using weapon_bonus_test::kStateSlowed;
using weapon_bonus_test::kWeapon;

// The terms of each hand's sums, statistics 84 and 86 (85 and 87 for the
// off hand), one case per term. A creature's training is read from the block
// being built: the carriers of the record count in its very first pass.
TEST_F(WeaponBonusTest, HandSumsTermByTerm)
{
    using weapon_bonus_test::Who;
    Who elf;
    elf.nRace = 2;
    Who strong;
    strong.strength[0] = 18, strong.strength[1] = 50;
    Who archer = strong;
    archer.nRace = 2, archer.nDexterity = 16;
    Who darter;
    darter.nDexterity = 16;
    const weapon_bonus_test::Stats melee = {{166, 10}, {167, 20}}, missile = {{72, 1}, {168, 2}};
    const weapon_bonus_test::Stats both = {{166, 10}, {167, 20}, {72, 1}, {168, 2}};
    struct Case {
        const char* pszName;
        std::vector<Placed> items;
        int nSelected;
        std::vector<weapon_bonus_test::Effect> effects;
        Who who;
        weapon_bonus_test::Stats probe;
        bool bParty;
        std::vector<int32_t> expected;  // 84, 85, 86, 87
    };
    const auto trained = WeaponBonusFixture::Trained;
    const Case cases[] = {
        {"weapon and training", {{kWeapon, "OSSWORD"}}, kWeapon, {trained(90, 2)}, Who(), {}, false, {3, 0, 2, 0}},
        {"a sure hit adds no aim", {{kWeapon, "OSSURE"}}, kWeapon, {}, Who(), {}, false, {0, 0, 0, 0}},
        {"untrained outsider: row 0", {{kWeapon, "OSSWORD"}}, kWeapon, {}, Who(), {}, false, {0, 0, -1, 0}},
        {"untrained party member", {{kWeapon, "OSSWORD"}}, kWeapon, {}, Who(), {}, true, {-2, 0, 0, 0}},
        {"race", {{kWeapon, "OSSWORD"}}, kWeapon, {trained(90, 2)}, elf, {}, false, {4, 0, 2, 0}},
        {"strength by flag 0x8", {{kWeapon, "OSHEAVE"}}, kWeapon, {}, strong, {}, false, {4, 0, 0, 0}},
        {"flag 0x4 is no aim", {{kWeapon, "OSCRUSH"}}, kWeapon, {}, strong, {}, false, {0, 0, 0, 0}},
        {"melee terms", {{kWeapon, "OSPLAIN"}}, kWeapon, {}, Who(), melee, false, {10, 0, 20, 0}},
        {"missile terms, not melee", {{kWeapon, "OSDART"}}, kWeapon, {}, darter, both, false, {2 + 1, 0, 2, 0}},
        {"fist and melee terms", {}, kFist, {}, Who(), {{166, 10}, {167, 20}, {170, 5}, {171, 6}}, false,
         {15, 0, 26, 0}},
        // Arrow and bow aim 1 each; the bow's training 3 beats the arrow's 1;
        // dexterity 2, missile to-hit 1 and damage 2; the bow's flag brings
        // strength 1 + 3; the elf's row is the bow's.
        {"arrows from a bow", {{kWeapon, "OSBOW"}, {kQuiver, "OSARROW"}}, kQuiver,
         {trained(92, 3), trained(93, 1)}, archer, missile, false, {1 + 1 + 2 + 2 + 1 + 4 + 3, 0, 3 + 2, 0}},
        {"off hand", {{kWeapon, "OSPLAIN"}, {kOffHand, "OSDAGGER"}}, kWeapon, {trained(91, 3)}, Who(), {}, false,
         {0, 2, 0, 3}},
    };
    for (const Case& c : cases) {
        CGameSprite* p = Build(c.items, c.nSelected, c.effects, c.who);
        ASSERT_EQ(p->GetEquipment().m_selectedWeapon, c.nSelected) << c.pszName;
        if (!c.probe.empty()) {
            p->GetEquippedEffectList().AddEffect(new weapon_bonus_test::CStatProbe(c.probe));
            Rebuild(*p);
        }
        if (c.bParty) {
            ASSERT_TRUE(m_pGame->AddCharacterToParty(p->GetId(), -1)) << c.pszName;
            Rebuild(*p);
        }
        EXPECT_EQ(Read(*p, {84, 85, 86, 87}), c.expected) << c.pszName;
    }
}

// Training's attacks change by warrior level, added to the record's code:
// whole attacks stop at 5; a negative change gives half attacks.
TEST_F(WeaponBonusTest, AttacksChangeFromTraining)
{
    struct Case {
        uint8_t nClass, nLevel, nAttacks;
        int32_t nExpected;
    };
    const Case cases[] = {
        {2, 1, 1, 2},   // +1
        {2, 1, 5, 5},   // +1, already five
        {2, 2, 1, 7},   // -1: one and a half
        {2, 3, 7, 9},   // +2 on one and a half
        {2, 3, 9, 5},   // +2 past four and a half
        {2, 2, 6, 1},   // -1 on a half attack
        {2, 1, 0, 0},   // no attacks stay none
        {4, 1, 1, 1},   // a class without the column
    };
    for (const Case& c : cases) {
        weapon_bonus_test::Who who;
        who.nClass = c.nClass, who.nLevel = c.nLevel;
        CGameSprite* p = Build({{kWeapon, "OSSWORD"}}, kWeapon, {Trained(90, 2)}, who);
        EXPECT_EQ(AttacksFrom(*p, c.nAttacks), c.nExpected)
            << "class " << int(c.nClass) << " level " << int(c.nLevel) << " attacks " << int(c.nAttacks);
    }
}

// A weapon in slot 9 is exactly one more attack, whatever its own training
// would give (the dagger's row says -1); a shield is none.
TEST_F(WeaponBonusTest, OffHandWeaponAddsExactlyOneAttack)
{
    weapon_bonus_test::Who thief;
    thief.nClass = 4;
    const std::vector<weapon_bonus_test::Effect> daggerTrained = {Trained(91, 3)};
    CGameSprite* p = Build({{kWeapon, "OSPLAIN"}, {kOffHand, "OSDAGGER"}}, kWeapon, daggerTrained, thief);
    EXPECT_EQ(AttacksFrom(*p, 1), 2);
    CGameSprite* q = Build({{kWeapon, "OSSWORD"}, {kOffHand, "OSDAGGER"}}, kWeapon,
                           {Trained(90, 2), Trained(91, 3)});
    EXPECT_EQ(AttacksFrom(*q, 1), 3);  // +1 of the sword's training, +1 of the dagger
    CGameSprite* r = Build({{kWeapon, "OSPLAIN"}, {kOffHand, "OSSHIELD"}}, kWeapon, {}, thief);
    EXPECT_EQ(AttacksFrom(*r, 1), 1);
}

// Bare hands of category 28 by the class's divisor 3: the average level (at
// most 20) over 3, halved, whole when even and a half more when odd.
TEST_F(WeaponBonusTest, UnarmedDivisorOfTheMonksFist)
{
    struct Case {
        uint8_t nLevel;
        int32_t nExpected;
    };
    const Case cases[] = {
        {2, 1},   // v 0: no change
        {3, 7},   // v 1: -1
        {6, 2},   // v 2: +1
        {9, 8},   // v 3: -2
        {12, 3},  // v 4: +2
        {25, 4},  // level 20, v 6: +3
    };
    for (const Case& c : cases) {
        weapon_bonus_test::Who monk;
        monk.nClass = 20, monk.nLevel = c.nLevel;
        CGameSprite* p = Build({}, kFist, {}, monk);
        ASSERT_NE(p->GetEquipment().m_items[kFist], nullptr);
        ASSERT_EQ(p->GetEquipment().m_items[kFist]->GetItemType(), 28);
        EXPECT_EQ(AttacksFrom(*p, 1), c.nExpected) << "level " << int(c.nLevel);
    }
}

// An attacks override (opcode 1, mode 3) while worn sets the code whatever
// the weapons add, and the slow does not halve it.
TEST_F(WeaponBonusTest, AttacksOverrideHolds)
{
    weapon_bonus_test::Who slowed;
    slowed.dwState = kStateSlowed;
    CGameSprite* p = Build({{kWeapon, "OSFIXED"}, {kOffHand, "OSDAGGER"}}, kWeapon, {}, slowed);
    EXPECT_EQ(AttacksFrom(*p, 1), 7);
}

// The style's row at its training: two-handed 2, shield 1, two weapons 3,
// one weapon 0, each against the same creature whose style training names
// no row; the fist and a shot have no style.
TEST_F(WeaponBonusTest, FightingStyleRows)
{
    const std::vector<int16_t> ids = {84, 85, 86, 87, 2, 4, 78, 146};
    struct Case {
        const char* pszName;
        std::vector<Placed> items;
        int nSelected;
        int16_t nStyle;
        uint32_t nPoints;
        std::vector<int32_t> change;  // in the order of ids
    };
    const Case cases[] = {
        {"two-handed", {{kWeapon, "OSGLAIVE"}}, kWeapon, 111, 2, {2, 0, 1, 0, 0, 0, -1, 1}},
        {"sword and shield", {{kWeapon, "OSPLAIN"}, {kOffHand, "OSSHIELD"}}, kWeapon, 112, 1, {0, 0, 0, 0, -1, -2, 0, 0}},
        {"two weapons", {{kWeapon, "OSPLAIN"}, {kOffHand, "OSDAGGER"}}, kWeapon, 114, 3, {-2, -4, 0, 1, 0, 0, 0, 0}},
        {"one weapon", {{kWeapon, "OSPLAIN"}}, kWeapon, 113, 0, {0, 0, 0, 0, 0, 0, 0, 1}},
        {"fist", {}, kFist, 113, 0, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"arrows", {{kWeapon, "OSBOW"}, {kQuiver, "OSARROW"}}, kQuiver, 113, 0, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const std::vector<int32_t> without = Read(*Build(c.items, c.nSelected, {Trained(c.nStyle, 7)}), ids);
        const std::vector<int32_t> with = Read(*Build(c.items, c.nSelected, {Trained(c.nStyle, c.nPoints)}), ids);
        std::vector<int32_t> change;
        for (size_t i = 0; i < ids.size(); i++)
            change.push_back(with[i] - without[i]);
        EXPECT_EQ(change, c.change) << c.pszName;
    }
}

// Slowed (state bit 31): the code halved, rounded up unless statistic 185
// is set (the haste effect's variant 2 sets it); statistic 155 (variant 1)
// spares it, and without the state nothing changes.
TEST_F(SlowedAttackTest, HalvesTheAttacksCode)
{
    struct Case {
        uint32_t dwState;
        uint32_t nVariant;  // of a haste effect held on every rebuild; 0 none
        uint8_t nAttacks;
        int32_t nExpected;
    };
    const Case cases[] = {
        {kStateSlowed, 0, 2, 7}, {kStateSlowed, 2, 2, 1}, {kStateSlowed, 0, 7, 1}, {kStateSlowed, 2, 4, 2},
        {kStateSlowed, 0, 1, 1}, {kStateSlowed, 2, 1, 6}, {kStateSlowed, 1, 2, 2}, {0, 0, 2, 2},
    };
    for (const Case& c : cases) {
        weapon_bonus_test::Who who;
        who.dwState = c.dwState;
        std::vector<weapon_bonus_test::Effect> effects;
        if (c.nVariant != 0) {
            weapon_bonus_test::Effect haste;
            haste.opcode = 16, haste.target = 1, haste.timing = 9, haste.param2 = c.nVariant;
            effects.push_back(haste);
        }
        CGameSprite* p = Build({}, kFist, effects, who);
        ASSERT_EQ(p->GetActiveStats().GetStat(185), c.nVariant == 2 ? 1 : 0);
        EXPECT_EQ(AttacksFrom(*p, c.nAttacks), c.nExpected)
            << "state " << c.dwState << " variant " << c.nVariant << " attacks " << int(c.nAttacks);
    }
}

// While a character is being made, an untrained weapon costs its class's
// penalty even outside the party.
TEST_F(WeaponBonusTest, UntrainedPenaltyWhileCreatingACharacter)
{
    CGameSprite* p = Build({{kWeapon, "OSSWORD"}}, kWeapon);
    EXPECT_EQ(p->GetActiveStats().GetStat(84), 2 - 2);
    m_pApp->SelectEngine(m_pApp->GetCharGenScreen());
    Rebuild(*p);
    EXPECT_EQ(p->GetActiveStats().GetStat(84), 2 - 4);
}

// A selected slot that lost its item: the rebuild selects the fist and
// counts the fist in place of the sword.
TEST_F(WeaponBonusTest, EmptySelectedSlotFallsBackToTheFist)
{
    CGameSprite* p = Build({{kWeapon, "OSSWORD"}}, kWeapon, {Trained(90, 2)});
    EXPECT_EQ(p->GetActiveStats().GetStat(84), 3);
    delete p->GetEquipment().m_items[kWeapon];
    p->GetEquipment().m_items[kWeapon] = nullptr;
    Rebuild(*p);
    EXPECT_EQ(p->GetEquipment().m_selectedWeapon, kFist);
    EXPECT_EQ(p->GetActiveStats().GetStat(84), 0);
}
