// Spells cast by actions: the casting phases of a creature counted in
// ticks, turning, the wild-surge test with its absorption, the three
// cast-at-object actions by their table, and the applied spell.
#include "spell_fixture.h"

#include "animation/CreatureAnimation.h"
#include "effects/GameEffect.h"

class CastActionTest : public SpellTest {
protected:
    void WriteInstallationMore() override
    {
        WriteSpell("SPSLOW", OneAbility({1, 2}, 3));  // casting speed 3
        WriteSpell("SPFAST", OneAbility({1, 2}));     // speed 0
        spl_writer::Spell calm = OneAbility({2});
        calm.flags = 0x4000;                          // never surges
        WriteSpell("SPCALM", calm);
        spl_writer::Spell area = OneAbility({2});
        area.abilities[0].target = 3;                 // flies as type 1
        WriteSpell("SPAREA", area);
        spl_writer::Spell inside = OneAbility({2});
        inside.flags = 0x400;
        WriteSpell("SPINSIDE", inside);
        WriteSpell("SPLIVING", OneAbility({7, 1}));   // first ability for the living
    }

    static CScriptAction CastAt(uint16_t nId, const char* pszSpell, const CPoint& pt, int32_t nInt2 = 0)
    {
        CScriptAction action = ItemAction(nId, pszSpell, 0, "", nInt2);
        action.SetDest(pt.x, pt.y);
        return action;
    }

    static CScriptAction CastOn(uint16_t nId, const char* pszSpell, const CGameObject& target, int32_t nInt2 = 0)
    {
        CScriptAction action = ItemAction(nId, pszSpell, 0, "", nInt2);
        action.SetTarget(ByInstance(target));
        return action;
    }

    // A mage facing the point (1000, 200) from (200, 200).
    CGameSprite* Caster()
    {
        CGameSprite* pCaster = Stand(CPoint(200, 200), 0, 1, 5);
        pCaster->SetFacing(pCaster->GetDirectionTo(kPoint));
        return pCaster;
    }

    static bool HasEffectOfOpcode(const std::vector<const CGameEffect*>& effects, uint16_t nOpcode)
    {
        return std::any_of(effects.begin(), effects.end(),
                           [&](const CGameEffect* pEffect) { return pEffect->GetOpcode() == nOpcode; });
    }

    const CPoint kPoint{1000, 200};
};

TEST_F(CastActionTest, PhasesOfACreaturesCastInTicks)
{
    CGameSprite* pCaster = Caster();
    ASSERT_NE(pCaster->GetAnimation().GetAnimation(), nullptr);
    ASSERT_EQ(pCaster->GetAnimation().GetCastLead(), 4);
    pCaster->SetCurrentAction(CastAt(114, "SPSLOW", kPoint));
    std::vector<uint16_t> sequences;
    int nReleased = -1;
    size_t nGlows = 0;
    for (int nTick = 0; nTick < 40 && nReleased == -1; nTick++) {
        ASSERT_EQ(pCaster->GetTicksInAction(), nTick);
        pCaster->ProcessAction();
        if (pCaster->GetActionResult() == -1)
            nReleased = nTick;
        else
            EXPECT_EQ(FiredCount(), 0u) << "tick " << nTick;
        // The spell's own sound starts with the cast sequence.
        EXPECT_EQ(pCaster->GetCastingSound().GetResRef() == kSpellSound, nTick >= 26) << "tick " << nTick;
        nGlows += GlowsTo(pCaster->GetId());
        RunMessages();
        sequences.push_back(pCaster->GetCurrentSequence());
    }
    EXPECT_EQ(nReleased, 30);
    ASSERT_EQ(sequences.size(), 31u);
    for (int nTick = 0; nTick <= 30; nTick++)
        EXPECT_EQ(sequences[size_t(nTick)], nTick < 26 ? 3 : 2) << "tick " << nTick;
    EXPECT_EQ(nGlows, 1u);
    ASSERT_EQ(FiredCount(), 1u);
    EXPECT_EQ(LastFired()->GetFiredPoint().x, 1000);
    // Kind 1 went to the caster; the plain projectile at a point hands its
    // kind-2 effect to nobody.
    EXPECT_TRUE(LastFired()->GetCarriedEffects().empty());
    EXPECT_FALSE(pCaster->GetCastingStarted());                // a new action is current
}

