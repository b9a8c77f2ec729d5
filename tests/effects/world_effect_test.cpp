// Effects that reach past the creature's statistics, tried on creatures in a
// running game with a code-built area: movies, blood, spells, local
// variables, visuals, random moves and the stop of time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "creature/spl_writer.h"
#include "effects/GameEffectList.h"
#include "effects/GameEffect.h"
#include "foundation/Numeric.h"
#include "game/ObjectTable.h"
#include "game/TimerWorld.h"
#include "game/VisGame.h"
#include "messages/CreatureMessages.h"
#include "messages/GameMessages.h"
#include "projectile/VEFObject.h"
#include "projectile/vvc_writer.h"
#include "screens/world/ScreenWorld.h"
#include "script/VariableTable.h"
#include "ui/GameButtonArray.h"
#include "effects/creature_area_fixture.h"

namespace {

using effect_fixture::EffectRecord;
using effect_fixture::MakeEffect;

constexpr uint32_t kWorldStart = 3000;

std::unique_ptr<CGameEffect> Named(uint16_t nOpcode, uint32_t nParam1, uint32_t nParam2, const char* pszRes)
{
    CItemEffectRecord record = EffectRecord(nOpcode, 0, nParam1, nParam2);
    strncpy(record.m_resRef, pszRes, sizeof record.m_resRef);
    return std::unique_ptr<CGameEffect>(MakeEffect(record));
}

class WorldEffectFixture : public effect_fixture::CreatureAreaTest {
protected:
    void SetUp() override
    {
        CreatureAreaTest::SetUp();
        WriteOverride("MVESND.2da", "2DA V1.0\n*\n   OVERRIDE\nOSLISTED OSSOUND\n");
        WriteOverride("OSREAL.wbm", "not a real movie, only a resource by that name");
        const auto flare = vvc_writer::Animation(1, 4, 8, 8);
        WriteOverride("OSFLARE.bam", std::string(flare.begin(), flare.end()));
        StartInArea("OSWORLD", 5, kWorldStart, false);
        m_pCreature = EnterRecord(cre_writer::Write(cre_writer::Creature()), "osworld");
    }

    CGameSprite* m_pCreature = nullptr;
};

// Spells with abilities from casting levels 1, 5 and 9, and one reached
// only at 9; a wizard of level 5 who knows them and the two spells the book
// never offers.
class SpellChoiceBar : public effect_fixture::CreatureAreaTest {
protected:
    static constexpr uint32_t kPickName = 9101;

    void SetUp() override
    {
        CreatureAreaTest::SetUp();
        spl_writer::Spell pick;
        pick.genericName = kPickName;
        for (uint16_t nMin : {1, 5, 9}) {
            spl_writer::Ability a;
            a.minLevel = nMin, a.target = uint8_t(nMin), a.targetCount = uint8_t(nMin + 1);
            a.icon = "OSICO" + std::to_string(nMin);
            pick.abilities.push_back(a);
        }
        WriteSpell("OSPICK1", pick);
        spl_writer::Spell high = spl_writer::OneAbilitySpell();
        high.abilities[0].minLevel = 9;
        WriteSpell("OSHIGH", high);
        WriteSpell("SPWI124", spl_writer::OneAbilitySpell());
        WriteSpell("SPWI110", spl_writer::OneAbilitySpell());
        WriteOverride("OSCHOICE.2da", "2DA V1.0\n*\n   SPELL NUMBER\nA ospick1 7\nB osmissin 8\nC oshigh 2\n"
                                      "D spwi124 4\n");
        StartInArea("OSWORLD", 6, kWorldStart, false);
        cre_writer::Creature c;
        c.klass = 1, c.levels[0] = 5;
        for (const char* psz : {"SPWI110", "OSPICK1"})
            c.known.push_back({psz, 0, 1});
        c.known.push_back({"OSHIGH", 1, 1});
        c.known.push_back({"SPWI124", 3, 1});
        m_pCreature = EnterRecord(cre_writer::Write(c), "osworld");
    }

    void WriteSpell(const char* pszName, const spl_writer::Spell& spell) const
    {
        const spl_writer::Bytes bytes = spl_writer::Write(spell);
        WriteOverride(std::string(pszName) + ".spl", std::string(bytes.begin(), bytes.end()));
    }

    static std::string Names(const CButtonList& list)
    {
        std::string str;
        for (const CButtonData& b : list) {
            CString strName;
            b.m_abilityId.m_resRef.CopyToString(strName);
            str += std::string(static_cast<const char*>(strName)) + "/" + std::to_string(b.m_abilityId.m_nKind) + " ";
        }
        return str;
    }

