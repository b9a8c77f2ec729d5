#pragma once

// The player's settings that the game keeps in its own record: difficulty,
// feedback, scrolling, sound and graphics switches, pausing, and the
// thresholds of the automatic performance adjustment. The game fills the
// record from the option store (sections "Game Options" and "Graphics")
// with defaults and range checks and writes a subset back; the application
// fills the volumes and display values itself. Zeroed with the game object.

#include <cstdint>

struct CGameOptions {
    // ---- Read and written by the game ----
    uint32_t m_gore;                        // "Memory Level" (1), only while m_nMemoryAccess is set
    uint32_t m_nMemoryAccess;               // "Memory Access" (1)
    uint32_t m_scrollSpeed;                 // "Mouse Scroll Speed" (36), 6..50
    uint32_t m_displayVerbalText;           // "Subtitles" (1)
    uint32_t m_guiFeedBackLevel;            // "GUI Feedback Level" (5), 1..6
    uint32_t m_nLocatorFeedBackLevel;       // "Locator Feedback Level" (3), 1..6
    uint32_t m_soundFootStepsOn;            // "Footsteps" (1)
    uint32_t m_nBoredTime;                  // "Bored Timeout" (3000), never 0
    uint32_t m_nCommandSoundsFrequency;     // "Command Sounds Frequency" (2), 1..3
    uint32_t m_nSelectionSoundsFrequency;   // "Selection Sounds Frequency" (3), 1..3
    uint32_t m_bAlwaysDither;               // "Always Dither" (1)
    uint32_t m_nKeyBoardScrollAmount;       // "Keyboard Scroll Speed" (36), 18..150
    uint32_t m_nEffectTextLevel;            // "Effect Text Level" (62): feedback kinds, 0x10 game events
    uint32_t m_nTutorialState;              // "Tutorial State" (1), at most 1
    uint32_t m_nAttackSounds;               // "Attack Sounds" (1), at most 1
    uint32_t m_nAutoPauseState;             // "Auto Pause State" (0)
    uint32_t m_bAutoPauseCenter;            // "Auto Pause Center" (1)
    uint32_t m_nDifficultyLevel;            // "Difficulty Level" (2), 1..5
    int32_t m_nDifficultyMultiplier;        // from the level: -50, -25, 0, 50, 100
    int32_t m_nMPDifficultyMultiplier;      // copy of m_nDifficultyMultiplier
    uint32_t m_bInfravision;                // "Infravision" (0)
    uint32_t m_bStupidQuickItemStuff;       // "Quick Item Mapping" (1), at most 1
    uint32_t m_bWeatherEnabled;             // "Weather" (1)
    uint32_t m_bCheatsEnabled;              // "Cheats" (0)
    uint32_t m_bEnvironmentalAudio;         // "Environmental Audio" (1)
    uint32_t m_bRestHealParty;              // "Heal Party on Rest" (0)
    uint32_t m_bTerrainHugging;             // "Terrain Hugging" (0)
    uint32_t m_bHPOverHead;                 // "HP Over Head" (0)
    uint32_t m_bForceDialogPause;           // "Force Dialog Pause" (0); the host's "Pausing Dialog"
    uint32_t m_bUse3dAnimations;            // always 1
    uint32_t m_bCriticalHitScreenShake;     // "Critical Hit Screen Shake" (1)
    uint32_t m_bHotkeysOnToolTips;          // "Hotkeys On Tooltips" (1)
    uint32_t m_bVeryLowPerformance;         // "Low End Machine 2" (0)
    uint32_t m_bDisplayExtraCombatInfo;     // "Extra Combat Info" (0)
    uint16_t m_nAreaEffectsDensity;         // "Area Effects Density" (100), 16 bits, 25..250
    uint32_t m_bDuplicateFloatingText;      // "Duplicate Floating Text" (1)
    uint8_t m_nTilesPrecachePercent;        // "Tiles Precache Percent" (100), 8 bits, at most 100
    uint32_t m_bColorCircles;               // "Color Circles" (1)
    uint32_t m_bOverConfirmEverything;      // "Over Confirm Everything" (0)
    uint32_t m_bDisableCastingGlows;        // "Disable Casting Glows" (0)
    uint32_t m_bLowMemSounds1;              // "Low Mem Sounds 1" (0)
    uint32_t m_bLowMemSounds2;              // "Low Mem Sounds 2" (0)
    uint32_t m_bDisableVEFVidCells;         // "Disable VEFVidCells" (0)
    uint32_t m_bDisableDisplayText;         // "Disable Display Text" (0): the message window shows nothing
    uint32_t m_bMidLevelBrighten;           // "Mid Level Brighten" (1)
    uint32_t m_bHighLevelBrighten;          // "High Level Brighten" (1)
    uint16_t m_nAreaEffectsRefreshProb;     // "Area Effects Refresh Probability" (100), 16 bits, 25..250
    uint32_t m_bEnhancedPathSearch;         // "Enhanced Path Search" or "Enhanced Path Finding" (0)
    uint32_t m_bPausingMap;                 // "Pausing Map" (0)
    uint32_t m_bExtraFeedback;              // "Extra Feedback" (0)
    uint32_t m_bFilterGames;                // "Filter Games" (1)
    uint32_t m_bAllLearnSpellInfo;          // "All Learn Spell Info" (0)
    uint32_t m_bDisableStaticsDuringCombat;       // "Disable Statics During Combat" (1)
    uint32_t m_bDisableFootStepsDuringCombat;     // "Disable Foot Steps During Combat" (1)
    uint32_t m_bDisablePlacedSoundsDuringCombat;  // "Disable Placed Sounds During Combat" (1)
    uint32_t m_bSuperAtomicSpeedFightingAction;   // "Super Atomic Speed Fighting Action" (0)
    uint32_t m_bAutomatedSpeedAdjustment;   // "Automated Speed Adjustment" (1)
    uint32_t m_nFixedOn1;                   // always 1
    uint32_t m_fixedWords[13];              // six 0, five 1, two 0; 9 and 10 the automatic sound switches
    uint32_t m_nAutomatedTranslucentShadows;  // "Automated Translucent Shadows" (50)
    uint32_t m_nAutomatedVeryLowPerformance;  // "Automated Very Low Performance" (30)
    uint32_t m_nAutomatedLowPerformance;      // "Automated Low Performance" (60)
    uint32_t m_nAutomatedDisableBrightest;    // "Automated Disable Brightest" (40)
    uint32_t m_nAutomatedLimitTransparency;   // "Automated Limit Transparency" (40)
    uint32_t m_nAutomatedDisableCastingGlows; // "Automated Diable Casting Glows" (40): the key is spelled so
    uint32_t m_nAutomatedDisableVEFVidCells;  // "Automated Disable VEFVidCells" (30)
    uint32_t m_nAutomatedMidLevelBrighten;    // "Automated Mid Level Brighten" (60)
    uint32_t m_nAutomatedHighLevelBrighten;   // "Automated High Level Brighten" (80)
    uint32_t m_nAutomatedFootSteps;           // "Automated Foot Steps" (70)
    uint32_t m_nAutomatedAttackSounds;        // "Automated Attack Sounds" (50)
    uint32_t m_nAutomated3DAnimations;        // "Automated 3D Animations" (80)
    uint32_t m_nAutomatedDisableVVCSounds;    // "Automated Disable VVC Sounds" (60)
    uint32_t m_nAutomatedFasterBlur;          // "Automated Faster Blur" (70)
    uint32_t m_nFixedOn2;                   // always 1
    uint32_t m_bFullyDisableNonVisibleDuringCombat;  // "Fully Disable Non Visible During Combat" (1)
    uint32_t m_bDisableVVCSounds;           // "Disable VVC Sounds" (0)
    uint32_t m_bFasterBlur;                 // "Faster Blur" (0)
    uint32_t m_nSmartRadius;                // "Smart Radius" (30 with "Fake Touch UI", else 0)
    uint32_t m_nScaleUI;                    // "Scale UI" of "Graphics" (1)
    uint32_t m_bPartyBattleSongOnly;        // no key: on whenever the options are read; a hostile
                                            // effect starts the battle song only around the party

