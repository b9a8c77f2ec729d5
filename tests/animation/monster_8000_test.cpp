// Small humanoid monsters (0x8000): the id table, actions of eight cycles,
// the two accepted weapon codes and the weapon type, facings with and
// without "Sprite Mirror", palettes and per-range effects, and the caller's
// tint left in the cells by Render.

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "animation/CreatureAnimation8000.h"
#include "animation/monster_layers_fixture.h"

class Monster8000Test : public MonsterLayersTest {
protected:
    using Monster = CCreatureAnimation8000;
};

TEST_F(Monster8000Test, Monster8000IdTable)
{
    WriteSpeeds({{"33024", "12"}});  // 0x8100
    Start();
    const struct {
        uint16_t id;
        const char* prefix;
        uint8_t moveScale;
        int32_t sndFreq;
        const char* fall;
        const char* steps;  // stem of the footstep names; null: none
    } cases[] = {
        {0x8000, "MGNL", 5, 7, "FAL_03B", "WAL_28"},
        {0x8100, "MHOB", 12, 7, "FAL_02B", "WAL_29"},
        {0x8200, "MKOB", 6, 9, "FAL_01B", "WAL_26"},
        {0x82FF, "MKOB", 6, 9, "FAL_01B", "WAL_26"},
        {0x8300, "", 0, -1, "FAL_02B", nullptr},
    };
    for (const auto& c : cases) {
        auto p = MakeAs<Monster>(c.id);
        CString strPrefix;
        p->GetAnimationResRef(strPrefix, 0);
        EXPECT_STREQ(strPrefix, c.prefix) << std::hex << c.id;
        EXPECT_EQ(p->GetMoveScaleDefault(), c.moveScale) << std::hex << c.id;
        EXPECT_EQ(p->GetSndWalkFreq(), c.sndFreq) << std::hex << c.id;
        EXPECT_STREQ(p->GetSndFall(nullptr), c.fall) << std::hex << c.id;
        EXPECT_TRUE(p->IsFalseColor());
        EXPECT_TRUE(p->IsAwakeReversed());
        char sz[8] = {};
        const char* pszStep = p->GetSndWalk(sz, 0);
        if (c.steps == nullptr) {
            EXPECT_EQ(pszStep, nullptr) << std::hex << c.id;
        } else {
            EXPECT_EQ(std::string(pszStep).substr(0, 6), c.steps) << std::hex << c.id;
        }
    }
}

