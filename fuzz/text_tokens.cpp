// Feeds arbitrary text as the rule tables "TOKENTXT" and "RACETEXT" (split
// at the input's first byte 0x01) and sets the dialog text tokens of the
// world screen for a creature of each gender: no row, cell, number or
// statistic the tables name may read outside what they hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "creature/cre_writer.h"
#include "fuzz/fuzz_game.h"
#include "game/GameRules.h"
#include "resource/2DArray.h"
#include "screens/world/ScreenWorld.h"

namespace {

CResRef Named(const char* psz)
{
    CResRef name;
    name = psz;
    return name;
}

CGameSprite& Speaker(uint8_t nGender)
{
    static CGameSprite* s_apSpeakers[2] = {};
    CGameSprite*& pSpeaker = s_apSpeakers[nGender == 2 ? 1 : 0];
    if (pSpeaker == nullptr) {
        cre_writer::Creature c;
        c.gender = nGender;
        const std::vector<uint8_t> bytes = cre_writer::Write(c);
        pSpeaker = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "OSTMEMBER");  // kept for the run
    }
    return *pSpeaker;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    COstrelMesoth& app = fuzz_game::App();
    // The tables' texts stay while their resources may point at them.
    static std::string s_parts[2];
    s_parts[0].clear();
    s_parts[1].clear();
    size_t nPart = 0;
    for (size_t n = 0; n < nSize; n++) {
        if (pData[n] == 0x01 && nPart == 0)
            nPart = 1;
        else
            s_parts[nPart] += char(pData[n]);
    }
    CGameRules& rules = app.GetObjectGame()->GetRules();
    const char* const kTables[2] = {"TOKENTXT", "RACETEXT"};
    for (int n = 0; n < 2; n++) {
        CRes* pRes = GetResObject(Named(kTables[n]), RES_TYPE_2DA, true);
        pRes->SetData(reinterpret_cast<uint8_t*>(s_parts[n].data()), uint32_t(s_parts[n].size()), -1, true);
        // The rules' own table reads the new text as it reads the file.
        const_cast<C2DArray*>(rules.FindTable(kTables[n]))->Load(Named(kTables[n]));
        pRes->Release();
    }
    CScreenWorld* pWorld = app.GetWorldScreen();
    for (uint8_t nGender : {1, 2})
        pWorld->SetTextTokens(&Speaker(nGender));
    return 0;
}
