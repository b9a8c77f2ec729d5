// One creature stealing from another through the real dispatcher: the
// skill roll, the slot walk, what may not be taken, gold instead of an
// item, and the reach. Item and rule files in a temporary installation,
// creatures in a code-built area, rolls foreseen from a seed, and the
// queued messages run through the application's own handler.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "area/GameArea.h"
#include "area/search_bitmap.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "creature/cre_writer.h"
#include "creature/itm_writer.h"
#include "effects/GameEffect.h"
#include "foundation/Numeric.h"
#include "game/GameMode.h"
#include "game/VisGame.h"
#include "game/game_fixture.h"
#include "game/rule_tables.h"
#include "messages/CreatureMessages.h"
#include "messages/GameMessages.h"
#include "script/CreationActions.h"

// A namespace of its own: the test files of a folder are built together.
namespace pick_pocket_test {

using creation_actions::ResRefOf;

constexpr uint16_t kActionPickPocket = 25;
constexpr int kSlotsToWalk = 39;
// The steal levels: every slot 1 except one rated 90 and one never robbed.
constexpr int kSlotExpert = 25, kSlotNever = 26;

// What the random source will give the body from a seed: the roll, the
// start slot, the gold chance and the pieces, in the order they are drawn.
struct Draws {
    int32_t nRoll, nStart, nGoldChance, nPieces;
};
Draws Foresee(uint32_t nSeed)
{
    SeedRandom(nSeed);
    Draws d;
    d.nRoll = RandomRange(100) + 1;
    d.nStart = RandomRange(kSlotsToWalk);
    d.nGoldChance = RandomRange(3);
    d.nPieces = RandomRange(5) + 1;
    return d;
}
uint32_t SeedWhere(const std::function<bool(const Draws&)>& wanted)
{
    for (uint32_t nSeed = 1; nSeed < 200000; nSeed++)
        if (wanted(Foresee(nSeed)))
            return nSeed;
    ADD_FAILURE() << "no seed gives the draws";
    return 0;
}
uint32_t SeedRolling(int32_t nRoll)
{
    return SeedWhere([nRoll](const Draws& d) { return d.nRoll == nRoll; });
}

CPoint CellCentre(int32_t cx, int32_t cy)
{
    return CPoint(cx * 16 + 8, cy * 12 + 6);
}

class PickPocketBody : public VisGameTest {
protected:
    void SetUp() override
    {
        setenv("ALSOFT_DRIVERS", "null", 1);
        VisGameTest::SetUp();
        WriteItem("OSGEM", Plain(0, 0x4));
        WriteItem("OSRING", Plain(0, 0x4));
        WriteItem("MISC84", Plain(0, 0x4));
        WriteItem("OSFIXED", Plain(0, 0));     // not movable
        WriteItem("OSSACK", Plain(36, 0x4));   // a bag
        itm_writer::Ability shot;
        shot.type = 2, shot.launcher = 1, shot.location = 1, shot.maxCharges = 1, shot.depletion = 1;
        itm_writer::Item arrows = Plain(5, 0x4);
        arrows.abilities = {shot};
        arrows.stackSize = 40;
        WriteItem("OSARROW", arrows);
        itm_writer::Ability launcher;
        launcher.type = 4, launcher.location = 1;
        itm_writer::Item bow = Plain(15, 0x4 | 0x2);
        bow.abilities = {launcher};
        WriteItem("OSBOW", bow);

        std::vector<rule_tables::Row> rows;
        for (int n = 0; n < kSlotsToWalk; n++)
            rows.push_back({std::to_string(n), n == kSlotExpert ? "90" : n == kSlotNever ? "0" : "1"});
        WriteOverride("SLTSTEAL.2da", rule_tables::TwoDA("0", {"LEVEL"}, rows));

        Start();
        // A wall of sight-blocking cells along x = 60.
        search_bitmap::Grid grid(100, 100, 1);
        grid.Fill(60, 0, 60, 99, 0);
        m_pArea = &search_bitmap::MakeSeenArea(*m_pGame, "OSPOCK", grid, 1600, 1200);
        m_pGame->GetWorldTimer().StartTime();
    }

