#include "sound/WaveData.h"

#include "foundation/ByteOrder.h"

#include "sound/AcmDecoder.h"
#include "sound/VorbisDecoder.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

constexpr size_t   kWavcHeaderSize = 28;
constexpr size_t   kPcmFieldsSize  = 16;  // a "fmt " chunk without the extra-size field
constexpr uint16_t kFormatPcm      = 1;

bool Is(const uint8_t* at, const char (&tag)[5]) { return std::memcmp(at, tag, 4) == 0; }

// ---- memory input for the decoders -------------------------------------------------

// A read cursor over coded bytes; reads stop at m_nSize.
struct CMemoryStream
{
    const uint8_t* m_pData;  // first coded byte
    size_t         m_nSize;  // coded bytes
    int64_t        m_nPos;   // next byte, may lie past the end after a seek
};

int ReadMemory(void* context, void* buffer, int bytes)
{
    auto* s = static_cast<CMemoryStream*>(context);
    if (bytes <= 0 || s->m_nPos < 0 || uint64_t(s->m_nPos) >= s->m_nSize)
        return 0;
    const size_t n = std::min(size_t(bytes), s->m_nSize - size_t(s->m_nPos));
    std::memcpy(buffer, s->m_pData + s->m_nPos, n);
    s->m_nPos += int64_t(n);
    return int(n);
}

int SeekMemory(void* context, int64_t offset, int origin)
{
    auto* s = static_cast<CMemoryStream*>(context);
    const int64_t base = origin == 0 ? 0 : origin == 1 ? s->m_nPos : int64_t(s->m_nSize);
    if (origin < 0 || origin > 2 || base + offset < 0)
        return -1;
    s->m_nPos = base + offset;
    return 0;
}

long TellMemory(void* context) { return long(static_cast<CMemoryStream*>(context)->m_nPos); }

constexpr CVorbisStreamOps kMemoryOps{ReadMemory, SeekMemory, TellMemory};

// ---- parsers ---------------------------------------------------------------------

// Nothing plays other than one or two channels of 8- or 16-bit samples; the
// product is taken wide so that no header field can wrap it.
bool PlayableFormat(uint32_t channels, uint32_t bits)
{
    return (channels == 1 || channels == 2) && (bits == 8 || bits == 16);
}

CWaveFormat PcmFormat(uint32_t channels, uint32_t rate, uint32_t bits)
{
    CWaveFormat f{};
    f.m_wFormatTag      = kFormatPcm;
    f.m_nChannels       = uint16_t(channels);
    f.m_nSamplesPerSec  = rate;
    f.m_nBlockAlign     = uint16_t(uint64_t(channels) * bits / 8);
    f.m_nAvgBytesPerSec = uint32_t(uint64_t(rate) * f.m_nBlockAlign);
    f.m_wBitsPerSample  = uint16_t(bits);
    return f;
}

bool Refuse(const char** why, const char* text)
{
    if (why)
        *why = text;
    return false;
}

// Cuts a decoded length to what the coded data can give, noting the cut.
uint32_t Bound(uint32_t length, uint64_t most, const char** why)
{
    if (length <= most)
        return length;
    if (why)
        *why = "decoded size cut to what the coded data can give";
    return uint32_t(most);
}

// The decoded size comes from the header, but the ACM-style data can give no more
// than its own sample count, nor more than its coded bits can hold: a larger size
// would have a few bytes of file ask for gigabytes of silence.
bool ParseWavc(const uint8_t* data, size_t size, CWaveInfo* info, const char** why)
{
    if (size < kWavcHeaderSize || !Is(data + 4, "V1.0"))
        return Refuse(why, "not a WAVC V1.0 header");
    const uint32_t offset = ReadLE32(data + 16);
    if (offset > size)
        return Refuse(why, "sound data offset past the end");
    const uint16_t channels = ReadLE16(data + 20);
    const uint16_t bits     = ReadLE16(data + 22);
    if (!PlayableFormat(channels, bits))
        return Refuse(why, "unplayable channel count or sample size");
    info->m_nCodedLength = uint32_t(std::min<size_t>(ReadLE32(data + 12), size - offset));
    info->m_pSoundData   = data + offset;
    const uint64_t samples = AcmSamplesWithin(info->m_pSoundData, info->m_nCodedLength);
    if (samples == 0)
        return Refuse(why, "no usable compressed sound data");
    info->m_nDataLength = Bound(ReadLE32(data + 8), samples * 2, why);
    info->m_format      = PcmFormat(channels, ReadLE16(data + 24), bits);
    return true;
}

// The fmt chunk must hold every PCM field: a shorter one would have the format
// record read past it.  Other format tags are coded data that we cannot play.
bool TakeFormat(const uint8_t* body, size_t bodySize, CWaveInfo* info)
{
    if (bodySize < kPcmFieldsSize)
        return false;
    std::memcpy(&info->m_format, body, std::min(bodySize, sizeof(CWaveFormat)));
    return info->m_format.m_wFormatTag == kFormatPcm;
}

