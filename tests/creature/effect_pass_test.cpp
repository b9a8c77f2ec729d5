// The effect pass of a creature built in a running game with rule tables
// and a driven world clock: when a pass runs, re-entry, regeneration,
// encumbrance, the actions forced by states, the effect visuals; and the
// intake of effects: which list, refusal, action targets with their marker
// counts and the sight of enemies.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ScreenBase.h"
#include "area/GameArea.h"
#include "area/SelectionGroup.h"
#include "area/area_writer.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "creature/SpriteEffectPass.h"
#include "creature/itm_writer.h"
#include "effects/GameEffect.h"
#include "effects/GameEffectClasses.h"
#include "game/GameMode.h"
#include "game/ObjectTable.h"
#include "game/TimerWorld.h"
#include "game/game_fixture.h"
#include "messages/CreatureMessages.h"
#include "messages/ObjectMessageHandler.h"
#include "multiplayer/Network.h"
#include "projectile/VEFObject.h"
#include "resource/2DArray.h"
#include "resource/Res.h"
#include "script/VariableTable.h"
#include "screens/world/ScreenWorld.h"
#include "ui/GameButtonArray.h"
#include "ui/UIControl.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "projectile/visual_fixture.h"

namespace {

constexpr uint32_t kPassStatePanic = 0x4;
constexpr uint32_t kPassStateBerserk = 0x2;

// A permanent effect that counts its applications and runs a step of the
// test's own on each.
class CPassProbeEffect : public CGameEffect {
public:
    using CApply = std::function<void(CGameSprite&, int)>;
    CPassProbeEffect(std::shared_ptr<int> pCount, CApply apply, uint16_t nTiming = 1)
        : m_pCount(std::move(pCount)), m_apply(std::move(apply))
    {
        SetTiming(nTiming);
        GetRecord().m_nOpcode = 999;
    }
    int32_t ApplyEffect(CGameSprite& target) override
    {
        ++*m_pCount;
        if (m_apply)
            m_apply(target, *m_pCount);
        return 1;
    }

private:
    std::shared_ptr<int> m_pCount;
    CApply m_apply;
};

class EffectPassFixture : public VisGameTest {
protected:
    void SetUp() override
    {
        VisGameTest::SetUp();
        // Regeneration interval (column 3) by constitution row: 10 never,
        // 11 every 6 seconds.
        std::string hpcon = "2DA V1.0\n0\n   WARRIOR OTHER MIN_ROLL REGEN FATIGUE\n";
        for (int c = 1; c <= 25; c++)
            hpcon += std::to_string(c) + " 0 0 0 " + (c == 11 ? "6" : "0") + " 0\n";
        WriteOverride("HPCONBon.2da", hpcon);
        // Strength 10 may carry 100.
        std::string strmod = "2DA V1.0\n0\n   TO_HIT DAMAGE BEND WEIGHT\n";
        for (int s = 0; s <= 25; s++)
            strmod += std::to_string(s) + " 0 0 0 100\n";
        WriteOverride("STRMOD.2da", strmod);
        WriteOverride("STRMODEX.2da", "2DA V1.0\n0\n   TO_HIT DAMAGE BEND WEIGHT\n0 0 0 0 0\n");
        // Intoxication 1 takes 50 from morale, 2 gives 50; luck unchanged.
        WriteOverride("INTOXMOD.2da", "2DA V1.0\n0\n   LUCK MORALE\n0 0 0\n1 0 -50\n2 0 50\n");
        for (uint32_t w : {100u, 101u, 121u}) {
            itm_writer::Item item;
            item.weight = w;
            const itm_writer::Bytes bytes = itm_writer::Write(item);
            WriteOverride("OSWT" + std::to_string(w) + ".itm", std::string(bytes.begin(), bytes.end()));
        }
        Start();
        m_pGame->GetWorldTimer().SetGameTime(1000);
    }

    // Built in the game; the object table owns it.
    static CGameSprite* Build(uint8_t nCon = 10, int16_t nHitPoints = 10, uint32_t dwState = 0)
    {
        cre_writer::Creature c;
        c.abilities[5] = nCon;
        c.hitPoints = nHitPoints;
        c.maxHitPoints = 20;
        c.state = dwState;
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()));
        EXPECT_TRUE(pSprite->IsBuilt());
        return pSprite;
    }

    // The first pass done: the initial evaluation is over.
    static CGameSprite* BuildSettled(uint8_t nCon = 10, int16_t nHitPoints = 10)
    {
        CGameSprite* pSprite = Build(nCon, nHitPoints);
        pSprite->ProcessEffectList();
        EXPECT_FALSE(pSprite->GetInitialEvaluation());
        return pSprite;
    }

    // The subtypes of the queued messages, oldest first; the queue is
    // then emptied.
    std::vector<std::pair<int, int>> TakeVisualMessages()
    {
        std::vector<std::pair<int, int>> out;
        CObjectMessageHandler& handler = m_pApp->GetObjectMessageHandler();
        for (int n = 0; n < handler.GetQueuedCount(); n++)
            if (auto* p = dynamic_cast<const CMessageSetEffectVisual*>(handler.GetQueued(n)))
                out.emplace_back(p->GetKind(), p->GetFlag());
        return out;
    }
};

// ---- when a pass runs

using EffectPassGateTest = EffectPassFixture;

