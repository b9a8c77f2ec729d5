// The pictures that follow a save: each party member's portrait button read
// back as "PORTRT<n>", the expansion's copy of the first, no area picture
// from the preview step of an auto save, and the area's ground as
// "OSTREL" in an ordinary save.
#include "built_game_fixture.h"

#include <string>
#include <vector>

#include "area/Visibility.h"
#include "portrait_fixture.h"
#include "tests/area/wed_writer.h"
#include "tests/video/tis_writer.h"

namespace {

using portrait_fixture::CScreen;

constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kBlue = 0x0000FF;
constexpr uint32_t kGreen = 0x00C000;

class SavePreview : public BuiltGameTest {
protected:
    void SetUp() override
    {
        GameStateTest::SetUp();
        // Larger than the button takes: drawn shrunk into it.
        WriteOverride("PRED.bmp", portrait_fixture::SolidBmp24(60, 96, kRed));
        WriteOverride("PBLUE.bmp", portrait_fixture::SolidBmp8(54, 84, kBlue));
        WriteOverride("PDEEP.bmp", portrait_fixture::SolidBmp32(54, 84, kRed));
        WriteOverride("noportsm.bmp", portrait_fixture::SolidBmp24(54, 84, kGreen));
        StartGame();
        m_pGame->InitNewGameState();
        m_screen.Open();
    }
    void TearDown() override
    {
        m_screen.Close();
        BuiltGameTest::TearDown();
    }

    // A healthy party member with that small portrait.
    CGameSprite* AddMember(const char* pszPortrait)
    {
        cre_writer::Creature c;
        c.portraitSmall = pszPortrait;
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        // The object table owns the creature.
        auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), pszPortrait);
        pSprite->SetHitPoints(12);
        pSprite->GetActiveStats().m_maxHitPoints = 12;
        EXPECT_TRUE(m_pGame->AddCharacterToParty(pSprite->GetId(), -1));
        return pSprite;
    }

    // Saves into the auto-save slot with a preview and runs the preview
    // step over a frame that is not blank.
    void AutoSave()
    {
        CString strName;
        m_pGame->SetSaveName(CVisGame::GetSaveSlotName(strName, 0));
        // The save's own area picture finds a blank frame and writes nothing.
        CScreen::Fill(0xFFFFFF);
        ASSERT_TRUE(m_pGame->SaveGame(false, false, true));
        ASSERT_TRUE(m_pGame->IsSavePreviewPending());
        CScreen::Fill(0x404040);
        m_pGame->WriteSavePreview();
        EXPECT_FALSE(m_pGame->IsSavePreviewPending());
    }

    // A picture of the auto save, "" when the folder has none.
    std::string Picture(const std::string& name) const
    {
        for (const char* pszExt : {".bmp", ".BMP"}) {
            std::string text = CTempFolder::ReadFile(Home("save/000000000-Auto-Save/" + name + pszExt));
            if (text != "<missing>")
                return text;
        }
        return "";
    }

    // The portrait picture's size and whether every pixel is the colour.
    ::testing::AssertionResult IsPortraitOf(const std::string& name, uint32_t rgb) const
    {
        int32_t w, h;
        std::vector<uint32_t> px = portrait_fixture::ReadBmp24(Picture(name), w, h);
        if (w != 54 || h != 84)
            return ::testing::AssertionFailure() << name << " is " << w << " x " << h;
        for (size_t i = 0; i < px.size(); i++)
            if (px[i] != rgb)
                return ::testing::AssertionFailure()
                       << name << " pixel " << i % 54 << "," << i / 54 << " is " << std::hex << px[i];
        return ::testing::AssertionSuccess();
    }

    CScreen m_screen;
};

} // namespace

