// The main game screen's panels over a game: what a game start loads and
// leaves active, what coming back to the screen and leaving it do, the
// panels that follow the game mode, the view's glide and the key repeats.
#include "screens/world/ScreenWorld.h"

#include <algorithm>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "game/GameRules.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "sound/SoundMixer.h"
#include "ui/GameCursor.h"
#include "ui/UIControl.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"
#include "video/DrawLayer.h"
#include "video/VidMode.h"

namespace {

// Panels a game start deactivates, in this order; 0, 1, 3 and 4 stay.
constexpr uint32_t kPanelsOffAtGameInit[] = {13, 19, 30, 14, 21, 31, 7,  29, 18, 12, 22, 6,
                                             8,  9,  24, 16, 17, 25, 26, 27, 28, 2,  32};
constexpr uint32_t kPanelDrawnOver = 31;  // panels 0 and 1 go behind it
constexpr uint32_t kLeftTab = 33;         // shown while the side panel is folded
constexpr uint32_t kRightTab = 34;        // shown while the portrait panel is folded
constexpr uint32_t kContainerPanel = 8;
constexpr uint32_t kDeadState = 0x800;
constexpr int32_t kHiddenModeBit = 0x10000;
constexpr uint8_t kTimeOfDayLight = 128;
constexpr int32_t kFramesOfScrollSpeed = 24;

// Panels and the game-mode bits under which the per-tick update enables
// them (both panels of a pair a / b). In a session panel 18 serves as the
// small message window and as the small window of a dialog: either bit.
struct CPanelModeBit {
    uint32_t nPanel;
    uint32_t nMask;
};
constexpr CPanelModeBit kPanelModeBits[] = {
    {0, 0x4},      {1, 0x8},      {3, 0x20},     {4, 0x40},     {6, 0x80},     {7, 0x40},     {18, 0x140},
    {8, 0x200},    {12, 0x40},    {22, 0x40},    {29, 0x100},   {13, 0x100},   {30, 0x100},   {14, 0x100},
    {31, 0x100},   {24, 0x800},   {16, 0x800},   {17, 0x1000},  {25, 0x8000},  {26, 0x8000},
};

CVisGame* WorldRunningGame()
{
    CVisGame* pGame = Game();
    return pGame != nullptr && pGame->IsGameInProgress() != 0 ? pGame : nullptr;
}

bool WorldSessionOpen()
{
    return g_pMesoth != nullptr && g_pMesoth->GetNetwork().IsSessionOpen();
}

int32_t WorldModeWord()
{
    CVisGame* pGame = Game();
    return pGame != nullptr ? pGame->GetGameMode().GetMode() : 0;
}

bool ModeHidesInterface(int32_t nMode)
{
    return nMode == CGameMode::kModeGameOver || nMode == CGameMode::kModeHidden;
}

void SetWorldPanelActive(CUIManager& manager, uint32_t nId, bool bActive)
{
    if (CUIPanel* pPanel = manager.GetPanel(nId))
        pPanel->SetActive(bActive);
}

// The protagonist is dead outside an arena game and no game over runs yet.
bool ProtagonistDiedUnnoticed(CVisGame& game)
{
    CGameObject* pObject = nullptr;
    if (CObjectTable::GetObject(game.GetProtagonistId(), pObject) != 0 || pObject == nullptr)
        return false;
    const auto* pSprite = dynamic_cast<const CGameSprite*>(pObject);
    return pSprite != nullptr && (pSprite->GetStateFlags() & kDeadState) != 0 &&
           game.GetGameMode().m_bArenaGame == 0 && game.GetGameOverState() == 0;
}

}  // namespace

void CScreenWorld::ResetForGameInit()
{
    m_bPaused = 0;
    m_bPauseMarkers = 0;
    m_bPauseHold = 0;
    m_bCheatKeysEnabled = 0;
    m_nDebugSequence = 0;
    m_nModalPanelId = -1;
    m_pMessageText = nullptr;
    m_pSecondMessageText = nullptr;
    m_bConsoleOpen = 0;
    m_nDebugObject = -1;
    m_bForceBanter = 0;
    m_bNightAfterMovie = 0;
    m_bDayAfterMovie = 0;
    m_posChatShown = 0;
    m_bSuppressNextTopScroll = 0;
    m_nTimeStopCount = 0;
    m_nModeHideCount = 0;
}

