// Copies of a creature made beside it, in a code-built area of a running
// game: once per effect, the decoy's hit points and script, the projected
// image's side and the duplicate's lowered level.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "creature/spl_writer.h"
#include "effects/GameEffect.h"
#include "effects/creature_area_fixture.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"

namespace clone_test {

using effect_fixture::MakeEffect;

class CloneFixture : public effect_fixture::CreatureAreaTest {
protected:
    void SetUp() override
    {
        CreatureAreaTest::SetUp();
        // One block that never holds: a script that is installed.
        for (const char* pszScript : {"OSFIV", "OSEIGHTX"})
            WriteOverride(std::string(pszScript) + ".bcs", "SC\nCR\nCO\nCO\nRS\nRS\nCR\nSC\n");
        // The duplicate's spell hands its caster one marked effect.
        spl_writer::Spell spell = spl_writer::OneAbilitySpell();
        spl_writer::Effect mark;
        mark.opcode = 139, mark.target = 1, mark.param1 = 236;
        spell.abilities[0].effects.push_back(mark);
        spl_writer::Bytes bytes = spl_writer::Write(spell);
        WriteOverride("SIMULACR.spl", std::string(bytes.begin(), bytes.end()));
        StartInArea("OSTWIN", 23, 3000, false);
    }

    CGameSprite* Enter(uint8_t nEnemyAlly = 128, int16_t nHitPoints = 10, const std::string& strScript = "",
                       uint8_t nLevel = 1)
    {
        cre_writer::Creature c;
        c.enemyAlly = nEnemyAlly;
        c.hitPoints = nHitPoints;
        c.maxHitPoints = uint16_t(nHitPoints);
        c.scriptClass = strScript;
        c.levels[0] = nLevel;
        c.klass = 2;   // fighter
        return EnterRecord(cre_writer::Write(c), "twin", CPoint(300, 240));
    }

    // The copies standing in the area.
    std::vector<CGameSprite*> Copies() { return effect_fixture::CreaturesNamed(*m_pArea, "COPY"); }

