// Monster family 0x2000: the 0x8000 layout with its own "G1" actions,
// optional colour ranges, the invulnerable animation, the second attack
// action, accepted weapon codes and footsteps by terrain.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "animation/CreatureAnimation2000.h"
#include "animation/monster_layers_fixture.h"

class Monster2000Test : public MonsterLayersTest {
protected:
    using Monster = CCreatureAnimation2000;
};

TEST_F(Monster2000Test, Monster2000IdTableAndBaseAnswers)
{
    Start();
    const struct {
        uint16_t id;
        const char* sounds;  // the sound table, named after the prefix
        uint8_t moveScale, space;
        int32_t sndFreq;
        const char* fall;
        bool falseColor, invulnerable;
        uint32_t altAttack;
    } cases[] = {
        {0x2000, "MSIR", 6, 3, 5, "FAL_02B", true, false, 0},
        {0x2100, "UTSK", 6, 3, 5, "FAL_02B", false, true, 0},
        {0x2200, "MOGM", 6, 3, 7, "FAL_03B", true, false, 1},
        {0x2300, "MDKN", 7, 3, 7, "FAL_03B", false, false, 1},
        {0x2400, "", 0, 3, -1, "FAL_02B", true, false, 0},
    };
    for (const auto& c : cases) {
        auto p = MakeAs<Monster>(c.id);
        EXPECT_STRCASEEQ(p->GetSoundTableName().GetResRefStr(), c.sounds) << std::hex << c.id;
        EXPECT_EQ(p->GetMoveScaleDefault(), c.moveScale) << std::hex << c.id;
        EXPECT_EQ(p->GetPersonalSpace(), c.space) << std::hex << c.id;
        EXPECT_EQ(p->GetSndWalkFreq(), c.sndFreq) << std::hex << c.id;
        EXPECT_STREQ(p->GetSndFall(nullptr), c.fall) << std::hex << c.id;
        EXPECT_EQ(p->IsFalseColor(), c.falseColor) << std::hex << c.id;
        EXPECT_EQ(p->IsInvulnerable(), c.invulnerable) << std::hex << c.id;
        EXPECT_EQ(p->m_altAttack, c.altAttack) << std::hex << c.id;
        // The base's answers: no prefix, no palette, no frame or names.
        CString str = "x";
        p->GetAnimationResRef(str, 0);
        EXPECT_STREQ(str, "");
        EXPECT_EQ(p->GetAnimationPalette(0), nullptr);
        uint16_t nCycle = 0, nFrame = 0;
        EXPECT_FALSE(p->GetCurrentSequenceAndFrame(nCycle, nFrame));
        CString a, b, d, e;
        EXPECT_FALSE(p->GetCurrentResRefs(a, b, d, e));
    }
}

