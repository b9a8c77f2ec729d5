// Save roots by kind, the fixed slot names, the save list with its order and
// filter, deleting a save, and the repair of a save folder whose last save
// was cut off.
#include "game_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "game/SaveFolderSwap.h"

namespace {

class SaveFoldersTest : public VisGameTest {
protected:
    void SetUp() override
    {
        VisGameTest::SetUp();
        Start();
    }

    // A save folder under home:/save holding a game file of that name.
    void MakeSave(const std::string& name, const std::string& gameFile = "OSTREL.GAM") const
    {
        WriteHome("save/" + name + "/" + gameFile, "game");
    }

    static std::vector<std::string> Items(CStringList* pList)
    {
        std::vector<std::string> items;
        for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;)
            items.emplace_back(static_cast<const char*>(pList->GetNext(pos)));
        delete pList;
        return items;
    }

    bool Exists(const std::string& rel) const
    {
        struct stat st;
        return stat(Home(rel).c_str(), &st) == 0;
    }
};

TEST_F(SaveFoldersTest, RootsFollowTheKindAndTheRunningGame)
{
    struct Case {
        int32_t nKind;
        bool bSession, bArena, bThird;
        const char* pszRoot;
    };
    const Case cases[] = {
        {0, false, false, false, "home:/save"},   {0, false, false, true, "home:/dmsave"},
        {0, true, false, false, "home:/mpsave"},  {0, true, true, false, "home:/arenas"},
        {0, true, false, true, "home:/mpdmsave"}, {0, true, true, true, "home:/arenas"},
        {1, true, true, true, "home:/save"},      {2, false, false, false, "home:/mpsave"},
        {3, false, false, false, "home:/arenas"}, {4, false, false, false, "home:/dmsave"},
        {5, false, false, false, "home:/mpdmsave"}, {6, false, false, false, ""},
        {-1, false, false, false, ""},
    };
    for (const Case& c : cases) {
        if (c.bSession && !m_pApp->GetNetwork().IsSessionOpen())
            OpenSession(0);
        if (!c.bSession && m_pApp->GetNetwork().IsSessionOpen())
            m_pApp->GetNetwork().CloseSession(true);
        m_pGame->GetGameMode().m_bArenaGame = c.bArena ? 1 : 0;
        m_pGame->SetThirdCampaign(c.bThird ? 1 : 0);
        CString strRoot;
        EXPECT_STREQ(m_pGame->GetSaveFolder(strRoot, c.nKind), c.pszRoot) << "kind " << c.nKind;
    }
    OpenSession(0);
    m_pGame->GetGameMode().m_bArenaGame = 1;
    m_pGame->SetSaveName("mine");
    CString strFolder;
    EXPECT_STREQ(m_pGame->GetCurrentSaveFolder(strFolder), "home:/arenas/mine");
}

TEST_F(SaveFoldersTest, FixedSlotsHaveTheirNames)
{
    const char* names[] = {"000000000-Auto-Save",     "000000001-Quick-Save",     "000000002-Final-Save",
                           "000000003-Auto-Save-QLX", "000000004-Quick-Save-QLX", "000000005-Final-Save-QLX",
                           "",                        ""};
    for (int32_t nSlot = 0; nSlot < 8; nSlot++) {
        CString strName;
        EXPECT_STREQ(CVisGame::GetSaveSlotName(strName, nSlot == 7 ? -1 : nSlot), names[nSlot]);
    }
}

TEST_F(SaveFoldersTest, ListHoldsSavesInNameOrderThenQuickAndAutoSaves)
{
    MakeSave("Beacon");
    MakeSave("000000001-Quick-Save");
    MakeSave("Anvil", "ostrel.gam");  // found whatever the letter case
    MakeSave("000000000-Auto-Save");
    MakeSave("000000002-Final-Save");
    WriteHome("save/Empty/OSTREL.SAV", "no game file");
    WriteHome("save/Loose", "a plain file");
    EXPECT_EQ(Items(m_pGame->ListSaveGames(false, false, false, 0, false)),
              (std::vector<std::string>{"000000002-Final-Save", "Anvil", "Beacon", "000000000-Auto-Save",
                                        "000000001-Quick-Save"}));
    // With the root in front the slot names no longer match: all sort.
    EXPECT_EQ(Items(m_pGame->ListSaveGames(true, false, false, 0, false)),
              (std::vector<std::string>{"home:/save/000000000-Auto-Save", "home:/save/000000001-Quick-Save",
                                        "home:/save/000000002-Final-Save", "home:/save/Anvil",
                                        "home:/save/Beacon"}));
    EXPECT_TRUE(m_pGame->GetSaveGameFolderPath("Anvil", 1));
    EXPECT_FALSE(m_pGame->GetSaveGameFolderPath("Empty", 1));
    EXPECT_FALSE(m_pGame->GetSaveGameFolderPath("Anvil", 2));
}

TEST_F(SaveFoldersTest, AllRootsListsSaveThenSessionThenArenaSaves)
{
    MakeSave("Solo");
    WriteHome("mpsave/Shared/OSTREL.GAM", "game");
    WriteHome("arenas/Ring/OSTREL.GAM", "game");
    WriteHome("dmsave/Marsh/OSTREL.GAM", "game");
    EXPECT_EQ(Items(m_pGame->ListSaveGames(true, true, false, 0, false)),
              (std::vector<std::string>{"home:/arenas/Ring", "home:/mpsave/Shared", "home:/save/Solo"}));
}

