// The effects that strike by current hit points and the timed switching off
// of a creature with its release, on creatures built from records in a
// code-built area of a running game, with seeded rolls and the "INTMOD"
// table written into the temporary installation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "effects/GameEffect.h"
#include "effects/GameEffectList.h"
#include "effects/creature_area_fixture.h"
#include "foundation/Numeric.h"
#include "game/TimerWorld.h"
#include "game/VisGame.h"
#include "messages/CreatureMessages.h"
#include "messages/GameMessages.h"

namespace threshold_test {

constexpr uint32_t kStateDead = 0x800;
constexpr uint32_t kStart = 3000;

using effect_fixture::MakeEffect;

class ThresholdFixture : public effect_fixture::CreatureAreaTest {
protected:
    void SetUp() override
    {
        CreatureAreaTest::SetUp();
        // Intelligence 10: two dice of three sides; 12: a cell that is no
        // number; 14: a count far past any roll.
        std::string table = "2DA V1.0\n0\n   A B C DICE SIDES\n";
        for (int n = 0; n <= 14; n++) {
            const char* pszRoll = n == 10 ? "2 3" : n == 12 ? "x 3" : n == 14 ? "1000000000 1000000000" : "0 0";
            table += std::to_string(n) + " 0 0 0 " + pszRoll + "\n";
        }
        WriteOverride("INTMOD.2da", table);
        StartInArea("OSPRISON", 17, kStart, false);
    }

    CGameSprite* Enter(int16_t nHp, uint8_t nInt = 10)
    {
        cre_writer::Creature c;
        c.hitPoints = nHp;
        c.maxHitPoints = 200;
        c.abilities[2] = nInt;
        return EnterRecord(cre_writer::Write(c), "thresh");
    }

    static bool ApplyOnce(CGameSprite* p, CGameEffect* pEffect)
    {
        std::unique_ptr<CGameEffect> pOwned(pEffect);
        pEffect->ApplyEffect(*p);
        return pEffect->IsDone();
    }

    // The effects queued for the creature, as (opcode, duration).
    std::vector<std::pair<uint16_t, uint32_t>> Sent(CGameSprite* p)
    {
        std::vector<std::pair<uint16_t, uint32_t>> out;
        for (const CMessageAddEffect* pMessage : Queued<CMessageAddEffect>())
            if (pMessage->GetTarget() == p->GetId())
                out.emplace_back(pMessage->GetEffect()->GetOpcode(), pMessage->GetEffect()->GetDuration());
        return out;
    }

    size_t Sounds(const char* pszSound)
    {
        size_t n = 0;
        for (const CMessagePlaySound* pMessage : Queued<CMessagePlaySound>())
            n += pMessage->GetSound().GetResRefStr() == pszSound ? 1 : 0;
        return n;
    }

    uint32_t Now() { return m_pGame->GetWorldTimer().GetGameTime(); }

    // A creature with gold to drop, in the party slot given (-1 none).
    CGameSprite* Member(int16_t nSlot)
    {
        cre_writer::Creature c;
        c.hitPoints = 30;
        c.scriptName = "OSWARDEN";
        CGameSprite* p = EnterRecord(cre_writer::Write(c), "prisoner");
        if (nSlot >= 0)
            EXPECT_TRUE(m_pGame->AddCharacterToParty(p->GetId(), nSlot));
        // After joining, which pools the gold a member brings.
        p->SetGold(50);
        Handler().FlushQueue();
        return p;
    }

    bool InParty(const CGameSprite* p) const { return m_pGame->GetPartySlot(p->GetId()) != -1; }