TEST_F(Monster2000Test, Monster2000SequencesAndAcceptedWeapons)
{
    WriteActionFiles("MSIR");
    WriteActionFiles("MSIRB");
    WriteActionFiles("MDKN");
    Start();
    auto p = MakeAs<Monster>(0x2000);
    EXPECT_EQ(ShownAction(*p), "G1/2");
    p->EquipWeapon("BW", nullptr, 0x80, nullptr);
    ASSERT_NE(p->m_currentVidCellWeapon, nullptr);
    EXPECT_EQ(p->m_weaponInFront, 1u);
    EXPECT_EQ(Name(p->m_currentVidCellWeapon), "MSIRBG1");
    const struct {
        int16_t sequence, answer;
        const char* shown;
    } cases[] = {
        {10, 10, "G1/0"}, {6, 6, "G1/1"}, {7, 7, "G1/2"}, {3, 3, "G1/2"}, {14, 7, "G1/2"}, {4, 4, "G1/3"},
        {5, 5, "G1/4"},   {9, 9, "G1/5"}, {2, 2, "G2/1"}, {8, 8, "G2/2"}, {11, 0, "G2/0"}, {13, 0, "G2/0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(p->SetSequence(c.sequence), c.answer) << c.sequence;
        EXPECT_EQ(ShownAction(*p), c.shown) << c.sequence;
    }
    EXPECT_EQ(Name(p->m_currentVidCellWeapon), "MSIRBG2");
    // Its first code is empty and matches nothing.
    p->EquipWeapon("", nullptr, 0, nullptr);
    EXPECT_EQ(p->m_currentVidCellWeapon, nullptr);

    // "MDKN": no weapon at all; Shoot shows Ready, melee attacks take
    // action 0 or 2 of "G2" about half each.
    auto pDkn = MakeAs<Monster>(0x2300);
    for (const char* pszCode : {"S1", "MS", "BW", ""}) {
        pDkn->EquipWeapon(pszCode, nullptr, 0, nullptr);
        EXPECT_EQ(pDkn->m_currentVidCellWeapon, nullptr) << pszCode;
    }
    EXPECT_EQ(pDkn->SetSequence(8), 7);
    EXPECT_EQ(ShownAction(*pDkn), "G1/2");
    std::map<std::string, int> shown;
    for (int i = 0; i < 400; i++) {
        EXPECT_EQ(pDkn->SetSequence(11), 0);
        shown[ShownAction(*pDkn)]++;
    }
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_NEAR(shown["G2/2"], 200, 40);
}

TEST_F(Monster2000Test, Monster2000TintOnlyAnimationColours)
{
    WriteActionFiles("UTSK");
    WriteActionFiles("UTSKM");
    Start();
    auto p = MakeAs<Monster>(0x2100);
    // No palette given: the cells draw with their BAMs' own colours.
    EXPECT_EQ(p->m_vidCells[0][0].m_bPaletteSet, 0u);
    const uint8_t nRange = p->m_currentPalette.m_nRange[2];
    p->SetColorRange(0x02, 40);
    p->SetColorRangeAll(41);
    EXPECT_EQ(p->m_currentPalette.m_nRange[2], nRange);
    // Colour effects act on whole cells.
    p->SetColorEffect(0, 0x03, 0x808080, 0);
    EXPECT_EQ(p->m_vidCells[1][1].m_rgbTint, 0x808080u);
    p->SetColorEffect(1, 0x00, 0x202020, 2);
    EXPECT_EQ(p->m_vidCells[0][0].m_nEffectFlags, 1);
    ASSERT_NE(p->m_vidCells[0][0].GetEffectColor(1, 0), nullptr);
    p->EquipWeapon("MS", nullptr, 0, nullptr);
    ASSERT_NE(p->m_currentVidCellWeapon, nullptr);
    p->SetColorEffectAll(0, 0x404040, 0);
    EXPECT_EQ(p->m_weaponVidCells[1][0].m_rgbTint, 0x404040u);
    p->ClearColorEffectsAll();
    EXPECT_EQ(p->m_vidCells[0][0].m_rgbTint, 0xFFFFFFu);
    EXPECT_EQ(p->m_vidCells[0][0].m_nEffectFlags, 0);
    EXPECT_EQ(p->m_weaponVidCells[1][0].m_rgbTint, 0xFFFFFFu);
    // With "Sprite Mirror" on, the tint-only body cells draw no shadow.
    g_bSpriteMirror = 1;
    auto pMirrored = MakeAs<Monster>(0x2100);
    EXPECT_EQ(pMirrored->m_vidCells[0][0].m_bShadow, 0);
    EXPECT_EQ(pMirrored->m_vidCells[1][0].m_bShadow, 0);
    EXPECT_EQ(pMirrored->m_weaponVidCells[0][0].m_bShadow, 1);
}

TEST_F(Monster2000Test, Monster2000FootstepsByTerrain)
{
    Start();
    auto pTusk = Make(0x2100);
    const struct {
        int16_t terrain;
        const char* stem;  // null: no name
    } cases[] = {{1, "WAL_04"}, {2, "WAL_MT"}, {3, "WAL_02"}, {4, "WAL_05"}, {5, "WAL_06"}, {6, "WAL_01"},
                 {7, "WAL_03"}, {9, "WAL_02"}, {11, "WAL_01"}, {15, "WAL_04"}, {0, nullptr}, {8, nullptr},
                 {10, nullptr}, {12, nullptr}, {14, nullptr}, {16, nullptr}, {-1, nullptr}};
    for (const auto& c : cases) {
        char sz[8] = {};
        const char* pszName = pTusk->GetSndWalk(sz, c.terrain);
        if (c.stem == nullptr) {
            EXPECT_EQ(pszName, nullptr) << c.terrain;
            continue;
        }
        ASSERT_NE(pszName, nullptr) << c.terrain;
        EXPECT_EQ(std::string(pszName).substr(0, 6), c.stem) << c.terrain;
    }
    // Terrain 2 gives the four names of its stem, a quarter of the time each.
    std::map<std::string, int> names;
    for (int i = 0; i < 400; i++) {
        char sz[8] = {};
        names[pTusk->GetSndWalk(sz, 2)]++;
    }
    EXPECT_EQ(names.size(), 4u);
    EXPECT_NEAR(names["WAL_MT"], 100, 30);
    EXPECT_EQ(names.count("WAL_MTc"), 1u);
    char sz[8] = {};
    EXPECT_EQ(std::string(Make(0x2300)->GetSndWalk(sz, 8)).substr(0, 6), "WAL_30");
    EXPECT_EQ(std::string(Make(0x2000)->GetSndWalk(sz, 8)).substr(0, 6), "WAL_24");
    EXPECT_EQ(Make(0x2500)->GetSndWalk(sz, 2), nullptr);
}
