// Game event feedback in the message log, and the party services that
// raise it: gold, shared experience, reputation and the dream scripts.
#include "state_fixture.h"

#include "effects/GameEffect.h"
#include "screens/world/ScreenWorld.h"
#include "ui/UIControl.h"
#include "ui/UIPanel.h"

namespace {

class FeedbackTest : public GameStateTest {
protected:
    void SetUp() override
    {
        GameStateTest::SetUp();
        StartGame();
        m_pGame->GetOptions().m_nEffectTextLevel = 62;
        // The main game screen's journal control.
        CUIManager* pManager = m_pApp->GetWorldScreen()->GetManager();
        auto* pPanel = new CUIPanel(pManager, 0, CPoint(0, 0), CSize(100, 20));
        m_pJournalButton = new CUIControlButtonToggle(pPanel, 2);
        pPanel->AddControl(m_pJournalButton);
        pManager->AddPanel(pPanel);
    }
    CUIControlButtonToggle* m_pJournalButton = nullptr;
};

TEST_F(FeedbackTest, TextLinesOfEachKind)
{
    struct Case {
        uint16_t nKind;
        int32_t nValue;
        std::vector<std::string> lines;  // "name|text" of the text lines
    };
    const Case cases[] = {
        {1, -250, {"|Gold lost: 250"}},
        {1, 75, {"|Gold gained: 75"}},
        {1, 0, {}},
        {2, 300, {"|Experience gained: 300"}},
        {5, -3, {"|Reputation falls:3"}},
        {6, 108000, {"|Travelled for one day and a few hours."}},
        {7, 4499, {}},
        {7, 4500, {"|Rested for one hour."}},
        {9, 20801, {"Journal|The Lantern of Harrowmere"}},
        {0, 100, {}},
        {13, 100, {}},
    };
    for (const Case& c : cases) {
        Handler().FlushQueue();
        m_pGame->FeedbackEvent(c.nKind, c.nValue);
        EXPECT_EQ(Lines(), c.lines) << "kind " << c.nKind << " value " << c.nValue;
        for (const auto* pLine : Queued<CMessageDisplayTextStrings>())
            EXPECT_EQ(pLine->m_bEveryMode, 1);
    }
}

TEST_F(FeedbackTest, NoticesByStringReference)
{
    for (uint16_t nKind : {3, 4, 8, 10})
        m_pGame->FeedbackEvent(nKind, 1);
    m_pGame->FeedbackEvent(9, 20824);  // a text that starts with a line feed
    std::vector<int32_t> texts;
    for (const auto* pLine : Queued<CMessageDisplayText>()) {
        texts.push_back(pLine->GetText());
        EXPECT_EQ(pLine->m_bEveryMode, 1);
    }
    EXPECT_EQ(texts, (std::vector<int32_t>{17576, 17577, 10959, 11360, 61434}));
    EXPECT_EQ(Queued<CMessageDisplayText>().back()->GetName(), 11359);
    EXPECT_EQ(Queued<CMessageDisplayText>().back()->GetTextColor(), 0x64C8FFu);

    Handler().FlushQueue();
    m_pGame->FeedbackEvent(11, 77);
    m_pGame->FeedbackEvent(12, 77);
    auto spells = Queued<CMessageDisplayTextIds>();
    ASSERT_EQ(spells.size(), 2u);
    EXPECT_EQ(spells[0]->GetText(), 8856);
    EXPECT_EQ(spells[1]->GetText(), 8887);
    EXPECT_EQ(spells[1]->GetSource(), 77);
    EXPECT_EQ(spells[1]->GetTarget(), 77);
    EXPECT_EQ(spells[1]->m_bEveryMode, 0);
}

TEST_F(FeedbackTest, QuestOneLightsTheJournalControl)
{
    m_pGame->FeedbackEvent(9, 20811);  // quest 2
    EXPECT_FALSE(m_pJournalButton->IsSelected());
    // Without the game-event bit nothing shows and the quest is not looked up.
    m_pGame->GetOptions().m_nEffectTextLevel = 62 & ~0x10;
    Handler().FlushQueue();
    for (uint16_t nKind = 1; nKind <= 12; nKind++)
        m_pGame->FeedbackEvent(nKind, nKind == 9 ? 20801 : 5000);
    EXPECT_EQ(Handler().GetQueuedCount(), 0);
    EXPECT_FALSE(m_pJournalButton->IsSelected());
    m_pGame->GetOptions().m_nEffectTextLevel = 0x10;
    m_pGame->FeedbackEvent(9, 20801);
    EXPECT_TRUE(m_pJournalButton->IsSelected());
}

TEST_F(FeedbackTest, ReputationChangesAreReportedByTen)
{
    m_pGame->SetReputation(10, 1);
    m_pGame->ChangeReputation(20, 0);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"|Reputation rises:2"}));
}

class PartyGoldTest : public GameStateTest {
protected:
    void SetUp() override
    {
        GameStateTest::SetUp();
        StartGame();
    }
};