    CGameSprite* m_pCreature = nullptr;
};

class MovieSoundEffect : public WorldEffectFixture {};
class LocalVariableEffect : public WorldEffectFixture {};
class TimeStopEffect : public WorldEffectFixture {};
class VisualMoveEffect : public WorldEffectFixture {
protected:
    // Where the area shows the one-off visual "OSFLARE" (the attached
    // group is no such object).
    std::vector<CVEFObject*> FlareObjects() const
    {
        std::vector<CVEFObject*> found;
        for (int32_t nId : CObjectTable::GetIdsInArea(m_pArea)) {
            CGameObject* pObject = nullptr;
            if (CObjectTable::GetObject(nId, pObject) != 0)
                continue;
            if (auto* pVisual = dynamic_cast<CVEFObject*>(pObject); pVisual != nullptr && pVisual->GetResRef() == "OSFLARE")
                found.push_back(pVisual);
        }
        return found;
    }
    std::vector<CPoint> Flares() const
    {
        std::vector<CPoint> pts;
        for (const CVEFObject* p : FlareObjects())
            pts.push_back(p->GetPosition());
        return pts;
    }
};

}  // namespace

// A movie plays when it is a resource or "MVESND" lists it; a name that is
// neither plays nothing. The effect ends either way.
TEST_F(MovieSoundEffect, MoviePlaysOnlyWhenResourceOrListed)
{
    CScreenWorld* pWorld = m_pApp->GetWorldScreen();
    ASSERT_NE(pWorld, nullptr);
    const struct {
        const char* pszMovie;
        bool bPlays;
    } cases[] = {{"OSNONE", false}, {"OSLISTED", true}, {"OSREAL", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszMovie);
        const CString strBefore = pWorld->GetMovieAsked();
        std::unique_ptr<CGameEffect> p = Named(152, 0, 0, c.pszMovie);
        p->ApplyEffect(*m_pCreature);
        EXPECT_TRUE(p->IsDone());
        const CString strExpected = c.bPlays ? CString(c.pszMovie) : strBefore;
        EXPECT_EQ(pWorld->GetMovieAsked(), strExpected);
    }
}

// Blood by the second parameter: 4, 5 and 6 show the same impact; the
// effect never ends itself, and an unknown kind shows nothing.
TEST_F(MovieSoundEffect, BloodKindsFiveLikeFourAndSix)
{
    auto Shown = [&](uint32_t nKind) {
        m_pCreature->GetImpactVisual().m_pMain.reset();
        std::unique_ptr<CGameEffect> p = Named(170, 0, nKind, "");
        p->ApplyEffect(*m_pCreature);
        EXPECT_FALSE(p->IsDone()) << nKind;
        const auto& v = m_pCreature->GetImpactVisual();
        if (v.m_pMain == nullptr)
            return std::string("none");
        CString str;
        v.m_pMain->m_cResCell.m_resRef.CopyToString(str);
        return std::string(static_cast<const char*>(str)) + "/" + std::to_string(v.m_nRows) + "/" +
               std::to_string(v.m_nColumns);
    };
    const std::string four = Shown(4);
    EXPECT_NE(four, "none");
    EXPECT_EQ(Shown(5), four);
    EXPECT_EQ(Shown(6), four);
    EXPECT_NE(Shown(1), four);
    EXPECT_EQ(Shown(10), "none");
    EXPECT_EQ(Shown(0), "none");
}

// Teaching a spell that is no resource teaches nothing and ends.
TEST_F(MovieSoundEffect, SpellOfNoResourceTaughtNothing)
{
    std::unique_ptr<CGameEffect> p = Named(171, 0, 0, "OSNOSPEL");
    p->ApplyEffect(*m_pCreature);
    EXPECT_TRUE(p->IsDone());
    EXPECT_EQ(m_pCreature->GetKnownSpellMage(0, 0), nullptr);
}

