#include "sound/SoundLib.h"

#include "sound/SoundDevice.h"
#include "sound/StreamPositionMap.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace {

// Voice state bits.
constexpr int kStateFinished = 1 << 0;
constexpr int kStatePlaying  = 1 << 1;
constexpr int kStateFading   = 1 << 2;
constexpr int kStatePaused   = 1 << 3;

// Texts of the result codes 0..31; code 32 has none.
const char* const kErrorTexts[] = {
    "sound: No error",
    "sound: SOS driver not loaded",
    "sound: SOS invalid pointer",
    "sound: SOS detect initialized",
    "sound: SOS fail on file open",
    "sound: SOS memory fail",
    "sound: SOS invalid driver ID",
    "sound: SOS no driver found",
    "sound: SOS detection failure",
    "sound: SOS driver loaded",
    "sound: SOS invalid handle",
    "sound: SOS no handles",
    "sound: SOS paused",
    "sound: SOS not paused",
    "sound: SOS invalid data",
    "sound: SOS drv file fail",
    "sound: SOS invalid port",
    "sound: SOS invalid IRQ",
    "sound: SOS invalid DMA",
    "sound: SOS invalid DMA IRQ",
    "sound: no device",
    "sound: not initialized",
    "sound: no sound",
    "sound: function not supported",
    "sound: no buffers available",
    "sound: file not found",
    "sound: already playing",
    "sound: not playing",
    "sound: already paused",
    "sound: not paused",
    "sound: invalid handle",
    "sound: no memory available",
};

// ---- the runtime's file functions: the operations until audio files take over -------

int FileOpen(const char* name, int flags)
{
    const int access = (flags & 1) ? O_WRONLY : (flags & 2) ? O_RDWR : O_RDONLY;
    return ::open(name, access | O_CLOEXEC);
}
int FileClose(int handle) { return ::close(handle); }
int FileRead(int handle, void* buffer, int bytes) { return int(::read(handle, buffer, size_t(bytes))); }
int FileWrite(int handle, const void* buffer, int bytes)
{
    return int(::write(handle, buffer, size_t(bytes)));
}
int FileSeek(int handle, int offset, int origin) { return int(::lseek(handle, offset, origin)); }
int FileTell(int handle) { return int(::lseek(handle, 0, SEEK_CUR)); }
int FileLength(int handle)
{
    const off_t at  = ::lseek(handle, 0, SEEK_CUR);
    const off_t end = ::lseek(handle, 0, SEEK_END);
    ::lseek(handle, at, SEEK_SET);
    return int(end);
}

struct CFileOps
{
    SoundOpenFn   m_pfnOpen;
    SoundCloseFn  m_pfnClose;
    SoundReadFn   m_pfnRead;
    SoundWriteFn  m_pfnWrite;  // never called here
    SoundSeekFn   m_pfnSeek;
    SoundTellFn   m_pfnTell;
    SoundLengthFn m_pfnLength;

    void Replace(SoundOpenFn open, SoundCloseFn close, SoundReadFn read, SoundWriteFn write,
                 SoundSeekFn seek, SoundTellFn tell, SoundLengthFn length)
    {
        if (open) m_pfnOpen = open;
        if (close) m_pfnClose = close;
        if (read) m_pfnRead = read;
        if (write) m_pfnWrite = write;
        if (seek) m_pfnSeek = seek;
        if (tell) m_pfnTell = tell;
        if (length) m_pfnLength = length;
    }
};

constexpr CFileOps kRuntimeFileOps{FileOpen, FileClose, FileRead, FileWrite,
                                   FileSeek, FileTell,  FileLength};

const char* SameName(const char* name) { return name; }
uint32_t    SdlTicks() { return SDL_GetTicks(); }

// ---- OpenAL names as owned values ----------------------------------------------------

class CAlSource
{
public:
    CAlSource() = default;
    CAlSource(const CAlSource&) = delete;
    CAlSource& operator=(const CAlSource&) = delete;
    ~CAlSource() { Reset(); }

    void Generate()
    {
        Reset();
        alGenSources(1, &m_name);
        if (!AL_CHECK("alGenSources"))
            m_name = 0;
    }
    void Reset()
    {
        if (m_name) {
            alDeleteSources(1, &m_name);
            AL_CHECK("alDeleteSources");
        }
        m_name = 0;
    }
    ALuint Get() const { return m_name; }

private:
    ALuint m_name = 0;  // 0 when none
};

