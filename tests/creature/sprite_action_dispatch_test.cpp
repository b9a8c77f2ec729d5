// The creature's action dispatcher: one step of the current action and what
// its result does to the queue, the timers the step keeps, the sleep filter,
// installing an action, the table of the ids the creature carries out itself
// and the bodies written into it. Real installation tables in a temporary
// folder and a seeded generator.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/Mesoth.h"
#include "area/GameArea.h"
#include "area/search_bitmap.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "creature/itm_writer.h"
#include "foundation/Numeric.h"
#include "game/TimerWorld.h"
#include "game/VisGame.h"
#include "game/game_fixture.h"
#include "messages/CreatureMessages.h"
#include "messages/GameMessages.h"
#include "messages/ObjectMessageHandler.h"
#include "screens/world/ScreenWorld.h"

namespace {

CScriptAction Order(uint16_t nId, int32_t nInt1 = 0)
{
    CScriptAction action;
    action.SetActionId(nId);
    action.SetInt1(nInt1);
    action.SetDest(-1, -1);
    return action;
}

CObjectSpecifier Naming(const CGameObject& object)
{
    CObjectSpecifier specifier = CObjectSpecifier::EmptySpecifier();
    specifier.SetInstance(object.GetId());
    return specifier;
}

class CreatureDispatchTest : public VisGameTest {
protected:
    void SetUp() override
    {
        VisGameTest::SetUp();
        WriteOverride("ACTSLEEP.ids", "IDS V1.0\n0 Idle\n36 Continue\n110 LeaveAreaNow\n");
        itm_writer::Item kept;
        kept.flags = 0x1 | 0x4;
        WriteItem("OSKEEP", kept);
        WriteItem("OSPLAIN", itm_writer::Item());
        Start();
        SeedRandom(75);
        m_pArea = &search_bitmap::MakeSeenArea(*m_pGame, "OSDISP", search_bitmap::Grid(40, 40, 1), 640, 480);
        m_pGame->GetWorldTimer().StartTime();
    }
    void WriteItem(const std::string& name, const itm_writer::Item& item) const
    {
        itm_writer::Bytes bytes = itm_writer::Write(item);
        WriteOverride(name + ".itm", std::string(bytes.begin(), bytes.end()));
    }
    CGameSprite* Enter(const cre_writer::Creature& c = cre_writer::Creature())
    {
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* p = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "dispatcher");
        p->AddToArea(m_pArea, CPoint(100, 100), 0, 0);
        m_pArea->AdoptActor(p);
        m_pArea->UpdateObjectLists();
        Handler().FlushQueue();
        return p;
    }
    // The action made current and stepped once, as the AI step's loop does.
    int16_t Step(CGameSprite& s, const CScriptAction& action)
    {
        s.SetCurrentAction(action);
        s.StepCurrentAction(true);
        return s.GetLastActionResult();
    }
    static void SetFrame(uint32_t n) { const_cast<uint32_t&>(*g_pMesoth->GetFrameCounterMember()) = n; }

    CGameArea* m_pArea = nullptr;
};

}  // namespace

// 178 hands over to the next queued action in the same step; with nothing
// queued the empty action runs and counts an idle step. 36 and 127 end with
// -1 after one step, 2 fails with -2, and the next action takes over.
TEST_F(CreatureDispatchTest, StepDriverResultsAndTheNextActionMarker)
{
    CGameSprite* p = Enter();
    p->AddAction(Order(36));
    p->AddAction(Order(12));
    EXPECT_EQ(Step(*p, Order(178)), CGameAIObject::kActionDone);
    EXPECT_EQ(p->GetLastActionId(), 36);
    EXPECT_EQ(p->GetCurrentAction().GetActionId(), 12);

    p->ClearActions(false);
    p->SetIdleSteps(5);
    EXPECT_EQ(Step(*p, Order(178)), CGameAIObject::kActionDone);
    EXPECT_EQ(p->GetCurrentAction().GetActionId(), 0);
    EXPECT_EQ(p->GetIdleSteps(), 1);  // 178 itself cleared the count

    const std::map<uint16_t, int16_t> results = {{36, -1}, {127, -1}, {2, -2}};
    for (const auto& [nId, nResult] : results) {
        p->AddAction(Order(6));
        EXPECT_EQ(Step(*p, Order(nId)), nResult) << nId;
        EXPECT_EQ(p->GetCurrentAction().GetActionId(), 6) << nId;
        p->ClearActions(false);
    }
}

