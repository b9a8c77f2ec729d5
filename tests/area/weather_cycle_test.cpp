// The weather's episode: the roll on the hour, the fade steps with their
// densities, tints and sounds, the hold and its extension, the catch-up
// after the clock jumped, and the state word a session shares.
#include <gtest/gtest.h>

#include <vector>

#include "area/weather_fixture.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/Network.h"
#include "multiplayer/PacketQueue.h"
#include "sound/Sound.h"

namespace {

class WeatherCycleTest : public WeatherTest {};

uint32_t Grey(uint32_t c)
{
    return c | c << 8 | c << 16;
}

}  // namespace

TEST_F(WeatherCycleTest, WeatherRollOnlyOnTheHour)
{
    struct Case {
        uint32_t nTime;
        uint16_t nRain, nSnow;
        uint8_t nKind;
    };
    const Case cases[] = {
        {4499, 100, 100, CAreaWeather::kNone}, {4500, 100, 100, CAreaWeather::kRain},
        {4501, 100, 100, CAreaWeather::kNone}, {9000, 0, 100, CAreaWeather::kSnow},
        {13500, 0, 0, CAreaWeather::kNone},
    };
    for (const Case& c : cases) {
        m_pWeather->Reset();
        Chances(c.nRain, c.nSnow, 0);
        At(c.nTime);
        m_pWeather->TimerUpdate();
        EXPECT_EQ(m_pWeather->GetKind(), c.nKind) << c.nTime;
    }
    // Without the weather bit the master area never rolls.
    m_pWeather->Reset();
    m_pArea->SetAreaType(0);
    Chances(100, 100, 0);
    At(18000);
    m_pWeather->TimerUpdate();
    EXPECT_EQ(m_pWeather->GetKind(), CAreaWeather::kNone);
}

// A saved game of an earlier hour, loaded after a later one, rolls on its
// own hours: the later game's last update does not hold the roll back.
TEST_F(WeatherCycleTest, WeatherRollResumesOnAnEarlierClock)
{
    m_pWeather->SetStateWord(0);
    At(90000);
    m_pWeather->TimerUpdate();
    ASSERT_EQ(m_pWeather->GetKind(), CAreaWeather::kNone);
    m_pWeather->SetStateWord(0);
    Chances(100, 0, 0);
    At(4500);
    m_pWeather->TimerUpdate();
    EXPECT_EQ(m_pWeather->GetKind(), CAreaWeather::kRain);
}

TEST_F(WeatherCycleTest, WeatherRollClientNeverStartsWeather)
{
    Session(false);
    Chances(100, 100, 0);
    At(4500);
    m_pWeather->TimerUpdate();
    EXPECT_EQ(m_pWeather->GetKind(), CAreaWeather::kNone);
    m_pWeather->SetWeather(m_pArea, Now(), CAreaWeather::kRain);
    EXPECT_EQ(m_pWeather->GetKind(), CAreaWeather::kNone);
    EXPECT_FALSE(m_pWeather->GetRain().IsStarted());
}

TEST_F(WeatherCycleTest, WeatherRollLightningLevelFromTheAreasChance)
{
    const struct {
        uint16_t nChance;
        uint8_t nLevel;
    } cases[] = {{0, 0}, {32, 64}, {33, 128}, {65, 128}, {66, 192}, {100, 192}};
    for (const auto& c : cases) {
        Chances(0, 0, c.nChance);
        m_pWeather->SetWeather(m_pArea, Now(), CAreaWeather::kRain);
        EXPECT_EQ(m_pWeather->GetLightningLevel(), c.nLevel) << c.nChance;
    }
    // Snow brings no lightning; kind 0 only ends the weather.
    m_pWeather->SetWeather(m_pArea, Now(), CAreaWeather::kSnow);
    EXPECT_EQ(m_pWeather->GetLightningLevel(), 0);
    m_pWeather->SetWeather(m_pArea, Now(), CAreaWeather::kNone);
    EXPECT_EQ(m_pWeather->GetKind(), CAreaWeather::kNone);
    EXPECT_FALSE(m_pWeather->GetSnow().IsStarted());
}

