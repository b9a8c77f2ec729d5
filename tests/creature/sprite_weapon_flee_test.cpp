// The weapon choice, the actions that only play the animation (a round of
// swings, the damage sequence, lying dead) and running away. Item records,
// the five timing bitmaps and the areas are real files in a temporary
// installation; the generator is seeded.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "area/AreaObjects.h"
#include "area/GameArea.h"
#include "area/Visibility.h"
#include "area/area_writer.h"
#include "area/search_bitmap.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "creature/cre_writer.h"
#include "creature/itm_writer.h"
#include "foundation/Numeric.h"
#include "game/VisGame.h"
#include "game/game_fixture.h"
#include "messages/CreatureMessages.h"
#include "messages/GameMessages.h"
#include "messages/ObjectMessageHandler.h"
#include "video/mos_writer.h"

namespace {

constexpr uint8_t kLookOn = CGameSprite::kItemLookOn;
constexpr int kBowSlot = 35, kFleeSwordSlot = 36, kOtherSlot = 37, kBoltSlot = 11, kArrowSlot = 12;

CScriptAction Order(uint16_t nId, int32_t nInt1 = 0, int32_t nInt2 = 0)
{
    CScriptAction action;
    action.SetActionId(nId);
    action.SetInt1(nInt1);
    action.SetInt2(nInt2);
    action.SetDest(-1, -1);
    return action;
}

CScriptAction OrderAt(uint16_t nId, const CGameObject& target, int32_t nInt1)
{
    CScriptAction action = Order(nId, nInt1);
    CObjectSpecifier specifier = CObjectSpecifier::EmptySpecifier();
    specifier.SetInstance(target.GetId());
    action.SetTarget(specifier);
    return action;
}

// The timing bitmaps' codes by column, every row alike. Table 1: ready,
// one swing of code 7 at column 5, codes 6 after it, ready again at 8, a
// hit at 20; never the end code. Table 2: the end code at once.
uint8_t TimingCode(int nTable, int nColumn)
{
    if (nTable == 2)
        return nColumn == 0 ? 15 : 0;
    if (nTable != 1)
        return 0;
    switch (nColumn) {
    case 5: return 7;
    case 6:
    case 7: return 6;
    case 20: return 9;
    default: return 0;
    }
}

class CreatureActionsTwoTest : public VisGameTest {
protected:
    void SetUp() override
    {
        VisGameTest::SetUp();
        for (int nTable = 1; nTable <= 5; nTable++) {
            std::vector<Bytes> rows(11, Bytes(101));
            for (Bytes& row : rows)
                for (int x = 0; x < 101; x++)
                    row[size_t(x)] = TimingCode(nTable, x);
            const Bytes bmp = WriteBmp(101, 8, rows, std::vector<uint32_t>(256, 0x808080));
            WriteOverride("RNDBASE" + std::to_string(nTable) + ".bmp", std::string(bmp.begin(), bmp.end()));
        }
        const auto ability = [](uint8_t nType, uint8_t nLauncher = 0) {
            itm_writer::Ability a;
            a.type = nType, a.launcher = nLauncher, a.range = 1;
            return a;
        };
        const auto item = [&](const char* pszName, uint16_t nCategory, itm_writer::Ability a, uint32_t nFlags = 0x4) {
            itm_writer::Item i;
            i.category = nCategory, i.flags = nFlags, i.animation = "S1";
            i.abilities.push_back(a);
            const itm_writer::Bytes bytes = itm_writer::Write(i);
            WriteOverride(std::string(pszName) + ".itm", std::string(bytes.begin(), bytes.end()));
        };
        item("FIST", 0, ability(1));
        item("OSBOW", 15, ability(4));
        item("OSLOCKBW", 15, ability(4), 0x14);
        item("OSARROW", 5, ability(2, 1));
        item("OSBOLT", 31, ability(2, 2));
        item("OSSWORD", 20, ability(1));
        item("OSLOCKSW", 20, ability(1), 0x14);
        itm_writer::Ability spent = ability(1);
        spent.maxCharges = 5, spent.depletion = 3;
        item("OSSPENT", 20, spent);
        // A destination area that is not loaded: its entrance is read from
        // the file.
        area_writer::Area far;
        far.header.U16(0x10, 640).U16(0x12, 480);
        area_writer::Rec entrance(area_writer::kSize[area_writer::kEntrances]);
        entrance.Name(0, "OSTGATE").Pt(0x20, 120, 90).U16(0x24, 4);
        far.records[area_writer::kEntrances].push_back(entrance.b);
        const area_writer::Bytes farBytes = area_writer::Write(far);
        WriteOverride("OSTFAR.are", std::string(farBytes.begin(), farBytes.end()));
        Start();
        SeedRandom(79);
        m_pArea = &MakeArea("OSFLEE", 0, m_grid, {});
    }

