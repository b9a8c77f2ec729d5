// The record screen in the running program on the generated installation,
// over a loaded save of two party members, driven through SDL's queue and
// read back from the offscreen frames.

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "app/install/load_resources.h"
#include "app/install/record_resources.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "creature/itm_writer.h"
#include "effects/GameEffect.h"
#include "effects/GameEffectList.h"
#include "game/ClassParts.h"
#include "game/GameOptions.h"
#include "multiplayer/MultiplayerSettings.h"
#include "multiplayer/Network.h"
#include "one_member_save.h"
#include "record_screen_fixture.h"
#include "screens/chargen/ScreenCharGen.h"
#include "screens/record/ScreenRecord.h"
#include "screens/world/ScreenWorld.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlLabel.h"
#include "ui/UIControlTextDisplay.h"

namespace record_screen_test {

namespace rec = record_resources;
using start_resources::Place;

constexpr int32_t kKeyEscape = 27, kKeyReturn = 13;

class RecordScreenTest : public RecordScreenFixture {
protected:
    void ClickRecord(uint32_t nPanel, uint32_t nControl)
    {
        const Place panel = rec::PanelPlace(nPanel);
        const Place control = rec::ControlPlace(nPanel, nControl);
        Idle();
        Click(panel.x + control.x + 10, panel.y + control.y + 10);
    }

    // Binding n is the key alone (with Ctrl when asked); no other binding
    // keeps that key.
    void Bind(int32_t n, uint32_t nKey, bool bCtrl = false)
    {
        for (int32_t i = 0; i < CVisGame::kKeyBindings; i++) {
            if (GameObject()->GetKeymapKey(i) == nKey)
                GameObject()->SetKeymapKey(i, 0);
        }
        GameObject()->SetKeymapKey(n, nKey);
        GameObject()->SetKeymapCtrl(n, bCtrl);
    }

    void PressWithCtrl(int32_t nKey)
    {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = SDLK_LCTRL;
        sdl_events::Push(event);
        m_pApp->PumpEvents();
        PressKey(nKey);
        event.type = SDL_KEYUP;
        event.key.state = SDL_RELEASED;
        sdl_events::Push(event);
        m_pApp->PumpEvents();
    }

