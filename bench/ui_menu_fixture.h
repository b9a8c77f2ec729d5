#pragma once

// The 100-control menu that the menu benchmarks share: 25 windows over the
// 20 rows of a table, each with a fill, a BAM frame and a text, on the
// application with a GL context and a 1024 x 768 draw layer.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "app/OstrelMesoth.h"
#include "bench/bench_application.h"
#include "bench/bench_gl.h"
#include "libsql/sql.h"
#include "ui/Menu.h"
#include "video/bam_writer.h"
#include "video/fnt_writer.h"
#include "video/mos_writer.h"

namespace ui_menu_fixture {

inline constexpr int32_t kWindows = 25;
inline constexpr int32_t kRows = 20;

inline void Write(const char* pszName, const Bytes& bytes)
{
    std::ofstream(std::string("override/") + pszName, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline void AddFiles()
{
    BamV1 bam;
    BamFrame frame;
    frame.nWidth = 8, frame.nHeight = 8, frame.nCenterX = 0, frame.nCenterY = 0;
    frame.data = Bytes(64, 1);
    bam.frames.push_back(frame);
    bam.lookup.push_back(0);
    bam.palette[1] = 0xFF204060u;
    bam.sequences.push_back(BamSequence{1, 0});
    Write("BNMARK.bam", WriteBamV1(bam));
    Write("STONESML.fnt", WriteFnt(BoxGlyphFnt()));
    Write("STONESML.bmp", WriteBmp(4, 32, std::vector<Bytes>(6, Bytes(16, 0xFF))));
}

// 25 windows, each laying out a 36 x 30 cell per row of "slots" (a 5 x 4
// grid) at its own place: a fill, the BAM and the row's text "aaaa".
inline std::string Script()
{
    std::string script =
        "\"CREATE TABLE slots( x integer, y integer, t string ); INSERT INTO slots ROWS(";
    for (int32_t r = 0; r < kRows; ++r)
        script += std::string(r > 0 ? ", " : "") + std::to_string(40 * (r % 5)) + ", " + std::to_string(34 * (r / 5)) +
                  ", 'aaaa'";
    script += ");\"\nmenu {\n";
    for (int32_t w = 0; w < kWindows; ++w) {
        const int32_t nLeft = 205 * (w % 5), nTop = 150 * (w / 5);
        script += "  wind { \"SELECT x + " + std::to_string(nLeft) + " AS x, y + " + std::to_string(nTop) +
                  " AS y, 36 AS w, 30 AS h, t FROM slots;\"\n"
                  "    fill { \"SELECT -12566464;\" }\n"
                  "    bam { \"SELECT 'BNMARK', 0, 0;\" }\n"
                  "    text { \"SELECT .t AS t;\" }\n  }\n";
    }
    return script + "}\n";
}

inline int32_t g_nMenu = -1;

// The application, a GL context, the draw layer of 1024 x 768 and the menu, once.
inline bool Start()
{
    static const bool s_bStarted = [] {
        if (!bench::StartApplication(AddFiles) || !bench::StartInterfaceDrawing())
            return false;
        g_pOstrelMesoth->ResetDefaultFont();
        MenuCreateControlTables(g_pDatabase);  // the late start-up's part
        MenuLoadScript(g_pDatabase, Script().c_str());
        sql_query(g_pDatabase, "SELECT id FROM controls SEARCH parent -1;");
        while (sql_query(g_pDatabase, nullptr) != 0)
            g_nMenu = sql_columnasint(g_pDatabase, 0);
        return g_nMenu != -1;
    }();
    return s_bStarted;
}

// One frame of the menu per iteration, flushed and finished.
inline void DrawFrames(benchmark::State& state)
{
    if (!Start()) {
        state.SkipWithError("cannot start the application, its drawing and the menu");
        return;
    }
    for (auto _ : state) {
        MenuDraw(g_pDatabase, g_nMenu, 0, 0, 1024, 768);
        bench::FinishFrame();
    }
}

}  // namespace ui_menu_fixture
