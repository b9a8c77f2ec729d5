// What an area sounds like: its ambient sound objects playing their
// sounds in turn, the area's day and night ambients with their fades at
// dawn and dusk, and its songs through the mixer.
#include "area/AreaObjects.h"

#include <algorithm>

#include "app/Mesoth.h"
#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "foundation/Numeric.h"
#include "game/TimerWorld.h"
#include "game/VisGame.h"
#include "sound/Sound.h"
#include "sound/SoundMixer.h"

namespace {

constexpr int kAmbientObjectChannel = 16;
constexpr int kAreaAmbientChannel = 1;
constexpr int kAmbientPriority = 1;
constexpr int kMaxVolume = 100;
// Day and night songs come in behind the part that plays: no cut.
constexpr int32_t kSongQueued = 2;
constexpr uint8_t kSongSwitchStep = 128;

int ClampVolume(int32_t n)
{
    return std::clamp<int32_t>(n, 0, kMaxVolume);
}

uint32_t CurrentHour()
{
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    return pGame != nullptr ? pGame->GetWorldTimer().GetCurrentHour() : 0;
}

}  // namespace

// ---- Ambient sound objects ----

CGameAmbient::~CGameAmbient() = default;

void CGameAmbient::SetActive(uint16_t bOn)
{
    m_dwFlags = bOn ? (m_dwFlags | 1) : (m_dwFlags & ~1u);
    if (!bOn)
        Silence();
}

bool CGameAmbient::IsScheduled() const
{
    // The file's bit h stands for hour h + 1, as in the actors' entries.
    return ((RotateBitsLeft(m_dwSchedule, 24, 1) >> CurrentHour()) & 1) != 0;
}

void CGameAmbient::Silence()
{
    if (m_bSounding != 0 && m_pSound != nullptr)
        m_pSound->Stop();
    m_bSounding = 0;
    // Heard again, it starts with a sound at once.
    m_nCountdown = 0;
}

void CGameAmbient::AIUpdate()
{
    const int nSounds = std::min<int>(m_nSoundCount, kSounds);
    if (nSounds == 0 || GetArea() == nullptr)
        return;
    if (!IsActive() || !IsScheduled()) {
        Silence();
        return;
    }
    const bool bLoop = m_nInterval == 0;
    if (bLoop ? m_bSounding != 0 : --m_nCountdown > 0)
        return;
    const CResRef& name = m_sounds[m_nNextSound % nSounds];
    m_nNextSound = uint16_t((m_nNextSound + 1) % nSounds);
    m_pSound = std::make_unique<CSound>(name, m_nRadius, kAmbientObjectChannel, bLoop, kAmbientPriority);
    m_pSound->SetChannel(kAmbientObjectChannel, GetArea());
    m_pSound->SetVolume(ClampVolume(m_nVolume));
    m_pSound->PlayAt(GetPosition().x, GetPosition().y, m_nHeight, false);
    m_bSounding = 1;
    m_nPlays++;
    int32_t nSeconds = int32_t(m_nInterval);
    if (m_nIntervalVariation != 0) {
        const int32_t nVariation = int32_t(std::min<uint32_t>(m_nIntervalVariation, m_nInterval));
        nSeconds += RandomRange(2 * nVariation + 1) - nVariation;
    }
    m_nCountdown = std::max<int32_t>(1, nSeconds * CTimerWorld::kTicksPerSecond);
}

// ---- The area's ambients and songs ----

void CGameArea::SetSong(int32_t nSong, int32_t nArgument, bool bStart)
{
    m_nSongPlaying = nSong, m_nSongArgument = nArgument, m_bSongStarted = bStart ? 1 : 0;
    if (nSong == kSongBattle)
        m_nSongTimer = kBattleSongTicks;
    CSoundMixer* pMixer = g_pMesoth != nullptr ? g_pMesoth->GetSoundMixer() : nullptr;
    if (pMixer != nullptr && nSong >= 0 && nSong < kSongSlots)
        pMixer->StartSong(int(int32_t(m_songs[nSong])), nArgument, bStart);
}

// Plays (or goes on playing) the day or night ambient at a volume; an
// area without that ambient plays nothing.
void CGameArea::PlayAmbient(int nWhich, int32_t nVolume)
{
    if (m_ambient[nWhich].IsEmpty())
        return;
    std::unique_ptr<CSound>& pSound = m_pAmbientSound[nWhich];
    if (pSound == nullptr)
        pSound = std::make_unique<CSound>(m_ambient[nWhich], 0, kAreaAmbientChannel, true, kAmbientPriority);
    m_nAmbientVolumeNow[nWhich] = int16_t(ClampVolume(nVolume));
    ApplyAmbientVolume(nWhich);
    if (!pSound->IsSoundPlaying(false)) {
        pSound->SetChannel(kAreaAmbientChannel, this);
        pSound->Play(false);
    }
}

void CGameArea::StopAmbient(int nWhich)
{
    if (m_pAmbientSound[nWhich] != nullptr)
        m_pAmbientSound[nWhich]->Stop();
    m_nAmbientVolumeNow[nWhich] = -1;
}

int32_t CGameArea::GetAmbientVolume(bool bNight) const
{
    return m_nAmbientVolumeNow[bNight ? 1 : 0];
}

void CGameArea::StartDayAmbient()
{
    m_nDayNight = kDayNightDay, m_nAmbientStep = 255, m_view.SetDayLight();
    StopAmbient(1);
    PlayAmbient(0, m_nAmbientVolume[0]);
}

void CGameArea::StartNightAmbient()
{
    m_nDayNight = kDayNightNight, m_nAmbientStep = 0, m_view.SetNightLight();
    StopAmbient(0);
    PlayAmbient(1, m_nAmbientVolume[1]);
}

void CGameArea::FadeAmbients(uint8_t nStep)
{
    m_nAmbientStep = nStep;
    const int32_t nDay = m_nAmbientVolume[0] * nStep / 256;
    PlayAmbient(0, nDay);
    PlayAmbient(1, m_nAmbientVolume[1] - m_nAmbientVolume[1] * nStep / 256);
}

void CGameArea::FadeAmbientsDawn(uint8_t nStep, bool bLighting)
{
    m_nDayNight = kDayNightDawn;
    FadeAmbients(nStep);
    if (nStep == kSongSwitchStep)
        SetSong(kSongDay, kSongQueued, false);
    if (bLighting)
        m_view.UpdateTimeOfDayLight(nStep, false);
}

void CGameArea::FadeAmbientsDusk(uint8_t nStep, bool bLighting)
{
    m_nDayNight = kDayNightDusk;
    FadeAmbients(nStep);
    if (nStep == kSongSwitchStep)
        SetSong(kSongNight, kSongQueued, false);
    if (bLighting)
        m_view.UpdateDuskLight(nStep, false);
}