    std::string LabelText(uint32_t nControl) const
    {
        auto* pLabel = dynamic_cast<CUIControlLabel*>(Panel(2)->GetControl(nControl));
        return pLabel != nullptr ? static_cast<const char*>(pLabel->GetText()) : "?";
    }
    bool ButtonEnabled(uint32_t nPanel, uint32_t nControl) const
    {
        auto* pButton = dynamic_cast<CUIControlButton*>(Panel(nPanel)->GetControl(nControl));
        return pButton != nullptr && pButton->IsEnabled();
    }
    CUIControlTextDisplay* TextArea(uint32_t nPanel, uint32_t nControl) const
    {
        return dynamic_cast<CUIControlTextDisplay*>(Panel(nPanel)->GetControl(nControl));
    }
    // The entries of a text area, each "name|text" (the name empty for most).
    static std::vector<std::string> Entries(const CUIControlTextDisplay* pText)
    {
        std::vector<std::string> entries;
        for (int32_t n = 0; pText != nullptr && n < pText->GetEntryCount(); n++) {
            CString strName, strText;
            pText->GetEntryText(n, strName, strText);
            std::string entry = static_cast<const char*>(strText);
            if (!strName.IsEmpty())
                entry = std::string(static_cast<const char*>(strName)) + "|" + entry;
            entries.push_back(entry);
        }
        return entries;
    }
    std::vector<std::string> InformationText() const { return Entries(TextArea(2, CScreenRecord::kInformationText)); }
    static bool Has(const std::vector<std::string>& entries, const std::string& entry)
    {
        return std::find(entries.begin(), entries.end(), entry) != entries.end();
    }
    // A scratch text area: the level-up popup's.
    CUIControlTextDisplay* Scratch() const
    {
        CUIControlTextDisplay* pText = TextArea(3, 110);
        pText->RemoveAll();
        return pText;
    }
};

using RecordScreenKeys = RecordScreenTest;
using RecordPopupStack = RecordScreenTest;
using RecordMessageBoxes = RecordScreenTest;
using RecordSheetLines = RecordScreenTest;
using RecordMainPanel = RecordScreenTest;
using RecordAccessRules = RecordScreenTest;
using RecordScreenDrawn = RecordScreenTest;

// ---- Keys ----

TEST_F(RecordScreenKeys, EscapeCancelsOnlyTheTopPopupAndWithNoneGoesBackToTheGame)
{
    OpenRecord();
    ClickRecord(2, CScreenRecord::kStatisticsButton);
    ASSERT_EQ(Record()->GetTopPanelId(), CScreenRecord::kStatisticsPanel);
    ClickRecord(CScreenRecord::kStatisticsPanel, 26);
    ASSERT_EQ(Record()->GetTopPanelId(), CScreenRecord::kBiographyPanel);
    PressKey(kKeyEscape);
    EXPECT_EQ(Record()->GetTopPanelId(), CScreenRecord::kStatisticsPanel);
    EXPECT_EQ(Record()->GetPopupCount(), 1);
    PressKey(kKeyEscape);
    EXPECT_EQ(Record()->GetPopupCount(), 0);
    EXPECT_EQ(Active(), static_cast<CEngine*>(Record()));
    PressKey(kKeyEscape);
    EXPECT_EQ(Active(), static_cast<CEngine*>(World()));
}

TEST_F(RecordScreenKeys, ReturnConfirmsThePopupButTheBiographyEditorKeepsIt)
{
    OpenRecord();
    Record()->ShowPopup(CScreenRecord::kBiographyEditPanel, Creature(0));
    PressKey(kKeyReturn);
    EXPECT_EQ(Record()->GetTopPanelId(), CScreenRecord::kBiographyEditPanel);
    Record()->ShowPopup(CScreenRecord::kStatisticsPanel, Creature(0));
    PressKey(kKeyReturn);
    EXPECT_EQ(Record()->GetTopPanelId(), CScreenRecord::kBiographyEditPanel);
}

TEST_F(RecordScreenKeys, BindingsMatchTheCtrlStateAndTheMultiplayerTabNeedsItsButton)
{
    OpenRecord();
    Bind(175, SDLK_k, true);
    GameObject()->SetKeymapKey(176, SDLK_k);
    GameObject()->SetKeymapCtrl(176, false);
    PressKey(SDLK_k);
    EXPECT_EQ(Record()->GetPortraitSelection(), 1);
    PressWithCtrl(SDLK_k);
    EXPECT_EQ(Record()->GetPortraitSelection(), 0);
    // Outside a session the multiplayer tab's button is not active.
    Bind(8, SDLK_j);
    ASSERT_FALSE(Panel(0)->GetControl(8)->IsActive());
    PressKey(SDLK_j);
    EXPECT_EQ(Active(), static_cast<CEngine*>(Record()));
    // While a popup is open the bindings are not looked at.
    Record()->ShowPopup(CScreenRecord::kStatisticsPanel, Creature(0));
    PressKey(SDLK_k);
    EXPECT_EQ(Record()->GetPortraitSelection(), 0);
}

TEST_F(RecordScreenKeys, EnteringPausesARunningGameAndLeavingResumesOnlyWhatItPaused)
{
    LoadTheSave();
    ASSERT_FALSE(World()->IsPaused());
    World()->SwitchToTab(4);
    EXPECT_TRUE(World()->IsPaused());
    PressKey(kKeyEscape);
    ASSERT_EQ(Active(), static_cast<CEngine*>(World()));
    EXPECT_FALSE(World()->IsPaused());
    World()->TogglePauseGame(0, 1, 0);
    ASSERT_TRUE(World()->IsPaused());
    World()->SwitchToTab(4);
    PressKey(kKeyEscape);
    EXPECT_TRUE(World()->IsPaused());
    World()->TogglePauseGame(0, 1, 0);
    // In a session the pause is not touched.
    const int32_t ids[6] = {101, 102, 0, 0, 0, 0};
    m_pApp->GetNetwork().OpenLocalSession(ids, 0, 0);
    World()->SwitchToTab(4);
    ASSERT_EQ(Active(), static_cast<CEngine*>(Record()));
    EXPECT_FALSE(World()->IsPaused());
    PressKey(kKeyEscape);
    EXPECT_FALSE(World()->IsPaused());
}

TEST_F(RecordScreenKeys, PendingSpellPicksAskEachTimeTheMemberIsSelected)
{
    OpenRecord();
    Creature(1)->SetPendingWizardPicks(2, 3);
    for (int nTime = 0; nTime < 2; nTime++) {
        Record()->SelectCharacter(1);
        ASSERT_EQ(Record()->GetTopPanelId(), CScreenRecord::kTwoButtonMessage) << nTime;
        EXPECT_EQ(Record()->GetMessageId(), CScreenRecord::kMessageSpellPicks);
        EXPECT_EQ(Record()->GetMessageStrref(), 31973u);
        ClickRecord(CScreenRecord::kTwoButtonMessage, 1);
        EXPECT_EQ(Record()->GetPopupCount(), 0);
    }
    // The first button starts the picks of the first level that has some.
    Record()->SelectCharacter(1);
    ClickRecord(CScreenRecord::kTwoButtonMessage, 0);
    EXPECT_EQ(Record()->GetTopPanelId(), CScreenRecord::kSpellPanel);
    EXPECT_EQ(Record()->GetSpellLevel(), 2);
    EXPECT_EQ(Record()->GetSpellsToPick(), 3);
    EXPECT_FALSE(Creature(1)->HasPendingWizardPicks());
    // A member without picks is shown without the message.
    Record()->CloseAllPopups();
    Record()->SelectCharacter(0);
    EXPECT_EQ(Record()->GetPopupCount(), 0);
}

// ---- The popup stack ----

TEST_F(RecordPopupStack, AnOpenedPopupDisablesTheOneBelowWhichComesBackRefreshed)
{
    OpenRecord();
    ClickRecord(2, CScreenRecord::kClassDescriptionButton);
    ASSERT_EQ(Record()->GetTopPanelId(), CScreenRecord::kClassDescriptionPanel);
    EXPECT_FALSE(Panel(2)->IsEnabled());
    EXPECT_FALSE(Panel(0)->IsEnabled());
    EXPECT_EQ(static_cast<CUIControlBase*>(Record()->GetWheelTarget()), Panel(24)->GetControl(1));
    Record()->ShowPopup(CScreenRecord::kBiographyPanel, Creature(0));
    EXPECT_TRUE(Panel(24)->IsActive() || Panel(24)->GetControl(1) != nullptr);
    EXPECT_FALSE(Panel(24)->IsEnabled());
    EXPECT_TRUE(Panel(12)->IsEnabled());
    EXPECT_EQ(static_cast<CUIControlBase*>(Record()->GetWheelTarget()), Panel(12)->GetControl(1));
    PressKey(kKeyEscape);
    EXPECT_FALSE(Panel(12)->IsActive());
    EXPECT_TRUE(Panel(24)->IsActive());
    EXPECT_TRUE(Panel(24)->IsEnabled());
    EXPECT_EQ(static_cast<CUIControlBase*>(Record()->GetWheelTarget()), Panel(24)->GetControl(1));
    PressKey(kKeyEscape);
    EXPECT_EQ(Record()->GetPopupCount(), 0);
    EXPECT_TRUE(Panel(2)->IsEnabled());
    EXPECT_TRUE(Panel(1)->IsEnabled());
    // The main panel was refreshed: its information text is the wheel's.
    EXPECT_EQ(static_cast<CUIControlBase*>(Record()->GetWheelTarget()),
              Panel(2)->GetControl(CScreenRecord::kInformationScroll));
}

TEST_F(RecordPopupStack, LeavingCancelsEveryPopupEvenWhenTheCreatureIsGone)
{
    OpenRecord();
    Record()->ShowPopup(CScreenRecord::kStatisticsPanel, Creature(0));
    Record()->ShowPopup(CScreenRecord::kBiographyPanel, Creature(0));
    // The shown creature no longer resolves: character generation's, with
    // no creature yet.
    Record()->SetFromCharGen(true);
    PressKey(kKeyEscape);
    EXPECT_EQ(Record()->GetPopupCount(), 2);
    Record()->CloseAllPopups();
    EXPECT_EQ(Record()->GetPopupCount(), 0);
    Record()->SetFromCharGen(false);
    // A popup whose Cancel is not built yet is closed as well on leaving.
    Record()->ShowPopup(CScreenRecord::kLevelUpPanel, Creature(0));
    Record()->SelectEngine(World());
    EXPECT_EQ(Active(), static_cast<CEngine*>(World()));
    EXPECT_EQ(Record()->GetPopupCount(), 0);
}

TEST_F(RecordPopupStack, TheCancelClassSwitchesTheLevelUpTextAndCancelsElsewhere)
{
    OpenRecord();
    Record()->ShowPopup(CScreenRecord::kLevelUpPanel, Creature(0));
    ASSERT_TRUE(Record()->IsLevelUpTextShown());
    ClickRecord(CScreenRecord::kLevelUpPanel, 125);
    EXPECT_FALSE(Record()->IsLevelUpTextShown());
    EXPECT_EQ(Record()->GetTopPanelId(), CScreenRecord::kLevelUpPanel);
    // The same class on the new-class panel cancels it; its Done waits for
    // a chosen class.
    Record()->ShowPopup(6, Creature(0));
    ClickRecord(6, 8);
    EXPECT_EQ(Record()->GetTopPanelId(), 6u);
    ClickRecord(6, 7);
    EXPECT_EQ(Record()->GetTopPanelId(), CScreenRecord::kLevelUpPanel);
}

// ---- Messages ----

TEST_F(RecordMessageBoxes, TheMessageShowsItsTextsAndReturnActsAsTheFirstButton)
{
    OpenRecord();
    Creature(0)->SetPendingWizardPicks(1, 1);
    Record()->SelectCharacter(0);
    ASSERT_EQ(Record()->GetTopPanelId(), CScreenRecord::kTwoButtonMessage);
    EXPECT_EQ(Record()->GetMessageButtonCount(), 2);
    const std::vector<std::string> text = Entries(TextArea(CScreenRecord::kTwoButtonMessage, 3));
    ASSERT_EQ(text.size(), 1u);
    EXPECT_EQ(text[0], "Spells wait to be picked.");
    auto* pLater = dynamic_cast<CUIControlButton*>(Panel(CScreenRecord::kTwoButtonMessage)->GetControl(1));
    EXPECT_STREQ(static_cast<const char*>(pLater->GetText()), "No");
    PressKey(kKeyReturn);
    EXPECT_EQ(Record()->GetTopPanelId(), CScreenRecord::kSpellPanel);
}

TEST_F(RecordMessageBoxes, RestAsksOnlyWithEverythingConfirmedAndRefusesAPartyApart)
{
    OpenRecord();
    GameObject()->GetOptions().m_bOverConfirmEverything = 1;
    Record()->OnRestButtonClick();
    ASSERT_EQ(Record()->GetTopPanelId(), CScreenRecord::kTwoButtonMessage);
    EXPECT_EQ(Record()->GetMessageId(), CScreenRecord::kMessageRest);
    EXPECT_EQ(Record()->GetMessageButtonText(0), 17199u);
    ClickRecord(CScreenRecord::kTwoButtonMessage, 1);
    EXPECT_EQ(Record()->GetPopupCount(), 0);
    // The second member far away: the party test's text with one button.
    const CPoint home = Creature(1)->GetPos();
    Creature(1)->SetPosition(CPoint(3000, 3000));
    Record()->OnRestButtonClick();
    ASSERT_EQ(Record()->GetTopPanelId(), CScreenRecord::kOneButtonMessage);
    EXPECT_EQ(Record()->GetMessageId(), CScreenRecord::kMessageRestApart);
    EXPECT_EQ(Record()->GetMessageStrref(), 16457u);
    EXPECT_EQ(Record()->GetMessageButtonText(0), 11973u);
    ClickRecord(CScreenRecord::kOneButtonMessage, 0);
    EXPECT_EQ(Record()->GetPopupCount(), 0);
    // Without the confirmation the rest starts with no message.
    Creature(1)->SetPosition(home);
    GameObject()->GetOptions().m_bOverConfirmEverything = 0;
    Record()->OnRestButtonClick();
    EXPECT_EQ(Record()->GetPopupCount(), 0);
}

// ---- Sheet lines ----

TEST_F(RecordSheetLines, ValueAndBonusLinesShowTheirSigns)
{
    OpenRecord();
    CUIControlTextDisplay* pText = Scratch();
    Record()->AppendValueLine(pText, 17380, 10, 10);
    Record()->AppendValueLine(pText, 17380, 10, 8);
    Record()->AppendBonusLine(pText, 0, 10336);
    Record()->AppendBonusLine(pText, 3, 10336);
    Record()->AppendBonusLine(pText, -2, 10336);
    Record()->AppendWeaponStyleLines(pText, 0, 0);
    EXPECT_EQ(Entries(pText), (std::vector<std::string>{"Death: 10", "Death: 8 (-2)", "Damage: 0", "Damage: +3",
                                                        "Damage: -2"}));
}

TEST_F(RecordSheetLines, AProficiencyLineHasAPlusPerPointFromOneTo19)
{
    OpenRecord();
    CUIControlTextDisplay* pText = Scratch();
    for (int32_t nStars : {0, 1, 3, 19, 20, -1})
        CScreenCharGen::AppendProficiencyLine(pText, nStars, 10336);
    EXPECT_EQ(Entries(pText),
              (std::vector<std::string>{"Damage +", "Damage +++", "Damage " + std::string(19, '+')}));
}

TEST_F(RecordSheetLines, OneClassHasNoHeadingAndThreeClassesHaveThreeParagraphs)
{
    OpenRecord();
    CUIControlTextDisplay* pText = Scratch();
    Record()->AppendClassLevels(pText, *Creature(0));
    std::vector<std::string> lines = Entries(pText);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].find("level 1,"), lines[0].find("level"));
    EXPECT_EQ(lines[1], "");
    pText = Scratch();
    Record()->AppendClassLevels(pText, *Creature(1));
    lines = Entries(pText);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "Classes");
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& s) { return s.find("level 1, 0 of ") != std::string::npos; }),
              3);
}

