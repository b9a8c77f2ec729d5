// Random summons of one row of a summon table beside a point, in a
// code-built area of a running game: the pool, the table choice, the sides
// and the limits.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "area/AreaObjects.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "effects/GameEffect.h"
#include "effects/creature_area_fixture.h"
#include "game/GameOptions.h"
#include "game/VisGame.h"
#include "script/VariableTable.h"

namespace random_summon_test {

class RandomSummonFixture : public effect_fixture::CreatureAreaTest {
protected:
    void SetUp() override
    {
        CreatureAreaTest::SetUp();
        WriteSummon("OSWOLF", 40);
        WriteSummon("OSBEAR", 40);
        WriteSummon("OSMOTH", 0);
        WriteOverride("MONSUM01.2da", "2DA V1.0\n*\n   RESREF\nA OSWOLF\nB OSBEAR\n");
        WriteOverride("ANISUM01.2da", "2DA V1.0\n*\n   RESREF\nA OSBEAR\n");
        WriteOverride("MONSUM03.2da", "2DA V1.0\n*\n   RESREF\nA OSWOLF\n");
        WriteOverride("OSMOTHS.2da", "2DA V1.0\n*\n   RESREF\nA OSMOTH\n");
        WriteOverride("SUMMLIMT.2da", "2DA V1.0\n0\n   LIMIT\nCELESTIAL 1\nNORMAL 2\n");
        StartInArea("OSPACK", 41, 3000, false);
    }

    void WriteSummon(const std::string& name, uint32_t nExperience)
    {
        cre_writer::Creature c;
        c.scriptName = name;
        c.enemyAlly = 128;
        c.gender = 6;   // counted as a summon
        c.xp = nExperience;
        WriteCreature(name, c);
    }

    CGameSprite* Enter(uint8_t nSide)
    {
        cre_writer::Creature c;
        c.enemyAlly = nSide;
        return EnterRecord(cre_writer::Write(c), "summoner", CPoint(100, 100));
    }

    static std::unique_ptr<CGameEffect> Summon(int32_t nPool, uint32_t nTable, const char* pszTable = "")
    {
        CItemEffectRecord record = effect_fixture::EffectRecord(127, 0, uint32_t(nPool), nTable, 30);
        std::strncpy(record.m_resRef, pszTable, sizeof record.m_resRef);
        std::unique_ptr<CGameEffect> p(CGameEffect::DecodeEffect(record, CPoint(-1, -1), -1, CPoint(300, 240), -1));
        p->GetRecord().m_nDuration = 3000 + 30 * 15;
        return p;
    }

