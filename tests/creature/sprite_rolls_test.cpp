// The to-hit and damage rolls of an attack between two creatures standing
// in the shown area, with weapons written by the item writer and the
// strength and dexterity tables in the installation. Every roll is seeded;
// the feedback lines are read as a dialog holds them back, with their
// numbers.
#include "script/spell_fixture.h"

#include <functional>
#include <string>
#include <vector>

#include "area/Visibility.h"
#include "area/view_fixture.h"
#include "effects/GameEffectClasses.h"
#include "foundation/Numeric.h"
#include "game/rule_tables.h"

namespace {

constexpr int kRollsTestWeaponSlot = 35, kRollsTestHeadSlot = 6, kRollsTestOffHand = 9;
constexpr uint32_t kRollsTestPiercing = 0x100000, kRollsTestSlashing = 0x1000000;

class RollsFixture : public SpellTest {
protected:
    void WriteInstallationMore() override
    {
        WriteItem("FIST", Weapon(Dice(1, 2, 0, 2)));
        // 2d1 + 3 always deals 5: a die of one side shows its one face.
        WriteItem("OSBLADE", Weapon(Dice(2, 1, 3, 3)));
        WriteItem("OSSHIELD", Plain(12));
        WriteItem("OSEMPTY", Weapon(Dice(0, 0, 0, 3)));
        WriteItem("OSHEAVY", Weapon(Dice(3, 6, 0, 2)));
        for (uint16_t nCategory : {5, 14, 20, 31}) {
            itm_writer::Item untrained = Plain(nCategory);
            WriteItem("OSCAT" + std::to_string(nCategory), untrained);
        }
        for (uint8_t nStat : {90, 135}) {
            itm_writer::Item trained = Plain(20);
            trained.proficiency = nStat;
            WriteItem("OSPF" + std::to_string(nStat), trained);
        }
        for (uint16_t nType = 0; nType <= 9; nType++)
            WriteItem("OSKIND" + std::to_string(nType), Weapon(Dice(1, 1, 0, nType)));
        itm_writer::Ability heavy = Dice(2, 1, 3, 3);
        heavy.flags = 0x1;  // strength counts
        WriteItem("OSMAUL", Weapon(heavy));
        itm_writer::Ability sure = Dice(1, 1, 0, 2);
        sure.toHit = 32767;
        WriteItem("OSSURE", Weapon(sure));
        itm_writer::Item noStab = Weapon(Dice(2, 1, 3, 3));
        noStab.usability = 0x400000;
        WriteItem("OSNOSTAB", noStab);
        itm_writer::Ability thrown = Dice(1, 1, 0, 4);
        thrown.type = 2;
        WriteItem("OSDART", Weapon(thrown));
        itm_writer::Ability bow = Dice(0, 0, 2, 0);
        bow.type = 4, bow.flags = 0x4;
        WriteItem("OSBOW", Weapon(bow));
        itm_writer::Ability alt = Dice(1, 6, 0, 1);
        alt.altDiceCount = 2, alt.altDiceSides = 1, alt.altDamageBonus = 5;
        WriteItem("OSHOOK", Weapon(alt));

        // Row n of each table is strength (or dexterity) n.
        std::vector<rule_tables::Row> strmod, strmodex, dexmod;
        for (int n = 0; n <= 100; n++) {
            const std::string s = std::to_string(n);
            strmod.push_back({s, "0", n == 18 ? "2" : "0", "0", "0"});
            strmodex.push_back({s, "0", n == 50 ? "3" : "0", "0", "0"});
            dexmod.push_back({s, "0", "0", n == 18 ? "-4" : "0"});
        }
        WriteOverride("STRMOD.2da", rule_tables::TwoDA("0", {"TO_HIT", "DAMAGE", "BEND", "WEIGHT"}, strmod));
        WriteOverride("STRMODEX.2da", rule_tables::TwoDA("0", {"TO_HIT", "DAMAGE", "BEND", "WEIGHT"}, strmodex));
        WriteOverride("DEXMOD.2da", rule_tables::TwoDA("0", {"REACTION", "MISSILE", "AC"}, dexmod));
    }

    static itm_writer::Ability Dice(uint8_t nCount, uint8_t nSides, int16_t nBonus, uint16_t nType)
    {
        itm_writer::Ability a;
        a.type = 1, a.location = 1, a.diceCount = nCount, a.diceSides = nSides, a.damageBonus = nBonus;
        a.damageType = nType;
        return a;
    }

