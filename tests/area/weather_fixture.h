#pragma once

// The world screen's weather over area "OSTWX1" (640 x 480 pixels, a
// weather area) in slot 0 of the running game: the master and the visible
// area, its view over a 640 x 480 screen at the world's corner, the sound
// mixer started on OpenAL's null output. The world clock is the test's:
// At() sets it and Tick() runs the weather's per-tick update.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "area/AreaWeather.h"
#include "area/GameArea.h"
#include "area/Vistaron.h"
#include "area/area_fixture.h"
#include "area/area_writer.h"
#include "area/view_fixture.h"
#include "foundation/Numeric.h"
#include "game/GameOptions.h"
#include "screens/world/ScreenWorld.h"
#include "sound/SoundMixer.h"

class WeatherTest : public AreaTest {
protected:
    static constexpr uint32_t P = CAreaWeather::kStep;

    void SetUp() override
    {
        // Thunder volumes are only kept by a running mixer: the null output
        // gives one on machines without a sound card too.
        setenv("ALSOFT_DRIVERS", "null", 1);
        AreaTest::SetUp();
        area_writer::Area a;
        a.header.Ref(0x08, "OSTWX1").U16(0x10, 640).U16(0x12, 480);
        const area_writer::Bytes bytes = area_writer::Write(a);
        auto pArea = std::make_unique<CGameArea>(0);
        CResRef resRef;
        resRef = "OSTWX1";
        pArea->SetResRef(resRef);
        ASSERT_TRUE(pArea->LoadFromData(bytes.data(), uint32_t(bytes.size())));
        m_pArea = pArea.release();
        m_pGame->SetArea(0, m_pArea);
        m_pGame->SetVisibleArea(0);
        m_pGame->SetMasterArea(m_pArea);
        m_pArea->SetAreaType(CVistaron::kTypeWeather);
        Chances(0, 0, 0);
        m_pArea->OnActivate();
        ASSERT_TRUE(view_fixture::ActivateView(*m_pArea, CRect(0, 0, 640, 480)));
        View().SetZoom(1.0f);
        m_pArea->SetViewPosition(CPoint(0, 0), true);
        if (CSoundMixer* pMixer = m_pApp->GetSoundMixer(); pMixer != nullptr && !pMixer->IsInitialized())
            pMixer->Initialize(8, 21);
        m_pWeather = &m_pApp->GetWorldScreen()->GetWeather();
        SetWeatherOption(true);
        SeedRandom(1);
    }

    void TearDown() override
    {
        m_pWeather->Reset();
        m_pGame->SetMasterArea(nullptr);
        AreaTest::TearDown();
    }

    // Rain, snow and lightning probabilities of the area, percent.
    void Chances(uint16_t nRain, uint16_t nSnow, uint16_t nLightning)
    {
        m_pArea->m_nWeather[0] = nRain;
        m_pArea->m_nWeather[1] = nSnow;
        m_pArea->m_nWeather[3] = nLightning;
    }
    void At(uint32_t nTime) { m_pGame->GetWorldTimer().SetGameTime(nTime); }
    uint32_t Now() { return m_pGame->GetWorldTimer().GetGameTime(); }
    // The clock one tick on, then the weather's tick.
    void Tick()
    {
        At(Now() + 1);
        m_pWeather->TimerUpdate();
    }
    // Ticks until the clock reads nTime.
    void TickTo(uint32_t nTime)
    {
        while (Now() < nTime)
            Tick();
    }
    void SetWeatherOption(bool bOn) { m_pGame->GetOptions().m_bWeatherEnabled = bOn ? 1 : 0; }
    CVistaron& View() { return m_pArea->GetAreaView(); }
    uint16_t Density()
    {
        return m_pWeather->GetKind() == CAreaWeather::kSnow ? m_pWeather->GetSnow().GetDensity()
                                                            : m_pWeather->GetRain().GetDensity();
    }
    // An in-process session with this machine as host (slot 0) or client.
    void Session(bool bHost) { OpenSession(bHost ? 0 : 1); }

    CGameArea* m_pArea = nullptr;  // owned by the game
    CAreaWeather* m_pWeather = nullptr;
};