TEST_F(Monster8000Test, Monster8000SequencesAndWeaponTypes)
{
    WriteActionFiles("MGNL");
    WriteActionFiles("MGNLS");
    WriteActionFiles("MGNLH");
    Start();
    auto p = MakeAs<Monster>(0x8000, 2);
    EXPECT_EQ(ShownAction(*p), "G1/1");
    EXPECT_EQ(p->m_currentVidCell->m_nCurrentSequence, 9);
    const struct {
        int16_t sequence, answer;
        const char* shown;
        bool weaponShown;
    } cases[] = {
        {10, 10, "G1/0", true}, {4, 4, "G1/3", true},   {5, 5, "G1/4", false}, {9, 9, "G1/5", false},
        {16, 16, "G1/4", false}, {2, 2, "G1/1", true},  {3, 3, "G1/1", true},  {14, 7, "G1/1", true},
        {15, 7, "G1/1", true},  {8, 8, "G2/2", true},   {11, 0, "G2/0", true}, {12, 0, "G2/1", true},
        {0, 0, "G2/1", true},   {6, 6, "G1/2", true},   {20, 20, "G1/2", true},
    };
    p->EquipWeapon("S1", nullptr, 0, nullptr);
    EXPECT_EQ(p->m_weaponType, 0);
    for (const auto& c : cases) {
        EXPECT_EQ(p->SetSequence(c.sequence), c.answer) << c.sequence;
        EXPECT_EQ(ShownAction(*p), c.shown) << c.sequence;
        EXPECT_EQ(p->m_renderWeapons != 0, c.weaponShown) << c.sequence;
        EXPECT_EQ(p->m_currentVidCellWeapon->m_nCurrentSequence, p->m_currentVidCell->m_nCurrentSequence);
    }
    // Awake shows Die and steps back from its first frame to the last.
    EXPECT_EQ(p->SetSequence(1), 1);
    EXPECT_EQ(ShownAction(*p), "G1/4");
    EXPECT_EQ(p->m_currentVidCell->GetCurrentFrameId(), -1);
    EXPECT_FALSE(p->m_renderWeapons);
    // Jab with weapon type 0: action 0 or 1 of "G2", about half each.
    int nOnes = 0;
    for (int i = 0; i < 400; i++) {
        EXPECT_EQ(p->SetSequence(13), 0);
        nOnes += p->m_currentBamSequence;
        EXPECT_EQ(p->GetBodyBam(), Monster::kG2);
    }
    EXPECT_NEAR(nOnes, 200, 40);

    // "HB" is this animation's second code: every attack takes "G2" action 2.
    p->SetSequence(10);
    p->EquipWeapon("HB", nullptr, 0, nullptr);
    EXPECT_EQ(p->m_weaponType, 1);
    EXPECT_EQ(Name(&p->m_weaponVidCells[Monster::kG1][0]), "MGNLHG1");
    EXPECT_EQ(Name(&p->m_weaponVidCells[Monster::kG2][0]), "MGNLHG2");
    EXPECT_EQ(Name(p->m_currentVidCellWeapon), "MGNLHG1");
    for (int16_t nAttack : {11, 12, 13, 13, 13}) {
        EXPECT_EQ(p->SetSequence(nAttack), 0);
        EXPECT_EQ(ShownAction(*p), "G2/2") << nAttack;
        EXPECT_EQ(Name(p->m_currentVidCellWeapon), "MGNLHG2");
    }
    // On "MHOB" the same code is none of its two: no weapon, type 0.
    auto pHob = MakeAs<Monster>(0x8100);
    pHob->EquipWeapon("S1", nullptr, 0, nullptr);
    EXPECT_NE(pHob->m_currentVidCellWeapon, nullptr);
    pHob->EquipWeapon("HB", nullptr, 0x80, nullptr);
    EXPECT_EQ(pHob->m_currentVidCellWeapon, nullptr);
    EXPECT_EQ(pHob->m_weaponType, 0);
    EXPECT_EQ(pHob->m_weaponInFront, 0u);
}

TEST_F(Monster8000Test, Monster8000PauseStartsAtRandomOnlyWhenEntered)
{
    WriteActionFiles("MGNL");
    Start();
    auto p = MakeAs<Monster>(0x8000);
    std::set<int16_t> first;
    for (int i = 0; i < 40; i++) {
        p->SetSequence(10);
        p->SetSequence(6);
        first.insert(p->m_currentVidCell->GetCurrentFrameId());
        p->IncrementFrame();
        p->SetSequence(6);
        EXPECT_EQ(p->m_currentVidCell->GetCurrentFrameId(), 0);
    }
    EXPECT_GT(first.size(), 3u);
    EXPECT_LT(*first.rbegin(), 6);
}

TEST_F(Monster8000Test, Monster8000FacingThirteenWithAndWithoutMirror)
{
    WriteActionFiles("MGNL");
    Start();
    auto pOff = MakeAs<Monster>(0x8000, 13);
    EXPECT_EQ(pOff->m_currentVidCell, &pOff->m_vidCells[Monster::kG1][1]);
    EXPECT_EQ(pOff->m_currentVidCell->m_nCurrentSequence, 14);
    EXPECT_FALSE(pOff->IsMirrored());
    g_bSpriteMirror = 1;
    auto pOn = MakeAs<Monster>(0x8000, 13);
    EXPECT_EQ(pOn->m_currentVidCell, &pOn->m_vidCells[Monster::kG1][0]);
    EXPECT_EQ(pOn->m_currentVidCell->m_nCurrentSequence, 10);
    EXPECT_TRUE(pOn->IsMirrored());
    // The body palette's shadow entry becomes the transparent colour.
    uint32_t nShadow = 0;
    std::memcpy(&nShadow, pOn->m_currentPalette.m_pEntries + 4, 4);
    EXPECT_EQ(nShadow & 0xFFFFFF, 0x00FF00u);
    std::memcpy(&nShadow, pOn->m_weaponPalette.m_pEntries + 4, 4);
    EXPECT_EQ(nShadow & 0xFFFFFF, 0u);
}

