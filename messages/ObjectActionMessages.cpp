#include "messages/GameMessages.h"

#include <cstdio>
#include <vector>

#include "creature/SoundObjects.h"
#include "game/GameRules.h"
#include "projectile/Projectile.h"
#include "resource/2DArray.h"

// The runs of the messages that scripted actions post to change the game
// mode, the view, the world screen, areas, stores and creatures' voices.
// Each runs on every machine that its routing kind reaches and does nothing
// when what it names is not here.

#include "app/OstrelMesoth.h"
#include "area/AreaObjects.h"
#include "area/FloatingText.h"
#include "area/GameArea.h"
#include "area/Visibility.h"
#include "creature/GameSprite.h"
#include "game/GameServices.h"
#include "game/ObjectTable.h"
#include "messages/ObjectMessageHandler.h"
#include "game/Store.h"
#include "game/VisGame.h"
#include "multiplayer/Network.h"
#include "ui/GameCursor.h"
#include "screens/store/ScreenStore.h"
#include "screens/world/ScreenWorld.h"
#include "screens/worldmap/ScreenWorldMap.h"
#include "creature/SoundObjects.h"
#include "game/GameRules.h"
#include "projectile/Projectile.h"
#include "resource/2DArray.h"

#include <cstdio>
#include <vector>

namespace {

CGameObject* Target(int32_t nTarget)
{
    CGameObject* pObject;
    return CObjectTable::GetObject(nTarget, pObject) == 0 ? pObject : nullptr;
}

// The target when it is of that exact type.
template <class T>
T* TargetOfType(int32_t nTarget, uint8_t nType)
{
    CGameObject* pObject = Target(nTarget);
    return pObject != nullptr && pObject->GetObjectType() == nType ? static_cast<T*>(pObject) : nullptr;
}

CGameSprite* TargetCreature(int32_t nTarget)
{
    return TargetOfType<CGameSprite>(nTarget, CGameObject::kTypeSprite);
}

CGameArea* LoadedArea(const CResRef& name)
{
    CVisGame* pGame = Game();
    return pGame != nullptr ? pGame->GetLoadedArea(name) : nullptr;
}

// Only a client of someone else's session must leave the pause alone.
bool MayUnpause()
{
    CNetwork& network = g_pOstrelMesoth->GetNetwork();
    return !network.IsSessionOpen() || network.IsHost();
}

}  // namespace

// ---- the game mode

namespace {

constexpr int32_t kCutsceneGraceTicks = 45;
constexpr int32_t kModeEndTicks = 15;
constexpr uint8_t kPointerChosenByScreen = 4;

// The world screen takes over with a scripted mode that hides the
// interface: what it held open closes, the pointer is the plain one and the
// view stops scrolling.
void EnterScriptedMode(CVisGame& game, int32_t nMode, bool bCutscene)
{
    CScreenWorld* pWorld = WorldScreen();
    if (bCutscene && pWorld != nullptr && pWorld->IsPaused() && MayUnpause())
        pWorld->TogglePauseGame(0, 1, 0);
    CEngine* pActive = g_pMesoth != nullptr ? g_pMesoth->GetActiveEngine() : nullptr;
    if (pWorld != nullptr && pActive == static_cast<CEngine*>(pWorld))
        pWorld->CloseModalPanel();
    CGameMode& mode = game.GetGameMode();
    mode.SetMode(nMode);
    if (bCutscene) {
        mode.m_bCutsceneRunning = 1;
        mode.m_nCutsceneGraceTicks = kCutsceneGraceTicks;
    }
    if (g_pOstrelMesoth->GetCursor() != nullptr)
        g_pOstrelMesoth->GetCursor()->SetCursor(0, false, -1);
    game.SetPointerState(kPointerChosenByScreen);
    if (CGameArea* pVisible = game.GetVisibleArea())
        pVisible->SetScrollState(0);
    if (pWorld == nullptr || pActive == static_cast<CEngine*>(pWorld))
        return;
    if (pActive == nullptr)
        g_pMesoth->SelectEngine(pWorld);
    else
        pActive->SelectEngine(pWorld);
}

}  // namespace

