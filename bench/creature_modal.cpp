// The modal beat of a party searching for traps: six party members, each on
// its beat, among 200 objects within their reach: 100 other creatures (half
// of them enemies, who get the two illusion-stripping effects from every
// searcher), 40 trapped doors, 30 trapped regions and 30 trapped chests,
// a third of each already found (outlined again) and the rest beyond the
// searchers' skill. Each searcher also looks for secret doors, as party
// members do on every beat. One round is the six beats; the messages they
// post are dropped after the round, outside the timing. Budget: the six
// beats in at most 1 ms (3% of the 33 ms frame). Verdict last.

#include <benchmark/benchmark.h>

#include "bench/bench_application.h"
#include "bench/bench_grid_area.h"
#include "bench/bench_verdict.h"

#include <chrono>
#include <cmath>
#include <vector>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "area/search_bitmap.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "game/VisGame.h"
#include "messages/ObjectMessageHandler.h"

namespace {

constexpr int kPartyMembers = 6;
constexpr int kCreatures = 100, kDoors = 40, kRegions = 30, kChests = 30;
static_assert(kCreatures + kDoors + kRegions + kChests == 200, "200 objects besides the party");
constexpr int kRounds = 200;
constexpr double kBudgetMs = 1.0;
const CPoint kCentre(320, 240);

// The n-th of count points on a ring of that radius around the centre, y
// flattened as the view flattens distances.
CPoint OnRing(int n, int nCount, int nRadius)
{
    const double a = 6.283185307179586 * n / nCount;
    return CPoint(kCentre.x + int32_t(nRadius * std::cos(a)), kCentre.y + int32_t(nRadius * 0.75 * std::sin(a)));
}

area_writer::Area TrappedObjects()
{
    using area_writer::Rec;
    area_writer::Area a;
    for (int n = 0; n < kDoors; n++) {
        const CPoint at = OnRing(n, kDoors, 150);
        a.records[area_writer::kPoints].push_back(Rec(4).Pt(0, uint16_t(at.x), uint16_t(at.y)).b);
        a.records[area_writer::kDoors].push_back(Rec(256)
                                                     .Name(0, "OSTRAPDOOR")
                                                     .U32(0x28, 0x8 | (n % 2 == 0 ? 0x80 : 0))
                                                     .Range(0x34, uint32_t(n), 1)
                                                     .U16(0x6E, 100)
                                                     .U16(0x72, 1)
                                                     .U16(0x74, n % 3 == 0 ? 1 : 0)
                                                     .b);
    }
    for (int n = 0; n < kRegions; n++) {
        const CPoint at = OnRing(n, kRegions, 120);
        a.records[area_writer::kRegions].push_back(Rec(192)
                                                       .Name(0, "OSSNARE")
                                                       .Pt(0x22, uint16_t(at.x), uint16_t(at.y))
                                                       .Pt(0x26, uint16_t(at.x + 20), uint16_t(at.y + 20))
                                                       .U32(0x34, 0x8)
                                                       .U16(0x64, 100)
                                                       .U16(0x68, 1)
                                                       .U16(0x6A, n % 3 == 0 ? 1 : 0)
                                                       .b);
    }
    for (int n = 0; n < kChests; n++) {
        const CPoint at = OnRing(n, kChests, 90);
        a.records[area_writer::kContainers].push_back(Rec(192)
                                                          .Name(0, "OSCOFFER")
                                                          .Pt(0x20, uint16_t(at.x), uint16_t(at.y))
                                                          .U16(0x24, 1)
                                                          .U16(0x2C, 100)
                                                          .U16(0x30, 1)
                                                          .U16(0x32, n % 3 == 0 ? 1 : 0)
                                                          .b);
    }
    return a;
}

struct CSearchParty {
    CSearchParty() : grid("OSMODAL", search_bitmap::Grid(40, 40, 1), TrappedObjects())
    {
        CVisGame* pGame = g_pOstrelMesoth->GetObjectGame();
        pGame->SetArea(0, &grid.m_area);
        for (int n = 0; n < kPartyMembers + kCreatures; n++) {
            cre_writer::Creature rec;
            const bool bMember = n < kPartyMembers;
            rec.enemyAlly = bMember ? 2 : n % 2 == 0 ? 255 : 4;
            std::vector<uint8_t> bytes = cre_writer::Write(rec);
            auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "modal");
            const CPoint at = bMember ? OnRing(n, kPartyMembers, 20) : OnRing(n, kCreatures, 60 + 4 * (n % 30));
            pSprite->AddToArea(&grid.m_area, at, 0, CGameArea::kListFront);
            CGameSprite* pAdopted = grid.m_area.AdoptActor(pSprite);
            if (bMember) {
                pGame->AddCharacterToParty(pAdopted->GetId(), -1);
                pAdopted->SetModalState(CGameSprite::kModalSearching);
                pAdopted->GetActiveStats().m_traps = 60;
                pAdopted->GetActiveStats().m_detectIllusion = 50;
                members.push_back(pAdopted);
            }
        }
        grid.m_area.UpdateObjectLists();
    }
    CGridArea grid;
    std::vector<CGameSprite*> members;
};

CSearchParty& Party()
{
    static CSearchParty* s_pParty = new CSearchParty;  // kept as the application is
    return *s_pParty;
}

void BM_TrapDetectionBeats(benchmark::State& state)
{
    if (!bench::StartApplication()) {
        state.SkipWithError("no installation");
        return;
    }
    CSearchParty& party = Party();
    CObjectMessageHandler& handler = g_pOstrelMesoth->GetObjectMessageHandler();
    handler.FlushQueue();
    using Clock = std::chrono::steady_clock;
    double dSum = 0;
    int nRounds = 0;
    int64_t nPosted = 0;
    for (auto _ : state) {
        for (int r = 0; r < kRounds; r++) {
            for (CGameSprite* p : party.members)
                p->SetAIClock(uint32_t(p->GetId()) % 100 + 100 * uint32_t(r + 1));
            const auto t0 = Clock::now();
            for (CGameSprite* p : party.members)
                p->UpdateModalState();
            dSum += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            nRounds++;
            nPosted += handler.GetQueuedCount();
            handler.FlushQueue();
        }
    }
    // Every member strips the illusions of 50 enemies: two effects each.
    if (nPosted < int64_t(nRounds) * kPartyMembers * 2 * (kCreatures / 2))
        state.SkipWithError("the searchers reached fewer objects than placed");
    state.counters["mean_ms"] = nRounds > 0 ? dSum / nRounds : 0;
}

BENCHMARK(BM_TrapDetectionBeats)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    return bench_verdict::RunPairs(
        argc, argv,
        {bench_verdict::Budget("six trap-detection beats among 200 objects (ms)", "BM_TrapDetectionBeats@mean_ms",
                               kBudgetMs)});
}