    static itm_writer::Item Weapon(const itm_writer::Ability& ability)
    {
        itm_writer::Item item;
        item.category = 20;
        item.abilities = {ability};
        return item;
    }

    static CDerivedStats& Stats(CGameSprite& p) { return p.GetActiveStats(); }

    static void Hold(CGameSprite& p, int nSlot, const char* pszItem)
    {
        CItem*& pSlot = p.GetEquipment().m_items[nSlot];
        delete pSlot;
        pSlot = pszItem != nullptr ? NewItem(pszItem) : nullptr;
    }

    // The attacker with the weapon selected in slot 35, and a target one
    // cell east of it holding nothing (its fist selected). The attacker
    // needs a 10 to hit, and nothing in either statistics block adds a term.
    struct CPair {
        CGameSprite* pAttacker;
        CGameSprite* pTarget;
    };
    CPair Fighters(const char* pszWeapon, uint8_t nAttackerClass = 2)
    {
        CPair pair{Stand(CPoint(200, 200), 0, nAttackerClass), Stand(CPoint(216, 200))};
        Hold(*pair.pAttacker, kRollsTestWeaponSlot, pszWeapon);
        pair.pAttacker->GetEquipment().m_selectedWeapon = kRollsTestWeaponSlot;
        Stats(*pair.pAttacker).SetStat(7, 10);
        Stats(*pair.pTarget).SetStat(2, 0);
        return pair;
    }

    // The next draw of the random source gives this raw roll.
    static void SeedForRaw(int nRaw)
    {
        for (uint32_t s = 1;; s++) {
            SeedRandom(s);
            if (RandomRange(20) + 1 == nRaw) {
                SeedRandom(s);
                return;
            }
        }
    }

    struct CRolled {
        bool bHit = false;
        int32_t nCritical = -7;  // untouched
        std::vector<CGameSprite::CFeedbackRecord> lines;
        std::vector<uint16_t> Kinds() const
        {
            std::vector<uint16_t> kinds;
            for (const auto& r : lines)
                kinds.push_back(r.m_nKind);
            return kinds;
        }
        // The roll line's total, hit flag, raw roll and off-hand flag.
        std::vector<int32_t> RollLine() const
        {
            for (const auto& r : lines)
                if (r.m_nKind == 4)
                    return {r.m_nA, r.m_nB, r.m_nC, r.m_nE};
            return {};
        }
    };

    // Runs fn with the feedback held back as a dialog holds it; the lines
    // the attacker asked for.
    template <typename F>
    std::vector<CGameSprite::CFeedbackRecord> HeldLines(CGameSprite& p, F fn)
    {
        const int32_t nMode = m_pGame->GetGameMode().m_nMode;
        m_pGame->GetGameMode().m_nMode = CGameMode::kModeDialog;
        const size_t nBefore = p.GetDeferredFeedback().size();
        fn();
        m_pGame->GetGameMode().m_nMode = nMode;
        return {p.GetDeferredFeedback().begin() + ptrdiff_t(nBefore), p.GetDeferredFeedback().end()};
    }

    CRolled ToHit(const CPair& pair, int nRaw, bool bOffHand = false)
    {
        CRolled r;
        SeedForRaw(nRaw);
        r.lines = HeldLines(*pair.pAttacker, [&] {
            r.bHit = pair.pAttacker->RollToHit(pair.pTarget, pair.pAttacker->GetEquipment().m_items[kRollsTestWeaponSlot],
                                               0, r.nCritical, bOffHand);
        });
        return r;
    }

    struct CDamage {
        int32_t nAmount = 0;
        uint32_t nKind = 0;
        std::vector<uint16_t> kinds;
    };

    CDamage Damage(const CPair& pair, bool bCritical, int16_t nFacing = 0, int16_t nDirection = 0,
                   CItem* pLauncher = nullptr, bool bWithTarget = true)
    {
        CDamage d;
        std::vector<CGameSprite::CFeedbackRecord> lines = HeldLines(*pair.pAttacker, [&] {
            CGameEffectDamage* pEffect = pair.pAttacker->RollDamage(
                pair.pAttacker->GetEquipment().m_items[kRollsTestWeaponSlot], pLauncher, 0, bCritical,
                pair.pTarget->GetAIType(), nFacing, nDirection, bWithTarget ? pair.pTarget : nullptr, false);
            d.nAmount = int32_t(pEffect->GetParam1());
            d.nKind = pEffect->GetParam2();
            EXPECT_EQ(pEffect->GetOpcode(), 12);
            EXPECT_EQ(pEffect->GetSourceId(), pair.pAttacker->GetId());
            EXPECT_EQ(pEffect->GetSecondObjectId(), bWithTarget ? pair.pTarget->GetId() : -1);
            EXPECT_EQ(pEffect->GetSourcePoint(), pair.pAttacker->GetPosition());
            delete pEffect;
        });
        for (const auto& r : lines)
            d.kinds.push_back(r.m_nKind);
        return d;
    }
};

using Kinds = std::vector<uint16_t>;

class ToHitRoll : public RollsFixture {};
class DamageRoll : public RollsFixture {};
class ProficiencyLevel : public RollsFixture {};

}  // namespace