TEST_F(WeatherCycleTest, WeatherPhaseEpisodeStepsDensitiesAndLength)
{
    const uint32_t T = 1000;
    At(T);
    m_pWeather->SetWeather(m_pArea, T, CAreaWeather::kRain);
    const uint32_t D = m_pWeather->GetHold();
    ASSERT_GE(D, 5400u);
    ASSERT_LT(D, 6300u);
    EXPECT_EQ(m_pWeather->GetPhaseEnd(), T + D + 6 * P);
    EXPECT_TRUE(m_pWeather->GetRain().IsStarted());

    struct Row {
        uint32_t nAt;  // ticks after the start
        uint8_t nIntensity;
        bool bRising;
        uint16_t nDensity;
        uint32_t rgbTint;
    };
    const std::vector<Row> rows = {
        {1, 0, true, 0, 0xFFFFFF},
        {P - 1, 0, true, 0, Grey(255 - 75 * (P - 2) / P)},
        {P, 4, true, 0, 0xB4B4B4},
        {P + 1, 4, true, 0, 0xB4B4B4},
        {2 * P - 1, 4, true, 49, 0xB4B4B4},
        {2 * P + 1, 8, true, 50, 0xB4B4B4},
        {3 * P - 1, 8, true, 149, 0xB4B4B4},
        {3 * P, 12, true, 250, 0xB4B4B4},
        {3 * P + D - 1, 12, true, 250, 0xB4B4B4},
        {3 * P + D, 8, false, 150, 0xB4B4B4},
        {4 * P + D - 1, 8, false, 51, 0xB4B4B4},
        {4 * P + D, 4, false, 50, 0xB4B4B4},
        {5 * P + D - 1, 4, false, 1, 0xB4B4B4},
        {5 * P + D + 1, 0, false, 1, Grey(180)},
        {6 * P + D - 1, 0, false, 1, Grey(180 + 75 * (P - 2) / P)},
    };
    for (const Row& row : rows) {
        TickTo(T + row.nAt);
        ASSERT_EQ(m_pWeather->GetKind(), CAreaWeather::kRain) << row.nAt;
        EXPECT_EQ(m_pWeather->GetIntensity(), row.nIntensity) << row.nAt;
        EXPECT_EQ(m_pWeather->IsRising(), row.bRising) << row.nAt;
        EXPECT_EQ(Density(), row.nDensity) << row.nAt;
        EXPECT_EQ(m_pWeather->GetTint(), row.rgbTint) << row.nAt;
        // The view follows: limit colour and wanted rain level.
        EXPECT_EQ(View().GetLimitColor(), row.rgbTint) << row.nAt;
        EXPECT_EQ(View().GetWantedRainLevel(), row.nIntensity) << row.nAt;
    }
    // The episode lasts 6 x 150 + D ticks.
    Tick();
    EXPECT_EQ(Now(), T + 6 * P + D);
    EXPECT_EQ(m_pWeather->GetKind(), CAreaWeather::kNone);
    EXPECT_FALSE(m_pWeather->GetRain().IsStarted());
    EXPECT_EQ(View().GetLimitColor(), 0xFFFFFFu);
}

TEST_F(WeatherCycleTest, WeatherPhaseHoldExtendedOnTheHourOutsideASession)
{
    for (bool bSession : {false, true}) {
        if (bSession)
            Session(true);
        Chances(100, 0, 0);
        const uint32_t nHour = bSession ? 18000 : 9000;
        const uint32_t T = nHour - 3 * P - 10;
        At(T);
        m_pWeather->SetWeather(m_pArea, T, CAreaWeather::kRain);
        const uint32_t nNext = T + 3 * P + m_pWeather->GetHold();
        EXPECT_EQ(m_pWeather->GetHold(), bSession ? 5400u : m_pWeather->GetHold());
        TickTo(nHour - 1);
        ASSERT_EQ(m_pWeather->GetIntensity(), 12);
        EXPECT_EQ(m_pWeather->GetNextStep(), nNext);
        Tick();
        if (bSession) {
            EXPECT_EQ(m_pWeather->GetNextStep(), nNext) << "the session's hold stays";
        } else {
            EXPECT_EQ(m_pWeather->GetNextStep(), nHour + m_pWeather->GetHold());
            EXPECT_EQ(m_pWeather->GetPhaseEnd(), m_pWeather->GetNextStep() + 3 * P);
        }
    }
}

