// Wall cut-outs for 200 objects over a layout of 500 wall polygons (an area
// of 10 x 8 blocks of 640 x 480): the area view finds the walls through the
// blocks under each frame; its peer makes the same cuts by scanning every
// polygon of the layout for each frame. The peer does the same work per
// polygon it looks at (record read, damage checks, box test, base-line test,
// the same fill into the same canvas), so the pair compares only how the
// walls are found. The canvas is held in memory; nothing is drawn, so no GL
// context is needed.

#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "area/Vistaron.h"
#include "area/wed_writer.h"
#include "foundation/ByteOrder.h"
#include "fuzz/memory_canvas.h"
#include "resource/GameResources.h"
#include "video/DrawLayer.h"
#include "video/VidDraw.h"
#include "video/VidMode.h"
#include "video/VidPolygon.h"

namespace {

constexpr int32_t kColumns = 10;
constexpr int32_t kRows = 8;
constexpr int32_t kWalls = 500;
constexpr int32_t kObjects = 200;
constexpr int32_t kFrameWidth = 64;
constexpr int32_t kFrameHeight = 96;

uint32_t Next(uint32_t& nSeed)
{
    nSeed = nSeed * 1103515245u + 12345u;
    return nSeed >> 8;
}

// Building fronts of 6 vertices, 80 to 200 pixels wide and tall, their
// bottom edge the base line; each listed in every block its box meets.
wed_writer::Walls MakeWalls()
{
    wed_writer::Walls walls;
    uint32_t nSeed = 7;
    std::vector<std::vector<uint16_t>> blocks(kColumns * kRows);
    for (int32_t i = 0; i < kWalls; ++i) {
        const uint16_t w = uint16_t(80 + Next(nSeed) % 121), h = uint16_t(80 + Next(nSeed) % 121);
        const uint16_t l = uint16_t(Next(nSeed) % (640 * kColumns - w)), t = uint16_t(Next(nSeed) % (480 * kRows - h));
        const uint16_t r = uint16_t(l + w), b = uint16_t(t + h);
        walls.polygons.push_back(wed_writer::Wall{
            0x01, {{l, b}, {r, b}, {r, uint16_t(t + 20)}, {uint16_t(r - 20), t}, {uint16_t(l + 20), t}, {l, uint16_t(t + 20)}},
            -1, -1});
        for (int32_t row = t / 480; row <= b / 480 && row < kRows; ++row)
            for (int32_t col = l / 640; col <= r / 640 && col < kColumns; ++col)
                blocks[size_t(row * kColumns + col)].push_back(uint16_t(i));
    }
    wed_writer::SetBlocks(walls, blocks);
    return walls;
}

struct SObject {
    CRect rFrame; // world rectangle of its frame
    CPoint ptFeet; // bottom centre
};

std::vector<SObject> MakeObjects()
{
    std::vector<SObject> objects;
    uint32_t nSeed = 11;
    for (int32_t i = 0; i < kObjects; ++i) {
        const int32_t x = int32_t(Next(nSeed) % (640 * kColumns - kFrameWidth));
        const int32_t y = int32_t(Next(nSeed) % (480 * kRows - kFrameHeight));
        objects.push_back({CRect(x, y, x + kFrameWidth, y + kFrameHeight), CPoint(x + kFrameWidth / 2, y + kFrameHeight)});
    }
    return objects;
}

// What both sides share: the layout bound to a view, the objects, and a
// canvas in memory that every frame starts over in.
struct SScene {
    SScene()
        : bytes(wed_writer::Write({wed_writer::Grid(1, 1, "OSTBW1")}, {}, {}, MakeWalls())), objects(MakeObjects())
    {
        StartMemoryCanvas();
        g_pVidMode = &vidMode;
        layout.SetData(bytes.data(), uint32_t(bytes.size()), -1, true);
        view.InitTileSets(&layout, 0, 1);
        view.SetWorldSize(CSize(640 * kColumns, 480 * kRows));
    }
    // The frame's canvas, at the texture's corner every time.
    void Reserve(const CRect& r)
    {
        RewindMemoryCanvas();
        view.SetCellRect(r, 0);
    }

