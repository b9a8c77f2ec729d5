#include "game/VisGame.h"

#include <cstdio>
#include <cstring>

#include "app/Mesoth.h"
#include "app/OptionSnapshot.h"
#include "app/OstrelMesoth.h"
#include "app/Options.h"
#include "video/VidMode.h"

namespace {

constexpr const char* kSection = "Game Options";

uint32_t Read(const COptionSnapshot& options, const char* pszName, int32_t nDefault)
{
    return uint32_t(options.ReadInt(pszName, nDefault));
}

// A value outside lo..hi (compared unsigned) becomes the default.
uint32_t InRange(uint32_t nValue, uint32_t nLow, uint32_t nHigh, uint32_t nDefault)
{
    return nValue < nLow || nValue > nHigh ? nDefault : nValue;
}

void Write(const char* pszSection, const char* pszName, int32_t nValue)
{
    char szText[16];
    snprintf(szText, sizeof szText, "%d", nValue);
    WriteOption(pszSection, pszName, szText, false);
}

int32_t DifficultyMultiplier(uint32_t nLevel)
{
    constexpr int32_t kMultipliers[] = {-50, -25, 0, 50, 100};
    return kMultipliers[nLevel - 1];
}

struct CThreshold {
    const char* pszName;
    uint32_t nDefault;
};

// The automatic performance thresholds in record order; one key is spelled
// "Diable" in the settings files that players have.
constexpr CThreshold kThresholds[] = {
    {"Automated Translucent Shadows", 50}, {"Automated Very Low Performance", 30},
    {"Automated Low Performance", 60},     {"Automated Disable Brightest", 40},
    {"Automated Limit Transparency", 40},  {"Automated Diable Casting Glows", 40},
    {"Automated Disable VEFVidCells", 30}, {"Automated Mid Level Brighten", 60},
    {"Automated High Level Brighten", 80}, {"Automated Foot Steps", 70},
    {"Automated Attack Sounds", 50},       {"Automated 3D Animations", 80},
    {"Automated Disable VVC Sounds", 60},  {"Automated Faster Blur", 70},
};

bool SessionHost()
{
    return g_pMesoth != nullptr && g_pMesoth->GetNetwork().IsSessionOpen() && g_pMesoth->GetNetwork().IsHost();
}

}  // namespace

