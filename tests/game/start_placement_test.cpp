// The protagonist's talk tokens and the party's placement in the start area
// of each campaign.
#include "area/search_bitmap.h"
#include "game_fixture.h"

#include "area/GameArea.h"
#include "area/area_writer.h"
#include "game/ObjectTable.h"
#include "resource/tlk_writer.h"

namespace {

class StartPlacementTest : public VisGameTest {
protected:
    void WriteStartTables()
    {
        WriteOverride("STARTARE.2da", "2DA V1.0\n****\n   VALUE\n"
                                      "START_AREA OSVALE\nSTART_XPOS 300\nSTART_YPOS 200\n"
                                      "START_AREA_TUTORIAL OSFORD\nSTART_XPOS_TUTORIAL 30\nSTART_YPOS_TUTORIAL 20\n"
                                      "START_AREA_MP OSCRAG\nSTART_XPOS_MP 3\nSTART_YPOS_MP 2\n");
        WriteOverride("STARTPOS.2da", "2DA V1.0\n0\n   1 2 3 4 5 6\n"
                                      "START_XPOS 310 320 330 340 350 360\nSTART_YPOS 210 220 230 240 250 260\n"
                                      "START_XPOS_TUTORIAL 31 32 33 34 35 36\nSTART_YPOS_TUTORIAL 21 22 23 24 25 26\n"
                                      "START_XPOS_MP 11 12 13 14 15 16\nSTART_YPOS_MP 1 2 3 4 5 6\n");
        WriteOverride("TOKENTXT.2da", "2DA V1.0\n****\n   TOKEN ACTIVE STAT VALUE CMP YES NO\n"
                                      "0 STRONG 1 36 17 1 mighty weak\n"
                                      "1 EXACT 1 36 18 0 eighteen other\n"
                                      "2 IDLE 0 36 0 0 set unset\n"
                                      "3 NOSTAT 1 0 0 0 set unset\n"
                                      "4 HIGHSTAT 1 202 0 0 set unset\n"
                                      "5 NEGSTAT 1 -5 0 0 set unset\n");
        for (const char* pszArea : {"OSVALE", "OSFORD", "OSCRAG"}) {
            area_writer::Bytes bytes = area_writer::Write(area_writer::Area());
            WriteOverride(std::string(pszArea) + ".are", std::string(bytes.begin(), bytes.end()));
        }
    }
    CGameSprite* Make(uint8_t nGender)
    {
        cre_writer::Creature c;
        c.gender = nGender;
        std::vector<uint8_t> record = cre_writer::Write(c);
        auto* pSprite = new CGameSprite(record.data(), uint32_t(record.size()), "START");
        EXPECT_TRUE(pSprite->IsBuilt());
        return pSprite;
    }
    CString Token(const char* pszName)
    {
        CString strValue;
        m_pApp->GetTlkTable().m_tokens.Lookup(pszName, strValue);
        return strValue;
    }
};

using ProtagonistTokensTest = StartPlacementTest;

TEST_F(ProtagonistTokensTest, GenderedTokensFollowTheCreature)
{
    WriteStartTables();
    std::vector<tlk_writer::Entry> strings(27489, tlk_writer::Entry(0, ""));
    for (uint32_t nStrref : {27473u, 27475u, 27486u, 27487u, 27488u})
        strings[nStrref] = tlk_writer::Entry(1, "text" + std::to_string(nStrref));
    tlk_writer::Bytes bytes = tlk_writer::MakeTalkFile(strings);
    m_dir.WriteFile("install/dialog.tlk", std::string(bytes.begin(), bytes.end()));
    Start();
    CTlkTable& tlk = m_pApp->GetTlkTable();

    CGameSprite* pFemale = Make(2);
    m_pGame->SetProtagonistTokens(pFemale->GetId());
    EXPECT_EQ(tlk.m_nCurrentFile, 1);
    EXPECT_STREQ(Token("PRO_SIRMAAM"), "text27475");
    EXPECT_STREQ(Token("PRO_HISHER"), "text27487");
    EXPECT_STREQ(Token("PRO_HIMHER"), "text27487");
    EXPECT_EQ(m_pGame->GetTokenProtagonist(), pFemale->GetId());

    CGameSprite* pNeither = Make(0);  // keeps the switch, takes the male texts
    m_pGame->SetProtagonistTokens(pNeither->GetId());
    EXPECT_EQ(tlk.m_nCurrentFile, 1);
    EXPECT_STREQ(Token("PRO_SIRMAAM"), "text27473");
    EXPECT_STREQ(Token("PRO_HIMHER"), "text27488");

    m_pGame->SetProtagonistTokens(-1);
    m_pGame->SetProtagonistTokens(CObjectTable::MakeId(0, 999));
    EXPECT_EQ(m_pGame->GetTokenProtagonist(), pNeither->GetId());
}

TEST_F(ProtagonistTokensTest, TableRowsTestAStatistic)
{
    WriteStartTables();
    Start();
    CGameSprite* pSprite = Make(1);
    pSprite->GetActiveStats().SetStat(36, 18);
    m_pGame->SetProtagonistTokens(pSprite->GetId());
    EXPECT_STREQ(Token("STRONG"), "mighty");
    EXPECT_STREQ(Token("EXACT"), "eighteen");
    for (const char* pszUnset : {"IDLE", "NOSTAT", "HIGHSTAT", "NEGSTAT"})
        EXPECT_STREQ(Token(pszUnset), "") << pszUnset;

    pSprite->GetActiveStats().SetStat(36, 17);
    m_pGame->SetProtagonistTokens(pSprite->GetId());
    EXPECT_STREQ(Token("STRONG"), "weak");
    EXPECT_STREQ(Token("EXACT"), "other");
}

TEST_F(StartPlacementTest, EachCampaignUsesItsOwnRows)
{
    WriteStartTables();
    Start();
    struct Case {
        const char* what;
        int32_t expansion;
        int32_t tutorial;
        const char* area;
        CPoint first;   // slot 0's start position
        CPoint third;   // slot 2's
    } cases[] = {
        {"main", 0, 0, "OSVALE", CPoint(310, 210), CPoint(330, 230)},
        {"tutorial", 0, 1, "OSFORD", CPoint(31, 21), CPoint(33, 23)},
        {"expansion", 1, 1, "OSCRAG", CPoint(11, 1), CPoint(13, 3)},
    };
    m_pGame->SetFromStartingGame(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_pGame->SetExpansionCampaign(c.expansion);
        m_pGame->SetCampaignFlag(c.tutorial);
        CGameSprite* pFirst = Make(1);
        CGameSprite* pPlaced = Make(1);
        CGameSprite* pSecond = Make(2);
        pFirst->SetPosition(CPoint(-1, -1));
        pPlaced->SetPosition(CPoint(40, 40));  // already has a position
        pFirst->SetGold(75);
        pPlaced->SetGold(20);
        pSecond->SetPosition(CPoint(-1, -1));
        ASSERT_TRUE(m_pGame->AddCharacterToParty(pFirst->GetId(), -1));
        ASSERT_TRUE(m_pGame->AddCharacterToParty(pPlaced->GetId(), -1));
        ASSERT_TRUE(m_pGame->AddCharacterToParty(pSecond->GetId(), -1));

        m_pGame->PlacePartyAtStart(0);
        CGameArea* pArea = m_pGame->GetLoadedArea(CResRef() = c.area);
        ASSERT_NE(pArea, nullptr);
        EXPECT_EQ(pFirst->GetArea(), pArea);
        EXPECT_EQ(pFirst->GetPosition(), c.first);
        EXPECT_EQ(pFirst->GetMarkerSecondRing(), 1);
        EXPECT_EQ(pPlaced->GetArea(), nullptr);
        EXPECT_EQ(pPlaced->GetPosition(), CPoint(40, 40));
        EXPECT_EQ(pFirst->GetGold(), 0u);
        EXPECT_EQ(pPlaced->GetGold(), 0u);  // its gold goes even so
        EXPECT_EQ(pSecond->GetArea(), pArea);
        EXPECT_EQ(pSecond->GetPosition(), c.third);
        EXPECT_EQ(m_pGame->GetGameMode().m_modeArea, pArea->GetResRef());
        EXPECT_EQ(m_pGame->GetGameMode().m_nModeValue, -1);
        EXPECT_FALSE(m_pGame->IsLoadingGame());
        EXPECT_EQ(m_pGame->GetTokenProtagonist(), pFirst->GetId());
        uint8_t bWasRequest;
        for (CGameSprite* p : {pFirst, pPlaced, pSecond})
            m_pGame->RemoveCharacterFromParty(p->GetId(), bWasRequest);
    }
}

TEST_F(StartPlacementTest, InASessionTheStartPointMovesToTheNearestOpenCell)
{
    WriteStartTables();
    Start();
    OpenSession(0);
    m_pGame->GetMultiplayerSettings().SetStartInfo(CResRef() = "OSFORD", CPoint(100, 100));
    m_pGame->GetMultiplayerSettings().SetCharacterStatus(0, 11);
    CGameArea* pArea = m_pGame->LoadArea("OSFORD", 0, 0, 0);
    ASSERT_NE(pArea, nullptr);
    search_bitmap::Grid grid(40, 40, 1);
    grid.Set(100 / 16, 100 / 12, 0);  // a wall under the start point
    search_bitmap::Install(*pArea, grid);
    CGameSprite* pFirst = Make(1);
    CGameSprite* pNotReady = Make(1);  // its player has not taken the slot
    for (CGameSprite* p : {pFirst, pNotReady}) {
        p->SetPosition(CPoint(-1, -1));
        ASSERT_TRUE(m_pGame->AddCharacterToParty(p->GetId(), -1));
    }
    m_pGame->PlacePartyAtStart(0);
    EXPECT_EQ(pFirst->GetArea(), pArea);
    EXPECT_EQ(pFirst->GetPosition(), CPoint(16 * 5 + 8, 12 * 7 + 6));  // the first open cell of the ring
    EXPECT_EQ(pNotReady->GetArea(), nullptr);
}

}  // namespace
