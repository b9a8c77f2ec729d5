// Rounds of attacks and the attack actions: the attack slots of whole and
// fractional rates and which hand makes them, the swing speed, the hit
// step's damage and weapon effects, the ranged shot; reach, the target and
// weapon checks of the actions, the first step's lines, and a melee between
// two creatures built from records that runs to a death. Item records and
// the five timing bitmaps are real files in a temporary installation, the
// generator is seeded and messages run through the application's handler.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "area/GameArea.h"
#include "area/Visibility.h"
#include "area/search_bitmap.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "creature/cre_writer.h"
#include "creature/attack_timing.h"
#include "creature/itm_writer.h"
#include "effects/GameEffectClasses.h"
#include "foundation/Numeric.h"
#include "game/GameOptions.h"
#include "game/VisGame.h"
#include "game/game_fixture.h"
#include "messages/CreatureMessages.h"
#include "messages/GameMessages.h"
#include "projectile/ProjectileArea.h"
#include "script/VariableTable.h"

namespace attack_test {

constexpr int kHandSlot = 35, kBowSlot = 36, kSpareSlot = 37, kQuiverSlot = 11;
constexpr int kOffSlot = CGameSpriteEquipment::kOffHandSlot;
constexpr uint16_t kCharges = 50;

// Column of slot k's swing, for the reach test's swing flag.
constexpr int kSwingColumn = 12;

class AttackFixture : public VisGameTest {
protected:
    void SetUp() override
    {
        setenv("ALSOFT_DRIVERS", "null", 1);
        VisGameTest::SetUp();
        for (const auto& [name, bmp] : attack_timing::Bitmaps())
            WriteOverride(name, std::string(bmp.begin(), bmp.end()));
        itm_writer::Ability melee;
        melee.range = 1, melee.speed = 5, melee.maxCharges = 100;
        melee.diceCount = 1, melee.diceSides = 4, melee.damageBonus = 4;
        WriteItem("OSSWORD", 20, melee);
        WriteItem("OSDAGGER", 16, melee);
        WriteItem("OSSHIELD", 12, melee);
        itm_writer::Ability sure = melee;
        sure.toHit = 32767;
        for (uint8_t nKind : {1, 2, 3, 9, 0}) {
            ability_effect_writer::Effect e;
            e.opcode = 0;
            e.target = nKind;
            e.timing = 1;
            sure.effects.push_back(e);
        }
        WriteItem("OSSURE", 20, sure);
        itm_writer::Ability spent = melee;
        spent.maxCharges = 5, spent.depletion = 3;
        WriteItem("OSSPENT", 20, spent);
        itm_writer::Ability bow;
        bow.type = 4, bow.range = 10;
        WriteItem("OSBOW", 15, bow);
        itm_writer::Ability arrow;
        arrow.type = 2, arrow.launcher = 1, arrow.range = 40, arrow.projectile = 2, arrow.toHit = 32767;
        arrow.diceCount = 1, arrow.diceSides = 6;
        WriteItem("OSARROW", 5, arrow);
        Start();
        SeedRandom(96);
        m_pGame->GetOptions().m_nCommandSoundsFrequency = 3;
        m_pArea = &search_bitmap::MakeSeenArea(*m_pGame, "OSFRAY", search_bitmap::Grid(80, 80, 1), 1280, 960);
    }

    void WriteItem(const char* pszName, uint16_t nCategory, const itm_writer::Ability& a)
    {
        itm_writer::Item i;
        i.category = nCategory, i.animation = "S1";
        i.abilities.push_back(a);
        const itm_writer::Bytes bytes = itm_writer::Write(i);
        WriteOverride(std::string(pszName) + ".itm", std::string(bytes.begin(), bytes.end()));
    }

