#include "sound/Music.h"

#include "sound/AcmTestEncoder.h"
#include "sound/MixerFixture.h"
#include "sound/SoundLib.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using soundtest::MixerTest;

// Bytes a music voice takes when it starts: its first fill reads the whole ring into
// each of its four buffers.
constexpr int kFill      = 4 * 4 * 32768;
constexpr int kBigPart   = kFill / 2 + 30000;  // samples: outlasts the first fill
constexpr int kSmallPart = 20000;  // samples: longer than a refill block, as real parts are

uint32_t g_now;
uint32_t Now() { return g_now; }

// Every part sounds different: its samples count up from its own base.
std::vector<int16_t> Tone(int base, int samples)
{
    std::vector<int16_t> pcm(static_cast<size_t>(samples));
    for (int i = 0; i < samples; ++i)
        pcm[size_t(i)] = int16_t(base + i % 4000);
    return pcm;
}

std::vector<uint8_t> Bytes(const std::vector<int16_t>& pcm, size_t from = 0)
{
    std::vector<uint8_t> out(pcm.size() * 2 - from);
    std::memcpy(out.data(), reinterpret_cast<const uint8_t*>(pcm.data()) + from, out.size());
    return out;
}

// A mixer whose "install:/" folder is a temporary one, with songs and parts written
// into install:/music/ as lossless part files.
class MusicTest : public MixerTest
{
protected:
    void SetUp() override
    {
        MixerTest::SetUp();
        char pattern[] = "/tmp/musicXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        fs::create_directories(m_root / "music");
        sql_exec(g_pDatabase, "CREATE TABLE aliases( id unique, name string, path string );");
        const std::string insert = "INSERT INTO aliases( id, name, path ) VALUES( 1, 'install', '" +
                                   m_root.string() + "' );";
        sql_exec(g_pDatabase, insert.c_str());
        Start();
    }
    void TearDown() override
    {
        MixerTest::TearDown();
        soundSetTickHook(nullptr);
        fs::remove_all(m_root);
    }

    void Playlist(const std::string& name, const std::string& text)
    {
        std::ofstream(m_root / "music" / (name + ".mus"), std::ios::binary) << text;
    }
    // The part file of song `song`; "spc" parts lie in the music folder itself.
    const std::vector<int16_t>& Part(const std::string& song, const std::string& part, int base,
                                     int samples)
    {
        fs::path path = m_root / "music";
        if (part.rfind("spc", 0) == 0) {
            path /= part + ".acm";
        } else {
            fs::create_directories(path / song);
            path /= song + "/" + song + part + ".acm";
        }
        const auto& pcm = m_parts[song + part] = Tone(base, samples);
        const auto acm = acmtest::EncodePcm(pcm, 1, soundtest::kMixRate, 1024);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(acm.data()),
                                                    std::streamsize(acm.size()));
        return pcm;
    }
    void Load(std::vector<const char*> names)
    {
        m_mixer.InitSonglist(int(names.size()), names.data());
    }

    // Reads the stream on until it comes up short or `limit` bytes came; `ended` tells
    // whether it came up short.
    std::vector<uint8_t> Drain(size_t limit, bool* ended = nullptr)
    {
        std::vector<uint8_t> out;
        std::vector<uint8_t> block(32768);
        while (out.size() < limit) {
            const int got = musicReadStream(1, block.data(), int(block.size()));
            out.insert(out.end(), block.begin(), block.begin() + got);
            if (got < int(block.size())) {
                if (ended)
                    *ended = true;
                return out;
            }
        }
        if (ended)
            *ended = false;
        out.resize(limit);
        return out;
    }

    fs::path m_root;
    std::map<std::string, std::vector<int16_t>> m_parts;  // by song and part name
};

// ---- playlists -----------------------------------------------------------------------