void CMessageSetCutsceneMode::Run()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    if (m_value != 0) {
        EnterScriptedMode(*pGame, CGameMode::kModeGameOver, true);
        return;
    }
    CGameMode& mode = pGame->GetGameMode();
    if (mode.GetMode() == CGameMode::kModeGameOver)
        mode.SetMode(CGameMode::kModeNone);
    mode.m_bCutsceneRunning = 0;
    if (CScreenWorld* pWorld = WorldScreen())
        pWorld->SetUnloadBlockDelay(kModeEndTicks);
}

void CMessageSetHideInterfaceMode::Run()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    CGameMode& mode = pGame->GetGameMode();
    if (m_value != 0)
        EnterScriptedMode(*pGame, CGameMode::kModeHidden, false);
    else if (mode.GetMode() == CGameMode::kModeHidden)
        mode.SetMode(CGameMode::kModeNone);
}

// ---- objects switched on and off

void CMessageSetActiveState::Run()
{
    CGameObject* pObject = Target(GetTarget());
    if (pObject == nullptr)
        return;
    switch (pObject->GetObjectType()) {
    case CGameObject::kTypeSprite:
        static_cast<CGameSprite*>(pObject)->SetActivityFlagB(m_value != 0);
        break;
    case CGameObject::kTypeAreaAnimation:
        static_cast<CGameAreaAnimation*>(pObject)->SetShown(m_value != 0);
        break;
    case CGameObject::kTypeAmbient:
        static_cast<CGameAmbient*>(pObject)->SetActive(uint16_t(m_value));
        break;
    default:
        break;
    }
}

// ---- voices

void CMessagePlaySoundSetIndex::Run()
{
    if (CGameSprite* pCreature = TargetCreature(GetTarget()))
        pCreature->PlaySoundSetIndex(m_nSlot, m_bForce);
}

void CMessageSetSoundSetEntry::Run()
{
    CGameSprite* pCreature = TargetCreature(GetTarget());
    if (pCreature == nullptr || m_nSlot >= CGameSprite::kSoundSetSlots)
        return;
    pCreature->SetSoundSetEntry(m_nSlot, m_nStrref);
    // The creature keeps the texts of these slots at hand.
    if (m_nSlot == 18 || (m_nSlot >= 26 && m_nSlot <= 31))
        pCreature->LoadSoundSetFromStats();
}

// ---- creatures that stay with the party

void CMessageSetPartyFollower::Run()
{
    CGameSprite* pCreature = TargetCreature(GetTarget());
    CVisGame* pGame = Game();
    if (pCreature == nullptr || pGame == nullptr || pCreature->IsReady() == 0)
        return;
    CObjectSpecifier typeAI = pCreature->GetAIType();
    typeAI.SetEnemyAlly(m_value != 0 ? 3 : 128);
    typeAI.SetGeneral(0);
    typeAI.SetRace(0);
    typeAI.SetClass(0);
    typeAI.SetSpecific(0);
    typeAI.SetGender(0);
    typeAI.SetAlignment(0);
    pCreature->SetAITypeEx(typeAI, true, true);
    if (m_value != 0)
        pGame->AddGlobalCreature2(pCreature->GetId());
    else
        pGame->RemoveGlobalCreature2(pCreature->GetId());
}

// ---- the view and the world screen

void CMessageScreenShake::Run()
{
    CVisGame* pGame = Game();
    CGameArea* pArea = pGame != nullptr ? pGame->GetVisibleArea() : nullptr;
    if (pArea == nullptr)
        return;
    CVistaron& view = pArea->GetAreaView();
    if (m_nForce == 0 && view.IsShaking())
        return;
    view.StartScreenShake(true, m_nDuration, CPoint(m_nX, m_nY));
}

void CMessageSetWorldTimerA::Run()
{
    if (CScreenWorld* pWorld = WorldScreen())
        pWorld->SetWorldTimer(0, m_value);
}

void CMessageSetWorldFlagA::Run()
{
    if (CScreenWorld* pWorld = WorldScreen())
        pWorld->SetWorldFlag(0, m_value);
}

void CMessageSetWorldTimerB::Run()
{
    if (CScreenWorld* pWorld = WorldScreen())
        pWorld->SetWorldTimer(1, m_value);
}

void CMessageSetWorldFlagB::Run()
{
    if (CScreenWorld* pWorld = WorldScreen())
        pWorld->SetWorldFlag(1, m_value);
}

void CMessageSetWorldMapResRef::Run()
{
    if (g_pOstrelMesoth == nullptr || g_pOstrelMesoth->GetWorldMapScreen() == nullptr)
        return;
    CResRef name;
    name = m_str;
    CScreenWorldMap::SetPendingArea(name);
}

