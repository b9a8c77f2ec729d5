// Sound objects: one wave played on one channel, either at the listener or at a
// position in the active area, with a loudness that falls off with the distance.
// The object asks the mixer for room among its sources, obeys its channel's play mode,
// and reports to the mixer when it starts; the mixer's upkeep releases it when it ends.
//
// The wave comes from the sound resource of the object's name; a parameter resource of
// the same name, when there is one, changes range, variances and flags at each play.
#pragma once

#include "resource/ResRef.h"

#include <cstdint>

class CSoundImp;

// The game's answers that decide how sounds play: whether 3-D sound is on, whether a
// channel is a 3-D channel, and whether voices (channel 6) dim the other channels now.
// A null hook answers false.
struct CSoundAppHooks
{
    bool (*m_p3DSoundOn)()           = nullptr;
    bool (*m_pIs3DChannel)(int)      = nullptr;
    bool (*m_pDimForVoice)()         = nullptr;
};
void SetSoundAppHooks(const CSoundAppHooks& hooks);

constexpr int kSoundVoiceChannel = 6;

class CSound
{
public:
    CSound();
    // An empty name keeps the sound without a wave; a range below 1 becomes 768.
    CSound(const CResRef& name, int nRange, int nChannel, bool bLooping, int nPriority);
    // A fire-and-forget sound is handed to the mixer and plays on; any other sound is
    // stopped and its source released.
    virtual ~CSound();
    CSound(const CSound&) = delete;
    CSound& operator=(const CSound&) = delete;

    void SetResRef(const CResRef& name);
    const CResRef& GetCResRef() const;
    const CResRef& GetResRef() const { return GetCResRef(); }

    // 0 when the mixer is not initialised or a fire-and-forget sound was moved to the
    // fallback channel because its channel queues.
    int  SetChannel(int nChannel, void* pArea);
    void SetPriority(int nValue);
    int  SetLooping(int nFlag);
    int  SetFireAndForget(int nFlag);
    void SetRange(int nRange);
    int  SetVolume(int nVolume);
    void SetPitchVariance(int nValue);
    void SetVolumeVariance(int nValue);
    void SetCoordinates(int x, int y, int z);
    // 0 when there is no buffer yet.
    int  SetSampleRate(int nRate);
    // The wave's length in milliseconds; 0 without a loaded wave with a format.
    uint32_t GetPlayTime();

    int  Play(bool bReplace);
    int  PlayAt(int x, int y, int z, bool bReplace);
    int  Restart();
    int  Stop();
    void ReleaseSource();
    int  IsSoundPlaying(bool bKeepDim);
    int  StartSource(bool bReplace);
    int  Refresh();
    // Takes over the source of a same-named sound that shares it (the other keeps none).
    void TakeSource(CSound* pOther);

    void*    GetArea() const;
    int      GetChannel() const;
    int      GetPriority() const;
    int      GetVolume() const;
    int      GetDistanceVolume() const;
    uint32_t GetSource() const;
    uint32_t GetBuffer() const;
    bool     IsLooping() const;
    bool     DimsOthers() const;
    bool     IsFireAndForget() const;

    // The sound's state, made on first use.
    CSoundImp* Imp() const;

    mutable CSoundImp* m_pImp;  // owned; null until first use
    // The volume variance set while there is no state: most creatures'
    // footsteps get one as they are built and never play, and setting it
    // alone makes none. The state takes it when it is made.
    int m_nUnmadeVolumeVariance = 0;
};
