#include "video/ResWebm.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sound/SoundDevice.h"
#include "tests/resource/res_with_data.h"
#include "tests/video/gl_context.h"
#include "tests/video/glsl_fixture.h"
#include "video/Shaders.h"

// Fixtures made by ffmpeg (commands in data/webm/README):
//   solid.webm           64x48, colour (200, 64, 32), 5 frames at 0..400 ms,
//                        no sound, the last block ending at the end of the file
//   pattern_mono.webm    64x48 moving test pattern, 10 frames, 1 s of 22050 Hz
//   pattern_stereo.webm  mono or stereo sine; ffmpeg decodes 22528 sample frames
//                        from either, 512 of them from the first packet, which
//                        the movie spends on priming its decoder

namespace {

std::vector<uint8_t> Fixture(const char* pszName)
{
    std::string sPath = std::string(OSTREL_SOURCE_DIR) + "/tests/resource/data/webm/" + pszName;
    std::ifstream file(sPath, std::ios::binary);
    EXPECT_TRUE(file) << sPath;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

uint32_t g_nNow = 1000;
uint32_t FakeTicks() { return g_nNow; }

constexpr int kSoundFrames = 22528 - 512;

bool Near(uint32_t nPixel, int r, int g, int b, int nTolerance)
{
    return std::abs(int(nPixel & 0xFF) - r) <= nTolerance && std::abs(int(nPixel >> 8 & 0xFF) - g) <= nTolerance &&
           std::abs(int(nPixel >> 16 & 0xFF) - b) <= nTolerance;
}

} // namespace

// A real GL context for the frames, a loopback OpenAL device (never rendered,
// so nothing the movie queues is ever processed) for the sound, a clock the
// test moves.
class WebmTest : public GLContextTest {
protected:
    void SetUp() override
    {
        GLContextTest::SetUp();
        g_gl.Enable(GL_TEXTURE_2D); // as the GL start-up leaves it
        ASSERT_TRUE(soundUseLoopback(2, 22050));
        m_device = soundOpenDevice(nullptr);
        ASSERT_TRUE(m_device);
        m_context = soundCreateContext(m_device.get());
        ASSERT_TRUE(m_context);
        alcMakeContextCurrent(m_context.get());
        g_nNow = 1000;
        CResWebm::SetTickSource(FakeTicks);
    }
    void TearDown() override
    {
        m_pMovie.reset(); // before the context it queued on
        CResWebm::SetTickSource(nullptr);
        m_context.reset();
        m_device.reset();
        soundSetDeviceOpenHook(nullptr);
        g_gl.Disable(GL_TEXTURE_2D);
        GLContextTest::TearDown();
    }
    CResWebm& Open(const char* pszName)
    {
        m_pMovie = ResWithData<CResWebm>(Fixture(pszName));
        EXPECT_NE(m_pMovie->Demand(), nullptr) << pszName;
        return *m_pMovie;
    }
    // Advances until the movie ends; false when it did not within the limit.
    static bool PlayToEnd(CResWebm& movie)
    {
        for (int i = 0; i < 1000 && !movie.IsEnded(); ++i) {
            movie.Advance();
            EXPECT_EQ(alGetError(), AL_NO_ERROR);
        }
        return movie.IsEnded();
    }

    std::unique_ptr<CResWebm> m_pMovie;
    CAlcDevicePtr m_device;
    CAlcContextPtr m_context;
};

// The packed frame reaches the screen in the right channel order whichever
// pixel order the draw layer transfers in.
class WebmColourTest : public WebmTest, public ::testing::WithParamInterface<bool> {};

TEST_P(WebmColourTest, SolidFrameReadsBackInItsColour)
{
    g_draw.caps.bBGRA = GetParam();
    CResWebm& movie = Open("solid.webm");
    CSize size;
    movie.GetSize(size);
    EXPECT_EQ(size.cx, 64);
    EXPECT_EQ(size.cy, 48);

    movie.SetRect(10, 20, 74, 68);
    movie.Render(); // no frame yet: nothing drawn
    DrawFlush();
    EXPECT_EQ(glctx::ReadBack(40, 40, 1, 1)[0] & 0xFFFFFF, 0u);

    ASSERT_TRUE(movie.Advance());
    movie.Render();
    DrawFlush();
    std::vector<uint32_t> px = glctx::ReadBack(10, 20, 64, 48);
    for (uint32_t nPixel : {px[0], px[24 * 64 + 32], px[47 * 64 + 63]})
        EXPECT_TRUE(Near(nPixel, 200, 64, 32, 8)) << std::hex << nPixel;
    EXPECT_EQ(glctx::ReadBack(80, 40, 1, 1)[0] & 0xFFFFFF, 0u) << "drawn outside its rectangle";
}

INSTANTIATE_TEST_SUITE_P(PixelOrder, WebmColourTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "BGRA" : "RGBA"; });