    size_t Summoned() const
    {
        return effect_fixture::CreaturesNamed(*m_pArea, "OSWOLF").size() +
               effect_fixture::CreaturesNamed(*m_pArea, "OSBEAR").size() +
               effect_fixture::CreaturesNamed(*m_pArea, "OSMOTH").size();
    }
};

TEST_F(RandomSummonFixture, RandomSummonPoolSpentByOneRowForTheWholeApplication)
{
    struct Case {
        int32_t nPool;
        size_t nMade;
    };
    // 100 lowered by 40 a creature: three; an empty pool still one.
    for (const Case& c : {Case{100, 3}, Case{0, 1}}) {
        SCOPED_TRACE(c.nPool);
        CGameSprite* p = Enter(128);
        const size_t nBefore = Summoned();
        const size_t nWolves = effect_fixture::CreaturesNamed(*m_pArea, "OSWOLF").size();
        std::unique_ptr<CGameEffect> pEffect = Summon(c.nPool, 0);
        pEffect->ApplyEffect(*p);
        EXPECT_TRUE(pEffect->IsDone());
        ASSERT_EQ(Summoned(), nBefore + c.nMade);
        const size_t nNewWolves = effect_fixture::CreaturesNamed(*m_pArea, "OSWOLF").size() - nWolves;
        EXPECT_TRUE(nNewWolves == 0 || nNewWolves == c.nMade) << nNewWolves;
        for (CGameSprite* pMade : effect_fixture::CreaturesNamed(*m_pArea, "OSWOLF"))
            EXPECT_TRUE(pMade->GetTimedEffectList().HasEffect(68));
    }
}

TEST_F(RandomSummonFixture, RandomSummonPoolNeverLoweredEndsAfterOne)
{
    CGameSprite* p = Enter(128);
    std::unique_ptr<CGameEffect> pEffect = Summon(500, 0, "OSMOTHS");
    pEffect->ApplyEffect(*p);
    EXPECT_TRUE(pEffect->IsDone());
    EXPECT_EQ(effect_fixture::CreaturesNamed(*m_pArea, "OSMOTH").size(), 1u);
}

TEST_F(RandomSummonFixture, RandomSummonPoolSidesAndTables)
{
    struct Case {
        uint8_t nSide;
        uint32_t nTable;
        uint8_t nSummonSide;
        bool bGlobal;
    };
    const std::vector<Case> cases = {
        {2, 0, 4, true}, {2, 5, 255, false}, {128, 0, 128, false}, {255, 5, 4, true}, {2, 12, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.nSide) * 100 + int(c.nTable));
        // Only the ones made by this case are looked at.
        for (const char* pszName : {"OSWOLF", "OSBEAR"})
            for (CGameSprite* pOld : effect_fixture::CreaturesNamed(*m_pArea, pszName))
                pOld->SetScriptName(CString("GONE"));
        CGameSprite* p = Enter(c.nSide);
        std::unique_ptr<CGameEffect> pEffect = Summon(1, c.nTable);
        pEffect->ApplyEffect(*p);
        std::vector<CGameSprite*> made = effect_fixture::CreaturesNamed(*m_pArea, "OSWOLF");
        for (CGameSprite* pBear : effect_fixture::CreaturesNamed(*m_pArea, "OSBEAR"))
            made.push_back(pBear);
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(made[0]->GetAIType().GetEnemyAlly(), c.nSummonSide);
        EXPECT_EQ(m_pGame->IsGlobalCreature(made[0]->GetId()), c.bGlobal);
        made[0]->SetScriptName(CString("GONE"));
    }
}

TEST_F(RandomSummonFixture, RandomSummonPoolStopsAtTheNormalLimit)
{
    CGameSprite* p = Enter(2);
    ASSERT_TRUE(m_pGame->AddCharacterToParty(p->GetId(), 0));
    // Two allies already counted: nothing is made.
    for (int n = 0; n < 2; n++) {
        std::unique_ptr<CGameEffect> pEffect = Summon(1000, 0);
        pEffect->ApplyEffect(*p);
    }
    const size_t nBefore = Summoned();
    std::unique_ptr<CGameEffect> pEffect = Summon(1000, 0);
    pEffect->ApplyEffect(*p);
    EXPECT_TRUE(pEffect->IsDone());
    EXPECT_EQ(Summoned(), nBefore);
    EXPECT_EQ(p->GetLastFeedBackKind(), 51);
    EXPECT_EQ(p->GetLastFeedBackValue(), 0);
}

// A door stands at side 255 for the summons it brings: enemies for the
// tables 0 to 4, allies counted among the game's creatures for 5 to 9.
TEST_F(RandomSummonFixture, RandomSummonPoolAtADoorTakesTheDoorsSide)
{
    std::vector<uint8_t> record(256, 0);
    auto* pDoor = new CGameDoor(m_pArea, record.data(), record.data(), record.data());
    struct Case {
        uint32_t nTable;
        uint8_t nSide;
        bool bGlobal;
    };
    for (const Case& c : {Case{2, 255, false}, Case{7, 4, true}}) {
        SCOPED_TRACE(c.nTable);
        for (CGameSprite* pOld : effect_fixture::CreaturesNamed(*m_pArea, "OSWOLF"))
            pOld->SetScriptName(CString("GONE"));
        // 100 lowered by 40 a creature: three, as a creature would summon.
        pDoor->AddEffect(Summon(100, c.nTable).release(), 1, 1, 1);
        const std::vector<CGameSprite*> made = effect_fixture::CreaturesNamed(*m_pArea, "OSWOLF");
        ASSERT_EQ(made.size(), 3u);
        for (CGameSprite* pWolf : made) {
            EXPECT_EQ(pWolf->GetAIType().GetEnemyAlly(), c.nSide);
            EXPECT_EQ(m_pGame->IsGlobalCreature(pWolf->GetId()), c.bGlobal);
            EXPECT_TRUE(pWolf->GetTimedEffectList().HasEffect(68));
        }
    }
    // Any other effect is of no use to a door.
    pDoor->AddEffect(effect_fixture::MakeEffect(17, 1, 5, 0), 1, 1, 1);
    Handler().FlushQueue();
    pDoor->RemoveAndDelete();
}

