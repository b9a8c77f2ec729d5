#include "game/GameServices.h"
#include "game/VisGame.h"

#include <SDL.h>

#include <algorithm>
#include <iterator>
#include <new>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "area/PathRequest.h"
#include "area/PathSearch.h"
#include "creature/GameSprite.h"
#include "game/Store.h"
#include "libsql/sql.h"
#include "multiplayer/MultiplayerMessages.h"
#include "resource/ResourceIndex.h"
#include "screens/world/ScreenWorld.h"
#include "script/ScriptCompiler.h"
#include "sound/SoundMixer.h"
#include "ui/GameCursor.h"

namespace {

// Channels of each volume option, in the order they are set.
constexpr int kVoiceChannels[] = {0, 6, 7, 8, 9, 10, 11, 12};
constexpr int kEffectChannels[] = {2, 3, 4, 5, 13, 14, 20, 18, 19, 15};
constexpr int kAmbientChannels[] = {1, 17, 16};

// Progress pacing: a redraw at most every 250 ms, a broadcast every 1000 ms.
constexpr uint32_t kRedrawInterval = 250;
constexpr uint32_t kBroadcastInterval = 1000;
constexpr uint32_t kBroadcastResetLead = 5000;

uint32_t (*s_pfnProgressClock)() = SDL_GetTicks;

}  // namespace

CVisGame::CVisGame() : m_colorGradients(ResRefOf("MPALETTE"), 24)
{
    for (int32_t& nMode : m_playerModes)
        nMode = -1;
    for (int i = 0; i < kMaxPartySize; i++)
        m_partyOrder[i] = m_partyMembers[i] = -1;
    m_locatorCells.SetResRef(ResRefOf("locater"));
    m_triggerObjectIds.Load(ResRefOf("SVTRIOBJ"), false);
    m_pPathNodes = new (std::nothrow) uint32_t[CPathSearch::kNodeCount];
    if (m_pPathNodes != nullptr)
        m_pPathSearch = new CPathSearch(m_pPathNodes);
}

CVisGame::~CVisGame()
{
    if (m_bGameLoaded != 0) {
        if (g_pMesoth != nullptr && g_pMesoth->GetNetwork().IsSessionOpen())
            g_pMesoth->GetNetwork().CloseSession(true);
        DestroyGame(0, 0);
    }
    m_bBeingDestroyed = 1;
    delete m_pPathSearch;
    m_pPathSearch = nullptr;
    delete[] m_pPathNodes;
    m_pPathNodes = nullptr;
    m_creatures.RemoveAll();
    m_creatures2.RemoveAll();
    m_familiars.RemoveAll();
    m_nLootingContainerId = -1, m_nLootingCreatureId = -1;
    for (POSITION pos = m_arrivals.GetHeadPosition(); pos != nullptr;)
        FreePendingContainer(m_arrivals.GetNext(pos));
    m_arrivals.RemoveAll();
    FreeGameLists();
    DeleteQueuedObjects();
    for (CGameArea*& pArea : m_areas) {
        delete pArea;
        pArea = nullptr;
    }
    for (CStore*& pStore : m_stores) {
        delete pStore;
        pStore = nullptr;
    }
    delete m_pScriptCompiler;
    // Every object still registered goes now, while the search lists that a
    // creature's pending walk may stand on are still there.
    m_objectTable.DeleteAll();
    // What is left on them was given up by its walker and belongs to the
    // search, which will not come to it now.
    for (CTypedPtrList<void*>* pList : {&m_pendingSearches, &m_pendingSearches2})
        while (!pList->IsEmpty())
            delete static_cast<CPathRequest*>(pList->RemoveHead());
}

void CVisGame::SetProgressClock(uint32_t (*pfnTicks)())
{
    s_pfnProgressClock = pfnTicks != nullptr ? pfnTicks : SDL_GetTicks;
}

