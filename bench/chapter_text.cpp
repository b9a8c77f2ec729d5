// FillTextDisplay of a 30-paragraph chapter text on the installation's
// "GUICHAP" (the paragraphs fetched from the talk table, split for the drop
// capital, padded with the visible lines above and below, and timed) beside
// appending the same lines to the same text area with DisplayString alone.
// Target: ratio at most 1.2.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "app/install/chapter_resources.h"
#include "bench/bench_application.h"
#include "bench/bench_verdict.h"
#include "resource/TlkTable.h"
#include "screens/chapter/ScreenChapter.h"

namespace {

constexpr int kParagraphs = 30;

// "BENCHTXT": a hidden column "0", then the installation's three chapter
// paragraphs in turn.
void WriteTable()
{
    std::string columns = "  ", switches = "SWITCH", row = "DEFAULT";
    for (int n = 0; n <= kParagraphs; n++) {
        columns += " " + std::to_string(n);
        switches += " DEFAULT";
        row += " " + std::to_string(chapter_resources::kFirstParagraph + (n == 0 ? 0 : 1 + (n - 1) % 3));
    }
    std::ofstream("override/BENCHTXT.2da") << "2DA V1.0\n0\n" << columns << "\n" << switches << "\n" << row << "\n";
}

struct SChapter {
    CScreenChapter* pScreen = nullptr;
    std::vector<CString> texts;  // the shown paragraphs, in order
};

SChapter* Chapter(benchmark::State& state)
{
    static SChapter* s_pChapter = nullptr;  // kept, as the application is
    if (s_pChapter != nullptr)
        return s_pChapter;
    if (!bench::StartApplication(WriteTable) || g_pOstrelMesoth->GetChapterScreen() == nullptr) {
        state.SkipWithError("cannot start the application");
        return nullptr;
    }
    auto* pChapter = new SChapter;
    pChapter->pScreen = g_pOstrelMesoth->GetChapterScreen();
    pChapter->pScreen->EngineInitialized();
    pChapter->pScreen->PlayCredits("BENCHTXT");
    if (pChapter->pScreen->GetTextDisplay() == nullptr || pChapter->pScreen->GetStrrefCount() != kParagraphs + 1) {
        state.SkipWithError("the text did not load");
        return nullptr;
    }
    for (int n = 1; n <= kParagraphs; n++) {
        CTlkString entry;
        g_pOstrelMesoth->GetTlkTable().Fetch(chapter_resources::kFirstParagraph + 1 + (n - 1) % 3, entry);
        pChapter->texts.push_back(entry.m_szText);
    }
    s_pChapter = pChapter;
    return s_pChapter;
}

void BM_FillTextDisplay(benchmark::State& state)
{
    SChapter* pChapter = Chapter(state);
    if (pChapter == nullptr)
        return;
    for (auto _ : state)
        pChapter->pScreen->FillTextDisplay();
    state.counters["lines"] = double(pChapter->pScreen->GetTextDisplay()->GetLineCount());
}

void BM_DisplayStringLines(benchmark::State& state)
{
    SChapter* pChapter = Chapter(state);
    if (pChapter == nullptr)
        return;
    CUIControlTextDisplay* pText = pChapter->pScreen->GetTextDisplay();
    const int32_t nVisible = pText->GetMaxLines();
    const CString strEmpty;
    for (auto _ : state) {
        pText->RemoveAll();
        for (int32_t n = 0; n < nVisible; n++)
            pText->DisplayStringDefaultColors(strEmpty, strEmpty, -1, false);
        for (size_t n = 0; n < pChapter->texts.size(); n++) {
            const CString& strText = pChapter->texts[n];
            if (n == 0)
                pText->DisplayStringDefaultColors(strText.Left(1), strText.Mid(1), -1, false);
            else
                pText->DisplayStringDefaultColors(strEmpty, strText, -1, false);
            pText->DisplayStringDefaultColors(strEmpty, strEmpty, -1, false);
        }
        for (int32_t n = 0; n < nVisible; n++)
            pText->DisplayStringDefaultColors(strEmpty, strEmpty, -1, false);
        pText->SetTopLineByIndex(0);
    }
    state.counters["lines"] = double(pText->GetLineCount());
}

BENCHMARK(BM_FillTextDisplay);
BENCHMARK(BM_DisplayStringLines);

}  // namespace

int main(int argc, char** argv)
{
    return bench_verdict::RunPairs(argc, argv,
                                   {bench_verdict::Pair("chapter text filled beside its lines appended",
                                                        "BM_FillTextDisplay", "BM_DisplayStringLines", 1.2)});
}