    // A loaded area over the grid, every cell seen, in the game's slot; its
    // travel regions (a box at x, 100..120, to "dest") and entrances.
    struct Region {
        uint16_t x;
        const char* pszDest;
        const char* pszEntrance;
    };
    CGameArea& MakeArea(const char* pszName, int nSlot, const search_bitmap::Grid& grid,
                        const std::vector<Region>& regions, const char* pszEntrance = nullptr)
    {
        area_writer::Area a;
        a.header.Ref(0x08, pszName).U16(0x10, 640).U16(0x12, 480);
        for (const Region& r : regions) {
            area_writer::Rec rec(area_writer::kSize[area_writer::kRegions]);
            rec.Name(0, "OSTEXIT").U16(0x20, CGameTrigger::kKindTravel).Pt(0x22, r.x, 100);
            rec.Pt(0x26, uint16_t(r.x + 20), 120).Ref(0x3C, r.pszDest).Name(0x44, r.pszEntrance);
            a.records[area_writer::kRegions].push_back(rec.b);
        }
        if (pszEntrance != nullptr) {
            area_writer::Rec rec(area_writer::kSize[area_writer::kEntrances]);
            rec.Name(0, pszEntrance).Pt(0x20, 300, 200).U16(0x24, 12);
            a.records[area_writer::kEntrances].push_back(rec.b);
        }
        CGameArea* pArea = search_bitmap::MakeSeenArea(*m_pGame, pszName, a, grid, nSlot);
        if (pArea == nullptr)
            throw std::runtime_error("the test area does not load");
        return *pArea;
    }

    CGameSprite* Enter(CPoint pt, uint8_t nEnemyAlly = 2, CGameArea* pArea = nullptr)
    {
        cre_writer::Creature c;
        c.enemyAlly = nEnemyAlly;
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* p = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "runner");
        pArea = pArea != nullptr ? pArea : m_pArea;
        p->AddToArea(pArea, pt, 0, 0);
        pArea->AdoptActor(p);
        pArea->UpdateObjectLists();
        Handler().FlushQueue();
        return p;
    }

    static void Give(CGameSprite& s, int nSlot, const char* pszItem, uint16_t nUsage = 1)
    {
        CResRef name;
        name = pszItem;
        CItem*& pSlot = s.GetEquipment().m_items[nSlot];
        delete pSlot;
        pSlot = new CItem(name, nUsage, 0, 0, 0, 0);
    }
    // Selected as the record would leave it, without the choice's rules.
    static void Hold(CGameSprite& s, int nSlot)
    {
        s.GetEquipment().m_selectedWeapon = uint8_t(nSlot);
        s.GetEquipment().m_selectedWeaponAbility = 0;
    }

    // One AI step of the current action; its result.
    static int16_t Run(CGameSprite& s)
    {
        s.StepCurrentAction(false);
        return s.GetLastActionResult();
    }

    std::vector<int> QueuedSequences()
    {
        std::vector<int> found;
        for (const CMessageSetSequence* p : Queued<CMessageSetSequence>())
            found.push_back(p->GetValue());
        return found;
    }

    search_bitmap::Grid m_grid{40, 40, 1};
    CGameArea* m_pArea = nullptr;
};

using Seqs = std::vector<int>;

}  // namespace

// ---- Weapon choice

