// The text area of "GUITEST" and its scroll bar under SDL's offscreen
// driver: filled, then scrolled by real wheel and arrow events through the
// application's pump; the pixels read back show the name colour, the
// indent and the lines scrolled in.
#include <gtest/gtest.h>

#include "sdl_events.h"
#include "text_display_fixture.h"
#include "video/VidMode.h"

using textdisplaytest::kNameGreen;
using textdisplaytest::kTextBlue;

namespace ev = sdl_events;

class TextDisplayDrawn : public TextDisplayFixture {
protected:
    // The leftmost pixel of a colour in a row band of the text area
    // (x 60 to 160); -1 when there is none.
    static int32_t Left(const std::vector<uint32_t>& px, uint32_t nColour, int32_t nTop, int32_t nBottom)
    {
        const CRect r = uitest::Extent(px, nColour, CRect(60, nTop, 160, nBottom));
        return r.left <= r.right ? r.left : -1;
    }
};

TEST_F(TextDisplayDrawn, TextDisplayOnScreenFilledAndScrolledByWheelAndArrow)
{
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // The window as large as the interface, for the fonts' scale and for
    // the pump's window-to-interface points alike.
    CUIManager& manager = LoadText();
    if (CVidMode* pVidMode = *m_pApp->GetVideoModeMember())
        pVidMode->SetWindowSize(256, 256);
    m_pApp->SelectEngine(&m_screen);
    ASSERT_EQ(m_pApp->GetActiveEngine(), &m_screen);
    CUIControlTextDisplay* pText = Text();
    ASSERT_NE(pText, nullptr);
    // Three lines under a name, indented by it (3 + 35), then 15 lines.
    pText->DisplayStringDefaultColors(CString("Aldis"), CString("aaaa bbbb cccc dddd eeee ffff"), -1, false);
    Fill(pText, 15);
    pText->SetTopLineByIndex(0);

    Pump({ev::Exposed()});
    std::vector<uint32_t> px = Frame();
    EXPECT_EQ(Left(px, kNameGreen, 20, 30), 63) << "the name at the margin";
    EXPECT_EQ(Left(px, kTextBlue, 20, 30), 98) << "the first line after the name";
    EXPECT_EQ(Left(px, kTextBlue, 30, 40), 98) << "the hanging indent";
    EXPECT_EQ(Left(px, kTextBlue, 40, 50), 98);
    EXPECT_EQ(Left(px, kTextBlue, 50, 60), 63) << "the next entry at the margin";
    EXPECT_EQ(Left(px, kNameGreen, 30, 120), -1);

    // The wheel over the text: one line down, 3 pixels per update.
    Pump({ev::Motion(100, 60)});
    ASSERT_EQ(m_screen.GetWheelTarget(), Bar());
    Pump({ev::Wheel(-1)});
    Updates(2);
    EXPECT_EQ(pText->GetPixelOffset(), -6);
    px = Frame();
    EXPECT_EQ(Left(px, kTextBlue, 20, 30), 98) << "half scrolled out";
    Updates(2);
    ASSERT_EQ(pText->GetTopLineIndex(), 1);
    px = Frame();
    EXPECT_EQ(Left(px, kNameGreen, 20, 30), -1) << "the name's line scrolled out";
    EXPECT_EQ(Left(px, kTextBlue, 20, 30), 98);
    EXPECT_EQ(Left(px, kTextBlue, 40, 50), 63) << "the next entry one line up";

    // The bar's down arrow: one more line.
    Pump({ev::Button(SDL_MOUSEBUTTONDOWN, 185, 110), ev::Button(SDL_MOUSEBUTTONUP, 185, 110)});
    Updates(4);
    EXPECT_EQ(pText->GetTopLineIndex(), 2);
    px = Frame();
    EXPECT_EQ(Left(px, kTextBlue, 20, 30), 98);
    EXPECT_EQ(Left(px, kTextBlue, 30, 40), 63);
    EXPECT_EQ(Left(px, kTextBlue, 110, 120), 63) << "a line scrolled in at the bottom";
}