TEST_F(CastActionTest, TurningCostsATickOnlyForTheCastThatMaySurge)
{
    for (uint16_t nId : {114, 337}) {
        CGameSprite* pCaster = Caster();
        pCaster->SetFacing(pCaster->GetDirectionTo(kPoint) + 8);  // facing away
        const size_t nFired = FiredCount();
        EXPECT_EQ(Run(*pCaster, CastAt(nId, "SPFAST", kPoint)), nId == 114 ? 0 : -1) << nId;
        EXPECT_EQ(Queued<CMessageFacePoint>().size(), 1u) << nId;
        EXPECT_EQ(FiredCount(), nId == 114 ? nFired : nFired + 1) << nId;
        RunMessages();
        EXPECT_EQ(pCaster->GetFacing(), pCaster->GetDirectionTo(kPoint)) << nId;
        if (nId == 114) {
            EXPECT_EQ(RunAgain(*pCaster), -1);
        }
        EXPECT_EQ(FiredCount(), nFired + 1) << nId;
        RunMessages();
    }
}

TEST_F(CastActionTest, WildSurges)
{
    const struct {
        const char* pszWhat;
        uint16_t nId;
        const char* pszSpell;
        int32_t nInt2;
        int32_t nSurgeStat;   // statistic 153
        int32_t nAbsorb;      // statistic 189
        bool bSurges;         // the surge takes the spell's place
        uint32_t nCounter;    // the opcode-299 counter afterwards (3 before)
    } cases[] = {
        {"every cast surges", 114, "SPFAST", 0, 1, 0, true, 3},
        {"absorbed", 114, "SPFAST", 0, 1, 2, false, 2},
        {"no surge", 114, "SPFAST", 0, 0, 0, false, 3},
        {"int2 skips the test", 114, "SPFAST", 1, 1, 0, false, 3},
        {"spell flag 0x4000 skips it", 114, "SPCALM", 0, 1, 0, false, 3},
        {"337 never tests", 337, "SPFAST", 0, 1, 0, false, 3},
    };
    for (const auto& c : cases) {
        CGameSprite* pCaster = Caster();
        // The effect first: taking it rebuilds the statistics set below.
        CItemEffectRecord record;
        InitItemEffect(record, 299);
        record.m_nParam1 = 3;
        record.m_nTiming = 1;
        pCaster->AddEffect(CGameEffect::DecodeEffect(record, CPoint(), -1, CPoint(), -1));
        pCaster->GetActiveStats().SetStat(153, c.nSurgeStat);
        pCaster->GetActiveStats().SetStat(189, c.nAbsorb);
        const size_t nFired = FiredCount();
        EXPECT_EQ(Run(*pCaster, CastAt(c.nId, c.pszSpell, kPoint, c.nInt2)), -1) << c.pszWhat;
        EXPECT_EQ(pCaster->GetSurgeCount(), c.bSurges ? 1 : 0) << c.pszWhat;
        // A surge's outcome decides what flies in the spell's place.
        if (!c.bSurges) {
            EXPECT_EQ(FiredCount(), nFired + 1) << c.pszWhat;
        }
        EXPECT_EQ(pCaster->GetNoticeKinds(), c.bSurges ? 64u | 512u : 0u) << c.pszWhat;
        for (const auto& pEffect : pCaster->GetTimedEffectList())
            if (pEffect->GetOpcode() == 299) {
                EXPECT_EQ(pEffect->GetParam1(), c.nCounter) << c.pszWhat;
            }
        RunMessages();
    }
}

