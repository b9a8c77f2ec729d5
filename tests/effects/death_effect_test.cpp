// Deaths of creatures built from records in a seen area of a running game:
// the kinds of death with gore on and off and the sparing of party
// members, the frozen body that shatters later, the dead that die again,
// the arena's way back, the feedback line, and the death counters and
// triggers. A talk table, rule tables in the installation's override
// folder, a seeded generator, the world clock driven by hand, OpenAL's
// null output and the application's own message handler.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "area/GameArea.h"
#include "area/search_bitmap.h"
#include "creature/GameSprite.h"
#include "effects/creature_area_fixture.h"
#include "creature/cre_writer.h"
#include "effects/GameEffectClasses.h"
#include "foundation/Numeric.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "game/game_fixture.h"
#include "messages/CreatureMessages.h"
#include "messages/GameMessages.h"
#include "projectile/GameSparkle.h"
#include "resource/tlk_writer.h"
#include "script/VariableTable.h"

namespace death_test {

constexpr uint32_t kDead = 0x800;
constexpr int16_t kOrderSlotOfDying = 2;

class DeathFixture : public VisGameTest {
protected:
    void SetUp() override
    {
        setenv("ALSOFT_DRIVERS", "null", 1);
        VisGameTest::SetUp();
        WriteOverride("EFFTEXT.2da", "2DA V1.0\n-1\n   STRREF\n13 7\n");
        WriteOverride("SPRKLCLR.2da", "2DA V1.0\n*\n   A B C D E\n"
                                      "0 RGB(1,2,3) RGB(1,2,3) RGB(1,2,3) RGB(1,2,3) RGB(1,2,3)\n"
                                      "1 RGB(1,2,3) RGB(1,2,3) RGB(1,2,3) RGB(1,2,3) RGB(1,2,3)\n"
                                      "2 RGB(1,2,3) RGB(1,2,3) RGB(1,2,3) RGB(1,2,3) RGB(1,2,3)\n"
                                      "3 RGB(9,8,7) RGB(6,5,4) RGB(3,2,1) RGB(1,1,1) RGB(2,2,2)\n"
                                      "4 RGB(200,100,50) RGB(6,5,4) RGB(3,2,1) RGB(1,1,1) RGB(2,2,2)\n");
        std::vector<tlk_writer::Entry> strings;
        for (int i = 0; i < 20; i++)
            strings.emplace_back(1, "T" + std::to_string(i));
        tlk_writer::Bytes tlk = tlk_writer::MakeTalkFile(strings);
        m_dir.WriteFile("install/dialog.tlk", std::string(tlk.begin(), tlk.end()));
        Start();
        SeedRandom(92);
        m_pArea = &search_bitmap::MakeSeenArea(*m_pGame, "OSDEATH", search_bitmap::Grid(40, 40, 1), 640, 480);
        m_pGame->GetWorldTimer().StartTime();
        At(9000);
        m_pGame->GetOptions().m_gore = 1;
    }

    void At(uint32_t nTime) { m_pGame->GetWorldTimer().SetGameTime(nTime); }

    static cre_writer::Creature Named(const char* pszScriptName, uint16_t nAnimation = 0x1000)
    {
        cre_writer::Creature c;
        c.scriptName = pszScriptName;
        c.animation = nAnimation;
        c.enemyAlly = 255;
        return c;
    }

    CGameSprite* Enter(const cre_writer::Creature& c, CPoint pt = CPoint(200, 200))
    {
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* p = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "death");
        EXPECT_TRUE(p->IsBuilt());
        p->AddToArea(m_pArea, pt, 0, 0);
        m_pArea->AdoptActor(p);
        m_pArea->UpdateObjectLists();
        Handler().FlushQueue();
        return p;
    }

    // A party of four in order; the one in order slot 2 is the one that
    // dies in the party tests.
    CGameSprite* PartyWithDying(uint16_t nAnimation = 0x1000)
    {
        CGameSprite* pDying = nullptr;
        for (int16_t n = 0; n < 4; n++) {
            cre_writer::Creature c = Named(("OSMEMBER" + std::to_string(n)).c_str(), nAnimation);
            c.enemyAlly = 2;
            CGameSprite* p = Enter(c, CPoint(100 + 40 * n, 100));
            EXPECT_TRUE(m_pGame->AddCharacterToParty(p->GetId(), n));
            if (n == kOrderSlotOfDying)
                pDying = p;
        }
        Handler().FlushQueue();
        return pDying;
    }

