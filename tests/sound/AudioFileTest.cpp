#include "sound/AudioFile.h"

#include "sound/AcmTestEncoder.h"
#include "sound/DecoderMemory.h"
#include "sound/SoundTestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

std::string DataPath(const char* name) { return std::string(SOUND_TEST_DATA) + "/" + name; }

int AllCompressed(char*) { return 1; }

std::vector<int16_t> Tone(size_t samples, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<int16_t> pcm(samples);
    for (size_t i = 0; i < samples; ++i)
        pcm[i] = int16_t(int(i * 37 % 4000) - 2000 + int(rng() % 64));
    return pcm;
}

// Reads until a read delivers nothing, in pieces of `piece` bytes; gives up after
// `limit` bytes so that a stream that never ends fails instead of hanging.
std::vector<uint8_t> ReadAll(int handle, int piece = 4096, size_t limit = 1 << 24)
{
    std::vector<uint8_t> out;
    std::vector<uint8_t> buffer(size_t(piece) + 16);
    for (int got; out.size() < limit && (got = audioRead(handle, buffer.data(), piece)) > 0;)
        out.insert(out.end(), buffer.begin(), buffer.begin() + got);
    return out;
}

class AudioFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/audiofileXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        audioInit(AllCompressed);
    }
    void TearDown() override
    {
        audioShutdown();
        std::filesystem::remove_all(m_dir);
        EXPECT_EQ(DecoderOpenCount(), 0);
    }
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const std::string path = m_dir + "/" + name;
        EXPECT_TRUE(soundtest::WriteFile(path, bytes));
        return path;
    }
    std::string Acm(const std::string& name, size_t samples = 1000, int channels = 1)
    {
        return Write(name, acmtest::EncodePcm(Tone(samples, 1), channels, 22050, 128));
    }

    std::string m_dir;  // temporary folder of the test's files
};

// ---- handles ----------------------------------------------------------------------------

TEST_F(AudioFile, OpenTakesTheLowestFreeRecord)
{
    const std::string path = Acm("a.acm");
    EXPECT_EQ(audioOpen(path.c_str(), kAudioOpenBinary), 1);
    EXPECT_EQ(audioOpen(path.c_str(), kAudioOpenBinary), 2);
    EXPECT_EQ(audioOpen(path.c_str(), kAudioOpenBinary), 3);
    EXPECT_EQ(audioClose(2), 0);
    EXPECT_EQ(audioGetLength(2), 0);  // a closed record answers nothing
    EXPECT_EQ(audioOpen(path.c_str(), kAudioOpenBinary), 2);
    audioClose(1);
    audioClose(3);
    EXPECT_EQ(audioOpen(path.c_str(), kAudioOpenBinary), 1);
    EXPECT_EQ(DecoderOpenCount(), 2);
    audioClose(1);
    audioClose(2);

    EXPECT_EQ(audioOpen((m_dir + "/missing.acm").c_str(), kAudioOpenBinary), -1);
    const std::string tooLong(kAudioNameMax + 1, 'x');
    EXPECT_EQ(audioOpen(tooLong.c_str(), kAudioOpenBinary), -1);
    for (int bad : {0, -1, 7}) {
        uint8_t buffer[8];
        EXPECT_EQ(audioRead(bad, buffer, 8), 0);
        EXPECT_EQ(audioSeek(bad, 4, 0), 0);
        EXPECT_EQ(audioTell(bad), 0);
        EXPECT_EQ(audioClose(bad), 0);
    }
}

TEST_F(AudioFile, AcmFileDeliversTheEncodedPcm)
{
    const std::vector<int16_t> pcm = Tone(3000, 2);
    const std::string path = Write("stereo.acm", acmtest::EncodePcm(pcm, 2, 44100, 300));
    const int h = audioOpen(path.c_str(), kAudioOpenBinary);
    ASSERT_GT(h, 0);
    EXPECT_EQ(audioGetLength(h), 6000);
    EXPECT_EQ(audioGetRate(h), 44100);
    EXPECT_EQ(audioGetChannels(h), 2);
    EXPECT_EQ(ReadAll(h, 1000), soundtest::PcmBytes(pcm));
    EXPECT_EQ(audioTell(h), 6000);
    EXPECT_EQ(audioWrite(h, "x", 1), 0);
    audioClose(h);
}

// The 8 stored bytes are laid over the first 8 decoded bytes, also when they come out
// over several reads; the position counts decoded bytes only.
TEST_F(AudioFile, SfadBlockReplacesTheFirstDecodedBytes)
{
    const std::vector<int16_t> pcm = Tone(500, 3);
    const std::vector<uint8_t> prefix = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7};
    const std::string path =
        Write("music.sfad", soundtest::MakeSfad(prefix, acmtest::EncodePcm(pcm, 1, 22050, 64)));
    std::vector<uint8_t> expected = soundtest::PcmBytes(pcm);
    std::copy(prefix.begin(), prefix.end(), expected.begin());

    for (int piece : {100, 6}) {
        const int h = audioOpen(path.c_str(), kAudioOpenBinary);
        ASSERT_EQ(h, 1);
        EXPECT_EQ(audioGetLength(h), 1000);
        EXPECT_EQ(ReadAll(h, piece), expected) << piece;
        EXPECT_EQ(audioTell(h), 1000);
        audioClose(h);
    }
}