// A result-1 action gives way to an inserted one in the same step, and a
// walker's path is cleared by message; the no-interrupt bit holds it unless
// interrupts are disabled. A result-0 action is never interrupted.
TEST_F(CreatureDispatchTest, StepDriverInterruptsOnlyResultOne)
{
    CGameSprite* p = Enter();
    p->SetCurrentAction(Order(63, 5));  // a wait: 1 while it lasts
    p->StepCurrentAction(true);
    ASSERT_EQ(p->GetLastActionResult(), CGameAIObject::kActionInterruptible);
    p->SetPathNodes({100, 101, 102});
    p->InsertAction(Order(6));
    p->SetInterrupt(true);
    p->StepCurrentAction(true);
    EXPECT_EQ(p->GetCurrentAction().GetActionId(), 6);
    EXPECT_FALSE(p->GetInterrupt());
    EXPECT_EQ(Queued<CMessageClearPath>().size(), 1u);

    // Result 0 (action 6) keeps its place.
    p->InsertAction(Order(36));
    p->SetInterrupt(true);
    p->StepCurrentAction(true);
    EXPECT_EQ(p->GetCurrentAction().GetActionId(), 6);
    EXPECT_EQ(p->GetTicksInAction(), 1);

    // The no-interrupt bit holds a result-1 action.
    p->ClearActions(false);
    p->SetCurrentAction(Order(63, 5));
    p->SetFlags(p->GetFlags() | 0x80000000);
    p->InsertAction(Order(36));
    p->SetInterrupt(true);
    p->StepCurrentAction(true);
    p->StepCurrentAction(true);
    EXPECT_EQ(p->GetCurrentAction().GetActionId(), 63);
    EXPECT_EQ(p->GetTicksInAction(), 2);
}

// At rest for more than 60 empty steps a creature pauses; with its area's
// battle song it gets ready; on a path it walks. A locked sequence is left
// alone.
TEST_F(CreatureDispatchTest, StepDriverIdleAnimation)
{
    struct Case {
        const char* pszName;
        int32_t nSong;
        bool bPath;
        int16_t nFrom;
        int nTo;  // -1: no message
    };
    const Case cases[] = {
        {"battle", 150, false, 10, 7},
        {"rest", -45, false, 7, 6},
        {"path", -45, true, 7, 10},
        {"dead stays", 150, false, 9, -1},
    };
    for (const Case& c : cases) {
        CGameSprite* p = Enter();
        m_pArea->SetSongTimer(c.nSong);
        p->SetSequence(c.nFrom);
        if (c.bPath)
            p->SetPathNodes({100, 101});
        p->SetCurrentAction(Order(0));
        p->SetIdleSteps(60);
        Handler().FlushQueue();
        p->StepCurrentAction(false);  // an instant step never poses
        EXPECT_TRUE(Queued<CMessageSetSequence>().empty()) << c.pszName;
        p->StepCurrentAction(true);
        const auto sequences = Queued<CMessageSetSequence>();
        if (c.nTo == -1) {
            EXPECT_TRUE(sequences.empty()) << c.pszName;
        } else {
            ASSERT_EQ(sequences.size(), 1u) << c.pszName;
            EXPECT_EQ(sequences[0]->GetValue(), c.nTo) << c.pszName;
        }
        Handler().FlushQueue();
        p->SetSequenceLocked(true);
        p->StepCurrentAction(true);
        EXPECT_TRUE(Queued<CMessageSetSequence>().empty()) << c.pszName;
    }
}

// A slowed creature's timer counts on the frames of its id's parity; it is
// released at 100 unless kept, and a kept timer rests at 32767 instead of
// wrapping. The attack round runs 0..99 and rests at -2.
TEST_F(CreatureDispatchTest, CastingTimerHalfSpeedReleaseAndRound)
{
    CGameSprite* p = Enter();
    p->SetCurrentAction(Order(6));
    p->SetStateFlags(0x8000);
    p->SetCastingTimer(0);
    int nExpected = 0;
    for (uint32_t nFrame = 0; nFrame < 20; nFrame++) {
        SetFrame(nFrame);
        // The first count at once, then only on the frames of the id's parity.
        nExpected += nFrame == 0 || (nFrame & 1) == (uint32_t(p->GetId()) & 1) ? 1 : 0;
        p->StepCurrentAction(true);
        EXPECT_EQ(p->GetCastingTimer(), nExpected) << nFrame;
    }

    p->SetStateFlags(0);
    p->SetCastingTimer(95);
    for (int n = 0; n < 5; n++)
        p->StepCurrentAction(true);
    EXPECT_EQ(p->GetCastingTimer(), -1);

    p->SetCastingTimer(32760);
    p->SetCastingTimerKept(true);
    for (int n = 0; n < 20; n++)
        p->StepCurrentAction(true);
    EXPECT_EQ(p->GetCastingTimer(), 32767);
    p->SetCastingTimerKept(false);
    p->StepCurrentAction(true);
    EXPECT_EQ(p->GetCastingTimer(), -1);  // a cast may start again

    p->SetAttackRoundStep(0);
    for (int n = 0; n < 99; n++)
        p->StepCurrentAction(true);
    EXPECT_EQ(p->GetAttackRoundStep(), 99);
    p->StepCurrentAction(true);
    EXPECT_EQ(p->GetAttackRoundStep(), -2);
    p->StepCurrentAction(true);
    EXPECT_EQ(p->GetAttackRoundStep(), -2);
}

