#pragma once

// Animation resources ("bam", type 1000): parsing and frame decoding.
//
// All fields little-endian; offsets from the start of the (decompressed) data.
//
// V1 header (24 bytes)
//   offset size field
//   0      4    "BAM "
//   4      4    "V1  "
//   8      2    u16 frame count
//   10     1    u8 sequence count (0 means 256)
//   11     1    u8 transparent index: never drawn, repeated by the run-length code
//   12     4    u32 offset of the frame entries
//   16     4    u32 offset of the palette (256 entries: blue, green, red, alpha)
//   20     4    u32 offset of the frame lookup table (u16 frame indexes, 0xFFFF none)
// V1 frame entry (12 bytes, one per frame)
//   0 u16 width, 2 u16 height, 4 i16 centre x, 6 i16 centre y,
//   8 u32 bits 0-30 offset of the pixel data; bit 31 set = raw, clear = run-length
// V1 sequence entry (4 bytes, directly after the last frame entry)
//   0 i16 frame count, 2 u16 first element in the lookup table
// V1 pixels: one palette index per pixel, rows top to bottom. Run-length: a
// byte equal to the transparent index is followed by a count n, and the two
// stand for n + 1 transparent pixels; runs may cross rows.
//
// V2 header (32 bytes)
//   0 "BAM ", 4 "V2  ", 8 u32 frame count, 12 u32 sequence count (low 16 bits;
//   0 means 256), 16 u32 data block count, 20 u32 offset of the frame entries,
//   24 u32 offset of the sequence entries, 28 u32 offset of the data blocks
// V2 frame entry (12 bytes): u16 width, u16 height, i16 centre x, i16 centre
//   y, u16 first data block, u16 data block count
// V2 sequence entry (4 bytes): i16 frame count, u16 first frame entry
// V2 data block (28 bytes): u32 texture page, source x, source y, width,
//   height, target x, target y (a rectangle of page "mos%04d" placed in the frame)
//
// Compressed container: bytes 0-3 "BAMC" (only the 'C' is tested), 4-7 a
// version (not read), 8-11 u32 uncompressed length, 12.. a zlib stream of a
// whole V1 or V2 resource.
//
// Damaged data: every offset, count and lookup is checked against the data
// at parse time. A header, table or palette that does not fit refuses the
// whole animation; a frame whose pixels or blocks do not fit, a lookup
// element past the table or naming a frame that does not exist, and a
// sequence or frame past its table yield no frame, so only that frame is
// skipped. Decoding then reads only bytes that were checked.

#include <cstdint>
#include <vector>

#include "foundation/Geometry.h"

#pragma pack(push, 1)
struct CCellHeaderV1 {
    char szSignature[4];      // "BAM "
    char szVersion[4];        // "V1  "
    uint16_t nFrames;         // frame count
    uint8_t nSequences;       // sequence count, 0 means 256
    uint8_t nTransparent;     // transparent palette index
    uint32_t nFramesOffset;   // offset of the frame entries
    uint32_t nPaletteOffset;  // offset of the palette
    uint32_t nLookupOffset;   // offset of the frame lookup table
};

struct CCellHeaderV2 {
    char szSignature[4];      // "BAM "
    char szVersion[4];        // "V2  "
    uint32_t nFrames;         // frame count
    uint32_t nSequences;      // sequence count (low 16 bits), 0 means 256
    uint32_t nBlocks;         // data block count
    uint32_t nFramesOffset;   // offset of the frame entries
    uint32_t nSequencesOffset; // offset of the sequence entries
    uint32_t nBlocksOffset;   // offset of the data blocks
};

// One frame; V1 and V2 share the first 8 bytes.
struct CCellFrameEntry {
    uint16_t nWidth;   // pixels
    uint16_t nHeight;  // pixels
    int16_t nCenterX;  // anchor: drawn at the point minus the centre
    int16_t nCenterY;
    uint32_t nData;    // V1: data offset | 0x80000000 when raw; V2: first block | count << 16

    uint32_t GetDataOffset() const { return nData & 0x7FFFFFFF; }
    bool IsRaw() const { return (nData & 0x80000000) != 0; }
    uint32_t GetFirstBlock() const { return nData & 0xFFFF; }
    uint32_t GetBlockCount() const { return nData >> 16; }
};

struct CCellSequence {
    int16_t nFrames;   // frames in the sequence
    uint16_t nFirst;   // V1: first lookup element; V2: first frame entry
};

struct CCellBlock {
    uint32_t nPage;    // texture page number
    uint32_t nSourceX; // rectangle on the page
    uint32_t nSourceY;
    uint32_t nWidth;
    uint32_t nHeight;
    uint32_t nTargetX; // place within the frame
    uint32_t nTargetY;
};
#pragma pack(pop)
static_assert(sizeof(CCellHeaderV1) == 24 && sizeof(CCellHeaderV2) == 32, "header sizes of the file format");
static_assert(sizeof(CCellFrameEntry) == 12 && sizeof(CCellSequence) == 4 && sizeof(CCellBlock) == 28,
              "record sizes of the file format");