TEST_F(PartyGoldTest, NeverFallsBelowZero)
{
    const struct {
        int32_t nAmount;
        uint32_t nExpected;
    } cases[] = {{-80, 0}, {-50, 0}, {-49, 1}, {0, 50}, {25, 75}};
    for (const auto& c : cases) {
        m_pGame->GetGameMode().m_nPartyGold = 50;
        m_pGame->AddPartyGold(c.nAmount);
        EXPECT_EQ(m_pGame->GetPartyGold(), c.nExpected) << c.nAmount;
    }
}

TEST_F(PartyGoldTest, InASessionEveryMachineChangesItByMessage)
{
    OpenSession(1);
    m_pGame->GetGameMode().m_nPartyGold = 50;
    m_pGame->AddPartyGold(-80);
    EXPECT_EQ(m_pGame->GetPartyGold(), 50u);
    auto messages = Queued<CMessageChangePartyGold>();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]->GetAmount(), -80);
    EXPECT_TRUE(messages[0]->IsAdding());
}

class SharedExperienceTest : public FeedbackTest {
protected:
    // The experience each member was given, in party order.
    std::vector<uint32_t> Awards(const std::vector<int32_t>& ids)
    {
        std::vector<uint32_t> awards;
        for (int32_t nId : ids) {
            uint32_t nAward = 0;
            for (const auto* pMessage : Queued<CMessageAddEffect>()) {
                if (pMessage->GetTarget() == nId && pMessage->GetEffect()->GetOpcode() == 104)
                    nAward += pMessage->GetEffect()->GetParam1();
            }
            awards.push_back(nAward);
        }
        return awards;
    }
};

TEST_F(SharedExperienceTest, TheRemainderGoesToTheFirstLiving)
{
    std::vector<int32_t> ids = MakeParty({0, CGameSprite::kStateDead, 0, 0});
    Handler().FlushQueue();
    m_pGame->AddExperienceToParty(100);
    EXPECT_EQ(Awards(ids), (std::vector<uint32_t>{34, 0, 33, 33}));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"|Experience gained: 100"}));
}

TEST_F(SharedExperienceTest, NobodyLivingGetsNothing)
{
    std::vector<int32_t> ids = MakeParty({CGameSprite::kStateDead, CGameSprite::kStateDead});
    Handler().FlushQueue();
    m_pGame->AddExperienceToParty(100);
    EXPECT_EQ(Awards(ids), (std::vector<uint32_t>{0, 0}));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"|Experience gained: 100"}));
}

class DreamScriptsTest : public GameStateTest {
protected:
    void SetUp() override
    {
        GameStateTest::SetUp();
        StartGame();
    }
    // A dream script whose one block holds (no triggers) or, when it does
    // not answer, is held back by a trigger.
    static CScript* Script(bool bAnswers)
    {
        CResRef resRef;
        resRef = "DREAMS";
        auto* pScript = new CScript();
        pScript->SetResRef(resRef);
        CScriptCondition condition;
        if (!bAnswers)
            condition.AddTrigger(CScriptTrigger(0x4001, 0));
        CScriptResponse response;
        response.SetWeight(1);
        response.AddAction(CScriptAction(7, CObjectSpecifier(), 0, 0, 0));
        CScriptResponseSet responseSet;
        responseSet.AddResponse(response);
        pScript->AddBlock(condition, responseSet);
        return pScript;
    }
    // The response number is set only when a block's response is picked.
    static bool Evaluated(CGameSprite* pSprite)
    {
        const auto& pResponse = pSprite->GetDreamScript()->GetBlocks()[0]->GetResponseSet().GetResponses()[0];
        return pResponse->GetResponseNumber() != CScriptResponse::kUnset;
    }
};

TEST_F(DreamScriptsTest, TheFirstAnsweringCharacterSpeaks)
{
    std::vector<int32_t> ids = MakeParty({0, 0, 0, 0});
    Handler().FlushQueue();
    Sprite(ids[1])->SetDreamScript(Script(false));
    Sprite(ids[2])->SetDreamScript(Script(true));
    Sprite(ids[3])->SetDreamScript(Script(true));
    EXPECT_TRUE(m_pGame->RunDreamScripts());
    auto responses = Queued<CMessageQueueResponse>();
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(responses[0]->GetTarget(), ids[2]);
    EXPECT_EQ(responses[0]->GetActions().size(), 1u);
    EXPECT_TRUE(Evaluated(Sprite(ids[2])));
    EXPECT_FALSE(Evaluated(Sprite(ids[3])));

    Sprite(ids[2])->SetDreamScript(nullptr);
    Sprite(ids[3])->SetDreamScript(nullptr);
    Handler().FlushQueue();
    EXPECT_FALSE(m_pGame->RunDreamScripts());
    EXPECT_EQ(Handler().GetQueuedCount(), 0);
}

}  // namespace