TEST_F(WeatherCycleTest, WeatherResyncJumpIntoEachRowAndPastTheEnd)
{
    struct Case {
        uint32_t nBase, nHolds;  // a = nBase + nHolds x D
        uint8_t nIntensity;
        bool bRising;
        bool bOver;
    };
    const Case cases[] = {
        {0, 0, 0, true, false},      {P - 1, 0, 0, true, false},  {P, 0, 4, true, false},
        {2 * P - 1, 0, 4, true, false}, {2 * P, 0, 8, true, false}, {3 * P, 0, 12, true, false},
        {3 * P - 1, 1, 12, true, false}, {3 * P, 1, 8, false, false}, {4 * P, 1, 4, false, false},
        {5 * P, 1, 0, false, false}, {6 * P - 1, 1, 0, false, false}, {6 * P, 1, 0, false, true},
        {7 * P, 1, 0, false, true},
    };
    const uint32_t T = 20000;
    for (const Case& c : cases) {
        m_pWeather->Reset();
        At(T);
        m_pWeather->SetWeather(m_pArea, T, CAreaWeather::kRain);
        const uint32_t a = c.nBase + c.nHolds * m_pWeather->GetHold();
        const uint32_t now = T + a;
        At(now);
        m_pWeather->Update();
        if (c.bOver) {
            EXPECT_EQ(m_pWeather->GetKind(), CAreaWeather::kNone) << a;
            continue;
        }
        ASSERT_EQ(m_pWeather->GetKind(), CAreaWeather::kRain) << a;
        EXPECT_EQ(m_pWeather->GetIntensity(), c.nIntensity) << a;
        EXPECT_EQ(m_pWeather->IsRising(), c.bRising) << a;
        const uint32_t D = m_pWeather->GetHold();
        uint32_t nEnd = 0, nNext = now + P;
        uint16_t nDensity = 0;
        switch (c.nIntensity) {
        case 0:
            nEnd = c.bRising ? now + D + 6 * P : now + P;
            break;
        case 4:
            nEnd = c.bRising ? now + D + 5 * P : now + 2 * P, nDensity = c.bRising ? 0 : 50;
            break;
        case 8:
            nEnd = c.bRising ? now + D + 4 * P : now + 3 * P, nDensity = c.bRising ? 50 : 150;
            break;
        default:
            nEnd = now + D + 3 * P, nNext = now + D, nDensity = 250;
            break;
        }
        EXPECT_EQ(m_pWeather->GetPhaseEnd(), nEnd) << a;
        EXPECT_EQ(m_pWeather->GetNextStep(), nNext) << a;
        EXPECT_EQ(Density(), nDensity) << a;
        const uint32_t rgbTint = c.nIntensity == 0 && c.bRising ? 0xFFFFFF : 0xB4B4B4;
        EXPECT_EQ(m_pWeather->GetTint(), rgbTint) << a;
        EXPECT_EQ(View().GetLimitColor(), rgbTint) << a;
        // Rain held at 12 plays both loops at full volume.
        EXPECT_EQ(m_pWeather->GetStormSoundVolume(), c.nIntensity == 12 ? 100 : 0) << a;
    }
}

TEST_F(WeatherCycleTest, WeatherWordPacksItsFields)
{
    const struct {
        uint16_t nWord;
        uint8_t nKind, nIntensity, nLightning;
        bool bRising;
        uint16_t nPacked;
    } cases[] = {
        {0x0000, 0, 0, 0, false, 0x0000}, {0x01CD, 1, 12, 192, true, 0x01CD},
        {0x0046, 2, 4, 64, false, 0x0046}, {0x0188, 0, 8, 128, true, 0x0188},
        {0x0003, 0, 0, 0, false, 0x0000},  // kind 3 means none
        {0xFE30, 0, 0, 0, false, 0x0000},  // bits outside the fields are ignored
    };
    for (const auto& c : cases) {
        m_pWeather->SetStateWord(c.nWord);
        EXPECT_EQ(m_pWeather->GetKind(), c.nKind) << c.nWord;
        EXPECT_EQ(m_pWeather->GetIntensity(), c.nIntensity) << c.nWord;
        EXPECT_EQ(m_pWeather->GetLightningLevel(), c.nLightning) << c.nWord;
        EXPECT_EQ(m_pWeather->IsRising(), c.bRising) << c.nWord;
        EXPECT_EQ(m_pWeather->GetStateWord(), c.nPacked) << c.nWord;
        EXPECT_EQ(m_pWeather->GetNextRoll(), 0u);
    }
}

