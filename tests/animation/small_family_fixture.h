#pragma once

// The one-cell families (birds, posed figures, the two townsfolk sets, the
// three-file monsters) and the effects: animations made by the factory over
// generated BAMs, the mirror option and the gore option set per test.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include "animation/CreatureAnimationSmall.h"
#include "animation/monster_layers_fixture.h"
#include "game/VisGame.h"

class SmallFamilyTest : public MonsterLayersTest {
protected:
    void TearDown() override
    {
        if (Game() != nullptr)
            Game()->GetOptions().m_gore = m_nGoreBefore;
        MonsterLayersTest::TearDown();
    }

    void SetGore(bool bOn)
    {
        m_nGoreBefore = Game()->GetOptions().m_gore;
        Game()->GetOptions().m_gore = bOn ? 1 : 0;
    }

    // The file, cycle and mirroring a one-cell family draws.
    using Shot = std::tuple<std::string, int, bool>;
    static Shot Shown(CSmallFamilyAnimation& a)
    {
        return {Name(a.m_currentVidCell), a.m_currentVidCell->m_nCurrentSequence, a.IsMirrored()};
    }

    // Every name a sound choice gives over many draws.
    template <typename Pick> static std::set<std::string> Names(Pick pick)
    {
        std::set<std::string> names;
        for (int i = 0; i < 200; i++)
            names.insert(pick());
        return names;
    }

private:
    uint32_t m_nGoreBefore = 0;
};
