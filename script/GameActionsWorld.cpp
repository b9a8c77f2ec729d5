// The game's inline actions: the clock and weather, exploration, reputation
// and experience, the journal and text tokens, music and the interface,
// the master area, party locations, area bits, map notes and world-map
// links. None needs a target but 248; only 237 and 326 run across ticks.
#include "script/GameAIObject.h"

#include <algorithm>
#include <cstdio>

#include "area/GameArea.h"
#include "area/Visibility.h"
#include "area/AreaObjects.h"
#include "area/AreaWeather.h"
#include "game/TimerWorld.h"
#include "game/WorldMap.h"
#include "resource/2DArray.h"
#include "resource/TlkTable.h"
#include "screens/start/ScreenStart.h"
#include "screens/world/ScreenWorld.h"
#include "sound/SoundMixer.h"
#include "script/GameActionsLocal.h"

using namespace game_actions;

namespace {

constexpr int32_t kTicksPerHour = 4500;  // 15 x 60 x 5
constexpr uint8_t kRainKind = 1;
constexpr uint8_t kHeavyRainLevel = 8;
constexpr uint32_t kNoLightLimit = 0xFFFFFF;
constexpr uint8_t kCreatureCode = 49;
constexpr uint8_t kTypeAreaScriptRunner = 0x61;
constexpr uint16_t kAreaFlag128 = 0x80;
constexpr int kRestoreStepsDone = 15;
constexpr int kStartScreenEndPopup = 11;
constexpr uint8_t kNoDream = 255;

CTlkTable& TalkTable()
{
    return g_pOstrelMesoth->GetTlkTable();
}

}  // namespace

bool CGameAIObject::RunWorldAction(int16_t nId, int16_t& nResult)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return false;
    const CScriptAction& action = m_currentAction;
    nResult = kActionDone;
    switch (nId) {
    case 66:
        pGame->GetWorldTimer().AdvanceCurrentTime(uint32_t(WrapMul(action.GetInt1(), kTicksPerHour)));
        return true;
    case 353:
        pGame->GetWorldTimer().AddGameTime(uint32_t(WrapMul(action.GetInt1(), CTimerWorld::kTicksPerSecond)));
        return true;
    case 67:
    case 344:
        StartWeather(nId == 67 ? uint8_t(action.GetInt1()) : kRainKind, nId == 344);
        return true;
    case 64:
        if (GetArea() != nullptr)
            GetArea()->GetVisibility().UnexploreAll();
        return true;
    case 136:
        if (CScreenWorld* pWorld = g_pOstrelMesoth->GetWorldScreen())
            pWorld->SetFollowObject(uint32_t(-1));
        return true;
    case 162:
        // Whole points become int1; the tenths stay.
        pGame->ChangeReputation(int16_t(WrapMul(WrapAdd(action.GetInt1(), -pGame->GetReputation()), 10)), 0);
        return true;
    case 163:
        pGame->ChangeReputation(int16_t(WrapMul(action.GetInt1(), 10)), 0);
        return true;
    case 164:
        pGame->AddExperienceToParty(uint32_t(action.GetInt1()));
        return true;
    case 173:
        pGame->GetJournal().AddEntry(uint32_t(action.GetInt1()), uint16_t(action.GetInt2()));
        return true;
    case 235:
        pGame->GetJournal().SetEntryState(uint32_t(action.GetInt1()));
        return true;
    case 263:
        pGame->GetJournal().RemoveEntry(uint32_t(action.GetInt1()));
        return true;
    case 247:
    case 248:
    case 335:
        SetTokenAction(nId);
        return true;
    case 275:
        if (GetArea() != nullptr)
            GetArea()->SetSong(3, 3, true);
        return true;
    case 317:
        if (CSoundMixer* pMixer = g_pOstrelMesoth->GetSoundMixer())
            pMixer->StartSong(int16_t(action.GetInt1()), 3, false);
        return true;
    case 286:
    case 287:
        if (CScreenWorld* pWorld = g_pOstrelMesoth->GetWorldScreen())
            nId == 286 ? pWorld->HideInterface() : pWorld->ShowInterface();
        return true;
    case 186:
        ExportParty(*pGame);
        return true;
    case 309:
    case 325:
        ReturnToStartScreen(*pGame, nId == 325);
        return true;
    case 185:
        nResult = SetMasterAreaAction(*pGame);
        return true;
    case 236:
        pGame->SavePartyLocations(0);
        return true;
    case 237:
    case 326:
        nResult = RestorePartyLocationsAction(*pGame, nId == 237 ? 0 : 1);
        return true;
    case 321:
    case 330:
    case 331:
    case 332:
    case 333:
        ChangeAreaBits(nId);
        return true;
    case 308:
    case 328:
        ChangeMapNote(*pGame, nId == 308);
        return true;
    case 347:
        SetWorldMapLinkValue(*pGame);
        return true;
    case 230:
        // A rest asked by a script is never interrupted by the area.
        pGame->SetRestUninterruptible(1);
        pGame->RequestRest(kNoDream, 1, 0, 1, 0);
        pGame->SetRestUninterruptible(0);
        return true;
    case 343:
        pGame->StartNewGame(0, 0, -1);
        return true;
    case 264:
        if (GetArea() != nullptr)
            GetArea()->MovePilesToArea(action.GetString1(), action.GetDest());
        return true;
    case 310:
        if (action.GetString1().IsEmpty() || action.GetString2().IsEmpty()) {
            nResult = kActionFailed;
            return true;
        }
        pGame->MoveCharactersOfArea(action.GetString1(), action.GetString2(), action.GetDest(), GetId());
        return true;
    case 365:
        if (GetArea() != nullptr)
            for (const auto& pContainer : GetArea()->GetContainers())
                if (pContainer->GetContainerType() == CGameContainer::kTypeGroundPile && pContainer->GetItemCount() > 0)
                    pContainer->SetPileMark(true);
        return true;
    default:
        return false;
    }
}