// A bow takes the first ammunition that fits it from the quivers: bolts in
// slot 11 are passed over for the arrows in 12, and both the bow and the
// arrows go on the animation; the ready stance follows, the effects are
// looked at again.
TEST_F(CreatureActionsTwoTest, WeaponSelectBowTakesArrowsFromQuiver)
{
    CGameSprite* p = Enter(CPoint(200, 200));
    Give(*p, kBowSlot, "OSBOW");
    Give(*p, kBoltSlot, "OSBOLT");
    Give(*p, kArrowSlot, "OSARROW", 20);
    p->SetEvaluateEffects(false);
    p->SelectWeaponAbility(kBowSlot, 0, 1, 1);
    EXPECT_EQ(p->GetEquipment().m_selectedWeapon, kArrowSlot);
    EXPECT_EQ(p->GetEquipment().m_selectedWeaponAbility, 0);
    EXPECT_NE(p->GetItemOnState(kBowSlot) & kLookOn, 0);
    EXPECT_NE(p->GetItemOnState(kArrowSlot) & kLookOn, 0);
    EXPECT_EQ(p->GetItemOnState(kBoltSlot) & kLookOn, 0);
    EXPECT_TRUE(p->GetEvaluateEffects());
    EXPECT_FALSE(QueuedSequences().empty());
    for (int nSeq : QueuedSequences())
        EXPECT_EQ(nSeq, 7);
    EXPECT_TRUE(p->IsMatchingLauncher(p->GetEquipment().m_items[kArrowSlot]->GetAbility(0), nullptr));
    EXPECT_FALSE(p->IsMatchingLauncher(p->GetEquipment().m_items[kBoltSlot]->GetAbility(0), nullptr));
}

// A bow with no ammunition for it: action 92 keeps the sword that was
// chosen; a caller asking for no restore gets the fist. Arrows without a
// bow are no choice either.
TEST_F(CreatureActionsTwoTest, WeaponSelectUnusableFallsBackToOldOrFist)
{
    CGameSprite* p = Enter(CPoint(200, 200));
    Give(*p, kBowSlot, "OSBOW");
    Give(*p, kBoltSlot, "OSBOLT");
    Give(*p, kFleeSwordSlot, "OSSWORD");
    p->SelectWeaponAbility(kFleeSwordSlot, 0, 1, 1);
    ASSERT_EQ(p->GetEquipment().m_selectedWeapon, kFleeSwordSlot);
    EXPECT_NE(p->GetItemOnState(kFleeSwordSlot) & kLookOn, 0);

    p->SetCurrentAction(Order(92, kBowSlot, 0));
    EXPECT_EQ(Run(*p), CGameAIObject::kActionDone);
    EXPECT_EQ(p->GetEquipment().m_selectedWeapon, kFleeSwordSlot);
    EXPECT_NE(p->GetItemOnState(kFleeSwordSlot) & kLookOn, 0);

    p->SelectWeaponAbility(kBowSlot, 0, 1, 0);
    EXPECT_EQ(p->GetEquipment().m_selectedWeapon, CGameSpriteEquipment::kFistSlot);
    EXPECT_EQ(p->GetItemOnState(kFleeSwordSlot) & kLookOn, 0);

    Give(*p, kArrowSlot, "OSARROW", 20);
    p->SelectWeaponAbility(kFleeSwordSlot, 0, 1, 1);
    delete p->GetEquipment().m_items[kBowSlot];
    p->GetEquipment().m_items[kBowSlot] = nullptr;
    p->SelectWeaponAbility(kArrowSlot, 0, 1, 1);  // no bow in a weapon slot
    EXPECT_EQ(p->GetEquipment().m_selectedWeapon, kFleeSwordSlot);
    p->SelectWeaponAbility(kOtherSlot, 0, 1, 0);  // an empty slot
    EXPECT_EQ(p->GetEquipment().m_selectedWeapon, CGameSpriteEquipment::kFistSlot);

    // A bow held outside the weapon slots: its arrows find no launcher, the
    // old choice is the bow again; the circle ends on the fist.
    Give(*p, 20, "OSBOW");
    p->SelectWeaponAbility(kFleeSwordSlot, 0, 1, 1);
    p->SelectWeaponAbility(20, 0, 1, 1);
    EXPECT_EQ(p->GetEquipment().m_selectedWeapon, CGameSpriteEquipment::kFistSlot);
}

