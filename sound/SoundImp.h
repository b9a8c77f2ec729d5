// The state behind a CSound handle.  Kept apart so that the mixer's tests can give a
// sound its samples without a wave resource.
#pragma once

#include "foundation/PooledNew.h"
#include "resource/Res.h"
#include "resource/ResRef.h"

#include <cstdint>
#include <vector>

class CSound;
class CResWave;

constexpr int kSoundDefaultRange    = 768;
constexpr int kSoundDefaultPriority = 2147483647;

class CSoundImp
{
public:
    explicit CSoundImp(CSound* pOwner) : m_pOwner(pOwner) {}
    virtual ~CSoundImp() = default;
    // Every creature holds several sounds, made and dropped with it.
    OSTREL_POOLED_NEW_UNLESS_SANITIZED(CSoundImp)

    // Distance volume 0..100 from the squared distance to (lx, ly): full within half
    // the range, falling linearly with the squared distance to 0 at the range.
    int  DistanceVolume(int lx, int ly) const;
    // Whether the listener at (lx, ly) is strictly inside the range; a sound outside is
    // not started, one inside whose volume rounds to 0 plays silently.
    bool InRange(int lx, int ly) const;
    // Sets AL_GAIN from the channel volume, the sound's volume and, when asked, the
    // distance volume.
    void ApplyGain(bool bWithDistance);
    // Applies the channel's play mode before a start; true when the start goes on.
    bool ApplyChannelMode(bool bReplace, int& nResult);
    void PrepareSource();
    // Takes range, variances and flags from a wave parameter record (the bytes from
    // offset 8 of the parameter resource); missing fields are read as zero.
    void ApplyWfx(const uint8_t* pRecord, size_t nSize);
    // Looks up the parameter resource named like the wave and applies it.
    void WfxStep();
    // The linked wave, demanded; null when there is none or it cannot be loaded.
    CResWave* DemandWave() const;
    // Uploads the whole decoded wave into the buffer; false for an invalid wave.
    bool FillBuffer(CResWave& wave);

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
    bool     m_b3D           = false;             // the source is positioned by OpenAL
    uint32_t m_nWfxFlags     = 0;                 // flags of the last parameter record found
    uint32_t m_nDataSize     = 0;                 // bytes of the uploaded wave
    CResHelper<RES_TYPE_WAV> m_wave;              // the wave resource
    uint32_t m_nSource       = 0;                 // OpenAL source, 0 when none; owned
    uint32_t m_nBuffer       = 0;                 // OpenAL buffer with the wave; owned
    bool     m_bFireAndForget = false;            // plays on after the handle goes
    void*    m_pArea         = nullptr;           // area it belongs to; null = none
    bool     m_bDims         = false;             // dims the other channels while playing
    // Test seam: decoded samples with their OpenAL format and rate, played instead of
    // the wave resource when not empty.
    std::vector<uint8_t> m_waveData;
    int      m_nFormat       = 0;
    int      m_nSampleRate   = 22050;
};