void CScreenWorld::EngineGameInit()
{
    CResRef name;
    name = CString("GUIW") + g_strWorldPanelSuffix;
    m_manager.LoadScreen(this, name);
    // Both are drawn over the bottom windows and take the pointer first.
    m_manager.MovePanelAfter(kSidePanel, kPanelDrawnOver);
    m_manager.MovePanelAfter(kPortraitPanel, kPanelDrawnOver);
    m_pWheelTarget = nullptr;
    const uint8_t bCheatKeys = uint8_t(m_bCheatKeysEnabled);
    ResetForGameInit();
    // The application's "Debug Mode" switched them on for the process.
    m_bCheatKeysEnabled = bCheatKeys;
    for (uint32_t nId : kPanelsOffAtGameInit)
        SetWorldPanelActive(m_manager, nId, false);
    SetWorldPanelActive(m_manager, kLeftTab, false);
    SetWorldPanelActive(m_manager, kRightTab, false);
    if (CUIPanel* pPanel = m_manager.GetPanel(kMessagePanel))
        SetMessageText(dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(kMessageControl)));
    if (m_bLeftPanelShown == 0)
        SetWorldPanelActive(m_manager, kLeftTab, true);
    if (m_bRightPanelShown == 0)
        SetWorldPanelActive(m_manager, kRightTab, true);
    m_soundSetQueue.clear();
    // The wheel and drags over the item grids drive the bars.
    if (CUIPanel* pContainer = m_manager.GetPanel(kContainerPanel)) {
        pContainer->ExtendScrollBarArea(52, 0);
        pContainer->ExtendScrollBarArea(53, 10);
    }
}

void CScreenWorld::EngineGameUninit()
{
    m_manager.UnloadPanels();
    // They pointed into the panels just deleted.
    m_pMessageText = nullptr;
    m_pSecondMessageText = nullptr;
    m_pWheelTarget = nullptr;
}

void CScreenWorld::EngineActivated()
{
    if (!m_manager.IsLoaded())
        return;
    CVisGame* pGame = Game();
    if (pGame != nullptr) {
        const CGameRules& rules = pGame->GetRules();
        g_nBanterFrequency = rules.GetSoundFrequency();
        g_nBanterProbability = rules.GetSoundProbability();
        g_nBanterReplayDelay = rules.GetSoundReplayDelay();
        g_nBanterSpecialProbability = rules.GetSoundSpecialProbability();
    }
    if (CVisGame* pRunning = WorldRunningGame()) {
        pRunning->OnWorldScreenActivated();
        // The area's activation sets the world going again unless the
        // player paused it; leaving the screen stopped it.
        CTimerWorld& clock = pRunning->GetWorldTimer();
        if (m_bPaused == 0 && !clock.IsActive() && pRunning->GetVisibleArea() != nullptr)
            clock.StartTime();
        if (CGameCursor* pCursor = g_pOstrelMesoth->GetCursor()) {
            pCursor->SetCursor(0, false, -1);
            if (!ModeHidesInterface(WorldModeWord()))
                pCursor->SetVisible(true);
        }
        InvalidateScreen();
        if (CGameArea* pArea = pRunning->GetVisibleArea()) {
            if (m_bNightAfterMovie != 0) {
                pArea->GetAreaView().SetNightLight();
                m_bNightAfterMovie = 0;
            }
            if (m_bDayAfterMovie != 0) {
                pArea->GetAreaView().SetDayLight();
                pArea->GetAreaView().UpdateTimeOfDayLight(kTimeOfDayLight, false);
                m_bDayAfterMovie = 0;
            }
        }
        if (m_bPauseHold == 0 && IsTimeStopped() && (WorldModeWord() & kHiddenModeBit) != 0) {
            m_nTimeStopCount--;
            HideInterface();
        }
        if (CSoundMixer* pMixer = g_pMesoth->GetSoundMixer())
            pMixer->DimMusic(false);
    }
    CUIControlTextDisplay* pText = m_pSecondMessageText != nullptr ? m_pSecondMessageText : m_pMessageText;
    if (pText != nullptr && g_pOstrelMesoth != nullptr) {
        m_posChatShown = g_pOstrelMesoth->GetMultiplayerMessages().GetChatHistory().ShowNewLines(pText, m_posChatShown);
        pText->ScrollToEnd();
    }
    if (pGame != nullptr && ProtagonistDiedUnnoticed(*pGame))
        pGame->StartGameOver();
    m_bMiddleButtonDown = 0;
    m_bMiddleButtonDragged = 0;
}