    static std::unique_ptr<CGameEffectDeath> Death(uint32_t nKind, uint32_t nParam1 = 0)
    {
        auto p = std::make_unique<CGameEffectDeath>();
        p->SetParam2(nKind);
        p->SetParam1(nParam1);
        p->SetSourcePoint(CPoint(260, 200));
        return p;
    }

    bool InParty(const CGameSprite& s) const { return m_pGame->GetPartySlot(s.GetId()) != -1; }

    // The variables posted for the creature under a name.
    int Posted(const char* pszName, int32_t nTarget)
    {
        int n = 0;
        for (const CMessageSetVariable* p : Queued<CMessageSetVariable>())
            n += p->GetName() == pszName && p->GetTarget() == nTarget ? 1 : 0;
        return n;
    }

    // Whether the effect played its own sound of that name.
    static bool Played(const CGameEffect& effect, const char* pszName)
    {
        return effect.GetSound() != nullptr && effect.GetSound()->GetCResRef() == pszName;
    }

    std::vector<CGameSparkle*> Sparkles() const { return effect_fixture::SparklesIn(*m_pArea); }

    CGameArea* m_pArea = nullptr;
};

}  // namespace death_test

using namespace death_test;

class DeathEffectKind : public DeathFixture {};

TEST_F(DeathEffectKind, ChunksWithoutChunkColourBleedAndStillLeaveTheParty)
{
    CGameSprite* pDying = PartyWithDying();
    ASSERT_EQ(pDying->GetAnimation().GetColorChunks(), 0xFF);
    std::unique_ptr<CGameEffectDeath> p = Death(8);
    EXPECT_EQ(p->ApplyEffect(*pDying), 0);
    EXPECT_TRUE(p->IsDone());
    EXPECT_EQ(pDying->GetHitPoints(), -10);
    EXPECT_EQ(pDying->GetBaseStats().m_generalState, kDead | 0x100);
    EXPECT_EQ(pDying->GetDerivedStats().m_generalState & (kDead | 0x100), kDead | 0x100);
    EXPECT_FALSE(Played(*p, "GORE"));
    EXPECT_EQ(pDying->GetDeathChunkCount(), 0);
    EXPECT_EQ(pDying->GetAIType().GetGeneral(), 3);
    EXPECT_EQ(pDying->GetStoredAIType2().GetGeneral(), 3);
    EXPECT_EQ(pDying->GetDeathEffectCountdown(), 30);
    EXPECT_EQ(Posted("KickedOut", pDying->GetId()), 1);
    EXPECT_FALSE(InParty(*pDying));

    // With a chunk colour the body goes to pieces with the gore sound.
    CGameSprite* pGory = Enter(Named("OSGORY", 0x6000), CPoint(400, 300));
    ASSERT_NE(pGory->GetAnimation().GetColorChunks(), 0xFF);
    std::unique_ptr<CGameEffectDeath> q = Death(8);
    q->ApplyEffect(*pGory);
    EXPECT_TRUE(Played(*q, "GORE"));
    EXPECT_GT(pGory->GetDeathChunkCount(), 0);
    EXPECT_EQ(pGory->GetHitPoints(), -10);
}

TEST_F(DeathEffectKind, GoreOffMakesShatteringPlainYetTheMemberLeaves)
{
    m_pGame->GetOptions().m_gore = 0;
    CGameSprite* pDying = PartyWithDying();
    std::unique_ptr<CGameEffectDeath> p = Death(64);
    EXPECT_EQ(p->ApplyEffect(*pDying), 0);
    EXPECT_EQ(p->GetParam2(), 4u);
    EXPECT_EQ(pDying->GetHitPoints(), 0);
    EXPECT_EQ(pDying->GetBaseStats().m_generalState, kDead);
    EXPECT_FALSE(Played(*p, "SHATTER"));
    EXPECT_TRUE(Sparkles().empty());
    EXPECT_EQ(pDying->GetDeathChunkCount(), 0);
    EXPECT_FALSE(InParty(*pDying));
    // Gore off also quiets the dying cry.
    std::vector<const CMessagePlaySoundSetEntry*> cries = Queued<CMessagePlaySoundSetEntry>();
    ASSERT_FALSE(cries.empty());
    EXPECT_EQ(cries.front()->GetEntry(), 12);
}

