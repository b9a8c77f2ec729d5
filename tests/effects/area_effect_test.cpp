// Effects that reach the area, the view and the game's variables, from a
// creature in a running game with a code-built area: map notes, the view's
// shake, global and local variables and the start of a cutscene.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "app/OstrelMesoth.h"
#include "area/AreaWeather.h"
#include "area/GameArea.h"
#include "area/search_bitmap.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "effects/GameEffect.h"
#include "effects/creature_area_fixture.h"
#include "game/GameMode.h"
#include "game/TimerWorld.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "screens/spells/ScreenWizSpell.h"
#include "screens/world/ScreenWorld.h"
#include "screens/map/ScreenMap.h"
#include "script/VariableTable.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace {

using effect_fixture::EffectRecord;
using effect_fixture::MakeEffect;

constexpr uint32_t kAreaStart = 6000;

class AreaEffectFixture : public effect_fixture::CreatureAreaTest {
protected:
    void SetUp() override
    {
        CreatureAreaTest::SetUp();
        WriteOverride("OSMAP.mos", "the small map of the area, by its name");
        StartInArea("OSMAP", 4, kAreaStart, false);
        m_pCreature = EnterRecord(cre_writer::Write(cre_writer::Creature()), "osmap");
    }

    static std::unique_ptr<CGameEffect> Variable(uint16_t nOpcode, int32_t nValue, uint32_t nOperation,
                                                 const char* psz1, const char* psz2, const char* psz3)
    {
        CItemEffectRecord record = EffectRecord(nOpcode, 0, uint32_t(nValue), nOperation);
        strncpy(record.m_resRef, psz1, sizeof record.m_resRef);
        std::unique_ptr<CGameEffect> p(MakeEffect(record));
        strncpy(p->GetRecord().m_resRef2, psz2, sizeof p->GetRecord().m_resRef2);
        strncpy(p->GetRecord().m_resRef3, psz3, sizeof p->GetRecord().m_resRef3);
        return p;
    }

    CGameSprite* m_pCreature = nullptr;
};

class MapNoteEffect : public AreaEffectFixture {};
class CutsceneEffect : public AreaEffectFixture {};
class LocalVariableEffectScopes : public AreaEffectFixture {};

uint32_t NoteWord(const CGameAreaNotes::CNote& note, int nOffset, int nSize)
{
    uint32_t v = 0;
    memcpy(&v, note.m_record + nOffset, size_t(nSize));
    return v;
}

}  // namespace

// With a small map the area map opens in pick mode for the creature, with
// the time left and the parameter; an area without one opens that screen
// only over another screen than the main game screen. A creature in no
// area waits.
TEST_F(MapNoteEffect, MapViewPicksWhereTheAreaHasAMap)
{
    CScreenMap* pMap = m_pApp->GetMapScreen();
    CUIManager* pManager = pMap->GetManager();
    if (pManager->GetPanel(CUIControlButtonMapView::kPanel) == nullptr) {
        auto* pPanel = new CUIPanel(pManager, CUIControlButtonMapView::kPanel, CPoint(0, 0), CSize(100, 100));
        pPanel->AddControl(new CUIControlButtonMapView(pPanel, CUIControlButtonMapView::kControl));
        pManager->AddPanel(pPanel);
    }
    CUIControlButtonMapView* pView = pMap->GetMapView();
    ASSERT_NE(pView, nullptr);
    CEngine* pWorld = m_pApp->GetWorldScreen();
    m_pApp->SelectEngine(pWorld);
    std::unique_ptr<CGameEffect> p(MakeEffect(239, 0, 0, 1));
    p->SetDuration(kAreaStart + 40);
    p->ApplyEffect(*m_pCreature);
    EXPECT_TRUE(p->IsDone());
    EXPECT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(pMap));
    EXPECT_EQ(pView->GetArea(), m_pArea);
    EXPECT_TRUE(pView->HasMap());
    EXPECT_EQ(pMap->GetPickObjectId(), m_pCreature->GetId());
    EXPECT_EQ(pMap->GetPickParameter(), 40);
    EXPECT_TRUE(pMap->PickAllowsUnexplored());

    CGameArea& bare = search_bitmap::MakeSeenArea(*m_pGame, "OSBARE", search_bitmap::Grid(10, 10, 1), 320, 320, 1);
    pMap->SetPickMode(-1, 0, false);
    m_pApp->SelectEngine(pWorld);
    bare.StartMapView(*m_pCreature, 40, 1);
    EXPECT_EQ(m_pApp->GetActiveEngine(), pWorld) << "no map over the main game screen";
    EXPECT_EQ(pView->GetArea(), &bare);
    EXPECT_FALSE(pView->HasMap());
    m_pApp->SelectEngine(m_pApp->GetWizSpellScreen());
    bare.StartMapView(*m_pCreature, 40, 1);
    EXPECT_EQ(m_pApp->GetActiveEngine(), static_cast<CEngine*>(pMap));
    EXPECT_FALSE(pMap->IsPickMode());

    const std::vector<uint8_t> bytes = cre_writer::Write(cre_writer::Creature());
    // The object table deletes it with the game.
    auto* pLoose = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "osmap");
    std::unique_ptr<CGameEffect> pWait(MakeEffect(239, 0, 0, 0));
    pWait->ApplyEffect(*pLoose);
    EXPECT_FALSE(pWait->IsDone());
}

