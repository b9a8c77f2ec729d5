// The older character layout: which ids it takes, the row of each race,
// the files bound at construction with and without "Sprite Mirror", and
// its sounds.

#include <gtest/gtest.h>

#include <string>

#include "animation/old_layout_fixture.h"

namespace {

class OldLayoutLookTest : public OldLayoutTest {
protected:
    void SetUp() override
    {
        OldLayoutTest::SetUp();
        // EXTSPEED: 0x6402 walks at 12; the others keep 9.
        WriteOverride("EXTSPEED.2da", rule_tables::TwoDA("*", {"SPEED"}, {{"25602", "12"}}));
        WriteOldBams("UVKR1", true, false, 2);
        WriteOldBams("CSHD", true, true, 2);
        WriteAnimationBam("UTVK1G1", kOldCycles, 2);
        WriteAnimationBam("SSHDG1", kOldCycles, 2);
        Start();
    }

    static std::vector<std::string> CellNames(const CVidCell* pCells, int nCells)
    {
        std::vector<std::string> names;
        for (int i = 0; i < nCells; i++)
            names.push_back(Name(&pCells[i]));
        return names;
    }
};

std::string OldLookText(const CString& str)
{
    return static_cast<const char*>(str);
}

TEST_F(OldLayoutLookTest, OldLayoutLookRowsByRaceNibble)
{
    struct Case {
        uint16_t nId;
        const char *pszResRef, *pszHeight, *pszShadow;
        int32_t nSndFreq;
        const char* pszFall;
        bool bFalseColor, bHelmet, bInfravision, bLieDown;
        uint8_t nChunks, nBlood, nSpace, nSpeed;
    };
    const Case cases[] = {
        {0x6400, "UVKR", "WPM", "CSHD", 5, "FAL_02B", true, true, true, true, 0, 47, 3, 9},
        {0x6401, "UORM", "WPL", "CSHD", 4, "FAL_02B", false, false, true, true, 0, 47, 3, 9},
        {0x6402, "CMNK", "WPM", "CSHD", 5, "FAL_01B", true, false, true, true, 0, 47, 3, 12},
        {0x6403, "MSKL", "WPM", "CSHD", 5, "FAL_01B", true, true, false, true, 255, 37, 3, 9},
        {0x6404, "UTVK", "WPL", "SSHD", 5, "FAL_01B", false, false, true, false, 255, 47, 3, 9},
        {0x6405, "MDGU", "WPL", "CSHD", 5, "FAL_02B", true, true, false, true, 255, 34, 3, 9},
        {0x6406, "MDGU", "WPL", "CSHD", 5, "FAL_01B", true, true, false, true, 255, 34, 7, 9},
        // the 0x5000 ids and any gender nibble: the same rows
        {0x5400, "UVKR", "WPM", "CSHD", 5, "FAL_02B", true, true, true, true, 0, 47, 3, 9},
        {0x5406, "MDGU", "WPL", "CSHD", 5, "FAL_01B", true, true, false, true, 255, 34, 7, 9},
        {0x5413, "MSKL", "WPM", "CSHD", 5, "FAL_01B", true, true, false, true, 255, 37, 3, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.nId);
        auto p = MakeOld(c.nId);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(OldLookText(p->m_resRef), c.pszResRef);
        EXPECT_EQ(OldLookText(p->m_heightCode), c.pszHeight);
        EXPECT_EQ(OldLookText(p->m_heightCodeHelmet), c.pszHeight);
        EXPECT_EQ(OldLookText(p->m_resRefShadow), c.pszShadow);
        EXPECT_EQ(p->m_armorMaxCode, '1');
        EXPECT_EQ(p->GetSndWalkFreq(), c.nSndFreq);
        EXPECT_STREQ(p->GetSndFall(nullptr), c.pszFall);
        EXPECT_EQ(p->IsFalseColor(), c.bFalseColor);
        EXPECT_EQ(p->m_equipHelmet != 0, c.bHelmet);
        EXPECT_EQ(p->DetectedByInfravision(), c.bInfravision);
        EXPECT_EQ(p->CanLieDown(), c.bLieDown);
        EXPECT_EQ(p->GetColorChunks(), c.nChunks);
        EXPECT_EQ(p->GetBloodColor(), c.nBlood);
        EXPECT_EQ(p->GetPersonalSpace(), c.nSpace);
        EXPECT_EQ(p->GetMoveScaleDefault(), c.nSpeed);
        EXPECT_EQ(p->GetMoveScale(), c.nSpeed);
        EXPECT_TRUE(p->GetSoundTableName() == c.pszResRef);
        EXPECT_FALSE(p->IsInvulnerable());
        EXPECT_EQ(p->GetPathSmooth(), 1u);
        EXPECT_EQ(p->m_attackKind, 0x1C);
    }
    // Race nibble 7 and class nibble 0x500 are the newer layout's.
    for (uint16_t nId : {0x5407, 0x5500}) {
        std::unique_ptr<CCreatureAnimation> p(CCreatureAnimation::Create(nId, kCharacterColors, 0));
        EXPECT_EQ(dynamic_cast<Old*>(p.get()), nullptr) << std::hex << nId;
        EXPECT_NE(dynamic_cast<CCreatureAnimationCharacter*>(p.get()), nullptr) << std::hex << nId;
    }
}

// Body and equipment east files only while the option is off; the shadow
// always has its odd files, "X" under the option. Colours reach the east
// cells only when they are bound.
TEST_F(OldLayoutLookTest, OldLayoutLookFilesBoundWithAndWithoutMirror)
{
    const std::vector<std::string> kBodyEast = {"UVKR1G1", "UVKR1G1E", "UVKR1W2", "UVKR1W2E", "UVKR1CA", "UVKR1CAE",
                                                "UVKR1A1", "UVKR1A1E", "UVKR1A3", "UVKR1A3E", "UVKR1A5", "UVKR1A5E"};
    const std::vector<std::string> kBodyMirror = {"UVKR1G1", "", "UVKR1W2", "", "UVKR1CA", "",
                                                  "UVKR1A1", "", "UVKR1A3", "", "UVKR1A5", ""};
    const std::vector<std::string> kShadowEast = {"CSHDG1", "CSHDG1E", "CSHDW2", "CSHDW2E", "CSHDCA", "CSHDCAE",
                                                  "CSHDA1", "CSHDA1E", "CSHDA3", "CSHDA3E", "CSHDA5", "CSHDA5E"};
    const std::vector<std::string> kShadowCross = {"CSHDG1", "CSHDG1X", "CSHDW2", "CSHDW2X", "CSHDCA", "CSHDCAX",
                                                   "CSHDA1", "CSHDA1X", "CSHDA3", "CSHDA3X", "CSHDA5", "CSHDA5X"};
    for (int32_t bMirror : {0, 1}) {
        SCOPED_TRACE(bMirror);
        g_bSpriteMirror = bMirror;
        auto p = MakeOld(0x6400, 3);
        EXPECT_EQ(CellNames(p->m_bodyVidCells, Old::kBodyCells), bMirror ? kBodyMirror : kBodyEast);
        EXPECT_EQ(CellNames(p->m_shadowVidCells, Old::kBodyCells), bMirror ? kShadowCross : kShadowEast);
        EXPECT_EQ(p->m_currentVidCellBase, &p->m_bodyVidCells[0]);
        EXPECT_EQ(p->m_currentVidCellExtend, &p->m_bodyVidCells[1]);
        EXPECT_EQ(p->m_currentVidCellShadowExtend, &p->m_shadowVidCells[1]);
        // Ready, one-handed: group 1; facing 3 is the base file's cycle 8 + 1.
        EXPECT_EQ(Shown(p->m_currentVidCell), "UVKR1G1/9");
        EXPECT_EQ(Shown(p->m_currentVidCellShadow), "CSHDG1/9");
        for (CVidCell* pLayer : {p->m_currentVidCellWeapon, p->m_currentVidCellShield, p->m_currentVidCellHelmet})
            EXPECT_EQ(pLayer, nullptr);
        EXPECT_EQ(p->m_bodyVidCells[4].m_bPaletteSet, 1u);
        EXPECT_EQ(p->m_bodyVidCells[5].m_bPaletteSet, bMirror ? 0u : 1u);
        EXPECT_EQ(p->m_weaponVidCells[3].m_bPaletteSet, bMirror ? 0u : 1u);
        EXPECT_EQ(p->m_shadowVidCells[0].m_bPaletteSet, 0u);
    }
    // Without FALSE_COLOR the body keeps its own colours; race 4's shadow.
    g_bSpriteMirror = 0;
    auto pTroll = MakeOld(0x6404);
    EXPECT_EQ(pTroll->m_bodyVidCells[0].m_bPaletteSet, 0u);
    EXPECT_EQ(Name(pTroll->m_currentVidCellShadow), "SSHDG1");
    EXPECT_EQ(Name(pTroll->m_currentVidCell), "UTVK1G1");
}

// The footsteps of the characters, with the skeleton's own; armour makes
// no sound at its single level.
TEST_F(OldLayoutLookTest, OldLayoutLookSounds)
{
    char sz[8] = {};
    auto pSkeleton = MakeOld(0x6403);
    for (int16_t nTerrain : {0, 1, 7}) {
        const char* pszStep = pSkeleton->GetSndWalk(sz, nTerrain);
        ASSERT_NE(pszStep, nullptr);
        EXPECT_EQ(std::string(pszStep).substr(0, 6), "WAL_19") << nTerrain;
    }
    auto pSkeleton5 = MakeOld(0x5403);  // the special case is that id alone
    EXPECT_EQ(pSkeleton5->GetSndWalk(sz, 0), nullptr);
    EXPECT_EQ(std::string(pSkeleton5->GetSndWalk(sz, 1)).substr(0, 6), "WAL_04");
    auto p = MakeOld(0x6400);
    EXPECT_EQ(std::string(p->GetSndWalk(sz, 7)).substr(0, 6), "WAL_03");
    EXPECT_STREQ(p->GetSndArmor(sz), "");
}

}  // namespace