    std::vector<uint8_t> bytes;
    std::vector<SObject> objects;
    CVidMode vidMode;
    CResWED layout;
    CVistaron view;
};

SScene& Scene()
{
    static SScene s_scene;
    return s_scene;
}

// The peer's per-polygon work, as the view does it for each polygon it finds.
bool ScanCut(const CResWED& layout, const SObject& o, std::vector<CVidPolygonVertex>& shape)
{
    CRect rCanvas;
    uint32_t* pCanvas = GetCanvasArea(g_pVidMode->m_rDraw, rCanvas);
    bool bCut = false;
    for (uint32_t n = 0; n < layout.GetPolygonCount(); ++n) {
        const uint8_t* p = layout.GetWallPolygon(n);
        const uint32_t nFirst = ReadLE32(p), nCount = ReadLE32(p + 4);
        if ((p[8] & 0x02) != 0 || nCount < 3)
            continue;
        const uint8_t* pVertices = nCount <= 65535 ? layout.GetVertices(nFirst, nCount) : nullptr;
        if (pVertices == nullptr)
            continue;
        const CRect box(ReadLE16(p + 10), ReadLE16(p + 14), ReadLE16(p + 12), ReadLE16(p + 16));
        if (!(box.left < o.rFrame.right && box.right >= o.rFrame.left && box.top < o.rFrame.bottom &&
              box.bottom >= o.rFrame.top))
            continue;
        CPoint a(ReadLE16(pVertices), ReadLE16(pVertices + 2)), b(ReadLE16(pVertices + 4), ReadLE16(pVertices + 6));
        if (b.x < a.x)
            std::swap(a, b);
        bool bFront = true;
        if ((p[8] & 0x01) != 0)
            bFront = a.y == b.y   ? o.ptFeet.y < a.y
                     : a.x == b.x ? false
                                  : int64_t(o.ptFeet.x - a.x) * (b.y - a.y) + int64_t(o.ptFeet.y - a.y) * (a.x - b.x) >= 0;
        if (!bFront)
            continue;
        shape.resize(nCount);
        for (uint32_t v = 0; v < nCount; ++v)
            shape[v] = CVidPolygonVertex{ReadLE16(pVertices + 4 * v), ReadLE16(pVertices + 4 * v + 2)};
        CVidPolygon polygon;
        polygon.SetVertices(shape.data(), uint16_t(nCount));
        polygon.Fill(pCanvas, DrawGetScratchPitch(), o.rFrame, 0, POLYGON_FILL_COLOR, CPoint());
        bCut = true;
    }
    return bCut;
}

void BM_CutWallsByBlocks(benchmark::State& state)
{
    SScene& scene = Scene();
    int64_t nCut = 0;
    for (auto _ : state) {
        for (const SObject& o : scene.objects) {
            scene.Reserve(o.rFrame);
            nCut += scene.view.CutWallsFromCell(o.ptFeet.x, o.ptFeet.y, 0, CPoint(), o.rFrame, false, 0) ? 1 : 0;
        }
        benchmark::ClobberMemory();
    }
    state.counters["cut"] = double(nCut) / double(state.iterations());
}

void BM_CutWallsByScan(benchmark::State& state)
{
    SScene& scene = Scene();
    std::vector<CVidPolygonVertex> shape;
    int64_t nCut = 0;
    for (auto _ : state) {
        for (const SObject& o : scene.objects) {
            scene.Reserve(o.rFrame);
            nCut += ScanCut(scene.layout, o, shape) ? 1 : 0;
        }
        benchmark::ClobberMemory();
    }
    state.counters["cut"] = double(nCut) / double(state.iterations());
}

} // namespace

BENCHMARK(BM_CutWallsByBlocks);
BENCHMARK(BM_CutWallsByScan);

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv, {Pair("wall cuts by blocks", "BM_CutWallsByBlocks", "BM_CutWallsByScan", 0.5)});
}
