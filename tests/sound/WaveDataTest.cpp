#include "sound/WaveData.h"

#include "sound/AcmTestEncoder.h"
#include "sound/DecoderMemory.h"
#include "sound/SoundTestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

using soundtest::PutLe;
using soundtest::PutTag;

namespace {

std::string DataPath(const char* name) { return std::string(SOUND_TEST_DATA) + "/" + name; }

std::vector<int16_t> Noise(size_t samples, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<int16_t> pcm(samples);
    for (auto& s : pcm)
        s = int16_t(rng());
    return pcm;
}

// Parses and decodes `resource` into a buffer first filled with 0xAA, so stale bytes
// show.  `copied` receives CopyWaveData's answer.
std::vector<uint8_t> Decode(const std::vector<uint8_t>& resource, CWaveInfo* info, bool* copied)
{
    *copied = false;
    if (!ParseWaveData(resource.data(), resource.size(), info))
        return {};
    std::vector<uint8_t> out(info->m_nDataLength, 0xAA);
    *copied = CopyWaveData(*info, out.data());
    return out;
}

class WaveData : public ::testing::Test
{
protected:
    void TearDown() override { EXPECT_EQ(DecoderOpenCount(), 0); }
};

// ---- WAVC ------------------------------------------------------------------------------

TEST_F(WaveData, WavcDecodesTheEncodedPcmAndBuildsItsFormat)
{
    const std::vector<int16_t> pcm = Noise(3001, 5);
    const auto acm = acmtest::EncodePcm(pcm, 1, 22050, 256);
    const auto resource = soundtest::MakeWavc(acm, uint32_t(pcm.size() * 2), 1, 16, 22050, 5);
    CWaveInfo info;
    bool copied;
    const auto out = Decode(resource, &info, &copied);
    ASSERT_EQ(info.m_coding, EWaveCoding::Wavc);
    EXPECT_TRUE(copied);
    EXPECT_EQ(out, soundtest::PcmBytes(pcm));
    EXPECT_EQ(info.m_nCodedLength, acm.size());
    EXPECT_EQ(info.m_pSoundData, resource.data() + 33);
    const CWaveFormat& f = info.m_format;
    EXPECT_EQ(f.m_wFormatTag, 1);
    EXPECT_EQ(f.m_nChannels, 1);
    EXPECT_EQ(f.m_nSamplesPerSec, 22050u);
    EXPECT_EQ(f.m_nBlockAlign, 2);
    EXPECT_EQ(f.m_nAvgBytesPerSec, 44100u);
    EXPECT_EQ(f.m_wBitsPerSample, 16);
    EXPECT_EQ(f.m_cbSize, 0);
}

// The decoded size promises more than the stream holds: a sample count that stops
// short cuts the size to it; a block with a kind that has no fill rule ends the
// stream, and the rest must be silence.
TEST_F(WaveData, WavcStreamThatEndsEarlyLeavesSilenceNotStaleMemory)
{
    const std::vector<int16_t> pcm = Noise(500, 6);
    const auto shortStream = acmtest::EncodePcm(pcm, 1, 22050, 100);

    acmtest::CBitWriter w;
    acmtest::WriteHeader(w, 1000, 1, 22050, 0, 500);
    acmtest::WriteBlockHead(w, 15, 1);
    acmtest::WriteColumn(w, 16, std::vector<int>(pcm.begin(), pcm.end()));
    acmtest::WriteBlockHead(w, 15, 1);
    w.Put(31, 5);  // no such fill kind: the stream stops here

    const struct
    {
        std::vector<uint8_t> acm;
        size_t               size;  // decoded bytes kept
    } cases[] = {{shortStream, 1000}, {w.Bytes(), 2000}};
    for (const auto& c : cases) {
        const auto resource = soundtest::MakeWavc(c.acm, 2000, 1, 16, 22050);
        CWaveInfo info;
        bool copied;
        const auto out = Decode(resource, &info, &copied);
        EXPECT_TRUE(copied);
        ASSERT_EQ(out.size(), c.size);
        EXPECT_TRUE(std::equal(out.begin(), out.begin() + 1000, soundtest::PcmBytes(pcm).begin()));
        EXPECT_TRUE(std::all_of(out.begin() + 1000, out.end(), [](uint8_t b) { return b == 0; }));
    }
}

// An ACM-style stream of `samples` samples: the header with one-column blocks of
// `rows` rows, then `body` bytes of zero bits.
std::vector<uint8_t> AcmOfZeros(uint32_t samples, int rows, size_t body)
{
    acmtest::CBitWriter w;
    acmtest::WriteHeader(w, samples, 1, 22050, 0, rows);
    auto acm = w.Bytes();
    acm.resize(acm.size() + body, 0);
    return acm;
}

struct WavcHeaderCase
{
    const char*          what;
    std::vector<uint8_t> resource;
    bool                 parses;
    uint32_t             dataLength;  // when it parses
    bool                 noted;       // a reason for the log is given
};

void PrintTo(const WavcHeaderCase& c, std::ostream* os) { *os << c.what; }

class WavcHeader : public ::testing::TestWithParam<WavcHeaderCase>
{
};

// The decoded size is bounded by the stream's sample count and by what its coded bits
// can hold (one-column blocks of 25 bits at least); formats nothing plays are refused.
TEST_P(WavcHeader, SizesAreBoundedAndUnplayableFormatsRefused)
{
    const WavcHeaderCase& c = GetParam();
    CWaveInfo info;
    const char* why = "unset";
    ASSERT_EQ(ParseWaveData(c.resource.data(), c.resource.size(), &info, &why), c.parses);
    EXPECT_EQ(why != nullptr, c.noted);
    if (c.parses)
        EXPECT_EQ(info.m_nDataLength, c.dataLength);
    else
        EXPECT_EQ(info.m_coding, EWaveCoding::None);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WavcHeader,
    ::testing::Values(
        WavcHeaderCase{"exact", soundtest::MakeWavc(AcmOfZeros(10, 10, 8), 20, 1, 16, 22050), true, 20, false},
        WavcHeaderCase{"shorter than the stream", soundtest::MakeWavc(AcmOfZeros(10, 10, 8), 6, 2, 8, 22050),
                       true, 6, false},
        WavcHeaderCase{"near 4 GiB over 10 samples",
                       soundtest::MakeWavc(AcmOfZeros(10, 10, 8), 0xFFFFFFF0, 1, 16, 22050), true, 20, true},
        // 44 bytes in all: 16 bits after the stream header start one block of one row.
        WavcHeaderCase{"sample count near 2^32 in 44 bytes",
                       soundtest::MakeWavc(AcmOfZeros(0xFFFFFFFF, 1, 2), 0xFFFFFFFE, 1, 16, 22050), true, 2, true},
        // 96 bits start 4 blocks of 7 rows.
        WavcHeaderCase{"sample count past the blocks",
                       soundtest::MakeWavc(AcmOfZeros(1000, 7, 12), 2000, 1, 16, 22050), true, 56, true},
        WavcHeaderCase{"no stream", soundtest::MakeWavc(std::vector<uint8_t>(14, 5), 64, 1, 16, 22050), false, 0,
                       true},
        WavcHeaderCase{"channels times bits past 32 bits",
                       soundtest::MakeWavc(AcmOfZeros(10, 10, 8), 20, 0xFFFF, 0xFFFF, 22050), false, 0, true},
        WavcHeaderCase{"no channels", soundtest::MakeWavc(AcmOfZeros(10, 10, 8), 20, 0, 16, 22050), false, 0, true},
        WavcHeaderCase{"three channels", soundtest::MakeWavc(AcmOfZeros(10, 10, 8), 20, 3, 16, 22050), false, 0,
                       true},
        WavcHeaderCase{"12-bit samples", soundtest::MakeWavc(AcmOfZeros(10, 10, 8), 20, 1, 12, 22050), false, 0,
                       true}),
    [](const auto& info) {
        std::string name = info.param.what;
        std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(uint8_t(ch)); }, '_');
        return name;
    });

