// Effects that reach past the creature to its area, the view and the game:
// map notes, a shaking view, game and local variables, the start of a
// cutscene and the weather. The creature mostly gives the area and the
// position.

#include <cstdint>
#include <cstring>

#include "app/OstrelMesoth.h"
#include "area/AreaWeather.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/SpriteEffectPass.h"
#include "effects/GameEffectClasses.h"
#include "game/GameMode.h"
#include "game/TimerWorld.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "screens/ScreenWorld.h"
#include "script/Script.h"
#include "script/VariableTable.h"

namespace {

constexpr uint8_t kShakeForced = 1;
constexpr uint32_t kShakeUpward = 1;
constexpr uint16_t kActionCutscene = 120;
const char* const kCutsceneScript = "cut250a";
constexpr uint16_t kOutdoorArea = 0x1;

// The effect's end time less now, in 64 bits.
int64_t RemainingTicks(const CGameEffect& effect)
{
    CVisGame* pGame = Game();
    const int64_t nNow = pGame != nullptr ? int64_t(pGame->GetWorldTimer().GetGameTime()) : 0;
    return int64_t(effect.GetDuration()) - nNow;
}

bool PartyIsLost()
{
    const int32_t nMode = CurrentGameMode();
    return nMode == CGameMode::kModeGameOver || nMode == CGameMode::kModeHidden;
}

// The three resource names joined, each up to its eight characters.
CString JoinedName(const CEffectRecord& r)
{
    char szName[25] = {};
    size_t n = 0;
    for (const char* pName : {r.m_resRef, r.m_resRef2, r.m_resRef3})
        for (size_t i = 0; i < 8 && pName[i] != '\0'; i++)
            szName[n++] = pName[i];
    return CString(szName);
}

// Sets the variable of the scope, adding it first when the table lacks it,
// and tells every machine.
void SetVariable(CVariableTable& table, const char* pszScope, const CGameEffect& effect, CGameSprite& target)
{
    const CString strName = JoinedName(effect.GetRecord());
    uint8_t nOperation = uint8_t(effect.GetParam2());
    if (table.Find(static_cast<const char*>(strName)) == nullptr) {
        CGameVariable variable;
        strncpy(variable.m_szName, static_cast<const char*>(strName), sizeof variable.m_szName - 1);
        variable.m_nValue = int32_t(effect.GetParam1());
        table.Add(variable);
        nOperation = 0;
    }
    PostSpriteMessage(new CMessageSetVariable(strName, pszScope, int32_t(effect.GetParam1()), nOperation,
                                              target.GetId(), target.GetId()));
}

}  // namespace

int32_t CGameEffect253::ApplyEffect(CGameSprite& target)
{
    if (CGameArea* pArea = target.GetArea()) {
        const CPoint pt = GetTargetPoint();
        pArea->GetNotes().AddNoteText(GetParam1(), pt.x, pt.y, true);
        SetDone(true);
    }
    return 1;
}

int32_t CGameEffect254::ApplyEffect(CGameSprite& target)
{
    if (CGameArea* pArea = target.GetArea()) {
        const CPoint pt = GetTargetPoint();
        pArea->GetNotes().RemoveNoteText(GetParam1(), pt.x, pt.y);
        SetDone(true);
    }
    return 1;
}

int32_t CGameEffect265::ApplyEffect(CGameSprite& target)
{
    SetDone(true);
    if (CVisGame* pGame = Game())
        SetVariable(pGame->GetGlobalVariables(), "GLOBAL", *this, target);
    return 1;
}

int32_t CGameEffect309::ApplyEffect(CGameSprite& target)
{
    SetDone(true);
    SetVariable(target.GetLocalVariables(), "LOCALS", *this, target);
    return 1;
}

int32_t CGameEffect269::ApplyEffect(CGameSprite& target)
{
    SetDone(true);
    const uint8_t nX = uint8_t(GetParam1());
    const uint8_t nY = GetParam2() == kShakeUpward ? uint8_t(0u - GetParam1()) : nX;
    PostSpriteMessage(new CMessageScreenShake(uint16_t(RemainingTicks(*this)), nX, nY, kShakeForced, target.GetId(),
                                              target.GetId()));
    return 1;
}

int32_t CGameEffect298::ApplyEffect(CGameSprite& target)
{
    SetDone(true);
    CVisGame* pGame = Game();
    if (pGame == nullptr || PartyIsLost())
        return 1;
    pGame->SavePartyLocations(1);
    PostSpriteMessage(new CMessageSetCutsceneMode(1, target.GetId(), target.GetId()));
    const int32_t nProtagonist = pGame->GetProtagonistId();
    CScriptAction action(kActionCutscene, CPoint(-1, -1), 0, 0);
    action.SetString1(kCutsceneScript);
    action.SetFlags(action.GetFlags() | 0x1);
    PostSpriteMessage(new CMessageInsertAction(action, nProtagonist, nProtagonist));
    return 1;
}

int32_t CGameEffect273::ApplyEffect(CGameSprite& target)
{
    SetDone(true);
    if (CGameArea* pArea = target.GetArea())
        PostSpriteMessage(new CMessageClearAreaProjectiles(pArea->GetResRef().GetResRefStr(), GetResRef()));
    return 1;
}

int32_t CGameEffect320::ApplyEffect(CGameSprite& target)
{
    (void)target;
    CVisGame* pGame = Game();
    CGameArea* pArea = pGame != nullptr ? pGame->GetCurrentArea() : nullptr;
    if (pArea == nullptr || (pArea->GetAreaType() & kOutdoorArea) == 0 || g_pOstrelMesoth == nullptr)
        return 1;
    if (CScreenWorld* pWorld = g_pOstrelMesoth->GetWorldScreen())
        pWorld->GetWeather().SetWeather(pArea, pGame->GetWorldTimer().GetGameTime(), uint8_t(GetParam1()));
    return 1;
}
