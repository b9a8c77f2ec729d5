// A drag of 100 steps on the sound page's music slider through the options
// screen's interface manager (press on the knob, 100 moves that each land
// on another position, the release), each move writing the volume, applying
// the volumes, showing the help text and refreshing the page, beside
// applying the same 100 volumes through CVisGame::ApplySoundVolumes alone
// (target 1.5x).
//
// The generated installation's "GUIOPT" on a GL context of SDL's offscreen
// driver at 1024 x 768, the mixer on OpenAL Soft's null output.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/bench_verdict.h"

#include "app/OstrelMesoth.h"
#include "app/install/options_resources.h"
#include "bench/bench_application.h"
#include "bench/bench_gl.h"
#include "game/VisGame.h"
#include "screens/boot/ScreenBoot.h"
#include "screens/options/ScreenOptions.h"
#include "sound/SoundMixer.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace {

constexpr int kDragSteps = 100;
constexpr uint32_t kMusicSlider = 4;
constexpr int32_t kMusicPositions = 11;

CScreenOptions* SoundPage()
{
    static CScreenOptions* s_pOptions = []() -> CScreenOptions* {
        if (!bench::StartApplication() || !bench::StartInterfaceDrawing())
            return nullptr;
        COstrelMesoth& app = *g_pOstrelMesoth;
        *app.GetVideoModeMember() = g_pVidMode;
        app.SelectEngine(app.GetBootScreen());
        CSoundMixer* pMixer = app.GetSoundMixer();
        if (pMixer == nullptr)
            return nullptr;
        if (!pMixer->IsInitialized())
            pMixer->Initialize(8, 21);
        CScreenOptions* pOptions = app.GetOptionsScreen();
        pOptions->EngineInitialized();
        if (!pOptions->GetManager()->IsLoaded())
            return nullptr;
        pOptions->PushOptionsSnapshot(app.GetObjectGame()->GetOptions());
        pOptions->ShowPage(CScreenOptions::kSoundPage);
        if (pOptions->GetTopPage() == nullptr)
            return nullptr;
        return pOptions;
    }();
    return s_pOptions;
}

// The knob's centre at a position, on the screen.
CPoint MusicKnob(int32_t nPosition)
{
    const options_resources::Place panel = options_resources::PanelPlace(CScreenOptions::kSoundPage);
    const options_resources::Place slider = options_resources::ControlPlace(CScreenOptions::kSoundPage, kMusicSlider);
    return CPoint(panel.x + slider.x + nPosition * options_resources::kSliderStep + options_resources::kKnobWidth / 2,
                  panel.y + slider.y + 6);
}

void BM_MusicSliderDrag(benchmark::State& state)
{
    CScreenOptions* pOptions = SoundPage();
    if (pOptions == nullptr) {
        state.SkipWithError("no application, mixer or GUIOPT");
        return;
    }
    CUIManager& manager = *pOptions->GetManager();
    auto* pSlider = dynamic_cast<CUIControlSlider*>(pOptions->GetTopPage()->GetControl(kMusicSlider));
    if (pSlider == nullptr) {
        state.SkipWithError("no music slider");
        return;
    }
    for (auto _ : state) {
        const CPoint knob = MusicKnob(pSlider->GetPosition());
        manager.OnLButtonDown(knob.x, knob.y);
        int32_t nPosition = pSlider->GetPosition();
        for (int n = 0; n < kDragSteps; n++) {
            nPosition = (nPosition + 1) % kMusicPositions;
            const CPoint to = MusicKnob(nPosition);
            manager.OnMouseMove(to.x, to.y);
        }
        const CPoint last = MusicKnob(nPosition);
        manager.OnLButtonUp(last.x, last.y);
    }
    benchmark::DoNotOptimize(g_pOstrelMesoth->GetObjectGame()->GetOptions().m_soundMusicVolume);
}

void BM_ApplyVolumes(benchmark::State& state)
{
    if (SoundPage() == nullptr) {
        state.SkipWithError("no application, mixer or GUIOPT");
        return;
    }
    CVisGame& game = *g_pOstrelMesoth->GetObjectGame();
    int32_t nPosition = 0;
    for (auto _ : state) {
        for (int n = 0; n < kDragSteps; n++) {
            nPosition = (nPosition + 1) % kMusicPositions;
            game.GetOptions().m_soundMusicVolume = nPosition * 100 / (kMusicPositions - 1);
            game.ApplySoundVolumes();
        }
    }
    benchmark::DoNotOptimize(game.GetOptions().m_soundMusicVolume);
}

BENCHMARK(BM_MusicSliderDrag)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ApplyVolumes)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    setenv("ALSOFT_DRIVERS", "null", 1);
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv,
                                   {Pair("a drag of 100 steps on the music slider beside applying the same 100 "
                                         "volumes through CVisGame::ApplySoundVolumes",
                                         "BM_MusicSliderDrag", "BM_ApplyVolumes", 1.5)});
}