    // A creature of the record at the centre of search-map cell (x, y),
    // seen by the party (a viewer of the area).
    CGameSprite* Enter(int32_t x, int32_t y, const cre_writer::Creature& c = cre_writer::Creature())
    {
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* p = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "fighter");
        EXPECT_TRUE(p->IsBuilt());
        p->AddToArea(m_pArea, CPoint(16 * x + 8, 12 * y + 6), 0, 0);
        m_pArea->AdoptActor(p);
        m_pArea->UpdateObjectLists();
        m_pArea->GetVisibility().AddViewer(p->GetPosition(), p->GetId(), p->GetVisibleTerrainTable(), 14, 0);
        Handler().FlushQueue();
        return p;
    }

    static cre_writer::Creature Enemy()
    {
        cre_writer::Creature c;
        c.enemyAlly = 255;
        return c;
    }

    static void Give(CGameSprite& s, int nSlot, const char* pszItem, uint16_t nUsage = kCharges)
    {
        CResRef name;
        name = pszItem;
        CItem*& pSlot = s.GetEquipment().m_items[nSlot];
        delete pSlot;
        pSlot = new CItem(name, nUsage, 0, 0, 0, 0);
    }
    static void Hold(CGameSprite& s, int nSlot)
    {
        s.GetEquipment().m_selectedWeapon = uint8_t(nSlot);
        s.GetEquipment().m_selectedWeaponAbility = 0;
    }
    static int Spent(CGameSprite& s, int nSlot)
    {
        const CItem* p = s.GetEquipment().m_items[nSlot];
        return p != nullptr ? kCharges - p->GetUsageCount(0) : 0;
    }

    // A whole round of swings at the target, its step counted as the
    // action dispatcher counts it.
    static void Round(CGameSprite& s, CGameSprite& target)
    {
        s.SetAttackRoundStep(-1);
        for (int n = 0; n < 100 && s.GetAttackRoundStep() != -2; n++) {
            s.Swing(&target);
            const int32_t nStep = s.GetAttackRoundStep();
            if (nStep > -2)
                s.SetAttackRoundStep(nStep + 1 >= 100 ? -2 : nStep + 1);
        }
    }

    static CScriptAction OrderAt(uint16_t nId, const CGameSprite& target, int32_t nInt1 = 0)
    {
        CScriptAction action;
        action.SetActionId(nId);
        action.SetInt1(nInt1);
        action.SetDest(-1, -1);
        CObjectSpecifier specifier = target.GetAIType();
        specifier.SetInstance(target.GetId());
        action.SetTarget(specifier);
        return action;
    }

    static int16_t Run(CGameSprite& s)
    {
        s.StepCurrentAction(false);
        return s.GetLastActionResult();
    }

    // Queued triggers of that id from one object to another.
    int Triggers(uint16_t nTrigger, int32_t nFrom, int32_t nTo)
    {
        int n = 0;
        for (const CMessageAddTrigger* p : Queued<CMessageAddTrigger>())
            n += p->GetTrigger().GetId() == nTrigger && p->GetSource() == nFrom && p->GetTarget() == nTo ? 1 : 0;
        return n;
    }
    // Queued effects of that opcode from one object to another.
    int Effects(uint16_t nOpcode, int32_t nFrom, int32_t nTo)
    {
        int n = 0;
        for (const CMessageAddEffect* p : Queued<CMessageAddEffect>())
            n += p->GetEffect() != nullptr && p->GetEffect()->GetOpcode() == nOpcode && p->GetSource() == nFrom &&
                         p->GetTarget() == nTo
                     ? 1
                     : 0;
        return n;
    }

    CGameArea* m_pArea = nullptr;
};

// The suites: the round, the actions, and a whole melee.
using SwingRound = AttackFixture;
using AttackAction = AttackFixture;
using MeleeRoad = AttackFixture;

}  // namespace attack_test

using namespace attack_test;

// ---- The attack round