// ---- areas by name

void CMessageExploreArea::Run()
{
    CResRef name;
    name = m_str;
    if (CGameArea* pArea = LoadedArea(name))
        pArea->GetVisibility().ExploreAll();
}

void CMessageSetRestInterruptChance::Run()
{
    if (CGameArea* pArea = LoadedArea(m_area))
        pArea->m_nRestChance[m_bDay != 0 ? 0 : 1] = m_nChance;
}

void CMessageSetAreaSong::Run()
{
    CGameArea* pArea = LoadedArea(m_area);
    if (pArea != nullptr && m_nSlot < CGameArea::kSongSlots)
        pArea->m_songs[m_nSlot] = m_nSong;
}

void CMessageSetAreaScript::Run()
{
    CVisGame* pGame = Game();
    CGameArea* pArea = pGame != nullptr ? pGame->GetVisibleArea() : nullptr;
    CGameAIObject* pRunner = pArea != nullptr ? pArea->GetScriptRunner() : nullptr;
    if (pRunner == nullptr)
        return;
    int16_t nLevel;
    switch (m_nSelector) {
    case 1:
        nLevel = 6;
        break;
    case 2:
        nLevel = 5;
        break;
    case 3:
        nLevel = 4;
        break;
    case 4:
        nLevel = 0;
        break;
    default:
        nLevel = 7;
        break;
    }
    // The runner owns the new script and deletes the one it replaces.
    pRunner->SetScript(nLevel, new CScript(m_script));
}

// ---- stores

void CMessageSetStorePrices::Run()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    CNetwork& network = g_pOstrelMesoth->GetNetwork();
    if (!network.IsSessionOpen() || network.IsHost()) {
        // A host whose cache does not hold the store has nothing to change.
        if (CStore* pStore = pGame->FindCachedStore(m_store))
            pStore->SetMarkups(m_nSelling, m_nBuying);
    } else {
        CStore::InvalidateCopy(m_store);
    }
    // A player trading there now sees the new prices at once.
    CScreenStore* pScreen = g_pOstrelMesoth->GetStoreScreen();
    if (pScreen != nullptr && pScreen->GetStore() != nullptr && pScreen->GetStoreResRef() == m_store) {
        pScreen->GetStore()->SetMarkups(m_nSelling, m_nBuying);
        pScreen->ResetMainPanel();
    }
}

// ---- doors, containers and regions

void CMessageSetDoorOpen::Run()
{
    auto* pDoor = TargetOfType<CGameDoor>(GetTarget(), CGameObject::kTypeDoor);
    if (pDoor == nullptr || pDoor->IsOpen() == (m_value != 0))
        return;
    CGameObject* pSource = Target(GetSource());
    const CObjectSpecifier opener = pSource != nullptr ? pSource->GetAIType() : CObjectSpecifier();
    pDoor->SetOpenState(opener, pSource == nullptr || pSource->GetObjectType() != CGameObject::kTypeSprite);
}

CMessageSetDoorState::CMessageSetDoorState(const CGameDoor& door, int32_t nSource, int32_t nTarget)
    : CObjectMessage(nSource, nTarget), m_bOpen(door.IsOpen() ? 1 : 0), m_nFlags(door.GetStoredFlags()),
      m_nTrapDetected(door.GetTrapDetected()), m_nTrapActive(door.GetTrapped())
{
}

void CMessageSetDoorState::Run()
{
    auto* pDoor = TargetOfType<CGameDoor>(GetTarget(), CGameObject::kTypeDoor);
    if (pDoor == nullptr)
        return;
    // The flags word carries the open bit too: the travel region follows it.
    const bool bWasOpen = pDoor->IsOpen();
    pDoor->SetFlags(m_nFlags);
    pDoor->SetTrapDetected(m_nTrapDetected);
    pDoor->SetTrapped(m_nTrapActive);
    pDoor->FollowOpenBit(bWasOpen);
}

template <>
void CTrapStateMessage<14>::Run()
{
    auto* pContainer = TargetOfType<CGameContainer>(GetTarget(), CGameObject::kTypeContainer);
    if (pContainer == nullptr)
        return;
    pContainer->SetFlags(m_nFlags);
    pContainer->SetTrapped(m_nTrapped);
    pContainer->SetTrapDetected(m_nDetected);
}