TEST_F(WeatherCycleTest, WeatherWordHostSendsEveryChangeAndIgnoresWords)
{
    Session(true);
    CPacketQueue& packets = m_pApp->GetNetwork().GetPacketQueue();
    const auto lastWord = [&packets] {
        const std::vector<uint8_t>& payload = packets.GetSent().back().m_payload;
        return payload.size() == 2 ? uint16_t(payload[0] | payload[1] << 8) : uint16_t(0xFFFF);
    };
    const int nSent = packets.CountSent('W', 'w');
    m_pWeather->SetWeather(m_pArea, Now(), CAreaWeather::kSnow);
    EXPECT_EQ(packets.CountSent('W', 'w'), nSent + 1);
    EXPECT_EQ(lastWord(), m_pWeather->GetStateWord());
    EXPECT_EQ(lastWord() & 3, CAreaWeather::kSnow);
    // A word from elsewhere does not move the host.
    m_pWeather->SetFromNetwork(m_pArea, 0x01CD);
    EXPECT_EQ(m_pWeather->GetKind(), CAreaWeather::kSnow);
    packets.Inject(102, 'W', 'w', {0x0D, 0x01});
    m_pApp->GetMultiplayerMessages().ProcessPackets();
    EXPECT_EQ(m_pWeather->GetKind(), CAreaWeather::kSnow);
    m_pWeather->SetWeather(m_pArea, Now(), CAreaWeather::kNone);
    EXPECT_EQ(lastWord(), m_pWeather->GetStateWord());
    EXPECT_EQ(m_pWeather->GetKind(), CAreaWeather::kNone);
}

TEST_F(WeatherCycleTest, WeatherWordClientTakesTheHostsPacketOnly)
{
    Session(false);
    CPacketQueue& packets = m_pApp->GetNetwork().GetPacketQueue();
    At(2000);
    // Another player's word and a short one change nothing.
    packets.Inject(103, 'W', 'w', {0x0D, 0x01});
    packets.Inject(101, 'W', 'w', {0x0D});
    m_pApp->GetMultiplayerMessages().ProcessPackets();
    EXPECT_EQ(m_pWeather->GetKind(), CAreaWeather::kNone);
    // The host's rain at 12, rising, with lightning 64.
    packets.Inject(101, 'W', 'w', {0x4D, 0x01});
    m_pApp->GetMultiplayerMessages().ProcessPackets();
    EXPECT_EQ(m_pWeather->GetKind(), CAreaWeather::kRain);
    EXPECT_EQ(m_pWeather->GetIntensity(), 12);
    EXPECT_EQ(m_pWeather->GetLightningLevel(), 64);
    EXPECT_TRUE(m_pWeather->GetRain().IsStarted());
    EXPECT_EQ(m_pWeather->GetRain().GetDensity(), 250);
    EXPECT_EQ(View().GetWantedRainLevel(), 12);
    EXPECT_EQ(packets.CountSent('W', 'w'), 0);
}

// The word is the only outside input of the weather: every one of them is
// applied and the weather then runs 100 ticks, on a client of a session and
// on a machine without one.
TEST_F(WeatherCycleTest, WeatherWordEveryWordFromTheHostThenAHundredTicks)
{
    for (bool bClient : {false, true}) {
        if (bClient)
            Session(false);
        for (uint32_t w = 0; w < 0x10000; w++) {
            m_pWeather->SetFromNetwork(m_pArea, uint16_t(w));
            for (int n = 0; n < 100; n++)
                Tick();
            const uint8_t nKind = m_pWeather->GetKind();
            ASSERT_LE(nKind, CAreaWeather::kSnow) << w;
            ASSERT_EQ(m_pWeather->GetIntensity() & ~0x0C, 0) << w;
            ASSERT_EQ(m_pWeather->GetStateWord() & ~0x01CF, 0) << w;
            ASSERT_LE(m_pWeather->GetRain().GetDensity(), 250) << w;
            ASSERT_LE(m_pWeather->GetSnow().GetDensity(), 250) << w;
            if (nKind != CAreaWeather::kNone) {
                ASSERT_TRUE(nKind == CAreaWeather::kRain ? m_pWeather->GetRain().IsStarted()
                                                         : m_pWeather->GetSnow().IsStarted())
                    << w;
            }
        }
    }
}

