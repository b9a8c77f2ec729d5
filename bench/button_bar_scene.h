#pragma once

// A leader on the action bar for the bar's benchmarks: the world screen's
// panel file with the bar's 12 button controls on panel 3, an explored area
// of the game, and the leader alone selected with its memorised spells and
// three wands in its quick item slots. The scene is made once per program.

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "area/GameArea.h"
#include "area/SearchMap.h"
#include "area/Visibility.h"
#include "area/area_writer.h"
#include "area/search_bitmap.h"
#include "bench/bench_application.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "creature/itm_writer.h"
#include "creature/spl_writer.h"
#include "game/VisGame.h"
#include "screens/world/ScreenWorld.h"
#include "ui/GameButtonArray.h"
#include "ui/chu_writer.h"
#include "video/ResMediaVideo.h"

namespace bar_scene {

constexpr int kItems = 3;  // wands in the quick item slots
constexpr int kFirstItemSlot = 15;

inline void Write(const std::string& name, const std::vector<uint8_t>& bytes)
{
    std::ofstream("override/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline std::string SpellName(int n)
{
    char sz[9];
    snprintf(sz, sizeof(sz), "OSBB%03d", n);
    return sz;
}

template <int kSpells>
void AddFiles()
{
    using namespace chu_writer;
    Window bar{3, 262, 708, 500, 60, "", 0, {}};
    for (uint32_t n = 0; n < 12; n++)
        bar.controls.push_back(Button(n, uint16_t(n * 40), 0, 40, 40, "NOCELL"));
    const Bytes chu = chu_writer::Write({Window{0, 0, 0, 50, 400, "", 0, {}}, bar});
    Write("GUIW.chu", chu);
    Write("GUIW10.chu", chu);
    for (int n = 0; n < kSpells; n++) {
        spl_writer::Spell spell;
        spl_writer::Ability ability;
        ability.location = 2, ability.icon = "OSBBI";
        spell.abilities.push_back(ability);
        Write(SpellName(n) + ".spl", spl_writer::Write(spell));
    }
    itm_writer::Item wand;
    wand.category = 35;
    wand.abilities.resize(1);
    wand.abilities[0].location = 3, wand.abilities[0].target = 5, wand.abilities[0].maxCharges = 5;
    wand.abilities[0].icon = "OSBBW";
    Write("OSBBWAND.itm", itm_writer::Write(wand));
}

template <int kSpells>
struct CBarScene {
    CBarScene()
    {
        CVisGame* pGame = g_pOstrelMesoth->GetObjectGame();
        const search_bitmap::Grid grid(40, 40, 3);
        area_writer::Area a;
        a.header.Ref(0x08, "OSTBBAR").U16(0x10, 640).U16(0x12, 480);
        const area_writer::Bytes bytes = area_writer::Write(a);
        auto* pArea = new CGameArea(0);
        CResRef resRef;
        resRef = "OSTBBAR";
        pArea->SetResRef(resRef);
        pArea->LoadFromData(bytes.data(), uint32_t(bytes.size()));
        const search_bitmap::Bytes bmp = search_bitmap::Write(grid);
        m_bitmap.SetData(const_cast<uint8_t*>(bmp.data()), uint32_t(bmp.size()), -1, true);
        pArea->GetSearchMap().LoadFromRes(pArea, &m_bitmap);
        pArea->GetVisibility().ResetMap(pArea);
        pArea->GetVisibility().ExploreAll();
        pGame->SetArea(0, pArea);
        pGame->SetVisibleArea(0);
        pGame->GetOptions().m_bStupidQuickItemStuff = 0;  // the quick item slots are listed

        cre_writer::Creature c;
        c.klass = 1;
        c.infos.push_back({0, kSpells, kSpells, 1, 0, kSpells});
        for (int n = 0; n < kSpells; n++) {
            c.known.push_back({SpellName(n), 0, 1});
            c.memorized.push_back({SpellName(n), 1, 0});
        }
        const std::vector<uint8_t> cre = cre_writer::Write(c);
        m_pLeader = new CGameSprite(cre.data(), uint32_t(cre.size()), "OSTBLEADER");
        m_pLeader->AddToArea(pArea, CPoint(200, 200), 0, CGameArea::kListFront);
        pArea->UpdateObjectLists();
        CResRef wand;
        wand = "OSBBWAND";
        for (int n = 0; n < kItems; n++) {
            m_pLeader->GetEquipment().m_items[kFirstItemSlot + n] = new CItem(wand, 5, 0, 0, 0, 0);
            CButtonData button;
            m_pLeader->FillItemButton(int16_t(kFirstItemSlot + n), 0, button);
            m_pLeader->SetQuickItemButton(n, button);
        }
        pGame->AddCharacterToParty(m_pLeader->GetId(), -1);
        pGame->SelectCharacter(m_pLeader->GetId(), 0);
        m_pWorld = g_pOstrelMesoth->GetWorldScreen();
        m_pWorld->EngineGameInit();
        pGame->UpdateButtonBarForSelection();
    }
    CResBitmap m_bitmap;  // the search map reads it while the area lives
    CGameSprite* m_pLeader = nullptr;
    CScreenWorld* m_pWorld = nullptr;
};

template <int kSpells>
CBarScene<kSpells>* Scene()
{
    static CBarScene<kSpells>* s_pScene = nullptr;
    if (s_pScene == nullptr && bench::StartApplication(AddFiles<kSpells>) &&
        g_pOstrelMesoth->GetObjectGame() != nullptr)
        s_pScene = new CBarScene<kSpells>();
    return s_pScene;
}

}  // namespace bar_scene