// With shaders the frame goes up as Y, U and V planes of a one-channel
// texture for the YUV program; the planes are read back from the texture.
TEST_F(WebmTest, ShaderPathUploadsThePlanes)
{
    g_draw.caps.bShaders = true;
    CResWebm& movie = Open("solid.webm");
    bool bFrame = movie.Advance();
    g_draw.caps.bShaders = false;
    ASSERT_TRUE(bFrame);

    auto pfnGetTexImage =
        reinterpret_cast<void (*)(GLenum, GLint, GLenum, GLenum, void*)>(SDL_GL_GetProcAddress("glGetTexImage"));
    ASSERT_NE(pfnGetTexImage, nullptr);
    std::vector<uint8_t> texels(64 * 72);
    g_gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    pfnGetTexImage(GL_TEXTURE_2D, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, texels.data());
    // (200, 64, 32) in limited-range BT.601: Y 103, U 94, V 190.
    EXPECT_NEAR(texels[10 * 64 + 10], 103, 4);           // Y
    EXPECT_NEAR(texels[(48 + 10) * 64 + 10], 94, 4);     // U
    EXPECT_NEAR(texels[(48 + 10) * 64 + 32 + 10], 190, 4); // V
}

// Every packet arrives, the last one included: in solid.webm the last block
// ends exactly at the end of the data. A movie without sound queues none.
TEST_F(WebmTest, SilentMovieDeliversItsLastFrame)
{
    CResWebm& movie = Open("solid.webm");
    ASSERT_TRUE(PlayToEnd(movie));
    EXPECT_EQ(movie.GetFrameCount(), 5u);
    EXPECT_EQ(movie.GetSoundBytes(), 0u);
    EXPECT_FALSE(movie.Advance());
    EXPECT_TRUE(movie.IsEnded());
}

// The queued sound is 16-bit per channel for every sample frame decoded.
class WebmSoundTest : public WebmTest, public ::testing::WithParamInterface<std::pair<const char*, int>> {};

