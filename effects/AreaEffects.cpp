// Effects that reach past the creature to its area, the view and the game:
// map notes and the map view, a shaking view, game and local variables,
// the start of a cutscene and the weather. The creature mostly gives the
// area and the position.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/OstrelMesoth.h"
#include "area/AreaWeather.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/SpriteEffectPass.h"
#include "effects/GameEffectClasses.h"
#include "area/AreaObjects.h"
#include "game/GameMode.h"
#include "game/GameRules.h"
#include "game/ObjectTable.h"
#include "game/RuleCells.h"
#include "game/TimerWorld.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "screens/world/ScreenWorld.h"
#include "script/Script.h"
#include "script/VariableTable.h"

namespace {

constexpr uint8_t kShakeForced = 1;
constexpr uint32_t kShakeUpward = 1;
constexpr uint16_t kActionCutscene = 120;
const char* const kCutsceneScript = "cut250a";
constexpr uint16_t kOutdoorArea = 0x1;
constexpr uint32_t kTrackingLine = 67807;
constexpr uint32_t kLineColour = 0xBED7D7;
constexpr int kStatUntrackable = 195;

// The effect's end time less now, in 64 bits.
int64_t RemainingTicks(const CGameEffect& effect)
{
    CVisGame* pGame = Game();
    const int64_t nNow = pGame != nullptr ? int64_t(pGame->GetWorldTimer().GetGameTime()) : 0;
    return int64_t(effect.GetDuration()) - nNow;
}

// The same within 32 bits, as the messages and counters take it.
int32_t RemainingTicks32(const CGameEffect& effect)
{
    return int32_t(std::clamp<int64_t>(RemainingTicks(effect), INT32_MIN, INT32_MAX));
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

int32_t CGameEffect239::ApplyEffect(CGameSprite& target)
{
    if (CGameArea* pArea = target.GetArea()) {
        pArea->OpenMapForPick(target, RemainingTicks32(*this), GetParam2() != 0);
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

namespace {

template <class T>
T* Resolved(int32_t nId, uint8_t nType)
{
    CGameObject* pObject = nullptr;
    if (CObjectTable::GetObject(nId, pObject) != 0 || pObject == nullptr || pObject->GetObjectType() != nType)
        return nullptr;
    return static_cast<T*>(pObject);
}

// The tracking line of the area's "TRACKING" row: a word set into the
// standard line, or with "O_" a line of its own; -1 or no number shows none.
void ReportTracks(CGameSprite& target, const CGameArea& area)
{
    CVisGame* pGame = Game();
    const C2DArray* pTable = pGame != nullptr ? pGame->GetRules().FindTable("TRACKING") : nullptr;
    if (pTable == nullptr)
        return;
    const CString strCell = pTable->GetAt(CString("STRREF"), area.GetResRef().GetResRefStr());
    const char* pszCell = static_cast<const char*>(strCell);
    const bool bOwnLine = strncmp(pszCell, "O_", 2) == 0;
    if (bOwnLine)
        pszCell += 2;
    int32_t nStrref = -1;
    if (!C2DArray::ReadPlainNumber(pszCell, nStrref) || nStrref == -1)
        return;
    const int32_t nId = target.GetId();
    if (bOwnLine) {
        PostSpriteMessage(new CMessageDisplayText(int32_t(target.GetNameStrRef()), nStrref, target.GetNameColor(),
                                                  kLineColour, -1, nId, nId));
        return;
    }
    rule_cells::SetToken("CREATURE", rule_cells::FetchText(nStrref));
    PostSpriteMessage(new CMessageDisplayTextStrings(target.GetName(), rule_cells::FetchText(int32_t(kTrackingLine)),
                                                     target.GetNameColor(), kLineColour, -1, nId, nId));
}

}  // namespace

int32_t CGameEffect307::ApplyEffect(CGameSprite& target)
{
    SetDone(true);
    CGameArea* pArea = target.GetArea();
    if (pArea == nullptr)
        return 1;
    const int32_t nTicks = RemainingTicks32(*this);
    const int16_t nRange = int16_t(GetParam1());
    const CObjectSpecifier& anyone = CObjectSpecifier::AnySideSpecifier();
    std::vector<int32_t> ids;
    if (target.GetListPosition() != nullptr)
        pArea->GetAllInRangeFromNode(target.GetListPosition(), target.GetPosition(), anyone, nRange,
                                     target.GetTerrainTable(), ids, false, 0);
    else
        pArea->GetAllInRange(target.GetPosition(), anyone, nRange, target.GetTerrainTable(), ids, false, 0);
    for (int32_t nId : ids)
        if (auto* pCreature = Resolved<CGameSprite>(nId, CGameObject::kTypeSprite))
            if (pCreature->GetDerivedStats().GetStat(kStatUntrackable) == 0)
                pCreature->SetTrackedTime(nTicks);
    ids.clear();
    pArea->GetAllInRangeBack(target.GetPosition(), anyone, nRange, target.GetTerrainTable(), ids, true);
    for (int32_t nId : ids)
        if (auto* pSpawn = Resolved<CGameSpawnPoint>(nId, CGameObject::kTypeSpawnPoint))
            pSpawn->m_nTrackedTime = nTicks;
    ReportTracks(target, *pArea);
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
