// Animation resources from arbitrary bytes: parse, then look up and decode
// every frame of every sequence (normal, transparent-writing, bordered and
// mask modes) into a buffer with a margin for the border.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "video/CellData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize > (1u << 20))
        return 0;
    CCellData cell;
    if (!cell.ParseCell(pData, uint32_t(nSize)))
        return 0;
    uint32_t nSequences = GetEffectiveSequenceCount(cell.GetSequenceCount());
    uint32_t palette[256];
    for (uint32_t i = 0; i < 256; ++i)
        palette[i] = i * 0x01010101u;
    std::vector<uint32_t> buffer;
    int nDecoded = 0;
    for (uint32_t s = 0; s < nSequences && nDecoded < 64; ++s) {
        int32_t nFrames = cell.GetSequences()[s].nFrames;
        for (int32_t f = -1; f <= nFrames && f < 64 && nDecoded < 64; ++f) {
            const CCellFrameEntry* pFrame = cell.GetFrameEntry(uint16_t(s), uint16_t(f));
            if (pFrame == nullptr || cell.GetHeader() == nullptr)
                continue;
            // Frames beyond 512 are clipped to a 512 x 512 window, as drawing does.
            int32_t w = std::min<int32_t>(pFrame->nWidth, 512), h = std::min<int32_t>(pFrame->nHeight, 512);
            int32_t nStride = w + 2;
            buffer.assign(size_t(nStride) * (h + 2), 0x80808080u);
            static const uint32_t flags[] = {0, CELL_FLAG_WRITE_TRANSPARENT, CELL_FLAG_BORDER | CELL_FLAG_WRITE_TRANSPARENT};
            for (uint32_t dwFlags : flags)
                DecodeCellFrame(cell, pFrame, buffer.data(), nStride * 4, CPoint(0, 0), CRect(0, 0, w, h), dwFlags,
                                CPoint(0, 0), false, palette);
            DecodeCellFrame(cell, pFrame, buffer.data(), nStride * 4, CPoint(1, 1), CRect(1, 1, w + 1, h + 1), 0,
                            CPoint(0, 0), true, palette);
            ++nDecoded;
        }
    }
    return 0;
}
