// The sound library: streamed voices over OpenAL, master volume, timed fades.
//
// A voice is one OpenAL source with a fixed ring of buffers filled from a data source
// reached through seven file operations.  A static voice loads all its data at the first
// fill; a streamed voice is refilled block by block by musicService().  Fades run in
// SoundLibService(), once per frame.
//
// Every operation that can fail stores its result in the last-error code and returns
// it: 21 when the library is not initialised, 22 for a missing voice (checked in that
// order).  Library-wide state; the game thread only.
#pragma once

#include <cstddef>
#include <cstdint>

struct CSoundVoice;  // opaque; owned by the voice list until streamRelease
class CStreamPositionMap;

// Result codes; soundErrorText gives their texts.
enum : int {
    kSoundOk             = 0,
    kSoundNoDriver       = 1,   // soundInit found no current OpenAL context
    kSoundNotInitialized = 21,
    kSoundNoSound        = 22,  // no voice, or the voice has no source
    kSoundFileNotFound   = 25,
    kSoundNotPlaying     = 27,
    kSoundAlreadyPaused  = 28,
    kSoundNoMemory       = 31,
    kSoundBadValue       = 32,  // volume out of range, service of a finished voice
};

// Voice open flags (streamCreate).
constexpr int kStreamStatic           = 1 << 0;  // all data in the first fill
constexpr int kStreamStreamed         = 1 << 1;  // refilled block by block
constexpr int kStreamReleaseWhenDone  = 1 << 2;  // released when its data has run out

// Voice events (streamSetCallback).
constexpr int kStreamEventEnded     = 1;      // the data ran out; the voice stopped
constexpr int kStreamEventFadeEnded = 16384;  // a fade of the voice ended

// Fade end modes (streamFade).
constexpr int kFadeEndStop  = 0;  // any value but the two below stops the voice
constexpr int kFadeEndPause = 1;
constexpr int kFadeEndKeep  = 2;

constexpr int kSoundMaxVolume = 32767;
constexpr int kSoundOpenFlags = 0x8000;  // what open() receives: binary, read only

// The file operations of a voice, in the order soundSetFileHooks takes them.
using SoundOpenFn   = int (*)(const char* name, int flags);  // handle, -1 on failure
using SoundCloseFn  = int (*)(int handle);
using SoundReadFn   = int (*)(int handle, void* buffer, int bytes);  // bytes delivered
using SoundWriteFn  = int (*)(int handle, const void* buffer, int bytes);
using SoundSeekFn   = int (*)(int handle, int offset, int origin);  // 0 start, 1 current, 2 end
using SoundTellFn   = int (*)(int handle);
using SoundLengthFn = int (*)(int handle);

using SoundAllocFn   = void* (*)(size_t bytes);
using SoundReallocFn = void* (*)(void* pointer, size_t bytes);
using SoundFreeFn    = void (*)(void* pointer);
using SoundNameFn    = const char* (*)(const char* name);
using SoundLogFn     = void (*)(const char* line);
using SoundTickFn    = uint32_t (*)();  // milliseconds
using StreamEventFn  = void (*)(void* context, int event);

// What the music player tells the library about the data it delivers.  Every member may
// be null.
struct CSoundMusicLink
{
    // The current audio file's rate and channel count; false when there is none, and
    // the voice keeps the format it had.
    bool (*m_pfnFormat)(int* rate, int* channels);
    // A first fill begins: the player notes its current song and part.
    void (*m_pfnFillBegin)();
    // One buffer of a first fill took `bytes` bytes of the stream.
    void (*m_pfnFillRecord)(CStreamPositionMap* map, int bytes);
};

// ---- library -------------------------------------------------------------------------

int  soundInit(int bufferCount, int blockSize, int rate);
int  soundShutdown();
int  soundSetMasterVolume(int volume);
int  soundGetLastError();
// The text of a result code; null for 32 and for codes outside the table.
const char* soundErrorText(int code);

// Null arguments keep the current entry.
int  soundSetFileHooks(SoundOpenFn, SoundCloseFn, SoundReadFn, SoundWriteFn, SoundSeekFn,
                       SoundTellFn, SoundLengthFn);
void soundSetMemoryHooks(SoundAllocFn, SoundReallocFn, SoundFreeFn);
void soundSetNameHook(SoundNameFn);       // null restores the identity
void soundSetLogHook(SoundLogFn);         // null drops the lines
void soundSetTickHook(SoundTickFn);       // null restores SDL's tick count
void soundSetMusicLink(const CSoundMusicLink& link);
// Formats one line (at most 511 characters) and hands it to the log hook.
void soundLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ---- voices --------------------------------------------------------------------------

CSoundVoice* streamCreate(int openFlags, int modeFlags);
int  streamSetBuffering(CSoundVoice*, int count, int blockSize);
int  streamSetHooks(CSoundVoice*, SoundOpenFn, SoundCloseFn, SoundReadFn, SoundWriteFn,
                    SoundSeekFn, SoundTellFn, SoundLengthFn);
int  streamSetCallback(CSoundVoice*, StreamEventFn callback, void* context);
int  streamValidate(CSoundVoice*, int value);
int  streamOpen(CSoundVoice*, const char* name);
int  streamPlay(CSoundVoice*);
int  streamPlayFrom(CSoundVoice*, int position);
int  streamSetPosition(CSoundVoice*, int bytes);
int  streamStop(CSoundVoice*);
int  streamPause(CSoundVoice*);
int  streamRelease(CSoundVoice*);
int  streamService(CSoundVoice*);
int  streamSetVolume(CSoundVoice*, int volume);
int  streamGetVolume(CSoundVoice*);
int  streamGetOffset(CSoundVoice*);
int  streamIsPlaying(CSoundVoice*);
int  streamIsFinished(CSoundVoice*);
int  streamIsPaused(CSoundVoice*);
unsigned streamGetSource(CSoundVoice*);  // the OpenAL source name, 0 when none
CStreamPositionMap* streamGetPositionMap(CSoundVoice*);

int  streamFade(CSoundVoice*, int milliseconds, int target, int endMode);
int  streamFadeTo(CSoundVoice*, int milliseconds, int target);
int  streamFadeToPause(CSoundVoice*, int milliseconds, int target);

// Runs the fades; once per frame.
int  SoundLibService();
// Services every listed voice (refills the streams).
int  musicService();
