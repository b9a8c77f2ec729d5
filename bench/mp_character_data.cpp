// A party member's full data ('P','u') from its controller applied on a
// client: the creature of 30 items and 40 effects built from the record
// the packet carries, its saved-character entry applied, its derived
// statistics, variables and look taken, and put under the old creature's
// id where the old one stood, beside building the same creature from the
// same record, applying the same entry and placing it in the area (and
// taking it out of the area and the game again, so that the area stays as
// it was). Target: at most 1.5x.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "area/GameArea.h"
#include "area/ostar1_area.h"
#include "bench/bench_application.h"
#include "bench/bench_creature.h"
#include "bench/bench_verdict.h"
#include "creature/GameSprite.h"
#include "creature/SavedEntry.h"
#include "foundation/ByteOrder.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "multiplayer/CharacterPayload.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/MultiplayerSettings.h"
#include "multiplayer/Network.h"

namespace {

constexpr int kApplied = 20;
constexpr int32_t kPartySlot = 1;
const CPoint kWhere(320, 240);

struct CFixture {
    CGameArea* m_pArea = nullptr;
    std::vector<uint8_t> m_datagram;  // 'P','u' as the controller sends it
    std::vector<uint8_t> m_record;
    CSavedCharacterEntry m_entry;
};

// A client (player 102) whose party slot 1 is run by player 103 and stands
// in the fixture area; the datagram is that member's data as its own
// machine would send it.
CFixture* Fixture(benchmark::State& state)
{
    static CFixture s_fixture;
    static bool s_bReady = false;
    if (s_bReady)
        return &s_fixture;
    if (!bench::StartApplication() || g_pOstrelMesoth->GetObjectGame() == nullptr) {
        state.SkipWithError("no application or game");
        return nullptr;
    }
    SDL_LogSetPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_WARN);
    CVisGame& game = *g_pOstrelMesoth->GetObjectGame();
    auto* pArea = new CGameArea(0);
    CResRef name;
    name = "OSTAR1";
    pArea->SetResRef(name);
    const area_writer::Bytes bytes = area_writer::Write(area_fixture::MakeArea());
    if (!pArea->LoadFromData(bytes.data(), uint32_t(bytes.size()))) {
        state.SkipWithError("the fixture area does not load");
        return nullptr;
    }
    game.SetArea(0, pArea);
    static const int32_t kIds[6] = {101, 102, 103, 0, 0, 0};
    CNetwork& network = g_pOstrelMesoth->GetNetwork();
    network.OpenLocalSession(kIds, 0, 1);
    CMultiplayerSettings& settings = game.GetMultiplayerSettings();
    for (int i = 0; i < 6; i++)
        settings.SetListedId(i, kIds[i]);
    s_fixture.m_record = cre_writer::Write(bench::CreatureWithEverySection());
    auto* pMember = new CGameSprite(s_fixture.m_record.data(), uint32_t(s_fixture.m_record.size()), "OSTAR1");
    pMember->SetPersistent(true);
    game.SetPartyOrderId(kPartySlot, pMember->GetId());
    pMember->AddToArea(pArea, kWhere, 0, CGameArea::kListFront);
    CMultiplayerMessages& messages = g_pOstrelMesoth->GetMultiplayerMessages();
    network.GetPacketQueue().Clear();
    messages.SendCharacterData(103, kPartySlot, true);
    if (network.GetPacketQueue().GetSent().empty()) {
        state.SkipWithError("no character data");
        return nullptr;
    }
    s_fixture.m_datagram = {0xFF, 'P', 'u'};
    const std::vector<uint8_t>& payload = network.GetPacketQueue().GetSent().back().m_payload;
    s_fixture.m_datagram.insert(s_fixture.m_datagram.end(), payload.begin(), payload.end());
    CCharacterPayload parts;
    if (!CMultiplayerMessages::ReadCharacterData(payload.data(), payload.size(), parts)) {
        state.SkipWithError("the data does not read back");
        return nullptr;
    }
    memcpy(s_fixture.m_entry.m_bytes, parts.m_pEntry, CSavedCharacterEntry::kSize);
    network.GetPacketQueue().Clear();
    std::vector<uint8_t> block;
    settings.Marshal(block);
    WriteLE32(block.data() + 143 + 4 * kPartySlot, 103);
    settings.Unmarshal(block.data(), uint32_t(block.size()));
    s_fixture.m_pArea = pArea;
    s_bReady = true;
    return &s_fixture;
}

void BM_CharacterDataApplied(benchmark::State& state)
{
    CFixture* pFixture = Fixture(state);
    if (pFixture == nullptr)
        return;
    CMultiplayerMessages& messages = g_pOstrelMesoth->GetMultiplayerMessages();
    CVisGame& game = *g_pOstrelMesoth->GetObjectGame();
    const int32_t nId = game.GetCharacterId(kPartySlot);
    for (auto _ : state) {
        for (int i = 0; i < kApplied; i++)
            if (!messages.DispatchPacket(2, pFixture->m_datagram))
                state.SkipWithError("the data was refused");
        g_pOstrelMesoth->GetNetwork().GetPacketQueue().Clear();
    }
    if (game.GetCharacterId(kPartySlot) != nId)
        state.SkipWithError("the member changed its id");
}

// The peer: the same creature built from the same record, the same entry
// applied, placed where the member stands and taken out again.
void BM_BuildApplyPlace(benchmark::State& state)
{
    CFixture* pFixture = Fixture(state);
    if (pFixture == nullptr)
        return;
    for (auto _ : state) {
        for (int i = 0; i < kApplied; i++) {
            auto* pSprite =
                new CGameSprite(pFixture->m_record.data(), uint32_t(pFixture->m_record.size()), "OSTAR1");
            pSprite->ApplySavedCharacterEntry(pFixture->m_entry, 0, 0);
            pSprite->SetPersistent(true);
            pSprite->AddToArea(pFixture->m_pArea, CPoint(kWhere.x + 32, kWhere.y), 0, CGameArea::kListFront);
            benchmark::DoNotOptimize(pSprite->GetPosition());
            pSprite->RemoveFromArea();
            pSprite->RemoveAndDelete();
        }
        g_pOstrelMesoth->GetNetwork().GetPacketQueue().Clear();
    }
}

BENCHMARK(BM_CharacterDataApplied)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildApplyPlace)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv,
                                   {Pair("a member's full data applied beside building, entering and placing it (1.5)",
                                         "BM_CharacterDataApplied", "BM_BuildApplyPlace", 1.5)});
}
