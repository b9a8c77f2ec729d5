// The multiplayer screen's popups, permissions, character slots, chat and
// character details, and its control classes, against the scripted peer.
#include <cstring>

#include "app/Options.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "game/GameMode.h"
#include "game/GameRules.h"
#include "multiplayer_screen_fixture.h"
#include "screens/chargen/ScreenCharGen.h"
#include "screens/multiplayer/MultiPlayerControls.h"
#include "screens/start/ScreenStart.h"
#include "ui/UIControlEdit.h"

namespace {

using namespace mp_screen_fixture;

class MultiplayerPopupTest : public MultiplayerScreenTest {
protected:
    // The host's set-up with the one-member party in slot 0.
    void HostSetup()
    {
        OpenSession(0);
        LoadParty();
        SetSlot(0, 1, 0, kHost);
        SetOptions(1, 1);
        Open(1);
    }
    CUIPanel* PanelOf(uint32_t nPanel) { return Screen()->GetManager()->GetPanel(nPanel); }
    template <class T>
    T* ControlIn(uint32_t nPanel, uint32_t nId)
    {
        return dynamic_cast<T*>(PanelOf(nPanel)->GetControl(nId));
    }
    // A click on a control of panel 0 or 1 (both lie at the main panel's
    // place) or of a popup at the popups' place.
    void ClickIn(uint32_t nPanel, const mr::Place& control)
    {
        const mr::Place panel = nPanel <= 1 ? mr::MainPanel() : mr::PopupPlace();
        // The pointer reaches the interface less the margin that centres
        // the panels in the window; the frame is read in the window's.
        const mr::Place margin = mr::MainPanel();
        Idle();
        Click(margin.x + panel.x + control.x + 5, margin.y + panel.y + control.y + 5);
        Step();
    }
    // A pixel of a control of panel 0 or 1 (or of a popup) in the frame.
    static uint8_t GreyOf(const std::vector<uint32_t>& frame, uint32_t nPanel, const mr::Place& control)
    {
        const mr::Place panel = nPanel <= 1 ? mr::MainPanel() : mr::PopupPlace();
        const mr::Place margin = mr::MainPanel();
        return Grey(frame, margin.x + panel.x + control.x + 3, margin.y + panel.y + control.y + 3);
    }
    void Type(const char* pszText)
    {
        SDL_Event text{};
        text.type = SDL_TEXTINPUT;
        strncpy(text.text.text, pszText, sizeof(text.text.text) - 1);
        sdl_events::Push(text);
        m_pApp->PumpEvents();
    }
    std::vector<std::string> Lines(uint32_t nPanel, uint32_t nId)
    {
        auto* pText = ControlIn<CUIControlTextDisplay>(nPanel, nId);
        std::vector<std::string> out;
        for (int32_t i = 0; pText != nullptr && i < pText->GetEntryCount(); i++) {
            CString strName, strText;
            pText->GetEntryText(i, strName, strText);
            out.emplace_back(static_cast<const char*>(strText));
        }
        return out;
    }
    CGameSprite* Sprite() { return dynamic_cast<CGameSprite*>(Member()); }
    void Confirm(bool bOn) { GameObject()->GetOptions().m_bOverConfirmEverything = bOn ? 1 : 0; }
};

// ---- The stack ----

using MultiplayerPopupStack = MultiplayerPopupTest;

TEST_F(MultiplayerPopupStack, EscapeClosesTheTopPopupAndWritesTheOptionsEachTime)
{
    HostSetup();
    ClickIn(0, {560, 430, 200, 40});  // permissions
    ASSERT_EQ(Screen()->GetTopPanel(), 1u);
    ClickIn(1, {560, 250, 200, 40});  // import option
    ASSERT_EQ(Screen()->GetTopPanel(), 2u);
    EXPECT_FALSE(PanelOf(1)->IsEnabled()) << "covered";
    Settings().SetOptionI(3);
    PressKey(SDLK_ESCAPE);
    EXPECT_EQ(Screen()->GetTopPanel(), 1u);
    EXPECT_TRUE(PanelOf(1)->IsEnabled());
    EXPECT_EQ(ReadOptionInt("Multiplayer", "Import Character", -1), 3);
    Settings().SetOptionI(1);
    PressKey(SDLK_ESCAPE);
    EXPECT_EQ(Screen()->GetPopupCount(), 0);
    EXPECT_TRUE(PanelOf(0)->IsEnabled());
    EXPECT_EQ(ReadOptionInt("Multiplayer", "Import Character", -1), 1);
}

TEST_F(MultiplayerPopupStack, TheWaitingPopupIgnoresReturnAndEscape)
{
    HostSetup();
    Screen()->ShowWaitingPopup(10247);
    PressKeys({SDLK_RETURN, SDLK_ESCAPE});
    EXPECT_EQ(Screen()->GetTopPanel(), 6u);
    EXPECT_EQ(Lines(6, 0), (std::vector<std::string>{"Fetching the party from the host..."}));
    Screen()->CloseAllPopups();
    EXPECT_TRUE(PanelOf(0)->IsEnabled());
}

// The leave question: its cancel keeps the session, its first button leaves.
TEST_F(MultiplayerPopupStack, TheLeaveQuestionCancelsOrLeaves)
{
    HostSetup();
    Confirm(true);
    ClickIn(0, {560, 480, 200, 40});
    ASSERT_EQ(Screen()->GetTopPanel(), 7u);
    EXPECT_EQ(Lines(7, 0), (std::vector<std::string>{"Leave the game?"}));
    EXPECT_EQ(std::string(static_cast<const char*>(ControlIn<CUIControlButton>(7, 2)->GetText())), "Cancel");
    ClickIn(7, {200, 150, 200, 40});
    EXPECT_EQ(Screen()->GetPopupCount(), 0);
    EXPECT_TRUE(Network().IsSessionOpen());
    ClickIn(0, {560, 480, 200, 40});
    ClickIn(7, {0, 150, 200, 40});
    EXPECT_FALSE(Network().IsSessionOpen());
    EXPECT_EQ(Active(), static_cast<CEngine*>(m_pStart));
}

// ---- Permissions ----

using MultiplayerPermissions = MultiplayerPopupTest;

TEST_F(MultiplayerPermissions, KickButtonsSkipTheLocalAndTheHostsRows)
{
    HostSetup();
    Screen()->ShowPopup(1);
    const bool expected[6] = {false, true, false, false, false, false};
    for (uint32_t p = 0; p < 6; p++)
        EXPECT_EQ(ControlIn<CUIControlButton>(1, p)->IsEnabled(), expected[p]) << p;
    EXPECT_EQ(std::string(static_cast<const char*>(ControlIn<CUIControlLabel>(1, 0x10000006)->GetText())), "ARDEN");
    // ARDEN as a leader on a client: neither the host's row nor its own.
    Settings().SetPermission(1, 6, true, false);
    Screen()->CloseAllPopups();
    static const int32_t kIds[6] = {kHost, kArden, 0, 0, 0, 0};
    static const char* const kNames[6] = {"OSTAR", "ARDEN", nullptr, nullptr, nullptr, nullptr};
    Network().OpenLocalSession(kIds, 0, 1, kNames);
    Screen()->ShowPopup(1);
    for (uint32_t p = 0; p < 6; p++)
        EXPECT_FALSE(ControlIn<CUIControlButton>(1, p)->IsEnabled()) << p;
    EXPECT_TRUE(ControlIn<CUIControlButton>(1, mr::PermissionToggleId(0, 0))->IsEnabled()) << "a leader edits";
}

// The game-mode restriction disables every toggle, the host's too, drawn
// with the disabled-selected frame where granted; the kick rule stays.
TEST_F(MultiplayerPermissions, TheGameModeRestrictionDisablesEveryToggle)
{
    HostSetup();
    Settings().SetPermission(1, 0, false, false);
    ClickIn(0, {560, 430, 200, 40});
    std::vector<uint32_t> frame = Step();
    EXPECT_EQ(GreyOf(frame, 1, mr::PermissionToggle(1, 0)), mr::kToggleGrey[2]) << "enabled, selected";
    EXPECT_EQ(GreyOf(frame, 1, mr::PermissionToggle(1, 1)), mr::kToggleGrey[0]) << "enabled, not selected";
    GameObject()->GetGameMode().m_nMultiplayerView = 1;
    Step();
    frame = Step();
    for (uint32_t c = 0; c < 7; c++)
        for (uint32_t p = 0; p < 6; p++)
            EXPECT_FALSE(ControlIn<CUIControlButton>(1, mr::PermissionToggleId(c, p))->IsEnabled()) << c << " " << p;
    EXPECT_TRUE(ControlIn<CUIControlButton>(1, 1)->IsEnabled()) << "ARDEN's kick";
    EXPECT_EQ(GreyOf(frame, 1, mr::PermissionToggle(1, 0)), mr::kToggleGrey[4]) << "disabled, selected";
    EXPECT_EQ(GreyOf(frame, 1, mr::PermissionToggle(1, 1)), mr::kToggleGrey[0]) << "disabled frame 0";
    GameObject()->GetGameMode().m_nMultiplayerView = 0;
}

TEST_F(MultiplayerPermissions, AToggleClickFlipsThePermissionAndKickAsks)
{
    HostSetup();
    Screen()->ShowPopup(1);
    Step();
    const bool bWas = Settings().GetPermission(1, 1);
    ClickIn(1, mr::PermissionToggle(2, 1));  // kind 1 of ARDEN
    EXPECT_NE(Settings().GetPermission(1, 1), bWas);
    int32_t nKind = -1, nSlot = -1;
    EXPECT_TRUE(MultiPlayerPermissionOfToggle(60, nKind, nSlot));
    EXPECT_EQ(nKind, 6);
    EXPECT_EQ(nSlot, 5);
    EXPECT_FALSE(MultiPlayerPermissionOfToggle(43, nKind, nSlot));
    Confirm(true);
    ClickIn(1, mr::KickButton(1));
    ASSERT_EQ(Screen()->GetTopPanel(), 7u);
    EXPECT_EQ(Lines(7, 0), (std::vector<std::string>{"Remove this player from the game?"}));
    ClickIn(7, {0, 150, 200, 40});
    EXPECT_EQ(Network().GetPlayerID(1), 0) << "ARDEN removed";
    EXPECT_EQ(Screen()->GetTopPanel(), 1u);
}

// ---- Character slots ----

class MultiplayerCharacterSlots : public MultiplayerPopupTest {
protected:
    // ARDEN's client with its empty slot 1.
    void ClientSlot()
    {
        OpenSession(1);
        SetSlot(1, 0, 0, kArden);
        SetOptions(1, 1);
        GameObject()->GetLocalPermissions().m_permissions[7] = 1;
        Open(1);
        Screen()->SetCharacterSlot(1);
        Screen()->ShowPopup(3);
        ASSERT_TRUE(ControlIn<CUIControlButton>(3, 0)->IsEnabled());
    }
};

TEST_F(MultiplayerCharacterSlots, ACreateAnsweredStartsCharacterGeneration)
{
    ClientSlot();
    g_peer = [this](CPacketQueue& queue, const CPacket& sent) {
        if (sent.m_nCode1 != 'M' || sent.m_nCode2 != 's')
            return;
        std::vector<uint8_t> block;
        Settings().Marshal(block);
        block[137 + 1] = 2;
        queue.Inject(kHost, 'M', 'S', block);
    };
    const uint32_t nStarts = m_pApp->GetCharGenScreen()->GetStartCount();
    ClickIn(3, {0, 100, 200, 40});
    EXPECT_EQ(Screen()->GetPopupCount(), 0);
    EXPECT_EQ(m_pApp->GetCharGenScreen()->GetStartCount(), nStarts + 1);
    EXPECT_EQ(m_pApp->GetCharGenScreen()->GetSlot(), 1);
    EXPECT_EQ(m_pApp->GetCharGenScreen()->GetMode(), 3);
    EXPECT_EQ(Active(), static_cast<CEngine*>(m_pApp->GetCharGenScreen()));
}

TEST_F(MultiplayerCharacterSlots, ACreateNeverAnsweredEndsAtTheClientTimeOut)
{
    ClientSlot();
    g_nClockStep = 1000;
    const uint32_t nStarts = m_pApp->GetCharGenScreen()->GetStartCount();
    const uint32_t nBefore = g_nClock;
    ClickIn(3, {0, 100, 200, 40});
    EXPECT_EQ(Screen()->GetTopPanel(), 3u) << "the popup stays open";
    EXPECT_EQ(m_pApp->GetCharGenScreen()->GetStartCount(), nStarts);
    EXPECT_GE(g_nClock - nBefore, uint32_t(Messages().GetClientTimeout()) * 1000u);
    EXPECT_TRUE(Network().IsSessionOpen());
}

TEST_F(MultiplayerCharacterSlots, DeletingSlotZeroSetsReputationAndRemovesTheMember)
{
    HostSetup();
    GameObject()->GetLocalPermissions().m_permissions[7] = 1;
    GameObject()->SetReputation(12, 1);
    const int32_t nId = GameObject()->GetPartyOrderId(0);
    Screen()->SetCharacterSlot(0);
    Screen()->ShowPopup(3);
    ASSERT_TRUE(ControlIn<CUIControlButton>(3, 3)->IsEnabled());
    ClickIn(3, {200, 100, 200, 40});
    EXPECT_EQ(Screen()->GetPopupCount(), 0);
    EXPECT_EQ(GameObject()->GetReputationRaw(), -10);
    EXPECT_EQ(GameObject()->GetPartyOrderId(0), -1);
    CGameObject* pObject = nullptr;
    EXPECT_NE(CObjectTable::GetObject(nId, pObject), 0) << "the id released";
}

// Slot 0's player button does nothing; another opens the player choice.
TEST_F(MultiplayerCharacterSlots, PlayerChoiceIsOfferedForOtherSlotsOnly)
{
    OpenSession(0);
    LoadParty();
    SetSlot(0, 1, 0, kHost);
    SetSlot(1, 0, 0, kHost);
    SetOptions(1, 1);
    Open(1);
    Step();
    ClickIn(0, mr::PlayerButton(0));
    EXPECT_EQ(Screen()->GetPopupCount(), 0);
    ClickIn(0, mr::PlayerButton(1));
    ASSERT_EQ(Screen()->GetTopPanel(), 4u);
    EXPECT_TRUE(ControlIn<CUIControlButton>(4, 1)->IsActive());
    EXPECT_FALSE(ControlIn<CUIControlButton>(4, 2)->IsActive()) << "no player there";
    ClickIn(4, {70, 10, 50, 30});
    EXPECT_EQ(Screen()->GetPopupCount(), 0);
    EXPECT_EQ(Settings().GetCharacterControllerId(1), kArden);
}

// ---- Chat ----

using MultiplayerChatFocus = MultiplayerPopupTest;

TEST_F(MultiplayerChatFocus, AHalfTypedLineFollowsItsFocusAcrossPanelsAndScreens)
{
    HostSetup();
    Screen()->FocusChatEdit();
    Type("hel");
    auto* pMain = ControlIn<CUIControlEdit>(0, 27);
    auto* pPermissions = ControlIn<CUIControlEdit>(1, 74);
    Screen()->ShowPopup(1);
    EXPECT_EQ(std::string(static_cast<const char*>(pPermissions->GetText())), "hel");
    EXPECT_EQ(Screen()->GetManager()->GetCapture(), pPermissions);
    Type("lo");
    Screen()->ClosePopup();
    EXPECT_EQ(std::string(static_cast<const char*>(pMain->GetText())), "hello");
    EXPECT_EQ(Screen()->GetManager()->GetCapture(), pMain);
    Screen()->SelectEngine(World());
    CString strText;
    int32_t nState = 0;
    World()->GetChatEditBoxStatus(strText, nState);
    EXPECT_EQ(std::string(static_cast<const char*>(strText)), "hello");
    EXPECT_NE(nState, 0);
}

TEST_F(MultiplayerChatFocus, ReturnSendsTheLineAndEmptiesTheField)
{
    HostSetup();
    Screen()->FocusChatEdit();
    Type("ahoy");
    const int32_t nTotal = Messages().GetChatHistory().GetTotal();
    PressKey(SDLK_RETURN);
    EXPECT_EQ(Messages().GetChatHistory().GetTotal(), nTotal + 1);
    EXPECT_EQ(std::string(static_cast<const char*>(ControlIn<CUIControlEdit>(0, 27)->GetText())), "");
    EXPECT_EQ(Screen()->GetPopupCount(), 0) << "Return went to the field, not to the launch";
}

// ---- Details ----

class MultiplayerDetailsPanel : public MultiplayerPopupTest {
protected:
    void SetClass(uint8_t nClass, uint32_t nFlags)
    {
        CObjectSpecifier type = Sprite()->GetAIType();
        type.SetClass(nClass);
        Sprite()->SetAITypeEx(type, true, true);
        Sprite()->GetBaseStats().m_flags = nFlags;
    }
    std::string ClassLine(uint8_t nSingle)
    {
        CString strName;
        GameObject()->GetRules().GetClassNameMixed(nSingle, Sprite()->GetKitRaw(), Sprite()->GetBaseStats().m_flags,
                                                   strName, Sprite());
        const uint8_t nClass = Sprite()->GetAIType().GetClass();
        return std::string(static_cast<const char*>(strName)) + ": level " +
               std::to_string(Sprite()->GetDerivedStats().GetClassLevel(nClass, nSingle));
    }
    std::vector<std::string> ShownClassLines()
    {
        Screen()->CloseAllPopups();
        Screen()->ViewCharacter(0);
        EXPECT_EQ(Screen()->GetTopPanel(), 8u);
        const std::vector<std::string> lines = Lines(8, 2);
        std::vector<std::string> out;
        for (size_t n = 5; n < lines.size() && !lines[n].empty(); n++)
            out.push_back(lines[n]);
        return out;
    }
};

TEST_F(MultiplayerDetailsPanel, ClassLinesFollowThePartsOrTheDualSplit)
{
    HostSetup();
    SetClass(10, 0);
    const std::vector<std::string> multi = ShownClassLines();
    EXPECT_EQ(multi, (std::vector<std::string>{ClassLine(2), ClassLine(1), ClassLine(4)}));
    SetClass(7, 0x08);  // dual-classed: mage now, fighter before
    EXPECT_EQ(ShownClassLines(), (std::vector<std::string>{ClassLine(1), ClassLine(2)}));
}

TEST_F(MultiplayerDetailsPanel, StrengthItemsAndBothSpellLists)
{
    HostSetup();
    CGameSpriteEquipment& equipment = Sprite()->GetEquipment();
    CResRef name;
    name = mr::kSlotItem;
    delete equipment.m_items[0];
    equipment.m_items[0] = new CItem(name, 1, 0, 0, 0, 0);
    name = mr::kFistItem;
    delete equipment.m_items[10];
    equipment.m_items[10] = new CItem(name, 1, 0, 0, 0, 0);
    SetClass(14, 0);
    CResRef spell;
    spell = "OSMAG01";
    Sprite()->AddKnownSpellMage(spell, 0);
    spell = "OSPRI02";
    Sprite()->AddKnownSpellPriest(spell, 0);
    spell = "OSNONE";
    Sprite()->AddKnownSpellPriest(spell, 0);
    const struct {
        uint8_t nExtra;
        const char* pszLine;
    } strengths[] = {{100, "Strength: 18/00"}, {0, "Strength: 18"}, {76, "Strength: 18/76"}};
    for (const auto& c : strengths) {
        Sprite()->GetBaseStats().m_STR = 18;
        Sprite()->GetBaseStats().m_STRExtra = c.nExtra;
        Screen()->CloseAllPopups();
        Screen()->ViewCharacter(0);
        const std::vector<std::string> person = Lines(8, 2);
        EXPECT_NE(std::find(person.begin(), person.end(), c.pszLine), person.end()) << c.pszLine;
    }
    const std::vector<std::string> belongings = Lines(8, 3);
    ASSERT_GE(belongings.size(), 2u);
    EXPECT_EQ(belongings[0], "Belongings");
    EXPECT_EQ(std::count(belongings.begin(), belongings.end(), "Fist wraps"), 0) << "never slot 10";
    EXPECT_EQ(std::count(belongings.begin(), belongings.end(), "Glaive"), 1);
    const std::vector<std::string> spells(std::find(belongings.begin(), belongings.end(), ""), belongings.end());
    EXPECT_EQ(spells, (std::vector<std::string>{"", "Wizard spells", "Spell 1", "", "Priest spells", "Spell 2"}));
}

// ---- Controls ----

using MultiplayerControls = MultiplayerPopupTest;

// "noportsm" for a missing or 16-bit portrait; a large one is shrunk into
// the button less its margins, not cropped.
TEST_F(MultiplayerControls, PortraitsFallBackAndShrink)
{
    HostSetup();
    auto* pPortrait = ControlIn<CUIControlButtonToggleMultiPlayerP0C6>(0, 6);
    ASSERT_NE(pPortrait, nullptr);
    const mr::Place panel = mr::MainPanel(), at = mr::Portrait(0);
    const int32_t x = 2 * panel.x + at.x, y = 2 * panel.y + at.y;  // the margin and the panel
    for (const char* pszName : {"OSTNONE", mr::kDeepPortrait}) {
        // The row takes the character's small portrait.
        std::memset(Sprite()->GetBaseStats().m_portraitSmall, 0, 8);
        std::memcpy(Sprite()->GetBaseStats().m_portraitSmall, pszName, std::strlen(pszName));
        Step();
        ASSERT_EQ(pPortrait->GetPortrait(), pszName);
        const std::vector<uint32_t> frame = Step();
        EXPECT_EQ(Grey(frame, x + 20, y + 20), mr::kNoPortraitGrey) << pszName;
    }
    std::memcpy(Sprite()->GetBaseStats().m_portraitSmall, mr::kLargePortrait, 8);
    Step();
    const std::vector<uint32_t> frame = Step();
    EXPECT_EQ(Grey(frame, x + 8, y + 20), mr::kPortraitLeft);
    EXPECT_EQ(Grey(frame, x + 32, y + 20), mr::kPortraitRight) << "shrunk, so the right half shows";
    EXPECT_EQ(Grey(frame, x + 2, y + 20), 0) << "the margin";
    // Too small for its margins: no picture at all.
    EXPECT_TRUE(CUIControlButtonToggleMultiPlayerP0C6::PortraitRect(CRect(0, 0, 9, 40), CSize(80, 80)).IsRectEmpty());
    EXPECT_TRUE(CUIControlButtonToggleMultiPlayerP0C6::PortraitRect(CRect(0, 0, 40, 5), CSize(80, 80)).IsRectEmpty());
    EXPECT_EQ(CUIControlButtonToggleMultiPlayerP0C6::PortraitRect(CRect(0, 0, 40, 40), CSize(80, 80)),
              CRect(5, 3, 35, 37));
}

TEST_F(MultiplayerControls, TheReadyToggleAndTheImportToggleAskTheSession)
{
    HostSetup();
    Step();
    ClickIn(0, mr::ReadyToggle(0));
    EXPECT_EQ(Settings().GetCharacterReady(0), 1);
    Screen()->ShowPopup(1);
    Screen()->ShowPopup(2);
    ClickIn(2, mr::ImportToggle(3));
    EXPECT_EQ(Settings().GetOptionI(), 3);
    EXPECT_EQ(Lines(2, 14).back(), "Characters without their items");
    ClickIn(2, {10 + 60, 40, 20, 20});  // hot spot 13
    EXPECT_EQ(Lines(2, 14).back(), "New characters only");
    const std::vector<uint32_t> frame = Step();
    EXPECT_EQ(GreyOf(frame, 2, mr::ImportToggle(3)), mr::kToggleGrey[2]) << "selected";
    EXPECT_EQ(std::string(static_cast<const char*>(ControlIn<CUIControlButton>(2, 7)->GetText())), "Cancel");
}

}  // namespace