TEST_F(AudioFile, SfadLengthPastTheFileIsRefused)
{
    auto file = soundtest::MakeSfad(std::vector<uint8_t>(8, 1), acmtest::EncodePcm({1, 2}, 1, 8000, 2));
    file[4] = 0x7F;  // about 2 GiB of prefix in a file of a few bytes
    const std::string bad = Write("bad.sfad", file);
    EXPECT_EQ(audioOpen(bad.c_str(), kAudioOpenBinary), -1);
    EXPECT_EQ(DecoderOpenCount(), 0);
    const std::string good = Acm("good.acm");
    EXPECT_EQ(audioOpen(good.c_str(), kAudioOpenBinary), 1);  // the refused record is free
    audioClose(1);
}

TEST_F(AudioFile, DefaultKindOpensTheRawFileUnderTheName)
{
    char name[kAudioNameBuffer] = "x.y.wav";
    EXPECT_EQ(audioDefaultKind(name), 0);
    EXPECT_STREQ(name, "x.y.raw");
    char bare[kAudioNameBuffer] = "noext";
    audioDefaultKind(bare);
    EXPECT_STREQ(bare, "noext");

    audioInit(audioDefaultKind);
    Write("song.raw", std::vector<uint8_t>(10, 7));
    const int h = audioOpen((m_dir + "/song.acm").c_str(), kAudioOpenBinary);
    ASSERT_EQ(h, 1);
    EXPECT_EQ(audioGetLength(h), 10);
    uint8_t buffer[10];
    EXPECT_EQ(audioRead(h, buffer, 10), 0);  // a raw record has no decoder
    EXPECT_EQ(audioSeek(h, 4, 0), 0);        // the file's own seek answers
    audioClose(h);
}

// ---- seeking ------------------------------------------------------------------------------

struct SeekKind
{
    const char* name;
    std::vector<uint8_t> (*file)();
    std::vector<uint8_t> (*expected)();  // the whole decoded stream
};

void PrintTo(const SeekKind& k, std::ostream* os) { *os << k.name; }

const std::vector<int16_t>& SeekPcm()
{
    static const std::vector<int16_t> pcm = Tone(20000, 4);
    return pcm;
}

const std::vector<uint8_t> kSfadPrefix = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

class AudioFileSeek : public ::testing::TestWithParam<SeekKind>
{
};