// The critical range decides before the total: a raw 20 is critical (and a
// hit) though the total misses, unless the target wears something on its
// head; a raw 1 misses though the total hits, unless the range reaches it.
// The roll line shows the total, not the number needed.
TEST_F(ToHitRoll, CriticalsAndHelmet)
{
    struct Case {
        const char* pszWhat;
        int nRaw;
        int32_t nRange;      // statistic 146
        int32_t nThac0;      // 10 - 0 needed unless changed
        bool bHelmet;
        bool bHit;
        int32_t nCritical;
        Kinds kinds;
    };
    const std::vector<Case> cases = {
        {"raw 20, total short", 20, 0, 25, false, true, 1, {2, 4}},
        {"raw 20 against a helmet", 20, 0, 25, true, true, 0, {40, 4}},
        {"raw 1, total enough", 1, 0, -5, false, false, -7, {3, 4}},
        {"raw 1 in a range of 19", 1, 19, 25, false, true, 1, {2, 4}},
        {"raw 18 in a range of 2", 18, 2, 25, false, true, 1, {2, 4}},
        {"raw 17 in a range of 2", 17, 2, 25, false, false, -7, {4}},
        {"raw 19, plain hit", 19, 0, 10, false, true, -7, {4}},
    };
    for (const Case& c : cases) {
        CPair pair = Fighters("OSBLADE");
        Stats(*pair.pAttacker).SetStat(146, c.nRange);
        Stats(*pair.pAttacker).SetStat(7, c.nThac0);
        if (c.bHelmet)
            Hold(*pair.pTarget, kRollsTestHeadSlot, "HELMX");
        // The target holds a weapon, so no opening term shows in the line.
        Hold(*pair.pTarget, kRollsTestWeaponSlot, "OSBLADE");
        pair.pTarget->GetEquipment().m_selectedWeapon = kRollsTestWeaponSlot;
        const CRolled r = ToHit(pair, c.nRaw);
        EXPECT_EQ(r.bHit, c.bHit) << c.pszWhat;
        EXPECT_EQ(r.nCritical, c.nCritical) << c.pszWhat;
        EXPECT_EQ(r.Kinds(), c.kinds) << c.pszWhat;
        EXPECT_EQ(r.RollLine(), (std::vector<int32_t>{c.nRaw, c.bHit ? 1 : 0, c.nRaw, 0})) << c.pszWhat;
    }
}

// Hits without a roll: an ability of to-hit bonus 32767, a target in state
// 0x20, and a target caught by the game-wide halt, unless the halt spares
// it or its statistic 197 frees it; the hopeless roll then misses.
TEST_F(ToHitRoll, AutomaticHits)
{
    struct Case {
        const char* pszWhat;
        const char* pszWeapon;
        uint32_t nTargetState;
        bool bHalt;
        bool bTargetExempt;
        int32_t nFreeDuringHalt;
        bool bHit;
    };
    const std::vector<Case> cases = {
        {"bonus 32767", "OSSURE", 0, false, false, 0, true},
        {"target in state 0x20", "OSBLADE", 0x20, false, false, 0, true},
        {"during the halt", "OSBLADE", 0, true, false, 0, true},
        {"the halt spares the target", "OSBLADE", 0, true, true, 0, false},
        {"statistic 197 frees the target", "OSBLADE", 0, true, false, 1, false},
    };
    for (const Case& c : cases) {
        CPair pair = Fighters(c.pszWeapon);
        Stats(*pair.pAttacker).SetStat(7, 40);
        Stats(*pair.pTarget).m_generalState |= c.nTargetState;
        Stats(*pair.pTarget).SetStat(197, c.nFreeDuringHalt);
        if (c.bHalt)
            m_pGame->StartHalt(30, c.bTargetExempt ? pair.pTarget->GetId() : pair.pAttacker->GetId());
        const CRolled r = ToHit(pair, 12);
        m_pGame->StartHalt(0, -1);
        EXPECT_EQ(r.bHit, c.bHit) << c.pszWhat;
        EXPECT_EQ(r.nCritical, -7) << c.pszWhat;
        EXPECT_EQ(r.Kinds(), c.bHit ? Kinds{} : Kinds{4}) << c.pszWhat;
    }
}

