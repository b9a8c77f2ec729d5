// The weather controller: the roll on the hour, the fade steps of rain and
// snow with their tints, densities and sounds, the catch-up after the clock
// jumped, and the state word that the host shares with the other players.
#include "area/AreaWeather.h"

#include <algorithm>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "area/Vistaron.h"
#include "foundation/Numeric.h"
#include "game/GameOptions.h"
#include "game/GameServices.h"
#include "game/VisGame.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/Network.h"
#include "sound/Sound.h"

namespace {

constexpr uint32_t P = CAreaWeather::kStep;
constexpr uint32_t kTicksPerHour = 4500;
constexpr int32_t kRollSpan = 108000;   // the earliest roll: 0 .. a day of ticks, plus an hour
constexpr int32_t kWeatherSoundChannel = 1;
constexpr uint8_t kStormLight = 32;     // "Amb_E02b" levels
constexpr uint8_t kStormFull = 48;
// Probabilities of the area header, in this order.
constexpr int kChanceRain = 0;
constexpr int kChanceSnow = 1;
constexpr int kChanceLightning = 3;

const char* const kRainSound = "Amb_E11";
const char* const kStormSound = "Amb_E02b";

uint32_t Now()
{
    CVisGame* pGame = Game();
    return pGame != nullptr ? pGame->GetWorldTimer().GetGameTime() : 0;
}

bool IsWeatherOn()
{
    CVisGame* pGame = Game();
    return pGame == nullptr || pGame->GetOptions().m_bWeatherEnabled != 0;
}

bool IsSessionClient()
{
    return IsSessionOpen() && !g_pOstrelMesoth->GetNetwork().IsHost();
}

bool IsWeatherArea(const CGameArea* pArea)
{
    return pArea != nullptr && (pArea->GetAreaType() & CVistaron::kTypeWeather) != 0;
}

CGameArea* MasterArea()
{
    CVisGame* pGame = Game();
    return pGame != nullptr ? pGame->GetMasterArea() : nullptr;
}

CGameArea* VisibleArea()
{
    CVisGame* pGame = Game();
    return pGame != nullptr ? pGame->GetVisibleArea() : nullptr;
}

uint32_t Grey(uint32_t c)
{
    return c | c << 8 | c << 16;
}

// The lightning of rain by the area's lightning probability.
uint8_t LightningLevel(uint16_t nChance)
{
    if (nChance == 0)
        return 0;
    if (nChance < 33)
        return 64;
    return nChance < 66 ? 128 : 192;
}

void SetAmbientVolume(int32_t nPercent)
{
    if (CGameArea* pArea = VisibleArea())
        pArea->SetAmbientVolume(nPercent);
}

}  // namespace

CAreaWeather::CAreaWeather() = default;

CAreaWeather::~CAreaWeather()
{
    if (m_pRainSound != nullptr)
        m_pRainSound->Stop();
    if (m_pStormSound != nullptr)
        m_pStormSound->Stop();
}

// ---- The state word ----

uint16_t CAreaWeather::GetStateWord() const
{
    return uint16_t((m_nKind & 0x03) | (m_nIntensity & 0x0C) | (m_nLightning & 0xC0) | (m_bRising & 1) << 8);
}

void CAreaWeather::SetStateWord(uint16_t nWord)
{
    // Kind 3 means nothing: it would hold the controller in a state that
    // neither rolls nor steps.
    m_nKind = uint8_t(nWord & 0x03) == 3 ? kNone : uint8_t(nWord & 0x03);
    m_nIntensity = uint8_t(nWord & 0x0C);
    m_nLightning = uint8_t(nWord & 0xC0);
    m_bRising = uint8_t((nWord >> 8) & 1);
    m_nNextRoll = 0;
    // The word may come with a clock that is behind the last update (an
    // earlier saved game): that update must not hold the rolls back until
    // the clock catches up with it.
    m_nLastUpdate = 0;
    m_bSetFromNetwork = 1;
}

// ---- Per tick ----