// A coded size past the end is cut to the bytes present: the decoder then reads zero
// bits, never the memory behind the resource (the address checker watches).
TEST_F(WaveData, WavcCodedSizePastTheEndIsCut)
{
    const std::vector<int16_t> pcm = Noise(200, 7);
    auto resource = soundtest::MakeWavc(acmtest::EncodePcm(pcm, 1, 8000, 50), 400, 1, 16, 8000);
    const std::vector<uint8_t> huge = {0, 0, 0, 1};  // 16 MiB
    std::copy(huge.begin(), huge.end(), resource.begin() + 12);
    resource.resize(resource.size() - 20);
    CWaveInfo info;
    bool copied;
    const auto out = Decode(resource, &info, &copied);
    EXPECT_TRUE(copied);
    EXPECT_EQ(info.m_nCodedLength, resource.size() - 28);
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + 300, soundtest::PcmBytes(pcm).begin()));
}

// ---- RIFF/WAVE -------------------------------------------------------------------------

struct Chunk
{
    const char*          id;
    std::vector<uint8_t> body;
    int64_t              declared = -1;  // size field when not the body's size
};

std::vector<uint8_t> FmtBody(int tag, int channels, int rate, int bits, size_t size = 16)
{
    std::vector<uint8_t> b;
    PutLe(b, uint32_t(tag), 2);
    PutLe(b, uint32_t(channels), 2);
    PutLe(b, uint32_t(rate), 4);
    PutLe(b, uint32_t(rate * channels * bits / 8), 4);
    PutLe(b, uint32_t(channels * bits / 8), 2);
    PutLe(b, uint32_t(bits), 2);
    PutLe(b, 0x1234, 2);  // extra size, seen only when the chunk is 18 bytes long
    b.resize(size);
    return b;
}

