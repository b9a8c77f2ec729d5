// The options screen's settings pages in the running program, opened from
// the start screen: toggles, radio buttons and sliders driven by SDL clicks
// and drags under the offscreen driver, checked on the read-back frame and
// in the live game options.

#include <algorithm>
#include <fstream>

#include "app/Options.h"
#include "app/install/options_resources.h"
#include "game/GameOptions.h"
#include "messages/GameMessages.h"
#include "messages/ObjectMessageHandler.h"
#include "multiplayer/Network.h"
#include "multiplayer/PacketQueue.h"
#include "screens/options/ScreenOptions.h"
#include "start_app_fixture.h"
#include "ui/UIControlSlider.h"
#include "ui/UIControlTextDisplay.h"
#include "video/VidMode.h"

namespace {

namespace opt = options_resources;
using start_resources::Place;

constexpr uint8_t kSettingsPageGrey = start_resources::kPopupGrey;
constexpr uint8_t kToggleOff = opt::kToggleGrey[0], kToggleOn = opt::kToggleGrey[2],
                  kToggleDisabled = opt::kToggleGrey[3], kToggleDisabledOn = opt::kToggleGrey[4];

class OptionsPagesTest : public StartAppTest {
protected:
    // The start screen's options, page 13 on top: the options read, so that
    // a test's settings made now stay.
    void OpenOptionsScreen()
    {
        if (m_pApp == nullptr)
            StartToMenu();
        if (Active() != static_cast<CEngine*>(Options()))
            ClickControl(11, start_resources::MenuButton(4));
    }
    // Then the page asked for.
    void OpenPage(uint32_t nPage)
    {
        OpenOptionsScreen();
        ASSERT_EQ(Active(), static_cast<CEngine*>(Options()));
        // Back to page 13, keeping what the pages over it changed.
        while (Options()->GetPageCount() > 1)
            Options()->OnPageAccept();
        const uint32_t nOpener = nPage == 9 || nPage == 10 ? 8 : nPage == 12 ? 7 : nPage;
        const uint32_t nButton[] = {7, 8, 9};
        ClickAt(13, nButton[nOpener - 6]);
        if (nPage != nOpener)
            ClickAt(nOpener, nPage == 9 ? 5 : nPage == 10 ? 6 : 13);
        ASSERT_EQ(TopPage(), nPage);
    }

    CScreenOptions* Options() const { return m_pApp->GetOptionsScreen(); }
    CGameOptions& Live() const { return GameObject()->GetOptions(); }
    uint32_t TopPage() const
    {
        CUIPanel* pTop = Options()->GetTopPage();
        return pTop != nullptr ? pTop->GetId() : 0;
    }
    CUIPanel* Page(uint32_t nPage) const { return Options()->GetManager()->GetPanel(nPage); }
    CUIControlSlider* Slider(uint32_t nPage, uint32_t nSlider) const
    {
        return dynamic_cast<CUIControlSlider*>(Page(nPage)->GetControl(nSlider));
    }
    CUIControlButtonToggle* Toggle(uint32_t nPage, uint32_t nControl) const
    {
        return dynamic_cast<CUIControlButtonToggle*>(Page(nPage)->GetControl(nControl));
    }

