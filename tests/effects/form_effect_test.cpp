// Petrification, polymorph and the level drain, on creatures built from
// records in a code-built area of a running game, with the creature
// records and the party-dialog table written into the temporary
// installation and the messages queued for the real handler.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "creature/CreatureRecord.h"
#include "creature/DerivedStats.h"
#include "creature/GameAnimation.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "effects/GameEffect.h"
#include "effects/GameEffectList.h"
#include "effects/creature_area_fixture.h"
#include "game/VisGame.h"
#include "messages/CreatureMessages.h"
#include "messages/GameMessages.h"

namespace form_effect_test {

using effect_fixture::EffectRecord;
using effect_fixture::MakeEffect;

constexpr uint32_t kStone = 0x80, kDead = 0x800;
constexpr uint16_t kOwnAnimation = 0x6000, kFormAnimation = 0x6100;

CGameEffect* Named(uint16_t nOpcode, uint16_t nTiming, uint32_t nParam1, uint32_t nParam2, const char* pszRes)
{
    CItemEffectRecord record = EffectRecord(nOpcode, nTiming, nParam1, nParam2, 300);
    std::memset(record.m_resRef, 0, sizeof record.m_resRef);
    std::memcpy(record.m_resRef, pszRes, std::strlen(pszRes));
    return MakeEffect(record);
}

class FormFixture : public effect_fixture::CreatureAreaTest {
protected:
    void SetUp() override
    {
        CreatureAreaTest::SetUp();
        WriteOverride("PDIALOG.2da", "2DA V1.0\n***\n   POST_DIALOG_FILE JOIN_DIALOG_FILE\n"
                                     "OSWARDEN OSWARDP OSWARDJ\n");
        cre_writer::Creature form;
        form.animation = kFormAnimation;
        form.abilities[0] = 18;   // strength
        form.abilities[4] = 17;   // dexterity
        WriteCreature("OSBEAST", form);
        cre_writer::Creature same;
        same.animation = kOwnAnimation;
        WriteCreature("OSTWIN", same);
        StartInArea("OSFORMS", 37, 3000, false);
    }

    void WriteCreature(const char* pszName, const cre_writer::Creature& c)
    {
        const std::vector<uint8_t> bytes = cre_writer::Write(c);
        WriteOverride(std::string(pszName) + ".cre", std::string(bytes.begin(), bytes.end()));
    }

