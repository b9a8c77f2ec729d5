// The front screens in the running program on the generated installation:
// the boot screen's hand-over, the splash sequences on a driven clock, the
// party screen of the third campaign with its pre-made characters, and the
// spell tables that character generation reads.

#include <algorithm>
#include <fstream>
#include <string>

#include "app/install/install_writer.h"
#include "app/install/party_resources.h"
#include "app/install/spell_resources.h"
#include "area/GameArea.h"
#include "creature/CreatureResource.h"
#include "creature/GameSprite.h"
#include "game/ObjectTable.h"
#include "game/rule_tables.h"
#include "game/sdl_log_lines.h"
#include "screens/boot/ScreenBoot.h"
#include "screens/boot/ScreenSplash.h"
#include "screens/chargen/ScreenCharGen.h"
#include "screens/party/ScreenParty.h"
#include "screens/world/ScreenWorld.h"
#include "start_app_fixture.h"
#include "ui/UIControlLabel.h"
#include "ui/UIControlTextDisplay.h"
#include "video/VidMode.h"

namespace {

using namespace start_resources;
namespace pr = party_resources;

class FrontScreensTest : public StartAppTest {
protected:
    void WriteOverrideText(const std::string& file, const std::string& text)
    {
        std::ofstream out(std::filesystem::path(m_dir / "install") / "override" / file, std::ios::binary);
        out << text;
    }

    CScreenSplash* Splash() const { return m_pApp->GetSplashScreen(); }
    CScreenParty* Party() const { return m_pApp->GetPartyScreen(); }

    // The main menu, the third campaign and its new game: the party screen.
    void ToPartyScreen()
    {
        StartToMenu();
        ClickControl(11, MenuButton(3));
        Step();
        ClickControl(0, MainButton(0));
        Idle();
        ClickControl(0, MainButton(0));
        ASSERT_EQ(Active(), static_cast<CEngine*>(Party()));
    }

    void ClickAt(const Place& p)
    {
        Click(p.x + 10, p.y + 10);
        Idle();
    }