// Odd bodies get their pad byte; `riffSize` < 0 covers every chunk.
std::vector<uint8_t> Riff(const std::vector<Chunk>& chunks, int64_t riffSize = -1,
                          const char* form = "WAVE")
{
    std::vector<uint8_t> out;
    PutTag(out, "RIFF");
    PutLe(out, 0, 4);
    PutTag(out, form);
    for (const Chunk& c : chunks) {
        PutTag(out, c.id);
        PutLe(out, uint32_t(c.declared >= 0 ? c.declared : int64_t(c.body.size())), 4);
        out.insert(out.end(), c.body.begin(), c.body.end());
        if (c.body.size() % 2 && c.declared < 0)
            out.push_back(0);
    }
    const uint32_t size = uint32_t(riffSize >= 0 ? riffSize : int64_t(out.size()) - 8);
    for (int i = 0; i < 4; ++i)
        out[4 + size_t(i)] = uint8_t(size >> (8 * i));
    return out;
}

const std::vector<uint8_t> kSamples = {1, 2, 3, 4, 5, 6};

struct RiffCase
{
    const char*          what;
    std::vector<uint8_t> file;
    bool                 parses;
    size_t               dataLength;  // when it parses
};

void PrintTo(const RiffCase& c, std::ostream* os) { *os << c.what; }

class WaveRiff : public ::testing::TestWithParam<RiffCase>
{
};

TEST_P(WaveRiff, WalksTheChunks)
{
    const RiffCase& c = GetParam();
    CWaveInfo info;
    ASSERT_EQ(ParseWaveData(c.file.data(), c.file.size(), &info), c.parses);
    if (!c.parses) {
        EXPECT_EQ(info.m_coding, EWaveCoding::None);
        return;
    }
    EXPECT_EQ(info.m_coding, EWaveCoding::Riff);
    EXPECT_EQ(info.m_nDataLength, c.dataLength);
    EXPECT_EQ(info.m_nCodedLength, c.dataLength);
    EXPECT_EQ(info.m_format.m_nChannels, 2);
    EXPECT_EQ(info.m_format.m_nSamplesPerSec, 11025u);
    std::vector<uint8_t> out(info.m_nDataLength);
    EXPECT_TRUE(CopyWaveData(info, out.data()));
    EXPECT_TRUE(std::equal(out.begin(), out.end(), kSamples.begin()));
}

const Chunk kFmt{"fmt ", FmtBody(1, 2, 11025, 16)};
const Chunk kData{"data", kSamples};

