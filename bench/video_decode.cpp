// Frame decoding against the bare limit: a plain 8-to-32-bit palette lookup
// over the same number of pixels. Items per second are pixels. Targets: the
// raw frame at most 1.5 times the lookup, the run-length coded one (which
// also reads its runs) at most twice.

#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"

#include <cstring>
#include <random>
#include <vector>

#include "video/CellData.h"

namespace {

constexpr int SIZE = 256;
constexpr uint8_t TRANSPARENT_INDEX = 0;

void Put16(std::vector<uint8_t>& out, uint32_t n)
{
    out.push_back(uint8_t(n));
    out.push_back(uint8_t(n >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t n)
{
    Put16(out, n & 0xFFFF);
    Put16(out, n >> 16);
}

// A creature-like frame: a filled ellipse of varied colours on transparency.
std::vector<uint8_t> MakePixels()
{
    std::mt19937 rng(7);
    std::vector<uint8_t> pixels(SIZE * SIZE, TRANSPARENT_INDEX);
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) {
            int dx = x - SIZE / 2, dy = y - SIZE / 2;
            if (dx * dx * 4 + dy * dy < SIZE * SIZE / 4)
                pixels[y * SIZE + x] = uint8_t(1 + rng() % 255);
        }
    return pixels;
}

std::vector<uint8_t> EncodeRle(const std::vector<uint8_t>& pixels)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i < pixels.size();) {
        if (pixels[i] != TRANSPARENT_INDEX) {
            out.push_back(pixels[i++]);
            continue;
        }
        size_t n = 1;
        while (i + n < pixels.size() && pixels[i + n] == TRANSPARENT_INDEX && n < 256)
            ++n;
        out.push_back(TRANSPARENT_INDEX);
        out.push_back(uint8_t(n - 1));
        i += n;
    }
    return out;
}

// One V1 animation with a single frame, run-length coded or raw.
std::vector<uint8_t> MakeAnimation(bool bRle)
{
    std::vector<uint8_t> pixels = MakePixels();
    std::vector<uint8_t> data = bRle ? EncodeRle(pixels) : pixels;
    std::vector<uint8_t> out = {'B', 'A', 'M', ' ', 'V', '1', ' ', ' '};
    Put16(out, 1);
    out.push_back(1);
    out.push_back(TRANSPARENT_INDEX);
    uint32_t nPalette = 24 + 12 + 4, nLookup = nPalette + 1024, nData = nLookup + 2;
    Put32(out, 24);
    Put32(out, nPalette);
    Put32(out, nLookup);
    Put16(out, SIZE);
    Put16(out, SIZE);
    Put32(out, 0);       // centre (0, 0)
    Put32(out, nData | (bRle ? 0 : 0x80000000u));
    Put16(out, 1);       // the sequence: one frame from element 0
    Put16(out, 0);
    for (int i = 0; i < 256; ++i)
        Put32(out, 0x00010203u * uint32_t(i));
    Put16(out, 0);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

void DecodeBench(benchmark::State& state, bool bRle)
{
    std::vector<uint8_t> file = MakeAnimation(bRle);
    CCellData cell;
    if (!cell.ParseCell(file.data(), uint32_t(file.size()))) {
        state.SkipWithError("animation refused");
        return;
    }
    const CCellFrameEntry* pFrame = cell.GetFrameEntry(0, 0);
    uint32_t palette[256];
    for (uint32_t i = 0; i < 256; ++i)
        palette[i] = 0xFF000000u | i * 0x010101u;
    std::vector<uint32_t> buffer(SIZE * SIZE);
    for (auto _ : state) {
        DecodeCellFrame(cell, pFrame, buffer.data(), SIZE * 4, CPoint(0, 0), CRect(0, 0, SIZE, SIZE),
                        CELL_FLAG_WRITE_TRANSPARENT, CPoint(0, 0), false, palette);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * SIZE * SIZE);
}

void BM_DecodeRle(benchmark::State& state) { DecodeBench(state, true); }
void BM_DecodeRaw(benchmark::State& state) { DecodeBench(state, false); }

// The lookup alone, as cheaply as it can be written: no aliasing between
// the pixels, the palette and the output, so the compiler keeps the
// palette in place and unrolls freely.
void LookupPixels(const uint8_t* __restrict pSrc, uint32_t* __restrict pDst, const uint32_t* __restrict pPalette,
                  size_t nPixels)
{
    for (size_t i = 0; i < nPixels; ++i)
        pDst[i] = pPalette[pSrc[i]];
}

// Peer: a frame's decode into 32-bit pixels is, at the least, one palette
// lookup per pixel of the same frame into the same buffer; the decoder adds
// the clipping, its colour table and the stream's layout.
void BM_BarePaletteLookup(benchmark::State& state)
{
    std::vector<uint8_t> pixels = MakePixels();
    uint32_t palette[256];
    for (uint32_t i = 0; i < 256; ++i)
        palette[i] = 0xFF000000u | i * 0x010101u;
    std::vector<uint32_t> buffer(SIZE * SIZE);
    for (auto _ : state) {
        LookupPixels(pixels.data(), buffer.data(), palette, pixels.size());
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * SIZE * SIZE);
}

} // namespace

BENCHMARK(BM_BarePaletteLookup);
BENCHMARK(BM_DecodeRaw);
BENCHMARK(BM_DecodeRle);
int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv, {Pair("raw frame decode", "BM_DecodeRaw", "BM_BarePaletteLookup", 1.5),
                                                Pair("run-length frame decode", "BM_DecodeRle", "BM_BarePaletteLookup", 2.0)});
}
