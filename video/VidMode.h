#pragma once

// The video-mode object: the one object that holds the window, the view's
// light colour, the colour corrections and the channel layout of 32-bit
// pixels. Only what the image model reads lives here so far; the window, the
// pointer, the fade and the screenshots join it with the GL side.

#include <cstdint>

#include "foundation/Geometry.h"

class CParticle;

class CVidMode {
public:
    CVidMode() = default;

    // Gamma and brightness correction of a colour word (red in the low byte);
    // the alpha byte comes back 0.
    uint32_t ApplyColorCorrection(uint32_t rgbColor) const;
    // A colour word as a 32-bit pixel: each channel at its shift.
    uint32_t ConvertColor(uint32_t rgbColor) const;
    // Packs three channels at the pixel shifts (no alpha).
    uint32_t PackPixel(uint32_t nRed, uint32_t nGreen, uint32_t nBlue) const
    {
        return nRed << m_nRedShift | nGreen << m_nGreenShift | nBlue << m_nBlueShift;
    }
    // The largest frame the cell drawing accepts.
    static CSize GetMaxCellSize() { return CSize(512, 512); }
    // Cuts a line to the rectangle, all four of whose edges count as inside;
    // false when nothing of it is left.
    static bool ClipLine(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2, const CRect& r);
    // Draws one particle at a screen offset, clipped to the drawing area.
    int32_t DrawParticle(const CParticle& particle, const CPoint& ptOrigin, int32_t nStyle,
                         int32_t nSize);

    uint32_t m_rgbLightColor = 0xFFFFFF;  // view light colour, red in the low byte
    uint8_t m_nGammaCorrection = 0;       // 0..5, "Gamma Correction"
    uint8_t m_nBrightnessCorrection = 0;  // 0..40, "Brightness Correction"
    int32_t m_nRedShift = 0;              // bit position of red in a 32-bit pixel
    int32_t m_nGreenShift = 8;            // bit position of green
    int32_t m_nBlueShift = 16;            // bit position of blue
    CRect m_rDraw;                        // drawing area of the view, in UI units
};

// The application's video mode; null until one is made current. Code that
// converts colours without one uses the values of a new CVidMode.
extern CVidMode* g_pVidMode;
// The video mode to convert colours with: g_pVidMode, or the defaults.
const CVidMode& GetPixelVidMode();

// The application's frame counter (one step per timer update), which paces
// pulsing colour effects. The application points this at its counter; while
// it is null the counter reads 0.
extern const uint32_t* g_pnFrameCounter;
inline uint32_t GetFrameCounter() { return g_pnFrameCounter != nullptr ? *g_pnFrameCounter : 0; }
