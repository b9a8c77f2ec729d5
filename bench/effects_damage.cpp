// One round of blows: 100 damage effects, one on each of 100 creatures in
// an area, each added through the creature's own intake and applied at
// once while the world clock runs, as a melee round delivers them. Detailed
// damage texts are on (every blow posts its line, filled with the names of
// striker and struck) and the hit sound plays on the mixer over OpenAL's
// null output; the messages the blows post are run, as the frame's
// dispatch runs them. Budget: 3 ms, 9% of the 33 ms frame. Verdict last.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_application.h"
#include "bench/bench_grid_area.h"
#include "bench/bench_verdict.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "effects/GameEffectClasses.h"
#include "game/VisGame.h"
#include "sound/SoundMixer.h"
#include "tests/resource/tlk_writer.h"
#include "tests/sound/SoundTestFiles.h"

namespace {

constexpr int kStruck = 100;
constexpr uint32_t kSlashing = 0x1000000;
constexpr uint32_t kStrikerName = 9202, kStruckName = 9201, kEffectLine = 9100;
constexpr int16_t kHitPoints = 30000;

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The damage lines, the names and the slashing hit sound in the
// installation (the working folder).
void AddDamageFiles()
{
    std::vector<tlk_writer::Entry> strings(kEffectLine + 200, tlk_writer::Entry(1, "No text"));
    strings[3805] = tlk_writer::Entry(5, "<DAMAGER> struck <DAMAGEE> for <AMOUNT>");
    strings[kEffectLine] = tlk_writer::Entry(1, "Wounded");
    strings[kStruckName] = tlk_writer::Entry(1, "Tessaly");
    strings[kStrikerName] = tlk_writer::Entry(1, "Brannoc");
    WriteBytes("dialog.tlk", tlk_writer::MakeTalkFile(strings));
    std::filesystem::create_directories("override");
    std::ofstream("override/EFFTEXT.2da") << "2DA V1.0\n-1\n   STRREF\n12 " << kEffectLine << "\n";
    WriteBytes("override/HIT_02A.wav", soundtest::RiffMono16(std::vector<int16_t>(11025 / 10, 0x400), 11025));
}

struct CBattlefield {
    CBattlefield() : grid("OSFIELD", search_bitmap::Grid(64, 64, 1))
    {
        if (CSoundMixer* pMixer = g_pOstrelMesoth->GetSoundMixer(); pMixer != nullptr && !pMixer->IsInitialized())
            pMixer->Initialize(8, 21);
        if (CSoundMixer* pMixer = g_pOstrelMesoth->GetSoundMixer())
            pMixer->SetActiveArea(&grid.m_area);
        CVisGame* pGame = g_pOstrelMesoth->GetObjectGame();
        pGame->GetOptions().m_nEffectTextLevel = 0x2 | 0x8;
        pGame->GetWorldTimer().StartTime();
        pStriker = Place(kStrikerName, CPoint(20, 20));
        for (int i = 0; i < kStruck; i++)
            struck.push_back(Place(kStruckName, CPoint(40 + 16 * (i % 50), 60 + 48 * (i / 50))));
        grid.m_area.UpdateObjectLists();
    }
    CGameSprite* Place(uint32_t nName, const CPoint& pt)
    {
        cre_writer::Creature c;
        c.nameStrRef = nName;
        c.hitPoints = kHitPoints, c.maxHitPoints = uint16_t(kHitPoints);
        c.enemyAlly = 255;
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* p = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "struck");
        p->AddToArea(&grid.m_area, pt, 0, CGameArea::kListFront);
        grid.m_area.AdoptActor(p);
        p->ProcessEffectList();
        return p;
    }
    CGridArea grid;
    CGameSprite* pStriker = nullptr;
    std::vector<CGameSprite*> struck;
};

CBattlefield& Battlefield()
{
    static CBattlefield* s_pField = new CBattlefield;  // kept as the application is
    return *s_pField;
}

void BM_DamageRound(benchmark::State& state)
{
    if (!bench::StartApplication(AddDamageFiles)) {
        state.SkipWithError("no installation");
        return;
    }
    CBattlefield& field = Battlefield();
    CObjectMessageHandler& handler = g_pOstrelMesoth->GetObjectMessageHandler();
    const int32_t nStriker = field.pStriker->GetId();
    int64_t nLost = 0;
    for (auto _ : state) {
        for (CGameSprite* p : field.struck) {
            auto* pBlow = new CGameEffectDamage();
            pBlow->SetParam1(5);
            pBlow->SetParam2(kSlashing);
            pBlow->SetSourceId(nStriker, -1);
            p->AddEffect(pBlow, 1, 1, 1);
            nLost += kHitPoints - p->GetHitPoints();
            p->SetHitPoints(kHitPoints);
        }
        handler.Update();
        // The struck take up their triggers in their next AI step.
        for (CGameSprite* p : field.struck)
            p->ClearTriggers();
    }
    if (nLost != int64_t(5) * kStruck * int64_t(state.iterations()))
        state.SkipWithError("the blows did not all land");
}
BENCHMARK(BM_DamageRound)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench_verdict::RunPairs(argc, argv, {bench_verdict::Budget("a round of 100 blows", "BM_DamageRound", 0.003)});
}
