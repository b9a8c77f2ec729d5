#include "video/pvrz_writer.h"

Bytes WritePvrTexture(const PvrPage& page)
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

Bytes WritePvrzFile(const Bytes& texture, int64_t nLength)
{
    Bytes out;
    PutU32(out, nLength < 0 ? uint32_t(texture.size()) : uint32_t(nLength));
    uLongf nPacked = compressBound(uLong(texture.size()));
    Bytes packed(nPacked);
    compress2(packed.data(), &nPacked, texture.data(), uLong(texture.size()), 6);
    out.insert(out.end(), packed.begin(), packed.begin() + nPacked);
    return out;
}

