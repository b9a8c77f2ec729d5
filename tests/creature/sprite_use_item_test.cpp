// A creature using an item's ability as its own action (34 at an object, 97
// at a point) through the real step driver and message handler: finding
// the item, the reach and its edge, facing, the casting-timer wait, the
// concealment broken, the hand-out and the projectile, further targets,
// the use sequence from "ITEMANIM", the charge spent and the spent ability
// refused, and an item that leaves its slot between steps. Items are
// written by the item writer into a temporary installation; the generator
// is seeded.
#include "script/spell_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "area/search_bitmap.h"
#include "foundation/Numeric.h"
#include "game/ObjectTable.h"
#include "game/rule_tables.h"
#include "messages/CreatureMessages.h"

namespace {

constexpr int kWandSlot = 15;
constexpr uint16_t kWandRange = 4;

class UseItemTest : public SpellTest {
protected:
    void WriteInstallationMore() override
    {
        // A wand of 5 charges that cannot be used once they are spent: one
        // effect for the user, one carried by the projectile.
        WriteItem("OSWAND", Usable(0, kWandRange, 0, {1, 2}, 5, 3));
        // Aimed anywhere with no reach test.
        WriteItem("OSROD", Usable(0, 2, 3, {2}));
        // An item of type 9 needs no wait.
        WriteItem("OSPOTN", Usable(9, 0, 1, {1}));
        WriteOverride("ITEMANIM.2da", rule_tables::TwoDA("*", {"SEQUENCE"}, {{"OSWAND", "7"}, {"OSROD", "*"}}));
    }

    static itm_writer::Item Usable(uint16_t nType, uint16_t nRange, uint8_t nTargetKind, std::vector<uint8_t> kinds,
                                   uint16_t nCharges = 0, uint16_t nDepletion = 0)
    {
        itm_writer::Item item;
        item.category = nType;
        itm_writer::Ability ability;
        ability.type = 3;
        ability.range = nRange;
        ability.target = nTargetKind;
        ability.projectile = 5;
        ability.maxCharges = nCharges;
        ability.depletion = nDepletion;
        for (uint8_t nKind : kinds) {
            ability_effect_writer::Effect effect;
            effect.opcode = 17;
            effect.target = nKind;
            ability.effects.push_back(effect);
        }
        item.abilities.push_back(ability);
        return item;
    }

    void SetUp() override
    {
        SpellTest::SetUp();
        SeedRandom(130);
        m_pArea = &search_bitmap::MakeSeenArea(*m_pGame, "OSUSE", search_bitmap::Grid(80, 60, 1), 1280, 720);
    }

    // A creature at pt carrying the item in the slot (usage count n); the
    // object table owns it.
    CGameSprite* User(const char* pszItem = "OSWAND", uint16_t nCount = 5, int nSlot = kWandSlot,
                      const CPoint& pt = CPoint(200, 200))
    {
        CGameSprite* pUser = Stand(pt);
        if (pszItem != nullptr)
            pUser->GetEquipment().m_items[nSlot] = NewItem(pszItem, nCount);
        return pUser;
    }

    static CScriptAction UseOn(const CGameObject& target, const char* pszItem = "OSWAND", int32_t nSlot = 0,
                               const char* pszString2 = "", int32_t nAbility = 0)
    {
        CScriptAction action = ItemAction(34, pszItem, nSlot, pszString2, nAbility);
        action.SetTarget(ByInstance(target));
        return action;
    }

    static CScriptAction UseAt(const CPoint& pt, const char* pszItem = "OSWAND")
    {
        CScriptAction action = ItemAction(97, pszItem);
        action.SetDest(pt.x, pt.y);
        return action;
    }

    // Runs what is still queued, makes the action current with the timer
    // free, facing aim, and steps it until another action is current; the
    // results of the steps. The messages run after every step but the
    // last, whose messages stay queued for the test to read.
    std::vector<int16_t> StepUse(CGameSprite& user, const CScriptAction& action, const CPoint& aim)
    {
        RunMessages();
        user.SetFacing(user.GetDirectionTo(aim));
        user.SetCastingTimer(-1);
        user.SetCurrentAction(action);
        return StepOn(user, action.GetActionId());
    }

