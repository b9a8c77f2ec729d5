#pragma once

// The player's settings that the game keeps in its own record. The
// application fills these fields from the program options after the
// devices are open and writes them back at quit; the game applies them.

#include <cstdint>

struct CGameOptions {
    int32_t m_soundMusicVolume = 0;           // "Volume Music", 0..100
    int32_t m_soundFXVolume = 0;              // "Volume SFX", 0..100
    int32_t m_soundDialogVolume = 0;          // "Volume Voices", 0..100
    int32_t m_soundAmbientVolume = 0;         // "Volume Ambients", 0..100
    int32_t m_soundMovieVolume = 0;           // "Volume Movie", 0..100
    int32_t m_nBrightnessCorrection = 0;      // "Brightness Correction"
    int32_t m_nGammaCorrection = 0;           // "Gamma Correction"
    int32_t m_graphicsTranslucentShadows = 0; // "Translucent Shadows"
    int32_t m_toolTips = 0;                   // "Tooltips": the tooltip delay
    int32_t m_bEnvironmentalAudio = 0;        // "Environmental Audio"
    int32_t m_bDebugMode = 0;                 // "Debug Mode"
    int32_t m_bDisableDisplayText = 0;        // "Disable Display Text": the message window shows nothing
};