// Asleep or dead, a creature runs only what "ACTSLEEP" lists, and never the
// area move in a session; a refused action stays current, unrun, and the
// step ends there.
TEST_F(CreatureDispatchTest, SleepFilterKeepsUnlistedActions)
{
    for (uint32_t nState : {0x1u, 0x800u}) {
        CGameSprite* p = Enter();
        p->SetStateFlags(nState);
        p->SetCastDisrupted(true);
        p->AddAction(Order(6));
        p->SetCurrentAction(Order(127));
        p->StepCurrentAction(true);
        EXPECT_EQ(p->GetCurrentAction().GetActionId(), 127) << nState;
        EXPECT_TRUE(p->GetCastDisrupted()) << nState;
        p->SetCurrentAction(Order(36));
        p->StepCurrentAction(true);
        EXPECT_EQ(p->GetCurrentAction().GetActionId(), 6) << nState;
        EXPECT_FALSE(p->GetCastDisrupted()) << nState;
    }
    CGameSprite* p = Enter();
    p->SetStateFlags(0x1);
    p->SetCurrentAction(Order(110));
    p->StepCurrentAction(true);
    EXPECT_EQ(p->GetCurrentAction().GetActionId(), 0);  // listed: runs and fails without an area name
    OpenSession(0);
    p->SetCurrentAction(Order(110));
    p->StepCurrentAction(true);
    EXPECT_EQ(p->GetCurrentAction().GetActionId(), 110);
}

// Installing resets the action's state, picks the follow phase from luck,
// ends the modal state except for walking and waiting, and takes the ready
// sequence.
TEST_F(CreatureDispatchTest, ActionInstallResetsAndFollowPhaseByLuck)
{
    CGameSprite* p = Enter();
    struct Luck {
        int16_t nLuck;
        int nLow, nHigh;
    };
    for (const Luck& luck : {Luck{0, 0, 7}, Luck{-8, 7, 7}, Luck{-20, 7, 7}, Luck{3, -3, 7}}) {
        p->GetActiveStats().m_luck = luck.nLuck;
        std::set<int> seen;
        for (int n = 0; n < 300; n++) {
            p->SetCurrentAction(Order(6));
            seen.insert(p->GetFollowSteps());
        }
        EXPECT_EQ(*seen.begin(), luck.nLow) << luck.nLuck;
        EXPECT_EQ(*seen.rbegin(), luck.nHigh) << luck.nLuck;
        EXPECT_EQ(int(seen.size()), luck.nHigh - luck.nLow + 1) << luck.nLuck;
    }

    p->SetModalState(3);
    p->SetCurrentAction(Order(23));
    EXPECT_EQ(p->GetModalState(), 3);
    p->SetCurrentAction(Order(31));
    EXPECT_EQ(p->GetModalState(), 0);

    p->SetCastingTimerKept(true);
    p->SetCastingTimerOwned(true);
    p->SetIdleSteps(40);
    p->SetWalkGoal(CPoint(5, 5));
    p->SetSequence(6);
    p->SetCurrentAction(Order(12));
    EXPECT_FALSE(p->GetCastingTimerKept());
    EXPECT_FALSE(p->GetCastingTimerOwned());
    EXPECT_EQ(p->GetIdleSteps(), 0);
    EXPECT_EQ(p->GetWalkGoal(), CPoint(-1, -1));
    EXPECT_EQ(p->GetTicksInAction(), 0);
    EXPECT_EQ(p->GetCurrentSequence(), 7);
    p->SetSequence(6);
    p->SetCurrentAction(Order(63, 2));  // waiting keeps the pause
    EXPECT_EQ(p->GetCurrentSequence(), 6);

    // The container panel this creature opened closes for a new action.
    m_pGame->SetOpenContainerUser(p->GetId());
    m_pApp->GetWorldScreen()->SetModalPanelId(CScreenWorld::kContainerPanelId);
    p->SetCurrentAction(Order(0));
    EXPECT_EQ(m_pApp->GetWorldScreen()->GetModalPanelId(), CScreenWorld::kContainerPanelId);
    p->SetCurrentAction(Order(12));
    EXPECT_EQ(m_pApp->GetWorldScreen()->GetModalPanelId(), -1);
}