TEST_F(Monster8000Test, Monster8000PalettesAndRangeEffects)
{
    WriteActionFiles("MGNL");
    WriteActionFiles("MGNLS");
    Start();
    StartView();
    auto p = MakeAs<Monster>(0x8000);
    // The colours 10 to 16 fill the body palette's seven ranges.
    for (int i = 0; i < 7; i++)
        EXPECT_EQ(p->m_currentPalette.m_nRange[i], 10 + i);
    EXPECT_EQ(p->GetAnimationPalette(0x00), &p->m_currentPalette);
    EXPECT_EQ(p->GetAnimationPalette(0x10), nullptr);
    uint8_t weaponColors[7] = {20, 21, 22, 23, 24, 25, 26};
    p->EquipWeapon("S1", weaponColors, 0, nullptr);
    EXPECT_EQ(p->m_weaponPalette.m_nRange[6], 26);
    EXPECT_EQ(p->GetAnimationPalette(0x10), &p->m_weaponPalette);
    EXPECT_EQ(p->GetAnimationPalette(0x11), nullptr);
    p->SetColorRange(0x13, 30);
    p->SetColorRange(0x23, 31);
    EXPECT_EQ(p->m_weaponPalette.m_nRange[3], 30);
    EXPECT_EQ(p->m_currentPalette.m_nRange[3], 13);

    // A tint goes into range 3's effect colour without an effect bit;
    // darken and brighten set the bit.
    p->SetColorEffect(0, 0x03, 0x123456, 0);
    for (auto& pair : p->m_vidCells)
        for (CVidCell& cell : pair) {
            ASSERT_NE(cell.GetEffectColor(0, 3), nullptr);
            EXPECT_EQ(*cell.GetEffectColor(0, 3), 0x123456u);
            EXPECT_EQ(cell.m_nEffectFlags, 0);
            EXPECT_EQ(cell.m_rgbTint, 0xFFFFFFu);
        }
    for (uint8_t nKind : {1, 2}) {
        p->SetColorEffect(nKind, 0x13, 0x654321, 3);
        EXPECT_EQ(p->m_weaponVidCells[1][1].m_nEffectFlags, 1 << 3);
        EXPECT_EQ(p->m_vidCells[1][1].m_nEffectFlags, 0);
    }
    p->ClearColorEffects(0x13);
    EXPECT_EQ(p->m_weaponVidCells[1][1].m_nEffectFlags, 0);
    EXPECT_EQ(p->m_weaponVidCells[1][1].GetEffectColor(1, 3), nullptr);
    p->SetColorEffectAll(2, 0x111111, 0);
    EXPECT_EQ(p->m_vidCells[0][0].m_nEffectFlags, 0x7F);
    EXPECT_EQ(p->m_weaponVidCells[0][0].m_nEffectFlags, 0x7F);
    p->ClearColorEffectsAll();
    EXPECT_EQ(p->m_vidCells[0][0].m_nEffectFlags, 0);
    EXPECT_EQ(p->m_vidCells[0][0].GetEffectColor(0, 3), nullptr);

    // Render leaves the caller's tint in the drawn cells.
    ASSERT_TRUE(Draw(*p, 0x405060));
    EXPECT_EQ(p->m_currentVidCell->m_rgbTint, 0x405060u);
    EXPECT_EQ(p->m_currentVidCellWeapon->m_rgbTint, 0x405060u);
}