INSTANTIATE_TEST_SUITE_P(
    Cases, WaveRiff,
    ::testing::Values(
        RiffCase{"plain", Riff({kFmt, kData}), true, 6},
        // An odd chunk of 3 bytes: the next one starts 4 bytes after its data.
        RiffCase{"odd chunk before", Riff({{"junk", {9, 9, 9}}, kFmt, kData}), true, 6},
        RiffCase{"data before fmt", Riff({kData, kFmt}), true, 6},
        RiffCase{"first fmt and data win",
                 Riff({kFmt, kData, {"fmt ", FmtBody(3, 1, 8000, 32)}, {"data", {7}}}), true, 6},
        RiffCase{"data cut to the file", Riff({kFmt, {"data", kSamples, 1000}}), true, 6},
        RiffCase{"fmt of 3 bytes", Riff({{"fmt ", FmtBody(1, 2, 11025, 16, 3)}, kData}), false, 0},
        RiffCase{"fmt shorter than its fields", Riff({{"fmt ", FmtBody(1, 2, 11025, 16, 14)}, kData}),
                 false, 0},
        RiffCase{"fmt not PCM", Riff({{"fmt ", FmtBody(3, 2, 11025, 32)}, kData}), false, 0},
        RiffCase{"fmt cut by the file end", Riff({{"fmt ", FmtBody(1, 2, 11025, 16, 8), 16}}),
                 false, 0},
        RiffCase{"no data", Riff({kFmt}), false, 0},
        RiffCase{"no fmt", Riff({kData}), false, 0},
        RiffCase{"not WAVE", Riff({kFmt, kData}, -1, "AVI "), false, 0},
        RiffCase{"data past the RIFF size", Riff({kFmt, kData}, 4 + 8 + 16), false, 0},
        RiffCase{"chunk header cut", [] { auto f = Riff({kFmt}); f.insert(f.end(), {'d', 'a'}); return f; }(),
                 false, 0}),
    [](const auto& info) {
        std::string name = info.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST_F(WaveData, RiffFmtOf18BytesKeepsItsExtraSize)
{
    const auto file = Riff({{"fmt ", FmtBody(1, 2, 11025, 16, 18)}, kData});
    CWaveInfo info;
    ASSERT_TRUE(ParseWaveData(file.data(), file.size(), &info));
    EXPECT_EQ(info.m_format.m_cbSize, 0x1234);
}

struct RiffFixture
{
    const char* file;
    int channels, rate, bits;
};

TEST_F(WaveData, RiffFilesMadeBySoxParse)
{
    for (const RiffFixture& f : {RiffFixture{"pcm8mono.wav", 1, 11025, 8},
                                 RiffFixture{"pcm16stereo.wav", 2, 22050, 16}}) {
        SCOPED_TRACE(f.file);
        const auto file = soundtest::ReadFile(DataPath(f.file));
        ASSERT_GT(file.size(), 44u);
        CWaveInfo info;
        bool copied;
        const auto out = Decode(file, &info, &copied);
        EXPECT_TRUE(copied);
        EXPECT_EQ(info.m_format.m_nChannels, f.channels);
        EXPECT_EQ(info.m_format.m_nSamplesPerSec, uint32_t(f.rate));
        EXPECT_EQ(info.m_format.m_wBitsPerSample, f.bits);
        EXPECT_EQ(info.m_format.m_nBlockAlign, f.channels * f.bits / 8);
        EXPECT_EQ(out, std::vector<uint8_t>(file.begin() + 44, file.end()));
    }
}

// ---- Ogg Vorbis and detection ------------------------------------------------------------

struct OggFixture
{
    const char* ogg;
    const char* pcm;  // its decode by the reference decoder, raw 16-bit little-endian
    int channels, rate;
};

const OggFixture kOggFixtures[] = {{"mono22k.ogg", "mono22k.pcm", 1, 22050},
                                   {"stereo44k.ogg", "stereo44k.pcm", 2, 44100}};

TEST_F(WaveData, OggDecodesAsTheReferenceDecoderDoes)
{
    for (const OggFixture& f : kOggFixtures) {
        SCOPED_TRACE(f.ogg);
        const auto file = soundtest::ReadFile(DataPath(f.ogg));
        CWaveInfo info;
        bool copied;
        const auto out = Decode(file, &info, &copied);
        ASSERT_EQ(info.m_coding, EWaveCoding::Ogg);
        EXPECT_TRUE(copied);
        EXPECT_EQ(out, soundtest::ReadFile(DataPath(f.pcm)));
        EXPECT_EQ(info.m_format.m_nChannels, f.channels);
        EXPECT_EQ(info.m_format.m_nSamplesPerSec, uint32_t(f.rate));
        EXPECT_EQ(info.m_format.m_wBitsPerSample, 16);
        EXPECT_EQ(info.m_format.m_nBlockAlign, 2 * f.channels);
        EXPECT_EQ(info.m_format.m_nAvgBytesPerSec, uint32_t(2 * f.channels * f.rate));
        EXPECT_EQ(info.m_pSoundData, file.data());
    }
}

int   g_nFailAt = 0;  // decoder allocation that fails, 0 for none
int   g_nAllocs = 0;  // decoder allocations asked for so far
void* FailingAlloc(size_t bytes) { return ++g_nAllocs == g_nFailAt ? nullptr : std::malloc(bytes); }

// The record and the shared table area each fail in turn: the open must give up with
// vorbisfile's state released (the leak checker watches) and the count back at zero.
TEST_F(WaveData, OggOpenFailsCleanlyWhenDecoderMemoryRunsOut)
{
    const auto file = soundtest::ReadFile(DataPath("mono22k.ogg"));
    DecoderSetMemoryHooks(FailingAlloc, nullptr);
    for (g_nFailAt = 1; g_nFailAt <= 2; ++g_nFailAt) {
        g_nAllocs = 0;
        CWaveInfo info;
        EXPECT_FALSE(ParseWaveData(file.data(), file.size(), &info)) << g_nFailAt;
        EXPECT_EQ(DecoderOpenCount(), 0);
    }
    DecoderSetMemoryHooks(nullptr, nullptr);
    g_nFailAt = 0;
}

// A stream cut in half still ends, with what it held and silence after it.
TEST_F(WaveData, TruncatedOggEnds)
{
    auto file = soundtest::ReadFile(DataPath("stereo44k.ogg"));
    file.resize(file.size() / 2);
    CWaveInfo info;
    bool copied;
    const auto out = Decode(file, &info, &copied);
    const auto full = soundtest::ReadFile(DataPath("stereo44k.pcm"));
    ASSERT_EQ(info.m_coding, EWaveCoding::Ogg);
    EXPECT_LT(out.size(), full.size());
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + out.size() / 2, full.begin()));
}

