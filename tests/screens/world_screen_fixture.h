#pragma once

// The main game screen over "OSTAR1" with a party member, on a small panel
// file of its own, driven through the application's event pump.

#include <SDL.h>

#include "app/OstrelMesoth.h"
#include "area/orders_fixture.h"
#include "screens/boot/ScreenBoot.h"
#include "screens/world/ScreenWorld.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "ui/chu_writer.h"
#include "ui/sdl_events.h"
#include "ui/ui_fixture.h"
#include "video/DrawLayer.h"
#include "video/VidMode.h"
#include "video/gl_context.h"

namespace world_screen_fixture {

namespace ev = sdl_events;

inline constexpr uint32_t kMsgPaletteGrey = 0x808080;  // the message window's mosaic

// The panel file: panel 2 spans the screen (so the block of panels is not
// moved), the others are small windows in their places.
inline std::string WorldPanels()
{
    using namespace chu_writer;
    auto W = [](uint32_t nId, int16_t x, int16_t y, uint16_t w, uint16_t h) {
        return Window{nId, x, y, w, h, "", 0, {}};
    };
    Window message = W(4, 500, 300, 140, 100);
    message.mosaic = "OSTMSG";
    Control text = TextArea(3, 0, 0, 120, 100, "NOFONT");
    Put32(text, 42, 5);
    message.controls = {text, ScrollBar(5, 120, 0, 20, 100, "NOCELL", 3)};
    const Bytes chu = Write({W(0, 0, 0, 40, 200), W(1, 600, 0, 40, 200), W(2, 0, 0, 1024, 768),
                             W(3, 100, 440, 400, 40), message, W(6, 100, 440, 400, 40), W(7, 500, 300, 140, 100),
                             W(8, 100, 400, 400, 80), W(12, 500, 200, 140, 200), W(13, 500, 300, 140, 100),
                             W(31, 500, 200, 140, 200), W(33, 0, 0, 10, 20), W(34, 630, 0, 10, 20)});
    return std::string(chu.begin(), chu.end());
}

class WorldScreenTest : public OrdersTest {
protected:
    // The world screen's panel file; suites with controls give their own.
    virtual std::string PanelFile() { return WorldPanels(); }

    void SetUp() override
    {
        VisGameTest::SetUp();
        const area_writer::Bytes snare = area_fixture::SnareProjectile();
        WriteOverride("SNARE.pro", std::string(snare.begin(), snare.end()));
        WriteOverride("GUIW.chu", PanelFile());
        WriteOverride("GUIW10.chu", PanelFile());
        WriteOverride("OSTMSG.mos", uitest::AsText(uitest::SolidMosaic(140, 100, kMsgPaletteGrey)));
        ASSERT_TRUE(glctx::Open(1024, 768));
        glctx::StartDrawLayer(1024, 768);
        Start();
        if (CVidMode* pVidMode = *m_pApp->GetVideoModeMember())
            pVidMode->SetWindowSize(1024, 768);
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        m_pGame->GetWorldTimer().SetGameTime(area_fixture::kTimeStored);
        m_pGame->SetGameLoaded(1);
        m_pWorld = m_pApp->GetWorldScreen();
        m_strSuffix = g_strWorldPanelSuffix;
    }

    void TearDown() override
    {
        g_strWorldPanelSuffix = m_strSuffix;
        g_nControlRedrawFrames = 0;
        if (m_pApp != nullptr) {
            m_pApp->SelectEngine(m_pApp->GetBootScreen());
            m_pGame->DestroyGame(0, 0);
        }
        DrawShutdown();
        OrdersTest::TearDown();
    }

    // The area "OSTAR1" on screen with a party member at (200, 200), the
    // world screen's panels loaded and the screen active.
    void Enter(uint16_t nWidth = 640, uint16_t nHeight = 480)
    {
        area_writer::Area a = area_fixture::MakeArea();
        a.header.U16(0x10, nWidth).U16(0x12, nHeight);
        m_pArea = AreaInSlot(0, a, "OSTAR1");
        // The chest at (300, 300)-(340, 330); the gate and the travel
        // region out of the way.
        m_pChest = m_pArea->GetContainers()[0].get();
        m_pChest->m_rBounds = CRect(300, 300, 340, 330);
        m_pChest->m_outline.clear();
        m_pArea->GetDoors()[0]->m_rClosedBounds = CRect(400, 100, 440, 160);
        m_pArea->GetDoors()[0]->m_closedOutline.clear();
        m_pArea->GetDoors()[0]->m_dwFlags = CGameDoor::kFlagHidden;
        m_pArea->GetRegions()[0]->m_rBounds = CRect(560, 400, 600, 440);
        m_pArea->GetRegions()[0]->m_outline.clear();
        m_pApp->SetLastMousePosition(CPoint(300, 250));
        Show(m_pArea);
        m_pMember = Creature(m_pArea, CPoint(200, 200));
        m_pWorld->EngineGameInit();
        m_pApp->SelectEngine(m_pWorld);
        ASSERT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(m_pWorld));
    }

    void Pump(std::initializer_list<SDL_Event> events)
    {
        for (const SDL_Event& event : events)
            ev::Push(event);
        m_pApp->PumpEvents();
    }
    static SDL_Event Press(uint32_t nType, int32_t x, int32_t y, uint8_t nButton = SDL_BUTTON_LEFT,
                           uint8_t nClicks = 1)
    {
        SDL_Event event = ev::Button(nType, x, y);
        event.button.button = nButton;
        event.button.clicks = nClicks;
        return event;
    }
    // A platform event with floats at the offsets.
    static SDL_Event Gesture(uint32_t nType, size_t nAt, float a, float b = 0)
    {
        SDL_Event event{};
        event.type = nType;
        memcpy(reinterpret_cast<uint8_t*>(&event) + nAt, &a, sizeof(a));
        if (nAt == CMesoth::kGestureXOffset)
            memcpy(reinterpret_cast<uint8_t*>(&event) + CMesoth::kGestureYOffset, &b, sizeof(b));
        return event;
    }

    CUIPanel* Panel(uint32_t nId) { return m_pWorld->GetManager()->GetPanel(nId); }
    CPoint CentreOf(uint32_t nId)
    {
        CUIPanel* pPanel = Panel(nId);
        const CPoint pt = pPanel->GetPosition();
        return CPoint(pt.x + pPanel->GetSize().cx / 2, pt.y + pPanel->GetSize().cy / 2);
    }
    std::set<uint32_t> ActivePanels()
    {
        std::set<uint32_t> ids;
        const CTypedPtrList<CUIPanel*>& panels = m_pWorld->GetManager()->GetPanels();
        for (POSITION pos = panels.GetHeadPosition(); pos != nullptr;) {
            CUIPanel* pPanel = panels.GetNext(pos);
            if (pPanel->IsActive())
                ids.insert(pPanel->GetId());
        }
        return ids;
    }
    void SetMode(int32_t nMode) { m_pGame->GetGameMode().m_nMode = nMode; }
    CVistaron& View() { return m_pArea->GetAreaView(); }
    CPoint ViewPosition()
    {
        CPoint pt;
        View().GetViewPosition(pt.x, pt.y);
        return pt;
    }

    CScreenWorld* m_pWorld = nullptr;
    CGameArea* m_pArea = nullptr;
    CGameSprite* m_pMember = nullptr;
    CGameContainer* m_pChest = nullptr;
    CString m_strSuffix;
};


}  // namespace world_screen_fixture
