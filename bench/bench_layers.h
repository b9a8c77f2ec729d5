#pragma once

// What the layered-animation benchmarks share: an animation file of
// frames that differ per frame, and an area view of one tile on the draw
// layer, into which the animations and their bare-cell peers draw.

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "area/Vistaron.h"
#include "area/wed_writer.h"
#include "bench/bench_gl.h"
#include "resource/GameResources.h"
#include "video/VidMode.h"
#include "video/bam_writer.h"

namespace bench {

// Into the installation's override folder: nCycles cycles of nFrames frames
// of w x h, a different palette entry per frame (from nIndex), centred at
// their middle.
inline void WriteLayerBam(const std::string& strName, int nCycles, int nFrames, uint16_t w, uint16_t h,
                          uint8_t nIndex)
{
    BamV1 bam;
    bam.palette[0] = 0x00FF00;
    for (int f = 0; f < nFrames; f++) {
        bam.palette[nIndex + f] = 0x102030u * uint32_t(f + 1);
        bam.frames.push_back(BamFrame{w, h, int16_t(w / 2), int16_t(h / 2), true,
                                      Bytes(size_t(w) * h, uint8_t(nIndex + f))});
    }
    for (int c = 0; c < nCycles; c++)
        bam.sequences.push_back(BamSequence{int16_t(nFrames), 0});
    for (int f = 0; f < nFrames; f++)
        bam.lookup.push_back(uint16_t(f));
    const Bytes bytes = WriteBamV1(bam);
    std::ofstream("override/" + strName + ".bam", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The draw layer started, the video mode swapped in and the view bound to a
// one-tile layout named pszLayout (kept in layout, which must outlive it)
// over a 640 x 480 world; false when the view could not be set up.
inline bool OpenLayerView(CVistaron& view, CVidMode& vidMode, std::vector<uint8_t>& layout, const char* pszLayout,
                          int32_t nWidth, int32_t nHeight)
{
    StartDrawLayer(nWidth, nHeight);
    g_pVidMode = &vidMode;
    layout = wed_writer::Write({wed_writer::Grid(1, 1, pszLayout)});
    CResRef resRef;
    resRef = pszLayout;
    auto* pLayout = dynamic_cast<CResWED*>(GetResObject(resRef, RES_TYPE_WED, true));
    if (pLayout == nullptr)
        return false;
    pLayout->SetData(layout.data(), uint32_t(layout.size()), -1, true);
    const bool bReady = view.InitTileSets(pLayout, 0, CVistaron::kSelectDay) &&
                        view.Activate(CRect(0, 0, nWidth, nHeight));
    view.SetWorldSize(CSize(640, 480));
    return bReady;
}

}  // namespace bench