TEST_F(RecordSheetLines, LabelsAndStatisticNamesMapTheirValues)
{
    OpenRecord();
    CUIPanel* pMain = Panel(2);
    CString strNone;
    m_pApp->FetchString(strNone, 0xFFFFFFFF);
    const struct {
        uint8_t nAlignment;
        std::string text;
    } alignments[] = {{0x11, "Lawful Good"}, {0x21, "Neutral Good"}, {0x14, static_cast<const char*>(strNone)}};
    for (const auto& c : alignments) {
        Record()->SetAlignmentLabel(pMain, c.nAlignment);
        EXPECT_EQ(LabelText(CScreenRecord::kAlignmentLabel), c.text) << int(c.nAlignment);
    }
    Record()->SetGenderLabel(pMain, 2);
    EXPECT_EQ(LabelText(CScreenRecord::kGenderLabel), "Female");
    Record()->SetGenderLabel(pMain, 9);
    EXPECT_EQ(LabelText(CScreenRecord::kGenderLabel), static_cast<const char*>(strNone));
    const std::pair<int32_t, int32_t> names[] = {{14, 32213}, {18, 62146}, {24, 11767}, {74, 32304}, {25, -1}, {0, -1}};
    for (const auto& [nStat, nStrref] : names)
        EXPECT_EQ(CScreenRecord::GetStatNameStrref(nStat), nStrref) << nStat;
}