TEST_F(WeatherCycleTest, WeatherSoundAmbientsMutedWhileTheHeavyLoopPlays)
{
    const uint32_t T = 1000;
    At(T);
    m_pWeather->SetWeather(m_pArea, T, CAreaWeather::kRain);
    EXPECT_EQ(m_pWeather->GetAmbientVolume(), 100);
    TickTo(T + P + 75);
    // Intensity 4, halfway: both loops at half their level's volume.
    EXPECT_TRUE(m_pWeather->IsStormSoundOn());
    EXPECT_TRUE(m_pWeather->IsRainSoundOn());
    EXPECT_EQ(m_pWeather->GetStormSoundVolume(), 75 * 50 / int32_t(P));
    EXPECT_EQ(m_pWeather->GetRainSoundVolume(), 75 * 50 / int32_t(P));
    EXPECT_EQ(m_pWeather->GetAmbientVolume(), 0);
    EXPECT_EQ(m_pArea->GetAmbientPercent(), 0);
    TickTo(T + 2 * P + 75);
    EXPECT_EQ(m_pWeather->GetStormSoundVolume(), 75 * 100 / int32_t(P));
    EXPECT_EQ(m_pWeather->GetRainSoundVolume(), 75 * 100 / int32_t(P));

    // An area transition stops them and starts them again.
    m_pWeather->UpdateSound(1);
    EXPECT_FALSE(m_pWeather->IsStormSoundOn());
    EXPECT_FALSE(m_pWeather->IsRainSoundOn());
    EXPECT_EQ(m_pArea->GetAmbientPercent(), 100);
    m_pWeather->UpdateSound(0);
    EXPECT_TRUE(m_pWeather->IsStormSoundOn());
    EXPECT_TRUE(m_pWeather->IsRainSoundOn());
    EXPECT_EQ(m_pArea->GetAmbientPercent(), 0);

    // Snow is silent; after the rain the ambients are back at 100.
    m_pWeather->SetWeather(m_pArea, Now(), CAreaWeather::kSnow);
    EXPECT_EQ(m_pArea->GetAmbientPercent(), 100);
    TickTo(Now() + 2 * P);
    EXPECT_FALSE(m_pWeather->IsStormSoundOn());
    EXPECT_FALSE(m_pWeather->IsRainSoundOn());
    EXPECT_EQ(m_pWeather->GetAmbientVolume(), 100);
}

TEST_F(WeatherCycleTest, WeatherSoundDawnAndDuskFadesKeepTheAmbientsMuted)
{
    m_pArea->m_ambient[0] = "OSTAMB1";
    m_pArea->m_ambient[1] = "OSTAMB2";
    m_pArea->m_nAmbientVolume[0] = 80;
    m_pArea->m_nAmbientVolume[1] = 40;
    m_pArea->StartNightAmbient();
    ASSERT_NE(m_pArea->m_pAmbientSound[1], nullptr);
    EXPECT_EQ(m_pArea->m_pAmbientSound[1]->GetVolume(), 40);

    At(1000);
    m_pWeather->SetWeather(m_pArea, 1000, CAreaWeather::kRain);
    TickTo(1000 + P + 10);
    ASSERT_TRUE(m_pWeather->IsStormSoundOn());
    EXPECT_EQ(m_pArea->m_pAmbientSound[1]->GetVolume(), 0);
    // Dawn starts the day ambient and fades the night one under the rain:
    // both stay silent, though each keeps its own volume for later.
    m_pArea->FadeAmbientsDawn(64, false);
    ASSERT_NE(m_pArea->m_pAmbientSound[0], nullptr);
    EXPECT_EQ(m_pArea->GetAmbientVolume(false), 80 * 64 / 256);
    EXPECT_EQ(m_pArea->m_pAmbientSound[0]->GetVolume(), 0);
    EXPECT_EQ(m_pArea->m_pAmbientSound[1]->GetVolume(), 0);
    m_pArea->StartDayAmbient();
    EXPECT_EQ(m_pArea->m_pAmbientSound[0]->GetVolume(), 0);

    // The rain over, the day ambient comes back at its full volume.
    m_pWeather->UpdateSound(1);
    EXPECT_EQ(m_pArea->m_pAmbientSound[0]->GetVolume(), 80);
    m_pArea->FadeAmbientsDusk(128, false);
    EXPECT_EQ(m_pArea->m_pAmbientSound[0]->GetVolume(), 80 * 128 / 256);
}

