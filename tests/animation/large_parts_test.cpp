// Large monsters drawn in parts: the shared part mechanism (frame
// rectangle, the part loop of the cell protocol, colour effects, phases)
// and the four-part family of sub-ids 0x000 and 0x100 (cycles by facing and
// sequence, east cells and the option, flags, start frames, values, sounds).

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "animation/CreatureAnimation1000.h"
#include "animation/large_parts_fixture.h"
#include "app/OstrelMesoth.h"
#include "video/grey_readback.h"

namespace {

constexpr uint16_t kWyvern = 0x1000;  // MWYV
constexpr uint16_t kTan = 0x1100;     // MTAN

class LargeParts1000Test : public LargeAnimationTest {
protected:
    void TearDown() override
    {
        g_bSpriteMirror = 0;
        LargeAnimationTest::TearDown();
    }

    // Every west (and, for MTAN, east) part of both creatures: 80 cycles of
    // 6 frames, each part a block of its own size, centred.
    void WriteAllParts() const
    {
        for (const char* pszPrefix : {"MWYV", "MTAN"})
            for (int g = 1; g <= 3; g++)
                for (int p = 1; p <= 4; p++) {
                    const std::string strName = std::string(pszPrefix) + "G" + std::to_string(g) + std::to_string(p);
                    WriteAnimationBam(strName, 80, 6, 1, 0xFFFFFF, uint16_t(4 + 2 * p), 8);
                    if (pszPrefix[1] == 'T')
                        WriteAnimationBam(strName + "E", 80, 6, 1, 0xFFFFFF, uint16_t(4 + 2 * p), 8);
                }
    }

