// The area view's share of the weather: the levels of rain and snow it
// draws, the light limit of bad weather, and lightning: flashes that add a
// grey to the light for a few ticks, with thunder as loud as the rain is
// heavy and, now and then on the machine that decides, a strike on a
// creature of the area.
#include "area/Vistaron.h"

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "foundation/Numeric.h"
#include "game/GameOptions.h"
#include "game/VisGame.h"
#include "multiplayer/Network.h"
#include "sound/Sound.h"

namespace {

constexpr int32_t kThunderChannel = 1;
constexpr int32_t kStrikeTicks = 30;
constexpr int32_t kStrikeVolume = 85;  // thunder louder than this may strike
const char* const kThunderSounds[3] = {"Amb_E13a", "Amb_E13b", "Amb_E13f"};

// Where this machine decides about strikes: alone, or as the host.
bool DecidesStrikes()
{
    if (g_pOstrelMesoth == nullptr)
        return true;
    const CNetwork& network = g_pOstrelMesoth->GetNetwork();
    return !network.IsSessionOpen() || network.IsHost();
}

bool WeatherOptionOn()
{
    CVisGame* pGame = Game();
    return pGame == nullptr || pGame->GetOptions().m_bWeatherEnabled != 0;
}

}  // namespace

void CVistaron::SetWeather(uint32_t rgbLimit, int16_t nKind, int32_t nLevel, int32_t nFrequency)
{
    m_rgbLimit = rgbLimit;
    switch (nKind) {
    case 0:
        m_nLightningFrequency = 0;
        m_nNextLightning = -1;
        m_nWantedRainLevel = nLevel;
        break;
    case 1:
        m_nLightningSetting = nFrequency;
        if (nFrequency != 0) {
            m_nLightningFrequency = nFrequency;
            m_nNextLightning = 0;  // the next lightning step flashes at once
        } else {
            m_nLightningFrequency = 0;
            m_bFlashEnd = 1;
        }
        m_nWantedRainLevel = nLevel;
        break;
    case 2:
        m_nSnowLevel = nLevel;
        break;
    default:
        break;
    }
}

void CVistaron::StartLightningStrike(int32_t x, int32_t y)
{
    m_bStrike = 1;
    m_nStrikeCountdown = kStrikeTicks;
    m_ptStrike = CPoint(x, y);
    m_bFlashStart = 1;
}

void CVistaron::LightningStep()
{
    if (m_nFlashCountdown > 0 && --m_nFlashCountdown < 1) {
        m_nFlashCountdown = 0;
        m_bFlashEnd = 1;
        m_nNextLightning = -1;
    }
    if (m_nStrikeCountdown >= 0 && --m_nStrikeCountdown < 1) {
        m_nStrikeCountdown = -1;
        m_bStrike = 0;
    }
    if (m_nNextLightning == -1) {
        switch (m_nLightningFrequency) {
        case kLightningRare:
            m_nNextLightning = RandomRange(1000) + 150;
            break;
        case kLightningFrequent:
            m_nNextLightning = RandomRange(700) + 100;
            break;
        case kLightningVeryFrequent:
            m_nNextLightning = RandomRange(200) + 45;
            break;
        default:
            break;
        }
    } else if (--m_nNextLightning < 1) {
        m_nNextLightning = -1;
        m_bFlashStart = 1;
    }
    if (m_bFlashStart != 0)
        StartFlash();
    if (m_bFlashEnd != 0)
        EndFlash();
}

void CVistaron::StartFlash()
{
    m_bFlashStart = 0;
    const uint32_t g = uint32_t(RandomRange(155));
    m_rgbAdd = g | g << 8 | g << 16;
    m_nRainColor = 0xFFFFFF;
    if (m_pThunder == nullptr)
        m_pThunder = std::make_unique<CSound>();
    CResRef name;
    name = kThunderSounds[NextRandom() % 3];
    m_pThunder->SetResRef(name);
    m_pThunder->SetChannel(kThunderChannel, nullptr);
    // Heavier rain, louder thunder.
    int32_t nBase = -1;
    switch (m_nWantedRainLevel) {
    case 0:
        nBase = 40;
        break;
    case 4:
        nBase = 50;
        break;
    case 8:
        nBase = 80;
        break;
    case 12:
        nBase = 90;
        break;
    default:
        break;
    }
    if (nBase >= 0)
        m_pThunder->SetVolume(NextRandom() % 10 + nBase);
    if (DecidesStrikes() && WeatherOptionOn() && m_pThunder->GetVolume() > kStrikeVolume &&
        RandomRange(100) <= int32_t(m_nStrikeChance) && m_pArea != nullptr)
        m_pArea->StrikeRandomCreature();
    m_pThunder->Play(false);
    m_nFlashCountdown = RandomRange(15) + 1;
}

void CVistaron::EndFlash()
{
    m_bFlashEnd = 0;
    m_rgbAdd = 0;
    m_nRainColor = m_rgbShadow;
    m_nNextLightning = -1;
}