TEST_F(MusicTest, PlaylistsGiveNamesTagsAndTransitions)
{
    Playlist("xyz", "# a comment\r\n  XYZ\r\n3\r\na abc c\nB @TAG brg abc none\n\tc @tag end qqq a xyz a\n");
    Playlist("abc", "abc\n2\nx\nc @tag none\n");
    Playlist("short", "sho\n5\n#skipped\nfirst abc\n\nlater\n");
    Playlist("nocount", "noc\nmany\na\n");
    Load({"XYZ.mus", "abc.mus", "short.mus", "missing.mus", "nocount.mus"});

    ASSERT_EQ(musicGetSongCount(), 5);
    struct CPart { int song, part; const char* name; const char* tag; int toXyz, toAbc; };
    const CPart parts[] = {
        {0, 0, "a", "", 1, 1},       // own successor, and abc at its part c
        {0, 1, "b", "brg", 2, -1},   // "none" gives no transition
        {0, 2, "c", "end", 0, -1},   // the tag ends the song; the later pair wins again
        {1, 0, "x", "", -1, 1},
        {1, 1, "c", "none", -1, 0},  // the last part loops to the first
        {2, 0, "first", "", -1, -1},  // a word without its pair is ignored
    };
    for (const CPart& p : parts) {
        SCOPED_TRACE(testing::Message() << p.song << "/" << p.part);
        EXPECT_STREQ(musicGetPartName(p.song, p.part), p.name);
        EXPECT_STREQ(musicGetPartTag(p.song, p.part), p.tag);
        EXPECT_EQ(musicGetTransition(p.song, p.part, 0), p.toXyz);
        EXPECT_EQ(musicGetTransition(p.song, p.part, 1), p.toAbc);
    }
    EXPECT_EQ(musicGetPartName(2, 1), nullptr) << "an empty line ends the part list";
    EXPECT_EQ(musicGetPartName(3, 0), nullptr) << "a playlist that does not open has no parts";
    EXPECT_EQ(musicGetPartName(4, 0), nullptr) << "a count that is no number gives no parts";
    EXPECT_FALSE(musicPartExists(3, 0));
}

TEST_F(MusicTest, PartFilesFollowTheNamingRule)
{
    Playlist("xyz", "xyz\n2\nSPC1\na\n");
    Part("xyz", "spc1", 100, 10);
    Part("xyz", "a", 200, 10);
    Load({"xyz.mus"});
    EXPECT_TRUE(musicPartExists(0, 0)) << "spc1.acm in the music folder";
    EXPECT_TRUE(musicPartExists(0, 1)) << "xyz/xyza.acm";
    EXPECT_FALSE(musicPartExists(0, 2));
    EXPECT_FALSE(musicPartExists(1, 0)) << "the silent song is no song to start";
}

TEST_F(MusicTest, ForceSongChecksTheSongIndex)
{
    Playlist("xyz", "xyz\n1\na\n");
    Part("xyz", "a", 0, 10);
    Load({"xyz.mus"});
    EXPECT_EQ(forceSong(1, 0, 0), kMusicFailed);
    EXPECT_EQ(forceSong(-1, 0, 0), kMusicFailed);
    EXPECT_EQ(musicStop(), kMusicNoVoice);
    musicEnable(false);
    EXPECT_EQ(forceSong(0, 0, 0), kMusicFailed) << "music not allowed";
    musicEnable(true);
    EXPECT_EQ(forceSong(0, 0, 0), kMusicOk);
    EXPECT_EQ(musicStop(), kMusicOk);
}

// A new mixer plays music at its own volume, whatever an earlier one set.
TEST_F(MusicTest, ANewMixerPlaysAtItsOwnVolume)
{
    m_mixer.SetMusicVolume(40);
    ASSERT_EQ(musicGetVolume(), 40 * kSoundMaxVolume / 100);
    m_mixer.CleanUp();
    CSoundMixer next;
    g_pSoundMixer = &next;
    next.Initialize(8, 21);
    ASSERT_TRUE(next.IsInitialized());
    EXPECT_EQ(musicGetVolume(), next.GetMusicVolume());
    EXPECT_EQ(musicGetVolume(), kSoundMaxVolume);
    next.CleanUp();
    g_pSoundMixer = &m_mixer;
}