void CAreaWeather::TimerUpdate()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    if (!IsWeatherOn()) {
        Reset(pGame->GetVisibleArea(), Now());
        return;
    }
    if (pGame->GetHaltCountdown() > 0)
        return;
    switch (m_nKind) {
    case kNone:
        Roll();
        break;
    case kRain:
        Step(pGame->GetMasterArea(), Now());
        if (m_nIntensity != 0 && m_rain.IsStarted())
            m_rain.Update();
        break;
    case kSnow:
        Step(pGame->GetMasterArea(), Now());
        m_snow.Update();
        break;
    default:
        break;
    }
}

bool CAreaWeather::RollFor(const CGameArea* pArea, uint8_t nKind)
{
    const uint16_t nChance = pArea->m_nWeather[nKind == kRain ? kChanceRain : kChanceSnow];
    return nChance > 0 && NextRandom() % 100 < nChance;
}

void CAreaWeather::Roll()
{
    // The other machines of a session take the host's weather.
    if (IsSessionClient())
        return;
    const uint32_t nNow = Now();
    CGameArea* pMaster = MasterArea();
    if (nNow <= m_nLastUpdate || nNow < m_nNextRoll || !IsWeatherArea(pMaster))
        return;
    m_nLastUpdate = nNow;
    if (nNow % kTicksPerHour != 0)
        return;
    if (RollFor(pMaster, kRain))
        SetWeather(pMaster, nNow, kRain);
    else if (RollFor(pMaster, kSnow))
        SetWeather(pMaster, nNow, kSnow);
}

void CAreaWeather::Grow(uint32_t nNow)
{
    // A step lasts P ticks: e never counts past it, however long ago the
    // last update was (a clock that jumped, a word taken while away).
    const uint64_t e = uint64_t(m_nElapsed) + (nNow - m_nLastUpdate);
    m_nElapsed = uint32_t(std::min<uint64_t>(e, P));
}

void CAreaWeather::Step(CGameArea* pMaster, uint32_t nNow)
{
    if (pMaster == nullptr || nNow <= m_nLastUpdate)
        return;
    if (nNow > m_nPhaseEnd + 1) {
        Reset(pMaster, nNow);
        return;
    }
    const bool bRain = m_nKind == kRain;
    switch (m_nIntensity) {
    case 0:
        if (m_bRising) {
            if (nNow < m_nNextStep) {
                m_rgbTint = Grey(255 - 75 * m_nElapsed / P);
                if (bRain)
                    StopStormSound();
                Grow(nNow);
                TellView(0);
            } else {
                m_nIntensity = 4, m_rgbTint = kFullTint, m_nNextStep = nNow + P, m_nElapsed = 0;
                TellView(m_nLightning);
            }
        } else {
            if (nNow >= m_nNextStep) {
                // The episode is over.
                Reset(pMaster, nNow);
                return;
            }
            m_rgbTint = Grey(180 + 75 * m_nElapsed / P);
            if (bRain)
                StopStormSound();
            Grow(nNow);
            TellView(0);
        }
        break;
    case 4:
        StepAt4(nNow);
        break;
    case 8:
        StepAt8(nNow);
        break;
    case 12:
        StepAt12(pMaster, nNow);
        break;
    default:
        break;
    }
    m_nLastUpdate = nNow;
}

bool CAreaWeather::Fade(uint32_t nNow, int32_t nLow, int32_t nSpan, uint8_t nStormLevel, uint8_t nRainLevel)
{
    if (nNow >= m_nNextStep)
        return false;
    Grow(nNow);
    const int64_t e = m_nElapsed, p = P;
    SetDensity(uint16_t(m_bRising ? nLow + nSpan * e / p : nLow + nSpan - nSpan * e / p));
    if (m_nKind == kRain) {
        const int32_t nCount = int32_t(m_bRising ? e : p - e);
        PlayStormSound(nStormLevel, nCount);
        PlayRainSound(nRainLevel, nCount);
    }
    return true;
}

void CAreaWeather::StepAt4(uint32_t nNow)
{
    if (Fade(nNow, 0, 50, kStormLight, 8))
        return;
    uint32_t nLightning = 0;
    if (m_bRising) {
        m_nIntensity = 8;
        nLightning = m_nLightning;
    } else {
        m_nIntensity = 0;
        StopRainSound();
    }
    m_nNextStep = nNow + P, m_nElapsed = 0;
    TellView(nLightning);
}