// An idle step installs the empty action again. Over an id-0 record that
// still carries some field it must come out as the empty record all the
// same; over the empty record itself the rest of the install still runs.
TEST_F(CreatureDispatchTest, IdleStepLeavesTheEmptyRecord)
{
    CGameSprite* p = Enter();
    const CScriptAction& empty = CScriptAction::EmptyAction();
    using CLeftover = void (*)(CScriptAction&);
    const std::vector<std::pair<const char*, CLeftover>> leftovers = {
        {"string1", [](CScriptAction& a) { a.SetString1("OSTAR1"); }},
        {"string2", [](CScriptAction& a) { a.SetString2("GLAIVE"); }},
        {"int1", [](CScriptAction& a) { a.SetInt1(4); }},
        {"int2", [](CScriptAction& a) { a.SetInt2(-1); }},
        {"int3", [](CScriptAction& a) { a.SetInt3(0x10000); }},
        {"dest", [](CScriptAction& a) { a.SetDest(0, 7); }},
        {"flags", [](CScriptAction& a) { a.SetFlags(1); }},
        {"actor name",
         [](CScriptAction& a) {
             CObjectSpecifier s;
             s.SetName("OSTAR1");
             a.SetActor(s);
         }},
        {"target class",
         [](CScriptAction& a) {
             CObjectSpecifier s;
             s.SetClass(3);
             a.SetTarget(s);
         }},
        {"target2 instance",
         [](CScriptAction& a) {
             CObjectSpecifier s;
             s.SetInstance(9);
             a.SetTarget2(s);
         }},
        {"target special case",
         [](CScriptAction& a) {
             CObjectSpecifier s;
             s.SetSpecialCase(4, 1);
             a.SetTarget(s);
         }},
    };
    for (const auto& [pszField, leftover] : leftovers) {
        CScriptAction action;
        leftover(action);
        EXPECT_FALSE(action.IsSameRecord(empty)) << pszField;
        p->SetCurrentAction(action);
        ASSERT_FALSE(p->GetCurrentAction().IsSameRecord(empty)) << pszField;
        p->StepCurrentAction(true);
        EXPECT_TRUE(p->GetCurrentAction().IsSameRecord(empty)) << pszField;
        EXPECT_TRUE(p->GetCurrentAction().GetString1().IsEmpty()) << pszField;
        EXPECT_TRUE(p->GetCurrentAction().GetActor().GetName().IsEmpty()) << pszField;
    }

    p->SetWalkGoal(CPoint(5, 5));
    p->SetCastingTimerKept(true);
    p->StepCurrentAction(true);
    EXPECT_TRUE(p->GetCurrentAction().IsSameRecord(empty));
    EXPECT_EQ(p->GetWalkGoal(), CPoint(-1, -1));
    EXPECT_FALSE(p->GetCastingTimerKept());
    EXPECT_EQ(p->GetTicksInAction(), 0);
}

// The action is announced when the announced id changes: 8 twice posts one
// message, 3 after it one with 0; the run sets the id the save check reads.
TEST_F(CreatureDispatchTest, AnnounceActionOnlyOnChange)
{
    CGameSprite* p = Enter();
    p->SetCurrentAction(Order(8));
    ASSERT_EQ(Queued<CMessageAnnounceAction>().size(), 1u);
    EXPECT_EQ(Queued<CMessageAnnounceAction>()[0]->GetValue(), 8);
    Handler().Update();
    EXPECT_EQ(p->GetAnnouncedActionId(), 8);
    p->SetCurrentAction(Order(8));
    EXPECT_TRUE(Queued<CMessageAnnounceAction>().empty());
    p->SetCurrentAction(Order(3));
    ASSERT_EQ(Queued<CMessageAnnounceAction>().size(), 1u);
    EXPECT_EQ(Queued<CMessageAnnounceAction>()[0]->GetValue(), 0);
    Handler().Update();
    EXPECT_EQ(p->GetAnnouncedActionId(), 0);
    p->SetCurrentAction(Order(12));
    EXPECT_TRUE(Queued<CMessageAnnounceAction>().empty());
}

