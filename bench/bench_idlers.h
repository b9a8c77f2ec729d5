// Idle creatures with scripts for the AI benchmarks: built from one plain
// record each (every third hostile), standing five cells apart in a grid
// area, each with the same script at levels 0, 4 and 6. The script's
// blocks never hold for an idle creature: they alternate a status test of
// its own data and one of the base's, each answering a plain action.
#pragma once

#include <vector>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "area/search_bitmap.h"
#include "bench/bench_grid_area.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "game/VisGame.h"
#include "script/Script.h"

namespace bench {

// nBlocks blocks; with bDistinct each block's test value is its own (5 + n),
// else all test 5.
inline CScript* IdleScript(int nBlocks, bool bDistinct)
{
    auto* pScript = new CScript;
    for (int n = 0; n < nBlocks; n++) {
        CScriptCondition condition;
        condition.AddTrigger(
            CScriptTrigger(n % 2 == 0 ? uint16_t(0x4039) : uint16_t(0x406E), bDistinct ? 5 + n : 5));
        CScriptAction action;
        action.SetActionId(40);
        CScriptResponse response;
        response.SetWeight(1);
        response.AddAction(action);
        CScriptResponseSet set;
        set.AddResponse(response);
        pScript->AddBlock(condition, set);
    }
    return pScript;
}

struct CIdlers {
    CIdlers(const char* pszArea, int nCreatures, int nBlocks, bool bDistinct, const char* pszName)
        : grid(pszArea, search_bitmap::Grid(100, 100, 1))
    {
        cre_writer::Creature rec;
        for (int n = 0; n < nCreatures; n++) {
            rec.enemyAlly = n % 3 == 0 ? 255 : 128;
            std::vector<uint8_t> bytes = cre_writer::Write(rec);
            auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), pszName);
            for (int16_t nLevel : {0, 4, 6})
                pSprite->InstallScript(nLevel, IdleScript(nBlocks, bDistinct));
            const CPoint cell(2 + 5 * (n % 20), 2 + 5 * (n / 20));
            pSprite->AddToArea(&grid.m_area, CPoint(cell.x * 16 + 8, cell.y * 12 + 6), 0, CGameArea::kListFront);
            creatures.push_back(grid.m_area.AdoptActor(pSprite));
        }
        grid.m_area.UpdateObjectLists();
        g_pOstrelMesoth->GetObjectGame()->GetWorldTimer().StartTime();
    }
    CGridArea grid;
    std::vector<CGameSprite*> creatures;
};

}  // namespace bench