TEST_F(EffectPassGateTest, TimedWorkRunsOnOneStepInFifteenByObjectId)
{
    CGameSprite* pA = BuildSettled();
    CGameSprite* pB = BuildSettled();
    for (uint32_t nStep = 0; nStep < 45; nStep++) {
        m_pGame->GetWorldTimer().SetGameTime(2000 + nStep);
        for (CGameSprite* p : {pA, pB}) {
            p->SetAIStepCount(nStep);
            p->ProcessEffectList();
            // Interval 0 moves the regeneration time to now on each pass
            // that does the timed work.
            const bool bDue = nStep % 15 == uint32_t(p->GetId()) % 15;
            EXPECT_EQ(p->GetRegenerationTime() == 2000 + nStep, bDue) << nStep << " id " << p->GetId();
        }
    }
}

TEST_F(EffectPassGateTest, CopyRunElsewhereAnswersZeroAndStaysUnchanged)
{
    CGameSprite* pSprite = Build();
    OpenSession(1);
    pSprite->SetControllingPlayer(101);
    m_pGame->SetLoadingGame(1);  // a load: still not this machine's, it is no host
    EXPECT_EQ(pSprite->ProcessEffectList(), 0u);
    EXPECT_TRUE(pSprite->GetInitialEvaluation());
    EXPECT_FALSE(pSprite->GetEffectsApplied());
    m_pGame->SetLoadingGame(0);
}

TEST_F(EffectPassGateTest, RebuildWritesTheTurnUndeadLevelOfClassSixOrThePriestPart)
{
    struct Case {
        uint8_t nClass;
        uint8_t nLevel;
        int32_t nTurnLevel;
    };
    // Class 6 turns two levels late and never below 0; class 3 turns at its
    // priest level; class 2 has no priest part.
    for (const Case& c : {Case{6, 5, 3}, Case{6, 1, 0}, Case{3, 4, 4}, Case{2, 7, 0}}) {
        cre_writer::Creature rec;
        rec.klass = c.nClass;
        rec.levels[0] = c.nLevel;
        std::vector<uint8_t> bytes = cre_writer::Write(rec);
        auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()));
        pSprite->ProcessEffectList();
        EXPECT_EQ(pSprite->GetDerivedStats().GetStat(55), c.nTurnLevel) << int(c.nClass) << " " << int(c.nLevel);
    }
}

TEST_F(EffectPassGateTest, RebuildRefreshesTheActionBarOfTheOneSelectedPartyMember)
{
    CGameSprite* pMember = BuildSettled();
    CGameSprite* pOther = BuildSettled();
    for (CGameSprite* p : {pMember, pOther})
        ASSERT_TRUE(m_pGame->AddCharacterToParty(p->GetId(), -1));
    CSelectionGroup& group = m_pGame->GetSelectionGroup();
    group.RemoveAll();
    pOther->Unselect();
    pMember->Select();
    group.AddMember(pMember->GetId());
    m_pGame->GetGameMode().m_nMode = CGameMode::kModeNone;
    CGameButtonArray& bar = m_pGame->GetButtonArray();
    const auto rebuilt = [&](CGameSprite* p) {
        const uint32_t nBefore = bar.GetButtonUpdateCount();
        p->SetEvaluateEffects(true);
        p->ProcessEffectList();
        return bar.GetButtonUpdateCount() - nBefore;
    };
    EXPECT_EQ(rebuilt(pMember), 1u);
    EXPECT_EQ(rebuilt(pOther), 0u);  // not selected
    m_pGame->GetGameMode().m_nMode = CGameMode::kModeDialog;
    EXPECT_EQ(rebuilt(pMember), 0u);
    m_pGame->GetGameMode().m_nMode = CGameMode::kModeNone;
    pOther->Select();
    group.AddMember(pOther->GetId());
    EXPECT_EQ(rebuilt(pMember), 0u);  // a group has a bar of its own
}

// ---- re-entry and rounds

using EffectPassReentryTest = EffectPassFixture;

TEST_F(EffectPassReentryTest, CallsDuringAPassGiveThatManyMorePassesAtMostFive)
{
    struct Case {
        int nCalls;
        int nApplies;
    };
    for (const Case& c : {Case{1, 2}, Case{5, 6}, Case{6, 6}}) {
        CGameSprite* pSprite = Build();
        auto pCount = std::make_shared<int>(0);
        std::vector<uint32_t> inner;
        pSprite->GetTimedEffectList().AddEffect(new CPassProbeEffect(pCount, [&](CGameSprite& s, int n) {
            s.SetEvaluateEffects(true);  // every pass rebuilds
            if (n == 1)
                for (int i = 0; i < c.nCalls; i++)
                    inner.push_back(s.ProcessEffectList());
        }));
        EXPECT_EQ(pSprite->ProcessEffectList(), 1u);
        EXPECT_EQ(*pCount, c.nApplies) << c.nCalls << " calls";
        EXPECT_EQ(inner, std::vector<uint32_t>(size_t(c.nCalls), 1u));
        EXPECT_TRUE(pSprite->GetStatsReady());
        EXPECT_EQ(pSprite->GetPendingPasses(), 0);
        pSprite->GetTimedEffectList().RemoveAll();  // its step refers to this round's locals
    }
}

TEST_F(EffectPassReentryTest, ActiveStatsAreThePreviousBlockWhileAPassRuns)
{
    CGameSprite* pSprite = BuildSettled();
    auto pCount = std::make_shared<int>(0);
    bool bSawPrevious = false;
    pSprite->GetTimedEffectList().AddEffect(new CPassProbeEffect(pCount, [&](CGameSprite& s, int) {
        bSawPrevious = &s.GetActiveStats() == &s.GetTempStats();
    }));
    pSprite->SetEvaluateEffects(true);
    pSprite->ProcessEffectList();
    EXPECT_TRUE(bSawPrevious);
    EXPECT_EQ(&pSprite->GetActiveStats(), &pSprite->GetDerivedStats());
    pSprite->GetTimedEffectList().RemoveAll();
}