class CAlBuffers
{
public:
    CAlBuffers() = default;
    CAlBuffers(const CAlBuffers&) = delete;
    CAlBuffers& operator=(const CAlBuffers&) = delete;
    ~CAlBuffers() { Reset(); }

    void Generate(int count)
    {
        Reset();
        m_names.assign(size_t(std::max(count, 0)), 0);
        alGenBuffers(ALsizei(m_names.size()), m_names.data());
        if (!AL_CHECK("alGenBuffers"))
            std::fill(m_names.begin(), m_names.end(), 0);
    }
    // Buffers still attached to a source cannot go; delete the source first.
    void Reset()
    {
        if (!m_names.empty() && m_names[0]) {
            alDeleteBuffers(ALsizei(m_names.size()), m_names.data());
            AL_CHECK("alDeleteBuffers");
        }
        m_names.clear();
    }
    const std::vector<ALuint>& Names() const { return m_names; }

private:
    std::vector<ALuint> m_names;  // buffer-count names, all 0 when generation failed
};

} // namespace

struct CSoundVoice
{
    CFileOps           m_ops;          // copied from the template
    int                m_hFile;        // -1 when none
    uint8_t*           m_pRefill;      // one block, from the memory hook; kept once made
    CAlSource          m_source;
    CAlBuffers         m_buffers;
    bool               m_bEndOfData;   // a read delivered less than asked
    int                m_nState;       // kState* bits
    int                m_nOpenFlags;   // kStream* bits
    int                m_nModeFlags;   // kept for the caller
    int                m_nVolume;      // 0..32767
    int                m_nLength;      // from the length operation at each fill
    int                m_nBufferCount;
    int                m_nBlockSize;
    int                m_nRate;        // Hz of the queued data
    ALenum             m_format;       // AL_FORMAT_MONO16 / STEREO16; 0 before the first fill
    StreamEventFn      m_pfnEvent;
    void*              m_pEventContext;
    CSoundVoice*       m_pNext;        // voice list, newest first
    CSoundVoice*       m_pPrev;
    CStreamPositionMap m_map;
    struct CFade*      m_pFade;        // its record on the fade list, null when none
};

struct CFade
{
    CSoundVoice* m_pVoice;
    uint32_t     m_nEndTime;   // tick count
    int          m_nTarget;    // volume at the end
    int          m_nStart;     // volume at the start
    int          m_nDuration;  // milliseconds, at least 1
    int          m_nEndMode;   // kFadeEnd*
    bool         m_bActive;    // on the fade list (else on the free list)
    CFade*       m_pPrev;
    CFade*       m_pNext;
};

