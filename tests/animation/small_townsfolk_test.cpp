// The detailed and plain townsfolk sets and the posed figures: rows by
// sub-id, east files or mirrored west files by "Sprite Mirror", the shadow,
// sequences, footsteps, colours and drawing.

#include <gtest/gtest.h>

#include "animation/CreatureAnimation4000.h"
#include "animation/CreatureAnimationB000.h"
#include "animation/CreatureAnimationC000.h"
#include "animation/small_family_fixture.h"

namespace {

constexpr uint32_t kTownRed = 0xFF0000;  // palette word, red in the high byte
constexpr uint8_t kTownEntry = 20;       // never entry 1, the shadow

class MonsterTownsfolkTest : public SmallFamilyTest {
protected:
    void SetUp() override
    {
        SmallFamilyTest::SetUp();
        for (const char* pszFile : {"ABATG1", "ABATG1E", "ACATG1", "ACATG1E", "NFAMHG1", "NFAMHG1E", "NBOYLG1",
                                    "NBOYLG1E", "ACOWG1", "ACOWG1E"})
            WriteAnimationBam(pszFile, 48, 5, kTownEntry, kTownRed);
        for (const char* pszFile : {"SNOMC", "SNOWM", "SSIMS", "SSIWC", "SHMCM", "MSPLG1", "LHFC", "LIMC"})
            WriteAnimationBam(pszFile, 80, 5, kTownEntry, kTownRed);
        WriteSpeeds({{"50688", "2"}});  // 0xC600
        Start();
    }
};

TEST_F(MonsterTownsfolkTest, MonsterC000RowsAndGore)
{
    const struct {
        uint16_t id;
        const char* prefix;
        int speed, sndFreq, chunks;
        bool falseColor;
        uint32_t smooth;
        int moveType;
        bool invulnerable;
        const char* fall;
        int ellipseRight;  // after the 1.1 scale
    } rows[] = {
        {0xC000, "ABAT", 8, -1, 255, false, 1, 0, false, "", -8},
        {0xC100, "ACAT", 4, -1, 255, false, 0, 0, false, "FAL_01B", 13},
        {0xC500, "ABAT", 8, -1, 255, false, 1, 2, false, "", 17},
        {0xC600, "NBEGH", 2, 5, 0, true, 0, 0, false, "FAL_02B", 17},  // EXTSPEED's 2
        {0xC610, "NPROH", 6, 5, 0, true, 0, 0, false, "FAL_02B", 17},
        {0xC7F0, "NGRLH", 5, 4, 0, true, 0, 0, true, "FAL_01B", 17},
        {0xCB10, "NSLVH", 6, 5, 0, true, 0, 0, false, "FAL_02B", 17},
    };
    for (const auto& r : rows) {
        auto p = MakeAs<CCreatureAnimationC000>(r.id);
        EXPECT_EQ(std::string(p->m_resRef), r.prefix) << std::hex << r.id;
        EXPECT_EQ(p->GetMoveScale(), r.speed) << std::hex << r.id;
        EXPECT_EQ(p->GetSndWalkFreq(), r.sndFreq) << std::hex << r.id;
        EXPECT_EQ(p->GetColorChunks(), r.chunks) << std::hex << r.id;
        EXPECT_EQ(p->IsFalseColor(), r.falseColor) << std::hex << r.id;
        EXPECT_EQ(p->GetPathSmooth(), r.smooth) << std::hex << r.id;
        EXPECT_EQ(p->GetMoveType(), r.moveType) << std::hex << r.id;
        EXPECT_EQ(p->DetectedByInfravision(), r.moveType != 2) << std::hex << r.id;
        EXPECT_EQ(p->IsInvulnerable(), r.invulnerable) << std::hex << r.id;
        EXPECT_STREQ(p->GetSndFall(nullptr), r.fall) << std::hex << r.id;
        EXPECT_EQ(p->GetEllipseRect().right, r.ellipseRight) << std::hex << r.id;
        EXPECT_EQ(std::string(p->GetSoundTableName().GetResRefStr()), r.prefix) << std::hex << r.id;
        CString strResRef;
        p->GetAnimationResRef(strResRef, 0x00);
        EXPECT_EQ(std::string(strResRef), r.prefix);
        p->GetAnimationResRef(strResRef, 0x10);
        EXPECT_EQ(std::string(strResRef), "");
        EXPECT_EQ(p->GetAnimationPalette(0) != nullptr, r.falseColor);
    }
    // Children of both sets can be hurt once the gore option is on.
    EXPECT_TRUE(MakeAs<CCreatureAnimationB000>(0xB300)->IsInvulnerable());
    SetGore(true);
    EXPECT_FALSE(MakeAs<CCreatureAnimationC000>(0xC700)->IsInvulnerable());
    EXPECT_FALSE(MakeAs<CCreatureAnimationB000>(0xB300)->IsInvulnerable());
}

TEST_F(MonsterTownsfolkTest, MonsterC000FacingTwelveByOption)
{
    // Option off: facing 12 from the east file, cycle group x 8 + 6.
    auto pEast = MakeAs<CCreatureAnimationC000>(0xC800, 12);
    EXPECT_EQ(Shown(*pEast), (Shot{"NFAMHG1E", 8 + 6, false}));
    pEast->SetOrientation(9);
    EXPECT_EQ(Shown(*pEast), (Shot{"NFAMHG1", 8 + 4, false}));
    EXPECT_EQ(pEast->m_g1VidCell.m_bShadow, 1);
    EXPECT_NE(pEast->m_currentPalette.m_pEntries[4 * 1 + 1], 0xFF);
    // Option on: no east file; the west file mirrored, ((17 - f) mod 16) / 2.
    g_bSpriteMirror = 1;
    auto pMirror = MakeAs<CCreatureAnimationC000>(0xC800, 12);
    EXPECT_EQ(Name(&pMirror->m_g1eVidCell), "");
    EXPECT_EQ(Shown(*pMirror), (Shot{"NFAMHG1", 8 + 2, true}));
    for (const auto& [facing, pair] : {std::pair{10, 3}, {13, 2}, {15, 1}, {9, 4}}) {
        pMirror->SetOrientation(int16_t(facing));
        EXPECT_EQ(Shown(*pMirror), (Shot{"NFAMHG1", 8 + pair, facing > 9})) << facing;
    }
    // The shadow goes: entry 1 transparent, or the cell's shadow entry off.
    EXPECT_EQ(pMirror->m_currentPalette.m_pEntries[4 * 1 + 1], 0xFF);
    EXPECT_EQ(MakeAs<CCreatureAnimationC000>(0xC100)->m_g1VidCell.m_bShadow, 0);
    // The plain set turns at 7: facing 8 is east, or mirrored pair 3.
    EXPECT_EQ(Shown(*MakeAs<CCreatureAnimationB000>(0xB300, 8)), (Shot{"NBOYLG1", 3, true}));
    g_bSpriteMirror = 0;
    EXPECT_EQ(Shown(*MakeAs<CCreatureAnimationB000>(0xB300, 8)), (Shot{"NBOYLG1E", 4, false}));
    EXPECT_EQ(Shown(*MakeAs<CCreatureAnimationB000>(0xB300, 7)), (Shot{"NBOYLG1", 3, false}));
    // Bats of 0xC500 lose their shadow without the option too.
    EXPECT_EQ(MakeAs<CCreatureAnimationC000>(0xC500)->m_g1VidCell.m_bShadow, 0);
    EXPECT_EQ(MakeAs<CCreatureAnimationC000>(0xC000)->m_g1VidCell.m_bShadow, 1);
}

TEST_F(MonsterTownsfolkTest, MonsterC000AndMonsterB000Sequences)
{
    // Request, answer and group of the detailed set, the plain set, and the
    // bats that fly.
    const struct {
        int16_t request, answerC, groupC, answerB, groupB, answerBat, groupBat;
    } cases[] = {
        {10, 10, 0, 7, 0, 10, 0},  {5, 5, 4, 5, 3, 7, 1},    {4, 4, 3, 4, 2, 7, 1},   {6, 6, 2, 6, 1, 7, 1},
        {9, 9, 5, 9, 4, 7, 1},     {11, 7, 1, 7, 0, 7, 1},   {2, 2, 1, 2, 0, 7, 1},   {16, 16, 4, 16, 3, 7, 1},
        {0, 0, 4, 0, 3, 7, 1},     {8, 7, 1, 7, 0, 7, 1},    {15, 7, 1, 7, 0, 7, 1},  {17, 17, 1, 17, 0, 7, 1},
    };
    auto pC = MakeAs<CCreatureAnimationC000>(0xC800, 3);
    auto pB = MakeAs<CCreatureAnimationB000>(0xB300, 3);
    auto pBat = MakeAs<CCreatureAnimationC000>(0xC500, 3);
    for (const auto& c : cases) {
        if (c.request == 0) {  // Attack keeps the group the request before left
            pC->SetSequence(5), pB->SetSequence(5), pBat->SetSequence(7);
        }
        EXPECT_EQ(pC->SetSequence(c.request), c.answerC) << c.request;
        EXPECT_EQ(pC->m_currentVidCell->m_nCurrentSequence, c.groupC * 8 + 1) << c.request;
        EXPECT_EQ(pB->SetSequence(c.request), c.answerB) << c.request;
        EXPECT_EQ(pB->m_currentVidCell->m_nCurrentSequence, c.groupB * 8 + 1) << c.request;
        EXPECT_EQ(pBat->SetSequence(c.request), c.answerBat) << c.request;
        EXPECT_EQ(pBat->m_currentVidCell->m_nCurrentSequence, c.groupBat * 8 + 1) << c.request;
    }
    // Ready starts anywhere when entered from another group, at 0 from
    // itself; Awake is Die stepped back once from its start.
    bool bNonZero = false;
    for (int i = 0; i < 8; i++) {
        pC->SetSequence(10);
        pC->SetSequence(7);
        bNonZero = bNonZero || pC->m_currentVidCell->GetCurrentFrameId() != 0;
        pC->SetSequence(7);
        EXPECT_EQ(pC->m_currentVidCell->GetCurrentFrameId(), 0);
    }
    EXPECT_TRUE(bNonZero);
    EXPECT_EQ(pC->SetSequence(1), 1);
    ASSERT_TRUE(pC->m_currentVidCell->GetFrame());
    EXPECT_TRUE(pC->IsEndOfSequence());
}

TEST_F(MonsterTownsfolkTest, Monster4000KeepsItsFacing)
{
    auto p = MakeAs<CCreatureAnimation4000>(0x4000, 5);
    EXPECT_EQ(Name(p->m_currentVidCell), "SNOMC");
    EXPECT_EQ(p->m_currentVidCell->m_nCurrentSequence, 5);
    p->SetOrientation(12);
    EXPECT_EQ(p->m_currentVidCell->m_nCurrentSequence, 5);
    EXPECT_EQ(p->SetSequence(9), 9);
    EXPECT_EQ(p->m_currentVidCell->m_nCurrentSequence, 4 * 16 + 5);
    EXPECT_EQ(p->SetSequence(10), 7);
    EXPECT_EQ(p->m_currentVidCell->m_nCurrentSequence, 5);
    EXPECT_FALSE(p->IsMirrored());
    uint16_t nCycle = 0, nFrame = 9;
    EXPECT_TRUE(p->GetCurrentSequenceAndFrame(nCycle, nFrame));
    EXPECT_EQ(nCycle, 5);
    // The whole name per row; sitting figures neither lie down nor spatter.
    const struct {
        uint16_t id;
        const char* file;
        bool lieDown;
        int chunks, blood;
        bool falseColor;
    } rows[] = {
        {0x4000, "SNOMC", false, 255, 47, true}, {0x4012, "SNOWM", true, 0, 47, true},
        {0x4001, "", true, 0, 47, true},         {0x4101, "SSIMS", false, 255, 47, true},
        {0x4110, "SSIWC", false, 255, 47, true}, {0x4200, "SHMCM", false, 0, 47, true},
        {0x4300, "MSPLG1", false, 255, 45, false}, {0x4470, "LHFC", true, 0, 47, true},
        {0x4800, "LIMC", true, 0, 47, true},     {0x4900, "", true, 0, 47, true},
    };
    for (const auto& r : rows) {
        auto pFigure = MakeAs<CCreatureAnimation4000>(r.id, 2);
        EXPECT_EQ(Name(pFigure->m_currentVidCell), r.file) << std::hex << r.id;
        EXPECT_EQ(pFigure->CanLieDown(), r.lieDown) << std::hex << r.id;
        EXPECT_EQ(pFigure->GetColorChunks(), r.chunks) << std::hex << r.id;
        EXPECT_EQ(pFigure->GetBloodColor(), r.blood) << std::hex << r.id;
        EXPECT_EQ(pFigure->IsFalseColor(), r.falseColor) << std::hex << r.id;
        EXPECT_STREQ(pFigure->GetSndFall(nullptr), "") << std::hex << r.id;
        EXPECT_EQ(pFigure->GetSoundTableName().IsEmpty(), true) << std::hex << r.id;
    }
}

TEST_F(MonsterTownsfolkTest, MonsterC000FootstepsByTerrain)
{
    auto pFarmer = MakeAs<CCreatureAnimationC000>(0xC800);
    char sz[8];
    EXPECT_EQ(Names([&] { return std::string(pFarmer->GetSndWalk(sz, 2)); }),
              (std::set<std::string>{"WAL_MTa", "WAL_MTb", "WAL_MTc", "WAL_MT"}));
    EXPECT_EQ(Names([&] { return std::string(pFarmer->GetSndWalk(sz, 11)); }).count("WAL_01a"), 1u);
    for (int16_t nTerrain : {0, 8, 10, 12, 14, -1, 16})
        EXPECT_STREQ(pFarmer->GetSndWalk(sz, nTerrain), "") << nTerrain;
    auto pBoy = MakeAs<CCreatureAnimationC000>(0xC700);
    EXPECT_EQ(Names([&] { return std::string(pBoy->GetSndWalk(sz, 0)); }),
              (std::set<std::string>{"WAL_24a", "WAL_24b", "WAL_24c", "WAL_24"}));
    EXPECT_STREQ(MakeAs<CCreatureAnimationC000>(0xC100)->GetSndWalk(sz, 2), "");
    EXPECT_STREQ(MakeAs<CCreatureAnimationC000>(0xCC00)->GetSndWalk(sz, 2), "");
    EXPECT_STREQ(MakeAs<CCreatureAnimationB000>(0xB400)->GetSndWalk(sz, 2), "");
}

TEST_F(MonsterTownsfolkTest, MonsterC000ColoursAndDrawing)
{
    // Without false colour a tint goes to the west and the east cell; other
    // layers change nothing.
    auto pCat = MakeAs<CCreatureAnimationC000>(0xC100);
    pCat->SetColorEffect(0, 0x00, 0x102030, 0);
    EXPECT_EQ(pCat->m_g1VidCell.m_rgbTint, 0x102030u);
    EXPECT_EQ(pCat->m_g1eVidCell.m_rgbTint, 0x102030u);
    pCat->SetColorEffect(0, 0x10, 0x405060, 0);
    EXPECT_EQ(pCat->m_g1VidCell.m_rgbTint, 0x102030u);
    pCat->ClearColorEffectsAll();
    EXPECT_EQ(pCat->m_g1eVidCell.m_rgbTint, 0xFFFFFFu);
    // False colour: range effects on each cell.
    auto pFarmer = MakeAs<CCreatureAnimationC000>(0xC800);
    pFarmer->SetColorEffectAll(1, 0x808080, 2);
    EXPECT_NE(pFarmer->m_g1eVidCell.GetEffectColor(1, 6), nullptr);
    pFarmer->ClearColorEffects(6);
    EXPECT_EQ(pFarmer->m_g1eVidCell.GetEffectColor(1, 6), nullptr);

    // Lit: a grey light halves the red, and the cell's tint is back after;
    // the bats of 0xC500 are drawn unlit.
    StartView();
    auto pLit = MakeAs<CCreatureAnimationC000>(0xC000);
    ASSERT_TRUE(Draw(*pLit, 0x808080));
    EXPECT_NEAR(double(Texel(0, 0) & 0xFF), 128.0, 2.0);
    EXPECT_EQ(pLit->m_currentVidCell->m_rgbTint, 0xFFFFFFu);
    auto pBat = MakeAs<CCreatureAnimationC000>(0xC500);
    ASSERT_TRUE(Draw(*pBat, 0x808080));
    EXPECT_GT(Texel(0, 0) & 0xFF, 250u);
    // The plain set and the figures draw lit as well.
    ASSERT_TRUE(Draw(*MakeAs<CCreatureAnimationB000>(0xB000), 0x808080));
    EXPECT_NEAR(double(Texel(0, 0) & 0xFF), 128.0, 2.0);
    ASSERT_TRUE(Draw(*MakeAs<CCreatureAnimation4000>(0x4300), 0x808080));
    EXPECT_NEAR(double(Texel(0, 0) & 0xFF), 128.0, 2.0);
}

}  // namespace

