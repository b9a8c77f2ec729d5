#include "video/VidImage.h"

#include <cstdint>

#include "video/VidMode.h"

CVidImage::CVidImage()
{
    // A phase offset of its own for each image, fixed for its life, so that
    // equal effects on different images pulse out of step.
    m_cPalette.m_nPhaseOffset = uint32_t(reinterpret_cast<uintptr_t>(this) >> 3) | 1;
}

void CVidImage::SetEffect(uint16_t nKind, uint32_t rgbColor, uint8_t nPeriod)
{
    SetRangeEffect(nKind, 0, rgbColor, nPeriod);
}

void CVidImage::SetRangeEffect(uint16_t nKind, uint16_t nRange, uint32_t rgbColor, uint8_t nPeriod)
{
    if (nKind >= VID_EFFECT_KINDS || nRange >= VID_EFFECT_INDEXES)
        return;
    if (m_pEffectColor[nKind][nRange] == nullptr)
        m_pEffectColor[nKind][nRange] = std::make_unique<uint32_t>();
    *m_pEffectColor[nKind][nRange] = rgbColor;
    m_nEffectPeriod[nKind][nRange] = nPeriod;
}

void CVidImage::ClearEffects()
{
    for (int32_t nKind = 0; nKind < VID_EFFECT_KINDS; ++nKind) {
        m_pEffectColor[nKind][0].reset();
        m_nEffectPeriod[nKind][0] = 0;
    }
}

void CVidImage::ClearRangeEffects(uint16_t nRange)
{
    if (nRange >= VID_EFFECT_INDEXES)
        return;
    for (int32_t nKind = 0; nKind < VID_EFFECT_KINDS; ++nKind)
        m_pEffectColor[nKind][nRange].reset();
}

void CVidImage::ClearRangeEffectsBelow(uint16_t nRanges)
{
    const int32_t nIndexes = nRanges < VID_EFFECT_INDEXES ? nRanges : VID_EFFECT_INDEXES;
    for (int32_t nKind = 0; nKind < VID_EFFECT_KINDS; ++nKind) {
        for (int32_t nRange = 0; nRange < nIndexes; ++nRange)
            m_pEffectColor[nKind][nRange].reset();
    }
    const uint32_t nBits = nRanges >= 8 ? 0xFFu : (1u << nRanges) - 1;
    m_nEffectFlags &= uint8_t(~nBits);
}

void CVidImage::AddEffect(uint8_t nRange)
{
    if (nRange < 8)
        m_nEffectFlags |= uint8_t(1u << nRange);
}

void CVidImage::RemoveEffect(uint8_t nRange)
{
    if (nRange < 8)
        m_nEffectFlags &= uint8_t(~(1u << nRange));
}

uint32_t CVidImage::GetPhase() const
{
    return GetFrameCounter() + m_cPalette.m_nPhaseOffset;
}

namespace {

// The pulse level of the whole-image effect of a kind: 0 without one, the
// period of a constant effect, else the pulse at the phase.
uint32_t WholeImageLevel(const CVidImage& image, int32_t nKind, uint32_t nPhase)
{
    if (image.GetEffectColor(nKind, 0) == nullptr)
        return 0;
    uint32_t nPeriod = image.GetEffectPeriod(nKind, 0);
    return nPeriod <= 1 ? nPeriod : GetPulseLevel(nPhase, nPeriod);
}

} // namespace