namespace {

struct CSoundLibrary
{
    bool            m_bInitialized;
    bool            m_bFadesAllowed;  // set by soundInit, never cleared
    int             m_nLastError;
    int             m_nBufferCount;   // defaults for new voices
    int             m_nBlockSize;
    int             m_nMasterVolume = kSoundMaxVolume;
    CSoundVoice*    m_pVoices;        // newest first
    CFade*          m_pFades;         // newest first
    CFade*          m_pSpareFades;    // spent records, reused first
    SoundAllocFn    m_pfnAlloc   = std::malloc;
    SoundReallocFn  m_pfnRealloc = std::realloc;
    SoundFreeFn     m_pfnFree    = std::free;
    CFileOps        m_template   = kRuntimeFileOps;
    SoundNameFn     m_pfnName    = SameName;
    SoundLogFn      m_pfnLog;
    SoundTickFn     m_pfnTicks   = SdlTicks;
    CSoundMusicLink m_music;
};

CSoundLibrary g_lib;

int Result(int code)
{
    g_lib.m_nLastError = code;
    return code;
}

// 21 / 22 / 0 for an operation on a voice.
int CheckVoice(const CSoundVoice* voice)
{
    if (!g_lib.m_bInitialized)
        return kSoundNotInitialized;
    return voice ? kSoundOk : kSoundNoSound;
}

bool IsListed(const CSoundVoice* voice)
{
    for (const CSoundVoice* v = g_lib.m_pVoices; v; v = v->m_pNext)
        if (v == voice)
            return true;
    return false;
}

float GainOf(int volume)
{
    const int32_t scaled = int32_t(int64_t(g_lib.m_nMasterVolume) * volume / kSoundMaxVolume);
    const uint32_t capped = std::min<uint32_t>(uint32_t(scaled), kSoundMaxVolume);
    return float(capped) / float(kSoundMaxVolume);
}

void* Allocate(size_t bytes)
{
    void* p = g_lib.m_pfnAlloc(bytes);
    if (p)
        std::memset(p, 0, bytes);
    return p;
}

// ---- fade records --------------------------------------------------------------------

void Unlink(CFade*& head, CFade* fade)
{
    if (fade->m_pPrev)
        fade->m_pPrev->m_pNext = fade->m_pNext;
    else
        head = fade->m_pNext;
    if (fade->m_pNext)
        fade->m_pNext->m_pPrev = fade->m_pPrev;
    fade->m_pPrev = fade->m_pNext = nullptr;
}

void PushFront(CFade*& head, CFade* fade)
{
    fade->m_pPrev = nullptr;
    fade->m_pNext = head;
    if (head)
        head->m_pPrev = fade;
    head = fade;
}

// Takes the voice's fade off the fade list and keeps the record for reuse.
void EndFade(CSoundVoice* voice)
{
    CFade* fade = voice->m_pFade;
    if (!fade)
        return;
    Unlink(g_lib.m_pFades, fade);
    fade->m_bActive = false;
    fade->m_pVoice  = nullptr;
    PushFront(g_lib.m_pSpareFades, fade);
    voice->m_pFade = nullptr;
    voice->m_nState &= ~kStateFading;
}

CFade* NewFade()
{
    if (CFade* spare = g_lib.m_pSpareFades) {
        Unlink(g_lib.m_pSpareFades, spare);
        return spare;
    }
    return static_cast<CFade*>(Allocate(sizeof(CFade)));
}

// ---- filling -------------------------------------------------------------------------

// Uploads `bytes` bytes into one buffer and appends it to the source's queue, in the
// format of the music's current file when there is one.
void QueueBuffer(CSoundVoice* voice, ALuint buffer, const void* data, int bytes)
{
    int rate = 0, channels = 0;
    if (g_lib.m_music.m_pfnFormat && g_lib.m_music.m_pfnFormat(&rate, &channels)) {
        voice->m_nRate  = rate;
        voice->m_format = channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    }
    alBufferData(buffer, voice->m_format, data, bytes, voice->m_nRate);
    AL_CHECK("alBufferData");
    const ALuint source = voice->m_source.Get();
    alSourceQueueBuffers(source, 1, &buffer);
    AL_CHECK("alSourceQueueBuffers");
}

// The first fill, from the file already opened (or positioned).  A streamed voice's
// first fill reads up to buffer count x block size bytes into each buffer.
int FirstFill(CSoundVoice* voice)
{
    if (g_lib.m_music.m_pfnFillBegin)
        g_lib.m_music.m_pfnFillBegin();
    voice->m_nLength = voice->m_ops.m_pfnLength(voice->m_hFile);
    int64_t size;
    if (voice->m_nOpenFlags & kStreamStreamed) {
        const int64_t ring  = int64_t(voice->m_nBufferCount) * voice->m_nBlockSize;
        const int64_t block = std::max(voice->m_nBlockSize, 1);
        size = ring < voice->m_nLength ? ring : (voice->m_nLength + block - 1) / block * block;
    } else {
        voice->m_nOpenFlags |= kStreamStatic;
        size = voice->m_nLength;
    }
    size = std::clamp<int64_t>(size, 0, INT32_MAX);
    void* temp = g_lib.m_pfnAlloc(size_t(std::max<int64_t>(size, 1)));
    if (!temp)
        return kSoundNoMemory;
    for (ALuint buffer : voice->m_buffers.Names()) {
        const int got = std::max(voice->m_ops.m_pfnRead(voice->m_hFile, temp, int(size)), 0);
        if (g_lib.m_music.m_pfnFillRecord)
            g_lib.m_music.m_pfnFillRecord(&voice->m_map, got);
        QueueBuffer(voice, buffer, temp, got);
    }
    g_lib.m_pfnFree(temp);

    if (voice->m_nOpenFlags & kStreamStatic) {
        voice->m_ops.m_pfnClose(voice->m_hFile);
        voice->m_hFile = -1;
    } else if (!voice->m_pRefill) {
        voice->m_pRefill = static_cast<uint8_t*>(g_lib.m_pfnAlloc(size_t(voice->m_nBlockSize)));
        if (!voice->m_pRefill)
            return kSoundNoMemory;
    }
    return kSoundOk;
}

// Moves every processed buffer of a streamed voice back into the ring with the next
// block; a short read marks the end of the data.
void Refill(CSoundVoice* voice)
{
    const ALuint source = voice->m_source.Get();
    ALint processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    AL_CHECK("alGetSourcei(AL_BUFFERS_PROCESSED)");
    for (ALint i = 0; i < processed; ++i) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source, 1, &buffer);
        AL_CHECK("alSourceUnqueueBuffers");
        const int got = voice->m_ops.m_pfnRead(voice->m_hFile, voice->m_pRefill, voice->m_nBlockSize);
        if (got > 0) {
            alBufferData(buffer, voice->m_format, voice->m_pRefill, got, voice->m_nRate);
            AL_CHECK("alBufferData");
            alSourceQueueBuffers(source, 1, &buffer);
            AL_CHECK("alSourceQueueBuffers");
        }
        if (got < voice->m_nBlockSize)
            voice->m_bEndOfData = true;
    }
    if (processed <= 0)
        return;
    ALint state = 0, queued = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
    AL_CHECK("alGetSourcei(AL_SOURCE_STATE)");
    if (state != AL_PLAYING && queued > 0) {  // it ran dry before this refill
        alSourcePlay(source);
        AL_CHECK("alSourcePlay");
    }
}

