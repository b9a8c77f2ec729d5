// Family 0x7000, first layout: sequences to files, groups and split codes,
// the cycles of the facings, random starts, the final fight's own Awake,
// Die and Sleep, and the weapon layer that follows the body.

#include <gtest/gtest.h>

#include "animation/monster7000_fixture.h"
#include "area/GameArea.h"
#include "game/VisGame.h"
#include "script/VariableTable.h"

namespace {

constexpr int kSeqCycles = 72;  // eight groups of nine facings
constexpr int kSeqFrames = 40;

class Monster7000SequenceTest : public Monster7000Test {
protected:
    void SetUp() override
    {
        Monster7000Test::SetUp();
        // Split "MTRO": the unsplit names and every code of both files.
        for (const std::string file : {"G1", "G2"}) {
            WriteAnimationBam("MTRO" + file, kSeqCycles, kSeqFrames);
            for (char chCode = '1'; chCode <= '7'; chCode++)
                WriteAnimationBam("MTRO" + file + chCode, kSeqCycles, kSeqFrames);
            WriteAnimationBam("MMAX" + file, kSeqCycles, kSeqFrames);
            WriteAnimationBam("MSER" + file, kSeqCycles, kSeqFrames);
            WriteAnimationBam("MTRO" + file + "SW", kSeqCycles, kSeqFrames);
        }
        Start();
    }

    // The bound file and cycle of the drawn body cell.
    static std::pair<std::string, int> Shown(const CCreatureAnimation7000& a)
    {
        return {BoundName(a.m_currentVidCell), a.m_currentVidCell->m_nCurrentSequence};
    }

