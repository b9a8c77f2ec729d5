// One tick of a crowded area: 400 creatures, every one due on every tick,
// six of them party members whose sight the others test, standing about
// with the clock running. The tick is what a frame does for them: the
// object messages they posted, then the area's update with each
// creature's AIUpdate. Each round runs 1,000 ticks and takes the mean.
// Budget: mean at most 4 ms (12% of the 33 ms frame). Verdict last.

#include <benchmark/benchmark.h>

#include "bench/bench_application.h"
#include "bench/bench_grid_area.h"
#include "bench/bench_verdict.h"

#include <chrono>
#include <vector>

#include "animation/CreatureAnimation.h"
#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "area/search_bitmap.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "game/VisGame.h"
#include "messages/ObjectMessageHandler.h"

namespace {

constexpr int kCreatures = 400;
constexpr int kPartyMembers = 6;
constexpr int kTicks = 1000;
constexpr double kMeanBudgetMs = 4.0;

// A standing creature of one-cell footprint that draws nothing.
class CStander : public CCreatureAnimation {
public:
    CStander() { m_animationID = 0x6000; }
    uint8_t GetMoveScale() override { return 9; }
    uint8_t GetPersonalSpace() override { return 1; }
    bool Render(CVistaron*, void*, const CRect&, const CPoint&, const CPoint&, uint32_t, uint32_t, const CRect&,
                int32_t, bool, int32_t, uint8_t) override
    {
        return false;
    }
};

struct CCrowd {
    CCrowd() : grid("OSCROWD", search_bitmap::Grid(100, 100, 1))
    {
        CVisGame* pGame = g_pOstrelMesoth->GetObjectGame();
        cre_writer::Creature rec;
        for (int n = 0; n < kCreatures; n++) {
            rec.enemyAlly = n < kPartyMembers ? 2 : n % 3 == 0 ? 255 : 128;
            std::vector<uint8_t> bytes = cre_writer::Write(rec);
            auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "crowd");
            pSprite->GetAnimation().Adopt(new CStander);
            pSprite->SetUpdateMask(0);
            if (n < kPartyMembers)
                pGame->AddCharacterToParty(pSprite->GetId(), -1);
            // The party in the middle, the others on a grid round them.
            const CPoint cell = n < kPartyMembers ? CPoint(48 + 2 * n, 50) : CPoint(2 + 5 * (n % 20), 2 + 5 * (n / 20));
            pSprite->AddToArea(&grid.m_area, CPoint(cell.x * 16 + 8, cell.y * 12 + 6), 0, CGameArea::kListFront);
            creatures.push_back(grid.m_area.AdoptActor(pSprite));
        }
        grid.m_area.UpdateObjectLists();
        pGame->GetWorldTimer().StartTime();
    }
    CGridArea grid;
    std::vector<CGameSprite*> creatures;
};

CCrowd& Crowd()
{
    static CCrowd* s_pCrowd = new CCrowd;  // kept as the application is
    return *s_pCrowd;
}

void BM_CreatureTick(benchmark::State& state)
{
    if (!bench::StartApplication()) {
        state.SkipWithError("no installation");
        return;
    }
    CCrowd& crowd = Crowd();
    CVisGame* pGame = g_pOstrelMesoth->GetObjectGame();
    const CGameSprite* pLast = crowd.creatures.back();
    const std::vector<uint8_t> rolls(pLast->GetRoundRolls(), pLast->GetRoundRolls() + CGameSprite::kRoundRolls);
    using Clock = std::chrono::steady_clock;
    double dSum = 0;
    int nTicks = 0;
    for (auto _ : state) {
        for (int t = 0; t < kTicks; t++) {
            const auto t0 = Clock::now();
            g_pOstrelMesoth->GetObjectMessageHandler().Update();
            crowd.grid.m_area.AIUpdate();
            pGame->GetWorldTimer().SetGameTime(pGame->GetWorldTimer().GetGameTime() + 1);
            dSum += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            nTicks++;
        }
    }
    int nPresent = 0;
    for (CGameSprite* p : crowd.creatures)
        nPresent += p->GetArea() == &crowd.grid.m_area ? 1 : 0;
    if (nPresent != kCreatures)
        state.SkipWithError("a creature left the crowd: the tick measured fewer");
    if (std::vector<uint8_t>(pLast->GetRoundRolls(), pLast->GetRoundRolls() + CGameSprite::kRoundRolls) == rolls)
        state.SkipWithError("the creatures were not updated");
    if (crowd.grid.m_area.m_nNoticedCount == 0)
        state.SkipWithError("nobody was sighted: the tick measured no sight");
    state.counters["mean_ms"] = nTicks > 0 ? dSum / nTicks : 0;
}

BENCHMARK(BM_CreatureTick)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    return bench_verdict::RunPairs(
        argc, argv,
        {bench_verdict::Budget("400 creatures and six viewers: mean tick (ms)", "BM_CreatureTick@mean_ms",
                               kMeanBudgetMs)});
}