// The data ran out: tell the owner, then release or stop the voice.
void Finish(CSoundVoice* voice)
{
    if (StreamEventFn event = std::exchange(voice->m_pfnEvent, nullptr)) {
        event(voice->m_pEventContext, kStreamEventEnded);
        if (!IsListed(voice))  // the owner released it
            return;
    }
    if (voice->m_nOpenFlags & kStreamReleaseWhenDone) {
        streamRelease(voice);
        return;
    }
    voice->m_nState |= kStateFinished;
    alSourceStop(voice->m_source.Get());
    AL_CHECK("alSourceStop");
}

// One fade at `now`; an ended fade leaves the fade list.
void RunFade(CFade* fade, uint32_t now)
{
    CSoundVoice* voice = fade->m_pVoice;
    const int remaining = int(fade->m_nEndTime - now);
    if (remaining > 0) {
        const float share = float(remaining) / float(fade->m_nDuration);
        streamSetVolume(voice, int(float(fade->m_nTarget) + float(fade->m_nStart - fade->m_nTarget) * share));
        return;
    }
    if (fade->m_nTarget == 0 && fade->m_nEndMode != kFadeEndKeep) {
        if (fade->m_nEndMode == kFadeEndPause) {
            streamPause(voice);
            streamSetVolume(voice, fade->m_nStart);
        } else if (voice->m_nOpenFlags & kStreamReleaseWhenDone) {
            streamRelease(voice);
            voice = nullptr;
        } else {
            streamStop(voice);
            fade->m_nStart = fade->m_nTarget;
            streamSetVolume(voice, fade->m_nTarget);
        }
    }
    if (voice && voice->m_pfnEvent) {
        voice->m_pfnEvent(voice->m_pEventContext, kStreamEventFadeEnded);
        if (!IsListed(voice))
            voice = nullptr;
    }
    if (voice && voice->m_pFade == fade)
        EndFade(voice);
}

} // namespace

// ---- library -------------------------------------------------------------------------

int soundInit(int bufferCount, int blockSize, int /*rate*/)
{
    g_lib.m_nBufferCount  = bufferCount;
    g_lib.m_nBlockSize    = blockSize;
    g_lib.m_bInitialized  = true;
    g_lib.m_bFadesAllowed = true;
    g_lib.m_pVoices       = nullptr;
    if (!alcGetCurrentContext())
        return Result(kSoundNoDriver);
    g_lib.m_nMasterVolume = kSoundMaxVolume;
    return Result(kSoundOk);
}

int soundShutdown()
{
    while (g_lib.m_pVoices)
        streamRelease(g_lib.m_pVoices);
    while (CFade* spare = g_lib.m_pSpareFades) {
        Unlink(g_lib.m_pSpareFades, spare);
        g_lib.m_pfnFree(spare);
    }
    g_lib.m_bInitialized = false;
    return Result(kSoundOk);
}