    CGameSprite* Enter(const char* pszScript = "", int16_t nSlot = -1)
    {
        cre_writer::Creature c;
        c.animation = kOwnAnimation;
        c.scriptName = pszScript;
        CGameSprite* p = EnterRecord(cre_writer::Write(c), "shaped");
        if (nSlot >= 0)
            EXPECT_TRUE(m_pGame->AddCharacterToParty(p->GetId(), nSlot));
        Settle(p);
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

    static bool ApplyOnce(CGameSprite* p, CGameEffect* pEffect)
    {
        std::unique_ptr<CGameEffect> pOwned(pEffect);
        pEffect->ApplyEffect(*p);
        return pEffect->IsDone();
    }
};

TEST_F(FormFixture, PetrificationOfPartyMembersAndTheFirst)
{
    CGameSprite* pFirst = Enter("OSLEADER", 0);
    CGameSprite* pWarden = Enter("OSWARDEN", 1);
    CGameSprite* pOther = Enter("OSOTHER", 2);
    struct Case {
        CGameSprite* p;
        const char* pszDialog;   // after; "" for unchanged
        bool bLeaves;
    };
    for (const Case& c : {Case{pWarden, "OSWARDP", true}, Case{pOther, "MULTIJ", true}, Case{pFirst, "", false}}) {
        SCOPED_TRACE(c.p->GetScriptName());
        const CResRef before = c.p->GetDialog();
        Handler().FlushQueue();
        EXPECT_TRUE(ApplyOnce(c.p, MakeEffect(134, 1, 0, 0)));
        EXPECT_NE(c.p->GetBaseStats().m_generalState & kStone, 0u);
        EXPECT_EQ(c.p->GetBaseStats().m_hitPoints, 0);
        EXPECT_EQ(c.p->GetAIType().GetGeneral(), 6);
        EXPECT_EQ(InParty(c.p), !c.bLeaves);
        EXPECT_EQ(KickedOut(c.p), c.bLeaves ? 1u : 0u);
        if (c.pszDialog[0] != '\0') {
            EXPECT_EQ(c.p->GetDialog(), c.pszDialog);
        } else {
            EXPECT_EQ(c.p->GetDialog(), before);
        }
    }
    // The first member ends the game.
    EXPECT_EQ(m_pGame->GetGameOverState(), 1);
}

TEST_F(FormFixture, PolymorphFormFullTakesStatisticsAndLocks)
{
    CGameSprite* p = Enter();
    CGameEffect* pForm = Named(135, 0, 0, 0, "OSBEAST");
    p->AddEffect(pForm, 1, 1, 1);
    Rebuild(p);
    EXPECT_EQ(p->GetAnimation().GetAnimationId(), kFormAnimation);
    EXPECT_EQ(pForm->GetParam1(), kFormAnimation);
    const CDerivedStats& s = p->GetDerivedStats();
    EXPECT_EQ(s.GetStat(36), 18);
    EXPECT_EQ(s.GetStat(40), 17);
    EXPECT_EQ(s.GetStat(59), 1);
    EXPECT_EQ(s.m_spellKindFlags[0], 1u);
    EXPECT_EQ(s.m_spellKindFlags[1], 1u);
    for (int n = 2; n <= 5; n++)
        EXPECT_EQ(s.m_flags[n], 1u) << n;
    EXPECT_EQ(s.m_flags[1], 0u);
    // Its removal asks for the creature's own animation.
    p->GetTimedEffectList().RemoveEffects(*p, 135, nullptr);
    EXPECT_EQ(p->GetAnimationRefreshRequest(), 1u);
}

TEST_F(FormFixture, PolymorphFormOfTheLookIntoItsOwnFormStops)
{
    CGameSprite* p = Enter();
    std::unique_ptr<CGameEffect> pLook(Named(135, 0, 0, 1, "OSTWIN"));
    pLook->ApplyEffect(*p);
    EXPECT_FALSE(pLook->IsDone());
    EXPECT_EQ(pLook->GetParam1(), kOwnAnimation);
    EXPECT_TRUE(Queued<CMessageSetAnimation>().empty());
    // Later passes stop before building anything; no statistics change.
    Handler().FlushQueue();
    pLook->ApplyEffect(*p);
    EXPECT_EQ(p->GetDerivedStats().GetStat(59), 0);
    EXPECT_EQ(p->GetColorSyncRequest(), 1u);
}

TEST_F(FormFixture, PolymorphFormOfANameThatIsNoCreatureWaits)
{
    CGameSprite* p = Enter();
    std::unique_ptr<CGameEffect> pForm(Named(135, 0, 0, 0, "OSNOBODY"));
    pForm->ApplyEffect(*p);
    EXPECT_FALSE(pForm->IsDone());
    EXPECT_EQ(pForm->GetRecord().m_nFirstApply, 1u);
    EXPECT_EQ(p->GetAnimation().GetAnimationId(), kOwnAnimation);
    EXPECT_EQ(p->GetDerivedStats().m_spellKindFlags[0], 0u);
}

class DrainFixture : public effect_fixture::CreatureAreaTest {
protected:
    void SetUp() override
    {
        CreatureAreaTest::SetUp();
        StartInArea("OSDRAIN", 43, 3000, false);
    }

    CGameSprite* Enter(uint8_t nLevel, int16_t nHp = 20, uint8_t nClass = 2, uint8_t nSkill = 0)
    {
        cre_writer::Creature c;
        c.levels[0] = nLevel;
        c.klass = nClass;
        c.hitPoints = nHp;
        c.maxHitPoints = 20;
        CGameSprite* p = EnterRecord(cre_writer::Write(c), "drained");
        // A creature of no resource is not drained.
        CResRef name;
        name = "OSDRAINS";
        p->SetResRef(name);
        CCreatureFileHeader& base = p->GetBaseStats();
        for (uint8_t* pSkill : {&base.m_hideInShadows, &base.m_detectIllusion, &base.m_setTraps, &base.m_lockPicking,
                                &base.m_stealth, &base.m_traps, &base.m_pickPocket})
            *pSkill = nSkill;
        Settle(p);
        return p;
    }