    static itm_writer::Item Plain(uint16_t nCategory, uint32_t nFlags)
    {
        itm_writer::Item item;
        item.category = nCategory;
        item.flags = nFlags;
        return item;
    }
    void WriteItem(const char* pszName, const itm_writer::Item& item) const
    {
        const itm_writer::Bytes bytes = itm_writer::Write(item);
        WriteOverride(std::string(pszName) + ".itm", std::string(bytes.begin(), bytes.end()));
    }

    // A creature with that pick-pocket skill standing at a cell.
    CGameSprite* Enter(const char* pszScriptName, int32_t nSkill, const CPoint& cell, bool bParty = false,
                       uint8_t nSide = 2)
    {
        cre_writer::Creature c;
        c.scriptName = pszScriptName;
        c.enemyAlly = nSide;
        const std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* p = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "pick pocket");
        if (bParty) {
            EXPECT_TRUE(m_pGame->AddCharacterToParty(p->GetId(), -1));
        }
        p->AddToArea(m_pArea, CellCentre(cell.x, cell.y), 0, CGameArea::kListFront);
        m_pArea->AdoptActor(p);
        m_pArea->UpdateObjectLists();
        Handler().FlushQueue();
        p->GetBaseStats().m_pickPocket = uint8_t(nSkill);
        p->GetDerivedStats().m_pickPocket = int16_t(nSkill);
        p->GetActiveStats().m_pickPocket = int16_t(nSkill);
        return p;
    }

    // The party holds six: a thief of one row leaves before the next joins.
    void Dismiss(const CGameSprite& thief)
    {
        uint8_t bWasJoinRequest = 0;
        EXPECT_TRUE(m_pGame->RemoveCharacterFromParty(thief.GetId(), bWasJoinRequest));
    }

    static void Carry(CGameSprite& s, int nSlot, const char* pszItem, uint32_t nInstanceFlags = 0)
    {
        CItem*& pSlot = s.GetEquipment().m_items[nSlot];
        delete pSlot;
        pSlot = new CItem(ResRefOf(pszItem), 1, 0, 0, 0, nInstanceFlags);
    }

    static int SlotOf(CGameSprite& s, const char* pszItem)
    {
        for (int n = 0; n < kSlotsToWalk; n++) {
            const CItem* pItem = s.GetEquipment().m_items[n];
            if (pItem != nullptr && pItem->GetResRef() == ResRefOf(pszItem))
                return n;
        }
        return -1;
    }

    // Runs the action once through the dispatcher with the seed, then the
    // queued messages.
    int16_t Steal(CGameSprite& thief, const CGameSprite& target, uint32_t nSeed)
    {
        CScriptAction action;
        action.SetActionId(kActionPickPocket);
        action.SetDest(-1, -1);
        CObjectSpecifier object = CObjectSpecifier::EmptySpecifier();
        object.SetInstance(target.GetId());
        action.SetTarget(object);
        thief.ClearActions(false);
        thief.SetCurrentAction(action);
        SeedRandom(nSeed);
        thief.StepCurrentAction(false);
        return thief.GetLastActionResult();
    }

    // The ids of the queued triggers sent to the creature by the thief.
    std::vector<uint16_t> TriggersTo(const CGameSprite& target, const CGameSprite& thief)
    {
        std::vector<uint16_t> ids;
        for (const CMessageAddTrigger* pMessage : Queued<CMessageAddTrigger>())
            if (pMessage->GetTarget() == target.GetId() && pMessage->GetSource() == thief.GetId() &&
                pMessage->GetTrigger().GetObject().GetInstance() == thief.GetId())
                ids.push_back(pMessage->GetTrigger().GetId());
        return ids;
    }

    CGameArea* m_pArea = nullptr;
};