// A weapon of item flag 0x10 is not put aside: a change to a sword is
// refused with feedback 12 and nothing else happens, while its launcher
// may change to its ammunition; without the check the change goes through.
TEST_F(CreatureActionsTwoTest, WeaponSelectLockedWeaponRefusesChange)
{
    struct Case {
        const char* pszLocked;
        int nNewSlot;
        int32_t bCheck;
        int nExpected;  // the slot selected afterwards
    };
    const Case cases[] = {
        {"OSLOCKSW", kFleeSwordSlot, 1, kOtherSlot},
        {"OSLOCKBW", kFleeSwordSlot, 1, kOtherSlot},
        {"OSLOCKBW", kArrowSlot, 1, kArrowSlot},
        {"OSLOCKBW", kOtherSlot, 1, kArrowSlot},  // itself again: on to its arrows
        {"OSLOCKSW", kFleeSwordSlot, 0, kFleeSwordSlot},
    };
    for (const Case& c : cases) {
        CGameSprite* p = Enter(CPoint(200, 200));
        Give(*p, kOtherSlot, c.pszLocked);
        Give(*p, kFleeSwordSlot, "OSSWORD");
        Give(*p, kArrowSlot, "OSARROW", 20);
        Hold(*p, kOtherSlot);
        p->SetEvaluateEffects(false);
        Handler().FlushQueue();
        p->SelectWeaponAbility(uint8_t(c.nNewSlot), 0, c.bCheck, 1);
        const bool bRefused = c.nExpected == kOtherSlot;
        EXPECT_EQ(p->GetEquipment().m_selectedWeapon, c.nExpected) << c.pszLocked << " " << c.nNewSlot;
        EXPECT_EQ(p->GetLastFeedBackKind() == 12, bRefused) << c.pszLocked << " " << c.nNewSlot;
        EXPECT_EQ(QueuedSequences().empty(), bRefused) << c.pszLocked << " " << c.nNewSlot;
        EXPECT_EQ(p->GetEvaluateEffects(), !bRefused) << c.pszLocked << " " << c.nNewSlot;
    }
}

// A dead creature's choice changes without a sequence message.
TEST_F(CreatureActionsTwoTest, WeaponSelectDeadCreatureKeepsItsSequence)
{
    CGameSprite* p = Enter(CPoint(200, 200));
    Give(*p, kFleeSwordSlot, "OSSWORD");
    p->GetActiveStats().m_generalState |= 0x800;
    Handler().FlushQueue();
    p->SelectWeaponAbility(kFleeSwordSlot, 0, 1, 1);
    EXPECT_EQ(p->GetEquipment().m_selectedWeapon, kFleeSwordSlot);
    EXPECT_TRUE(QueuedSequences().empty());
    EXPECT_TRUE(p->GetEvaluateEffects());
}

// ---- Animation actions

// Action 339: ready until the swing of code 7 (column 5), which marks int 1;
// the codes 6 after it show nothing; the next ready code ends it. Action 38
// swings at 7, 6 and 9 and ends only where the counter reads -2, after
// step 99.
TEST_F(CreatureActionsTwoTest, AttackRoundOneSwingAndWholeRound)
{
    CGameSprite* p = Enter(CPoint(200, 200));
    p->GetActiveStats().m_numberOfAttacks = 1;
    p->SetCurrentAction(Order(339));
    Handler().FlushQueue();
    std::vector<int16_t> results;
    for (int n = 0; n < 20 && p->GetCurrentAction().GetActionId() == 339; n++)
        results.push_back(Run(*p));
    EXPECT_EQ(results, (std::vector<int16_t>{1, 1, 1, 1, 1, 0, 0, 0, -1}));
    EXPECT_EQ(QueuedSequences(), Seqs{0});
    EXPECT_GE(p->GetAttackRoundRow(), 2);
    EXPECT_LE(p->GetAttackRoundRow(), 7);

    p->SetCurrentAction(Order(38));
    Handler().FlushQueue();
    int nSteps = 0;
    int16_t nLast = 0;
    std::set<int> swings;
    for (; nSteps < 150 && p->GetCurrentAction().GetActionId() == 38; nSteps++) {
        nLast = Run(*p);
        if (!QueuedSequences().empty())
            swings.insert(p->GetAttackRoundStep());
        Handler().FlushQueue();
    }
    EXPECT_EQ(nSteps, 101);
    EXPECT_EQ(nLast, CGameAIObject::kActionDone);
    EXPECT_EQ(swings, (std::set<int>{5, 6, 7, 20}));
}