    // A drain whose worked-out hit points lost are nLost.
    static CGameEffect* Drain(uint32_t nLevels, uint32_t nLost)
    {
        CGameEffect* p = MakeEffect(216, 0, nLevels, 0, 300);
        p->GetRecord().m_nParam3 = nLost;
        return p;
    }
};

TEST_F(DrainFixture, LevelDrainPassKillsByLevelsAndHitPoints)
{
    struct Case {
        uint8_t nLevel;
        int16_t nHp;
        uint32_t nLevels, nLost;
        uint32_t nDeath;   // the death's second parameter; 0 none
    };
    const std::vector<Case> cases = {
        {2, 20, 2, 0, 0x40},   // no level left
        {5, 5, 1, 15, 0x40},   // to -10
        {5, 5, 1, 14, 4},      // to -9
        {5, 5, 1, 4, 0},       // 1 left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.nLevel) << " " << c.nHp << " " << c.nLost);
        CGameSprite* p = Enter(c.nLevel, c.nHp);
        std::unique_ptr<CGameEffect> pDrain(Drain(c.nLevels, c.nLost));
        pDrain->ApplyEffect(*p);
        EXPECT_EQ(pDrain->IsDone(), c.nDeath != 0);
        const CGameEffect* pDeath = p->GetTimedEffectList().GetEffect(13);
        if (c.nDeath != 0) {
            EXPECT_NE(p->GetBaseStats().m_generalState & kDead, 0u);
            if (pDeath != nullptr) {
                EXPECT_EQ(pDeath->GetParam2(), c.nDeath);
            }
        } else {
            EXPECT_EQ(p->GetBaseStats().m_hitPoints, 1);
            EXPECT_EQ(p->GetDerivedStats().m_level1, c.nLevel - c.nLevels);
        }
    }
}

TEST_F(DrainFixture, LevelDrainPassMaximumAtLeastOneAndRemovalRestores)
{
    CGameSprite* p = Enter(6, 20);
    std::unique_ptr<CGameEffect> pDrain(Drain(2, 500));
    pDrain->GetRecord().m_nFirstApply = 0;   // current hit points already taken
    pDrain->ApplyEffect(*p);
    EXPECT_FALSE(pDrain->IsDone());
    EXPECT_EQ(p->GetDerivedStats().m_maxHitPoints, 1);
    EXPECT_EQ(p->GetDerivedStats().m_level1, 4);
    EXPECT_EQ(p->GetBaseStats().m_hitPoints, 20);
    EXPECT_TRUE(p->HasPortraitIcon(53));

    // 224 takes the drain; the next pass has the levels back, not the
    // hit points taken.
    CGameSprite* q = Enter(6, 20);
    q->GetTimedEffectList().AddEffect(Drain(2, 3));
    Rebuild(q);
    EXPECT_EQ(q->GetDerivedStats().m_level1, 4);
    EXPECT_EQ(q->GetBaseStats().m_hitPoints, 17);
    q->AddEffect(MakeEffect(224, 1, 0, 0), 1, 1, 1);
    Rebuild(q);
    EXPECT_EQ(q->GetDerivedStats().m_level1, 6);
    EXPECT_EQ(q->GetDerivedStats().m_maxHitPoints, 20);
    EXPECT_EQ(q->GetBaseStats().m_hitPoints, 17);
}

TEST_F(DrainFixture, LevelDrainPassThiefWithFullSkillsLosesNone)
{
    struct Case {
        uint8_t nSkill;
        bool bLoses;
    };
    for (const Case& c : {Case{250, false}, Case{40, true}}) {
        SCOPED_TRACE(int(c.nSkill));
        CGameSprite* p = Enter(6, 20, 4, c.nSkill);
        p->GetTimedEffectList().AddEffect(Drain(1, 0));
        Rebuild(p);
        Rebuild(p);
        const CDerivedStats& s = p->GetDerivedStats();
        int32_t nSum = 0;
        for (int16_t nStat : {26, 27, 28, 29, 135, 136, 137})
            nSum += s.GetStat(nStat);
        EXPECT_EQ(nSum < 7 * c.nSkill, c.bLoses) << nSum;
    }
}

}  // namespace form_effect_test
