// A pointer motion through the 100-control menu (25 windows over the 20
// rows of a table, each with a fill, a BAM frame and a text) by the menu's
// input walk, beside the draw walk of one frame of the same menu in the
// same run (target 1.0x): finding what lies under the pointer must cost no
// more than drawing the menu.
//
// The motion carries no button, so no touch is written and every window
// row is tested against the pointer, which lies inside the last window of
// the first row of windows; both sides run the same compiled statements.

#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"

#include <SDL.h>

#include "bench/bench_gl.h"
#include "bench/ui_menu_fixture.h"
#include "libsql/sql.h"
#include "ui/Menu.h"

namespace {

using ui_menu_fixture::g_nMenu;
using ui_menu_fixture::Start;

void BM_UIMenuPointerMotion(benchmark::State& state)
{
    if (!Start()) {
        state.SkipWithError("cannot start the application, its drawing and the menu");
        return;
    }
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = 4 * 205 + 10;
    event.motion.y = 10;
    for (auto _ : state)
        benchmark::DoNotOptimize(MenuHandleInput(g_pDatabase, g_nMenu, &event, 0, 0, 1024, 768));
}

void BM_UIMenuDrawWalk(benchmark::State& state)
{
    ui_menu_fixture::DrawFrames(state);
}

BENCHMARK(BM_UIMenuPointerMotion);
BENCHMARK(BM_UIMenuDrawWalk);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv,
                                   {Pair("ui menu of 100 controls, one pointer motion beside one drawn frame",
                                         "BM_UIMenuPointerMotion", "BM_UIMenuDrawWalk", 1.0)});
}
