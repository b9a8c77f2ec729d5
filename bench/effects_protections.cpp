// One effect pass of a creature that holds the fifteen spell protections
// and the effects keyed to a kind of creature, beside a plain loop that
// empties the same lists and fills them from a table of the same entries.
// Target: the pass at most 1.5 times the plain fill, both measured in this
// run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/bench_application.h"
#include "bench/bench_verdict.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "effects/GameEffect.h"
#include "effects/GameEffectList.h"

namespace {

struct CEntry {
    uint16_t nOpcode;
    uint32_t nParam1, nParam2;
};
constexpr CEntry kEntries[] = {
    {197, 0, 5},  {198, 0, 25}, {199, 3, 0},  {200, 5, 3},  {201, 5, 4},  {202, 0, 2},  {203, 0, 5},
    {204, 0, 2},  {205, 0, 5},  {206, 0, 0},  {207, 0, 0},  {223, 4, 2},  {226, 4, 5},  {227, 4, 2},
    {228, 4, 5},  {178, 1, 3},  {179, 1, 3},  {219, 1, 3},  {180, 0, 0},  {181, 12, 0},
};

CGameSprite* NewCreature()
{
    cre_writer::Creature c;
    c.levels[0] = 6;
    const std::vector<uint8_t> record = cre_writer::Write(c);
    auto* p = new CGameSprite(record.data(), uint32_t(record.size()), "bench");
    for (const CEntry& e : kEntries) {
        CItemEffectRecord r;
        InitItemEffect(r, e.nOpcode);
        r.m_nTiming = 9;
        r.m_nParam1 = e.nParam1, r.m_nParam2 = e.nParam2;
        p->GetTimedEffectList().AddEffect(CGameEffect::DecodeEffect(r, CPoint(-1, -1), -1, CPoint(-1, -1), -1));
    }
    p->SetEvaluateEffects(true);
    p->ProcessEffectList();
    return p;
}

CGameSprite* Creature()
{
    static CGameSprite* s_pCreature = NewCreature();
    return s_pCreature;
}

void EnginePass(benchmark::State& state)
{
    if (!bench::StartApplication()) {
        state.SkipWithError("cannot start the application");
        return;
    }
    CGameSprite* p = Creature();
    for (auto _ : state) {
        p->SetEvaluateEffects(true);
        p->ProcessEffectList();
        benchmark::DoNotOptimize(p->GetDerivedStats().m_values197.data());
    }
    if (p->GetDerivedStats().m_pairs228.size() != 1)
        state.SkipWithError("the protections were not entered");
}
BENCHMARK(EnginePass);

void PlainFill(benchmark::State& state)
{
    if (!bench::StartApplication()) {
        state.SkipWithError("cannot start the application");
        return;
    }
    CDerivedStats& s = Creature()->GetDerivedStats();
    for (auto _ : state) {
        s.m_values197.clear(), s.m_effects198.clear(), s.m_values202.clear(), s.m_values203.clear();
        s.m_values204.clear(), s.m_values205.clear(), s.m_resRefs206.clear(), s.m_resRefs207.clear();
        s.m_pairs223.clear(), s.m_pairs226.clear(), s.m_pairs227.clear(), s.m_pairs228.clear();
        s.m_toHitBonuses.clear(), s.m_damageBonuses.clear(), s.m_saveBonuses.clear();
        s.m_itemRestrictions1.clear(), s.m_itemRestrictions2.clear();
        for (const CEntry& e : kEntries) {
            switch (e.nOpcode) {
            case 197: s.m_values197.push_back(e.nParam2); break;
            case 198: {
                CItemEffectRecord r;
                InitItemEffect(r, uint16_t(e.nParam2));
                CGameEffect* pPattern = CGameEffect::DecodeEffect(r, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
                pPattern->SetMatchOpcodeOnly();
                s.m_effects198.emplace_back(pPattern);
                break;
            }
            case 199: s.m_spellLevelB[e.nParam1] = 1; break;
            case 200: s.m_spellLevelC[e.nParam2] = {1, e.nParam1}; break;
            case 201: s.m_spellLevelD[e.nParam2] = {1, e.nParam1}; break;
            case 202: s.m_values202.push_back(e.nParam2); break;
            case 203: s.m_values203.push_back(e.nParam2); break;
            case 204: s.m_values204.push_back(e.nParam2); break;
            case 205: s.m_values205.push_back(e.nParam2); break;
            case 206: s.m_resRefs206.push_back({CResRef(), uint32_t(-1)}); break;
            case 207: s.m_resRefs207.push_back({CResRef(), uint32_t(-1)}); break;
            case 223: s.m_pairs223.push_back({e.nParam2, e.nParam1}); break;
            case 226: s.m_pairs226.push_back({e.nParam2, e.nParam1}); break;
            case 227: s.m_pairs227.push_back({e.nParam2, e.nParam1}); break;
            case 228: s.m_pairs228.push_back({e.nParam2, e.nParam1}); break;
            case 178: case 179: case 219: {
                CSelectiveBonus bonus;
                bonus.m_type = CObjectSpecifier(0, uint8_t(e.nParam1), 0, 0, 0, 0, 0, -1);
                (e.nOpcode == 178 ? s.m_toHitBonuses : e.nOpcode == 179 ? s.m_damageBonuses : s.m_saveBonuses)
                    .push_back(bonus);
                break;
            }
            case 180: s.m_itemRestrictions1.emplace_back(); break;
            default: s.m_itemRestrictions2.emplace_back(); break;
            }
        }
        benchmark::DoNotOptimize(s.m_values197.data());
    }
}
BENCHMARK(PlainFill);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv,
                                   {Pair("one effect pass of the protections and kind-keyed entries beside a plain fill",
                                         "EnginePass", "PlainFill", 1.5)});
}
