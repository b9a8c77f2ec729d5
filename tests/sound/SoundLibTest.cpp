#include "sound/SoundLib.h"

#include "sound/AudioFile.h"
#include "sound/SoundDevice.h"
#include "sound/StreamPositionMap.h"

#include "sound/AcmTestEncoder.h"
#include "sound/SoundTestFiles.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kRate  = 22050;
constexpr int kBlock = 1024;  // bytes per refill in these tests

// ---- an in-memory data source as the voices' file operations -------------------------

struct CMemoryData
{
    std::vector<uint8_t> bytes;
    int                  pos = 0;
    int                  opens = 0, closes = 0;
    int                  openFlags = 0;
    std::string          openedName;
    std::vector<int>     seeks;  // offsets seeked to from the start
};

CMemoryData g_data;

int MemOpen(const char* name, int flags)
{
    if (std::strcmp(name, "missing") == 0)
        return -1;
    g_data.openedName = name;
    g_data.openFlags  = flags;
    g_data.pos        = 0;
    ++g_data.opens;
    return 7;
}
int MemClose(int) { return ++g_data.closes, 0; }
int MemRead(int, void* buffer, int bytes)
{
    const int n = std::max(0, std::min(bytes, int(g_data.bytes.size()) - g_data.pos));
    std::memcpy(buffer, g_data.bytes.data() + g_data.pos, size_t(n));
    g_data.pos += n;
    return n;
}
int MemSeek(int, int offset, int origin)
{
    const int base = origin == 1 ? g_data.pos : origin == 2 ? int(g_data.bytes.size()) : 0;
    g_data.pos = base + offset;
    if (origin == 0)
        g_data.seeks.push_back(offset);
    return g_data.pos;
}
int MemTell(int) { return g_data.pos; }
int MemLength(int) { return int(g_data.bytes.size()); }

uint32_t g_libNow;  // the library's clock in these tests
uint32_t LibNow() { return g_libNow; }

int g_channels = 1;
bool Format(int* rate, int* channels)
{
    *rate     = kRate;
    *channels = g_channels;
    return true;
}

// Counts the library's allocations so that a test can see every record freed.
int   g_live;
void* CountedAlloc(size_t n) { return ++g_live, std::malloc(n); }
void* CountedRealloc(void* p, size_t n) { return std::realloc(p, n); }
void  CountedFree(void* p)
{
    if (p)
        --g_live;
    std::free(p);
}

struct CEvent
{
    int event;
    int playing;   // AL_SOURCE_STATE was AL_PLAYING when the event came
    int finished;  // the voice's finished bit
    int paused;
};
std::vector<CEvent> g_events;
void OnEvent(void* context, int event)
{
    auto* voice = static_cast<CSoundVoice*>(context);
    ALint state = 0;
    alGetSourcei(streamGetSource(voice), AL_SOURCE_STATE, &state);
    g_events.push_back({event, state == AL_PLAYING, streamIsFinished(voice), streamIsPaused(voice)});
}

std::vector<std::string> g_log;
void Log(const char* line) { g_log.push_back(line); }

std::vector<int16_t> Ramp(size_t samples)
{
    std::vector<int16_t> pcm(samples);
    for (size_t i = 0; i < samples; ++i)
        pcm[i] = int16_t(uint16_t(i * 7919u + 12345u));
    return pcm;
}

float GainOf(CSoundVoice* voice)
{
    ALfloat gain = -1;
    alGetSourcef(streamGetSource(voice), AL_GAIN, &gain);
    return gain;
}

