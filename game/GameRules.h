#pragma once

// The game's rule tables. Only the sound environments are asked for so far.

#include <cstdint>

class CGameRules {
public:
    // The reverb parameters of a named sound environment from the tables
    // SndResRf and SndEnvrn: non-zero when the name is known, and then the
    // five values are written. Without those tables no name is known.
    uint8_t GetSoundEnvironment(const char* pszName, int32_t* pEnvironment, float* pVolume,
                                float* pDecay, float* pDamping, int32_t* pFlags);
};
