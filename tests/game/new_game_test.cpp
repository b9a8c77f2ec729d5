// A new game from the installation's starting game, the campaigns' start
// table, a saved game of the expansion, and the crossing into the
// expansion campaign.
#include "built_game_fixture.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/install/worldmap_resources.h"
#include "creature/Item.h"
#include "creature/itm_writer.h"
#include "creature/spl_writer.h"
#include "effects/GameEffect.h"
#include "game/gam_writer.h"
#include "game/sto_writer.h"
#include "game/wmp_writer.h"
#include "multiplayer/Network.h"
#include "screens/start/ScreenStart.h"
#include "script/GameScriptRunner.h"
#include "script/Script.h"
#include "screens/world/ScreenWorld.h"
#include "video/VidMode.h"

namespace {

class NewGameStateTest : public BuiltGameTest {
protected:
    std::string GameScriptName()
    {
        CGameObject* pObject;
        if (CObjectTable::GetObject(m_pGame->GetGameScriptRunner(), pObject) != 0)
            return "(none)";
        CScript* pScript = static_cast<CGameScriptRunner*>(pObject)->GetScript(0);
        return pScript != nullptr ? std::string(pScript->GetResRef().GetResRefStr()) : "(no script)";
    }

    int32_t Global(const char* pszName)
    {
        CGameVariable* pVariable = m_pGame->GetGlobalVariables().Find(pszName);
        return pVariable != nullptr ? pVariable->m_nValue : INT32_MIN;
    }

};

TEST_F(NewGameStateTest, StartingGameLoadsFromTheInstallation)
{
    m_pGame->GetWorldTimer().SetGameTime(99);
    ASSERT_TRUE(m_pGame->LoadStartingGame(true, false));
    EXPECT_EQ(m_pGame->GetWorldTimer().GetGameTime(), 300u * 15);
    EXPECT_EQ(m_pGame->GetSaveLoadValue(), 300 * 15);
    EXPECT_EQ(Global("CHAPTER"), 1) << "the game file sets it";
    EXPECT_EQ(Global("DREAM"), -1) << "the load adds it";
    EXPECT_EQ(Global("START_SEEN"), 7);
    EXPECT_STREQ(m_pGame->GetSaveName(), "default");
    EXPECT_EQ(m_pGame->GetReputationRaw(), -10);
    EXPECT_TRUE(m_pGame->IsFromStartingGame());
    EXPECT_FALSE(m_pGame->IsLoadingGame());
    EXPECT_EQ(m_pGame->GetPartyGold(), 40u);
    EXPECT_EQ(m_pGame->GetWorldMap().GetAreaCount(0), worldmap_resources::kStartingAreas);
    EXPECT_EQ(GameScriptName(), "OSTREL");
    CProgressBar& bar = m_pApp->GetProgressBar();
    EXPECT_EQ(bar.GetTotal(), 8000000);
    EXPECT_EQ(bar.GetProgress(), 8000000);
}

TEST_F(NewGameStateTest, ResetEmptiesThePreviousGame)
{
    ASSERT_TRUE(m_pGame->LoadStartingGame(false, false));
    MakeParty({0, 0});
    CGameArea* pOld = ShowArea();
    m_pGame->SetExpansionRules(1);
    m_pGame->GetGameMode().m_bCutsceneRunning = 1;
    ASSERT_TRUE(m_pGame->LoadStartingGame(false, false));
    EXPECT_EQ(m_pGame->GetNumCharacters(), 0);
    EXPECT_NE(m_pGame->GetArea(0), pOld);
    EXPECT_EQ(m_pGame->GetExpansionRules(), 0);
    EXPECT_EQ(m_pGame->GetGameMode().m_bCutsceneRunning, 0);
    EXPECT_EQ(m_pGame->GetGameMode().GetMode(), CGameMode::kModeNone);
    EXPECT_EQ(m_pGame->IsGameInProgress(), 1);
}

// What the last game left in the view, the world screen's countdowns and
// the spell-effect counter does not survive into the next game.
TEST_F(NewGameStateTest, NewGameResetClearsTintViewStateCountdownsAndEffectCounter)
{
    CVidMode mode;  // the video mode of a headless run, when there is none
    CVidMode* pOldMode = g_pVidMode;
    if (g_pVidMode == nullptr)
        g_pVidMode = &mode;
    ASSERT_TRUE(m_pGame->LoadStartingGame(false, false));
    CScreenWorld* pWorld = m_pApp->GetWorldScreen();
    ASSERT_NE(pWorld, nullptr);
    g_pVidMode->m_rgbLightColor = 0x203040;
    g_pVidMode->SetViewState(true, 7);
    pWorld->SetWorldTimer(0, 500);
    pWorld->SetWorldTimer(1, 900);
    m_pGame->GetSpellEffectNames().SetCounter(12);
    ASSERT_EQ(g_pVidMode->m_nViewStateLevel, 7);

    ASSERT_TRUE(m_pGame->LoadStartingGame(false, false));
    EXPECT_EQ(g_pVidMode->m_rgbLightColor, 0xFFFFFFu);
    EXPECT_EQ(g_pVidMode->m_bViewStateOn, 0);
    EXPECT_EQ(g_pVidMode->m_nViewStateLevel, 0);
    EXPECT_EQ(CVidMode::s_nViewStateLevel, 1);
    EXPECT_EQ(pWorld->GetWorldTimer(0), 0u);
    EXPECT_EQ(pWorld->GetWorldTimer(1), 0u);
    EXPECT_EQ(m_pGame->GetSpellEffectNames().GetCounter(), 0u);
    g_pVidMode = pOldMode;
}

TEST_F(NewGameStateTest, StartTableSetsTheStartValuesItHolds)
{
    CVisGame::SetStartExperience(89000);
    CVisGame::SetStartExperienceCap(161000);
    m_pGame->LoadStartTable("STARTDM");  // missing: nothing changes
    EXPECT_EQ(CVisGame::GetStartExperience(), 89000u);
    EXPECT_EQ(CVisGame::GetStartExperienceCap(), 161000u);
    m_pGame->LoadStartTable("STARTARE");
    EXPECT_EQ(CVisGame::GetStartExperience(), 90500u);
    EXPECT_EQ(CVisGame::GetStartExperienceCap(), 170500u);
    WriteOverride("STARTDM.2da", "2DA V1.0\n*\n   VALUE\nSTART_XP none\n");
    m_pGame->LoadStartTable("STARTDM");
    EXPECT_EQ(CVisGame::GetStartExperience(), 90500u) << "a cell without a number";
    EXPECT_EQ(CVisGame::GetStartExperienceCap(), 170500u) << "a missing row";
    CVisGame::SetStartExperience(89000);
    CVisGame::SetStartExperienceCap(161000);
}

// A save of a game that has crossed reads the expansion's world map (a
// loose file wins over the container) and runs the expansion's script.
TEST_F(NewGameStateTest, LoadGameOfTheExpansionTakesItsMapAndScript)
{
    struct Case {
        uint32_t nGameType;
        bool bLooseMap;
        const char* pszScript;
        uint32_t nAreas;
    };
    const Case cases[] = {{5, true, "OSTREL25", 2}, {5, false, "OSTREL25", 0}, {3, true, "OSTREL", worldmap_resources::kStartingAreas}};
    for (const Case& c : cases) {
        gam_writer::Game g = install_writer::StartingGame();
        g.gameType = c.nGameType;
        std::vector<uint8_t> game = gam_writer::Write(g);
        WriteHome("save/Crossed/OSTREL.GAM", std::string(game.begin(), game.end()));
        wmp_writer::Page page;
        page.areas.resize(2);
        page.areas[0].name = "AR4000";
        page.areas[1].name = "OSHAVN";
        std::vector<uint8_t> map = wmp_writer::Write({page});
        std::string mapText(map.begin(), map.end());
        if (c.bLooseMap)
            WriteHome("save/Crossed/WORLDM25.WMP", mapText);
        else
            std::remove(Home("save/Crossed/WORLDM25.WMP").c_str());
        m_pGame->SetSaveName("Crossed");
        ASSERT_TRUE(m_pGame->LoadGame(false, false)) << c.nGameType;
        EXPECT_EQ(GameScriptName(), c.pszScript) << c.nGameType;
        EXPECT_EQ(m_pGame->GetExpansionRules(), c.nGameType == 5 ? 1 : 0);
        if (c.nGameType != 5 || c.bLooseMap) {
            EXPECT_EQ(m_pGame->GetWorldMap().GetAreaCount(0), c.nAreas) << c.nGameType;
        }
    }
}

using ExpansionTest = NewGameStateTest;

TEST_F(ExpansionTest, CrossingRaisesThePartyOnce)
{
    ASSERT_TRUE(m_pGame->LoadStartingGame(false, false));
    std::vector<int32_t> party = MakeParty({0, 0});
    Sprite(party[0])->GetActiveStats().m_xp = 3000000;
    Sprite(party[1])->GetActiveStats().m_xp = 2000000;
    Handler().FlushQueue();
    m_pGame->StartExpansionCampaign(0, 0, uint32_t(-1));
    EXPECT_EQ(m_pGame->IsExpansionCampaign(), 1);
    EXPECT_EQ(m_pGame->GetExpansionRules(), 1);
    EXPECT_EQ(GameScriptName(), "OSTREL25");
    EXPECT_EQ(Global("INQLX"), 1);
    EXPECT_EQ(Global("XPGiven"), 500000) << "only the member below the expansion's experience";
    EXPECT_EQ(Queued<CMessageAddEffect>().size(), 1u);
    EXPECT_EQ(Queued<CMessageSetVariable>().size(), 7u + 1u);
    // The protagonist's amulet, as nobody carries one.
    bool bAmulet = false;
    for (CItem* pItem : Sprite(party[0])->GetEquipment().m_items)
        bAmulet = bAmulet || (pItem != nullptr && pItem->GetResRef() == "AMUL27");
    EXPECT_TRUE(bAmulet);

    // A game that has crossed only marks the choice again.
    Handler().FlushQueue();
    m_pGame->SetExpansionCampaign(0);
    m_pGame->StartExpansionCampaign(0, 0, uint32_t(-1));
    EXPECT_EQ(m_pGame->IsExpansionCampaign(), 1);
    EXPECT_EQ(Handler().GetQueuedCount(), 0);
}

// The crossing observed through what it posts and changes: every member's
// queue emptied and its walk into the first area (the first member with
// the actions before and after the walk), the party's move armed on the host,
// the companion who leaves with his line, the expansion dialogs and the
// start screen's background.
TEST_F(ExpansionTest, ExpansionStartMovesThePartyAndChangesCompanionsAndDialogs)
{
    ASSERT_TRUE(m_pGame->LoadStartingGame(false, false));
    std::vector<int32_t> party = MakeParty({0, 0, 0});
    Sprite(party[1])->SetScriptName("FENDRAL");
    Sprite(party[2])->SetScriptName("ORVANTH");
    for (int32_t nId : party)
        Sprite(nId)->GetActiveStats().m_xp = 3000000;
    const int32_t players[6] = {101, 102, 0, 0, 0, 0};
    m_pApp->GetNetwork().OpenLocalSession(players, 0, 0);
    for (int32_t nId : party)
        Sprite(nId)->SetControllingPlayer(101);  // this machine runs them
    Handler().FlushQueue();
    m_pApp->GetNetwork().GetPacketQueue().Clear();
    m_pGame->StartExpansionCampaign(0, 0, uint32_t(-1));

    EXPECT_EQ(m_pApp->GetStartScreen()->GetBackground(), CResRef() = "Start");
    // "I"/"A": inserted or added; the member; the action; its flags.
    std::vector<std::string> actions;
    for (int n = 0; n < Handler().GetQueuedCount(); n++) {
        const CObjectMessage* pMessage = Handler().GetQueued(n);
        const CScriptAction* pAction = nullptr;
        if (const auto* pInsert = dynamic_cast<const CMessageInsertAction*>(pMessage))
            pAction = &pInsert->GetAction();
        else if (const auto* pAdd = dynamic_cast<const CMessageAddAction*>(pMessage))
            pAction = &pAdd->GetAction();
        if (pAction == nullptr)
            continue;
        int nMember = pMessage->GetTarget() == party[0] ? 0 : pMessage->GetTarget() == party[1] ? 1 : 2;
        actions.push_back(std::string(pMessage->GetSubtype() == 0 ? "I" : "A") + std::to_string(nMember) + " " +
                          std::to_string(pAction->GetActionId()) + " " + std::to_string(pAction->GetFlags()));
        if (pAction->GetActionId() == 110) {
            EXPECT_EQ(pAction->GetDest(), CPoint(1300, 1840));
            EXPECT_EQ(std::string(pAction->GetString1()), "AR4000");
            EXPECT_LT(uint32_t(pAction->GetInt1()), 16u);
        }
    }
    EXPECT_EQ(actions, (std::vector<std::string>{"I0 0 1", "A0 121 1", "A0 110 1", "A0 122 1", "I1 0 1", "A1 110 1",
                                                 "I2 0 1", "A2 110 1"}));
    EXPECT_EQ(m_pApp->GetWorldScreen()->GetPartyTransfer().m_bPending, 1);

    // The companion left with his line over the protagonist.
    EXPECT_EQ(m_pGame->GetPartySlot(party[1]), -1);
    std::vector<const CMessageDisplayText*> lines = Queued<CMessageDisplayText>();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->GetText(), 72046);
    EXPECT_EQ(lines[0]->m_bOverHead, 1);
    EXPECT_EQ(lines[0]->GetTarget(), party[0]);
    bool bLeave = false;
    for (const CMessageAddEffect* pEffect : Queued<CMessageAddEffect>())
        bLeave = bLeave || (pEffect->GetTarget() == party[1] && pEffect->GetEffect()->GetOpcode() == 168);
    EXPECT_TRUE(bLeave);

