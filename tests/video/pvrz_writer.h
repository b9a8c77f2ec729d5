#pragma once

// Writer of texture-page files for tests: a u32 unpacked length, then the
// zlib stream of a version-3 texture header, metadata and DXT blocks.

#include <cstdint>
#include <vector>

#include <zlib.h>

#include "resource/key_writer.h" // Bytes, PutU32, SetU32

struct PvrPage {
    uint32_t nFormat = 7;     // 7 DXT1, 9 DXT3, 11 DXT5
    uint32_t nWidth = 4;      // texels
    uint32_t nHeight = 4;     //
    uint32_t nMeta = 0;       // metadata bytes after the header
    Bytes blocks;             // texel blocks; empty: the page's size of pattern bytes
};

// The unpacked texture.
inline Bytes WritePvrTexture(const PvrPage& page)
{
    Bytes out(52, 0);
    std::memcpy(out.data(), "PVR\3", 4);
    SetU32(out, 8, page.nFormat);
    SetU32(out, 24, page.nHeight);
    SetU32(out, 28, page.nWidth);
    SetU32(out, 48, page.nMeta);
    out.resize(out.size() + page.nMeta, 0x33);
    Bytes blocks = page.blocks;
    if (blocks.empty()) {
        uint32_t nBlockBytes = page.nFormat == 7 ? 8 : 16;
        blocks.resize(size_t((page.nWidth + 3) / 4) * ((page.nHeight + 3) / 4) * nBlockBytes);
        for (size_t i = 0; i < blocks.size(); ++i)
            blocks[i] = uint8_t(i * 7);
    }
    out.insert(out.end(), blocks.begin(), blocks.end());
    return out;
}

// A page file around an unpacked texture; nLength overrides the stored length.
inline Bytes WritePvrzFile(const Bytes& texture, int64_t nLength = -1)
{
    Bytes out;
    PutU32(out, nLength < 0 ? uint32_t(texture.size()) : uint32_t(nLength));
    uLongf nPacked = compressBound(uLong(texture.size()));
    Bytes packed(nPacked);
    compress2(packed.data(), &nPacked, texture.data(), uLong(texture.size()), 6);
    out.insert(out.end(), packed.begin(), packed.begin() + nPacked);
    return out;
}
