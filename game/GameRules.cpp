#include "game/GameRules.h"

uint8_t CGameRules::GetSoundEnvironment(const char* pszName, int32_t* pEnvironment, float* pVolume, float* pDecay,
                                        float* pDamping, int32_t* pFlags)
{
    // The tables SndResRf and SndEnvrn are not loaded: no environment is
    // known and the outputs stay as they are.
    (void)pszName, (void)pEnvironment, (void)pVolume, (void)pDecay, (void)pDamping, (void)pFlags;
    return 0;
}
