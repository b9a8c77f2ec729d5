// Text layout rate in glyphs per second: a paragraph of about 600
// characters (blanks, kerning pairs, a few two- and three-byte UTF-8
// characters) laid out with word wrap into a preallocated entry array, as
// the drawing and measuring paths do. The "allocs" counter counts calls of
// operator new inside the timed loop and must stay 0.

#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "video/fnt_writer.h"
#include "video/BitmapFont.h"

namespace {

int64_t g_nAllocations = 0;

} // namespace

void* operator new(size_t nSize)
{
    ++g_nAllocations;
    if (void* p = std::malloc(nSize != 0 ? nSize : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

// Printable ASCII plus two accented letters and the euro sign, three sizes,
// kerning pairs on the capitals after 'A', 'T', 'V' and 'W'.
Bytes BenchFont()
{
    Fnt fnt;
    fnt.sizes = {{9, 3, {}}, {11, 4, {}}, {14, 5, {}}};
    std::vector<int32_t> codes;
    for (int32_t c = 32; c < 127; ++c)
        codes.push_back(c);
    codes.insert(codes.end(), {0xE9, 0xFC, 0x20AC});
    for (int32_t c : codes) {
        FntGlyph g;
        g.fLeft = c % 3 == 0 ? -0.5f : 0.75f;
        g.fAdvance = 5.0f + float(c % 7) * 0.5f;
        g.fRight = 0.25f;
        g.nWidth = 6;
        g.nHeight = 10;
        if (c >= 'A' && c <= 'Z')
            g.kerning = {{'A', -1.0f}, {'T', -1.5f}, {'V', -0.75f}, {'W', -0.5f}};
        AddFntGlyph(fnt, c, g);
    }
    return WriteFnt(fnt);
}

std::string Paragraph()
{
    std::string s;
    while (s.size() < 600)
        s += "AVATAR Tower WAVE of the caf\xC3\xA9 and the M\xC3\xBCller bill of 12 \xE2\x82\xAC, "
             "a travelling party of adventurers walks the long road to the coast. ";
    return s;
}

void BM_LayoutText(benchmark::State& state)
{
    const Bytes data = BenchFont();
    CBitmapFont* pFont = CBitmapFont::Create("BENCH", data.data(), uint32_t(data.size()));
    const std::string text = Paragraph();
    std::vector<CFontLayoutEntry> entries(FONT_DRAW_ENTRIES);
    const int32_t nWidth = int32_t(state.range(0));
    int64_t nGlyphs = 0;
    const int64_t nBefore = g_nAllocations;
    for (auto _ : state) {
        int32_t nCount = 0;
        const int32_t nLines =
            pFont->LayoutText(entries.data(), FONT_DRAW_ENTRIES, nCount, text.c_str(), nWidth, 1, 0);
        benchmark::DoNotOptimize(entries.data());
        nGlyphs += nCount - nLines;
    }
    state.counters["allocs"] = double(g_nAllocations - nBefore);
    state.counters["glyphs/s"] = benchmark::Counter(double(nGlyphs), benchmark::Counter::kIsRate);
    delete pFont;
}
BENCHMARK(BM_LayoutText)->Arg(300)->Arg(4096);

void BM_GetStringWidth(benchmark::State& state)
{
    const Bytes data = BenchFont();
    CBitmapFont* pFont = CBitmapFont::Create("BENCH", data.data(), uint32_t(data.size()));
    const std::string text = Paragraph();
    std::vector<CFontLayoutEntry> entries(FONT_MEASURE_ENTRIES);
    int32_t nCount = 0;
    const int32_t nLines = pFont->LayoutText(entries.data(), FONT_MEASURE_ENTRIES, nCount, text.c_str(), 300,
                                             pFont->GetSizeCount() >= 3 ? 1 : 0, 0);
    const double fGlyphsPerCall = double(nCount - nLines);
    int64_t nCalls = 0;
    const int64_t nBefore = g_nAllocations;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pFont->GetStringWidth(300, text.c_str()));
        ++nCalls;
    }
    state.counters["allocs"] = double(g_nAllocations - nBefore);
    state.counters["glyphs/s"] =
        benchmark::Counter(double(nCalls) * fGlyphsPerCall, benchmark::Counter::kIsRate);
    delete pFont;
}
BENCHMARK(BM_GetStringWidth);

} // namespace

// Floors: ten million glyphs a second laid out or measured, so that a screen
// full of text (some 10,000 glyphs) costs at most a millisecond.
int main(int argc, char** argv)
{
    using bench_verdict::AtLeast;
    return bench_verdict::RunPairs(argc, argv, {AtLeast("layout, 300 pixels wide", "BM_LayoutText/300@glyphs/s", 1e7),
                                                AtLeast("layout, 4096 pixels wide", "BM_LayoutText/4096@glyphs/s", 1e7),
                                                AtLeast("string width", "BM_GetStringWidth@glyphs/s", 1e7)});
}