// ---- The main panel ----

TEST_F(RecordMainPanel, StrengthShowsTheExceptionalPartOnlyAbove18Zero)
{
    OpenRecord();
    Record()->SelectCharacter(1);
    EXPECT_EQ(LabelText(CScreenRecord::kStrengthLabel), "18/00");
    EXPECT_EQ(LabelText(CScreenRecord::kAbilityLabels[0]), "9");
    EXPECT_EQ(LabelText(CScreenRecord::kNameLabel), rec::kSecondName);
    Creature(1)->GetDerivedStats().m_STRExtra = 0;
    Record()->UpdateMainPanel(true);
    EXPECT_EQ(LabelText(CScreenRecord::kStrengthLabel), "18");
}

TEST_F(RecordMainPanel, AShieldKeepsOneToHitAndDamageLineAndAnOffHandWeaponGivesTwo)
{
    itm_writer::Item shield;
    shield.category = 12;
    WriteOverride("OSTSHLD.ITM", itm_writer::Write(shield));
    itm_writer::Item blade;
    blade.category = 20;
    WriteOverride("OSTBLADE.ITM", itm_writer::Write(blade));
    OpenRecord();
    CGameSpriteEquipment& equipment = Creature(0)->GetEquipment();
    const struct {
        const char* pszItem;
        bool bTwoLines;
    } cases[] = {{nullptr, false}, {"OSTSHLD", false}, {"OSTBLADE", true}};
    for (const auto& c : cases) {
        delete equipment.m_items[CGameSpriteEquipment::kOffHandSlot];
        equipment.m_items[CGameSpriteEquipment::kOffHandSlot] = nullptr;
        if (c.pszItem != nullptr) {
            CResRef name;
            name = c.pszItem;
            equipment.m_items[CGameSpriteEquipment::kOffHandSlot] = new CItem(name, 1, 0, 0, 0, 0);
        }
        Record()->UpdateMainPanel(true);
        const char* pszCase = c.pszItem != nullptr ? c.pszItem : "empty";
        EXPECT_EQ(LabelText(CScreenRecord::kToHitLabel).find('\n') != std::string::npos, c.bTwoLines) << pszCase;
        EXPECT_EQ(LabelText(CScreenRecord::kDamageLabel).find('\n') != std::string::npos, c.bTwoLines) << pszCase;
        const std::vector<std::string> lines = InformationText();
        EXPECT_EQ(std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("Off Hand: ", 0) == 0; }),
                  c.bTwoLines)
            << pszCase;
    }
}

