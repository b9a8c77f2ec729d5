// Bodies that act on the game as a whole: chapters and text screens,
// movies, fades, world-map flags, the area's song, and the steps that keep
// the players of a session together. In a session a client only asks, the
// host acts and tells everyone; a single player acts alone.
#include "script/GameAIObject.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "area/GameArea.h"
#include "area/SelectionGroup.h"
#include "game/GameServices.h"
#include "game/WorldMap.h"
#include "messages/GameMessages.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/Network.h"
#include "resource/2DArray.h"
#include "resource/Res.h"
#include "screens/ScreenChapter.h"
#include "screens/world/ScreenWorld.h"
#include "script/GameActionsLocal.h"

using namespace game_actions;

namespace {

constexpr int32_t kMovieResType = 1023;
constexpr uint8_t kSyncArgument = 53;
constexpr int16_t kSessionFormation = 6;
constexpr int16_t kFadeOut = 202;
constexpr int16_t kRevealArea = 170;

enum class EMachine { kSingle, kHost, kClient, kNeither };

EMachine Machine()
{
    const CNetwork& network = g_pOstrelMesoth->GetNetwork();
    if (!network.IsSessionOpen())
        return EMachine::kSingle;
    return network.IsHost() ? EMachine::kHost : EMachine::kClient;
}

CMultiplayerMessages& Packets()
{
    return g_pOstrelMesoth->GetMultiplayerMessages();
}

}  // namespace

bool CGameAIObject::RunFlowAction(int16_t nId, int16_t& nResult)
{
    switch (nId) {
    case 161:
        nResult = StartChapterAction();
        return true;
    case 199:
        nResult = ShowTextScreenAction();
        return true;
    case 167:
        nResult = PlayMovieAction();
        return true;
    case 202:
    case 203:
        nResult = nId == kFadeOut ? FadeOutAction() : FadeInAction();
        return true;
    case 170:
    case 251:
        nResult = SetWorldMapAreaFlags();
        return true;
    case 187:
        nResult = SetAreaSongAction();
        return true;
    case 183:
        nResult = SynchronizePlayersAction();
        return true;
    case 189:
        nResult = SendPartyAreaTransitionAction();
        return true;
    case 351:
        nResult = SendPartyEntryTransitionAction();
        return true;
    default:
        return false;
    }
}

int16_t CGameAIObject::StartChapterAction()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return kActionDone;
    const CString strText = m_currentAction.GetString1();
    const int32_t nChapter = WrapAdd(pGame->GetCurrentChapter(), 1);
    const EMachine machine = Machine();
    if (machine == EMachine::kClient) {
        Packets().SendChapterRequest(nChapter, strText);
        return kActionDone;
    }
    // A new chapter starts the chapter counters of every character again.
    for (POSITION pos = pGame->GetGlobalCreatures().GetHeadPosition(); pos != nullptr;)
        if (CGameSprite* pSprite = ResolveSprite(int32_t(pGame->GetGlobalCreatures().GetNext(pos))))
            ResetChapterCounters(*pSprite);
    for (int16_t n = 0; n < pGame->GetNumCharacters(); n++)
        if (CGameSprite* pSprite = ResolveSprite(pGame->GetPartyMemberId(n)))
            ResetChapterCounters(*pSprite);
    pGame->SetChapter(nChapter);  // a missing "CHAPTER" stays missing
    CScreenChapter* pChapter = g_pOstrelMesoth->GetChapterScreen();
    if (pChapter == nullptr)
        return kActionDone;
    if (machine == EMachine::kHost) {
        CResRef text;
        text = strText;
        pChapter->StartChapter(nChapter, text);
    } else if (!strText.IsEmpty()) {
        pChapter->SetChapterText(strText);
        ShowChapterScreen();
    }
    return kActionDone;
}

void CGameAIObject::ResetChapterCounters(CGameSprite& sprite)
{
    // The two words the game file keeps at 0xF8 and 0xFC of the entry.
    sprite.GetCharacterStats().m_words[5] = 0;
    sprite.GetCharacterStats().m_words[6] = 0;
}

void CGameAIObject::ShowChapterScreen()
{
    CEngine* pActive = g_pOstrelMesoth->GetActiveEngine();
    if (pActive != nullptr && g_pOstrelMesoth->GetChapterScreen() != nullptr)
        pActive->SelectEngine(g_pOstrelMesoth->GetChapterScreen());
}

int16_t CGameAIObject::ShowTextScreenAction()
{
    const CString strText = m_currentAction.GetString1();
    CScreenChapter* pChapter = g_pOstrelMesoth->GetChapterScreen();
    switch (Machine()) {
    case EMachine::kClient:
        Packets().SendTextScreenRequest(strText);
        break;
    case EMachine::kHost:
        if (pChapter != nullptr) {
            CResRef text;
            text = strText;
            pChapter->StartTextScreen(text);
        }
        break;
    default:
        if (pChapter != nullptr && !strText.IsEmpty()) {
            pChapter->PlayCredits(strText);
            ShowChapterScreen();
        }
        break;
    }
    return kActionDone;
}

