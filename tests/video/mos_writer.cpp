#include "video/mos_writer.h"

Bytes WriteMosV1(uint16_t nWidth, uint16_t nHeight, uint16_t nBlockSize, uint16_t nColumns,
                 uint16_t nRows, const std::vector<MosBlock>& blocks)
{
    Bytes out{'M', 'O', 'S', ' ', 'V', '1', ' ', ' '};
    PutU16(out, nWidth);
    PutU16(out, nHeight);
    PutU16(out, nColumns);
    PutU16(out, nRows);
    PutU32(out, nBlockSize);
    PutU32(out, 24);
    for (const MosBlock& b : blocks)
        for (size_t i = 0; i < 256; ++i)
            PutU32(out, i < b.palette.size() ? b.palette[i] : 0);
    uint32_t nOffset = 0;
    for (const MosBlock& b : blocks) {
        PutU32(out, nOffset);
        nOffset += uint32_t(b.pixels.size());
    }
    for (const MosBlock& b : blocks)
        out.insert(out.end(), b.pixels.begin(), b.pixels.end());
    return out;
}

Bytes WriteMosV2(uint32_t nWidth, uint32_t nHeight, const std::vector<MosDataBlock>& blocks)
{
    Bytes out{'M', 'O', 'S', ' ', 'V', '2', ' ', ' '};
    PutU32(out, nWidth);
    PutU32(out, nHeight);
    PutU32(out, uint32_t(blocks.size()));
    PutU32(out, 24);
    for (const MosDataBlock& b : blocks)
        for (uint32_t n : {b.nPage, b.nSourceX, b.nSourceY, b.nWidth, b.nHeight, b.nTargetX, b.nTargetY})
            PutU32(out, n);
    return out;
}

Bytes WriteMosC(const Bytes& inner)
{
    Bytes out = WriteBamC(inner);
    std::memcpy(out.data(), "MOSC", 4);
    return out;
}

Bytes WriteBmp(int32_t nWidth, uint16_t nBits, const std::vector<Bytes>& rows,
               const std::vector<uint32_t>& colors, bool bTopDown)
{
    int32_t nHeight = int32_t(rows.size());
    uint32_t nOffset = 54 + 4 * uint32_t(colors.size());
    Bytes out{'B', 'M'};
    PutU32(out, 0); // file size, not read
    PutU32(out, 0);
    PutU32(out, nOffset);
    PutU32(out, 40);
    PutU32(out, uint32_t(nWidth));
    PutU32(out, uint32_t(bTopDown ? -nHeight : nHeight));
    PutU16(out, 1);
    PutU16(out, nBits);
    for (int i = 0; i < 4; ++i)
        PutU32(out, 0); // compression, image size, resolution
    PutU32(out, uint32_t(colors.size()));
    PutU32(out, 0);
    for (uint32_t c : colors)
        PutU32(out, c);
    for (int32_t i = 0; i < nHeight; ++i) {
        const Bytes& row = rows[size_t(bTopDown ? i : nHeight - 1 - i)];
        out.insert(out.end(), row.begin(), row.end());
        for (size_t n = row.size(); n % 4 != 0; ++n)
            out.push_back(0xEE); // padding: never read as a pixel
    }
    return out;
}