// The row is 2..7; no attacks end 339 at once without a sequence and keep
// 38 ready; the half-attack codes 6-10 read the tables of 1-5.
TEST_F(CreatureActionsTwoTest, AttackRoundRowsAndAttackCodes)
{
    CGameSprite* p = Enter(CPoint(200, 200));
    std::set<int> rows;
    for (int n = 0; n < 80; n++) {
        p->SetCurrentAction(Order(38));
        Run(*p);
        rows.insert(p->GetAttackRoundRow());
    }
    EXPECT_EQ(*rows.begin(), 2);
    EXPECT_EQ(*rows.rbegin(), 7);

    struct Case {
        int16_t nAttacks;
        uint16_t nAction;
        int16_t nResult;
    };
    const Case cases[] = {{0, 339, -1}, {-1, 339, -1}, {0, 38, 1}, {1, 38, 1}, {2, 38, -1}, {7, 38, -1}, {6, 38, 1}};
    for (const Case& c : cases) {
        p->GetActiveStats().m_numberOfAttacks = c.nAttacks;
        p->SetCurrentAction(Order(c.nAction));
        Handler().FlushQueue();
        EXPECT_EQ(Run(*p), c.nResult) << c.nAttacks << " " << c.nAction;
        EXPECT_TRUE(QueuedSequences().empty()) << c.nAttacks << " " << c.nAction;
    }
}

// The damage sequence plays until the update marks its end, then the ready
// stance; a creature at 0 hit points ends at once.
TEST_F(CreatureActionsTwoTest, DamageSequenceUntilItsEnd)
{
    CGameSprite* p = Enter(CPoint(200, 200));
    p->SetCurrentAction(Order(39));
    Handler().FlushQueue();
    EXPECT_EQ(Run(*p), CGameAIObject::kActionRunning);
    EXPECT_EQ(QueuedSequences(), Seqs{4});
    Handler().Update();
    EXPECT_EQ(Run(*p), CGameAIObject::kActionRunning);
    EXPECT_TRUE(QueuedSequences().empty());
    EXPECT_EQ(p->GetDamageSequenceSteps(), 2);
    p->SetDamageSequenceEnded(true);
    EXPECT_EQ(Run(*p), CGameAIObject::kActionDone);
    EXPECT_EQ(QueuedSequences(), Seqs{7});
    EXPECT_FALSE(p->GetDamageSequenceEnded());
    EXPECT_EQ(p->GetDamageSequenceSteps(), 0);

    Handler().FlushQueue();
    p->GetBaseStats().m_hitPoints = 0;
    p->SetCurrentAction(Order(39));
    Handler().FlushQueue();
    EXPECT_EQ(Run(*p), CGameAIObject::kActionDone);
    EXPECT_TRUE(QueuedSequences().empty());
}