// Every id 0..400: the body the creature's table names (or none, for the
// scriptable object's interpreter) and the target it resolves; the ids no
// body carries out yet, and those neither interpreter knows, fail after one
// step.
TEST_F(CreatureDispatchTest, DispatchTableEveryId)
{
    using T = CGameSprite::EActionTarget;
    const T none = CGameSprite::kActionTargetNone, creature = CGameSprite::kActionTargetCreature,
            object = CGameSprite::kActionTargetObject, marked = CGameSprite::kActionTargetMarked;
    struct Row {
        std::vector<int> ids;
        const char* pszBody;
        T target;
        bool bFails;  // -2 with no target and nothing else to go on
    };
    const std::vector<Row> rows = {
        {{0}, "IdleStepAction", none, false},
        {{1, 36, 127, 221, 222}, "NothingToDo", none, false},
        {{3, 98, 105}, "AttackTarget", creature, true},
        {{5}, "NeverEnding", creature, false},
        {{6, 12}, "NeverEnding", none, false},
        {{8, 265}, "TalkTo", creature, true},
        {{9}, "DropItemAtPoint", none, true},
        {{10}, "BecomeEnemy", none, false},
        {{11, 14}, "FinishAtOnce", marked, false},
        {{13}, "StartModalState2", none, false},
        {{15}, "GiveItem", creature, true},
        {{17}, "NotifyListeners", none, false},
        {{18}, "TryStealth", none, false},
        {{19}, "JoinParty", none, false},
        {{20}, "FinishAtOnce", creature, false},
        {{21}, "LeaveParty", none, false},
        {{22, 180, 208}, "MoveToObject", object, true},
        {{23, 90, 207, 239, 297}, "MoveToPointAction", none, false},
        {{24}, "HoldStill", none, false},
        {{25}, "PickPocket", creature, true},
        {{27}, "GuardPoint", none, false},
        {{28}, "RemoveTrap", object, false},
        {{29, 184, 354, 355}, "FleeFrom", object, true},
        {{31, 191}, "CastSpellAtObject", object, true},
        {{33}, "StartModalState4", none, false},
        {{34}, "UseItem", object, true},
        {{38, 339}, "PlayAttackRound", none, false},
        {{39}, "PlayDamageSequence", none, false},
        {{40, 290}, "PlayDead", none, false},
        {{47}, "FollowAtOffset", marked, true},
        {{48}, "JumpToActionPoint", none, false},
        {{69}, "DebugKeyAction", none, false},
        {{84, 206}, "FaceDirection", none, false},
        {{85, 130}, "RandomWalk", none, false},
        {{86}, "NoInterruptAction", none, false},
        {{87}, "GuardObject", object, true},
        {{88}, "LeadFormationMove", none, false},
        {{89}, "FollowFormationPath", none, true},
        {{91}, "TravelByWorldMap", none, false},
        {{92}, "SelectWeaponAction", none, false},
        {{93}, "TravelThroughRegion", none, true},
        {{94}, "AttackTargetRepeating", creature, false},
        {{95, 192}, "CastSpellAtPoint", none, false},  // turns towards its point first
        {{96, 243}, "Rest", none, false},
        {{97}, "UseItemPoint", none, true},
        {{99}, "WaitForArrival", none, false},
        {{100}, "Wander", none, false},
        {{101}, "ArcMove", none, false},
        {{102, 103, 104}, "MoraleEffectAction", creature, false},
        {{107}, "MoveByCellOffset", none, false},
        {{108, 176, 276}, "LeaveArea", none, false},
        {{277}, "LeaveArea", object, false},
        {{110}, "LeaveAreaAction", none, true},
        {{111}, "RequestClearActions", none, false},
        {{112}, "UseContainer", none, false},
        {{119}, "DropAllItems", none, false},
        {{124}, "BerserkStep", none, false},
        {{128}, "RaiseAnimationFlag", none, false},
        {{129}, "LowerAnimationFlag", none, false},
        {{134}, "AttackReevaluate", none, false},
        {{135}, "FollowInViewAction", none, false},
        {{137, 198, 266, 267, 293, 294, 334}, "StartDialogNow", creature, true},
        {{138}, "SetDialogAction", none, false},
        {{139}, "PlayerTalkTo", creature, true},
        {{142}, "UseDoorForSelection", none, false},
        {{145}, "PickLock", object, true},
        {{146}, "AnimationChangeAction", none, false},
        {{147}, "SpendMemorizedSpellAction", none, false},
        {{148}, "ForceLock", object, true},
        {{149}, "EquipBestMeleeWeapon", none, false},
        {{150}, "OpenStoreWith", creature, true},
        {{152}, "SetSpecifierAction", none, false},
        {{166}, "TimesTalkedToAction", none, false},
        {{168}, "Interact", creature, true},
        {{174}, "EquipRangedWeapon", none, false},
        {{175}, "PartyDialogAction", none, false},
        {{179}, "StandStillAction", none, false},
        {{182}, "PauseScriptsAction", none, false},
        {{194, 219}, "ReplaceWithCreature", none, true},
        {{200}, "RandomWalkContinuous", none, false},
        {{215}, "FollowInFormation", creature, true},
        {{223, 280}, "DestroyInventoryAction", none, false},
        {{224}, "GiveItemsToParty", none, false},
        {{225}, "MoveToAreaPoint", none, false},
        {{229}, "FaceObject", object, false},
        {{242}, "BecomeNeutral", none, false},
        {{257}, "TakeItemFromContainer", none, true},
        {{258}, "SwapSlotWithInventory", none, false},
        {{260}, "TakeGoldAction", none, false},
        {{270, 285}, "CopyAppearance", creature, true},
        {{274, 289}, "SetKitAction", none, false},
        {{279}, "AddSpell", none, false},
        {{281, 282}, "SetClassFlagAction", none, false},
        {{283, 284}, "ClearClassFlagAction", none, false},
        {{288}, "SetNamesAction", none, false},
        {{296}, "StartModalState1", none, false},
        {{322}, "ExpireTargetEffectsAction", creature, false},
        {{324}, "SetFlag8000", none, false},
        {{336}, "ApplyReplacement", none, false},
        {{345}, "SetSequenceAction", none, false},
        {{350}, "LeaveAreaToEntry", none, true},
        {{356}, "ReplaceItemAction", none, true},
        {{357}, "WorldMapNameAction", none, false},
    };
    std::map<int, const Row*> expected;
    for (const Row& row : rows)
        for (int nId : row.ids)
            expected[nId] = &row;
    EXPECT_EQ(expected.size(), 144u);

    const std::set<int> neither = {2, 4, 32, 35, 37, 41, 42, 43, 44, 45, 46, 70, 71, 72, 73, 74,
                                   75, 76, 77, 78, 79, 80, 81, 318, 319, 358};
    CGameSprite* p = Enter();
    for (int nId = 0; nId <= 400; nId++) {
        const CGameSprite::CActionRow* pRow = CGameSprite::GetActionRow(int16_t(nId));
        const auto it = expected.find(nId);
        if (it == expected.end()) {
            EXPECT_EQ(pRow, nullptr) << nId;
        } else {
            ASSERT_NE(pRow, nullptr) << nId;
            EXPECT_STREQ(pRow->m_pszBody, it->second->pszBody) << nId;
            EXPECT_EQ(pRow->m_nTarget, it->second->target) << nId;
        }
        const bool bFails = (it != expected.end() && it->second->bFails) || neither.count(nId) != 0 || nId > 365;
        if (!bFails)
            continue;
        CScriptAction action = Order(uint16_t(nId));
        action.SetTarget(CObjectSpecifier::NoObjectSpecifier());
        p->ClearActions(false);
        p->SetCurrentAction(action);
        EXPECT_EQ(p->ExecuteAction(), CGameAIObject::kActionFailed) << nId;
        EXPECT_EQ(p->GetActionResult(), CGameAIObject::kActionFailed) << nId;
        EXPECT_FALSE(p->IsExecuting()) << nId;
    }

    // Each of these ids stepped through the table on a creature of its own
    // leaves what its body does: a row naming another body (or an id put in
    // the wrong row) changes the result or the effect. Bodies with more to
    // them are run through the table by the tests below.
    struct Effect {
        uint16_t nId;
        int32_t nInt1;
        int16_t nResult;
        std::function<void(CGameSprite&, CGameSprite&)> check;
    };
    const int16_t done = CGameAIObject::kActionDone;
    const uint32_t nNow = m_pGame->GetWorldTimer().GetGameTime();
    const std::vector<Effect> effects = {
        {0, 0, done, [](CGameSprite& s, CGameSprite&) { EXPECT_EQ(s.GetIdleSteps(), 1); }},
        {10, 0, done,
         [](CGameSprite& s, CGameSprite&) {
             EXPECT_EQ(s.GetAIType().GetEnemyAlly(), 255);
             EXPECT_EQ(s.GetStoredAIType().GetEnemyAlly(), 255);
         }},
        {242, 0, done, [](CGameSprite& s, CGameSprite&) { EXPECT_EQ(s.GetAIType().GetEnemyAlly(), 4); }},
        {19, 0, done, [this](CGameSprite& s, CGameSprite&) { EXPECT_NE(m_pGame->GetPartySlot(s.GetId()), -1); }},
        {48, 0, done,
         [](CGameSprite& s, CGameSprite&) {
             EXPECT_LE(std::abs(s.GetPosition().x - 200), 16);
             EXPECT_LE(std::abs(s.GetPosition().y - 160), 12);
         }},
        {84, 6, done, [](CGameSprite& s, CGameSprite&) { EXPECT_EQ(s.GetDesiredDirection(), 6); }},
        {206, 11, done, [](CGameSprite& s, CGameSprite&) { EXPECT_EQ(s.GetDesiredDirection(), 11); }},
        {96, 0, done, [nNow](CGameSprite& s, CGameSprite&) { EXPECT_EQ(s.GetLastRestTime(), nNow); }},
        {243, 0, done, [nNow](CGameSprite& s, CGameSprite&) { EXPECT_EQ(s.GetLastRestTime(), nNow); }},
        {111, 0, done, [](CGameSprite& s, CGameSprite&) { EXPECT_NE(s.GetClearActionsRequest(), 0u); }},
        {138, 0, done, [](CGameSprite& s, CGameSprite&) { EXPECT_TRUE(s.GetDialog() == "OSTALK"); }},
        {13, 0, done, [](CGameSprite& s, CGameSprite&) { EXPECT_EQ(s.GetModalState(), 2); }},
        {33, 0, done, [](CGameSprite& s, CGameSprite&) { EXPECT_EQ(s.GetModalState(), 4); }},
        {296, 0, done, [](CGameSprite& s, CGameSprite&) { EXPECT_EQ(s.GetModalState(), 1); }},
        {99, 0, CGameAIObject::kActionInterruptible, [](CGameSprite&, CGameSprite&) {}},
        {336, 0, done, [](CGameSprite& s, CGameSprite&) { EXPECT_TRUE(s.IsReplacementDone()); }},
        {229, 0, done,
         [](CGameSprite& s, CGameSprite& t) {
             EXPECT_EQ(s.GetDesiredDirection(), s.GetDirectionTo(t.GetPosition()));
         }},
    };
    for (const Effect& e : effects) {
        SCOPED_TRACE(e.nId);
        CGameSprite* pActor = Enter();
        CGameSprite* pOther = Enter();
        pOther->JumpToPoint(300, 300, 1, 0, 0);
        pActor->SetDirection(0);
        CScriptAction action = Order(e.nId, e.nInt1);
        action.SetDest(200, 160);
        action.SetString1("OSTALK");
        action.SetTarget(Naming(*pOther));
        EXPECT_EQ(Step(*pActor, action), e.nResult);
        Handler().Update();
        e.check(*pActor, *pOther);
    }
}

