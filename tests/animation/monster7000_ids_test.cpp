// Family 0x7000: what each id sets (prefix, speed, sounds, colours, split
// files, ellipse), the ids looked up in the rule tables and their fall-back,
// the names handed to screens, and footsteps and ambient sounds.

#include <gtest/gtest.h>

#include "animation/monster7000_fixture.h"

namespace {

class Monster7000IdsTest : public Monster7000Test {
protected:
    void SetUp() override
    {
        Monster7000Test::SetUp();
        // 0x7704, 0x7C02 and 0x7E02 have rows; 0x7F1A has none.
        WriteRuleRows({{0x7704, "1", "1", "12", "13", "1", "14", "4", "GLAV"},
                       {0x7C02, "0", "0", "21", "22", "0", "11", "2", "OSTA"},
                       {0x7E02, "1", "0", "31", "32", "0", "15", "6", "GLAI"}},
                      {{0x7E02, 3}, {0x7F00, 5}});
        Start();
    }
};

TEST_F(Monster7000IdsTest, Monster7000IdsRowsAndLookups)
{
    const struct {
        uint16_t id;
        const char* prefix;
        int speed, freq, space, blood, chunks;
        const char* fall;
        bool falseColor, split, infravision;
        uint32_t pathSmooth;
        const char* sounds;
    } cases[] = {
        // Row 0x17 and an id EXTANIM does not know: both the "ARAB" animation.
        {0x7F17, "ARAB", 9, -1, 3, 47, 255, "FAL_01B", false, true, true, 1, "ARAB"},
        {0x7F1A, "ARAB", 9, -1, 3, 47, 255, "FAL_01B", false, true, true, 1, "ARAB"},
        // Looked up over the sub-id's presets: speed 0 without EXTSPEED.
        {0x7704, "GLAV", 0, 14, 4, 12, 13, "FAL_02B", true, true, true, 0, "GLAV"},
        {0x7C02, "OSTA", 6, 11, 2, 21, 22, "FAL_01B", false, false, false, 0, "OSTA"},
        {0x7E02, "GLAI", 3, 15, 6, 31, 32, "FAL_02B", false, false, true, 0, "GLAI"},
        // Low nibbles without a variant of their own take the plain row.
        {0x7102, "MBAS", 6, 70, 5, 47, 255, "FAL_03B", false, false, true, 0, "MBAS"},
        {0x7905, "MSLI", 2, 24, 5, 47, 255, "", false, false, false, 0, "MSLI"},
        // EXTSPEED's row replaces the table's speed.
        {0x7F00, "MTRO", 5, 8, 3, 50, 255, "FAL_03B", false, true, true, 1, "MTRO"},
        {0x7F2B, "MMAX", 12, 6, 3, 47, 0, "FAL_02B", false, false, true, 1, "MMAX"},
        {0x7F39, "MMST", 9, -1, 3, 47, 255, "FAL_01B", false, false, false, 1, "MMST"},
        {0x7703, "MSHD", 9, 8, 3, 66, 0, "FAL_02B", false, true, false, 1, "MSHD"},
        {0x7313, "MFIS", 7, 8, 3, 50, 255, "FAL_02B", false, true, true, 1, "MFIS"},
        {0x7321, "MAIS", 7, 8, 3, 50, 255, "FAL_02B", false, true, true, 1, "MAIS"},
    };
    for (const auto& c : cases) {
        auto p = Make7000(c.id);
        ASSERT_NE(p, nullptr) << std::hex << c.id;
        EXPECT_EQ(p->m_resRef, c.prefix) << std::hex << c.id;
        EXPECT_EQ(p->GetMoveScaleDefault(), c.speed) << std::hex << c.id;
        EXPECT_EQ(p->GetMoveScale(), c.speed) << std::hex << c.id;
        EXPECT_EQ(p->GetSndWalkFreq(), c.freq) << std::hex << c.id;
        EXPECT_EQ(p->GetPersonalSpace(), c.space) << std::hex << c.id;
        EXPECT_EQ(p->GetBloodColor(), c.blood) << std::hex << c.id;
        EXPECT_EQ(p->GetColorChunks(), c.chunks) << std::hex << c.id;
        EXPECT_STREQ(p->GetSndFall(nullptr), c.fall) << std::hex << c.id;
        EXPECT_EQ(p->IsFalseColor(), c.falseColor) << std::hex << c.id;
        EXPECT_EQ(p->m_bSplitBams != 0, c.split) << std::hex << c.id;
        EXPECT_EQ(p->DetectedByInfravision(), c.infravision) << std::hex << c.id;
        EXPECT_EQ(p->GetPathSmooth(), c.pathSmooth) << std::hex << c.id;
        EXPECT_TRUE(p->GetSoundTableName() == c.sounds) << std::hex << c.id;
        EXPECT_EQ(BoundName(&p->m_g1VidCell), "") << "no file of the test exists";
    }
    // The selection radius of 12 (x 1.1) in place of the personal space's.
    EXPECT_EQ(Edges(Make7000(0x7F17)->GetEllipseRect()), Edges(CRect(-13, -9, 13, 9)));
    EXPECT_EQ(Edges(Make7000(0x7F1A)->GetEllipseRect()), Edges(CRect(-13, -9, 13, 9)));
    EXPECT_EQ(Edges(Make7000(0x7F00)->GetEllipseRect()), Edges(CRect(-17, -13, 17, 13)));
}

TEST_F(Monster7000IdsTest, Monster7000IdsPresetsPalettesAndLayers)
{
    // Elementals by variant nibble: unlit fire, translucent air.
    auto pFire = Make7000(0x7314);
    EXPECT_TRUE(pFire->m_bSplitBams && pFire->m_bPaletteBitmap && pFire->m_bPaletteBitmapPerFile);
    EXPECT_TRUE(pFire->m_resRefPaletteG1 == "MFIEG31" && pFire->m_resRefPaletteG2 == "MFIEG3B");
    EXPECT_FALSE(pFire->m_bTranslucent);
    auto pAir = Make7000(0x7320);
    EXPECT_TRUE(pAir->m_bTranslucent && pAir->m_bSplitBams && !pAir->m_bPaletteBitmap);
    // A variant nibble above 0x20 is looked up on top of the presets.
    auto pOther = Make7000(0x7330);
    EXPECT_EQ(pOther->m_resRef, "ARAB");
    EXPECT_EQ(pOther->GetBloodColor(), 50);
    EXPECT_EQ(pOther->GetPathSmooth(), 1u);
    // The overlay of "MSOL", the blend flag of "MMST" and "MMIS" translucent.
    auto pSol = Make7000(0x7F3B);
    EXPECT_TRUE(pSol->m_bOverlayLayer && pSol->m_resRefOverlay == "MSOG");
    auto pMis = Make7000(0x7F35);
    EXPECT_TRUE(pMis->m_bTranslucent && !pMis->m_bOverlayLayer);
    // The plain body of 0x7102 has no palette bitmap; the second layout's
    // 0x7101 has "MBAS_GR".
    EXPECT_FALSE(Make7000(0x7102)->m_bPaletteBitmap);
    auto pGreen = Make7000B(0x7101);
    EXPECT_TRUE(pGreen->m_bPaletteBitmap);
    EXPECT_EQ(pGreen->m_resRef, "MBAS");
}

TEST_F(Monster7000IdsTest, Monster7000IdsResourceNamesForScreens)
{
    const struct {
        uint16_t id;
        uint8_t colorRange;
        const char* name;
    } cases[] = {
        {0x7300, 0, "MEAE"}, {0x7301, 0, "MEAE"}, {0x7302, 0, ""},     {0x7310, 0, "MFIE"}, {0x731F, 0, "MFIE"},
        {0x7311, 0, "MFIE"}, {0x7F0F, 0, "MTRO"}, {0x7F00, 0, "MTRO"}, {0x7F00, 0x10, ""},  {0x7E02, 0, "MGWE"},
        {0x7F2B, 0, "MMAX"}, {0x7320, 0, "MAIR"}, {0x7300, 1, ""},
        // Second layout.
        {0x7200, 0, "MBER0"}, {0x7201, 0, "MBER1"}, {0x7202, 0, ""}, {0x7B10, 0, "MWLF0"}, {0x7B06, 0, ""},
        {0x7E01, 0, "MGWE"},  {0x7A03, 0, "MSPI3"}, {0x7902, 0, "MSLI2"}, {0x7904, 0, ""}, {0x7D00, 0, "MZOM"},
        {0x7200, 0x10, ""},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CCreatureAnimation> p(CCreatureAnimation::Create(c.id, nullptr, 0));
        CString str = "KEEP";
        p->GetAnimationResRef(str, c.colorRange);
        EXPECT_EQ(str, c.name) << std::hex << c.id << " range " << int(c.colorRange);
    }
    EXPECT_EQ(Make7000(0x7F0F)->m_resRef, "MTRS");
}

TEST_F(Monster7000IdsTest, Monster7000SoundsFootstepsAndAmbients)
{
    char sz[8];
    auto walk = [&sz](CCreatureAnimation& a, int16_t nTerrain) { return [&a, &sz, nTerrain] { return a.GetSndWalk(sz, nTerrain); }; };
    using Set = std::set<std::string>;
    auto p7F02 = Make7000(0x7F02);
    for (int16_t nTerrain = -1; nTerrain <= 16; nTerrain++)
        EXPECT_EQ(Names(walk(*p7F02, nTerrain)), Set{""}) << nTerrain;
    // By terrain: 0 has no name, 2 "WAL_MT" in four choices.
    auto p7F01 = Make7000(0x7F01);
    EXPECT_EQ(Names(walk(*p7F01, 0)), Set{"(null)"});
    EXPECT_EQ(Names(walk(*p7F01, 16)), Set{"(null)"});
    EXPECT_EQ(Names(walk(*p7F01, 2)), (Set{"WAL_MTa", "WAL_MTb", "WAL_MTc", "WAL_MT"}));
    EXPECT_EQ(Names(walk(*p7F01, 15)), (Set{"WAL_04a", "WAL_04b", "WAL_04c", "WAL_04"}));
    auto p7100 = Make7000(0x7102);
    EXPECT_EQ(Names(walk(*p7100, 3)), Set{"WAL_16"});
    auto p7F04 = Make7000(0x7F04);
    EXPECT_EQ(Names(walk(*p7F04, 0)), (Set{"WAL_MTa", "WAL_MTb", "WAL_MTc", "WAL_MT"}));
    auto p7301 = Make7000(0x7301);
    EXPECT_EQ(Names(walk(*p7301, 0)), (Set{"WAL_24a", "WAL_24b", "WAL_24c", "WAL_24"}));
    auto p7700 = Make7000B(0x7701);
    EXPECT_EQ(Names(walk(*p7700, 0)), (Set{"WAL_18a", "WAL_18b", "WAL_18c", "WAL_18d", "WAL_18"}));
    // Sub-id 0x500 of the first layout walks by terrain; the second
    // layout's 0x7500 answers "WAL_24" on any.
    auto p7502 = Make7000(0x7502);
    EXPECT_EQ(Names(walk(*p7502, 0)), Set{"(null)"});
    EXPECT_EQ(Names(walk(*p7502, 6)), (Set{"WAL_01a", "WAL_01b", "WAL_01c", "WAL_01"}));
    auto p7500 = Make7000B(0x7500);
    for (int16_t nTerrain : {0, 6, 99})
        EXPECT_EQ(Names(walk(*p7500, nTerrain)), (Set{"WAL_24a", "WAL_24b", "WAL_24c", "WAL_24"}));

    EXPECT_STREQ(Make7000(0x7F03)->GetSndAmbient(sz), "WAL_PS");
    EXPECT_STREQ(Make7000(0x7F2D)->GetSndAmbient(sz), "WAL_PS");
    EXPECT_STREQ(Make7000(0x7F00)->GetSndAmbient(sz), "");
    EXPECT_STREQ(Make7000B(0x7000)->GetSndAmbient(sz), "");
}

}  // namespace
