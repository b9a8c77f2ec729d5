#include "game/VisGame.h"

#include <algorithm>
#include <cstdlib>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "effects/GameEffect.h"
#include "game/GameServices.h"
#include "messages/GameMessages.h"
#include "screens/movies/ScreenMoviePlayer.h"
#include "screens/world/ScreenWorld.h"
#include "ui/GameCursor.h"

namespace {

constexpr int16_t kReputationMin = 10;
constexpr int16_t kReputationMax = 200;
constexpr uint16_t kOpcodeReputationState = 108;

void ResetPointer(bool bForce)
{
    if (g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetCursor() != nullptr)
        g_pOstrelMesoth->GetCursor()->SetCursor(0, bForce, -1);
}

bool HidesInterface(int32_t nMode)
{
    return nMode == CGameMode::kModeGameOver || nMode == CGameMode::kModeHidden;
}

bool IsDialogMode(int32_t nMode)
{
    return nMode == CGameMode::kModeDialog || nMode == CGameMode::kModeDialogPaused;
}

}  // namespace

// ---- The mode record ----

CGameMode::CGameMode()
    : m_nMode(kModeNone),
      m_nModeValue(0),
      m_nPartyGold(0),
      m_nFormation(1),
      m_ownedObjects{},
      m_bArenaGame(0),
      m_bCutsceneRunning(0),
      m_nCutsceneGraceTicks(0)
{
    for (int16_t& nFormation : m_quickFormations)
        nFormation = -1;
}

void CGameMode::SetMode(int32_t nMode)
{
    int32_t nOld = m_nMode;
    CScreenWorld* pWorld = WorldScreen();
    if (HidesInterface(nMode) && pWorld != nullptr) {
        if (!pWorld->IsInterfaceHidden()) {
            pWorld->ModeHideCounter()++;
            pWorld->HideInterface();
        }
        ResetPointer(false);
    }
    bool bLeaving = (nOld == kModeGameOver && nMode != kModeGameOver) ||
                    (nOld == kModeHidden && nMode != kModeHidden && nMode != kModeGameOver);
    if (bLeaving && pWorld != nullptr) {
        if (pWorld->ModeHideCounter() > 0) {
            pWorld->ModeHideCounter()--;
            pWorld->ShowInterface();
        }
        CEngine* pActive = g_pMesoth != nullptr ? g_pMesoth->GetActiveEngine() : nullptr;
        if (pActive == nullptr || pActive != g_pOstrelMesoth->GetMoviePlayerScreen())
            ResetPointer(true);
    }
    if (pWorld != nullptr) {
        if (IsDialogMode(nMode))
            pWorld->EnterDialogLayout();
        else if (IsDialogMode(nOld))
            pWorld->LeaveDialogLayout();
        // The keypad scrolls the view every frame while a dialog runs.
        if (IsDialogMode(nMode))
            pWorld->SetKeypadScrollRepeat();
        else if (IsDialogMode(nOld))
            pWorld->ResetKeypadRepeat();
    }
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    CGameArea* pVisible = pGame != nullptr ? pGame->GetVisibleArea() : nullptr;
    if ((nOld & 0x4000) == 0 && pVisible != nullptr && pWorld != nullptr && pWorld->GetPointerCapture() == 0)
        pVisible->OnMouseMove(g_pMesoth->GetLastMousePosition());
    m_nMode = nMode;
}

// ---- Areas ----

void CVisGame::SetArea(int n, CGameArea* pArea)
{
    if (n < 0 || n >= kAreaSlots)
        return;
    if (m_areas[n] != pArea) {
        // The master area never outlives its slot.
        if (m_pMasterArea == m_areas[n])
            m_pMasterArea = nullptr;
        delete m_areas[n];
    }
    m_areas[n] = pArea;
}

CGameArea* CVisGame::GetCurrentArea() const
{
    for (CGameArea* pArea : m_areas) {
        if (pArea != nullptr && pArea == m_pCurrentArea)
            return pArea;
    }
    return nullptr;
}

CGameArea* CVisGame::GetLoadedArea(const CResRef& name) const
{
    for (CGameArea* pArea : m_areas) {
        if (pArea != nullptr && pArea->GetResRef() == name)
            return pArea;
    }
    return nullptr;
}

CGameArea* CVisGame::GetVisibleArea() const
{
    return m_nVisibleArea < kAreaSlots ? m_areas[m_nVisibleArea] : nullptr;
}

void CVisGame::SwitchVisibleArea(uint8_t n)
{
    if (CGameArea* pOld = GetVisibleArea())
        pOld->OnDeactivate();
    m_nVisibleArea = n;
    if (CGameArea* pNew = GetVisibleArea())
        pNew->OnActivate();
}