    size_t KickedOut(const CGameSprite* p)
    {
        size_t n = 0;
        for (const CMessageSetVariable* pMessage : Queued<CMessageSetVariable>())
            n += pMessage->GetTarget() == p->GetId() && pMessage->GetName() == "KickedOut" ? 1 : 0;
        return n;
    }
};

TEST_F(ThresholdFixture, HitPointThresholdKillsBelowSixty)
{
    for (int16_t nHp : {60, 59}) {
        CGameSprite* p = Enter(nHp);
        EXPECT_TRUE(ApplyOnce(p, MakeEffect(209, 1, 0, 0)));
        EXPECT_EQ((p->GetBaseStats().m_generalState & kStateDead) != 0, nHp == 59) << nHp;
    }
    // Sleep below 20, sent as a 30-second effect.
    for (int16_t nHp : {20, 19}) {
        CGameSprite* p = Enter(nHp);
        Handler().FlushQueue();
        EXPECT_TRUE(ApplyOnce(p, MakeEffect(217, 1, 0, 0)));
        EXPECT_EQ(Sent(p), (nHp == 19 ? std::vector<std::pair<uint16_t, uint32_t>>{{39, 30}}
                                      : std::vector<std::pair<uint16_t, uint32_t>>{}));
    }
}

TEST_F(ThresholdFixture, HitPointThresholdStunsByBandAndLuck)
{
    struct Case {
        int16_t nHp;
        int16_t nLuck;
        uint32_t nLeast, nMost;  // seconds
    };
    const std::vector<Case> cases = {
        {70, 0, 24, 24}, {70, 2, 12, 24}, {40, 0, 36, 48}, {40, 2, 12, 48},
        {10, 0, 48, 96}, {10, 2, 0, 96},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nHp << " luck " << c.nLuck);
        CGameSprite* p = Enter(c.nHp);
        uint32_t nLeast = UINT32_MAX, nMost = 0;
        for (uint32_t nSeed = 1; nSeed <= 40; nSeed++) {
            SeedRandom(nSeed);
            p->GetTempStats().m_luck = c.nLuck;
            Handler().FlushQueue();
            EXPECT_TRUE(ApplyOnce(p, MakeEffect(210, 1, 0, 0)));
            const auto sent = Sent(p);
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].first, 45);
            nLeast = std::min(nLeast, sent[0].second), nMost = std::max(nMost, sent[0].second);
        }
        EXPECT_GE(nLeast, c.nLeast);
        EXPECT_LE(nMost, c.nMost);
        // The rolls vary wherever the band leaves room.
        EXPECT_EQ(nLeast == nMost, c.nLeast == c.nMost);
        EXPECT_TRUE(p->HasPortraitIcon(55));
    }
    // At 90 nothing is sent; a second application rolls nothing.
    CGameSprite* p = Enter(90);
    Handler().FlushQueue();
    EXPECT_TRUE(ApplyOnce(p, MakeEffect(210, 1, 0, 0)));
    EXPECT_TRUE(Sent(p).empty());
    CGameSprite* pLow = Enter(70);
    CGameEffect* pAgain = MakeEffect(210, 1, 0, 0);
    pAgain->GetRecord().m_nFirstApply = 0;
    Handler().FlushQueue();
    EXPECT_TRUE(ApplyOnce(pLow, pAgain));
    EXPECT_EQ(Sent(pLow), (std::vector<std::pair<uint16_t, uint32_t>>{{45, 0}}));
}

TEST_F(ThresholdFixture, ImprisonmentRollsItsTimeFromTheTableRow)
{
    struct Case {
        uint8_t nInt;
        uint32_t nLeast, nMost;  // ticks past now
    };
    // Two dice of three sides: 2..6 points of 100 ticks; "x" rolls no dice;
    // the huge row is held to 255 dice of 255 sides.
    const std::vector<Case> cases = {{10, 200, 600}, {12, 0, 0}, {14, 255 * 100, 255u * 255u * 100u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.nInt));
        CGameSprite* p = Enter(50, c.nInt);
        Settle(p);
        for (uint32_t nSeed = 1; nSeed <= 10; nSeed++) {
            SeedRandom(nSeed);
            std::unique_ptr<CGameEffect> pEffect(MakeEffect(213, 1, 0, 0));
            pEffect->OnAddSpecific(*p);
            EXPECT_GE(pEffect->GetDuration(), Now() + c.nLeast);
            EXPECT_LE(pEffect->GetDuration(), Now() + c.nMost);
        }
    }
}

TEST_F(ThresholdFixture, ImprisonmentEndsWithItsDelayedRelease)
{
    CGameSprite* p = Enter(50);
    Settle(p);
    SeedRandom(5);
    // Given for a time that the roll replaces.
    p->AddEffect(MakeEffect(213, 0, 0, 0, 5), 1, 1, 1);
    const CGameEffect* pHold = p->GetTimedEffectList().GetEffect(213);
    ASSERT_NE(pHold, nullptr);
    const CGameEffect* pRelease = p->GetTimedEffectList().GetEffect(212);
    ASSERT_NE(pRelease, nullptr);
    EXPECT_EQ(pHold->GetTimingMode(), 1);
    Handler().Update();
    EXPECT_FALSE(p->GetActivityFlagC());
    EXPECT_TRUE(p->HasPortraitIcon(79));

    // Switched off, the creature runs its release alone.
    p->GetTimedEffectList().AddEffect(MakeEffect(165, 9, 0, 0));
    Rebuild(p);
    EXPECT_EQ(p->GetDerivedStats().m_stat70, 0u);

    m_pGame->GetWorldTimer().SetGameTime(pHold->GetDuration() + 1);
    Handler().FlushQueue();
    Rebuild(p);
    Rebuild(p);
    EXPECT_EQ(p->GetTimedEffectList().GetEffect(213), nullptr);
    EXPECT_EQ(p->GetTimedEffectList().GetEffect(212), nullptr);
    EXPECT_EQ(Sounds("EFF_E02"), 1u);
    Handler().Update();
    EXPECT_TRUE(p->GetActivityFlagC());
    Rebuild(p);
    EXPECT_EQ(p->GetDerivedStats().m_stat70, 1u);
}

