// The test of whether a spell's twelve effects take hold of a creature that
// carries eight entries in every protection and immunity list (and every
// spell level but the spell's own covered), beside a plain loop that reads
// the same record fields and walks the same lists with the same
// comparisons. No entry matches, so both sides walk every list; each
// effect then fails its saving throw and takes hold. The effects wait for
// a delayed start, so neither side runs the taking-hold slots. Target: the
// engine at most 2 times the plain loop, both measured in this run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/bench_application.h"
#include "bench/bench_verdict.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "effects/GameEffect.h"
#include "game/ObjectTable.h"

namespace {

constexpr int kSpellEffects = 12;
constexpr int kEntries = 8;
constexpr uint32_t kPower = 3, kSchool = 2, kSecondary = 5, kProjectile = 5;
constexpr uint16_t kDelayed = 3;

CGameSprite* NewCreature()
{
    cre_writer::Creature c;
    c.levels[0] = 6;
    const std::vector<uint8_t> record = cre_writer::Write(c);
    auto* p = new CGameSprite(record.data(), uint32_t(record.size()), "bench");
    p->ProcessEffectList();
    return p;
}

CGameEffect* Pattern(uint16_t nOpcode, uint32_t nParam2)
{
    CItemEffectRecord record;
    InitItemEffect(record, nOpcode);
    record.m_nParam2 = nParam2;
    return CGameEffect::DecodeEffect(record, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
}

// Every list holds eight entries that match no effect of the spell.
void FillLists(CDerivedStats& s)
{
    for (uint32_t i = 0; i < uint32_t(kEntries); i++) {
        const uint32_t v = 100 + i;
        s.m_values197.push_back(v), s.m_values202.push_back(v), s.m_values203.push_back(v);
        s.m_values204.push_back(v), s.m_values205.push_back(v);
        s.m_pairs223.push_back({v, 1}), s.m_pairs226.push_back({v, 1});
        s.m_pairs227.push_back({v, 1}), s.m_pairs228.push_back({v, 1});
        CResRef name;
        name = CString("OSNOT") + CString(char('A' + i));
        s.m_resRefs206.push_back({name, 1}), s.m_resRefs207.push_back({name, 0});
        CGameEffect* pTurn = Pattern(uint16_t(200 + i), 0);
        pTurn->SetMatchOpcodeOnly();
        s.m_effects198.emplace_back(pTurn);
        CGameEffect* pImmune = Pattern(uint16_t(220 + i), 0);
        pImmune->SetMatchOpcodeOnly();
        s.m_effectImmunities.emplace_back(pImmune);
        CSelectiveBonus bonus;
        bonus.m_type = CObjectSpecifier(0, 0, uint8_t(50 + i), 0, 0, 0, 0, -1);
        bonus.m_nValue = 1;
        s.m_saveBonuses.push_back(bonus);
    }
    for (int n = 0; n < CDerivedStats::kSpellLevels; n++) {
        if (uint32_t(n) == kPower)
            continue;
        s.m_spellLevelA[n] = s.m_spellLevelB[n] = 1;
        s.m_spellLevelC[n] = s.m_spellLevelD[n] = s.m_spellLevelE[n] = {1, 1};
    }
    s.m_saveVsSpell = 10;
}

struct CBenchSetup {
    CGameSprite* pTarget = nullptr;
    CGameSprite* pSource = nullptr;
    std::vector<std::unique_ptr<CGameEffect>> spell;
};

CBenchSetup& Setup()
{
    static CBenchSetup s_setup;
    if (s_setup.pTarget != nullptr)
        return s_setup;
    s_setup.pTarget = NewCreature();
    s_setup.pSource = NewCreature();
    FillLists(s_setup.pTarget->GetActiveStats());
    for (int i = 0; i < kSpellEffects; i++) {
        CItemEffectRecord record;
        InitItemEffect(record, uint16_t(i == 0 ? 0 : 20 + i));
        record.m_nPower = uint8_t(kPower);
        record.m_nTiming = kDelayed;
        record.m_nSaveType = 1;
        CGameEffect* p =
            CGameEffect::DecodeEffect(record, CPoint(-1, -1), s_setup.pSource->GetId(), CPoint(-1, -1), -1);
        CEffectRecord& r = p->GetRecord();
        r.m_nSchool = kSchool, r.m_nSecondaryType = kSecondary, r.m_nProjectileType = kProjectile;
        r.m_nParentResType = 1;
        std::memcpy(r.m_parentResRef, "OSPELL1\0", 8);
        s_setup.spell.emplace_back(p);
    }
    return s_setup;
}

// The same tests written as plain loops over the record and the lists.
bool PatternMatches(const CEffectCopyList& list, const CGameEffect& e)
{
    for (const CEffectCopy& copy : list) {
        const CGameEffect* p = copy.get();
        if (*p == e || (p->GetOpcode() == e.GetOpcode() && p->m_bMatchOpcode))
            return true;
    }
    return false;
}

template <class T, class F>
bool AnyEntry(const std::vector<T>& list, F&& f)
{
    for (const T& t : list)
        if (f(t))
            return true;
    return false;
}

bool PlainTakes(const CGameEffect& e, const CGameSprite& target, uint8_t* rolls)
{
    const CEffectRecord& r = e.GetRecord();
    const CDerivedStats& s = target.GetActiveStats();
    if (rolls[6] > r.m_nProbUpper || rolls[6] < r.m_nProbLower)
        return false;
    const uint32_t nLevel = r.m_nPower & 0xFF;
    const bool bLevel = nLevel < 10;
    CResRef parent;
    parent.CopyResRef(reinterpret_cast<const uint8_t*>(r.m_parentResRef));
    auto eq = [](uint32_t v) { return [v](uint32_t x) { return x == v; }; };
    auto first = [](uint32_t v) { return [v](const CValuePair& p) { return p.m_nFirst == v; }; };
    auto named = [&parent](const CResRefValue& x) { return x.m_resRef == parent; };
    if (e.GetSourceId() != target.GetId() && r.m_nSecondaryType != 4) {
        if (AnyEntry(s.m_values197, eq(r.m_nProjectileType)) || PatternMatches(s.m_effects198, e) ||
            (bLevel && s.m_spellLevelB[nLevel] != 0) || (bLevel && s.m_spellLevelC[nLevel].m_nFirst != 0) ||
            AnyEntry(s.m_values202, eq(r.m_nSchool)) || AnyEntry(s.m_values203, eq(r.m_nSecondaryType)) ||
            AnyEntry(s.m_resRefs207, named) || AnyEntry(s.m_pairs227, first(r.m_nSchool)) ||
            AnyEntry(s.m_pairs228, first(r.m_nSecondaryType)) || (bLevel && s.m_spellLevelE[nLevel].m_nFirst != 0) ||
            (bLevel && s.m_spellLevelD[nLevel].m_nFirst != 0) || AnyEntry(s.m_values204, eq(r.m_nSchool)) ||
            AnyEntry(s.m_values205, eq(r.m_nSecondaryType)) || AnyEntry(s.m_pairs223, first(r.m_nSchool)))
            return false;
    }
    if (AnyEntry(s.m_pairs226, first(r.m_nSecondaryType)) || (bLevel && s.m_spellLevelA[nLevel] != 0) ||
        AnyEntry(s.m_resRefs206, named))
        return false;
    if (s.GetStat(83) > 0 && e.GetOpcode() == 13)
        return false;
    if (PatternMatches(s.m_effectImmunities, e))
        return false;
    const uint32_t nHighest = uint8_t(s.GetHighestLevel(target.GetAIType().GetClass()));
    if ((r.m_nMaxLevel != 0 && nHighest > r.m_nMaxLevel) || nHighest < r.m_nMinLevel)
        return false;
    if (s.m_resistMagic > (rolls[5] & 0x7F) && (r.m_nFlags & 3) == 1)
        return false;
    int32_t nRoll = rolls[4] & 0x7F;
    const int32_t nNeeded = s.m_saveVsSpell;
    nRoll += r.m_nSaveBonus;
    CGameObject* pSource = nullptr;
    if (CObjectTable::GetObject(e.GetSourceId(), pSource) == 0 && pSource != nullptr)
        nRoll += CDerivedStats::GetSelectiveBonus(s.m_saveBonuses, pSource->GetAIType());
    return nRoll < nNeeded;
}

template <class F>
void RunSpell(benchmark::State& state, F&& takes)
{
    if (!bench::StartApplication()) {
        state.SkipWithError("cannot start the application");
        return;
    }
    CBenchSetup& setup = Setup();
    int nTaken = 0;
    for (auto _ : state) {
        uint8_t rolls[7] = {20, 20, 20, 20, 1, 99, 50};
        for (const std::unique_ptr<CGameEffect>& p : setup.spell)
            nTaken += takes(*p, *setup.pTarget, rolls) ? 1 : 0;
        benchmark::DoNotOptimize(nTaken);
    }
    if (nTaken != int(state.iterations()) * kSpellEffects || !setup.pTarget->GetRepelledEffectQueue().empty())
        state.SkipWithError("an effect did not take hold");
}

void EngineSpellTest(benchmark::State& state)
{
    RunSpell(state, [](CGameEffect& e, CGameSprite& t, uint8_t* r) {
        return e.CheckSaveAndResistance(t, r, r + 1, r + 2, r + 3, r + 4, r + 5, r + 6);
    });
}
BENCHMARK(EngineSpellTest);

void PlainSpellTest(benchmark::State& state)
{
    RunSpell(state, [](CGameEffect& e, CGameSprite& t, uint8_t* r) { return PlainTakes(e, t, r); });
}
BENCHMARK(PlainSpellTest);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv,
                                   {Pair("a spell's effects tested against full protection lists beside a plain loop",
                                         "EngineSpellTest", "PlainSpellTest", 2.0)});
}