// Draw flags read by the decoder.
enum : uint32_t {
    CELL_FLAG_WRITE_TRANSPARENT = 0x100, // transparent pixels overwrite with 0
    CELL_FLAG_BORDER = 0x4000,           // one-pixel border copied around the frame
};

// The parsed form of an animation resource. The animation resource class
// keeps one, parsing its data on demand and releasing it with the data.
class CCellData {
public:
    CCellData() = default;
    CCellData(const CCellData&) = delete;
    CCellData& operator=(const CCellData&) = delete;

    // Parses the resource's bytes (which must stay loaded while parsed);
    // a compressed container is unpacked into a copy of our own. False, with
    // nothing kept, when the data is refused.
    bool ParseCell(const uint8_t* pData, uint32_t nSize);
    // Forgets everything kept, frees the unpacked copy.
    void ReleaseCell();

    bool IsCellParsed() const { return m_pHeader != nullptr || m_pHeaderV2 != nullptr; }
    const CCellHeaderV1* GetHeader() const { return m_pHeader; }
    const CCellHeaderV2* GetHeaderV2() const { return m_pHeaderV2; }
    // The frame of a sequence: V1 through the lookup table, V2 directly.
    // Null for no frame, or one that is not within the data.
    const CCellFrameEntry* GetFrameEntry(uint16_t nSequence, uint16_t nFrame) const;
    // True for a V1 run-length frame.
    bool IsFrameRle(const CCellFrameEntry* pFrame) const { return pFrame != nullptr && !pFrame->IsRaw(); }
    // The V1 pixel data of a frame; null when not parsed or for no frame.
    const uint8_t* GetFrameData(const CCellFrameEntry* pFrame) const;
    // The stored sequence count: V1 its byte, V2 its u32.
    uint32_t GetSequenceCount() const;
    // The sequence table and the V1 palette (null for V2).
    const CCellSequence* GetSequences() const { return m_pSequences; }
    const uint8_t* GetPalette() const { return m_pPalette; }
    const CCellBlock* GetBlocks() const { return m_pBlocks; }
    uint8_t GetTransparentIndex() const { return m_pHeader != nullptr ? m_pHeader->nTransparent : 0; }

private:
    bool ParseV1();
    bool ParseV2();
    bool FitsV1Frame(const CCellFrameEntry& frame) const;
    bool Fits(uint64_t nOffset, uint64_t nLength) const { return nOffset <= m_nSize && nLength <= m_nSize - nOffset; }

    std::vector<uint8_t> m_decompressed;       // the unpacked copy of a compressed container
    const uint8_t* m_pData = nullptr;          // the bytes being read
    uint32_t m_nSize = 0;                      // their number
    const CCellHeaderV1* m_pHeader = nullptr;  // V1 header, or null
    const CCellHeaderV2* m_pHeaderV2 = nullptr; // V2 header, or null
    const CCellBlock* m_pBlocks = nullptr;     // V2 data blocks
    const CCellFrameEntry* m_pFrames = nullptr; // frame entries
    const CCellSequence* m_pSequences = nullptr; // sequence entries
    const uint8_t* m_pFrameLookup = nullptr;   // V1 lookup table of u16 (may be unaligned)
    const uint8_t* m_pPalette = nullptr;       // V1 palette
    uint32_t m_nFrames = 0;                    // frame entries present
    uint32_t m_nSequences = 0;                 // sequence entries present (the effective count)
    uint32_t m_nLookup = 0;                    // lookup elements within the data
    std::vector<uint8_t> m_frameFits;          // per frame: its pixels or blocks lie within the data
};

// The number of sequences a stored count stands for: its low 16 bits, 256
// when they are 0.
inline uint32_t GetEffectiveSequenceCount(uint32_t nStored)
{
    return (nStored & 0xFFFF) == 0 ? 256 : (nStored & 0xFFFF);
}

// Decodes a V1 frame of the animation into 32-bit pixels (row pitch nPitch
// bytes) with its top-left corner at ptDest, clipped to rClip (buffer
// coordinates), through pPalette (the realized draw palette). Mask mode
// changes only the alpha of the destination. ptOffset is (0, 0) for every
// caller. False when nothing is visible.
bool DecodeCellFrame(const CCellData& cell, const CCellFrameEntry* pFrame, uint32_t* pPixels, int32_t nPitch,
                     CPoint ptDest, const CRect& rClip, uint32_t dwFlags, CPoint ptOffset, bool bMask,
                     const uint32_t* pPalette);