TEST_F(WeatherCycleTest, WeatherSoundOptionOffMidRainStopsDropsSoundsAndTint)
{
    At(1000);
    m_pWeather->SetWeather(m_pArea, 1000, CAreaWeather::kRain);
    TickTo(1000 + 2 * P + 10);
    ASSERT_TRUE(m_pWeather->IsStormSoundOn());
    ASSERT_EQ(View().GetLimitColor(), 0xB4B4B4u);
    SetWeatherOption(false);
    Tick();
    EXPECT_EQ(m_pWeather->GetKind(), CAreaWeather::kNone);
    EXPECT_FALSE(m_pWeather->GetRain().IsStarted());
    EXPECT_FALSE(m_pWeather->IsStormSoundOn());
    EXPECT_FALSE(m_pWeather->IsRainSoundOn());
    EXPECT_EQ(m_pWeather->GetTint(), 0xFFFFFFu);
    EXPECT_EQ(View().GetLimitColor(), 0xFFFFFFu);
    EXPECT_EQ(View().GetWantedRainLevel(), 0);
    EXPECT_EQ(m_pArea->GetAmbientPercent(), 100);
    // Nothing starts while it is off.
    m_pWeather->SetWeather(m_pArea, Now(), CAreaWeather::kRain);
    EXPECT_EQ(m_pWeather->GetKind(), CAreaWeather::kNone);
}

// Late in a game a client looks at another area when the host's word comes:
// the steps that follow count from the word, not from clock 0, so density
// and loop volumes stay within what a fade step reaches.
TEST_F(WeatherCycleTest, ClientWeatherClockCountsFromAWordTakenWhileAnotherAreaIsShown)
{
    area_writer::Area a;
    a.header.Ref(0x08, "OSTWX2").U16(0x10, 640).U16(0x12, 480);
    const area_writer::Bytes bytes = area_writer::Write(a);
    auto pOther = std::make_unique<CGameArea>(1);
    CResRef resRef;
    resRef = "OSTWX2";
    pOther->SetResRef(resRef);
    ASSERT_TRUE(pOther->LoadFromData(bytes.data(), uint32_t(bytes.size())));
    CGameArea* pShown = pOther.release();
    m_pGame->SetArea(1, pShown);
    m_pGame->SetVisibleArea(1);
    Session(false);
    struct Case {
        uint16_t nWord;       // rain or snow, intensity, rising
        uint8_t nNextLevel;   // the intensity one step later
    };
    const Case cases[] = {
        {0x0105, 8}, {0x0109, 12}, {0x0009, 4}, {0x0005, 0}, {0x0106, 8}, {0x000A, 4}, {0x0101, 4},
    };
    for (const Case& c : cases) {
        At(30000000);
        m_pWeather->SetFromNetwork(pShown, c.nWord);
        ASSERT_EQ(m_pWeather->GetIntensity(), c.nWord & 0x0C) << c.nWord;
        for (uint32_t n = 0; n < P; n++) {
            Tick();
            ASSERT_LE(Density(), 250) << c.nWord << " tick " << n;
            ASSERT_LE(m_pWeather->GetRainSoundVolume(), 100) << c.nWord;
            ASSERT_LE(m_pWeather->GetStormSoundVolume(), 100) << c.nWord;
            ASSERT_LE(m_pWeather->GetRainSoundCount(), int32_t(P)) << c.nWord;
            ASSERT_LE(m_pWeather->GetStormSoundCount(), int32_t(P)) << c.nWord;
        }
        // The word's step runs its whole length before the next one.
        EXPECT_EQ(m_pWeather->GetIntensity(), c.nNextLevel) << c.nWord;
    }
    m_pGame->SetVisibleArea(0);
    m_pGame->SetArea(1, nullptr);
}