TEST_F(SavePreview, AutoSaveWritesEachMembersPortraitAndNoAreaPicture)
{
    ShowArea();
    // A selected member's frame stays outside the captured picture.
    AddMember("PRED")->Select();
    AddMember("PBLUE");
    AddMember("");       // no portrait of its own
    AddMember("PDEEP");  // a depth that portraits do not come in
    AutoSave();
    EXPECT_TRUE(IsPortraitOf("PORTRT0", kRed));
    EXPECT_TRUE(IsPortraitOf("PORTRT1", kBlue));
    EXPECT_TRUE(IsPortraitOf("PORTRT2", kGreen));
    EXPECT_TRUE(IsPortraitOf("PORTRT3", kGreen));
    EXPECT_EQ(Picture("PORTRT4"), "");
    EXPECT_EQ(Picture("OSTREL"), "");
    EXPECT_EQ(Picture("QLXTEMP"), "");
}

TEST_F(SavePreview, ExpansionGameCopiesTheFirstPortrait)
{
    AddMember("PBLUE");
    AddMember("PRED");
    m_pGame->SetExpansionCampaign(1);
    AutoSave();
    EXPECT_TRUE(IsPortraitOf("PORTRT0", kBlue));
    EXPECT_NE(Picture("QLXTEMP"), "");
    EXPECT_EQ(Picture("QLXTEMP"), Picture("PORTRT0"));
}

namespace {

// An ordinary save of the fixture area on a 640 x 480 screen. Its layout is
// 10 x 8 tiles, the left five columns red and the right five blue.
class SaveAreaPreview : public BuiltGameTest {
protected:
    void SetUp() override
    {
        GameStateTest::SetUp();
        wed_writer::Layer ground{10, 8, "OSTGRND", 0, {}, {}};
        for (uint16_t i = 0; i < 80; i++) {
            ground.cells.push_back(wed_writer::Cell{i, 1, -1, 0, 0});
            ground.lookup.push_back(i % 10 < 5 ? 0 : 1);
        }
        wed_writer::Bytes wed = wed_writer::Write({ground});
        WriteOverride("OSTAR1.wed", std::string(wed.begin(), wed.end()));
        // Palette words have blue in the low byte; entry 0 is transparent.
        Bytes tis = WriteTis({PaletteTile({0, 0xFF0000}, {}, 1), PaletteTile({0, 0x0000FF}, {}, 1)});
        WriteOverride("OSTGRND.tis", std::string(tis.begin(), tis.end()));
        StartGame();
        m_screen.Open(640, 480);
        m_pGame->InitNewGameState();
    }
    void TearDown() override
    {
        m_screen.Close();
        BuiltGameTest::TearDown();
    }

    CScreen m_screen;
};

} // namespace

TEST_F(SaveAreaPreview, OrdinarySaveDrawsTheAreaReducedByThree)
{
    // The preview draws the fog of war as the screen does: the party has
    // seen the whole area.
    CAreaVisibility& vis = ShowArea()->GetVisibility();
    for (int32_t i = 0; i < vis.GetWidth() * vis.GetHeight(); i++)
        vis.MarkCellSeen(i, 1);
    m_pGame->SetSaveName("Gilded Hour");
    CScreen::Fill(0x404040);
    ASSERT_TRUE(m_pGame->SaveGame(false, false, true));
    m_pGame->WriteSavePreview();
    std::string text = CTempFolder::ReadFile(Home("save/Gilded Hour/OSTREL.bmp"));
    if (text == "<missing>")
        text = CTempFolder::ReadFile(Home("save/Gilded Hour/OSTREL.BMP"));
    int32_t w, h;
    std::vector<uint32_t> px = portrait_fixture::ReadBmp24(text, w, h);
    // The box from (65, 48) to (575, 432); the colours change at x = 320,
    // picture column (320 - 65) / 3 = 85.
    ASSERT_EQ(w, 170);
    ASSERT_EQ(h, 128);
    for (int32_t y : {0, 64, 127}) {
        EXPECT_EQ(px[size_t(y * w)], 0xFF0000u) << y;
        EXPECT_EQ(px[size_t(y * w + 84)], 0xFF0000u) << y;
        EXPECT_EQ(px[size_t(y * w + 85)], 0x0000FFu) << y;
        EXPECT_EQ(px[size_t(y * w + 169)], 0x0000FFu) << y;
    }
}
