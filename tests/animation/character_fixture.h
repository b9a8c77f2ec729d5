#pragma once

// Characters over a temporary installation: the name-set generator that
// writes a tiny animation file for every name a character can bind, the
// colour-gradient bitmap and EXTANIM and EXTSPEED rows of our own.
//
// Colours: gradient row 1 is red, 2 green, 3 blue, 4 yellow, every other row
// a grey of its own. With kCharacterColors, palette range k of every layer
// is filled from row k + 1, and each layer's generated frames use the first
// entry of a range of their own (body 0, weapon 1, shield 2, helmet 3): on
// screen the body is red, the weapon green, the shield blue and the helmet
// yellow.

#include <memory>
#include <string>
#include <vector>

#include "animation/CreatureAnimationCharacter.h"
#include "animation/animation_fixture.h"

// The creature's seven colour values: gradient rows 1 to 7.
inline uint8_t kCharacterColors[7] = {1, 2, 3, 4, 5, 6, 7};

class CharacterAnimationTest : public AnimationTest {
protected:
    // The palette entry a layer's generated frames are drawn with.
    enum : uint8_t { kBodyIndex = 4, kWeaponIndex = 16, kShieldIndex = 28, kHelmetIndex = 40 };
    static constexpr int kGeneralCycles = 11 * 9;  // cycle groups 0-10
    static constexpr int kCastCycles = 8 * 9;      // cycle groups 0-7
    static constexpr int kAttackCycles = 9;        // cycle group 0

    void SetUp() override
    {
        AnimationTest::SetUp();
        WriteGradients();
        WriteOverride("EXTANIM.2da", rule_tables::TwoDA("*", ExtAnimColumns(), ExtAnimRows()));
        WriteOverride("EXTSPEED.2da", rule_tables::TwoDA("*", {"SPEED"}, {{"25607", "7"}}));
    }

    // EXTANIM rows: 0x6407 (key 25607) described in full; 0x6600 (26112)
    // with a two-letter RESREF and RESREF_PAPERDOLL and a one-letter height
    // code, as game data may have them.
    static std::vector<std::string> ExtAnimColumns()
    {
        return {"ARMOR_MAX_CODE", "CAN_LIE_DOWN", "DETECTED_BY_INFRAVISION", "DOUBLE_BLIT", "EQUIP_HELMET",
                "SPLIT_BAMS", "COLOR_BLOOD", "COLOR_CHUNKS", "FALSE_COLOR", "HEIGHT_CODE", "HEIGHT_CODE_HELMET",
                "HEIGHT_CODE_SHIELD", "SND_FREQ", "PERSONAL_SPACE", "RESREF", "RESREF_PAPERDOLL",
                "RESREF_ARMORBASE", "RESREF_ARMORSPECIFIC", "RESREF_SHADOW"};
    }
    static std::vector<rule_tables::Row> ExtAnimRows()
    {
        return {{"25607", "3", "0", "0", "1", "0", "0", "40", "255", "0", "WQM", "WQN", "WQH", "6", "4", "OSTK", "OSTP",
                 "K", "J", "NONE"},
                {"26112", "4", "1", "1", "0", "1", "0", "47", "0", "1", "W", "WQ", "NONE", "5", "3", "GL", "GL", "B",
                 "F", "NONE"}};
    }

    // "MPALETTE": 12 x 64 pixels at 24 bits, row by row as the header says.
    void WriteGradients() const
    {
        std::vector<Bytes> rows;
        for (int y = 0; y < 64; y++) {
            Bytes row;
            for (int x = 0; x < 12; x++) {
                const uint32_t rgb = GradientColor(y, x);
                row.push_back(uint8_t(rgb >> 16));  // blue
                row.push_back(uint8_t(rgb >> 8));   // green
                row.push_back(uint8_t(rgb));        // red
            }
            rows.push_back(row);
        }
        const Bytes bytes = WriteBmp(12, 24, rows);
        WriteOverride("MPALETTE.bmp", std::string(bytes.begin(), bytes.end()));
    }
    // Pixel x of gradient row y, red in the low byte.
    static uint32_t GradientColor(int y, int x)
    {
        switch (y) {
        case 1: return 0x0000C8u + uint32_t(x);          // red
        case 2: return 0x00C800u + uint32_t(x);          // green
        case 3: return 0xC80000u + uint32_t(x);          // blue
        case 4: return 0x00C8C8u + uint32_t(x);          // yellow
        default: return uint32_t(y * 3 + x) * 0x010101u; // a grey
        }
    }

