#include "area/Vistaron.h"

#include <algorithm>

#include "area/AreaTiles.h"
#include "sound/Sound.h"
#include "video/VidCell.h"
#include "video/VidBitmap.h"

CVistaron::CVistaron() : m_nScrollClock(ScrollTicks())
{
    CResRef glow;
    glow = "GRNDGLOW";
    m_pGroundGlow = std::make_unique<CVidCell>(glow, true);
}

CVistaron::~CVistaron()
{
    Deactivate();
}

// ---- Light ----

uint32_t BlendColor(uint32_t a, uint32_t b, uint8_t nWeight)
{
    uint32_t nOut = 0;
    for (int32_t nShift = 0; nShift < 24; nShift += 8) {
        int32_t ca = int32_t((a >> nShift) & 0xFF), cb = int32_t((b >> nShift) & 0xFF);
        int32_t c = cb + (((ca - cb) * int32_t(nWeight)) >> 8);
        nOut |= uint32_t(c & 0xFF) << nShift;
    }
    return nOut;
}

namespace {

// The base colour capped by the limit, plus the add, per channel.
uint32_t LitColour(uint32_t nBase, uint32_t rgbLimit, uint32_t rgbAdd)
{
    uint32_t nOut = 0;
    for (int32_t nShift = 0; nShift < 24; nShift += 8) {
        uint32_t c = std::min((nBase >> nShift) & 0xFF, (rgbLimit >> nShift) & 0xFF) + ((rgbAdd >> nShift) & 0xFF);
        nOut |= std::min(c, 255u) << nShift;
    }
    return nOut;
}

}  // namespace

uint32_t CVistaron::GetLightColor(bool bNightLayout) const
{
    const bool bNightShown = bNightLayout && (m_nAppliedSelect & kSelectNight) != 0 &&
                             (m_nAreaType & kTypeExtendedNight) != 0;
    // The night layout is painted dark already: it is not darkened again.
    return LitColour(bNightShown ? 0xFFFFFF : m_rgbTimeOfDay, m_rgbLimit, m_rgbAdd);
}

uint32_t CVistaron::GetMapTint(bool bWhiteBase) const
{
    return LitColour(bWhiteBase ? 0xFFFFFF : m_rgbTimeOfDay, m_rgbLimit, m_rgbAdd);
}

void CVistaron::SetLight(bool bNight)
{
    m_bMoviePlayed = 0;
    if ((m_nAreaType & kTypeDayNight) == 0)
        return;
    m_nLightState = bNight ? 2 : 1;
    m_nLightSelect = uint8_t((m_nLightSelect & ~(kSelectDay | kSelectNight)) | (bNight ? kSelectNight : kSelectDay));
    m_nBlendWeight = bNight ? 0 : 255;
    m_rgbTimeOfDay = bNight ? 0xC86464 : 0xFFFFFF;
    m_rgbShadow = bNight ? 0x5A4646 : 0x6E6E6E;
}

void CVistaron::BlendLight(uint32_t rgbLight, uint32_t rgbFrom, uint32_t rgbShadow, uint32_t rgbShadowFrom,
                           uint8_t nWeight)
{
    m_rgbTimeOfDay = BlendColor(rgbLight, rgbFrom, nWeight);
    m_rgbShadow = BlendColor(rgbShadow, rgbShadowFrom, nWeight);
}

void CVistaron::UpdateTimeOfDayLight(uint8_t p, bool bPlayMovie)
{
    if ((m_nAreaType & kTypeDayNight) == 0) {
        if (p >= 128)
            PlayHostMovie("NITEDAY");
        return;
    }
    const bool bExtended = (m_nAreaType & kTypeExtendedNight) != 0;
    const uint8_t w = uint8_t(2 * p);
    if (p < 128) {
        if (bExtended && (m_nLightSelect & kSelectNight) == 0 && p < 127)
            SetNightLight();
        BlendLight(0xFFC8B4, 0xC86464, 0x645A5A, 0x5A4646, w);
    } else {
        if (bExtended && (m_nLightState & 1) == 0 && !PlayLightMovie("NITEDAY", true, bPlayMovie))
            SetDayLight();
        BlendLight(0xFFFFFF, 0xFFC8B4, 0x6E6E6E, 0x645A5A, w);
    }
    m_nBlendWeight = p;
}

void CVistaron::UpdateDuskLight(uint8_t p, bool bPlayMovie)
{
    if ((m_nAreaType & kTypeDayNight) == 0) {
        if (p < 128)
            PlayHostMovie("DAYNITE");
        return;
    }
    const bool bExtended = (m_nAreaType & kTypeExtendedNight) != 0;
    const uint8_t w = uint8_t(2 * p);
    if (p >= 128) {
        if (bExtended && (m_nLightSelect & kSelectDay) == 0 && p > 129)
            SetDayLight();
        BlendLight(0xFFFFFF, 0xC8C8FF, 0x6E6E6E, 0x645A5A, w);
    } else {
        if (bExtended && (m_nLightState & 2) == 0 && !PlayLightMovie("DAYNITE", false, bPlayMovie))
            SetNightLight();
        BlendLight(0xC8C8FF, 0xC86464, 0x645A5A, 0x5A4646, w);
    }
    m_nBlendWeight = p;
}
