// The triggers and counters of a death, and of a death undone.

#include "effects/GameEffectClasses.h"

#include <cstdio>
#include <vector>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/SpriteEffectPass.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "script/VariableTable.h"

namespace {

constexpr uint16_t kTriggerOwnDeath = 37;     // the creature died
constexpr uint16_t kTriggerKilledOne = 74;    // a creature within hearing died
constexpr uint16_t kTriggerKilled = 75;       // the killer killed it
constexpr uint16_t kTriggerMemberDied = 136;  // a party member died
constexpr uint8_t kGeneralOfTheDead = 3;
constexpr uint32_t kStatesCountedDead = 0x800 | 0x40 | 0x80;  // dead, frozen, stone

const char* const kDeathCounter = "SPRITE_IS_DEAD";

// The area countdown of a gender byte, null for none.
const char* AreaCounterOfGender(uint8_t nGender)
{
    switch (nGender) {
    case 8: return "EXTRACOUNT";
    case 10: return "EXTRACOUNT2";
    case 11: return "EXTRACOUNT3";
    case 12: return "EXTRACOUNT4";
    case 13: return "EXTRACOUNT5";
    case 14: return "EXTRACOUNT6";
    case 15: return "EXTRACOUNT7";
    case 16: return "EXTRACOUNT8";
    case 17: return "EXTRACOUNT9";
    case 18: return "EXTRACOUNT10";
    default: return nullptr;
    }
}

void PostDeathTrigger(uint16_t nTrigger, const CObjectSpecifier& object, int32_t nInt, int32_t nFrom, int32_t nTo)
{
    PostSpriteMessage(new CMessageAddTrigger(CScriptTrigger(nTrigger, object, nInt), nFrom, nTo));
}

// One global death counter moved by the step, which comes back as the
// amount actually added: a counter driven below 0 is brought back so that
// a death leaves it at 1 and an undoing at 0; a new counter never starts
// below 0.
int32_t MoveDeathCounter(CVisGame& game, const CString& strName, int32_t nStep, int32_t nCreature)
{
    CVariableTable& globals = game.GetGlobalVariables();
    const CGameVariable* pVariable = globals.Find(strName);
    if (pVariable == nullptr) {
        const int32_t nValue = nStep >= 0 ? nStep : 0;
        CGameVariable variable;
        variable.SetName(strName);
        variable.m_nValue = nValue;
        globals.Add(variable);
        PostSpriteMessage(new CMessageSetVariable(strName, "GLOBAL", nValue, 0, nCreature, nCreature));
        return nValue;
    }
    const int32_t v = pVariable->m_nValue;
    if (v < 0)
        nStep = nStep >= 0 ? nStep - v : -v;
    PostSpriteMessage(new CMessageSetVariable(strName, "GLOBAL", nStep, 1, nCreature, nCreature));
    return nStep;
}

}  // namespace

void RecordCreatureDeath(CGameSprite& creature, int32_t nKillerId, bool bTakeBack)
{
    CVisGame* pGame = Game();
    const int32_t nId = creature.GetId();
    CObjectSpecifier deadType = creature.GetAIType();
    deadType.SetGeneral(kGeneralOfTheDead);
    const bool bCountedAlready = (creature.GetBaseStats().m_generalState & kStatesCountedDead) != 0;

    if (!bTakeBack) {
        if (nKillerId == -1) {
            PostDeathTrigger(kTriggerOwnDeath, CObjectSpecifier::EmptySpecifier(), 0, nId, nId);
        } else {
            if (!bCountedAlready)
                PostDeathTrigger(kTriggerKilled, deadType, int32_t(creature.GetBaseStats().m_xpValue), nId, nKillerId);
            PostDeathTrigger(kTriggerOwnDeath, CObjectSpecifier::EmptySpecifier(), 0, nKillerId, nId);
        }
    }

    if (!bCountedAlready && pGame != nullptr) {
        int32_t nStep = bTakeBack ? -1 : 1;
        nStep = MoveDeathCounter(*pGame, CString(kDeathCounter) + creature.GetScriptName(), nStep, nId);
        const int16_t nOrder = pGame->GetPartyOrderSlot(nId);
        if (nOrder != -1) {
            char szName[40];
            std::snprintf(szName, sizeof szName, "%sPLAYER%d", kDeathCounter, int(nOrder));
            nStep = MoveDeathCounter(*pGame, CString(szName), nStep, nId);
        }
        const char* pszCounter = AreaCounterOfGender(creature.GetAIType().GetGender());
        if (pszCounter != nullptr && creature.GetArea() != nullptr) {
            const CResRef& areaName = creature.GetArea()->GetResRef();
            CGameArea* pLoaded = pGame->GetLoadedArea(areaName);
            if (pLoaded != nullptr && pLoaded->GetVariables().Find(pszCounter) != nullptr)
                PostSpriteMessage(
                    new CMessageSetVariable(CString(pszCounter), areaName.GetResRefStr(), -nStep, 1, nId, nId));
        }
    }

    if (bTakeBack)
        return;
    if (CGameArea* pArea = creature.GetArea()) {
        std::vector<int32_t> ids;
        pArea->GetAllInRange(creature.GetPosition(), CObjectSpecifier(), creature.GetAudibleRange(),
                             creature.GetVisibleTerrainTable(), ids, false, 0);
        for (int32_t nHearer : ids)
            PostDeathTrigger(kTriggerKilledOne, deadType, 0, nId, nHearer);
    }
    if (pGame != nullptr && pGame->GetPartySlot(nId) != -1) {
        for (int32_t n = 0; n < pGame->GetNumCharacters(); n++)
            PostDeathTrigger(kTriggerMemberDied, creature.GetAIType(), 0, nId, pGame->GetPartyMemberId(n));
    }
}
