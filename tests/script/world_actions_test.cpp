// The game's inline actions: the clock, reputation, the master area, the
// stored party locations held over their last steps, area bits, map notes,
// text tokens and the weather.
#include "game_action_fixture.h"

#include "creature/Item.h"
#include "game/GameOptions.h"
#include "resource/TlkTable.h"
#include "screens/world/ScreenWorld.h"

using WorldActionTest = GameActionTest;

TEST_F(WorldActionTest, AdvanceTimeSkipsLessThanAMinuteOtherwiseMovesToTheHour)
{
    CTimerWorld& clock = m_pGame->GetWorldTimer();
    const uint32_t nDay = 108000 * 3;
    clock.SetGameTime(nDay + 2 * 4500 - 900);  // 900 ticks before hour 2
    Run(Container(), CScriptAction(66, CObjectSpecifier(), 2, 0, 0));
    EXPECT_EQ(clock.GetGameTime(), nDay + 2 * 4500 - 900);
    clock.SetGameTime(nDay + 2 * 4500 - 901);
    Run(Container(), CScriptAction(66, CObjectSpecifier(), 2, 0, 0));
    EXPECT_EQ(clock.GetGameTime(), nDay + 2 * 4500);
    clock.SetGameTime(nDay + 2 * 4500 + 10);  // just past: almost a whole day
    Run(Container(), CScriptAction(66, CObjectSpecifier(), 2, 0, 0));
    EXPECT_EQ(clock.GetGameTime(), nDay + 108000 + 2 * 4500);
}

TEST_F(WorldActionTest, ReputationKeepsItsTenthsAndClamps)
{
    struct Case {
        uint16_t nId;
        int16_t nStored;
        int32_t nInt1;
        int16_t nExpected;
    };
    const Case cases[] = {
        {162, 125, 15, 155}, {163, 125, 2, 145}, {163, 195, 5, 200}, {163, 15, -5, 10},
    };
    for (const Case& c : cases) {
        m_pGame->SetReputation(0, 0);
        m_pGame->ChangeReputation(c.nStored, 0);
        ASSERT_EQ(m_pGame->GetReputationRaw(), c.nStored);
        Run(Container(), CScriptAction(c.nId, CObjectSpecifier(), c.nInt1, 0, 0));
        EXPECT_EQ(m_pGame->GetReputationRaw(), c.nExpected) << c.nId << " " << c.nStored;
    }
}

TEST_F(WorldActionTest, MasterAreaMustBeListedAndLoaded)
{
    EXPECT_EQ(Run(Container(), Named(185, "NOTLISTED")), -2);
    EXPECT_EQ(Run(Container(), Named(185, "FARAWY")), -2);  // listed, not loaded
    EXPECT_EQ(m_pGame->GetMasterArea(), nullptr);
    EXPECT_EQ(Run(Container(), Named(185, "OSTAR1")), -1);
    EXPECT_EQ(m_pGame->GetMasterArea(), m_pArea);

    // Rain falls over the master area.
    m_pGame->GetOptions().m_bWeatherEnabled = 1;
    Run(Container(), CScriptAction(344, CObjectSpecifier(), 0, 0, 0));
    EXPECT_EQ(m_pApp->GetWorldScreen()->GetWeather().GetKind(), CAreaWeather::kRain);
    EXPECT_EQ(m_pApp->GetWorldScreen()->GetWeather().GetIntensity(), 8);
    EXPECT_EQ(m_pArea->GetAreaView().GetWantedRainLevel(), 8);
    EXPECT_EQ(m_pArea->GetAreaView().GetLimitColor(), 0xFFFFFFu);
}

TEST_F(WorldActionTest, RestoringLocationsHoldsUntilItsCountPassesFifteen)
{
    CGameAIObject& door = Door();
    door.SetCurrentAction(CScriptAction(237, CObjectSpecifier(), 0, 0, 0));
    std::vector<int16_t> results;
    for (int n = 0; n < 30 && (results.empty() || results.back() == 0); n++)
        results.push_back(door.ExecuteAction());
    // Steps 1 and 2 end at once outside a session; then the count goes
    // from 2 to 16, held on every tick between, the third included.
    ASSERT_EQ(results.size(), 16u);
    EXPECT_EQ(results[2], 0);
    EXPECT_EQ(results.back(), -1);
    EXPECT_EQ(door.GetCurrentAction().GetInt2(), 16);
}

TEST_F(WorldActionTest, StoredLocationsTravelAndComeBack)
{
    std::vector<int32_t> ids = MakeParty({0, 0});
    Sprite(ids[0])->AddToArea(m_pArea, CPoint(40, 50), 0, CGameArea::kListFront);
    m_pArea->UpdateObjectLists();
    Run(Container(), CScriptAction(236, CObjectSpecifier(), 0, 0, 0));
    EXPECT_EQ(m_pGame->GetSavedLocations(0).GetCount(), 2);
    // What another machine stored replaces the list here.
    CResRef area;
    area = "OSTAR1";
    CMessageSetPartyLocations(1, {{area, 40, 50}}, -1, -1).Run();
    EXPECT_EQ(m_pGame->GetSavedLocations(1).GetCount(), 1);
}