TEST_F(RecordMainPanel, AttacksShowHalvesAndHasteDoublesThem)
{
    OpenRecord();
    CGameSprite& creature = *Creature(0);
    const struct {
        int16_t nAttacks;
        uint32_t nState;
        const char* pszShown;
    } cases[] = {{1, 0, "Attacks: 1"}, {7, 0, "Attacks: 3/2"}, {7, 0x8000, "Attacks: 3"}, {2, 0x8000, "Attacks: 4"}};
    for (const auto& c : cases) {
        creature.GetDerivedStats().m_numberOfAttacks = c.nAttacks;
        creature.GetDerivedStats().m_generalState = c.nState;
        Record()->UpdateMainPanel(true);
        EXPECT_TRUE(Has(InformationText(), c.pszShown)) << c.pszShown;
    }
    // An equipped effect that sets the attacks keeps them as they are.
    CItemEffectRecord record;
    InitItemEffect(record, 1);
    record.m_nParam1 = 7;
    record.m_nParam2 = 3;
    record.m_nTiming = 2;
    creature.GetEquippedEffectList().AddEffect(CGameEffect::DecodeEffect(record, CPoint(-1, -1), -1, CPoint(-1, -1), -1));
    creature.GetDerivedStats().m_numberOfAttacks = 7;
    creature.GetDerivedStats().m_generalState = 0x8000;
    Record()->UpdateMainPanel(true);
    EXPECT_TRUE(Has(InformationText(), "Attacks: 3/2"));
}

