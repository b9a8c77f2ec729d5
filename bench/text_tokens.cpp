// The text tokens a dialog sets before it starts, for a speaker with six
// party members and a "TOKENTXT" of 40 rows: the world screen's
// SetTextTokens, beside the same tokens set to the same texts with
// CTlkTable::SetToken alone. 100 settings a round.
// Target: ratio at most 1.3.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "area/GameArea.h"
#include "bench/bench_application.h"
#include "bench/bench_verdict.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "game/VisGame.h"
#include "resource/TlkTable.h"
#include "screens/world/ScreenWorld.h"

namespace {

constexpr int kRows = 40;
constexpr int kSettings = 100;
constexpr const char* kTokens[] = {"GABBER",     "PLAYER1",  "PLAYER2", "PLAYER3",       "PLAYER4",  "PLAYER5",
                                   "PLAYER6",    "RACE",     "SIRMAAM", "GIRLBOY",       "BROTHERSISTER",
                                   "LADYLORD",   "MALEFEMALE", "HESHE", "HISHER",        "HIMHER",   "MANWOMAN",
                                   "SONDAUGHTER", "DAYNIGHT", "DAYNIGHTALL"};

void AddTokenTable()
{
    std::string text = "2DA V1.0\n****\n   TOKEN ACTIVE STAT VALUE CMP YES NO\n";
    for (int n = 0; n < kRows; n++) {
        char szRow[96];
        std::snprintf(szRow, sizeof szRow, "%d OSTTOK%02d 0 36 %d %d above%d below%d\n", n, n, n % 20, n % 2, n, n);
        text += szRow;
    }
    if (FILE* pFile = std::fopen("override/TOKENTXT.2da", "wb")) {
        std::fwrite(text.data(), 1, text.size(), pFile);
        std::fclose(pFile);
    }
}

struct CParty {
    CParty()
    {
        CVisGame* pGame = g_pOstrelMesoth->GetObjectGame();
        auto* pArea = new CGameArea(0);  // the game owns it
        pGame->SetArea(0, pArea);
        pGame->SetVisibleArea(0);
        const std::vector<uint8_t> bytes = cre_writer::Write(cre_writer::Creature{});
        for (int n = 0; n < 6; n++) {
            auto* pMember = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "OSTMEMBER");
            pGame->AddCharacterToParty(pMember->GetId(), n);
            pMember->AddToArea(pArea, CPoint(200 + 30 * n, 200), 0, CGameArea::kListFront);
            if (n == 0)
                pSpeaker = pMember;
        }
        pArea->UpdateObjectLists();
        pGame->SetGameLoaded(1);
        pGame->SetNoGameOver(true);
        // The texts the tokens take, read once for the plain side.
        CScreenWorld* pWorld = g_pOstrelMesoth->GetWorldScreen();
        pWorld->SetTextTokens(pSpeaker);
        CTlkTable& tlk = g_pOstrelMesoth->GetTlkTable();
        auto value = [&tlk](const std::string& strName) {
            CString strText = CString("<") + strName.c_str() + ">";
            tlk.ReplaceTokens(strText, TLK_FLAG_TOKENS);
            return strText;
        };
        for (const char* pszToken : kTokens)
            values.emplace_back(pszToken, value(pszToken));
        for (int n = 0; n < kRows; n++) {
            char szName[16];
            std::snprintf(szName, sizeof szName, "OSTTOK%02d", n);
            values.emplace_back(szName, value(szName));
        }
        bReady = pSpeaker != nullptr && values.back().second.GetLength() > 0;
    }
    CGameSprite* pSpeaker = nullptr;
    std::vector<std::pair<std::string, CString>> values;
    bool bReady = false;
};

CParty* Party(benchmark::State& state)
{
    if (!bench::StartApplication(&AddTokenTable)) {
        state.SkipWithError("no application");
        return nullptr;
    }
    static CParty* s_pParty = new CParty;
    if (!s_pParty->bReady) {
        state.SkipWithError("the token table did not load");
        return nullptr;
    }
    return s_pParty;
}

void BM_SetTextTokens(benchmark::State& state)
{
    CParty* pParty = Party(state);
    if (pParty == nullptr)
        return;
    CScreenWorld* pWorld = g_pOstrelMesoth->GetWorldScreen();
    for (auto _ : state) {
        for (int n = 0; n < kSettings; n++)
            pWorld->SetTextTokens(pParty->pSpeaker);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSettings);
}

void BM_SetTokensAlone(benchmark::State& state)
{
    CParty* pParty = Party(state);
    if (pParty == nullptr)
        return;
    CTlkTable& tlk = g_pOstrelMesoth->GetTlkTable();
    for (auto _ : state) {
        for (int n = 0; n < kSettings; n++) {
            for (const auto& [name, value] : pParty->values)
                tlk.SetToken(name.c_str(), value);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSettings);
}

BENCHMARK(BM_SetTextTokens)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetTokensAlone)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv,
                                   {Pair("100 text-token settings, six members and 40 table rows",
                                         "BM_SetTextTokens", "BM_SetTokensAlone", 1.3)});
}
