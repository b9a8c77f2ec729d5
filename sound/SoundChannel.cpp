#include "sound/SoundChannel.h"

#include "app/OptionTable.h"
#include "foundation/Geometry.h"
#include "resource/2DArray.h"
#include "sound/SoundMixer.h"

CSoundChannel::CSoundChannel(int nVolume, int nMode) : m_nVolume(nVolume), m_nMode(nMode) {}

CSoundChannel::~CSoundChannel()
{
    m_lQueue.RemoveAll();
}

int CSoundChannel::GetVolume(bool bExempt)
{
    if (m_bDimmed)
        m_nReduction = bExempt ? 0 : kDimReduction;
    const float fraction = float(100 - m_nReduction) / 100.0f;
    return int(float(m_nVolume) * fraction);
}

void CSoundChannel::SetVolume(int nPercent)
{
    if (nPercent >= 0 && nPercent <= 100)
        m_nVolume = m_nMaxVolume * nPercent / 100;
    m_nReduction = 0;
}

void CSoundChannel::SetMaxVolume(int nCeiling)
{
    if (nCeiling >= 0 && nCeiling <= 100)
        m_nMaxVolume = nCeiling;
    m_nReduction = 0;
}

void CSoundChannel::SetMode(int nMode)
{
    if (nMode >= kChannelFree && nMode <= kChannelCut)
        m_nMode = nMode;
}

void CSoundChannel::DecayReduction()
{
    if (!m_bDimmed && m_nReduction > 0)
        --m_nReduction;
}

// ---- the channel map -----------------------------------------------------------------

namespace {

const int kVoiceChannels[]   = {0, 6, 7, 8, 9, 10, 11, 12};
const int kSfxChannels[]     = {2, 3, 4, 5, 13, 14, 15, 18, 19, 20};
const int kAmbientChannels[] = {1, 16, 17};

bool IsCutChannel(int nChannel)
{
    return nChannel == 0 || (nChannel >= 6 && nChannel <= 12);
}

} // namespace

const CSoundVolumeOption g_soundVolumeOptions[4] = {
    {OPTION_VOLUME_MUSIC, nullptr, 0},
    {OPTION_VOLUME_VOICES, kVoiceChannels, int(std::size(kVoiceChannels))},
    {OPTION_VOLUME_SFX, kSfxChannels, int(std::size(kSfxChannels))},
    {OPTION_VOLUME_AMBIENTS, kAmbientChannels, int(std::size(kAmbientChannels))},
};

void ApplySoundVolumeOptions(CSoundMixer& mixer)
{
    for (const CSoundVolumeOption& option : g_soundVolumeOptions) {
        int nPercent = ReadOption(EOption(option.m_eOption));
        if (nPercent < 0 || nPercent > 100)
            nPercent = 100;
        if (!option.m_pChannels)
            mixer.SetMusicVolume(nPercent);
        for (int i = 0; i < option.m_nChannels; ++i)
            mixer.SetChannelVolume(option.m_pChannels[i], nPercent);
    }
}

void SetupSoundChannels(CSoundMixer& mixer, const C2DArray& ceilings)
{
    for (int n = 0; n < kSoundChannelCount; ++n) {
        mixer.SetChannelMode(n, IsCutChannel(n) ? kChannelCut : kChannelFree);
        mixer.SetChannelMaxVolume(n, ceilings.GetAtInt(CPoint(0, n)));
    }
}
