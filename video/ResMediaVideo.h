#pragma once

// Resource classes of the image formats that the video layer reads: bitmaps
// ("bmp") and mosaics ("mos"). Each object carries the parsed form of its
// data (CBmpData, CMosData), so drawing objects find it by a cast of the
// resource. Tile sets are in video/TileSet.h, texture pages in
// video/ResPVR.h.

#include <cstdint>

#include "foundation/Geometry.h"
#include "resource/Res.h"
#include "video/MosData.h"

class CResBitmap : public CRes, public CBmpData {
public:
    bool Parse(void* pData) override;
    void OnRelease() override;

    // The not-parsed answers are -1, -1 and (0, 0).
    int32_t GetBitCount() const { return IsBitmapParsed() ? CBmpData::GetBitCount() : -1; }
    // Colours of a 4- or 8-bit bitmap's table (0 colours used means all);
    // -1 for the other depths.
    int32_t GetColorCount() const { return CBmpData::GetBitCount() <= 8 && IsBitmapParsed() ? CBmpData::GetColorCount() : -1; }
    void GetImageDimensions(CSize& size) const { size = CSize(CBmpData::GetWidth(), CBmpData::GetHeight()); }
    // Length of one stored row in 4-byte words.
    uint32_t GetRowWords() const { return GetStride() / 4; }
    bool IsBitmapParsed() const { return CBmpData::IsParsed(); }

    // Forgets the parsed form but keeps the data, so that the next
    // DemandBitmap parses the bytes again (they may have been rewritten in
    // place, as the saved-game preview pictures are).
    void ClearParsed() { ReleaseBitmap(); }
    // Demands the data and parses it again when ClearParsed dropped the
    // parsed form; null when there is no acceptable bitmap.
    const CBmpData* DemandBitmap();
};

class CResMosaic : public CRes, public CMosData {
public:
    ~CResMosaic() override;
    // Parses V1 or V2 (packed or not); a V1 mosaic is converted into one
    // linear-filtered texture at once when the draw layer is running.
    bool Parse(void* pData) override;
    void OnRelease() override;

    // The V1 texture slot, made now when the mosaic was parsed before the
    // draw layer started; 0 for V2, when not parsed, or when no slot is free.
    int32_t GetTexture();
    // A V1 block's pixels (null past the blocks).
    const uint8_t* GetBlockData(uint32_t nBlock) const { return GetBlockPixels(nBlock); }

private:
    void BuildTexture();
    void FreeTexture();

    int32_t m_nTexture = 0; // draw-layer texture slot of a V1 mosaic, 0 when none
};

// The classes of this file and of tile sets for their types (bmp, mos,
// tis); null for any other type.
CRes* CreateImageResObject(int32_t nType);

// True once the draw layer has been started (textures can be made).
bool IsDrawLayerRunning();