// Each pass reads, as the previous block, what the pass before it built;
// and an effect applied at once that runs a whole pass inside its apply
// still holds the current block afterwards.
TEST_F(EffectPassReentryTest, ThePreviousBlockIsTheLastPassesAndAnImmediateApplyKeepsItsBlock)
{
    CGameSprite* pSprite = BuildSettled();
    auto pCount = std::make_shared<int>(0);
    std::vector<uint32_t> previous;
    pSprite->GetTimedEffectList().AddEffect(new CPassProbeEffect(pCount, [&](CGameSprite& s, int n) {
        previous.push_back(s.GetTempStats().m_xpValue);
        s.GetDerivedStats().m_xpValue = uint32_t(100 * n);
    }));
    for (int i = 0; i < 3; i++) {
        pSprite->SetEvaluateEffects(true);
        pSprite->ProcessEffectList();
    }
    ASSERT_EQ(previous.size(), 3u);
    EXPECT_EQ(std::vector<uint32_t>(previous.begin() + 1, previous.end()), (std::vector<uint32_t>{100, 200}));
    EXPECT_EQ(pSprite->GetDerivedStats().m_xpValue, 300u);
    pSprite->GetTimedEffectList().RemoveAll();

    auto pNowCount = std::make_shared<int>(0);
    bool bSameBlock = false;
    pSprite->AddEffect(new CPassProbeEffect(pNowCount,
                                            [&](CGameSprite& s, int n) {
                                                if (n != 1)
                                                    return;
                                                CDerivedStats& held = s.GetDerivedStats();
                                                s.SetEvaluateEffects(true);
                                                s.ProcessEffectList();
                                                bSameBlock = &held == &s.GetDerivedStats();
                                            }),
                       CGameSprite::kListTimed, 1, 1);
    EXPECT_TRUE(bSameBlock);
    pSprite->GetTimedEffectList().RemoveAll();
}

TEST_F(EffectPassReentryTest, EffectAskingForRoundsForeverStopsAfterSixteen)
{
    CGameSprite* pSprite = BuildSettled();
    auto pCount = std::make_shared<int>(0);
    auto* pProbe = new CPassProbeEffect(pCount, nullptr);
    pSprite->GetTimedEffectList().AddEffect(pProbe);
    // Rebuild rounds: an effect that changed the base record asks for one
    // more; this one asks every time.
    struct CForever : CPassProbeEffect {
        using CPassProbeEffect::CPassProbeEffect;
        int32_t ApplyEffect(CGameSprite& t) override
        {
            SetRebuildRequest(true);
            return CPassProbeEffect::ApplyEffect(t);
        }
    };
    auto pForever = std::make_shared<int>(0);
    pSprite->GetEquippedEffectList().AddEffect(new CForever(pForever, nullptr));
    pSprite->SetEvaluateEffects(true);
    EXPECT_EQ(pSprite->ProcessEffectList(), 1u);
    EXPECT_EQ(*pForever, CGameSprite::kMaxRebuildRounds);
    EXPECT_EQ(*pCount, CGameSprite::kMaxRebuildRounds);
    EXPECT_TRUE(pSprite->GetStatsReady());
}

TEST_F(EffectPassReentryTest, PermanentArmourClassAsksForOneMoreRound)
{
    CGameSprite* pSprite = BuildSettled();
    const int16_t nBase = pSprite->GetBaseStats().m_armorClass;
    CItemEffectRecord record;
    InitItemEffect(record, 0);
    record.m_nParam1 = 2;
    record.m_nTiming = 1;  // permanent: into the record once
    pSprite->AddEffect(CGameEffect::DecodeEffect(record, CPoint(-1, -1), -1, CPoint(-1, -1), -1), 1, 0, 0);
    InitItemEffect(record, 0);
    record.m_nParam1 = 3;
    record.m_nTiming = 2;  // while worn: into the bonus block on every build
    pSprite->AddEffect(CGameEffect::DecodeEffect(record, CPoint(-1, -1), -1, CPoint(-1, -1), -1), 1, 0, 0);
    pSprite->ProcessEffectList();
    EXPECT_EQ(pSprite->GetBaseStats().m_armorClass, nBase - 2);
    EXPECT_EQ(pSprite->GetDerivedStats().m_armorClass, nBase - 2 - 3);
    EXPECT_EQ(pSprite->GetTimedEffectList().size(), 0u);  // done once written
    EXPECT_EQ(pSprite->GetEquippedEffectList().size(), 1u);
}

// ---- regeneration

using RegenerationTest = EffectPassFixture;

TEST_F(RegenerationTest, IntervalFromConstitutionHealsWholeStepsSinceTheLast)
{
    struct Case {
        uint8_t nCon;
        int16_t nHealed;
    };
    for (const Case& c : {Case{10, 0}, Case{11, 2}}) {
        CGameSprite* pSprite = Build(c.nCon, 5);
        pSprite->SetRegenerationTime(1000);
        pSprite->ProcessEffectList();  // no whole step yet
        EXPECT_EQ(pSprite->GetHitPoints(), 5);
        m_pGame->GetWorldTimer().StartTime();
        m_pGame->GetWorldTimer().SetGameTime(1200);  // 200 ticks: (200 / 6) / 15 = 2
        pSprite->SetEvaluateEffects(true);
        pSprite->ProcessEffectList();
        EXPECT_EQ(pSprite->GetHitPoints(), 5 + c.nHealed) << int(c.nCon);
        EXPECT_EQ(pSprite->GetRegenerationTime(), 1200u);
        EXPECT_EQ(pSprite->GetTimedEffectList().size(), 0u);  // the heal ended on its first application
        m_pGame->GetWorldTimer().StopTime();
        m_pGame->GetWorldTimer().SetGameTime(1000);
    }
}