int soundSetMasterVolume(int volume)
{
    if (volume < 0 || volume > kSoundMaxVolume)
        return Result(kSoundBadValue);
    g_lib.m_nMasterVolume = volume;
    for (CSoundVoice* v = g_lib.m_pVoices; v; v = v->m_pNext)
        streamSetVolume(v, v->m_nVolume);
    return Result(kSoundOk);
}

int soundGetLastError() { return g_lib.m_nLastError; }

const char* soundErrorText(int code)
{
    constexpr int count = int(sizeof(kErrorTexts) / sizeof(kErrorTexts[0]));
    return code >= 0 && code < count ? kErrorTexts[code] : nullptr;
}

int soundSetFileHooks(SoundOpenFn open, SoundCloseFn close, SoundReadFn read, SoundWriteFn write,
                      SoundSeekFn seek, SoundTellFn tell, SoundLengthFn length)
{
    g_lib.m_template.Replace(open, close, read, write, seek, tell, length);
    return Result(kSoundOk);
}

void soundSetMemoryHooks(SoundAllocFn alloc, SoundReallocFn realloc, SoundFreeFn free)
{
    if (alloc) g_lib.m_pfnAlloc = alloc;
    if (realloc) g_lib.m_pfnRealloc = realloc;
    if (free) g_lib.m_pfnFree = free;
}

void soundSetNameHook(SoundNameFn hook) { g_lib.m_pfnName = hook ? hook : SameName; }
void soundSetLogHook(SoundLogFn hook) { g_lib.m_pfnLog = hook; }
void soundSetTickHook(SoundTickFn hook) { g_lib.m_pfnTicks = hook ? hook : SdlTicks; }
void soundSetMusicLink(const CSoundMusicLink& link) { g_lib.m_music = link; }

void soundLog(const char* format, ...)
{
    if (!g_lib.m_pfnLog)
        return;
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    g_lib.m_pfnLog(line);
}

// ---- voices --------------------------------------------------------------------------

CSoundVoice* streamCreate(int openFlags, int modeFlags)
{
    if (!g_lib.m_bInitialized) {
        Result(kSoundNotInitialized);
        return nullptr;
    }
    void* memory = Allocate(sizeof(CSoundVoice));
    if (!memory) {
        Result(kSoundNoMemory);
        return nullptr;
    }
    CSoundVoice* v = new (memory) CSoundVoice{};
    v->m_ops          = g_lib.m_template;
    v->m_hFile        = -1;
    v->m_nOpenFlags   = openFlags;
    v->m_nModeFlags   = modeFlags;
    v->m_nVolume      = kSoundMaxVolume;
    v->m_nBufferCount = g_lib.m_nBufferCount;
    v->m_nBlockSize   = g_lib.m_nBlockSize;
    v->m_pNext        = g_lib.m_pVoices;
    if (g_lib.m_pVoices)
        g_lib.m_pVoices->m_pPrev = v;
    g_lib.m_pVoices = v;
    Result(kSoundOk);
    return v;
}

int streamSetBuffering(CSoundVoice* voice, int count, int blockSize)
{
    if (const int error = CheckVoice(voice))
        return Result(error);
    voice->m_nBufferCount = count;
    voice->m_nBlockSize   = blockSize;
    return Result(kSoundOk);
}

int streamSetHooks(CSoundVoice* voice, SoundOpenFn open, SoundCloseFn close, SoundReadFn read,
                   SoundWriteFn write, SoundSeekFn seek, SoundTellFn tell, SoundLengthFn length)
{
    if (const int error = CheckVoice(voice))
        return Result(error);
    voice->m_ops.Replace(open, close, read, write, seek, tell, length);
    return Result(kSoundOk);
}

int streamSetCallback(CSoundVoice* voice, StreamEventFn callback, void* context)
{
    if (const int error = CheckVoice(voice))
        return Result(error);
    voice->m_pfnEvent      = callback;
    voice->m_pEventContext = context;
    return Result(kSoundOk);
}

int streamValidate(CSoundVoice* voice, int /*value*/) { return Result(CheckVoice(voice)); }

int streamOpen(CSoundVoice* voice, const char* name)
{
    if (const int error = CheckVoice(voice))
        return Result(error);
    voice->m_source.Generate();
    const ALuint source = voice->m_source.Get();
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);  // heard at the listener
    AL_CHECK("alSourcei(AL_SOURCE_RELATIVE)");
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    AL_CHECK("alSource3f(AL_POSITION)");
    voice->m_buffers.Generate(voice->m_nBufferCount);

    voice->m_hFile = voice->m_ops.m_pfnOpen(g_lib.m_pfnName(name), kSoundOpenFlags);
    if (voice->m_hFile == -1)
        return Result(kSoundFileNotFound);
    return Result(FirstFill(voice));
}

