// DisplayString of 300-character entries into a text area held at its limit
// of 256 entries (each call first drops the oldest entry, then wraps, links
// and places the new one), beside the line breaker alone wrapping the same
// texts at the same width (the area's width less its two margins) with the
// same font. Target: ratio at most 1.3.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_application.h"
#include "bench/bench_verdict.h"
#include "foundation/StringDBCS.h"
#include "ui/UIControl.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "video/fnt_writer.h"

namespace {

constexpr int kTexts = 16;
constexpr int kTextLength = 300;
constexpr uint16_t kWidth = 400, kHeight = 300;

// A bitmap font of line height 12 whose glyphs advance 4 to 8 pixels.
void WriteFont()
{
    Fnt fnt;
    fnt.sizes.push_back({9, 3, {}});
    FntGlyph blank;
    blank.fAdvance = 3;
    AddFntGlyph(fnt, ' ', blank);
    for (int32_t c = 33; c < 127; ++c) {
        FntGlyph g;
        g.fAdvance = float(4 + c % 5);
        g.nWidth = uint16_t(3 + c % 5);
        g.nHeight = 9;
        AddFntGlyph(fnt, c, g);
    }
    const Bytes bytes = WriteFnt(fnt);
    std::ofstream("override/BNTEXT.fnt", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Words of 2 to 9 letters, to 300 characters.
std::vector<CString> Texts()
{
    std::vector<CString> texts;
    uint32_t seed = 12345;
    for (int t = 0; t < kTexts; ++t) {
        std::string s;
        while (s.size() < kTextLength) {
            seed = seed * 1103515245u + 12345u;
            const int nLetters = 2 + int(seed >> 16) % 8;
            for (int i = 0; i < nLetters && s.size() < kTextLength; ++i)
                s += char('a' + (seed >> (i + 3)) % 26);
            if (s.size() < kTextLength)
                s += ' ';
        }
        texts.push_back(CString(s.c_str()));
    }
    return texts;
}

struct SArea {
    CUIManager manager;
    std::vector<uint8_t> record = std::vector<uint8_t>(CUIControlTextDisplay::kRecordSize, 0);
    CUIControlTextDisplay* pText = nullptr;
    std::vector<CString> texts = Texts();

    SArea()
    {
        auto* pPanel = new CUIPanel(&manager, 0, CPoint(0, 0), CSize(1024, 768));
        manager.AddPanel(pPanel);
        record[8] = uint8_t(kWidth), record[9] = uint8_t(kWidth >> 8);
        record[10] = uint8_t(kHeight), record[11] = uint8_t(kHeight >> 8);
        record[12] = CUIControlBase::kTypeTextArea;
        const char szFont[] = "BNTEXT";
        std::copy(szFont, szFont + 6, record.begin() + 14);
        record[30] = 0xC0;
        for (int i = 42; i < 46; ++i)
            record[size_t(i)] = 0xFF;  // no scroll bar
        pText = new CUIControlTextDisplay(pPanel, CUIControlRecord{record.data(), uint32_t(record.size())});
        pPanel->AddControl(pText);
        for (int i = 0; i < 256; ++i)
            pText->DisplayStringDefaultColors(CString(), texts[size_t(i % kTexts)], -1, false);
    }
};

SArea* Area(benchmark::State& state)
{
    if (!bench::StartApplication(WriteFont)) {
        state.SkipWithError("cannot start the application");
        return nullptr;
    }
    static SArea* s_pArea = new SArea;  // kept, as the application is
    if (s_pArea->pText->GetFontHeight() <= 1) {
        state.SkipWithError("the font did not load");
        return nullptr;
    }
    return s_pArea;
}

void BM_TextDisplayString(benchmark::State& state)
{
    SArea* pArea = Area(state);
    if (pArea == nullptr)
        return;
    size_t n = 0;
    for (auto _ : state) {
        POSITION entry = pArea->pText->DisplayStringDefaultColors(CString(), pArea->texts[n++ % kTexts], -1, false);
        benchmark::DoNotOptimize(entry);
    }
    state.counters["lines"] = double(pArea->pText->GetLineCount());
}

void BM_WrapTextToLines(benchmark::State& state)
{
    SArea* pArea = Area(state);
    if (pArea == nullptr)
        return;
    CString lines[64];
    size_t n = 0;
    CVidFont& font = pArea->pText->GetTextFont();
    for (auto _ : state) {
        const int nLines = WrapTextToLines(font, pArea->texts[n++ % kTexts], kWidth - 6, 64, lines, false, true,
                                           false, 0x7FFFFFFF);
        benchmark::DoNotOptimize(nLines);
    }
}

BENCHMARK(BM_TextDisplayString);
BENCHMARK(BM_WrapTextToLines);

}  // namespace

int main(int argc, char** argv)
{
    return bench_verdict::RunPairs(argc, argv,
                                   {bench_verdict::Pair("text display entry at the 256-entry limit",
                                                        "BM_TextDisplayString", "BM_WrapTextToLines", 1.3)});
}
