// What the casting benchmarks share: a spell written into the installation
// and a caster facing a target in a fresh grid area.
#pragma once

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "area/GameArea.h"
#include "area/search_bitmap.h"
#include "bench/bench_grid_area.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "creature/spl_writer.h"

namespace bench {

// "override/<name>.spl": no failure roll, so every cast goes out; one
// ability of range 30 firing projectile 1 that carries nEffects heals
// (opcode 17), the first of them opcode 32 instead with bSurgeProof.
inline void WriteProjectileSpell(const char* pszName, int nEffects, bool bSurgeProof)
{
    spl_writer::Spell spell;
    spell.flags = 0x4000;
    spl_writer::Ability ability;
    ability.range = 30;
    ability.projectile = 1;
    for (int i = 0; i < nEffects; i++) {
        spl_writer::Effect effect;
        effect.opcode = bSurgeProof && i == 0 ? 32 : 17;
        effect.target = 2;  // carried by the projectile
        ability.effects.push_back(effect);
    }
    spell.abilities.push_back(ability);
    spl_writer::Bytes bytes = spl_writer::Write(spell);
    std::ofstream(std::string("override/") + pszName + ".spl", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A mage at (200, 200) facing a plain creature at (300, 200), both owned by
// the area. NewArea makes them anew in a fresh area: what the casts left
// behind (projectiles, visuals) goes with the old one.
struct CCasterStage {
    explicit CCasterStage(const char* pszArea) : m_pszArea(pszArea) { NewArea(); }
    void NewArea()
    {
        pGrid.reset();
        pGrid = std::make_unique<CGridArea>(m_pszArea, search_bitmap::Grid(40, 40, 1));
        cre_writer::Creature mage;
        mage.klass = 1;
        pCaster = Enter(mage, "caster", CPoint(200, 200));
        pTarget = Enter(cre_writer::Creature(), "target", CPoint(300, 200));
        pGrid->m_area.UpdateObjectLists();
        pCaster->SetFacing(pCaster->GetDirectionTo(pTarget->GetPosition()));
    }
    CGameSprite* Enter(const cre_writer::Creature& c, const char* pszName, CPoint pt)
    {
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* p = new CGameSprite(bytes.data(), uint32_t(bytes.size()), pszName);
        p->AddToArea(&pGrid->m_area, pt, 0, CGameArea::kListFront);
        return pGrid->m_area.AdoptActor(p);
    }
    const char* m_pszArea;
    std::unique_ptr<CGridArea> pGrid;
    CGameSprite* pCaster = nullptr;
    CGameSprite* pTarget = nullptr;
};

}  // namespace bench
