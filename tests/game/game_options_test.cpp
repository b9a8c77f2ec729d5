// The game options: defaults, range checks, truncation, the write-back and
// the host's session settings.
#include "game_fixture.h"

namespace {

class GameOptionsTest : public VisGameTest {
protected:
    void SetUp() override
    {
        VisGameTest::SetUp();
        Start();
    }
    void Set(const char* pszName, const char* pszValue, const char* pszSection = "Game Options")
    {
        WriteOption(pszSection, pszName, pszValue, false);
    }
    CGameOptions& Options() { return m_pGame->GetOptions(); }
};

TEST_F(GameOptionsTest, MissingKeysGiveTheirDefaults)
{
    m_pGame->ReadGameOptions();
    const CGameOptions& o = Options();
    EXPECT_EQ(o.m_gore, 1u);
    EXPECT_EQ(o.m_scrollSpeed, 36u);
    EXPECT_EQ(o.m_guiFeedBackLevel, 5u);
    EXPECT_EQ(o.m_nBoredTime, 3000u);
    EXPECT_EQ(o.m_nEffectTextLevel, 62u);
    EXPECT_EQ(o.m_nDifficultyLevel, 2u);
    EXPECT_EQ(o.m_nDifficultyMultiplier, -25);
    EXPECT_EQ(o.m_bUse3dAnimations, 1u);
    EXPECT_EQ(o.m_nAreaEffectsDensity, 100);
    EXPECT_EQ(o.m_nTilesPrecachePercent, 100);
    EXPECT_EQ(o.m_nAutomatedDisableCastingGlows, 40u);
    EXPECT_EQ(o.m_nAutomatedFasterBlur, 70u);
    EXPECT_EQ(o.m_nSmartRadius, 0u);
    EXPECT_EQ(o.m_nScaleUI, 1u);
    EXPECT_EQ(o.m_fixedWords[5], 0u);
    EXPECT_EQ(o.m_fixedWords[6], 1u);
    EXPECT_EQ(o.m_fixedWords[11], 0u);
}

// Footsteps and attack sounds need both the player's option and the
// automatic switch (on after reading the options).
TEST_F(GameOptionsTest, FootstepAndAttackSoundsNeedTheirAutomaticSwitch)
{
    m_pGame->ReadGameOptions();
    CGameOptions& o = Options();
    const struct {
        uint32_t nOption, nSwitch;
        bool bOn;
    } cases[] = {{1, 1, true}, {0, 1, false}, {1, 0, false}};
    for (const auto& c : cases) {
        o.m_soundFootStepsOn = o.m_nAttackSounds = c.nOption;
        o.m_fixedWords[CGameOptions::kAutoFootStepsWord] = o.m_fixedWords[CGameOptions::kAutoAttackSoundsWord] = c.nSwitch;
        EXPECT_EQ(o.GetFootstepSoundsOn(), c.bOn) << c.nOption << c.nSwitch;
        EXPECT_EQ(o.GetAttackSoundsOn(), c.bOn) << c.nOption << c.nSwitch;
    }
    // Only the attack sounds' switch off leaves the footsteps on.
    o.m_soundFootStepsOn = o.m_nAttackSounds = 1;
    o.m_fixedWords[CGameOptions::kAutoFootStepsWord] = 1;
    o.m_fixedWords[CGameOptions::kAutoAttackSoundsWord] = 0;
    EXPECT_TRUE(o.GetFootstepSoundsOn());
    EXPECT_FALSE(o.GetAttackSoundsOn());
}

// Each automatic switch lies as far from the first switch as its threshold
// from the first threshold: a word off by one silences the wrong sounds.
TEST_F(GameOptionsTest, FootstepAndAttackSoundsSwitchesFaceTheirThresholds)
{
    CGameOptions& o = Options();
    const auto switchIndex = [&](int nWord) { return &o.m_fixedWords[nWord] - &o.m_nFixedOn1; };
    const auto thresholdIndex = [&](const uint32_t& n) { return &n - &o.m_nAutomatedTranslucentShadows; };
    EXPECT_EQ(switchIndex(CGameOptions::kAutoFootStepsWord), thresholdIndex(o.m_nAutomatedFootSteps));
    EXPECT_EQ(switchIndex(CGameOptions::kAutoAttackSoundsWord), thresholdIndex(o.m_nAutomatedAttackSounds));
    EXPECT_EQ(switchIndex(CGameOptions::kAutoFasterBlurWord), thresholdIndex(o.m_nAutomatedFasterBlur));
}

TEST_F(GameOptionsTest, RangeChecksAndTruncation)
{
    struct {
        const char* pszName;
        const char* pszValue;
        uint32_t CGameOptions::*pField;
        uint32_t nExpected;
    } cases[] = {
        {"Mouse Scroll Speed", "-1", &CGameOptions::m_scrollSpeed, 36},  // unsigned check
        {"Mouse Scroll Speed", "50", &CGameOptions::m_scrollSpeed, 50},
        {"Keyboard Scroll Speed", "17", &CGameOptions::m_nKeyBoardScrollAmount, 36},
        {"GUI Feedback Level", "7", &CGameOptions::m_guiFeedBackLevel, 5},
        {"Bored Timeout", "0", &CGameOptions::m_nBoredTime, 3000},
        {"Tutorial State", "4", &CGameOptions::m_nTutorialState, 1},
        {"Automated Diable Casting Glows", "12", &CGameOptions::m_nAutomatedDisableCastingGlows, 12},
        {"Enhanced Path Finding", "1", &CGameOptions::m_bEnhancedPathSearch, 1},
    };
    for (const auto& c : cases) {
        Set(c.pszName, c.pszValue);
        m_pGame->ReadGameOptions();
        EXPECT_EQ(Options().*c.pField, c.nExpected) << c.pszName << " " << c.pszValue;
    }

    struct {
        const char* pszValue;
        uint32_t nLevel;
        int32_t nMultiplier;
    } levels[] = {{"7", 2, -25}, {"5", 5, 100}, {"1", 1, -50}, {"0", 2, -25}, {"-3", 2, -25}};
    for (const auto& level : levels) {
        Set("Difficulty Level", level.pszValue);
        m_pGame->ReadGameOptions();
        EXPECT_EQ(Options().m_nDifficultyLevel, level.nLevel) << level.pszValue;
        EXPECT_EQ(Options().m_nDifficultyMultiplier, level.nMultiplier);
        EXPECT_EQ(Options().m_nMPDifficultyMultiplier, level.nMultiplier);
    }

    struct {
        const char* pszValue;
        uint16_t nDensity;
    } densities[] = {{"65561", 25}, {"300", 100}, {"24", 100}, {"250", 250}};
    for (const auto& d : densities) {
        Set("Area Effects Density", d.pszValue);
        m_pGame->ReadGameOptions();
        EXPECT_EQ(Options().m_nAreaEffectsDensity, d.nDensity) << d.pszValue;
    }
    for (const auto& [pszValue, nPercent] : {std::pair{"356", 100}, {"200", 100}, {"42", 42}}) {
        Set("Tiles Precache Percent", pszValue);
        m_pGame->ReadGameOptions();
        EXPECT_EQ(Options().m_nTilesPrecachePercent, nPercent) << pszValue;
    }
}

TEST_F(GameOptionsTest, MemoryAccessOffKeepsGoreOffAndUnwritten)
{
    Set("Memory Access", "0");
    Set("Memory Level", "3");
    m_pGame->ReadGameOptions();
    EXPECT_EQ(Options().m_gore, 0u);
    m_pGame->WriteGameOptions();
    EXPECT_EQ(ReadText("Game Options", "Memory Level"), "3");  // a written 0 would show
    EXPECT_EQ(ReadText("Game Options", "Footsteps"), "1");
    EXPECT_EQ(ReadText("Graphics", "Scale UI"), "1");
    EXPECT_NE(g_nOptionsChanged, 0);
}

TEST_F(GameOptionsTest, SessionSettingsOnlyOnTheHost)
{
    Set("Default Permissions", "10100001", "Multiplayer");
    Set("Import Character", "3", "Multiplayer");
    CMultiplayerSettings& settings = m_pGame->GetMultiplayerSettings();
    m_pGame->ReadMultiplayerOptions();  // no session: nothing
    EXPECT_FALSE(settings.GetDefaultPermission(0));
    OpenSession(0);
    m_pGame->ReadMultiplayerOptions();
    EXPECT_TRUE(settings.GetDefaultPermission(0));
    EXPECT_FALSE(settings.GetDefaultPermission(1));
    EXPECT_TRUE(settings.GetDefaultPermission(7));
    EXPECT_EQ(settings.GetOptionI(), 3);

    Set("Default Permissions", "1010", "Multiplayer");  // not eight characters
    settings.SetDefaultPermission(1, true);
    m_pGame->ReadMultiplayerOptions();
    EXPECT_TRUE(settings.GetDefaultPermission(1));

    m_pGame->WriteMultiplayerOptions();
    EXPECT_EQ(ReadText("Multiplayer", "Default Permissions"), "11100001");
    EXPECT_EQ(ReadText("Multiplayer", "Import Character"), "3");
}

}  // namespace