    // The expansion's dialogs, told to every player in a session.
    EXPECT_EQ(Sprite(party[2])->GetInteractionDialog(), CResRef() = "B25ORVAN");
    EXPECT_EQ(Sprite(party[2])->GetDialog(), CResRef() = "ORVAN25J");
    EXPECT_EQ(Sprite(party[0])->GetDialog(), CResRef() = "MULTIJ");  // no row of its own
    EXPECT_EQ(m_pApp->GetNetwork().GetPacketQueue().CountSent('C', CMessageSetDialog::kSubtype), 3);
}

// The crossing's changes to each member's own things: familiar items take
// their expansion forms and the familiar of the later row joins the game,
// innate abilities are exchanged (copies counted), a leaving companion
// hands the party's items to the protagonist, and an amulet in a bag spares
// the protagonist a new one.
class ExpansionStartConvertTest : public GameStateTest {
protected:
    void SetUp() override
    {
        GameStateTest::SetUp();
        auto item = [this](const char* pszName, uint16_t nCategory, uint32_t dwFlags) {
            itm_writer::Item i;
            i.category = nCategory, i.flags = dwFlags;
            itm_writer::Bytes bytes = itm_writer::Write(i);
            WriteOverride(std::string(pszName) + ".itm", std::string(bytes.begin(), bytes.end()));
        };
        item("GLAIVE", 20, 0x1 | 0x4);  // the party's own: it stays with the party
        item("HALBERD", 20, 0x4);
        item("BAG19", 36, 0x4);
        for (const char* pszName : {"famcat", "famcat25", "famrab", "famrab25", "AMUL27"})
            item(pszName, 9, 0x4);
        for (const char* pszName : {"SPIN101", "SPIN104", "SPIN822", "SPIN200", "SPIN202"}) {
            spl_writer::Spell spell;
            spell.type = 4;  // innate
            spl_writer::Bytes bytes = spl_writer::Write(spell);
            WriteOverride(std::string(pszName) + ".spl", std::string(bytes.begin(), bytes.end()));
        }
        cre_writer::Creature familiar;
        familiar.hitPoints = 9;
        familiar.enemyAlly = 4;
        WriteCreature("famrab25", familiar);
        StartGame();
        ASSERT_TRUE(m_pGame->LoadStartingGame(false, false));
    }

