// Arbitrary bytes as one 264-byte stored effect record (cut or padded with
// zeros), made into an effect and applied to a creature of the fixture area:
// the effect and its copy go to the creature's two lists, a few effect
// passes and message rounds run over a moving clock, then every effect of
// the opcode is removed and the lists are passed again. No pass may fault,
// hang or overflow, whatever the record's parameters.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "effects/GameEffect.h"
#include "effects/GameEffectList.h"
#include "fuzz/fuzz_game.h"
#include "game/ClassParts.h"
#include "game/TimerWorld.h"

namespace {

constexpr int kPasses = 4;
constexpr uint32_t kTicksPerPass = 16;

void Pass(CGameSprite& creature, COstrelMesoth& app, CVisGame& game)
{
    CTimerWorld& timer = game.GetWorldTimer();
    timer.SetGameTime(timer.GetGameTime() + kTicksPerPass);
    creature.SetEvaluateEffects(true);
    creature.ProcessEffectList();
    app.GetObjectMessageHandler().Update();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    uint8_t body[sizeof(CEffectRecord)] = {};
    std::memcpy(body, pData, nSize < sizeof body ? nSize : sizeof body);
    std::unique_ptr<CGameEffect> pEffect(CGameEffect::DecodeEffectFromBytes(body));
    if (pEffect == nullptr)
        return 0;
    std::unique_ptr<CGameEffect> pCopy(pEffect->Copy());
    if (pCopy == nullptr || std::memcmp(&pCopy->GetRecord(), &pEffect->GetRecord(), sizeof(CEffectRecord)) != 0)
        fuzz_game::Fail("the copy differs from its effect");

    CGameArea& area = fuzz_game::ResetGame(-1);
    const int32_t nId = fuzz_game::Targets(area)[0];
    CGameSprite* pCreature = class_parts::FindCreature(nId);
    if (pCreature == nullptr)
        fuzz_game::Fail("the fixture area's creature");
    COstrelMesoth& app = fuzz_game::App();
    CVisGame& game = *app.GetObjectGame();
    const uint16_t nOpcode = pEffect->GetOpcode();
    pCreature->GetTimedEffectList().AddEffect(pEffect.release());
    pCreature->GetEquippedEffectList().AddEffect(pCopy.release());
    for (int n = 0; n < kPasses; n++)
        Pass(*pCreature, app, game);
    // The creature may have left the area or the game: look it up again.
    pCreature = class_parts::FindCreature(nId);
    if (pCreature == nullptr)
        return 0;
    CGameEffectList& timed = pCreature->GetTimedEffectList();
    CGameEffectList& equipped = pCreature->GetEquippedEffectList();
    timed.RemoveEffects(*pCreature, nOpcode, nullptr);
    equipped.RemoveFirstEffect(*pCreature, nOpcode, nullptr);
    bool bRemoved = false;
    equipped.RemoveEffectsBySchool(*pCreature, body[0x44], nullptr, 0xFFFFFFFF, bRemoved);
    Pass(*pCreature, app, game);
    return 0;
}