bool ParseRiff(const uint8_t* data, size_t size, CWaveInfo* info)
{
    if (size < 12 || !Is(data + 8, "WAVE"))
        return false;
    const uint64_t end = 8 + uint64_t(ReadLE32(data + 4));
    bool haveFormat = false, haveData = false;
    for (uint64_t at = 12; at < end && at + 8 <= size && !(haveFormat && haveData);) {
        const uint8_t* chunk = data + at;
        const uint32_t n = ReadLE32(chunk + 4);
        const size_t present = size_t(std::min<uint64_t>(n, size - (at + 8)));
        if (!haveFormat && Is(chunk, "fmt ")) {
            if (n < kPcmFieldsSize || !TakeFormat(chunk + 8, present, info))
                return false;
            haveFormat = true;
        } else if (!haveData && Is(chunk, "data")) {
            info->m_pSoundData   = chunk + 8;
            info->m_nDataLength  = uint32_t(present);
            info->m_nCodedLength = uint32_t(present);
            haveData = true;
        }
        at += 8 + uint64_t(n) + (n & 1);
    }
    return haveFormat && haveData;
}

// A Vorbis packet takes at least one byte and decodes to at most half of the
// largest block, 8192 samples: a length beyond that comes from a damaged
// granule position, not from the data.
constexpr uint64_t kVorbisMaxFramesPerByte = 4096;

bool ParseOgg(const uint8_t* data, size_t size, CWaveInfo* info, const char** why)
{
    CMemoryStream stream{data, size, 0};
    int channels = 0, rate = 0;
    uint32_t length = 0;
    CVorbisDecoder* d = VorbisOpen(kMemoryOps, &stream, &channels, &rate, &length);
    if (!d)
        return Refuse(why, "not an Ogg Vorbis stream");
    VorbisClose(d);
    if (!PlayableFormat(uint32_t(channels), 16))
        return Refuse(why, "unplayable channel count");
    info->m_format       = PcmFormat(uint32_t(channels), uint32_t(rate), 16);
    info->m_nDataLength  = Bound(length, uint64_t(size) * kVorbisMaxFramesPerByte * uint64_t(channels) * 2, why);
    info->m_nCodedLength = uint32_t(std::min<size_t>(size, UINT32_MAX));
    info->m_pSoundData   = data;
    return true;
}

// ---- decoding ----------------------------------------------------------------------

// Pulls PCM from `read` until `bytes` are written or it delivers nothing more.
template <typename Read>
size_t Drain(Read read, uint8_t* out, size_t bytes)
{
    size_t done = 0;
    while (done < bytes) {
        const int piece = int(std::min<size_t>(bytes - done, 1 << 20));
        const int got = read(out + done, piece);
        if (got <= 0)
            break;
        done += size_t(got);
    }
    return done;
}

bool DecodeWavc(const CWaveInfo& info, uint8_t* out, size_t* written)
{
    CMemoryStream stream{info.m_pSoundData, info.m_nCodedLength, 0};
    CAcmDecoder* d = AcmOpen(ReadMemory, &stream, nullptr, nullptr, nullptr);
    if (!d)
        return false;
    *written = Drain([d](uint8_t* at, int n) { return AcmRead(d, at, n); }, out, info.m_nDataLength);
    AcmClose(d);
    return true;
}

bool DecodeOgg(const CWaveInfo& info, uint8_t* out, size_t* written)
{
    CMemoryStream stream{info.m_pSoundData, info.m_nCodedLength, 0};
    CVorbisDecoder* d = VorbisOpen(kMemoryOps, &stream, nullptr, nullptr, nullptr);
    if (!d)
        return false;
    *written = Drain([d](uint8_t* at, int n) { return VorbisRead(d, at, n); }, out, info.m_nDataLength);
    const bool failed = VorbisFailed(d);
    VorbisClose(d);
    return !failed;
}

} // namespace

bool ParseWaveData(const void* data, size_t size, CWaveInfo* info, const char** why)
{
    *info = CWaveInfo{};
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (why)
        *why = nullptr;
    if (!bytes || size < 4)
        return Refuse(why, "too short for a sound");
    EWaveCoding coding = EWaveCoding::None;
    bool ok = false;
    if (Is(bytes, "WAVC"))
        coding = EWaveCoding::Wavc, ok = ParseWavc(bytes, size, info, why);
    else if (Is(bytes, "RIFF"))
        coding = EWaveCoding::Riff, ok = ParseRiff(bytes, size, info) || Refuse(why, "damaged RIFF/WAVE file");
    else if (Is(bytes, "OggS"))
        coding = EWaveCoding::Ogg, ok = ParseOgg(bytes, size, info, why);
    else
        Refuse(why, "unknown signature");
    if (!ok) {
        *info = CWaveInfo{};
        return false;
    }
    info->m_coding = coding;
    return true;
}

bool CopyWaveData(const CWaveInfo& info, void* destination)
{
    auto* out = static_cast<uint8_t*>(destination);
    if (!out || !info.m_pSoundData)
        return false;
    size_t written = 0;
    bool ok = false;
    switch (info.m_coding) {
    case EWaveCoding::Riff:
        std::memcpy(out, info.m_pSoundData, info.m_nDataLength);
        return true;
    case EWaveCoding::Wavc: ok = DecodeWavc(info, out, &written); break;
    case EWaveCoding::Ogg: ok = DecodeOgg(info, out, &written); break;
    case EWaveCoding::None: return false;
    }
    // What the stream did not deliver plays as silence, never as stale memory.
    std::memset(out + written, 0, info.m_nDataLength - written);
    return ok;
}