TEST_F(RecordMainPanel, StealthStandsForMoveSilentlyAndHideInShadows)
{
    // The fighter's skills: stealth and the two it merges, find traps.
    WriteOverride("thiefscl.2da", "2DA V1.0\n0\n           FIGHTER\nSTEALTH 10\nMOVE_SILENTLY 10\n"
                                  "HIDE_IN_SHADOWS 10\nFIND_TRAPS 10\n");
    OpenRecord();
    CDerivedStats& current = Creature(0)->GetDerivedStats();
    current.m_stealth = 30;
    current.m_hideInShadows = 51;
    current.m_traps = 25;
    Record()->UpdateMainPanel(true);
    const std::vector<std::string> lines = InformationText();
    EXPECT_TRUE(Has(lines, "Stealth: 40%"));
    EXPECT_TRUE(Has(lines, "Find Traps: 25%"));
    EXPECT_FALSE(Has(lines, "Move Silently: 30%"));
    EXPECT_FALSE(Has(lines, "Hide in Shadows: 51%"));
    EXPECT_FALSE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("Open Locks", 0) == 0; }));
}

TEST_F(RecordMainPanel, TheInformationTextBeginsWithSilenceAndKeepsItsScroll)
{
    OpenRecord();
    CGameSprite& creature = *Creature(0);
    creature.GetDerivedStats().m_generalState |= 0x800;
    Record()->UpdateMainPanel(true);
    std::vector<std::string> lines = InformationText();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Silenced");
    EXPECT_EQ(lines[1], "");
    EXPECT_TRUE(Has(lines, "Combat"));
    EXPECT_TRUE(Has(lines, "Resistances"));
    EXPECT_TRUE(Has(lines, "Script: None"));
    CUIControlTextDisplay* pInfo = TextArea(2, CScreenRecord::kInformationText);
    pInfo->SetTopLineByIndex(4);
    ASSERT_EQ(pInfo->GetTopLineIndex(), 4);
    Record()->UpdateMainPanel(false);
    EXPECT_EQ(pInfo->GetTopLineIndex(), 4);
    Record()->UpdateMainPanel(true);
    EXPECT_EQ(pInfo->GetTopLineIndex(), 0);
}

