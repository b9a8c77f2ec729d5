// A creature speaking its selection and order lines: 10,000 calls, events
// 20 and 22 in turn, forced past the frequency options, over a talk table
// whose lines carry short sounds in the installation, the mixer on OpenAL's
// null output. The peer fetches the same lines from the talk table and
// plays them through one sound object directly, as the creature's voice
// does. Target: at most 2x the peer. Verdict last.

#include <benchmark/benchmark.h>

#include "bench/bench_application.h"
#include "bench/bench_grid_area.h"
#include "bench/bench_verdict.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "game/VisGame.h"
#include "resource/TlkTable.h"
#include "sound/SoundMixer.h"
#include "tests/resource/tlk_writer.h"
#include "tests/sound/SoundTestFiles.h"

namespace {

constexpr int kCalls = 10000;
constexpr uint32_t kLines = 30000;  // strref of slot s: kLines + s
constexpr int kFirstSlot = 26, kLastSlot = 38;  // the selection run 26..31, the order run 32..38

std::string SoundName(int nSlot)
{
    char sz[16];
    snprintf(sz, sizeof sz, "OSLN%02d", nSlot);
    return sz;
}

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The lines and their sounds in the installation (the working folder).
void AddVoiceFiles()
{
    std::vector<tlk_writer::Entry> strings(kLines + 100, tlk_writer::Entry(1, "No text"));
    std::filesystem::create_directories("override");
    const std::vector<int16_t> samples(11025 / 5, 0x400);  // 200 ms
    for (int s = kFirstSlot; s <= kLastSlot; s++) {
        strings[kLines + uint32_t(s)] = tlk_writer::Entry(3, "Line " + std::to_string(s), SoundName(s));
        WriteBytes(std::filesystem::path("override") / (SoundName(s) + ".wav"), soundtest::RiffMono16(samples, 11025));
    }
    WriteBytes("dialog.tlk", tlk_writer::MakeTalkFile(strings));
}

struct CSpeaker {
    CSpeaker() : grid("OSVOICE", search_bitmap::Grid(40, 40, 1))
    {
        if (CSoundMixer* pMixer = g_pOstrelMesoth->GetSoundMixer(); pMixer != nullptr && !pMixer->IsInitialized())
            pMixer->Initialize(8, 21);
        if (CSoundMixer* pMixer = g_pOstrelMesoth->GetSoundMixer())
            pMixer->SetActiveArea(&grid.m_area);
        CVisGame* pGame = g_pOstrelMesoth->GetObjectGame();
        CGameOptions& options = pGame->GetOptions();
        options.m_nSelectionSoundsFrequency = 3;
        options.m_nCommandSoundsFrequency = 3;
        options.m_nEffectTextLevel = 0;  // the lines' texts are not shown: both sides only speak
        cre_writer::Creature c;
        c.enemyAlly = 128;
        for (int s = kFirstSlot; s <= kLastSlot; s++)
            c.sounds.emplace_back(uint8_t(s), kLines + uint32_t(s));
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "voice");
        pSprite->AddToArea(&grid.m_area, CPoint(100, 100), 0, CGameArea::kListFront);
        grid.m_area.AdoptActor(pSprite);
        grid.m_area.UpdateObjectLists();
    }
    CGridArea grid;
    CGameSprite* pSprite = nullptr;
};

CSpeaker& Speaker()
{
    static CSpeaker* s_pSpeaker = new CSpeaker;  // kept as the application is
    return *s_pSpeaker;
}

void BM_SoundSetEvents(benchmark::State& state)
{
    if (!bench::StartApplication(AddVoiceFiles)) {
        state.SkipWithError("no installation");
        return;
    }
    CGameSprite* p = Speaker().pSprite;
    for (auto _ : state) {
        for (int i = 0; i < kCalls; i++)
            p->PlaySoundSetEntry(i % 2 == 0 ? 20 : 22, 1, 0, 1);
    }
    if (p->GetLastSpokenSlot() < kFirstSlot)
        state.SkipWithError("no line was spoken");
}

// The same lines in the same order, fetched and played directly.
void BM_TalkTableAndSound(benchmark::State& state)
{
    if (!bench::StartApplication(AddVoiceFiles)) {
        state.SkipWithError("no installation");
        return;
    }
    CSpeaker& speaker = Speaker();
    CTlkTable& tlk = g_pOstrelMesoth->GetTlkTable();
    CSound voice;
    const CPoint& pos = speaker.pSprite->GetPosition();
    int nSelect = 0, nOrder = 0;
    for (auto _ : state) {
        for (int i = 0; i < kCalls; i++) {
            const int nSlot = i % 2 == 0 ? 26 + nSelect++ % 6 : 32 + nOrder++ % 7;
            CTlkString line;
            tlk.Fetch(kLines + uint32_t(nSlot), line);
            if (voice.GetResRef() == line.m_sound.m_resRef && voice.IsSoundPlaying(false) != 0)
                continue;
            voice.Stop();
            voice.SetResRef(line.m_sound.m_resRef);
            voice.SetFireAndForget(1);
            voice.SetChannel(6, &speaker.grid.m_area);
            benchmark::DoNotOptimize(i % 2 == 0 ? voice.Play(false) : voice.PlayAt(pos.x, pos.y, 0, false));
        }
    }
}

BENCHMARK(BM_SoundSetEvents)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TalkTableAndSound)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    setenv("ALSOFT_DRIVERS", "null", 1);
    return bench_verdict::RunPairs(
        argc, argv,
        {bench_verdict::Pair("10,000 sound-set lines of events 20 and 22 beside the talk table and CSound",
                             "BM_SoundSetEvents", "BM_TalkTableAndSound", 2.0)});
}