// Each term of the roll on its own, read from the roll line's total after
// a raw 10 (the total starts at 10 with luck 0).
TEST_F(ToHitRoll, Terms)
{
    auto holdWeapon = [](CGameSprite& p, const char* pszItem) {
        Hold(p, kRollsTestWeaponSlot, pszItem);
        p.GetEquipment().m_selectedWeapon = kRollsTestWeaponSlot;
    };
    struct Case {
        const char* pszWhat;
        const char* pszWeapon;
        std::function<void(CPair&)> set;
        int32_t nTotal;
    };
    const std::vector<Case> cases = {
        {"nothing", "OSBLADE", [&](CPair& p) { holdWeapon(*p.pTarget, "OSBLADE"); }, 10},
        {"luck, clamped at 20", "OSBLADE",
         [&](CPair& p) {
             holdWeapon(*p.pTarget, "OSBLADE");
             Stats(*p.pAttacker).SetStat(32, 15);
         },
         20},
        // Slashing (type 3) meets the slashing armour, piercing-or-slashing
        // (7) the larger of the two.
        {"slashing armour", "OSBLADE",
         [&](CPair& p) {
             holdWeapon(*p.pTarget, "OSBLADE");
             Stats(*p.pTarget).SetStat(6, 3);
         },
         13},
        {"statistic 151", "OSBLADE",
         [&](CPair& p) {
             holdWeapon(*p.pTarget, "OSBLADE");
             Stats(*p.pAttacker).SetStat(151, -3);
         },
         7},
        {"a bare-handed target", "OSBLADE", [](CPair&) {}, 14},
        {"a bare-handed target of class 20", "OSBLADE",
         [&](CPair& p) {
             CObjectSpecifier type = p.pTarget->GetAIType();
             type.SetClass(20);
             p.pTarget->SetAITypeEx(type, true, true);
         },
         10},
        {"a target with an empty slot selected", "OSBLADE",
         [&](CPair& p) { p.pTarget->GetEquipment().m_selectedWeapon = kRollsTestWeaponSlot; }, 14},
        {"a target holding a launcher", "OSBLADE", [&](CPair& p) { holdWeapon(*p.pTarget, "OSBOW"); }, 14},
        {"a bare-handed attacker", "OSBLADE",
         [&](CPair& p) {
             holdWeapon(*p.pTarget, "OSBOW");
             p.pAttacker->GetEquipment().m_selectedWeapon = 10;
         },
         10},
        {"berserk and the main hand", "OSBLADE",
         [&](CPair& p) {
             holdWeapon(*p.pTarget, "OSBLADE");
             Stats(*p.pAttacker).m_generalState |= 0x2;
             Stats(*p.pAttacker).SetStat(84, 3);
             Stats(*p.pAttacker).SetStat(85, 100);
         },
         15},
        {"invisible", "OSBLADE",
         [&](CPair& p) {
             holdWeapon(*p.pTarget, "OSBLADE");
             Stats(*p.pAttacker).m_generalState |= 0x10;
         },
         14},
        {"an invisible target", "OSBLADE",
         [&](CPair& p) {
             holdWeapon(*p.pTarget, "OSBLADE");
             Stats(*p.pTarget).m_generalState |= 0x400000;
         },
         6},
        {"hated race of a ranger", "OSBLADE",
         [&](CPair& p) {
             holdWeapon(*p.pTarget, "OSBLADE");
             CObjectSpecifier type = p.pAttacker->GetAIType();
             type.SetClass(12);
             p.pAttacker->SetAITypeEx(type, true, true);
             Stats(*p.pAttacker).SetStat(49, p.pTarget->GetAIType().GetRace());
         },
         14},
        {"hated race of another class", "OSBLADE",
         [&](CPair& p) {
             holdWeapon(*p.pTarget, "OSBLADE");
             Stats(*p.pAttacker).SetStat(49, p.pTarget->GetAIType().GetRace());
         },
         10},
        {"a bonus against the target, its protection from the attacker", "OSBLADE",
         [&](CPair& p) {
             holdWeapon(*p.pTarget, "OSBLADE");
             CObjectSpecifier byRace = CObjectSpecifier::EmptySpecifier();
             byRace.SetRace(p.pTarget->GetAIType().GetRace());
             Stats(*p.pAttacker).m_toHitBonuses.push_back({byRace, 3});
             CObjectSpecifier byClass = CObjectSpecifier::EmptySpecifier();
             byClass.SetClass(p.pAttacker->GetAIType().GetClass());
             Stats(*p.pTarget).m_saveBonuses.push_back({byClass, 2});
         },
         11},
        // A shot from next door is hard; from 33 cells a little; a shot
        // gets no opening term.
        {"a shot from close by", "OSDART", [](CPair&) {}, 2},
        {"a shot from 33 cells", "OSDART", [](CPair& p) { p.pTarget->SetPosition(CPoint(200 + 33 * 16, 200)); }, 8},
        {"a shot from 70 cells", "OSDART", [](CPair& p) { p.pTarget->SetPosition(CPoint(200 + 70 * 16, 200)); }, 5},
        {"a shot from 10 cells", "OSDART", [](CPair& p) { p.pTarget->SetPosition(CPoint(200 + 10 * 16, 200)); }, 10},
    };
    for (const Case& c : cases) {
        CPair pair = Fighters(c.pszWeapon);
        c.set(pair);
        const CRolled r = ToHit(pair, 10);
        ASSERT_EQ(r.RollLine().size(), 4u) << c.pszWhat;
        EXPECT_EQ(r.RollLine()[0], c.nTotal) << c.pszWhat;
    }
}