// The pass keeps its last reading of a rule cell; a table loaded again, or
// one destroyed, makes it read the cell afresh.
TEST_F(RegenerationTest, KeptRuleCellReadingFollowsTableLoads)
{
    CRuleCellMemo interval("HPCONBon", 3);
    EXPECT_EQ(interval.Read(10), 6);  // constitution 11
    EXPECT_EQ(interval.Read(9), 0);
    EXPECT_EQ(interval.Read(9), 0);
    // The rules' own table loaded again, from a resource whose column 3 is
    // 100 on every row.
    auto* pTable = const_cast<C2DArray*>(m_pGame->GetRules().FindTable("HPCONBon"));
    ASSERT_NE(pTable, nullptr);
    CResRef other;
    other = "STRMOD";
    pTable->Load(other);
    EXPECT_EQ(interval.Read(9), 100);

    const uint64_t nBefore = C2DArray::GetContentGeneration();
    { C2DArray scratch; }
    EXPECT_NE(C2DArray::GetContentGeneration(), nBefore) << "a table destroyed";
}

TEST_F(RegenerationTest, PassingTimeHealRaisesToTheMaximumOnly)
{
    CGameSprite* pSprite = BuildSettled(10, 5);
    auto* pHeal = new CGameEffectHeal();
    pHeal->SetParam1(0x7FFFFFFF);
    pSprite->AddEffect(pHeal, 1, 1, 1);
    EXPECT_EQ(pSprite->GetHitPoints(), 20);
}

TEST_F(RegenerationTest, HealRollsItsDiceRaisesOnlyWithItsFlagAndCures)
{
    const auto heal = [](uint32_t nAmount, uint32_t nFlagsAndMode, uint32_t nDice) {
        CItemEffectRecord record;
        InitItemEffect(record, 17);
        record.m_nParam1 = nAmount;
        record.m_nParam2 = nFlagsAndMode;
        record.m_nDiceCount = nDice;
        record.m_nDiceSize = 1;  // each die gives 1 at luck 0
        return CGameEffect::DecodeEffect(record, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
    };
    CGameSprite* pSprite = BuildSettled(10, 5);
    pSprite->AddEffect(heal(3, 0, 2), 1, 1, 1);
    EXPECT_EQ(pSprite->GetHitPoints(), 10);

    // Dead: nothing without the raise flag.
    CGameSprite* pDead = BuildSettled(10, 0);
    pDead->AddEffect(heal(5, 0, 0), 1, 1, 1);
    EXPECT_EQ(pDead->GetHitPoints(), 0);

    // The cure takes timed effects but the permanent ones, and poison.
    CGameSprite* pPoisoned = BuildSettled(10, 5);
    auto pCount = std::make_shared<int>(0);
    pPoisoned->GetTimedEffectList().AddEffect(new CPassProbeEffect(pCount, nullptr, 0));
    pPoisoned->GetTimedEffectList().AddEffect(new CPassProbeEffect(pCount, nullptr, 9));
    pPoisoned->GetBaseStats().m_generalState |= 0x4000;
    pPoisoned->AddEffect(heal(1, 0x20000, 0), 1, 1, 1);
    EXPECT_EQ(pPoisoned->GetHitPoints(), 6);
    ASSERT_EQ(pPoisoned->GetTimedEffectList().size(), 1u);
    EXPECT_EQ(pPoisoned->GetTimedEffectList().front()->GetTimingMode(), 9);
    EXPECT_EQ(pPoisoned->GetBaseStats().m_generalState & 0x4000, 0u);
    pPoisoned->GetTimedEffectList().RemoveAll();
}

// ---- intoxication

using IntoxicationTest = EffectPassFixture;

// The morale byte the intoxication table changes is held to 0..20: a
// negative cell that takes it below 0 leaves 0, never a wrapped 255.
TEST_F(IntoxicationTest, MoraleLowClamp)
{
    struct Case {
        uint8_t nIntoxication, nMorale, nAfter;
    };
    for (const Case& c : {Case{1, 10, 0}, Case{2, 10, 20}, Case{1, 60, 10}}) {
        cre_writer::Creature creature;
        std::vector<uint8_t> bytes = cre_writer::Write(creature);
        bytes[0x6C] = c.nIntoxication;
        bytes[0x23F] = c.nMorale;
        auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()));
        ASSERT_TRUE(pSprite->IsBuilt());
        pSprite->ProcessEffectList();
        EXPECT_EQ(pSprite->GetBaseStats().m_morale, c.nAfter) << int(c.nIntoxication) << " " << int(c.nMorale);
    }
}

// ---- encumbrance

using EncumbranceTest = EffectPassFixture;

TEST_F(EncumbranceTest, AllowanceOneMoreAndPastTheFifthOverGiveSpeedAndStat71)
{
    struct Case {
        uint32_t nWeight;
        int nSpeedShare;  // 2 full, 1 half, 0 stopped
        int32_t nStat71;
    };
    for (const Case& c : {Case{100, 2, 0}, Case{101, 1, 1}, Case{121, 0, 2}}) {
        CGameSprite* pSprite = Build();
        ASSERT_TRUE(m_pGame->AddCharacterToParty(pSprite->GetId(), -1));
        CResRef name;
        name = ("OSWT" + std::to_string(c.nWeight)).c_str();
        pSprite->GetEquipment().m_items[18] = new CItem(name, 0, 0, 0, 0, 0);
        EXPECT_EQ(pSprite->GetInventoryWeight(), c.nWeight);
        pSprite->ProcessEffectList();
        const int nDefault = pSprite->GetAnimation().GetMoveScaleDefault();
        EXPECT_GT(nDefault, 0);
        EXPECT_EQ(pSprite->GetAnimation().GetMoveScale(), nDefault * c.nSpeedShare / 2) << c.nWeight;
        EXPECT_EQ(pSprite->GetDerivedStats().GetStat(71), c.nStat71) << c.nWeight;
    }
}