// 8 and 265 fail before their body without a creature target; 11 resolves
// its target all the same and ends.
TEST_F(CreatureDispatchTest, DispatchTableTargetsReachTheBody)
{
    CGameSprite* p = Enter();
    CGameSprite* q = Enter();
    CScriptAction talk = Order(8);
    talk.SetTarget(CObjectSpecifier::NoObjectSpecifier());
    p->SetCurrentAction(talk);
    EXPECT_EQ(p->ExecuteAction(), CGameAIObject::kActionFailed);

    CScriptAction nothing = Order(11);
    nothing.SetTarget(Naming(*q));
    p->SetCurrentAction(nothing);
    EXPECT_EQ(p->ExecuteAction(), CGameAIObject::kActionDone);
    EXPECT_EQ(p->GetMarkedTarget(), q->GetId());
}

// The flags and values the written-in actions change, gold included: more
// than there is leaves 0, 0 empties the purse, a negative amount adds, and
// the lowest 32-bit amount neither wraps nor overflows.
TEST_F(CreatureDispatchTest, DispatcherBodiesFlagsValuesAndGold)
{
    cre_writer::Creature c;
    c.gold = 500;
    CGameSprite* p = Enter(c);
    struct Gold {
        uint32_t nHave;
        int32_t nTake;
        uint32_t nLeft;
    };
    for (const Gold& g : {Gold{500, 800, 0}, Gold{500, 0, 0}, Gold{500, -250, 750}, Gold{500, INT32_MIN, 2147484148u},
                          Gold{4294967000u, -1000, 4294967295u}, Gold{500, 200, 300}}) {
        p->GetBaseStats().m_gold = g.nHave;
        p->GetDerivedStats().m_gold = g.nHave;
        EXPECT_EQ(Step(*p, Order(260, g.nTake)), CGameAIObject::kActionDone);
        EXPECT_EQ(p->GetBaseStats().m_gold, g.nLeft) << g.nTake;
        EXPECT_EQ(p->GetDerivedStats().m_gold, g.nLeft) << g.nTake;
    }

    Step(*p, Order(86, 0));
    EXPECT_NE(p->GetFlags() & 0x80000000, 0u);
    Step(*p, Order(86, 5));
    EXPECT_EQ(p->GetFlags() & 0x80000000, 0u);
    Step(*p, Order(324));
    EXPECT_NE(p->GetFlags() & 0x8000, 0u);
    Step(*p, Order(182, 4));
    EXPECT_EQ(p->GetScriptPauseTime(), 60);
    Step(*p, Order(288, 1234));
    EXPECT_EQ(p->GetNameStrRef(), 1234u);
    EXPECT_EQ(p->GetSecondNameStrRef(), 1234u);
    Step(*p, Order(135));
    EXPECT_EQ(m_pApp->GetWorldScreen()->GetFollowObject(), uint32_t(p->GetId()));
    Step(*p, Order(69, 0x103));
    EXPECT_EQ(m_pGame->GetLastDebugKey(), '3');

    // Stand-still is set here and told to the others; times talked to and
    // the sequence go by message, whose runs set the creature's values.
    Handler().FlushQueue();
    Step(*p, Order(179, 0x100));
    EXPECT_FALSE(p->GetStandStillAllowed());
    Step(*p, Order(166, 7));
    Step(*p, Order(345, 0x10A));
    ASSERT_EQ(Queued<CMessageSetSequence>().size(), 1u);
    EXPECT_EQ(Queued<CMessageSetSequence>()[0]->GetValue(), 10);
    Handler().Update();
    EXPECT_EQ(p->GetTimesTalkedTo(), 7u);
    EXPECT_FALSE(p->GetStandStillAllowed());

    // 5, 6 and 12 go on and on.
    for (uint16_t nId : {5, 6, 12}) {
        EXPECT_EQ(Step(*p, Order(nId)), CGameAIObject::kActionRunning) << nId;
        EXPECT_EQ(p->GetCurrentAction().GetActionId(), nId);
    }
}