    Place ScreenPlace(uint32_t nPage, uint32_t nControl) const
    {
        const Place panel = opt::PanelPlace(nPage), control = opt::ControlPlace(nPage, nControl);
        return {panel.x + control.x, panel.y + control.y, control.w, control.h};
    }
    void ClickAt(uint32_t nPage, uint32_t nControl)
    {
        const Place p = ScreenPlace(nPage, nControl);
        Idle();
        Click(p.x + 10, p.y + std::min(10, p.h / 2));
    }
    // The knob's centre at a position, on the screen.
    CPoint KnobPoint(uint32_t nPage, uint32_t nSlider, int32_t nPosition) const
    {
        const Place p = ScreenPlace(nPage, nSlider);
        return CPoint(p.x + nPosition * opt::kSliderStep + opt::kKnobWidth / 2, p.y + 6);
    }
    // Grabs the knob where it stands and lets it go over position nTo.
    void Drag(uint32_t nPage, uint32_t nSlider, int32_t nTo)
    {
        const CPoint from = KnobPoint(nPage, nSlider, Slider(nPage, nSlider)->GetPosition());
        const CPoint to = KnobPoint(nPage, nSlider, nTo);
        Idle();
        sdl_events::Push(sdl_events::Motion(from.x, from.y));
        sdl_events::Push(sdl_events::Button(SDL_MOUSEBUTTONDOWN, from.x, from.y));
        sdl_events::Push(sdl_events::Motion(to.x, to.y));
        sdl_events::Push(sdl_events::Button(SDL_MOUSEBUTTONUP, to.x, to.y));
        // The pointer, drawn in software, leaves the knob to be seen.
        const Place bare = opt::BarePoint(nPage);
        sdl_events::Push(sdl_events::Motion(bare.x, bare.y));
        m_pApp->PumpEvents();
    }
    uint8_t KnobGrey(const std::vector<uint32_t>& px, uint32_t nPage, uint32_t nSlider, int32_t nPosition) const
    {
        const CPoint pt = KnobPoint(nPage, nSlider, nPosition);
        return Grey(px, pt.x, pt.y);
    }
    uint8_t ControlGrey(const std::vector<uint32_t>& px, uint32_t nPage, uint32_t nControl) const
    {
        const Place p = ScreenPlace(nPage, nControl);
        return Grey(px, p.x + 3, p.y + 3);
    }
    // The help display's text, its wrapped lines joined.
    std::string HelpText(uint32_t nPage) const
    {
        const uint32_t kHelp[] = {33, 14, 40, 28, 15, 0, 16};
        auto* pText = dynamic_cast<CUIControlTextDisplay*>(Page(nPage)->GetControl(kHelp[nPage - 6]));
        std::string text;
        const CUITextDisplayLines* pLines = pText != nullptr ? pText->GetLines() : nullptr;
        for (POSITION pos = pLines != nullptr ? pLines->GetHeadPosition() : nullptr; pos != nullptr;)
            text += static_cast<const char*>(pLines->GetNext(pos)->m_strText);
        text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
        return text;
    }
    static std::string Squeezed(std::string text)
    {
        text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
        return text;
    }
    void Confirm(uint32_t nPage)
    {
        const uint32_t kConfirm[] = {21, 24, 7, 26, 11, 0, 24};
        ClickAt(nPage, kConfirm[nPage - 6]);
    }
    void Cancel(uint32_t nPage)
    {
        const uint32_t kCancel[] = {32, 25, 20, 27, 14, 0, 25};
        ClickAt(nPage, kCancel[nPage - 6]);
    }
    // The settings packets this machine has sent in the session.
    int SettingsPacketsSent() { return m_pApp->GetNetwork().GetPacketQueue().CountSent('M', 'S'); }
    void OpenSession(int32_t nLocalSlot)
    {
        const int32_t ids[6] = {101, 102, 0, 0, 0, 0};
        static const char* const kNames[6] = {"OSTAR", "ARDEN", nullptr, nullptr, nullptr, nullptr};
        m_pApp->GetNetwork().OpenLocalSession(ids, 0, nLocalSlot, kNames);
    }
};

using OptionsSliderMath = OptionsPagesTest;
using OptionsToggleFields = OptionsPagesTest;
using OptionsRadioGroups = OptionsPagesTest;
using OptionsHelpText = OptionsPagesTest;
using OptionsGraphicsApply = OptionsPagesTest;

struct SettingsSliderCase {
    uint32_t nPage, nSlider;
    int64_t nValue;      // the option
    int32_t nPosition;   // the thumb
    bool bFromValue;     // the value puts the thumb there, else a drag there stores the value
};

void SetSettingsSliderField(CGameOptions& o, uint32_t nPage, uint32_t nSlider, int64_t v)
{
    switch (nPage * 100 + nSlider) {
    case 704: o.m_soundMusicVolume = int32_t(v); break;
    case 801: o.m_toolTips = int32_t(v); break;
    case 802: o.m_scrollSpeed = uint32_t(v); break;
    case 803: o.m_nKeyBoardScrollAmount = uint32_t(v); break;
    case 812: o.m_nDifficultyLevel = uint32_t(v); break;
    case 909: o.m_nLocatorFeedBackLevel = uint32_t(v); break;
    default: FAIL() << nSlider;
    }
}

int64_t SettingsSliderField(const CGameOptions& o, uint32_t nPage, uint32_t nSlider)
{
    switch (nPage * 100 + nSlider) {
    case 704: return o.m_soundMusicVolume;
    case 801: return o.m_toolTips;
    case 802: return o.m_scrollSpeed;
    case 803: return o.m_nKeyBoardScrollAmount;
    case 812: return o.m_nDifficultyLevel;
    case 909: return o.m_nLocatorFeedBackLevel;
    default: return -1;
    }
}

}  // namespace