// ---- portraits

using EffectPassPortraitTest = EffectPassFixture;

TEST_F(EffectPassPortraitTest, RebuildAndDamageRedrawOnlyAPartyMembersPortrait)
{
    CScreenBase* pWorld = m_pApp->GetWorldScreen();
    auto* pPanel = new CUIPanel(pWorld->GetManager(), CScreenBase::kPortraitPanel, CPoint(900, 40), CSize(60, 500));
    for (uint32_t i = 0; i < 6; i++)
        pPanel->AddControl(new CUIControlBase(pPanel, i));
    pWorld->GetManager()->AddPanel(pPanel);
    m_pApp->SelectEngine(pWorld);
    const auto redraws = [&]() { return pPanel->GetControl(1)->GetInvalidateCount(); };

    CGameSprite* pStranger = Build();
    pStranger->ProcessEffectList();
    pStranger->SetSequence(4);
    EXPECT_EQ(redraws() + pPanel->GetControl(0)->GetInvalidateCount(), 0);

    ASSERT_TRUE(m_pGame->AddCharacterToParty(Build()->GetId(), -1));
    CGameSprite* pMember = Build();
    ASSERT_TRUE(m_pGame->AddCharacterToParty(pMember->GetId(), -1));
    const int32_t nBefore = redraws();
    // The icons are rebuilt, and the screen hears of the change after.
    pMember->ProcessEffectList();
    EXPECT_EQ(redraws(), nBefore + 2);
    pMember->SetSequence(4);
    EXPECT_EQ(redraws(), nBefore + 3);
}

// ---- actions forced by states

using StateForcedActionTest = EffectPassFixture;

TEST_F(StateForcedActionTest, PanicLeftWithBrokenMoraleKeepsItsQueue)
{
    for (const bool bBroken : {true, false}) {
        CGameSprite* pSprite = BuildSettled();
        auto pCount = std::make_shared<int>(0);
        pSprite->GetTimedEffectList().AddEffect(new CPassProbeEffect(pCount, [](CGameSprite& s, int) {
            s.GetDerivedStats().m_generalState |= kPassStatePanic;
        }));
        pSprite->SetEvaluateEffects(true);
        pSprite->ProcessEffectList();
        ASSERT_GE(pSprite->GetQueueLength(), 1);
        EXPECT_EQ(pSprite->GetQueuedAction(0).GetActionId(), 24);  // panic runs about
        pSprite->GetTimedEffectList().RemoveAll();
        pSprite->AddAction(CScriptAction(83, CObjectSpecifier(), 5, 0, 0));
        pSprite->SetMoraleFailure(bBroken ? 1 : 0);
        pSprite->SetEvaluateEffects(true);
        pSprite->ProcessEffectList();
        if (bBroken) {
            EXPECT_EQ(pSprite->GetQueueLength(), 2);
        } else {
            // The queue goes and the next action (none is left) becomes current.
            EXPECT_EQ(pSprite->GetQueueLength(), 0);
            EXPECT_NE(pSprite->GetCurrentAction().GetActionId(), 24);
        }
    }
}

TEST_F(StateForcedActionTest, ScriptedSequenceTakesTheStatesThatTakeTheWill)
{
    CGameSprite* pSprite = BuildSettled();
    auto pCount = std::make_shared<int>(0);
    pSprite->GetTimedEffectList().AddEffect(new CPassProbeEffect(pCount, [](CGameSprite& s, int) {
        s.GetDerivedStats().m_generalState |= kPassStatePanic | 0x1 | 0x4000;
    }));
    m_pGame->GetGameMode().m_nSequenceCountdown = 1;
    pSprite->SetEvaluateEffects(true);
    pSprite->ProcessEffectList();
    // Panic and sleep go before the forced actions look; poison stays.
    EXPECT_EQ(pSprite->GetDerivedStats().m_generalState & (kPassStatePanic | 0x1 | 0x4000), 0x4000u);
    EXPECT_TRUE(pSprite->IsSequenceReset());
    EXPECT_EQ(pSprite->GetQueueLength(), 0);
    m_pGame->GetGameMode().m_nSequenceCountdown = 0;
    pSprite->SetEvaluateEffects(true);
    pSprite->ProcessEffectList();
    EXPECT_FALSE(pSprite->IsSequenceReset());
    EXPECT_TRUE(pSprite->IsStateMessagePending());
    ASSERT_GE(pSprite->GetQueueLength(), 1);
    EXPECT_EQ(pSprite->GetQueuedAction(0).GetActionId(), 24);
    pSprite->GetTimedEffectList().RemoveAll();
}

TEST_F(StateForcedActionTest, BerserkWithAnEnemyInSightAttacksTheNearest)
{
    CGameSprite* pSprite = BuildSettled();
    auto pCount = std::make_shared<int>(0);
    pSprite->GetTimedEffectList().AddEffect(new CPassProbeEffect(pCount, [](CGameSprite& s, int) {
        s.GetDerivedStats().m_generalState |= kPassStateBerserk;
    }));
    pSprite->SetPathNodes({1, 2, 3});
    pSprite->SetEnemyInSight(true);
    pSprite->SetEvaluateEffects(true);
    pSprite->ProcessEffectList();
    ASSERT_GE(pSprite->GetQueueLength(), 1);
    EXPECT_EQ(pSprite->GetQueuedAction(0).GetActionId(), 124);
    EXPECT_EQ(pSprite->GetQueuedAction(0).GetInt1(), 0x7FFFFFFF);
    EXPECT_TRUE(pSprite->GetPathNodes().empty());
}

