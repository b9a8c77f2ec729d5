// Typing into a long text. One key typed into the middle of 16 KB of prose
// in a scrolled editor 400 pixels wide (a full re-wrap of the whole text),
// against one pass of the shared line breaker (WrapTextToLines) over the
// same text at the same width with the same font: target 3x. And a 16 KB
// paste without blanks (Ctrl+V from the clipboard into an empty editor,
// every line broken inside the word) against one 33 ms frame.
//
// The font "BNEDIT" has glyphs of 3 to 9 pixels by code and a blank of 4,
// so prose lines hold about 65 characters.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <climits>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/ScreenBase.h"
#include "bench/bench_application.h"
#include "bench/bench_verdict.h"
#include "foundation/StringDBCS.h"
#include "resource/GameResources.h"
#include "ui/UIControlTextEditor.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "ui/chu_writer.h"
#include "video/fnt_writer.h"
#include "video/mos_writer.h"

namespace {

constexpr uint16_t kWidth = 400;
constexpr int32_t kTextBytes = 16384;

void WriteFont()
{
    Fnt fnt;
    fnt.sizes.push_back({6, 2, {}});
    for (int c = 32; c < 127; ++c) {
        FntGlyph g;
        g.fAdvance = c == ' ' ? 4.0f : float(3 + c % 7);
        g.nWidth = 2;
        g.nHeight = 6;
        AddFntGlyph(fnt, c, g);
    }
    const Bytes font = WriteFnt(fnt);
    const Bytes page = WriteBmp(4, 32, std::vector<Bytes>(8, Bytes(16, 0xFF)));
    std::ofstream("override/BNEDIT.fnt", std::ios::binary)
        .write(reinterpret_cast<const char*>(font.data()), std::streamsize(font.size()));
    std::ofstream("override/BNEDIT.bmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(page.data()), std::streamsize(page.size()));
}

std::string Prose()
{
    const char* const words[] = {"the", "party", "rests", "at", "an", "inn", "beside", "a", "river", "while",
                                 "rain", "falls", "on", "old", "stones", "and", "lanterns", "burn", "low"};
    std::string s;
    for (size_t i = 0; s.size() < size_t(kTextBytes); ++i) {
        s += words[(i * 7 + i / 5) % (sizeof words / sizeof words[0])];
        s += (i % 40 == 39) ? "\n" : " ";
    }
    s.resize(size_t(kTextBytes));
    return s;
}

class CBenchScreen : public CScreenBase {
public:
    bool GetCtrl() override { return m_bCtrl; }
    bool m_bCtrl = false;
};

// A screen with one panel and the editor on it, the screen its owner.
struct CEditorScreen {
    CEditorScreen()
    {
        m_panels = chu_writer::Write({{0, 0, 0, 1024, 768, "", 0, {}}});
        m_file.SetData(m_panels.data(), uint32_t(m_panels.size()), -1, true);
        CResRef name;
        name = "BNTEXT";
        m_screen.GetManager()->LoadScreen(&m_screen, name, m_file);
        chu_writer::Control c = chu_writer::Edit(16, 0, 0, kWidth + 5, 700, "BNEDIT", "");
        chu_writer::Put16(c, 50, 5);
        chu_writer::Put16(c, 52, 5);
        m_record = chu_writer::Write({{0, 0, 0, 9, 9, "", 0, {c}}});
        const uint32_t nAt = uint32_t(m_record[48] | m_record[49] << 8);
        CUIPanel* pPanel = m_screen.GetManager()->GetPanel(0);
        m_pEditor = new CUIControlTextEditorScrolled(
            pPanel, CUIControlRecord{m_record.data() + nAt, uint32_t(m_record.size() - nAt)});
        pPanel->AddControl(m_pEditor);
    }

    CBenchScreen m_screen;
    Bytes m_panels;
    CResCHU m_file;
    Bytes m_record;
    CUIControlTextEditorScrolled* m_pEditor = nullptr;  // owned by the panel
};

CEditorScreen* Screen(benchmark::State& state)
{
    if (!bench::StartApplication(WriteFont)) {
        state.SkipWithError("cannot start the application");
        return nullptr;
    }
    static CEditorScreen* s_pScreen = new CEditorScreen;  // kept, as the application is
    return s_pScreen;
}

void BM_EditorKeyInProse(benchmark::State& state)
{
    CEditorScreen* pScreen = Screen(state);
    if (pScreen == nullptr)
        return;
    CUIControlTextEditorScrolled& editor = *pScreen->m_pEditor;
    const CString prose(Prose().c_str());
    for (auto _ : state) {
        state.PauseTiming();
        editor.SetText(prose);
        editor.SetCursor(kTextBytes / 2);
        state.ResumeTiming();
        editor.OnTextInput("a");
    }
    state.counters["lines"] = editor.GetLineCount();
}

void BM_WrapTextToLinesProse(benchmark::State& state)
{
    CEditorScreen* pScreen = Screen(state);
    if (pScreen == nullptr)
        return;
    CVidFont font;
    CResRef name;
    name = "BNEDIT";
    font.SetResRef(name);
    font.Demand();
    const CString prose(Prose().c_str());
    std::vector<CString> lines(4096);
    int n = 0;
    for (auto _ : state) {
        // No soft width: lines break only where the width runs out.
        n = WrapTextToLines(font, prose, pScreen->m_pEditor->GetWrapWidth(), int(lines.size()), lines.data(), false,
                            true, false, INT32_MAX);
        benchmark::DoNotOptimize(n);
    }
    state.counters["lines"] = n;
}

void BM_EditorPasteWithoutBlanks(benchmark::State& state)
{
    CEditorScreen* pScreen = Screen(state);
    if (pScreen == nullptr)
        return;
    CUIControlTextEditorScrolled& editor = *pScreen->m_pEditor;
    std::string paste;
    for (int32_t i = 0; i < kTextBytes; ++i)
        paste += char('a' + i % 26);
    SDL_SetClipboardText(paste.c_str());
    pScreen->m_screen.m_bCtrl = true;
    for (auto _ : state) {
        state.PauseTiming();
        editor.SetText("");
        editor.ClearText();
        state.ResumeTiming();
        editor.OnKeyDown(SDLK_v);
    }
    pScreen->m_screen.m_bCtrl = false;
    state.counters["lines"] = editor.GetLineCount();
    if (editor.GetText().GetLength() != kTextBytes)
        state.SkipWithError("the paste did not arrive");
}

BENCHMARK(BM_EditorKeyInProse);
BENCHMARK(BM_WrapTextToLinesProse);
BENCHMARK(BM_EditorPasteWithoutBlanks);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Budget;
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(
        argc, argv,
        {Pair("editor: one key into 16 KB of prose", "BM_EditorKeyInProse", "BM_WrapTextToLinesProse", 3.0),
         Budget("editor: 16 KB paste without blanks (33 ms)", "BM_EditorPasteWithoutBlanks", 0.033)});
}