TEST_F(OptionsSliderMath, TheFormulasBothWaysAndAtTheEnds)
{
    const SettingsSliderCase cases[] = {
        // The music volume, 11 positions.
        {7, 4, 0, 0, true}, {7, 4, 30, 3, true}, {7, 4, 35, 4, true}, {7, 4, 100, 10, true},
        {7, 4, 150, 10, true}, {7, 4, -200, 0, true}, {7, 4, 30, 3, false}, {7, 4, 100, 10, false},
        {7, 4, 0, 0, false},
        // The tooltip delay, 6 positions: the last is no tooltips.
        {8, 1, 60, 3, true}, {8, 1, 0x7FFFFFFF, 5, true}, {8, 1, 0x7FFFFFFE, 5, true}, {8, 1, 40, 2, false},
        // The scroll speeds, 5 positions; a setting far out of range lands on an end.
        {8, 2, 6, 0, true}, {8, 2, 28, 2, true}, {8, 2, 36, 3, true}, {8, 2, 2, 0, true},
        {8, 2, 0xFFFFFFFF, 4, true}, {8, 2, 28, 2, false}, {8, 2, 50, 4, false},
        {8, 3, 36, 1, true}, {8, 3, 150, 4, true}, {8, 3, 51, 1, false}, {8, 3, 18, 0, false},
        // The difficulty level, 5 positions.
        {8, 12, 1, 0, true}, {8, 12, 2, 1, true}, {8, 12, 5, 4, true}, {8, 12, 3, 2, false},
        // The locator feedback, 7 positions.
        {9, 9, 1, 0, true}, {9, 9, 6, 5, true}, {9, 9, 9, 6, true}, {9, 9, 4, 3, false},
    };
    uint32_t nOpen = 0;
    for (const SettingsSliderCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nPage << "/" << c.nSlider << " value " << c.nValue << " position "
                                        << c.nPosition << (c.bFromValue ? " from the value" : " by a drag"));
        if (nOpen != c.nPage) {
            if (nOpen != 0)
                Confirm(nOpen);
            OpenPage(c.nPage);
            ASSERT_FALSE(HasFatalFailure());
            nOpen = c.nPage;
        }
        if (c.bFromValue) {
            SetSettingsSliderField(Live(), c.nPage, c.nSlider, c.nValue);
            Options()->UpdatePage(c.nPage, false);
        } else {
            // From the other end, so that the drag moves the thumb.
            CUIControlSlider* pSlider = Slider(c.nPage, c.nSlider);
            pSlider->SetPosition(int16_t(c.nPosition == 0 ? pSlider->GetPositionCount() - 1 : 0));
            Drag(c.nPage, c.nSlider, c.nPosition);
            EXPECT_EQ(SettingsSliderField(Live(), c.nPage, c.nSlider), c.nValue);
        }
        EXPECT_EQ(Slider(c.nPage, c.nSlider)->GetPosition(), c.nPosition);
        const std::vector<uint32_t> px = Step();
        EXPECT_EQ(KnobGrey(px, c.nPage, c.nSlider, c.nPosition), opt::kKnobGrey[0]);
    }
}

TEST_F(OptionsSliderMath, TheTooltipSlidersLastPositionStoresNoTooltipsAndComesBack)
{
    OpenPage(8);
    Drag(8, 1, 5);
    EXPECT_EQ(Live().m_toolTips, 0x7FFFFFFF);
    EXPECT_EQ(HelpText(8), Squeezed("Tooltip delay help."));
    Confirm(8);
    OpenPage(8);
    EXPECT_EQ(Slider(8, 1)->GetPosition(), 5);
    EXPECT_EQ(KnobGrey(Step(), 8, 1, 5), opt::kKnobGrey[0]);
}