// ---- effect visuals

using EffectVisualSyncTest = EffectPassFixture;

// An empty 640 x 480 area in the game's slot 1, for visuals to stand in;
// null when it does not load.
CGameArea* AddGlowArea(CVisGame& game)
{
    area_writer::Area map;
    map.header.Ref(0x08, "OSGLOW").U16(0x10, 640).U16(0x12, 480);
    const area_writer::Bytes bytes = area_writer::Write(map);
    auto* pArea = new CGameArea(1);
    if (!pArea->LoadFromData(bytes.data(), uint32_t(bytes.size()))) {
        delete pArea;
        return nullptr;
    }
    game.SetArea(1, pArea);
    return pArea;
}

TEST_F(EffectVisualSyncTest, ShownVisualsWhoseStateEndedAreSwitchedOffEverywhere)
{
    CGameSprite* pSprite = BuildSettled();
    auto pCount = std::make_shared<int>(0);
    // Flag A is kept by its state bit; flag B and the sanctuary overlay
    // (kind 4) lost theirs.
    pSprite->GetTimedEffectList().AddEffect(new CPassProbeEffect(pCount, [](CGameSprite& s, int) {
        s.GetDerivedStats().m_generalState |= 0x20000000;
    }));
    pSprite->SetVisualFlag(0, true);
    pSprite->SetVisualFlag(1, true);
    pSprite->SetOverlayShown(0, true);
    m_pApp->GetObjectMessageHandler().FlushQueue();
    pSprite->SetEvaluateEffects(true);
    pSprite->ProcessEffectList();
    EXPECT_EQ(TakeVisualMessages(), (std::vector<std::pair<int, int>>{{3, 0}, {4, 0}}));
    m_pApp->GetObjectMessageHandler().Update();
    EXPECT_TRUE(pSprite->GetVisualFlag(0));
    EXPECT_FALSE(pSprite->GetVisualFlag(1));
    EXPECT_EQ(pSprite->GetOverlayShown0(), 0);
}

TEST_F(EffectVisualSyncTest, AttachedVisualPartsAreMarkedToGoUnlessARebuildRenewsThem)
{
    CGameArea* pArea = AddGlowArea(*m_pGame);
    ASSERT_NE(pArea, nullptr);
    ASSERT_TRUE(visual_fixture::WriteVisualAnimation("OSHALO"));
    CResRef name;
    name = "OSHALO";
    CVEFObject* pVisual = CVEFObject::CreateAt(name, pArea, CPoint(50, 50), -1, CPoint(-1, -1), 0, false, -1);
    ASSERT_NE(pVisual, nullptr);
    std::vector<CVEFVidCell*> cells;
    for (const char* pszCell : {"OSHALO", "OSHALO2"}) {
        CResRef cellName;
        cellName = pszCell;
        auto* pCell = new CVEFVidCell(cellName);
        ASSERT_TRUE(pCell->AddToArea(pArea, CPoint(50, 50), 0, CVEFObject::kEffectList, 0));
        pVisual->AppendComponent(pCell->GetId());
        cells.push_back(pCell);
    }
    pVisual->SetKeep(true);
    pVisual->KeepComponents();

    for (const bool bRenewed : {false, true}) {
        CGameSprite* pSprite = BuildSettled();
        pSprite->SetVisualEffectId(pVisual->GetId());
        auto pCount = std::make_shared<int>(0);
        pSprite->GetTimedEffectList().AddEffect(new CPassProbeEffect(pCount, [&](CGameSprite&, int) {
            if (bRenewed)
                pVisual->SetKeep(true);
        }));
        pSprite->SetEvaluateEffects(true);
        pSprite->ProcessEffectList();
        EXPECT_EQ(pVisual->GetKeep(), bRenewed);
        for (const CVEFVidCell* pCell : cells) {
            EXPECT_NE(pCell->GetComponentFlags() & CVEFVidCell::kComponentExpiring, 0u);
            EXPECT_EQ(pCell->GetKeep(), bRenewed);
        }
        pSprite->GetTimedEffectList().RemoveAll();
        pSprite->SetVisualEffectId(-1);
    }
    // An id that no longer resolves is passed over.
    CGameSprite* pSprite = BuildSettled();
    pSprite->SetVisualEffectId(0x7FFF0001);
    pSprite->SetEvaluateEffects(true);
    EXPECT_EQ(pSprite->ProcessEffectList(), 1u);
}