// Which attacks of a round are made and by which hand, read from the
// charges each weapon spends and the weapon tally: none standing ready; a single attack is
// never the off hand's; of two to five the last is, with the slot-9 item
// unless that is a shield (then the main weapon makes it too).
TEST_F(SwingRound, AttackSlotsAndHands)
{
    struct Case {
        int16_t nAttacks;
        const char* pszOffHand;  // null: slot 9 empty
        int nMain, nOff;         // charges spent in one round
    };
    const Case cases[] = {
        {0, "OSDAGGER", 0, 0}, {1, "OSDAGGER", 1, 0}, {2, "OSDAGGER", 1, 1}, {5, "OSDAGGER", 4, 1},
        {3, nullptr, 3, 0},    {4, "OSSHIELD", 4, 0},
    };
    CGameSprite* pTarget = Enter(11, 10, Enemy());
    for (const Case& c : cases) {
        CGameSprite* p = Enter(10, 10);
        Give(*p, kHandSlot, "OSSWORD");
        if (c.pszOffHand != nullptr)
            Give(*p, kOffSlot, c.pszOffHand);
        Hold(*p, kHandSlot);
        p->GetActiveStats().m_numberOfAttacks = c.nAttacks;
        Round(*p, *pTarget);
        EXPECT_EQ(Spent(*p, kHandSlot), c.nMain) << c.nAttacks;
        EXPECT_EQ(Spent(*p, kOffSlot), c.nOff) << c.nAttacks;
        EXPECT_EQ(Triggers(2, p->GetId(), pTarget->GetId()), c.nAttacks) << c.nAttacks;
        // The weapon tally counts each swing's weapon: the off hand's only
        // when it attacked.
        const CGameSprite::CCharacterStats& stats = p->GetCharacterStats();
        int nDaggerUses = 0;
        for (int i = 0; i < 4; i++)
            nDaggerUses += stats.m_weapons[i] == "OSDAGGER" ? stats.m_weaponCounts[i] : 0;
        EXPECT_EQ(nDaggerUses > 0, c.nOff > 0) << c.nAttacks;
        Handler().FlushQueue();
    }
}

// A fractional rate makes its extra attack in every other round: rate 6
// once in two rounds; rate 7 an off-hand attack every round and the extra
// one (by the main hand) every other round. The count runs on across
// rounds.
TEST_F(SwingRound, FractionalRateEveryOtherRound)
{
    struct Case {
        int16_t nAttacks;
        int nRounds;
        int nMain, nOff;
    };
    const Case cases[] = {{6, 4, 2, 0}, {7, 2, 1, 2}};
    CGameSprite* pTarget = Enter(11, 10, Enemy());
    for (const Case& c : cases) {
        CGameSprite* p = Enter(10, 10);
        Give(*p, kHandSlot, "OSSWORD");
        Give(*p, kOffSlot, "OSDAGGER");
        Hold(*p, kHandSlot);
        p->GetActiveStats().m_numberOfAttacks = c.nAttacks;
        for (int n = 0; n < c.nRounds; n++)
            Round(*p, *pTarget);
        EXPECT_EQ(Spent(*p, kHandSlot), c.nMain) << c.nAttacks;
        EXPECT_EQ(Spent(*p, kOffSlot), c.nOff) << c.nAttacks;
        EXPECT_EQ(p->GetHalfAttackCount(), c.nRounds) << c.nAttacks;
    }
}

// Speed factor 5 with luck 3: 5 + r - 3 for r in -3..5, held to 0..7.
TEST_F(SwingRound, SpeedWithLuck)
{
    CGameSprite* pTarget = Enter(11, 10, Enemy());
    CGameSprite* p = Enter(10, 10);
    Give(*p, kHandSlot, "OSSWORD");
    Hold(*p, kHandSlot);
    p->GetActiveStats().m_luck = 3;
    p->GetActiveStats().m_numberOfAttacks = 1;
    std::set<int> speeds;
    for (int n = 0; n < 200; n++) {
        p->SetAttackRoundStep(-1);
        p->Swing(pTarget);
        speeds.insert(p->GetAttackRoundRow());
    }
    EXPECT_EQ(*speeds.begin(), 0);
    EXPECT_EQ(*speeds.rbegin(), 7);
}