void CVisGame::ReadGameOptions()
{
    CGameOptions& o = m_options;
    // Some seventy options of one section, read on every new game and load:
    // one query of the section's rows rather than a query each.
    const COptionSnapshot section(kSection);
    o.m_nTilesPrecachePercent = uint8_t(Read(section, "Tiles Precache Percent", 100));
    if (o.m_nTilesPrecachePercent > 100)
        o.m_nTilesPrecachePercent = 100;
    o.m_bDuplicateFloatingText = Read(section, "Duplicate Floating Text", 1);
    o.m_nAreaEffectsDensity = uint16_t(InRange(uint16_t(Read(section, "Area Effects Density", 100)), 25, 250, 100));
    o.m_nAreaEffectsRefreshProb = uint16_t(InRange(uint16_t(Read(section, "Area Effects Refresh Probability", 100)), 25, 250, 100));
    o.m_bVeryLowPerformance = Read(section, "Low End Machine 2", 0);
    o.m_bDisplayExtraCombatInfo = Read(section, "Extra Combat Info", 0);
    o.m_bCriticalHitScreenShake = Read(section, "Critical Hit Screen Shake", 1);
    o.m_bDisableCastingGlows = Read(section, "Disable Casting Glows", 0);
    o.m_bLowMemSounds1 = Read(section, "Low Mem Sounds 1", 0);
    o.m_bLowMemSounds2 = Read(section, "Low Mem Sounds 2", 0);
    o.m_bDisableVEFVidCells = Read(section, "Disable VEFVidCells", 0);
    o.m_bDisableDisplayText = Read(section, "Disable Display Text", 0);
    o.m_bMidLevelBrighten = Read(section, "Mid Level Brighten", 1);
    o.m_bHighLevelBrighten = Read(section, "High Level Brighten", 1);
    o.m_bEnhancedPathSearch = Read(section, "Enhanced Path Search", 0);
    o.m_bEnhancedPathSearch |= Read(section, "Enhanced Path Finding", 0);
    o.m_bPausingMap = Read(section, "Pausing Map", 0);
    o.m_bExtraFeedback = Read(section, "Extra Feedback", 0);
    o.m_bFilterGames = Read(section, "Filter Games", 1);
    o.m_bAllLearnSpellInfo = Read(section, "All Learn Spell Info", 0);
    o.m_bUse3dAnimations = 1;
    o.m_bRestHealParty = Read(section, "Heal Party on Rest", 0);
    o.m_bEnvironmentalAudio = Read(section, "Environmental Audio", 1);
    o.m_bCheatsEnabled = Read(section, "Cheats", 0);
    o.m_nMemoryAccess = Read(section, "Memory Access", 1);
    o.m_gore = o.m_nMemoryAccess != 0 ? Read(section, "Memory Level", 1) : 0;
    o.m_soundFootStepsOn = Read(section, "Footsteps", 1);
    o.m_scrollSpeed = InRange(Read(section, "Mouse Scroll Speed", 36), 6, 50, 36);
    o.m_guiFeedBackLevel = InRange(Read(section, "GUI Feedback Level", 5), 1, 6, 5);
    o.m_nLocatorFeedBackLevel = InRange(Read(section, "Locator Feedback Level", 3), 1, 6, 3);
    o.m_nBoredTime = Read(section, "Bored Timeout", 3000);
    if (o.m_nBoredTime == 0)
        o.m_nBoredTime = 3000;
    o.m_bAlwaysDither = Read(section, "Always Dither", 1);
    o.m_displayVerbalText = Read(section, "Subtitles", 1);
    o.m_nKeyBoardScrollAmount = InRange(Read(section, "Keyboard Scroll Speed", 36), 18, 150, 36);
    o.m_nCommandSoundsFrequency = InRange(Read(section, "Command Sounds Frequency", 2), 1, 3, 2);
    o.m_nSelectionSoundsFrequency = InRange(Read(section, "Selection Sounds Frequency", 3), 1, 3, 3);
    o.m_nEffectTextLevel = Read(section, "Effect Text Level", 62);
    o.m_bInfravision = Read(section, "Infravision", 0);
    o.m_bWeatherEnabled = Read(section, "Weather", 1);
    o.m_nTutorialState = Read(section, "Tutorial State", 1);
    if (o.m_nTutorialState > 1)
        o.m_nTutorialState = 1;
    o.m_nAttackSounds = Read(section, "Attack Sounds", 1);
    if (o.m_nAttackSounds > 1)
        o.m_nAttackSounds = 1;
    o.m_nAutoPauseState = Read(section, "Auto Pause State", 0);
    o.m_bAutoPauseCenter = Read(section, "Auto Pause Center", 1);
    int32_t nLevel = int32_t(Read(section, "Difficulty Level", 2));
    o.m_nDifficultyLevel = nLevel < 1 || nLevel > 5 ? 2 : uint32_t(nLevel);
    o.m_nDifficultyMultiplier = DifficultyMultiplier(o.m_nDifficultyLevel);
    o.m_nMPDifficultyMultiplier = o.m_nDifficultyMultiplier;
    o.m_bStupidQuickItemStuff = Read(section, "Quick Item Mapping", 1);
    if (o.m_bStupidQuickItemStuff > 1)
        o.m_bStupidQuickItemStuff = 1;
    o.m_bTerrainHugging = Read(section, "Terrain Hugging", 0);
    o.m_bHPOverHead = Read(section, "HP Over Head", 0);
    o.m_bForceDialogPause = Read(section, "Force Dialog Pause", 0);
    o.m_bPartyBattleSongOnly = 1;
    o.m_bHotkeysOnToolTips = Read(section, "Hotkeys On Tooltips", 1);
    o.m_bDisableStaticsDuringCombat = Read(section, "Disable Statics During Combat", 1);
    o.m_bDisableFootStepsDuringCombat = Read(section, "Disable Foot Steps During Combat", 1);
    o.m_bDisablePlacedSoundsDuringCombat = Read(section, "Disable Placed Sounds During Combat", 1);
    o.m_bSuperAtomicSpeedFightingAction = Read(section, "Super Atomic Speed Fighting Action", 0);
    o.m_nFixedOn1 = 1;
    for (int i = 0; i < 13; i++)
        o.m_fixedWords[i] = i >= 6 && i < 11 ? 1 : 0;
    o.m_bAutomatedSpeedAdjustment = Read(section, "Automated Speed Adjustment", 1);
    uint32_t* pThreshold = &o.m_nAutomatedTranslucentShadows;
    for (const CThreshold& threshold : kThresholds)
        *pThreshold++ = Read(section, threshold.pszName, int32_t(threshold.nDefault));
    o.m_nFixedOn2 = 1;
    o.m_bFullyDisableNonVisibleDuringCombat = Read(section, "Fully Disable Non Visible During Combat", 1);
    o.m_bDisableVVCSounds = Read(section, "Disable VVC Sounds", 0);
    o.m_bFasterBlur = Read(section, "Faster Blur", 0);
    bool bTouch = g_pMesoth != nullptr && g_pMesoth->IsFakeTouchUI();
    o.m_nSmartRadius = Read(section, "Smart Radius", bTouch ? 30 : 0);
    o.m_bColorCircles = Read(section, "Color Circles", 1);
    o.m_nScaleUI = uint32_t(ReadOptionInt("Graphics", "Scale UI", 1));
    o.m_bOverConfirmEverything = Read(section, "Over Confirm Everything", 0);
    if (g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->GetMultiplayerMessages().ReadClientTimeout();
}

void CVisGame::WriteGameOptions()
{
    const CGameOptions& o = m_options;
    Write(kSection, "Footsteps", int32_t(o.m_soundFootStepsOn));
    bool bSession = g_pMesoth != nullptr && g_pMesoth->GetNetwork().IsSessionOpen();
    if ((!bSession || g_pMesoth->GetNetwork().IsHost()) && o.m_nMemoryAccess != 0)
        Write(kSection, "Memory Level", int32_t(o.m_gore));
    const struct {
        const char* pszName;
        uint32_t nValue;
    } values[] = {
        {"Mouse Scroll Speed", o.m_scrollSpeed},
        {"GUI Feedback Level", o.m_guiFeedBackLevel},
        {"Locator Feedback Level", o.m_nLocatorFeedBackLevel},
        {"Bored Timeout", o.m_nBoredTime},
        {"Always Dither", o.m_bAlwaysDither},
        {"Subtitles", o.m_displayVerbalText},
        {"Keyboard Scroll Speed", o.m_nKeyBoardScrollAmount},
        {"Command Sounds Frequency", o.m_nCommandSoundsFrequency},
        {"Selection Sounds Frequency", o.m_nSelectionSoundsFrequency},
        {"Effect Text Level", o.m_nEffectTextLevel},
        {"Infravision", o.m_bInfravision},
        {"Weather", o.m_bWeatherEnabled},
        {"Tutorial State", o.m_nTutorialState},
        {"Attack Sounds", o.m_nAttackSounds},
        {"Auto Pause State", o.m_nAutoPauseState},
        {"Auto Pause Center", o.m_bAutoPauseCenter},
        {"Difficulty Level", o.m_nDifficultyLevel},
        {"Quick Item Mapping", o.m_bStupidQuickItemStuff},
        {"Environmental Audio", o.m_bEnvironmentalAudio},
        {"Heal Party on Rest", o.m_bRestHealParty},
        {"Terrain Hugging", o.m_bTerrainHugging},
        {"HP Over Head", o.m_bHPOverHead},
        {"Critical Hit Screen Shake", o.m_bCriticalHitScreenShake},
        {"Hotkeys On Tooltips", o.m_bHotkeysOnToolTips},
        {"Area Effects Density", o.m_nAreaEffectsDensity},
        {"Duplicate Floating Text", o.m_bDuplicateFloatingText},
        {"Tiles Precache Percent", o.m_nTilesPrecachePercent},
        {"Color Circles", o.m_bColorCircles},
    };
    for (const auto& value : values)
        Write(kSection, value.pszName, int32_t(value.nValue));
    Write("Graphics", "Scale UI", int32_t(o.m_nScaleUI));
    Write(kSection, "Over Confirm Everything", int32_t(o.m_bOverConfirmEverything));
    Write(kSection, "Pausing Map", int32_t(o.m_bPausingMap));
    Write(kSection, "Extra Feedback", int32_t(o.m_bExtraFeedback));
    Write(kSection, "Filter Games", int32_t(o.m_bFilterGames));
    Write(kSection, "All Learn Spell Info", int32_t(o.m_bAllLearnSpellInfo));
    // Without a video mode yet the cursor flag keeps the value it was read with.
    CVidMode* pVidMode = g_pMesoth != nullptr ? *g_pMesoth->GetVideoModeMember() : nullptr;
    if (pVidMode != nullptr)
        Write("Graphics", "Hardware Mouse Cursor", pVidMode->m_bHardwareMouseCursor);
}

void CVisGame::ReadMultiplayerOptions()
{
    if (!SessionHost())
        return;
    char szPermissions[11];
    ReadOptionString("Multiplayer", "Default Permissions", "", szPermissions, sizeof szPermissions);
    if (strlen(szPermissions) == 8) {
        for (int k = 0; k < 8; k++)
            m_multiplayerSettings.SetDefaultPermission(k, szPermissions[k] == '1');
    }
    m_multiplayerSettings.SetOption9(0);
    m_options.m_bForceDialogPause = uint32_t(ReadOptionInt("Multiplayer", "Pausing Dialog", 0));
    m_multiplayerSettings.SetOptionI(uint8_t(ReadOptionInt("Multiplayer", "Import Character", 7)));
}

void CVisGame::WriteMultiplayerOptions()
{
    if (!SessionHost())
        return;
    char szPermissions[9] = "00000000";
    for (int k = 0; k < 8; k++)
        szPermissions[k] = char('0' + (m_multiplayerSettings.GetDefaultPermission(k) ? 1 : 0));
    WriteOption("Multiplayer", "Default Permissions", szPermissions, false);
    Write("Multiplayer", "Pausing Dialog", int32_t(m_options.m_bForceDialogPause));
    Write("Multiplayer", "Import Character", m_multiplayerSettings.GetOptionI());
}