class SoundLib : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("ALSOFT_DRIVERS", "null", 1);
        g_data = {};
        g_events.clear();
        g_log.clear();
        g_libNow = 1000;
        g_channels = 1;
        g_live = 0;
        ASSERT_TRUE(soundUseLoopback(1, kRate));
        m_device = soundOpenDevice(nullptr);
        ASSERT_TRUE(m_device);
        m_context = soundCreateContext(m_device.get());
        ASSERT_TRUE(m_context);
        alcMakeContextCurrent(m_context.get());
        soundSetMemoryHooks(CountedAlloc, CountedRealloc, CountedFree);
        soundSetFileHooks(MemOpen, MemClose, MemRead, nullptr, MemSeek, MemTell, MemLength);
        soundSetTickHook(LibNow);
        soundSetLogHook(Log);
        soundSetMusicLink({Format, nullptr, nullptr});
        ASSERT_EQ(soundInit(4, kBlock, kRate), kSoundOk);
    }
    void TearDown() override
    {
        soundShutdown();
        EXPECT_EQ(g_live, 0) << "records left behind";
        soundSetMemoryHooks(std::malloc, std::realloc, std::free);
        soundSetTickHook(nullptr);
        soundSetLogHook(nullptr);
        soundSetNameHook(nullptr);
        soundSetMusicLink({});
        m_context.reset();
        m_device.reset();
        soundSetDeviceOpenHook(nullptr);
    }

    // Mixes `frames` frames; the loopback device renders floats, which map back to the
    // 16-bit input exactly at unit gain.
    std::vector<int16_t> Render(int frames)
    {
        std::vector<float> out(size_t(frames) * size_t(g_channels));
        EXPECT_TRUE(soundRenderLoopback(m_device.get(), out.data(), frames));
        std::vector<int16_t> pcm(out.size());
        for (size_t i = 0; i < out.size(); ++i)
            pcm[i] = int16_t(std::lround(out[i] * 32768.0f));
        return pcm;
    }

    CSoundVoice* OpenVoice(int openFlags, const std::vector<int16_t>& pcm)
    {
        g_data.bytes = soundtest::PcmBytes(pcm);
        CSoundVoice* voice = streamCreate(openFlags, 0);
        EXPECT_NE(voice, nullptr);
        EXPECT_EQ(streamOpen(voice, "tune"), kSoundOk);
        return voice;
    }

    CAlcDevicePtr  m_device;
    CAlcContextPtr m_context;
};

std::vector<int16_t> Slice(const std::vector<int16_t>& pcm, size_t from, size_t count)
{
    return {pcm.begin() + long(from), pcm.begin() + long(std::min(pcm.size(), from + count))};
}

} // namespace

