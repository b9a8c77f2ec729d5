#pragma once

// Monster family 0x2000: "MSIR", "UTSK", "MOGM" and "MDKN", in the layout of
// the 0x8000 family (two BAMs of eight cycles per action, "E" BAMs, a weapon
// layer from two accepted codes), with the "G1" actions arranged otherwise:
//
//   "G1"  0 Walk   1 Pause   2 Ready, Conjure, Emerge, Hide   3 Damage
//         4 Die, Awake (backwards), Sleep   5 Lying
//   "G2"  0 Slash, Backslash, Jab   1 Cast   2 Shoot
//
// Colour ranges are optional (m_falseColor): a tint-only animation draws
// with its BAMs' own palettes and its colour effects act on whole cells.
// "MOGM" and "MDKN" show Ready when asked to shoot and send half of their
// melee attacks to "G2" action 2 (m_altAttack). "UTSK" is invulnerable and
// steps by terrain.

#include "animation/CreatureAnimation8000.h"

class CCreatureAnimation2000 : public CCreatureAnimation8000 {
public:
    CCreatureAnimation2000(uint16_t nAnimationId, const uint8_t* pColorRangeValues, int16_t nFacing);

    // The base's answers: no palette, no prefix, no sequence or names.
    CVidPalette* GetAnimationPalette(uint8_t nColorRange) override;
    void GetAnimationResRef(CString& strResRef, uint8_t nColorRange) override;
    // "UTSK" reads the terrain code (0 to 15) of the cell under the creature.
    const char* GetSndWalk(char* pszOut8, int16_t nTerrain) override;
    bool IsFalseColor() override;
    bool IsInvulnerable() override;
    void ClearColorEffects(uint8_t nColorRange) override;
    void ClearColorEffectsAll() override;
    void SetColorEffect(uint8_t nEffectKind, uint8_t nColorRange, uint32_t rgb, uint8_t nPeriod) override;
    void SetColorEffectAll(uint8_t nEffectKind, uint32_t rgb, uint8_t nPeriod) override;
    void SetColorRange(uint8_t nColorRange, uint8_t nRangeValue) override;
    void SetColorRangeAll(uint8_t nRangeValue) override;
    int16_t SetSequence(int16_t nSequence) override;
    bool GetCurrentSequenceAndFrame(uint16_t& nCycle, uint16_t& nFrame) override;
    bool GetCurrentResRefs(CString& strBody, CString& strSecond, CString& strThird, CString& strFourth) override;

    uint32_t m_falseColor = 1;    // 1: colour ranges through the palettes; 0: tint only
    uint8_t m_invulnerable = 0;   // answered by IsInvulnerable
    uint32_t m_altAttack = 0;     // Shoot shows Ready; half the melee attacks take "G2" action 2

private:
    void ApplyIdTable();
};
