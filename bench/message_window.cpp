// The main game screen's message window: 20,000 DisplayText lines into the
// small window of the generated installation's panels, held at its limit of
// 256 entries, with the three-line entry halfway that hands the one line
// list to the large window (every later line goes there), beside
// DisplayString of the same texts on one text area of the same width and
// limit. At most 1.15 times.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_application.h"
#include "bench/bench_verdict.h"
#include "game/VisGame.h"
#include "screens/world/ScreenWorld.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace {

constexpr int kLines = 20000;
constexpr int kTexts = 32;
constexpr uint16_t kLimit = 256;
constexpr uint32_t kLargePanel = 12;

// Feedback-sized lines of 20 to 60 characters, one line each at the
// window's width; the switching entry has three.
std::vector<CString> Texts()
{
    std::vector<CString> texts;
    uint32_t seed = 173;
    for (int t = 0; t < kTexts; ++t) {
        std::string s;
        seed = seed * 1103515245u + 12345u;
        const size_t nLength = 20 + (seed >> 16) % 41;
        while (s.size() < nLength) {
            seed = seed * 1103515245u + 12345u;
            const int nLetters = 2 + int(seed >> 16) % 8;
            for (int i = 0; i < nLetters && s.size() < nLength; ++i)
                s += char('a' + (seed >> (i + 3)) % 26);
            s += ' ';
        }
        texts.emplace_back(s.c_str());
    }
    return texts;
}

struct CMessageScene {
    CMessageScene()
    {
        m_pGame = g_pOstrelMesoth->GetObjectGame();
        m_pWorld = g_pOstrelMesoth->GetWorldScreen();
        m_pWorld->EngineGameInit();
        m_pGame->SetGameLoaded(1);
        CUIManager& manager = *m_pWorld->GetManager();
        m_pSmall = manager.GetPanel(CScreenWorld::kMessagePanel);
        m_pLarge = manager.GetPanel(kLargePanel);
        if (m_pSmall == nullptr || m_pLarge == nullptr)
            return;
        m_pSmallText = dynamic_cast<CUIControlTextDisplay*>(m_pSmall->GetControl(CScreenWorld::kMessageControl));
        m_pLargeText = dynamic_cast<CUIControlTextDisplay*>(m_pLarge->GetControl(1));
        if (m_pSmallText != nullptr && m_pLargeText != nullptr) {
            m_pSmallText->SetMaxEntries(kLimit);
            m_pLargeText->SetMaxEntries(kLimit);
        }
    }
    bool Ready() const { return m_pSmallText != nullptr && m_pLargeText != nullptr; }
    // The small window receives again, empty.
    void Reset()
    {
        m_pLarge->SetActive(false);
        m_pSmall->SetActive(true);
        m_pWorld->SetMessageText(m_pSmallText);
        m_pSmallText->RemoveAll();
    }

    CVisGame* m_pGame = nullptr;
    CScreenWorld* m_pWorld = nullptr;
    CUIPanel* m_pSmall = nullptr;
    CUIPanel* m_pLarge = nullptr;
    CUIControlTextDisplay* m_pSmallText = nullptr;
    CUIControlTextDisplay* m_pLargeText = nullptr;
    std::vector<CString> m_texts = Texts();
    CString m_strLong = "first of three\nsecond of three\nthird of three";
};

CMessageScene* Scene()
{
    static CMessageScene* s_pScene = nullptr;
    if (s_pScene == nullptr && bench::StartApplication() && g_pOstrelMesoth->GetObjectGame() != nullptr)
        s_pScene = new CMessageScene();
    return s_pScene;
}

// Each round starts on the small window, empty, and shows the 20,000 lines
// through show (scene, text).
template <class TShow>
void ShowLines(benchmark::State& state, TShow show)
{
    CMessageScene* pScene = Scene();
    if (pScene == nullptr || !pScene->Ready()) {
        state.SkipWithError("no application or no message panels");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        pScene->Reset();
        state.ResumeTiming();
        for (int i = 0; i < kLines; i++)
            show(*pScene, i == kLines / 2 ? pScene->m_strLong : pScene->m_texts[size_t(i % kTexts)]);
    }
}

void BM_WorldMessageWindow(benchmark::State& state)
{
    ShowLines(state, [](CMessageScene& scene, const CString& strText) {
        benchmark::DoNotOptimize(scene.m_pWorld->DisplayText(CString(), strText, -1, 0));
    });
    CMessageScene* pScene = Scene();
    if (pScene != nullptr && pScene->Ready() && pScene->m_pWorld->GetMessageText() != pScene->m_pLargeText)
        state.SkipWithError("the large window did not take the lines");
}

void BM_TextAreaDisplayString(benchmark::State& state)
{
    ShowLines(state, [](CMessageScene& scene, const CString& strText) {
        CUIControlTextDisplay& text = *scene.m_pSmallText;
        benchmark::DoNotOptimize(
            text.DisplayString(CString(), strText, text.GetNameColor(), text.GetTextColor(), -1, false));
    });
}

BENCHMARK(BM_WorldMessageWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextAreaDisplayString)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(
        argc, argv,
        {Pair("20000 message lines into a 256-entry window switching to the large one halfway, beside DisplayString "
              "on one text area",
              "BM_WorldMessageWindow", "BM_TextAreaDisplayString", 1.15)});
}
