// The familiar bound to the protagonist, in a code-built area of a running
// game: called once beside its caster, its expansion form, the swap of one
// called before the expansion, and the protagonist's loss when it dies.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "effects/GameEffect.h"
#include "effects/creature_area_fixture.h"
#include "game/GameMode.h"
#include "resource/tlk_writer.h"
#include "sound/Sound.h"
#include "game/VisGame.h"
#include "script/VariableTable.h"

namespace companion_test {

using effect_fixture::CreaturesNamed;
using effect_fixture::MakeEffect;

constexpr uint32_t kMayCallFamiliar = 0x800;
constexpr int kPresentText = 8537, kNoRightText = 8538;

class CompanionFixture : public effect_fixture::CreatureAreaTest {
protected:
    void SetUp() override
    {
        CreatureAreaTest::SetUp();
        WriteFamiliar("OSCAT", "OSCAT", 15);
        WriteFamiliar("OSCAT25", "OSCATX", 15);
        // The two refusals carry sounds of their own, which tell them apart.
        std::vector<tlk_writer::Entry> strings;
        for (int i = 0; i <= kNoRightText; i++)
            strings.emplace_back(1, "T");
        strings[kPresentText] = tlk_writer::Entry(3, "present", "OSHERE");
        strings[kNoRightText] = tlk_writer::Entry(3, "no right", "OSNORITE");
        const tlk_writer::Bytes tlk = tlk_writer::MakeTalkFile(strings);
        m_dir.WriteFile("install/dialog.tlk", std::string(tlk.begin(), tlk.end()));
        StartInArea("OSDEN", 19, 3000, false);
        m_pGame->SetFamiliarDefault(0, Ref("OSCAT"));
    }

    static CResRef Ref(const char* psz)
    {
        CResRef resRef;
        resRef = psz;
        return resRef;
    }

    void WriteFamiliar(const std::string& name, const std::string& script, int16_t nHitPoints)
    {
        cre_writer::Creature c;
        c.scriptName = script;
        c.hitPoints = nHitPoints;
        c.maxHitPoints = uint16_t(nHitPoints);
        c.enemyAlly = 128;
        WriteCreature(name, c);
    }

    // A lawful good wizard (alignment 0x11, the first familiar table), the
    // protagonist.
    CGameSprite* Caster(uint32_t nFlags = kMayCallFamiliar, int16_t nHitPoints = 40)
    {
        cre_writer::Creature c;
        c.flags = nFlags;
        c.klass = 1;
        c.levels[0] = 3;
        c.alignment = 0x11;
        c.hitPoints = nHitPoints;
        c.maxHitPoints = uint16_t(nHitPoints);
        CGameSprite* p = EnterRecord(cre_writer::Write(c), "caster", CPoint(100, 100));
        EXPECT_TRUE(m_pGame->AddCharacterToParty(p->GetId(), 0));
        Handler().FlushQueue();
        return p;
    }

    // The caster calls; the effects it sends are delivered.
    int32_t Call(CGameSprite* pCaster)
    {
        std::unique_ptr<CGameEffect> pEffect(MakeEffect(192, 1, 0, 0));
        pEffect->SetTargetPoint(300, 240);
        const int32_t nResult = pEffect->ApplyEffect(*pCaster);
        EXPECT_EQ(pEffect->IsDone(), nResult != 0);
        Handler().Update();
        return nResult;
    }

    static const CGameEffect* Find(CGameSprite* p, uint16_t nOpcode, uint32_t nParam1)
    {
        for (const auto& pEntry : p->GetTimedEffectList())
            if (pEntry->GetOpcode() == nOpcode && pEntry->GetParam1() == nParam1)
                return pEntry.get();
        return nullptr;
    }

    void Kill(CGameSprite* p)
    {
        p->GetBaseStats().m_generalState |= 0x800;
        Settle(p);
    }