void CScreenWorld::EngineDeactivated()
{
    if (m_manager.GetCapture() != nullptr)
        m_manager.ReleaseCapture();
    m_bCtrlKey = 0;
    m_bShiftKey = 0;
    CVisGame* pGame = WorldRunningGame();
    if (pGame == nullptr)
        return;
    // The world stands still while another screen is up.
    if (m_bPaused == 0 && !WorldSessionOpen())
        pGame->GetWorldTimer().StopTime();
    pGame->OnWorldScreenDeactivated();
    if (CSoundMixer* pMixer = g_pMesoth->GetSoundMixer())
        pMixer->DimMusic(true);
}

void CScreenWorld::EnablePanelByMode(int32_t nPanelId, uint32_t nMask)
{
    // A disabled panel is inactive but still drawn; one neither active nor
    // drawn is not on screen and stays as it is.
    CUIPanel* pPanel = nPanelId >= 0 ? m_manager.GetPanel(uint32_t(nPanelId)) : nullptr;
    if (pPanel == nullptr || (!pPanel->IsActive() && !pPanel->GetInactiveRender()))
        return;
    pPanel->SetEnabled((uint32_t(WorldModeWord()) & nMask) != 0);
}

void CScreenWorld::EnablePanelsByMode()
{
    if (!m_manager.IsLoaded())
        return;
    for (const CPanelModeBit& entry : kPanelModeBits)
        EnablePanelByMode(int32_t(entry.nPanel), entry.nMask);
}

void CScreenWorld::ScrollViewTo(int32_t x, int32_t y, int16_t nSpeed)
{
    CVisGame* pGame = Game();
    CGameArea* pArea = pGame != nullptr ? pGame->GetVisibleArea() : nullptr;
    if (pArea == nullptr)
        return;
    CVistaron& view = pArea->GetAreaView();
    view.SetScrollDestination(CPoint(x, y));
    int64_t nScaled = nSpeed;
    if (nSpeed > 0)
        nScaled = std::clamp<int64_t>(int64_t(nSpeed) * g_nFrameRateCap / kFramesOfScrollSpeed, 1, INT16_MAX);
    view.SetScrollSpeed(int16_t(nScaled));
}

CUIPanel* CScreenWorld::GetBottomPanel() const
{
    return m_nModalPanelId >= 0 ? m_manager.GetPanel(uint32_t(m_nModalPanelId)) : nullptr;
}

void CScreenWorld::SetBottomPanel(CUIPanel* pPanel)
{
    m_nModalPanelId = pPanel != nullptr ? int32_t(pPanel->GetId()) : -1;
}

void CScreenWorld::SetTextEditKeyRepeat()
{
    for (int i = kFirstArrowKey; i < kFirstArrowKey + 4; i++)
        m_keyTable[i].SetRepeat(0, 0);
}

void CScreenWorld::SetScrollKeyRepeat()
{
    for (int i = kFirstArrowKey; i < kFirstArrowKey + 4; i++)
        m_keyTable[i].SetRepeat(1, 1);
}

void CScreenWorld::SetKeypadScrollRepeat()
{
    for (int i = kFirstKeypadKey; i < kFirstKeypadKey + 9; i++)
        m_keyTable[i].SetRepeat(1, 1);
}

void CScreenWorld::ResetKeypadRepeat()
{
    for (int i = kFirstKeypadKey; i < kFirstKeypadKey + 9; i++)
        m_keyTable[i].SetRepeat(0, 0);
}