    // A member with innate abilities: each name once known, memorised once
    // per listing.
    CGameSprite* Member(const char* pszScript, const std::vector<std::string>& innate)
    {
        cre_writer::Creature c;
        c.scriptName = pszScript;
        c.xp = 3000000;
        std::vector<std::string> known;
        for (const std::string& name : innate) {
            if (std::find(known.begin(), known.end(), name) == known.end())
                known.push_back(name);
            c.memorized.push_back({name, 1, 0});
        }
        for (const std::string& name : known)
            c.known.push_back({name, 0, 2});
        if (!innate.empty())
            c.infos.push_back({0, uint16_t(innate.size()), uint16_t(innate.size()), 2, 0, uint32_t(innate.size())});
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "member");
        EXPECT_TRUE(pSprite->IsBuilt());
        EXPECT_TRUE(m_pGame->AddCharacterToParty(pSprite->GetId(), int16_t(m_nMembers++)));
        return pSprite;
    }

    // The game goes before the screens its teardown reaches.
    void TearDown() override
    {
        if (m_pGame != nullptr && m_pGame->IsGameInProgress() != 0)
            m_pGame->DestroyGame(0, 0);
        GameStateTest::TearDown();
    }

    static CItem* NewItem(const char* pszName) { return new CItem(CResRef() = pszName, 1, 0, 0, 0, 0); }

    int m_nMembers = 0;
};