TEST_F(OptionsSliderMath, AFeedbackLevelOfSevenStoresSixWithTheThumbOnFive)
{
    OpenPage(9);
    Live().m_guiFeedBackLevel = 2;
    Options()->UpdatePage(9, false);
    Drag(9, 8, 6);
    EXPECT_EQ(Live().m_guiFeedBackLevel, 6u);
    EXPECT_EQ(Slider(9, 8)->GetPosition(), 5);
    const std::vector<uint32_t> px = Step();
    EXPECT_EQ(KnobGrey(px, 9, 8, 5), opt::kKnobGrey[0]);
    EXPECT_NE(KnobGrey(px, 9, 8, 6), opt::kKnobGrey[0]);
}

TEST_F(OptionsSliderMath, AOnePositionSliderStaysAtZeroAndChangesNoOption)
{
    std::ofstream file("override/GUIOPT.chu", std::ios::binary);
    const std::vector<uint8_t> bytes = opt::OptionsPanelFile(704);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    file.close();
    OpenOptionsScreen();
    Live().m_soundMusicVolume = 70;
    OpenPage(7);
    CUIControlSlider* pMusic = Slider(7, 4);
    ASSERT_EQ(pMusic->GetPositionCount(), 1);
    EXPECT_EQ(pMusic->GetPosition(), 0);
    Drag(7, 4, 8);
    Options()->OnOptionsSliderChange(7, *pMusic);
    EXPECT_EQ(Live().m_soundMusicVolume, 70);
    EXPECT_EQ(pMusic->GetPosition(), 0);
    EXPECT_EQ(KnobGrey(Step(), 7, 4, 0), opt::kKnobGrey[0]);
    int64_t nValue = -1;
    EXPECT_FALSE(options_sliders::ValueOf(7, 4, 0, 1, nValue));
    EXPECT_FALSE(options_sliders::ValueOf(7, 4, 0, 0, nValue));
    EXPECT_EQ(options_sliders::PositionOf(7, 4, 70, 1), 0);
}

TEST_F(OptionsSliderMath, AVolumeDragIsHeardAtOnceTheMovieVolumeIsNotAndCancelRestoresThem)
{
    OpenOptionsScreen();
    CSoundMixer* pMixer = m_pApp->GetSoundMixer();
    ASSERT_NE(pMixer, nullptr);
    // What the mixer keeps for a music volume of 70 and of 40.
    pMixer->SetMusicVolume(70);
    const int nHeard70 = pMixer->GetMusicVolume();
    pMixer->SetMusicVolume(40);
    const int nHeard40 = pMixer->GetMusicVolume();
    ASSERT_NE(nHeard70, nHeard40);
    Live().m_soundMusicVolume = 40;
    Live().m_soundMovieVolume = 90;
    GameObject()->ApplySoundVolumes();
    OpenPage(7);
    Drag(7, 4, 7);
    EXPECT_EQ(Live().m_soundMusicVolume, 70);
    EXPECT_EQ(pMixer->GetMusicVolume(), nHeard70);
    Drag(7, 3, 2);
    EXPECT_EQ(Live().m_soundDialogVolume, 20);
    // The movie slider writes its option and applies nothing: a music volume
    // set aside the mixer stays unheard.
    Live().m_soundMusicVolume = 10;
    Drag(7, 22, 3);
    EXPECT_EQ(Live().m_soundMovieVolume, 30);
    EXPECT_EQ(pMixer->GetMusicVolume(), nHeard70);
    Live().m_soundMusicVolume = 70;
    // Cancel: the options as the page found them, and heard.
    Cancel(7);
    EXPECT_EQ(Live().m_soundMusicVolume, 40);
    EXPECT_EQ(Live().m_soundMovieVolume, 90);
    EXPECT_EQ(pMixer->GetMusicVolume(), nHeard40);
}

TEST_F(OptionsSliderMath, OnAClientTheDifficultyIsTheHostsAndCannotBeMoved)
{
    OpenOptionsScreen();
    OpenSession(1);
    ASSERT_FALSE(m_pApp->GetNetwork().IsHost());
    Live().m_nMPDifficultyMultiplier = 50;
    Live().m_nDifficultyLevel = 1;
    OpenPage(8);
    CUIControlSlider* pDifficulty = Slider(8, 12);
    EXPECT_FALSE(pDifficulty->IsEnabled());
    EXPECT_EQ(Live().m_nDifficultyLevel, 4u);
    EXPECT_EQ(pDifficulty->GetPosition(), 3);
    EXPECT_EQ(KnobGrey(Step(), 8, 12, 3), opt::kKnobGrey[2]);
    Drag(8, 12, 0);
    EXPECT_EQ(Live().m_nDifficultyLevel, 4u);
    EXPECT_EQ(Live().m_nMPDifficultyMultiplier, 50);
}

