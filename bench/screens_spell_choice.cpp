// The record screen's wizard-spell choice panel at spell level 9 with 50
// candidate spells of two schools for a specialist: the panel's
// initialisation (the candidates read and sorted by name) and its refresh
// (the 25 grid buttons, their exclusions and school marks), against a
// budget of 2 ms (6% of a 33 ms frame).
//
// The generated installation's "GUIREC" and talk table, the spells in the
// override folder, on a GL context of SDL's offscreen driver at 1024 x 768.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_verdict.h"

#include "app/OstrelMesoth.h"
#include "app/install/spell_resources.h"
#include "area/GameArea.h"
#include "bench/bench_application.h"
#include "bench/bench_gl.h"
#include "bench/bench_grid_area.h"
#include "creature/CreatureRecord.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "creature/spl_writer.h"
#include "game/VisGame.h"
#include "game/rule_tables.h"
#include "screens/record/ScreenRecord.h"
#include "ui/UIManager.h"

namespace {

constexpr int kSpells = 50;
constexpr uint32_t kSpecialistKit = 0x40;

void WriteSpells()
{
    std::filesystem::create_directories("override");
    for (int n = 1; n <= kSpells; n++) {
        spl_writer::Spell spell = spl_writer::OneAbilitySpell();
        spell.level = 9;
        spell.school = uint8_t(n % 2 == 0 ? 1 : 2);
        spell.genericName = spell_resources::kSpellNameStrref + uint32_t(n % 30);
        spell.icon = "OSSPLI";
        const std::vector<uint8_t> bytes = spl_writer::Write(spell);
        const std::string name = std::string("override/SPWI9") + (n < 10 ? "0" : "") + std::to_string(n) + ".spl";
        std::ofstream(name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::ofstream("override/HIDESPL.2da") << rule_tables::TwoDA("0", {"IS_HIDDEN", "IS_FINAL"}, {});
}

struct CSpellScene {
    CScreenRecord* pRecord = nullptr;
    CGameSprite* pSprite = nullptr;
};

CSpellScene Scene()
{
    static CSpellScene s_scene = []() -> CSpellScene {
        if (!bench::StartApplication(&WriteSpells) || !bench::StartInterfaceDrawing())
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
        c.klass = 1;  // mage
        const std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* p = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "splbench");
        p->AddToArea(&area, CPoint(200, 200), 0, CGameArea::kListFront);
        CGameSprite* pSprite = area.AdoptActor(p);
        if (pSprite == nullptr || !pGame->AddCharacterToParty(pSprite->GetId(), 0))
            return {};
        pSprite->GetBaseStats().SetKit(kSpecialistKit);
        CScreenRecord* pRecord = app.GetRecordScreen();
        pRecord->EngineGameInit();
        if (!pRecord->GetManager()->IsLoaded())
            return {};
        pRecord->SelectCharacter(0);
        pRecord->SetPanel8Mode(0);
        pRecord->SetSpellLevel(9);
        pRecord->SetDualClassTarget(1);
        pRecord->SetKitValue(int32_t(kSpecialistKit));
        // Every spell must be a candidate, or the run measures less.
        pRecord->ResetSpellChoicePanel(pSprite);
        if (pRecord->GetCandidateSpells().GetCount() != kSpells)
            return {};
        return {pRecord, pSprite};
    }();
    return s_scene;
}

void BM_SpellChoicePanel(benchmark::State& state)
{
    const CSpellScene scene = Scene();
    if (scene.pRecord == nullptr) {
        state.SkipWithError("no application, GUIREC, party member or 50 candidate spells");
        return;
    }
    for (auto _ : state) {
        scene.pRecord->ResetSpellChoicePanel(scene.pSprite);
        scene.pRecord->UpdateSpellChoicePanel(scene.pSprite);
    }
}

BENCHMARK(BM_SpellChoicePanel)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench_verdict::RunPairs(
        argc, argv,
        {bench_verdict::Budget("wizard-spell choice panel set-up and refresh at level 9 with 50 candidates, seconds",
                               "BM_SpellChoicePanel", 0.002)});
}