TEST_F(EffectVisualSyncTest, ProtectiveGlowsFollowTheirListsAndPassOverTheDead)
{
    std::vector<uint8_t> vvc(0x9C, 0);
    std::memcpy(vvc.data() + 8, "OSGLOW", 6);
    for (const char* pszGlow : {"SPTURNI2", "SPMAGGLO"})
        ASSERT_TRUE(WriteResourceFile("override", pszGlow, RES_TYPE_VVC, vvc.data(), uint32_t(vvc.size())));
    CGameArea* pArea = AddGlowArea(*m_pGame);
    ASSERT_NE(pArea, nullptr);

    struct CCase {
        const char* pszWhat;
        std::function<void(CDerivedStats&)> grant;
        std::vector<std::string> glows;
    };
    const CCase cases[] = {
        {"nothing turns or shields", [](CDerivedStats&) {}, {}},
        {"a turning list", [](CDerivedStats& d) { d.m_values197.push_back(7); }, {"SPTURNI2"}},
        {"a turning statistic", [](CDerivedStats& d) { d.m_stat189 = 1; }, {"SPTURNI2"}},
        {"a shielding list", [](CDerivedStats& d) { d.m_values204.push_back(3); }, {"SPMAGGLO"}},
        {"a shielding level pair", [](CDerivedStats& d) { d.m_spellLevelE[4].m_nFirst = 1; }, {"SPMAGGLO"}},
        {"both", [](CDerivedStats& d) { d.m_pairs228.push_back({}), d.m_pairs223.push_back({}); },
         {"SPTURNI2", "SPMAGGLO"}},
        {"both on the dead",
         [](CDerivedStats& d) {
             d.m_values197.push_back(7), d.m_values204.push_back(3);
             d.m_generalState |= CGameSprite::kStateDead;
         },
         {}},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        CGameSprite* pSprite = BuildSettled();
        pSprite->AddToArea(pArea, CPoint(100, 100), 0, 0);
        pArea->AdoptActor(pSprite);
        auto pCount = std::make_shared<int>(0);
        pSprite->GetTimedEffectList().AddEffect(
            new CPassProbeEffect(pCount, [&c](CGameSprite& s, int) { c.grant(s.GetDerivedStats()); }));
        pSprite->SetEvaluateEffects(true);
        pSprite->ProcessEffectList();
        std::vector<std::string> glows;
        CGameObject* pObject = nullptr;
        if (pSprite->GetVisualEffectId() != -1 && CObjectTable::GetObject(pSprite->GetVisualEffectId(), pObject) == 0)
            for (int32_t nCell : static_cast<CVEFObject*>(pObject)->GetComponents()) {
                CGameObject* pCell = nullptr;
                ASSERT_EQ(CObjectTable::GetObject(nCell, pCell), 0);
                glows.emplace_back(static_cast<const char*>(
                    static_cast<CVEFVidCell*>(pCell)->GetResRef().GetResRefStr()));
            }
        EXPECT_EQ(glows, c.glows);
    }
}

// ---- the intake

using AddEffectListTest = EffectPassFixture;

TEST_F(AddEffectListTest, ListKindTimingAndDeathChooseTheList)
{
    struct Case {
        uint8_t nKind;
        uint16_t nTiming;
        bool bDead;
        int nEquipped;
        int nTimed;
    };
    const Case cases[] = {
        {1, 1, false, 0, 1}, {1, 2, false, 1, 0}, {0, 1, false, 1, 0},
        {1, 1, true, 0, 0},  // a dead creature's timed effect is discarded
        {1, 2, true, 1, 0},  // its worn one is kept
    };
    for (const Case& c : cases) {
        CGameSprite* pSprite = Build(10, 10, c.bDead ? CGameSprite::kStateDead : 0);
        auto pCount = std::make_shared<int>(0);
        pSprite->AddEffect(new CPassProbeEffect(pCount, nullptr, c.nTiming), c.nKind, 0, 1);
        EXPECT_EQ(int(pSprite->GetEquippedEffectList().size()), c.nEquipped) << int(c.nKind) << c.nTiming << c.bDead;
        EXPECT_EQ(int(pSprite->GetTimedEffectList().size()), c.nTimed) << int(c.nKind) << c.nTiming << c.bDead;
        EXPECT_GE(*pCount, 1);  // applied at once either way
    }
}

TEST_F(AddEffectListTest, EffectDoneOnItsFirstApplicationEntersNoList)
{
    CGameSprite* pSprite = BuildSettled(10, 5);
    auto* pHeal = new CGameEffectHeal();
    pHeal->SetParam1(3);
    pSprite->AddEffect(pHeal, 1, 0, 1);
    EXPECT_EQ(pSprite->GetHitPoints(), 8);
    EXPECT_EQ(pSprite->GetTimedEffectList().size() + pSprite->GetEquippedEffectList().size(), 0u);
}

TEST_F(AddEffectListTest, RefusedEffectIsDroppedUnlessForced)
{
    CGameSprite* pSprite = BuildSettled();
    pSprite->SetActivityFlagC(false);
    auto pCount = std::make_shared<int>(0);
    pSprite->AddEffect(new CPassProbeEffect(pCount, nullptr), 1, 0, 0);
    EXPECT_EQ(pSprite->GetTimedEffectList().size(), 0u);
    pSprite->AddEffect(new CPassProbeEffect(pCount, nullptr), 1, 1, 0);
    EXPECT_EQ(pSprite->GetTimedEffectList().size(), 1u);
}

TEST_F(AddEffectListTest, LocalVariablesSavedWithTheRecordAreBackAfterOnePass)
{
    CGameSprite* pSprite = BuildSettled();
    for (const char* pszName : {"OSDOORS", "OSGLAIVE"}) {
        CGameVariable variable;
        strncpy(variable.m_szName, pszName, sizeof variable.m_szName);
        variable.m_nValue = int32_t(strlen(pszName));
        variable.m_fValue = 2.75;
        memcpy(variable.m_szString, "Ostar of the Long Glaive, Second", sizeof variable.m_szString);  // all 32, unterminated
        pSprite->GetLocalVariables().Add(variable);
    }
    std::vector<uint8_t> record;
    pSprite->MarshalInto(record, true);
    auto* pCopy = new CGameSprite(record.data(), uint32_t(record.size()));
    ASSERT_TRUE(pCopy->IsBuilt());
    pCopy->GetLocalVariables().Clear();  // only the effects bring them back
    pCopy->ProcessEffectList();
    for (const char* pszName : {"OSDOORS", "OSGLAIVE"}) {
        const CGameVariable* pFound = pCopy->GetLocalVariables().Find(pszName);
        ASSERT_NE(pFound, nullptr) << pszName;
        EXPECT_EQ(pFound->m_nValue, int32_t(strlen(pszName)));
        // The record's own fields would give 2 and an upper-cased name cut
        // to 24 letters.
        EXPECT_EQ(pFound->m_fValue, 2.75);
        EXPECT_EQ(std::string(pFound->m_szString, sizeof pFound->m_szString),
                  std::string("Ostar of the Long Glaive, Second", 32));
    }
    // Applied and gone: the table is the live copy now, and a later value
    // is not overwritten by the next pass.
    CGameVariable changed;
    strncpy(changed.m_szName, "OSDOORS", sizeof changed.m_szName);
    changed.m_nValue = 40;
    pCopy->GetLocalVariables().Add(changed);
    pCopy->SetEvaluateEffects(true);
    pCopy->ProcessEffectList();
    EXPECT_EQ(pCopy->GetLocalVariables().Find("OSDOORS")->m_nValue, 40);
}