// 102-104 put a morale effect on the target by message, nothing without
// one; 322 tells the target to drop its expiring effects and steadies its
// morale; 146 changes the creature's own animation.
TEST_F(CreatureDispatchTest, DispatcherBodiesEffectsOnTargets)
{
    CGameSprite* p = Enter();
    CGameSprite* q = Enter();
    struct Morale {
        uint16_t nId;
        uint32_t nParam1, nParam2;
    };
    for (const Morale& m : {Morale{102, 4, 1}, Morale{103, 4, 0}, Morale{104, uint32_t(-4), 0}}) {
        Handler().FlushQueue();
        CScriptAction action = Order(m.nId, 4);
        action.SetTarget(Naming(*q));
        EXPECT_EQ(Step(*p, action), CGameAIObject::kActionDone);
        const auto effects = Queued<CMessageAddEffect>();
        ASSERT_EQ(effects.size(), 1u) << m.nId;
        EXPECT_EQ(effects[0]->GetTarget(), q->GetId());
        EXPECT_EQ(effects[0]->GetEffect()->GetRecord().m_nOpcode, 23u);
        EXPECT_EQ(uint32_t(effects[0]->GetEffect()->GetRecord().m_nParam1), m.nParam1) << m.nId;
        EXPECT_EQ(uint32_t(effects[0]->GetEffect()->GetRecord().m_nParam2), m.nParam2) << m.nId;
    }
    Handler().FlushQueue();
    CScriptAction lost = Order(102, 4);
    lost.SetTarget(CObjectSpecifier::NoObjectSpecifier());
    EXPECT_EQ(Step(*p, lost), CGameAIObject::kActionDone);
    EXPECT_TRUE(Queued<CMessageAddEffect>().empty());

    CScriptAction expire = Order(322, 90);
    expire.SetTarget(Naming(*q));
    q->SetMorale(3);
    Step(*p, expire);
    ASSERT_EQ(Queued<CMessageExpireEffects>().size(), 1u);
    EXPECT_EQ(Queued<CMessageExpireEffects>()[0]->GetTarget(), q->GetId());
    Handler().Update();
    EXPECT_EQ(q->GetMorale(), 10);

    Handler().FlushQueue();
    Step(*p, Order(146, 0x6100));
    const auto changes = Queued<CMessageAddEffect>();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0]->GetTarget(), p->GetId());
    EXPECT_EQ(changes[0]->GetEffect()->GetRecord().m_nOpcode, 53u);
}

