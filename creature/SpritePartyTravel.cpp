// The party's journeys: over the world map from the area's edge (action 91)
// and through a travel region into its destination (action 93). Both set
// out only with the party gathered at the point of departure.
#include <cstdint>
#include <vector>

#include "app/OstrelMesoth.h"
#include "area/AreaObjects.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/PartyArrival.h"
#include "creature/SpriteEffectPass.h"
#include "game/AreaTransition.h"
#include "game/GameMode.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/Network.h"
#include "multiplayer/PacketAccess.h"
#include "screens/world/ScreenWorld.h"
#include "screens/worldmap/ScreenWorldMap.h"
#include "script/GameActionsLocal.h"

using game_actions::ResolveSprite;

namespace {

using packet_access::SessionOpen;

constexpr int16_t kGathered = 1;                  // the check passed: the action goes on
constexpr int32_t kReach = 256 * 256;             // the travel point's reach
constexpr int32_t kWorldMapNear = 192 * 192;      // someone this near the point for the world map
constexpr int32_t kRegionNear = 64 * 64;          // someone this near a travel region
constexpr uint32_t kRegionClosed = 0x100;
constexpr uint32_t kRegionWholeParty = 0x4;
constexpr uint32_t kBusyText = 62158;
constexpr uint32_t kBlockedText = 32086;
constexpr uint32_t kAloneText = 7488;
constexpr int32_t kJourneyTotal = 6000000;
constexpr int32_t kSaveTotal = 3000000;
constexpr int kExpansionAutoSaveSlot = 3;
constexpr int32_t kTravelPermission = 1;
constexpr uint32_t kSpeechColor = 0xBED7D7;  // the colour of spoken lines

// Distances with y counted four thirds, squared; in 64 bits, as a point a
// peer or a script names may lie anywhere.
int64_t TravelDistance(const CPoint& a, const CPoint& b)
{
    const int64_t dx = int64_t(a.x) - b.x, dy = int64_t(a.y) - b.y;
    // Held so that 16 dy^2 stays below 2^63: a point that far (past any
    // area's 16-bit extent) is out of reach anyway.
    constexpr int64_t kFar = int64_t(1) << 29;
    if (dx > kFar || dx < -kFar || dy > kFar || dy < -kFar)
        return INT64_MAX;
    return dx * dx + (16 * dy * dy) / 9;
}

void ShowText(const CString& strText)
{
    if (CScreenWorld* pWorld = g_pOstrelMesoth->GetWorldScreen())
        pWorld->DisplayText(CString(), strText, -1, 0);
}

void ShowLine(uint32_t nStrref)
{
    CString strText;
    g_pOstrelMesoth->FetchString(strText, nStrref);
    ShowText(strText);
}

// The party's answer to a journey it cannot make together.
void RefuseTravel(CVisGame& game)
{
    CSound& sound = game.GetTravelRefusalSound();
    if (sound.IsSoundPlaying(false) == 0) {
        sound.SetChannel(0, nullptr);
        sound.Play(false);
    }
    ShowText(game.GetTravelRefusalText());
}

// Whether the player of the member is busy: in a conversation, or one that
// holds the game.
bool IsPlayerBusy(const CVisGame& game, const CGameSprite& member)
{
    int32_t nMode = CurrentGameMode();
    if (SessionOpen())
        nMode = game.GetPlayerMode(g_pMesoth->GetNetwork().FindPlayerSlot(member.GetControllingPlayer(), false));
    return nMode == CGameMode::kModeDialog || nMode == CGameMode::kModeDialogPaused;
}

}  // namespace

