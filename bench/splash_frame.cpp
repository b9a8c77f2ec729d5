// One splash frame on a 1280 x 1024 interface (CScreenSplash::Render: the
// cleared screen, the centred 1000 x 1000 picture and the frame's end),
// beside the same picture drawn with CVidBitmap::Render at the same place
// after the same clear (CVidMode::EraseScreen). Both sides start from the
// draw layer's clear and end each round with the same flush, so the pair
// measures what the splash adds to the picture. Target: ratio at most 1.1.

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_application.h"
#include "bench/bench_gl.h"
#include "bench/bench_verdict.h"
#include "screens/boot/ScreenSplash.h"
#include "video/DrawLayer.h"
#include "video/VidBitmap.h"
#include "video/mos_writer.h"

namespace {

constexpr int32_t kWidth = 1280, kHeight = 1024, kPicture = 1000;
constexpr char kPictureName[] = "OSTBSPLS";

void Write(const std::string& name, const std::string& bytes)
{
    std::ofstream("override/" + name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

void AddFiles()
{
    std::vector<Bytes> rows;
    for (int32_t y = 0; y < kPicture; y++) {
        Bytes row(size_t(kPicture) * 3);
        for (size_t x = 0; x < row.size(); x++)
            row[x] = uint8_t((x + size_t(y)) * 7);
        rows.push_back(std::move(row));
    }
    const Bytes bmp = WriteBmp(kPicture, 24, rows);
    Write(std::string(kPictureName) + ".bmp", std::string(bmp.begin(), bmp.end()));
    Write("SplashSc.2da", std::string("2DA V1.0\n*START\n   BITMAP TICKS\n0  ") + kPictureName + " 1000000\n");
}

bool Ready(benchmark::State& state)
{
    static const bool s_bReady = [] {
        if (!bench::StartApplication(AddFiles) || !bench::OpenContext(kWidth, kHeight))
            return false;
        bench::StartDrawLayer(kWidth, kHeight);
        g_gl.Enable(GL_TEXTURE_2D);
        static CVidMode s_vidMode;
        s_vidMode.m_nWindowWidth = kWidth;
        s_vidMode.m_nWindowHeight = kHeight;
        g_pVidMode = &s_vidMode;
        CScreenSplash* pSplash = g_pOstrelMesoth->GetSplashScreen();
        pSplash->TimerSynchronousUpdate();  // the first picture
        return pSplash->GetImageIndex() == 0;
    }();
    if (!s_bReady)
        state.SkipWithError("no application, GL context or splash picture");
    return s_bReady;
}

void BM_SplashFrame(benchmark::State& state)
{
    if (!Ready(state))
        return;
    CScreenSplash* pSplash = g_pOstrelMesoth->GetSplashScreen();
    for (auto _ : state) {
        pSplash->EngineActivated();  // the picture is drawn again
        DrawClear();
        pSplash->Render();
        bench::FinishFrame();
    }
}

void BM_BitmapRender(benchmark::State& state)
{
    if (!Ready(state))
        return;
    CResRef name;
    name = kPictureName;
    CVidBitmap bitmap(name);
    const CPoint pt = CScreenSplash::CentredOrigin(CSize(kWidth, kHeight), CSize(kPicture, kPicture));
    const CRect rClip(pt.x, pt.y, pt.x + kPicture, pt.y + kPicture);
    for (auto _ : state) {
        DrawClear();
        g_pVidMode->EraseScreen();
        benchmark::DoNotOptimize(bitmap.Render(pt.x, pt.y, rClip, 0));
        bench::FinishFrame();
    }
}

BENCHMARK(BM_SplashFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BitmapRender)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(
        argc, argv,
        {Pair("a 1280 x 1024 splash frame, beside the same picture drawn after a clear", "BM_SplashFrame",
              "BM_BitmapRender", 1.1)});
}