// The off hand counts only with a weapon in slot 9: its bonus and its flag
// in the roll line. An invisible backstabber's victim loses the dexterity
// share of its armour class: needed 10 + (-4) lets a total of 10 hit.
TEST_F(ToHitRoll, OffHandAndUnseenBackstabber)
{
    CPair pair = Fighters("OSBLADE");
    Stats(*pair.pAttacker).SetStat(84, 1);
    Stats(*pair.pAttacker).SetStat(85, 2);
    Hold(*pair.pTarget, kRollsTestWeaponSlot, "OSBLADE");
    pair.pTarget->GetEquipment().m_selectedWeapon = kRollsTestWeaponSlot;
    Hold(*pair.pAttacker, kRollsTestOffHand, "OSSHIELD");
    EXPECT_EQ(ToHit(pair, 10, true).RollLine(), (std::vector<int32_t>{11, 1, 10, 0}));
    Hold(*pair.pAttacker, kRollsTestOffHand, "OSBLADE");
    EXPECT_EQ(ToHit(pair, 10, true).RollLine(), (std::vector<int32_t>{12, 1, 10, 1}));

    CPair stab = Fighters("OSBLADE");
    Hold(*stab.pTarget, kRollsTestWeaponSlot, "OSBLADE");
    stab.pTarget->GetEquipment().m_selectedWeapon = kRollsTestWeaponSlot;
    Stats(*stab.pAttacker).m_generalState |= 0x10;
    Stats(*stab.pAttacker).SetStat(7, 14);  // needed 14 against a total of 14
    Stats(*stab.pTarget).SetStat(40, 18);
    Stats(*stab.pAttacker).SetStat(56, 1);
    EXPECT_FALSE(ToHit(stab, 9).bHit);
    Stats(*stab.pAttacker).SetStat(56, 3);
    EXPECT_TRUE(ToHit(stab, 9).bHit);
}

// A lucky hit (a draw of 0 from [-luck, 99] after the roll) stirs the
// fighting spirit of a creature whose statistic 142 is set: the effect's
// first application raises the current hit points by 15 once. None comes
// while statistic 143 or 144 is set, and none after a miss.
TEST_F(ToHitRoll, LuckyHitStirsFightingSpirit)
{
    // Seeds whose roll is nRaw and whose next draw is the lucky 0.
    auto luckySeed = [](int nRaw) {
        for (uint32_t s = 1;; s++) {
            SeedRandom(s);
            if (RandomRange(20) + 1 == nRaw && RandomInRange(100, 0) == 0)
                return s;
        }
    };
    struct Case {
        const char* pszWhat;
        int nRaw;
        int16_t nBlockingStat;  // set to 1; 0 none
        int16_t nHitPoints;
    };
    const std::vector<Case> cases = {
        {"a lucky hit", 12, 0, 25},
        {"while 143 is set", 12, 143, 10},
        {"while 144 is set", 12, 144, 10},
        {"a lucky miss", 1, 0, 10},
    };
    for (const Case& c : cases) {
        CPair pair = Fighters("OSBLADE");
        Stats(*pair.pAttacker).SetStat(7, 0);
        Stats(*pair.pAttacker).SetStat(142, 1);
        if (c.nBlockingStat != 0)
            Stats(*pair.pAttacker).SetStat(c.nBlockingStat, 1);
        SeedRandom(luckySeed(c.nRaw));
        int32_t bCritical = 0;
        const bool bHit = pair.pAttacker->RollToHit(pair.pTarget, pair.pAttacker->GetEquipment().m_items[35], 0,
                                                    bCritical, false);
        EXPECT_EQ(bHit, c.nRaw != 1) << c.pszWhat;
        EXPECT_EQ(pair.pAttacker->GetHitPoints(), c.nHitPoints) << c.pszWhat;
    }
}

