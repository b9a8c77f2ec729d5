// Sound resources held in memory: recognising their coding and decoding them whole.
//
// A sound resource is one of three codings, told apart by its first four bytes:
//
// "WAVC": a header of little-endian fields, then ACM-style data (AcmDecoder.h).
//
//   offset  size  meaning
//   0       4     "WAVC"
//   4       4     "V1.0"
//   8       4     decoded size: bytes of 16-bit PCM
//   12      4     coded size: bytes of ACM-style data
//   16      4     offset of the ACM-style data from the start of the resource
//   20      2     channel count
//   22      2     bits per sample
//   24      2     sample rate in Hz
//   26      2     unused
//
// "RIFF": a RIFF/WAVE file.  "RIFF", u32 size S, "WAVE", then chunks from offset 12
// while a chunk starts before 8 + S: a 4-byte id, u32 size n, n bytes, one pad byte
// when n is odd.  The first "fmt " chunk holds the format record below (16 bytes at
// least, tag 1); the first "data" chunk holds the samples, stored as they play.
//
// "OggS": an Ogg Vorbis stream, decoded to 16-bit PCM.
//
// PCM format record, 18 bytes as in the "fmt " chunk:
//
//   offset  size  meaning
//   0       2     format tag, 1 for PCM
//   2       2     channel count
//   4       4     samples per second
//   8       4     average bytes per second
//   12      2     block alignment: bytes of one frame of all channels
//   14      2     bits per sample
//   16      2     extra bytes after the record (0 when the chunk has only 16 bytes)
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct CWaveFormat
{
    uint16_t m_wFormatTag;       // 1: PCM
    uint16_t m_nChannels;        // 1 or 2 in practice
    uint32_t m_nSamplesPerSec;   // rate in Hz
    uint32_t m_nAvgBytesPerSec;  // rate x block alignment
    uint16_t m_nBlockAlign;      // channels x bits / 8
    uint16_t m_wBitsPerSample;   // 8 or 16 in practice
    uint16_t m_cbSize;           // extra bytes after the record
};
#pragma pack(pop)
static_assert(sizeof(CWaveFormat) == 18, "the format record is stored byte-exact");

enum class EWaveCoding
{
    None,  // not a sound
    Wavc,  // ACM-style data behind a WAVC header
    Riff,  // RIFF/WAVE PCM
    Ogg,   // Ogg Vorbis
};

// What a parse learns about a sound resource.  The pointer refers into the resource's
// bytes, which must outlive every use of the record.
struct CWaveInfo
{
    EWaveCoding    m_coding;        // None when the parse failed
    CWaveFormat    m_format;        // a copy of the "fmt " chunk, or built from the header
    uint32_t       m_nDataLength;   // bytes of decoded PCM
    uint32_t       m_nCodedLength;  // bytes of coded data at m_pSoundData
    const uint8_t* m_pSoundData;    // the coded data (all of it for Ogg)
};

// Recognises and checks the coding of `size` bytes at `data`; false (and a cleared
// record of coding None) for an unknown signature, a WAVC version other than "V1.0"
// or data offset past the end, a RIFF file without "WAVE", a "fmt " chunk shorter than
// 16 bytes or not PCM, a missing "fmt " or "data" chunk, or an Ogg stream that does not
// open, or a WAVC or Ogg sound that is not one or two channels of 8- or 16-bit samples or
// whose coded data is not a usable stream.  A WAVC coded size or a "data" chunk longer
// than the bytes present is cut to them, and a WAVC or Ogg decoded size to what its
// coded data can give.  `why`, when not null, names the reason of a refusal or of a cut
// for a log line, and is null otherwise.
bool ParseWaveData(const void* data, size_t size, CWaveInfo* info, const char** why = nullptr);

// Writes the m_nDataLength bytes of decoded PCM into `destination`.  Returns false when
// there is no sound or the decoder cannot start.  Decoded data that ends before
// m_nDataLength (a short or damaged stream) is followed by silence.
bool CopyWaveData(const CWaveInfo& info, void* destination);
