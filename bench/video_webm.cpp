// A 640x480 movie (10 s, 30 frames a second, stereo 44.1 kHz sound) decoded
// unpaced: every packet demuxed, frames converted and uploaded to a real GL
// texture (SDL's offscreen driver), sound decoded and queued (no OpenAL
// context: the queueing calls do nothing). The clip is made by ffmpeg in a
// temporary folder when the benchmark starts.
//
// Counters: MaxAdvanceMs, the slowest single Advance (a frame's budget at
// 30 frames a second is 33 ms); Frames decoded; FfmpegMs and
// FfmpegOneThreadMs, the wall time of "ffmpeg -benchmark -f null" decoding
// the same file with its default threads and with one.

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include "bench/bench_scratch.h"
#include "bench/bench_verdict.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "video/DrawLayer.h"
#include "video/GLDispatch.h"
#include "video/ResWebm.h"

namespace {

struct CClip {
    std::filesystem::path folder; // temporary, removed at exit
    std::string sPath;            // the movie
    std::vector<uint8_t> bytes;   // its contents
    double fFfmpegMs = 0;         // default threads
    double fFfmpegOneMs = 0;      // -threads 1
};

// The "rtime=" of ffmpeg's -benchmark line, in milliseconds; 0 on failure.
double FfmpegDecodeMs(const std::string& sPath, const char* pszThreads)
{
    std::string sCommand = "ffmpeg -hide_banner -nostdin -benchmark " + std::string(pszThreads) + " -i '" + sPath +
                           "' -f null - 2>&1";
    FILE* pPipe = popen(sCommand.c_str(), "r");
    if (pPipe == nullptr)
        return 0;
    char szLine[512];
    double fSeconds = 0;
    while (std::fgets(szLine, sizeof szLine, pPipe) != nullptr) {
        const char* p = std::strstr(szLine, "rtime=");
        if (p != nullptr)
            fSeconds = std::atof(p + 6);
    }
    pclose(pPipe);
    return fSeconds * 1000.0;
}

const CClip& Clip()
{
    static CClip s_clip = [] {
        CClip clip;
        clip.folder = bench_scratch::MakeFolder("/tmp/ostrel-webm-XXXXXX");
        if (clip.folder.empty())
            return clip;
        clip.sPath = (clip.folder / "clip.webm").string();
        std::string sCommand = "ffmpeg -hide_banner -loglevel error -nostdin -f lavfi -i "
                               "testsrc2=s=640x480:r=30:d=10 -f lavfi -i sine=f=440:r=44100:d=10 -ac 2 "
                               "-c:v libvpx -b:v 1500k -c:a libvorbis '" +
                               clip.sPath + "'";
        if (std::system(sCommand.c_str()) != 0)
            return clip;
        std::ifstream file(clip.sPath, std::ios::binary);
        clip.bytes.assign(std::istreambuf_iterator<char>(file), {});
        clip.fFfmpegMs = FfmpegDecodeMs(clip.sPath, "");
        clip.fFfmpegOneMs = FfmpegDecodeMs(clip.sPath, "-threads 1");
        return clip;
    }();
    return s_clip;
}

bool OpenGL()
{
    static bool s_bOpen = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return false;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_Window* pWindow = SDL_CreateWindow("bench", 0, 0, 640, 480, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (pWindow == nullptr || SDL_GL_CreateContext(pWindow) == nullptr)
            return false;
        LoadGLDispatch([](const char* pszName) { return SDL_GL_GetProcAddress(pszName); });
        DrawCaps caps;
        caps.nGLVersion = 21;
        DrawInit(caps);
        return true;
    }();
    return s_bOpen;
}

void BM_DecodeMovieUnpaced(benchmark::State& state)
{
    const CClip& clip = Clip();
    if (clip.bytes.empty() || !OpenGL()) {
        state.SkipWithError("no clip (is ffmpeg installed?) or no GL context");
        return;
    }
    double fMaxMs = 0;
    uint32_t nFrames = 0;
    for (auto _ : state) {
        CResWebm movie;
        movie.SetData(const_cast<uint8_t*>(clip.bytes.data()), uint32_t(clip.bytes.size()), -1, true);
        if (movie.Demand() == nullptr) {
            state.SkipWithError("the clip does not parse");
            return;
        }
        while (!movie.IsEnded()) {
            auto start = std::chrono::steady_clock::now();
            movie.Advance();
            std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
            fMaxMs = std::max(fMaxMs, elapsed.count());
        }
        nFrames = movie.GetFrameCount();
        // The texture waits for a buffer swap to be freed; there is none here.
        for (DrawTextureSlot& slot : g_draw.slots) {
            if (slot.bDelete) {
                g_gl.DeleteTextures(1, &slot.nName);
                slot = DrawTextureSlot{};
            }
        }
    }
    state.counters["MaxAdvanceMs"] = fMaxMs;
    state.counters["Frames"] = nFrames;
    state.counters["FfmpegMs"] = clip.fFfmpegMs;
    state.counters["FfmpegOneThreadMs"] = clip.fFfmpegOneMs;
}

} // namespace

// Each round plays the movie once; the verdict takes the median of the rounds.
BENCHMARK(BM_DecodeMovieUnpaced)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Budget: the slowest single step of the movie within one frame at 30
// frames a second (33 ms), or the picture would stutter.
int main(int argc, char** argv)
{
    return bench_verdict::RunPairs(
        argc, argv, {bench_verdict::Budget("slowest movie step, ms", "BM_DecodeMovieUnpaced@MaxAdvanceMs", 33.0)});
}