    std::vector<int16_t> StepOn(CGameSprite& user, int16_t nId, int nMax = 200)
    {
        std::vector<int16_t> results;
        for (int n = 0; n < nMax; n++) {
            user.StepCurrentAction(false);
            results.push_back(user.GetLastActionResult());
            if (user.GetCurrentAction().GetActionId() != nId)
                break;
            RunMessages();
        }
        return results;
    }

    std::vector<int32_t> FiredTargets()
    {
        std::vector<int32_t> ids;
        for (const fired_shots::CFiredShot& shot : Fired())
            ids.push_back(shot.GetFiredTarget());
        return ids;
    }

    std::vector<uint8_t> SequencesTo(int32_t nId)
    {
        std::vector<uint8_t> values;
        for (const CMessageSetSequence* p : Queued<CMessageSetSequence>())
            if (p->GetTarget() == nId)
                values.push_back(p->GetValue());
        return values;
    }

    size_t EffectsOfOpcode(int32_t nId, uint16_t nOpcode)
    {
        size_t n = 0;
        std::map<int32_t, std::vector<const CGameEffect*>> effects = QueuedEffects();
        for (const CGameEffect* p : effects[nId])
            n += p->GetOpcode() == nOpcode ? 1 : 0;
        return n;
    }

    // The search cells between two points along x, the point at that
    // distance from pt.
    static CPoint CellsEast(const CPoint& pt, int nCells) { return CPoint(pt.x + 16 * nCells, pt.y); }

