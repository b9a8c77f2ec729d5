#include "screens/world/ScreenWorld.h"

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "game/VisGame.h"
#include "game/ObjectTable.h"
#include "screens/movies/ScreenMoviePlayer.h"
#include "screens/world/WorldPanelControls.h"
#include "script/GameDialog.h"
#include "ui/UIControl.h"
#include "ui/UIPanel.h"
#include "ui/GameCursor.h"

CScreenWorld::CScreenWorld() : m_pDialog(std::make_unique<CGameDialog>())
{
    InitKeyTableFull(m_keyTable, kKeyCount);
    RegisterWorldPanelClasses();
}

CScreenWorld::~CScreenWorld() = default;

void CScreenWorld::OnDialogButton()
{
    if (m_bDialogButtonActive != 0 && m_bNumberedReplies == 0)
        m_pDialog->ChooseReply(m_nDialogEndChoice);
}

bool CScreenWorld::StartDialog(const CResRef& dialog, CGameAIObject* pFirst, CGameAIObject* pSecond,
                               uint8_t bPlayerStarted, uint8_t bInteraction, int32_t nExtra, int32_t nValue)
{
    if (pFirst == nullptr || pSecond == nullptr || dialog.IsEmpty())
        return false;
    // Built aside, so that a dialog that cannot start leaves the running
    // conversation as it is.
    auto pDialog = std::make_unique<CGameDialog>();
    pDialog->Load(dialog, uint32_t(pFirst->GetId()), uint32_t(pSecond->GetId()), uint32_t(nValue));
    if (pDialog->GetResRef() != dialog || !pDialog->StartDialog(pSecond))
        return false;
    m_pDialog = std::move(pDialog);
    m_lastDialogStart = CDialogStart{dialog,         pFirst->GetId(), pSecond->GetId(), bPlayerStarted,
                                     bInteraction,   nExtra,          nValue};
    m_nDialogsStarted++;
    return true;
}

void CScreenWorld::EndDialog()
{
    m_pDialog->NotifyEnd();
    m_pDialog->Stop();
    m_bDialogButtonActive = 0;
    m_nPostDialogDelay = 50;
    m_nDialogEndTime = PauseClock();
    m_nDialogsEnded++;
}

void CScreenWorld::ApplyPendingPassedTime(bool bActive)
{
    uint32_t nTicks = m_nTimeToPass;
    m_nTimeToPass = 0;
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    if (pGame == nullptr || nTicks == 0)
        return;
    for (int n = 0; n < CVisGame::kAreaSlots; n++) {
        CGameArea* pArea = pGame->GetArea(n);
        if (pArea != nullptr && pArea->IsLoaded())
            pArea->PassTime(nTicks);
    }
    // Those that left are gone from the shown area before it is drawn.
    if (CGameArea* pVisible = pGame->GetVisibleArea(); bActive && pVisible != nullptr)
        pVisible->UpdateObjectLists();
    m_weather.Update();
}

namespace {

constexpr uint32_t kStateHeld = 0x2000;     // a held creature cannot act


bool SessionOpen()
{
    return g_pMesoth != nullptr && g_pMesoth->GetNetwork().IsSessionOpen();
}

}  // namespace

bool CScreenWorld::CanPartyStillAct() const
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return true;
    for (int n = 0; n < pGame->GetNumCharacters(); n++) {
        CGameObject* pObject = nullptr;
        if (CObjectTable::GetObject(pGame->GetPartyMemberId(n), pObject) != 0)
            continue;
        const auto* pSprite = dynamic_cast<const CGameSprite*>(pObject);
        if (pSprite != nullptr && pSprite->IsAlive() && (pSprite->GetStateFlags() & kStateHeld) == 0 &&
            pSprite->GetActivityFlagA())
            return true;
    }
    return false;
}

bool CScreenWorld::UpdateGameOver()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return false;
    CGameMode& mode = pGame->GetGameMode();
    if (mode.m_nCutsceneGraceTicks > 0 && mode.GetMode() != CGameMode::kModeGameOver)
        mode.m_nCutsceneGraceTicks--;
    bool bEnded = false;
    if (pGame->GetGameOverCountdown() > 0) {
        pGame->SetGameOverCountdown(pGame->GetGameOverCountdown() - 1);
        if (pGame->GetGameOverCountdown() <= 0) {
            if (!SessionOpen() || g_pMesoth->GetNetwork().IsHost())
                pGame->ShowGameOverMovie();
            bEnded = true;
        }
    }
    CEngine* pActive = g_pMesoth->GetActiveEngine();
    bool bMoviePlaying = !m_pendingMovie.IsEmpty() ||
                         (pActive != nullptr && pActive == static_cast<CEngine*>(g_pOstrelMesoth->GetMoviePlayerScreen()));
    if (m_bDeathMovieRunning != 0 && !bMoviePlaying) {
        m_bDeathMovieRunning = 0;
        OpenDeathPanel();
    }
    if (!CanPartyStillAct() && pGame->GetGameOverCountdown() <= 0 && !bEnded && m_bDeathMovieRunning == 0 &&
        mode.GetMode() != CGameMode::kModeGameEnded)
        pGame->StartGameOver();
    return bEnded;
}

void CScreenWorld::UpdateGathering()
{
    CVisGame* pGame = Game();
    CGameObject* pObject = nullptr;
    const CGameArea* pArea = nullptr;
    if (SessionOpen() && pGame != nullptr && CObjectTable::GetObject(pGame->GetProtagonistId(), pObject) == 0 &&
        pObject != nullptr)
        pArea = pObject->GetArea();
    if (pArea != nullptr && pArea->GetResRef() == "AR4000") {
        m_bProtagonistInAR4000 = 1;
        m_nProtagonistInAR4000Ticks++;
    } else {
        m_bProtagonistInAR4000 = 0;
        m_nProtagonistInAR4000Ticks = 0;
    }
}
