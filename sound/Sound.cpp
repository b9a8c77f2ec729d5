#include "sound/Sound.h"

#include "foundation/PtrArray.h"
#include "sound/SoundChannel.h"
#include "sound/SoundDevice.h"
#include "sound/SoundImp.h"
#include "sound/SoundMixer.h"
#include "resource/ResMedia.h"
#include "sound/ResWave.h"

#include <AL/al.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Flags of a wfx record.
constexpr uint32_t kWfxDims          = 1;
constexpr uint32_t kWfxRange         = 2;
constexpr uint32_t kWfxPitchVariance = 4;
constexpr uint32_t kWfxVolVariance   = 8;
constexpr uint32_t kWfxNo3D          = 16;

// The mixer when it can play; null otherwise.
CSoundMixer* Mixer()
{
    return g_pSoundMixer && g_pSoundMixer->IsInitialized() ? g_pSoundMixer : nullptr;
}

int RandomRange(int n)
{
    return int((std::rand() & 0x7fff) * int64_t(n) >> 15);
}

CSoundAppHooks g_soundHooks;

bool Use3DSource(int nChannel, uint32_t nWfxFlags)
{
    return g_soundHooks.m_p3DSoundOn && g_soundHooks.m_p3DSoundOn() && g_soundHooks.m_pIs3DChannel &&
           g_soundHooks.m_pIs3DChannel(nChannel) && !(nWfxFlags & kWfxNo3D);
}

uint32_t ReadU32(const uint8_t* p, size_t nSize, size_t nOffset)
{
    uint32_t v = 0;
    if (nOffset + 4 <= nSize)
        std::memcpy(&v, p + nOffset, 4);
    return v;  // little-endian host
}

} // namespace

// ---- the implementation ----------------------------------------------------------------

void SetSoundAppHooks(const CSoundAppHooks& hooks)
{
    g_soundHooks = hooks;
}

void CSoundImp::ApplyWfx(const uint8_t* pRecord, size_t nSize)
{
    // Offsets within the record, which starts after the 8-byte header.
    const uint32_t nFlags = ReadU32(pRecord, nSize, 4);
    if (nFlags & kWfxRange) {
        const uint32_t r = ReadU32(pRecord, nSize, 0);
        m_nRange = r < 1 || r > 0x7fffffff ? (r < 1 ? 1 : 0x7fffffff) : int(r);
    }
    if (nFlags & kWfxPitchVariance)
        m_nPitchVariance = int(ReadU32(pRecord, nSize, 8));
    if (nFlags & kWfxVolVariance)
        m_nVolumeVariance = int(ReadU32(pRecord, nSize, 12));
    if (nFlags & kWfxDims) {
        m_bDims = true;
        g_pSoundMixer->DimChannels(true);
    }
    m_nWfxFlags = nFlags;
}

void CSoundImp::WfxStep()
{
    if (m_resRef == "")
        return;
    CRes* pRes = GetResObject(m_resRef, RES_TYPE_WFX, false);
    if (!pRes || !pRes->Demand())
        return;
    const auto* pWfx = static_cast<CResWFX*>(pRes);
    const uint32_t nSize = pWfx->GetSize();
    if (!pWfx->GetRecord() || nSize <= 8)
        return;
    // GetRecord starts after the 4-byte signature; the record proper after the version.
    ApplyWfx(pWfx->GetRecord() + 4, nSize - 8);
}

CResWave* CSoundImp::DemandWave() const
{
    if (!m_wave.m_pRes || !m_wave.Demand())
        return nullptr;
    return static_cast<CResWave*>(m_wave.m_pRes);
}

bool CSoundImp::FillBuffer(CResWave& wave)
{
    const CWaveFormat* pFormat = wave.GetFormat();
    if (!pFormat)
        return false;
    if (!m_nBuffer)
        alGenBuffers(1, &m_nBuffer);
    m_nDataSize = wave.GetDataLength();
    const bool b8 = pFormat->m_wBitsPerSample == 8;
    if (pFormat->m_nChannels == 2)
        m_nFormat = b8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
    else if (pFormat->m_nChannels == 1)
        m_nFormat = b8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
    m_pOwner->SetSampleRate(int(pFormat->m_nSamplesPerSec));
    std::vector<uint8_t> block(m_nDataSize);
    if (!wave.CopyData(block.data()))
        return false;
    alBufferData(m_nBuffer, ALenum(m_nFormat), block.data(), ALsizei(block.size()), m_nSampleRate);
    return true;
}