// A melee hit: trigger 32, the damage and the kind-2 effect to the target
// with the copies of the attacker's melee hit effects, kinds 1 and 9 back
// to the attacker, kind 3 to a party that is not there and kind 0 to
// nobody; then trigger 2, the last attacker and the charge. Against a
// weapon immunity: trigger 32 and feedback 37, no damage and no effects,
// but the after-attack steps.
TEST_F(SwingRound, MeleeHitHandsOutByKind)
{
    for (bool bImmune : {false, true}) {
        CGameSprite* pTarget = Enter(11, 10, Enemy());
        CGameSprite* p = Enter(10, 10);
        Give(*p, kHandSlot, "OSSURE");
        Hold(*p, kHandSlot);
        p->GetActiveStats().m_numberOfAttacks = 1;
        CItemEffectRecord own;
        InitItemEffect(own, 0);
        p->GetActiveStats().m_effects248.emplace_back(CGameEffect::DecodeEffect(own, CPoint(0, 0), -1, CPoint(0, 0), -1));
        if (bImmune)
            pTarget->GetActiveStats().m_weaponImmunities.push_back(CWeaponImmunity{0, 0, 0, 10});
        const int32_t a = p->GetId(), t = pTarget->GetId();
        p->SetAttackRoundStep(-1);
        p->Swing(pTarget);  // the round starts
        for (int nColumn : {10, 14}) {
            p->SetAttackRoundStep(nColumn);
            p->Swing(pTarget);
        }
        EXPECT_EQ(Triggers(32, a, t), 1);
        EXPECT_EQ(Effects(12, a, t), bImmune ? 0 : 1);
        EXPECT_EQ(Effects(0, a, t), bImmune ? 0 : 2);  // kind 2 and the own melee effect
        EXPECT_EQ(Effects(0, a, a), bImmune ? 0 : 2);  // kinds 1 and 9
        EXPECT_EQ(Queued<CMessageAddEffect>().size(), bImmune ? 0u : 5u);
        EXPECT_EQ(p->GetLastFeedBackKind() == 37, bImmune);
        EXPECT_EQ(Triggers(2, a, t), 1);
        EXPECT_EQ(Queued<CMessageSetTrigger2Object>().size(), 1u);
        EXPECT_EQ(Spent(*p, kHandSlot), 1);
        Handler().FlushQueue();
    }
}

// A ranged round: the projectile is made at the round's start, fired at
// the hit step (shown to the others by message) and a new one made; the
// end of the round deletes it. A target in a dialog is interrupted by a
// friend of the party.
TEST_F(SwingRound, RangedShotAndDialog)
{
    CGameSprite* pTarget = Enter(20, 10, Enemy());
    CGameSprite* p = Enter(10, 10);
    Give(*p, kBowSlot, "OSBOW");
    Give(*p, kQuiverSlot, "OSARROW", 20);
    Hold(*p, kQuiverSlot);
    p->GetActiveStats().m_numberOfAttacks = 1;
    pTarget->SetDialogState(1, 1);
    p->SetAttackRoundStep(-1);
    p->Swing(pTarget);
    ASSERT_NE(p->GetPreparedProjectile(), nullptr);
    const CProjectile* pFirst = p->GetPreparedProjectile();
    for (int nColumn : {10, 12, 14}) {
        p->SetAttackRoundStep(nColumn);
        p->Swing(pTarget);
    }
    std::vector<const CMessageFireProjectile*> shots = Queued<CMessageFireProjectile>();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0]->GetTargetId(), pTarget->GetId());
    EXPECT_NE(p->GetPreparedProjectile(), nullptr);
    EXPECT_NE(p->GetPreparedProjectile(), pFirst);
    EXPECT_EQ(Queued<CMessageInterruptDialog>().size(), 1u);
    p->SetAttackRoundStep(95);
    p->Swing(pTarget);
    EXPECT_EQ(p->GetPreparedProjectile(), nullptr);
    EXPECT_EQ(p->GetAttackRoundStep(), -2);
}