// A note's text goes on at the effect's point and comes off again there.
TEST_F(MapNoteEffect, AddedAndRemovedAtThePoint)
{
    CGameAreaNotes& notes = m_pArea->GetNotes();
    const int nBefore = notes.GetCount();
    std::unique_ptr<CGameEffect> pAdd(MakeEffect(253, 0, 7001, 0));
    pAdd->GetRecord().m_nTargetX = 120;
    pAdd->GetRecord().m_nTargetY = 90;
    pAdd->ApplyEffect(*m_pCreature);
    EXPECT_TRUE(pAdd->IsDone());
    ASSERT_EQ(notes.GetCount(), nBefore + 1);
    const CGameAreaNotes::CNote& note = notes.GetNote(notes.GetCount() - 1);
    EXPECT_EQ(NoteWord(note, 0, 2), 120u);
    EXPECT_EQ(NoteWord(note, 2, 2), 90u);
    EXPECT_EQ(NoteWord(note, 4, 4), 7001u);

    std::unique_ptr<CGameEffect> pRemove(MakeEffect(254, 0, 7001, 0));
    pRemove->GetRecord().m_nTargetX = 120;
    pRemove->GetRecord().m_nTargetY = 90;
    pRemove->ApplyEffect(*m_pCreature);
    EXPECT_TRUE(pRemove->IsDone());
    EXPECT_EQ(notes.GetCount(), nBefore);
}

// The three names joined make the variable: AB, CDE and nothing give
// ABCDE among the globals; a local that does not exist yet is made with
// the value, and the message tells the others with operation 0.
TEST_F(LocalVariableEffectScopes, GlobalOfJoinedNamesAndNewLocal)
{
    std::unique_ptr<CGameEffect> pGlobal = Variable(265, 12, 1, "AB", "CDE", "");
    pGlobal->ApplyEffect(*m_pCreature);
    EXPECT_TRUE(pGlobal->IsDone());
    const CGameVariable* pVar = m_pGame->GetGlobalVariables().Find("ABCDE");
    ASSERT_NE(pVar, nullptr);
    EXPECT_EQ(pVar->m_nValue, 12);
    auto messages = Queued<CMessageSetVariable>();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]->GetName(), CString("ABCDE"));
    EXPECT_EQ(messages[0]->GetScope(), CString("GLOBAL"));
    Handler().FlushQueue();

    ASSERT_EQ(m_pCreature->GetLocalVariables().Find("OSLOCAL"), nullptr);
    std::unique_ptr<CGameEffect> pLocal = Variable(309, 40, 1, "OSLOCAL", "", "");
    pLocal->ApplyEffect(*m_pCreature);
    ASSERT_NE(m_pCreature->GetLocalVariables().Find("OSLOCAL"), nullptr);
    EXPECT_EQ(m_pCreature->GetLocalVariables().Find("OSLOCAL")->m_nValue, 40);
    messages = Queued<CMessageSetVariable>();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]->GetScope(), CString("LOCALS"));
    EXPECT_EQ(messages[0]->GetValue(), 40);
}

// The shake goes by the first parameter's low byte, upward (its negative
// as a byte) with second parameter 1, for the ticks the effect has left.
TEST_F(CutsceneEffect, ShakeByTheLowByte)
{
    const struct {
        uint32_t nParam2;
        uint8_t nY;
    } cases[] = {{1, 251}, {0, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nParam2);
        Handler().FlushQueue();
        std::unique_ptr<CGameEffect> p(MakeEffect(269, 0, 5, c.nParam2));
        p->SetDuration(kAreaStart + 30);
        p->ApplyEffect(*m_pCreature);
        EXPECT_TRUE(p->IsDone());
        const auto shakes = Queued<CMessageScreenShake>();
        ASSERT_EQ(shakes.size(), 1u);
        EXPECT_EQ(shakes[0]->GetX(), 5);
        EXPECT_EQ(shakes[0]->GetY(), c.nY);
        EXPECT_EQ(shakes[0]->GetDuration(), 30);
        EXPECT_EQ(shakes[0]->GetForce(), 1);
    }
}

