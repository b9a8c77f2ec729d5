// Characters: the cells, cycle groups and drawn layers of each sequence,
// facings and mirroring, start frames, and frame steps over all layers.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "animation/character_fixture.h"

namespace {

class CharacterSequenceTest : public CharacterAnimationTest {
protected:
    static constexpr int kFrames = 6;

    void SetUp() override
    {
        CharacterAnimationTest::SetUp();
        WriteFighterBams(kFrames);
        WriteItemBams("WQL", "HB", true, kFrames, kHelmetIndex, 30, 30);  // a large helmet
        Start();
    }

    // A male human fighter with weapon, shield and helmet, walking.
    std::unique_ptr<CCreatureAnimationCharacter> Equipped(uint16_t nFacing = 3, const char* pszHelmet = "HM")
    {
        auto p = MakeCharacter(0x6100, nFacing);
        p->EquipWeapon("GV", kCharacterColors, 0, kMeleeWords);
        p->EquipShield("SH", kCharacterColors);
        p->EquipHelmet(pszHelmet, kCharacterColors);
        p->SetSequence(CCreatureAnimation::kSequenceWalk);
        return p;
    }
};

// Every sequence entered from Walk at facing 3: its answer, the cells of
// body, weapon, shield and helmet, the cycle group and the drawn layers.
TEST_F(CharacterSequenceTest, CharacterSequenceCellsGroupsAndLayersBySequence)
{
    struct Case {
        int16_t nSequence, nAnswer;
        const char *pszBody, *pszWeapon, *pszShield, *pszHelmet;
        std::set<int16_t> groups;
        int32_t bWeapons, bHelmet;
    };
    const Case cases[] = {
        {0, 0, "CHMB1G11", "WQLGVG1", "WQLSHG1", "WQLHMG1", {0}, 1, 1},
        {1, 1, "CHMB1G19", "WQLGVG1", "WQLSHG1", "WQLHMG1", {9}, 1, 1},
        {2, 2, "CHMB1CA", "WQLGVG1", "WQLSHG1", "WQLHMCA", {1, 3, 5, 7}, 0, 1},
        {3, 3, "CHMB1CA", "WQLGVG1", "WQLSHG1", "WQLHMCA", {0, 2, 4, 6}, 0, 1},
        {4, 4, "CHMB1G14", "WQLGVG1", "WQLSHG1", "WQLHMG1", {4}, 1, 1},
        {5, 5, "CHMB1G15", "WQLGVG1", "WQLSHG1", "WQLHMG1", {5}, 0, 0},
        {6, 6, "", "WQLGVG1", "WQLSHG1", "WQLHMG1", {2, 7, 8}, 1, 1},
        {7, 7, "CHMB1G1", "WQLGVG1", "WQLSHG1", "WQLHMG1", {1}, 1, 1},
        {8, 8, "CHMB1A1", "WQLGVA1", "WQLSHA1", "WQLHMA1", {0}, 1, 1},
        {9, 9, "CHMB1G16", "WQLGVG1", "WQLSHG1", "WQLHMG1", {6}, 0, 0},
        {10, 10, "CHMB1G11", "WQLGVG1", "WQLSHG1", "WQLHMG1", {0}, 1, 1},
        {11, 0, "CHMB1A1", "WQLGVA1", "WQLSHA1", "WQLHMA1", {0}, 1, 1},
        {12, 0, "CHMB1A3", "WQLGVA3", "WQLSHA3", "WQLHMA3", {0}, 1, 1},
        {13, 0, "CHMB1A5", "WQLGVA5", "WQLSHA5", "WQLHMA5", {0}, 1, 1},
        {14, 7, "CHMB1G1", "WQLGVG1", "WQLSHG1", "WQLHMG1", {1}, 1, 1},
        {15, 7, "CHMB1G1", "WQLGVG1", "WQLSHG1", "WQLHMG1", {1}, 1, 1},
        {16, 16, "CHMB1G19", "WQLGVG1", "WQLSHG1", "WQLHMG1", {10}, 1, 1},
        {17, 17, "CHMB1G11", "WQLGVG1", "WQLSHG1", "WQLHMG1", {0}, 1, 1},
        {-1, -1, "CHMB1G11", "WQLGVG1", "WQLSHG1", "WQLHMG1", {0}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nSequence);
        for (int nTry = 0; nTry < 12; nTry++) {
            auto p = Equipped();
            EXPECT_EQ(p->SetSequence(c.nSequence), c.nAnswer);
            if (c.pszBody[0] != '\0') {
                EXPECT_EQ(Name(p->m_currentVidCell), c.pszBody);
            }
            EXPECT_EQ(Name(p->m_currentVidCellWeapon), c.pszWeapon);
            EXPECT_EQ(Name(p->m_currentVidCellShield), c.pszShield);
            EXPECT_EQ(Name(p->m_currentVidCellHelmet), c.pszHelmet);
            EXPECT_TRUE(c.groups.count(p->m_currentBamSequence)) << p->m_currentBamSequence;
            EXPECT_EQ(p->m_renderWeapons, c.bWeapons);
            EXPECT_EQ(p->m_renderHelmet, c.bHelmet);
            // Every present layer shows the group's cycle of facing 3.
            for (CVidCell* pCell : {p->m_currentVidCell, p->m_currentVidCellWeapon, p->m_currentVidCellShield,
                                    p->m_currentVidCellHelmet})
                EXPECT_EQ(pCell->m_nCurrentSequence, p->m_currentBamSequence * 9 + 3);
        }
    }
    // Pause's general BAM follows its group's digit.
    auto p = Equipped();
    p->SetSequence(CCreatureAnimation::kSequencePause);
    EXPECT_EQ(Name(p->m_currentVidCell), "CHMB1G1" + std::to_string(p->m_currentBamSequence));
}

// Pause chooses group 2 with chance 60/100, else 7 with chance 37/40, else 8.
TEST_F(CharacterSequenceTest, CharacterSequencePauseGroupsByTheirChances)
{
    auto p = MakeCharacter(0x6100);
    std::map<int16_t, int> counts;
    const int nDraws = 4000;
    for (int i = 0; i < nDraws; i++) {
        p->SetSequence(CCreatureAnimation::kSequencePause);
        counts[p->m_currentBamSequence]++;
    }
    EXPECT_EQ(counts.size(), 3u);
    EXPECT_NEAR(counts[2], nDraws * 60 / 100, nDraws / 25);
    EXPECT_NEAR(counts[7], nDraws * 40 / 100 * 37 / 40, nDraws / 25);
    EXPECT_NEAR(counts[8], nDraws * 40 / 100 * 3 / 40, nDraws / 50);
}

// Facings 0 to 8 are stored; 9 to 15 are drawn from 16 - facing, mirrored.
// A turn keeps the frame index in every layer.
TEST_F(CharacterSequenceTest, CharacterSequenceFacingsMirroredAndFrameKept)
{
    auto p = Equipped(0);
    for (int16_t nFacing = 0; nFacing < 16; nFacing++) {
        p->SetOrientation(nFacing);
        const int nStored = nFacing <= 8 ? nFacing : 16 - nFacing;
        EXPECT_EQ(p->IsMirrored(), nFacing > 8) << nFacing;
        EXPECT_EQ(p->m_currentVidCell->m_nCurrentSequence, nStored) << nFacing;
    }
    p->IncrementFrame();
    p->IncrementFrame();
    p->SetOrientation(12);
    for (CVidCell* pCell : {p->m_currentVidCell, p->m_currentVidCellWeapon, p->m_currentVidCellShield,
                            p->m_currentVidCellHelmet}) {
        EXPECT_EQ(pCell->m_nCurrentSequence, 4);
        EXPECT_EQ(pCell->GetCurrentFrameId(), 2);
    }
    EXPECT_TRUE(p->IsMirrored());
    auto pMade = MakeCharacter(0x6100, 12);
    EXPECT_EQ(pMade->m_currentVidCell->m_nCurrentSequence, 9 + 4);  // group 1 from the start
}

// Ready asked again starts at frame 0; entered from Walk it starts at a
// random frame of the cycle, in every drawn layer. Under a two-handed
// weapon Ready is group 3 and leaves the shield's cell alone.
TEST_F(CharacterSequenceTest, CharacterSequenceReadyTwiceAndFromWalk)
{
    auto p = Equipped();
    std::set<int16_t> starts;
    for (int i = 0; i < 40; i++) {
        p->SetSequence(CCreatureAnimation::kSequenceWalk);
        p->SetSequence(CCreatureAnimation::kSequenceReady);
        const int16_t nStart = p->m_currentVidCell->GetCurrentFrameId();
        starts.insert(nStart);
        for (CVidCell* pCell : {p->m_currentVidCellWeapon, p->m_currentVidCellShield, p->m_currentVidCellHelmet})
            EXPECT_EQ(pCell->GetCurrentFrameId(), nStart);
        p->IncrementFrame();
        p->SetSequence(CCreatureAnimation::kSequenceReady);
        EXPECT_EQ(p->m_currentVidCell->GetCurrentFrameId(), 0);
    }
    EXPECT_EQ(starts, (std::set<int16_t>{0, 1, 2, 3, 4, 5}));

    p->EquipWeapon("GV", kCharacterColors, 0x2, kMeleeWords);
    p->SetSequence(CCreatureAnimation::kSequenceShoot);
    EXPECT_EQ(p->SetSequence(CCreatureAnimation::kSequenceReady), CCreatureAnimation::kSequenceReady);
    EXPECT_EQ(p->m_currentBamSequence, 3);
    EXPECT_EQ(Name(p->m_currentVidCell), "CHMB1G13");
    EXPECT_EQ(Name(p->m_currentVidCellWeapon), "WQLGVG1");
    EXPECT_EQ(Name(p->m_currentVidCellShield), "WQLSHA1");
}

// Awake leaves every present layer one frame before frame 0, which the
// cell brings to the cycle's last frame, and is played backwards.
TEST_F(CharacterSequenceTest, CharacterSequenceAwakeStandsOneFrameBack)
{
    auto p = Equipped();
    EXPECT_EQ(p->SetSequence(CCreatureAnimation::kSequenceAwake), CCreatureAnimation::kSequenceAwake);
    EXPECT_FALSE(p->IsBeginningOfSequence());
    for (CVidCell* pCell : {p->m_currentVidCell, p->m_currentVidCellWeapon, p->m_currentVidCellShield,
                            p->m_currentVidCellHelmet}) {
        EXPECT_EQ(pCell->GetCurrentFrameId(), -1);
        ASSERT_TRUE(pCell->GetFrame());
        EXPECT_EQ(pCell->GetCurrentFrameId(), kFrames - 1);
    }
    EXPECT_TRUE(p->IsAwakeReversed());
    EXPECT_TRUE(p->IsEndOfSequence());
}

// Die hides the helmet: the frame rectangle leaves it out, the frame steps
// still move it.
TEST_F(CharacterSequenceTest, CharacterSequenceHiddenHelmetStillSteps)
{
    auto p = Equipped(3, "HB");
    CRect rFrame;
    CPoint ptCenter;
    p->GetCurrentFrameRect(rFrame, ptCenter, 0);
    EXPECT_EQ(Edges(rFrame), Edges(CRect(0, 0, 30, 30)));
    p->SetSequence(CCreatureAnimation::kSequenceDie);
    p->GetCurrentFrameRect(rFrame, ptCenter, 0);
    EXPECT_EQ(Edges(rFrame), Edges(CRect(0, 0, 8, 8)));
    EXPECT_EQ(ptCenter, CPoint(4, 4));
    p->IncrementFrame();
    p->IncrementFrame();
    EXPECT_EQ(p->m_currentVidCellHelmet->GetCurrentFrameId(), 2);
    EXPECT_EQ(p->m_currentVidCellWeapon->GetCurrentFrameId(), 2);
    uint16_t nCycle = 0, nFrame = 0;
    EXPECT_TRUE(p->GetCurrentSequenceAndFrame(nCycle, nFrame));
    EXPECT_EQ(nCycle, 5 * 9 + 3);
    EXPECT_EQ(nFrame, 2);
    CString strBody, strWeapon, strShield, strHelmet;
    EXPECT_TRUE(p->GetCurrentResRefs(strBody, strWeapon, strShield, strHelmet));
    const std::vector<std::string> names = {static_cast<const char*>(strBody), static_cast<const char*>(strWeapon),
                                            static_cast<const char*>(strShield), static_cast<const char*>(strHelmet)};
    EXPECT_EQ(names, (std::vector<std::string>{"CHMB1G15", "WQLGVG1", "WQLSHG1", "WQLHBG1"}));
}

}  // namespace
