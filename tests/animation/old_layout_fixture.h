#pragma once

// The older character layout over a temporary installation: the gradient
// bitmap and colours of the character fixture, a name-set generator for
// every BAM a prefix can bind (with or without its "E" and "X" files), and
// "Sprite Mirror" put back after each test.
//
// Item codes of our own: weapon GLAIVE as "GV", shield "SH", helmet "HM";
// the body of race 0 is "UVKR1", its weapons "WPM".

#include <memory>
#include <string>

#include "animation/CreatureAnimationCharacterOld.h"
#include "animation/character_fixture.h"
#include "app/OstrelMesoth.h"

class OldLayoutTest : public CharacterAnimationTest {
protected:
    using Old = CCreatureAnimationCharacterOld;
    static constexpr int kOldCycles = 64;  // cycle groups 0-7 of eight cycles

    void TearDown() override
    {
        g_bSpriteMirror = m_bSpriteMirrorBefore;
        CharacterAnimationTest::TearDown();
    }

    // Every name of a prefix: "G1", "W2", "CA" and the attack files, each
    // plain, and with "E" and "X" when asked; nFrames frames of w x h.
    void WriteOldBams(const std::string& strPrefix, bool bEast, bool bCross, int nFrames, uint8_t nIndex = kBodyIndex,
                      uint16_t w = 8, uint16_t h = 8) const
    {
        for (const char* pszSuffix : {"G1", "W2", "CA", "A1", "A2", "A3", "A4", "A5", "A6", "SA", "SX"}) {
            const std::string strName = strPrefix + pszSuffix;
            WriteAnimationBam(strName, kOldCycles, nFrames, nIndex, 0xFFFFFF, w, h);
            if (bEast)
                WriteAnimationBam(strName + "E", kOldCycles, nFrames, nIndex, 0xFFFFFF, w, h);
            if (bCross)
                WriteAnimationBam(strName + "X", kOldCycles, nFrames, nIndex, 0xFFFFFF, w, h);
        }
    }
    // Race 0 with its shadow and the items GV, SH and HM, east files and all.
    void WriteVikingBams(int nFrames) const
    {
        WriteOldBams("UVKR1", true, false, nFrames);
        WriteOldBams("CSHD", true, true, nFrames);
        WriteOldBams("WPMGV", true, false, nFrames, kWeaponIndex);
        WriteOldBams("WPMSH", true, false, nFrames, kShieldIndex);
        WriteOldBams("WPMHM", true, false, nFrames, kHelmetIndex);
    }

    // The animation of the id made by the factory, facing as given.
    static std::unique_ptr<Old> MakeOld(uint16_t nId, uint16_t nFacing = 0)
    {
        CCreatureAnimation* pAnimation = CCreatureAnimation::Create(nId, kCharacterColors, nFacing);
        auto* pOld = dynamic_cast<Old*>(pAnimation);
        EXPECT_NE(pOld, nullptr) << std::hex << nId;
        if (pOld == nullptr)
            delete pAnimation;
        return std::unique_ptr<Old>(pOld);
    }
    // "NAME/cycle": the drawn cell's BAM and cycle; "-" for none.
    static std::string Shown(const CVidCell* pCell)
    {
        if (pCell == nullptr)
            return "-";
        return Name(pCell) + "/" + std::to_string(pCell->m_nCurrentSequence);
    }

    int32_t m_bSpriteMirrorBefore = g_bSpriteMirror;
};