void CGameAIObject::StartWeather(uint8_t nKind, bool bHeavy)
{
    CVisGame* pGame = Game();
    CScreenWorld* pWorld = g_pOstrelMesoth->GetWorldScreen();
    if (pWorld == nullptr)
        return;
    CAreaWeather& weather = pWorld->GetWeather();
    CGameArea* pMaster = pGame->GetMasterArea();
    weather.SetWeather(pMaster, pGame->GetWorldTimer().GetGameTime(), nKind);
    if (!bHeavy)
        return;
    weather.SetIntensity(kHeavyRainLevel);
    if (pMaster != nullptr)
        pMaster->GetAreaView().SetWeather(kNoLightLimit, kRainKind, kHeavyRainLevel, 0);
}

void CGameAIObject::SetTokenAction(int16_t nId)
{
    const CScriptAction& action = m_currentAction;
    if (nId == 247) {
        CTlkString text;
        TalkTable().Fetch(uint32_t(action.GetInt1()), text);
        TalkTable().SetToken(action.GetString1(), text.m_szText);
        return;
    }
    if (nId == 248) {
        if (CGameSprite* pSprite = AsSprite(GetTargetObjectOfType(kCreatureCode)))
            TalkTable().SetToken(action.GetString1(), pSprite->GetName());
        return;
    }
    // 335: the first six characters are the scope, whatever they hold.
    const CString strVariable = action.GetString1();
    const int nScope = std::min(strVariable.GetLength(), 6);
    const CGameVariable* pVariable = FindVariable(strVariable.Left(nScope), strVariable.Mid(nScope));
    char szValue[16];
    std::snprintf(szValue, sizeof(szValue), "%d", pVariable != nullptr ? pVariable->m_nValue : 0);
    TalkTable().SetToken(action.GetString2(), CString(szValue));
}

void CGameAIObject::ExportParty(CVisGame& game)
{
    // A client only reports the end of a movie; the host writes the party.
    const CNetwork& network = g_pOstrelMesoth->GetNetwork();
    if (network.IsSessionOpen() && !network.IsHost())
        return;
    for (int16_t n = 0; n < game.GetNumCharacters(); n++) {
        char szName[16];
        std::snprintf(szName, sizeof(szName), "CHAR%d", n);
        game.ExportCharacter(game.GetPartyMemberId(n), CString(szName));
    }
}

void CGameAIObject::ReturnToStartScreen(CVisGame& game, bool bEndGame)
{
    CScreenStart* pStart = g_pOstrelMesoth->GetStartScreen();
    if (pStart == nullptr)
        return;
    if (!bEndGame)
        pStart->SetSplashPending();
    if (CEngine* pActive = g_pOstrelMesoth->GetActiveEngine())
        pActive->SelectEngine(pStart);
    if (!bEndGame)
        return;
    pStart->ShowPopup(kStartScreenEndPopup);
    game.SetCampaignFlag(0);
    game.SetExpansionCampaign(0);
    game.SetThirdCampaign(0);
    game.LoadStartTable("STARTARE");
}

