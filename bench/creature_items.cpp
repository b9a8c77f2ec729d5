// The step in which a creature's item use (action 34) applies an ability of
// 10 effects (the item found by name, the reach, the facing, the timer
// claimed, the projectile built with the effects handed out and fired, the
// use sequence looked up in "ITEMANIM", a charge spent), against the
// scriptable object's UseItemAbilityOn of the same ability at the same
// target (the projectile, the same 10 effects, the fire). The item is of
// type 9, which needs no wait, and the target stands in reach and in view,
// so every call of the body is that step. One iteration is 100 uses;
// between iterations, outside the timing, the queued messages are dropped
// and a new area with its own user and target takes the projectiles' place
// (left to pile up, they made both sides slow alike and hid the ratio).
// Target: the action's step at most 1.5 times UseItemAbilityOn, both
// measured in this run.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_application.h"
#include "bench/bench_grid_area.h"
#include "bench/bench_verdict.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "creature/cre_writer.h"
#include "creature/itm_writer.h"
#include "game/rule_tables.h"
#include "messages/ObjectMessageHandler.h"

namespace {

constexpr int kUses = 100;
constexpr int kEffects = 10;
constexpr int kSlot = 15;
constexpr const char* kItem = "OSBLAST";

void WriteOverride(const std::string& name, const std::string& text)
{
    std::ofstream("override/" + name, std::ios::binary).write(text.data(), std::streamsize(text.size()));
}

void AddItem()
{
    itm_writer::Item item;
    item.category = 9;  // no casting wait
    itm_writer::Ability ability;
    ability.type = 3;
    ability.range = 30;
    ability.projectile = 5;
    for (int i = 0; i < kEffects; i++) {
        ability_effect_writer::Effect effect;
        effect.opcode = 17;
        effect.target = 2;  // carried by the projectile
        ability.effects.push_back(effect);
    }
    item.abilities.push_back(ability);
    const itm_writer::Bytes bytes = itm_writer::Write(item);
    WriteOverride(std::string(kItem) + ".itm", std::string(bytes.begin(), bytes.end()));
    WriteOverride("ITEMANIM.2da", rule_tables::TwoDA("*", {"SEQUENCE"}, {{kItem, "2"}}));
}

struct CUseStage {
    CUseStage()
    {
        action.SetActionId(34);
        action.SetString1(kItem);
        NewArea();
    }
    // A fresh area with a fresh user and target: the projectiles fired so
    // far go with the old area, which owns its creatures (a creature taken
    // out of an area outside the party is gone).
    void NewArea()
    {
        pGrid.reset();
        pGrid = std::make_unique<CGridArea>("OSUSE", search_bitmap::Grid(40, 40, 1));
        pUser = Enter("user", CPoint(200, 200));
        pTarget = Enter("target", CPoint(248, 200));
        CResRef name;
        name = kItem;
        pUser->GetEquipment().m_items[kSlot] = new CItem(name, 1, 0, 0, 0, 0);
        pGrid->m_area.UpdateObjectLists();
        pUser->SetFacing(pUser->GetDirectionTo(pTarget->GetPosition()));
        CObjectSpecifier target = CObjectSpecifier::EmptySpecifier();
        target.SetInstance(pTarget->GetId());
        action.SetTarget(target);
        pUser->SetCurrentAction(action);
    }
    CGameSprite* Enter(const char* pszName, CPoint pt)
    {
        const std::vector<uint8_t> bytes = cre_writer::Write(cre_writer::Creature());
        auto* p = new CGameSprite(bytes.data(), uint32_t(bytes.size()), pszName);
        p->AddToArea(&pGrid->m_area, pt, 0, CGameArea::kListFront);
        return pGrid->m_area.AdoptActor(p);
    }
    std::unique_ptr<CGridArea> pGrid;
    CGameSprite* pUser = nullptr;
    CGameSprite* pTarget = nullptr;
    CScriptAction action;
};

CUseStage& Stage()
{
    static CUseStage* s_pStage = new CUseStage;  // kept as the application is
    return *s_pStage;
}

template <bool bAction>
void RunUses(benchmark::State& state)
{
    if (!bench::StartApplication(AddItem)) {
        state.SkipWithError("no installation");
        return;
    }
    CUseStage& stage = Stage();
    CObjectMessageHandler& handler = g_pOstrelMesoth->GetObjectMessageHandler();
    for (auto _ : state) {
        CGameSprite& user = *stage.pUser;
        const CItem& item = *user.GetEquipment().m_items[kSlot];
        for (int n = 0; n < kUses; n++) {
            if constexpr (bAction) {
                // The action stays current: each call is its first step.
                user.SetCastingTimer(-1);
                if (user.ExecuteAction() != -1)
                    state.SkipWithError("the use did not go out");
            } else {
                if (user.UseItemAbilityOn(item, 0, stage.pTarget) != -1)
                    state.SkipWithError("the use did not go out");
            }
        }
        state.PauseTiming();
        handler.FlushQueue();
        stage.NewArea();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kUses);
}

void BM_UseItemStep(benchmark::State& state) { RunUses<true>(state); }
BENCHMARK(BM_UseItemStep)->Unit(benchmark::kMillisecond);

void BM_UseItemAbilityOn(benchmark::State& state) { RunUses<false>(state); }
BENCHMARK(BM_UseItemAbilityOn)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv,
                                   {Pair("creature items", "BM_UseItemStep", "BM_UseItemAbilityOn", 1.5)});
}