void CAreaWeather::StepAt8(uint32_t nNow)
{
    if (Fade(nNow, 50, 100, kStormFull, 12))
        return;
    if (m_bRising) {
        m_nIntensity = 12, m_nNextStep = nNow + m_nHold;
        SetDensity(250);
    } else {
        m_nIntensity = 4, m_nNextStep = nNow + P;
        SetDensity(50);
    }
    m_nElapsed = 0;
    TellView(m_nLightning);
}

void CAreaWeather::StepAt12(CGameArea* pMaster, uint32_t nNow)
{
    if (nNow >= m_nNextStep) {
        m_nIntensity = 8, m_bRising = 0, m_nNextStep = nNow + P, m_nElapsed = 0;
        SetDensity(150);
        TellView(m_nLightning);
        return;
    }
    // On the hour a new roll may extend the hold; only where this machine
    // decides alone.
    if (nNow % kTicksPerHour == 0 && !IsSessionOpen() && RollFor(pMaster, m_nKind)) {
        m_nHold = DrawHold();
        m_nNextStep = nNow + m_nHold;
        m_nPhaseEnd = m_nNextStep + 3 * P;
    }
}

// ---- Starting and stopping ----

uint32_t CAreaWeather::DrawHold()
{
    return IsSessionOpen() ? kHoldMin : kHoldMin + uint32_t(NextRandom()) % kHoldSpread;
}

void CAreaWeather::SetWeather(CGameArea* pArea, uint32_t nNow, uint8_t nKind)
{
    if (IsSessionClient() || nKind > kSnow)
        return;
    if (m_nKind != kNone || nKind == kNone)
        Reset(pArea, nNow);
    if (!IsWeatherOn() || nKind == kNone || pArea == nullptr)
        return;
    if (nKind == kRain)
        m_nLightning = LightningLevel(pArea->m_nWeather[kChanceLightning]);
    StartEffect(pArea, nKind);
    m_nKind = nKind, m_nIntensity = 0, m_bRising = 1;
    m_nNextStep = nNow + P;
    m_nHold = DrawHold();
    m_nPhaseEnd = nNow + m_nHold + 6 * P;
    m_nElapsed = 0;
    m_rgbTint = kNoTint;
    // The fade counts from now: a start from a script or a spell, long
    // after the last update, would otherwise begin with e far beyond a step.
    m_nLastUpdate = nNow;
    TellView(0);
    if (IsSessionHost())
        g_pOstrelMesoth->GetMultiplayerMessages().SendWeather(GetStateWord());
}

void CAreaWeather::Reset(CGameArea* pArea, uint32_t nNow)
{
    m_rain.Stop();
    m_snow.Stop();
    StopRainSound();
    StopStormSound();
    m_rgbTint = kNoTint;
    m_nKind = kNone, m_nIntensity = 0, m_nLightning = 0;
    m_nRainCount = 0, m_nStormCount = 0;
    if (pArea == nullptr)
        return;
    m_nNextRoll = uint32_t(NextRandom() % kRollSpan) + kTicksPerHour;
    if (IsWeatherArea(pArea))
        TellAreaView(pArea, m_rgbTint, m_nKind, m_nIntensity, 0);
    m_nLastUpdate = nNow;
    if (IsSessionHost())
        g_pOstrelMesoth->GetMultiplayerMessages().SendWeather(GetStateWord());
}

void CAreaWeather::StartEffect(CGameArea* pArea, uint8_t nKind)
{
    int32_t px = 0, py = 0;
    CVistaron& view = pArea->GetAreaView();
    view.GetViewPosition(px, py);
    const CRect& r = view.GetZoomedRect();
    if (nKind == kSnow)
        m_snow.Start(px, py, r.Width(), r.Height());
    else
        m_rain.Start(px, py, r.Width(), r.Height());
}

bool CAreaWeather::IsEffectStarted() const
{
    return m_nKind == kSnow ? m_snow.IsStarted() : m_rain.IsStarted();
}

void CAreaWeather::SetDensity(uint16_t n)
{
    if (m_nKind == kSnow)
        m_snow.SetDensity(n);
    else
        m_rain.SetDensity(n);
}

// ---- Re-synchronising ----