TEST_F(RecordMainPanel, StateIconsAreNamedByLetter)
{
    OpenRecord();
    Creature(0)->AddPortraitIcon(0);
    Creature(0)->AddPortraitIcon(2);
    Record()->UpdateMainPanel(true);
    const std::vector<std::string> lines = InformationText();
    const auto Named = [&](char c) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& s) { return s.size() >= 2 && s[0] == c && s[1] == '|'; });
    };
    EXPECT_TRUE(Named('B'));
    EXPECT_TRUE(Named('D'));
}

// ---- Access ----

TEST_F(RecordAccessRules, AnotherPlayersCharacterIsHiddenFromAClientWithoutTheKinds)
{
    OpenRecord();
    GameObject()->GetVisibleArea()->SetHeaderFlags(0);
    const int32_t ids[6] = {101, 102, 0, 0, 0, 0};
    m_pApp->GetNetwork().OpenLocalSession(ids, 0, 1);
    ASSERT_FALSE(m_pApp->GetNetwork().IsHost());
    Creature(0)->SetControllingPlayer(101);
    CMultiplayerSettings& settings = GameObject()->GetMultiplayerSettings();
    // The client's own row, as the host's settings block gives it: slot
    // records of 20 bytes from byte 10, the permissions at 4 of each.
    const auto Grant = [&](int32_t nKind, bool bGranted) {
        std::vector<uint8_t> block;
        settings.Marshal(block);
        block[10 + 20 * 1 + 4 + size_t(nKind)] = bGranted ? 1 : 0;
        ASSERT_TRUE(settings.Unmarshal(block.data(), uint32_t(block.size())));
        ASSERT_EQ(settings.GetPermission(1, nKind), bGranted);
    };
    Grant(3, false);
    Grant(6, false);
    Record()->UpdateCharacterAccess();
    EXPECT_FALSE(Record()->MayChange());
    Record()->UpdateMainPanel(true);
    for (uint32_t nLabel : {CScreenRecord::kStrengthLabel, CScreenRecord::kAbilityLabels[2],
                            CScreenRecord::kHitPointsLabel, CScreenRecord::kClassLabel})
        EXPECT_EQ(LabelText(nLabel), "") << std::hex << nLabel;
    EXPECT_TRUE(InformationText().empty());
    EXPECT_FALSE(ButtonEnabled(2, CScreenRecord::kStatisticsButton));
    EXPECT_FALSE(ButtonEnabled(2, CScreenRecord::kWorldModeButton));
    EXPECT_FALSE(Record()->CanRequestWorldMode());
    // Kind 3 lets the client see and change the sheet, kind 6 also ask for
    // the world mode.
    Grant(3, true);
    Record()->UpdateCharacterAccess();
    EXPECT_TRUE(Record()->MayChange());
    EXPECT_FALSE(Record()->CanRequestWorldMode());
    Grant(6, true);
    Record()->UpdateMainPanel(true);
    EXPECT_TRUE(ButtonEnabled(2, CScreenRecord::kStatisticsButton));
    EXPECT_TRUE(ButtonEnabled(2, CScreenRecord::kWorldModeButton));
    EXPECT_FALSE(InformationText().empty());
    // The client's request goes to the host as 'q','r'.
    Record()->OnWorldModeButtonClick();
    EXPECT_EQ(Active(), static_cast<CEngine*>(Record()));
}