// 280 spares the items flagged to be kept, 223 takes them too; the fist's
// slot is never touched.
TEST_F(CreatureDispatchTest, DispatcherBodiesDestroyInventory)
{
    cre_writer::Creature c;
    c.items = {{"OSKEEP", 0, {0, 0, 0}, 0}, {"OSPLAIN", 0, {0, 0, 0}, 0}};
    c.slots[20] = 0;
    c.slots[21] = 1;
    for (uint16_t nId : {280, 223}) {
        CGameSprite* p = Enter(c);
        ASSERT_NE(p->GetEquipment().m_items[10], nullptr);
        CResRef keep, plain;
        keep = "OSKEEP", plain = "OSPLAIN";
        const int nKept = p->FindItemSlot(keep, 0, false, false);
        const int nPlain = p->FindItemSlot(plain, 0, false, false);
        ASSERT_GE(nKept, 0);
        ASSERT_GE(nPlain, 0);
        Step(*p, Order(nId));
        std::set<int> slots;
        for (const auto* pMessage : Queued<CMessageRemoveSlotItem>())
            slots.insert(pMessage->GetValue());
        const std::set<int> expected = nId == 280 ? std::set<int>{nPlain} : std::set<int>{nKept, nPlain};
        EXPECT_EQ(slots, expected) << nId;
        Handler().Update();
        EXPECT_NE(p->GetEquipment().m_items[10], nullptr) << nId;
        EXPECT_EQ(p->GetEquipment().m_items[nPlain], nullptr) << nId;
        EXPECT_EQ(p->GetEquipment().m_items[nKept] != nullptr, nId == 280) << nId;
    }
}

// 175 takes the creature's party dialog, "MULTIG" for a script name without
// a row. 152 makes the target specifier all three of its own. 283 and 284
// at reputation 9 set it to 1 and keep the flag; 284 stays current.
TEST_F(CreatureDispatchTest, DispatcherBodiesDialogSpecifierAndClassFlags)
{
    cre_writer::Creature c;
    c.scriptName = "ORVANTH";
    CGameSprite* p = Enter(c);
    Step(*p, Order(175));
    EXPECT_TRUE(p->GetDialog() == "ORVANP");
    CGameSprite* q = Enter();
    Step(*q, Order(175));
    EXPECT_TRUE(q->GetDialog() == "MULTIG");

    CObjectSpecifier specifier = CObjectSpecifier::EmptySpecifier();
    specifier.SetEnemyAlly(255);
    CScriptAction change = Order(152);
    change.SetTarget(specifier);
    Step(*p, change);
    EXPECT_EQ(p->GetAIType().GetEnemyAlly(), 255);
    EXPECT_EQ(p->GetStoredAIType().GetEnemyAlly(), 255);
    EXPECT_EQ(p->GetStoredAIType2().GetEnemyAlly(), 255);

    p->SetFlags(0x200 | 0x400);
    for (uint16_t nId : {283, 284}) {
        m_pGame->SetReputation(9, 0);
        p->ClearActions(false);
        EXPECT_EQ(Step(*p, Order(nId)), nId == 283 ? CGameAIObject::kActionDone : CGameAIObject::kActionRunning);
        EXPECT_EQ(m_pGame->GetReputationRaw(), 10) << nId;
        EXPECT_EQ(p->GetFlags() & 0x600, 0x600u) << nId;
    }
    EXPECT_EQ(p->GetCurrentAction().GetActionId(), 284);
    m_pGame->SetReputation(12, 0);
    p->StepCurrentAction(true);
    EXPECT_EQ(p->GetFlags() & 0x600, 0x200u);
    EXPECT_EQ(p->GetCurrentAction().GetActionId(), 0);

    Step(*p, Order(281));
    EXPECT_EQ(p->GetLastFeedBackKind(), 16);
    EXPECT_EQ(p->GetFlags() & 0x600, 0x200u);
    Step(*p, Order(282));
    EXPECT_EQ(p->GetFlags() & 0x600, 0x600u);
    Step(*p, Order(274, 0x40010002));
    EXPECT_EQ(p->GetKitRaw(), 0x40010002u);
}

// 137 with no creature target greets and talks to the protagonist.
TEST_F(CreatureDispatchTest, DispatcherBodiesDialogNowFallsBackToTheProtagonist)
{
    CGameSprite* p = Enter();
    CGameSprite* pHero = Enter();
    m_pGame->AddCharacterToParty(pHero->GetId(), 0);
    EXPECT_EQ(p->GetDialogNowTarget(nullptr), pHero);
    EXPECT_EQ(p->GetDialogNowTarget(p), p);
    CScriptAction talk = Order(137);
    talk.SetTarget(CObjectSpecifier::NoObjectSpecifier());
    Step(*p, talk);
    EXPECT_EQ(p->GetLastSoundEntry(), 1);
}