int streamPlay(CSoundVoice* voice) { return streamPlayFrom(voice, -1); }

int streamPlayFrom(CSoundVoice* voice, int position)
{
    if (const int error = CheckVoice(voice))
        return Result(error);
    streamSetPosition(voice, std::max(position, 0));
    streamSetVolume(voice, voice->m_nVolume);
    alSourcePlay(voice->m_source.Get());
    AL_CHECK("alSourcePlay");
    voice->m_nState |= kStatePlaying;
    return Result(kSoundOk);
}

int streamSetPosition(CSoundVoice* voice, int bytes)
{
    if (const int error = CheckVoice(voice))
        return Result(error);
    const ALuint source = voice->m_source.Get();
    if (voice->m_nOpenFlags & kStreamStatic) {
        alSourcei(source, AL_BYTE_OFFSET, bytes);
        AL_CHECK("alSourcei(AL_BYTE_OFFSET)");
        return Result(kSoundOk);
    }
    soundLog("Set Position %d\n", bytes);
    voice->m_nLength = voice->m_ops.m_pfnLength(voice->m_hFile);
    const int block = std::max(voice->m_nBlockSize, 1);
    voice->m_ops.m_pfnSeek(voice->m_hFile, bytes / block * block, 0);
    voice->m_bEndOfData = false;
    voice->m_map.Clear();
    alSourcei(source, AL_BUFFER, 0);
    AL_CHECK("alSourcei(AL_BUFFER)");
    return Result(FirstFill(voice));
}

int streamStop(CSoundVoice* voice)
{
    if (const int error = CheckVoice(voice))
        return Result(error);
    if (!(voice->m_nState & kStatePlaying))
        return Result(kSoundNotPlaying);
    alSourceStop(voice->m_source.Get());
    AL_CHECK("alSourceStop");
    voice->m_nState &= ~kStatePlaying;
    return Result(kSoundOk);
}

int streamPause(CSoundVoice* voice)
{
    if (const int error = CheckVoice(voice))
        return Result(error);
    if (!(voice->m_nState & kStatePlaying))
        return Result(kSoundNotPlaying);
    if (voice->m_nState & kStatePaused)
        return Result(kSoundAlreadyPaused);
    alSourcePause(voice->m_source.Get());
    AL_CHECK("alSourcePause");
    voice->m_nState |= kStatePaused;
    return Result(kSoundOk);
}

int streamRelease(CSoundVoice* voice)
{
    if (const int error = CheckVoice(voice))
        return Result(error);
    if (voice->m_source.Get()) {
        alSourceStop(voice->m_source.Get());
        AL_CHECK("alSourceStop");
    }
    if (voice->m_hFile != -1)
        voice->m_ops.m_pfnClose(voice->m_hFile);
    voice->m_hFile = -1;
    voice->m_source.Reset();  // first: it holds the buffers
    voice->m_buffers.Reset();
    EndFade(voice);
    if (voice->m_pPrev)
        voice->m_pPrev->m_pNext = voice->m_pNext;
    else if (g_lib.m_pVoices == voice)
        g_lib.m_pVoices = voice->m_pNext;
    if (voice->m_pNext)
        voice->m_pNext->m_pPrev = voice->m_pPrev;
    g_lib.m_pfnFree(voice->m_pRefill);
    voice->~CSoundVoice();
    g_lib.m_pfnFree(voice);
    return Result(kSoundOk);
}

int streamService(CSoundVoice* voice)
{
    if (!g_lib.m_bInitialized)
        return Result(kSoundNotInitialized);
    if (!voice || !voice->m_source.Get())
        return Result(kSoundNoSound);
    if (!(voice->m_nState & kStatePlaying) || (voice->m_nState & kStatePaused))
        return Result(kSoundNotPlaying);
    if (voice->m_nState & kStateFinished)
        return Result(kSoundBadValue);
    if (!voice->m_bEndOfData) {
        if ((voice->m_nOpenFlags & kStreamStreamed) && voice->m_pRefill)
            Refill(voice);
    } else {
        Finish(voice);
    }
    return Result(kSoundOk);
}

