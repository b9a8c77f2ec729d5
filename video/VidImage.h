#pragma once

// The base of every image drawn from game data (animation cells, mosaics,
// tiles, bitmaps): its palette and its colour effects.
//
// Colour effects: a tint, a whiten and a brighten colour for the whole image,
// and per kind (tint, whiten, brighten) and per index (0 the whole image, 1-6
// the colour ranges of a ranged palette) a pulsing effect: a colour and a
// period. A period of 0 or 1 is a constant effect; a period P >= 2 pulses the
// effect from nothing to full and back over 2P frames. Effects are computed
// once per draw with integer arithmetic; bit r of the effect flags lets index
// r pull the tint toward full while its whiten or brighten effect pulses.

#include <cstdint>
#include <memory>

#include "video/VidPalette.h"

enum : uint16_t {
    VID_EFFECT_TINT = 0,
    VID_EFFECT_WHITEN = 1,
    VID_EFFECT_BRIGHTEN = 2,
};
constexpr int32_t VID_EFFECT_KINDS = 3;
constexpr int32_t VID_EFFECT_INDEXES = 7;

class CVidImage {
public:
    CVidImage();
    CVidImage(const CVidImage&) = delete;
    CVidImage& operator=(const CVidImage&) = delete;

    // The whole-image effect of a kind (index 0).
    void SetEffect(uint16_t nKind, uint32_t rgbColor, uint8_t nPeriod);
    // The effect of a kind for index 0-6.
    void SetRangeEffect(uint16_t nKind, uint16_t nRange, uint32_t rgbColor, uint8_t nPeriod);
    // Drops the three whole-image effects and their periods.
    void ClearEffects();
    // Drops the three effects of an index; their periods stay.
    void ClearRangeEffects(uint16_t nRange);
    void AddEffect(uint8_t nRange);
    void RemoveEffect(uint8_t nRange);
    void ClearEffectFlags() { m_nEffectFlags = 0; }
    // ClearRangeEffects and RemoveEffect of every range below nRanges in one
    // pass (a creature's appearance clears all its ranges on every cell).
    void ClearRangeEffectsBelow(uint16_t nRanges);

    // The effect colour of a kind and index, null when there is none.
    const uint32_t* GetEffectColor(int32_t nKind, int32_t nRange) const { return m_pEffectColor[nKind][nRange].get(); }
    uint8_t GetEffectPeriod(int32_t nKind, int32_t nRange) const { return m_nEffectPeriod[nKind][nRange]; }
    // The phase of this image's pulses.
    uint32_t GetPhase() const;

    // Factor computations for true-colour pixels. The caller starts tint
    // factors at 255 with shift 0 and applies (c * f) >> shift; whiten
    // factors at 1 with shift 0, applied as 255 - (((255 - c) * f) >> shift);
    // brighten factors at 8, applied as min(255, (c * f) >> 3). Each returns
    // whether its factors apply.
    bool GetTintFactors(int32_t& nRed, int32_t& nGreen, int32_t& nBlue, int32_t& nShift, uint32_t dwFlags) const;
    bool GetWhitenFactors(int32_t& nRed, int32_t& nGreen, int32_t& nBlue, int32_t& nShift, uint32_t dwFlags) const;
    bool GetBrightenFactors(int32_t& nRed, int32_t& nGreen, int32_t& nBlue, uint32_t dwFlags) const;

    CVidPalette m_cPalette;              // plain unless set otherwise
    uint32_t m_rgbTint = 0xFFFFFF;       // tint colour word
    uint32_t m_rgbWhiten = 0;            // whiten colour word
    uint32_t m_rgbBrighten = 0x080808;   // brighten colour word
    std::unique_ptr<uint32_t> m_pEffectColor[VID_EFFECT_KINDS][VID_EFFECT_INDEXES]; // owned; null = no effect
    uint8_t m_nEffectPeriod[VID_EFFECT_KINDS][VID_EFFECT_INDEXES] = {};             // pulse periods
    uint8_t m_nEffectFlags = 0;          // bit r: index r pulses the tint toward full
};

// Channel c (0 red, 1 green, 2 blue) of a colour word.
inline int32_t ColorChannel(uint32_t rgbColor, int32_t c) { return int32_t((rgbColor >> (8 * c)) & 0xFF); }