TEST_F(ThresholdFixture, ImprisonmentExtendedInCombatAfterFrequentReleases)
{
    CGameSprite* p = Enter(50);
    for (int n = 0; n < 4; n++)
        m_pArea->CountRelease();
    // The next interval: the four are the interval before.
    m_pGame->GetWorldTimer().SetGameTime(kStart + CGameArea::kCounterInterval);
    m_pArea->AIUpdate();
    ASSERT_EQ(m_pArea->GetReleases(1), 4);
    m_pArea->SetSongTimer(CGameArea::kBattleSongTicks);
    EXPECT_TRUE(ApplyOnce(p, MakeEffect(212, 1, 0, 1)));
    EXPECT_EQ(m_pArea->GetExtensions(), 1);
    EXPECT_NE(p->GetTimedEffectList().GetEffect(213), nullptr);
    EXPECT_NE(p->GetTimedEffectList().GetEffect(312), nullptr);
    // Once the extensions catch up, the release goes ahead and is counted.
    EXPECT_TRUE(ApplyOnce(p, MakeEffect(212, 1, 0, 1)));
    EXPECT_EQ(m_pArea->GetExtensions(), 1);
    EXPECT_EQ(m_pArea->GetReleases(0), 1);
    EXPECT_EQ(p->GetTimedEffectList().GetEffect(213), nullptr);
}

TEST_F(ThresholdFixture, ImprisonmentByPartySlot)
{
    struct Case {
        int16_t nSlot;
        bool bGameOver, bLeavesParty, bDrops;
    };
    // The first member ends the game and keeps its things; another member
    // is put out of the party; a creature outside it drops what it has.
    CGameSprite* pLeader = Member(0);
    for (const Case& c : {Case{1, false, true, false}, Case{-1, false, false, true}, Case{0, true, false, false}}) {
        SCOPED_TRACE(c.nSlot);
        CGameSprite* p = c.nSlot == 0 ? pLeader : Member(c.nSlot);
        CGameEffect* pEffect = MakeEffect(211, 1, 0, 0);
        p->AddEffect(pEffect, 1, 1, 1);
        EXPECT_FALSE(pEffect->IsDone());
        EXPECT_EQ(pEffect->GetRecord().m_nFirstApply, 0);
        EXPECT_EQ(m_pGame->GetGameOverState(), c.bGameOver ? 1 : 0);
        EXPECT_EQ(InParty(p), c.nSlot >= 0 && !c.bLeavesParty);
        EXPECT_EQ(KickedOut(p), c.bLeavesParty ? 1u : 0u);
        if (c.bLeavesParty) {
            EXPECT_EQ(p->GetDialog(), "MULTIJ");
        }
        // (A member leaving the party hands its gold to the party.)
        if (!c.bLeavesParty) {
            EXPECT_EQ(p->GetGold(), c.bDrops ? 0u : 50u);
        }
        EXPECT_EQ(p->GetBaseStats().m_generalState & kStateDead, 0u);
        Handler().Update();
        EXPECT_FALSE(p->GetActivityFlagC());
        // Switched off, the imprisonment is not applied again.
        Rebuild(p);
        EXPECT_EQ(p->GetTimedEffectList().GetEffect(211), pEffect);
    }
}

TEST_F(ThresholdFixture, ImprisonmentWithTheNoGameOverFlagKills)
{
    m_pGame->SetNoGameOver(true);
    CGameSprite* p = Member(0);
    CGameEffect* pEffect = MakeEffect(211, 1, 0, 0);
    p->AddEffect(pEffect, 1, 1, 1);
    EXPECT_EQ(p->GetTimedEffectList().GetEffect(211), nullptr);
    EXPECT_NE(p->GetBaseStats().m_generalState & kStateDead, 0u);
    EXPECT_EQ(m_pGame->GetGameOverState(), 0);
    Handler().Update();
    EXPECT_TRUE(p->GetActivityFlagC());
    m_pGame->SetNoGameOver(false);
}

TEST_F(ThresholdFixture, ImprisonmentEndedByARelease)
{
    CGameSprite* p = Member(-1);
    p->AddEffect(MakeEffect(211, 1, 0, 0), 1, 1, 1);
    Handler().Update();
    ASSERT_FALSE(p->GetActivityFlagC());
    p->AddEffect(MakeEffect(212, 1, 0, 0), 1, 1, 1);
    EXPECT_EQ(p->GetTimedEffectList().GetEffect(211), nullptr);
    Handler().Update();
    EXPECT_TRUE(p->GetActivityFlagC());
}

TEST_F(ThresholdFixture, ImprisonmentRemovalFromPlayAsksEveryPass)
{
    CGameSprite* pLeader = Member(0);
    Member(1);
    for (int16_t nSlot : {0, 2, -1}) {
        SCOPED_TRACE(nSlot);
        CGameSprite* p = nSlot == 0 ? pLeader : Member(nSlot);
        CGameEffect* pEffect = MakeEffect(168, 1, 0, 0);
        p->AddEffect(pEffect, 1, 1, 1);
        EXPECT_FALSE(pEffect->IsDone());
        EXPECT_EQ(p->GetClearActionsRequest(), 1u);
        // Only a member past the first leaves the party, with the dialog
        // a member out of the party speaks.
        EXPECT_EQ(InParty(p), nSlot == 0);
        EXPECT_EQ(p->GetDialog() == "MULTIJ", nSlot == 2);
        p->RequestClearActions(0);
        Rebuild(p);
        EXPECT_EQ(p->GetClearActionsRequest(), 1u);
    }
}

}  // namespace threshold_test