TEST_F(DeathEffectKind, NegativeDifficultySparesTheMemberItsSpecialDeath)
{
    m_pGame->GetOptions().m_nDifficultyMultiplier = -25;
    CGameSprite* pDying = PartyWithDying();
    std::unique_ptr<CGameEffectDeath> p = Death(8);
    EXPECT_EQ(p->ApplyEffect(*pDying), 0);
    EXPECT_EQ(p->GetParam2(), 4u);
    EXPECT_EQ(pDying->GetHitPoints(), 0);
    EXPECT_EQ(pDying->GetBaseStats().m_generalState, kDead);
    EXPECT_TRUE(InParty(*pDying));
    EXPECT_EQ(Posted("KickedOut", pDying->GetId()), 0);
    // A creature outside the party on the same difficulty is not spared.
    CGameSprite* pStranger = Enter(Named("OSSTRAY"), CPoint(300, 300));
    Death(8)->ApplyEffect(*pStranger);
    EXPECT_EQ(pStranger->GetHitPoints(), -10);
}

TEST_F(DeathEffectKind, FrozenBodyShattersFiveSecondsLater)
{
    CGameSprite* pFrozen = Enter(Named("OSICE"));
    std::unique_ptr<CGameEffectDeath> p = Death(32);
    EXPECT_EQ(p->ApplyEffect(*pFrozen), 0);
    EXPECT_EQ(pFrozen->GetHitPoints(), 0);
    EXPECT_EQ(pFrozen->GetBaseStats().m_generalState, 0x40u);
    EXPECT_EQ(pFrozen->GetAIType().GetGeneral(), 6);
    std::vector<const CMessageAddEffect*> later = Queued<CMessageAddEffect>();
    ASSERT_EQ(later.size(), 1u);
    const CGameEffect& shatter = *later[0]->GetEffect();
    EXPECT_EQ(shatter.GetOpcode(), 13);
    EXPECT_EQ(shatter.GetParam2(), 128u);
    EXPECT_EQ(shatter.GetDuration(), 5u);
    EXPECT_EQ(later[0]->GetTarget(), pFrozen->GetId());

    // The shattering waits its five seconds in the creature's list.
    Handler().Update();
    pFrozen->SetEvaluateEffects(true);
    pFrozen->ProcessEffectList();
    EXPECT_EQ(pFrozen->GetBaseStats().m_generalState & kDead, 0u);
    At(9000 + 75);
    pFrozen->SetEvaluateEffects(true);
    pFrozen->ProcessEffectList();
    EXPECT_EQ(pFrozen->GetBaseStats().m_generalState & (kDead | 0x100), kDead | 0x100);
    EXPECT_EQ(pFrozen->GetHitPoints(), -10);
    std::vector<CGameSparkle*> shards = Sparkles();
    ASSERT_EQ(shards.size(), 2u);
    EXPECT_EQ(shards[0]->GetKind(), 9);
    EXPECT_EQ(shards[0]->GetColor(0), 9u | 8u << 8 | 7u << 16);  // "SPRKLCLR" row 3
    EXPECT_EQ(shards[0]->GetMotes().size(), 42u);
}

TEST_F(DeathEffectKind, BurningBodyPulsesThenLiesGrey)
{
    CGameSprite* pBurning = Enter(Named("OSEMBER"));
    Death(1)->ApplyEffect(*pBurning);
    EXPECT_EQ(pBurning->GetHitPoints(), -10);
    EXPECT_EQ(pBurning->GetBaseStats().m_generalState, kDead | 0x200);
    ASSERT_EQ(pBurning->GetPeriodicEffects().size(), 1u);
    Handler().FlushQueue();
    int nPasses = 0;
    while (pBurning->GetPeriodicEffects().size() != 0 && nPasses < 40) {
        pBurning->ProcessPeriodicEffects(1);
        nPasses++;
    }
    // 4 to 9 pulses, each two passes, after the first pass and before the last.
    EXPECT_EQ(nPasses % 2, 1);
    EXPECT_GE(nPasses, 9);
    EXPECT_LE(nPasses, 19);
    std::vector<const CMessageSetSequence*> sequences = Queued<CMessageSetSequence>();
    ASSERT_EQ(int(sequences.size()), (nPasses - 1) / 2 + 2);
    EXPECT_EQ(sequences.front()->GetValue(), 4);
    EXPECT_EQ(sequences.back()->GetValue(), 5);
}

