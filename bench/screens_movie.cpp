// 300 frames of a 640 x 480 movie through the movie player's update, with
// two subtitle rows drawn over every frame, beside CResWebm::Advance and
// Render of the same frames alone (target 1.2x). The clip is made by ffmpeg
// the way the player tests' 640 x 480 fixture is (a solid colour, libvpx),
// ten seconds at 30 frames a second, when the benchmark starts.
//
// Both sides draw through the draw layer on a GL context of SDL's offscreen
// driver at 1024 x 768 and finish GL at every present. The movie's clock is
// a counter that only the sleeps move: the player's own capped sleeps, and
// on the other side the same wait times added up, so neither side waits
// on the wall clock and both decode the same packets.
//
// Counters: Frames, the video frames decoded in one run.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/OstrelMesoth.h"
#include "bench/bench_application.h"
#include "bench/bench_gl.h"
#include "bench/bench_verdict.h"
#include "libsql/sql.h"
#include "screens/boot/ScreenBoot.h"
#include "screens/movies/ScreenMoviePlayer.h"
#include "video/DrawLayer.h"
#include "video/GLDispatch.h"
#include "video/ResWebm.h"
#include "video/fnt_writer.h"
#include "video/mos_writer.h"

namespace {

uint32_t s_nNow = 1;  // the movie's clock
uint32_t Now() { return s_nNow; }
void Sleep(uint32_t nMilliseconds) { s_nNow += nMilliseconds; }
void FinishFrame() { g_gl.Finish(); }

std::vector<uint8_t>& Clip()
{
    static std::vector<uint8_t> s_bytes;
    return s_bytes;
}

void WriteFile(const char* pszPath, const Bytes& bytes)
{
    std::ofstream(pszPath, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The clip, and the subtitle font of the player tests: 'a' a 4 x 6 box.
void AddFiles()
{
    const std::string sCommand = "ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i "
                                 "color=c=0x20C840:s=640x480:r=30:d=10 -c:v libvpx -b:v 50k -pix_fmt yuv420p "
                                 "-an -cues_to_front 1 -f webm override/BNMOVIE.wbm";
    std::filesystem::create_directories("override");
    if (std::system(sCommand.c_str()) != 0)
        return;
    std::ifstream file("override/BNMOVIE.wbm", std::ios::binary);
    Clip().assign(std::istreambuf_iterator<char>(file), {});
    WriteFile("override/SUBTITLE.fnt", WriteFnt(BoxGlyphFnt()));
    WriteFile("override/SUBTITLE.bmp", WriteBmp(4, 32, std::vector<Bytes>(6, Bytes(16, 0xFF))));
}

// Null once the application plays the clip with its subtitles; else what
// is missing.
const char* Start()
{
    static const char* s_pszMissing = []() -> const char* {
        if (!bench::StartApplication(AddFiles))
            return "no application";
        if (Clip().empty())
            return "no clip (is ffmpeg installed?)";
        if (!bench::OpenContext(1024, 768))
            return "no GL context";
        bench::StartDrawLayer(1024, 768);
        WriteOption("Program Options", "Display Subtitles", "1", true);
        g_pOstrelMesoth->LoadFontOptions();
        g_pOstrelMesoth->GetTlkTable().LoadOverrides();
        g_pOstrelMesoth->GetTlkTable().SetOverrideString(1, "aaaa aaaaa aaa aaaaaa");
        g_pOstrelMesoth->GetTlkTable().SetOverrideString(2, "aaa aaaaaaa aa");
        sql_exec(g_pDatabase,
                 "CREATE TABLE IF NOT EXISTS movies( movie string, start_frame integer, end_frame, integer, "
                 "strref integer, halign integer, valign integer );"
                 "INSERT INTO movies ROWS( 'BNMOVIE', 0, 1000, 0, 1, 2, 1, 'BNMOVIE', 0, 1000, 0, 2, 0, 0 );");
        CResWebm::SetTickSource(Now);
        CScreenMoviePlayer::SetSleepFunction(Sleep);
        g_pfnDrawPresent = FinishFrame;
        g_pOstrelMesoth->SelectEngine(g_pOstrelMesoth->GetBootScreen());
        return g_pOstrelMesoth->IsSubtitlesOn() ? nullptr : "subtitles are off";
    }();
    return s_pszMissing;
}

void BM_MoviePlayerFrames(benchmark::State& state)
{
    if (const char* pszMissing = Start()) {
        state.SkipWithError(pszMissing);
        return;
    }
    CScreenMoviePlayer* pPlayer = g_pOstrelMesoth->GetMoviePlayerScreen();
    uint32_t nFrames = 0;
    for (auto _ : state) {
        pPlayer->PlayMovie("BNMOVIE");
        CResWebm* pMovie = pPlayer->GetMovie();
        if (pMovie == nullptr || g_pOstrelMesoth->GetActiveEngine() != pPlayer) {
            state.SkipWithError("the player does not play the clip");
            return;
        }
        while (g_pOstrelMesoth->GetActiveEngine() == pPlayer) {
            nFrames = pMovie->GetFrameCount();
            pPlayer->TimerSynchronousUpdate();
            if (g_pOstrelMesoth->GetActiveEngine() == pPlayer)
                pPlayer->Render();
        }
    }
    state.counters["Frames"] = nFrames;
}

// The same frames decoded and drawn by the movie alone, full screen.
void BM_MovieAdvanceRender(benchmark::State& state)
{
    if (const char* pszMissing = Start()) {
        state.SkipWithError(pszMissing);
        return;
    }
    uint32_t nFrames = 0;
    for (auto _ : state) {
        CResWebm movie;
        movie.SetData(Clip().data(), uint32_t(Clip().size()), -1, true);
        if (movie.Demand() == nullptr) {
            state.SkipWithError("the clip does not parse");
            return;
        }
        movie.SetAdditive(0);
        movie.SetRect(0, 0, 1024, 768);
        while (!movie.IsEnded()) {
            if (movie.Advance()) {
                movie.Render();
                DrawSwapBuffers();
            }
            s_nNow += movie.GetWaitTime();
        }
        nFrames = movie.GetFrameCount();
        movie.Release();
        DrawSwapBuffers();
    }
    state.counters["Frames"] = nFrames;
}

}  // namespace

BENCHMARK(BM_MoviePlayerFrames)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MovieAdvanceRender)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv,
                                   {Pair("movie player, 300 frames with two subtitle rows", "BM_MoviePlayerFrames",
                                         "BM_MovieAdvanceRender", 1.2)});
}