TEST_F(MusicTest, TheVoicePlaysThePartSamples)
{
    Playlist("xyz", "xyz\n1\na\n");
    const auto& a = Part("xyz", "a", -3000, kBigPart);
    Load({"xyz.mus"});
    m_mixer.StartSong(0, 1, true);
    std::vector<float> out(3000);
    ASSERT_TRUE(soundRenderLoopback(alcGetContextsDevice(alcGetCurrentContext()), out.data(), 3000));
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ(int(std::lround(out[i] * 32768.0f)), a[i]) << "sample " << i;
}

// ---- the stream ----------------------------------------------------------------------

// Song xyz begins with a long part a, so that the voice's first fill stays in it; what
// follows a depends on its playlist line and on the song asked for meanwhile.
struct CStreamCase
{
    const char* name;
    const char* xyz;        // playlist of xyz
    int         wanted;     // 0 xyz, 1 abc, 2 the silent song (fade out)
    std::vector<const char*> after;  // parts heard after a, as song + part
    bool        silence;    // the song ends in zeros (tag end), else the data stops
};

void PrintTo(const CStreamCase& c, std::ostream* os)
{
    *os << c.name;
}

class MusicStreamTest : public MusicTest, public testing::WithParamInterface<CStreamCase> {};

TEST_P(MusicStreamTest, PartsFollowByPlaylist)
{
    const CStreamCase& c = GetParam();
    Playlist("xyz", c.xyz);
    Playlist("abc", "abc\n2\nx\nc\n");
    const auto& a = Part("xyz", "a", 0, kBigPart);
    Part("xyz", "b", 5000, kSmallPart);
    Part("xyz", "brg", 10000, kSmallPart);
    Part("abc", "x", 15000, kSmallPart);
    Part("abc", "c", 20000, kSmallPart);
    Load({"xyz.mus", "abc.mus"});

    ASSERT_EQ(forceSong(0, 0, 0), kMusicOk);
    if (c.wanted == 1) {
        ASSERT_EQ(musicQueueSong(1, -1, -1), kMusicOk);
    } else if (c.wanted == 2) {
        ASSERT_EQ(musicFadeOut(), kMusicOk);
    }

    std::vector<uint8_t> expected = Bytes(a, kFill);  // the first fill took the rest
    for (const char* part : c.after) {
        const auto bytes = Bytes(m_parts.at(part));
        expected.insert(expected.end(), bytes.begin(), bytes.end());
    }
    bool ended = false;
    const auto heard = Drain(expected.size() + (c.silence || c.after.size() < 3 ? 100000 : 0), &ended);
    ASSERT_GE(heard.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), heard.begin()));
    if (c.after.size() >= 3)
        return;  // still playing
    EXPECT_TRUE(ended);
    EXPECT_EQ(heard.size(), expected.size()) << "nothing after the last part";
    if (c.silence) {
        EXPECT_EQ(musicGetCurrentPart(), -2);
    }
    EXPECT_EQ(musicReadStream(1, std::vector<uint8_t>(64).data(), 64), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, MusicStreamTest, testing::Values(
    CStreamCase{"OwnSuccessorThenEnd", "xyz\n2\na\nb @tag end\n", 0, {"xyzb"}, true},
    CStreamCase{"SongLoops", "xyz\n2\na\nb\n", 0, {"xyzb", "xyza", "xyzb"}, false},
    CStreamCase{"Transition", "xyz\n2\na abc c\nb\n", 1, {"abcc", "abcx", "abcc"}, false},
    CStreamCase{"NoPairNoTagGoesOn", "xyz\n2\na\nb abc x\n", 1, {"xyzb", "abcx", "abcc"}, false},
    CStreamCase{"BridgeThenWanted", "xyz\n2\na @tag brg\nb\n", 1, {"xyzbrg", "abcx", "abcc"}, false},
    CStreamCase{"TagNoneEntersWanted", "xyz\n2\na @tag none\nb\n", 1, {"abcx", "abcc", "abcx"}, false},
    CStreamCase{"FadeOutThroughEnd", "xyz\n2\na\nb @tag end\n", 2, {"xyzb"}, true},
    CStreamCase{"FadeOutThroughNone", "xyz\n2\na @tag none\nb\n", 2, {}, false}),
    [](const testing::TestParamInfo<CStreamCase>& info) { return std::string(info.param.name); });

