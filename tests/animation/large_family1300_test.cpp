// The four-part monster of sub-id 0x300: names rebound per sequence, cycle
// index by facing, start frames, own pulse phases, the blend and unlit
// flags and its footsteps.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "animation/CreatureAnimation1300.h"
#include "animation/large_parts_fixture.h"

namespace {

class Family1300Test : public LargeAnimationTest {
protected:
    void SetUp() override
    {
        LargeAnimationTest::SetUp();
        // Group 1 and 2 plain names and the cycles the table's rows use.
        for (const char* pszSuffix : {"", "1", "2", "3", "4", "5", "6"})
            for (int g = 1; g <= 2; g++)
                for (int p = 1; p <= 4; p++)
                    WriteAnimationBam("MDEMG" + std::to_string(g) + std::to_string(p) + pszSuffix, 63, 5);
        Start();
    }

    static std::vector<std::string> Names(const std::string& strStem, const char* pszCycle)
    {
        std::vector<std::string> names;
        for (int p = 1; p <= 4; p++)
            names.push_back(strStem + std::to_string(p) + pszCycle);
        return names;
    }
};


// By sequence: the names bound, the row of the cycle index and the answer,
// at a stored facing (3) and at facing 12 (row x 9 + 4, flipped).
TEST_F(Family1300Test, Family1300SequencesBindTheirCycles)
{
    const struct {
        int16_t sequence, answer;
        const char* stem;   // group's names without the part digit
        const char* cycle;  // last character, "" for none
        uint16_t row;
    } cases[] = {
        {10, 10, "MDEMG1", "1", 0}, {7, 7, "MDEMG1", "", 1},   {14, 7, "MDEMG1", "", 1},
        {8, 8, "MDEMG2", "3", 3},   {11, 0, "MDEMG2", "", 0},  {12, 0, "MDEMG2", "1", 1},
        {13, 0, "MDEMG2", "2", 2},  {2, 2, "MDEMG2", "6", 6},  {3, 3, "MDEMG2", "5", 5},
        {1, 1, "MDEMG1", "4", 4},   {4, 4, "MDEMG1", "3", 3},  {6, 6, "MDEMG1", "2", 2},
        {9, 9, "MDEMG1", "5", 5},
    };
    for (const auto& c : cases) {
        for (int16_t nFacing : {3, 12}) {
            auto p = MakeLarge<CCreatureAnimation1300>(0x13A5, uint16_t(nFacing));
            p->SetSequence(10);  // every case enters from elsewhere
            EXPECT_EQ(p->SetSequence(c.sequence), c.answer) << c.sequence;
            EXPECT_EQ(PartNames(p->m_currentVidCell, 4), Names(c.stem, c.cycle)) << c.sequence;
            const uint16_t nCycle = uint16_t(c.row * 9 + (nFacing == 3 ? 3 : 4));
            for (int i = 0; i < 4; i++)
                EXPECT_EQ(p->m_currentVidCell[i].m_nCurrentSequence, nCycle) << c.sequence << " at " << nFacing;
            EXPECT_EQ(p->IsMirrored(), nFacing == 12);
            CLargeRecordTarget target;
            p->RenderTo(target, CPoint(300, 300), 0, 0xFFFFFF, 0, false, 0, 0);
            ASSERT_EQ(target.Steps(SLargeStep::kBlit).size(), 4u);
            EXPECT_EQ(target.Steps(SLargeStep::kBlit)[0].dwFlags, nFacing == 12 ? 0x94u : 0x84u);
        }
    }
    // A turn changes the cycle index only; 0 keeps everything.
    auto p = MakeLarge<CCreatureAnimation1300>(0x1300, 0);
    EXPECT_EQ(PartNames(p->m_currentVidCell, 4), Names("MDEMG1", ""));
    p->SetSequence(8);
    p->SetOrientation(7);
    EXPECT_EQ(PartNames(p->m_currentVidCell, 4), Names("MDEMG2", "3"));
    EXPECT_EQ(p->m_currentVidCell[3].m_nCurrentSequence, 34);
    EXPECT_EQ(p->SetSequence(0), 0);
    EXPECT_EQ(p->m_currentVidCell[3].m_nCurrentSequence, 34);
}

// Pause away from group 1 row 2 and Ready, Emerge or Hide away from group 1
// row 1 start every part at one random frame; again right after, at 0.
TEST_F(Family1300Test, Family1300RandomStartsAndOwnPhases)
{
    auto p = MakeLarge<CCreatureAnimation1300>(0x1300, 5);
    for (int16_t nIdle : {6, 7, 14, 15}) {
        std::set<int16_t> starts;
        for (int i = 0; i < 8; i++) {
            p->SetSequence(4);
            p->SetSequence(nIdle);
            const int16_t nFrame = p->m_currentVidCell[0].GetCurrentFrameId();
            starts.insert(nFrame);
            for (int part = 1; part < 4; part++)
                EXPECT_EQ(p->m_currentVidCell[part].GetCurrentFrameId(), nFrame);
        }
        EXPECT_GT(starts.size(), 1u) << nIdle;
        p->IncrementFrame();
        p->SetSequence(nIdle);
        EXPECT_EQ(p->m_currentVidCell[0].GetCurrentFrameId(), 0) << nIdle;
    }
    // Ready right after Pause is still a new cycle.
    p->SetSequence(6);
    std::set<int16_t> readies;
    for (int i = 0; i < 8; i++) {
        p->SetSequence(6);
        p->SetSequence(7);
        readies.insert(p->m_currentVidCell[0].GetCurrentFrameId());
    }
    EXPECT_GT(readies.size(), 1u);
    // Awake one frame back; every part keeps its own pulse phase.
    p->SetSequence(1);
    EXPECT_EQ(p->m_currentVidCell[2].GetCurrentFrameId(), -1);
    std::set<uint32_t> phases;
    for (int i = 0; i < 4; i++)
        phases.insert(p->m_g1VidCellBase[i].m_cPalette.m_nPhaseOffset);
    EXPECT_EQ(phases.size(), 4u);
}

// Blend and unlit members: the flags they add, 0x10000 and 0x20000 taken
// out even when the caller passed them, and the caller's tint left out.
TEST_F(Family1300Test, Family1300UnlitAndBlendFlags)
{
    auto p = MakeLarge<CCreatureAnimation1300>(0x1300, 12);
    const struct {
        uint8_t blend1, unlit, blend2;
        uint32_t flags;  // from the caller's 0x30000, opaque, at facing 12
        uint32_t tint;   // the parts' tint while shaded
    } cases[] = {
        {0, 0, 0, 0x30000 | 0x94, 0x808080},
        {0, 1, 0, 0x94, 0xFFFFFF},
        {1, 0, 0, 0x8 | 0x94, 0xFFFFFF},
        {0, 0, 1, 0x2000 | 0x94, 0xFFFFFF},
    };
    for (const auto& c : cases) {
        p->SetBlendFlag1(c.blend1);
        p->SetBlendFlag2(c.blend2);
        p->m_bUnlit = c.unlit;
        CLargeRecordTarget target;
        p->RenderTo(target, CPoint(300, 300), 0x30000, 0x808080, 0, false, 0, 0);
        ASSERT_EQ(target.Steps(SLargeStep::kShaded).size(), 4u);
        for (const SLargeStep& step : target.Steps(SLargeStep::kShaded)) {
            EXPECT_EQ(step.dwFlags, c.flags) << int(c.unlit) << int(c.blend1) << int(c.blend2);
            EXPECT_EQ(step.rgbTint, c.tint);
        }
    }
}

// Values, names by range and the footsteps' letters: never WAL_30d.
TEST_F(Family1300Test, Family1300ValuesAndFootsteps)
{
    auto p = MakeLarge<CCreatureAnimation1300>(0x13FF, 0);
    EXPECT_TRUE(p->GetSoundTableName() == "MDEM");
    EXPECT_EQ(p->GetMoveScale(), 10);
    EXPECT_EQ(p->GetCastFrame(), 9);
    EXPECT_EQ(p->GetPersonalSpace(), 5);
    EXPECT_EQ(p->GetColorChunks(), 255);
    EXPECT_STREQ(p->GetSndFall(nullptr), "FAL_03B");
    EXPECT_TRUE(p->CanLieDown());
    EXPECT_TRUE(p->DetectedByInfravision());
    EXPECT_EQ(p->GetPathSmooth(), 1u);
    EXPECT_FALSE(p->IsFalseColor());
    EXPECT_EQ(p->GetHeightOffset(), 35);
    CString str;
    p->GetAnimationResRef(str, 0);
    EXPECT_STREQ(str, "MDEM");
    p->GetAnimationResRef(str, 0x10);
    EXPECT_STREQ(str, "");
    char sz[8];
    EXPECT_STREQ(p->GetSndAmbient(sz), "");
    std::set<std::string> names;
    for (int i = 0; i < 200; i++)
        names.insert(p->GetSndWalk(sz, int16_t(i % 16)));
    EXPECT_EQ(names, (std::set<std::string>{"WAL_30", "WAL_30a", "WAL_30b", "WAL_30c"}));
}

} // namespace