TEST_F(DeathEffectKind, TheDeadOnlyTurnTheirSequence)
{
    cre_writer::Creature c = Named("OSCORPSE");
    c.state = kDead;
    c.hitPoints = 0;
    CGameSprite* pCorpse = Enter(c);
    struct Case {
        int16_t nFrom, nTo;
    } cases[] = {{16, 9}, {10, 5}, {9, 9}, {5, 5}};
    for (const Case& k : cases) {
        pCorpse->SetSequence(k.nFrom);
        ASSERT_EQ(pCorpse->GetCurrentSequence(), k.nFrom);
        Handler().FlushQueue();
        EXPECT_EQ(Death(0)->ApplyEffect(*pCorpse), 1);
        EXPECT_EQ(pCorpse->GetCurrentSequence(), k.nTo) << k.nFrom;
        EXPECT_EQ(pCorpse->GetHitPoints(), 0);
        EXPECT_TRUE(Queued<CMessageSetVariable>().empty());
    }
}

TEST_F(DeathEffectKind, ArenaMemberComesBackFromItsOrderSlotVariable)
{
    m_pGame->GetGameMode().m_bArenaGame = 1;
    CGameSprite* pDying = PartyWithDying();
    // The member's own and the area's records are not usable; the game's is.
    CGameVariable unusable;
    unusable.SetName("DEATHMATCH_RESURRECT3");
    unusable.m_nValue = -1;
    pDying->GetLocalVariables().Add(unusable);
    CGameVariable point;
    point.SetName("DEATHMATCH_RESURRECT3");
    point.m_nValue = 300;
    point.m_nInt = 220;
    std::strcpy(point.m_szString, "OSARENA");
    m_pGame->GetGlobalVariables().Add(point);
    CGameVariable other;
    other.SetName("DEATHMATCH_RESURRECT2");
    other.m_nValue = 1;
    m_pGame->GetGlobalVariables().Add(other);

    std::unique_ptr<CGameEffectDeath> p = Death(64);
    p->SetTargetPoint(50, 60);
    EXPECT_EQ(p->ApplyEffect(*pDying), 0);
    EXPECT_EQ(p->GetParam2(), 4u);  // an arena spares its players the special deaths
    EXPECT_TRUE(InParty(*pDying));  // and keeps them in the party
    std::vector<const CMessageInsertAction*> actions = Queued<CMessageInsertAction>();
    ASSERT_EQ(actions.size(), 1u);
    const CScriptAction& back = actions[0]->GetAction();
    EXPECT_EQ(back.GetActionId(), 110);
    EXPECT_EQ(back.GetDest(), CPoint(300, 220));
    EXPECT_EQ(back.GetString1(), "OSARENA");
    EXPECT_LT(back.GetInt1(), 16);
}

TEST_F(DeathEffectKind, FirstParameterOneShowsNoText)
{
    m_pGame->GetOptions().m_nEffectTextLevel |= 0x8;
    CGameSprite* pTarget = Enter(Named("OSQUIET"));
    Death(0, 1)->DisplayString(*pTarget);
    EXPECT_TRUE(Queued<CMessageDisplayText>().empty());
    Death(0, 0)->DisplayString(*pTarget);
    EXPECT_EQ(Queued<CMessageDisplayText>().size(), 1u);
}

TEST_F(DeathEffectKind, KindOutsideTheTableIsCountedButSetsNoState)
{
    CGameSprite* pDying = PartyWithDying();
    pDying->AddAction(CScriptAction(21, CObjectSpecifier::EmptySpecifier(), 0, 0, 0));
    pDying->AddEffect(Death(3).release(), 1, 0, 1);
    EXPECT_EQ(pDying->GetHitPoints(), 10);
    EXPECT_EQ(pDying->GetBaseStats().m_generalState & 0xFC0, 0u);
    EXPECT_EQ(pDying->GetAIType().GetGeneral(), 3);
    EXPECT_EQ(pDying->GetQueueLength(), 0);
    EXPECT_TRUE(InParty(*pDying));
    EXPECT_EQ(Posted("KickedOut", pDying->GetId()), 0);
    // Taking hold counted it.
    EXPECT_NE(m_pGame->GetGlobalVariables().Find("SPRITE_IS_DEADOSMEMBER2"), nullptr);
}

