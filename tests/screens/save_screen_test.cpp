// The save screen in the running program over a game in OSTAR1: the name
// panel typed into through SDL's text input, its refusals, the folders a
// save is written into, overwriting and deleting, a save that fails, the
// pause it keeps and the two modes, read back from the drawn frames.

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "app/install/load_resources.h"
#include "app/install/save_resources.h"
#include "game/portrait_fixture.h"
#include "multiplayer/Network.h"
#include "one_member_save.h"
#include "screens/options/ScreenOptions.h"
#include "screens/save/ScreenSave.h"
#include "screens/world/ScreenWorld.h"
#include "ui/UIControlEdit.h"
#include "ui/UIControlLabel.h"
#include "ui/UIControlTextDisplay.h"

namespace {

namespace fs = std::filesystem;
namespace lr = load_resources;
namespace svr = save_resources;
using gam_writer::Bytes;

constexpr uint32_t kSaveTicksPerDay = 108000;
constexpr uint8_t kSavePreviewGrey = 0x90;
// The message the save shows, and the read-back of the message font.
constexpr char kSavedText[] = "The game was saved.";
constexpr uint32_t kSaveLitPixel = 0xFFFFFF;

class SaveScreenTest : public OneMemberSaveTest {
protected:
    void SetUp() override
    {
        OneMemberSaveTest::SetUp();
        ASSERT_TRUE(install_writer::WriteGroundLayout(fs::path(m_dir / "install") / "override"));
        StartToMenu();
        // The one-member game runs on the main game screen; its folder goes
        // again, so that the catalogue holds only what a test writes.
        WriteSave("000000012-Running", OneMemberSave());
        GameObject()->SetSaveName("000000012-Running");
        ASSERT_TRUE(GameObject()->LoadGame(true, false));
        m_pStart->SelectEngine(World());
        Step();
        ASSERT_NE(GameObject()->GetVisibleArea(), nullptr);
        ClearSaveRoot();
    }

    void TearDown() override
    {
        if (m_bImmutable)
            SetRootImmutable(false);
        OneMemberSaveTest::TearDown();
    }

    CScreenSave* Save() const { return m_pApp->GetSaveScreen(); }
    CScreenWorld* World() const { return m_pApp->GetWorldScreen(); }
    static fs::path Root() { return fs::path(ResolveAliasPath("home:/save")); }

    static void ClearSaveRoot()
    {
        std::error_code error;
        fs::remove_all(Root(), error);
        fs::create_directories(Root(), error);
    }

    // Whether the folder holds a game file, whatever the case of its name.
    static bool HoldsGame(const std::string& folder)
    {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(Root() / folder, error)) {
            std::string name = entry.path().filename().string();
            std::transform(name.begin(), name.end(), name.begin(), ::toupper);
            if (name == "OSTREL.GAM")
                return true;
        }
        return false;
    }

    // The screen opened in that mode from the main game screen.
    std::vector<uint32_t> Open(int32_t nMode = CScreenSave::kModeSave)
    {
        Save()->RescanSaveSlots(nMode);
        World()->SelectEngine(Save());
        return Step();
    }

    // The catalogue row that shows the folder ("" the empty entry).
    int32_t RowOf(const std::string& folder) const
    {
        for (int32_t n = 0; n < save_catalogue::kRows; n++) {
            const CSaveSlotRecord* pRecord = Save()->GetSlot(Save()->GetFirstSlot() + n);
            if (pRecord != nullptr && folder == static_cast<const char*>(pRecord->m_sFolderName))
                return n;
        }
        return -1;
    }

    // A popup where the layout placed it.
    lr::Place Placed(uint32_t nPanel) const
    {
        const CUIPanel* pPanel = Save()->GetManager()->GetPanel(nPanel);
        return {pPanel->GetPosition().x, pPanel->GetPosition().y, pPanel->GetSize().cx, pPanel->GetSize().cy};
    }

    // Clicks of their own, apart from the one before: no double clicks.
    void ClickAt(const lr::Place& p)
    {
        Idle();
        Click(p.x + 10, p.y + 10);
    }
    void ClickName(uint32_t nControl)
    {
        const lr::Place panel = Placed(CScreenSave::kNamePanel), c = svr::NameControl(nControl);
        Idle();
        Click(panel.x + c.x + 10, panel.y + c.y + 10);
    }