// The damage kind by the ability's damage type; the mixed types weigh the
// target's resistances (21 slashing, 22 crushing, 23 piercing).
TEST_F(DamageRoll, KindByDamageType)
{
    struct Case {
        uint16_t nType;
        int32_t nSlashing, nCrushing, nPiercing;
        bool bTarget;
        uint32_t nKind;
    };
    const std::vector<Case> cases = {
        {0, 0, 0, 0, true, 0},
        {1, 0, 0, 0, true, kRollsTestPiercing},
        {2, 0, 0, 0, true, 0},
        {3, 0, 0, 0, true, kRollsTestSlashing},
        {4, 0, 0, 0, true, 0x800000},
        {5, 0, 0, 0, true, 0x8000000},
        {9, 0, 0, 0, true, 0},
        // Piercing-or-crushing takes the kind resisted less; a tie pierces.
        {6, 0, 5, 30, true, 0},
        {6, 0, 30, 5, true, kRollsTestPiercing},
        {6, 0, 5, 5, true, kRollsTestPiercing},
        {6, 0, 0, 0, false, kRollsTestPiercing},
        {7, 5, 0, 30, true, kRollsTestSlashing},
        {7, 30, 0, 5, true, kRollsTestPiercing},
        {7, 0, 0, 0, false, kRollsTestPiercing},
        // Crushing-or-slashing takes the kind resisted more; a tie slashes.
        {8, 10, 20, 0, true, 0},
        {8, 20, 10, 0, true, kRollsTestSlashing},
        {8, 10, 10, 0, true, kRollsTestSlashing},
        {8, 0, 0, 0, false, 0},
    };
    for (const Case& c : cases) {
        CPair pair = Fighters(("OSKIND" + std::to_string(c.nType)).c_str());
        Stats(*pair.pTarget).SetStat(21, c.nSlashing);
        Stats(*pair.pTarget).SetStat(22, c.nCrushing);
        Stats(*pair.pTarget).SetStat(23, c.nPiercing);
        EXPECT_EQ(Damage(pair, false, 0, 0, nullptr, c.bTarget).nKind, c.nKind)
            << "type " << c.nType << " slashing " << c.nSlashing << " crushing " << c.nCrushing;
    }
}

// A backstab multiplies what was built before it (dice, weapon bonus,
// statistic 50, hand bonus, opening term: 5 + 1 + 2 + 4 = 12); berserk,
// strength, hated race and the target bonus come once after it, and a
// critical hit doubles the whole.
TEST_F(DamageRoll, BackstabThenCritical)
{
    auto stabber = [&](const char* pszWeapon) {
        CPair pair = Fighters(pszWeapon, 12);
        Stats(*pair.pAttacker).SetStat(50, 1);
        Stats(*pair.pAttacker).SetStat(86, 2);
        Stats(*pair.pAttacker).SetStat(87, 50);  // the off hand's, not used
        Stats(*pair.pAttacker).m_generalState |= 0x10;
        Stats(*pair.pAttacker).SetStat(56, 3);
        return pair;
    };
    CPair plain = stabber("OSBLADE");
    EXPECT_EQ(Damage(plain, false, 4, 4).nAmount, 36);
    EXPECT_EQ(Damage(plain, false, 4, 4).kinds, Kinds{1});
    EXPECT_EQ(Damage(plain, true, 4, 4).nAmount, 72);

    CPair later = stabber("OSMAUL");
    Stats(*later.pAttacker).m_generalState |= 0x2;                                  // + 2
    Stats(*later.pAttacker).SetStat(36, 18);                                        // + 2
    Stats(*later.pAttacker).SetStat(37, 50);                                        // + 3
    Stats(*later.pAttacker).SetStat(49, later.pTarget->GetAIType().GetRace());      // + 4
    CObjectSpecifier byRace = CObjectSpecifier::EmptySpecifier();
    byRace.SetRace(later.pTarget->GetAIType().GetRace());
    Stats(*later.pAttacker).m_damageBonuses.push_back({byRace, 1});                 // + 1
    EXPECT_EQ(Damage(later, false, 4, 4).nAmount, 36 + 12);
    EXPECT_EQ(Damage(later, true, 4, 4).nAmount, 2 * (36 + 12));
}

