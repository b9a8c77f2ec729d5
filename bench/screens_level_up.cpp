// The record screen's level-up preparation of a fighter/mage/thief whose
// experience raises its three class parts (thief and fighter by two levels,
// mage by one) with 40 timed effects: new levels, hit points, saves, spell
// slots, points and the summary, against a budget of 3 ms (9% of a 33 ms
// frame). Each run is undone by the panel's Cancel outside the timing.
//
// The generated installation's "GUIREC", its rule tables and talk table,
// on a GL context of SDL's offscreen driver at 1024 x 768.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "bench/bench_verdict.h"

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "bench/bench_application.h"
#include "bench/bench_gl.h"
#include "bench/bench_grid_area.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "effects/GameEffect.h"
#include "effects/GameEffectList.h"
#include "game/VisGame.h"
#include "game/rule_tables.h"
#include "screens/record/ScreenRecord.h"
#include "ui/UIManager.h"

namespace {

constexpr int kEffects = 40;

// The multi-class's experience has no cap.
void AddExperienceCap()
{
    std::filesystem::create_directories("override");
    std::ofstream("override/xpcap.2da") << rule_tables::TwoDA("0", {"VALUE"}, {{"FIGHTER_MAGE_THIEF", "-1"}});
}

struct CLevelUpScene {
    CScreenRecord* pRecord = nullptr;
    CGameSprite* pSprite = nullptr;
};

CLevelUpScene Scene()
{
    static CLevelUpScene s_scene = []() -> CLevelUpScene {
        if (!bench::StartApplication(&AddExperienceCap) || !bench::StartInterfaceDrawing())
            return {};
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
        c.levels[0] = c.levels[1] = c.levels[2] = 1;
        const std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* p = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "lvlbench");
        p->AddToArea(&area, CPoint(200, 200), 0, CGameArea::kListFront);
        CGameSprite* pSprite = area.AdoptActor(p);
        if (pSprite == nullptr || !pGame->AddCharacterToParty(pSprite->GetId(), 0))
            return {};
        for (int n = 0; n < kEffects; n++) {
            CItemEffectRecord record;
            InitItemEffect(record, 0);  // armour class
            record.m_nTiming = 9;
            record.m_nParam1 = uint32_t(n % 3);
            pSprite->GetTimedEffectList().AddEffect(
                CGameEffect::DecodeEffect(record, CPoint(-1, -1), -1, CPoint(-1, -1), -1));
        }
        // 4000 a part; the scene runs no effect pass, so the current
        // statistics take it as well.
        pSprite->GetBaseStats().m_xp = 12000;
        pSprite->GetDerivedStats().SetStat(44, 12000);
        CScreenRecord* pRecord = app.GetRecordScreen();
        pRecord->EngineGameInit();
        if (!pRecord->GetManager()->IsLoaded() || pSprite->GetTimedEffectList().size() < size_t(kEffects))
            return {};
        pRecord->SelectCharacter(0);
        // The experience must raise the levels, or the run measures nothing.
        pRecord->ResetLevelUpPanel(pSprite);
        const CCreatureFileHeader& base = pSprite->GetBaseStats();
        const bool bRaised = base.m_level1 > 1 && base.m_level2 > 1;
        pRecord->CancelLevelUp(pSprite);
        if (!bRaised)
            return {};
        return {pRecord, pSprite};
    }();
    return s_scene;
}

void BM_ResetLevelUpPanel(benchmark::State& state)
{
    const CLevelUpScene scene = Scene();
    if (scene.pRecord == nullptr) {
        state.SkipWithError("no application, GUIREC, party member or effects");
        return;
    }
    for (auto _ : state) {
        scene.pRecord->ResetLevelUpPanel(scene.pSprite);
        state.PauseTiming();
        scene.pRecord->CancelLevelUp(scene.pSprite);
        state.ResumeTiming();
    }
}

BENCHMARK(BM_ResetLevelUpPanel)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench_verdict::RunPairs(
        argc, argv,
        {bench_verdict::Budget("level-up preparation of a fighter/mage/thief gaining levels with 40 effects, "
                               "seconds",
                               "BM_ResetLevelUpPanel", 0.003)});
}