void CVisGame::UpdateProgress(int32_t nAmount, uint8_t bReset)
{
    uint32_t nNow = s_pfnProgressClock();
    if (bReset != 0) {
        m_nProgressRedrawTime = nNow - kRedrawInterval;
        m_nProgressBroadcastTime = nNow - kBroadcastResetLead;
    }
    if (g_pMesoth == nullptr)
        return;
    g_pMesoth->GetProgressBar().AddProgress(nAmount);
    if (nNow - m_nProgressBroadcastTime >= kBroadcastInterval) {
        m_nProgressBroadcastTime = nNow;
        // Sent only while a session is open: the exchange refuses otherwise.
        if (g_pOstrelMesoth != nullptr)
            g_pOstrelMesoth->GetMultiplayerMessages().SendLoadingProgress(g_pMesoth->GetProgressBar());
    }
    if (nNow - m_nProgressRedrawTime >= kRedrawInterval) {
        ServiceMusic();
        g_pMesoth->RequestFrame();
        m_nProgressRedrawTime = nNow;
    }
}

void CVisGame::FreePendingContainer(CPendingContainer* pRecord)
{
    delete[] pRecord->m_pOutline;
    delete[] pRecord->m_pItems;
    delete pRecord;
}

void CVisGame::ClearPendingAreaMoves()
{
    while (!m_arrivals.IsEmpty())
        FreePendingContainer(m_arrivals.RemoveHead());
    m_sArrivalArea.Empty();
    m_arrivalPoint = CPoint(0, 0);
}

void CVisGame::SetCachedStore(int n, CStore* pStore)
{
    if (n < 0 || n >= kStoreSlots)
        return;
    delete m_stores[n];
    m_stores[n] = pStore;
}

// The end of one teardown step: the music keeps going and, when asked, the
// progress moves on.
void CVisGame::DestroyStep(bool bProgress)
{
    ServiceMusic();
    if (bProgress)
        UpdateProgress(kDestroyProgressStep, 0);
}

// The familiar pools, the stored locations and the input state's picks:
// owned records that both a teardown and the destructor free.
void CVisGame::FreeGameLists()
{
    for (auto& pools : m_familiarPools) {
        for (auto& pool : pools)
            pool.DeleteAll();
    }
    for (CTypedPtrList<void*>* pList : {&m_savedLocations, &m_savedLocations2, &m_stateRecords}) {
        while (!pList->IsEmpty())
            free(pList->RemoveHead());
    }
    m_stateTargetIds.RemoveAll();
}