// The shot meets its target at height 0 unless its header asks for the
// target's height (flag 2): then a creature's animation tells (35 for the
// base animation), any other object is met at 32.
TEST_F(SwingRound, ProjectileTargetHeight)
{
    CGameSprite* pTarget = Enter(20, 10, Enemy());
    std::unique_ptr<CProjectile> pShot(CProjectile::DecodeProjectile(2, pTarget));
    std::unique_ptr<CProjectile> pOther(CProjectile::DecodeProjectile(3, pTarget));
    EXPECT_EQ(pShot->GetTargetHeight(pTarget), 0);
    pShot->SetAimAtHeight(true);
    EXPECT_EQ(pShot->GetTargetHeight(pTarget), 35);
    EXPECT_EQ(pShot->GetTargetHeight(pOther.get()), 32);
}

// ---- The attack actions

// Two creatures of personal space 3 with a weapon of range 1 reach 3 cells
// (the larger axis), 4 while a swing is under way. Arrows of range 40 from
// a bow of range 10 reach 41 + 1, measured straight.
TEST_F(AttackAction, Reach)
{
    struct Case {
        int dx, dy;
        bool bRanged, bSwinging, bInReach;
    };
    const Case cases[] = {
        {3, 0, false, false, true},  {3, 3, false, false, true},  {4, 1, false, false, false},
        {4, 4, false, true, true},   {5, 0, false, true, false},  {29, 29, true, false, true},
        {30, 30, true, false, false}, {42, 0, true, false, true},
    };
    int y = 5;
    for (const Case& c : cases) {
        CGameSprite* p = Enter(5, y);
        CGameSprite* pTarget = Enter(5 + c.dx, y + c.dy, Enemy());
        y += 1;
        Give(*p, kHandSlot, "OSSWORD");
        Give(*p, kBowSlot, "OSBOW");
        Give(*p, kQuiverSlot, "OSARROW", 20);
        Hold(*p, c.bRanged ? kQuiverSlot : kHandSlot);
        p->GetActiveStats().m_numberOfAttacks = 1;
        if (c.bSwinging) {
            p->SetAttackRoundStep(kSwingColumn);
            p->Swing(pTarget);
            ASSERT_TRUE(p->GetSwingFlag());
        }
        ASSERT_EQ(p->GetPersonalSpace(), 3);
        const CItem* pItem = p->GetEquipment().m_items[p->GetEquipment().m_selectedWeapon];
        int32_t nSlot = 0;
        const CItem* pLauncher = p->GetLauncher(pItem->GetAbility(0), nSlot);
        EXPECT_EQ(p->IsInAttackReach(*pTarget, pItem->GetAbility(0), pLauncher), c.bInReach)
            << c.dx << "," << c.dy << " ranged " << c.bRanged;
        Handler().FlushQueue();
    }
}

// The first step: actions 3 and 105 name the target (feedback 6), 98 does
// not; only 3 shouts its battle cry. In reach the creature swings, out of
// it it walks.
TEST_F(AttackAction, FirstStepLinesAndCry)
{
    struct Case {
        uint16_t nAction;
        bool bNamed, bCry;
    };
    const Case cases[] = {{3, true, true}, {98, false, false}, {105, true, false}};
    int y = 5;
    for (const Case& c : cases) {
        CGameSprite* p = Enter(5, y);
        CGameSprite* pTarget = Enter(7, y, Enemy());
        y += 4;
        Give(*p, kHandSlot, "OSSWORD");
        Hold(*p, kHandSlot);
        p->GetActiveStats().m_numberOfAttacks = 1;
        p->SetCurrentAction(OrderAt(c.nAction, *pTarget));
        Handler().FlushQueue();
        EXPECT_EQ(Run(*p), CGameAIObject::kActionInterruptible) << c.nAction;
        EXPECT_EQ(p->GetLastFeedBackKind() == 6, c.bNamed) << c.nAction;
        int nCries = 0;
        for (const CMessagePlaySoundSetEntry* m : Queued<CMessagePlaySoundSetEntry>())
            nCries += m->GetEntry() == 10 ? 1 : 0;
        EXPECT_EQ(nCries, c.bCry ? 1 : 0) << c.nAction;
        EXPECT_EQ(p->GetAttackActivity(), 3) << c.nAction;
        EXPECT_EQ(p->GetAttackRoundStep(), 0) << c.nAction;
    }
    CGameSprite* p = Enter(5, 60);
    CGameSprite* pFar = Enter(15, 60, Enemy());
    Give(*p, kHandSlot, "OSSWORD");
    Hold(*p, kHandSlot);
    p->SetCurrentAction(OrderAt(3, *pFar));
    EXPECT_EQ(Run(*p), CGameAIObject::kActionInterruptible);
    EXPECT_EQ(p->GetAttackActivity(), 22);
    EXPECT_EQ(p->GetAttackRoundStep(), -2);
}