template <>
void CTrapStateMessage<62>::Run()
{
    auto* pRegion = TargetOfType<CGameTrigger>(GetTarget(), CGameObject::kTypeTrigger);
    if (pRegion == nullptr)
        return;
    pRegion->SetFlags(m_nFlags);
    pRegion->SetTrapped(m_nTrapped);
    pRegion->SetTrapDetected(m_nDetected);
}

void CMessageSetObjectFlags::Run()
{
    const int32_t nTarget = GetTarget();
    if (auto* pContainer = TargetOfType<CGameContainer>(nTarget, CGameObject::kTypeContainer)) {
        pContainer->SetFlags(m_value);
        PostObjectMessage(new CMessageSetContainerState(pContainer->GetStoredFlags(), pContainer->GetTrapped(),
                                               pContainer->GetTrapDetected(), nTarget, nTarget));
    } else if (auto* pDoor = TargetOfType<CGameDoor>(nTarget, CGameObject::kTypeDoor)) {
        const bool bWasOpen = pDoor->IsOpen();
        pDoor->SetFlags(m_value);
        pDoor->FollowOpenBit(bWasOpen);
        PostObjectMessage(new CMessageSetDoorState(*pDoor, nTarget, nTarget));
    }
}

// ---- spawn points and area animations

void CMessageSetSpawnPointEnabled::Run()
{
    if (auto* pSpawn = TargetOfType<CGameSpawnPoint>(GetTarget(), CGameObject::kTypeSpawnPoint))
        pSpawn->SetEnabled(m_value);
}

void CMessageSpawnNow::Run()
{
    if (auto* pSpawn = TargetOfType<CGameSpawnPoint>(GetTarget(), CGameObject::kTypeSpawnPoint))
        pSpawn->Spawn(m_pt, 0);
}

void CMessageSetAreaAnimationActive::Run()
{
    if (auto* pAnimation = TargetOfType<CGameAreaAnimation>(GetTarget(), CGameObject::kTypeAreaAnimation))
        pAnimation->SetActive(m_value != 0);
}

void CMessageSetAreaAnimationSequence::Run()
{
    if (auto* pAnimation = TargetOfType<CGameAreaAnimation>(GetTarget(), CGameObject::kTypeAreaAnimation))
        pAnimation->SetSequence(m_value);
}

void CMessageSetAreaAnimationResource::Run()
{
    if (auto* pAnimation = TargetOfType<CGameAreaAnimation>(GetTarget(), CGameObject::kTypeAreaAnimation))
        pAnimation->SetResource(m_resRef);
}

// ---- lines, sounds and floating texts

namespace {

constexpr int32_t kFloatTicksSilent = 20;
constexpr int32_t kFloatTicksVoiced = 15;
constexpr int kSoundChannelVoice = 6;

// The name a display line carries: none for -1, a party member's for -2
// (slot 0) to -7 (slot 5), else the talk table's string.
CString DisplayName(int32_t nName)
{
    return nName == -1 ? CString() : CGameSprite::GetNameOfRef(nName);
}

// Plays a sound at the object's place on this machine.
void PlayAt(const CResRef& sound, CGameObject* pObject)
{
    if (sound.IsEmpty() || pObject == nullptr)
        return;
    if (auto* pScripted = dynamic_cast<CGameAIObject*>(pObject)) {
        CSound& voice = pScripted->GetSound();
        voice.SetResRef(sound);
        voice.SetChannel(kSoundChannelVoice, pObject->GetArea());
        voice.Play(false);
    }
}

}  // namespace

namespace {

// A display line floating over the target: a creature's own floating text,
// or one of the area's for any other object.
void FloatDisplayLine(const CString& strText, uint32_t nColor, CGameObject* pTarget)
{
    if (pTarget == nullptr)
        return;
    if (pTarget->GetObjectType() == CGameObject::kTypeSprite) {
        static_cast<CGameSprite*>(pTarget)->ShowFloatingText(strText, nColor);
    } else if (pTarget->GetArea() != nullptr) {
        CFloatingText floating;
        floating.m_strText = strText;
        floating.m_nColor = nColor;
        floating.m_pt = pTarget->GetPos();
        floating.m_nObjectId = pTarget->GetId();
        floating.m_nTicks = kFloatTicksSilent;
        pTarget->GetArea()->GetAreaView().AddFloatingText(floating);
    }
}

}  // namespace