bool CVidImage::GetTintFactors(int32_t& nRed, int32_t& nGreen, int32_t& nBlue, int32_t& nShift, uint32_t dwFlags) const
{
    const CVidMode& mode = GetPixelVidMode();
    int32_t* pFactor[3] = {&nRed, &nGreen, &nBlue};
    int64_t nMax = 255;
    bool bResult = false;
    if (dwFlags & (VID_FLAG_TINT | VID_FLAG_LIGHT)) {
        for (int32_t c = 0; c < 3; ++c) {
            int32_t t = ColorChannel(m_rgbTint, c);
            int32_t l = ColorChannel(mode.m_rgbLightColor, c);
            if ((dwFlags & VID_FLAG_TINT) && (dwFlags & VID_FLAG_LIGHT))
                *pFactor[c] = t * l;
            else
                *pFactor[c] = (dwFlags & VID_FLAG_TINT) ? t : l;
        }
        bool bBoth = (dwFlags & VID_FLAG_TINT) && (dwFlags & VID_FLAG_LIGHT);
        nMax = bBoth ? 65025 : 255;
        nShift = bBoth ? 16 : 8;
        bResult = true;
    }
    uint32_t nPhase = GetPhase();
    if (const uint32_t* pEffect = GetEffectColor(VID_EFFECT_TINT, 0)) {
        int64_t nPeriod = GetEffectPeriod(VID_EFFECT_TINT, 0);
        int64_t q = nPeriod <= 1 ? 0 : GetPulseLevel(nPhase, uint32_t(nPeriod));
        for (int32_t c = 0; c < 3; ++c) {
            int64_t e = ColorChannel(*pEffect, c);
            *pFactor[c] = int32_t(*pFactor[c] * (nPeriod <= 1 ? e : 255 - (255 - e) * q / nPeriod));
        }
        nShift += 8;
        nMax *= 255;
        bResult = true;
    }
    uint32_t nWhiten = WholeImageLevel(*this, VID_EFFECT_WHITEN, nPhase);
    uint32_t nBrighten = WholeImageLevel(*this, VID_EFFECT_BRIGHTEN, nPhase);
    if ((m_nEffectFlags & 1) && (nWhiten != 0 || nBrighten != 0)) {
        bool bByBrighten = nWhiten < nBrighten;
        int64_t nLevel = bByBrighten ? nBrighten : nWhiten;
        int64_t nPeriod = GetEffectPeriod(bByBrighten ? VID_EFFECT_BRIGHTEN : VID_EFFECT_WHITEN, 0);
        for (int32_t c = 0; c < 3; ++c)
            *pFactor[c] = int32_t(*pFactor[c] + (nMax - *pFactor[c]) * nLevel / nPeriod);
    }
    return bResult;
}

bool CVidImage::GetWhitenFactors(int32_t& nRed, int32_t& nGreen, int32_t& nBlue, int32_t& nShift, uint32_t dwFlags) const
{
    int32_t nGamma = GetPixelVidMode().m_nGammaCorrection;
    int32_t* pFactor[3] = {&nRed, &nGreen, &nBlue};
    bool bResult = false;
    if (dwFlags & VID_FLAG_WHITEN) {
        for (int32_t c = 0; c < 3; ++c) {
            int32_t w = 255 - ColorChannel(m_rgbWhiten, c);
            *pFactor[c] = nGamma != 0 ? w * (255 - nGamma) : w;
        }
        nShift = nGamma != 0 ? 16 : 8;
        bResult = true;
    } else if (nGamma != 0) {
        nRed = nGreen = nBlue = 255 - nGamma;
        nShift = 8;
        bResult = true;
    }
    if (const uint32_t* pEffect = GetEffectColor(VID_EFFECT_WHITEN, 0)) {
        int64_t nPeriod = GetEffectPeriod(VID_EFFECT_WHITEN, 0);
        int64_t q = nPeriod <= 1 ? 0 : GetPulseLevel(GetPhase(), uint32_t(nPeriod));
        for (int32_t c = 0; c < 3; ++c) {
            int64_t e = ColorChannel(*pEffect, c);
            *pFactor[c] = int32_t(*pFactor[c] * (nPeriod <= 1 ? 255 - e : 255 - e * q / nPeriod));
        }
        nShift += 8;
        bResult = true;
    }
    return bResult;
}

bool CVidImage::GetBrightenFactors(int32_t& nRed, int32_t& nGreen, int32_t& nBlue, uint32_t dwFlags) const
{
    int32_t nBright = GetPixelVidMode().m_nBrightnessCorrection;
    int32_t* pFactor[3] = {&nRed, &nGreen, &nBlue};
    bool bResult = false;
    if (dwFlags & VID_FLAG_BRIGHTEN) {
        for (int32_t c = 0; c < 3; ++c)
            *pFactor[c] += ColorChannel(m_rgbBrighten, c) + nBright;
        bResult = true;
    } else if (nBright != 0) {
        for (int32_t c = 0; c < 3; ++c)
            *pFactor[c] += nBright;
        bResult = true;
    }
    if (const uint32_t* pEffect = GetEffectColor(VID_EFFECT_BRIGHTEN, 0)) {
        int64_t nPeriod = GetEffectPeriod(VID_EFFECT_BRIGHTEN, 0);
        int64_t q = nPeriod <= 1 ? 0 : GetPulseLevel(GetPhase(), uint32_t(nPeriod));
        for (int32_t c = 0; c < 3; ++c) {
            int64_t e = ColorChannel(*pEffect, c);
            *pFactor[c] += int32_t(nPeriod <= 1 ? e : e * q / nPeriod);
        }
        bResult = true;
    }
    return bResult;
}