    // The name panel opened for the row of that folder.
    std::vector<uint32_t> ChooseRow(const std::string& folder)
    {
        const int32_t nRow = RowOf(folder);
        EXPECT_GE(nRow, 0) << folder;
        ClickAt(lr::LoadButton(uint32_t(nRow)));
        return Step();
    }

    CUIControlEdit* NameField() const
    {
        return dynamic_cast<CUIControlEdit*>(Save()->GetManager()->GetPanel(1)->GetControl(CScreenSave::kNameField));
    }
    CUIControlButton* Confirm() const
    {
        return dynamic_cast<CUIControlButton*>(Save()->GetManager()->GetPanel(1)->GetControl(CScreenSave::kConfirmButton));
    }
    std::string Label(uint32_t nPanel, uint32_t nId) const
    {
        auto* pLabel = dynamic_cast<CUIControlLabel*>(Save()->GetManager()->GetPanel(nPanel)->GetControl(nId));
        return pLabel != nullptr ? std::string(static_cast<const char*>(pLabel->GetText())) : "?";
    }

    // The field emptied with Backspace and the text typed through SDL.
    void TypeName(const char* pszName)
    {
        for (int n = NameField()->GetText().GetLength(); n > 0; n--)
            PressKey(SDLK_BACKSPACE);
        // An input event carries at most 31 bytes.
        for (const std::string name = pszName; const size_t nAt : {size_t(0), size_t(16), size_t(32), size_t(48)}) {
            if (nAt >= name.size())
                break;
            SDL_Event event{};
            event.type = SDL_TEXTINPUT;
            strncpy(event.text.text, name.substr(nAt, 16).c_str(), sizeof(event.text.text) - 1);
            sdl_events::Push(event);
        }
        m_pApp->PumpEvents();
    }

    // Types the name on the row's panel and presses Return.
    void SaveAs(const std::string& folder, const char* pszName)
    {
        ChooseRow(folder);
        TypeName(pszName);
        PressKey(SDLK_RETURN);
    }

    // The texts of the main game screen's message window.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        const CUIControlTextDisplay* pText = World()->GetMessageText();
        if (pText == nullptr || pText->GetLines() == nullptr)
            return texts;
        for (POSITION pos = pText->GetLines()->GetHeadPosition(); pos != nullptr;)
            texts.emplace_back(static_cast<const char*>(pText->GetLines()->GetNext(pos)->m_strText));
        return texts;
    }
    bool Shows(const char* pszText) const
    {
        const std::vector<std::string> texts = Messages();
        return std::find(texts.begin(), texts.end(), pszText) != texts.end();
    }

    // The message window's drawn lines, top down: the lit pixels of each
    // band of rows with any (its font draws a box per visible character).
    std::vector<int> DrawnLines(const std::vector<uint32_t>& px) const
    {
        const CUIPanel* pPanel = World()->GetMessageText()->GetPanel();
        const CPoint at = pPanel->GetPosition();
        std::vector<int> lines;
        bool bInLine = false;
        for (int32_t y = at.y; y < at.y + pPanel->GetSize().cy; y++) {
            int nLit = 0;
            for (int32_t x = at.x; x < at.x + pPanel->GetSize().cx; x++)
                nLit += (px[size_t(y) * kWidth + size_t(x)] & 0xFFFFFF) == kSaveLitPixel ? 1 : 0;
            if (nLit > 0 && !bInLine)
                lines.push_back(0);
            if (nLit > 0)
                lines.back() += nLit;
            bInLine = nLit > 0;
        }
        return lines;
    }
    static int Visible(const std::string& text) { return int(std::count_if(text.begin(), text.end(), [](char c) { return c != ' '; })); }

    // The saved message is the window's last line, drawn as long as its text.
    void ExpectSavedMessageDrawn()
    {
        const std::vector<std::string> texts = Messages();
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.back(), kSavedText);
        const std::vector<int> lines = DrawnLines(Step());
        ASSERT_EQ(lines.size(), texts.size());
        EXPECT_EQ(lines.back() * Visible(texts.front()), lines.front() * Visible(kSavedText));
    }

    // The save root made immutable: no folder can be made or renamed in
    // it, not even by the superuser; the folders in it stay writable.
    bool SetRootImmutable(bool bOn)
    {
        const int fd = open(Root().c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return false;
        int nFlags = 0;
        bool bOk = ioctl(fd, FS_IOC_GETFLAGS, &nFlags) == 0;
        nFlags = bOn ? (nFlags | FS_IMMUTABLE_FL) : (nFlags & ~FS_IMMUTABLE_FL);
        bOk = bOk && ioctl(fd, FS_IOC_SETFLAGS, &nFlags) == 0;
        close(fd);
        m_bImmutable = bOn && bOk;
        return bOk;
    }

    bool m_bImmutable = false;
};

