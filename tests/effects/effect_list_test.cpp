// Effects on a creature of a running game with a driven clock: the timing
// rules of one effect, the list's processing (order, a stop after a 0,
// ended effects removed, the again flag), expiry queries and removals, the
// first-parameter change with its filters, and the periodic list.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "creature/GameSprite.h"
#include "effects/GameEffect.h"
#include "effects/GameEffectList.h"
#include "effects/PeriodicEffect.h"
#include "game/game_fixture.h"

namespace {

// Records its applications in a shared log by its tag, and answers what it
// is told to.
class CListProbeEffect : public CGameEffect {
public:
    CListProbeEffect(std::vector<int>* pLog, int nTag, uint16_t nTiming, uint32_t nDuration, int32_t nAnswer = 1,
                     bool bAgain = false)
        : m_pLog(pLog), m_nTag(nTag), m_nAnswer(nAnswer), m_bAgain(bAgain)
    {
        SetTiming(nTiming);
        SetDuration(nDuration);
        GetRecord().m_nOpcode = uint32_t(300 + nTag);
    }
    int32_t ApplyEffect(CGameSprite&) override
    {
        m_pLog->push_back(m_nTag);
        SetRebuildRequest(m_bAgain);
        return m_nAnswer;
    }
    void OnRemove(CGameSprite&) override { m_pLog->push_back(-m_nTag); }

private:
    std::vector<int>* m_pLog;
    int m_nTag;
    int32_t m_nAnswer;
    bool m_bAgain;
};

class EffectListFixture : public VisGameTest {
protected:
    void SetUp() override
    {
        VisGameTest::SetUp();
        Start();
        cre_writer::Creature c;
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        m_pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()));
        ASSERT_TRUE(m_pSprite->IsBuilt());
        At(1000);
    }
    void At(uint32_t nTime) { m_pGame->GetWorldTimer().SetGameTime(nTime); }
    CGameSprite* m_pSprite = nullptr;  // the object table owns it
    std::vector<int> m_log;
};

using EffectTimingTest = EffectListFixture;

TEST_F(EffectTimingTest, SecondsFromFirstProcessingThenDoneUnapplied)
{
    CListProbeEffect effect(&m_log, 1, 0, 10);
    EXPECT_EQ(effect.ProcessEffect(*m_pSprite), 1);
    EXPECT_EQ(effect.GetTimingMode(), CGameEffect::kTimingEndTime);
    EXPECT_EQ(effect.GetDuration(), 1150u);
    EXPECT_FALSE(effect.HasExpired(1149));
    EXPECT_TRUE(effect.HasExpired(1150));
    At(1150);
    effect.ProcessEffect(*m_pSprite);
    EXPECT_TRUE(effect.IsDone());
    EXPECT_EQ(m_log, std::vector<int>{1});
}

TEST_F(EffectTimingTest, DelayedStartWaitsThenLastsItsInitialDuration)
{
    CItemEffectRecord record;
    InitItemEffect(record, 0);
    record.m_nTiming = 3;
    record.m_nDuration = 2;
    record.m_nParam2 = 77;  // an armour-class kind that does nothing
    std::unique_ptr<CGameEffect> pEffect(CGameEffect::DecodeEffect(record, CPoint(-1, -1), -1, CPoint(-1, -1), -1));
    At(100);
    pEffect->ProcessEffect(*m_pSprite);
    EXPECT_EQ(pEffect->GetTimingMode(), 6);
    EXPECT_EQ(pEffect->GetDuration(), 130u);
    At(130);
    pEffect->ProcessEffect(*m_pSprite);
    EXPECT_EQ(pEffect->GetTimingMode(), CGameEffect::kTimingEndTime);
    EXPECT_EQ(pEffect->GetDuration(), 160u);
    // The cap keeps a long duration within a signed word of ticks.
    CListProbeEffect longOne(&m_log, 2, 0, 200000000);
    At(0);
    longOne.ProcessEffect(*m_pSprite);
    EXPECT_EQ(longOne.GetDuration(), 2147483640u);
}