    static uint8_t Pad(const CGameSprite& a, const CGameSprite& b)
    {
        const auto half = [](uint8_t n) { return uint8_t(uint8_t(n - 1) >> 1); };
        return uint8_t(half(a.GetPersonalSpace()) + half(b.GetPersonalSpace()) - 1);
    }
};

using UseItemActionTest = UseItemTest;
using UseItemPointTest = UseItemTest;

// In reach and facing: the wait is 20 steps counted from the first, no
// step answers 0, and the last fires the projectile with the effects,
// plays the cell's first character as the sequence, spends one charge and
// shows notice 0x40. Type 9 applies on the first step.
TEST_F(UseItemActionTest, AppliesAfterTheWait)
{
    CGameSprite* pUser = User();
    CGameSprite* pTarget = Stand(CellsEast(pUser->GetPosition(), 2));
    const std::vector<int16_t> results = StepUse(*pUser, UseOn(*pTarget), pTarget->GetPosition());
    ASSERT_EQ(results.size(), 21u);
    for (size_t i = 0; i + 1 < results.size(); i++)
        EXPECT_EQ(results[i], 1) << "step " << i + 1;
    EXPECT_EQ(results.back(), -1);
    ASSERT_EQ(FiredTargets(), std::vector<int32_t>{pTarget->GetId()});
    EXPECT_EQ(LastFired()->GetProjectileType(), 4);  // number 5
    EXPECT_EQ(LastFired()->GetCarriedEffects().size(), 1u);  // kind 2
    EXPECT_EQ(LastFired()->GetCarriedEffects()[0]->GetResistanceFlags() & 2u, 0u);
    EXPECT_EQ(EffectsOfOpcode(pUser->GetId(), 17), 1u);      // kind 1
    EXPECT_EQ(SequencesTo(pUser->GetId()), std::vector<uint8_t>{55});  // "7", not 7
    EXPECT_EQ(pUser->GetEquipment().m_items[kWandSlot]->GetUsageCount(0), 4);
    EXPECT_EQ(pUser->GetUseItemSlot(), kWandSlot);
    EXPECT_NE(pUser->GetNoticeKinds() & 0x40u, 0u);
    EXPECT_EQ(pUser->GetCastingTimer(), 20);  // claimed on the first step

    CGameSprite* pDrinker = User("OSPOTN", 1, 20, CPoint(400, 400));
    EXPECT_EQ(StepUse(*pDrinker, UseOn(*pDrinker, "OSPOTN"), pDrinker->GetPosition()), std::vector<int16_t>{-1});
    EXPECT_TRUE(SequencesTo(pDrinker->GetId()).empty());  // no row in the table
}

// The first step in reach while facing posts the turn and goes on; facing
// away it turns and answers 0, once.
TEST_F(UseItemActionTest, TurnsOnlyWhenFacingAway)
{
    CGameSprite* pUser = User();
    CGameSprite* pTarget = Stand(CellsEast(pUser->GetPosition(), 2));
    pUser->SetFacing(pUser->GetDirectionTo(pTarget->GetPosition()));
    pUser->SetCastingTimer(-1);
    pUser->SetCurrentAction(UseOn(*pTarget));
    pUser->StepCurrentAction(false);
    EXPECT_EQ(pUser->GetLastActionResult(), 1);
    EXPECT_EQ(Queued<CMessageFacePoint>().size(), 1u);
    EXPECT_TRUE(pUser->GetActionEngaged());
    RunMessages();

    const uint16_t nAway = uint16_t((pUser->GetDirectionTo(pTarget->GetPosition()) + 8) % 16);
    pUser->SetFacing(nAway);
    pUser->SetCastingTimer(-1);
    pUser->SetCurrentAction(UseOn(*pTarget));
    const std::vector<int16_t> results = StepOn(*pUser, 34);
    ASSERT_GE(results.size(), 2u);
    EXPECT_EQ(results[0], 0);
    EXPECT_EQ(std::count(results.begin(), results.end(), int16_t(0)), 1);
    EXPECT_EQ(results.back(), -1);
}

// A target at squared cell distance (pad + range + 1)^2 is in reach only
// once engaged; one cell further it is out either way, and the creature
// walks instead of claiming the timer.
TEST_F(UseItemActionTest, ReachEdge)
{
    const struct {
        bool bEngaged;
        int nBeyond;  // cells beyond pad + range
        bool bInReach;
    } cases[] = {{false, 0, true}, {false, 1, false}, {true, 1, true}, {true, 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "engaged " << c.bEngaged << ", beyond " << c.nBeyond);
        CGameSprite* pUser = User();
        const int nReach = Pad(*pUser, *pUser) + kWandRange + 1;  // creatures of one kind
        ASSERT_LT(nReach, 40);
        CGameSprite* pTarget = Stand(CellsEast(pUser->GetPosition(), nReach + c.nBeyond));
        pUser->SetFacing(pUser->GetDirectionTo(pTarget->GetPosition()));
        pUser->SetCastingTimer(-1);
        pUser->SetCurrentAction(UseOn(*pTarget));
        pUser->SetActionEngaged(c.bEngaged);
        pUser->StepCurrentAction(false);
        EXPECT_EQ(pUser->GetLastActionResult(), 1);
        EXPECT_EQ(pUser->GetCastingTimer(), c.bInReach ? 0 : -1);
        // A walk asks for its path on every eighth step.
        for (int n = 0; n < 7 && !c.bInReach && pUser->GetPathRequest() == nullptr && pUser->GetPath() == nullptr; n++)
            pUser->StepCurrentAction(false);
        EXPECT_EQ(pUser->GetPathRequest() != nullptr || pUser->GetPath() != nullptr, !c.bInReach);
        RunMessages();
        pUser->RemoveFromArea();
        pTarget->RemoveFromArea();
    }
}

// A use begun while another's timer still counts waits (1) until the step
// driver releases the timer at 100, then claims it and applies at once.
TEST_F(UseItemActionTest, WaitsForARunningTimer)
{
    CGameSprite* pUser = User();
    CGameSprite* pTarget = Stand(CellsEast(pUser->GetPosition(), 2));
    pUser->SetFacing(pUser->GetDirectionTo(pTarget->GetPosition()));
    pUser->SetCurrentAction(UseOn(*pTarget));
    pUser->SetCastingTimer(50);
    const std::vector<int16_t> results = StepOn(*pUser, 34);
    ASSERT_EQ(results.size(), 50u);  // timer 51 .. 99, then released and claimed
    EXPECT_EQ(std::count(results.begin(), results.end(), int16_t(1)), 49);
    EXPECT_EQ(results.back(), -1);
    EXPECT_EQ(pUser->GetCastingTimer(), 0);
}

// At itself the user breaks no concealment and its kind-2 effect passes
// its own resistance; at another the concealment goes (136 and 160).
TEST_F(UseItemActionTest, UserAsItsOwnTarget)
{
    for (bool bSelf : {true, false}) {
        SCOPED_TRACE(bSelf);
        CGameSprite* pUser = User("OSPOTN", 1);
        pUser->GetActiveStats().m_generalState = 0x10;
        pUser->GetActiveStats().SetStat(63, 1);
        CGameSprite* pOther = Stand(CellsEast(pUser->GetPosition(), 1));
        CGameSprite& target = bSelf ? *pUser : *pOther;
        pUser->SetFacing(pUser->GetDirectionTo(target.GetPosition()));
        pUser->SetCastingTimer(-1);
        pUser->SetCurrentAction(UseOn(target, "OSPOTN"));
        pUser->StepCurrentAction(false);
        ASSERT_EQ(pUser->GetLastActionResult(), -1);
        EXPECT_EQ(EffectsOfOpcode(pUser->GetId(), 136), bSelf ? 0u : 1u);
        EXPECT_EQ(EffectsOfOpcode(pUser->GetId(), 160), bSelf ? 0u : 1u);
        RunMessages();

        // The wand's kind-2 effect, at oneself, rides the projectile
        // marked to pass the resistance roll.
        pUser->GetEquipment().m_items[kWandSlot] = NewItem("OSWAND", 5);
        pUser->GetActiveStats().m_generalState = 0;
        pUser->GetActiveStats().SetStat(63, 0);
        StepUse(*pUser, UseOn(target), target.GetPosition());
        ASSERT_EQ(pUser->GetLastActionResult(), -1);
        EXPECT_EQ(LastFired()->GetCarriedEffects().at(0)->GetResistanceFlags() & 2u, bSelf ? 2u : 0u);
        pUser->RemoveFromArea();
        pOther->RemoveFromArea();
    }
}

// Target kind 3 through 34: no walk however far, and projectile type 1.
TEST_F(UseItemActionTest, TargetKindThreeNeverWalks)
{
    CGameSprite* pUser = User("OSROD", 1);
    CGameSprite* pTarget = Stand(CPoint(1100, 600));
    const std::vector<int16_t> results = StepUse(*pUser, UseOn(*pTarget, "OSROD"), pTarget->GetPosition());
    ASSERT_FALSE(results.empty());
    EXPECT_EQ(results.back(), -1);
    EXPECT_EQ(pUser->GetPathRequest(), nullptr);
    EXPECT_EQ(pUser->GetPath(), nullptr);
    EXPECT_EQ(LastFired()->GetProjectileType(), 0);  // number 1
}

// The last charge applies and leaves 0; the next use of the ability fails
// with line 65 and trigger 9 naming the item, firing nothing.
TEST_F(UseItemActionTest, LastChargeThenSpent)
{
    CGameSprite* pUser = User("OSWAND", 1);
    CGameSprite* pTarget = Stand(CellsEast(pUser->GetPosition(), 2));
    StepUse(*pUser, UseOn(*pTarget), pTarget->GetPosition());
    ASSERT_EQ(pUser->GetLastActionResult(), -1);
    EXPECT_EQ(pUser->GetEquipment().m_items[kWandSlot]->GetUsageCount(0), 0);
    ASSERT_EQ(FiredCount(), 1u);

    EXPECT_EQ(StepUse(*pUser, UseOn(*pTarget), pTarget->GetPosition()), std::vector<int16_t>{-2});
    EXPECT_EQ(pUser->GetLastFeedBackKind(), 65);
    EXPECT_EQ(FiredCount(), 1u);
    bool bTrigger = false;
    for (const CMessageAddTrigger* p : Queued<CMessageAddTrigger>())
        bTrigger |= p->GetTarget() == pUser->GetId() && p->GetTrigger().GetId() == 9 &&
                    p->GetTrigger().GetString1() == "OSWAND";
    EXPECT_TRUE(bTrigger);
}

// Picks A, B, C with C the action's own target: C gets the timed use, A
// and B the ability without a charge; the list ends empty.
TEST_F(UseItemActionTest, FurtherPickedTargets)
{
    CGameSprite* pUser = User("OSPOTN", 1);
    CGameSprite* pA = Stand(CPoint(300, 300));
    CGameSprite* pB = Stand(CPoint(320, 320));
    CGameSprite* pC = Stand(CellsEast(pUser->GetPosition(), 1));
    // Picked C (the order's own target), then A and B.
    pUser->m_lstExtraTargetIds = {pC->GetId(), pA->GetId(), pB->GetId()};
    EXPECT_EQ(StepUse(*pUser, UseOn(*pC, "OSPOTN"), pC->GetPosition()), std::vector<int16_t>{-1});
    EXPECT_EQ(FiredTargets(), (std::vector<int32_t>{pC->GetId(), pA->GetId(), pB->GetId()}));
    EXPECT_TRUE(pUser->m_lstExtraTargetIds.empty());
}

// What the item lookup refuses, each with -2 and nothing fired: slot -1,
// slots beyond the inventory either way, an empty slot, string 2 compared
// exactly, a name carried nowhere, a missing ability, an inactive target
// and a barred item type (text 9382).
TEST_F(UseItemActionTest, LookupRefusals)
{
    CGameSprite* pUser = User();
    CGameSprite* pTarget = Stand(CellsEast(pUser->GetPosition(), 2));
    const struct {
        const char* pszWhat;
        const char* pszItem;
        int32_t nSlot;
        const char* pszString2;
        int32_t nAbility;
    } cases[] = {
        {"slot -1", "", -1, "", 0},
        {"slot 39", "", 39, "", 0},
        {"slot -7", "", -7, "", 0},
        {"an empty slot", "", 16, "", 0},
        {"string 2 in lower case", "", kWandSlot, "oswand", 0},
        {"string 2 of another item", "", kWandSlot, "OSROD", 0},
        {"a name not carried", "OSROD", 0, "", 0},
        {"no ability 1", "OSWAND", 0, "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        EXPECT_EQ(StepUse(*pUser, UseOn(*pTarget, c.pszItem, c.nSlot, c.pszString2, c.nAbility),
                          pTarget->GetPosition()),
                  std::vector<int16_t>{-2});
    }
    // The exact name passes.
    EXPECT_EQ(StepUse(*pUser, UseOn(*pTarget, "", kWandSlot, "OSWAND"), pTarget->GetPosition()).back(), -1);
    const size_t nFired = FiredCount();

