// The screens' shared rules: portraits, the side-panel switch, the hand-over
// of the chat text, the mouse wheel, the play counter and the text helpers,
// on the real application with its 23 screens and game object.
#include <gtest/gtest.h>

#include <string>

#include "app/OstrelMesoth.h"
#include "app/ScreenBase.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "game/VisGame.h"
#include "libsql/sql.h"
#include "options_fixture.h"
#include "screens/inventory/ScreenInventory.h"
#include "screens/journal/ScreenJournal.h"
#include "screens/map/ScreenMap.h"
#include "screens/multiplayer/ScreenMultiPlayer.h"
#include "screens/world/ScreenWorld.h"
#include "screens/worldmap/ScreenWorldMap.h"
#include "screens/boot/ScreenBoot.h"
#include "screens/store/ScreenStore.h"
#include "ui/GameCursor.h"
#include "ui/UIControl.h"
#include "ui/UIControlLabel.h"
#include "ui/UIPanel.h"
#include "video/DrawLayer.h"

namespace {

// A screen with a chat box: it keeps what the hand-over gives it.
class CChatScreen : public CScreenBase {
public:
    void GetChatEditBoxStatus(CString& strText, int32_t& nState) override
    {
        strText = m_strChat;
        nState = m_nChatState;
    }
    void SetChatEditBoxStatus(const CString& strText, int32_t nState) override
    {
        m_strChat = strText;
        m_nChatState = nState;
    }
    void OnLeaveEngine() override { m_nLeft++; }

    CString m_strChat;
    int32_t m_nChatState = 0;
    int m_nLeft = 0;
};

class ScreenBaseTest : public OptionsTest {
protected:
    void SetUp() override
    {
        OptionsTest::SetUp();
        sql_exec(g_pDatabase, "CREATE TABLE cfunctions( name string, cfunction integer );");
        LoadOptions(g_pszSettingsFile);
        m_pApp = new COstrelMesoth(0, nullptr);
        m_pApp->Init();
        m_pGame = m_pApp->GetObjectGame();
        ASSERT_NE(m_pGame, nullptr);
    }

    void TearDown() override
    {
        // The program never frees these; a test does, after the engines left.
        const CPtrList& engines = m_pApp->GetEngines();
        for (POSITION pos = engines.GetHeadPosition(); pos != nullptr;)
            delete static_cast<CEngine*>(engines.GetNext(pos));
        delete m_pApp->GetObjectGame();
        delete m_pApp->GetCursor();
        delete m_pApp;
        OptionsTest::TearDown();
    }

    // A party member built from a creature record; its object id.
    int32_t AddMember()
    {
        std::vector<uint8_t> record = cre_writer::Write({});
        auto* pSprite = new CGameSprite(record.data(), uint32_t(record.size()));
        EXPECT_TRUE(pSprite->IsBuilt());
        EXPECT_TRUE(m_pGame->AddCharacterToParty(pSprite->GetId(), -1));
        return pSprite->GetId();
    }

    void MakeParty(int nMembers)
    {
        m_ids.clear();
        for (int i = 0; i < nMembers; i++)
            m_ids.push_back(AddMember());
    }

    // The portrait panel of a game screen: controls 0 to 5.
    static CUIPanel* AddPortraitPanel(CScreenBase* pScreen)
    {
        auto* pPanel = new CUIPanel(pScreen->GetManager(), CScreenBase::kPortraitPanel, CPoint(900, 40), CSize(60, 500));
        for (uint32_t i = 0; i < 6; i++)
            pPanel->AddControl(new CUIControlBase(pPanel, i));
        pScreen->GetManager()->AddPanel(pPanel);
        return pPanel;
    }

    static int32_t Redraws(CUIPanel* pPanel, uint32_t nControl)
    {
        return pPanel->GetControl(nControl)->GetInvalidateCount();
    }

