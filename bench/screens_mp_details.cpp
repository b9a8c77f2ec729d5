// The multiplayer screen's details panel filled for a cleric/mage with 60
// known spells and 20 items, beside appending the same lines to the same
// two text displays directly: at most 1.5 times as long.
//
// The generated installation's "GUIMP", spells and items, on a GL context
// of SDL's offscreen driver at 1024 x 768, the host alone in a session.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_verdict.h"

#include "app/OstrelMesoth.h"
#include "app/install/mp_resources.h"
#include "app/install/spell_resources.h"
#include "area/GameArea.h"
#include "bench/bench_application.h"
#include "bench/bench_gl.h"
#include "bench/bench_grid_area.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "creature/cre_writer.h"
#include "game/VisGame.h"
#include "multiplayer/MultiplayerSettings.h"
#include "multiplayer/Network.h"
#include "screens/multiplayer/ScreenMultiPlayer.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace {

constexpr double kTarget = 1.5;
constexpr uint32_t kDetailsPanel = 8;

CUIControlTextDisplay* Display(CScreenMultiPlayer& screen, uint32_t nId)
{
    CUIPanel* pPanel = screen.GetManager()->GetPanel(kDetailsPanel);
    return pPanel != nullptr ? dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(nId)) : nullptr;
}

std::vector<CString> Lines(CUIControlTextDisplay& display)
{
    std::vector<CString> out;
    for (int32_t i = 0; i < display.GetEntryCount(); i++) {
        CString strName, strText;
        display.GetEntryText(i, strName, strText);
        out.push_back(strText);
    }
    return out;
}

struct CScene {
    CScreenMultiPlayer* pScreen = nullptr;
    std::vector<CString> person, belongings;
};

CScene* Scene()
{
    static CScene* s_pScene = []() -> CScene* {
        if (!bench::StartApplication() || !bench::StartInterfaceDrawing())
            return nullptr;
        COstrelMesoth& app = *g_pOstrelMesoth;
        *app.GetVideoModeMember() = g_pVidMode;
        CVisGame* pGame = app.GetObjectGame();
        auto* pGrid = new CGridArea("OSTBOR", search_bitmap::Grid(64, 64, 3));
        CGameArea& area = pGrid->m_area;
        pGame->SetArea(0, &area);
        pGame->SetVisibleArea(0);
        cre_writer::Creature c;
        c.klass = 14;  // cleric/mage
        c.levels[0] = c.levels[1] = 9;
        c.abilities[0] = 18;
        c.abilities[1] = 76;
        const std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* p = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "mpbench");
        p->AddToArea(&area, CPoint(200, 200), 0, CGameArea::kListFront);
        CGameSprite* pSprite = area.AdoptActor(p);
        if (pSprite == nullptr || !pGame->AddCharacterToParty(pSprite->GetId(), 0))
            return nullptr;
        for (int n = 1; n <= spell_resources::kSpellFiles; n++) {
            CResRef spell;
            spell = spell_resources::WizardSpell(n).c_str();
            pSprite->AddKnownSpellMage(spell, uint16_t((n - 1) % 9));
            spell = spell_resources::PriestSpell(n).c_str();
            pSprite->AddKnownSpellPriest(spell, uint16_t((n - 1) % 7));
        }
        CGameSpriteEquipment& equipment = pSprite->GetEquipment();
        for (int nSlot = 0, nItems = 0; nSlot < 39 && nItems < 20; nSlot++) {
            if (nSlot == 10)
                continue;
            CResRef name;
            name = mp_resources::kSlotItem;
            delete equipment.m_items[nSlot];
            equipment.m_items[nSlot] = new CItem(name, 1, 0, 0, 0, 0);
            nItems++;
        }
        static const int32_t kHostAlone[6] = {101, 0, 0, 0, 0, 0};
        app.GetNetwork().OpenLocalSession(kHostAlone, 0, 0);
        CMultiplayerSettings& settings = pGame->GetMultiplayerSettings();
        settings.SetListedId(0, 101);
        settings.SetCharacterController(0, 0);
        settings.SetCharacterStatus(0, CMultiplayerSettings::kActionIn, true, false);
        settings.SetOptionA(1);
        auto* pScene = new CScene;
        pScene->pScreen = app.GetMultiPlayerScreen();
        if (pScene->pScreen == nullptr)
            return nullptr;
        if (!pScene->pScreen->GetManager()->IsLoaded())
            pScene->pScreen->EngineInitialized();
        pScene->pScreen->ViewCharacter(0);
        CUIControlTextDisplay* pPerson = Display(*pScene->pScreen, 2);
        CUIControlTextDisplay* pBelongings = Display(*pScene->pScreen, 3);
        if (pPerson == nullptr || pBelongings == nullptr)
            return nullptr;
        pScene->person = Lines(*pPerson);
        pScene->belongings = Lines(*pBelongings);
        if (pScene->belongings.size() < 80)
            return nullptr;
        return pScene;
    }();
    return s_pScene;
}

void BM_DetailsPanel(benchmark::State& state)
{
    CScene* pScene = Scene();
    if (pScene == nullptr) {
        state.SkipWithError("no application, GUIMP or party member");
        return;
    }
    for (auto _ : state)
        pScene->pScreen->ShowCharacterDetails(kDetailsPanel);
}

void BM_DirectLines(benchmark::State& state)
{
    CScene* pScene = Scene();
    if (pScene == nullptr) {
        state.SkipWithError("no application, GUIMP or party member");
        return;
    }
    CUIControlTextDisplay* pPerson = Display(*pScene->pScreen, 2);
    CUIControlTextDisplay* pBelongings = Display(*pScene->pScreen, 3);
    for (auto _ : state) {
        pPerson->RemoveAll();
        pBelongings->RemoveAll();
        for (const CString& str : pScene->person)
            pScene->pScreen->TextDisplayAppendf(pPerson, "%s", static_cast<const char*>(str));
        for (const CString& str : pScene->belongings)
            pScene->pScreen->TextDisplayAppendf(pBelongings, "%s", static_cast<const char*>(str));
        pPerson->SetTopLineByIndex(0);
        pBelongings->SetTopLineByIndex(0);
    }
}

BENCHMARK(BM_DetailsPanel)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DirectLines)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv,
                                   {Pair("details panel of a cleric/mage with 60 spells and 20 items beside its "
                                         "lines appended directly",
                                         "BM_DetailsPanel/0", "BM_DirectLines/0", kTarget)});
}
