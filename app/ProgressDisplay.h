#pragma once

// What the progress screen would show beside the progress record: its own
// counters, three fonts, a background mosaic and two animation cells. Nothing
// draws it yet; the loading code resets it before each load and the
// application's progress-display slot stores into its final word.

#include <cstdint>

#include "video/VidCell.h"
#include "video/VidFont.h"
#include "video/VidMosaic.h"

class CProgressDisplay {
public:
    static constexpr int kCounters = 6;

    CProgressDisplay() = default;
    CProgressDisplay(const CProgressDisplay&) = delete;
    CProgressDisplay& operator=(const CProgressDisplay&) = delete;
    // Members are declared fonts, mosaic, cells, so they are destroyed cells,
    // mosaic, fonts.

    // Starts a load afresh: only the first counter returns to 0.
    void Reset() { m_anCounters[0] = 0; }

    int32_t m_anCounters[kCounters] = {};  // the screen's counters; the first restarts with each load
    int32_t m_nExtra = 0;                   // one more word, kept 0
    CVidFont m_fonts[3];                    // the screen's text fonts, unlinked
    CVidMosaic m_mosaic;                    // the screen's background, unlinked
    CVidCell m_cells[2];                    // the screen's two animations, unlinked
    int32_t m_nValue = 0;                   // set through the application's progress-display slot
};