    CUIPanel* PartyPanel(uint32_t nPanel) const { return Party()->GetManager()->GetPanel(nPanel); }
    CString NameShown(int32_t nSlot) const
    {
        auto* pLabel = dynamic_cast<CUIControlLabel*>(PartyPanel(0)->GetControl(13 + uint32_t(nSlot)));
        return pLabel != nullptr ? pLabel->GetText() : CString("(no label)");
    }
    CUIControlButton* PartyButton(uint32_t nControl) const
    {
        return dynamic_cast<CUIControlButton*>(PartyPanel(0)->GetControl(nControl));
    }
    CGameSprite* Member(int32_t nSlot) const
    {
        CGameObject* pObject = nullptr;
        CObjectTable::GetObject(GameObject()->GetPartyOrderId(nSlot), pObject);
        return dynamic_cast<CGameSprite*>(pObject);
    }
    // Every line of a text area of the details popup.
    std::vector<std::string> DetailLines(uint32_t nControl) const
    {
        std::vector<std::string> lines;
        auto* pText = dynamic_cast<CUIControlTextDisplay*>(PartyPanel(1)->GetControl(nControl));
        if (pText == nullptr)
            return lines;
        for (int32_t i = 0; i < pText->GetLineCount(); i++) {
            CString str;
            pText->GetLineText(i, str);
            lines.emplace_back(static_cast<const char*>(str));
        }
        return lines;
    }
    static bool HasLine(const std::vector<std::string>& lines, const std::string& line)
    {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    static std::string TextOf(uint32_t nStrref)
    {
        CString str;
        g_pOstrelMesoth->FetchString(str, nStrref);
        return static_cast<const char*>(str);
    }
};

// ---- Boot ----

using BootHandOver = FrontScreensTest;

TEST_F(BootHandOver, TheStartScreenTakesOverInItsMainMenuModeWithThePointerBound)
{
    Start();
    EXPECT_EQ(Active(), static_cast<CEngine*>(m_pStart));
    EXPECT_EQ(m_pStart->GetMode(), CScreenStart::kModeMainMenu);
    EXPECT_TRUE(m_pApp->GetCursor()->IsLoaded());
    EXPECT_EQ(m_pApp->GetBootScreen()->GetNumVirtualKeys(), 0);
}

// ---- Splash ----

struct CSplashFrame {
    int16_t nImage;   // the picture index after the tick
    uint8_t nGrey;    // at the small picture's place (0: nothing drawn)
};

struct CSplashCase {
    const char* pszName;
    std::vector<rule_tables::Row> rows;
    std::vector<CSplashFrame> frames;
};

void PrintTo(const CSplashCase& c, std::ostream* pOut) { *pOut << c.pszName; }

class SplashSequence : public FrontScreensTest, public ::testing::WithParamInterface<CSplashCase> {};

// One frame per tick: each picture on its two frames after it changes, then
// nothing drawn until the next.
TEST_P(SplashSequence, EachPictureShowsOnTwoFramesForItsTicks)
{
    const CSplashCase& c = GetParam();
    WriteOverrideText("SplashSc.2da", rule_tables::TwoDA("*START", {"BITMAP", "TICKS"}, c.rows));
    StartToMenu();
    m_pApp->SelectEngine(Splash());
    const int32_t x = (kWidth - pr::kSplashSmallWidth) / 2 + 5, y = (kHeight - pr::kSplashSmallHeight) / 2 + 5;
    for (size_t n = 0; n < c.frames.size(); n++) {
        const std::vector<uint32_t> px = Step();
        EXPECT_EQ(Splash()->GetImageIndex(), c.frames[n].nImage) << "frame " << n;
        EXPECT_EQ(Grey(px, x, y), c.frames[n].nGrey) << "frame " << n;
    }
}

const uint8_t kSmall = pr::kSplashGrey[0], kLarge = pr::kSplashGrey[2];

INSTANTIATE_TEST_SUITE_P(
    Tables, SplashSequence,
    ::testing::Values(
        CSplashCase{"a later row of no ticks still shows",
                    {{"0", "OSTSPL1", "3"}, {"1", "OSTSPL2", "0"}, {"2", "OSTSPL1", "-4"}},
                    {{0, kSmall}, {0, kSmall}, {0, 0}, {1, kLarge}, {1, kLarge}, {2, kSmall}, {2, kSmall}}},
        CSplashCase{"a first row of no ticks never shows",
                    {{"0", "OSTSPL2", "0"}, {"1", "OSTSPL1", "2"}},
                    {{1, kSmall}, {1, kSmall}, {1, 0}}},
        CSplashCase{"a missing bitmap keeps the last picture",
                    {{"0", "OSTSPL1", "1"}, {"1", "NOSUCHBM", "5"}, {"2", "OSTSPL2", "1"}},
                    {{0, kSmall}, {0, kSmall}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {2, kLarge}}}),
    [](const ::testing::TestParamInfo<CSplashCase>& info) { return std::to_string(info.index); });

TEST_F(FrontScreensTest, SplashSequenceCentresASmallPictureAndClipsALargeOne)
{
    WriteOverrideText("SplashSc.2da",
                      rule_tables::TwoDA("*START", {"BITMAP", "TICKS"}, {{"0", "OSTSPL1", "1"}, {"1", "OSTSPL2", "5"}}));
    StartToMenu();
    m_pApp->SelectEngine(Splash());
    std::vector<uint32_t> px = Step();
    const int32_t x0 = (kWidth - pr::kSplashSmallWidth) / 2, y0 = (kHeight - pr::kSplashSmallHeight) / 2;
    EXPECT_EQ(Grey(px, x0, y0), kSmall);
    EXPECT_EQ(Grey(px, x0 + pr::kSplashSmallWidth - 1, y0 + pr::kSplashSmallHeight - 1), kSmall);
    EXPECT_EQ(Grey(px, x0 - 1, y0), 0);
    EXPECT_EQ(Grey(px, x0, y0 + pr::kSplashSmallHeight), 0);
    Step();
    px = Step();
    ASSERT_EQ(Splash()->GetImageIndex(), 1);
    // 1020 x 1000 on 1024 x 768: from (2, -116), so screen row 3 is the
    // picture's row 119, the last of its top band.
    const CPoint origin = CScreenSplash::CentredOrigin(CSize(kWidth, kHeight),
                                                       CSize(pr::kSplashLargeWidth, pr::kSplashLargeHeight));
    EXPECT_EQ(origin, CPoint(2, -116));
    EXPECT_EQ(Grey(px, 10, 3), pr::kSplashGrey[1]);
    EXPECT_EQ(Grey(px, 10, 4), pr::kSplashGrey[2]);
    EXPECT_EQ(Grey(px, 1, 100), 0);
    EXPECT_EQ(Grey(px, 2, 100), pr::kSplashGrey[2]);
    EXPECT_EQ(Grey(px, 500, kHeight - 1), pr::kSplashGrey[2]);
    EXPECT_EQ(CScreenSplash::CentredOrigin(CSize(1024, 768), CSize(401, 301)), CPoint(311, 233));
}

TEST_F(FrontScreensTest, SplashSequenceLeadsBackToTheStartWithTheSecondTableLoaded)
{
    StartToMenu();
    m_pApp->SelectEngine(Splash());
    // The installation's SplashSc: 3 and 2 ticks, then back to the start.
    for (int n = 0; n < 6; n++)
        Step();
    ASSERT_EQ(Active(), static_cast<CEngine*>(Splash()));
    Step();
    EXPECT_EQ(Active(), static_cast<CEngine*>(m_pStart));
    EXPECT_EQ(Splash()->GetImageIndex(), -1);
    EXPECT_FALSE(Splash()->IsFinished());
    // A resource name holds eight characters: "SPLASHSC2" is read as
    // "SPLASHSC", the first table again, whose first row the next visit shows.
    EXPECT_EQ(Splash()->GetTable().GetAt(CPoint(0, 0)), CString("OSTSPL1"));
    m_pApp->SelectEngine(Splash());
    const std::vector<uint32_t> px = Step();
    EXPECT_EQ(Splash()->GetImageIndex(), 0);
    EXPECT_EQ(Grey(px, kWidth / 2, kHeight / 2), kSmall);
}

TEST_F(FrontScreensTest, SplashSequenceEndsTheProgramAfterItsLastPictureWithEnd)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    WriteOverrideText("SplashSc.2da", rule_tables::TwoDA("*END", {"BITMAP", "TICKS"}, {{"0", "OSTSPL1", "1"}}));
    StartToMenu();
    m_pApp->SelectEngine(Splash());
    Step();
    Step();
    EXPECT_FALSE(Splash()->IsFinished());
    m_pApp->TimerUpdate(0, 0, 0, 0, 0);
    EXPECT_TRUE(Splash()->IsFinished());
    EXPECT_EQ(Active(), static_cast<CEngine*>(Splash()));
    EXPECT_EXIT(Splash()->Render(), ::testing::ExitedWithCode(0), "");
}

using SplashSkipRule = FrontScreensTest;

TEST_F(SplashSkipRule, HoldsTheFirstPictureWhile500TicksRemain)
{
    WriteOverrideText("SplashSc.2da",
                      rule_tables::TwoDA("*START", {"BITMAP", "TICKS"}, {{"0", "OSTSPL1", "501"}, {"1", "OSTSPL2", "700"}}));
    StartToMenu();
    m_pApp->SelectEngine(Splash());
    Step();
    ASSERT_EQ(Splash()->GetTicksLeft(), 500);
    PressKey(SDLK_ESCAPE);
    PressKey(SDLK_RETURN);
    Click(100, 100);
    EXPECT_EQ(Splash()->GetTicksLeft(), 500);
    Step();
    ASSERT_EQ(Splash()->GetTicksLeft(), 499);
    Click(700, 500);  // away from the first, so no double click
    EXPECT_EQ(Splash()->GetTicksLeft(), 0);
    Step();
    ASSERT_EQ(Splash()->GetImageIndex(), 1);
    // Tab does nothing; Print Screen asks for a shot and draws the picture again.
    Step();
    ASSERT_EQ(Splash()->GetRedrawCount(), 0);
    PressKey(SDLK_TAB);
    EXPECT_EQ(Splash()->GetRedrawCount(), 0);
    PressKey(SDLK_PRINTSCREEN);
    EXPECT_EQ(Splash()->GetRedrawCount(), CScreenSplash::kRedrawFrames);
    // Later pictures skip at once, by key or either button.
    EXPECT_GT(Splash()->GetTicksLeft(), 500);
    PressKey(SDLK_ESCAPE);
    EXPECT_EQ(Splash()->GetTicksLeft(), 0);
    EXPECT_EQ(g_pVidMode->m_bScreenShot, 1);
}

// ---- Party formation ----

using PartyFormationFill = FrontScreensTest;

TEST_F(PartyFormationFill, AnEmptyPartyGetsTheSixPremadeCharactersAndAnotherVisitNone)
{
    ToPartyScreen();
    Step();
    ASSERT_EQ(GameObject()->GetNumCharacters(), 6);
    for (int32_t s = 0; s < 6; s++) {
        EXPECT_EQ(NameShown(s), CString(pr::kCharacters[s].pszName)) << s;
        CGameSprite* pMember = Member(s);
        ASSERT_NE(pMember, nullptr) << s;
        EXPECT_EQ(pMember->GetOwnNameStrRef(), pr::kCharacters[s].nNameStrref) << s;
        EXPECT_EQ(pMember->GetGeneratedMark(), CScreenCharGen::kGeneratedMark) << s;
        EXPECT_EQ(pMember->GetAIType().GetEnemyAlly(), 2) << s;
        EXPECT_EQ(pMember->GetStoredAIType().GetEnemyAlly(), 2) << s;
        EXPECT_EQ(pMember->GetStoredAIType2().GetEnemyAlly(), 2) << s;
        EXPECT_STREQ(pMember->GetDialog().GetResRefStr(), "MULTIG") << s;
        EXPECT_EQ(pMember->GetFlags() & CGameSprite::kFlagPlayerMade, CGameSprite::kFlagPlayerMade) << s;
        EXPECT_EQ(pMember->GetBaseStats().m_xp, CVisGame::GetStartExperience()) << s;
        EXPECT_EQ(pMember->GetPosition(), CPoint(-1, -1)) << s;
    }
    // A party that has members gets none, even with free slots.
    ClickAt(pr::SlotButton(0));
    ASSERT_EQ(GameObject()->GetNumCharacters(), 5);
    m_pApp->SelectEngine(m_pApp->GetCharGenScreen());
    m_pApp->SelectEngine(Party());
    EXPECT_EQ(GameObject()->GetNumCharacters(), 5);
    EXPECT_EQ(NameShown(0), CString(pr::kCharacters[1].pszName));
    EXPECT_EQ(NameShown(5), CString(""));
}

TEST_F(PartyFormationFill, APartyCharacterWhoseCreatureIsMissingIsSkippedWithALogLine)
{
    WriteOverrideText("TDMPARTY.2da", rule_tables::TwoDA("*", {"CHAR"},
                                                         {{"0", "TDMCH0"}, {"1", "NOSUCHCR"}, {"2", "TDMCH2"},
                                                          {"3", "TDMCH3"}, {"4", "TDMCH4"}, {"5", "TDMCH5"}}));
    WriteOverrideText("TDMCH3.cre", "CRE V9.9 not a creature record");
    CLogLines log;
    ToPartyScreen();
    EXPECT_EQ(GameObject()->GetNumCharacters(), 4);
    EXPECT_TRUE(log.Has("creature \"NOSUCHCR\", is missing or refused; skipped")) << log.Text();
    EXPECT_TRUE(log.Has("creature \"TDMCH3\", is missing or refused; skipped")) << log.Text();
    EXPECT_EQ(NameShown(1), CString(pr::kCharacters[2].pszName));
}

using PartyFormationSlots = FrontScreensTest;

TEST_F(PartyFormationSlots, DeletingEveryMemberDisablesDoneAndANewCharacterEnablesIt)
{
    ToPartyScreen();
    std::vector<uint32_t> px = Step();
    EXPECT_STREQ(PartyButton(0)->GetText(), "Delete");
    EXPECT_EQ(GreyAt(px, PanelPlace(0), pr::DoneButton()), kButtonGrey[0]);
    for (int n = 0; n < 6; n++)
        ClickAt(pr::SlotButton(0));
    px = Step();
    EXPECT_EQ(GameObject()->GetNumCharacters(), 0);
    EXPECT_FALSE(PartyButton(CScreenParty::kDoneButton)->IsEnabled());
    EXPECT_EQ(GreyAt(px, PanelPlace(0), pr::DoneButton()), kButtonGrey[3]);
    for (int32_t s = 0; s < 6; s++) {
        EXPECT_STREQ(PartyButton(uint32_t(s))->GetText(), "Create") << s;
        EXPECT_FALSE(PartyButton(7 + uint32_t(s))->IsEnabled()) << s;
    }
    // An empty slot starts character generation for itself, which comes
    // back here with its character in the party.
    ClickAt(pr::SlotButton(2));
    CScreenCharGen* pCharGen = m_pApp->GetCharGenScreen();
    ASSERT_EQ(Active(), static_cast<CEngine*>(pCharGen));
    EXPECT_EQ(pCharGen->GetSlot(), 2);
    EXPECT_EQ(pCharGen->GetMode(), CScreenParty::kCharGenMode);
    CGameSprite* pMade = BuildCreatureFromResource("TDMCH4");
    ASSERT_NE(pMade, nullptr);
    ASSERT_TRUE(GameObject()->AddCharacterToParty(pMade->GetId(), -1));
    m_pApp->SelectEngine(Party());
    px = Step();
    EXPECT_TRUE(PartyButton(CScreenParty::kDoneButton)->IsEnabled());
    EXPECT_EQ(GreyAt(px, PanelPlace(0), pr::DoneButton()), kButtonGrey[0]);
    EXPECT_EQ(NameShown(0), CString(pr::kCharacters[4].pszName));
    EXPECT_EQ(GameObject()->GetNumCharacters(), 1);
}

TEST_F(PartyFormationSlots, EscapeGoesBackToTheStartScreenWithTheGameDestroyed)
{
    ToPartyScreen();
    ClickAt(pr::Portrait(0));
    ASSERT_EQ(Party()->GetPopupCount(), 1);
    PressKey(SDLK_ESCAPE);
    EXPECT_EQ(Active(), static_cast<CEngine*>(m_pStart));
    EXPECT_EQ(m_pStart->GetMode(), CScreenStart::kModeCampaign);
    EXPECT_EQ(GameObject()->GetNumCharacters(), 0);
    // Leaving closed the popup: the next visit shows the main panel.
    EXPECT_EQ(Party()->GetPopupCount(), 0);
    EXPECT_TRUE(PartyPanel(0)->IsEnabled());
}

using PartyDetailsText = FrontScreensTest;

TEST_F(PartyDetailsText, TheDetailsShowIdentityAbilitiesAndKnownSpells)
{
    ToPartyScreen();
    struct CDetailsCase {
        int32_t nSlot;
        std::string strStrength;
    };
    for (const CDetailsCase& c : {CDetailsCase{0, "Strength: 18/00"}, CDetailsCase{2, "Strength: 18"}}) {
        ClickAt(pr::Portrait(c.nSlot));
        ASSERT_EQ(Party()->GetPopupCount(), 1);
        EXPECT_EQ(Party()->GetSelectedSlot(), c.nSlot);
        const std::vector<std::string> lines = DetailLines(CScreenParty::kIdentityText);
        ASSERT_GE(lines.size(), 13u);
        EXPECT_EQ(lines[0], std::string("Name: ") + pr::kCharacters[c.nSlot].pszName);
        EXPECT_EQ(lines[5], "");
        EXPECT_EQ(lines[6], "");
        EXPECT_EQ(lines[7], c.strStrength);
        EXPECT_FALSE(HasLine(DetailLines(CScreenParty::kBelongingsText), TextOf(11027)));
        ClickAt(pr::DetailsDone());
        EXPECT_EQ(Party()->GetPopupCount(), 0);
    }
    // The cleric/mage lists both books.
    ClickAt(pr::Portrait(1));
    const std::vector<std::string> identity = DetailLines(CScreenParty::kIdentityText);
    ASSERT_GE(identity.size(), 4u);
    EXPECT_EQ(identity[3].rfind(TextOf(12136) + ":", 0), 0u) << identity[3];
    const std::vector<std::string> belongings = DetailLines(CScreenParty::kBelongingsText);
    EXPECT_EQ(belongings.front(), TextOf(11292));
    EXPECT_TRUE(HasLine(belongings, TextOf(11027)));
    EXPECT_TRUE(HasLine(belongings, TextOf(11028)));
    EXPECT_TRUE(HasLine(belongings, TextOf(spell_resources::kSpellNameStrref + 1)));
    // The popup is drawn over the disabled main panel; done closes it.
    Step();
    EXPECT_FALSE(PartyPanel(0)->IsEnabled());
    PressKey(SDLK_RETURN);
    ClickAt(pr::DetailsDone());
    EXPECT_TRUE(PartyPanel(0)->IsEnabled());
}

// ---- The spell tables ----

using CharGenSpellTables = FrontScreensTest;

TEST_F(CharGenSpellTables, CellsAreReadBySpellAndWizardLevel)
{
    Start();
    CScreenCharGen* pCharGen = m_pApp->GetCharGenScreen();
    CGameSprite* pMage = BuildCreatureFromResource("TDMCH5");  // a mage of level 1
    CGameSprite* pFighter = BuildCreatureFromResource("TDMCH0");
    ASSERT_NE(pMage, nullptr);
    ASSERT_NE(pFighter, nullptr);
    struct CCase {
        CGameSprite* pSprite;
        uint8_t nSpellLevel;
        int32_t nSlots, nKnown;
    };
    // MxSplWiz's first row reads "4 2 1", SplSrcKn's "3 2"; both default to 0.
    const CCase cases[] = {{pMage, 2, 3, 2}, {pMage, 1, 5, 3}, {pMage, 4, 1, 0}, {pFighter, 1, 1, 0}};
    for (const CCase& c : cases) {
        pCharGen->SetCurrentSpellLevel(c.nSpellLevel);
        EXPECT_EQ(pCharGen->GetWizardSpellSlots(*c.pSprite), c.nSlots) << int(c.nSpellLevel);
        EXPECT_EQ(pCharGen->GetSorcererSpellsKnown(*c.pSprite), c.nKnown) << int(c.nSpellLevel);
    }
    for (CGameSprite* pSprite : {pMage, pFighter}) {
        CObjectTable::Delete(pSprite->GetId());
        delete pSprite;
    }
}

// ---- The road ----

using FrontScreensRoad = FrontScreensTest;

TEST_F(FrontScreensRoad, FromBootThroughThePartyScreenIntoTheGame)
{
    ASSERT_TRUE(install_writer::WriteGroundLayout(std::filesystem::path(m_dir / "install") / "override"));
    ToPartyScreen();
    const std::vector<uint32_t> px = Step();
    // Six names drawn: each label has text pixels over the background.
    for (int32_t s = 0; s < 6; s++) {
        EXPECT_EQ(NameShown(s), CString(pr::kCharacters[s].pszName)) << s;
        const Place label = pr::NameLabel(s);
        int nInk = 0;
        for (int32_t y = label.y; y < label.y + label.h; y++)
            for (int32_t x = label.x; x < label.x + label.w; x++)
                nInk += Grey(px, x, y) != kBackGrey ? 1 : 0;
        EXPECT_GT(nInk, 0) << s;
        // The portrait shows the member's own picture.
        const Place portrait = pr::Portrait(s);
        EXPECT_EQ(Grey(px, portrait.x + portrait.w / 2, portrait.y + portrait.h / 2), pr::kPortraitGrey[s]) << s;
    }
    ClickAt(pr::DoneButton());
    ASSERT_EQ(Active(), static_cast<CEngine*>(m_pApp->GetWorldScreen()));
    Step();
    CGameArea* pArea = GameObject()->GetVisibleArea();
    ASSERT_NE(pArea, nullptr);
    EXPECT_STREQ(pArea->GetResRef().GetResRefStr(), "OSTAR1");
    for (int32_t s = 0; s < 6; s++) {
        CGameSprite* pMember = Member(s);
        ASSERT_NE(pMember, nullptr) << s;
        EXPECT_EQ(pMember->GetArea(), pArea) << s;
        EXPECT_EQ(pMember->GetPosition(), CPoint(101 + s, 201 + s)) << s;
    }
    EXPECT_TRUE(Member(0)->IsSelected());
}

}  // namespace