// ---- accepting effects

using AcceptsEffectTest = EffectPassFixture;

TEST_F(AcceptsEffectTest, DeathImmunityAndActivityFlagC)
{
    struct Case {
        bool bFlagC;
        int32_t nStat83;
        uint16_t nOpcode;
        bool bAccepted;
    };
    const Case cases[] = {
        {true, 0, 13, true},  {true, 1, 13, false}, {true, 1, 12, true},
        {false, 0, 1, false}, {false, 0, 212, true}, {false, 0, 13, false},
    };
    CGameSprite* pSprite = BuildSettled();
    for (const Case& c : cases) {
        pSprite->SetActivityFlagC(c.bFlagC);
        pSprite->GetDerivedStats().SetStat(83, c.nStat83);
        CItemEffectRecord record;
        InitItemEffect(record, c.nOpcode);
        std::unique_ptr<CGameEffect> pEffect(
            CGameEffect::DecodeEffect(record, CPoint(-1, -1), -1, CPoint(-1, -1), -1));
        EXPECT_EQ(pSprite->AcceptsEffect(*pEffect), c.bAccepted) << c.bFlagC << c.nStat83 << c.nOpcode;
    }
}

// ---- action targets and markers

using ActionTargetMarkerTest = EffectPassFixture;

TEST_F(ActionTargetMarkerTest, SetTargetMovesMarkerCountsOnceAndIgnoresTheCurrentTarget)
{
    CGameSprite* pSprite = BuildSettled();
    CGameSprite* pB = BuildSettled();
    CGameSprite* pC = BuildSettled();
    pSprite->Select();
    ASSERT_TRUE(pSprite->IsControllable(false));
    pSprite->SetTarget(pB);
    pSprite->SetTarget(pB);  // the current target: nothing
    EXPECT_EQ(pB->GetMarkerTargetCount(), 1);
    pSprite->SetTarget(pC);
    EXPECT_EQ(pB->GetMarkerTargetCount(), 0);
    EXPECT_EQ(pC->GetMarkerTargetCount(), 1);
    pSprite->SetTarget(nullptr);
    EXPECT_EQ(pC->GetMarkerTargetCount(), 0);
    EXPECT_EQ(pSprite->GetMarkedTarget(), -1);
}

TEST_F(ActionTargetMarkerTest, ActionTargetWithActivityFlagCClearIsNone)
{
    CGameSprite* pSprite = BuildSettled();
    CGameSprite* pB = BuildSettled();
    pSprite->Select();
    CObjectSpecifier target;
    target.SetInstance(pB->GetId());
    pSprite->SetCurrentAction(CScriptAction(3, target, 0, 0, 0));
    EXPECT_EQ(pSprite->GetActionTarget(), pB);
    EXPECT_EQ(pB->GetMarkerTargetCount(), 1);
    EXPECT_EQ(pSprite->GetActionTarget(), pB);  // counted once
    EXPECT_EQ(pB->GetMarkerTargetCount(), 1);
    pB->SetActivityFlagC(false);
    EXPECT_EQ(pSprite->GetActionTarget(), nullptr);
    EXPECT_EQ(pSprite->GetActionTargetForItem(), nullptr);
}

// ---- sight of enemies

using EnemyInSightTest = EffectPassFixture;

TEST_F(EnemyInSightTest, StatesAndStatisticDecideOutsideAnArea)
{
    CGameSprite* pSprite = BuildSettled();
    pSprite->SetEnemyInSight(true);
    pSprite->UpdateEnemyInSight();
    EXPECT_FALSE(pSprite->GetEnemyInSight());  // in no area
    pSprite->GetDerivedStats().SetStat(144, 1);
    pSprite->UpdateEnemyInSight();
    EXPECT_TRUE(pSprite->GetEnemyInSight());
    pSprite->GetDerivedStats().m_generalState |= 0x20;  // held: it cannot act alone
    pSprite->UpdateEnemyInSight();
    EXPECT_FALSE(pSprite->GetEnemyInSight());
}

TEST_F(EnemyInSightTest, ConcealedCreaturesAreSeenByStat81OrWhenThePartyIsLost)
{
    CGameSprite* pSprite = BuildSettled();
    EXPECT_FALSE(pSprite->CanSeeConcealed());
    pSprite->GetDerivedStats().m_stat81 = 1;
    EXPECT_TRUE(pSprite->CanSeeConcealed());
    pSprite->GetDerivedStats().m_stat81 = 0;
    m_pGame->GetGameMode().m_nMode = CGameMode::kModeGameOver;
    EXPECT_TRUE(pSprite->CanSeeConcealed());
    m_pGame->GetGameMode().m_nMode = CGameMode::kModeNone;
}

}  // namespace