int16_t CGameAIObject::PlayMovieAction()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return kActionFailed;
    const CString strMovie = m_currentAction.GetString1();
    // The name is bound as a query parameter by the resource index.
    if (!ResourceExists(static_cast<const char*>(strMovie), kMovieResType)) {
        const C2DArray& table = pGame->GetRules().GetMovieSoundTable();
        if (table.GetAt(CString("OVERRIDE"), Upper(strMovie)) == table.GetDefault())
            return kActionFailed;
    }
    if (CScreenWorld* pWorld = g_pOstrelMesoth->GetWorldScreen())
        pWorld->PlayNamedMovie(CResRef() = strMovie, 0, 1);
    return kActionDone;
}

int16_t CGameAIObject::FadeOutAction()
{
    const CScriptAction& action = m_currentAction;
    PostObjectMessage(new CMessageFadeScreen(1, uint8_t(action.GetDest().x), uint8_t(action.GetDest().y),
                                uint8_t(action.GetInt1()), GetId(), GetId()));
    return kActionDone;
}

int16_t CGameAIObject::FadeInAction()
{
    const CScriptAction& action = m_currentAction;
    PostObjectMessage(new CMessageFadeScreen(0, uint8_t(action.GetDest().x), uint8_t(action.GetDest().y),
                                uint8_t(action.GetInt1()), GetId(), GetId()));
    return kActionDone;
}

int16_t CGameAIObject::SetWorldMapAreaFlags()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return kActionDone;
    const bool bReveal = m_currentAction.GetActionId() == kRevealArea;
    CResRef area;
    area = m_currentAction.GetString1();
    pGame->GetWorldMap().SetAreaFlags(0, area, bReveal);
    pGame->FeedbackEvent(CVisGame::kFeedbackWorldMap, 0);
    Packets().SendRevealArea(m_currentAction.GetString1(), bReveal);
    return kActionDone;
}

int16_t CGameAIObject::SetAreaSongAction()
{
    if (GetArea() == nullptr)
        return kActionFailed;
    GetArea()->SetSong(m_currentAction.GetInt1(), m_currentAction.GetInt2(), true);
    return kActionDone;
}

int16_t CGameAIObject::SynchronizePlayersAction()
{
    CMultiplayerMessages& packets = Packets();
    uint8_t nAnswered = 0;
    switch (Machine()) {
    case EMachine::kSingle:
        return kActionDone;
    case EMachine::kHost:
        if (packets.SyncByte(CMultiplayerMessages::kHostSent) == 0) {
            packets.SyncByte(CMultiplayerMessages::kClientSent) = 0;
            packets.SyncByte(CMultiplayerMessages::kClientAnswered) = 0;
            packets.SyncByte(CMultiplayerMessages::kHostAnswered) = 0;
            packets.SyncByte(CMultiplayerMessages::kHostSent) = 1;
            packets.SendSyncRequest(kSyncArgument);
        }
        nAnswered = packets.SyncByte(CMultiplayerMessages::kHostAnswered);
        break;
    case EMachine::kClient:
        if (packets.SyncByte(CMultiplayerMessages::kClientSent) == 0) {
            packets.SyncByte(CMultiplayerMessages::kClientSent) = 1;
            packets.SyncByte(CMultiplayerMessages::kClientAnswered) = 0;
            packets.SendStateSRequest();
        }
        nAnswered = packets.SyncByte(CMultiplayerMessages::kClientAnswered);
        break;
    default:
        return kActionFailed;
    }
    if (nAnswered == 0)
        return kActionRunning;
    for (auto n : {CMultiplayerMessages::kHostSent, CMultiplayerMessages::kHostAnswered,
                   CMultiplayerMessages::kClientSent, CMultiplayerMessages::kClientAnswered})
        packets.SyncByte(n) = 0;
    return kActionDone;
}

int16_t CGameAIObject::SendPartyAreaTransitionAction()
{
    const CScriptAction& action = m_currentAction;
    if (Machine() != EMachine::kSingle)
        Packets().SendAreaTransitionParty(action.GetDest().x, action.GetDest().y, int16_t(action.GetInt1()),
                                          action.GetString1(), action.GetString2());
    return kActionDone;
}

int32_t CGameAIObject::GetEntryAngle(int32_t nFacing)
{
    // Sixteen facings; 0 faces the angle 180.
    return int32_t((int64_t(nFacing) + 8) * 360 / 16 % 360);
}

int16_t CGameAIObject::SendPartyEntryTransitionAction()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr || Machine() == EMachine::kSingle)
        return kActionDone;
    const CScriptAction& action = m_currentAction;
    // The cell reads "x.y".
    const CString strCell = pGame->GetRules().GetEntriesTable().GetAt(action.GetString2(), action.GetString1());
    const char* pszCell = strCell;
    const char* pszDot = std::strchr(pszCell, '.');
    const int32_t x = std::atoi(pszCell);
    const int32_t y = pszDot != nullptr ? std::atoi(pszDot + 1) : 0;
    std::vector<CPoint> offsets;
    pGame->GetSelectionGroup().GetFormationOffsets(kSessionFormation, GetEntryAngle(action.GetInt1()), 1, offsets);
    const int16_t nSlot = pGame->GetPartySlot(GetId());
    const size_t nIndex = nSlot >= 0 ? size_t(nSlot) : 0;
    const CPoint offset = nIndex < offsets.size() ? offsets[nIndex] : CPoint(0, 0);
    Packets().SendAreaTransitionParty(x + offset.x / 1000, y + offset.y / 1000, int16_t(action.GetInt1()),
                                      action.GetString1(), CString());
    return kActionDone;
}
