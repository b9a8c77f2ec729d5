// The state behind a CSound handle.  Kept apart so that the mixer's tests can give a
// sound its samples without a wave resource.
#pragma once

#include "resource/ResRef.h"

#include <cstdint>
#include <vector>

class CSound;

constexpr int kSoundDefaultRange    = 768;
constexpr int kSoundDefaultPriority = 2147483647;

class CSoundImp
{
public:
    explicit CSoundImp(CSound* pOwner) : m_pOwner(pOwner) {}
    virtual ~CSoundImp() = default;

    // Distance volume 0..100 from the squared distance to (lx, ly): full within half
    // the range, falling linearly with the squared distance to 0 at the range.
    int  DistanceVolume(int lx, int ly) const;
    // Sets AL_GAIN from the channel volume, the sound's volume and, when asked, the
    // distance volume.
    void ApplyGain(bool bWithDistance);
    // Applies the channel's play mode before a start; true when the start goes on.
    bool ApplyChannelMode(bool bReplace, int& nResult);
    void PrepareSource();

    CResRef  m_resRef;                            // the wave's name
    CSound*  m_pOwner;                            // the handle
    bool     m_bPositional   = false;             // PlayAt, cleared by Play
    int      m_nRange        = kSoundDefaultRange;  // at least 1
    int      m_nDistanceVolume = 0;               // 0..100
    int      m_nX = 0, m_nY = 0, m_nZ = 0;        // position of a positional sound
    int      m_nVolume       = 100;               // 0..100
    bool     m_bPrepared     = false;             // a source was prepared once
    int      m_nChannel      = 0;
    int      m_nPriority     = kSoundDefaultPriority;  // the higher keeps its source
    bool     m_bLooping      = false;
    int      m_nPitchVariance  = 0;               // kept, not applied
    int      m_nVolumeVariance = 0;               // +-percent at each start
    uint32_t m_nSource       = 0;                 // OpenAL source, 0 when none; owned
    uint32_t m_nBuffer       = 0;                 // OpenAL buffer with the wave; owned
    bool     m_bFireAndForget = false;            // plays on after the handle goes
    void*    m_pArea         = nullptr;           // area it belongs to; null = none
    bool     m_bDims         = false;             // dims the other channels while playing
    // Stand-in for the wave resource until its class exists: the decoded samples, their
    // OpenAL format and rate.  Empty means no wave.
    std::vector<uint8_t> m_waveData;
    int      m_nFormat       = 0;
    int      m_nSampleRate   = 22050;
};