    CGameSprite* Only(const char* pszScript)
    {
        const std::vector<CGameSprite*> found = CreaturesNamed(*m_pArea, pszScript);
        EXPECT_EQ(found.size(), 1u) << pszScript;
        return found.size() == 1 ? found[0] : nullptr;
    }
};

// 15 hit points: +7 to the caster, -7 carried for its loss; the familiar is
// the party's, and a second call is refused while it lives, as is a caster
// without the right to one.
TEST_F(CompanionFixture, CompanionBondCalledOnceBesideTheCaster)
{
    CGameSprite* pCaster = Caster();
    EXPECT_EQ(Call(pCaster), 1);
    CGameSprite* pCat = Only("OSCAT");
    ASSERT_NE(pCat, nullptr);
    EXPECT_TRUE(pCat->GetResRef() == "OSCAT");
    EXPECT_EQ(pCat->GetAIType().GetEnemyAlly(), 3);
    EXPECT_NE(m_pGame->GetCreatureList2().Find(pCat->GetId()), nullptr);
    // Lasting, so written into the record at once.
    EXPECT_EQ(pCaster->GetBaseStats().m_maxHitPointsBase, 47);
    const CGameEffect* pPenalty = Find(pCat, 195, uint32_t(-7));
    ASSERT_NE(pPenalty, nullptr);
    EXPECT_EQ(pPenalty->GetParam2(), 0x400000u);
    EXPECT_EQ(pPenalty->GetTimingMode(), 9);
    EXPECT_TRUE(pCat->GetTimedEffectList().HasEffect(268));
    ASSERT_NE(Find(pCat, 196, 0), nullptr);
    // The link took hold on delivery: the game knows of its familiar.
    EXPECT_EQ(m_pGame->GetHasFamiliar(), 1);

    // 8537: one is here already.
    EXPECT_EQ(Call(pCaster), 1);
    EXPECT_EQ(CreaturesNamed(*m_pArea, "OSCAT").size(), 1u);
    EXPECT_TRUE(pCaster->GetSound().GetResRef() == "OSHERE");
    // 8538: no right to one, whatever the game holds.
    m_pGame->SetHasFamiliar(0);
    CGameSprite* pOther = Caster(0);
    EXPECT_EQ(Call(pOther), 1);
    EXPECT_EQ(CreaturesNamed(*m_pArea, "OSCAT").size(), 1u);
    EXPECT_EQ(pOther->GetBaseStats().m_maxHitPointsBase, 40);
    EXPECT_TRUE(pOther->GetSound().GetResRef() == "OSNORITE");

    // A name that builds nothing waits, retried on a later pass.
    m_pGame->SetFamiliarDefault(0, Ref("OSNONE"));
    EXPECT_EQ(Call(pCaster), 0);
}

// Called under the expansion flag: the "25" creature, whose link already
// says so, so that its passes never swap it again.
TEST_F(CompanionFixture, CompanionBondUnderTheExpansionFlag)
{
    m_pGame->SetExpansionCampaign(1);
    CGameSprite* pCaster = Caster();
    Call(pCaster);
    EXPECT_TRUE(CreaturesNamed(*m_pArea, "OSCAT").empty());
    CGameSprite* pCat = Only("OSCATX");
    ASSERT_NE(pCat, nullptr);
    EXPECT_TRUE(pCat->GetResRef() == "OSCAT25");
    EXPECT_NE(Find(pCat, 196, 2), nullptr);
    Rebuild(pCat);
    Rebuild(pCat);
    EXPECT_EQ(CreaturesNamed(*m_pArea, "OSCATX").size(), 1u);
    EXPECT_EQ(pCat->GetClearActionsRequest(), 0u);
}

// Called before the expansion and loaded after it: the "25" creature takes
// its place with its effects, and its script name now finds the new one.
TEST_F(CompanionFixture, CompanionBondLoadedBeforeTheFlagSwapsAfterIt)
{
    CGameSprite* pCaster = Caster();
    Call(pCaster);
    CGameSprite* pCat = Only("OSCAT");
    ASSERT_NE(pCat, nullptr);
    m_pGame->SetExpansionCampaign(1);
    CGameEffect* pLink = pCat->GetTimedEffectList().GetEffect(196);
    ASSERT_NE(pLink, nullptr);
    pLink->OnListLoaded(*pCat);
    EXPECT_EQ(pLink->GetParam1(), 2u);
    EXPECT_FALSE(pLink->IsDone());
    EXPECT_EQ(pCat->GetClearActionsRequest(), 1u);
    CGameSprite* pNew = Only("OSCATX");
    ASSERT_NE(pNew, nullptr);
    EXPECT_TRUE(pNew->GetResRef() == "OSCAT25");
    EXPECT_EQ(pNew->GetPosition(), pCat->GetPosition());
    EXPECT_EQ(pNew->GetAIType().GetEnemyAlly(), 3);
    EXPECT_NE(Find(pNew, 195, uint32_t(-7)), nullptr);
    EXPECT_TRUE(pNew->GetTimedEffectList().HasEffect(268));
    // The carried link was already turned: the new one stays.
    EXPECT_EQ(Find(pNew, 196, 0), nullptr);
    ASSERT_NE(Find(pNew, 196, 2), nullptr);
    const CGameVariable* pName = m_pGame->GetSecondVariables().Find("OSCAT");
    ASSERT_NE(pName, nullptr);
    EXPECT_EQ(pName->m_nValue, pNew->GetId());
}

// Its death costs the protagonist a point of constitution, the hit points
// it gave, and damage of its maximum hit points; then a new one may come.
TEST_F(CompanionFixture, CompanionBondPenaltyWhenItDies)
{
    CGameSprite* pCaster = Caster();
    Call(pCaster);
    CGameSprite* pCat = Only("OSCAT");
    ASSERT_NE(pCat, nullptr);
    Rebuild(pCat);
    EXPECT_FALSE(pCat->GetTimedEffectList().GetEffect(195)->IsDone());
    const int16_t nBefore = HitPoints(pCaster);
    Kill(pCat);
    EXPECT_EQ(m_pGame->GetHasFamiliar(), 0);
    EXPECT_FALSE(pCat->GetTimedEffectList().HasEffect(195));
    EXPECT_FALSE(pCat->GetTimedEffectList().HasEffect(196));
    EXPECT_EQ(HitPoints(pCaster), nBefore - 15);
    Handler().Update();
    const CGameEffect* pConstitution = Find(pCaster, 10, uint32_t(-1));
    ASSERT_NE(pConstitution, nullptr);
    EXPECT_EQ(pConstitution->GetParam2(), 0u);
    EXPECT_EQ(pCaster->GetBaseStats().m_maxHitPointsBase, 40);
    Settle(pCaster);
    EXPECT_EQ(pCaster->GetActiveStats().GetStat(41), 9);
    EXPECT_NE(m_pGame->GetGameMode().GetMode(), CGameMode::kModeGameOver);
}

// A protagonist whose hit points the loss takes to 0 or below ends the game.
TEST_F(CompanionFixture, CompanionBondLossEndsTheGameForAWeakProtagonist)
{
    CGameSprite* pCaster = Caster(kMayCallFamiliar, 10);
    Call(pCaster);
    CGameSprite* pCat = Only("OSCAT");
    ASSERT_NE(pCat, nullptr);
    Kill(pCat);
    EXPECT_EQ(m_pGame->GetGameMode().GetMode(), CGameMode::kModeGameOver);
}

}  // namespace companion_test