int streamSetVolume(CSoundVoice* voice, int volume)
{
    if (const int error = CheckVoice(voice))
        return Result(error);
    voice->m_nVolume = volume;
    if (voice->m_source.Get()) {
        alSourcef(voice->m_source.Get(), AL_GAIN, GainOf(volume));
        AL_CHECK("alSourcef(AL_GAIN)");
    }
    return Result(kSoundOk);
}

int streamGetVolume(CSoundVoice* voice)
{
    if (const int error = CheckVoice(voice))
        return Result(error), 0;
    ALfloat gain = GainOf(voice->m_nVolume);  // what a voice without a source reports
    if (voice->m_source.Get()) {
        alGetSourcef(voice->m_source.Get(), AL_GAIN, &gain);
        AL_CHECK("alGetSourcef(AL_GAIN)");
    }
    const int read = int(gain * float(kSoundMaxVolume));
    // Small differences are the float's rounding: keep the stored value so that a get
    // and set in turn do not drift.
    return std::abs(read - voice->m_nVolume) < 21 ? voice->m_nVolume : read;
}

int streamGetOffset(CSoundVoice* voice)
{
    if (CheckVoice(voice) || !voice->m_source.Get())
        return 0;
    ALint offset = 0;
    alGetSourcei(voice->m_source.Get(), AL_BYTE_OFFSET, &offset);
    AL_CHECK("alGetSourcei(AL_BYTE_OFFSET)");
    return offset;
}

namespace {

int StateBit(CSoundVoice* voice, int bit)
{
    if (const int error = CheckVoice(voice))
        return Result(error), 0;
    return (voice->m_nState & bit) ? 1 : 0;
}

} // namespace

int streamIsPlaying(CSoundVoice* voice) { return StateBit(voice, kStatePlaying); }
int streamIsFinished(CSoundVoice* voice) { return StateBit(voice, kStateFinished); }
int streamIsPaused(CSoundVoice* voice) { return StateBit(voice, kStatePaused); }

unsigned streamGetSource(CSoundVoice* voice) { return voice ? voice->m_source.Get() : 0; }
CStreamPositionMap* streamGetPositionMap(CSoundVoice* voice) { return voice ? &voice->m_map : nullptr; }

// ---- fades ---------------------------------------------------------------------------

int streamFade(CSoundVoice* voice, int milliseconds, int target, int endMode)
{
    if (!g_lib.m_bFadesAllowed)
        return Result(kSoundNotInitialized);
    if (!voice)
        return Result(kSoundNoSound);
    CFade* fade = voice->m_pFade;
    if (!fade) {
        fade = NewFade();
        if (!fade)
            return Result(kSoundNoMemory);
        fade->m_bActive = true;
        fade->m_pVoice  = voice;
        PushFront(g_lib.m_pFades, fade);
        voice->m_pFade = fade;
    }
    fade->m_nTarget   = target;
    fade->m_nStart    = streamGetVolume(voice);
    fade->m_nEndMode  = endMode;
    fade->m_nDuration = std::max(milliseconds, 1);
    fade->m_nEndTime  = g_lib.m_pfnTicks() + uint32_t(fade->m_nDuration);
    voice->m_nState |= kStateFading;
    if (!(voice->m_nState & kStatePlaying))
        streamPlay(voice);
    return Result(kSoundOk);
}

int streamFadeTo(CSoundVoice* voice, int milliseconds, int target)
{
    return streamFade(voice, milliseconds, target, kFadeEndKeep);
}

int streamFadeToPause(CSoundVoice* voice, int milliseconds, int target)
{
    return streamFade(voice, milliseconds, target, kFadeEndPause);
}

int SoundLibService()
{
    const uint32_t now = g_lib.m_pfnTicks();
    for (CFade* fade = g_lib.m_pFades; fade;) {
        CFade* next = fade->m_pNext;
        RunFade(fade, now);
        // A callback may have released other voices and with them their fades: start
        // again from the head; records still running are only set again.
        fade = (next && !next->m_bActive) ? g_lib.m_pFades : next;
    }
    return Result(kSoundOk);
}

int musicService()
{
    for (CSoundVoice* v = g_lib.m_pVoices; v;) {
        CSoundVoice* next = v->m_pNext;  // the service may release v
        streamService(v);
        // An event callback may have released the next voice too: then stop here and
        // leave the rest to the next frame.
        v = IsListed(next) ? next : nullptr;
    }
    return Result(kSoundOk);
}