TEST_F(WorldActionTest, AreaBitsAndMapNotes)
{
    const uint16_t nType = m_pArea->GetAreaType();
    Run(Door(), CScriptAction(321, CObjectSpecifier(), 1, 0, 0));
    EXPECT_EQ(m_pArea->GetAreaType(), nType | 0x80);
    Run(Door(), CScriptAction(331, CObjectSpecifier(), 0x10080, 0, 0));  // low 16 bits only
    EXPECT_EQ(m_pArea->GetAreaType(), nType & ~0x80);
    Run(Door(), CScriptAction(332, CObjectSpecifier(), 1, 0, 0));
    EXPECT_EQ(m_pArea->GetHeaderFlags() & 1, 1u);
    Run(Door(), CScriptAction(333, CObjectSpecifier(), 1, 0, 0));
    EXPECT_EQ(m_pArea->GetHeaderFlags() & 1, 0u);

    const int nNotes = m_pArea->GetNotes().GetCount();
    CScriptAction note(308, CPoint(70, 80), 1234, 0);
    Run(Door(), note);
    EXPECT_EQ(m_pArea->GetNotes().GetCount(), nNotes + 1);
    note.SetActionId(328);
    Run(Door(), note);
    EXPECT_EQ(m_pArea->GetNotes().GetCount(), nNotes);
}

TEST_F(WorldActionTest, TokensFromVariablesNamesAndTexts)
{
    CTlkTable& tlk = m_pApp->GetTlkTable();
    auto Token = [&](const char* pszName) {
        CString strText = CString("<") + pszName + ">";
        tlk.ReplaceTokens(strText, TLK_FLAG_TOKENS);
        return std::string(strText);
    };
    Run(Container(), Named(30, "GLOBALcoins", 42));
    Run(Container(), Named(335, "GLOBALcoins", 0, 0, "COINS"));
    EXPECT_EQ(Token("COINS"), "42");
    // The scope is the first six characters, whatever they are.
    Run(Container(), Named(335, "GLOBAcoins", 0, 0, "COINS"));
    EXPECT_EQ(Token("COINS"), "0");
    Run(Container(), CScriptAction(136, CObjectSpecifier(), 0, 0, 0));
    EXPECT_EQ(m_pApp->GetWorldScreen()->GetFollowObject(), uint32_t(-1));
}

TEST_F(WorldActionTest, RestNowPassesEightHoursUninterrupted)
{
    CGameSprite& member = Creature();
    CTimerWorld& clock = m_pGame->GetWorldTimer();
    const uint32_t nBefore = clock.GetGameTime();
    EXPECT_EQ(Run(Container(), CScriptAction(230, CObjectSpecifier(), 0, 0, 0)), -1);
    EXPECT_EQ(clock.GetGameTime(), nBefore + 36000);
    EXPECT_FALSE(m_pGame->IsRestUninterruptible());
    RunMessages();
    // The member rests and wakes with the rested trigger.
    ASSERT_GE(member.GetQueueLength(), 1);
    EXPECT_EQ(member.GetQueuedAction(0).GetActionId(), 96);
    bool bRested = false;
    for (const CScriptTrigger& trigger : member.GetPendingTriggers())
        bRested |= trigger.GetId() == 147;
    EXPECT_TRUE(bRested);
}

TEST_F(WorldActionTest, NamedAreasAndPilesMoveOnlyWithBothNames)
{
    // Message named objects needs both names.
    EXPECT_EQ(Run(Door(), Named(310, "", 0, 0, "OSTAR1")), -2);
    EXPECT_EQ(Run(Door(), Named(310, "FARAWY", 0, 0, "")), -2);
    EXPECT_EQ(Run(Door(), Named(310, "FARAWY", 0, 0, "OSTAR1")), -1);

    // Piles move only to another loaded area.
    auto Pile = [](CGameArea& area, const CPoint& pt, const char* pszItem) {
        CGameContainer* pPile = area.MakeGroundPile(pt);
        pPile->AddItem(new CItem(CResRef() = pszItem, 1, 0, 0, 0, 0));
        return pPile;
    };
    CGameContainer* pFirst = Pile(*m_pArea, CPoint(200, 200), "GEMX");
    CGameContainer* pSecond = Pile(*m_pArea, CPoint(300, 200), "RINGX");
    CScriptAction move = Named(264, "FARAWY");
    move.SetDest(50, 60);
    EXPECT_EQ(Run(Door(), move), -1);
    EXPECT_EQ(pFirst->GetItemCount(), 1);

    CGameArea* pFar = LoadAreaAs(1, "FARAWY");
    const size_t nPiles = pFar->GetContainers().size();
    EXPECT_EQ(Run(Door(), move), -1);
    // Both piles' items join one new pile at the point.
    ASSERT_EQ(pFar->GetContainers().size(), nPiles + 1);
    const CGameContainer& joined = *pFar->GetContainers().back();
    EXPECT_TRUE(joined.IsOver(CPoint(50, 60)));
    ASSERT_EQ(joined.GetItemCount(), 2);
    EXPECT_EQ(joined.PeekItem(0)->GetResRef(), "GEMX");
    EXPECT_EQ(joined.PeekItem(1)->GetResRef(), "RINGX");
    EXPECT_EQ(pFirst->GetItemCount() + pSecond->GetItemCount(), 0);
    // Later piles join the one there.
    Pile(*m_pArea, CPoint(200, 300), "HELMX");
    EXPECT_EQ(Run(Door(), move), -1);
    EXPECT_EQ(pFar->GetContainers().size(), nPiles + 1);
    EXPECT_EQ(joined.GetItemCount(), 3);
}
