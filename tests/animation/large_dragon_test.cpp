// The dragons: nine parts of split BAMs rebound by facing and sequence,
// the ids by low nibble (prefixes, palettes, sound tables, offsets), the
// culling of parts outside the view and the variant palettes' colours.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "animation/CreatureAnimation1200.h"
#include "animation/large_parts_fixture.h"
#include "video/MosData.h"
#include "video/grey_readback.h"

namespace {

class DragonFamilyTest : public LargeAnimationTest {
protected:
    // The nine parts of group g, cycle character c, facing digit d of a
    // prefix, side by side 20 pixels apart; part nSkip (1-9) left out.
    void WriteDragonParts(int g, char c, char d, int nSkip = 0, uint32_t rgb = 0xFFFFFF,
                          const char* pszPrefix = "MDR1") const
    {
        for (int p = 1; p <= 9; p++) {
            if (p == nSkip)
                continue;
            const std::string strName = pszPrefix + std::to_string(g) + std::to_string(p) + c + d;
            WritePartBam(strName, 27, 4, rgb, 8, 8, int16_t(-20 * (p - 1)), 4);
        }
    }
    // The BAM names of the drawn group.
    static std::vector<std::string> Drawn(CCreatureAnimation1200& dragon)
    {
        return PartNames(dragon.m_currentVidCell, dragon.m_nParts);
    }
    static std::vector<std::string> Expected(const std::string& strStem, char c, char d)
    {
        std::vector<std::string> names;
        for (int p = 1; p <= 9; p++)
            names.push_back(strStem + std::to_string(p) + c + d);
        return names;
    }
};


// 0x1203 at facing 12: every part "MDR1" + 2 + part + '0' + '4', cycle 4,
// drawn flipped with the colours of "MDR1_GR2" (colour table, its count,
// plain palette); its sound table is "MDR4". 0x1200 keeps the BAMs' own.
TEST_F(DragonFamilyTest, DragonFamily1203AtFacing12)
{
    WriteDragonParts(2, '0', '4');
    const Bytes bmp = WriteBmp(1, 8, {Bytes{1}}, std::vector<uint32_t>(16, 0x606060));
    WriteOverride("MDR1_GR2.bmp", std::string(bmp.begin(), bmp.end()));
    Start();
    auto p = MakeLarge<CCreatureAnimation1200>(0x1203, 12);
    EXPECT_EQ(Drawn(*p), Expected("MDR12", '0', '4'));
    EXPECT_TRUE(p->GetSoundTableName() == "MDR4");
    EXPECT_TRUE(p->IsMirrored());
    uint16_t nCycle = 0, nFrame = 0;
    EXPECT_TRUE(p->GetCurrentSequenceAndFrame(nCycle, nFrame));
    EXPECT_EQ(nCycle, 4);
    for (int g = 0; g < 5; g++) {
        CString str;
        p->m_variantPalettes[g].m_cResBitmap.m_resRef.CopyToString(str);
        EXPECT_STREQ(str, g == 1 ? "MDR1_GR2" : "") << g;  // only GR2 was written
    }
    CLargeRecordTarget target;
    EXPECT_TRUE(p->RenderTo(target, CPoint(600, 400), 0, 0xFFFFFF, 0, false, 0, 0));
    ASSERT_EQ(target.ShadedCells().size(), 9u);
    const uint8_t* pTable = p->m_variantPalettes[1].GetBmpData()->GetColorTable();
    for (const SLargeStep& step : target.Steps(SLargeStep::kShaded)) {
        EXPECT_EQ(step.dwFlags, 0x10u | 0x84u);
        EXPECT_EQ(step.pCell->m_cPalette.m_pEntries, pTable);
        EXPECT_EQ(step.pCell->m_cPalette.m_nEntries, p->m_variantPalettes[1].GetBmpData()->GetColorCount());
        EXPECT_EQ(step.pCell->m_cPalette.m_nType, 0);
    }
    // The frame of the nine parts is also its size limit.
    CRect rFrame, rLimits;
    CPoint ptCenter, ptLimits;
    p->GetCurrentFrameRect(rFrame, ptCenter, 0);
    p->GetSizeLimits(rLimits, ptLimits, 0);
    EXPECT_EQ(Edges(rFrame), Edges(CRect(0, 0, 168, 8)));
    EXPECT_EQ(Edges(rLimits), Edges(rFrame));
    EXPECT_EQ(ptLimits.x, ptCenter.x);

    auto pPlain = MakeLarge<CCreatureAnimation1200>(0x1200, 12);
    CLargeRecordTarget plain;
    pPlain->RenderTo(plain, CPoint(600, 400), 0, 0xFFFFFF, 0, false, 0, 0);
    ASSERT_FALSE(plain.ShadedCells().empty());
    EXPECT_EQ(plain.ShadedCells()[0]->m_bPaletteSet, 0u);
}

// Sequences: group, row and cycle character, answer; every part of the
// selected group is rebound; Pause, Ready, Emerge and Hide from elsewhere
// start at one random frame.
TEST_F(DragonFamilyTest, DragonFamilySequencesRebindTheirGroup)
{
    const struct {
        int16_t sequence, answer;
        int group;
        char cycleChar;
    } cases[] = {
        {12, 0, 3, '0'}, {9, 9, 4, '2'}, {5, 5, 4, '1'}, {4, 4, 4, '0'},  {2, 2, 5, '1'},
        {8, 8, 5, '1'},  {10, 10, 1, '0'}, {14, 7, 2, '0'}, {3, 3, 2, '0'}, {13, 0, 3, '0'},
    };
    for (const auto& c : cases)
        WriteDragonParts(c.group, c.cycleChar, '4');
    Start();
    for (const auto& c : cases) {
        auto p = MakeLarge<CCreatureAnimation1200>(0x1200, 4);
        EXPECT_EQ(p->SetSequence(c.sequence), c.answer) << c.sequence;
        EXPECT_EQ(p->m_currentVidCellBase, p->m_gVidCellBase[c.group - 1]) << c.sequence;
        const std::string strStem = "MDR1" + std::to_string(c.group);
        EXPECT_EQ(Drawn(*p), Expected(strStem, c.cycleChar, '4')) << c.sequence;
        for (int i = 0; i < 9; i++)
            EXPECT_EQ(p->m_currentVidCell[i].m_nCurrentSequence, (c.cycleChar - '0') * 9 + 4) << c.sequence;
    }
    auto p = MakeLarge<CCreatureAnimation1200>(0x1200, 4);
    p->SetSequence(0);  // unchanged: still group 2, row 0
    EXPECT_EQ(p->m_currentVidCellBase, p->m_gVidCellBase[1]);
    bool bRandomSeen = false;
    for (int16_t nIdle : {6, 7, 14, 15}) {
        for (int i = 0; i < 4; i++) {
            p->SetSequence(10);
            p->SetSequence(nIdle);
            const int16_t nFrame = p->m_currentVidCell[0].GetCurrentFrameId();
            bRandomSeen |= nFrame != 0;
            for (int part = 1; part < 9; part++)
                EXPECT_EQ(p->m_currentVidCell[part].GetCurrentFrameId(), nFrame);
        }
        p->SetSequence(nIdle);
        EXPECT_EQ(p->m_currentVidCell[0].GetCurrentFrameId(), 0) << nIdle;
    }
    EXPECT_TRUE(bRandomSeen);
}

// Facing 3 to 13 keeps the stored facing and the names and adds the flip. A
// part whose split BAM is missing draws nothing while the others draw, and
// finds its next name after a turn.
TEST_F(DragonFamilyTest, DragonFamilyTurnsRebindByName)
{
    WriteDragonParts(2, '0', '3');
    WriteDragonParts(2, '0', '4');
    WriteDragonParts(2, '0', '5', 1);
    Start();
    auto p = MakeLarge<CCreatureAnimation1200>(0x1200, 3);
    EXPECT_EQ(Drawn(*p), Expected("MDR12", '0', '3'));
    p->SetOrientation(13);
    EXPECT_EQ(Drawn(*p), Expected("MDR12", '0', '3'));
    EXPECT_EQ(p->m_currentVidCell[8].m_nCurrentSequence, 3);
    CLargeRecordTarget flipped;
    p->RenderTo(flipped, CPoint(600, 400), 0, 0xFFFFFF, 0, false, 0, 0);
    EXPECT_EQ(flipped.Steps(SLargeStep::kBlit)[0].dwFlags, 0x94u);

    p->SetOrientation(5);
    std::vector<std::string> names = Expected("MDR12", '0', '5');
    names[0] = "";
    EXPECT_EQ(Drawn(*p), names);
    CLargeRecordTarget missing;
    p->RenderTo(missing, CPoint(600, 400), 0, 0xFFFFFF, 0, false, 0, 0);
    const std::vector<CVidCell*> shaded = missing.ShadedCells();
    EXPECT_EQ(shaded.size(), 8u);
    EXPECT_EQ(std::count(shaded.begin(), shaded.end(), &p->m_currentVidCell[0]), 0);
    p->SetOrientation(4);
    EXPECT_EQ(Drawn(*p), Expected("MDR12", '0', '4'));
    p->SetOrientation(11);  // stored 5 again, flipped
    EXPECT_EQ(Drawn(*p), names);
}

// Parts whose effect rectangle misses the view's world rectangle are not
// drawn at all: no cut and no blit for them.
TEST_F(DragonFamilyTest, DragonFamilyCullsPartsOutsideTheView)
{
    WriteDragonParts(2, '0', '4');
    Start();
    auto p = MakeLarge<CCreatureAnimation1200>(0x1200, 4);
    CLargeRecordTarget target;
    target.m_rWorldView = CRect(0, 0, 660, 480);
    // Each part p spans x 600 + 20 (p - 1) to 8 further: parts 1 to 3 meet it.
    p->RenderTo(target, CPoint(600, 400), 0, 0xFFFFFF, 0, false, 0, 0);
    EXPECT_EQ(target.ShadedCells(),
              (std::vector<CVidCell*>{&p->m_currentVidCell[0], &p->m_currentVidCell[1], &p->m_currentVidCell[2]}));
    EXPECT_EQ(target.Steps(SLargeStep::kCut).size(), 3u);
    EXPECT_EQ(target.Steps(SLargeStep::kClipped).size(), 3u);
    target = CLargeRecordTarget();
    target.m_rWorldView = CRect(0, 0, 600, 480);  // touching the left edge is outside
    p->RenderTo(target, CPoint(600, 400), 0, 0xFFFFFF, 0, false, 0, 0);
    EXPECT_TRUE(target.m_steps.empty());
}

// The ids by low nibble and sub-id: prefixes, sound tables, height, offset
// points at 12 and 4, footsteps, the rule table read by the full id.
TEST_F(DragonFamilyTest, DragonFamilyIdsByNibble)
{
    for (int g = 1; g <= 5; g++)
        WritePartBam("G" + std::to_string(g) + "1", 10, 1, 0xFFFFFF, 4, 4, 2, 2);
    WriteDragonParts(2, '0', '0', 0, 0xFFFFFF, "");
    WriteOverride("EXTSPEED.2da", rule_tables::TwoDA("*", {"SPEED"}, {{"4628", "21"}}));
    Start();
    const struct {
        uint16_t id;
        const char *prefix, *sounds;
        int32_t height;
        int32_t offset12x, offset4x, offset8y;
        uint8_t parts, speed;
        bool footsteps;
    } cases[] = {
        {0x1200, "MDR1", "MDR1", 144, 233, -233, -144, 9, 14, true},
        {0x1201, "MDR2", "MDR2", 144, 233, -233, -144, 9, 14, true},
        {0x1232, "MDR3", "MDR3", 144, 233, -233, -144, 9, 14, true},
        {0x1204, "MDR1", "MDR1", 144, 233, -233, -144, 9, 14, true},
        {0x1214, "MDR1", "MDR1", 144, 233, -233, -144, 9, 21, true},
        {0x1205, "MDR1", "MDR5", 144, 233, -233, -144, 9, 14, true},
        {0x1206, "MDR1", "MDR6", 144, 233, -233, -144, 9, 14, true},
        {0x1208, "MDR1", "MDR7", 144, 233, -233, -144, 9, 14, true},
        {0x1209, "", "", 35, 0, 0, 0, 9, 14, false},
        {0x1400, "", "", 35, 0, 0, 0, 1, 0, false},
    };
    for (const auto& c : cases) {
        auto p = MakeLarge<CCreatureAnimation1200>(c.id, 12);
        EXPECT_STREQ(p->m_resRef, c.prefix) << std::hex << c.id;
        EXPECT_TRUE(p->GetSoundTableName() == c.sounds) << std::hex << c.id;
        EXPECT_EQ(p->GetHeightOffset(), c.height) << std::hex << c.id;
        EXPECT_EQ(p->m_nParts, c.parts) << std::hex << c.id;
        EXPECT_EQ(p->GetMoveScale(), c.speed) << std::hex << c.id;
        // The other ids' offsets: DragonFamilyNonDragonOffset.
        if (c.height == 144) {
            CPoint pt(99, 99);
            p->GetOffsetPoint(pt);
            EXPECT_EQ(pt.x, c.offset12x) << std::hex << c.id;
            p->SetOrientation(4);
            p->GetOffsetPoint(pt);
            EXPECT_EQ(pt.x, c.offset4x) << std::hex << c.id;
            EXPECT_EQ(pt.y, 0);
            p->SetOrientation(8);
            p->GetOffsetPoint(pt);
            EXPECT_EQ(pt.y, c.offset8y) << std::hex << c.id;
        }
        char sz[8];
        const std::string strWalk = p->GetSndWalk(sz, 3);
        EXPECT_EQ(strWalk.empty(), !c.footsteps) << std::hex << c.id;
        if (c.footsteps) {
            EXPECT_EQ(strWalk.substr(0, 6), "WAL_09");
        }
        EXPECT_STREQ(p->GetSndAmbient(sz), "");
        EXPECT_EQ(p->GetPathSmooth(), 1u);
        EXPECT_FALSE(p->IsFalseColor());
    }
    // A dragon of an empty prefix binds four-character split names.
    auto pNameless = MakeLarge<CCreatureAnimation1200>(0x120A, 0);
    EXPECT_EQ(Drawn(*pNameless), Expected("2", '0', '0'));
    // The one-part ids bind G11 to G51 and draw them.
    auto pOne = MakeLarge<CCreatureAnimation1200>(0x1500, 0);
    for (int g = 0; g < 5; g++)
        EXPECT_EQ(PartNames(pOne->m_gVidCellBase[g], 1), std::vector<std::string>{"G" + std::to_string(g + 1) + "1"});
    CLargeRecordTarget target;
    EXPECT_TRUE(pOne->RenderTo(target, CPoint(100, 100), 0, 0xFFFFFF, 0, false, 0, 0));
    EXPECT_EQ(target.ShadedCells().size(), 1u);
}

// On a real view the visible parts of a recoloured dragon land on screen in
// the colours of the group's palette bitmap.
TEST_F(DragonFamilyTest, DragonFamilyRealViewDrawsInTheVariantColours)
{
    WriteDragonParts(2, '0', '4');
    const Bytes bmp = WriteBmp(1, 8, {Bytes{1}}, std::vector<uint32_t>(256, 0x606060));
    WriteOverride("MDR1_AQ2.bmp", std::string(bmp.begin(), bmp.end()));
    Start();
    CVistaron& view = RealView();
    auto p = MakeLarge<CCreatureAnimation1200>(0x1204, 4);
    DrawClear();
    EXPECT_TRUE(p->Render(&view, nullptr, CRect(), CPoint(180, 100), CPoint(), 0, 0xFFFFFF, CRect(), 0, false, 0, 0));
    // Parts 1 to 4 at x 180, 200, 220 and 240; rows 96 to 104.
    const std::vector<uint32_t> px = Grey(176, 96, 76, 8);
    for (int part = 0; part < 4; part++) {
        uint32_t nMax = 0;
        for (int y = 0; y < 8; y++)
            nMax = std::max(nMax, px[size_t(y * 76 + 4 + 20 * part + 3)]);
        EXPECT_NEAR(double(nMax), double((0x60u * 255u) >> 8), 1.0) << "part " << part + 1;
    }
}

} // namespace

namespace {

// The ids of the class that are no dragons write no offset point: the
// caller's point stays, and only its x changes sign on a facing above 8.
TEST_F(DragonFamilyTest, DragonFamilyNonDragonOffsetKeepsTheCallersPoint)
{
    Start();
    for (uint16_t nId : {uint16_t(0x1209), uint16_t(0x120F), uint16_t(0x1400), uint16_t(0x1F00)}) {
        for (int16_t nFacing : {0, 4, 8, 9, 12, 15}) {
            auto p = MakeLarge<CCreatureAnimation1200>(nId, nFacing);
            CPoint pt(99, 7);
            p->GetOffsetPoint(pt);
            EXPECT_EQ(pt, CPoint(nFacing > 8 ? -99 : 99, 7)) << std::hex << nId << std::dec << " facing " << nFacing;
        }
    }
    // A dragon's point is its own at every facing.
    auto pDragon = MakeLarge<CCreatureAnimation1200>(0x1200, 4);
    CPoint pt(99, 7);
    pDragon->GetOffsetPoint(pt);
    EXPECT_EQ(pt, CPoint(-233, 0));
}

}  // namespace
