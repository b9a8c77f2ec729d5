#include "sound/SoundMixer.h"

#include "app/Options.h"
#include "sound/Music.h"
#include "sound/Sound.h"
#include "sound/SoundChannel.h"
#include "sound/SoundLib.h"
#include "sound/SoundMixerImp.h"

#include <AL/al.h>

#include <iterator>

CSoundMixer* g_pSoundMixer = nullptr;

namespace {

SoundSonglistFn g_pfnSonglist = nullptr;

// Music files are always compressed streams.
int CompressedKind(char*)
{
    return 1;
}

void DropLogLine(const char*) {}

// Sets a flag for the life of a walk; the walk is skipped when the flag was set, so an
// operation does not re-enter itself through the sound objects it calls.
class CGuard
{
public:
    explicit CGuard(bool& rFlag) : m_rFlag(rFlag), m_bEntered(!rFlag) { m_rFlag = true; }
    ~CGuard() { if (m_bEntered) m_rFlag = false; }
    bool Entered() const { return m_bEntered; }

private:
    bool& m_rFlag;
    bool  m_bEntered;
};

bool IsShared(int nChannel)
{
    return nChannel == 16 || nChannel == 17;
}

} // namespace

void SetSoundSonglistHook(SoundSonglistFn hook)
{
    g_pfnSonglist = hook;
}

// ---- playing records -----------------------------------------------------------------

CPlayingSound::~CPlayingSound()
{
    if (m_pSound) {
        m_pSound->ReleaseSource();
    } else {
        StopSource();
        if (m_nSource) {
            alSourcei(m_nSource, AL_BUFFER, 0);
            alDeleteSources(1, &m_nSource);
        }
        if (m_nBuffer)
            alDeleteBuffers(1, &m_nBuffer);
        AL_CHECK("release of a detached source");
    }
    if (m_bDims && g_pSoundMixer)
        g_pSoundMixer->DimChannels(false);
}

void CPlayingSound::Attach(CSound* pSound)
{
    m_pSound    = pSound;
    m_nChannel  = pSound->GetChannel();
    m_nPriority = pSound->GetPriority();
    m_nSource   = pSound->GetSource();
}

