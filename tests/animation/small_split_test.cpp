// The monsters spread over three files (0x9000 and 0xA000): the file and
// group of each request, sixteen stored facings of 0xA000 and their mirror
// rule, footsteps and the wyvern's ambient sound, drawing.

#include <gtest/gtest.h>

#include <string>

#include "animation/CreatureAnimation9000.h"
#include "animation/CreatureAnimationA000.h"
#include "animation/small_family_fixture.h"

namespace {

class MonsterSplitTest : public SmallFamilyTest {
protected:
    void SetUp() override
    {
        SmallFamilyTest::SetUp();
        for (const char* pszPrefix : {"MOGR", "MWYV", "MCAR"})
            for (const char* pszFile : {"G1", "G1E", "G2", "G2E", "G3", "G3E"})
                WriteAnimationBam(std::string(pszPrefix) + pszFile, 96, 5, 20, 0xFF0000);
        Start();
    }
};

TEST_F(MonsterSplitTest, Monster9000AndMonsterA000Requests)
{
    const struct {
        int16_t request, answer9;
        const char* file9;
        int group9;
        int16_t answerA;
        const char* fileA;
        int groupA;
    } cases[] = {
        {11, 0, "MOGRG2", 0, 0, "MWYVG3", 0}, {13, 0, "MOGRG2", 0, 0, "MWYVG3", 2},
        {12, 0, "MOGRG2", 1, 0, "MWYVG3", 1}, {14, 7, "MOGRG1", 1, 7, "MWYVG2", 1},
        {15, 7, "MOGRG1", 1, 7, "MWYVG2", 1}, {8, 7, "MOGRG1", 1, 7, "MWYVG2", 1},
        {5, 5, "MOGRG3", 2, 5, "MWYVG2", 3},  {2, 2, "MOGRG3", 0, 2, "MWYVG2", 1},
        {4, 4, "MOGRG3", 1, 4, "MWYVG2", 2},  {9, 9, "MOGRG3", 3, 9, "MWYVG2", 4},
        {10, 10, "MOGRG1", 2, 10, "MWYVG1", 0}, {6, 6, "MOGRG1", 0, 6, "MWYVG2", 0},
        {0, 0, "MOGRG1", 0, 0, "MWYVG2", 0},  {20, 20, "MOGRG1", 0, 20, "MWYVG2", 0},
    };
    auto p9 = MakeAs<CCreatureAnimation9000>(0x9000, 2);
    auto pA = MakeAs<CCreatureAnimationA000>(0xA000, 2);
    for (const auto& c : cases) {
        EXPECT_EQ(p9->SetSequence(c.request), c.answer9) << c.request;
        EXPECT_EQ(Shown(*p9), (Shot{c.file9, c.group9 * 8 + 1, false})) << c.request;
        EXPECT_EQ(pA->SetSequence(c.request), c.answerA) << c.request;
        EXPECT_EQ(Shown(*pA), (Shot{c.fileA, c.groupA * 16 + 2, false})) << c.request;
    }
    // Awake: the Die cycle from its end.
    EXPECT_EQ(p9->SetSequence(1), 1);
    ASSERT_TRUE(p9->m_currentVidCell->GetFrame());
    EXPECT_TRUE(p9->IsEndOfSequence());
}

TEST_F(MonsterSplitTest, MonsterA000WalkingEastUnderTheOption)
{
    // Option off: facings above 9 from the east file, cycle g x 16 + f.
    auto pEast = MakeAs<CCreatureAnimationA000>(0xA100, 12);
    pEast->SetSequence(10);
    EXPECT_EQ(Shown(*pEast), (Shot{"MCARG1E", 12, false}));
    // Option on: G1's walk group mirrored as 16 - f, the others 17 - f.
    g_bSpriteMirror = 1;
    auto p = MakeAs<CCreatureAnimationA000>(0xA100, 12);
    EXPECT_EQ(Name(&p->m_g2eVidCell), "");
    p->SetSequence(10);
    EXPECT_EQ(Shown(*p), (Shot{"MCARG1", 4, true}));
    p->SetOrientation(15);
    EXPECT_EQ(Shown(*p), (Shot{"MCARG1", 1, true}));
    p->SetSequence(7);
    EXPECT_EQ(Shown(*p), (Shot{"MCARG2", 16 + 2, true}));
    p->SetOrientation(12);
    EXPECT_EQ(Shown(*p), (Shot{"MCARG2", 16 + 5, true}));
    p->SetSequence(11);
    EXPECT_EQ(Shown(*p), (Shot{"MCARG3", 5, true}));
    // 0x9000 turns by pairs as the detailed townsfolk.
    auto pOgre = MakeAs<CCreatureAnimation9000>(0x9000, 12);
    EXPECT_EQ(Shown(*pOgre), (Shot{"MOGRG1", 8 + 2, true}));
}

TEST_F(MonsterSplitTest, Monster9000AndMonsterA000RowsAndSounds)
{
    auto pOgre = MakeAs<CCreatureAnimation9000>(0x9000);
    auto pWyvern = MakeAs<CCreatureAnimationA000>(0xA000);
    auto pCrawler = MakeAs<CCreatureAnimationA000>(0xA100);
    EXPECT_TRUE(pOgre->IsFalseColor());
    EXPECT_EQ(pOgre->GetColorChunks(), 0);
    EXPECT_EQ(pOgre->GetSndWalkFreq(), 8);
    EXPECT_EQ(pOgre->GetPathSmooth(), 0u);
    EXPECT_STREQ(pOgre->GetSndFall(nullptr), "FAL_03B");
    EXPECT_EQ(std::string(pOgre->GetSoundTableName().GetResRefStr()), "MOGR");
    EXPECT_FALSE(pWyvern->IsFalseColor());
    EXPECT_EQ(pWyvern->GetColorChunks(), 255);
    EXPECT_EQ(pWyvern->GetMoveScale(), 8);
    EXPECT_EQ(pWyvern->GetPathSmooth(), 1u);
    EXPECT_EQ(pCrawler->GetBloodColor(), 56);
    EXPECT_EQ(pCrawler->GetPersonalSpace(), 5);
    EXPECT_EQ(pCrawler->GetSndWalkFreq(), 16);
    EXPECT_EQ(std::string(pCrawler->GetSoundTableName().GetResRefStr()), "MCWL");
    char sz[8];
    EXPECT_EQ(Names([&] { return std::string(pOgre->GetSndWalk(sz, 3)); }),
              (std::set<std::string>{"WAL_09a", "WAL_09b", "WAL_09c", "WAL_09"}));
    EXPECT_EQ(Names([&] { return std::string(pWyvern->GetSndWalk(sz, 3)); }),
              (std::set<std::string>{"WAL_17a", "WAL_17"}));
    EXPECT_EQ(Names([&] { return std::string(pCrawler->GetSndWalk(sz, 3)); }).size(), 4u);
    EXPECT_EQ(Names([&] { return std::string(pWyvern->GetSndAmbient(sz)); }),
              (std::set<std::string>{"WAL_77a", "WAL_77"}));
    EXPECT_STREQ(pCrawler->GetSndAmbient(sz), "");
    EXPECT_STREQ(MakeAs<CCreatureAnimation9000>(0x9100)->GetSndWalk(sz, 3), "");

    // Lit drawing; the palette of the ogre reaches all six cells.
    StartView();
    ASSERT_TRUE(Draw(*pWyvern, 0x808080));
    EXPECT_NEAR(double(Texel(0, 0) & 0xFF), 128.0, 2.0);
    pOgre->SetColorEffect(1, 0x03, 0x808080, 2);
    EXPECT_NE(pOgre->m_g3eVidCell.GetEffectColor(1, 3), nullptr);
}

}  // namespace