using EffectListProcessTest = EffectListFixture;

TEST_F(EffectListProcessTest, OrderStopAfterZeroRemovalAndAgainFlag)
{
    CGameEffectList list;
    list.AddEffect(new CListProbeEffect(&m_log, 1, 1, 0));
    list.AddEffect(new CListProbeEffect(&m_log, 2, 0x1000, 900));  // ended: removed unapplied
    list.AddEffect(new CListProbeEffect(&m_log, 3, 1, 0, 0, true));
    list.AddEffect(new CListProbeEffect(&m_log, 4, 1, 0));  // after a 0: not applied
    EXPECT_TRUE(list.HasExpiredEffect(1000));
    EXPECT_FALSE(list.Process(*m_pSprite));
    EXPECT_EQ(m_log, (std::vector<int>{1, -2, 3}));  // an ended effect leaves in its own step
    EXPECT_EQ(list.size(), 3u);
    EXPECT_TRUE(list.GetAgain());
    EXPECT_EQ(list.GetAgainOpcode(), 303);
    EXPECT_FALSE(list.HasExpiredEffect(1000));
}

// A pass over a list left empty undoes what the last pass over its effects
// reported: no build is asked for again.
TEST_F(EffectListProcessTest, AnEmptiedListPassReportsNothingLeft)
{
    CGameEffectList list;
    list.AddEffect(new CListProbeEffect(&m_log, 3, 1, 0, 1, true));
    list.back()->SetDone(true);
    list.AddEffect(new CListProbeEffect(&m_log, 2, 0x1000, 900));
    EXPECT_TRUE(list.Process(*m_pSprite));
    ASSERT_EQ(list.size(), 0u);
    ASSERT_TRUE(list.GetAgain());

    m_log.clear();
    EXPECT_TRUE(list.Process(*m_pSprite));
    EXPECT_TRUE(m_log.empty());
    EXPECT_FALSE(list.GetAgain());
    EXPECT_EQ(list.GetAgainOpcode(), 0);
    // An effect added since is walked by the next pass as ever.
    list.AddEffect(new CListProbeEffect(&m_log, 4, 2, 0));
    list.Process(*m_pSprite);
    EXPECT_EQ(m_log, (std::vector<int>{4}));
}

