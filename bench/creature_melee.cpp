// One AI step of a melee of six against six: each of twelve creatures,
// built from records and standing face to face in two lines, carries out its
// attack action (3) on the one before it, at two attacks a round by the
// round's timing bitmap, with a sword that rolls its dice. In a step some
// swing, hit or miss with the rolls and their feedback lines, and post the
// damage and the triggers; the handler then runs the messages, so the
// damage reaches its target as in the game. The hit points are topped up
// before each step so that nobody dies and every step of every round counts.
// Target: at most 1 ms a step, 3% of the 33 ms frame.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_application.h"
#include "bench/bench_grid_area.h"
#include "bench/bench_verdict.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "creature/cre_writer.h"
#include "creature/attack_timing.h"
#include "creature/itm_writer.h"
#include "messages/ObjectMessageHandler.h"

namespace {

constexpr int kPerSide = 6;
constexpr int kWeaponSlot = 35;
constexpr int16_t kHitPoints = 30000;
constexpr const char* kWeapon = "OSBLADE";

void WriteOverride(const std::string& name, const std::string& text)
{
    std::ofstream("override/" + name, std::ios::binary).write(text.data(), std::streamsize(text.size()));
}

void AddFiles()
{
    for (const auto& [name, bmp] : attack_timing::Bitmaps())
        WriteOverride(name, std::string(bmp.begin(), bmp.end()));
    itm_writer::Item item;
    item.category = 20;
    itm_writer::Ability ability;
    ability.range = 1, ability.speed = 3;
    ability.diceCount = 1, ability.diceSides = 8, ability.damageBonus = 1;
    item.abilities.push_back(ability);
    const itm_writer::Bytes bytes = itm_writer::Write(item);
    WriteOverride(std::string(kWeapon) + ".itm", std::string(bytes.begin(), bytes.end()));
}

struct CMeleeStage {
    CMeleeStage() : grid("OSMELEE", search_bitmap::Grid(40, 40, 1))
    {
        for (int n = 0; n < 2 * kPerSide; n++) {
            const bool bLeft = n < kPerSide;
            cre_writer::Creature c;
            c.enemyAlly = bLeft ? 2 : 255;
            c.hitPoints = kHitPoints;
            c.maxHitPoints = uint16_t(kHitPoints);
            const std::vector<uint8_t> bytes = cre_writer::Write(c);
            auto* p = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "fighter");
            const int32_t nRow = n % kPerSide;
            p->AddToArea(&grid.m_area, CPoint(bLeft ? 200 : 216, 60 + 36 * nRow), 0, CGameArea::kListFront);
            grid.m_area.AdoptActor(p);
            grid.m_area.GetVisibility().AddViewer(p->GetPosition(), p->GetId(), p->GetVisibleTerrainTable(), 14, 0);
            CResRef name;
            name = kWeapon;
            p->GetEquipment().m_items[kWeaponSlot] = new CItem(name, 1, 0, 0, 0, 0);
            p->GetEquipment().m_selectedWeapon = kWeaponSlot;
            p->GetEquipment().m_selectedWeaponAbility = 0;
            p->GetActiveStats().m_numberOfAttacks = 2;
            fighters.push_back(p);
        }
        grid.m_area.UpdateObjectLists();
        for (int n = 0; n < 2 * kPerSide; n++) {
            CGameSprite& target = *fighters[size_t((n + kPerSide) % (2 * kPerSide))];
            CScriptAction attack;
            attack.SetActionId(3);
            attack.SetDest(-1, -1);
            CObjectSpecifier specifier = target.GetAIType();
            specifier.SetInstance(target.GetId());
            attack.SetTarget(specifier);
            fighters[size_t(n)]->SetCurrentAction(attack);
        }
    }
    CGridArea grid;
    std::vector<CGameSprite*> fighters;
};

CMeleeStage& Stage()
{
    static CMeleeStage* s_pStage = new CMeleeStage;  // kept as the application is
    return *s_pStage;
}

void BM_MeleeStep(benchmark::State& state)
{
    if (!bench::StartApplication(AddFiles)) {
        state.SkipWithError("no installation");
        return;
    }
    CMeleeStage& stage = Stage();
    CObjectMessageHandler& handler = g_pOstrelMesoth->GetObjectMessageHandler();
    int64_t nAttacking = 0, nDamage = 0;
    for (auto _ : state) {
        for (CGameSprite* p : stage.fighters) {
            nDamage += kHitPoints - p->GetBaseStats().m_hitPoints;
            p->GetBaseStats().m_hitPoints = kHitPoints;
            p->StepCurrentAction(false);
            nAttacking += p->GetCurrentAction().GetActionId() == 3 ? 1 : 0;
        }
        handler.Update();
    }
    if (nAttacking != int64_t(state.iterations()) * 2 * kPerSide)
        state.SkipWithError("an attack ended");
    else if (state.iterations() >= 500 && nDamage == 0)
        state.SkipWithError("no damage was done");  // five rounds without a hit
    state.counters["damage/step"] = double(nDamage) / double(state.iterations());
}
BENCHMARK(BM_MeleeStep)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Budget;
    return bench_verdict::RunPairs(argc, argv, {Budget("creature melee step", "BM_MeleeStep", 0.001)});
}
