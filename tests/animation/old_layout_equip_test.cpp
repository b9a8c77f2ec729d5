// The older character layout's equipment and colours: the single armour
// level, helmets only where the row has them, the attack files the
// weapon's words choose on every layer, the layer cells after an equip,
// the palette and name queries, and the colour operations per layer with
// the shadow left alone.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animation/old_layout_fixture.h"

namespace {

class OldLayoutEquipTest : public OldLayoutTest {
protected:
    void SetUp() override
    {
        OldLayoutTest::SetUp();
        WriteVikingBams(4);
        WriteOldBams("CMNK1", true, false, 4);
        WriteOldBams("UORM1", true, false, 4);
        Start();
    }
    // The files of the three attack pairs of a layer: even, odd, even, ...
    static std::vector<std::string> AttackFiles(const CVidCell* pFirst)
    {
        std::vector<std::string> names;
        for (int i = 0; i < 6; i++)
            names.push_back(Name(pFirst + i));
        return names;
    }
};

// The six files of three pairs; a null suffix is a pair never bound.
std::vector<std::string> OldFiles(const std::string& strPrefix, const char* a, const char* b, const char* c)
{
    std::vector<std::string> names;
    for (const char* pszSuffix : {a, b, c}) {
        names.push_back(pszSuffix != nullptr ? strPrefix + pszSuffix : "");
        names.push_back(pszSuffix != nullptr ? strPrefix + pszSuffix + "E" : "");
    }
    return names;
}

// Levels above '1' change nothing, not even the colour effects; '1' clears
// body ranges 5, 4 and 0, binds the same files and refills ranges 4, 5, 0.
TEST_F(OldLayoutEquipTest, OldLayoutEquipArmorSingleLevel)
{
    auto p = MakeOld(0x6400);
    p->SetColorEffect(1, 0x00, 0x111111, 4);
    p->SetColorEffect(1, 0x01, 0x222222, 4);
    p->SetColorRange(0x04, 9);
    uint8_t colors[7] = {11, 12, 13, 14, 15, 16, 17};
    for (char chLevel : {'2', '3', '4', char(0x80 + 1)}) {
        p->EquipArmor(chLevel, colors);
        EXPECT_EQ(p->m_armorCode, chLevel == char(0x81) ? chLevel : '1') << int(chLevel);
    }
    // A negative character is below '1' and taken; only '2' and up are refused.
    p->EquipArmor('1', colors);
    EXPECT_EQ(p->m_armorCode, '1');
    p = MakeOld(0x6400);
    p->SetColorEffect(1, 0x00, 0x111111, 4);
    p->SetColorEffect(1, 0x01, 0x222222, 4);
    p->SetColorRange(0x04, 9);
    for (char chLevel : {'2', '3', '4'})
        p->EquipArmor(chLevel, colors);
    EXPECT_NE(p->m_bodyVidCells[0].GetEffectColor(1, 0), nullptr);
    EXPECT_EQ(p->m_currentPalette.m_nRange[4], 9);
    EXPECT_EQ(p->m_currentPalette.m_nRange[5], 6);
    p->m_bodyVidCells[7].m_cResCell.SetResRef(CResRef());
    p->EquipArmor('1', colors);
    EXPECT_EQ(p->m_bodyVidCells[0].GetEffectColor(1, 0), nullptr);
    EXPECT_NE(p->m_bodyVidCells[0].GetEffectColor(1, 1), nullptr);
    EXPECT_EQ(p->m_currentPalette.m_nRange[4], 15);
    EXPECT_EQ(p->m_currentPalette.m_nRange[5], 16);
    EXPECT_EQ(p->m_currentPalette.m_nRange[0], 11);
    EXPECT_EQ(p->m_currentPalette.m_nRange[1], 2);
    EXPECT_EQ(Name(&p->m_bodyVidCells[7]), "UVKR1A1E");
    EXPECT_EQ(Name(&p->m_bodyVidCells[3]), "UVKR1W2E");
}

// Races 1, 2 and 4 have no helmet layer: equipping one does nothing at all.
TEST_F(OldLayoutEquipTest, OldLayoutEquipHelmetOnlyWithTheLayer)
{
    for (uint16_t nId : {0x6401, 0x6402, 0x6404}) {
        auto p = MakeOld(nId);
        p->m_helmetVidCells[0].SetRangeEffect(1, 0, 0x333333, 2);
        p->EquipHelmet("HM", kCharacterColors);
        EXPECT_EQ(p->m_currentVidCellHelmet, nullptr) << std::hex << nId;
        EXPECT_EQ(Name(&p->m_helmetVidCells[0]), "") << std::hex << nId;
        EXPECT_NE(p->m_helmetVidCells[0].GetEffectColor(1, 0), nullptr) << std::hex << nId;
        EXPECT_EQ(p->GetAnimationPalette(0x30), nullptr);
    }
    auto p = MakeOld(0x6400, 11);
    p->SetSequence(10);
    p->IncrementFrame();
    p->EquipHelmet("HM", kCharacterColors);
    // Walk at an odd facing: the "W2" pair, the east file, the body's frame.
    EXPECT_EQ(Shown(p->m_currentVidCellHelmet), "WPMHMW2E/5");
    EXPECT_EQ(p->m_currentVidCellHelmet->GetCurrentFrameId(), 1);
    EXPECT_EQ(Name(&p->m_helmetVidCells[4]), "WPMHMCA");
    EXPECT_EQ(AttackFiles(&p->m_helmetVidCells[6]), OldFiles("WPMHM", "A1", "A3", "A5"));
    EXPECT_EQ(p->GetAnimationPalette(0x30), &p->m_helmetPalette);
    EXPECT_EQ(p->m_helmetPalette.m_nRange[6], 7);
    p->EquipHelmet("", kCharacterColors);
    EXPECT_EQ(p->m_currentVidCellHelmet, nullptr);
    EXPECT_EQ(p->m_currentVidCellHelmetBase, nullptr);
    EXPECT_EQ(p->GetAnimationPalette(0x30), nullptr);
}

// The words choose the attack kind and the files of body, shadow, weapon
// and helmet; the shield takes only one-handed and sling files.
TEST_F(OldLayoutEquipTest, OldLayoutEquipWeaponWords)
{
    struct Case {
        uint16_t words[6];
        uint32_t nFlags;
        uint8_t nKind;
        const char *a, *b, *c;     // the body's slot files after the equip
        const char *wa, *wb, *wc;  // the weapon's: only the slots its words chose
    };
    const Case cases[] = {
        {{0, 0, 0, 1, 0, 0}, 0, 1, "SA", "A3", "A5", "SA", nullptr, nullptr},
        {{0, 0, 0, 0, 1, 0}, 0, 2, "SX", "A3", "A5", "SX", nullptr, nullptr},
        {{0, 0, 0, 0, 0, 1}, 0, 3, "A1", "A3", "A5", "A1", nullptr, nullptr},
        {{60, 30, 10, 0, 0, 0}, 0x2, 0xE0, "A2", "A4", "A6", "A2", "A4", "A6"},
        {{60, 30, 10, 0, 0, 0}, 0x1000, 0xE0, "A2", "A4", "A6", "A2", "A4", "A6"},
        {{60, 0, 10, 0, 0, 0}, 0x400, 0x14, "A1", "A3", "A5", "A1", nullptr, "A5"},  // off hand: as any weapon
        // the last non-zero launcher word wins; the melee slots stay bound
        {{0, 30, 10, 1, 1, 0}, 0x2, 2, "SX", "A4", "A6", "SX", "A4", "A6"},
        {{60, 30, 10, 1, 0, 1}, 0, 3, "A1", "A3", "A5", "A1", "A3", "A5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.words[0] << c.words[1] << c.words[2] << c.words[3] << c.words[4]
                                        << c.words[5] << " flags " << c.nFlags);
        auto p = MakeOld(0x6400);
        p->EquipShield("SH", kCharacterColors);
        p->EquipHelmet("HM", kCharacterColors);
        p->EquipWeapon("GV", kCharacterColors, c.nFlags, c.words);
        EXPECT_EQ(p->m_attackKind, c.nKind);
        EXPECT_EQ(AttackFiles(&p->m_bodyVidCells[6]), OldFiles("UVKR1", c.a, c.b, c.c));
        EXPECT_EQ(AttackFiles(&p->m_shadowVidCells[6]), OldFiles("CSHD", c.a, c.b, c.c));
        EXPECT_EQ(AttackFiles(&p->m_weaponVidCells[4]), OldFiles("WPMGV", c.wa, c.wb, c.wc));
        EXPECT_EQ(AttackFiles(&p->m_helmetVidCells[6]), OldFiles("WPMHM", c.a, c.b, c.c));
        // The shield's files keep what it had under two-handed files and bows.
        EXPECT_EQ(AttackFiles(&p->m_shieldVidCells[4]), OldFiles("WPMSH", "A1", "A3", "A5"));
        EXPECT_EQ(Name(&p->m_weaponVidCells[0]), "WPMGVG1");
        EXPECT_EQ(Name(&p->m_weaponVidCells[3]), "WPMGVW2E");
        EXPECT_EQ(Shown(p->m_currentVidCellWeapon), "WPMGVG1/8");
    }
}

// What a weapon changes besides its files: its place, an empty code, the
// shadow's "X" files and no east files under the option, the general
// cycles while the body plays another.
TEST_F(OldLayoutEquipTest, OldLayoutEquipWeaponLayer)
{
    const uint16_t kOneHanded[6] = {50, 0, 0, 0, 0, 0};
    auto p = MakeOld(0x6400, 4);
    p->EquipWeapon("GV", kCharacterColors, 0x80, kOneHanded);
    EXPECT_EQ(p->m_weaponInFront, 1);
    // A new weapon's attack files are its own, not the one it replaces.
    const uint16_t kBow[6] = {0, 0, 0, 7, 0, 0};
    p->EquipWeapon("SH", kCharacterColors, 0, kBow);
    EXPECT_EQ(Name(&p->m_weaponVidCells[4]), "WPMSHSA");
    EXPECT_EQ(p->m_weaponInFront, 0);
    // No code: no layer, but the body follows the words.
    p->EquipWeapon("", kCharacterColors, 0x2, kOneHanded);
    EXPECT_EQ(p->m_currentVidCellWeapon, nullptr);
    EXPECT_EQ(p->m_currentVidCellWeaponBase, nullptr);
    EXPECT_EQ(p->m_attackKind, 0x20);
    EXPECT_EQ(Name(&p->m_bodyVidCells[6]), "UVKR1A2");
    EXPECT_EQ(Name(&p->m_weaponVidCells[4]), "WPMSHSA");
    EXPECT_EQ(p->GetAnimationPalette(0x10), nullptr);
    p->EquipWeapon("GV", kCharacterColors, 0, nullptr);  // no words at all
    EXPECT_EQ(p->m_attackKind, 0);
    EXPECT_EQ(Name(&p->m_bodyVidCells[6]), "UVKR1A2");

    // While casting the equipped layer shows the general cycle group.
    p->SetSequence(3);
    p->EquipWeapon("GV", kCharacterColors, 0, kOneHanded);
    EXPECT_EQ(Name(p->m_currentVidCellWeapon), "WPMGVG1");
    EXPECT_EQ(p->m_currentVidCellWeapon->m_nCurrentSequence, p->m_currentVidCell->m_nCurrentSequence);

    g_bSpriteMirror = 1;
    auto pMirror = MakeOld(0x6400, 13);
    pMirror->EquipWeapon("GV", kCharacterColors, 0, kOneHanded);
    EXPECT_EQ(AttackFiles(&pMirror->m_bodyVidCells[6]),
              (std::vector<std::string>{"UVKR1A1", "", "UVKR1A3", "", "UVKR1A5", ""}));
    EXPECT_EQ(AttackFiles(&pMirror->m_shadowVidCells[6]),
              (std::vector<std::string>{"CSHDA1", "CSHDA1X", "CSHDA3", "CSHDA3X", "CSHDA5", "CSHDA5X"}));
    EXPECT_EQ(Name(&pMirror->m_weaponVidCells[1]), "");
    EXPECT_EQ(Shown(pMirror->m_currentVidCellWeapon), "WPMGVG1/10");  // group 1, (17 - 13) / 2
}

TEST_F(OldLayoutEquipTest, OldLayoutEquipPaletteAndNameQueries)
{
    const uint16_t kOneHanded[6] = {50, 0, 0, 0, 0, 0};
    auto pMonk = MakeOld(0x6402);
    CString str;
    pMonk->GetAnimationResRef(str, 0x00);
    EXPECT_STREQ(str, "CMNK1");
    pMonk->GetAnimationResRef(str, 0x10);
    EXPECT_STREQ(str, "");
    pMonk->EquipWeapon("GV", kCharacterColors, 0, kOneHanded);
    pMonk->EquipShield("SH", kCharacterColors);
    pMonk->GetAnimationResRef(str, 0x10);
    EXPECT_STREQ(str, "WPMGV");
    pMonk->GetAnimationResRef(str, 0x20);
    EXPECT_STREQ(str, "WPMSH");
    for (uint8_t nCode : {0x01, 0x11, 0x30, 0x40}) {
        str = "x";
        pMonk->GetAnimationResRef(str, nCode);
        EXPECT_STREQ(str, "") << int(nCode);
    }
    EXPECT_EQ(pMonk->GetAnimationPalette(0x00), &pMonk->m_currentPalette);
    EXPECT_EQ(pMonk->GetAnimationPalette(0x10), &pMonk->m_weaponPalette);
    EXPECT_EQ(pMonk->GetAnimationPalette(0x20), &pMonk->m_shieldPalette);
    EXPECT_EQ(pMonk->GetAnimationPalette(0x01), nullptr);
    EXPECT_EQ(pMonk->GetAnimationPalette(0x40), nullptr);

    auto p = MakeOld(0x6400);
    p->EquipWeapon("GV", kCharacterColors, 0, kOneHanded);
    str = "x";
    p->GetAnimationResRef(str, 0x10);
    EXPECT_STREQ(str, "");
    EXPECT_EQ(MakeOld(0x6401)->GetAnimationPalette(0x00), nullptr);  // no FALSE_COLOR
}

// Per-range effects on the body and the items that are there; whole-cell
// tints on a body without FALSE_COLOR; the shadow never; the east cells
// only while they are bound.
TEST_F(OldLayoutEquipTest, OldLayoutColorsPerLayer)
{
    auto p = MakeOld(0x6400);
    p->EquipHelmet("HM", kCharacterColors);
    // No weapon: its effects are ignored, and clearing works on its cells.
    p->SetColorEffect(2, 0x12, 0x405060, 3);
    EXPECT_EQ(p->m_weaponVidCells[0].GetEffectColor(2, 2), nullptr);
    p->m_weaponVidCells[1].SetRangeEffect(2, 2, 0x405060, 3);
    p->ClearColorEffects(0x12);
    EXPECT_EQ(p->m_weaponVidCells[1].GetEffectColor(2, 2), nullptr);

    p->SetColorEffectAll(2, 0x405060, 3);
    for (int k = 0; k < 7; k++) {
        for (CVidCell* pCell : {&p->m_bodyVidCells[0], &p->m_bodyVidCells[11], &p->m_helmetVidCells[5]}) {
            ASSERT_NE(pCell->GetEffectColor(2, k), nullptr) << k;
            EXPECT_EQ(*pCell->GetEffectColor(2, k), 0x405060u);
        }
    }
    EXPECT_EQ(p->m_bodyVidCells[3].m_nEffectFlags, 0x7F);
    for (const CVidCell& cell : p->m_shadowVidCells) {
        EXPECT_EQ(cell.GetEffectColor(2, 0), nullptr);
        EXPECT_EQ(cell.m_nEffectFlags, 0);
    }
    EXPECT_EQ(p->m_shieldVidCells[0].GetEffectColor(2, 0), nullptr);  // no shield
    p->ClearColorEffects(0x33);
    EXPECT_EQ(p->m_helmetVidCells[5].GetEffectColor(2, 3), nullptr);
    EXPECT_NE(p->m_helmetVidCells[5].GetEffectColor(2, 4), nullptr);
    p->ClearColorEffectsAll();
    EXPECT_EQ(p->m_bodyVidCells[0].m_nEffectFlags, 0);
    EXPECT_EQ(p->m_helmetVidCells[0].GetEffectColor(2, 6), nullptr);

    p->SetColorRangeAll(9);
    EXPECT_EQ(p->m_currentPalette.m_nRange[6], 9);
    EXPECT_EQ(p->m_helmetPalette.m_nRange[0], 9);
    EXPECT_EQ(p->m_weaponPalette.m_nRange[0], 0);  // no weapon
    p->SetColorRange(0x31, 12);
    EXPECT_EQ(p->m_helmetPalette.m_nRange[1], 12);

    // Without FALSE_COLOR the body is tinted whole and its ranges stay.
    auto pOrm = MakeOld(0x6401);
    pOrm->SetColorEffect(0, 0x03, 0x203040, 0);
    EXPECT_EQ(pOrm->m_bodyVidCells[0].m_rgbTint, 0x203040u);
    EXPECT_EQ(pOrm->m_bodyVidCells[9].m_rgbTint, 0x203040u);
    EXPECT_EQ(pOrm->m_shadowVidCells[0].m_rgbTint, 0xFFFFFFu);
    pOrm->SetColorEffectAll(1, 0x506070, 5);
    ASSERT_NE(pOrm->m_bodyVidCells[2].GetEffectColor(1, 0), nullptr);
    EXPECT_EQ(pOrm->m_bodyVidCells[2].m_nEffectFlags, 0x01);
    pOrm->ClearColorEffects(0x06);
    EXPECT_EQ(pOrm->m_bodyVidCells[0].m_rgbTint, 0xFFFFFFu);
    EXPECT_EQ(pOrm->m_bodyVidCells[2].GetEffectColor(1, 0), nullptr);
    EXPECT_EQ(pOrm->m_bodyVidCells[2].m_nEffectFlags, 0);
    pOrm->SetColorRange(0x02, 9);
    EXPECT_EQ(pOrm->m_currentPalette.m_nRange[2], 0);

    // Under the option the east cells are not bound and take no colour.
    g_bSpriteMirror = 1;
    auto pMirror = MakeOld(0x6400);
    pMirror->SetColorEffect(1, 0x02, 0x010203, 1);
    EXPECT_NE(pMirror->m_bodyVidCells[2].GetEffectColor(1, 2), nullptr);
    EXPECT_EQ(pMirror->m_bodyVidCells[3].GetEffectColor(1, 2), nullptr);
}

}  // namespace
