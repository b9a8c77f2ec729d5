// Monster family 0x3000: the creature that hides below ground. Its body and
// under layer change together, its sequences and its answers to targeting,
// ellipse and speed follow its hidden state, and it draws as two
// compositions, the under layer first.

#include <gtest/gtest.h>

#include <string>

#include "animation/CreatureAnimation3000.h"
#include "animation/monster_layers_fixture.h"

class Monster3000Test : public MonsterLayersTest {
protected:
    using Monster = CCreatureAnimation3000;

    // Body "G1" to "G3" red, under layer blue and wider, with extended
    // files: 32 cycles (four actions) of 5 frames.
    void WriteHider() const
    {
        for (const char* pszBam : {"G1", "G2", "G3"}) {
            for (const char* pszExtended : {"", "E"}) {
                WriteAnimationBam(std::string("MAKH") + pszBam + pszExtended, 32, 5, 3, 0xFF0000, 8, 8);
                WriteAnimationBam(std::string("MAKHD") + pszBam + pszExtended, 32, 5, 2, 0x0000FF, 16, 4);
            }
        }
    }

    static std::string Shown(const Monster& m)
    {
        return "G" + std::to_string(m.GetBam() + 1) + "/" + std::to_string(m.m_currentBamSequence);
    }
};

TEST_F(Monster3000Test, Monster3000HiddenAndEmergedSequences)
{
    WriteHider();
    WriteSpeeds({{"12288", "4"}});  // 0x3000
    Start();
    auto p = MakeAs<Monster>(0x3000);
    EXPECT_EQ(p->GetSndWalkFreq(), -1);
    EXPECT_EQ(p->GetPersonalSpace(), 5);
    EXPECT_EQ(p->GetColorChunks(), 255);
    EXPECT_STREQ(p->GetSndFall(nullptr), "FAL_03B");
    EXPECT_FALSE(p->IsFalseColor());
    // A new animation is hidden: not a target, no ellipse, walks at its speed.
    EXPECT_EQ(p->m_emerged, 0u);
    EXPECT_FALSE(p->CanBeTargeted());
    EXPECT_EQ(Edges(p->GetEllipseRect()), Edges(CRect()));
    EXPECT_EQ(p->GetMoveScale(), 4);
    EXPECT_EQ(p->GetMoveScaleDefault(), 4);
    const struct {
        int16_t sequence, answer;
        const char* shown;
        uint32_t emerged;  // after the call
    } steps[] = {
        {10, 10, "G1/0", 0}, {7, 7, "G2/0", 0},   {6, 6, "G2/0", 0},   {15, 7, "G2/0", 0},  {13, 7, "G2/0", 0},
        {5, 5, "G1/0", 0},   {0, 0, "G1/0", 0},   {14, 14, "G2/1", 1}, {14, 7, "G1/3", 1},  {10, 7, "G1/3", 1},
        {2, 2, "G1/3", 1},   {9, 9, "G1/0", 1},   {5, 5, "G1/1", 1},   {11, 0, "G3/0", 1},  {12, 0, "G3/1", 1},
        {13, 0, "G3/0", 1},  {15, 15, "G2/2", 0}, {15, 7, "G2/0", 0},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(p->SetSequence(s.sequence), s.answer) << s.sequence;
        EXPECT_EQ(Shown(*p), s.shown) << s.sequence;
        EXPECT_EQ(p->m_emerged, s.emerged) << s.sequence;
        // The under layer always shows the same BAM number, cycle and frame.
        EXPECT_EQ(Name(p->m_currentVidCellUnder), "MAKHD" + Shown(*p).substr(0, 2)) << s.sequence;
        EXPECT_EQ(p->m_currentVidCellUnder->m_nCurrentSequence, p->m_currentVidCell->m_nCurrentSequence);
        EXPECT_EQ(p->m_currentVidCellUnder->GetCurrentFrameId(), p->m_currentVidCell->GetCurrentFrameId());
    }
    // Emerged: a target with its ellipse, and it does not walk whatever speed effects set.
    p->SetSequence(14);
    EXPECT_TRUE(p->CanBeTargeted());
    EXPECT_EQ(Edges(p->GetEllipseRect()), Edges(CRect(-35, -26, 35, 26)));
    p->SetMoveScale(9);
    EXPECT_EQ(p->GetMoveScale(), 0);
    EXPECT_EQ(p->GetMoveScaleDefault(), 0);
    // Awake steps both layers back from the first frame.
    EXPECT_EQ(p->SetSequence(1), 1);
    EXPECT_EQ(p->m_currentVidCell->GetCurrentFrameId(), -1);
    EXPECT_EQ(p->m_currentVidCellUnder->GetCurrentFrameId(), -1);
}