// The same paths heard on the device, the frame update refilling the voice.
TEST_F(MusicTest, BridgeAndEndAreHeardOnTheDevice)
{
    Playlist("xyz", "xyz\n2\na @tag brg\nb\n");
    Playlist("abc", "abc\n2\nx\ny @tag end\n");
    const auto& a   = Part("xyz", "a", -3000, kBigPart);
    const auto& brg = Part("xyz", "brg", 10000, kSmallPart);
    const auto& x   = Part("abc", "x", 15000, 4 * kSmallPart);  // outlasts the queued blocks
    const auto& y   = Part("abc", "y", 20000, kSmallPart);
    Part("xyz", "b", 5000, kSmallPart);
    Load({"xyz.mus", "abc.mus"});

    m_mixer.StartSong(0, 1, true);
    m_mixer.StartSong(1, 2, true);  // abc at the next boundary: through the bridge
    std::vector<int16_t> expected;
    for (const auto* part : {&a, &brg, &x, &y})
        expected.insert(expected.end(), part->begin(), part->end());
    std::vector<int16_t> heard;
    ALCdevice* device = alcGetContextsDevice(alcGetCurrentContext());
    std::vector<float> out(4096);
    while (heard.size() < expected.size() + 8192) {
        ASSERT_TRUE(soundRenderLoopback(device, out.data(), int(out.size())));
        for (float f : out)
            heard.push_back(int16_t(std::lround(f * 32768.0f)));
        m_mixer.UpdateMusic();
    }
    // The last read came up short in part y: the next update stops the voice at once,
    // with blocks of x and y still queued.  Up to there every sample is the parts'.
    expected.resize(heard.size(), 0);
    const size_t cut = size_t(std::mismatch(heard.begin(), heard.end(), expected.begin()).first - heard.begin());
    EXPECT_GT(cut, a.size() + brg.size() + 4096) << "the bridge is heard whole, then abc";
    EXPECT_EQ(std::count(heard.begin() + long(cut), heard.end(), 0), long(heard.size() - cut));
    EXPECT_EQ(musicGetCurrentSong(), -1) << "the stream ended and the voice is gone";
}

TEST_F(MusicTest, AMissingPartGivesSilenceUntilSwitched)
{
    Playlist("xyz", "xyz\n2\na\nb\n");
    Load({"xyz.mus"});
    ASSERT_EQ(musicQueueSong(0, 0, 0), kMusicOk);  // nothing plays: starts at once
    std::vector<uint8_t> block(4096, 0x55);
    EXPECT_EQ(musicReadStream(1, block.data(), int(block.size())), 4096);
    EXPECT_EQ(block, std::vector<uint8_t>(4096, 0));
}

// ---- the mixer's operations ----------------------------------------------------------