// The roll must come under the difference of the two skills; 100 always
// fails, and a target at 255 cannot be robbed. Caught, the target's scripts
// hear of it twice.
TEST_F(PickPocketBody, TheRollAgainstTheDifferenceOfSkills)
{
    struct Case {
        int32_t nThief, nTarget, nRoll;
        bool bStolen;
    };
    const Case cases[] = {
        {40, 30, 1, true}, {40, 30, 9, true}, {40, 30, 10, false}, {40, 30, 60, false},
        {200, 0, 99, true}, {200, 0, 100, false}, {255, 255, 1, false},
    };
    int nRow = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nThief << " against " << c.nTarget << " rolling " << c.nRoll);
        CGameSprite* pThief = Enter("OSTHIEF", c.nThief, CPoint(10, 4 + nRow * 4), true);
        CGameSprite* pTarget = Enter("OSMARK", c.nTarget, CPoint(11, 4 + nRow * 4));
        nRow++;
        Carry(*pTarget, 20, "OSGEM");

        EXPECT_EQ(Steal(*pThief, *pTarget, SeedRolling(c.nRoll)), CGameAIObject::kActionDone);
        EXPECT_EQ(pThief->GetLastFeedBackKind(), c.bStolen ? 35 : 32);
        const std::vector<uint16_t> told = c.bStolen ? std::vector<uint16_t>() : std::vector<uint16_t>({2, 93});
        EXPECT_EQ(TriggersTo(*pTarget, *pThief), told);
        Handler().Update();
        EXPECT_EQ(SlotOf(*pThief, "OSGEM"), c.bStolen ? 18 : -1);  // a party member's first free slot
        EXPECT_EQ(SlotOf(*pTarget, "OSGEM"), c.bStolen ? -1 : 20);
        Dismiss(*pThief);
    }
}

// An odd start walks down through 0 to 38, an even one up through 38 to 0.
TEST_F(PickPocketBody, TheWalkGoesDownFromAnOddStartAndUpFromAnEvenOne)
{
    struct Case {
        int32_t nStart;
        const char* pszTaken;
    };
    const Case cases[] = {{7, "OSGEM"}, {8, "OSRING"}, {2, "OSGEM"}, {21, "OSRING"}, {22, "OSGEM"}, {1, "OSRING"}};
    int nRow = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << c.nStart);
        CGameSprite* pThief = Enter("OSTHIEF", 100, CPoint(10, 4 + nRow * 4), true);
        CGameSprite* pTarget = Enter("OSMARK", 0, CPoint(11, 4 + nRow * 4));
        nRow++;
        Carry(*pTarget, 3, "OSGEM");
        Carry(*pTarget, 20, "OSRING");
        const uint32_t nSeed = SeedWhere([&](const Draws& d) { return d.nRoll < 100 && d.nStart == c.nStart; });
        EXPECT_EQ(Steal(*pThief, *pTarget, nSeed), CGameAIObject::kActionDone);
        Handler().Update();
        EXPECT_EQ(SlotOf(*pThief, c.pszTaken), 18);
        EXPECT_EQ(SlotOf(*pTarget, c.pszTaken), -1);
        Dismiss(*pThief);
    }
}