class ReplaceSelfEffect : public RandomSummonFixture {
protected:
    static std::unique_ptr<CGameEffect> Replace(const char* pszName, uint32_t nHow)
    {
        CItemEffectRecord record = effect_fixture::EffectRecord(151, 1, 0, nHow);
        std::strncpy(record.m_resRef, pszName, sizeof record.m_resRef);
        return std::unique_ptr<CGameEffect>(effect_fixture::MakeEffect(record));
    }

    CGameSprite* NewestBear() const
    {
        const std::vector<CGameSprite*> bears = effect_fixture::CreaturesNamed(*m_pArea, "OSBEAR");
        return bears.empty() ? nullptr : bears.back();
    }
};

// With gore on and 1, a party member dies in chunks where it stands and
// stays in the party; the replacement stands there, found by its name.
TEST_F(ReplaceSelfEffect, ReplaceSelfEffectPartyMemberWithGoreDiesInPlace)
{
    CGameSprite* p = Enter(2);
    ASSERT_TRUE(m_pGame->AddCharacterToParty(p->GetId(), 0));
    m_pGame->GetOptions().m_gore = 1;
    const CPoint pt = p->GetPosition();
    std::unique_ptr<CGameEffect> pEffect = Replace("OSBEAR", 1);
    EXPECT_EQ(pEffect->ApplyEffect(*p), 1);
    EXPECT_TRUE(pEffect->IsDone());
    EXPECT_EQ(p->GetBaseStats().m_generalState & 0x900u, 0x900u);
    EXPECT_NE(m_pGame->GetPartySlot(p->GetId()), -1);
    EXPECT_EQ(p->GetClearActionsRequest(), 0u);
    CGameSprite* pBear = NewestBear();
    ASSERT_NE(pBear, nullptr);
    EXPECT_EQ(pBear->GetPosition(), pt);
    EXPECT_TRUE(pBear->GetResRef() == "OSBEAR");
    const CGameVariable* pName = m_pArea->GetNamedObjects().Find("OSBEAR");
    ASSERT_NE(pName, nullptr);
    EXPECT_EQ(pName->m_nValue, pBear->GetId());
}

// The other ways to go, by the party, the second parameter and gore; a
// replacement that does not exist ends the effect with no change.
TEST_F(ReplaceSelfEffect, ReplaceSelfEffectWaysToGo)
{
    struct Case {
        bool bParty;
        uint32_t nHow;
        uint32_t nGore;
        bool bRemoved, bLeft;
        uint32_t dwDeath;   // base state bits 0x900 afterwards
    };
    const std::vector<Case> cases = {
        {false, 0, 1, true, false, 0},     {false, 1, 0, true, false, 0x800},
        {false, 2, 1, false, false, 0x800}, {false, 3, 1, false, false, 0},
        {true, 0, 1, true, true, 0},       {true, 2, 1, false, true, 0x900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.bParty) * 100 + int(c.nHow) * 10 + int(c.nGore));
        CGameSprite* p = Enter(2);
        if (c.bParty)
            ASSERT_TRUE(m_pGame->AddCharacterToParty(p->GetId(), 0));
        m_pGame->GetOptions().m_gore = c.nGore;
        const CGameSprite* pBefore = NewestBear();
        std::unique_ptr<CGameEffect> pEffect = Replace("OSBEAR", c.nHow);
        pEffect->ApplyEffect(*p);
        EXPECT_TRUE(pEffect->IsDone());
        EXPECT_EQ(p->GetClearActionsRequest() != 0, c.bRemoved);
        EXPECT_EQ(c.bParty && m_pGame->GetPartySlot(p->GetId()) == -1, c.bLeft);
        EXPECT_EQ(p->GetBaseStats().m_generalState & 0x900u, c.dwDeath);
        EXPECT_NE(NewestBear(), pBefore);
    }
    CGameSprite* p = Enter(2);
    std::unique_ptr<CGameEffect> pMissing = Replace("OSNONE", 0);
    pMissing->ApplyEffect(*p);
    EXPECT_TRUE(pMissing->IsDone());
    EXPECT_EQ(p->GetClearActionsRequest(), 0u);
}

}  // namespace random_summon_test
