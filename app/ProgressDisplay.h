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
    // The screen comes up over the running one with its title and text
    // (talk-table strrefs), and goes again.
    void Show(uint32_t nTitle, uint32_t nText)
    {
        m_bShown = 1;
        m_nTitle = nTitle;
        m_nText = nText;
    }
    void Hide() { m_bShown = 0; }
    bool IsShown() const { return m_bShown != 0; }
    uint32_t GetTitle() const { return m_nTitle; }
    uint32_t GetText() const { return m_nText; }

    int32_t m_anCounters[kCounters] = {};  // the screen's counters; the first restarts with each load
    int32_t m_nExtra = 0;                   // one more word, kept 0
    CVidFont m_fonts[3];                    // the screen's text fonts, unlinked
    CVidMosaic m_mosaic;                    // the screen's background, unlinked
    CVidCell m_cells[2];                    // the screen's two animations, unlinked
    int32_t m_nValue = 0;                   // set through the application's progress-display slot
    uint8_t m_bShown = 0;                   // the screen is up
    uint32_t m_nTitle = 0;                  // its title strref while shown
    uint32_t m_nText = 0;                   // its text strref while shown
};