TEST_F(OptionsSliderMath, OnTheHostANewMultiplierPostsTheMessageAndSendsTheSettings)
{
    OpenOptionsScreen();
    OpenSession(0);
    ASSERT_TRUE(m_pApp->GetNetwork().IsHost());
    Live().m_nDifficultyLevel = 3;
    Live().m_nDifficultyMultiplier = 0;
    Live().m_nMPDifficultyMultiplier = 0;
    OpenPage(8);
    EXPECT_TRUE(Slider(8, 12)->IsEnabled());
    CObjectMessageHandler& handler = m_pApp->GetObjectMessageHandler();
    const int nQueued = handler.GetQueuedCount(), nSent = SettingsPacketsSent();
    Drag(8, 12, 4);
    EXPECT_EQ(Live().m_nDifficultyLevel, 5u);
    EXPECT_EQ(Live().m_nDifficultyMultiplier, 100);
    EXPECT_EQ(Live().m_nMPDifficultyMultiplier, 100);
    ASSERT_EQ(handler.GetQueuedCount(), nQueued + 1);
    const auto* pText = dynamic_cast<const CMessageDisplayText*>(handler.GetQueued(nQueued));
    ASSERT_NE(pText, nullptr);
    EXPECT_EQ(pText->GetName(), 11314);
    EXPECT_EQ(pText->GetText(), 11313);
    EXPECT_EQ(pText->GetNameColor(), 0xBED7D7u);
    // The settings go out on the move and again on the release; the
    // message only once, for the multiplier that changed.
    EXPECT_EQ(SettingsPacketsSent(), nSent + 2);
    EXPECT_EQ(KnobGrey(Step(), 8, 12, 4), opt::kKnobGrey[0]);
    // Outside a session a change posts nothing and sends nothing.
    m_pApp->GetNetwork().CloseSession(true);
    const int nAfter = handler.GetQueuedCount();
    Drag(8, 12, 0);
    EXPECT_EQ(Live().m_nMPDifficultyMultiplier, -50);
    EXPECT_EQ(handler.GetQueuedCount(), nAfter);
}

TEST_F(OptionsToggleFields, EachToggleWritesItsFieldOrBitAtOnce)
{
    struct Case {
        uint32_t nPage, nControl;
        uint32_t CGameOptions::*pField;
        uint32_t nBit;  // 0: the whole field
    };
    const Case cases[] = {
        {8, 14, &CGameOptions::m_bAlwaysDither, 0},       {8, 50, &CGameOptions::m_bRestHealParty, 0},
        {9, 14, &CGameOptions::m_nEffectTextLevel, 0x20}, {9, 15, &CGameOptions::m_nEffectTextLevel, 0x10},
        {9, 41, &CGameOptions::m_bOverConfirmEverything, 0},
        {10, 1, &CGameOptions::m_nAutoPauseState, 0x4},   {10, 34, &CGameOptions::m_nAutoPauseState, 0x400},
        {10, 37, &CGameOptions::m_bAutoPauseCenter, 0},   {12, 5, &CGameOptions::m_displayVerbalText, 0},
        {12, 7, &CGameOptions::m_soundFootStepsOn, 0},
    };
    StartToMenu();
    uint32_t nOpen = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nPage << "/" << c.nControl);
        if (nOpen != c.nPage) {
            if (nOpen != 0)
                Confirm(nOpen);
            OpenPage(c.nPage);
            ASSERT_FALSE(HasFatalFailure());
            nOpen = c.nPage;
        }
        Live().*c.pField = c.nBit != 0 ? Live().*c.pField & ~c.nBit : 0;
        Options()->UpdatePage(c.nPage, false);
        EXPECT_EQ(ControlGrey(Step(), c.nPage, c.nControl), kToggleOff);
        const uint32_t nOthers = Live().*c.pField & ~c.nBit;
        ClickAt(c.nPage, c.nControl);
        EXPECT_EQ(Live().*c.pField, c.nBit != 0 ? nOthers | c.nBit : 1u);
        EXPECT_EQ(ControlGrey(Step(), c.nPage, c.nControl), kToggleOn);
        ClickAt(c.nPage, c.nControl);
        EXPECT_EQ(Live().*c.pField, c.nBit != 0 ? nOthers : 0u);
        EXPECT_EQ(ControlGrey(Step(), c.nPage, c.nControl), kToggleOff);
    }
}

