// A screen that loads "GUITEST" under SDL's offscreen driver: real SDL
// events from the application's pump reach its manager, and the pixels read
// back show what the panels drew.
#include <gtest/gtest.h>

#include <SDL.h>

#include "sdl_events.h"
#include "ui_fixture.h"
#include "video/VidMode.h"

using uitest::CRecordingControl;

using sdl_events::Button;
using sdl_events::Exposed;
using sdl_events::Push;

using ScreenPanelsDrawn = UITest;

TEST_F(ScreenPanelsDrawn, MosaicsInOrderMovedPanelsAndTheDimOverlay)
{
    // The pump must see only what the test pushes.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    CUIManager& manager = Load(256, 256);
    m_pApp->SelectEngine(&m_screen);
    ASSERT_EQ(m_pApp->GetActiveEngine(), &m_screen);
    CUIPanel* p1 = manager.GetPanel(1);
    p1->AddControl(new CRecordingControl(p1, 30, CRect(10, 10, 30, 30), m_log));

    // Nothing is dirty after loading: the first frame draws nothing.
    EXPECT_EQ(At(Frame(), 100, 100), 0u);

    // The window was exposed: the pump hands it to the screen, whose panels
    // all redraw. Made active, the screen put its side panel 0 at the top
    // left and its portrait panel 1 at the top right (156, 0).
    Push(Exposed());
    m_pApp->PumpEvents();
    std::vector<uint32_t> px = Frame();
    EXPECT_EQ(At(px, 40, 60), 0x0000FFu) << "panel 0's mosaic, red";
    EXPECT_EQ(At(px, 170, 50), 0x00FF00u) << "panel 1 drawn over panel 0";
    EXPECT_EQ(At(px, 120, 60), 0x0000FFu) << "panel 1 left its file position (100, 50)";
    EXPECT_EQ(At(px, 199, 149), 0x0000FFu) << "panel 0's last pixel";
    EXPECT_EQ(At(px, 200, 149), 0u);
    EXPECT_EQ(At(px, 210, 120), 0u) << "below panel 1, right of panel 0";
    EXPECT_EQ(At(px, 255, 99), 0x00FF00u) << "flush with the right edge";

    // Two frames redraw the dirty area; the third draws nothing.
    Frame();
    EXPECT_EQ(At(Frame(), 40, 60), 0u);

    // A click through the pump reaches the control on the top panel, in
    // its panel's coordinates. The window is as large as the interface.
    if (CVidMode* pVidMode = *m_pApp->GetVideoModeMember())
        pVidMode->SetWindowSize(256, 256);
    Take();
    Push(Button(SDL_MOUSEBUTTONDOWN, 156 + 15, 12));
    Push(Button(SDL_MOUSEBUTTONUP, 156 + 15, 12));
    m_pApp->PumpEvents();
    EXPECT_EQ(Take(), (std::vector<std::string>{"c30 down 15,12"}));

    // Disabled, panel 1 redraws under the dark overlay; panel 0 is untouched.
    p1->SetEnabled(false);
    px = Frame();
    const uint32_t nDimmed = At(px, 170, 50);
    EXPECT_NEAR(int(nDimmed >> 8 & 0xFF), 0x7F, 2) << std::hex << nDimmed;
    EXPECT_EQ(nDimmed & 0xFF00FF, 0u);
    EXPECT_EQ(At(px, 40, 60), 0u) << "panel 0 was not dirty";
    // With the manager's dim flag cleared it draws without the overlay.
    manager.SetDimDisabledPanels(false);
    p1->InvalidateRect(nullptr);
    EXPECT_EQ(At(Frame(), 170, 50), 0x00FF00u);
}