// Every seek must land where a full decode says the target is: forward ones by
// discarding, backward ones by reopening.
TEST_P(AudioFileSeek, LandsOnTheSliceOfAFullDecode)
{
    char pattern[] = "/tmp/audioseekXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string path = std::string(pattern) + "/stream";
    ASSERT_TRUE(soundtest::WriteFile(path, GetParam().file()));
    audioInit(AllCompressed);

    const std::vector<uint8_t> full = GetParam().expected();
    const int h = audioOpen(path.c_str(), kAudioOpenBinary);
    ASSERT_EQ(h, 1);
    const int length = audioGetLength(h);
    ASSERT_EQ(size_t(length), full.size());

    struct Step
    {
        int offset, origin;
        int64_t target;  // where it lands
        int read;        // bytes read after it
    };
    const Step steps[] = {
        {0, 0, 0, 1000},                   // right after opening: reopens, stays at 0
        {5000, 0, 5000, 776},              // forward
        {-3000, 1, 2776, 500},             // backward, from the position
        {-1000, 2, length - 1000, 2000},   // near the end: the read comes up short
        {100, 2, length, 100},             // past the end: stops at the end
        {4, 0, 4, 16},                     // back into the SFAD block
        {-50, 0, 0, 8},                    // before the start: the start
    };
    std::vector<uint8_t> buffer(4096);
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "seek " << s.offset << " from " << s.origin);
        ASSERT_EQ(audioSeek(h, s.offset, s.origin), s.target);
        const int want = int(std::min<int64_t>(s.read, length - s.target));
        ASSERT_EQ(audioRead(h, buffer.data(), s.read), want);
        EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + want, full.begin() + s.target));
        EXPECT_EQ(audioTell(h), s.target + want);
    }
    audioClose(h);
    audioShutdown();
    EXPECT_EQ(DecoderOpenCount(), 0);
    std::filesystem::remove_all(pattern);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, AudioFileSeek,
    ::testing::Values(
        SeekKind{"Acm", [] { return acmtest::EncodePcm(SeekPcm(), 2, 22050, 512); },
                 [] { return soundtest::PcmBytes(SeekPcm()); }},
        SeekKind{"Sfad",
                 [] { return soundtest::MakeSfad(kSfadPrefix, acmtest::EncodePcm(SeekPcm(), 1, 22050, 333)); },
                 [] {
                     auto bytes = soundtest::PcmBytes(SeekPcm());
                     std::copy(kSfadPrefix.begin(), kSfadPrefix.end(), bytes.begin());
                     return bytes;
                 }},
        SeekKind{"OggMono", [] { return soundtest::ReadFile(DataPath("mono22k.ogg")); },
                 [] { return soundtest::ReadFile(DataPath("mono22k.pcm")); }},
        SeekKind{"OggStereo", [] { return soundtest::ReadFile(DataPath("stereo44k.ogg")); },
                 [] { return soundtest::ReadFile(DataPath("stereo44k.pcm")); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A whole read of each Ogg fixture through a handle equals the reference decode.
TEST_F(AudioFile, OggFileDeliversTheReferenceDecode)
{
    for (const char* name : {"mono22k", "stereo44k"}) {
        const std::string ogg = std::string(name) + ".ogg";
        const int h = audioOpen(DataPath(ogg.c_str()).c_str(), kAudioOpenBinary);
        ASSERT_EQ(h, 1);
        const auto expected = soundtest::ReadFile(DataPath((std::string(name) + ".pcm").c_str()));
        EXPECT_EQ(audioGetLength(h), int(expected.size()));
        EXPECT_EQ(ReadAll(h, 32768), expected) << name;
        audioClose(h);
    }
}

// ---- damaged files ----------------------------------------------------------------------

TEST_F(AudioFile, DamagedFilesEndWithoutHanging)
{
    auto truncatedAcm = acmtest::EncodePcm(Tone(4000, 5), 1, 22050, 100);
    truncatedAcm.resize(truncatedAcm.size() / 3);
    auto badKind = acmtest::EncodePcm(Tone(4000, 5), 1, 22050, 100);
    badKind[16] |= 0xF0;  // the first block's fill kind, bits 20-24, becomes 31
    badKind[17] |= 0x01;
    auto truncatedOgg = soundtest::ReadFile(DataPath("stereo44k.ogg"));
    truncatedOgg.resize(truncatedOgg.size() / 2);
    std::vector<uint8_t> junkOgg = {'O', 'g', 'g', 'S'};
    junkOgg.resize(300, 0x5A);

    struct Damaged
    {
        const char* name;
        std::vector<uint8_t> bytes;
        int length;  // as the handle reports it
        bool decodes;
    };
    const Damaged files[] = {
        {"truncated acm", truncatedAcm, 8000, true},  // zero bits to the declared end
        {"bad fill kind", badKind, 8000, false},
        {"bad header", {0x97, 0x28, 0x03, 0x02, 0, 0, 0, 0}, 0, false},
        {"two bytes", {0x97, 0x28}, 0, false},
        {"truncated ogg", truncatedOgg, -1, true},
        {"junk after OggS", junkOgg, 0, false},
    };
    for (const Damaged& f : files) {
        SCOPED_TRACE(f.name);
        const std::string path = Write("damaged", f.bytes);
        const int h = audioOpen(path.c_str(), kAudioOpenBinary);
        ASSERT_EQ(h, 1);
        const int length = audioGetLength(h);
        if (f.length >= 0) {
            EXPECT_EQ(length, f.length);
        }
        const auto all = ReadAll(h);
        EXPECT_EQ(!all.empty(), f.decodes);
        EXPECT_LE(all.size(), size_t(length));
        EXPECT_LE(audioSeek(h, 0, 0), 0);
        EXPECT_LE(audioSeek(h, 1 << 20, 0), length);
        uint8_t buffer[64];
        EXPECT_EQ(audioRead(h, buffer, 64), 0);
        audioClose(h);
    }
}

// A damaged page in the middle of an Ogg stream is a decoding error: the data ends
// there and the decoder is closed while the handle stays open.
TEST_F(AudioFile, OggDecodingErrorClosesTheDecoder)
{
    auto bytes = soundtest::ReadFile(DataPath("stereo44k.ogg"));
    bytes[bytes.size() / 2] ^= 0xFF;
    const std::string path = Write("hole.ogg", bytes);
    const int h = audioOpen(path.c_str(), kAudioOpenBinary);
    ASSERT_EQ(h, 1);
    EXPECT_EQ(DecoderOpenCount(), 1);
    const auto all = ReadAll(h);
    const auto full = soundtest::ReadFile(DataPath("stereo44k.pcm"));
    EXPECT_GT(all.size(), 0u);
    EXPECT_LT(all.size(), full.size());
    EXPECT_TRUE(std::equal(all.begin(), all.end(), full.begin()));
    EXPECT_EQ(DecoderOpenCount(), 0);
    uint8_t buffer[64];
    EXPECT_EQ(audioRead(h, buffer, 64), 0);
    audioClose(h);
}

} // namespace