    void SetFinalFight(const int32_t* pValue)
    {
        if (m_pGame->GetArea(0) == nullptr)
            m_pGame->SetArea(0, new CGameArea(0));
        m_pGame->SetVisibleArea(0);
        CVariableTable& variables = m_pGame->GetArea(0)->GetVariables();
        variables.Clear();
        if (pValue == nullptr)
            return;
        CGameVariable variable;
        variable.SetName("FINALFIGHT");
        variable.m_nValue = *pValue;
        variables.Add(variable);
    }
};

TEST_F(Monster7000SequenceTest, Monster7000SequenceFilesGroupsAndAnswers)
{
    // Facing 3 is stored: the cycle is group x 9 + 3.
    const struct {
        int16_t sequence;
        const char* splitFile;  // "MTRO"
        const char* plainFile;  // "MMAX"
        int group;
        int16_t answer;
    } cases[] = {
        {10, "MTROG11", "MMAXG1", 0, 10}, {7, "MTROG1", "MMAXG1", 1, 7},    {2, "MTROG26", "MMAXG2", 6, 2},
        {3, "MTROG25", "MMAXG2", 5, 3},   {4, "MTROG13", "MMAXG1", 3, 4},   {5, "MTROG14", "MMAXG1", 4, 5},
        {6, "MTROG12", "MMAXG1", 2, 6},   {8, "MTROG23", "MMAXG2", 3, 8},   {9, "MTROG15", "MMAXG1", 5, 9},
        {11, "MTROG2", "MMAXG2", 0, 0},   {12, "MTROG21", "MMAXG2", 1, 0},  {13, "MTROG22", "MMAXG2", 2, 0},
        {14, "MTROG1", "MMAXG1", 1, 7},   {15, "MTROG1", "MMAXG1", 1, 7},   {16, "MTROG14", "MMAXG1", 4, 16},
        {1, "MTROG14", "MMAXG1", 4, 1},
    };
    auto pSplit = Make7000(0x7F00, 3);
    auto pPlain = Make7000(0x7F2B, 3);
    for (const auto& c : cases) {
        EXPECT_EQ(pSplit->SetSequence(c.sequence), c.answer) << c.sequence;
        EXPECT_EQ(Shown(*pSplit), std::make_pair(std::string(c.splitFile), c.group * 9 + 3)) << c.sequence;
        EXPECT_EQ(pPlain->SetSequence(c.sequence), c.answer) << c.sequence;
        EXPECT_EQ(Shown(*pPlain), std::make_pair(std::string(c.plainFile), c.group * 9 + 3)) << c.sequence;
        // The plain files stay bound to their own names.
        EXPECT_EQ(BoundName(&pPlain->m_g1VidCell), "MMAXG1");
        EXPECT_EQ(BoundName(&pPlain->m_g2VidCell), "MMAXG2");
    }
    // Attack and numbers outside 0 to 16 restart the current cycle.
    pSplit->SetSequence(10);
    for (int16_t nSequence : {0, 17, -1}) {
        pSplit->IncrementFrame();
        pSplit->IncrementFrame();
        EXPECT_EQ(pSplit->SetSequence(nSequence), nSequence);
        EXPECT_EQ(Shown(*pSplit), std::make_pair(std::string("MTROG11"), 3));
        EXPECT_EQ(pSplit->m_currentVidCell->GetCurrentFrameId(), 0);
    }
}

TEST_F(Monster7000SequenceTest, Monster7000SequenceStartsFacingsAndAwake)
{
    auto p = Make7000(0x7F00, 0);
    // Pause from Walk starts anywhere (over a few tries, not always at 0);
    // Pause again while shown starts at 0.
    bool bNonZero = false;
    for (int i = 0; i < 8; i++) {
        p->SetSequence(10);
        EXPECT_EQ(p->m_currentVidCell->GetCurrentFrameId(), 0);
        p->SetSequence(6);
        const int16_t nFrame = p->m_currentVidCell->GetCurrentFrameId();
        EXPECT_TRUE(nFrame >= 0 && nFrame < kSeqFrames);
        bNonZero = bNonZero || nFrame != 0;
        p->SetSequence(6);
        EXPECT_EQ(p->m_currentVidCell->GetCurrentFrameId(), 0);
    }
    EXPECT_TRUE(bNonZero);

    // Facings above 8 show 16 - f mirrored; the effect rectangle flips.
    p->SetSequence(10);
    for (int16_t nFacing = 0; nFacing < 16; nFacing++) {
        p->SetOrientation(nFacing);
        EXPECT_EQ(p->m_currentVidCell->m_nCurrentSequence, nFacing <= 8 ? nFacing : 16 - nFacing) << nFacing;
        EXPECT_EQ(p->IsMirrored(), nFacing >= 9) << nFacing;
    }
    p->SetSequence(7);
    p->SetOrientation(12);
    EXPECT_EQ(p->m_currentVidCell->m_nCurrentSequence, 9 + 4);
    CRect rFx;
    p->CalculateFxRect(rFx, CPoint(100, 200), CPoint(3, 6), 10, 8, 8);
    EXPECT_EQ(Edges(rFx), Edges(CRect(95, 204, 103, 212)));
    p->SetOrientation(4);
    p->CalculateFxRect(rFx, CPoint(100, 200), CPoint(3, 6), 10, 8, 8);
    EXPECT_EQ(Edges(rFx), Edges(CRect(97, 204, 105, 212)));

    // Awake shows Die stepped back once (its last frame), to be played backwards.
    EXPECT_EQ(p->SetSequence(1), 1);
    EXPECT_EQ(p->m_currentVidCell->GetCurrentFrameId(), -1);
    ASSERT_TRUE(p->m_currentVidCell->GetFrame());  // as the next draw does
    EXPECT_TRUE(p->IsEndOfSequence());
    EXPECT_TRUE(p->IsAwakeReversed());
}

TEST_F(Monster7000SequenceTest, Monster7000SequenceFinalFight)
{
    auto p = Make7000(0x7F3D, 2);
    EXPECT_FALSE(p->IsAwakeReversed());
    // Awake: group 7 from its first frame, played forwards.
    EXPECT_EQ(p->SetSequence(1), 1);
    EXPECT_EQ(Shown(*p), std::make_pair(std::string("MSERG1"), 7 * 9 + 2));
    EXPECT_TRUE(p->IsBeginningOfSequence());
    EXPECT_EQ(p->SetSequence(16), 16);
    EXPECT_EQ(p->m_currentVidCell->m_nCurrentSequence, 6 * 9 + 2);
    // Die by the visible area's "FINALFIGHT", read at each Die.
    const struct {
        bool present;
        int32_t value;
        int group;
    } cases[] = {{false, 0, 6}, {true, 7, 6}, {true, 8, 4}, {true, 30, 4}, {true, -1, 6}};
    for (const auto& c : cases) {
        SetFinalFight(c.present ? &c.value : nullptr);
        p->SetSequence(5);
        EXPECT_EQ(p->m_currentVidCell->m_nCurrentSequence, c.group * 9 + 2) << c.present << " " << c.value;
    }
    // Without any visible area the variable counts as missing.
    m_pGame->SetVisibleArea(255);
    p->SetSequence(5);
    EXPECT_EQ(p->m_currentVidCell->m_nCurrentSequence, 6 * 9 + 2);
    m_pGame->SetVisibleArea(0);
    // The attack code's choice of Attack - Shoot.
    p->SetShootBamSequence(4);
    p->SetShootSplitBamCode('3');
    p->SetSequence(8);
    EXPECT_EQ(Shown(*p), std::make_pair(std::string("MSERG2"), 4 * 9 + 2));
    EXPECT_EQ(p->m_shootSplitBamCode, '3');
}

TEST_F(Monster7000SequenceTest, Monster7000WeaponFollowsTheBody)
{
    uint8_t colors[7] = {1, 2, 3, 4, 5, 6, 7};
    auto p = Make7000(0x7F00, 11);
    p->SetSequence(10);
    const uint16_t sixthZero[6] = {1, 1, 1, 1, 1, 0}, sixthSet[6] = {0, 0, 0, 0, 0, 9};
    const struct {
        const char* code;
        const uint16_t* attacks;
        bool equipped;
        uint16_t shootGroup;
        char shootCode;
    } cases[] = {
        {"SW", sixthSet, true, 4, '4'},
        {"SW", sixthZero, true, 3, '3'},
        {"SW", sixthSet, true, 4, '4'},
        {"SW", nullptr, true, 3, '3'},  // an item without attack values
        {"", sixthSet, false, 3, '3'},  // removes the weapon, keeps the shot
        {"XX", sixthSet, false, 3, '3'},
    };
    CString strBody, strWeapon, strThird, strFourth;
    for (const auto& c : cases) {
        p->EquipWeapon(c.code, colors, 0, c.attacks);
        EXPECT_EQ(p->m_currentVidCellWeapon != nullptr, c.equipped) << c.code;
        EXPECT_EQ(p->m_shootBamSequence, c.shootGroup) << c.code;
        EXPECT_EQ(p->m_shootSplitBamCode, c.shootCode) << c.code;
        ASSERT_TRUE(p->GetCurrentResRefs(strBody, strWeapon, strThird, strFourth));
        EXPECT_EQ(strBody, "MTROG11");
        EXPECT_EQ(strWeapon, c.equipped ? "MTROG1SW" : "") << c.code;
    }
    p->EquipWeapon("SW", colors, 0, sixthZero);
    ASSERT_NE(p->m_currentVidCellWeapon, nullptr);

    // The weapon takes the body's file, cycle and frame; sequences that
    // put it away leave it out of the drawing but step it along.
    const struct {
        int16_t sequence;
        bool drawn;
        const char* weapon;  // the weapon file drawn, or kept
    } layers[] = {
        {10, true, "MTROG1SW"}, {11, true, "MTROG2SW"}, {2, false, "MTROG2SW"}, {3, false, "MTROG2SW"},
        {4, true, "MTROG1SW"},  {5, false, "MTROG1SW"}, {9, false, "MTROG1SW"}, {1, false, "MTROG1SW"},
        {16, false, "MTROG1SW"}, {8, true, "MTROG2SW"}, {6, true, "MTROG1SW"}, {12, true, "MTROG2SW"},
        {7, true, "MTROG1SW"},  {0, true, "MTROG1SW"},
    };
    for (const auto& l : layers) {
        p->SetSequence(l.sequence);
        p->IncrementFrame();
        p->IncrementFrame();
        EXPECT_EQ(p->m_renderWeapons != 0, l.drawn) << l.sequence;
        EXPECT_EQ(BoundName(p->m_currentVidCellWeapon), l.weapon) << l.sequence;
        if (l.drawn) {
            EXPECT_EQ(p->m_currentVidCellWeapon->m_nCurrentSequence, p->m_currentVidCell->m_nCurrentSequence);
            EXPECT_EQ(p->m_currentVidCellWeapon->GetCurrentFrameId(), p->m_currentVidCell->GetCurrentFrameId())
                << l.sequence;
        }
    }
    // A weapon equipped during Cast (the G2 file) matches the G2 body file.
    p->SetSequence(2);
    p->EquipWeapon("SW", colors, 0, sixthZero);
    EXPECT_EQ(BoundName(p->m_currentVidCellWeapon), "MTROG2SW");
    EXPECT_EQ(p->m_currentVidCellWeapon->m_nCurrentSequence, 6 * 9 + 5);
}

}  // namespace