TEST_F(RecordAccessRules, OutsideASessionTheWorldModeButtonOpensTheWorldMode)
{
    OpenRecord();
    EXPECT_TRUE(Record()->MayChange());
    // An area without saving or with the other blocking bit keeps it closed.
    CGameArea* pArea = GameObject()->GetVisibleArea();
    for (uint32_t nFlags : {1u, 2u}) {
        pArea->SetHeaderFlags(nFlags);
        EXPECT_FALSE(Record()->CanRequestWorldMode()) << nFlags;
    }
    pArea->SetHeaderFlags(0);
    ASSERT_TRUE(Record()->CanRequestWorldMode());
    Record()->UpdateMainPanel(false);
    const int32_t nBefore = World()->GetArbitrationOpenings();
    ClickRecord(2, CScreenRecord::kWorldModeButton);
    EXPECT_EQ(Active(), static_cast<CEngine*>(World()));
    EXPECT_EQ(World()->GetArbitrationOpenings(), nBefore + 1);
    EXPECT_FALSE(World()->IsPausedBeforeArbitration());
}

// ---- Drawn ----

TEST_F(RecordScreenDrawn, TheSecondMembersSheetIsDrawnOverTheDimmedArea)
{
    OpenRecord();
    Bind(175, SDLK_u);
    Bind(176, SDLK_i);
    const Place sheet = rec::PanelPlace(2);
    const auto Region = [&](const std::vector<uint32_t>& px, int32_t x, int32_t y, int32_t w, int32_t h) {
        std::vector<uint32_t> out;
        for (int32_t j = 0; j < h; j++)
            for (int32_t i = 0; i < w; i++)
                out.push_back(px[size_t(sheet.y + y + j) * kWidth + size_t(sheet.x + x + i)]);
        return out;
    };
    PressKey(SDLK_u);
    const std::vector<uint32_t> first = Step();
    PressKey(SDLK_i);
    ASSERT_EQ(Record()->GetPortraitSelection(), 1);
    const std::vector<uint32_t> second = Step();
    // The name and the abilities changed where their labels stand (the
    // generated fonts draw a box per letter: the texts differ in length).
    EXPECT_NE(Region(first, 20, 20, 300, 30), Region(second, 20, 20, 300, 30));
    EXPECT_NE(Region(first, 20, 60, 60, 24), Region(second, 20, 60, 60, 24));
    EXPECT_NE(Region(first, 20, 90, 60, 24), Region(second, 20, 90, 60, 24));
    // The portrait fills its button.
    const uint32_t portrait = second[size_t(sheet.y + 110) * kWidth + size_t(sheet.x + 460)];
    EXPECT_NEAR(int(portrait & 0xFF), 0x20, 8);
    EXPECT_NEAR(int((portrait >> 8) & 0xFF), 0x80, 8);
    EXPECT_NEAR(int((portrait >> 16) & 0xFF), 0xD0, 8);
    // A portrait named "NONE" leaves the area empty.
    memcpy(Creature(1)->GetBaseStats().m_portraitLarge, "NONE\0\0\0\0", 8);
    Record()->UpdateMainPanel(false);
    const std::vector<uint32_t> none = Step();
    EXPECT_NE(none[size_t(sheet.y + 110) * kWidth + size_t(sheet.x + 460)], portrait);
    // A popup opens by its button and goes by Escape; another by Return.
    ClickRecord(2, CScreenRecord::kStatisticsButton);
    Step();
    ASSERT_EQ(Record()->GetTopPanelId(), CScreenRecord::kStatisticsPanel);
    const std::vector<uint32_t> popup = Step();
    const Place pop = rec::PanelPlace(4);
    EXPECT_EQ(Grey(popup, pop.x + 390, pop.y + 140), start_resources::kPopupGrey);
    PressKey(kKeyEscape);
    EXPECT_EQ(Record()->GetPopupCount(), 0);
    ClickRecord(2, CScreenRecord::kStatisticsButton);
    PressKey(kKeyReturn);
    EXPECT_EQ(Record()->GetPopupCount(), 0);
    const std::vector<uint32_t> after = Step();
    EXPECT_NE(Grey(after, pop.x + 390, pop.y + 140), start_resources::kPopupGrey);
}

}  // namespace record_screen_test