    // The one copy that the effect of kind nKind makes of the model.
    CGameSprite* CopyOf(CGameSprite* pModel, uint32_t nKind)
    {
        const size_t nBefore = Copies().size();
        std::unique_ptr<CGameEffect> pEffect(MakeEffect(236, 0, 0, nKind, 60));
        pEffect->GetRecord().m_nDuration = 3000 + 60 * 15;   // the end time
        pEffect->ApplyEffect(*pModel);
        EXPECT_TRUE(pEffect->IsDone());
        const std::vector<CGameSprite*> copies = Copies();
        EXPECT_EQ(copies.size(), nBefore + 1);
        return copies.size() == nBefore + 1 ? copies.back() : nullptr;
    }
};

TEST_F(CloneFixture, CloneKindsOneCopyPerEffectWithItsTimeLimit)
{
    CGameSprite* pModel = Enter();
    std::unique_ptr<CGameEffect> pEffect(MakeEffect(236, 0, 0, 0, 60));
    pEffect->GetRecord().m_nDuration = 3000 + 60 * 15;
    pEffect->ApplyEffect(*pModel);
    EXPECT_TRUE(pEffect->IsDone());
    std::vector<CGameSprite*> copies = Copies();
    ASSERT_EQ(copies.size(), 1u);
    CGameSprite* pCopy = copies[0];
    EXPECT_EQ(pCopy->GetMasterId(), pModel->GetId());
    EXPECT_EQ(pCopy->GetArea(), m_pArea);
    const CGameEffect* pUnsummon = pCopy->GetTimedEffectList().GetEffect(68);
    ASSERT_NE(pUnsummon, nullptr);
    EXPECT_EQ(pCopy->GetAIType().GetEnemyAlly(), 128);   // a kind of 0 keeps the side
    EXPECT_FALSE(pCopy->GetTimedEffectList().HasEffect(237));
    EXPECT_EQ(pCopy->GetBaseStats().m_xpValue, 0u);

    // The same effect again, as after loading: no second copy.
    pEffect->SetDone(false);
    pEffect->ApplyEffect(*pModel);
    EXPECT_TRUE(pEffect->IsDone());
    EXPECT_EQ(Copies().size(), 1u);
}

TEST_F(CloneFixture, CloneKindsDecoyHitPointsDoubledAndHeld)
{
    struct Case {
        int16_t nHitPoints, nDecoy;
    };
    for (const Case& c : {Case{20, 40}, Case{20000, 32767}}) {
        CGameSprite* pCopy = CopyOf(Enter(128, c.nHitPoints), 1);
        ASSERT_NE(pCopy, nullptr);
        EXPECT_EQ(pCopy->GetBaseStats().m_hitPoints, c.nDecoy);
        EXPECT_EQ(pCopy->GetAIType().GetGender(), 7);
        EXPECT_TRUE(pCopy->GetTimedEffectList().HasEffect(237, 1));
        EXPECT_TRUE(pCopy->GetTimedEffectList().HasEffect(145, 2));
        EXPECT_TRUE(pCopy->GetTimedEffectList().HasEffect(144, 13));
        pCopy->SetScriptName(CString("DONE"));
    }
}

TEST_F(CloneFixture, CloneKindsHostileDecoyScriptNames)
{
    struct Case {
        const char* pszScript;
        const char* pszDecoy;
    };
    for (const Case& c : {Case{"OSFIV", "OSFIVM"}, Case{"OSEIGHTX", "OSEIGHTM"}}) {
        SCOPED_TRACE(c.pszScript);
        CGameSprite* pModel = Enter(255, 10, c.pszScript);
        CGameSprite* pCopy = CopyOf(pModel, 1);
        ASSERT_NE(pCopy, nullptr);
        EXPECT_EQ(pCopy->GetScriptResRef(3).GetResRefStr(), CString(c.pszDecoy));
        EXPECT_EQ(pCopy->GetAIType().GetEnemyAlly(), 255);
        // The model hides behind its decoy.
        EXPECT_TRUE(pModel->GetTimedEffectList().HasEffect(20));
        pCopy->SetScriptName(CString("DONE"));
    }
}

TEST_F(CloneFixture, CloneKindsProjectedImageOfAPartyMemberJoinsItsSide)
{
    CGameSprite* pModel = Enter(2, 17);
    ASSERT_TRUE(m_pGame->AddCharacterToParty(pModel->GetId(), 0));
    CGameSprite* pCopy = CopyOf(pModel, 2);
    ASSERT_NE(pCopy, nullptr);
    EXPECT_EQ(pCopy->GetAIType().GetEnemyAlly(), 4);
    EXPECT_EQ(pCopy->GetStoredAIType().GetEnemyAlly(), 4);
    EXPECT_EQ(pCopy->GetStoredAIType2().GetEnemyAlly(), 4);
    EXPECT_TRUE(m_pGame->IsGlobalCreature(pCopy->GetId()));
    const CGameEffect* pLink = pCopy->GetTimedEffectList().GetEffect(237, 2);
    ASSERT_NE(pLink, nullptr);
    EXPECT_EQ(pLink->GetParam1(), 0u);
    EXPECT_EQ(pLink->GetRecord().m_nParam3, 17u);
    EXPECT_EQ(pLink->GetSourceId(), pModel->GetId());
}

TEST_F(CloneFixture, CloneKindsDuplicateLosesHalfItsLevels)
{
    CGameSprite* pModel = Enter(128, 30, "", 9);
    CGameSprite* pCopy = CopyOf(pModel, 3);
    ASSERT_NE(pCopy, nullptr);
    const CGameEffect* pDrain = pCopy->GetTimedEffectList().GetEffect(216);
    ASSERT_NE(pDrain, nullptr);
    EXPECT_EQ(pDrain->GetParam1(), 4u);
    EXPECT_TRUE(pCopy->GetTimedEffectList().HasEffect(237, 3));
    EXPECT_EQ(pCopy->GetAIType().GetGender(), 1);
    // Its spell, cast once it stands in the area, lands on itself.
    int nLanded = 0;
    for (const CMessageAddEffect* pMessage : Queued<CMessageAddEffect>())
        if (pMessage->GetEffect() != nullptr && pMessage->GetEffect()->GetOpcode() == 139 &&
            pMessage->GetEffect()->GetParam1() == 236 && pMessage->GetTarget() == pCopy->GetId())
            nLanded++;
    EXPECT_EQ(nLanded, 1);
}

}  // namespace clone_test
