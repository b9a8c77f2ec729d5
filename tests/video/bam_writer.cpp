#include "video/bam_writer.h"

void PutFrameHead(Bytes& out, uint16_t nWidth, uint16_t nHeight, int16_t nCenterX, int16_t nCenterY)
{
    PutU16(out, nWidth);
    PutU16(out, nHeight);
    PutU16(out, uint16_t(nCenterX));
    PutU16(out, uint16_t(nCenterY));
}

void PokeU16(Bytes& out, size_t nAt, uint32_t n)
{
    out[nAt] = uint8_t(n);
    out[nAt + 1] = uint8_t(n >> 8);
}

Bytes EncodeRle(const Bytes& pixels, uint8_t nTransparent)
{
    Bytes out;
    for (size_t i = 0; i < pixels.size();) {
        if (pixels[i] != nTransparent) {
            out.push_back(pixels[i++]);
            continue;
        }
        size_t n = 1;
        while (i + n < pixels.size() && pixels[i + n] == nTransparent && n < 256)
            ++n;
        out.push_back(nTransparent);
        out.push_back(uint8_t(n - 1));
        i += n;
    }
    return out;
}

Bytes WriteBamV1(const BamV1& bam)
{
    Bytes out{'B', 'A', 'M', ' ', 'V', '1', ' ', ' '};
    PutU16(out, uint32_t(bam.frames.size()));
    out.push_back(bam.nSequenceCount == 0xFF ? uint8_t(bam.sequences.size()) : bam.nSequenceCount);
    out.push_back(bam.nTransparent);
    uint32_t nFrames = 24;
    uint32_t nPalette = nFrames + 12 * uint32_t(bam.frames.size()) + 4 * uint32_t(bam.sequences.size());
    uint32_t nLookup = nPalette + 1024;
    uint32_t nData = nLookup + 2 * uint32_t(bam.lookup.size());
    PutU32(out, nFrames);
    PutU32(out, nPalette);
    PutU32(out, nLookup);
    for (const BamFrame& f : bam.frames) {
        PutFrameHead(out, f.nWidth, f.nHeight, f.nCenterX, f.nCenterY);
        PutU32(out, nData | (f.bRaw ? 0x80000000u : 0));
        nData += uint32_t(f.data.size());
    }
    for (const BamSequence& s : bam.sequences) {
        PutU16(out, uint16_t(s.nFrames));
        PutU16(out, s.nFirst);
    }
    for (uint32_t c : bam.palette)
        PutU32(out, c);
    for (uint16_t n : bam.lookup)
        PutU16(out, n);
    for (const BamFrame& f : bam.frames)
        out.insert(out.end(), f.data.begin(), f.data.end());
    return out;
}

Bytes WriteBamV2(const BamV2& bam)
{
    Bytes out{'B', 'A', 'M', ' ', 'V', '2', ' ', ' '};
    uint32_t nFrames = 32;
    uint32_t nSequences = nFrames + 12 * uint32_t(bam.frames.size());
    uint32_t nBlocks = nSequences + 4 * uint32_t(bam.sequences.size());
    PutU32(out, uint32_t(bam.frames.size()));
    PutU32(out, bam.nSequenceCount == 0xFFFFFFFF ? uint32_t(bam.sequences.size()) : bam.nSequenceCount);
    PutU32(out, uint32_t(bam.blocks.size()));
    PutU32(out, nFrames);
    PutU32(out, nSequences);
    PutU32(out, nBlocks);
    for (const BamV2Frame& f : bam.frames) {
        PutFrameHead(out, f.nWidth, f.nHeight, f.nCenterX, f.nCenterY);
        PutU16(out, f.nFirstBlock);
        PutU16(out, f.nBlocks);
    }
    for (const BamSequence& s : bam.sequences) {
        PutU16(out, uint16_t(s.nFrames));
        PutU16(out, s.nFirst);
    }
    for (const BamBlock& b : bam.blocks)
        for (uint32_t n : {b.nPage, b.nSourceX, b.nSourceY, b.nWidth, b.nHeight, b.nTargetX, b.nTargetY})
            PutU32(out, n);
    return out;
}

Bytes WriteBamC(const Bytes& inner)
{
    Bytes out{'B', 'A', 'M', 'C', 'V', '1', ' ', ' '};
    PutU32(out, uint32_t(inner.size()));
    uLongf nPacked = compressBound(uLong(inner.size()));
    Bytes packed(nPacked);
    compress2(packed.data(), &nPacked, inner.data(), uLong(inner.size()), 9);
    out.insert(out.end(), packed.begin(), packed.begin() + nPacked);
    return out;
}