    pTarget->SetActivityFlagB(false);
    EXPECT_EQ(StepUse(*pUser, UseOn(*pTarget), pTarget->GetPosition()), std::vector<int16_t>{-2});
    pTarget->SetActivityFlagB(true);

    CItemRestrictionByType barred;
    barred.m_nType = 0;  // the wand's type
    pUser->GetActiveStats().m_itemRestrictions6.push_back(std::move(barred));
    EXPECT_EQ(StepUse(*pUser, UseOn(*pTarget), pTarget->GetPosition()), std::vector<int16_t>{-2});
    const std::vector<const CMessageDisplayText*> texts = Queued<CMessageDisplayText>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->GetText(), 9382);
    // The point form knows no bar.
    EXPECT_EQ(StepUse(*pUser, UseAt(pTarget->GetPosition()), pTarget->GetPosition()).back(), -1);
    EXPECT_EQ(FiredCount(), nFired + 1);
    EXPECT_EQ(pUser->GetEquipment().m_items[kWandSlot]->GetUsageCount(0), 3);
}

// The item given away between steps: found again by name in its new slot,
// or, gone from the inventory, the use fails; the old item is never read.
TEST_F(UseItemActionTest, ItemLeavesItsSlotBetweenSteps)
{
    for (bool bKeptElsewhere : {true, false}) {
        SCOPED_TRACE(bKeptElsewhere);
        CGameSprite* pUser = User();
        CGameSprite* pTarget = Stand(CellsEast(pUser->GetPosition(), 2));
        pUser->SetFacing(pUser->GetDirectionTo(pTarget->GetPosition()));
        pUser->SetCastingTimer(-1);
        pUser->SetCurrentAction(UseOn(*pTarget));
        for (int n = 0; n < 5; n++)
            pUser->StepCurrentAction(false);
        ASSERT_EQ(pUser->GetUseItemSlot(), kWandSlot);
        delete pUser->GetEquipment().m_items[kWandSlot];
        pUser->GetEquipment().m_items[kWandSlot] = nullptr;
        if (bKeptElsewhere)
            pUser->GetEquipment().m_items[22] = NewItem("OSWAND", 2);
        const std::vector<int16_t> results = StepOn(*pUser, 34);
        ASSERT_FALSE(results.empty());
        EXPECT_EQ(results.back(), bKeptElsewhere ? -1 : -2);
        if (bKeptElsewhere) {
            EXPECT_EQ(pUser->GetUseItemSlot(), 22);
            EXPECT_EQ(pUser->GetEquipment().m_items[22]->GetUsageCount(0), 1);
        }
        RunMessages();
        pUser->RemoveFromArea();
        pTarget->RemoveFromArea();
    }
}

