#pragma once

// What the panel-file fuzzers share: a quiet log, the cell "FZCELL" for the
// buttons and scroll bars to name (two sequences of frames of unlike sizes,
// so that any frame, sequence or target a record gives is drawn, measured
// or refused) and a frame drawn into the draw layer's lists and dropped.

#include <SDL.h>

#include "fuzz/memory_canvas.h"
#include "fuzz/resource_scratch_index.h"
#include "resource/GameResources.h"
#include "ui/Menu.h"
#include "ui/UIManager.h"
#include "video/DrawLayer.h"
#include "video/bam_writer.h"

namespace uipanelfuzz {

inline void Quiet(void*, int, SDL_LogPriority, const char*) {}

// Sequence 0: 8 x 8, 16 x 4, 4 x 30, an empty frame; sequence 1: 30 x 12.
inline void AddCell()
{
    static const Bytes s_cell = [] {
        BamV1 bam;
        const uint16_t sizes[][2] = {{8, 8}, {16, 4}, {4, 30}, {0, 0}, {30, 12}};
        for (uint16_t n = 0; n < 5; ++n) {
            BamFrame f;
            f.nWidth = sizes[n][0], f.nHeight = sizes[n][1];
            f.nCenterX = int16_t(n), f.nCenterY = int16_t(-n);
            f.data = Bytes(size_t(f.nWidth) * f.nHeight, uint8_t(n + 1));
            bam.frames.push_back(f);
            bam.lookup.push_back(n);
            bam.palette[n + 1] = 0xFF102030u * (n + 1);
        }
        bam.sequences = {BamSequence{4, 0}, BamSequence{1, 4}};
        return WriteBamV1(bam);
    }();
    CResRef name;
    name = "FZCELL";
    CRes* pRes = GetResObject(name, RES_TYPE_BAM, true);
    pRes->SetData(const_cast<uint8_t*>(s_cell.data()), uint32_t(s_cell.size()), -1, true);
}

inline void Frame(CUIManager& manager)
{
    manager.Render();
    DrawResetLists();
}

// The scratch index, the menus' tables, the memory canvas and the cell, once.
inline void StartOnce()
{
    static const bool s_bReady = [] {
        SDL_LogSetOutputFunction(Quiet, nullptr);
        g_pfnResourceLog = nullptr;
        OpenScratchIndex();
        MenuCreateControlTables(g_pDatabase);
        StartMemoryCanvas();
        AddCell();
        return true;
    }();
    (void)s_bReady;
}

}  // namespace uipanelfuzz
