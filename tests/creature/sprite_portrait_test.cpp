// The portrait button read back from a real GL frame: where the picture
// goes and how large it may be, the clip, the darkening of the dead, the red
// share of lost hit points with who may see it, and the icon of the current
// action; the frame and map-mark colours.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "creature/itm_writer.h"
#include "creature/spl_writer.h"
#include "game/game_fixture.h"
#include "game/portrait_fixture.h"

namespace {

using portrait_fixture::CScreen;

constexpr uint32_t kRed = 0xFF0000;
const CPoint kButton(10, 20);
const CSize kButtonSize(64, 90);
const CRect kScreenRect(0, 0, portrait_fixture::kScreen, portrait_fixture::kScreen);
const CRect kAround(0, 10, 90, 120);  // the button and a margin, read back

class SpritePortraitTest : public VisGameTest {
protected:
    void SetUp() override
    {
        VisGameTest::SetUp();
        WriteOverride("PRED.bmp", portrait_fixture::SolidBmp24(54, 84, kRed));
        WriteOverride("PSMALL.bmp", portrait_fixture::SolidBmp24(30, 40, kRed));
        WriteOverride("PBIG.bmp", portrait_fixture::SolidBmp24(80, 100, kRed));
        // An 8 x 6 white icon with its centre at (2, 1).
        BamV1 fist;
        fist.frames.push_back(BamFrame{8, 6, 2, 1, true, Bytes(48, 10)});
        fist.sequences = {{1, 0}};
        fist.lookup = {0};
        fist.palette[10] = 0x00FFFFFF;
        WriteBinary("IFIST.bam", WriteBamV1(fist));
        itm_writer::Item sword;
        sword.icon = "OSICSWRD";
        WriteBinary("SWORD.itm", itm_writer::Write(sword));
        itm_writer::Item potion;
        potion.icon = "OSICPOTN";
        WriteBinary("POTN.itm", itm_writer::Write(potion));
        spl_writer::Spell wind;
        wind.abilities.resize(2);
        wind.abilities[0].icon = "ICWIND";
        wind.abilities[1].icon = "ICWIND2";
        WriteBinary("SPWIND.spl", spl_writer::Write(wind));
        Start();
        m_screen.Open();
    }
    void TearDown() override
    {
        m_screen.Close();
        VisGameTest::TearDown();
    }

    void WriteBinary(const std::string& file, const std::vector<uint8_t>& bytes) const
    {
        WriteOverride(file, std::string(bytes.begin(), bytes.end()));
    }

    // A creature with that portrait, state and hit points; the object table
    // owns it.
    static CGameSprite* Make(const char* pszPortrait, uint32_t nState = 0, int16_t nHitPoints = 12)
    {
        cre_writer::Creature c;
        c.portraitSmall = pszPortrait;
        c.state = nState;
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), pszPortrait);
        pSprite->SetHitPoints(nHitPoints);
        pSprite->GetActiveStats().m_maxHitPoints = 12;
        return pSprite;
    }

    // The button drawn over black; the pixels of kAround.
    static std::vector<uint32_t> Draw(CGameSprite* pSprite, const CRect& rClip = kScreenRect)
    {
        CScreen::Fill(0);
        pSprite->RenderPortrait(kButton, kButtonSize, false, false, true, rClip, false);
        return CScreen::Read(kAround);
    }
    static uint32_t At(const std::vector<uint32_t>& px, int32_t x, int32_t y)
    {
        return px[size_t(y - kAround.top) * size_t(kAround.Width()) + size_t(x - kAround.left)];
    }

    CScreen m_screen;
};

} // namespace

TEST_F(SpritePortraitTest, PictureIsCentredLimitedAndClipped)
{
    struct Case {
        const char* pszPortrait;
        CRect rClip;
        CRect rExpected;  // where the red lands
    };
    const Case cases[] = {
        {"PRED", kScreenRect, CRect(15, 23, 69, 107)},   // exactly the width less 10, height less 6
        {"PSMALL", kScreenRect, CRect(27, 45, 57, 85)},  // smaller: centred at its size
        {"PBIG", kScreenRect, CRect(15, 23, 69, 107)},   // larger: shrunk into the limits
        {"PRED", CRect(0, 0, 40, 60), CRect(15, 23, 40, 60)},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> px = Draw(Make(c.pszPortrait), c.rClip);
        int nWrong = 0;
        for (int32_t y = kAround.top; y < kAround.bottom; y++)
            for (int32_t x = kAround.left; x < kAround.right; x++) {
                const bool bInside = x >= c.rExpected.left && x < c.rExpected.right && y >= c.rExpected.top &&
                                     y < c.rExpected.bottom;
                if (At(px, x, y) != (bInside ? kRed : 0u) && nWrong++ < 3)
                    ADD_FAILURE() << c.pszPortrait << " at " << x << "," << y << ": " << std::hex << At(px, x, y);
            }
        EXPECT_EQ(nWrong, 0) << c.pszPortrait;
    }
}