TEST_F(CastActionTest, CastAtAnObjectByAction)
{
    const struct {
        const char* pszWhat;
        uint16_t nId;
        bool bFacingAway;
        uint32_t dwState;
        int32_t nSurgeStat;
        int16_t nResult;
        bool bFired;
        int nSurges;
    } cases[] = {
        {"113 turns first", 113, true, 0, 0, 0, false, 0},
        {"181 turns and releases at once", 181, true, 0, 0, -1, true, 0},
        {"240 turns and releases at once", 240, true, 0, 0, -1, true, 0},
        {"181 by the dead fails", 181, false, 0x800, 0, -2, false, 0},
        {"240 by the dead casts", 240, false, 0x800, 0, -1, true, 0},
        {"240 surges", 240, false, 0, 1, -1, false, 1},
        {"181 never surges", 181, false, 0, 1, -1, true, 0},
        {"113 conjures when it faces its target", 113, false, 0, 0, -1, true, 0},
    };
    for (const auto& c : cases) {
        CGameSprite* pCaster = Caster();
        CGameSprite* pTarget = Stand(kPoint);
        if (c.bFacingAway)
            pCaster->SetFacing(pCaster->GetFacing() + 8);
        pCaster->GetActiveStats().m_generalState = c.dwState;
        pCaster->GetActiveStats().SetStat(153, c.nSurgeStat);
        const size_t nFired = FiredCount();
        EXPECT_EQ(Run(*pCaster, CastOn(c.nId, "SPFAST", *pTarget)), c.nResult) << c.pszWhat;
        if (c.nSurges == 0) {  // else the surge's outcome decides what flies
            EXPECT_EQ(FiredCount(), c.bFired ? nFired + 1 : nFired) << c.pszWhat;
        }
        EXPECT_EQ(pCaster->GetSurgeCount(), c.nSurges) << c.pszWhat;
        if (c.bFired) {
            EXPECT_EQ(LastFired()->GetFiredTarget(), pTarget->GetId()) << c.pszWhat;
            EXPECT_EQ(TriggersTo(pTarget->GetId()).back(), 161) << c.pszWhat;
        }
        RunMessages();
    }
}

TEST_F(CastActionTest, CastAtAnObjectDetails)
{
    // An ability aimed at an area flies as projectile number 1 (index 0).
    CGameSprite* pCaster = Caster();
    CGameSprite* pTarget = Stand(kPoint);
    ASSERT_EQ(Run(*pCaster, CastOn(181, "SPAREA", *pTarget)), -1);
    EXPECT_EQ(LastFired()->GetProjectileType(), 0);
    RunMessages();

    // An invisible creature casting at itself shows itself only for a spell
    // with header flag 0x400.
    for (const char* pszSpell : {"SPFAST", "SPINSIDE"}) {
        CGameSprite* pSelf = Caster();
        pSelf->GetActiveStats().m_generalState = 0x10;
        ASSERT_EQ(Run(*pSelf, CastOn(113, pszSpell, *pSelf)), -1) << pszSpell;
        EXPECT_EQ(HasEffectOfOpcode(QueuedEffects()[pSelf->GetId()], 136), std::string(pszSpell) == "SPINSIDE")
            << pszSpell;
        RunMessages();
    }

    // A trap's container casts at once, without feedback or surge.
    Chest()->SetPosition(CPoint(200, 200));
    EXPECT_EQ(Run(*Chest(), CastOn(113, "SPSLOW", *pTarget)), -1);
    EXPECT_EQ(LastFired()->GetFiredTarget(), pTarget->GetId());
    RunMessages();

    pCaster->SetFacing(pCaster->GetFacing() + 8);
    EXPECT_EQ(Run(*pCaster, CastOn(113, "SPFAST", *pCaster)), -1);  // no turn at oneself
    CScriptAction none = ItemAction(113, "SPFAST");
    none.SetTarget(CObjectSpecifier::NoObjectSpecifier());
    EXPECT_EQ(Run(*pCaster, none), -2);
}

TEST_F(CastActionTest, ApplySpell)
{
    CGameSprite* pCaster = Caster();
    CGameSprite* pTarget = Stand(CPoint(300, 200), 9);
    CGameSprite* pKin = Stand(CPoint(400, 200), 9);
    CGameSprite* pOther = Stand(CPoint(500, 200), 4);
    ASSERT_EQ(Run(*pCaster, CastOn(160, "SPLIVING", *pTarget)), -1);
    auto effects = QueuedEffects();
    EXPECT_EQ(effects[pTarget->GetId()].size(), 1u);  // kind 7: the target's kind
    EXPECT_EQ(effects[pKin->GetId()].size(), 1u);
    EXPECT_EQ(effects.count(pOther->GetId()), 0u);
    EXPECT_EQ(effects[pCaster->GetId()].size(), 1u);  // kind 1
    EXPECT_EQ(FiredCount(), 0u);
    EXPECT_TRUE(Queued<CMessageAddTrigger>().empty());
    RunMessages();

    pTarget->GetActiveStats().m_generalState = 0x800;
    EXPECT_EQ(Run(*pCaster, CastOn(160, "SPLIVING", *pTarget)), -2);
    EXPECT_EQ(Run(*pCaster, CastOn(160, "NOSUCH", *pKin)), -2);
    EXPECT_EQ(Handler().GetQueuedCount(), 0);
}
