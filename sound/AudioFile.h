// Audio-file handles: numbered handles over music files that deliver decoded 16-bit
// PCM on demand.  They are the sound library's default file operations.
//
// A handle is a record's index in a growable table plus 1 (0 is no handle, -1 a failed
// open); opening takes the lowest free record.  Sizes and positions count bytes of the
// decoded PCM.  What a file holds is told by its first four bytes, read big-endian:
//
//   "OggS"  Ogg Vorbis (VorbisDecoder.h)
//   "SFAD"  u32 big-endian length L, L bytes of PCM, then an ACM-style stream; the L
//           bytes are laid over the first L bytes of the decoded stream
//   other   an ACM-style stream from byte 0 (AcmDecoder.h)
//
// Seeking forward decodes and discards; seeking backward reopens the decoder and
// decodes from the start.  Everything here belongs to the game thread.
#pragma once

// Tells the kind of a file from its name: 0 raw, non-zero compressed.  It may rewrite
// the name in place; the buffer holds kAudioNameBuffer bytes.
using AudioKindHook = int (*)(char* name);

constexpr int kAudioNameMax    = 259;                // longest name audioOpen takes
constexpr int kAudioNameBuffer = kAudioNameMax + 5;  // room for a longer extension

// The open flag the sound library passes: binary, read only.  Music files are mapped
// read-only whatever the flags ask.
constexpr int kAudioOpenBinary = 0x8000;

// Empties the handle table; a non-null hook replaces the file-kind hook, which stays
// until replaced again.  Makes these handles the sound library's file operations.
void audioInit(AudioKindHook kindHook);
// Frees the table without closing the files of open handles.
void audioShutdown();

// Returns the handle, or -1 when the name is too long or the file cannot be opened, or
// an SFAD block claims more bytes than the file holds.  A compressed file whose stream
// does not open still gets a handle; its reads deliver nothing.
int audioOpen(const char* name, int flags);
// Closes the file and the decoder, frees the record; returns 0.
int audioClose(int handle);

// Delivers up to `bytes` bytes of PCM; returns the bytes delivered, fewer than asked at
// the end of the data.  A raw handle has no decoder and delivers nothing.
int audioRead(int handle, void* buffer, int bytes);
// Writes nothing; returns 0.
int audioWrite(int handle, const void* buffer, int bytes);
// Moves to offset from the start (origin 0), the position (1) or the end (2); returns
// the position reached, which is short of the target when the data ends first.  A raw
// handle passes the seek to its file and returns its result.
int audioSeek(int handle, int offset, int origin);

// The record's position, decoded length, rate and channel count; 0 for no handle.
int audioTell(int handle);
int audioGetLength(int handle);
int audioGetRate(int handle);
int audioGetChannels(int handle);

// The decoders' read callback over a music file (a CMappedFile).
int audioReadData(void* file, void* buffer, int bytes);

// The default kind hook: replaces the text after the name's last "." by "raw" and
// answers raw.
int audioDefaultKind(char* name);