TEST_F(SpritePortraitTest, DeadAreDarkenedAndWoundsShowToThoseWhoMaySee)
{
    constexpr uint32_t kWounded = 0x780000;  // red times the damage colour's red
    struct Case {
        const char* pszWhat;
        uint32_t nState;
        int16_t nHitPoints;
        bool bOtherPlayers, bPermission, bArena;
        uint32_t top, bottom;  // 0: darkened grey
    };
    const Case cases[] = {
        {"healthy", 0, 12, false, false, false, kRed, kRed},
        {"half lost", 0, 6, false, false, false, kRed, kWounded},
        {"more than healthy", 0, 20, false, false, false, kRed, kRed},
        {"another's, unseen", 0, 6, true, false, false, kRed, kRed},
        {"another's, permitted", 0, 6, true, true, false, kRed, kWounded},
        {"another's in an arena", 0, 6, true, true, true, kRed, kRed},
        {"dead", 0x800, 12, false, false, false, 0, 0},
        {"no hit points", 0, 0, false, false, false, 0, 0},
    };
    OpenSession(1);
    for (const Case& c : cases) {
        CGameSprite* pSprite = Make("PRED", c.nState, c.nHitPoints);
        // Player 101 runs it, or this machine (102).
        pSprite->SetControllingPlayer(c.bOtherPlayers ? 101 : 102);
        // The local player's row as the host's block left it: nothing but
        // the portraits, when permitted.
        for (uint8_t& nGranted : m_pGame->GetLocalPermissions().m_permissions)
            nGranted = 0;
        m_pGame->GetLocalPermissions().m_permissions[3] = c.bPermission ? 1 : 0;
        m_pGame->GetGameMode().m_bArenaGame = c.bArena ? 1 : 0;
        std::vector<uint32_t> px = Draw(pSprite);
        // The picture's rows 23..106: the lower half begins at 65.
        for (auto [y, want] : {std::pair{23, c.top}, std::pair{64, c.top}, std::pair{65, c.bottom},
                               std::pair{106, c.bottom}}) {
            const uint32_t n = At(px, 40, y);
            if (want != 0) {
                EXPECT_EQ(n, want) << c.pszWhat << " row " << y << std::hex << ": " << n;
            } else {
                const uint32_t r = n >> 16, g = n >> 8 & 0xFF, b = n & 0xFF;
                EXPECT_TRUE(r == g && g == b && r > 0 && r < 0x40) << c.pszWhat << " row " << y << std::hex << ": " << n;
            }
        }
    }
    m_pGame->GetGameMode().m_bArenaGame = 0;
}

TEST_F(SpritePortraitTest, FrameColourFollowsSelectionAndTheHaltedGamesTones)
{
    struct Case {
        bool bSelected;
        int32_t nGrey, nSecondTone;
        uint32_t rgbFrame;  // 0xBBGGRR, 0 for none
    };
    const Case cases[] = {
        {false, 0, 0, 0},
        {true, 0, 0, 0x00FA00},
        {true, 5, 0, 0x3E3E3E},  // grey: (0 + 250 + 0) / 4 on every channel
        {true, 0, 5, 0x1E3E53},  // second tone: 62 + 21, 62, 62 - 32
        {true, 5, 5, 0x3E3E3E},  // grey wins
        {false, 5, 5, 0},
    };
    for (const Case& c : cases) {
        CGameSprite* pSprite = Make("PRED");
        if (c.bSelected)
            pSprite->Select();
        m_pGame->SetGreyCountdown(c.nGrey);
        m_pGame->SetSecondToneCountdown(c.nSecondTone);
        EXPECT_EQ(pSprite->GetPortraitFrameColour(true), c.rgbFrame)
            << c.bSelected << " " << c.nGrey << " " << c.nSecondTone;
    }
    // A creature whose statistic 197 is set keeps its colours.
    CGameSprite* pSprite = Make("PRED");
    pSprite->Select();
    pSprite->GetActiveStats().SetStat(197, 1);
    EXPECT_EQ(pSprite->GetPortraitFrameColour(true), 0x00FA00u);
    m_pGame->SetGreyCountdown(0);
    m_pGame->SetSecondToneCountdown(0);
}