// A target that turns invisible ends the attack with trigger 38 to the
// attacker, unless the attacker sees invisible creatures; a dead one ends
// it with -1 and no trigger.
TEST_F(AttackAction, TargetLost)
{
    struct Case {
        uint32_t nState;
        bool bSeesInvisible;
        int16_t nResult;
        int nLost;
    };
    const Case cases[] = {{0x10, false, -2, 1}, {0x10, true, 1, 0}, {0x800, false, -1, 0}};
    int y = 5;
    for (const Case& c : cases) {
        CGameSprite* p = Enter(5, y);
        CGameSprite* pTarget = Enter(6, y, Enemy());
        y += 4;
        Give(*p, kHandSlot, "OSSWORD");
        Hold(*p, kHandSlot);
        p->GetActiveStats().m_numberOfAttacks = 1;
        p->GetActiveStats().m_stat81 = c.bSeesInvisible ? 1 : 0;
        p->SetCurrentAction(OrderAt(3, *pTarget));
        EXPECT_EQ(Run(*p), CGameAIObject::kActionInterruptible);
        Handler().FlushQueue();
        pTarget->GetActiveStats().m_generalState |= c.nState;
        EXPECT_EQ(Run(*p), c.nResult) << c.nState << c.bSeesInvisible;
        EXPECT_EQ(Triggers(38, p->GetId(), p->GetId()), c.nLost) << c.nState << c.bSeesInvisible;
    }
}

// A weapon that cannot attack: a launcher or spent charges that leave it
// unusable give trigger 9 naming it; an empty slot picks a weapon. Each
// ends the action.
TEST_F(AttackAction, WeaponChecks)
{
    struct Case {
        const char* pszItem;  // null: the slot stays empty
        uint16_t nUsage;
        bool bNamed;
    };
    const Case cases[] = {{"OSBOW", 1, true}, {"OSSPENT", 0, true}, {"OSSPENT", 2, false}, {nullptr, 0, false}};
    int y = 5;
    for (const Case& c : cases) {
        CGameSprite* p = Enter(5, y);
        CGameSprite* pTarget = Enter(6, y, Enemy());
        y += 4;
        if (c.pszItem != nullptr)
            Give(*p, kSpareSlot, c.pszItem, c.nUsage);
        Hold(*p, kSpareSlot);
        p->GetActiveStats().m_numberOfAttacks = 1;
        p->SetCurrentAction(OrderAt(98, *pTarget));
        const bool bFails = c.pszItem == nullptr || c.bNamed;
        EXPECT_EQ(p->AttackTarget(pTarget), bFails ? -2 : 1) << (c.pszItem ? c.pszItem : "none") << c.nUsage;
        int nNamed = 0;
        for (const CMessageAddTrigger* m : Queued<CMessageAddTrigger>())
            if (m->GetTrigger().GetId() == 9 && c.pszItem != nullptr && m->GetTrigger().GetString1() == c.pszItem)
                nNamed++;
        EXPECT_EQ(nNamed, c.bNamed ? 1 : 0) << (c.pszItem ? c.pszItem : "none");
        Handler().FlushQueue();
    }
}