// A cutscene starts with the cutscene message and action 120 for the
// protagonist; while the party is lost (a cutscene already runs) nothing
// is asked.
TEST_F(CutsceneEffect, StartsUnlessOneRuns)
{
    std::unique_ptr<CGameEffect> p(MakeEffect(298, 0, 0, 0));
    p->ApplyEffect(*m_pCreature);
    EXPECT_TRUE(p->IsDone());
    ASSERT_EQ(Queued<CMessageSetCutsceneMode>().size(), 1u);
    EXPECT_EQ(Queued<CMessageSetCutsceneMode>()[0]->GetValue(), 1);
    const auto inserts = Queued<CMessageInsertAction>();
    ASSERT_EQ(inserts.size(), 1u);
    EXPECT_EQ(inserts[0]->GetAction().GetActionId(), 120);
    EXPECT_EQ(inserts[0]->GetAction().GetString1(), CString("cut250a"));
    EXPECT_EQ(inserts[0]->GetAction().GetFlags() & 1, 1);
    EXPECT_EQ(inserts[0]->GetTarget(), m_pGame->GetProtagonistId());
    Handler().FlushQueue();

    m_pGame->GetGameMode().m_nMode = CGameMode::kModeGameOver;
    std::unique_ptr<CGameEffect> pAgain(MakeEffect(298, 0, 0, 0));
    pAgain->ApplyEffect(*m_pCreature);
    EXPECT_TRUE(pAgain->IsDone());
    EXPECT_TRUE(Queued<CMessageSetCutsceneMode>().empty());
    EXPECT_TRUE(Queued<CMessageInsertAction>().empty());
    m_pGame->GetGameMode().m_nMode = CGameMode::kModeNone;
}

namespace {

class TrackingReport : public effect_fixture::CreatureAreaTest {
protected:
    void SetUp() override
    {
        CreatureAreaTest::SetUp();
        WriteOverride("TRACKING.2da", "2DA V1.0\n-1\n   STRREF\nOSTRACK 7002\nOSOWN O_7003\n");
    }

    CGameSprite* Enter(CPoint pt) { return EnterRecord(cre_writer::Write(cre_writer::Creature()), "ostrack", pt); }

    std::unique_ptr<CGameEffect> Tracking()
    {
        std::unique_ptr<CGameEffect> p(MakeEffect(307, 0, 200, 0));
        p->SetDuration(kAreaStart + 75);
        return p;
    }
};

}  // namespace

// Creatures in range are tracked for the effect's ticks, but not one of
// statistic 195; the area's word goes into the standard line.
TEST_F(TrackingReport, SparesStatisticOneNinetyFive)
{
    StartInArea("OSTRACK", 6, kAreaStart, false);
    CGameSprite* pTracker = Enter(CPoint(200, 200));
    CGameSprite* pSeen = Enter(CPoint(260, 200));
    CGameSprite* pHidden = Enter(CPoint(200, 260));
    pHidden->GetDerivedStats().m_stat195 = 1;
    std::unique_ptr<CGameEffect> p = Tracking();
    p->ApplyEffect(*pTracker);
    EXPECT_TRUE(p->IsDone());
    EXPECT_EQ(pSeen->GetTrackedTime(), 75);
    EXPECT_EQ(pHidden->GetTrackedTime(), 0);
    const auto lines = Queued<CMessageDisplayTextStrings>();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->GetSource(), pTracker->GetId());
    EXPECT_TRUE(Queued<CMessageDisplayText>().empty());
}

// An "O_" cell names a whole line of its own.
TEST_F(TrackingReport, OwnLineCell)
{
    StartInArea("OSOWN", 6, kAreaStart, false);
    CGameSprite* pTracker = Enter(CPoint(200, 200));
    std::unique_ptr<CGameEffect> p = Tracking();
    p->ApplyEffect(*pTracker);
    const auto lines = Queued<CMessageDisplayText>();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->GetText(), 7003);
    EXPECT_TRUE(Queued<CMessageDisplayTextStrings>().empty());
}

// The weather changes over the game's current area when it is outdoors
// only: snow there, nothing indoors. The effect stays.
TEST_F(CutsceneEffect, WeatherOnlyOutdoors)
{
    m_pGame->GetOptions().m_bWeatherEnabled = 1;
    m_pGame->SetCurrentArea(m_pArea);
    CAreaWeather& weather = m_pApp->GetWorldScreen()->GetWeather();
    for (uint16_t nType : {uint16_t(0), uint16_t(1)}) {
        SCOPED_TRACE(nType);
        weather.Reset();
        m_pArea->SetAreaType(nType);
        std::unique_ptr<CGameEffect> p(MakeEffect(320, 0, 2, 0));
        p->ApplyEffect(*m_pCreature);
        EXPECT_EQ(weather.GetKind(), nType == 1 ? 2 : 0);
        EXPECT_FALSE(p->IsDone());
    }
}