void CVisGame::OnWorldScreenActivated()
{
    m_nState = 0;
    m_buttonArray.SetSelectedButton(CGameButtonArray::kNoButton);
    if (CGameArea* pArea = GetVisibleArea())
        pArea->OnActivate();
    m_buttonArray.RestoreState();
}

void CVisGame::OnWorldScreenDeactivated()
{
    if (CGameArea* pArea = GetVisibleArea())
        pArea->OnDeactivate();
}

bool CVisGame::IsAreaFlag40Loaded() const
{
    return std::any_of(std::begin(m_areas), std::end(m_areas), [](const CGameArea* pArea) {
        return pArea != nullptr && (pArea->m_nAreaType & CGameArea::kTypeExtendedNight) != 0;
    });
}

uint32_t CVisGame::GetScrollSpeed() const
{
    CGameArea* pArea = GetVisibleArea();
    return pArea != nullptr && pArea->m_nKeyboardScroll != 0 ? m_options.m_nKeyBoardScrollAmount
                                                              : m_options.m_scrollSpeed;
}

void CVisGame::SetPlayerMode(int nSlot, int32_t nMode)
{
    if (nSlot >= 0 && nSlot < 6)
        m_playerModes[nSlot] = nMode;
}

void CVisGame::QueueObjectForDeletion(COwnedObject* pObject)
{
    if (pObject != nullptr)
        m_deferredDeletes.AddTail(pObject);
}

void CVisGame::DeleteQueuedObjects()
{
    m_deferredDeletes.DeleteAll();
}

// ---- Reputation ----

void CVisGame::SetReputation(int16_t nValue, uint8_t bClamp)
{
    int32_t nRaw = int32_t(nValue) * 10;
    if (bClamp != 0)
        nRaw = std::max<int32_t>(std::min<int32_t>(nRaw, kReputationMax), kReputationMin);
    m_nReputation = int16_t(nRaw);
}

void CVisGame::ChangeReputation(int16_t nAmount, uint8_t bAbsolute)
{
    if (bAbsolute != 0)
        nAmount = int16_t(nAmount - m_nReputation);
    bool bApplying = g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetMultiplayerMessages().IsApplyingReputation();
    if (!bApplying)
        PostObjectMessage(new CMessageChangeReputation(nAmount, GetProtagonistId(), GetProtagonistId()));
    int32_t nRaw = int32_t(m_nReputation) + nAmount;
    m_nReputation = int16_t(std::max<int32_t>(std::min<int32_t>(nRaw, kReputationMax), kReputationMin));
    for (int n = 0; n < m_nPartySize; n++) {
        int32_t nId = m_partyMembers[n];
        CGameSprite* pSprite = ResolveSprite(nId);
        if (pSprite == nullptr || !pSprite->IsLocallyControlled())
            continue;
        uint8_t nMorality = pSprite->GetAIType().GetAlignment() & 0x0F;
        int nColumn = nMorality == 2 ? 1 : nMorality == 3 ? 2 : 0;
        CString strCell = m_ruleTables.GetHappinessTable().GetAt(CPoint(nColumn, GetReputation() - 1));
        PostObjectMessage(new CMessageSetHappiness(int16_t(atol(strCell)), nId, nId));
        CItemEffectRecord record;
        InitItemEffect(record, kOpcodeReputationState);
        record.m_nParam1 = uint32_t(m_nReputation);
        record.m_nParam2 = 1;
        record.m_nTiming = 1;
        CGameEffect* pEffect = CGameEffect::DecodeEffect(record, CPoint(-1, -1), nId, CPoint(-1, -1), -1);
        if (pEffect != nullptr)
            PostObjectMessage(new CMessageAddEffect(pEffect, nId, nId));
        pSprite->SetReputationState(m_nReputation);
        pSprite->CheckReputationFall(m_nReputation);
    }
    // Every machine changes its own reputation; only one tells of it.
    if (g_pMesoth == nullptr || !g_pMesoth->GetNetwork().IsSessionOpen() || g_pMesoth->GetNetwork().IsHost())
        FeedbackEvent(kFeedbackReputation, nAmount / 10);
}

void CVisGame::ChangeReputationByEvent(int32_t nColumn)
{
    CString strCell = m_ruleTables.GetReputationTable().GetAt(CPoint(nColumn, GetReputation() - 1));
    ChangeReputation(int16_t(atol(strCell)), 0);
}

void CVisGame::ApplyKillReputation(int32_t nKind)
{
    if (nKind >= 0)
        ChangeReputationByEvent(nKind);
}