TEST_F(SaveFoldersTest, FilterTellsExpansionSavesApart)
{
    MakeSave("Main");
    MakeSave("Crossed");
    WriteHome("save/Crossed/QLXTEMP.BMP", "BM");
    struct Case {
        int32_t nMode;
        bool bExpansion;
        int32_t nFilter;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {1, false, 1, {"Main"}},          {1, true, 1, {"Crossed", "Main"}},
        {0, true, 1, {"Crossed"}},        {0, false, 1, {"Crossed", "Main"}},
        {1, false, 0, {"Crossed", "Main"}},
    };
    for (const Case& c : cases) {
        WriteOption("Game Options", "Filter Games", std::to_string(c.nFilter).c_str(), false);
        EXPECT_EQ(Items(m_pGame->ListSaveGames(false, false, false, c.nMode, c.bExpansion)), c.items)
            << "mode " << c.nMode << " expansion " << c.bExpansion << " filter " << c.nFilter;
    }
    EXPECT_EQ(m_pGame->GetOptions().m_bFilterGames, 0u);
}

TEST_F(SaveFoldersTest, DeleteEmptiesTheFolderAndRefusesUnsafeNames)
{
    MakeSave("Gone");
    WriteHome("save/Gone/OSTREL.SAV", "container");
    WriteHome("save/Kept/OSTREL.GAM", "game");
    WriteHome("keep.txt", "outside the root");
    m_pGame->DeleteSaveGame("Gone");
    EXPECT_TRUE(Exists("save/Gone"));
    EXPECT_FALSE(Exists("save/Gone/OSTREL.SAV"));
    EXPECT_FALSE(m_pGame->GetSaveGameFolderPath("Gone", 1));
    for (const char* pszName : {"..", "../Kept", "", ".hidden", "a/b"}) {
        m_pGame->DeleteSaveGame(pszName);
        EXPECT_FALSE(m_pGame->GetSaveGameFolderPath(pszName, 1)) << pszName;
    }
    EXPECT_TRUE(Exists("keep.txt"));
    EXPECT_TRUE(Exists("save/Kept/OSTREL.GAM"));
}

TEST_F(SaveFoldersTest, InterruptedSavesAreRepairedWhenListed)
{
    // Cut off while building: the staging folder goes, the save stays.
    MakeSave("Built");
    WriteHome("save/.Built.new/OSTREL.GAM", "half");
    // Cut off between the two fallback renames: the old save comes back.
    WriteHome("save/.Moved.old/OSTREL.GAM", "old");
    // Cut off after the swap: the old contents in the sibling go.
    MakeSave("Swapped");
    WriteHome("save/.Swapped.new/OSTREL.GAM", "old");
    EXPECT_EQ(Items(m_pGame->ListSaveGames(false, false, false, 0, false)),
              (std::vector<std::string>{"Built", "Moved", "Swapped"}));
    for (const char* pszLeft : {"save/.Built.new", "save/.Moved.old", "save/.Swapped.new"})
        EXPECT_FALSE(Exists(pszLeft)) << pszLeft;
    EXPECT_EQ(CTempFolder::ReadFile(Home("save/Moved/OSTREL.GAM")), "old");
}

TEST_F(SaveFoldersTest, CommitSwapsTheNewSaveIn)
{
    MakeSave("Slot");
    WriteHome("save/Slot/EXTRA.BMP", "old picture");
    ASSERT_TRUE(BeginSaveFolder("home:/save/Slot"));
    WriteHome("save/.Slot.new/OSTREL.GAM", "new");
    EXPECT_EQ(CTempFolder::ReadFile(Home("save/Slot/OSTREL.GAM")), "game");
    ASSERT_TRUE(CommitSaveFolder("home:/save/Slot"));
    EXPECT_EQ(CTempFolder::ReadFile(Home("save/Slot/OSTREL.GAM")), "new");
    EXPECT_FALSE(Exists("save/Slot/EXTRA.BMP"));
    EXPECT_FALSE(Exists("save/.Slot.new"));
    // A first save has nothing to swap with.
    ASSERT_TRUE(BeginSaveFolder("home:/save/Fresh"));
    WriteHome("save/.Fresh.new/OSTREL.GAM", "first");
    ASSERT_TRUE(CommitSaveFolder("home:/save/Fresh"));
    EXPECT_EQ(CTempFolder::ReadFile(Home("save/Fresh/OSTREL.GAM")), "first");
}

// A sibling left as a link to another folder goes as the link: the folder it
// points to keeps its files.
TEST_F(SaveFoldersTest, LinkedSiblingsGoWithoutEmptyingTheirTarget)
{
    WriteHome("keep/OSTREL.GAM", "kept");
    MakeSave("Linked");
    for (const char* pszSibling : {"save/.Linked.new", "save/.Linked.old"})
        ASSERT_EQ(symlink(Home("keep").c_str(), Home(pszSibling).c_str()), 0) << pszSibling;
    RecoverSaveFolder("home:/save/Linked");
    struct stat st;
    for (const char* pszSibling : {"save/.Linked.new", "save/.Linked.old"})
        EXPECT_NE(lstat(Home(pszSibling).c_str(), &st), 0) << pszSibling;
    EXPECT_EQ(CTempFolder::ReadFile(Home("keep/OSTREL.GAM")), "kept");
    // A save begun over such a link makes a folder of its own.
    ASSERT_EQ(symlink(Home("keep").c_str(), Home("save/.Linked.new").c_str()), 0);
    ASSERT_TRUE(BeginSaveFolder("home:/save/Linked"));
    ASSERT_EQ(lstat(Home("save/.Linked.new").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(CTempFolder::ReadFile(Home("keep/OSTREL.GAM")), "kept");
}

}  // namespace