// The record's fields become the variable; a special word makes the effect
// stay and guard the variable, which it then never sets again.
TEST_F(LocalVariableEffect, SpecialWordGuardsAnExistingVariable)
{
    auto Make = [](int32_t nValue, uint32_t nSpecial) {
        CItemEffectRecord record = EffectRecord(187, 0, uint32_t(nValue), 0);
        record.m_nSpecial = nSpecial;
        std::unique_ptr<CGameEffect> p(MakeEffect(record));
        strncpy(p->GetRecord().m_szText, "OSCOUNTER", sizeof p->GetRecord().m_szText);
        return p;
    };
    std::unique_ptr<CGameEffect> pFirst = Make(7, 0);
    pFirst->ApplyEffect(*m_pCreature);
    EXPECT_TRUE(pFirst->IsDone());
    const CGameVariable* pVar = m_pCreature->GetLocalVariables().Find("OSCOUNTER");
    ASSERT_NE(pVar, nullptr);
    EXPECT_EQ(pVar->m_nValue, 7);
    ASSERT_EQ(Queued<CMessageSetVariableRecord>().size(), 1u);
    EXPECT_EQ(Queued<CMessageSetVariableRecord>().front()->GetScope(), CString("LOCALS"));
    Handler().FlushQueue();

    std::unique_ptr<CGameEffect> pGuard = Make(99, 1);
    pGuard->ApplyEffect(*m_pCreature);
    EXPECT_FALSE(pGuard->IsDone()) << "a guard stays";
    EXPECT_EQ(m_pCreature->GetLocalVariables().Find("OSCOUNTER")->m_nValue, 7);
    EXPECT_TRUE(Queued<CMessageSetVariableRecord>().empty());

    // On a creature without the variable the guard sets it, and stays.
    std::unique_ptr<CGameEffect> pNew = Make(99, 1);
    strncpy(pNew->GetRecord().m_szText, "OSFRESH", sizeof pNew->GetRecord().m_szText);
    pNew->ApplyEffect(*m_pCreature);
    EXPECT_FALSE(pNew->IsDone());
    ASSERT_NE(m_pCreature->GetLocalVariables().Find("OSFRESH"), nullptr);
    EXPECT_EQ(m_pCreature->GetLocalVariables().Find("OSFRESH")->m_nValue, 99);
}

// The halt lasts what the effect has left: 90 ticks halt for 90; an effect
// past its end, or one with no end time, halts nothing.
TEST_F(TimeStopEffect, HaltsForTheTimeLeftOnly)
{
    const struct {
        uint32_t nDuration;
        uint32_t nHalt;  // 0: no halt posted
    } cases[] = {{kWorldStart + 90, 90}, {kWorldStart - 1, 0}, {kWorldStart, 0}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nDuration);
        Handler().FlushQueue();
        std::unique_ptr<CGameEffect> p(MakeEffect(231, 0, 0, 0));
        p->SetDuration(c.nDuration);
        p->ApplyEffect(*m_pCreature);
        EXPECT_TRUE(p->IsDone());
        const auto halts = Queued<CMessageHaltWorld>();
        if (c.nHalt == 0) {
            EXPECT_TRUE(halts.empty());
        } else {
            ASSERT_EQ(halts.size(), 1u);
            EXPECT_EQ(halts.front()->GetValue(), c.nHalt);
            EXPECT_EQ(halts.front()->GetSource(), m_pCreature->GetId());
        }
    }
}

// A spread of 0 puts the creature on the target point itself.
TEST_F(TimeStopEffect, RandomMoveWithNoSpreadIsThePoint)
{
    std::unique_ptr<CGameEffect> p(MakeEffect(222, 0, 0, 0));
    p->GetRecord().m_nTargetX = 260;
    p->GetRecord().m_nTargetY = 180;
    p->ApplyEffect(*m_pCreature);
    EXPECT_TRUE(p->IsDone());
    EXPECT_EQ(m_pCreature->GetPosition(), CPoint(260, 180));

}

// A table's rows become buttons under the table's numbers, each with the
// ability the casting level reaches; spells missing or out of reach give
// none, and the table may offer what the book never does. The bar shows
// the list.
TEST_F(SpellChoiceBar, TableRowsByCastingLevel)
{
    std::unique_ptr<CGameEffect> p = Named(214, 0, 0, "OSCHOICE");
    p->ApplyEffect(*m_pCreature);
    EXPECT_TRUE(p->IsDone());
    const CButtonList list = m_pCreature->GetEffectAbilityButtonList();
    EXPECT_EQ(Names(list), "OSPICK1/7 SPWI124/4 ");
    ASSERT_FALSE(list.empty());
    const CButtonData& b = list.front();
    EXPECT_TRUE(b.m_icon == "OSICO5") << "level 5 passes the abilities from 1 and 5, not 9";
    EXPECT_EQ(b.m_nName, kPickName);
    EXPECT_EQ(b.m_abilityId.m_nTargetKind, 5);
    EXPECT_EQ(b.m_abilityId.m_nTargetCount, 6);
    EXPECT_EQ(b.m_nCount, 1);
    EXPECT_EQ(m_pGame->GetButtonArray().GetState(), CGameButtonArray::kStateSpecialList);
}

// From the book: every known wizard spell the level reaches, under number
// 3, never the two barred ones; the casting-level statistic 154 gains the
// wizard's level.
TEST_F(SpellChoiceBar, KnownSpellsNeverTheTwoBarred)
{
    const uint32_t nBefore = m_pCreature->GetDerivedStats().m_stat154;
    std::unique_ptr<CGameEffect> p = Named(214, 0, 1, "");
    p->ApplyEffect(*m_pCreature);
    EXPECT_TRUE(p->IsDone());
    EXPECT_EQ(Names(m_pCreature->GetEffectAbilityButtonList()), "OSPICK1/3 ");
    EXPECT_EQ(m_pCreature->GetDerivedStats().m_stat154, nBefore + 5);
    EXPECT_EQ(m_pGame->GetButtonArray().GetState(), CGameButtonArray::kStateSpecialList);
}