// Int 1 = 3: three steps lying (0 for 40, 1 for 290), up on the fourth;
// the dying line once; a creature lying dead already (9) is not made to
// die again.
TEST_F(CreatureActionsTwoTest, PlayDeadLiesThenGetsUp)
{
    struct Case {
        uint16_t nAction;
        int16_t nLying;
        int nStart;  // the sequence before
        Seqs first;  // posted on the first step
    };
    const Case cases[] = {{40, 0, 7, {5}}, {290, 1, 7, {5}}, {40, 0, 9, {}}};
    for (const Case& c : cases) {
        CGameSprite* p = Enter(CPoint(200, 200));
        p->SetSequence(int16_t(c.nStart));
        p->SetCurrentAction(Order(c.nAction, 3));
        Handler().FlushQueue();
        const int32_t nPlays = p->GetSoundPlayCount();
        EXPECT_EQ(Run(*p), c.nLying) << c.nAction;
        EXPECT_EQ(QueuedSequences(), c.first) << c.nAction;
        EXPECT_EQ(p->GetLastSoundEntry(), 13) << c.nAction;
        Handler().Update();
        for (int n = 0; n < 2; n++)
            EXPECT_EQ(Run(*p), c.nLying) << c.nAction;
        EXPECT_TRUE(QueuedSequences().empty()) << c.nAction;
        EXPECT_EQ(Run(*p), CGameAIObject::kActionDone) << c.nAction;
        EXPECT_EQ(QueuedSequences(), Seqs{1}) << c.nAction;
        EXPECT_EQ(p->GetSoundPlayCount(), nPlays + 1) << c.nAction;
        Handler().FlushQueue();
    }
}

// ---- Running away

// Int 1 = 0 runs two steps: the second stops in the ready stance. An
// interrupted flight leaves its count, so the next one ends sooner.
TEST_F(CreatureActionsTwoTest, FleeFromCountsStepsAcrossFlights)
{
    CGameSprite* p = Enter(CPoint(320, 240));
    CGameSprite* q = Enter(CPoint(100, 100));
    p->SetCurrentAction(OrderAt(354, *q, 0));
    EXPECT_EQ(Run(*p), CGameAIObject::kActionRunning);
    p->SetSequence(10);
    Handler().FlushQueue();
    EXPECT_EQ(Run(*p), CGameAIObject::kActionDone);
    EXPECT_EQ(QueuedSequences(), Seqs{7});
    EXPECT_EQ(Queued<CMessageClearPath>().size(), 1u);
    EXPECT_EQ(p->GetFleeSteps(), 0);

    p->SetCurrentAction(OrderAt(355, *q, 5));
    for (int n = 0; n < 3; n++)
        EXPECT_EQ(Run(*p), CGameAIObject::kActionInterruptible);
    p->SetCurrentAction(Order(6));
    EXPECT_EQ(p->GetFleeSteps(), 3);
    p->SetCurrentAction(OrderAt(355, *q, 5));
    std::vector<int16_t> results;
    for (int n = 0; n < 4; n++)
        results.push_back(Run(*p));
    EXPECT_EQ(results, (std::vector<int16_t>{1, 1, 1, -1}));
}

// No target, a target in another area, or a creature target that is not
// active: the action fails at once.
TEST_F(CreatureActionsTwoTest, FleeFromFailsOnTargetAway)
{
    CGameArea& other = MakeArea("OSGATE", 1, m_grid, {});
    CGameSprite* p = Enter(CPoint(320, 240));
    CGameSprite* pAway = Enter(CPoint(100, 100), 2, &other);
    CGameSprite* pInactive = Enter(CPoint(100, 100));
    pInactive->SetActivityFlagB(false);
    CScriptAction noTarget = Order(29, 10);
    noTarget.SetTarget(CObjectSpecifier::NoObjectSpecifier());
    for (const CScriptAction& action : {noTarget, OrderAt(29, *pAway, 10), OrderAt(29, *pInactive, 10)}) {
        p->SetCurrentAction(action);
        EXPECT_EQ(Run(*p), CGameAIObject::kActionFailed);
    }
}