// Whatever the start slot, what a slot holds is passed over when it may
// not be taken; with nothing left the thief is told so and keeps nothing.
TEST_F(PickPocketBody, WhatMayNotBeTakenIsPassedOver)
{
    struct Case {
        const char* pszOwner;
        int nSlot;
        const char* pszItem;
        uint32_t nInstanceFlags;
        int32_t nThiefSkill;
        bool bStolen;
    };
    const Case cases[] = {
        {"OSMARK", 20, "OSGEM", 0, 100, true},
        {"OSMARK", 20, "OSGEM", 0x2, 100, false},          // unstealable
        {"OSMARK", 20, "OSGEM", 0x8, 100, false},          // undroppable
        {"OSMARK", 20, "OSFIXED", 0, 100, false},          // its resource not movable
        {"OSMARK", 20, "OSSACK", 0, 100, false},           // a bag
        {"HULDE", 20, "MISC84", 0, 100, false},
        {"Hulde", 20, "MISC84", 0, 100, false},
        {"HULDE", 20, "OSGEM", 0, 100, true},
        {"OSMARK", 20, "MISC84", 0, 100, true},
        {"OSMARK", kSlotExpert, "OSGEM", 0, 89, false},  // rated above the thief's skill
        {"OSMARK", kSlotExpert, "OSGEM", 0, 90, true},
        {"OSMARK", kSlotNever, "OSGEM", 0, 255, false},
    };
    int nRow = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pszOwner << " " << c.pszItem << " in " << c.nSlot << " flags "
                                        << c.nInstanceFlags << " skill " << c.nThiefSkill);
        CGameSprite* pThief = Enter("OSTHIEF", c.nThiefSkill, CPoint(10, 4 + nRow * 4), true);
        CGameSprite* pTarget = Enter(c.pszOwner, 0, CPoint(11, 4 + nRow * 4));
        nRow++;
        Carry(*pTarget, c.nSlot, c.pszItem, c.nInstanceFlags);
        const uint32_t nSeed = SeedWhere([](const Draws& d) { return d.nRoll < 10 && d.nStart == 30; });
        EXPECT_EQ(Steal(*pThief, *pTarget, nSeed),
                  c.bStolen ? CGameAIObject::kActionDone : CGameAIObject::kActionFailed);
        EXPECT_EQ(pThief->GetLastFeedBackKind(), c.bStolen ? 35 : 33);
        Handler().Update();
        EXPECT_EQ(SlotOf(*pThief, c.pszItem), c.bStolen ? 18 : -1);
        EXPECT_EQ(SlotOf(*pTarget, c.pszItem), c.bStolen ? -1 : c.nSlot);
        Dismiss(*pThief);
    }
}

// Arrows in the target's hands and the bow they need stay; once the fist
// is the weapon, the walk reaches them.
TEST_F(PickPocketBody, TheSelectedWeaponAndItsLauncherStay)
{
    for (const bool bArrowsSelected : {true, false}) {
        SCOPED_TRACE(bArrowsSelected ? "arrows selected" : "fist selected");
        const int32_t nRow = bArrowsSelected ? 4 : 8;
        CGameSprite* pThief = Enter("OSTHIEF", 100, CPoint(10, nRow), true);
        CGameSprite* pTarget = Enter("OSMARK", 0, CPoint(11, nRow));
        Carry(*pTarget, CGameSpriteEquipment::kWeaponFirst, "OSBOW");
        Carry(*pTarget, CGameSpriteEquipment::kQuiverFirst, "OSARROW");
        pTarget->GetEquipment().m_selectedWeapon =
            uint8_t(bArrowsSelected ? CGameSpriteEquipment::kQuiverFirst : CGameSpriteEquipment::kFistSlot);
        pTarget->GetEquipment().m_selectedWeaponAbility = 0;
        ASSERT_EQ(pTarget->GetLauncherSlot(CGameSpriteEquipment::kQuiverFirst, 0), CGameSpriteEquipment::kWeaponFirst);

        const uint32_t nSeed = SeedWhere([](const Draws& d) { return d.nRoll < 10 && d.nStart == 12; });
        EXPECT_EQ(Steal(*pThief, *pTarget, nSeed),
                  bArrowsSelected ? CGameAIObject::kActionFailed : CGameAIObject::kActionDone);
        EXPECT_EQ(pThief->GetLastFeedBackKind(), bArrowsSelected ? 33 : 35);
        Handler().Update();
        // From 12 the walk goes up and meets the bow before wrapping to the
        // quiver.
        EXPECT_EQ(SlotOf(*pThief, "OSBOW"), bArrowsSelected ? -1 : 18);
        EXPECT_EQ(SlotOf(*pTarget, "OSARROW"), CGameSpriteEquipment::kQuiverFirst);
    }
}