void CVisGame::DestroyGame(uint8_t bShowProgress, uint8_t bReportProgress)
{
    bool bOwnDisplay = bReportProgress == 0 && bShowProgress == 1;
    bool bProgress = bShowProgress != 0 || bReportProgress != 0;
    if (bOwnDisplay && g_pMesoth != nullptr)
        g_pMesoth->GetProgressBar().SetProgress(0).SetTotal(kDestroyProgressTotal).SetLoadFlag(1);
    m_bTearingDown = 1;
    CScreenWorld* pWorld = WorldScreen();
    if (pWorld != nullptr && !pWorld->IsPaused())
        pWorld->TogglePauseGame(0, 1, 0);
    DestroyStep(bProgress);

    if (pWorld != nullptr)
        pWorld->GetWeather().Reset();
    for (CGameArea*& pArea : m_areas) {
        delete pArea;
        pArea = nullptr;
    }
    m_pMasterArea = nullptr;
    m_nVisibleArea = 0;
    DestroyStep(bProgress);

    DestroyParty();
    DestroyStep(bProgress);

    ClearPendingAreaMoves();
    DestroyLeftParty();
    FreeGameLists();
    DestroyStep(bProgress);

    m_nState = 0;
    m_nPointerState = 4;
    m_nStateTargetsLeft = -1;
    m_nStateCursor = 255;
    m_bExtendedSearch = 1;
    m_nArmorLevel = '1';
    m_nAnimationIndex = -1;
    m_bGameLoaded = 0;
    for (COwnedObject*& pObject : m_gameMode.m_ownedObjects) {
        delete pObject;
        pObject = nullptr;
    }
    DestroyStep(bProgress);

    m_selection.RemoveAll();
    m_creatures.RemoveAll();
    m_creatures2.RemoveAll();
    m_familiars.RemoveAll();
    m_nLootingContainerId = -1, m_nLootingCreatureId = -1;
    if (g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetCursor() != nullptr)
        g_pOstrelMesoth->GetCursor()->SetCursor(0, true, -1);
    DestroyStep(bProgress);

    CObjectTable::Clean();
    DestroyStep(bProgress);

    m_bSavePreviewPending = 0;
    DestroyStep(bProgress);

    m_tileCache.Destroy();
    delete m_pScriptCompiler;
    m_pScriptCompiler = nullptr;
    // Cached stores go unsaved: the game they belonged to is over.
    for (CStore*& pStore : m_stores) {
        delete pStore;
        pStore = nullptr;
    }
    std::fill(std::begin(m_storeUses), std::end(m_storeUses), uint8_t(0));
    if (g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->GetObjectMessageHandler().FlushQueue();
    m_areaMovesAwaitingLoad.RemoveAll();
    m_pendingAreaMoves.RemoveAll();
    m_bTearingDown = 0;
    DestroyStep(bProgress);

    if (bOwnDisplay && g_pMesoth != nullptr) {
        CProgressBar& bar = g_pMesoth->GetProgressBar();
        bar.AddProgress(bar.GetTotal() - bar.GetProgress());
        bar.SetLoadFlag(1);
        g_pMesoth->SetProgressDisplayValue(1);
    }
    RunStatementToEnd("DELETE FROM views");
    ReleaseOverrideResources(0);
}

// Party members leave with the game: their portraits go dark and their
// creatures are destroyed.
void CVisGame::DestroyParty()
{
    for (int n = 0; n < kMaxPartySize; n++) {
        EnablePortrait(n, false);
        CGameObject* pObject;
        if (m_partyMembers[n] != -1 && CObjectTable::GetObject(m_partyMembers[n], pObject) == 0) {
            CObjectTable::Delete(m_partyMembers[n]);
            delete pObject;
        }
        m_partyMembers[n] = -1;
    }
    for (int32_t& nId : m_partyOrder)
        nId = -1;
    m_nPartySize = 0;
}

void CVisGame::DestroyLeftParty()
{
    while (!m_leftParty.IsEmpty()) {
        int32_t nId = int32_t(m_leftParty.RemoveHead());
        CGameObject* pObject;
        if (CObjectTable::GetObject(nId, pObject) == 0) {
            CObjectTable::Delete(nId);
            delete pObject;
        }
    }
}

CGameSprite* CVisGame::ResolveSprite(int32_t nId)
{
    CGameObject* pObject;
    if (nId == -1 || CObjectTable::GetObject(nId, pObject) != 0)
        return nullptr;
    return dynamic_cast<CGameSprite*>(pObject);
}

int32_t CVisGame::GetGlobalValue(const char* pszName)
{
    CGameVariable* pVariable = m_globals.Find(pszName);
    return pVariable != nullptr ? pVariable->m_nValue : 0;
}

void CVisGame::SetGlobalValue(const char* pszName, int32_t nValue)
{
    if (CGameVariable* pVariable = m_globals.Find(pszName))
        pVariable->m_nValue = nValue;
}

int32_t CVisGame::GetDreamValue()
{
    return GetGlobalValue("DREAM");
}

void CVisGame::SetDreamValue(int32_t n)
{
    SetGlobalValue("DREAM", n);
}

int32_t CVisGame::GetCurrentChapter()
{
    return GetGlobalValue("CHAPTER");
}

void CVisGame::SetChapter(int32_t nChapter)
{
    SetGlobalValue("CHAPTER", nChapter);
}

void CVisGame::ApplySoundVolumes()
{
    CSoundMixer* pMixer = g_pMesoth != nullptr ? g_pMesoth->GetSoundMixer() : nullptr;
    if (pMixer == nullptr)
        return;
    pMixer->SetMusicVolume(m_options.m_soundMusicVolume);
    for (int nChannel : kVoiceChannels)
        pMixer->SetChannelVolume(nChannel, m_options.m_soundDialogVolume);
    for (int nChannel : kEffectChannels)
        pMixer->SetChannelVolume(nChannel, m_options.m_soundFXVolume);
    for (int nChannel : kAmbientChannels)
        pMixer->SetChannelVolume(nChannel, m_options.m_soundAmbientVolume);
    pMixer->UpdateSoundList();
}

bool CVisGame::IsEnvironmentalChannel(int32_t nChannel)
{
    switch (nChannel) {
    case 2: case 3: case 4:
    case 18: case 19: case 20:
        return true;
    default:
        return nChannel >= 6 && nChannel <= 15;
    }
}
