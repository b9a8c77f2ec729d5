#pragma once

// Wyverns and the carrion crawler (0xA000): three files as 0x9000
// (CreatureAnimation9000.h), sixteen cycles per group, one per facing.
// Facings 10 to 15 come from the east files, or while "Sprite Mirror" is on
// from the west file mirrored: 16 - f for the walk group of "G1" (the only
// group drawn symmetrically), 17 - f (mod 16) for every other.

#include "animation/CreatureAnimation9000.h"

class CCreatureAnimationA000 : public CThreeFileAnimation {
public:
    CCreatureAnimationA000(uint16_t nAnimationId, const uint8_t* pColorRangeValues, int16_t nFacing);
    ~CCreatureAnimationA000() override;

    void SetOrientation(int16_t nFacing) override;
    uint32_t GetPathSmooth() override;
    const char* GetSndAmbient(char* pszOut8) override;
    const char* GetSndWalk(char* pszOut8, int16_t nTerrain) override;

protected:
    CStep StepOf(int16_t nSequence) const override;
};