bool CAreaWeather::ComputePhase(uint32_t a, uint32_t nHold, uint8_t& nIntensity, bool& bRising)
{
    struct SRow {
        uint32_t nEnd;  // the row holds below this
        uint8_t nIntensity;
        bool bRising;
    };
    const SRow rows[] = {
        {P, 0, true},
        {2 * P, 4, true},
        {3 * P, 8, true},
        {3 * P + nHold, 12, true},
        {4 * P + nHold, 8, false},
        {5 * P + nHold, 4, false},
        {6 * P + nHold, 0, false},
    };
    for (const SRow& row : rows) {
        if (a < row.nEnd) {
            nIntensity = row.nIntensity, bRising = row.bRising;
            return true;
        }
    }
    return false;
}

uint16_t CAreaWeather::ApplyPhaseTimes(uint32_t nNow)
{
    m_nNextStep = nNow + P, m_nElapsed = 0;
    if (m_bRising)
        m_nHold = DrawHold();
    m_rgbTint = kFullTint;
    switch (m_nIntensity) {
    case 0:
        m_nPhaseEnd = m_bRising ? nNow + m_nHold + 6 * P : m_nNextStep;
        m_rgbTint = m_bRising ? kNoTint : kFullTint;
        return 0;
    case 4:
        m_nPhaseEnd = m_bRising ? nNow + m_nHold + 5 * P : nNow + 2 * P;
        return m_bRising ? 0 : 50;
    case 8:
        m_nPhaseEnd = m_bRising ? nNow + m_nHold + 4 * P : nNow + 3 * P;
        return m_bRising ? 50 : 150;
    default:
        m_nNextStep = nNow + m_nHold;
        m_nPhaseEnd = nNow + m_nHold + 3 * P;
        return 250;
    }
}

void CAreaWeather::ApplyPhase(uint32_t nNow)
{
    const uint16_t nDensity = ApplyPhaseTimes(nNow);
    if (m_nIntensity == 12 && m_nKind == kRain) {
        PlayStormSound(kStormFull, int32_t(P));
        PlayRainSound(12, int32_t(P));
    }
    SetDensity(nDensity);
}

void CAreaWeather::Update()
{
    if (m_nKind == kNone)
        return;
    const uint32_t nNow = Now();
    CGameArea* pMaster = MasterArea();
    // The episode began at phase end - 6P - D; a clock that jumped past its
    // end, or (wrapping) to before its start, finds it over.
    const uint32_t a = nNow - (m_nPhaseEnd - 6 * P - m_nHold);
    uint8_t nIntensity = 0;
    bool bRising = false;
    if (nNow > m_nPhaseEnd || !ComputePhase(a, m_nHold, nIntensity, bRising)) {
        Reset(pMaster, nNow);
        return;
    }
    m_nIntensity = nIntensity, m_bRising = bRising ? 1 : 0;
    ApplyPhase(nNow);
    TellView(0);
    m_nLastUpdate = nNow;
}

void CAreaWeather::StartForArea(CGameArea* pArea)
{
    if (m_nKind == kNone || pArea == nullptr || pArea != MasterArea())
        return;
    const uint32_t nNow = Now();
    if (!IsWeatherArea(pArea)) {
        Reset(pArea, nNow);
        return;
    }
    if (!IsWeatherOn())
        return;
    if (m_bSetFromNetwork) {
        if (!IsEffectStarted())
            StartEffect(pArea, m_nKind);
        ApplyPhase(nNow);
        m_nLastUpdate = nNow;
        m_bSetFromNetwork = 0;
    }
    TellView(0);
}

void CAreaWeather::SetFromNetwork(CGameArea* pArea, uint16_t nWord)
{
    if (IsSessionHost())
        return;
    const uint32_t nNow = Now();
    Reset(pArea, nNow);
    if (!IsWeatherOn())
        return;
    SetStateWord(nWord);
    // The word holds from now, whichever area this machine looks at: the
    // steps count from it, and the times of its phase are set at once, so
    // that the master area takes the weather where the host has it when
    // this machine comes to it.
    m_nLastUpdate = nNow;
    if (m_nKind != kNone && (pArea == nullptr || pArea != MasterArea()))
        ApplyPhaseTimes(nNow);
    StartForArea(pArea);
}

// ---- The view ----