int16_t CGameSprite::CheckPartyGathered(const CPoint& pt, int32_t nNear, const CGameTrigger* pRegion, bool bWholeParty)
{
    CVisGame* pGame = Game();
    const int32_t nId = GetId();
    if (pGame == nullptr || !(IsInParty(nId) || pGame->IsInCreatureList2(nId)) || !IsControllable(0) ||
        TravelDistance(GetPosition(), pt) > kReach)
        return kActionDone;
    // Through a region that does not take the whole party, those left
    // behind neither hold it up nor hear about it.
    const bool bLoud = pRegion == nullptr || bWholeParty;
    const bool bSession = SessionOpen();
    if (bSession && bLoud &&
        !pGame->GetMultiplayerSettings().GetPermission(g_pMesoth->GetNetwork().GetLocalPlayerSlot(),
                                                       kTravelPermission)) {
        RefuseTravel(*pGame);
        return kActionDone;
    }
    bool bNear = TravelDistance(GetPosition(), pt) <= nNear;
    // A living member must be with the party; any member that comes this
    // far may make it gathered.
    auto gathered = [&](const CGameSprite& member) -> int16_t {
        if (!member.IsAlive())
            return kGathered;
        const bool bHere = member.GetArea() == GetArea();
        if (!(member.IsControllable(0) || !member.IsLocallyControlled()) || !bHere ||
            TravelDistance(member.GetPosition(), pt) > kReach) {
            const bool bQuiet = member.IsSelected() && member.IsControllable(0) && bHere;
            if (!bQuiet && bLoud)
                RefuseTravel(*pGame);
            return kActionFailed;
        }
        if (TravelDistance(member.GetPosition(), pt) <= nNear)
            bNear = true;
        return kGathered;
    };
    auto travels = [&](const CGameSprite& member) {
        return pRegion == nullptr || bWholeParty || member.GetTravelRegionId() == pRegion->GetId();
    };
    for (int i = 0; i < CVisGame::kMaxPartySize; i++) {
        const int32_t nMember = pGame->GetCharacterId(i);
        if (nMember == -1 || nMember == nId)
            continue;
        const CGameSprite* pMember = ResolveSprite(nMember);
        if (pMember == nullptr) {
            if (pRegion == nullptr || bWholeParty)
                return kActionFailed;
            continue;  // not known to be going
        }
        if (!travels(*pMember))
            continue;
        if (IsPlayerBusy(*pGame, *pMember)) {
            ShowLine(kBusyText);
            return kActionFailed;
        }
        if (pMember->IsTravelBlocked()) {
            ShowLine(kBlockedText);
            return kActionFailed;
        }
        if (gathered(*pMember) != kGathered)
            return kActionFailed;
    }
    for (POSITION pos = pGame->GetCreatureList2().GetHeadPosition(); pos != nullptr;) {
        const int32_t nFamiliar = int32_t(pGame->GetCreatureList2().GetNext(pos));
        if (nFamiliar == nId)
            continue;
        const CGameSprite* pFamiliar = ResolveSprite(nFamiliar);
        if (pFamiliar == nullptr)
            return kActionFailed;
        if (pFamiliar->GetArea() == nullptr || !travels(*pFamiliar))
            continue;
        if (gathered(*pFamiliar) != kGathered)
            return kActionFailed;
    }
    if (!bNear) {
        if (bLoud)
            RefuseTravel(*pGame);
        return kActionFailed;
    }
    return kGathered;
}

int16_t CGameSprite::TravelByWorldMap()
{
    const CScriptAction& action = GetCurrentAction();
    const int32_t nDirection = action.GetInt1();
    const int16_t nCheck = CheckPartyGathered(action.GetDest(), kWorldMapNear, nullptr, true);
    if (nCheck != kGathered)
        return nCheck;
    CVisGame* pGame = Game();
    pGame->DeselectAll();
    pGame->UpdateButtonBarForSelection();
    if (SessionOpen()) {
        CNetwork& network = g_pMesoth->GetNetwork();
        CMultiplayerMessages& messages = g_pOstrelMesoth->GetMultiplayerMessages();
        if (!network.IsHost()) {
            messages.SendTravelRequest(nDirection);
            return kActionDone;
        }
        messages.SendTravelSelect(1, network.GetLocalPlayerID(), nDirection);
    }
    if (CScreenWorldMap* pMap = g_pOstrelMesoth->GetWorldMapScreen()) {
        pMap->SetupForTravel(1, nDirection, 1);
        g_pMesoth->SelectEngine(pMap);
    }
    return kActionDone;
}

