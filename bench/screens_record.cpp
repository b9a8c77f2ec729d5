// The record screen's main panel refreshed for a fighter/mage/thief with
// ten state icons and every proficiency at two points: the labels, the
// four record texts and the whole information text, against a budget of
// 2 ms (6% of a 33 ms frame).
//
// The generated installation's "GUIREC", its rule tables and talk table,
// on a GL context of SDL's offscreen driver at 1024 x 768 (the text areas
// measure their lines with the installation's fonts).
#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "bench/bench_application.h"
#include "bench/bench_gl.h"
#include "bench/bench_grid_area.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "game/VisGame.h"
#include "screens/record/ScreenRecord.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace {

CScreenRecord* Scene()
{
    static CScreenRecord* s_pRecord = []() -> CScreenRecord* {
        if (!bench::StartApplication() || !bench::StartInterfaceDrawing())
            return nullptr;
        COstrelMesoth& app = *g_pOstrelMesoth;
        *app.GetVideoModeMember() = g_pVidMode;
        CVisGame* pGame = app.GetObjectGame();
        // Kept for the process: the game holds the area in its slot.
        auto* pGrid = new CGridArea("OSTBOR", search_bitmap::Grid(64, 64, 3));
        CGameArea& area = pGrid->m_area;
        pGame->SetArea(0, &area);
        pGame->SetVisibleArea(0);
        cre_writer::Creature c;
        c.klass = 10;  // fighter/mage/thief
        c.levels[0] = c.levels[1] = c.levels[2] = 9;
        c.abilities[0] = 18;
        c.abilities[1] = 76;
        c.scriptClass = "OSTBENCH";
        const std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* p = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "recbench");
        p->AddToArea(&area, CPoint(200, 200), 0, CGameArea::kListFront);
        CGameSprite* pSprite = area.AdoptActor(p);
        if (pSprite == nullptr || !pGame->AddCharacterToParty(pSprite->GetId(), 0))
            return nullptr;
        for (uint32_t nIcon = 0; nIcon < 10; nIcon++)
            pSprite->AddPortraitIcon(nIcon);
        for (int16_t nStat = CGameSprite::kProficiencyFirst; nStat <= CGameSprite::kProficiencyLast; nStat++)
            pSprite->GetDerivedStats().SetStat(nStat, 2);
        CScreenRecord* pRecord = app.GetRecordScreen();
        pRecord->EngineGameInit();
        if (!pRecord->GetManager()->IsLoaded())
            return nullptr;
        pRecord->SelectCharacter(0);
        pRecord->UpdateMainPanel(true);
        auto* pInfo = dynamic_cast<CUIControlTextDisplay*>(
            pRecord->GetManager()->GetPanel(CScreenRecord::kMainPanel)->GetControl(CScreenRecord::kInformationText));
        if (pInfo == nullptr || pInfo->GetEntryCount() < 40)
            return nullptr;
        return pRecord;
    }();
    return s_pRecord;
}

void BM_RecordMainPanel(benchmark::State& state)
{
    CScreenRecord* pRecord = Scene();
    if (pRecord == nullptr) {
        state.SkipWithError("no application, GUIREC or party member");
        return;
    }
    for (auto _ : state)
        pRecord->UpdateMainPanel(false);
}

BENCHMARK(BM_RecordMainPanel)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench_verdict::RunPairs(
        argc, argv,
        {bench_verdict::Budget("record sheet refresh of a fighter/mage/thief with ten state icons and every "
                               "proficiency, seconds",
                               "BM_RecordMainPanel", 0.002)});
}