TEST_F(MusicTest, StartSongResumesWhereTheSongWasLeft)
{
    // Parts a and b are shorter than the first fill: the voice starts in part 2.
    Playlist("xyz", "xyz\n3\na\nb\nc\n");
    Playlist("abc", "abc\n1\nx\n");
    Part("xyz", "a", 0, kSmallPart);
    Part("xyz", "b", 5000, kSmallPart);
    const auto& c = Part("xyz", "c", 10000, kBigPart);
    Part("abc", "x", 15000, kBigPart);
    Load({"xyz.mus", "abc.mus"});

    m_mixer.StartSong(0, 1, true);
    EXPECT_EQ(m_mixer.GetCurrentSong(), 0);
    Render(20000);
    EXPECT_EQ(musicGetPlaylistPosition(), 2);
    EXPECT_EQ(musicGetPlaylistOffset(), 40000);

    m_mixer.StopMusic(true);
    EXPECT_EQ(m_mixer.GetCurrentSong(), -1);
    m_mixer.StartSong(1, 1, false);
    EXPECT_EQ(musicGetCurrentSong(), 1);
    m_mixer.StartSong(0, 1, false);
    EXPECT_EQ(musicGetCurrentPart(), 2);
    // The part was entered at its offset rounded down to a block: 32768 bytes.
    const auto expected = Bytes(c, 32768 + kFill);
    const auto heard    = Drain(expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), heard.begin()));
}

TEST_F(MusicTest, StartSongWithoutThePartFileDoesNothing)
{
    Playlist("xyz", "xyz\n1\na\n");
    Load({"xyz.mus", "nothing.mus"});
    m_mixer.StartSong(0, 1, true);
    m_mixer.StartSong(1, 1, true);
    EXPECT_EQ(m_mixer.GetCurrentSong(), -1);
    EXPECT_EQ(musicGetPlaylistPosition(), -1) << "no voice was made";
}

TEST_F(MusicTest, StopSongFadesOutThenStops)
{
    Playlist("xyz", "xyz\n1\na\n");
    Part("xyz", "a", 0, kBigPart);
    Load({"xyz.mus"});
    soundSetTickHook(Now);
    g_now = 1000;
    m_mixer.StartSong(0, 1, true);
    m_mixer.StartSong(-1, 4, false);
    EXPECT_EQ(m_mixer.GetCurrentSong(), -1);

    g_now += 14990;
    SoundLibService();
    EXPECT_EQ(musicGetCurrentSong(), 0) << "still fading";
    g_now += 20;
    SoundLibService();
    EXPECT_EQ(musicGetCurrentSong(), -1);
    EXPECT_EQ(musicStop(), kMusicNoVoice);
}

TEST_F(MusicTest, FadeToAnotherSongSwitchesAtTheEnd)
{
    Playlist("xyz", "xyz\n1\na\n");
    Playlist("abc", "abc\n1\nx\n");
    Part("xyz", "a", 0, kBigPart);
    Part("abc", "x", 15000, kBigPart);
    Load({"xyz.mus", "abc.mus"});
    soundSetTickHook(Now);
    g_now = 1000;
    m_mixer.StartSong(0, 1, true);
    m_mixer.StartSong(1, 5, true);
    EXPECT_EQ(m_mixer.GetCurrentSong(), 1);
    EXPECT_EQ(musicGetCurrentSong(), 0);
    g_now += 201;
    SoundLibService();
    EXPECT_EQ(musicGetCurrentSong(), 1);
    EXPECT_EQ(musicGetVolume(), kSoundMaxVolume);
}

TEST_F(MusicTest, DimmingKeepsTheSetVolume)
{
    m_mixer.SetMusicVolume(50);
    EXPECT_EQ(musicGetVolume(), 16383);
    m_mixer.DimMusic(true);
    EXPECT_FALSE(m_mixer.IsMusicNotDimmed());
    EXPECT_EQ(musicGetVolume(), 5734);
    m_mixer.SetMusicVolume(50);
    EXPECT_EQ(musicGetVolume(), 5734);
    m_mixer.DimMusic(false);
    EXPECT_EQ(musicGetVolume(), 16383);
    EXPECT_TRUE(m_mixer.IsMusicNotDimmed());
}

} // namespace