    // ---- The name-set generator ----
    // The body names of one armour level of a 4-letter RESREF: the general
    // BAM plain and with each split digit, the cast BAM and every attack
    // slot's, each with nFrames frames of w x h.
    void WriteBodyBams(const std::string& strResRef, char chLevel, int nFrames, uint8_t nIndex = kBodyIndex,
                       uint16_t w = 8, uint16_t h = 8) const
    {
        const std::string strPrefix = strResRef + chLevel;
        WriteAnimationBam(strPrefix + "G1", kGeneralCycles, nFrames, nIndex, 0xFFFFFF, w, h);
        for (char chDigit = '1'; chDigit <= '9'; chDigit++)
            WriteAnimationBam(strPrefix + "G1" + chDigit, kGeneralCycles, nFrames, nIndex, 0xFFFFFF, w, h);
        WriteAnimationBam(strPrefix + "CA", kCastCycles, nFrames, nIndex, 0xFFFFFF, w, h);
        for (const char* pszSlot : kAttackSlots)
            WriteAnimationBam(strPrefix + pszSlot, kAttackCycles, nFrames, nIndex, 0xFFFFFF, w, h);
    }
    // The names of an item code in a layer: height code + code + "G1", the
    // attack slots', and for a helmet "CA".
    void WriteItemBams(const std::string& strHeight, const std::string& strCode, bool bHelmet, int nFrames,
                       uint8_t nIndex, uint16_t w = 8, uint16_t h = 8) const
    {
        const std::string strPrefix = strHeight + strCode;
        WriteAnimationBam(strPrefix + "G1", kGeneralCycles, nFrames, nIndex, 0xFFFFFF, w, h);
        if (bHelmet)
            WriteAnimationBam(strPrefix + "CA", kCastCycles, nFrames, nIndex, 0xFFFFFF, w, h);
        for (const char* pszSlot : kAttackSlots)
            WriteAnimationBam(strPrefix + pszSlot, kAttackCycles, nFrames, nIndex, 0xFFFFFF, w, h);
    }
    // Every name of a male human fighter (0x6100): "CHMB" levels 1-3 and
    // "CHMF" at 4, with the weapon, shield and helmet codes of our own under
    // "WQL" (weapon GLAIVE as "GV", sling "SG", shield "SH", off-hand "GVO",
    // helmet "HM").
    void WriteFighterBams(int nFrames) const
    {
        for (char chLevel : {'1', '2', '3'})
            WriteBodyBams("CHMB", chLevel, nFrames);
        WriteBodyBams("CHMF", '4', nFrames);
        for (const char* pszCode : {"GV", "SG"})
            WriteItemBams("WQL", pszCode, false, nFrames, kWeaponIndex);
        for (const char* pszCode : {"SH", "GVO"})
            WriteItemBams("WQL", pszCode, false, nFrames, kShieldIndex);
        WriteItemBams("WQL", "HM", true, nFrames, kHelmetIndex);
    }

    // The character of the id, facing as given, made by the factory.
    static std::unique_ptr<CCreatureAnimationCharacter> MakeCharacter(uint16_t nId, uint16_t nFacing = 0)
    {
        CCreatureAnimation* pAnimation = CCreatureAnimation::Create(nId, kCharacterColors, nFacing);
        auto* pCharacter = dynamic_cast<CCreatureAnimationCharacter*>(pAnimation);
        EXPECT_NE(pCharacter, nullptr) << std::hex << nId;
        if (pCharacter == nullptr)
            delete pAnimation;
        return std::unique_ptr<CCreatureAnimationCharacter>(pCharacter);
    }

    // The BAM a cell is bound to; "" for none.
    static std::string Name(const CVidCell* pCell)
    {
        if (pCell == nullptr)
            return "";
        CString str;
        pCell->m_cResCell.m_resRef.CopyToString(str);
        return static_cast<const char*>(str);
    }
    // The BAMs of the attack slots of a layer, from its first.
    static std::vector<std::string> Slots(const CVidCell* pFirst)
    {
        return {Name(pFirst), Name(pFirst + 1), Name(pFirst + 2)};
    }

    static constexpr const char* kAttackSlots[12] = {"A1", "A2", "A3", "A4", "A5", "A6",
                                                     "A7", "A8", "A9", "SA", "SX", "SS"};
};

// Six animation words: melee, and the three launchers.
inline const uint16_t kMeleeWords[6] = {40, 30, 30, 0, 0, 0};
inline const uint16_t kBowWords[6] = {0, 0, 0, 100, 0, 0};
inline const uint16_t kSlingWords[6] = {0, 0, 0, 0, 0, 100};