int16_t CGameAIObject::SetMasterAreaAction(CVisGame& game)
{
    CPoint pt;
    if (!game.GetRules().GetMasterAreaTable().FindPoint(m_currentAction.GetString1(), pt, false) || pt.x != 0)
        return kActionFailed;
    CResRef name;
    name = m_currentAction.GetString1();
    CGameArea* pArea = game.GetLoadedArea(name);
    if (pArea == nullptr)
        return kActionFailed;
    game.SetMasterArea(pArea);
    return kActionDone;
}

int16_t CGameAIObject::RestorePartyLocationsAction(CVisGame& game, int nList)
{
    CScriptAction& action = m_currentAction;
    switch (action.GetInt2()) {
    case 0:
        game.RestorePartyLocations(GetObjectType() == kTypeSprite ? GetId() : -1, nList);
        action.SetInt2(1);
        return kActionRunning;
    case 1: {
        const int16_t nSync = SynchronizePlayersAction();
        if (nSync != kActionDone)
            return nSync;
        action.SetInt2(2);
        return kActionRunning;
    }
    default:
        // The ticks in between hold the action until the count passes 15.
        action.SetInt2(WrapAdd(action.GetInt2(), 1));
        return action.GetInt2() > kRestoreStepsDone ? kActionDone : kActionRunning;
    }
}

void CGameAIObject::ChangeAreaBits(int16_t nId)
{
    CGameArea* pArea = GetArea();
    if (pArea == nullptr)
        return;
    const int32_t n = m_currentAction.GetInt1();
    const uint16_t nType = pArea->GetAreaType();
    switch (nId) {
    case 321:
        pArea->SetAreaType(n != 0 ? uint16_t(nType | kAreaFlag128) : uint16_t(nType & ~kAreaFlag128));
        break;
    case 330:
        pArea->SetAreaType(uint16_t(nType | uint16_t(n)));
        break;
    case 331:
        pArea->SetAreaType(uint16_t(nType & ~uint16_t(n)));
        break;
    case 332:
        pArea->SetHeaderFlags(pArea->GetHeaderFlags() | uint32_t(n));
        break;
    default:  // 333
        pArea->SetHeaderFlags(pArea->GetHeaderFlags() & ~uint32_t(n));
        break;
    }
}

void CGameAIObject::ChangeMapNote(CVisGame& game, bool bAdd)
{
    // An area's own script runner writes on its area; others on the one shown.
    CGameArea* pArea = GetObjectType() == kTypeAreaScriptRunner && GetArea() != nullptr ? GetArea()
                                                                                      : game.GetVisibleArea();
    if (pArea == nullptr)
        return;
    const CPoint& pt = m_currentAction.GetDest();
    if (bAdd)
        pArea->GetNotes().AddNoteText(uint32_t(m_currentAction.GetInt1()), pt.x, pt.y, true);
    else
        pArea->GetNotes().RemoveNoteText(uint32_t(m_currentAction.GetInt1()), pt.x, pt.y);
}

void CGameAIObject::SetWorldMapLinkValue(CVisGame& game)
{
    CWorldMap& map = game.GetWorldMap();
    CResRef from, to;
    from = m_currentAction.GetString1();
    to = m_currentAction.GetString2();
    uint32_t nFrom = 0, nTo = 0;
    if (!map.FindArea(0, from, nFrom) || !map.FindArea(0, to, nTo))
        return;
    const CWorldMapAreaEntry& area = map.GetArea(0, nFrom);
    const uint64_t nCount = uint64_t(area.m_nNorth) + area.m_nSouth + area.m_nWest + area.m_nEast;
    for (uint64_t n = 0; n < nCount; n++) {
        const uint64_t nLink = area.m_nFirstNorth + n;
        if (nLink >= map.GetLinkCount(0))
            break;  // a damaged map names links it does not have
        CWorldMapLinkEntry& link = map.GetLink(0, uint32_t(nLink));
        if (link.m_nArea == nTo && link.m_encounterAreas[0].GetBytes()[0] != 0)
            link.m_nEncounterChance = uint32_t(m_currentAction.GetInt1());
    }
}