void CAreaWeather::TellAreaView(CGameArea* pArea, uint32_t rgbTint, uint8_t nKind, uint8_t nLevel,
                                uint32_t nLightning)
{
    pArea->GetAreaView().SetWeather(rgbTint, int16_t(nKind), int32_t(nLevel), int32_t(nLightning));
}

void CAreaWeather::TellView(uint32_t nLightning) const
{
    CGameArea* pMaster = MasterArea();
    if (IsWeatherArea(pMaster))
        TellAreaView(pMaster, m_rgbTint, m_nKind, m_nIntensity, nLightning);
}

// ---- Sounds ----

namespace {

// A looped sound at a volume, bound to its resource and started when it
// is not playing yet.
void PlayLoop(std::unique_ptr<CSound>& pSound, const char* pszName, int32_t nVolume)
{
    if (pSound == nullptr)
        pSound = std::make_unique<CSound>();
    if (pSound->GetResRef().IsEmpty()) {
        CResRef name;
        name = pszName;
        pSound->SetResRef(name);
        pSound->SetLooping(1);
        pSound->SetChannel(kWeatherSoundChannel, nullptr);
        pSound->SetVolume(nVolume);
        pSound->Play(false);
        return;
    }
    pSound->SetVolume(nVolume);
}

// Stopping a loop lets its resource go: the next start binds it again.
void StopLoop(const std::unique_ptr<CSound>& pSound)
{
    if (pSound == nullptr)
        return;
    pSound->Stop();
    pSound->SetResRef(CResRef());
}

// A share of a full volume by the counter, which runs 0 .. P.
int32_t VolumeShare(int32_t nFull, int32_t nCount)
{
    return int32_t(int64_t(nFull) * std::clamp<int32_t>(nCount, 0, int32_t(P)) / int64_t(P));
}

int32_t RainVolume(uint8_t nLevel, int32_t nCount)
{
    switch (nLevel) {
    case 4:
        return VolumeShare(20, nCount);
    case 8:
        return VolumeShare(50, nCount);
    case 12:
        return VolumeShare(100, nCount);
    default:
        return 0;
    }
}

int32_t StormVolume(uint8_t nLevel, int32_t nCount)
{
    return VolumeShare(nLevel == kStormLight ? 50 : 100, nCount);
}

}  // namespace

void CAreaWeather::PlayRainSound(uint8_t nLevel, int32_t nCount)
{
    m_nRainLevel = nLevel, m_nRainCount = nCount;
    PlayLoop(m_pRainSound, kRainSound, RainVolume(nLevel, nCount));
}

void CAreaWeather::PlayStormSound(uint8_t nLevel, int32_t nCount)
{
    m_nStormLevel = nLevel, m_nStormCount = nCount;
    PlayLoop(m_pStormSound, kStormSound, StormVolume(nLevel, nCount));
    if (!m_bStormPlaying) {
        m_bStormPlaying = 1;
        SetAmbientVolume(GetAmbientVolume());
    }
}

void CAreaWeather::StopRainSound()
{
    StopLoop(m_pRainSound);
}

void CAreaWeather::StopStormSound()
{
    StopLoop(m_pStormSound);
    if (m_bStormPlaying) {
        m_bStormPlaying = 0;
        SetAmbientVolume(GetAmbientVolume());
    }
}

bool CAreaWeather::IsRainSoundOn() const
{
    return m_pRainSound != nullptr && !m_pRainSound->GetResRef().IsEmpty();
}

int32_t CAreaWeather::GetRainSoundVolume() const
{
    return IsRainSoundOn() ? RainVolume(m_nRainLevel, m_nRainCount) : 0;
}

int32_t CAreaWeather::GetStormSoundVolume() const
{
    return m_bStormPlaying ? StormVolume(m_nStormLevel, m_nStormCount) : 0;
}

void CAreaWeather::UpdateSound(int32_t nStop)
{
    if (m_nKind == kRain && nStop == 0 && IsWeatherArea(VisibleArea())) {
        if (!IsRainSoundOn() && m_nIntensity != 0)
            PlayRainSound(m_nIntensity, m_nRainCount);
        if (!m_bStormPlaying && m_nStormLevel != 0)
            PlayStormSound(m_nStormLevel, m_nStormCount);
        return;
    }
    StopRainSound();
    StopStormSound();
}