// Within 8 cells the goal is the target's mirror through the creature,
// kept within the area (its width and height allowed), planned when the
// count is a multiple of 15; farther away a point in sight away from the
// target is picked only while the creature is not walking.
TEST_F(CreatureActionsTwoTest, FleeFromMirrorNearAndEscapePointFar)
{
    struct Case {
        CPoint from, target;
        int16_t nCount;  // the count before the step
        CPoint goal;
    };
    const Case cases[] = {
        {{200, 200}, {248, 200}, 14, {152, 200}},
        {{200, 200}, {248, 200}, 13, {-1, -1}},
        {{20, 100}, {68, 112}, 29, {0, 88}},
        {{620, 460}, {600, 440}, 44, {640, 480}},
    };
    for (const Case& c : cases) {
        CGameSprite* p = Enter(c.from);
        CGameSprite* q = Enter(c.target);
        p->SetCurrentAction(OrderAt(354, *q, 100));
        p->SetFleeSteps(c.nCount);
        EXPECT_EQ(Run(*p), CGameAIObject::kActionRunning);
        EXPECT_EQ(p->GetWalkGoal(), c.goal) << c.from.x << "," << c.from.y << " " << c.nCount;
    }

    CGameSprite* q = Enter(CPoint(100, 100));
    for (int n = 0; n < 20; n++) {
        CGameSprite* p = Enter(CPoint(320, 240));
        p->SetCurrentAction(OrderAt(355, *q, 100));
        EXPECT_EQ(Run(*p), CGameAIObject::kActionInterruptible);
        const CPoint goal = p->GetWalkGoal();
        EXPECT_GE(goal.x, 320 + 16);
        EXPECT_LT(goal.x, 320 + 16 + 200);
        EXPECT_GE(goal.y, 240 + 12);
        EXPECT_LT(goal.y, 240 + 12 + 200);
    }
    CGameSprite* p = Enter(CPoint(320, 240));
    p->SetCurrentAction(OrderAt(355, *q, 100));
    p->SetPathNodes({100, 101, 102});
    EXPECT_EQ(Run(*p), CGameAIObject::kActionInterruptible);
    EXPECT_EQ(p->GetWalkGoal(), CPoint(-1, -1));
}

// A melee weapon strikes at an enemy in reach while running (the round
// starts); ranged ammunition, a launcher, a spent item or an enemy out of
// reach never do.
TEST_F(CreatureActionsTwoTest, FleeFromStrikesOnlyWithMeleeInReach)
{
    struct Case {
        const char* pszWeapon;
        int nSlot;
        int nEnemyX;
        bool bStrikes;
    };
    const Case cases[] = {
        {"OSSWORD", kFleeSwordSlot, 216, true},  {"OSSWORD", kFleeSwordSlot, 280, false},
        {"OSARROW", kArrowSlot, 216, false}, {"OSBOW", kBowSlot, 216, false},
        {"OSSPENT", kFleeSwordSlot, 216, false}, {"FIST", CGameSpriteEquipment::kFistSlot, 216, true},
    };
    // Each case in a row of its own, out of the others' reach.
    int y = 0;
    for (const Case& c : cases) {
        y += 60;
        CGameSprite* p = Enter(CPoint(200, y));
        CGameSprite* pEnemy = Enter(CPoint(c.nEnemyX, y), 255);
        Give(*p, kBowSlot, "OSBOW");
        if (c.nSlot != CGameSpriteEquipment::kFistSlot)
            Give(*p, c.nSlot, c.pszWeapon, std::string(c.pszWeapon) == "OSSPENT" ? 0 : 1);
        Hold(*p, c.nSlot);
        p->SetCurrentAction(OrderAt(354, *pEnemy, 10));
        ASSERT_EQ(p->GetAttackRoundStep(), -2);
        EXPECT_EQ(Run(*p), CGameAIObject::kActionRunning) << c.pszWeapon << " " << c.nEnemyX;
        EXPECT_EQ(p->GetAttackRoundStep() != -2, c.bStrikes) << c.pszWeapon << " " << c.nEnemyX;
    }
}

