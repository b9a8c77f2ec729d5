// The wizard spell screen's rebuild of its main panel for a wizard of 25
// known and 12 memorised spells at the shown level, beside reading the same
// spells straight from the book with a spell link each (their icon and
// name): the panel's own work over the reads it cannot do without.
#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"
#include "bench/button_bar_scene.h"
#include "creature/SpellLink.h"
#include "screens/spells/ScreenWizSpell.h"
#include "ui/UIPanel.h"

namespace {

constexpr int kKnown = 25, kMemorized = 12;

// The bar's scene gives the wizard: 25 spells known and memorised, of
// which 13 copies go again.
CScreenWizSpell* Screen()
{
    static CScreenWizSpell* s_pScreen = nullptr;
    if (s_pScreen != nullptr)
        return s_pScreen;
    auto* pScene = bar_scene::Scene<kKnown>();
    if (pScene == nullptr)
        return nullptr;
    while (pScene->m_pLeader->GetMemorizedSpellMage(0, kMemorized) != nullptr)
        pScene->m_pLeader->UnmemorizeSpellMage(0, kMemorized);
    CScreenWizSpell* pScreen = g_pOstrelMesoth->GetWizSpellScreen();
    pScreen->EngineGameInit();
    pScreen->SetPortraitSelection(0);
    pScreen->UpdateMayChange();
    if (pScreen->GetManager()->GetPanel(2) == nullptr)
        return nullptr;
    s_pScreen = pScreen;
    return s_pScreen;
}

void BM_UpdateMainPanel(benchmark::State& state)
{
    CScreenWizSpell* pScreen = Screen();
    if (pScreen == nullptr || pScreen->GetSelectedSprite() == nullptr) {
        state.SkipWithError("no wizard on the spell screen");
        return;
    }
    for (auto _ : state)
        pScreen->UpdateMainPanel();
}

void BM_ReadBook(benchmark::State& state)
{
    CScreenWizSpell* pScreen = Screen();
    CGameSprite* pSprite = pScreen != nullptr ? pScreen->GetSelectedSprite() : nullptr;
    if (pSprite == nullptr) {
        state.SkipWithError("no wizard on the spell screen");
        return;
    }
    auto read = [](const char* pszName) {
        CResRef name;
        name.CopyResRef(reinterpret_cast<const uint8_t*>(pszName));
        CSpellLink link(name);
        CResRef icon;
        if (link.IsValid())
            link.GetIcon(icon);
        benchmark::DoNotOptimize(icon);
        benchmark::DoNotOptimize(link.GetGenericName());
    };
    for (auto _ : state) {
        for (int n = 0; n < kKnown; n++)
            if (const CKnownSpell* pKnown = pSprite->GetKnownSpellMage(0, n))
                read(pKnown->m_resRef);
        for (int n = 0; n < kMemorized; n++)
            if (const CMemorizedSpell* pCopy = pSprite->GetMemorizedSpellMage(0, n))
                read(pCopy->m_resRef);
    }
}

BENCHMARK(BM_UpdateMainPanel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadBook)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench_verdict::RunPairs(
        argc, argv,
        {bench_verdict::Pair("the wizard book's panel rebuilt (25 known, 12 memorised) over reading the same spells",
                             "BM_UpdateMainPanel", "BM_ReadBook", 1.3)});
}
