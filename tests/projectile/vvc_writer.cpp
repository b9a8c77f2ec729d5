#include "projectile/vvc_writer.h"

#include <cstring>

#include "video/bam_writer.h"

namespace vvc_writer {

void PutName(Bytes& b, size_t nAt, const std::string& s)
{
    for (size_t i = 0; i < 8; i++)
        b[nAt + i] = i < s.size() ? uint8_t(s[i]) : 0;
}


Bytes Write(const Vvc& v)
{
    Bytes b(0x9C, 0);
    memcpy(b.data(), "VVC V1.0", 8);
    PutName(b, 0x08, v.animation);
    PutName(b, 0x10, v.secondAnimation);
    SetU32(b, 0x18, v.dwDisplayFlags);
    SetU32(b, 0x20, v.dwBehaviour);
    SetU32(b, 0x28, uint32_t(v.nOffsetX));
    SetU32(b, 0x2C, uint32_t(v.nOffsetY));
    SetU32(b, 0x30, v.dwOffsetFlags);
    SetU32(b, 0x34, uint32_t(v.nFrameRate));
    SetU32(b, 0x38, uint32_t(v.nDirections));
    SetU32(b, 0x3C, uint32_t(v.nDirection));
    SetU32(b, 0x40, v.dwDirectionRule);
    PutName(b, 0x44, v.paletteBitmap);
    SetU32(b, 0x4C, uint32_t(v.nHeight));
    SetU32(b, 0x50, uint32_t(v.nWidth));
    SetU32(b, 0x54, uint32_t(v.nDrawHeight));
    SetU32(b, 0x58, uint32_t(v.nGrey));
    SetU32(b, 0x5C, uint32_t(v.nDuration));
    SetU32(b, 0x68, uint32_t(v.nFirstCycle));
    SetU32(b, 0x6C, uint32_t(v.nSecondCycle));
    SetU32(b, 0x70, uint32_t(v.nStartCycle));
    PutName(b, 0x78, v.startSound);
    PutName(b, 0x80, v.runningSound);
    PutName(b, 0x88, v.thirdAnimation);
    SetU32(b, 0x90, uint32_t(v.nEndCycle));
    PutName(b, 0x94, v.endSound);
    return b;
}

Bytes Animation(int nSequences, int nFrames, uint16_t w, uint16_t h)
{
    BamV1 bam;
    bam.palette[0] = 0x00FF00;
    for (int n = 1; n < 256; n++)
        bam.palette[n] = 0x101010u * uint32_t(n % 16) + 0x400000u;
    for (int s = 0; s < nSequences; s++) {
        bam.sequences.push_back(BamSequence{int16_t(nFrames), uint16_t(s * nFrames)});
        for (int f = 0; f < nFrames; f++) {
            const uint8_t nEntry = uint8_t(1 + (s * nFrames + f) % 200);
            bam.frames.push_back(BamFrame{w, h, int16_t(w / 2), int16_t(h - 1), true, Bytes(size_t(w) * h, nEntry)});
            bam.lookup.push_back(uint16_t(s * nFrames + f));
        }
    }
    return WriteBamV1(bam);
}

}  // namespace vvc_writer