// Action 184 next to terrain 14: a spawned creature asks to leave, another
// takes heart and is moved on its way; a party member runs on. A party
// member also passes a travel region by, where another creature heads for
// it.
TEST_F(CreatureActionsTwoTest, FleeFromEdgeAndRegionNotForPartyMembers)
{
    search_bitmap::Grid grid = m_grid;
    grid.Set(13, 17, 14);
    CGameArea& area = MakeArea("OSEDGE", 0, grid, {{380, "OSTFAR", "OSTGATE"}});
    m_pArea = &area;
    struct Case {
        uint16_t nSpawned;
        bool bMember;
        int16_t nResult;
    };
    const Case cases[] = {{1, false, -1}, {0, false, -1}, {0, true, 0}};
    for (const Case& c : cases) {
        CGameSprite* p = Enter(CPoint(200, 198));  // cell (12, 16)
        CGameSprite* q = Enter(CPoint(40, 40));
        if (c.bMember) {
            ASSERT_TRUE(m_pGame->AddCharacterToParty(p->GetId(), 0));
        }
        p->SetSpawned(c.nSpawned);
        p->GetBaseStats().m_morale = 5;
        p->SetCurrentAction(OrderAt(184, *q, 10));
        EXPECT_EQ(Run(*p), c.nResult) << c.nSpawned << c.bMember;
        EXPECT_EQ(p->GetClearActionsRequest() != 0, c.nSpawned == 1) << c.nSpawned << c.bMember;
        EXPECT_EQ(p->GetBaseStats().m_morale, c.nSpawned == 0 && !c.bMember ? 20 : 5) << c.nSpawned << c.bMember;
    }

    CGameSprite* pMember = Enter(CPoint(320, 240));
    CGameSprite* pOther = Enter(CPoint(320, 260));
    CGameSprite* q = Enter(CPoint(40, 40));
    ASSERT_TRUE(m_pGame->AddCharacterToParty(pMember->GetId(), 1));
    pMember->SetCurrentAction(OrderAt(29, *q, 10));
    EXPECT_EQ(Run(*pMember), CGameAIObject::kActionInterruptible);
    EXPECT_GT(pMember->GetWalkGoal().x, 320);
    pOther->SetCurrentAction(OrderAt(29, *q, 10));
    const int16_t nResult = Run(*pOther);
    // No flight point of its own: at most the walk to the region's exit.
    EXPECT_TRUE(pOther->GetWalkGoal() == CPoint(-1, -1) ||
                pOther->GetWalkGoal() == area.GetRegions()[0]->GetPosition());
    EXPECT_EQ(nResult, pOther->MoveToObject(area.GetRegions()[0].get()));
}

// Through a travel region: into its loaded destination at the entrance, or
// listed for one not loaded whose file names the entrance; no such
// entrance, no such area or no travel region fails.
TEST_F(CreatureActionsTwoTest, FleeFromLeaveThroughRegion)
{
    MakeArea("OSGATE", 1, m_grid, {}, "OSTGATE");
    CGameArea& area = MakeArea("OSEXITS", 0, m_grid,
                               {{40, "OSGATE", "OSTGATE"}, {140, "OSGATE", "OSTNONE"}, {240, "OSTFAR", "OSTGATE"},
                                {340, "OSTNOWHR", "OSTGATE"}});
    m_pArea = &area;
    const auto& regions = area.GetRegions();
    ASSERT_EQ(regions.size(), 4u);
    CGameSprite* p = Enter(CPoint(200, 200));
    CGameSprite* q = Enter(CPoint(100, 100));
    EXPECT_EQ(p->UseTravelRegion(q, 0), CGameAIObject::kActionFailed);
    EXPECT_EQ(p->UseTravelRegion(regions[1].get(), 0), CGameAIObject::kActionFailed);
    EXPECT_EQ(p->UseTravelRegion(regions[3].get(), 0), CGameAIObject::kActionFailed);
    EXPECT_EQ(p->GetArea(), &area);

    EXPECT_EQ(p->UseTravelRegion(regions[0].get(), 0), CGameAIObject::kActionDone);
    ASSERT_NE(p->GetArea(), nullptr);
    CResRef gate;
    gate = "OSGATE";
    EXPECT_EQ(p->GetArea()->GetResRef(), gate);
    EXPECT_LE(std::abs(p->GetPosition().x - 300), 32);

    EXPECT_EQ(q->UseTravelRegion(regions[2].get(), 0), CGameAIObject::kActionDone);
    EXPECT_EQ(q->GetArea(), nullptr);
}