void CMessageDisplayText::Run()
{
    CScreenWorld* pWorld = WorldScreen();
    if (pWorld == nullptr)
        return;
    CTlkString text;
    g_pOstrelMesoth->GetTlkTable().Fetch(uint32_t(m_text), text);
    // The message window draws names and texts in its own colours; the
    // colours the line carries are the floating text's.
    pWorld->DisplayText(DisplayName(m_name), text.m_szText, m_nMarker, 0);
    CGameObject* pTarget = Target(GetTarget());
    if (m_bSound != 0)
        PlayAt(text.m_sound.m_resRef, pTarget);
    if (m_bOverHead != 0)
        FloatDisplayLine(text.m_szText, m_nTextColor, pTarget);
}

void CMessageDisplayTextStrings::Run()
{
    CScreenWorld* pWorld = WorldScreen();
    if (pWorld == nullptr)
        return;
    pWorld->DisplayText(m_name, m_text, m_nMarker, 0);
    if (m_bOverHead != 0)
        FloatDisplayLine(m_text, m_nTextColor, Target(GetTarget()));
}

void CMessagePlaySound::Run()
{
    PlayAt(m_sound, Target(GetTarget()));
}

void CMessageDisplayStrrefOverHead::Run()
{
    CGameObject* pTarget = Target(GetTarget());
    if (pTarget == nullptr || pTarget->GetArea() == nullptr)
        return;
    CTlkString text;
    g_pOstrelMesoth->GetTlkTable().Fetch(m_nStrref, text);
    // The sound's own length is not known before it plays: a voiced line
    // floats for the shortest time the voice may take.
    const int32_t nTicks = text.m_sound.m_resRef.IsEmpty() ? kFloatTicksSilent : kFloatTicksVoiced;
    auto* pText = new CGameFloatingText(pTarget->GetArea(), m_pt, 0, nTicks, nTicks - 1, text.m_szText, 1);
    if (!pText->IsBuilt())
        delete pText;
    PlayAt(text.m_sound.m_resRef, pTarget);
}

namespace {

// Whether the 2DA lists the projectile index as a row.
bool ListsProjectile(const C2DArray& table, uint16_t nIndex)
{
    char szRow[8];
    snprintf(szRow, sizeof szRow, "%u", unsigned(nIndex));
    return table.HasRow(CString(szRow));
}

constexpr uint16_t kClearedPieceMask = 0xFF0F, kClearedPieceKind = 0x500;

}  // namespace

void CMessageClearAreaProjectiles::TransferFields(CMessageWire& wire)
{
    wire.String(m_strArea);
    wire.ResRef(m_table);
}

void CMessageClearAreaProjectiles::Run()
{
    CResRef name;
    name = m_strArea;
    CGameArea* pArea = LoadedArea(name);
    CVisGame* pGame = Game();
    if (pArea == nullptr || pGame == nullptr)
        return;
    C2DArray named(C2DArray::CScratch{});
    const C2DArray* pTable = pGame->GetRules().FindTable("ClearAir");
    if (m_table.IsValid()) {
        named.Load(m_table);
        pTable = &named;
    }
    // Gathered first: leaving the area changes the lists being walked.
    std::vector<CGameObject*> cleared;
    for (uint8_t nList : {CGameArea::kListFront, CGameArea::kListBack}) {
        const CGameArea::CObjectIdList& list = pArea->GetLiveList(nList);
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
            CGameObject* pObject = nullptr;
            if (CObjectTable::GetObject(int32_t(list.GetNext(pos)), pObject) != 0 || pObject == nullptr)
                continue;
            if (pObject->GetObjectType() == CProjectile::kTypeArea) {
                auto* pProjectile = static_cast<CProjectile*>(pObject);
                if (pTable != nullptr && ListsProjectile(*pTable, pProjectile->GetProjectileType()))
                    cleared.push_back(pObject);
            } else if (pObject->GetObjectType() == CGameObject::kTypeTimedSound) {
                auto* pPiece = static_cast<CGameTimedSoundObject*>(pObject);
                if ((pPiece->GetAnimation().GetAnimationId() & kClearedPieceMask) == kClearedPieceKind)
                    cleared.push_back(pObject);
            }
        }
    }
    for (CGameObject* pObject : cleared)
        pObject->RemoveFromArea();
}