namespace {

struct CRangeBounds
{
    int64_t d2, inner, outer;
};

CRangeBounds Bounds(const CSoundImp& s, int lx, int ly)
{
    const int64_t dx = int64_t(s.m_nX) - lx, dy = int64_t(s.m_nY) - ly;
    const int64_t range2 = int64_t(s.m_nRange) * s.m_nRange;
    const int64_t inner  = range2 / 4;
    return {dx * dx + dy * dy, inner, range2 > inner + 1 ? range2 : inner + 1};
}

} // namespace

bool CSoundImp::InRange(int lx, int ly) const
{
    const CRangeBounds b = Bounds(*this, lx, ly);
    return b.d2 < b.outer;
}

int CSoundImp::DistanceVolume(int lx, int ly) const
{
    const auto [d2, inner, outer] = Bounds(*this, lx, ly);
    if (d2 >= outer)
        return 0;
    if (d2 <= inner)
        return 100;
    return int((outer - d2) * 100 / (outer - inner));
}

void CSoundImp::ApplyGain(bool bWithDistance)
{
    const double c = g_pSoundMixer->GetChannelVolume(m_nChannel, m_bDims);
    double g = c * m_nVolume / 100.0;
    if (bWithDistance && !m_b3D)
        g = g * m_nDistanceVolume / 100.0;
    alSourcef(m_nSource, AL_GAIN, float(int(g)) / 100.0f);
}

bool CSoundImp::ApplyChannelMode(bool bReplace, int& nResult)
{
    CSoundMixer& mixer = *g_pSoundMixer;
    nResult = 1;
    switch (mixer.GetChannelMode(m_nChannel)) {
    case kChannelQueue: {
        if (bReplace)
            return true;
        auto* pChannel = static_cast<CSoundChannel*>(mixer.GetChannels().GetAt(m_nChannel));
        const bool bWaiting = !pChannel->m_lQueue.IsEmpty();
        pChannel->m_lQueue.AddTail(m_pOwner);
        if (bWaiting)
            mixer.PlayNextQueued();
        return !bWaiting;
    }
    case kChannelWait:
        return !mixer.IsChannelBusy(m_nChannel);
    case kChannelCut:
        mixer.StopChannel(m_nChannel);
        return true;
    default:
        return true;
    }
}