TEST_P(WebmSoundTest, QueuesTwoBytesPerChannelPerFrame)
{
    CResWebm& movie = Open(GetParam().first);
    ASSERT_TRUE(PlayToEnd(movie));
    EXPECT_EQ(movie.GetFrameCount(), 10u);
    EXPECT_EQ(movie.GetSoundBytes(), uint64_t(kSoundFrames) * 2 * GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Channels, WebmSoundTest,
                         ::testing::Values(std::make_pair("pattern_mono.webm", 1),
                                           std::make_pair("pattern_stereo.webm", 2)),
                         [](const auto& info) { return info.param.second == 1 ? "Mono" : "Stereo"; });

// The moving pattern changes from frame to frame.
TEST_F(WebmTest, PatternFramesDiffer)
{
    CResWebm& movie = Open("pattern_stereo.webm");
    movie.SetRect(0, 0, 64, 48);
    std::vector<std::vector<uint32_t>> frames;
    // Bounded, as PlayToEnd is: a movie that did not open never ends.
    for (int i = 0; i < 1000 && frames.size() < 2 && !movie.IsEnded(); ++i) {
        if (!movie.Advance())
            continue;
        DrawClear();
        movie.Render();
        DrawFlush();
        frames.push_back(glctx::ReadBack(0, 0, 64, 48));
    }
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_NE(frames[0], frames[1]);
}

// The wait counts from the first packet and is never negative.
TEST_F(WebmTest, WaitCountsFromTheFirstPacket)
{
    CResWebm& movie = Open("solid.webm"); // packets at 0, 100, 200, 300, 400 ms
    movie.Advance();
    EXPECT_EQ(movie.GetWaitTime(), 0u);
    g_nNow += 30;
    movie.Advance();
    EXPECT_EQ(movie.GetWaitTime(), 70u);
    g_nNow += 470;
    movie.Advance(); // due at 200, now 500
    EXPECT_EQ(movie.GetWaitTime(), 0u);
}

// A looping movie starts again and its second run is paced like its first,
// not all due at once; more than 60 sound buffers pass through the ring.
TEST_F(WebmTest, LoopingMovieStaysPacedAfterRestart)
{
    CResWebm& movie = Open("solid.webm");
    movie.SetLooping(1);
    for (int i = 0; i < 5; ++i) {
        movie.Advance();
        g_nNow += movie.GetWaitTime();
    }
    g_nNow += 1000; // the end is read late
    EXPECT_FALSE(movie.Advance()); // restart; the first packet is read at once
    EXPECT_FALSE(movie.IsEnded());
    EXPECT_EQ(movie.GetFrameCount(), 1u);
    EXPECT_EQ(movie.GetWaitTime(), 0u);
    movie.Advance();
    EXPECT_EQ(movie.GetWaitTime(), 100u);

    CResWebm& sound = Open("pattern_mono.webm"); // 45 sound packets a run
    sound.SetLooping(1);
    for (int i = 0; i < 3 * 56; ++i) {
        sound.Advance();
        ASSERT_EQ(alGetError(), AL_NO_ERROR) << "packet " << i;
    }
    EXPECT_FALSE(sound.IsEnded());
}

TEST_F(WebmTest, NonWebmDataFailsToParse)
{
    std::vector<uint8_t> solid = Fixture("solid.webm");
    const std::vector<std::vector<uint8_t>> cases = {
        {'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // another container
        std::vector<uint8_t>(200, 0xFF),                         // noise
        std::vector<uint8_t>(solid.begin(), solid.begin() + 40), // cut before the tracks
        {},
    };
    for (const auto& data : cases) {
        auto pMovie = ResWithData<CResWebm>(data);
        EXPECT_EQ(pMovie->Demand(), nullptr) << data.size() << " bytes";
        EXPECT_FALSE(pMovie->Advance());
        CSize size;
        pMovie->GetSize(size);
        EXPECT_EQ(size.cx, 0);
    }
}

// Release ends the movie; the next demand would parse afresh.
TEST_F(WebmTest, ReleaseForgetsTheMovie)
{
    CResWebm& movie = Open("solid.webm");
    ASSERT_TRUE(PlayToEnd(movie));
    movie.Release();
    EXPECT_FALSE(movie.IsEnded());
    EXPECT_FALSE(movie.IsParsed());
    EXPECT_EQ(movie.GetFrameCount(), 0u);
    EXPECT_FALSE(movie.Advance());
}

TEST(WebmReader, ReadsUpToAndIncludingTheLastByte)
{
    const uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    CWebmReader reader;
    reader.m_pData = data;
    reader.m_nSize = 8;
    uint8_t buffer[8] = {};
    EXPECT_EQ(reader.Read(buffer, 5), 1);
    EXPECT_EQ(reader.Read(buffer, 4), -1); // past the end: nothing taken
    EXPECT_EQ(reader.Tell(), 5);
    EXPECT_EQ(reader.Read(buffer, 3), 1); // ends exactly at the end
    EXPECT_EQ(buffer[2], 8);
    EXPECT_EQ(reader.Read(buffer, 1), 0);

    struct SeekCase {
        int64_t nOffset;
        int nWhence;
        int nResult;
        int64_t nPosition;
    };
    const SeekCase seeks[] = {{8, 0, 0, 8}, {9, 0, -1, 8}, {-1, 0, -1, 8}, {-3, 1, 0, 5},
                              {4, 1, -1, 5}, {3, 1, 0, 8}, {0, 2, -1, 8}};
    for (const SeekCase& c : seeks) {
        EXPECT_EQ(reader.Seek(c.nOffset, c.nWhence), c.nResult) << c.nOffset << "/" << c.nWhence;
        EXPECT_EQ(reader.Tell(), c.nPosition);
    }
}

TEST(WebmSamples, ClampInsteadOfWrapping)
{
    const float left[] = {0.0f, 0.5f, 1.0f, 1.25f, -1.0f, -1.25f, -0.00001f};
    const float right[] = {1e9f, -1e9f, 0.25f, 0.0f, 0.0f, 0.0f, 0.0f};
    const float* pcm[2] = {left, right};
    int16_t out[14];
    WebmInterleaveSamples(pcm, 7, 2, out);
    const int16_t expected[14] = {0, 32767, 16383, -32768, 32767, 8191, 32767, 0, -32767, 0, -32768, 0, -1, 0};
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(out[i], expected[i]) << i;
}

// The whole shader path: the shipped YUV program turns the planes back into
// the frame's colour on the screen.
class WebmShaderTest : public GlslInstallTest {
protected:
    void TearDown() override
    {
        // Back to the fixed pipeline for the tests that follow.
        g_gl.UseProgram(0);
        for (GLuint i = 0; i < 3; ++i)
            g_gl.DisableVertexAttribArray(i);
        DrawShutdown();
        for (DrawProgram& p : g_draw.programs)
            p = DrawProgram{};
        GlslInstallTest::TearDown();
    }
};

TEST_F(WebmShaderTest, YuvProgramShowsTheColour)
{
    Install();
    ASSERT_TRUE(glctx::Open());
    LoadGLExtensions();
    DrawCaps caps;
    caps.bShaders = true;
    caps.nGLVersion = 45;
    DrawInit(caps);
    DrawBuildPrograms(nullptr, "test");
    ASSERT_NE(g_draw.programs[3].nName, 0u);
    g_draw.nWindowWidth = g_draw.nUIWidth = g_draw.nWindowHeight = g_draw.nUIHeight = 256;
    DrawViewport(0, 0, 256, 256);
    DrawSetWindowProjection();
    DrawClear();

    auto pMovie = ResWithData<CResWebm>(Fixture("solid.webm"));
    ASSERT_NE(pMovie->Demand(), nullptr);
    ASSERT_TRUE(pMovie->Advance());
    pMovie->SetRect(0, 0, 64, 48);
    pMovie->Render();
    DrawFlush();
    std::vector<uint32_t> px = glctx::ReadBack(0, 0, 64, 48);
    for (uint32_t nPixel : {px[2 * 64 + 2], px[24 * 64 + 32], px[45 * 64 + 61]})
        EXPECT_TRUE(Near(nPixel, 200, 64, 32, 8)) << std::hex << nPixel;
    pMovie.reset();
}