TEST_F(DeathEffectKind, DeathFromAnotherMachineIsAppliedUncounted)
{
    CGameSprite* pTarget = Enter(Named("OSREMOTE"));
    CMessageDeath message(512, pTarget->GetId(), pTarget->GetId());
    message.Run();
    EXPECT_EQ(pTarget->GetHitPoints(), -10);
    EXPECT_EQ(pTarget->GetBaseStats().m_generalState, kDead | 0x100);
    EXPECT_EQ(m_pGame->GetGlobalVariables().Find("SPRITE_IS_DEADOSREMOTE"), nullptr);
    EXPECT_EQ(Posted("SPRITE_IS_DEADOSREMOTE", pTarget->GetId()), 0);
}

class DeathBookkeeping : public DeathFixture {};

TEST_F(DeathBookkeeping, CounterDrivenBelowZeroEndsAtOne)
{
    CGameSprite* pDying = PartyWithDying();
    CGameVariable counter;
    counter.SetName("SPRITE_IS_DEADOSMEMBER2");
    counter.m_nValue = -3;
    m_pGame->GetGlobalVariables().Add(counter);
    RecordCreatureDeath(*pDying, -1, false);
    Handler().Update();
    EXPECT_EQ(m_pGame->GetGlobalVariables().Find("SPRITE_IS_DEADOSMEMBER2")->m_nValue, 1);
    // A missing counter starts at once; the party position's takes the step
    // its script-name counter took.
    EXPECT_EQ(m_pGame->GetGlobalVariables().Find("SPRITE_IS_DEADPLAYER2")->m_nValue, 4);
    // A death undone of a creature already counted dead changes nothing.
    pDying->GetBaseStats().m_generalState |= kDead;
    RecordCreatureDeath(*pDying, -1, true);
    Handler().Update();
    EXPECT_EQ(m_pGame->GetGlobalVariables().Find("SPRITE_IS_DEADOSMEMBER2")->m_nValue, 1);
}

TEST_F(DeathBookkeeping, GenderChoosesTheAreaCountdown)
{
    for (const char* pszName : {"EXTRACOUNT", "EXTRACOUNT4"}) {
        CGameVariable v;
        v.SetName(pszName);
        v.m_nValue = 5;
        m_pArea->GetVariables().Add(v);
    }
    struct Case {
        uint8_t nGender;
        int32_t nExtra, nExtra4;
    } cases[] = {{9, 5, 5}, {12, 5, 4}, {8, 4, 4}, {11, 4, 4}};
    for (const Case& k : cases) {
        cre_writer::Creature c = Named(("OSG" + std::to_string(k.nGender)).c_str());
        c.gender = k.nGender;
        RecordCreatureDeath(*Enter(c), -1, false);
        Handler().Update();
        EXPECT_EQ(m_pArea->GetVariables().Find("EXTRACOUNT")->m_nValue, k.nExtra) << int(k.nGender);
        EXPECT_EQ(m_pArea->GetVariables().Find("EXTRACOUNT4")->m_nValue, k.nExtra4) << int(k.nGender);
    }
}

TEST_F(DeathBookkeeping, TriggersReachKillerHearersAndParty)
{
    CGameSprite* pDying = PartyWithDying();
    pDying->GetBaseStats().m_xpValue = 650;
    CGameSprite* pKiller = Enter(Named("OSKILLER"), CPoint(200, 110));
    Handler().FlushQueue();
    RecordCreatureDeath(*pDying, pKiller->GetId(), false);
    auto count = [&](uint16_t nTrigger, int32_t nFrom, int32_t nTo) {
        int n = 0;
        for (const CMessageAddTrigger* p : Queued<CMessageAddTrigger>())
            n += p->GetTrigger().GetId() == nTrigger && p->GetSource() == nFrom && p->GetTarget() == nTo ? 1 : 0;
        return n;
    };
    EXPECT_EQ(count(75, pDying->GetId(), pKiller->GetId()), 1);
    for (const CMessageAddTrigger* p : Queued<CMessageAddTrigger>())
        if (p->GetTrigger().GetId() == 75) {
            EXPECT_EQ(p->GetTrigger().GetInt1(), 650);
        }
    EXPECT_EQ(count(37, pKiller->GetId(), pDying->GetId()), 1);
    EXPECT_EQ(count(74, pDying->GetId(), pKiller->GetId()), 1);
    for (int32_t n = 0; n < m_pGame->GetNumCharacters(); n++)
        EXPECT_EQ(count(136, pDying->GetId(), m_pGame->GetPartyMemberId(n)), 1);
    // Taking a death back tells nobody.
    Handler().FlushQueue();
    RecordCreatureDeath(*pDying, pKiller->GetId(), true);
    EXPECT_TRUE(Queued<CMessageAddTrigger>().empty());
}