void CSoundImp::PrepareSource()
{
    m_bPrepared = true;
    alGenSources(1, &m_nSource);
    if (Use3DSource(m_nChannel, m_nWfxFlags)) {
        m_b3D = m_bPositional;
        ApplyGain(false);
        if (m_bPositional) {
            alSource3f(m_nSource, AL_POSITION, float(m_nX), float(m_nY), float(m_nZ));
        } else {
            alSourcei(m_nSource, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(m_nSource, AL_POSITION, 0.0f, 0.0f, 0.0f);
        }
        alSource3f(m_nSource, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
        alSourcei(m_nSource, AL_BUFFER, ALint(m_nBuffer));
        alSourcef(m_nSource, AL_REFERENCE_DISTANCE, 128.0f);
        if (CResWave* pWave = DemandWave())
            m_nDataSize = pWave->GetDataLength();
    } else {
        m_b3D = false;
        ApplyGain(m_bPositional);
        alSourcei(m_nSource, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(m_nSource, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcei(m_nSource, AL_BUFFER, ALint(m_nBuffer));
    }
    AL_CHECK("PrepareSource");
}

// ---- the handle ----------------------------------------------------------------------

CSound::CSound() : m_pImp(nullptr) {}

// Creatures and objects hold several sounds each and most of them never play:
// the state is made when a sound is first set, asked or played, with the same
// start values it would have had from the construction.
CSoundImp* CSound::Imp() const
{
    if (!m_pImp) {
        m_pImp = new CSoundImp(const_cast<CSound*>(this));
        m_pImp->m_nVolumeVariance = m_nUnmadeVolumeVariance;
    }
    return m_pImp;
}

CSound::CSound(const CResRef& name, int nRange, int nChannel, bool bLooping, int nPriority)
    : CSound()
{
    SetResRef(name);
    CSoundImp& s = *Imp();
    s.m_nRange    = nRange < 1 ? kSoundDefaultRange : nRange;
    s.m_nChannel  = nChannel;
    s.m_bLooping  = bLooping;
    s.m_nPriority = nPriority;
}

CSound::~CSound()
{
    // Never set nor played: no source, no buffer, and none of the mixer's
    // lists names it (a sound enters them only with its state made), so
    // there is nothing to search them for.
    if (!m_pImp)
        return;
    CSoundMixer* pMixer = g_pSoundMixer;
    if (pMixer && m_pImp->m_bFireAndForget && pMixer->DetachSound(this)) {
        m_pImp->m_nSource = m_pImp->m_nBuffer = 0;  // the record owns them now
    } else {
        Stop();
        ReleaseSource();
    }
    if (pMixer)
        pMixer->ForgetSound(this);
    delete m_pImp;
}

void CSound::SetResRef(const CResRef& name)
{
    CSoundImp& s = *Imp();
    s.m_resRef = name;
    s.m_wave.SetResRef(name);
}

const CResRef& CSound::GetCResRef() const
{
    return Imp()->m_resRef;
}

int CSound::SetChannel(int nChannel, void* pArea)
{
    CSoundMixer* pMixer = Mixer();
    if (!pMixer)
        return 0;
    CSoundImp& s = *Imp();
    s.m_pArea = pArea;
    if (nChannel < 0 || nChannel > kSoundFallbackChannel)
        nChannel = kSoundFallbackChannel;
    if (s.m_bFireAndForget && pMixer->GetChannelMode(nChannel) == kChannelQueue) {
        s.m_nChannel  = kSoundFallbackChannel;
        s.m_nPriority = 0;
        return 0;
    }
    s.m_nChannel  = nChannel;
    s.m_nPriority = (kSoundFallbackChannel - nChannel) * 100;
    return 1;
}

void CSound::SetPriority(int nValue)
{
    const int nByte = nValue & 0xff;
    CSoundImp& s = *Imp();
    s.m_nPriority = (kSoundChannelCount - s.m_nChannel - 1) * 100 + (nByte < 99 ? nByte : 99);
}

int CSound::SetLooping(int nFlag)
{
    CSoundImp& s = *Imp();
    if ((nFlag != 0 && nFlag != 1) || s.m_bFireAndForget)
        return 0;
    s.m_bLooping = nFlag != 0;
    return 1;
}

int CSound::SetFireAndForget(int nFlag)
{
    CSoundMixer* pMixer = Mixer();
    if (!pMixer)
        return 0;
    CSoundImp& s = *Imp();
    if (nFlag && (s.m_bLooping || pMixer->GetChannelMode(s.m_nChannel) == kChannelQueue))
        return 0;
    s.m_bFireAndForget = nFlag != 0;
    return 1;
}

void CSound::SetRange(int nRange)
{
    Imp()->m_nRange = nRange < 1 ? 1 : nRange;
}

int CSound::SetVolume(int nVolume)
{
    CSoundMixer* pMixer = Mixer();
    if (!pMixer)
        return 0;
    CSoundImp& s = *Imp();
    s.m_nVolume = nVolume;
    const int nChannelVolume = pMixer->GetChannelVolume(s.m_nChannel, false);
    if (s.m_nSource) {
        if (nVolume && nChannelVolume)
            s.ApplyGain(s.m_bPositional);
        else
            alSourceStop(s.m_nSource);
    } else if (s.m_bLooping && nVolume > 0 && nChannelVolume > 0) {
        Restart();
    }
    return 1;
}

int CSound::Play(bool bReplace)
{
    CSoundMixer* pMixer = Mixer();
    CSoundImp& s = *Imp();
    if (!pMixer || (s.m_pArea && s.m_pArea != pMixer->GetActiveArea()))
        return 0;
    s.m_bPositional = false;
    s.m_bDims       = false;
    s.WfxStep();
    if (s.m_nChannel == kSoundVoiceChannel && g_soundHooks.m_pDimForVoice && g_soundHooks.m_pDimForVoice()) {
        s.m_bDims = true;
        pMixer->DimChannels(true);
    }
    if (s.m_bLooping)
        pMixer->AddLooping(this);
    int nResult = 1;
    if (!s.ApplyChannelMode(bReplace, nResult))
        return nResult;
    return StartSource(bReplace);
}

int CSound::PlayAt(int x, int y, int z, bool bReplace)
{
    CSoundMixer* pMixer = Mixer();
    CSoundImp& s = *Imp();
    if (!pMixer || s.m_pArea != pMixer->GetActiveArea())
        return 0;
    s.WfxStep();
    s.m_bPositional = true;
    s.m_nX = x, s.m_nY = y, s.m_nZ = z;
    CPoint listener;
    int    nListenZ = 0;
    pMixer->GetListenPosition(listener, nListenZ);
    if (s.m_bLooping)
        pMixer->AddLooping(this);
    if (listener.x < 0 || !s.InRange(listener.x, listener.y)) {
        s.m_nDistanceVolume = 0;
        return 1;
    }
    s.m_nDistanceVolume = s.DistanceVolume(listener.x, listener.y);
    int nResult = 1;
    if (!s.ApplyChannelMode(bReplace, nResult))
        return nResult;
    return StartSource(bReplace) ? 1 : 0;
}

int CSound::Restart()
{
    const CSoundImp& s = *Imp();
    if (s.m_bPositional)
        return PlayAt(s.m_nX, s.m_nY, s.m_nZ, false);
    return Play(false);
}

int CSound::Stop()
{
    const CSoundImp& s = *Imp();
    if (s.m_bLooping && g_pSoundMixer)
        g_pSoundMixer->RemoveLooping(this);
    CSoundMixer* pMixer = Mixer();
    if (!pMixer)
        return 0;
    pMixer->RemoveSuspended(this);
    if (!s.m_nSource)
        return 0;
    alSourceStop(s.m_nSource);
    pMixer->UpdateSoundList();
    return 1;
}

void CSound::ReleaseSource()
{
    CSoundImp& s = *Imp();
    // Most sounds of creatures and objects never had a source: nothing to
    // release and no call to check (objects are built and freed by the
    // hundred with an area).
    if (!s.m_nSource && !s.m_nBuffer)
        return;
    if (s.m_nSource) {
        alSourceStop(s.m_nSource);
        alSourcei(s.m_nSource, AL_BUFFER, 0);
        alDeleteSources(1, &s.m_nSource);
    }
    if (s.m_nBuffer)
        alDeleteBuffers(1, &s.m_nBuffer);
    s.m_nSource = s.m_nBuffer = 0;
    AL_CHECK("ReleaseSource");
}

int CSound::IsSoundPlaying(bool bKeepDim)
{
    CSoundImp& s = *Imp();
    ALint state = AL_STOPPED;
    if (s.m_nSource)
        alGetSourcei(s.m_nSource, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING)
        return 1;
    if (!bKeepDim && s.m_bDims) {
        s.m_bDims = false;
        if (g_pSoundMixer)
            g_pSoundMixer->DimChannels(false);
    }
    return 0;
}

int CSound::StartSource(bool bReplace)
{
    CSoundMixer* pMixer = Mixer();
    CSoundImp& s = *Imp();
    const bool bSeam = !s.m_waveData.empty();
    if (!pMixer || (!bSeam && !s.m_wave.m_pRes))
        return 0;
    if (s.m_nVolumeVariance >= 1) {
        const int v = s.m_nVolume + RandomRange(2 * s.m_nVolumeVariance) - s.m_nVolumeVariance;
        s.m_nVolume = v < 1 ? 1 : v > 100 ? 100 : v;
    }
    if (s.m_nVolume < 1 || pMixer->GetChannelVolume(s.m_nChannel, false) < 1)
        return 1;
    if (pMixer->FindPlaying(this)) {
        if (IsSoundPlaying(true) && !bReplace)
            return 1;
        s.ApplyGain(s.m_bPositional);
    } else if (bSeam) {
        if (!pMixer->MakeRoom(s.m_nPriority))
            return 0;
        if (!s.m_nBuffer)
            alGenBuffers(1, &s.m_nBuffer);
        s.m_nDataSize = uint32_t(s.m_waveData.size());
        alBufferData(s.m_nBuffer, ALenum(s.m_nFormat), s.m_waveData.data(), ALsizei(s.m_waveData.size()),
                     s.m_nSampleRate);
        s.PrepareSource();
        pMixer->AddPlaying(this);
    } else {
        // A wave that does not load or parse is refused like an invalid one.
        CResWave* pWave = s.DemandWave();
        if (!pWave || !pWave->GetFormat())
            return 0;
        if (!pMixer->MakeRoom(s.m_nPriority))
            return 0;
        if (!s.FillBuffer(*pWave))
            return 0;
        s.PrepareSource();
        pMixer->AddPlaying(this);
    }
    alSourcei(s.m_nSource, AL_LOOPING, s.m_bLooping ? AL_TRUE : AL_FALSE);
    alSourcePlay(s.m_nSource);
    AL_CHECK("StartSource");
    pMixer->RemoveSuspended(this);
    return 1;
}

int CSound::Refresh()
{
    CSoundMixer* pMixer = Mixer();
    if (!pMixer)
        return 0;
    CSoundImp& s = *Imp();
    if (!s.m_nSource) {
        if (s.m_bLooping && s.m_nVolume >= 1 && pMixer->GetChannelVolume(s.m_nChannel, s.m_bDims) >= 1)
            Restart();
        return 1;
    }
    if (!s.m_nVolume || !pMixer->GetChannelVolume(s.m_nChannel, false)) {
        alSourceStop(s.m_nSource);
        return 1;
    }
    if (!s.m_bPositional || s.m_b3D) {
        s.ApplyGain(false);
        return 1;
    }
    if (!s.m_pArea)
        return 0;
    CPoint listener;
    int    nListenZ = 0;
    pMixer->GetListenPosition(listener, nListenZ);
    if (listener.x < 0) {
        alSourceStop(s.m_nSource);
        return 1;
    }
    const int nDistance = s.DistanceVolume(listener.x, listener.y);
    if (nDistance > 0) {
        s.m_nDistanceVolume = nDistance;
        s.ApplyGain(true);
    } else if (s.m_nDistanceVolume != 0) {
        s.m_nDistanceVolume = 0;
        alSourceStop(s.m_nSource);
    }
    return 1;
}

void CSound::SetPitchVariance(int nValue)
{
    Imp()->m_nPitchVariance = nValue;
}

void CSound::SetVolumeVariance(int nValue)
{
    if (m_pImp)
        m_pImp->m_nVolumeVariance = nValue;
    else
        m_nUnmadeVolumeVariance = nValue;
}

void CSound::SetCoordinates(int x, int y, int z)
{
    CSoundImp& s = *Imp();
    if (!s.m_bPrepared)
        return;
    s.m_nX = x, s.m_nY = y, s.m_nZ = z;
    if (s.m_bPositional && s.m_b3D && s.m_nSource && IsSoundPlaying(true)) {
        alSource3f(s.m_nSource, AL_POSITION, float(x), float(y), float(z));
        return;
    }
    if (CSoundMixer* pMixer = Mixer())
        pMixer->RefreshVolumes();
}

int CSound::SetSampleRate(int nRate)
{
    CSoundImp& s = *Imp();
    s.m_nSampleRate = nRate;
    if (!s.m_nBuffer)
        return 0;
    if (!alIsBuffer(s.m_nBuffer))
        std::fputs("omg\n", stdout);
    return 1;
}

uint32_t CSound::GetPlayTime()
{
    CResWave* pWave = Imp()->DemandWave();
    const CWaveFormat* pFormat = pWave ? pWave->GetFormat() : nullptr;
    if (!pFormat || pFormat->m_nAvgBytesPerSec == 0)
        return 0;
    const uint64_t nSize = pWave->GetDataLength();
    const uint32_t nRate = pFormat->m_nAvgBytesPerSec;
    // Below the bound the product fits 32 bits; above it the quotient is taken first.
    if (nSize < 4294967)
        return uint32_t(nSize * 1000 / nRate);
    return uint32_t(nSize / nRate * 1000);
}

void CSound::TakeSource(CSound* pOther)
{
    CSoundImp& s = *Imp();
    if (s.m_nSource)
        return;
    s.m_nSource = pOther->Imp()->m_nSource;
    pOther->Imp()->m_nSource = 0;
}

void*    CSound::GetArea() const { return Imp()->m_pArea; }
int      CSound::GetChannel() const { return Imp()->m_nChannel; }
int      CSound::GetPriority() const { return Imp()->m_nPriority; }
int      CSound::GetVolume() const { return Imp()->m_nVolume; }
int      CSound::GetDistanceVolume() const { return Imp()->m_nDistanceVolume; }
uint32_t CSound::GetSource() const { return Imp()->m_nSource; }
uint32_t CSound::GetBuffer() const { return Imp()->m_nBuffer; }
bool     CSound::IsLooping() const { return Imp()->m_bLooping; }
bool     CSound::DimsOthers() const { return Imp()->m_bDims; }
bool     CSound::IsFireAndForget() const { return Imp()->m_bFireAndForget; }
