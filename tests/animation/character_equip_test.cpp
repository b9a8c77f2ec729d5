// Characters: armour, helmet, shield and weapons change the layers' BAMs and
// the attack slots; the paper-doll names and palettes per layer; the colour
// ranges and effects per layer, with and without false colour.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "animation/character_fixture.h"
#include "creature/cre_writer.h"
#include "game/VisGame.h"

namespace {

using Names = std::vector<std::string>;

class CharacterEquipFixture : public CharacterAnimationTest {
protected:
    void SetUp() override
    {
        CharacterAnimationTest::SetUp();
        WriteFighterBams(4);
        for (char chLevel : {'1', '2'})
            WriteBodyBams("CHMM", chLevel, 4);
        Start();
    }
    static uint8_t* Colors() { return kCharacterColors; }
    static std::string Text(const CString& str) { return static_cast<const char*>(str); }
    static std::string PaperDoll(CCreatureAnimationCharacter& a, uint8_t nCode)
    {
        CString str = "KEEP";
        a.GetAnimationResRef(str, nCode);
        return Text(str);
    }
    // Entries 4 + 12k to 15 + 12k of a ranged palette as colour words, red low.
    static std::vector<uint32_t> Range(const CVidPalette& palette, int k)
    {
        std::vector<uint32_t> colors;
        for (int x = 0; x < 12; x++) {
            const uint8_t* p = palette.m_pEntries + 4 * (4 + 12 * k + x);
            colors.push_back(uint32_t(p[2]) | uint32_t(p[1]) << 8 | uint32_t(p[0]) << 16);
        }
        return colors;
    }
    static std::vector<uint32_t> GradientRow(int y)
    {
        std::vector<uint32_t> colors;
        for (int x = 0; x < 12; x++)
            colors.push_back(GradientColor(y, x));
        return colors;
    }
};

using CharacterEquipTest = CharacterEquipFixture;
using CharacterPaperDollTest = CharacterEquipFixture;
using CharacterColorsTest = CharacterEquipFixture;

// The armour letter follows the level; the body's cells are rebound in
// place, the general cell with the split digit of the sequence.
TEST_F(CharacterEquipTest, CharacterEquipArmourLevelsAndTheMonk)
{
    auto p = MakeCharacter(0x6100);
    p->SetSequence(CCreatureAnimation::kSequenceWalk);
    p->IncrementFrame();
    struct Case {
        char chLevel;
        const char* pszResRef;
        Names cells;  // general, cast, attack slots 1-3
    };
    const Case cases[] = {
        {'2', "CHMB", {"CHMB2G11", "CHMB2CA", "CHMB2A1", "CHMB2A3", "CHMB2A5"}},
        {'4', "CHMF", {"CHMF4G11", "CHMF4CA", "CHMF4A1", "CHMF4A3", "CHMF4A5"}},
        {'5', "CHMF", {"CHMF4G11", "CHMF4CA", "CHMF4A1", "CHMF4A3", "CHMF4A5"}},  // above the highest
        {'3', "CHMB", {"CHMB3G11", "CHMB3CA", "CHMB3A1", "CHMB3A3", "CHMB3A5"}},
    };
    for (const Case& c : cases) {
        p->EquipArmor(c.chLevel, Colors());
        EXPECT_EQ(Text(p->m_resRef), c.pszResRef) << c.chLevel;
        Names cells;
        for (const CVidCell& cell : p->m_bodyVidCells)
            cells.push_back(Name(&cell));
        EXPECT_EQ(cells, c.cells) << c.chLevel;
    }
    // Cycle and frame stay as they were.
    EXPECT_EQ(p->m_currentVidCell->m_nCurrentSequence, 0);
    EXPECT_EQ(p->m_currentVidCell->GetCurrentFrameId(), 1);

    auto pMonk = MakeCharacter(0x6500);
    pMonk->EquipArmor('2', Colors());
    EXPECT_EQ(pMonk->m_armorCode, '1');
    EXPECT_EQ(Name(pMonk->m_currentVidCell), "CHMM1G1");
    pMonk->EquipArmor('1', Colors());
    EXPECT_EQ(Text(pMonk->m_resRef), "CHMM");
}

// Characters of one look start from the same names; the armour letter
// written into one character's body prefix reaches no other character,
// whether made before the change or after it.
TEST_F(CharacterEquipTest, CharacterEquipArmourKeepsOtherCharactersNames)
{
    auto pFirst = MakeCharacter(0x6100);
    auto pSecond = MakeCharacter(0x6100);
    pFirst->EquipArmor('4', Colors());
    auto pThird = MakeCharacter(0x6100);
    EXPECT_EQ(Text(pFirst->m_resRef), "CHMF");
    for (const auto* p : {pSecond.get(), pThird.get()}) {
        EXPECT_EQ(Text(p->m_resRef), "CHMB");
        EXPECT_EQ(Text(p->m_resRefPaperDoll), "CHMB");
        EXPECT_EQ(Text(p->m_heightCode), "WQL");
        EXPECT_EQ(Name(&p->m_bodyVidCells[0]), "CHMB1G1");
    }
}

// A thief wears no helmet: none is drawn, named or coloured.
TEST_F(CharacterEquipTest, CharacterEquipThievesIgnoreHelmets)
{
    auto p = MakeCharacter(0x6300);
    p->EquipHelmet("HM", Colors());
    EXPECT_EQ(p->m_currentVidCellHelmet, nullptr);
    EXPECT_EQ(PaperDoll(*p, 0x30), "");
    EXPECT_EQ(p->GetAnimationPalette(0x30), nullptr);
    auto pFighter = MakeCharacter(0x6100);
    pFighter->EquipHelmet("HM", Colors());
    EXPECT_EQ(Name(pFighter->m_currentVidCellHelmet), "WQLHMG1");
    EXPECT_EQ(Slots(&pFighter->m_helmetVidCells[1]), (Names{"WQLHMCA", "WQLHMA1", "WQLHMA3"}));
    pFighter->EquipHelmet("", Colors());
    EXPECT_EQ(pFighter->m_currentVidCellHelmet, nullptr);
    EXPECT_EQ(pFighter->m_currentVidCellHelmetBase, nullptr);
}

// Weapons of each kind, one after another: the attack kind and the
// attack slots of every layer.
TEST_F(CharacterEquipTest, CharacterEquipWeaponsSetTheAttackSlots)
{
    const Names kSlash = {"A1", "A3", "A5"};
    auto with = [](const std::string& strPrefix, const Names& suffixes) {
        Names names;
        for (const std::string& s : suffixes)
            names.push_back(s.empty() ? "" : strPrefix + s);
        return names;
    };

    // A shield under a two-handed weapon loads only its general cell.
    auto p = MakeCharacter(0x6100);
    p->EquipWeapon("GV", Colors(), 0x1000, kMeleeWords);
    EXPECT_EQ(p->m_attackKind, CCreatureAnimationCharacter::kAttackTwoHanded);
    EXPECT_EQ(Slots(&p->m_bodyVidCells[2]), with("CHMB1", {"A2", "A4", "A6"}));
    EXPECT_EQ(Slots(&p->m_weaponVidCells[1]), with("WQLGV", {"A2", "A4", "A6"}));
    p->EquipShield("SH", Colors());
    EXPECT_EQ(Name(p->m_currentVidCellShield), "WQLSHG1");
    EXPECT_EQ(Slots(&p->m_shieldVidCells[1]), (Names{"", "", ""}));
    // An off-hand weapon under it: kind 0x11, the weapon's slots kept.
    p->EquipWeapon("GVO", Colors(), 0x400, kMeleeWords);
    EXPECT_EQ(p->m_attackKind, CCreatureAnimationCharacter::kAttackOffHandOnly);
    EXPECT_EQ(Slots(&p->m_weaponVidCells[1]), with("WQLGV", {"A2", "A4", "A6"}));
    EXPECT_EQ(Slots(&p->m_shieldVidCells[1]), with("WQLGVO", {"A7", "A8", "A9"}));

    // A one-handed weapon after a sling, with a shield: the shield's slots
    // go back to the one-handed ones.
    p = MakeCharacter(0x6100);
    p->EquipShield("SH", Colors());
    EXPECT_EQ(Slots(&p->m_shieldVidCells[1]), with("WQLSH", kSlash));
    p->EquipWeapon("SG", Colors(), 0, kSlingWords);
    EXPECT_EQ(p->m_attackKind, 3);
    EXPECT_EQ(Slots(&p->m_bodyVidCells[2]), with("CHMB1", {"SS", "A3", "A5"}));
    EXPECT_EQ(Slots(&p->m_weaponVidCells[1]), with("WQLSG", {"SS", "", ""}));
    EXPECT_EQ(Slots(&p->m_shieldVidCells[1]), with("WQLSH", {"SS", "A3", "A5"}));
    p->EquipWeapon("GV", Colors(), 0, kMeleeWords);
    EXPECT_EQ(p->m_attackKind, CCreatureAnimationCharacter::kAttackOneHanded);
    EXPECT_EQ(Slots(&p->m_shieldVidCells[1]), with("WQLSH", kSlash));
    EXPECT_EQ(Slots(&p->m_bodyVidCells[2]), with("CHMB1", kSlash));
    EXPECT_EQ(Slots(&p->m_weaponVidCells[1]), with("WQLGV", kSlash));

    // An off-hand weapon added to a one-handed one, and taken away.
    p = MakeCharacter(0x6100);
    p->EquipHelmet("HM", Colors());
    p->EquipWeapon("GV", Colors(), 0, kMeleeWords);
    p->EquipWeapon("GVO", Colors(), 0x400, kMeleeWords);
    EXPECT_EQ(p->m_attackKind, CCreatureAnimationCharacter::kAttackBothHands);
    const Names kBoth = {"A7", "A8", "A9"};
    EXPECT_EQ(Slots(&p->m_bodyVidCells[2]), with("CHMB1", kBoth));
    EXPECT_EQ(Slots(&p->m_weaponVidCells[1]), with("WQLGV", kBoth));
    EXPECT_EQ(Slots(&p->m_shieldVidCells[1]), with("WQLGVO", kBoth));
    EXPECT_EQ(Slots(&p->m_helmetVidCells[2]), with("WQLHM", kBoth));
    EXPECT_EQ(Name(p->m_currentVidCellShield), "WQLGVOG1");
    p->EquipWeapon("", Colors(), 0x400, kMeleeWords);
    EXPECT_EQ(p->m_attackKind, CCreatureAnimationCharacter::kAttackOneHanded);
    EXPECT_EQ(Slots(&p->m_bodyVidCells[2]), with("CHMB1", kSlash));
    EXPECT_EQ(Slots(&p->m_weaponVidCells[1]), with("WQLGV", kSlash));
    EXPECT_EQ(Slots(&p->m_helmetVidCells[2]), with("WQLHM", kSlash));
    EXPECT_EQ(p->m_currentVidCellShield, nullptr);

    // A bow, the front flag, six zero words, and the weapon taken away.
    p->EquipWeapon("GV", Colors(), 0x80, kBowWords);
    EXPECT_EQ(p->m_attackKind, 1);
    EXPECT_EQ(p->m_weaponInFront, 1);
    EXPECT_EQ(Name(&p->m_bodyVidCells[2]), "CHMB1SA");
    const uint16_t zero[6] = {};
    p->EquipWeapon("", Colors(), 0, zero);
    p->EquipWeapon("", Colors(), 0, nullptr);
    EXPECT_EQ(Name(p->m_currentVidCellWeapon), "WQLGVG1");
    p->EquipWeapon("", Colors(), 0, kMeleeWords);
    EXPECT_EQ(p->m_currentVidCellWeapon, nullptr);
    EXPECT_EQ(p->m_weaponInFront, 1);  // one-handed equipping keeps it
}

// A newly shown layer joins the body's cycle and frame.
TEST_F(CharacterEquipTest, CharacterEquipSynchronisesTheNewLayer)
{
    auto p = MakeCharacter(0x6100, 10);
    p->SetSequence(CCreatureAnimation::kSequenceWalk);
    p->IncrementFrame();
    p->IncrementFrame();
    p->EquipShield("SH", Colors());
    EXPECT_EQ(p->m_currentVidCellShield->m_nCurrentSequence, 6);
    EXPECT_EQ(p->m_currentVidCellShield->GetCurrentFrameId(), 2);
}

TEST_F(CharacterPaperDollTest, CharacterPaperDollNamesByLayer)
{
    auto p = MakeCharacter(0x6100);
    p->EquipArmor('2', Colors());
    EXPECT_EQ(PaperDoll(*p, 0x10), "");  // nothing worn yet
    p->EquipWeapon("GV", Colors(), 0, kMeleeWords);
    p->EquipShield("SH", Colors());
    p->EquipHelmet("HM", Colors());
    const struct {
        uint8_t nCode;
        const char* pszName;
    } cases[] = {{0x00, "CHMF2"}, {0x10, "WPLGV"}, {0x20, "WPLSH"}, {0x30, "WPLHM"},
                 {0x01, ""},      {0x15, ""},      {0x40, ""},      {0xFF, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(PaperDoll(*p, c.nCode), c.pszName) << int(c.nCode);
    // A male halfling's shield takes its own height code; a cleric's body its letter.
    auto pHalfling = MakeCharacter(0x6003);
    pHalfling->EquipShield("SH", Colors());
    EXPECT_EQ(PaperDoll(*pHalfling, 0x20), "WPHSH");
    EXPECT_EQ(PaperDoll(*pHalfling, 0x00), "CIMC1");
    // The special characters have none.
    auto pSpecial = MakeCharacter(0x6407);
    EXPECT_EQ(PaperDoll(*pSpecial, 0x00), "");
}

// Ranges come from the gradient rows of the colour values, per layer.
TEST_F(CharacterColorsTest, CharacterColorsRangesFromTheGradientBitmap)
{
    auto p = MakeCharacter(0x6100);
    CVidPalette* pBody = p->GetAnimationPalette(0x00);
    ASSERT_EQ(pBody, &p->m_currentPalette);
    for (int k = 0; k < 7; k++)
        EXPECT_EQ(Range(*pBody, k), GradientRow(kCharacterColors[k])) << k;
    EXPECT_EQ(p->GetAnimationPalette(0x01), nullptr);
    EXPECT_EQ(p->GetAnimationPalette(0x10), nullptr);
    p->SetColorRange(0x12, 9);  // no weapon: nothing
    p->EquipWeapon("GV", Colors(), 0, kMeleeWords);
    ASSERT_EQ(p->GetAnimationPalette(0x10), &p->m_weaponPalette);
    EXPECT_EQ(Range(p->m_weaponPalette, 2), GradientRow(3));
    p->SetColorRange(0x12, 9);
    p->SetColorRange(0x02, 10);
    EXPECT_EQ(Range(p->m_weaponPalette, 2), GradientRow(9));
    EXPECT_EQ(Range(p->m_currentPalette, 2), GradientRow(10));
    p->SetColorRangeAll(11);
    for (int k = 0; k < 7; k++) {
        EXPECT_EQ(Range(p->m_currentPalette, k), GradientRow(11));
        EXPECT_EQ(Range(p->m_weaponPalette, k), GradientRow(11));
    }
    // The armour refills ranges 4, 5 and 0 of the body only.
    p->EquipArmor('2', Colors());
    EXPECT_EQ(Range(p->m_currentPalette, 4), GradientRow(5));
    EXPECT_EQ(Range(p->m_currentPalette, 0), GradientRow(1));
    EXPECT_EQ(Range(p->m_currentPalette, 3), GradientRow(11));
    // The cells draw through the layer's palette.
    EXPECT_EQ(p->m_bodyVidCells[1].m_cPalette.m_pEntries, p->m_currentPalette.m_pEntries);
    EXPECT_EQ(p->m_weaponVidCells[3].m_cPalette.m_pEntries, p->m_weaponPalette.m_pEntries);
    // The seven at once are the body's ranges 0 to 6; the weapon keeps its own.
    const uint8_t seven[7] = {20, 21, 22, 23, 24, 25, 26};
    p->SetColorRanges(seven);
    for (int k = 0; k < 7; k++) {
        EXPECT_EQ(Range(p->m_currentPalette, k), GradientRow(seven[k])) << k;
        EXPECT_EQ(Range(p->m_weaponPalette, k), GradientRow(11)) << k;
    }
}

// A layer's cells and palette are made when the layer is first worn: then the
// palette holds what a palette made and filled at once holds, every cell of
// the layer draws through it, and taking the layer off and on again keeps it.
TEST_F(CharacterColorsTest, CharacterColorsLayerPaletteMadeWhenFirstShown)
{
    auto p = MakeCharacter(0x6100);
    CVidPalette filled(1);
    CCreatureAnimationCharacter::FillPalette(filled, Colors());
    struct Case {
        uint8_t nCode;
        CVidPalette* pPalette;
        const std::unique_ptr<CVidCell[]>* pCells;  // made with the layer
        int nCells;
        std::function<void(bool)> wear;
    } cases[] = {
        {0x10, &p->m_weaponPalette, &p->m_weaponVidCells, 4,
         [&](bool on) { p->EquipWeapon(on ? "GV" : "", Colors(), 0, kMeleeWords); }},
        {0x20, &p->m_shieldPalette, &p->m_shieldVidCells, 4, [&](bool on) { p->EquipShield(on ? "SH" : "", Colors()); }},
        {0x30, &p->m_helmetPalette, &p->m_helmetVidCells, 5, [&](bool on) { p->EquipHelmet(on ? "HM" : "", Colors()); }},
    };
    for (Case& c : cases) {
        EXPECT_EQ(p->GetAnimationPalette(c.nCode), nullptr) << int(c.nCode);
        c.wear(true);
        ASSERT_EQ(p->GetAnimationPalette(c.nCode), c.pPalette) << int(c.nCode);
        ASSERT_EQ(c.pPalette->m_nEntries, filled.m_nEntries);
        EXPECT_EQ(std::memcmp(c.pPalette->m_pEntries, filled.m_pEntries, 4 * size_t(filled.m_nEntries)), 0)
            << int(c.nCode);
        for (int i = 0; i < c.nCells; i++) {
            EXPECT_EQ((*c.pCells)[i].m_cPalette.m_pEntries, c.pPalette->m_pEntries) << int(c.nCode) << " " << i;
            EXPECT_EQ((*c.pCells)[i].m_bPaletteSet, 1u);
        }
        const uint8_t* pEntries = c.pPalette->m_pEntries;
        c.wear(false);
        EXPECT_EQ(p->GetAnimationPalette(c.nCode), nullptr) << int(c.nCode);
        c.wear(true);
        EXPECT_EQ(c.pPalette->m_pEntries, pEntries) << int(c.nCode);
    }
}

// Range effects per layer with false colour; equipping clears the ranges
// it reloads and leaves the others.
TEST_F(CharacterColorsTest, CharacterColorsEffectsPerLayer)
{
    auto p = MakeCharacter(0x6100);
    p->SetColorEffect(1, 0x13, 0x102030, 5);  // no weapon: nothing
    p->EquipWeapon("GV", Colors(), 0, kMeleeWords);
    p->SetColorEffectAll(2, 0x405060, 3);
    for (const CVidCell* pCells : {p->m_bodyVidCells, p->m_weaponVidCells.get()}) {
        for (int k = 0; k < 7; k++) {
            ASSERT_NE(pCells[0].GetEffectColor(2, k), nullptr) << k;
            EXPECT_EQ(*pCells[0].GetEffectColor(2, k), 0x405060u);
            EXPECT_EQ(pCells[0].GetEffectPeriod(2, k), 3);
        }
        EXPECT_EQ(pCells[0].m_nEffectFlags, 0x7F);
    }
    EXPECT_TRUE(!p->m_shieldVidCells || p->m_shieldVidCells[0].GetEffectColor(2, 1) == nullptr);  // no shield
    p->EquipArmor('2', Colors());
    p->EquipWeapon("GV", Colors(), 0, kMeleeWords);
    for (const CVidCell* pCells : {p->m_bodyVidCells, p->m_weaponVidCells.get()}) {
        for (int k : {0, 4, 5})
            EXPECT_EQ(pCells[2].GetEffectColor(2, k), nullptr) << k;
        EXPECT_NE(pCells[2].GetEffectColor(2, 3), nullptr);
        EXPECT_EQ(pCells[2].m_nEffectFlags, 0x4E);
    }
    p->SetColorEffect(0, 0x03, 0x112233, 0);  // a tint sets no flag
    EXPECT_EQ(*p->m_bodyVidCells[4].GetEffectColor(0, 3), 0x112233u);
    p->ClearColorEffectsAll();
    for (const CVidCell* pCells : {p->m_bodyVidCells, p->m_weaponVidCells.get()}) {
        for (int k = 0; k < 7; k++)
            EXPECT_EQ(pCells[1].GetEffectColor(2, k), nullptr);
        EXPECT_EQ(pCells[1].m_nEffectFlags, 0);
    }
}

// Without false colour the body is tinted as a whole: no palette, no
// ranges, and a clear of any range resets the whole cell.
TEST_F(CharacterColorsTest, CharacterColorsWithoutFalseColour)
{
    auto p = MakeCharacter(0x6407);
    ASSERT_FALSE(p->IsFalseColor());
    EXPECT_EQ(p->GetAnimationPalette(0x00), nullptr);
    p->SetColorRange(0x02, 9);
    EXPECT_EQ(Range(p->m_currentPalette, 2), std::vector<uint32_t>(12, 0));
    p->SetColorEffect(0, 0x04, 0x304050, 0);
    p->SetColorEffect(1, 0x06, 0x101010, 2);
    for (const CVidCell& cell : p->m_bodyVidCells) {
        EXPECT_EQ(cell.m_rgbTint, 0x304050u);
        ASSERT_NE(cell.GetEffectColor(1, 0), nullptr);
        EXPECT_EQ(*cell.GetEffectColor(1, 0), 0x101010u);
        EXPECT_EQ(cell.GetEffectColor(1, 6), nullptr);
        EXPECT_EQ(cell.m_nEffectFlags, 0x01);
    }
    p->ClearColorEffects(0x03);
    for (const CVidCell& cell : p->m_bodyVidCells) {
        EXPECT_EQ(cell.m_rgbTint, 0xFFFFFFu);
        EXPECT_EQ(cell.GetEffectColor(1, 0), nullptr);
        EXPECT_EQ(cell.m_nEffectFlags, 0);
    }
}

// The party's palettes are the members' animation palettes, filled from
// their record's colours.
TEST_F(CharacterColorsTest, CharacterColorsOfThePartyFromTheGradientBitmap)
{
    cre_writer::Creature c;
    c.animation = 0x6100;
    for (int k = 0; k < 7; k++)
        c.colors[k] = uint8_t(20 + k);
    const std::vector<uint8_t> bytes = cre_writer::Write(c);
    auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "character");
    ASSERT_TRUE(pSprite->IsBuilt());
    ASSERT_TRUE(m_pGame->AddCharacterToParty(pSprite->GetId(), -1));
    CVidPalette* pPalette = m_pGame->GetPartyMemberPalette(0, 0x00);
    ASSERT_NE(pPalette, nullptr);
    for (int k = 0; k < 7; k++)
        EXPECT_EQ(Range(*pPalette, k), GradientRow(20 + k)) << k;
    EXPECT_EQ(m_pGame->GetPartyMemberPalette(0, 0x10), nullptr);

}

}  // namespace