// A thief outside the party takes a few pieces in one case of three: from
// a party member's purse, never more than it holds; from a stranger no
// party gold moves. The target keeps its items either way.
TEST_F(PickPocketBody, GoldInsteadOfAnItem)
{
    struct Case {
        bool bTargetInParty;
        uint32_t nPartyGold;
        int32_t nPieces;
        uint32_t nGoldAfter;
    };
    const Case cases[] = {
        {true, 100, 4, 96},
        {true, 2, 5, 0},
        {false, 100, 3, 100},
    };
    int nRow = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.bTargetInParty ? "party member" : "stranger") << " gold "
                                        << c.nPartyGold << " pieces " << c.nPieces);
        CGameSprite* pThief = Enter("OSTHIEF", 100, CPoint(10, 4 + nRow * 4));
        CGameSprite* pTarget = Enter("OSMARK", 0, CPoint(11, 4 + nRow * 4), c.bTargetInParty);
        nRow++;
        Carry(*pTarget, 20, "OSGEM");
        m_pGame->GetGameMode().m_nPartyGold = c.nPartyGold;
        const uint32_t nSeed = SeedWhere([&](const Draws& d) {
            return d.nRoll < 10 && d.nGoldChance == 0 && d.nPieces == c.nPieces;
        });
        EXPECT_EQ(Steal(*pThief, *pTarget, nSeed), CGameAIObject::kActionDone);
        EXPECT_EQ(pThief->GetLastFeedBackKind(), 35);
        Handler().Update();
        EXPECT_EQ(m_pGame->GetGameMode().m_nPartyGold, c.nGoldAfter);
        EXPECT_EQ(SlotOf(*pTarget, "OSGEM"), 20);
        EXPECT_EQ(SlotOf(*pThief, "OSGEM"), -1);
    }
    // The other two cases of three: the item, into the first free slot from
    // 15 of a thief outside the party.
    CGameSprite* pThief = Enter("OSTHIEF", 100, CPoint(10, 40));
    CGameSprite* pTarget = Enter("OSMARK", 0, CPoint(11, 40));
    Carry(*pTarget, 20, "OSGEM");
    const uint32_t nSeed = SeedWhere([](const Draws& d) { return d.nRoll < 10 && d.nGoldChance != 0; });
    EXPECT_EQ(Steal(*pThief, *pTarget, nSeed), CGameAIObject::kActionDone);
    Handler().Update();
    EXPECT_EQ(SlotOf(*pThief, "OSGEM"), 15);
}

// Within two cells either way and in sight the thief acts at once; three
// cells off, or behind a wall, it walks and nothing is rolled.
TEST_F(PickPocketBody, TwoCellsActThreeWalk)
{
    struct Case {
        CPoint thief, target;
        bool bActs;
    };
    const Case cases[] = {
        {CPoint(20, 20), CPoint(22, 22), true},
        {CPoint(20, 30), CPoint(18, 28), true},
        {CPoint(20, 40), CPoint(23, 40), false},
        {CPoint(20, 50), CPoint(22, 53), false},
        {CPoint(59, 20), CPoint(61, 20), false},  // the wall between
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.thief.x << "," << c.thief.y << " to " << c.target.x << ","
                                        << c.target.y);
        CGameSprite* pThief = Enter("OSTHIEF", 100, c.thief, true);
        CGameSprite* pTarget = Enter("OSMARK", 0, c.target);
        Carry(*pTarget, 20, "OSGEM");
        const int16_t nResult = Steal(*pThief, *pTarget, SeedRolling(1));
        Handler().Update();
        if (c.bActs) {
            EXPECT_EQ(nResult, CGameAIObject::kActionDone);
            EXPECT_EQ(SlotOf(*pThief, "OSGEM"), 18);
        } else {
            EXPECT_NE(nResult, CGameAIObject::kActionDone);
            EXPECT_EQ(pThief->GetLastFeedBackKind(), 0);
            EXPECT_EQ(SlotOf(*pTarget, "OSGEM"), 20);
        }
        Dismiss(*pThief);
    }
}