    // ---- Filled by the application and the screens ----
    int32_t m_soundMusicVolume;             // "Volume Music", 0..100
    int32_t m_soundFXVolume;                // "Volume SFX", 0..100
    int32_t m_soundDialogVolume;            // "Volume Voices", 0..100
    int32_t m_soundAmbientVolume;           // "Volume Ambients", 0..100
    int32_t m_soundMovieVolume;             // "Volume Movie", 0..100
    int32_t m_nBrightnessCorrection;        // "Brightness Correction"
    int32_t m_nGammaCorrection;             // "Gamma Correction"
    int32_t m_graphicsTranslucentShadows;   // "Translucent Shadows"
    int32_t m_toolTips;                     // "Tooltips": the tooltip delay
    int32_t m_bDebugMode;                   // "Debug Mode"
    int32_t m_soundVoicesNo;                // voices switched off
    int32_t m_graphicsForceMirroringOff;    // sprite mirroring off
    int32_t m_graphicsTranslucentEffects;   // translucent effects

    // The automatic performance adjustment keeps one switch per threshold, in
    // the thresholds' order: m_nFixedOn1 is the first, m_fixedWords the other
    // thirteen. It turns footsteps, attack sounds and the slow blur off
    // through these words, whatever the player chose.
    static constexpr int kAutoFootStepsWord = 8;
    static constexpr int kAutoAttackSoundsWord = 9;
    static constexpr int kAutoFasterBlurWord = 12;
    static constexpr int kAuto3DAnimationsWord = 10;
    // The 3-D variants of explosions: the option and its automatic switch.
    bool Use3dAnimations() const { return m_bUse3dAnimations != 0 && m_fixedWords[kAuto3DAnimationsWord] != 0; }
    // Set by the performance monitor below "Automated Diable Casting Glows";
    // reading the options clears it.
    static constexpr int kAutoDisableCastingGlowsWord = 4;
    // Footsteps are heard: not switched off automatically, and "Footsteps".
    bool GetFootstepSoundsOn() const { return m_fixedWords[kAutoFootStepsWord] != 0 && m_soundFootStepsOn != 0; }
    // Attack sounds are heard: the same with "Attack Sounds".
    bool GetAttackSoundsOn() const { return m_fixedWords[kAutoAttackSoundsWord] != 0 && m_nAttackSounds != 0; }
    // No visual-effect cells drawn or stepped: "Disable VEFVidCells".
    bool VidCellsDisabled() const { return m_bDisableVEFVidCells != 0; }
    // No casting glows: "Disable Casting Glows", or switched off automatically.
    bool CastingGlowsDisabled() const
    {
        return m_bDisableCastingGlows != 0 || m_fixedWords[kAutoDisableCastingGlowsWord] != 0;
    }
};