// An effect ended at 900, made as the game makes effects: its timing
// written with the record, not set afterwards.
CGameEffect* EndedAt900()
{
    CItemEffectRecord record;
    InitItemEffect(record, 0);
    record.m_nTiming = 0x1000;
    record.m_nDuration = 900;
    record.m_nParam2 = 77;  // an armour-class kind that does nothing
    return CGameEffect::DecodeEffect(record, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
}

// Adds an ended effect at the tail of its own list when applied.
class CListAppendingEffect : public CGameEffect {
public:
    explicit CListAppendingEffect(CGameEffectList* pList) : m_pList(pList)
    {
        SetTiming(1);
        GetRecord().m_nOpcode = 310;
    }
    int32_t ApplyEffect(CGameSprite&) override
    {
        m_pList->AddEffect(EndedAt900());
        return 1;
    }

private:
    CGameEffectList* m_pList;
};

// After a pass that met no timed effect the expiry test may answer from
// the pass; whatever brings an ended effect in afterwards is still seen.
TEST_F(EffectListProcessTest, ExpiryTestSeesTimingsThatCameAfterThePass)
{
    CGameEffectList list;
    CListProbeEffect* pWorn = new CListProbeEffect(&m_log, 1, 2, 900);
    list.AddEffect(pWorn);
    list.AddEffect(new CListProbeEffect(&m_log, 2, 1, 0));
    list.Process(*m_pSprite);
    EXPECT_FALSE(list.HasExpiredEffect(1000));
    pWorn->SetTiming(0x1000);
    EXPECT_TRUE(list.HasExpiredEffect(1000)) << "a timing set on an effect of the list";

    CGameEffectList added;
    added.AddEffect(new CListProbeEffect(&m_log, 3, 1, 0));
    added.Process(*m_pSprite);
    added.AddEffect(EndedAt900());
    EXPECT_TRUE(added.HasExpiredEffect(1000)) << "an ended effect added after the pass";

    CGameEffectList delayed;
    delayed.AddEffect(new CListProbeEffect(&m_log, 5, 3, 0));
    delayed.Process(*m_pSprite);
    EXPECT_TRUE(delayed.HasExpiredEffect(1000)) << "a delayed start that began in the pass";

    CGameEffectList appended;
    appended.AddEffect(new CListAppendingEffect(&appended));
    appended.Process(*m_pSprite);  // the new tail comes after the walk's end
    EXPECT_EQ(appended.size(), 2u);
    EXPECT_TRUE(appended.HasExpiredEffect(1000)) << "an ended effect added by the last effect of the pass";
}

// Clears its own list of what a cure takes when applied: the pass that
// runs it ends there.
class CListCuringEffect : public CGameEffect {
public:
    CListCuringEffect(CGameEffectList* pList, std::vector<int>* pLog) : m_pList(pList), m_pLog(pLog)
    {
        SetTiming(1);
        GetRecord().m_nOpcode = 311;
    }
    int32_t ApplyEffect(CGameSprite& target) override
    {
        m_pLog->push_back(11);
        m_pList->RemoveDispellable(target, this);
        SetDone(true);
        return 1;
    }

private:
    CGameEffectList* m_pList;
    std::vector<int>* m_pLog;
};

// The effects after a cure that cleans its own list wait for the next pass,
// those of timing 9, which it keeps, included.
TEST_F(EffectListProcessTest, ACureEndsThePassOverItsOwnList)
{
    CGameEffectList list;
    list.AddEffect(new CListCuringEffect(&list, &m_log));
    list.AddEffect(new CListProbeEffect(&m_log, 3, CGameEffectList::kTimingPermanent, 0));
    list.AddEffect(new CListProbeEffect(&m_log, 2, 0, 100));
    list.Process(*m_pSprite);
    EXPECT_EQ(m_log, (std::vector<int>{11, -2}));
    EXPECT_EQ(list.size(), 1u);
    m_log.clear();
    list.Process(*m_pSprite);
    EXPECT_EQ(m_log, (std::vector<int>{3}));
}

// A worn effect that logs its tag and then does what it is given to the
// creature.
class CListActingEffect : public CGameEffect {
public:
    CListActingEffect(std::vector<int>* pLog, int nTag, std::function<void(CGameSprite&)> act)
        : m_pLog(pLog), m_nTag(nTag), m_act(std::move(act))
    {
        SetTiming(2);
        GetRecord().m_nOpcode = uint32_t(300 + nTag);
    }
    int32_t ApplyEffect(CGameSprite& target) override
    {
        m_pLog->push_back(m_nTag);
        m_act(target);
        return 1;
    }
    void OnRemove(CGameSprite&) override { m_pLog->push_back(-m_nTag); }

private:
    std::vector<int>* m_pLog;
    int m_nTag;
    std::function<void(CGameSprite&)> m_act;
};

// A pass over worn effects follows what their applies change: the next
// effect taken out before its turn, the creature made to refuse effects (all but
// opcode 212 then passed over), a permanent effect that ends itself.
TEST_F(EffectListProcessTest, WornPassFollowsWhatItsAppliesChange)
{
    CGameEffectList list;
    list.AddEffect(new CListActingEffect(&m_log, 1, [&](CGameSprite& target) {
        list.RemoveEffects(target, 302, list.GetCurrentPosition());
    }));
    list.AddEffect(new CListProbeEffect(&m_log, 2, 2, 0));
    list.AddEffect(new CListProbeEffect(&m_log, 3, CGameEffectList::kTimingPermanent, 0));
    list.back()->SetDone(true);
    list.AddEffect(new CListProbeEffect(&m_log, 4, 2, 0));
    list.AddEffect(new CListActingEffect(&m_log, 5, [](CGameSprite& target) { target.SetActivityFlagC(false); }));
    list.AddEffect(new CListProbeEffect(&m_log, 6, 2, 0));
    list.AddEffect(new CListProbeEffect(&m_log, 7, 2, 0));
    list.back()->GetRecord().m_nOpcode = 212;
    ASSERT_TRUE(m_pSprite->GetActivityFlagC());
    EXPECT_TRUE(list.Process(*m_pSprite));
    EXPECT_EQ(m_log, (std::vector<int>{1, -2, 3, -3, 4, 5, 7}));
    EXPECT_EQ(list.size(), 5u);

    // The next pass, over the list as it now stands.
    m_pSprite->SetActivityFlagC(true);
    m_log.clear();
    list.Process(*m_pSprite);
    EXPECT_EQ(m_log, (std::vector<int>{1, 4, 5, 7}));
    m_pSprite->SetActivityFlagC(true);
}

TEST_F(EffectListProcessTest, RemovalsAndFirstParameterFilters)
{
    CGameEffectList list;
    list.AddEffect(new CListProbeEffect(&m_log, 1, 0x1000, 1100));
    list.AddEffect(new CListProbeEffect(&m_log, 2, 0x1000, 1500));
    list.AddEffect(new CListProbeEffect(&m_log, 3, 9, 0));
    list.RemoveExpiring(*m_pSprite, 1000, 200);
    EXPECT_EQ(m_log, std::vector<int>{-1});
    CListProbeEffect same(&m_log, 2, 0x1000, 1500);
    EXPECT_TRUE(list.RemoveMatchingEffect(same, *m_pSprite, 1));
    EXPECT_FALSE(list.RemoveMatchingEffect(same, *m_pSprite, 1));
    ASSERT_EQ(list.size(), 1u);
    list.front()->SetParam2(5);
    EXPECT_FALSE(list.ModifyParameter1(303, 7, false, 6, true, false));
    EXPECT_TRUE(list.ModifyParameter1(303, 7, false, 5, true, true));
    EXPECT_TRUE(list.ModifyParameter1(303, 2, true));
    EXPECT_EQ(list.front()->GetParam1(), 9u);
}

// ---- periodic effects

class CCountdownPeriodic : public CPeriodicEffect {
public:
    CCountdownPeriodic(uint16_t nKind, int nRuns, int* pRuns) : CPeriodicEffect(nKind), m_nLeft(nRuns), m_pRuns(pRuns) {}
    CPeriodicEffect* Copy() const override { return new CCountdownPeriodic(GetKind(), m_nLeft, m_pRuns); }
    bool Process(CGameSprite&, uint32_t) override
    {
        ++*m_pRuns;
        return --m_nLeft <= 0;
    }

private:
    int m_nLeft;
    int* m_pRuns;
};

using PeriodicEffectListTest = EffectListFixture;

TEST_F(PeriodicEffectListTest, FinishedEntriesGoUnrunAndEndedOnesAfterTheirLastRun)
{
    int nRuns = 0;
    CPeriodicEffectList& list = m_pSprite->GetPeriodicEffects();
    list.Add(new CCountdownPeriodic(3, 2, &nRuns));
    list.Add(new CCountdownPeriodic(4, 5, &nRuns));
    list.FinishKind(4);
    m_pSprite->ProcessPeriodicEffects(1);
    EXPECT_EQ(nRuns, 1);
    EXPECT_EQ(list.size(), 1u);
    CPeriodicEffectList copy;
    copy.Copy(list);
    m_pSprite->ProcessPeriodicEffects(1);
    EXPECT_EQ(nRuns, 2);
    EXPECT_EQ(list.size(), 0u);
    EXPECT_EQ(copy.size(), 1u);
    EXPECT_TRUE(m_pSprite->GetStatsReady());
}

}  // namespace