// The refusals before any roll: a forbidden button, a hostile target, a
// target marked on its portrait. An invisible thief shows itself first.
TEST_F(PickPocketBody, RefusalsAndTheInvisibleThief)
{
    CGameSprite* pThief = Enter("OSTHIEF", 100, CPoint(10, 4), true);
    CGameSprite* pFoe = Enter("OSFOE", 0, CPoint(11, 4), false, 255);
    Carry(*pFoe, 20, "OSGEM");
    EXPECT_EQ(Steal(*pThief, *pFoe, SeedRolling(1)), CGameAIObject::kActionFailed);
    EXPECT_EQ(pThief->GetLastFeedBackKind(), 31);

    CGameSprite* pTarget = Enter("OSMARK", 0, CPoint(10, 5));
    Carry(*pTarget, 20, "OSGEM");
    pThief->GetActiveStats().m_flags[1] = 1;
    EXPECT_EQ(Steal(*pThief, *pTarget, SeedRolling(1)), CGameAIObject::kActionFailed);
    EXPECT_EQ(pThief->GetLastFeedBackKind(), 30);
    pThief->GetActiveStats().m_flags[1] = 0;

    pTarget->SetPortraitIconFlag(1);
    EXPECT_EQ(Steal(*pThief, *pTarget, SeedRolling(1)), CGameAIObject::kActionFailed);
    pTarget->SetPortraitIconFlag(0);
    Handler().Update();
    EXPECT_EQ(SlotOf(*pTarget, "OSGEM"), 20);

    pThief->GetActiveStats().m_generalState |= CGameSprite::kStateInvisible;
    EXPECT_EQ(Steal(*pThief, *pTarget, SeedRolling(100)), CGameAIObject::kActionDone);
    std::vector<uint16_t> opcodes;
    for (const CMessageAddEffect* pMessage : Queued<CMessageAddEffect>())
        if (pMessage->GetTarget() == pThief->GetId())
            opcodes.push_back(pMessage->GetEffect()->GetOpcode());
    EXPECT_EQ(opcodes, std::vector<uint16_t>({136}));
}

// A caught friendly thief breaks off the dialog its target is in; a thief
// with nowhere to put the item takes nothing.
TEST_F(PickPocketBody, CaughtInADialogAndNoRoom)
{
    for (const bool bTalking : {true, false}) {
        SCOPED_TRACE(bTalking ? "talking" : "silent");
        CGameSprite* pThief = Enter("OSTHIEF", 100, CPoint(10, bTalking ? 4 : 8));
        CGameSprite* pTarget = Enter("OSMARK", 0, CPoint(11, bTalking ? 4 : 8));
        if (bTalking)
            pTarget->SetDialogState(1, 2);
        EXPECT_EQ(Steal(*pThief, *pTarget, SeedRolling(100)), CGameAIObject::kActionDone);
        size_t nInterrupts = 0;
        for (const CMessageInterruptDialog* pMessage : Queued<CMessageInterruptDialog>())
            nInterrupts += pMessage->GetTarget() == pTarget->GetId() && pMessage->GetSource() == pThief->GetId();
        EXPECT_EQ(nInterrupts, bTalking ? 1u : 0u);
        Handler().Update();
    }

    CGameSprite* pThief = Enter("OSTHIEF", 100, CPoint(10, 20), true);
    CGameSprite* pTarget = Enter("OSMARK", 0, CPoint(11, 20));
    Carry(*pTarget, 20, "OSGEM");
    for (int n = 18; n <= 33; n++)
        Carry(*pThief, n, "OSRING");
    EXPECT_EQ(Steal(*pThief, *pTarget, SeedWhere([](const Draws& d) { return d.nRoll < 10; })),
              CGameAIObject::kActionFailed);
    EXPECT_EQ(pThief->GetLastFeedBackKind(), 34);
    Handler().Update();
    EXPECT_EQ(SlotOf(*pTarget, "OSGEM"), 20);
    EXPECT_EQ(SlotOf(*pThief, "OSGEM"), -1);
}

}  // namespace pick_pocket_test
