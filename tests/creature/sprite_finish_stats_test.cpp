// The end of a statistics rebuild over the fixture rule tables: what the
// tables add, the hit points constitution gives and takes, the experience
// cap and level-up notice of party members, exceptional strength, sight
// of the blind, death by a lost ability score, and nothing at all while a
// record is being read in.
#include <gtest/gtest.h>

#include "creature/passed_creature.h"
#include "effects/GameEffect.h"
#include "game/character_fixture.h"

namespace {

class FinishStats : public CharacterRuleTest {
protected:
    void StartWithDexterityTable()
    {
        // Armour class column 2: dexterity 16 gives -2, 18 gives -4.
        std::vector<rule_tables::Row> rows;
        for (int dex = 0; dex <= 25; dex++)
            rows.push_back({std::to_string(dex), "0", "0", dex == 16 ? "-2" : dex == 18 ? "-4" : "0"});
        WriteOverride("DEXMOD.2da", rule_tables::TwoDA("0", {"REACTION", "MISSILE", "AC"}, rows));
        Start();
    }

    static void Rebuild(CGameSprite* pSprite) { passed_creature::Rebuild(*pSprite); }

    void JoinParty(CGameSprite* pSprite, int16_t nSlot = 0)
    {
        ASSERT_TRUE(m_pGame->AddCharacterToParty(pSprite->GetId(), nSlot));
    }
};

TEST_F(FinishStats, RuleTablesAddArmourLoreAndEasyLuck)
{
    StartWithDexterityTable();
    cre_writer::Creature c = Klass(2);
    c.abilities[4] = 18;                         // dexterity
    c.abilities[2] = 16, c.abilities[3] = 18;    // intelligence 5, wisdom 10 of LoreBon
    CGameSprite* pSprite = RuleTest::Creature(c);
    pSprite->GetBaseStats().m_armorClass = 6;
    Rebuild(pSprite);
    const CDerivedStats& stats = pSprite->GetActiveStats();
    EXPECT_EQ(stats.m_armorClass, 2);
    EXPECT_EQ(stats.m_lore, pSprite->GetBaseStats().m_lore + 15);
    EXPECT_EQ(stats.m_luck, 0);

    // Easy difficulty gives a party member luck, nobody else.
    CGameSprite* pOutsider = RuleTest::Creature(c);
    JoinParty(pSprite);
    m_pGame->GetOptions().m_nDifficultyMultiplier = -50;
    Rebuild(pSprite);
    Rebuild(pOutsider);
    EXPECT_EQ(pSprite->GetActiveStats().m_luck, 6);
    EXPECT_EQ(pOutsider->GetActiveStats().m_luck, 0);
    m_pGame->GetOptions().m_nDifficultyMultiplier = -25;
    Rebuild(pSprite);
    EXPECT_EQ(pSprite->GetActiveStats().m_luck, 0);

    // What the tables give follows the scores they are read by.
    pSprite->GetBaseStats().m_DEX = 16;
    pSprite->GetBaseStats().m_INT = 10;
    Rebuild(pSprite);
    EXPECT_EQ(pSprite->GetActiveStats().m_armorClass, 4);
    EXPECT_EQ(pSprite->GetActiveStats().m_lore, pSprite->GetBaseStats().m_lore + 10);
}

// SkillDex PICK_POCKETS: 10 at dexterity 18, 0 at 16; thiefscl scales it
// by 100% for a thief and by none for a fighter (its -20% counts as 0);
// SKillRac gives an elf 5.
TEST_F(FinishStats, ThiefSkillsTakeTheirTablesShares)
{
    Start();
    const struct {
        uint8_t nClass, nRace, nDexterity;
        int nPickPockets;
    } cases[] = {{4, 1, 18, 10}, {4, 1, 16, 0}, {4, 2, 18, 15}, {2, 1, 18, 0}};
    for (const auto& k : cases) {
        cre_writer::Creature c = Klass(k.nClass, 0x4000, 0, k.nRace);
        c.abilities[4] = k.nDexterity;
        CGameSprite* pSprite = RuleTest::Creature(c);
        pSprite->GetBaseStats().m_pickPocket = 20;
        Rebuild(pSprite);
        EXPECT_EQ(pSprite->GetActiveStats().m_pickPocket, 20 + k.nPickPockets)
            << int(k.nClass) << " " << int(k.nRace) << " " << int(k.nDexterity);
    }
}

// HPCONBon WARRIOR: constitution - 14 per level from 15 on, so a level-1
// fighter at 18 holds a bonus of 4 and at 15 one of 1.
TEST_F(FinishStats, ConstitutionHitPointsFollowTheBonusBothWays)
{
    Start();
    const struct {
        const char* pszWhat;
        uint8_t nConFrom, nConTo;
        int16_t nHitPoints;
        uint32_t nState;
        int16_t nHitPointsAfter;
        int nMaxChange;
        bool bDead;
    } cases[] = {
        {"a fall of 3 at 2 hit points kills", 18, 15, 2, 0, -1, -3, true},
        {"a fall of 3 at 10 hit points", 18, 15, 10, 0, 7, -3, false},
        {"a rise of 3", 15, 18, 5, 0, 8, 3, false},
        {"a rise on a frozen creature leaves none", 15, 18, 5, 0x40, 0, 3, false},
    };
    for (const auto& k : cases) {
        cre_writer::Creature c = Klass(2);
        c.abilities[5] = k.nConFrom;
        c.hitPoints = 20, c.maxHitPoints = 20;
        c.state = k.nState;
        CGameSprite* pSprite = RuleTest::Creature(c);
        Rebuild(pSprite);
        const int nMaxBefore = pSprite->GetActiveStats().m_maxHitPoints;
        const int nBaseMaxBefore = pSprite->GetBaseStats().m_maxHitPointsBase;
        pSprite->SetHitPoints(k.nHitPoints);
        pSprite->GetBaseStats().m_CON = k.nConTo;
        Rebuild(pSprite);
        EXPECT_EQ(pSprite->GetHitPoints(), k.nHitPointsAfter) << k.pszWhat;
        EXPECT_EQ(pSprite->GetActiveStats().m_maxHitPoints - nMaxBefore, k.nMaxChange) << k.pszWhat;
        EXPECT_EQ(pSprite->GetBaseStats().m_maxHitPointsBase - nBaseMaxBefore, k.nMaxChange) << k.pszWhat;
        EXPECT_EQ((pSprite->GetBaseStats().m_generalState & 0x800) != 0, k.bDead) << k.pszWhat;
        EXPECT_EQ(pSprite->GetConHPBonus(), k.nConTo - 14) << k.pszWhat;
    }
}

TEST_F(FinishStats, HitPointsStayWithinTheMaximumAndFarWrapsAreRepaired)
{
    Start();
    cre_writer::Creature c = Klass(2);
    c.hitPoints = 20, c.maxHitPoints = 20;
    c.levels[0] = 7;
    CGameSprite* pSprite = RuleTest::Creature(c);
    pSprite->SetHitPoints(40);
    pSprite->GetBaseStats().m_maxHitPointsBase = 3;  // below the level
    Rebuild(pSprite);
    EXPECT_EQ(pSprite->GetActiveStats().m_maxHitPoints, 7);
    EXPECT_EQ(pSprite->GetHitPoints(), 7);

    pSprite->GetBaseStats().m_maxHitPointsBase = 20000;
    pSprite->SetPrevHitPoints(100);
    pSprite->SetHitPoints(-300);
    Rebuild(pSprite);
    EXPECT_EQ(pSprite->GetHitPoints(), -300 + 11943);
    EXPECT_EQ(pSprite->GetPrevHitPoints(), -300 + 11943);
}

// xpcap THIEF 100000; XPLevel FIGHTER level 5 at 16000. Class 9 with flag
// 0x8 is a fighter turned thief.
TEST_F(FinishStats, PartyExperienceIsCappedPerClass)
{
    Start();
    const struct {
        const char* pszWhat;
        uint8_t nClass;
        uint32_t nFlags;
        uint32_t nXP;
        uint32_t nCapped;
        bool bParty;
    } cases[] = {
        {"a thief past the cap", 4, 0, 120000, 100000, true},
        {"a thief below the cap", 4, 0, 90000, 90000, true},
        {"a thief outside the party", 4, 0, 120000, 120000, false},
        {"a fighter turned thief, both past the cap", 9, 0x8, 90000, 100000 - 16000, true},
        {"a fighter turned thief within the cap", 9, 0x8, 80000, 80000, true},
    };
    int16_t nSlot = 0;
    for (const auto& k : cases) {
        cre_writer::Creature c = Klass(k.nClass, 0x4000, k.nFlags);
        c.levels[0] = 5, c.levels[1] = k.nClass == 9 ? 5 : 0;
        c.xp = k.nXP;
        CGameSprite* pSprite = RuleTest::Creature(c);
        if (k.bParty)
            JoinParty(pSprite, nSlot++);
        Rebuild(pSprite);
        EXPECT_EQ(pSprite->GetActiveStats().m_xp, k.nCapped) << k.pszWhat;
        EXPECT_EQ(pSprite->GetBaseStats().m_xp, k.nCapped) << k.pszWhat;
    }
}

// XPLevel THIEF: level 2 at 1250, level 3 at 2500.
TEST_F(FinishStats, NewLevelsAreNoticedOnceAndClearedWhenTaken)
{
    Start();
    cre_writer::Creature c = Klass(4);
    c.xp = 1300;
    CGameSprite* pSprite = RuleTest::Creature(c);
    JoinParty(pSprite);
    Rebuild(pSprite);
    EXPECT_EQ(pSprite->m_bLevelUp, 1);
    EXPECT_EQ(pSprite->GetLastFeedBackKind(), 21);

    // Already pending: no second notice.
    pSprite->FeedBack(16, 0, 0, 0, uint32_t(-1), 0, CString());
    Rebuild(pSprite);
    EXPECT_EQ(pSprite->GetLastFeedBackKind(), 16);

    pSprite->GetBaseStats().m_level1 = 2;
    Rebuild(pSprite);
    EXPECT_EQ(pSprite->m_bLevelUp, 0);

    // An effect of opcode 216 in the timed list holds the notice back.
    pSprite->GetBaseStats().m_xp = 2600;
    CItemEffectRecord effect;
    InitItemEffect(effect, 216);
    effect.m_nTiming = 2;  // stays in the list
    pSprite->GetTimedEffectList().AddEffect(CGameEffect::DecodeEffect(effect, CPoint(-1, -1), -1, CPoint(-1, -1), -1));
    Rebuild(pSprite);
    EXPECT_EQ(pSprite->m_bLevelUp, 0);
}

TEST_F(FinishStats, ExceptionalStrengthCountsOnlyAtEighteen)
{
    Start();
    for (const uint8_t nStrength : {17, 18, 19}) {
        cre_writer::Creature c = Klass(2);
        c.abilities[0] = nStrength, c.abilities[1] = 50;
        CGameSprite* pSprite = RuleTest::Creature(c);
        Rebuild(pSprite);
        EXPECT_EQ(pSprite->GetActiveStats().m_STRExtra, nStrength == 18 ? 50 : 0) << int(nStrength);
    }
}

TEST_F(FinishStats, BlindnessNarrowsTheVisionRadius)
{
    Start();
    cre_writer::Creature c = Klass(2);
    c.state = 0x40000;
    CGameSprite* pSprite = RuleTest::Creature(c);
    Rebuild(pSprite);
    EXPECT_EQ(pSprite->GetActiveStats().m_stat147, 2u);
    EXPECT_EQ(pSprite->GetVisualRangeUnits(), 2);

    pSprite->GetBaseStats().m_generalState &= ~0x40000u;
    Rebuild(pSprite);
    EXPECT_EQ(pSprite->GetVisualRangeUnits(), 14);
}

TEST_F(FinishStats, AnAbilityScoreBelowOneKills)
{
    Start();
    // Strength, intelligence, wisdom, dexterity, constitution, charisma;
    // -1 lowers none.
    for (const int nAbility : {-1, 0, 2, 3, 4, 5, 6}) {
        cre_writer::Creature c = Klass(2);
        if (nAbility >= 0)
            c.abilities[nAbility] = 0;
        CGameSprite* pSprite = RuleTest::Creature(c);
        Rebuild(pSprite);
        EXPECT_EQ((pSprite->GetBaseStats().m_generalState & 0x800) != 0, nAbility >= 0) << nAbility;
        EXPECT_EQ(pSprite->IsAlive(), nAbility < 0) << nAbility;
        // Each rebuild of the dead creature adds its death again: it must
        // not stay behind in the lists.
        const size_t nTimed = pSprite->GetTimedEffectList().size();
        for (int n = 0; n < 3; n++)
            Rebuild(pSprite);
        EXPECT_EQ(pSprite->GetTimedEffectList().size(), nTimed) << nAbility;
    }
}

TEST_F(FinishStats, ACharmedPartyMemberOnItsOwnSideIsFreed)
{
    Start();
    const struct {
        uint8_t nEnemyAlly;
        bool bParty;
        uint8_t nEnemyAllyAfter;
        bool bCharmedAfter;
    } cases[] = {{30, true, 2, false}, {31, true, 31, true}, {30, false, 30, true}};
    int16_t nSlot = 0;
    for (const auto& k : cases) {
        cre_writer::Creature c = Klass(2);
        c.state = 0x2000;
        c.enemyAlly = k.nEnemyAlly;
        CGameSprite* pSprite = RuleTest::Creature(c);
        if (k.bParty)
            JoinParty(pSprite, nSlot++);
        Rebuild(pSprite);
        EXPECT_EQ(pSprite->GetAIType().GetEnemyAlly(), k.nEnemyAllyAfter) << int(k.nEnemyAlly) << k.bParty;
        EXPECT_EQ((pSprite->GetActiveStats().m_generalState & 0x2000) != 0, k.bCharmedAfter)
            << int(k.nEnemyAlly) << k.bParty;
    }
}

TEST_F(FinishStats, NothingWhileTheRecordIsBeingRead)
{
    StartWithDexterityTable();
    cre_writer::Creature c = Klass(2);
    c.abilities[0] = 17, c.abilities[1] = 50, c.abilities[4] = 18;
    c.state = 0x40000;
    c.abilities[6] = 0;  // charisma 0 would kill
    CGameSprite* pSprite = RuleTest::Creature(c);
    pSprite->SetReloadedFlag(true);
    pSprite->SetInitialEvaluation(true);
    pSprite->GetBaseStats().m_CON = 18;
    const int16_t nHitPoints = pSprite->GetHitPoints();
    Rebuild(pSprite);
    const CDerivedStats& stats = pSprite->GetActiveStats();
    EXPECT_FALSE(pSprite->GetInitialEvaluation());
    EXPECT_EQ(stats.m_STRExtra, 50);
    EXPECT_EQ(stats.m_armorClass, pSprite->GetBaseStats().m_armorClass);
    EXPECT_EQ(pSprite->GetVisualRangeUnits(), 14);
    EXPECT_EQ(pSprite->GetHitPoints(), nHitPoints);
    EXPECT_TRUE(pSprite->IsAlive());

    pSprite->SetReloadedFlag(false);
    Rebuild(pSprite);
    EXPECT_EQ(pSprite->GetActiveStats().m_STRExtra, 0);
    EXPECT_EQ(pSprite->GetVisualRangeUnits(), 2);
    EXPECT_FALSE(pSprite->IsAlive());
}

}  // namespace