TEST_F(OptionsToggleFields, WithoutGoreTheToggleItsHotSpotAndLabelAreHiddenAndAClickResetsIt)
{
    OpenOptionsScreen();
    Live().m_nMemoryAccess = 0;
    Live().m_gore = 1;
    OpenPage(8);
    for (uint32_t nControl : {19u, 27u, 0x10000011u}) {
        CUIControlBase* pControl = Page(8)->GetControl(nControl);
        ASSERT_NE(pControl, nullptr) << nControl;
        EXPECT_FALSE(pControl->IsActive()) << nControl;
        EXPECT_FALSE(pControl->GetInactiveRender()) << nControl;
    }
    EXPECT_EQ(ControlGrey(Step(), 8, 19), kSettingsPageGrey);
    // A click that still reaches the toggle changes nothing and clears it.
    CUIControlButtonToggle* pGore = Toggle(8, 19);
    ClickAt(8, 14);  // a help text to be cleared
    pGore->OnLButtonClick(CPoint(0, 0));
    EXPECT_FALSE(pGore->IsSelected());
    EXPECT_EQ(Live().m_gore, 1u);
    EXPECT_EQ(HelpText(8), "");
    Cancel(8);
    // Allowed, the toggle shows and writes the option.
    Live().m_nMemoryAccess = 1;
    Live().m_gore = 0;
    Page(8)->GetControl(19)->SetActive(true);
    Page(8)->GetControl(19)->SetInactiveRender(true);
    OpenPage(8);
    ClickAt(8, 19);
    EXPECT_EQ(Live().m_gore, 1u);
    EXPECT_EQ(ControlGrey(Step(), 8, 19), kToggleOn);
    EXPECT_EQ(HelpText(8), Squeezed("Gore help."));
}

TEST_F(OptionsRadioGroups, OneRadioOfEachGroupFollowsTheOptionAndASelectedOneStaysSelected)
{
    OpenOptionsScreen();
    Live().m_nCommandSoundsFrequency = 2;
    Live().m_nSelectionSoundsFrequency = 3;
    OpenPage(12);
    std::vector<uint32_t> px = Step();
    EXPECT_EQ(ControlGrey(px, 12, 8), kToggleOff);
    EXPECT_EQ(ControlGrey(px, 12, 9), kToggleOn);
    EXPECT_EQ(ControlGrey(px, 12, 58), kToggleOn);
    ClickAt(12, 8);
    EXPECT_EQ(Live().m_nCommandSoundsFrequency, 3u);
    EXPECT_EQ(HelpText(12), Squeezed("Command sounds help."));
    ClickAt(12, 8);  // again: it stays the one selected
    EXPECT_EQ(Live().m_nCommandSoundsFrequency, 3u);
    ClickAt(12, 60);
    EXPECT_EQ(Live().m_nSelectionSoundsFrequency, 1u);
    EXPECT_EQ(HelpText(12), Squeezed("How often characters answer a selection."));
    px = Step();
    for (uint32_t n : {8u, 9u, 10u, 58u, 59u, 60u})
        EXPECT_EQ(ControlGrey(px, 12, n), n == 8 || n == 60 ? kToggleOn : kToggleOff) << n;
    // Disabled, a radio shows whether it is the selected one.
    for (uint32_t n : {8u, 9u})
        Toggle(12, n)->SetEnabled(false);
    px = Step();
    EXPECT_EQ(ControlGrey(px, 12, 8), kToggleDisabledOn);
    EXPECT_EQ(ControlGrey(px, 12, 9), kToggleDisabled);
}