using SaveScreenNumbering = SaveScreenTest;
using SaveScreenNames = SaveScreenTest;
using SaveScreenOverwrite = SaveScreenTest;
using SaveScreenModes = SaveScreenTest;

}  // namespace

// ---- Numbering ----

TEST_F(SaveScreenNumbering, EachSaveGoesIntoTheFolderItsEntryAndNumbersGive)
{
    struct CCase {
        const char* pszWhat;
        std::vector<std::string> folders;  // on disk before; the chosen one first ("" a new save)
        std::string chosen;
        std::string expected;
    };
    const CCase cases[] = {
        {"a numbered save keeps its number", {"000000012-Tavern"}, "000000012-Tavern", "000000012-Harbour"},
        {"a folder without a number gets the next", {"Tavern", "000000020-Inn"}, "Tavern", "000000021-Harbour"},
        {"a first save is number 7", {"000000001-Quick-Save"}, "", "000000007-Harbour"},
        {"a long run saturates below the top", {"999999999999-x"}, "", "2147483647-Harbour"},
        {"and is kept when overwritten", {"999999999999-x"}, "999999999999-x", "999999999999-Harbour"},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        ClearSaveRoot();
        for (const std::string& folder : c.folders)
            WriteSave(folder, GameFile(100, 0));
        Open();
        SaveAs(c.chosen, "Harbour");
        EXPECT_EQ(Active(), static_cast<CEngine*>(World()));
        EXPECT_TRUE(HoldsGame(c.expected));
        // The overwritten folder lost its game once the new one was safe.
        if (!c.chosen.empty())
            EXPECT_FALSE(HoldsGame(c.chosen));
        EXPECT_EQ(Save()->GetSlotCount(), 0) << "the catalogue is released";
        // 1682 in the message window, drawn.
        ExpectSavedMessageDrawn();
        World()->GetMessageText()->RemoveAll();
    }
}

TEST_F(SaveScreenNumbering, ANameInAnotherCaseIsTheSameFolderAndStays)
{
    WriteSave("000000012-tavern", GameFile(100, 0));
    Open();
    SaveAs("000000012-tavern", "Tavern");
    EXPECT_TRUE(Shows(kSavedText));
    Save()->RescanSaveSlots(0);
    ASSERT_EQ(Save()->GetSlotCount(), 2);
    EXPECT_EQ(Save()->GetSlot(0)->m_sDisplayName.CompareNoCase("tavern"), 0);
    Save()->DeleteSlotRecords();
}

// ---- Names ----

TEST_F(SaveScreenNames, RefusedNamesShowTheirMessageOverTheNamePanel)
{
    const std::pair<const char*, int32_t> cases[] = {
        {"Aux", 17132}, {"CON", 17132}, {" prn ", 17132}, {"Hm?", 17133}, {"a/b", 17133}, {"tab\tin", 17133},
        // 55 letters: with the number the folder name is too long.
        {"Harbourharbourharbourharbourharbourharbourharbourharbou", 17133},
    };
    Open();
    const std::vector<uint32_t> px = ChooseRow("");
    // The name panel is drawn, its confirm button saying "Save".
    const lr::Place name = Placed(CScreenSave::kNamePanel);
    EXPECT_EQ(Grey(px, name.x + name.w - 10, name.y + 5), svr::kNameGrey);
    EXPECT_EQ(std::string(static_cast<const char*>(Confirm()->GetText())), "Save");
    for (const auto& [pszName, nStrref] : cases) {
        SCOPED_TRACE(pszName);
        TypeName(pszName);
        ClickName(CScreenSave::kConfirmButton);
        const std::vector<uint32_t> shown = Step();
        ASSERT_EQ(Save()->GetPopupCount(), 2);
        EXPECT_EQ(Save()->GetPopupStrref(), nStrref);
        const lr::Place q = Placed(CScreenSave::kMessagePanel);
        EXPECT_EQ(Grey(shown, q.x + q.w - 10, q.y + 5), start_resources::kPopupGrey);
        // Return closes the message: back to the name panel, nothing written.
        PressKey(SDLK_RETURN);
        Step();
        EXPECT_EQ(Save()->GetPopupCount(), 1);
        EXPECT_TRUE(fs::is_empty(Root()));
        // The field takes the keyboard again from a click.
        ClickName(CScreenSave::kNameField);
    }
}