// Whether a backstab happens: the party side must stand behind the target
// (within two of sixteen directions, around the circle) unless statistic
// 192 frees it; a kit, statistic 175 or the weapon may refuse it, each
// with its line.
TEST_F(DamageRoll, BackstabConditions)
{
    struct Case {
        const char* pszWhat;
        const char* pszWeapon;
        int16_t nFacing, nDirection;
        std::function<void(CPair&)> set;
        int32_t nAmount;
        Kinds kinds;
    };
    const auto none = [](CPair&) {};
    const std::vector<Case> cases = {
        {"two directions apart", "OSBLADE", 4, 6, none, 36, {1}},
        {"three directions apart", "OSBLADE", 4, 7, none, 12, {}},
        {"two apart across 0", "OSBLADE", 1, 15, none, 36, {1}},
        {"three apart across 0", "OSBLADE", 1, 14, none, 12, {}},
        {"an enemy strikes from anywhere", "OSBLADE", 0, 8,
         [](CPair& p) {
             CObjectSpecifier type = p.pAttacker->GetAIType();
             type.SetEnemyAlly(255);
             p.pAttacker->SetAITypeEx(type, true, true);
         },
         36, {1}},
        {"statistic 192 without invisibility", "OSBLADE", 0, 8,
         [](CPair& p) {
             Stats(*p.pAttacker).m_generalState &= ~0x10u;
             Stats(*p.pAttacker).SetStat(192, 1);
         },
         36, {1}},
        {"seen", "OSBLADE", 4, 4, [](CPair& p) { Stats(*p.pAttacker).m_generalState &= ~0x10u; }, 12, {}},
        {"a multiplier of 1", "OSBLADE", 4, 4, [](CPair& p) { Stats(*p.pAttacker).SetStat(56, 1); }, 12, {}},
        {"a kit that refuses", "OSBLADE", 4, 4, [](CPair& p) { p.pTarget->GetBaseStats().SetKit(0x40000000); }, 12,
         {64}},
        {"statistic 175", "OSBLADE", 4, 4, [](CPair& p) { Stats(*p.pTarget).SetStat(175, 1); }, 12, {64}},
        {"a weapon that cannot", "OSNOSTAB", 4, 4, none, 12, {28}},
        // A shot gets no backstab, nor the melee opening: 1 + 1 + 2.
        {"a shot", "OSDART", 4, 4, none, 4, {}},
    };
    for (const Case& c : cases) {
        CPair pair = Fighters(c.pszWeapon);
        Stats(*pair.pAttacker).SetStat(50, 1);
        Stats(*pair.pAttacker).SetStat(86, 2);
        Stats(*pair.pAttacker).m_generalState |= 0x10;
        Stats(*pair.pAttacker).SetStat(56, 3);
        c.set(pair);
        const CDamage d = Damage(pair, false, c.nFacing, c.nDirection);
        EXPECT_EQ(d.nAmount, c.nAmount) << c.pszWhat;
        EXPECT_EQ(d.kinds, c.kinds) << c.pszWhat;
    }
}