TEST_F(OptionsHelpText, EachControlAndItsHotSpotShowTheSameText)
{
    struct Case {
        uint32_t nPage, nHotspot, nControl;  // a toggle's click shows it too; 0 for none
        const char* pszText;
    };
    const Case cases[] = {
        {6, 16, 13, "Hardware cursor help."}, {6, 17, 14, "Scale interface help."},
        {7, 19, 0, "Music volume help."},     {7, 20, 0, "Movie volume help."},
        {8, 24, 0, "Difficulty help."},       {8, 48, 50, "Resting heals the party."},
        {9, 40, 41, "Confirm everything help."}, {9, 32, 10, "To-hit rolls help."},
        {10, 30, 34, "Spell cast help."},     {10, 36, 37, "Centre on the character that paused."},
        {12, 21, 0, "Command sounds help."},  {12, 20, 5, "Subtitles help."},
    };
    const char* kOpening[] = {"The look of the game.", "The loudness of music, voices and sounds.",
                              "How the game plays.", "What the game tells you.", "When the game stops by itself.",
                              "", "How often the party speaks."};
    uint32_t nOpen = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nPage << " hot spot " << c.nHotspot);
        if (nOpen != c.nPage) {
            if (nOpen != 0)
                Cancel(nOpen);
            OpenPage(c.nPage);
            ASSERT_FALSE(HasFatalFailure());
            nOpen = c.nPage;
            EXPECT_EQ(HelpText(c.nPage), Squeezed(kOpening[c.nPage - 6]));
        }
        ClickAt(c.nPage, c.nHotspot);
        EXPECT_EQ(HelpText(c.nPage), Squeezed(c.pszText));
        if (c.nControl != 0) {
            Options()->ShowOptionHelp(c.nPage, -1);
            ClickAt(c.nPage, c.nControl);
            EXPECT_EQ(HelpText(c.nPage), Squeezed(c.pszText));
        }
    }
    // A slider's move shows its text as well.
    OpenPage(7);
    Drag(7, 22, 4);
    EXPECT_EQ(HelpText(7), Squeezed("Movie volume help."));
}

TEST_F(OptionsGraphicsApply, CancelRestoresScaleUIButNotTheHardwareCursor)
{
    OpenOptionsScreen();
    CVidMode* pVidMode = *m_pApp->GetVideoModeMember();
    ASSERT_NE(pVidMode, nullptr);
    pVidMode->m_bHardwareMouseCursor = 1;
    Live().m_nScaleUI = 1;
    OpenPage(6);
    std::vector<uint32_t> px = Step();
    EXPECT_EQ(ControlGrey(px, 6, 13), kToggleOn);
    EXPECT_EQ(ControlGrey(px, 6, 14), kToggleOn);
    for (uint32_t nLabel : {0x10000001u, 0x10000016u})
        EXPECT_FALSE(Page(6)->GetControl(nLabel)->IsActive()) << nLabel;
    ClickAt(6, 13);
    EXPECT_EQ(pVidMode->m_bHardwareMouseCursor, 0);
    ClickAt(6, 14);
    EXPECT_EQ(Live().m_nScaleUI, 0u);
    Cancel(6);
    EXPECT_EQ(Live().m_nScaleUI, 1u);
    EXPECT_EQ(pVidMode->m_bHardwareMouseCursor, 0);
    OpenPage(6);
    px = Step();
    EXPECT_EQ(ControlGrey(px, 6, 13), kToggleOff);
    EXPECT_EQ(ControlGrey(px, 6, 14), kToggleOn);
}

TEST_F(OptionsGraphicsApply, TheFullScreenStateSwitchesOnlyOnConfirm)
{
    StartToMenu();
    ASSERT_FALSE(CScreenOptions::IsFullScreen());
    OpenPage(6);
    EXPECT_EQ(ControlGrey(Step(), 6, 9), kToggleOff);
    ClickAt(6, 9);
    EXPECT_EQ(HelpText(6), Squeezed("Full screen help."));
    EXPECT_EQ(ControlGrey(Step(), 6, 9), kToggleOn);
    EXPECT_FALSE(CScreenOptions::IsFullScreen());
    Cancel(6);
    EXPECT_FALSE(CScreenOptions::IsFullScreen());
    // Confirmed: the window switches and "Scale UI" is stored.
    OpenPage(6);
    EXPECT_FALSE(Toggle(6, 9)->IsSelected());
    ClickAt(6, 9);
    ClickAt(6, 14);
    Confirm(6);
    EXPECT_EQ(Options()->GetPageCount(), 1);
    EXPECT_EQ(ReadOptionInt("Graphics", "Scale UI", -1), Toggle(6, 14)->IsSelected() ? 1 : 0);
    EXPECT_TRUE(CScreenOptions::IsFullScreen());
    EXPECT_EQ(ReadOptionInt("Window", "Full Screen", -1), 1);
}
