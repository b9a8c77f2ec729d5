// Ogg Vorbis decoding into 16-bit PCM, the counterpart of the ACM-style decoder.
//
// The stream is reached through three operations on an opaque file, so music files
// (mapped) and sound resources (in memory) share the code.  Output is signed 16-bit
// little-endian samples, channels interleaved.  Open decoders count with the ACM-style
// ones towards the shared table area of DecoderMemory.h.
#pragma once

#include <cstdint>

struct CVorbisDecoder;

// Stream operations over `file`.  Seek origins are 0 from the start, 1 from the
// position, 2 from the end; seek returns 0 on success and -1 when the stream cannot
// seek.  Read returns the bytes given, 0 at the end (a negative count reads as 0).
struct CVorbisStreamOps
{
    int  (*m_pRead)(void* file, void* buffer, int bytes);    // next bytes
    int  (*m_pSeek)(void* file, int64_t offset, int origin); // moves the position
    long (*m_pTell)(void* file);                             // the position
};

// Opens the stream at the file's current position.  On success returns the decoder
// and stores the channel count, the sample rate and the decoded length in bytes (PCM
// frames x channels x 2, capped at INT32_MAX) into the outputs that are not null; on
// failure (not Vorbis, no memory) returns null and stores 0.  The caller owns the
// decoder and ends it with VorbisClose; `ops` and `file` must outlive it.
CVorbisDecoder* VorbisOpen(const CVorbisStreamOps& ops, void* file, int* channelsOut,
                           int* rateOut, uint32_t* lengthOut);

// Writes up to `bytes` bytes of PCM in whole frames (a sample of every channel);
// returns the bytes written.  Fewer than asked, past the last whole frame, means the
// end of the stream or a decoding error; after an error later reads return 0 and
// VorbisFailed answers true.
int VorbisRead(CVorbisDecoder* decoder, void* buffer, int bytes);

bool VorbisFailed(const CVorbisDecoder* decoder);

// Frees the decoder; null is allowed.
void VorbisClose(CVorbisDecoder* decoder);