TEST_F(ExpansionStartConvertTest, ExpansionStartConvertsFamiliarsInnatesAndLeaversItems)
{
    CGameSprite* pFirst = Member("OSTHERO", {"SPIN101", "SPIN822"});
    CGameSprite* pLeaver = Member("FENDRAL", {});
    CGameSprite* pThird = Member("OSTMAGE", {"SPIN101", "SPIN101", "SPIN104"});
    pLeaver->GetEquipment().m_items[18] = NewItem("GLAIVE");
    pLeaver->GetEquipment().m_items[19] = NewItem("HALBERD");
    pThird->GetEquipment().m_items[18] = NewItem("famcat");
    pThird->GetEquipment().m_items[19] = NewItem("famrab");
    pThird->GetEquipment().m_items[20] = NewItem("BAG19");
    sto_writer::Store bag;
    bag.type = 5;
    bag.items = {sto_writer::Entry{"AMUL27", 0, {1, 0, 0}, 1, 1, 0}};
    sto_writer::Bytes bagBytes = sto_writer::Write(bag);
    GetResObject(CResRef() = "BAG19", RES_TYPE_STO, true)->SetData(bagBytes.data(), uint32_t(bagBytes.size()), 0, true);
    int32_t nFirst = pFirst->GetId(), nLeaver = pLeaver->GetId();
    Handler().FlushQueue();

    m_pGame->StartExpansionCampaign(0, 0, uint32_t(-1));

    // Both familiar items changed; one familiar, of the later row.
    EXPECT_EQ(pThird->GetEquipment().m_items[18]->GetResRef(), CResRef() = "famcat25");
    EXPECT_EQ(pThird->GetEquipment().m_items[19]->GetResRef(), CResRef() = "famrab25");
    ASSERT_EQ(m_pGame->GetCreatureList2().GetCount(), 1);
    POSITION pos = m_pGame->GetCreatureList2().GetHeadPosition();
    CGameSprite* pFamiliar = Sprite(int32_t(m_pGame->GetCreatureList2().GetNext(pos)));
    ASSERT_NE(pFamiliar, nullptr);
    EXPECT_TRUE(pFamiliar->GetResRef().IsEmpty());
    EXPECT_EQ(pFamiliar->GetAIType().GetEnemyAlly(), 3);
    std::vector<std::string> bound;
    for (const CMessageAddEffect* pMessage : Queued<CMessageAddEffect>()) {
        if (pMessage->GetTarget() != pFamiliar->GetId())
            continue;
        EXPECT_EQ(pMessage->GetSource(), pThird->GetId());
        const CGameEffect* pEffect = pMessage->GetEffect();
        bound.push_back(std::to_string(pEffect->GetOpcode()) + " " + std::to_string(int32_t(pEffect->GetParam1())) +
                        " " + std::to_string(pEffect->GetTimingMode()));
    }
    EXPECT_EQ(bound, (std::vector<std::string>{"195 -4 9", "268 0 1", "196 2 9"}));

    // Innate abilities: the first keeps only the one; the others their
    // expansion forms, once per copy.
    EXPECT_EQ(pFirst->CountInnateCopies(CResRef() = "SPIN101"), 0);
    EXPECT_EQ(pFirst->CountInnateCopies(CResRef() = "SPIN822"), 1);
    EXPECT_EQ(pThird->CountInnateCopies(CResRef() = "SPIN101"), 0);
    EXPECT_EQ(pThird->CountInnateCopies(CResRef() = "SPIN200"), 2);
    EXPECT_EQ(pThird->CountInnateCopies(CResRef() = "SPIN202"), 1);

    // The leaver's party item goes to the protagonist; its own stays.
    std::vector<const CMessageGiveItem*> given = Queued<CMessageGiveItem>();
    ASSERT_EQ(given.size(), 1u);
    EXPECT_EQ(given[0]->GetSource(), nLeaver);
    EXPECT_EQ(given[0]->GetTarget(), nFirst);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(given[0]->GetItem().m_resRef), 6), "GLAIVE");
    EXPECT_EQ(pLeaver->GetEquipment().m_items[18], nullptr);
    ASSERT_NE(pLeaver->GetEquipment().m_items[19], nullptr);

    // The amulet in a bag counts: nobody is given another.
    EXPECT_EQ(pFirst->FindItemSlot(CResRef() = "AMUL27", 0, false, false), -1);
}

}  // namespace
