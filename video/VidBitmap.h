#pragma once

// Bitmap and tile pixels converted into the 32-bit pixels of a scratch area:
// red, green and blue at the video mode's shifts, alpha in bits 24-31.
//
// Each conversion writes nWidth x nHeight pixels. Source rows are nWidth
// pixels followed by nPadding bytes; destination rows are nPitch bytes apart,
// and a negative pitch walks the destination upwards (bitmaps are stored
// bottom row first). Each returns 1, except ConvertTile on an odd width.
//
// Key colour: with VID_FLAG_TRANSPARENT, a pure green true-colour pixel
// (red 0, green 255, blue 0) is not drawn, and with VID_FLAG_SHADOW as well a
// black one darkens the destination to half at alpha 128.

#include <cstdint>

#include "foundation/CString.h"
#include "foundation/Geometry.h"
#include "resource/Res.h"
#include "video/VidImage.h"

class CBmpData;

// Draw flag of the bitmap decoding: a one-pixel border of copied edge pixels
// around the picture.
constexpr uint32_t VID_FLAG_BITMAP_BORDER = 0x4000;

// 8-bit pixels: the image's palette is set to the bitmap's colour table and
// realized into the draw palette, then each pixel is looked up.
int32_t ConvertBitmap8(CVidImage& image, uint32_t* pDest, int32_t nPitch, const uint8_t* pSource, int32_t nWidth,
                       int32_t nHeight, int32_t nPadding, uint32_t dwFlags, const uint8_t* pColorTable,
                       int32_t nColors);
// 32-bit pixels (blue, green, red, alpha), copied with their alpha.
int32_t ConvertBitmap32(CVidImage& image, uint32_t* pDest, int32_t nPitch, const uint8_t* pSource, int32_t nWidth,
                        int32_t nHeight, int32_t nPadding, uint32_t dwFlags);
// 24-bit pixels without colour effects.
int32_t ConvertBitmap24(CVidImage& image, uint32_t* pDest, int32_t nPitch, const uint8_t* pSource, int32_t nWidth,
                        int32_t nHeight, int32_t nPadding, uint32_t dwFlags);
// 24-bit pixels with grey, tint, whiten and brighten.
int32_t ConvertBitmap24Shaded(CVidImage& image, uint32_t* pDest, int32_t nPitch, const uint8_t* pSource,
                              int32_t nWidth, int32_t nHeight, int32_t nPadding, uint32_t dwFlags);
// Palette-indexed tile pixels through the realized draw palette; an entry
// whose colour is pure green becomes 0. Refuses odd widths (returns 0).
int32_t ConvertTile(CVidImage& image, uint32_t* pDest, int32_t nPitch, const uint8_t* pSource, int32_t nWidth,
                    int32_t nHeight, int32_t nPadding, uint32_t dwFlags);

// Converts a whole bitmap into pArea (nPitch bytes per row), a scratch area
// of the bitmap's size, or one pixel larger on each side with
// VID_FLAG_BITMAP_BORDER, whose border is then filled from the nearest edge
// pixel. The conversion is chosen by depth; 4-bit bitmaps leave the area
// untouched. False when the bitmap is not parsed or is 4-bit.
bool DecodeBitmap(CVidImage& image, const CBmpData& bitmap, uint32_t* pArea, int32_t nPitch, uint32_t dwFlags);

// An image drawn from a bitmap resource, whose pixels are also read one by
// one (search, height and light maps, gradients, portraits).
class CVidBitmap : public CVidImage {
public:
    CVidBitmap() = default;
    explicit CVidBitmap(const CResRef& resRef, uint16_t nBitCount = 8);
    ~CVidBitmap() { m_cResBitmap.SetResRef(CResRef()); }

    void SetResRef(const CResRef& resRef) { m_cResBitmap.SetResRef(resRef); }
    // Puts a resource object into the link; the linked name stays.
    void SetRes(CRes* pRes) { m_cResBitmap.m_pRes = pRes; }
    // The resource's bits per pixel; 0 when it cannot be had.
    uint16_t GetBitCount() const;
    bool GetImageDimensions(CSize& size) const;
    bool GetPixelColor(uint32_t& nColor, int32_t x, int32_t y) const;
    // The palette index of a pixel; only for 4- and 8-bit bitmaps.
    bool GetPixelValue(uint8_t& nValue, int32_t x, int32_t y) const;
    uint8_t GetPixelValue(int32_t x, int32_t y) const;

    // The parsed bitmap, demanded; null when there is none.
    const CBmpData* GetBmpData() const;

    // ---- GL drawing (VidBitmapDraw.cpp) ----
    // Converts the bitmap into a linear scratch area of its size (one pixel
    // larger each side with VID_FLAG_BITMAP_BORDER); false without a
    // resource or for a picture that does not fit a scratch texture.
    bool PrepareTexture(uint32_t dwFlags);
    // Draws the prepared area at (x, y) with a size, clipped; with flag 1
    // blended by source alpha, with 0x8000 stretched onto the clip.
    void RenderPrepared(int32_t x, int32_t y, CSize size, const CRect& rClip, uint32_t dwFlags);
    bool Render(int32_t x, int32_t y, const CRect& rClip, uint32_t dwFlags);
    // Stretches the whole picture onto rDest, clipped.
    bool RenderDirect(const CRect& rDest, const CRect& rClip, uint32_t dwFlags);
    // ---- end of GL drawing ----

    CResHelper<RES_TYPE_BMP> m_cResBitmap; // link to the bitmap resource
    uint16_t m_nBitCount = 8;              // depth, set by the drawing from the resource
    CString m_sName;                       // empty at construction
};