// At a point: engaged at once, range-tested even for target kind 3 (the
// rod walks towards a far point), the ability's own projectile, no second
// id, and the further points get the ability.
TEST_F(UseItemPointTest, AimedAtAPoint)
{
    CGameSprite* pUser = User("OSROD", 3);
    const CPoint far(1100, 600);
    pUser->SetFacing(pUser->GetDirectionTo(far));
    pUser->SetCastingTimer(-1);
    pUser->SetCurrentAction(UseAt(far, "OSROD"));
    pUser->StepCurrentAction(false);
    EXPECT_EQ(pUser->GetLastActionResult(), 1);
    EXPECT_EQ(pUser->GetCastingTimer(), -1);  // walking, not claimed
    EXPECT_TRUE(pUser->GetPathRequest() != nullptr || pUser->GetPath() != nullptr);
    RunMessages();
    pUser->RemoveFromArea();

    CGameSprite* pNear = User("OSROD", 3, kWandSlot, CPoint(400, 300));
    const CPoint pt = CellsEast(pNear->GetPosition(), 2);
    pNear->m_lstExtraTargetPoints = {pt, CPoint(500, 500), CPoint(520, 500)};
    const std::vector<int16_t> results = StepUse(*pNear, UseAt(pt, "OSROD"), pt);
    ASSERT_EQ(results.size(), 21u);
    EXPECT_EQ(results.back(), -1);
    ASSERT_EQ(FiredCount(), 3u);
    const fired_shots::CFiredShot own = Fired()[0];
    EXPECT_EQ(own.GetProjectileType(), 4);  // number 5
    EXPECT_EQ(own.GetFiredTarget(), -1);
    EXPECT_EQ(own.GetFiredPoint(), pt);
    EXPECT_TRUE(own.GetCarriedEffects().empty());  // the plain projectile at a point reaches nobody
    EXPECT_TRUE(pNear->m_lstExtraTargetPoints.empty());
}

// Facing away from the point: engaged at once, one turn answering 0.
TEST_F(UseItemPointTest, TurnsTowardsThePoint)
{
    CGameSprite* pUser = User();
    const CPoint pt = CellsEast(pUser->GetPosition(), 2);
    pUser->SetFacing(uint16_t((pUser->GetDirectionTo(pt) + 8) % 16));
    pUser->SetCastingTimer(-1);
    pUser->SetCurrentAction(UseAt(pt));
    pUser->StepCurrentAction(false);
    EXPECT_EQ(pUser->GetLastActionResult(), 0);
    EXPECT_TRUE(pUser->GetActionEngaged());
    EXPECT_EQ(pUser->GetCastingTimer(), -1);
    RunMessages();
    const std::vector<int16_t> results = StepOn(*pUser, 97);
    EXPECT_EQ(std::count(results.begin(), results.end(), int16_t(0)), 0);
    EXPECT_EQ(results.back(), -1);
    EXPECT_EQ(SequencesTo(pUser->GetId()), std::vector<uint8_t>{55});
}

}  // namespace