// No table named: nothing is built, the bar and the buttons stay.
TEST_F(SpellChoiceBar, NoTableLeavesTheBar)
{
    CButtonData kept;
    kept.m_abilityId.m_resRef = "OSKEPT";
    m_pCreature->SetEffectAbilityButtons({kept});
    std::unique_ptr<CGameEffect> p = Named(214, 0, 0, "");
    p->ApplyEffect(*m_pCreature);
    EXPECT_TRUE(p->IsDone());
    EXPECT_EQ(Names(m_pCreature->GetEffectAbilityButtonList()), "OSKEPT/65535 ");
    EXPECT_EQ(m_pGame->GetButtonArray().GetState(), 0);
}

// Modes 0 and 2 play the visual once, at the creature or at the target
// point; 1 attaches it on every pass while the effect lasts; another
// mode waits. A creature in the last step of dying is done with it at once.
TEST_F(VisualMoveEffect, VisualByModeAndTheDyingCreature)
{
    const CPoint ptTarget(260, 180);
    const struct {
        uint32_t nMode;
        bool bDone;
        bool bShown;
        CPoint pt;
    } cases[] = {{0, true, true, m_pCreature->GetPosition()}, {2, true, true, ptTarget}, {1, false, false, {}},
                 {7, false, false, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nMode);
        const std::vector<CPoint> before = Flares();
        std::unique_ptr<CGameEffect> p = Named(215, 0, c.nMode, "OSFLARE");
        p->GetRecord().m_nTargetX = ptTarget.x, p->GetRecord().m_nTargetY = ptTarget.y;
        p->ApplyEffect(*m_pCreature);
        EXPECT_EQ(p->IsDone(), c.bDone);
        const std::vector<CPoint> after = Flares();
        ASSERT_EQ(after.size(), before.size() + (c.bShown ? 1u : 0u));
        if (c.bShown)
            EXPECT_EQ(std::count(after.begin(), after.end(), c.pt), std::count(before.begin(), before.end(), c.pt) + 1);
    }
    EXPECT_NE(m_pCreature->GetVisualEffectId(), -1) << "mode 1 attached the visual";

    m_pCreature->SetStateFlags(CGameSprite::kStateDead);
    m_pCreature->SetDeathEffectCountdown(1);
    const size_t nShown = Flares().size();
    std::unique_ptr<CGameEffect> pLate = Named(215, 0, 0, "OSFLARE");
    pLate->ApplyEffect(*m_pCreature);
    EXPECT_TRUE(pLate->IsDone());
    EXPECT_EQ(Flares().size(), nShown);
}

// Dispellable magic on the creature brings the pulse and its sound; a
// creature without any is left alone.
TEST_F(VisualMoveEffect, MagicRevealOnlyOverDispellableMagic)
{
    for (bool bDispellable : {false, true}) {
        SCOPED_TRACE(bDispellable);
        if (bDispellable) {
            CGameEffect* pMagic = MakeEffect(EffectRecord(0, 2, 1, 0));
            pMagic->SetResistanceFlags(1);
            m_pCreature->GetEquippedEffectList().AddEffect(pMagic);
        }
        const size_t nBefore = m_pCreature->GetPeriodicEffects().size() + m_pCreature->GetTimedEffectList().size();
        std::unique_ptr<CGameEffect> p(MakeEffect(225, 0, 0, 0));
        p->ApplyEffect(*m_pCreature);
        EXPECT_TRUE(p->IsDone());
        const size_t nAfter = m_pCreature->GetPeriodicEffects().size() + m_pCreature->GetTimedEffectList().size();
        EXPECT_EQ(nAfter, nBefore + (bDispellable ? 1 : 0)) << "the pulse is given over magic only";
    }
}

// The move to an area asks again until the creature stands in the named
// one.
TEST_F(VisualMoveEffect, AreaMoveDoneOnlyInTheNamedArea)
{
    std::unique_ptr<CGameEffect> pElsewhere = Named(186, 0, 0, "OSELSE");
    pElsewhere->ApplyEffect(*m_pCreature);
    EXPECT_FALSE(pElsewhere->IsDone());
    std::unique_ptr<CGameEffect> pHere = Named(186, 0, 0, "OSWORLD");
    pHere->ApplyEffect(*m_pCreature);
    EXPECT_TRUE(pHere->IsDone());
}
