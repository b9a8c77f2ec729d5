// Wall cut-outs over a layout of arbitrary bytes: an area view binds it,
// takes an area of 1 to 16 blocks each way (the first byte: columns in its
// low nibble, rows in its high one) and cuts the walls for a grid of frame
// rectangles, solid and translucent, plain and mirrored, with and without a
// y shift, into a canvas held in memory (no GL).
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "area/Vistaron.h"
#include "fuzz/memory_canvas.h"
#include "fuzz/resource_scratch_index.h"
#include "resource/GameResources.h"
#include "resource/MappedFile.h"
#include "video/VidMode.h"

namespace {

void Quiet(void*, int, SDL_LogPriority, const char*) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pInput, size_t nSize)
{
    static CVidMode* s_pVidMode = [] {
        SDL_LogSetOutputFunction(Quiet, nullptr);
        g_pfnResourceLog = nullptr;
        OpenScratchIndex();
        StartMemoryCanvas();
        g_pVidMode = new CVidMode;
        return g_pVidMode;
    }();
    (void)s_pVidMode;
    if (nSize < 1 || nSize > 0x4000)
        return 0;
    std::vector<uint8_t> data(pInput + 1, pInput + nSize);
    CResWED layout;
    layout.SetData(data.empty() ? nullptr : data.data(), uint32_t(data.size()), -1, true);
    CVistaron view;
    if (!view.InitTileSets(&layout, 0, 1))
        return 0;
    const int32_t nColumns = (pInput[0] & 15) + 1, nRows = (pInput[0] >> 4) + 1;
    view.SetWorldSize(CSize(640 * nColumns, 480 * nRows));
    static const uint32_t kFlags[] = {0, CVistaron::kCellMirrorX, CVistaron::kCellMirrorY,
                                      CVistaron::kCellMirrorX | CVistaron::kCellMirrorY,
                                      CVistaron::kCellIgnoreBaseLines};
    // Frames of 96 x 128 stepping across the area (and past its edges), and
    // one of the largest cell size at the corner.
    for (int32_t y = -128; y <= 480 * nRows; y += 400) {
        for (int32_t x = -96; x <= 640 * nColumns; x += 560) {
            for (int32_t n = 0; n < 10; ++n) {
                const CRect r = n == 9 ? CRect(x, y, x + 512, y + 512) : CRect(x, y, x + 96, y + 128);
                RewindMemoryCanvas();
                if (!view.SetCellRect(r, 0))
                    return 0;
                view.CutWallsFromCell(x + 48, y + 120, n % 3 == 2 ? -7 : 0, CPoint(48, 120), r, (n & 1) != 0,
                                      kFlags[n % 5]);
            }
        }
    }
    view.Deactivate();
    return 0;
}