    static uint16_t Cycle(CVidCell* pCell) { return pCell->m_nCurrentSequence; }
};

std::vector<int32_t> LargeEdges(const CRect& r)
{
    return {r.left, r.top, r.right, r.bottom};
}


TEST(LargePartsIdsTest, LargePartsVariantAndFamily1300Tests)
{
    const struct {
        uint16_t id;
        bool variant, is1300;
    } cases[] = {{0x1000, false, false}, {0x10FF, false, false}, {0x1100, false, false}, {0x1200, true, false},
                 {0x1300, true, true},   {0x13FF, true, true},   {0x1400, true, false},  {0x1F00, true, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(IsLargeAnimationVariant(c.id), c.variant) << std::hex << c.id;
        EXPECT_EQ(IsLargeAnimation1300(c.id), c.is1300) << std::hex << c.id;
    }
}

// Parts centred at (40, 100) and (10, 120), 80 x 120 and 50 x 140, share
// the centre (40, 120) in a frame of 80 x 140; the effect rectangle of the
// whole frame counts its centre from the right while drawn flipped.
TEST_F(LargeParts1000Test, LargePartsFrameRectFromEveryPart)
{
    WritePartBam("MWYVG21", 80, 1, 0xFFFFFF, 80, 120, 40, 100);
    WritePartBam("MWYVG22", 80, 1, 0xFFFFFF, 50, 140, 10, 120);
    WritePartBam("MWYVG23", 80, 1, 0xFFFFFF, 20, 20, 10, 10);
    WritePartBam("MWYVG24", 80, 1, 0xFFFFFF, 20, 20, 10, 10);
    Start();
    auto p = MakeLarge<CCreatureAnimation1000>(kWyvern, 4);
    p->SetSequence(CCreatureAnimation::kSequenceReady);
    CRect rFrame;
    CPoint ptCenter;
    p->GetCurrentFrameRect(rFrame, ptCenter, 0);
    EXPECT_EQ(LargeEdges(rFrame), LargeEdges(CRect(0, 0, 80, 140)));
    EXPECT_EQ(ptCenter.x, 40);
    EXPECT_EQ(ptCenter.y, 120);
    CRect rFx;
    p->CalculateFxRect(rFx, CPoint(500, 400), ptCenter, 7, 80, 140);
    EXPECT_EQ(LargeEdges(rFx), LargeEdges(CRect(460, 287, 540, 427)));
    p->CalculateFxRect(rFx, CPoint(500, 400), CPoint(10, 120), 0, 80, 140);
    EXPECT_EQ(LargeEdges(rFx), LargeEdges(CRect(490, 280, 570, 420)));
    p->SetOrientation(12);  // drawn flipped: the centre counts from the right
    p->CalculateFxRect(rFx, CPoint(500, 400), CPoint(10, 120), 0, 80, 140);
    EXPECT_EQ(LargeEdges(rFx), LargeEdges(CRect(430, 280, 510, 420)));
    CRect rLimits;
    p->GetSizeLimits(rLimits, ptCenter, 0);
    EXPECT_EQ(LargeEdges(rLimits), LargeEdges(CRect(0, 0, 1024, 1024)));
    EXPECT_EQ(ptCenter.x, 512);
}

// The part loop: every part through the six steps with its own rectangle
// and centre at the point lifted by posZ; the tint max(0, T + C - 255)
// only while shaded; the cut with the part's own effect rectangle. A part
// without a BAM and a part whose canvas is refused are skipped alone.
TEST_F(LargeParts1000Test, LargePartsLoopSkipsOnlyTheFailingPart)
{
    WritePartBam("MWYVG21", 80, 1, 0xFFFFFF, 10, 12, 5, 6);
    WritePartBam("MWYVG22", 80, 1, 0xFFFFFF, 20, 14, 2, 3);
    WritePartBam("MWYVG24", 80, 1, 0xFFFFFF, 6, 4, 1, 1);  // part 3 has no BAM
    Start();
    auto p = MakeLarge<CCreatureAnimation1000>(kWyvern, 4);
    p->SetSequence(CCreatureAnimation::kSequenceReady);
    CVidCell* pGroup = p->m_g2VidCellBase;
    pGroup[1].m_rgbTint = 0x20FF80;

    CLargeRecordTarget all;
    EXPECT_TRUE(p->RenderTo(all, CPoint(300, 200), 0x100, 0xC0C0C0, 1, true, -20, 0));
    EXPECT_EQ(all.ShadedCells(), (std::vector<CVidCell*>{&pGroup[0], &pGroup[1], &pGroup[3]}));
    ASSERT_EQ(all.m_steps.size(), 18u);
    const SLargeStep::Kind order[] = {SLargeStep::kClipped, SLargeStep::kCellRect, SLargeStep::kShaded,
                                      SLargeStep::kCut,     SLargeStep::kFill,     SLargeStep::kBlit};
    for (size_t i = 0; i < all.m_steps.size(); i++)
        EXPECT_EQ(all.m_steps[i].kind, order[i % 6]) << i;
    const SLargeStep blit = all.Steps(SLargeStep::kBlit)[1];
    EXPECT_EQ(LargeEdges(blit.rect), LargeEdges(CRect(0, 0, 20, 14)));
    EXPECT_EQ(blit.pt.x, 300);
    EXPECT_EQ(blit.pt.y, 180);
    EXPECT_EQ(blit.ptCenter.x, 2);
    EXPECT_EQ(blit.ptCenter.y, 3);
    EXPECT_EQ(blit.dwFlags, 0x100u | 0x1u);  // opaque, not flipped, no east cells
    // Red 0x80 + 0xC0 - 0xFF, green 0xFF + 0xC0 - 0xFF, blue 0x20 + 0xC0 -
    // 0xFF below 0; restored after.
    EXPECT_EQ(all.Steps(SLargeStep::kShaded)[1].rgbTint, 0x00C041u);
    EXPECT_EQ(all.Steps(SLargeStep::kShaded)[0].rgbTint, 0xC0C0C0u);
    EXPECT_EQ(pGroup[1].m_rgbTint, 0x20FF80u);
    const SLargeStep cut = all.Steps(SLargeStep::kCut)[1];
    EXPECT_EQ(LargeEdges(cut.rect), LargeEdges(CRect(298, 177, 318, 191)));
    EXPECT_TRUE(cut.bFlag);
    EXPECT_EQ(cut.nShiftY, -20);
    const SLargeStep fill = all.Steps(SLargeStep::kFill)[1];
    EXPECT_TRUE(fill.bFlag);
    EXPECT_EQ(fill.pt.x, 302);
    EXPECT_EQ(fill.pt.y, 183);

    CLargeRecordTarget refused;
    refused.m_nRefuseCellRect = 1;
    p->RenderTo(refused, CPoint(300, 200), 0, 0xFFFFFF, 0, false, 0, 0);
    EXPECT_EQ(refused.ShadedCells(), (std::vector<CVidCell*>{&pGroup[0], &pGroup[3]}));
    EXPECT_EQ(refused.Steps(SLargeStep::kBlit).size(), 2u);
    EXPECT_FALSE(refused.Steps(SLargeStep::kFill)[0].bFlag);
}

// On a real view: four parts side by side (centres moved 8 pixels apart),
// the third without a BAM: only its place stays empty.
TEST_F(LargeParts1000Test, LargePartsRealViewDrawsAllButTheMissingPart)
{
    const uint8_t levels[] = {0x40, 0x80, 0, 0xC0};
    for (int p = 0; p < 4; p++)
        if (levels[p] != 0)
            WritePartBam("MWYVG2" + std::to_string(p + 1), 80, 1, levels[p] * 0x010101u, 4, 2,
                         int16_t(-8 * p), 1);
    Start();
    CVistaron& view = RealView();
    auto p = MakeLarge<CCreatureAnimation1000>(kWyvern, 4);
    p->SetSequence(CCreatureAnimation::kSequenceReady);
    DrawClear();
    EXPECT_TRUE(p->Render(&view, nullptr, CRect(), CPoint(100, 50), CPoint(), 0, 0xFFFFFF, CRect(), 0, false, 0, 0));
    // Rows 48 to 52 from x 100: each part's 4 columns, then 4 empty ones.
    const std::vector<uint32_t> px = Grey(100, 48, 32, 5);
    for (int p = 0; p < 4; p++) {
        const uint32_t nDrawn = (levels[p] * 255u) >> 8;
        for (int x = 0; x < 8; x++) {
            uint32_t nMax = 0;
            for (int y = 0; y < 5; y++)
                nMax = std::max(nMax, px[size_t(y * 32 + 8 * p + x)]);
            EXPECT_NEAR(double(nMax), x < 4 ? double(nDrawn) : 0.0, 1.0) << "part " << p + 1 << " x " << x;
        }
    }
}

// Colour effects reach every part of every group (and the east cells), the
// body layer only; each group pulses in one phase.
TEST_F(LargeParts1000Test, LargePartsColourEffectsOnEveryCell)
{
    WriteAllParts();
    Start();
    auto p = MakeLarge<CCreatureAnimation1000>(kTan, 0);
    std::vector<CVidCell*> cells;
    for (CVidCell* pGroup : {p->m_g1VidCellBase, p->m_g2VidCellBase, p->m_g3VidCellBase, p->m_g1VidCellEast,
                             p->m_g2VidCellEast, p->m_g3VidCellEast})
        for (int i = 0; i < 4; i++)
            cells.push_back(pGroup + i);
    p->SetColorEffect(0, 0x15, 0x123456, 0);  // weapon layer: ignored
    for (CVidCell* pCell : cells)
        EXPECT_EQ(pCell->m_rgbTint, 0xFFFFFFu);
    p->SetColorEffect(0, 0x06, 0x123456, 0);
    p->SetColorEffect(VID_EFFECT_BRIGHTEN, 0x00, 0x202020, 5);
    for (CVidCell* pCell : cells) {
        EXPECT_EQ(pCell->m_rgbTint, 0x123456u);
        ASSERT_NE(pCell->GetEffectColor(VID_EFFECT_BRIGHTEN, 0), nullptr);
        EXPECT_EQ(pCell->m_nEffectFlags & 1, 1);
    }
    p->ClearColorEffects(0x23);  // shield layer: ignored
    EXPECT_EQ(cells.back()->m_rgbTint, 0x123456u);
    p->ClearColorEffects(0x03);
    for (CVidCell* pCell : cells) {
        EXPECT_EQ(pCell->m_rgbTint, 0xFFFFFFu);
        EXPECT_EQ(pCell->GetEffectColor(VID_EFFECT_BRIGHTEN, 0), nullptr);
        EXPECT_EQ(pCell->m_nEffectFlags, 0);
    }
    for (size_t i = 0; i < cells.size(); i++) {
        const uint32_t nGroupPhase = cells[i - i % 4]->m_cPalette.m_nPhaseOffset;
        EXPECT_EQ(cells[i]->m_cPalette.m_nPhaseOffset, nGroupPhase) << i;
    }
    EXPECT_NE(cells[0]->m_cPalette.m_nPhaseOffset, cells[4]->m_cPalette.m_nPhaseOffset);
}

// Cycles, drawn cells and flags by creature, option, sequence and facing:
// MWYV mirrors Walk from 16 - f and every other cycle from 17 - f, flipped
// while IsMirrored stays false with the option off; MTAN draws 10-15 from
// its east cells unless it was made while the option was on.
TEST_F(LargeParts1000Test, LargeFamily1000CyclesAndFlagsByFacing)
{
    WriteAllParts();
    Start();
    const struct {
        uint16_t id;
        int32_t option;
        int16_t sequence, facing;
        uint16_t cycle;
        const char* body;  // the first drawn part's BAM
        uint32_t flags;    // added by the family, opaque
        bool mirrored;
    } cases[] = {
        {kWyvern, 0, 10, 12, 4, "MWYVG11", 0x10 | 0x1, false},
        {kWyvern, 0, 7, 12, 21, "MWYVG21", 0x10 | 0x1, false},
        {kWyvern, 0, 7, 9, 25, "MWYVG21", 0x1, false},
        {kWyvern, 1, 7, 12, 21, "MWYVG21", 0x10 | 0x1, true},
        {kWyvern, 0, 10, 15, 1, "MWYVG11", 0x10 | 0x1, false},
        {kTan, 0, 7, 12, 28, "MTANG21E", 0x4 | 0x80, false},
        {kTan, 0, 4, 3, 35, "MTANG21", 0x4 | 0x80, false},
        {kTan, 1, 7, 12, 21, "MTANG21", 0x10 | 0x1, true},
        {kTan, 1, 10, 12, 4, "MTANG11", 0x10 | 0x1, true},
    };
    for (const auto& c : cases) {
        g_bSpriteMirror = c.option;
        auto p = MakeLarge<CCreatureAnimation1000>(c.id, uint16_t(c.facing));
        p->SetSequence(c.sequence);
        uint16_t nCycle = 0, nFrame = 0;
        EXPECT_TRUE(p->GetCurrentSequenceAndFrame(nCycle, nFrame));
        EXPECT_EQ(nCycle, c.cycle) << std::hex << c.id << std::dec << " " << c.sequence << " at " << c.facing;
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(p->m_currentVidCell[i].m_nCurrentSequence, c.cycle);
        CString strBody, str2, str3, str4;
        EXPECT_TRUE(p->GetCurrentResRefs(strBody, str2, str3, str4));
        EXPECT_STREQ(strBody, c.body);
        EXPECT_STREQ(str2, "");
        EXPECT_EQ(p->IsMirrored(), c.mirrored);
        CLargeRecordTarget target;
        p->RenderTo(target, CPoint(200, 200), 0, 0xFFFFFF, 0, false, 0, 0);
        ASSERT_EQ(target.Steps(SLargeStep::kBlit).size(), 4u);
        EXPECT_EQ(target.Steps(SLargeStep::kBlit)[0].dwFlags, c.flags) << strBody;
        CLargeRecordTarget faded;
        p->RenderTo(faded, CPoint(200, 200), 0, 0xFFFFFF, 0, false, 0, 100);
        EXPECT_EQ(faded.Steps(SLargeStep::kBlit)[0].dwFlags, (c.flags & ~0x1u) | 0x80 | 0x2);
    }
    // Switched on after construction, MTAN simply stops using its east cells.
    g_bSpriteMirror = 0;
    auto p = MakeLarge<CCreatureAnimation1000>(kTan, 12);
    g_bSpriteMirror = 1;
    p->SetOrientation(12);
    EXPECT_EQ(p->m_currentVidCell, p->m_g1VidCellBase);
    EXPECT_EQ(p->m_currentVidCell->m_nCurrentSequence, 16 + 5);
}

// The sequence table's groups and rows, answers, and the Attack rows that
// stay when 0 follows.
TEST_F(LargeParts1000Test, LargeFamily1000SequenceTable)
{
    WriteAllParts();
    Start();
    const struct {
        uint16_t id;
        int16_t sequence, answer;
        int group;
        uint16_t row;
    } cases[] = {
        {kWyvern, 2, 2, 2, 1},  {kTan, 2, 2, 3, 2},     {kWyvern, 13, 0, 3, 2}, {kTan, 13, 0, 3, 0},
        {kTan, 11, 0, 3, 0},    {kTan, 12, 0, 3, 1},    {kTan, 8, 7, 2, 1},     {kTan, 15, 7, 2, 1},
        {kTan, 16, 16, 2, 3},   {kTan, 9, 9, 2, 4},     {kTan, 4, 4, 2, 2},     {kTan, 3, 3, 2, 1},
        {kWyvern, 10, 10, 1, 0}, {kWyvern, 6, 6, 2, 0},
    };
    for (const auto& c : cases) {
        auto p = MakeLarge<CCreatureAnimation1000>(c.id, 2);
        EXPECT_EQ(p->SetSequence(c.sequence), c.answer) << std::hex << c.id << std::dec << " " << c.sequence;
        CVidCell* const groups[] = {p->m_g1VidCellBase, p->m_g2VidCellBase, p->m_g3VidCellBase};
        EXPECT_EQ(p->m_currentVidCellBase, groups[c.group - 1]) << c.sequence;
        EXPECT_EQ(p->m_currentBamSequence, c.row) << c.sequence;
        EXPECT_EQ(p->m_currentVidCell->m_nCurrentSequence, c.row * 16 + 2);
    }
    auto p = MakeLarge<CCreatureAnimation1000>(kTan, 0);
    EXPECT_EQ(p->SetSequence(11), 0);
    EXPECT_EQ(p->SetSequence(0), 0);
    EXPECT_EQ(p->m_currentVidCellBase, p->m_g3VidCellBase);
    EXPECT_EQ(p->m_currentBamSequence, 0);
    EXPECT_EQ(p->SetSequence(17), 17);
    EXPECT_EQ(p->m_currentVidCellBase, p->m_g3VidCellBase);
}

// Pause from Walk starts every part at one random frame, Pause again at 0;
// Awake steps one frame back; the parts step together.
TEST_F(LargeParts1000Test, LargeFamily1000StartFramesAndSteps)
{
    WriteAllParts();
    Start();
    auto p = MakeLarge<CCreatureAnimation1000>(kWyvern, 3);
    std::set<int16_t> starts;
    for (int i = 0; i < 8; i++) {
        p->SetSequence(CCreatureAnimation::kSequenceWalk);
        EXPECT_EQ(p->m_currentVidCell[0].GetCurrentFrameId(), 0);
        p->SetSequence(CCreatureAnimation::kSequencePause);
        const int16_t nFrame = p->m_currentVidCell[0].GetCurrentFrameId();
        for (int part = 1; part < 4; part++)
            EXPECT_EQ(p->m_currentVidCell[part].GetCurrentFrameId(), nFrame);
        EXPECT_LT(nFrame, 6);
        starts.insert(nFrame);
    }
    EXPECT_GT(starts.size(), 1u);
    p->IncrementFrame();
    p->SetSequence(CCreatureAnimation::kSequencePause);
    EXPECT_EQ(p->m_currentVidCell[0].GetCurrentFrameId(), 0);
    EXPECT_TRUE(p->IsBeginningOfSequence());
    p->IncrementFrame();
    p->IncrementFrame();
    EXPECT_FALSE(p->IsBeginningOfSequence());
    for (int part = 0; part < 4; part++)
        EXPECT_EQ(p->m_currentVidCell[part].GetCurrentFrameId(), 2);
    p->SetSequence(CCreatureAnimation::kSequenceAwake);
    for (int part = 0; part < 4; part++)
        EXPECT_EQ(p->m_currentVidCell[part].GetCurrentFrameId(), -1);
}

// The table of values, shadows and names, and the sounds' letters.
TEST_F(LargeParts1000Test, LargeFamily1000ValuesAndSounds)
{
    WriteAllParts();
    Start();
    auto pWyvern = MakeLarge<CCreatureAnimation1000>(0x10F7, 0);
    auto pTan = MakeLarge<CCreatureAnimation1000>(0x1135, 0);
    EXPECT_STREQ(pWyvern->m_resRef, "MWYV");
    EXPECT_STREQ(pTan->m_resRef, "MTAN");
    for (CCreatureAnimation1000* p : {pWyvern.get(), pTan.get()}) {
        EXPECT_EQ(p->GetPersonalSpace(), 5);
        EXPECT_EQ(p->GetColorChunks(), 255);
        EXPECT_EQ(p->GetSndWalkFreq(), 8);
        EXPECT_EQ(p->GetMoveScale(), 8);
        EXPECT_STREQ(p->GetSndFall(nullptr), "FAL_03B");
        EXPECT_FALSE(p->IsFalseColor());
        EXPECT_EQ(p->GetAnimationPalette(0), nullptr);
        EXPECT_EQ(p->GetHeightOffset(), 35);
        EXPECT_EQ(Edges(p->GetEllipseRect()), Edges(CRect(-35, -26, 35, 26)));
        CString str;
        p->GetAnimationResRef(str, 0);
        EXPECT_STREQ(str, p->m_resRef);
        p->GetAnimationResRef(str, 1);
        EXPECT_STREQ(str, "");
    }
    EXPECT_TRUE(pWyvern->GetSoundTableName() == "MWYV");
    EXPECT_TRUE(pTan->GetSoundTableName() == "MTAN");
    EXPECT_EQ(pWyvern->GetPathSmooth(), 1u);
    EXPECT_EQ(pTan->GetPathSmooth(), 0u);
    // Footsteps and ambient sounds: every letter below the last pick, or
    // none; MWYV never walks on WAL_17b.
    const struct {
        CCreatureAnimation1000* p;
        std::set<std::string> walk, ambient;
    } sounds[] = {
        {pWyvern.get(), {"WAL_17", "WAL_17a"}, {"WAL_77", "WAL_77a"}},
        {pTan.get(), {"WAL_09", "WAL_09a", "WAL_09b", "WAL_09c"}, {""}},
    };
    for (const auto& c : sounds) {
        std::set<std::string> walk, ambient;
        for (int i = 0; i < 200; i++) {
            char sz[8];
            walk.insert(c.p->GetSndWalk(sz, int16_t(i % 16)));
            ambient.insert(c.p->GetSndAmbient(sz));
        }
        EXPECT_EQ(walk, c.walk);
        EXPECT_EQ(ambient, c.ambient);
    }
    EXPECT_EQ(pWyvern->m_g3VidCellBase[3].m_bShadow, 0);
    EXPECT_EQ(pTan->m_g3VidCellBase[3].m_bShadow, 1);
    EXPECT_EQ(pTan->m_g3VidCellEast[3].m_bShadow, 1);
}

} // namespace