TEST_F(Monster3000Test, Monster3000MirrorsAndDrawsBothLayers)
{
    WriteHider();
    Start();
    StartView();
    g_bSpriteMirror = 1;
    auto p = MakeAs<Monster>(0x3000, 12);
    // Facing 12 of action 3: the stored cells' cycle 24 + 2, both mirrored.
    EXPECT_TRUE(p->IsMirrored());
    EXPECT_EQ(p->m_currentVidCell, &p->m_vidCells[Monster::kG1][0]);
    EXPECT_EQ(p->m_currentVidCellUnder, &p->m_underVidCells[Monster::kG1][0]);
    EXPECT_EQ(p->m_currentVidCell->m_nCurrentSequence, 26);
    EXPECT_EQ(p->m_currentVidCellUnder->m_nCurrentSequence, 26);
    EXPECT_EQ(p->m_underVidCells[0][0].m_bShadow, 0);
    // The frame covers both layers: 16 x 4 under, 8 x 8 body.
    CRect rFrame;
    CPoint ptCenter;
    p->GetCurrentFrameRect(rFrame, ptCenter, 0);
    EXPECT_EQ(Edges(rFrame), Edges(CRect(0, 0, 16, 8)));
    EXPECT_EQ(ptCenter, CPoint(8, 4));
    // Each layer goes to the screen as its own composition, the body last:
    // the last canvas holds the body alone, in the caller's tint.
    ASSERT_TRUE(Draw(*p, 0xFFFFFF));
    EXPECT_GT(Texel(4, 4) & 0xFF, 0x40u);
    EXPECT_EQ(Texel(4, 4) & 0xFF0000, 0u);
    EXPECT_EQ(p->m_currentVidCell->m_rgbTint, 0xFFFFFFu);
    ASSERT_TRUE(Draw(*p, 0x102030));
    EXPECT_EQ(p->m_currentVidCellUnder->m_rgbTint, 0x102030u);
}

TEST_F(Monster3000Test, Monster3000ColourEffectsOnTheBodyOnly)
{
    WriteHider();
    Start();
    auto p = MakeAs<Monster>(0x3000);
    p->SetColorEffect(1, 0x10, 0x202020, 2);
    p->SetColorEffect(0, 0x20, 0x202020, 2);
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 2; j++) {
            EXPECT_EQ(p->m_vidCells[i][j].GetEffectColor(1, 0), nullptr);
            EXPECT_EQ(p->m_vidCells[i][j].m_nEffectFlags, 0);
            EXPECT_EQ(p->m_vidCells[i][j].m_rgbTint, 0xFFFFFFu);
        }
    p->SetColorEffectAll(2, 0x202020, 2);
    p->SetColorEffect(0, 0x04, 0x808080, 0);
    EXPECT_EQ(p->m_vidCells[2][1].m_nEffectFlags, 1);
    EXPECT_EQ(p->m_vidCells[2][1].m_rgbTint, 0x808080u);
    EXPECT_EQ(p->m_underVidCells[2][1].m_nEffectFlags, 0);
    EXPECT_EQ(p->m_underVidCells[2][1].m_rgbTint, 0xFFFFFFu);
    p->ClearColorEffects(0x00);
    EXPECT_EQ(p->m_vidCells[2][1].m_nEffectFlags, 0);
    EXPECT_EQ(p->m_vidCells[2][1].m_rgbTint, 0xFFFFFFu);
}
