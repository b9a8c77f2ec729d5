// Family 0x7000, second layout: which ids it takes, the east files or the
// mirrored west files by "Sprite Mirror", the shadow removed under the
// option, its sequences, and the replaced lookup bitmaps of "MZOM".

#include <gtest/gtest.h>

#include "animation/monster7000_fixture.h"
#include "video/mos_writer.h"

namespace {

constexpr int kEastFrames = 30;

class Monster7000EastTest : public Monster7000Test {
protected:
    void SetUp() override
    {
        Monster7000Test::SetUp();
        for (const char* pszName : {"MOGHG1", "MOGHG1E", "MOGHG2", "MOGHG2E", "MBERG1", "MBERG2"})
            WriteAnimationBam(pszName, 48, kEastFrames);
        const Bytes bmp = WriteBmp(101, 8, std::vector<Bytes>(11, Bytes(101, 99)), std::vector<uint32_t>(256, 0));
        WriteOverride("rbzomb1.bmp", std::string(bmp.begin(), bmp.end()));
        Start();
    }

    // The file and cycle shown, and whether it is mirrored.
    static std::tuple<std::string, int, bool> Shown(CCreatureAnimation7000B& a)
    {
        return {BoundName(a.m_currentVidCell), a.m_currentVidCell->m_nCurrentSequence, a.IsMirrored()};
    }
};

TEST(Monster7000EastIdsTest, Monster7000EastIdsOfTheSecondLayout)
{
    for (uint16_t nId : {0x7000, 0x7011, 0x7203, 0x76FF, 0x7B06, 0x7D42})
        EXPECT_FALSE(IsAnimation7000Id(nId)) << std::hex << nId;
    for (uint16_t nId : {0x7002, 0x7204, 0x7300, 0x7703, 0x7B07, 0x7C02, 0x7F00})
        EXPECT_TRUE(IsAnimation7000Id(nId)) << std::hex << nId;
}

TEST_F(Monster7000EastTest, Monster7000EastFilesOrMirrorByOption)
{
    using Shot = std::tuple<std::string, int, bool>;
    // Option off: facings 10 to 15 from the east file, unmirrored.
    g_bSpriteMirror = 0;
    auto pEast = Make7000B(0x7000, 12);
    EXPECT_EQ(Shown(*pEast), (Shot{"MOGHG1E", 8 + 6, false}));
    pEast->SetOrientation(9);
    EXPECT_EQ(Shown(*pEast), (Shot{"MOGHG1", 8 + 4, false}));
    pEast->SetOrientation(15);
    EXPECT_EQ(Shown(*pEast), (Shot{"MOGHG1E", 8 + 7, false}));
    EXPECT_EQ(pEast->m_g1VidCell.m_bShadow, 1);

    // Option on: no east file, facing 12 from the west file mirrored.
    g_bSpriteMirror = 1;
    auto pMirror = Make7000B(0x7000, 12);
    EXPECT_EQ(BoundName(&pMirror->m_g1VidCellEast), "");
    EXPECT_EQ(Shown(*pMirror), (Shot{"MOGHG1", 8 + 2, true}));
    pMirror->SetOrientation(9);
    EXPECT_EQ(Shown(*pMirror), (Shot{"MOGHG1", 8 + 4, false}));
    const struct {
        int16_t facing;
        int pair;
    } mirrored[] = {{10, 3}, {11, 3}, {12, 2}, {13, 2}, {14, 1}, {15, 1}};
    for (const auto& m : mirrored) {
        pMirror->SetOrientation(m.facing);
        EXPECT_EQ(Shown(*pMirror), (Shot{"MOGHG1", 8 + m.pair, true})) << m.facing;
    }
    // The shadow goes: palette entry 1 transparent, or (not false-colour)
    // the cells' shadow entry off.
    EXPECT_EQ(pMirror->m_currentPalette.m_pEntries[4 * 1 + 1], 0xFF);
    EXPECT_EQ(pMirror->m_currentPalette.m_pEntries[4 * 1 + 0], 0x00);
    auto pBer = Make7000B(0x7200);
    EXPECT_EQ(pBer->m_g1VidCell.m_bShadow, 0);
    EXPECT_EQ(pBer->m_g2VidCell.m_bShadow, 0);
}

TEST_F(Monster7000EastTest, Monster7000EastSequences)
{
    using Shot = std::tuple<std::string, int, bool>;
    g_bSpriteMirror = 0;
    auto p = Make7000B(0x7000, 13);
    const struct {
        int16_t sequence, answer;
        const char* file;
        int group;
    } cases[] = {
        {11, 0, "MOGHG2E", 0}, {13, 0, "MOGHG2E", 0}, {12, 0, "MOGHG2E", 1}, {8, 8, "MOGHG2E", 2},
        {5, 5, "MOGHG1E", 4},  {16, 16, "MOGHG1E", 4}, {4, 4, "MOGHG1E", 3},  {9, 9, "MOGHG1E", 5},
        {10, 10, "MOGHG1E", 0}, {14, 7, "MOGHG1E", 1}, {15, 7, "MOGHG1E", 1}, {6, 6, "MOGHG1E", 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(p->SetSequence(c.sequence), c.answer) << c.sequence;
        EXPECT_EQ(Shown(*p), (Shot{c.file, c.group * 8 + 6, false})) << c.sequence;
    }
    // Cast, Conjure and Ready start anywhere when entered from Walk (over a
    // few tries), and at 0 from themselves; Walk always at 0.
    for (int16_t nSequence : {2, 3, 7}) {
        bool bNonZero = false;
        for (int i = 0; i < 8; i++) {
            p->SetSequence(10);
            EXPECT_EQ(p->m_currentVidCell->GetCurrentFrameId(), 0);
            p->SetSequence(nSequence);
            bNonZero = bNonZero || p->m_currentVidCell->GetCurrentFrameId() != 0;
            p->SetSequence(nSequence);
            EXPECT_EQ(p->m_currentVidCell->GetCurrentFrameId(), 0) << nSequence;
        }
        EXPECT_TRUE(bNonZero) << nSequence;
    }
    // Awake: Die stepped back once; Attack restarts the cycle.
    EXPECT_EQ(p->SetSequence(1), 1);
    ASSERT_TRUE(p->m_currentVidCell->GetFrame());  // as the next draw does
    EXPECT_TRUE(p->IsEndOfSequence());
    p->IncrementFrame();
    p->IncrementFrame();
    EXPECT_EQ(p->SetSequence(0), 0);
    EXPECT_EQ(p->m_currentVidCell->GetCurrentFrameId(), 0);
    EXPECT_EQ(Shown(*p), (Shot{"MOGHG1E", 4 * 8 + 6, false}));
}

TEST_F(Monster7000EastTest, Monster7000EastLookupBitmapsOfTheZombie)
{
    // "rbzomb1" in place of the first lookup bitmap; "rbzomb2" is missing.
    auto pZombie = Make7000B(0x7D00);
    EXPECT_EQ(pZombie->GetLookupValue(1, 3, 7), 99);
    EXPECT_EQ(pZombie->GetLookupValue(2, 3, 7), 0);
    EXPECT_EQ(pZombie->GetLookupValue(3, 3, 7), LookupPixel(3, 7, 3, 8));
    auto pOther = Make7000B(0x7000);
    EXPECT_EQ(pOther->GetLookupValue(1, 3, 7), LookupPixel(1, 7, 3, 8));
}

}  // namespace
