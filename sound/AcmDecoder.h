// Decoder of ACM-style compressed sound into 16-bit PCM.
//
// The input is read through a callback, so the same decoder serves music files and
// sound resources held in memory.  All fields are little-endian and read LSB-first
// from one bit stream; the header is 14 bytes:
//
//   offset  size  meaning
//   0       3     signature 0x97 0x28 0x03
//   3       1     version, 1
//   4       4     sample count: 16-bit samples of all channels together
//   8       2     channel count
//   10      2     sample rate in Hz
//   12      2     bits 0-3: level count L (0..15); bits 4-15: row count R
//
// Blocks follow without byte alignment.  A block is a matrix of C = 2^L columns by R
// rows, stored row-major, that yields C x R samples in row order:
//
//   bits  meaning
//   4     scale power p: the block's value table covers -2^p .. 2^p - 1
//   16    step s (signed): value k stands for k x s, truncated to 16 bits
//   then for each column: 5 bits of fill kind, followed by the column's codes
//
// When L > 0 an inverse transform of L stages turns the matrix into samples; its state
// runs on from block to block.  Every sample is the value shifted right by L and
// truncated to 16 bits.  Input past the end of the data reads as zero bits; the stream
// ends at the header's sample count.
#pragma once

#include <cstddef>
#include <cstdint>

struct CAcmDecoder;

// Delivers up to `bytes` bytes of the stream into `buffer`; returns the bytes given,
// 0 at the end of the data.
using AcmReadFn = int (*)(void* context, void* buffer, int bytes);

// Reads the header.  On success returns the decoder and stores the channel count, the
// sample rate and the sample count into the outputs that are not null; on failure
// (bad signature or version, an unusable block shape, no memory) returns null and
// stores 0.  The caller owns the decoder and ends it with AcmClose.
CAcmDecoder* AcmOpen(AcmReadFn read, void* context, int* channelsOut, int* rateOut,
                     uint32_t* samplesOut);

// Writes up to `bytes` bytes (an odd count is taken as the next lower even count) of
// interleaved 16-bit little-endian samples; returns the bytes written.  Fewer than asked
// means the stream ended or a damaged block stopped it; later reads then return 0.
int AcmRead(CAcmDecoder* decoder, void* buffer, int bytes);

// Frees the decoder; null is allowed.
void AcmClose(CAcmDecoder* decoder);

// The most 16-bit samples that the `size` bytes at `data` (header included) can yield:
// the header's sample count, cut to the blocks that can start inside the data.  A
// block takes at least 20 + 5 x C bits (scale, step and one fill kind per column);
// past the data the decoder would only make up silence.  0 when the header is not one
// that AcmOpen accepts.
uint64_t AcmSamplesWithin(const uint8_t* data, size_t size);

// Largest block accepted, in samples (C x R): every row count up to 512 columns, and
// 8 MiB of block matrix at most.  A header asking for more is refused rather than
// trusted with a huge allocation.
constexpr int kAcmMaxBlockSamples = 1 << 21;