TEST_F(SpritePortraitTest, MapMarkColourByAllegianceAndController)
{
    struct Case {
        uint8_t nEnemyAlly;
        bool bOtherPlayers;
        uint32_t rgbMark;  // 0xBBGGRR
    };
    const Case cases[] = {
        {2, false, 0x008000}, {30, false, 0x008000}, {2, true, 0xC66473},
        {255, false, 0x2000FF}, {254, true, 0x2000FF}, {128, false, 0xFFFF40}, {6, false, 0xFFFF40},
    };
    OpenSession(1);
    for (const Case& c : cases) {
        cre_writer::Creature record;
        record.enemyAlly = c.nEnemyAlly;
        std::vector<uint8_t> bytes = cre_writer::Write(record);
        auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "mark");
        pSprite->SetControllingPlayer(c.bOtherPlayers ? 101 : 102);
        EXPECT_EQ(pSprite->GetMapMarkColour(), c.rgbMark) << int(c.nEnemyAlly) << " " << c.bOtherPlayers;
    }
}

TEST_F(SpritePortraitTest, ActionIconShowsWhatTheCreatureIsDoing)
{
    struct Case {
        int16_t nCurrent, nQueued;  // action ids; 0 none
        const char* pszString1;
        int32_t nInt1;
        uint8_t nWeaponSlot;
        const char* pszIcon;
    };
    const Case cases[] = {
        {3, 0, "", 0, 10, "IFIST"},       // attacking with the fist
        {105, 0, "", 0, 35, "OSICSWRD"},    // with the selected weapon
        {134, 0, "", 0, 36, ""},          // with an empty weapon slot
        {31, 0, "SPWIND", 0, 10, "ICWIND"},  // casting: the first ability's icon
        {191, 0, "NOSUCH", 0, 10, ""},
        {34, 0, "", 20, 10, "OSICPOTN"},     // using the item of a slot
        {34, 0, "POTN", -1, 10, "OSICPOTN"}, // using an item by name
        {34, 0, "", -1, 10, ""},
        {0, 3, "", 0, 10, "IFIST"},       // no current action: the queue's head
        {23, 3, "", 0, 10, ""},           // walking
    };
    for (const Case& c : cases) {
        CGameSprite* pSprite = Make("PRED");
        CResRef name;
        pSprite->GetEquipment().m_items[35] = new CItem(name = "SWORD", 0, 0, 0, 0, 0);
        pSprite->GetEquipment().m_items[20] = new CItem(name = "POTN", 0, 0, 0, 0, 0);
        pSprite->GetEquipment().m_selectedWeapon = c.nWeaponSlot;
        CScriptAction action;
        action.SetActionId(uint16_t(c.nCurrent));
        action.SetString1(c.pszString1);
        action.SetInt1(c.nInt1);
        pSprite->GetCurrentAction() = action;
        if (c.nQueued != 0) {
            CScriptAction queued;
            queued.SetActionId(uint16_t(c.nQueued));
            pSprite->AddAction(queued);
        }
        EXPECT_TRUE(pSprite->GetPortraitActionIcon() == c.pszIcon)
            << c.nCurrent << " " << c.pszString1 << ": " << pSprite->GetPortraitActionIcon().GetResRefStr();
    }
}

TEST_F(SpritePortraitTest, ActionIconSitsInThePicturesTopRightCorner)
{
    CGameSprite* pSprite = Make("PRED");
    CScriptAction attack;
    attack.SetActionId(3);
    pSprite->GetCurrentAction() = attack;
    std::vector<uint32_t> px = Draw(pSprite);
    // The picture is (15, 23)-(69, 107): the icon takes (61, 23)-(69, 29).
    for (auto [x, y, rgb] : {std::tuple{61, 23, 0xFFFFFFu}, std::tuple{68, 28, 0xFFFFFFu}, std::tuple{60, 23, kRed},
                             std::tuple{61, 29, kRed}, std::tuple{68, 22, 0u}})
        EXPECT_EQ(At(px, x, y), rgb) << x << "," << y;
}