// Without an area each call counts; up to 150 the call goes on (here to
// a missing target: trigger 38), the 151st ends at once.
TEST_F(AttackAction, CallsWithoutArea)
{
    std::vector<uint8_t> bytes = cre_writer::Write(cre_writer::Creature());
    auto* p = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "nowhere");  // the object table owns it
    ASSERT_EQ(p->GetArea(), nullptr);
    for (int n = 0; n < 151; n++)
        EXPECT_EQ(p->AttackTarget(nullptr), -2);
    EXPECT_EQ(Triggers(38, p->GetId(), p->GetId()), 150);
    EXPECT_EQ(p->GetNoAreaCount(), 151);
}

// Action 134 whose target dies moves on to the nearest living creature its
// specifier matches, and ends with -1 when none is left.
TEST_F(AttackAction, ReevaluateSwitchesTarget)
{
    CGameSprite* p = Enter(10, 10);
    CGameSprite* pFirst = Enter(11, 10, Enemy());
    CGameSprite* pNear = Enter(14, 10, Enemy());
    CGameSprite* pFar = Enter(20, 10, Enemy());
    Give(*p, kHandSlot, "OSSWORD");
    Hold(*p, kHandSlot);
    p->GetActiveStats().m_numberOfAttacks = 1;
    p->SetCurrentAction(OrderAt(134, *pFirst, 10));
    EXPECT_EQ(Run(*p), CGameAIObject::kActionInterruptible);
    EXPECT_EQ(p->GetCurrentAction().GetTarget2().GetInstance(), pFirst->GetId());

    const auto kill = [](CGameSprite& s) {
        s.GetActiveStats().m_generalState |= 0x800;
        CObjectSpecifier dead = s.GetAIType();
        dead.SetGeneral(3);
        s.SetAITypeEx(dead, false, false);
    };
    kill(*pFirst);
    EXPECT_EQ(Run(*p), CGameAIObject::kActionInterruptible);
    EXPECT_EQ(p->GetCurrentAction().GetActionId(), 134);
    EXPECT_EQ(p->GetCurrentAction().GetTarget2().GetInstance(), pNear->GetId());
    kill(*pNear);
    kill(*pFar);
    EXPECT_EQ(Run(*p), CGameAIObject::kActionDone);
}

// ---- A whole melee

// Two creatures built from records in an area made in code: action 3
// strikes until the damage effects kill the target; its death effect names
// the attacker as the killer (trigger 37) and the death counter of its
// script name is 1.
TEST_F(MeleeRoad, ToTheDeath)
{
    cre_writer::Creature victim = Enemy();
    victim.scriptName = "OSVICTIM";
    victim.hitPoints = 12;
    victim.maxHitPoints = 12;
    CGameSprite* pTarget = Enter(11, 10, victim);
    CGameSprite* p = Enter(10, 10);
    Give(*p, kHandSlot, "OSSWORD");
    Hold(*p, kHandSlot);
    p->GetActiveStats().m_numberOfAttacks = 2;
    p->SetCurrentAction(OrderAt(3, *pTarget));
    const int32_t a = p->GetId(), t = pTarget->GetId();
    int nDamage = 0, nDeaths = 0, nSteps = 0;
    for (; nSteps < 300 && p->GetCurrentAction().GetActionId() == 3; nSteps++) {
        Run(*p);
        nDamage += Effects(12, a, t);
        Handler().Update();
        pTarget->ProcessEffectList();
        pTarget->ProcessEffectList();
        nDeaths += Triggers(37, a, t);
        Handler().Update();
    }
    EXPECT_LT(nSteps, 300);
    EXPECT_GE(nDamage, 2);
    EXPECT_EQ(nDeaths, 1);
    EXPECT_FALSE(pTarget->IsAlive());
    const CGameVariable* pCounter = m_pGame->GetGlobalVariables().Find("SPRITE_IS_DEADOSVICTIM");
    ASSERT_NE(pCounter, nullptr);
    EXPECT_EQ(pCounter->m_nValue, 1);
}
