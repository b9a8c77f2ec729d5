#pragma once

// Effects tried on creatures built from records: the effect made from a
// short record, the statistics rebuilt through the creature's own effect
// pass, and a running game with a code-built, fully seen area for the
// creatures to stand in.

#include <cstdint>
#include <vector>

#include "effects/GameEffect.h"
#include "game/game_fixture.h"

class CGameArea;
class CGameSparkle;
class CGameSprite;

namespace effect_fixture {

// The record for the opcode, timing and parameters; the rest as
// InitItemEffect leaves it.
CItemEffectRecord EffectRecord(uint16_t nOpcode, uint16_t nTiming, uint32_t nParam1, uint32_t nParam2,
                               uint32_t nDuration = 0);
// The effect the factory makes of it, with no points and no ids; the
// caller owns it.
CGameEffect* MakeEffect(const CItemEffectRecord& record);
CGameEffect* MakeEffect(uint16_t nOpcode, uint16_t nTiming, uint32_t nParam1, uint32_t nParam2,
                        uint32_t nDuration = 0);

// The sparkles standing in the 640 x 480 view of the area, its lists
// brought up to date first.
std::vector<CGameSparkle*> SparklesIn(CGameArea& area);
// The creatures standing in the 640 x 480 view of the area whose script
// name is the one given, in list order.
std::vector<CGameSprite*> CreaturesNamed(CGameArea& area, const char* pszScriptName);

// A started game with one seen area; the creatures entered stand in it.
class CreatureAreaTest : public VisGameTest {
protected:
    void SetUp() override;

    // Starts the game with what the test has written so far, seeds the
    // rolls and builds the 640 x 480 area; the world clock is set to nTime,
    // and runs when bRunning.
    void StartInArea(const char* pszArea, uint32_t nSeed, uint32_t nTime, bool bRunning);
    // The creature of the record bytes, in the area at the point, settled,
    // with the messages of its arrival handled.
    CGameSprite* EnterRecord(const std::vector<uint8_t>& bytes, const char* pszResRef, CPoint pt = CPoint(200, 200));

    // The statistics built anew by the creature's effect pass.
    static void Rebuild(CGameSprite* p);
    // Built twice, so that the finished statistics are the record's.
    static void Settle(CGameSprite* p);
    // Handed to the timed list and taken up by one build.
    static void Apply(CGameSprite* p, CGameEffect* pEffect);

    static uint32_t State(CGameSprite* p);
    static int16_t HitPoints(CGameSprite* p);

    CGameArea* m_pArea = nullptr;
};

}  // namespace effect_fixture
