// Effects that reach past the creature's statistics, tried on creatures in a
// running game with a code-built area: movies, blood, spells, local
// variables, visuals, random moves and the stop of time.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "effects/GameEffect.h"
#include "foundation/Numeric.h"
#include "game/TimerWorld.h"
#include "messages/CreatureMessages.h"
#include "messages/GameMessages.h"
#include "screens/world/ScreenWorld.h"
#include "script/VariableTable.h"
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
        StartInArea("OSWORLD", 5, kWorldStart, false);
        m_pCreature = EnterRecord(cre_writer::Write(cre_writer::Creature()), "osworld");
    }

    CGameSprite* m_pCreature = nullptr;
};

class MovieSoundEffect : public WorldEffectFixture {};
class LocalVariableEffect : public WorldEffectFixture {};
class TimeStopEffect : public WorldEffectFixture {};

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