int16_t CGameSprite::TravelThroughRegion()
{
    CVisGame* pGame = Game();
    CGameObject* pObject = nullptr;
    const int32_t nRegionId = GetCurrentAction().GetInt1();
    if (pGame == nullptr || nRegionId == -1 || CObjectTable::GetObject(nRegionId, pObject) != 0)
        return kActionFailed;
    auto* pRegion = dynamic_cast<CGameTrigger*>(pObject);
    if (pRegion == nullptr || (pRegion->GetStoredFlags() & kRegionClosed) != 0)
        return kActionFailed;
    const bool bWholeParty = (pRegion->GetStoredFlags() & kRegionWholeParty) != 0;
    const int16_t nCheck = CheckPartyGathered(pRegion->GetPosition(), kRegionNear, pRegion, bWholeParty);
    if (nCheck != kGathered)
        return nCheck;
    const CResRef destination = pRegion->m_destinationArea;
    const CString strArea = destination.GetResRefStr();
    const CString strEntrance = pRegion->m_strDestinationEntrance;
    if (strArea.IsEmpty())
        return kActionFailed;

    // Who goes: the acting creature, and the others the region takes. In a
    // session's whole-party journey each member has its own slot's place;
    // otherwise the places are taken in turn, familiars after the party.
    const bool bSession = SessionOpen();
    const bool bOwnPlaces = bSession && bWholeParty;
    const int32_t nId = GetId();
    auto travels = [&](int32_t nMember) {
        if (nMember == nId || bWholeParty)
            return true;
        const CGameSprite* pMember = ResolveSprite(nMember);
        return pMember != nullptr && pMember->GetTravelRegionId() == nRegionId;
    };
    struct CTraveller {
        int32_t m_nId;
        size_t m_nPlace;
        CGameSprite* m_pSprite;
    };
    std::vector<CTraveller> travellers;
    size_t nNext = 0;
    bool bPartyGoes = false;
    for (int i = 0; i < CVisGame::kMaxPartySize; i++) {
        const int32_t nMember = bSession ? pGame->GetCharacterId(i) : pGame->GetPartyMemberId(i);
        if (nMember == -1 || !travels(nMember))
            continue;
        travellers.push_back({nMember, bOwnPlaces ? size_t(i) : nNext++, nullptr});
        bPartyGoes = true;
    }
    if (bOwnPlaces)
        nNext = CVisGame::kMaxPartySize;
    for (POSITION pos = pGame->GetCreatureList2().GetHeadPosition(); pos != nullptr;) {
        const int32_t nFamiliar = int32_t(pGame->GetCreatureList2().GetNext(pos));
        if (travels(nFamiliar))
            travellers.push_back({nFamiliar, nNext++, nullptr});
    }
    CGameArea* pLoaded = pGame->GetLoadedArea(destination);
    if (!IsInParty(nId) && !bPartyGoes && pLoaded == nullptr) {
        DisplaySpeech(GetNameStrRef(), int32_t(kAloneText), GetNameColor(), kSpeechColor);
        return kActionDone;
    }
    if (bSession && bWholeParty) {
        switch (g_pOstrelMesoth->GetMultiplayerMessages().RequestAreaTransition2(nId, nRegionId, strArea)) {
        case 2:
            return 0;
        case CMultiplayerMessages::kTransitionRefused:
            return kActionFailed;
        case CMultiplayerMessages::kTransitionAccepted:
            return kActionDone;
        default:
            break;
        }
    }
    if (pLoaded != nullptr && pLoaded->m_bReady == 0 && !bWholeParty)
        return 0;

    g_pOstrelMesoth->GetMultiplayerMessages().ClearAreaTransition2Flags();
    if (bSession && g_pMesoth->GetActiveEngine() == reinterpret_cast<CEngine*>(g_pOstrelMesoth->GetMapScreen()) &&
        g_pOstrelMesoth->GetWorldScreen() != nullptr)
        g_pMesoth->SelectEngine(g_pOstrelMesoth->GetWorldScreen());
    area_arrival::SetAreaSounds(nullptr, 1);
    if (bWholeParty) {
        CString strSave;
        pGame->SetSaveName(CVisGame::GetSaveSlotName(
            strSave, pGame->GetExpansionRules() != 0 ? kExpansionAutoSaveSlot : kAutoSaveSlot));
        pGame->SaveGame(true, false, true);
    }
    pGame->ChooseLoadingScreen(CResRef());
    bool bProgress = bWholeParty && pLoaded == nullptr;
    if (bProgress)
        area_arrival::ShowLoadingProgress(kJourneyTotal);
    auto fail = [&]() {
        if (bProgress)
            g_pMesoth->SetProgressDisplayValue(0);
        area_arrival::SetAreaSounds(pGame->GetVisibleArea(), 0);
        return kActionFailed;
    };

    CGameArea* pArea = pGame->LoadArea(strArea, pGame->GetLoadingScreenIndex(), 0, bProgress ? 1 : 0);
    if (ResolveSprite(nId) != this || pArea == nullptr)
        return fail();
    CPoint ptEntrance;
    uint16_t nFacing = 0;
    if (!pArea->FindEntrance(strEntrance, ptEntrance, nFacing))
        return fail();
    // Everyone must still be there before the first sets out: a party
    // split between two areas is worse than a journey refused.
    for (CTraveller& traveller : travellers) {
        traveller.m_pSprite = ResolveSprite(traveller.m_nId);
        if (traveller.m_pSprite == nullptr) {
            pGame->UpdateButtonBarForSelection();
            return fail();
        }
    }

    CPartyArrival arrival(*pGame, *pArea, ptEntrance, nFacing, bSession ? kSessionFormation : pGame->GetFormation(),
                          GetTerrainTable(), int32_t(GetDefaultVisualRange()));
    const bool bMayWrite = !bSession || g_pMesoth->GetNetwork().IsHost();
    bool bWritten = false;
    for (const CTraveller& traveller : travellers) {
        CGameSprite& member = *traveller.m_pSprite;
        member.SetTravelRegionId(-1);
        member.SetMoveDestination(CPoint(-1, -1));
        member.ClearActions(false);
        CGameArea* pOld = member.GetArea();
        if (!bWritten && bMayWrite && pOld != nullptr && area_arrival::MaySaveOnLeaving(*pOld)) {
            if (!bProgress) {
                area_arrival::ShowLoadingProgress(kSaveTotal);
                bProgress = true;
            }
            area_arrival::SaveOnLeaving(*pOld);
            bWritten = true;
        }
        arrival.Place(member, traveller.m_nId, traveller.m_nPlace);
        if (member.IsLocallyControlled())
            CAreaTransition::PostState(member, traveller.m_nId);
    }
    if (bProgress)
        area_arrival::CompleteLoadingProgress();
    area_arrival::SetAreaSounds(pArea, 0);
    pGame->UpdateButtonBarForSelection();
    if (IsLocallyControlled())
        CAreaTransition::PostState(*this, nId);
    return kActionDone;
}
