// One frame of a menu of 100 controls (25 windows over the 20 rows of a
// table, each with a fill, a BAM frame and a text) drawn by the menu walk,
// against a plain loop that runs the same statement lists and children
// queries and issues the same quads (target 1.5x).
//
// The peer steps the same compiled statement lists and the same children
// query, reads the same columns, fills the same clipped areas, draws the
// same cell frame through a cell object of its own and the same texts
// through the same font; what it leaves out is the walk itself: instances,
// the globals, bounds, type codes and the temporary picture objects. Both
// sides draw through the draw layer on a GL context of SDL's offscreen
// driver, flushed and finished after each frame.

#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "app/OstrelMesoth.h"
#include "bench/bench_application.h"
#include "bench/bench_gl.h"
#include "bench/ui_menu_fixture.h"
#include "foundation/Geometry.h"
#include "libsql/sql.h"
#include "resource/ResourceIndex.h"
#include "ui/Menu.h"
#include "ui/MenuLayout.h"
#include "video/BitmapFont.h"
#include "video/DrawLayer.h"
#include "video/VidCell.h"
#include "video/VidDraw.h"
#include "video/VidFont.h"
#include "video/VidMode.h"
#include "video/bam_writer.h"
#include "video/fnt_writer.h"
#include "video/mos_writer.h"

namespace {

using ui_menu_fixture::g_nMenu;
using ui_menu_fixture::Start;

const char kChildren[] = "SELECT id, controlTypes.id[type]^name, depth, stmt, @3 FROM controls SEARCH parent ?1 SORT 3;";

void BM_UIMenuDraw(benchmark::State& state)
{
    ui_menu_fixture::DrawFrames(state);
}

sql_statement* List(int32_t nHandle)
{
    return static_cast<sql_statement*>(sql_handleget(SQL_HANDLE_STATEMENT, nHandle));
}

// The children of one parent, in depth order, each as (statement, code).
template <class F>
void ForChildren(int32_t nParent, F&& f)
{
    sql_query(g_pDatabase, kChildren, nParent);
    while (sql_query(g_pDatabase, nullptr) != 0) {
        const int32_t nCode = sql_keywordcode(sql_columnastext(g_pDatabase, 1));
        f(List(sql_columnasint(g_pDatabase, 3)), nCode);
    }
}

template <class F>
void ForRows(sql_statement* pList, F&& f)
{
    for (sql_statement* pAt = sql_runstatementlist(g_pDatabase, pList); pAt != nullptr;
         pAt = sql_runstatementlist(g_pDatabase, pAt))
        f();
}

void BM_UIMenuPlainLoop(benchmark::State& state)
{
    if (!Start()) {
        state.SkipWithError("cannot start the application, its drawing and the menu");
        return;
    }
    sql_database* db = g_pDatabase;
    CBitmapFont* pFont = g_pOstrelMesoth->GetFont().GetBitmapFont();
    CResRef mark;
    mark = "BNMARK";
    CVidCell cell(mark, true);
    std::vector<int32_t> windows;
    sql_query(db, "SELECT id FROM controls SEARCH parent ?1;", g_nMenu);
    while (sql_query(db, nullptr) != 0)
        windows.push_back(sql_columnasint(db, 0));
    for (auto _ : state) {
        sql_exec(db, "DELETE FROM stacks;");
        DrawEnable(GL_BLEND);
        DrawBlendFunc(DRAW_BF_SRC_ALPHA, DRAW_BF_ONE_MINUS_SRC_ALPHA);
        DrawColor(0xFFFFFFFF);
        size_t nWindow = 0;
        ForChildren(g_nMenu, [&](sql_statement* pWindow, int32_t) {
            const int32_t nWindowId = windows[nWindow++ % windows.size()];
            ForRows(pWindow, [&] {
                const int32_t x = sql_columnasint(db, 0), y = sql_columnasint(db, 1);
                const CRect r(x, y, x + sql_columnasint(db, 2), y + sql_columnasint(db, 3));
                ForChildren(nWindowId, [&](sql_statement* pChild, int32_t nCode) {
                    ForRows(pChild, [&] {
                        if (nCode == MenuTypeCode("FILL")) {
                            const uint32_t nKept = DrawColor(uint32_t(sql_columnasint(db, 0)));
                            DrawDisable(GL_TEXTURE_2D);
                            DrawRect(r, r);
                            DrawColor(nKept);
                        } else if (nCode == MenuTypeCode("BAM")) {
                            cell.SequenceSet(uint16_t(sql_columnasint(db, 1)));
                            cell.FrameSet(uint16_t(sql_columnasint(db, 2)));
                            cell.Render(r.left, r.top, r, nullptr, 0, 1, -1);
                        } else if (pFont != nullptr) {
                            DrawBlendFunc(DRAW_BF_ONE, DRAW_BF_ONE_MINUS_SRC_ALPHA);
                            pFont->DrawText(sql_columnastext(db, 0), r, r, 2, 2, 0, -1, '|', -1, -1, false);
                            DrawBlendFunc(DRAW_BF_SRC_ALPHA, DRAW_BF_ONE_MINUS_SRC_ALPHA);
                        }
                    });
                });
            });
        });
        bench::FinishFrame();
    }
}

BENCHMARK(BM_UIMenuDraw);
BENCHMARK(BM_UIMenuPlainLoop);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv,
                                   {Pair("ui menu of 100 controls, windows over 20 rows, one frame", "BM_UIMenuDraw",
                                         "BM_UIMenuPlainLoop", 1.5)});
}
