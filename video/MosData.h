#pragma once

// Parsed forms of the mosaic (large backgrounds, panels, maps) and bitmap
// resources. Both keep pointers into the resource's bytes, which must stay
// loaded while parsed; every offset, count and size is checked against the
// data when parsing, so the accessors never read outside it.
//
// Mosaic V1 (all fields little-endian):
//
//   offset  size  meaning
//   0       4     "MOS "
//   4       4     "V1  "
//   8       2     width in pixels
//   10      2     height in pixels
//   12      2     columns of blocks
//   14      2     rows of blocks
//   16      4     block size in pixels (low 16 bits)
//   20      4     offset of the block palettes
//   pal     ..    columns * rows palettes of 256 x (blue, green, red, unused)
//   ..      ..    columns * rows u32 block offsets, relative to the block data
//   ..      ..    block data: one palette index per pixel, rows top to bottom
//
// Mosaic V2:
//
//   offset  size  meaning
//   0       4     "MOS "
//   4       4     "V2  "
//   8       4     width in pixels
//   12      4     height in pixels
//   16      4     number of data blocks
//   20      4     offset of the data blocks (28 bytes each: page, source x,
//                 source y, width, height, target x, target y)
//
// Either may come packed: fourth byte 'C', u32 unpacked length at 8, zlib
// stream from 12.
//
// A mosaic of zero width or height is refused. V1 block (c, r) covers the
// pixels from (c, r) x block size up to the image's edge; pixels that no
// block covers stay transparent.
//
// Bitmap:
//
//   offset  size  meaning
//   0       2     "BM"
//   10      4     offset of the pixel data
//   18      4     i32 width
//   22      4     i32 height (negative: rows stored top-down)
//   28      2     bits per pixel (4, 8, 24, 32)
//   46      4     colours used (0: all 2^bits)
//   54      ..    4- and 8-bit: colour table of (blue, green, red, unused)
//   data    ..    rows bottom-up, each padded to a multiple of 4 bytes

#include <cstdint>
#include <vector>

#include "video/CellData.h"

constexpr uint32_t MOS_KEY_COLOR = 0x00FF00; // pure green: index 0 of a block is transparent

class CMosData {
public:
    CMosData() = default;
    CMosData(const CMosData&) = delete;
    CMosData& operator=(const CMosData&) = delete;

    // False, with nothing kept, when the data is refused.
    bool ParseMosaic(const uint8_t* pData, uint32_t nSize);
    void ReleaseMosaic();

    bool IsParsed() const { return m_nVersion != 0; }
    int32_t GetVersion() const { return m_nVersion; } // 1 or 2; 0 when not parsed
    uint32_t GetWidth() const { return m_nWidth; }
    uint32_t GetHeight() const { return m_nHeight; }
    // V1 blocks.
    uint32_t GetColumns() const { return m_nColumns; }
    uint32_t GetRows() const { return m_nRows; }
    uint32_t GetBlockSize() const { return m_nBlockSize; }
    // The pixel size of V1 block (column, row); (0, 0) past the image.
    uint32_t GetBlockWidth(uint32_t nColumn) const;
    uint32_t GetBlockHeight(uint32_t nRow) const;
    // A block's 256 palette entries and its pixels; null when out of range.
    const uint8_t* GetBlockPalette(uint32_t nBlock) const;
    const uint8_t* GetBlockPixels(uint32_t nBlock) const;
    // V2 data blocks.
    uint32_t GetDataBlockCount() const { return m_nDataBlocks; }
    const CCellBlock* GetDataBlock(uint32_t n) const;

    // Converts V1 into width x height 32-bit pixels (channels at the video
    // mode's shifts, alpha 255; a transparent index 0 gives 0). False for V2
    // or when not parsed.
    bool ConvertToPixels(std::vector<uint32_t>& pixels) const;

private:
    bool ParseV1();
    bool ParseV2();
    bool Fits(uint64_t nOffset, uint64_t nLength) const { return nOffset <= m_nSize && nLength <= m_nSize - nOffset; }

    std::vector<uint8_t> m_unpacked;     // unpacked copy of a packed container
    const uint8_t* m_pData = nullptr;    // the bytes being read
    uint32_t m_nSize = 0;                // their number
    int32_t m_nVersion = 0;              // 1, 2, or 0 when not parsed
    uint32_t m_nWidth = 0;               // pixels
    uint32_t m_nHeight = 0;              // pixels
    uint32_t m_nColumns = 0;             // V1 block columns
    uint32_t m_nRows = 0;                // V1 block rows
    uint32_t m_nBlockSize = 0;           // V1 block edge in pixels
    const uint8_t* m_pPalettes = nullptr; // V1 block palettes
    const uint8_t* m_pOffsets = nullptr; // V1 block offsets (u32, may be unaligned)
    const uint8_t* m_pBlockData = nullptr; // V1 start of the block data
    uint32_t m_nDataBlocks = 0;          // V2 data block count
    const uint8_t* m_pDataBlocks = nullptr; // V2 data blocks (may be unaligned)
};

class CBmpData {
public:
    // False, with nothing kept, when the data is refused.
    bool ParseBitmap(const uint8_t* pData, uint32_t nSize);
    void ReleaseBitmap() { *this = CBmpData(); }

    bool IsParsed() const { return m_pPixels != nullptr; }
    int32_t GetWidth() const { return m_nWidth; }
    int32_t GetHeight() const { return m_nHeight; }
    uint16_t GetBitCount() const { return m_nBitCount; }
    int32_t GetColorCount() const { return m_nColors; }
    const uint8_t* GetColorTable() const { return m_pColors; } // null above 8 bits
    // Bytes per stored row, padding included.
    uint32_t GetStride() const { return m_nStride; }
    // Padding bytes at the end of each row.
    uint32_t GetRowPadding() const;
    // The stored rows in bottom-up order (the first is the bottom row).
    // A top-down bitmap is not flipped: use GetRow for image order.
    const uint8_t* GetPixelData() const { return m_pPixels; }
    bool IsTopDown() const { return m_bTopDown; }
    // Row y of the picture, 0 the top; null out of range.
    const uint8_t* GetRow(int32_t y) const;
    // The palette index at (x, y) of a 4- or 8-bit bitmap; 0 otherwise.
    uint8_t GetPixelValue(int32_t x, int32_t y) const;
    // The colour at (x, y) as blue, green, red in the low three bytes
    // (4/8-bit: its colour-table entry). False for 32-bit or out of range.
    bool GetPixelColor(uint32_t& nColor, int32_t x, int32_t y) const;
    // The colours of pixels 0..nCount-1 of row y as GetPixelColor gives
    // them, the row found once; returns how many were readable (those
    // first, the rest left alone).
    int32_t GetRowColors(uint32_t* pColors, int32_t nCount, int32_t y) const;

private:
    uint32_t ColorInRow(const uint8_t* pRow, int32_t x) const;
    const uint8_t* m_pPixels = nullptr;  // first stored row
    const uint8_t* m_pColors = nullptr;  // colour table
    int32_t m_nWidth = 0;                // pixels
    int32_t m_nHeight = 0;               // pixels (positive)
    int32_t m_nColors = 0;               // entries of the colour table
    uint32_t m_nStride = 0;              // bytes per stored row
    uint16_t m_nBitCount = 0;            // 4, 8, 24 or 32
    bool m_bTopDown = false;             // rows stored top row first
};
