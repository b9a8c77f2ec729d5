#pragma once

// Texture pages ("pvrz", resources "mos0000", "mos0001", ...): the pieces
// of V2 animations, mosaics and tile sets are rectangles of these pages.
// At most kTextureCacheSize pages hold a texture at once; the least recently
// drawn page gives its texture up when another one is needed.
//
// Page file, little-endian:
//   offset  size  meaning
//   0       4     u32 length of the unpacked texture
//   4       ..    zlib stream of the texture
// Unpacked texture (only these header fields are read):
//   offset  size  meaning
//   8       4     u32 pixel format: 7 DXT1, 9 DXT3, 11 DXT5
//   24      4     u32 height
//   28      4     u32 width
//   48      4     u32 metadata length
//   52      ..    metadata, then the texel blocks to the end
// A page whose length, stream, header, format or block data do not add up
// is refused and gets no texture.

#include <cstdint>
#include <vector>

#include "resource/Res.h"

constexpr int32_t kTextureCacheSize = 128;
constexpr uint32_t kPvrHeaderSize = 52;
constexpr uint32_t kMaxPageBytes = 64u << 20; // far beyond a 4096 x 4096 DXT5 page
constexpr uint32_t kMaxPageSide = 16384;      // texels per side
constexpr uint32_t kMaxPageNumber = 99999;    // "mos" + five digits fills a name

class CResPVR : public CRes {
public:
    ~CResPVR() override;
    // Any data is accepted here; the page is checked when uploaded.
    bool Parse(void* pData) override;
    void OnRelease() override;

    // Makes the page the most recently used one, uploading it when it has
    // no texture; returns the data (null when the page is missing or
    // damaged). The texture slot is then GetTexture().
    void* GetTexture();
    // Takes the page out of the cache and deletes its texture.
    void FreeTexture();
    int32_t GetTextureSlot() const { return m_nTexture; }

private:
    bool Upload();
    int32_t m_nTexture = 0; // draw-layer texture slot, 0 while not uploaded
};

// Frees the texture of every cached page and empties the cache.
void FreeAllTextures();

// The page resource of a page number, found or created on first request
// (type pvrz, name "mos" and four digits); null past kMaxPageNumber.
CResPVR* GetPVRZResource(uint32_t nPage);

// Unpacks a page file: pixel format, size and the texels (pointing into
// rUnpacked). False for damaged data.
struct CPvrPage {
    int32_t nFormat;        // 7, 9 or 11
    int32_t nWidth;         // texels
    int32_t nHeight;        //
    const uint8_t* pTexels; // inside the unpacked buffer
    int32_t nTexelBytes;    // to the end of the buffer
};
bool UnpackPvrPage(const uint8_t* pData, uint32_t nSize, std::vector<uint8_t>& rUnpacked, CPvrPage& rPage);

// For tests: the cache, least recently used first (null for empty slots),
// and the element count of the page table.
CResPVR* const* GetTextureCache();
uint32_t GetPageTableSize();
// Forgets the page table (the objects belong to the index).
void ClearPageTable();