    COstrelMesoth* m_pApp = nullptr;
    CVisGame* m_pGame = nullptr;
    std::vector<int32_t> m_ids;  // the party made by MakeParty
};

TEST_F(ScreenBaseTest, PortraitsBeyondThePartyAreResetWhenReadAndStayReset)
{
    MakeParty(3);
    CScreenBase* pScreen = m_pApp->GetInventoryScreen();
    pScreen->SetPortraitSelection(5);
    pScreen->SetPortraitHighlight(4);
    EXPECT_EQ(pScreen->GetPortraitSelection(), 0);
    EXPECT_EQ(pScreen->GetPortraitHighlight(), -1);

    // The reset was stored: a party that grows again does not revive them.
    for (int i = 0; i < 3; i++)
        AddMember();
    EXPECT_EQ(pScreen->GetPortraitSelection(), 0);
    EXPECT_EQ(pScreen->GetPortraitHighlight(), -1);

    pScreen->SetPortraitSelection(2);
    pScreen->SetPortraitHighlight(1);
    EXPECT_EQ(pScreen->GetPortraitSelection(), 2);
    EXPECT_EQ(pScreen->GetPortraitHighlight(), 1);
}

TEST_F(ScreenBaseTest, SelectingAPortraitRedrawsOnlyTheOldOne)
{
    CScreenBase* pScreen = m_pApp->GetInventoryScreen();
    CUIPanel* pPanel = AddPortraitPanel(pScreen);
    pScreen->SetPortraitSelection(4);
    pScreen->SelectPortrait(2);
    EXPECT_EQ(Redraws(pPanel, 4), 1);
    EXPECT_EQ(Redraws(pPanel, 2), 0);

    pScreen->SetPortraitSelection(-1);
    pScreen->SelectPortrait(3);
    for (uint32_t i = 0; i < 6; i++)
        EXPECT_EQ(Redraws(pPanel, i), i == 4 ? 1 : 0) << "control " << i;
}

TEST_F(ScreenBaseTest, SideButtonCarriesThePortraitSelectionAndIgnoresTheActiveScreen)
{
    MakeParty(3);
    m_pApp->SelectEngine(m_pApp->GetInventoryScreen());
    m_pApp->GetInventoryScreen()->SetPortraitSelection(2);
    m_pApp->GetMapScreen()->SetPortraitSelection(0);

    m_pApp->GetInventoryScreen()->SwitchToTab(1);
    ASSERT_EQ(m_pApp->GetActiveEngine(), m_pApp->GetMapScreen());
    EXPECT_EQ(m_pApp->GetMapScreen()->GetPortraitSelection(), 2);
    EXPECT_EQ(m_pApp->GetMapScreen()->m_pPreviousEngine, m_pApp->GetInventoryScreen());

    // The map's own button: no switch, so the previous engine stays.
    m_pApp->GetMapScreen()->SetPortraitSelection(1);
    m_pApp->GetMapScreen()->SwitchToTab(1);
    EXPECT_EQ(m_pApp->GetActiveEngine(), m_pApp->GetMapScreen());
    EXPECT_EQ(m_pApp->GetMapScreen()->m_pPreviousEngine, m_pApp->GetInventoryScreen());

    // Unknown buttons do nothing; the multiplayer button sets its mode.
    m_pApp->GetMapScreen()->SwitchToTab(9);
    m_pApp->GetMapScreen()->SwitchToTab(-1);
    EXPECT_EQ(m_pApp->GetActiveEngine(), m_pApp->GetMapScreen());
    m_pApp->GetMapScreen()->SwitchToTab(8);
    EXPECT_EQ(m_pApp->GetActiveEngine(), m_pApp->GetMultiPlayerScreen());
    EXPECT_EQ(m_pApp->GetMultiPlayerScreen()->GetMode(), 2);
}

TEST_F(ScreenBaseTest, JournalOpensInTheGameChapterClampedToTen)
{
    struct Case {
        bool bVariable;
        int32_t nChapter;
        int32_t nShown;
    };
    const Case cases[] = {{true, 12, 10}, {true, 10, 10}, {true, 3, 3}, {true, -2, 0}, {false, 7, 0}};
    for (const Case& c : cases) {
        m_pGame->GetGlobalVariables().Clear();
        if (c.bVariable) {
            CGameVariable chapter;
            chapter.SetName("CHAPTER");
            chapter.m_nValue = c.nChapter;
            m_pGame->GetGlobalVariables().Add(chapter);
        }
        m_pApp->SelectEngine(m_pApp->GetWorldScreen());
        m_pApp->GetWorldScreen()->SwitchToTab(2);
        EXPECT_EQ(m_pApp->GetActiveEngine(), m_pApp->GetJournalScreen());
        EXPECT_EQ(m_pApp->GetJournalScreen()->GetCurrentChapter(), c.nShown)
            << "variable " << c.bVariable << " chapter " << c.nChapter;
    }
}

TEST_F(ScreenBaseTest, ChatTextAndKeyboardMoveWithThePlayer)
{
    CChatScreen world, store;
    CUIControlBase tipControl(nullptr, 0);
    m_pApp->SelectEngine(&world);
    world.m_strChat = "see you at the inn";
    world.m_nChatState = 1;
    m_pApp->GetCursor()->SetCursor(7, false, 3);
    world.GetManager()->SetToolTipControl(&tipControl);

    // Called on another screen: the hand-over still starts from the active one.
    store.SelectEngine(&store);
    EXPECT_EQ(m_pApp->GetActiveEngine(), &store);
    EXPECT_STREQ(store.m_strChat, "see you at the inn");
    EXPECT_EQ(store.m_nChatState, 1);
    EXPECT_EQ(world.m_nLeft, 1);
    EXPECT_EQ(world.GetManager()->GetToolTipControl(), nullptr);
    EXPECT_EQ(m_pApp->GetCursor()->GetCursorNumber(), 0);

    // A screen without a chat box hands over an empty line and no keyboard.
    store.SelectEngine(m_pApp->GetBootScreen());
    store.m_strChat = "stale";
    m_pApp->GetBootScreen()->SelectEngine(&store);
    EXPECT_STREQ(store.m_strChat, "");
    EXPECT_EQ(store.m_nChatState, 0);

    m_pApp->SelectEngine(m_pApp->GetBootScreen());
}

TEST_F(ScreenBaseTest, WheelScrollsTheTargetOnlyWhileItAndItsPanelAreActive)
{
    CScreenBase* pScreen = m_pApp->GetStoreScreen();
    auto* pPanel = new CUIPanel(pScreen->GetManager(), 3, CPoint(0, 0), CSize(300, 200));
    auto* pText = new CUIControlTextDisplay(pPanel, 0);
    auto* pBar = new CUIControlScrollBar(pPanel, 1, pText);
    pPanel->AddControl(pText);
    pPanel->AddControl(pBar);
    pScreen->GetManager()->AddPanel(pPanel);
    for (int i = 0; i < 20; i++)
        TextDisplayAppend(pText, CString("line"), -1, false);
    ASSERT_EQ(pText->GetTopLineIndex(), 19);

    EXPECT_FALSE(pScreen->CheckMouseWheel());
    pScreen->OnMouseWheel(true, 1, 3, 0);  // no target: nothing to scroll
    EXPECT_EQ(pText->GetScrollUpRequests(), 0);
    pScreen->SetWheelTarget(pBar);
    EXPECT_TRUE(pScreen->CheckMouseWheel());

    // Each step asks the text for one line, which it scrolls in smoothly.
    pScreen->OnMouseWheel(true, 2, 3, 0);
    EXPECT_EQ(pText->GetScrollUpRequests(), 1);
    pScreen->OnMouseWheel(false, 1, 3, 0);
    EXPECT_EQ(pText->GetScrollUpRequests(), 0);
    EXPECT_EQ(pText->GetScrollDownRequests(), 1);
    pScreen->OnMouseWheel(true, 1, 0, 0);
    EXPECT_EQ(pText->GetScrollDownRequests(), 1) << "amount 0 scrolls nothing";

    pPanel->SetActive(false);
    pScreen->OnMouseWheel(true, 1, 3, 0);
    EXPECT_EQ(pText->GetScrollUpRequests(), 0);
    pPanel->SetActive(true);
    pBar->SetActive(false);
    pScreen->OnMouseWheel(true, 1, 3, 0);
    EXPECT_EQ(pText->GetScrollUpRequests(), 0);
    EXPECT_EQ(pText->GetScrollDownRequests(), 1);
}

TEST_F(ScreenBaseTest, FormattedTextIsCutTo4095Characters)
{
    CScreenBase* pScreen = m_pApp->GetStoreScreen();
    auto* pPanel = new CUIPanel(pScreen->GetManager(), 2, CPoint(0, 0), CSize(300, 200));
    auto* pText = new CUIControlTextDisplay(pPanel, 0);
    auto* pLabel = new CUIControlLabel(pPanel, 1, CUIControlLabel::kFlagColorChangeable);
    pPanel->AddControl(pText);
    pPanel->AddControl(pLabel);
    pScreen->GetManager()->AddPanel(pPanel);
    pText->SetColors(0x111111, 0x222222);

    std::string strLong(5000, 'w');
    pScreen->TextDisplayAppendf(pText, "%s", strLong.c_str());
    CString strName, strText;
    ASSERT_TRUE(pText->GetEntryText(0, strName, strText));
    EXPECT_EQ(strText.GetLength(), 4095);
    uint32_t rgbText = 0;
    EXPECT_TRUE(pText->GetEntryTextColor(0, rgbText));
    EXPECT_EQ(rgbText, 0x222222u);
    EXPECT_EQ(pText->GetLineAt(pText->GetEntryPosition(0))->m_nMarker, -1);
    EXPECT_TRUE(strName.IsEmpty());

    pScreen->LabelSetTextf(pPanel, 1, "%d gold", 250);
    EXPECT_STREQ(pLabel->GetText(), "250 gold");
    pScreen->SetLabelHighlight(pPanel, 1, true);
    EXPECT_EQ(pLabel->GetColor(), 0x0000FFu);
    pScreen->SetLabelHighlight(pPanel, 1, false);
    EXPECT_EQ(pLabel->GetColor(), 0xFFFFFFu);
}

}  // namespace