// The dice and the bounds of the sum: luck plus statistic 145 raise each
// die's lowest face, a record flag asks for the alternative dice, a
// launcher adds its own, strength counts only for abilities that ask, and
// the minimum of 1 (with dice) comes before the critical doubling.
TEST_F(DamageRoll, DiceAndMinimum)
{
    CItem* pBow = NewItem("OSBOW");
    struct Case {
        const char* pszWhat;
        const char* pszWeapon;
        std::function<void(CPair&)> set;
        CItem* pLauncher;
        bool bCritical;
        int32_t nAmount;
    };
    const auto none = [](CPair&) {};
    const std::vector<Case> cases = {
        {"3d6 with a floor of 5", "OSHEAVY",
         [](CPair& p) {
             Stats(*p.pAttacker).SetStat(32, 3);
             Stats(*p.pAttacker).SetStat(145, 2);
         },
         nullptr, false, 18},
        {"the alternative dice", "OSHOOK", [](CPair& p) { p.pTarget->GetBaseStats().m_flags |= 0x2000; }, nullptr,
         false, 7},
        {"a shot", "OSDART", none, nullptr, false, 1},
        {"a shot from a launcher that asks for strength", "OSDART",
         [](CPair& p) { Stats(*p.pAttacker).SetStat(36, 18); }, pBow, false, 1 + 2 + 2},
        {"strength for a blade that does not ask", "OSBLADE", [](CPair& p) { Stats(*p.pAttacker).SetStat(36, 18); },
         nullptr, false, 5},
        {"the minimum", "OSBLADE", [](CPair& p) { Stats(*p.pAttacker).SetStat(50, -20); }, nullptr, false, 1},
        {"the minimum doubled", "OSBLADE", [](CPair& p) { Stats(*p.pAttacker).SetStat(50, -20); }, nullptr, true, 2},
        // Without dice nothing counts as weapon damage and there is no
        // minimum.
        {"no dice", "OSEMPTY", [](CPair& p) { Stats(*p.pAttacker).SetStat(50, 7); }, nullptr, true, 0},
    };
    for (const Case& c : cases) {
        CPair pair = Fighters(c.pszWeapon);
        // A target with a weapon ready gives no opening term.
        Hold(*pair.pTarget, kRollsTestWeaponSlot, "OSBLADE");
        pair.pTarget->GetEquipment().m_selectedWeapon = kRollsTestWeaponSlot;
        c.set(pair);
        EXPECT_EQ(Damage(pair, c.bCritical, 0, 0, c.pLauncher).nAmount, c.nAmount) << c.pszWhat;
    }
    delete pBow;
}

// A critical hit of a party member on the screen shakes it, when the
// option asks for that; the shake is posted here only and runs through the
// handler. A helmet's stopped critical shakes nothing.
TEST_F(ToHitRoll, CriticalShakesTheScreen)
{
    struct Case {
        const char* pszWhat;
        bool bMember;
        uint32_t bOption;
        bool bHelmet;
        size_t nShakes;
    };
    const std::vector<Case> cases = {
        {"a party member", true, 1, false, 1},
        {"the option off", true, 0, false, 0},
        {"not in the party", false, 1, false, 0},
        {"a helmet", true, 1, true, 0},
    };
    ASSERT_TRUE(view_fixture::ActivateView(*m_pArea, CRect(0, 0, 640, 480)));
    int16_t nSlot = 0;
    for (const Case& c : cases) {
        CPair pair = Fighters("OSBLADE");
        if (c.bMember) {
            ASSERT_TRUE(m_pGame->AddCharacterToParty(pair.pAttacker->GetId(), nSlot++));
        }
        CAreaVisibility& vis = m_pArea->GetVisibility();
        vis.SetCellExplored(vis.PointToCell(pair.pAttacker->GetPosition()));
        ASSERT_TRUE(pair.pAttacker->IsVisibleOnScreen(true));
        m_pGame->GetOptions().m_bCriticalHitScreenShake = c.bOption;
        if (c.bHelmet)
            Hold(*pair.pTarget, kRollsTestHeadSlot, "HELMX");
        const size_t nBefore = Queued<CMessageScreenShake>().size();
        EXPECT_EQ(ToHit(pair, 20).nCritical, c.bHelmet ? 0 : 1) << c.pszWhat;
        EXPECT_EQ(Queued<CMessageScreenShake>().size() - nBefore, c.nShakes) << c.pszWhat;
        RunMessages();
        EXPECT_EQ(m_pArea->GetAreaView().IsShaking(), c.nShakes != 0) << c.pszWhat;
        m_pArea->GetAreaView().StartScreenShake(false, 0, CPoint(0, 0));
    }
}

// The level an item trains: its proficiency's level in use, 1 for an
// item that names none (0 for categories 5, 14 and 31), 0 for an id
// outside 89..134.
TEST_F(ProficiencyLevel, ForItem)
{
    CGameSprite* p = Stand(CPoint(200, 200));
    p->SetProficiency(90, 3, true);
    const std::vector<std::pair<const char*, int32_t>> cases = {
        {"OSPF90", 3}, {"OSPF135", 0}, {"OSCAT20", 1}, {"OSCAT5", 0}, {"OSCAT14", 0}, {"OSCAT31", 0},
    };
    for (const auto& [pszItem, nLevel] : cases) {
        CItem* pItem = NewItem(pszItem);
        EXPECT_EQ(p->GetProficiencyLevelForItem(pItem), nLevel) << pszItem;
        delete pItem;
    }
    EXPECT_EQ(p->GetProficiencyLevelForItem(nullptr), 0);
}
