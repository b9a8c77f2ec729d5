#pragma once

// The world screen over "OSTAR1" with the side columns' buttons: panel 0
// (0, 0) 96 x 300 holds the nine tabs (20 x 10 at (4, 4 + 14 n)), the
// column fold at (4, 140), rest at (4, 160), quick save at (4, 180) and
// help at (4, 200); panel 1 (928, 0) 96 x 300 holds the six portraits
// (40 x 30 at (4, 4 + 34 n)), party AI at (50, 4), select all at (50, 20)
// and the column fold at (50, 40); panels 33 (0, 310) and 34 (994, 310)
// hold the unfold buttons 60 and 61. Every button shows "OSTSIDE": six solid 20 x 10 frames.
// The help and store screens' files ("GUIHELP", "GUISTORE") have the same
// tabs, the rest button 9 at (4, 140) and, on panel 1, the same portraits.
// Portrait pictures: "OSTPORA" kPictureA, "OSTPORB" kPictureB, 30 x 20.

#include <vector>

#include "game/portrait_fixture.h"
#include "screens/world_screen_fixture.h"
#include "ui/button_fixture.h"
#include "video/DrawLayer.h"

namespace side_columns {

inline std::string Panels()
{
    using namespace chu_writer;
    auto B = [](uint32_t nId, uint16_t x, uint16_t y, uint16_t w = 20, uint16_t h = 10) {
        return Button(nId, x, y, w, h, "OSTSIDE", 0, 1);
    };
    Window side{0, 0, 0, 96, 300, "", 0, {}};
    for (uint32_t n = 0; n < 9; n++)
        side.controls.push_back(B(n, 4, uint16_t(4 + 14 * n)));
    side.controls.push_back(B(10, 4, 140));
    side.controls.push_back(B(11, 4, 160));
    side.controls.push_back(B(12, 4, 180));
    side.controls.push_back(B(13, 4, 200));
    Window portraits{1, 928, 0, 96, 300, "", 0, {}};
    for (uint32_t n = 0; n < 6; n++)
        portraits.controls.push_back(B(n, 4, uint16_t(4 + 34 * n), 40, 30));
    portraits.controls.push_back(B(6, 50, 4));
    portraits.controls.push_back(B(7, 50, 20));
    portraits.controls.push_back(B(8, 50, 40));
    Window leftTab{33, 0, 748, 30, 20, "", 0, {B(60, 0, 0)}};  // the bottom corners
    Window rightTab{34, 994, 748, 30, 20, "", 0, {B(61, 0, 0)}};
    const Bytes chu = Write({side, portraits, Window{2, 0, 0, 1024, 768, "", 0, {}}, Window{3, 100, 440, 400, 40, "", 0, {}},
                             leftTab, rightTab});
    return std::string(chu.begin(), chu.end());
}

inline std::string SideScreenPanels()
{
    using namespace chu_writer;
    Window side{0, 0, 0, 96, 300, "", 0, {}};
    for (uint32_t n = 0; n < 9; n++)
        side.controls.push_back(Button(n, 4, uint16_t(4 + 14 * n), 20, 10, "OSTSIDE", 0, 1));
    side.controls.push_back(Button(9, 4, 140, 20, 10, "OSTSIDE", 0, 1));
    Window portraits{1, 928, 0, 96, 300, "", 0, {}};
    for (uint32_t n = 0; n < 6; n++)
        portraits.controls.push_back(Button(n, 4, uint16_t(4 + 34 * n), 40, 30, "OSTSIDE", 0, 1));
    const Bytes chu = Write({side, portraits});
    return std::string(chu.begin(), chu.end());
}

inline constexpr uint32_t kPictureA = 0xC02818, kPictureB = 0x1838C0;

class SideColumnsTest : public world_screen_fixture::WorldScreenTest {
protected:
    std::string PanelFile() override
    {
        const Bytes cell = buttontest::SolidCell({{20, 10}, {20, 10}, {20, 10}, {20, 10}, {20, 10}, {20, 10}});
        WriteOverride("OSTSIDE.bam", std::string(cell.begin(), cell.end()));
        WriteOverride("GUIHELP.chu", SideScreenPanels());
        WriteOverride("GUISTORE.chu", SideScreenPanels());
        WriteOverride("OSTPORA.bmp", portrait_fixture::SolidBmp24(30, 20, kPictureA));
        WriteOverride("OSTPORB.bmp", portrait_fixture::SolidBmp24(30, 20, kPictureB));
        return Panels();
    }

    // One frame of the screen (for the world screen the area, the panels
    // and the flip), read back.
    std::vector<uint32_t> Frame(CScreenBase* pScreen = nullptr)
    {
        if (pScreen == nullptr)
            pScreen = m_pWorld;
        g_nControlRedrawFrames = 2;
        DrawDisableScissor();
        DrawClear();
        pScreen->GetManager()->InvalidateRect(nullptr);
        pScreen->Render();
        DrawFlush();
        return glctx::ReadBack(0, 0, 1024, 768, 768);
    }
    // A side screen with its panel file loaded, made the active screen.
    void OpenSideScreen(CScreenBase* pScreen, const char* pszFile)
    {
        CResRef name;
        name = pszFile;
        pScreen->GetManager()->LoadScreen(pScreen, name);
        ASSERT_TRUE(pScreen->GetManager()->IsLoaded());
        m_pWorld->SelectEngine(pScreen);
        pScreen->OnWindowChanged();
        pScreen->UpdatePortraits(1);
        ASSERT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(pScreen));
    }
    static uint32_t At(const std::vector<uint32_t>& px, int32_t x, int32_t y)
    {
        return px[size_t(y) * 1024 + x] & 0xFFFFFF;
    }
    // A press and a release at one point.
    void Click(int32_t x, int32_t y, uint8_t nButton = SDL_BUTTON_LEFT)
    {
        Pump({sdl_events::Motion(x, y), Press(SDL_MOUSEBUTTONDOWN, x, y, nButton),
              Press(SDL_MOUSEBUTTONUP, x, y, nButton)});
    }
    // A record-built control of the test's own, kept alive with its bytes.
    CUIControlRecord Record(const chu_writer::Control& c)
    {
        m_records.push_back(buttontest::RecordBytes(c));
        return CUIControlRecord{m_records.back().data(), uint32_t(m_records.back().size())};
    }
    template <class T>
    T* Control(uint32_t nPanel, uint32_t nId)
    {
        CUIPanel* pPanel = Panel(nPanel);
        return pPanel != nullptr ? dynamic_cast<T*>(pPanel->GetControl(nId)) : nullptr;
    }

    std::vector<Bytes> m_records;
};

}  // namespace side_columns
