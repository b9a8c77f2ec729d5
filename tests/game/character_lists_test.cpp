// The name lists of the character screens and the biographies of
// characters, on one machine and through the host of a session.
#include "state_fixture.h"

#include "multiplayer/MultiplayerMessages.h"

namespace {

std::vector<std::string> Names(CStringList* pList)
{
    std::vector<std::string> names;
    for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;)
        names.push_back(std::string(pList->GetNext(pos)));
    delete pList;
    return names;
}

class CharacterListsTest : public GameStateTest {
};

TEST_F(CharacterListsTest, PortraitsAreSortedByteWise)
{
    StartGame();
    for (const char* pszFile : {"orvan.bmp", "ORVAN.bmp", "thal.BMP", "ninechars.bmp", "mira.bmp.bak", "zed.bmp"})
        WriteHome(std::string("portraits/") + pszFile, "BM");
    m_dir.MakeFolder("docs/" + std::string(g_pszProgramTitle) + "/portraits/inner.bmp");
    EXPECT_EQ(Names(m_pGame->ListPortraits()), (std::vector<std::string>{"ORVAN", "orvan", "thal", "zed"}));
}

TEST_F(CharacterListsTest, CharacterResourcesInNameOrder)
{
    WriteOverride("THALWEN.chr", "CHR ");
    WriteOverride("BRISKA.chr", "CHR ");
    StartGame();
    EXPECT_EQ(Names(m_pGame->ListCharacterResources()), (std::vector<std::string>{"BRISKA", "THALWEN"}));
}

TEST_F(CharacterListsTest, SoundSetsFoldOnlyNeighbours)
{
    for (const char* pszFile : {"mirea.wav", "mireb.wav", "zoltc.wav"})
        WriteHome(std::string("sounds/") + pszFile, "RIFF");
    m_dir.WriteFile("install/sounds/mired.wav", "RIFF");
    StartGame();
    EXPECT_EQ(Names(m_pGame->ListSoundSets()), (std::vector<std::string>{"MIRE", "ZOLT", "MIRE"}));
}

class BiographyTest : public GameStateTest {
protected:
    void SetUp() override
    {
        GameStateTest::SetUp();
        StartGame();
        m_ids = MakeParty({0, 0});
    }
    uint32_t Biography(int n) { return Sprite(m_ids[size_t(n)])->GetBiography(); }
    bool HasOwnText(uint32_t nStrref)
    {
        CString strText;
        return m_pApp->GetTlkTable().GetOverrideString(nStrref, strText);
    }
    CPacketQueue& Packets() { return m_pApp->GetNetwork().GetPacketQueue(); }
    static std::vector<uint8_t> Payload(const std::string& text, uint8_t nSlot)
    {
        std::vector<uint8_t> bytes = {uint8_t(text.size()), 0, 0, 0};
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(nSlot);
        return bytes;
    }
    std::vector<int32_t> m_ids;
};

TEST_F(BiographyTest, DefaultTextsKeepTheirStrrefs)
{
    m_pGame->SetCharacterBiography(1, CString(Text(33347).c_str()));
    EXPECT_EQ(Biography(1), 33347u);
    EXPECT_FALSE(HasOwnText(62017));
    m_pGame->SetCharacterBiography(1, "Born under the salt moon.");
    EXPECT_EQ(Biography(1), 62017u);
    EXPECT_EQ(Text(62017), "Born under the salt moon.");
    m_pGame->SetCharacterBiography(1, "Born twice.");
    EXPECT_EQ(Text(62017), "Born twice.");
    // Back to a default: the own text goes.
    m_pGame->SetCharacterBiography(1, CString(Text(15882).c_str()));
    EXPECT_EQ(Biography(1), 15882u);
    EXPECT_FALSE(HasOwnText(62017));
    EXPECT_EQ(Biography(0), uint32_t(-1));
    m_pGame->SetCharacterBiography(4, "Nobody here.");  // an empty slot
    EXPECT_FALSE(HasOwnText(62020));
}

TEST_F(BiographyTest, AClientWaitsForTheHostsCopy)
{
    OpenSession(1);
    m_pGame->SetCharacterBiography(0, "Mine.");
    EXPECT_EQ(Biography(0), uint32_t(-1));
    ASSERT_EQ(Packets().CountSent('b', 'c'), 1);
    EXPECT_EQ(Packets().GetSent().back().m_payload, Payload("Mine.", 0));
    Packets().Clear();
    Packets().Inject(101, 'b', 'C', Payload("Mine.", 0));
    Packets().Inject(101, 'b', 'C', {9, 0, 0, 0, 'x'});  // shorter than its text: dropped
    m_pApp->GetMultiplayerMessages().ProcessPackets();
    EXPECT_EQ(Biography(0), 62016u);
    EXPECT_EQ(Text(62016), "Mine.");
    EXPECT_TRUE(Packets().GetSent().empty());
}

TEST_F(BiographyTest, TheHostTakesOnlyTheControllersChange)
{
    OpenSession(0);
    m_pGame->GetMultiplayerSettings().SetCharacterController(1, 2);
    Packets().Inject(102, 'b', 'c', Payload("Not yours.", 1));   // player slot 1 does not control it
    Packets().Inject(103, 'b', 'c', Payload("Too far.", 6));     // no such portrait slot
    m_pApp->GetMultiplayerMessages().ProcessPackets();
    EXPECT_EQ(Biography(1), uint32_t(-1));
    EXPECT_TRUE(Packets().GetSent().empty());
    Packets().Inject(103, 'b', 'c', Payload("Mine.", 1));
    m_pApp->GetMultiplayerMessages().ProcessPackets();
    EXPECT_EQ(Biography(1), 62017u);
    ASSERT_EQ(Packets().CountSent('b', 'C'), 1);
    EXPECT_EQ(Packets().GetSent().back().m_payload, Payload("Mine.", 1));
}

}  // namespace