TEST(SoundLibErrors, TextsOfTheResultCodes)
{
    const struct { int code; const char* text; } cases[] = {
        {0, "sound: No error"},          {1, "sound: SOS driver not loaded"},
        {19, "sound: SOS invalid DMA IRQ"}, {20, "sound: no device"},
        {21, "sound: not initialized"},  {22, "sound: no sound"},
        {25, "sound: file not found"},   {27, "sound: not playing"},
        {28, "sound: already paused"},   {31, "sound: no memory available"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(soundErrorText(c.code), c.text) << c.code;
    for (int code = 0; code < 32; ++code)
        EXPECT_EQ(std::strncmp(soundErrorText(code), "sound: ", 7), 0) << code;
    EXPECT_EQ(soundErrorText(32), nullptr);
    EXPECT_EQ(soundErrorText(-1), nullptr);
}

TEST_F(SoundLib, StaticVoicePlaysItsSamplesExactly)
{
    soundSetNameHook([](const char*) { return "renamed"; });
    const auto pcm = Ramp(3000);
    CSoundVoice* voice = OpenVoice(0, pcm);
    EXPECT_EQ(g_data.openedName, "renamed");
    EXPECT_EQ(g_data.openFlags, 0x8000);
    EXPECT_EQ(g_data.closes, 1) << "a static voice keeps no handle";

    // A static voice positions its source directly.
    ASSERT_EQ(streamPlayFrom(voice, 2000), kSoundOk);
    EXPECT_EQ(streamIsPlaying(voice), 1);
    // OpenAL ramps in a source that starts inside its data over the first mix.
    Render(64);
    EXPECT_EQ(Render(1936), Slice(pcm, 1064, 1936));
    EXPECT_EQ(Render(10), std::vector<int16_t>(10, 0));

    CSoundVoice* whole = OpenVoice(0, pcm);
    ASSERT_EQ(streamPlay(whole), kSoundOk);
    EXPECT_EQ(Render(3000), pcm);
}

TEST_F(SoundLib, StreamedStereoVoiceIsRefilledWithoutAGap)
{
    g_channels = 2;
    ASSERT_TRUE(soundUseLoopback(2, kRate));
    m_context.reset();
    m_device = soundOpenDevice(nullptr);
    m_context = soundCreateContext(m_device.get());
    alcMakeContextCurrent(m_context.get());

    // 40.5 blocks: the ring takes 4 x 4 blocks first, the rest comes a block at a time.
    const auto pcm = Ramp(size_t(40 * kBlock + kBlock / 2) / 2);
    CSoundVoice* voice = OpenVoice(kStreamStreamed, pcm);
    streamSetCallback(voice, OnEvent, voice);
    EXPECT_EQ(g_data.pos, 16 * kBlock);
    ASSERT_EQ(streamPlay(voice), kSoundOk);

    std::vector<int16_t> heard;
    for (int frame = 0; frame < 100 && !streamIsFinished(voice); ++frame) {
        const auto piece = Render(128);
        heard.insert(heard.end(), piece.begin(), piece.end());
        EXPECT_EQ(musicService(), kSoundOk);
    }
    ASSERT_EQ(streamIsFinished(voice), 1);
    // The voice stops at the service after its last block arrived, before all of it
    // was heard; everything heard up to then is the data itself.
    ASSERT_GT(heard.size(), size_t(16 * kBlock / 2));
    ASSERT_LT(heard.size(), pcm.size());
    EXPECT_EQ(heard, Slice(pcm, 0, heard.size()));

    ASSERT_EQ(g_events.size(), 1u);
    EXPECT_EQ(g_events[0].event, kStreamEventEnded);
    EXPECT_EQ(g_events[0].playing, 1) << "the event comes before the stop";
    EXPECT_EQ(g_events[0].finished, 0);
    ALint state = 0;
    alGetSourcei(streamGetSource(voice), AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_STOPPED);
    EXPECT_EQ(streamService(voice), kSoundBadValue) << "a finished voice is not serviced";
}

TEST_F(SoundLib, ServiceRestartsAStreamThatRanDry)
{
    const auto pcm = Ramp(32 * kBlock / 2);
    CSoundVoice* voice = OpenVoice(kStreamStreamed, pcm);
    streamPlay(voice);
    const auto dry = Render(8 * kBlock + 100);  // the first fill, then silence
    EXPECT_EQ(Slice(dry, 0, 8 * kBlock), Slice(pcm, 0, 8 * kBlock));
    EXPECT_EQ(Slice(dry, 8 * kBlock, 100), std::vector<int16_t>(100, 0));

    ASSERT_EQ(musicService(), kSoundOk);  // four buffers back, one block each, restarted
    EXPECT_EQ(Render(2 * kBlock), Slice(pcm, 8 * kBlock, 2 * kBlock));
}

TEST_F(SoundLib, StreamedPositionRestartsAtTheBlockBelow)
{
    const auto pcm = Ramp(20 * kBlock);
    CSoundVoice* voice = OpenVoice(kStreamStreamed, pcm);
    streamGetPositionMap(voice)->AddSegment(0, 0, 0, 100, 0);

    ASSERT_EQ(streamPlayFrom(voice, 5000), kSoundOk);
    EXPECT_EQ(g_data.seeks, std::vector<int>{4096});
    EXPECT_EQ(streamGetPositionMap(voice)->GetCount(), 0);
    EXPECT_NE(std::find(g_log.begin(), g_log.end(), "Set Position 5000\n"), g_log.end());
    EXPECT_EQ(Render(1000), Slice(pcm, 2048, 1000));
    EXPECT_EQ(streamGetOffset(voice), 2000);
}

TEST_F(SoundLib, VoiceThatReleasesItselfAtTheEndLeavesTheOthersListed)
{
    CSoundVoice* first  = OpenVoice(0, Ramp(100));
    CSoundVoice* middle = OpenVoice(kStreamStreamed | kStreamReleaseWhenDone, Ramp(700));
    CSoundVoice* last   = OpenVoice(0, Ramp(100));
    streamSetCallback(middle, OnEvent, middle);
    streamPlay(middle);
    const int closesBefore = g_data.closes;

    Render(800);
    musicService();  // the empty buffers come back: the data has run out
    EXPECT_TRUE(g_events.empty());
    musicService();  // ... and the voice goes
    ASSERT_EQ(g_events.size(), 1u);
    EXPECT_EQ(g_events[0].event, kStreamEventEnded);
    EXPECT_EQ(g_data.closes, closesBefore + 1);

    // The list still holds the other two: the master volume reaches both.
    EXPECT_EQ(soundSetMasterVolume(16384), kSoundOk);
    EXPECT_FLOAT_EQ(GainOf(first), 16384.0f / 32767.0f);
    EXPECT_FLOAT_EQ(GainOf(last), 16384.0f / 32767.0f);
}

TEST_F(SoundLib, MasterVolumeScalesGainAndRefusesValuesOutOfRange)
{
    CSoundVoice* voice = OpenVoice(0, Ramp(100));
    streamSetVolume(voice, 1000);
    EXPECT_FLOAT_EQ(GainOf(voice), 1000.0f / 32767.0f);
    EXPECT_EQ(streamGetVolume(voice), 1000);

    EXPECT_EQ(soundSetMasterVolume(32768), kSoundBadValue);
    EXPECT_EQ(soundSetMasterVolume(-1), kSoundBadValue);
    EXPECT_EQ(soundGetLastError(), kSoundBadValue);
    EXPECT_FLOAT_EQ(GainOf(voice), 1000.0f / 32767.0f);

    EXPECT_EQ(soundSetMasterVolume(16384), kSoundOk);
    streamSetVolume(voice, 32767);
    EXPECT_FLOAT_EQ(GainOf(voice), 16384.0f / 32767.0f);
    // Far from the stored volume the gain read back wins.
    EXPECT_EQ(streamGetVolume(voice), 16384);

    // Half gain on the loopback device: every sample halves.
    soundSetMasterVolume(16384);
    streamSetVolume(voice, 32767);
    streamPlay(voice);
    const auto heard = Render(100);
    const auto pcm   = Ramp(100);
    for (size_t i = 0; i < pcm.size(); ++i)
        ASSERT_NEAR(heard[i], pcm[i] * (16384.0 / 32767.0), 1.0) << i;
}

TEST_F(SoundLib, StopAndPauseAnswerForTheState)
{
    CSoundVoice* voice = OpenVoice(0, Ramp(100));
    EXPECT_EQ(streamStop(voice), kSoundNotPlaying);
    EXPECT_EQ(streamPause(voice), kSoundNotPlaying);
    streamPlay(voice);
    EXPECT_EQ(streamPause(voice), kSoundOk);
    EXPECT_EQ(streamPause(voice), kSoundAlreadyPaused);
    EXPECT_EQ(streamService(voice), kSoundNotPlaying);
    EXPECT_EQ(streamStop(voice), kSoundOk);
    EXPECT_EQ(streamIsPaused(voice), 1) << "nothing clears the paused bit";
    EXPECT_EQ(streamOpen(streamCreate(0, 0), "missing"), kSoundFileNotFound);
}

struct FadeEnd
{
    const char* name;
    int         openFlags;
    int         target;
    int         endMode;
    bool        released;
    int         playing;  // after the fade, when not released
    int         paused;
    int         volume;   // -1: the last volume the fade set
};

void PrintTo(const FadeEnd& f, std::ostream* os) { *os << f.name; }

class SoundLibFadeEnd : public SoundLib, public ::testing::WithParamInterface<FadeEnd>
{};

TEST_P(SoundLibFadeEnd, EndModeDecidesWhatBecomesOfTheVoice)
{
    const FadeEnd& c = GetParam();
    CSoundVoice* voice = OpenVoice(c.openFlags, Ramp(100));
    streamSetCallback(voice, OnEvent, voice);
    ASSERT_EQ(streamFade(voice, 100, c.target, c.endMode), kSoundOk);
    EXPECT_EQ(streamIsPlaying(voice), 1) << "a fade starts a silent voice";

    g_libNow += 75;
    SoundLibService();
    const int last = c.target + (32767 - c.target) / 4;
    if (!c.released) {
        EXPECT_NEAR(streamGetVolume(voice), last, 1);
    }
    g_libNow += 25;
    SoundLibService();

    if (c.released) {
        EXPECT_TRUE(g_events.empty()) << "a released voice hears nothing";
        return;
    }
    ASSERT_EQ(g_events.size(), 1u);
    EXPECT_EQ(g_events[0].event, kStreamEventFadeEnded);
    EXPECT_EQ(g_events[0].paused, c.paused) << "the event follows the end action";
    EXPECT_EQ(streamIsPlaying(voice), c.playing);
    EXPECT_EQ(streamIsPaused(voice), c.paused);
    EXPECT_NEAR(streamGetVolume(voice), c.volume < 0 ? last : c.volume, 1);
    g_libNow += 100;
    SoundLibService();
    EXPECT_EQ(g_events.size(), 1u) << "the fade is over";
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SoundLibFadeEnd,
    ::testing::Values(FadeEnd{"PauseRestoresVolume", 0, 0, kFadeEndPause, false, 1, 1, 32767},
                      FadeEnd{"KeepPlaysOnNearSilence", 0, 0, kFadeEndKeep, false, 1, 0, -1},
                      FadeEnd{"StopSilences", 0, 0, kFadeEndStop, false, 0, 0, 0},
                      FadeEnd{"StopReleases", kStreamReleaseWhenDone, 0, kFadeEndStop, true, 0, 0, 0},
                      FadeEnd{"NonZeroTargetOnlyEnds", 0, 5000, kFadeEndStop, false, 1, 0, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundLib, FadeRecordsAreOnePerVoiceAndRecycled)
{
    CSoundVoice* a = OpenVoice(0, Ramp(100));
    CSoundVoice* b = OpenVoice(0, Ramp(100));
    const int before = g_live;
    streamFadeTo(a, 100, 0);
    streamFadeTo(b, 100, 0);
    streamFadeTo(a, 0, 2000);  // replaces a's fade; a zero duration lasts 1 ms
    EXPECT_EQ(g_live, before + 2);

    SoundLibService();
    EXPECT_EQ(streamGetVolume(a), 2000 + (32767 - 2000)) << "1 ms left of 1";
    g_libNow += 1;
    SoundLibService();
    EXPECT_EQ(streamGetVolume(a), 32767) << "ended without touching the volume";
    EXPECT_GT(streamGetVolume(b), 0) << "b's fade runs on";

    streamFadeTo(a, 50, 0);  // takes the spent record
    EXPECT_EQ(g_live, before + 2);
}

TEST_F(SoundLib, FailedAllocationsAreReported)
{
    CSoundVoice* voice = OpenVoice(0, Ramp(100));
    soundSetMemoryHooks([](size_t) -> void* { return nullptr; }, nullptr, nullptr);
    EXPECT_EQ(streamCreate(0, 0), nullptr);
    EXPECT_EQ(soundGetLastError(), kSoundNoMemory);
    EXPECT_EQ(streamFadeTo(voice, 10, 0), kSoundNoMemory);
    soundSetMemoryHooks(CountedAlloc, nullptr, nullptr);
}

TEST(SoundLibNoDevice, EveryCallReturnsWithoutCrashing)
{
    setenv("ALSOFT_DRIVERS", "null", 1);
    ASSERT_EQ(alcGetCurrentContext(), nullptr);
    EXPECT_EQ(streamCreate(kStreamStreamed, 0), nullptr);
    EXPECT_EQ(soundGetLastError(), kSoundNotInitialized);
    const struct { const char* name; int result; } notInitialised[] = {
        {"play", streamPlay(nullptr)},          {"stop", streamStop(nullptr)},
        {"service", streamService(nullptr)},    {"volume", streamSetVolume(nullptr, 5)},
        {"open", streamOpen(nullptr, "x")},     {"release", streamRelease(nullptr)},
    };
    for (const auto& c : notInitialised)
        EXPECT_EQ(c.result, kSoundNotInitialized) << c.name;

    EXPECT_EQ(soundInit(4, kBlock, kRate), kSoundNoDriver);
    soundSetFileHooks(MemOpen, MemClose, MemRead, nullptr, MemSeek, MemTell, MemLength);
    soundSetTickHook(LibNow);
    g_data = {};
    g_data.bytes.assign(8 * kBlock, 1);
    EXPECT_EQ(streamPlay(nullptr), kSoundNoSound);
    CSoundVoice* voice = streamCreate(kStreamStreamed, 0);
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(streamOpen(voice, "tune"), kSoundOk);
    EXPECT_EQ(streamPlay(voice), kSoundOk);
    EXPECT_EQ(streamService(voice), kSoundNoSound) << "no source without a context";
    EXPECT_EQ(streamGetOffset(voice), 0);
    EXPECT_EQ(streamFadeToPause(voice, 10, 0), kSoundOk);
    g_libNow += 20;
    EXPECT_EQ(SoundLibService(), kSoundOk);
    EXPECT_EQ(streamIsPaused(voice), 1);
    musicService();
    EXPECT_EQ(soundShutdown(), kSoundOk);
    soundSetTickHook(nullptr);
}

TEST_F(SoundLib, AudioFilesBecomeTheDefaultOperations)
{
    char pattern[] = "/tmp/soundlibXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string path = std::string(pattern) + "/part.acm";
    const auto pcm = Ramp(6000);
    ASSERT_TRUE(soundtest::WriteFile(path, acmtest::EncodePcm(pcm, 1, kRate, 128)));

    audioInit([](char*) { return 1; });
    CSoundVoice* voice = streamCreate(kStreamStreamed, 0);
    streamSetBuffering(voice, 2, 4096);
    ASSERT_EQ(streamOpen(voice, path.c_str()), kSoundOk);
    ASSERT_EQ(streamPlay(voice), kSoundOk);
    EXPECT_NE(std::find(g_log.begin(), g_log.end(), "audioSeek: 1 0 0\n"), g_log.end());
    EXPECT_EQ(Render(6000), pcm);

    streamRelease(voice);
    audioShutdown();
    std::filesystem::remove_all(pattern);
}

TEST(StreamPositionMap, LaterSegmentsCutWhatTheyCover)
{
    CStreamPositionMap map;
    map.AddSegment(0, 1, 0, 100, 0);
    map.AddSegment(0, 2, 100, 100, 0);
    map.AddSegment(3, 4, 50, 100, 10);  // splits nothing, cuts both neighbours
    map.AddSegment(5, 6, 60, 10, 0);    // splits the one before
    map.AddSegment(7, 8, 10, 0, 0);     // empty: ignored
    const struct { int pos, song, part, offset; } cases[] = {
        {0, 0, 1, 0},   {49, 0, 1, 49},  {50, 3, 4, 10}, {59, 3, 4, 19},  {60, 5, 6, 0},
        {69, 5, 6, 9},  {70, 3, 4, 30},  {149, 3, 4, 109}, {150, 0, 2, 50}, {199, 0, 2, 99},
        {200, -1, -1, -1}, {-1, -1, -1, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(map.GetSong(c.pos), c.song) << c.pos;
        EXPECT_EQ(map.GetPart(c.pos), c.part) << c.pos;
        EXPECT_EQ(map.GetOffset(c.pos), c.offset) << c.pos;
    }
    EXPECT_EQ(map.GetCount(), 5);
}