TEST_F(SaveScreenNames, BlanksCannotBeConfirmedAndAreTrimmed)
{
    Open();
    // A double click on the empty entry's preview opens its name panel.
    const lr::Place preview = lr::Preview(uint32_t(RowOf("")));
    Idle();
    Click(preview.x + 10, preview.y + 10);
    Click(preview.x + 10, preview.y + 10);
    Step();
    ASSERT_EQ(Save()->GetPopupCount(), 1);
    EXPECT_EQ(Save()->GetChosenSlot(), Save()->GetSlotCount() - 1);
    EXPECT_FALSE(Confirm()->IsEnabled()) << "an empty name";
    TypeName("   ");
    EXPECT_FALSE(Confirm()->IsEnabled());
    PressKey(SDLK_RETURN);
    ClickName(CScreenSave::kConfirmButton);
    Step();
    EXPECT_EQ(Save()->GetPopupCount(), 1);
    EXPECT_TRUE(fs::is_empty(Root()));
    ClickName(CScreenSave::kNameField);  // the click on the button ended the typing
    TypeName("  Harbour ");
    EXPECT_TRUE(Confirm()->IsEnabled());
    PressKey(SDLK_RETURN);
    EXPECT_TRUE(HoldsGame("000000007-Harbour"));
}

// ---- Overwriting and deleting ----

TEST_F(SaveScreenOverwrite, CancellingTheNamePanelRestoresTheRowsOwnValues)
{
    WriteSave("000000012-Tavern", GameFile(5 * kSaveTicksPerDay / 15, 0, {{"CHAPTER", 0, 4, 0}}));
    const std::string preview = portrait_fixture::SolidBmp24(12, 9, 0x010101u * kSavePreviewGrey);
    WriteSaveFile("save", "000000012-Tavern", "Ostrel.BMP", Bytes(preview.begin(), preview.end()));
    Open();
    EXPECT_EQ(Label(0, 0x10000010), " 5 days");
    const std::vector<uint32_t> panel = ChooseRow("000000012-Tavern");
    // The panel draws the chosen entry's preview.
    const lr::Place at = Placed(CScreenSave::kNamePanel), p = svr::NameControl(0);
    EXPECT_EQ(Grey(panel, at.x + p.x + p.w / 2, at.y + p.y + p.h / 2), kSavePreviewGrey);
    // The panel shows the running game's time; the entry carries it.
    EXPECT_EQ(Label(1, CScreenSave::kNamePanelLabel), ", 0 days");
    EXPECT_EQ(std::string(static_cast<const char*>(NameField()->GetText())), "Tavern");
    EXPECT_EQ(std::string(static_cast<const char*>(Confirm()->GetText())), "Overwrite");
    EXPECT_EQ(Save()->GetSlot(0)->m_nChapter, 1);
    ClickName(8);
    const std::vector<uint32_t> px = Step();
    EXPECT_EQ(Save()->GetPopupCount(), 0);
    EXPECT_EQ(Label(0, 0x10000010), " 5 days");
    EXPECT_EQ(Save()->GetSlot(0)->m_nChapter, 4);
    const lr::Place name = Placed(CScreenSave::kNamePanel);
    EXPECT_EQ(Grey(px, name.x + name.w - 10, name.y + 5), start_resources::kBackGrey);
}

TEST_F(SaveScreenOverwrite, ReturnOnTheDeleteQuestionDeletesEscapeOnlyClosesIt)
{
    WriteSave("000000012-Tavern", GameFile(100, 0));
    WriteSave("000000013-Inn", GameFile(100, 0));
    Open();
    ASSERT_EQ(Save()->GetSlotCount(), 3);
    EXPECT_FALSE(Save()->IsSlotRowOccupied(2));
    ClickAt(lr::DeleteButton(2));  // the empty entry's: disabled
    Step();
    EXPECT_EQ(Save()->GetPopupCount(), 0);
    ClickAt(lr::DeleteButton(0));
    Step();
    ASSERT_EQ(Save()->GetPopupStrref(), CScreenSave::kDeleteQuestionStrref);
    PressKey(SDLK_ESCAPE);
    Step();
    EXPECT_EQ(Save()->GetPopupCount(), 0);
    EXPECT_EQ(Active(), static_cast<CEngine*>(Save()));
    EXPECT_TRUE(HoldsGame("000000012-Tavern"));
    ClickAt(lr::DeleteButton(0));
    Step();
    PressKey(SDLK_RETURN);
    Step();
    EXPECT_EQ(Save()->GetPopupCount(), 0);
    EXPECT_FALSE(HoldsGame("000000012-Tavern"));
    ASSERT_EQ(Save()->GetSlotCount(), 2);
    EXPECT_EQ(Label(0, 0x10000008), "Inn");
}