namespace {

// The flag bits a family chooses for its frame: mirrored (0x10), shadow
// entry (0x4), keyed (0x1) or first call (0x80), caller's alpha (0x2).
constexpr uint32_t kFamilyFlagBits = 0x10 | 0x4 | 0x1 | 0x80 | 0x2;

TEST_F(MonsterTownsfolkTest, MonsterC000FamilyDrawFlagsByFacingAndOption)
{
    CVistaron& view = StartView();
    const struct {
        int32_t bMirrorOption;
        int16_t nFacing;
        uint32_t dwFlags;
    } cases[] = {
        {0, 12, 0x4 | 0x80},  // the east file: its shadow, first call
        {0, 4, 0x4 | 0x80},
        {1, 12, 0x10 | 0x1},  // the west file mirrored, keyed, no shadow
        {1, 4, 0x1},
    };
    for (const auto& c : cases) {
        g_bSpriteMirror = c.bMirrorOption;
        auto p = MakeAs<CCreatureAnimationC000>(0xC800, uint16_t(c.nFacing));
        ASSERT_TRUE(Draw(*p, 0x808080));
        EXPECT_EQ(view.GetLastCellFlags() & kFamilyFlagBits, c.dwFlags)
            << "mirror " << c.bMirrorOption << " facing " << c.nFacing;
    }
}

}  // namespace