// The page checksum of an Ogg page (polynomial 0x04C11DB7, no reflection), taken
// with its own checksum field zero.
uint32_t OggPageCrc(const uint8_t* page, size_t size)
{
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i) {
        crc ^= uint32_t(i >= 22 && i < 26 ? 0 : page[i]) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 0x80000000u ? crc << 1 ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// The last page claims 2^40 samples: the length is cut to what the stream's bytes can
// decode to (4096 frames a byte at most), and the sound still decodes as before.
TEST_F(WaveData, OggLengthIsBoundedByItsData)
{
    auto file = soundtest::ReadFile(DataPath("mono22k.ogg"));
    const std::string text(file.begin(), file.end());
    const size_t last = text.rfind("OggS");
    ASSERT_NE(last, std::string::npos);
    for (int i = 0; i < 8; ++i)
        file[last + 6 + size_t(i)] = i == 5 ? 1 : 0;
    const uint32_t crc = OggPageCrc(file.data() + last, file.size() - last);
    for (int i = 0; i < 4; ++i)
        file[last + 22 + size_t(i)] = uint8_t(crc >> (8 * i));
    CWaveInfo info;
    const char* why = nullptr;
    ASSERT_TRUE(ParseWaveData(file.data(), file.size(), &info, &why));
    EXPECT_NE(why, nullptr);
    EXPECT_GT(info.m_nDataLength, 26460u);
    EXPECT_LE(info.m_nDataLength, file.size() * 4096 * 2);
}

TEST_F(WaveData, RefusesWhatIsNoSound)
{
    auto wavc = soundtest::MakeWavc(acmtest::EncodePcm({1, 2}, 1, 8000, 2), 4, 1, 16, 8000);
    auto version = wavc;
    version[5] = '2';
    auto offset = wavc;
    offset[17] = 1;  // data offset 284 in a shorter resource
    std::vector<uint8_t> ogg = {'O', 'g', 'g', 'S'};
    ogg.resize(200, 0x55);
    const std::vector<std::vector<uint8_t>> bad = {
        {},
        {'R', 'I', 'F'},
        {'M', 'T', 'h', 'd', 0, 0, 0, 6},
        version,
        offset,
        {wavc.begin(), wavc.begin() + 27},
        ogg,
    };
    for (const auto& resource : bad) {
        CWaveInfo info;
        info.m_coding = EWaveCoding::Wavc;
        EXPECT_FALSE(ParseWaveData(resource.data(), resource.size(), &info)) << resource.size();
        EXPECT_EQ(info.m_coding, EWaveCoding::None);
        EXPECT_EQ(info.m_pSoundData, nullptr);
        uint8_t out[4];
        EXPECT_FALSE(CopyWaveData(info, out));
    }
}

} // namespace