TEST_F(SaveScreenOverwrite, AFailedSaveKeepsTheOldFolderAndReturnsWithoutTheMessage)
{
    WriteSave("000000012-Tavern", GameFile(100, 0));
    Open();
    if (!SetRootImmutable(true))
        GTEST_SKIP() << "this file system or process cannot make a folder immutable";
    SaveAs("000000012-Tavern", "Harbour");
    SetRootImmutable(false);
    EXPECT_EQ(Active(), static_cast<CEngine*>(World()));
    EXPECT_TRUE(HoldsGame("000000012-Tavern"));
    EXPECT_FALSE(fs::exists(Root() / "000000012-Harbour"));
    EXPECT_FALSE(Shows(kSavedText));
}

// ---- Modes and the pause ----

TEST_F(SaveScreenModes, TheScreenPausesOnlyWhatItFoundRunning)
{
    // Running: paused while open, running again after.
    ASSERT_FALSE(World()->IsPaused());
    Open();
    EXPECT_EQ(Save()->GetEngineState(), CScreenSave::kModeSave);
    EXPECT_TRUE(World()->IsPaused());
    PressKey(SDLK_ESCAPE);  // cancel: to the options screen
    Step();
    EXPECT_EQ(Active(), static_cast<CEngine*>(m_pApp->GetOptionsScreen()));
    // The options screen holds the world still in its turn; back in the
    // game it runs again.
    EXPECT_TRUE(World()->IsPaused());
    m_pApp->GetOptionsScreen()->SelectEngine(World());
    EXPECT_FALSE(World()->IsPaused());
    // Paused by the player before: still paused after.
    World()->TogglePauseGame(1, 1, 0);
    ASSERT_TRUE(World()->IsPaused());
    Open();
    ClickAt(lr::CancelButton());
    Step();
    EXPECT_TRUE(World()->IsPaused());
    m_pApp->GetOptionsScreen()->SelectEngine(World());
    World()->TogglePauseGame(1, 1, 0);
    // In a session the pause is not the screen's to touch.
    const int32_t ids[6] = {101, 102, 0, 0, 0, 0};
    static const char* const kNames[6] = {"OSTAR", "ARDEN", nullptr, nullptr, nullptr, nullptr};
    m_pApp->GetNetwork().OpenLocalSession(ids, 0, 0, kNames);
    ASSERT_FALSE(World()->IsPaused());
    Open();
    EXPECT_FALSE(World()->IsPaused());
    PressKey(SDLK_ESCAPE);
    EXPECT_FALSE(World()->IsPaused());
}

TEST_F(SaveScreenModes, SavingBeforeQuittingEndsTheGameOnTheNextFrame)
{
    Open(CScreenSave::kModeSaveAndQuit);
    SaveAs("", "Harbour");
    EXPECT_EQ(Active(), static_cast<CEngine*>(Save()));
    EXPECT_TRUE(Save()->IsQuitAfterSave());
    EXPECT_TRUE(HoldsGame("000000007-Harbour"));
    Step();  // the preview is written, then the game ends
    EXPECT_FALSE(Save()->IsQuitAfterSave());
    EXPECT_EQ(Active(), static_cast<CEngine*>(m_pStart));
    EXPECT_EQ(m_pStart->GetMode(), CScreenStart::kModeCampaign);
    EXPECT_EQ(GameObject()->IsGameInProgress(), 0);
    EXPECT_TRUE(fs::exists(Root() / "000000007-Harbour"));
}

TEST_F(SaveScreenModes, AFailedSaveBeforeQuittingKeepsTheGame)
{
    Open(CScreenSave::kModeSaveAndQuit);
    if (!SetRootImmutable(true))
        GTEST_SKIP() << "this file system or process cannot make a folder immutable";
    SaveAs("", "Harbour");
    SetRootImmutable(false);
    EXPECT_FALSE(Save()->IsQuitAfterSave());
    EXPECT_EQ(Active(), static_cast<CEngine*>(World()));
    Step();
    EXPECT_NE(GameObject()->IsGameInProgress(), 0);
    EXPECT_NE(GameObject()->GetVisibleArea(), nullptr);
    EXPECT_FALSE(World()->IsPaused());
}
