// Characters: which look an id gets (the built-in table by class, race and
// gender, the rule table, the fixed fall-back), its sounds, and the names
// a short rule-table row yields.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <set>
#include <string>

#include "animation/CreatureAnimationCharacterOld.h"
#include "animation/character_fixture.h"

namespace {

class CharacterLookTest : public CharacterAnimationTest {
protected:
    void SetUp() override
    {
        CharacterAnimationTest::SetUp();
        WriteBodyBams("CIMB", '1', 4);
        Start();
    }
};

std::string LookText(const CString& str)
{
    return static_cast<const char*>(str);
}

TEST_F(CharacterLookTest, CharacterLookByClassRaceGenderAndRuleTable)
{
    struct Case {
        uint16_t nId;
        const char *pszResRef, *pszPaperDoll, *pszHeight, *pszHeightHelmet, *pszHeightShield;
        char chMax, chBase, chSpecific;
        int32_t bEquipHelmet, bSplit, bFalseColor;
        int32_t nSndFreq;
        const char* pszFall;
        uint8_t nMoveScale;
    };
    const Case cases[] = {
        // cleric, male halfling: the first names of the table
        {0x6003, "CIMB", "CIMB", "WQS", "WQS", "WQH", '4', 'B', 'C', 1, 1, 1, 4, "FAL_01B", 9},
        // cleric, female gnome; mage, female gnome: bodies of other races
        {0x6014, "CIFB", "CGFB", "WQS", "WQS", "WQH", '4', 'B', 'C', 1, 1, 1, 4, "FAL_01B", 9},
        {0x6214, "CDFW", "CGFW", "WQS", "WQS", "WQH", '4', 'W', 'W', 1, 1, 1, 4, "FAL_01B", 9},
        // half-orc woman thief: the human woman's body, her own paper doll
        {0x6315, "CHFT", "COFT", "WQN", "WQN", "", '4', 'T', 'T', 0, 1, 1, 5, "FAL_02B", 9},
        // mage, male halfling: not covered, no row; the mage's base letter stays
        {0x6203, "CHMB", "CHMB", "WQL", "WQL", "", '4', 'W', 'F', 1, 1, 1, 4, "FAL_01B", 9},
        // monk: humans only
        {0x6500, "CHMM", "CHMM", "WQL", "WQL", "", '1', 'M', 'M', 1, 1, 1, 5, "FAL_02B", 9},
        {0x6501, "CHMB", "CHMB", "WQL", "WQL", "", '4', 'M', 'F', 1, 1, 1, 5, "FAL_02B", 9},
        // a special character the rule table describes, EXTSPEED 7
        {0x6407, "OSTK", "OSTP", "WQM", "WQN", "WQH", '3', 'K', 'J', 0, 0, 0, 6, "FAL_01B", 7},
        // class nibble 0x700: nothing built in, no row
        {0x5700, "CHMB", "CHMB", "WQL", "WQL", "", '4', 'B', 'F', 1, 1, 1, 5, "FAL_02B", 9},
    };
    for (const Case& c : cases) {
        auto p = MakeCharacter(c.nId);
        ASSERT_NE(p, nullptr);
        SCOPED_TRACE(testing::Message() << std::hex << c.nId);
        EXPECT_EQ(LookText(p->m_resRef), c.pszResRef);
        EXPECT_EQ(LookText(p->m_resRefPaperDoll), c.pszPaperDoll);
        EXPECT_EQ(LookText(p->m_heightCode), c.pszHeight);
        EXPECT_EQ(LookText(p->m_heightCodeHelmet), c.pszHeightHelmet);
        EXPECT_EQ(LookText(p->m_heightCodeShield), c.pszHeightShield);
        EXPECT_EQ(p->m_armorMaxCode, c.chMax);
        EXPECT_EQ(p->m_armorBaseCode, c.chBase);
        EXPECT_EQ(p->m_armorSpecificCode, c.chSpecific);
        EXPECT_EQ(p->m_equipHelmet, c.bEquipHelmet);
        EXPECT_EQ(p->m_bSplitBams, c.bSplit);
        EXPECT_EQ(p->IsFalseColor(), c.bFalseColor != 0);
        EXPECT_EQ(p->GetSndWalkFreq(), c.nSndFreq);
        EXPECT_STREQ(p->GetSndFall(nullptr), c.pszFall);
        EXPECT_EQ(p->GetMoveScale(), c.nMoveScale);
        EXPECT_EQ(p->GetMoveScaleDefault(), c.nMoveScale);
        // The sound table is the body's prefix, never the paper doll's.
        EXPECT_TRUE(p->GetSoundTableName() == c.pszResRef);
        EXPECT_EQ(p->m_attackKind, CCreatureAnimationCharacter::kAttackOneHanded);
        EXPECT_EQ(p->m_armorCode, '1');
        EXPECT_EQ(p->m_currentVidCellWeapon, nullptr);
        EXPECT_EQ(p->m_currentVidCellShield, nullptr);
        EXPECT_EQ(p->m_currentVidCellHelmet, nullptr);
        EXPECT_EQ(p->GetPathSmooth(), 1u);
    }
    // The rule table's flags and numbers reach the animation.
    auto p = MakeCharacter(0x6407);
    EXPECT_FALSE(p->CanLieDown() || p->DetectedByInfravision() || p->IsInvulnerable());
    EXPECT_EQ(p->GetBloodColor(), 40);
    EXPECT_EQ(p->GetColorChunks(), 255);
    EXPECT_EQ(p->GetPersonalSpace(), 4);
    EXPECT_EQ(p->m_bDoubleBlit, 1);
    // The gnome's sound table is its body's.
    EXPECT_TRUE(MakeCharacter(0x6004)->GetSoundTableName() == "CDMB");
}

// The older layout keeps its own class; its neighbours come here.
TEST_F(CharacterLookTest, CharacterLookFactoryRoutesTheSpecialCharacters)
{
    for (uint16_t nId : {0x6403, 0x5400, 0x5406}) {
        std::unique_ptr<CCreatureAnimation> p(CCreatureAnimation::Create(nId, kCharacterColors, 0));
        EXPECT_NE(dynamic_cast<CCreatureAnimationCharacterOld*>(p.get()), nullptr) << std::hex << nId;
        EXPECT_FALSE(CCreatureAnimationCharacter::IsCharacterAnimationId(nId));
    }
    for (uint16_t nId : {0x6407, 0x5407, 0x5500, 0x6000}) {
        EXPECT_NE(MakeCharacter(nId), nullptr);
        EXPECT_TRUE(CCreatureAnimationCharacter::IsCharacterAnimationId(nId));
    }
}

// The first body cells, and the start of the facing and neighbour steps.
TEST_F(CharacterLookTest, CharacterLookBindsTheFirstBodyCells)
{
    auto p = MakeCharacter(0x6003, 5);
    EXPECT_EQ(Slots(&p->m_bodyVidCells[0]), (std::vector<std::string>{"CIMB1G1", "CIMB1CA", "CIMB1A1"}));
    EXPECT_EQ(Slots(&p->m_bodyVidCells[2]), (std::vector<std::string>{"CIMB1A1", "CIMB1A3", "CIMB1A5"}));
    EXPECT_EQ(p->m_currentVidCell, &p->m_bodyVidCells[0]);
    EXPECT_EQ(p->m_currentVidCell->m_nCurrentSequence, 9 + 5);
    CNeighbourOffset offset;
    p->GetNeighbourOffset(offset, 6);
    EXPECT_EQ(offset.dx, -10);
    EXPECT_EQ(offset.dy, -10);
    EXPECT_EQ(Edges(p->GetEllipseRect()), Edges(CRect(-17, -13, 17, 13)));
}

// Armour sounds by level and class; footsteps by ground.
TEST_F(CharacterLookTest, CharacterLookArmourAndFootstepNames)
{
    auto pFighter = MakeCharacter(0x6100);
    auto pMage = MakeCharacter(0x6200);
    char szName[8];
    EXPECT_STREQ(pFighter->GetSndArmor(szName), "");
    pFighter->m_armorCode = '3';
    std::set<std::string> armour;
    for (int i = 0; i < 400; i++)
        armour.insert(pFighter->GetSndArmor(szName));
    EXPECT_EQ(armour, (std::set<std::string>{"ARM_03", "ARM_03a", "ARM_03b", "ARM_03c", "ARM_03d", "ARM_03e",
                                             "ARM_03f"}));
    for (char chLevel : {'1', '2', '4'}) {
        pMage->m_armorCode = chLevel;
        EXPECT_STREQ(pMage->GetSndArmor(szName), "");
    }

    struct Case {
        int16_t nTerrain;
        const char* pszStem;  // null: no footsteps
    };
    const Case cases[] = {{0, nullptr}, {1, "WAL_04"},  {2, "WAL_MT"}, {3, "WAL_02"},  {4, "WAL_05"},
                          {5, "WAL_06"}, {6, "WAL_01"}, {7, "WAL_03"}, {8, nullptr},   {9, "WAL_02"},
                          {10, nullptr}, {11, "WAL_01"}, {12, nullptr}, {14, nullptr}, {15, "WAL_04"}};
    for (const Case& c : cases) {
        std::set<std::string> names;
        for (int i = 0; i < 200; i++) {
            const char* psz = pFighter->GetSndWalk(szName, c.nTerrain);
            names.insert(psz == nullptr ? "(none)" : psz);
        }
        const std::string stem = c.pszStem == nullptr ? "" : c.pszStem;
        const std::set<std::string> expected =
            c.pszStem == nullptr ? std::set<std::string>{"(none)"}
                                 : std::set<std::string>{stem, stem + "a", stem + "b", stem + "c"};
        EXPECT_EQ(names, expected) << c.nTerrain;
    }
    // The id 0x6403 of the older layout walks on its own five.
    std::set<std::string> names;
    for (int i = 0; i < 200; i++)
        names.insert(CCreatureAnimationCharacter::CharacterSndWalk(szName, 8, 0x6403));
    EXPECT_EQ(names, (std::set<std::string>{"WAL_19", "WAL_19a", "WAL_19b", "WAL_19c", "WAL_19d"}));
}

// A two-letter RESREF and a one-letter height code from the rule table: the
// letters that have no place are left out, nothing else is overwritten,
// and one line names the id.
TEST_F(CharacterLookTest, CharacterLookTwoLetterResRefFromTheRuleTable)
{
    std::string log;
    SDL_LogOutputFunction pfnOld = nullptr;
    void* pOld = nullptr;
    SDL_LogGetOutputFunction(&pfnOld, &pOld);
    SDL_LogSetOutputFunction([](void* p, int, SDL_LogPriority, const char* psz) {
        *static_cast<std::string*>(p) += std::string(psz) + "\n";
    }, &log);
    auto p = MakeCharacter(0x6600);
    SDL_LogSetOutputFunction(pfnOld, pOld);
    ASSERT_NE(p, nullptr);
    EXPECT_NE(log.find("26112"), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;

    uint8_t* pColors = kCharacterColors;
    p->EquipArmor('4', pColors);
    EXPECT_EQ(LookText(p->m_resRef), "GL");
    CString strName;
    p->GetAnimationResRef(strName, 0x00);
    EXPECT_EQ(LookText(strName), "GL4");
    p->EquipWeapon("GV", pColors, 0, kMeleeWords);
    p->GetAnimationResRef(strName, 0x10);
    EXPECT_EQ(LookText(strName), "WGV");
}

}  // namespace