bool CPlayingSound::IsPlaying() const
{
    if (m_pSound)
        return m_pSound->IsSoundPlaying(false) != 0;
    ALint state = AL_STOPPED;
    if (m_nSource)
        alGetSourcei(m_nSource, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void CPlayingSound::StopSource() const
{
    if (m_nSource)
        alSourceStop(m_nSource);
}

// ---- the implementation's helpers ------------------------------------------------------

CSoundMixerImp::~CSoundMixerImp()
{
    m_lSongPositions.DeleteAll();
    DestroyChannels();
}

CSoundChannel* CSoundMixerImp::Channel(int nChannel) const
{
    if (nChannel < 0 || nChannel > m_nLastChannel || nChannel >= m_aChannels.GetSize())
        return nullptr;
    return static_cast<CSoundChannel*>(m_aChannels[nChannel]);
}

void CSoundMixerImp::DestroyChannels()
{
    for (int i = 0; i < m_aChannels.GetSize(); ++i)
        delete static_cast<CSoundChannel*>(m_aChannels[i]);
    m_aChannels.RemoveAll();
    m_nLastChannel = -1;
}

void CSoundMixerImp::DestroyRecord(POSITION pos)
{
    CPlayingSound* pRecord = m_lPlaying.GetAt(pos);
    m_lPlaying.RemoveAt(pos);
    delete pRecord;
}

void CSoundMixerImp::EvictRecord(POSITION pos)
{
    CSound* pSound = m_lPlaying.GetAt(pos)->m_pSound;
    if (pSound && pSound->IsLooping())
        Suspend(pSound);
    DestroyRecord(pos);
}

bool CSoundMixerImp::DropIfGone(POSITION pos)
{
    CPlayingSound* pRecord = m_lPlaying.GetAt(pos);
    if (!pRecord->IsPlaying())
        DestroyRecord(pos);
    else if (pRecord->m_pSound && InOtherArea(pRecord->m_pSound))
        EvictRecord(pos);
    else
        return false;
    return true;
}

bool CSoundMixerImp::InOtherArea(CSound* pSound) const
{
    return m_pActiveArea && pSound->GetArea() && pSound->GetArea() != m_pActiveArea;
}

void CSoundMixerImp::Suspend(CSound* pSound)
{
    if (!m_lSuspended.Find(pSound))
        m_lSuspended.AddHead(pSound);
}

void CSoundMixerImp::ReleaseSuspended()
{
    while (!m_lSuspended.IsEmpty())
        m_lSuspended.RemoveHead()->ReleaseSource();
}

// ---- lifecycle and listener ------------------------------------------------------------

CSoundMixer::CSoundMixer() : m_pImp(new CSoundMixerImp) {}

CSoundMixer::~CSoundMixer()
{
    m_pImp->m_lSongPositions.DeleteAll();
    CleanUp();
    delete m_pImp;
}

void CSoundMixer::Initialize(int nMaxSources, int nLastChannel)
{
    CSoundMixerImp& m = *m_pImp;
    m.m_nMaxSources = nMaxSources;
    m.m_bInRefresh = m.m_bInUpkeep = m.m_bInQueueWalk = m.m_bInLoopWalk = false;
    m.m_pActiveArea = nullptr;
    m.DestroyChannels();
    for (int i = 0; i <= nLastChannel; ++i)
        m.m_aChannels.Add(new CSoundChannel(100, kChannelFree));
    m.m_nLastChannel = nLastChannel;

    if (ReadOptionInt("Program Options", "Disable Sound", 0) != 0)
        return;
    if (!m.m_device) {
        m.m_device  = soundOpenDevice(nullptr);
        m.m_context = soundCreateContext(m.m_device.get());
        if (m.m_context)
            alcMakeContextCurrent(m.m_context.get());
    }
    if (!m.m_device || !m.m_context) {
        m.m_bInitialized = false;
        return;
    }
    m.m_bInitialized = true;
    if (soundInit(4, 32768, 22050) == kSoundOk && musicInit(CompressedKind) == kMusicOk) {
        soundSetLogHook(DropLogLine);
        m.m_bLibrary = true;
        // The player outlives a mixer: a volume an earlier mixer set would
        // otherwise play on under this one's own.
        musicSetVolume(m.m_nMusicVolume);
    }
    if (m.m_bLibrary && g_pfnSonglist)
        g_pfnSonglist(*this);

    const ALfloat orientation[6] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};
    alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
    alListener3f(AL_VELOCITY, 0.0f, 0.0f, 0.0f);
    alListenerfv(AL_ORIENTATION, orientation);
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    AL_CHECK("listener set-up");
}

void CSoundMixer::CleanUp()
{
    CSoundMixerImp& m = *m_pImp;
    m.DestroyChannels();
    if (m.m_bLibrary) {
        musicShutdown();
        soundShutdown();
        m.m_bLibrary = false;
    }
    if (!m.m_bInUpkeep && !m.m_bInRefresh) {
        m.m_bInUpkeep = m.m_bInRefresh = true;
        while (!m.m_lPlaying.IsEmpty())
            m.DestroyRecord(m.m_lPlaying.GetHeadPosition());
        m.ReleaseSuspended();
        m.m_bInUpkeep = false;  // the refresh guard stays until the next Initialize
    }
    m.m_bInitialized = false;
    if (m.m_context)
        alcMakeContextCurrent(nullptr);
    m.m_context.reset();
    m.m_device.reset();
}

bool CSoundMixer::IsInitialized() const
{
    return m_pImp->m_bInitialized;
}

int CSoundMixer::SetMasterVolume(int nVolume)
{
    m_pImp->m_nMasterVolume = nVolume;
    if (m_pImp->m_bInitialized)
        alListenerf(AL_GAIN, float(nVolume) / 100.0f);
    return 1;
}

int CSoundMixer::GetMasterVolume() const
{
    return m_pImp->m_nMasterVolume;
}

void CSoundMixer::SetListenPosition(int x, int y, int z)
{
    m_pImp->m_nListenX = x;
    m_pImp->m_nListenY = y;
    m_pImp->m_nListenZ = z;
    if (m_pImp->m_bInitialized)
        alListener3f(AL_POSITION, float(x), float(y), -200.0f);
    RefreshVolumes();
}

void CSoundMixer::GetListenPosition(CPoint& point, int& z) const
{
    point = CPoint(m_pImp->m_nListenX, m_pImp->m_nListenY);
    z     = m_pImp->m_nListenZ;
}

void CSoundMixer::SetActiveArea(void* pArea)
{
    m_pImp->m_pActiveArea = pArea;
    UpdateSoundList();
}

void* CSoundMixer::GetActiveArea() const
{
    return m_pImp->m_pActiveArea;
}

// ---- channels -------------------------------------------------------------------------

CPtrArray& CSoundMixer::GetChannels()
{
    return m_pImp->m_aChannels;
}

int CSoundMixer::GetLastChannel() const
{
    return m_pImp->m_nLastChannel;
}

int CSoundMixer::GetChannelMode(int nChannel) const
{
    CSoundChannel* pChannel = m_pImp->Channel(nChannel);
    return m_pImp->m_bInitialized && pChannel ? pChannel->m_nMode : 0;
}

int CSoundMixer::GetChannelVolume(int nChannel, bool bExempt)
{
    CSoundChannel* pChannel = m_pImp->Channel(nChannel);
    return pChannel ? pChannel->GetVolume(bExempt) : 0;
}

int CSoundMixer::SetChannelMode(int nChannel, int nMode)
{
    CSoundChannel* pChannel = m_pImp->Channel(nChannel);
    if (nChannel == 0 || !pChannel)
        return 0;
    pChannel->SetMode(nMode >= kChannelFree && nMode <= kChannelCut ? nMode : kChannelFree);
    return 1;
}

int CSoundMixer::SetChannelVolume(int nChannel, int nPercent)
{
    CSoundChannel* pChannel = m_pImp->Channel(nChannel);
    if (!pChannel)
        return 0;
    pChannel->SetVolume(nPercent < 0 ? 0 : nPercent > 100 ? 100 : nPercent);
    for (POSITION pos = m_pImp->m_lPlaying.GetHeadPosition(); pos;) {
        CPlayingSound* pRecord = m_pImp->m_lPlaying.GetNext(pos);
        if (pRecord->m_nChannel == nChannel && pRecord->m_pSound)
            pRecord->m_pSound->Refresh();
    }
    return 1;
}

int CSoundMixer::SetChannelMaxVolume(int nChannel, int nCeiling)
{
    CSoundChannel* pChannel = m_pImp->Channel(nChannel);
    if (!pChannel)
        return 0;
    pChannel->SetMaxVolume(nCeiling);
    return 1;
}

void CSoundMixer::DimChannels(bool bOn)
{
    int& nCount = m_pImp->m_nDimCount;
    if (bOn ? nCount++ != 0 : (nCount == 0 || --nCount != 0))
        return;
    for (int c = 0; c < m_pImp->m_nLastChannel; ++c)
        m_pImp->Channel(c)->SetDimmed(bOn);
    RefreshVolumes();
}

int CSoundMixer::GetDimCount() const
{
    return m_pImp->m_nDimCount;
}

void CSoundMixer::UpdateDimming()
{
    for (int c = 0; c < m_pImp->m_nLastChannel; ++c)
        m_pImp->Channel(c)->DecayReduction();
}

// ---- sound bookkeeping ---------------------------------------------------------------

void CSoundMixer::AddPlaying(CSound* pSound)
{
    if (!m_pImp->m_bInitialized)
        return;
    auto* pRecord = new CPlayingSound;
    pRecord->Attach(pSound);
    m_pImp->m_lPlaying.AddHead(pRecord);
}

int CSoundMixer::DetachSound(CSound* pSound)
{
    int nFound = 0;
    for (POSITION pos = m_pImp->m_lPlaying.GetHeadPosition(); pos;) {
        CPlayingSound* pRecord = m_pImp->m_lPlaying.GetNext(pos);
        if (pRecord->m_pSound != pSound)
            continue;
        pRecord->m_nBuffer = pSound->GetBuffer();
        pRecord->m_nSource = pSound->GetSource();
        pRecord->m_bDims   = pSound->DimsOthers();
        pRecord->m_pSound  = nullptr;
        nFound = 1;
    }
    return nFound;
}

void CSoundMixer::ForgetSound(CSound* pSound)
{
    DetachSound(pSound);
    RemoveLooping(pSound);
    RemoveSuspended(pSound);
    for (int c = 0; c <= m_pImp->m_nLastChannel; ++c) {
        CPtrList& queue = m_pImp->Channel(c)->m_lQueue;
        while (POSITION pos = queue.Find(pSound))
            queue.RemoveAt(pos);
    }
}

int CSoundMixer::FindPlaying(CSound* pSound)
{
    for (POSITION pos = m_pImp->m_lPlaying.GetHeadPosition(); pos;) {
        CPlayingSound* pRecord = m_pImp->m_lPlaying.GetNext(pos);
        CSound* pOther = pRecord->m_pSound;
        if (pOther == pSound)
            return 1;
        if (!pOther || !IsShared(pRecord->m_nChannel) || pOther->GetCResRef() != pSound->GetCResRef())
            continue;
        // Same-named ambients share one source; the louder of the two keeps it.
        if (pOther->GetDistanceVolume() < pSound->GetDistanceVolume()) {
            pSound->TakeSource(pOther);
            pRecord->Attach(pSound);
            pSound->Refresh();
        }
        return 1;
    }
    return 0;
}

int CSoundMixer::MakeRoom(int nPriority)
{
    CSoundMixerImp& m = *m_pImp;
    POSITION posLowest = nullptr;
    int nLowest = nPriority;
    for (POSITION pos = m.m_lPlaying.GetHeadPosition(); pos;) {
        const POSITION posThis = pos;
        CPlayingSound* pRecord = m.m_lPlaying.GetNext(pos);
        if (!m.DropIfGone(posThis) && pRecord->m_nPriority < nLowest) {
            nLowest   = pRecord->m_nPriority;
            posLowest = posThis;
        }
    }
    if (m.m_lPlaying.GetCount() >= m.m_nMaxSources) {
        if (!posLowest)
            return 0;
        m.EvictRecord(posLowest);
    }
    return 1;
}

int CSoundMixer::IsChannelBusy(int nChannel)
{
    for (POSITION pos = m_pImp->m_lPlaying.GetHeadPosition(); pos;) {
        CPlayingSound* pRecord = m_pImp->m_lPlaying.GetNext(pos);
        if (pRecord->m_nChannel == nChannel && pRecord->IsPlaying())
            return 1;
    }
    return 0;
}

int CSoundMixer::StopChannel(int nChannel)
{
    if (!m_pImp->Channel(nChannel))
        return 0;
    for (POSITION pos = m_pImp->m_lPlaying.GetHeadPosition(); pos;) {
        const POSITION posThis = pos;
        if (m_pImp->m_lPlaying.GetNext(pos)->m_nChannel == nChannel)
            m_pImp->DestroyRecord(posThis);
    }
    return 1;
}

void CSoundMixer::PlayNextQueued()
{
    CGuard guard(m_pImp->m_bInQueueWalk);
    if (!guard.Entered())
        return;
    for (int c = 0; c < m_pImp->m_nLastChannel; ++c) {
        CSoundChannel* pChannel = m_pImp->Channel(c);
        if (pChannel->m_nMode != kChannelQueue || pChannel->m_lQueue.IsEmpty())
            continue;
        if (static_cast<CSound*>(pChannel->m_lQueue.GetHead())->IsSoundPlaying(false))
            continue;
        pChannel->m_lQueue.RemoveHead();
        if (!pChannel->m_lQueue.IsEmpty())
            static_cast<CSound*>(pChannel->m_lQueue.GetHead())->StartSource(false);
    }
}

void CSoundMixer::AddLooping(CSound* pSound)
{
    // A sound in any of the lists has its state: a sound without one is
    // destroyed without looking for itself in them.
    pSound->Imp();
    if (!m_pImp->m_lLooping.Find(pSound))
        m_pImp->m_lLooping.AddTail(pSound);
}

void CSoundMixer::RemoveLooping(CSound* pSound)
{
    if (POSITION pos = m_pImp->m_lLooping.Find(pSound))
        m_pImp->m_lLooping.RemoveAt(pos);
}

bool CSoundMixer::IsLooping(CSound* pSound) const
{
    return m_pImp->m_lLooping.Find(pSound) != nullptr;
}

bool CSoundMixer::IsSuspended(CSound* pSound) const
{
    return m_pImp->m_lSuspended.Find(pSound) != nullptr;
}

void CSoundMixer::RemoveSuspended(CSound* pSound)
{
    if (POSITION pos = m_pImp->m_lSuspended.Find(pSound))
        m_pImp->m_lSuspended.RemoveAt(pos);
}

int CSoundMixer::GetPlayingCount() const
{
    return m_pImp->m_lPlaying.GetCount();
}

void CSoundMixer::UpdateSoundList()
{
    CSoundMixerImp& m = *m_pImp;
    CGuard guard(m.m_bInUpkeep);
    if (!guard.Entered())
        return;
    if (!m.m_bInRefresh) {
        for (POSITION pos = m.m_lPlaying.GetHeadPosition(); pos;) {
            const POSITION posThis = pos;
            m.m_lPlaying.GetNext(pos);
            m.DropIfGone(posThis);
        }
    }
    while (m.m_lPlaying.GetCount() > m.m_nMaxSources)
        m.EvictRecord(m.m_lPlaying.GetHeadPosition());

    {
        CGuard loopGuard(m.m_bInLoopWalk);
        for (POSITION pos = loopGuard.Entered() ? m.m_lLooping.GetHeadPosition() : nullptr; pos;) {
            CSound* pSound = m.m_lLooping.GetNext(pos);
            if (!m.InOtherArea(pSound))
                pSound->Refresh();
        }
    }

    for (POSITION pos = m.m_lSuspended.GetHeadPosition();
         pos && m.m_lPlaying.GetCount() < m.m_nMaxSources;) {
        const POSITION posThis = pos;
        CSound* pSound = m.m_lSuspended.GetNext(pos);
        if (!m.InOtherArea(pSound)) {
            pSound->Restart();
        } else if (!pSound->IsLooping()) {
            m.m_lSuspended.RemoveAt(posThis);
            pSound->ReleaseSource();
        }
    }
}

void CSoundMixer::RefreshVolumes()
{
    CSoundMixerImp& m = *m_pImp;
    CGuard guard(m.m_bInRefresh);
    if (!guard.Entered())
        return;
    for (POSITION pos = m.m_lLooping.GetHeadPosition(); pos;)
        m.m_lLooping.GetNext(pos)->Refresh();
    for (POSITION pos = m.m_lPlaying.GetHeadPosition(); pos;) {
        CSound* pSound = m.m_lPlaying.GetNext(pos)->m_pSound;
        if (pSound && !pSound->IsLooping() && pSound->IsSoundPlaying(true))
            pSound->Refresh();
    }
}

int CSoundMixer::StopAllSounds()
{
    CSoundMixerImp& m = *m_pImp;
    {
        CGuard guard(m.m_bInQueueWalk);
        if (!guard.Entered())
            return 0;
        for (int c = 0; c < m.m_nLastChannel; ++c) {
            CSoundChannel* pChannel = m.Channel(c);
            if (pChannel->m_nMode != kChannelQueue)
                continue;
            for (POSITION pos = pChannel->m_lQueue.GetHeadPosition(); pos;)
                static_cast<CSound*>(pChannel->m_lQueue.GetNext(pos))->Stop();
            pChannel->m_lQueue.RemoveAll();
        }
    }
    {
        // The sounds' own upkeep waits until the walk is done.
        CGuard guard(m.m_bInUpkeep);
        if (!guard.Entered())
            return 0;
        for (POSITION pos = m.m_lPlaying.GetHeadPosition(); pos;) {
            CPlayingSound* pRecord = m.m_lPlaying.GetNext(pos);
            if (pRecord->m_pSound)
                pRecord->m_pSound->Stop();
            else
                pRecord->StopSource();
        }
    }
    UpdateSoundList();
    {
        CGuard guard(m.m_bInLoopWalk);
        if (!guard.Entered())
            return 0;
        for (POSITION pos = m.m_lLooping.GetHeadPosition(); pos;)
            m.m_lLooping.GetNext(pos)->Stop();  // takes itself off the list
    }
    return 1;
}

// ---- music ------------------------------------------------------------------------------

void CSoundMixer::InitSonglist(int nCount, const char* const* ppNames)
{
    if (!m_pImp->m_bLibrary)
        return;
    musicSetPath("install:/music/", "acm");
    musicLoadSonglist(ppNames, nCount);
}

void CSoundMixer::SetMusicVolume(int nPercent)
{
    if (!m_pImp->m_bLibrary)
        return;
    const bool bDimmed = !IsMusicNotDimmed();
    if (bDimmed)
        DimMusic(false);
    m_pImp->m_nMusicVolume = nPercent * kSoundMaxVolume / 100;
    musicSetVolume(m_pImp->m_nMusicVolume);
    if (bDimmed)
        DimMusic(true);
}

int CSoundMixer::GetMusicVolume() const
{
    return m_pImp->m_nMusicVolume;
}

namespace {

// The fade of a StartSong mode in milliseconds; 0 for the modes that do not fade.
int ModeFade(int nMode)
{
    switch (nMode) {
    case 3: return 1500;
    case 4:
    case 6: return 15000;
    case 5: return 200;
    case 7: return 10;
    default: return 0;
    }
}

} // namespace

CSongPosition& CSoundMixerImp::SongPosition(int nSong)
{
    for (POSITION pos = m_lSongPositions.GetHeadPosition(); pos;) {
        CSongPosition* pPosition = m_lSongPositions.GetNext(pos);
        if (pPosition->m_nSong == nSong)
            return *pPosition;
    }
    CSongPosition* pPosition = new CSongPosition{nSong, 0, 0};
    m_lSongPositions.AddTail(pPosition);
    return *pPosition;
}

int CSoundMixer::StartSong(int nSong, int nMode, bool bFromStart)
{
    CSoundMixerImp& m = *m_pImp;
    if (!m.m_bLibrary || m.m_nMusicVolume == 0 || nSong == m.m_nCurrentSong)
        return 0;
    if (nSong == -1) {
        if (nMode == 1)
            StopMusic(true);
        else if (nMode >= 4 && nMode <= 7)
            musicFadeToSong(-1, 0, -1, ModeFade(nMode));
        else
            StopMusic(false);
        m.m_nCurrentSong = -1;
        return 0;
    }
    int nPart = 0, nOffset = 0;
    if (!bFromStart) {
        const CSongPosition& position = m.SongPosition(nSong);
        nPart   = position.m_nPart < 0 ? 0 : position.m_nPart;
        nOffset = position.m_nPart < 0 || position.m_nOffset < 0 ? 0 : position.m_nOffset;
    }
    if (!musicPartExists(nSong, nPart))
        return 0;
    if (nMode == 1)
        forceSong(nSong, nPart, nOffset);
    else if (nMode == 2)
        musicQueueSong(nSong, nPart, nOffset);
    else if (ModeFade(nMode) > 0)
        musicFadeToSong(nSong, nPart, nOffset, ModeFade(nMode));
    m.m_nCurrentSong = nSong;
    return 0;
}

void CSoundMixer::StopMusic(bool bAtOnce)
{
    CSoundMixerImp& m = *m_pImp;
    if (m.m_nCurrentSong == -1)
        return;
    CSongPosition& position = m.SongPosition(m.m_nCurrentSong);
    position.m_nPart   = musicGetPlaylistPosition();
    position.m_nOffset = musicGetPlaylistOffset();
    if (bAtOnce)
        musicStop();
    else
        musicFadeOut();
    m.m_nCurrentSong = -1;
}

void CSoundMixer::UpdateMusic()
{
    if (m_pImp->m_bLibrary && m_pImp->m_nMusicVolume != 0)
        musicService();
}

void CSoundMixer::DimMusic(bool bOn)
{
    CSoundMixerImp& m = *m_pImp;
    const bool bDimmed = m.m_nSavedMusicVolume != 0;
    if (!m.m_bLibrary || (m.m_nMusicVolume == 0 && !bDimmed))
        return;
    if (bOn && !bDimmed) {
        m.m_nSavedMusicVolume = m.m_nMusicVolume;
        m.m_nMusicVolume      = m.m_nMusicVolume * 35 / 100;
        musicSetVolume(m.m_nMusicVolume);
    } else if (!bOn && bDimmed) {
        m.m_nMusicVolume      = m.m_nSavedMusicVolume;
        m.m_nSavedMusicVolume = 0;
        musicSetVolume(m.m_nMusicVolume);
    }
    UpdateMusic();
}

bool CSoundMixer::IsMusicNotDimmed() const
{
    return m_pImp->m_nSavedMusicVolume == 0;
}

int CSoundMixer::GetCurrentSong() const
{
    return m_pImp->m_nCurrentSong;
}

// ---- environment ----------------------------------------------------------------------

int CSoundMixer::SetEnvironment(int)
{
    return 0;
}

int CSoundMixer::SetEnvironmentByName(const char*)
{
    return 0;
}

int CSoundMixer::SetEnvironmentParams(int, int, int, int)
{
    return 0;
}

void CSoundMixer::GetEnvironmentParams(int* pOut) const
{
    for (int i = 0; i < 4; ++i)
        pOut[i] = m_pImp->m_aEnvironment[i];
}
