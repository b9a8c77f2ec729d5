// The load screen's lifecycle, keys, catalogue, loads, cancel and popup stack.

#include "screens/load/ScreenLoad.h"
#include "screens/common/ScreenKeyCodes.h"

#include <SDL.h>

#include "app/KeyTables.h"
#include "app/OstrelMesoth.h"
#include "game/RemoteIdMap.h"
#include "game/VisGame.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/MultiplayerSettings.h"
#include "multiplayer/Network.h"
#include "resource/TlkTable.h"
#include "screens/multiplayer/ScreenMultiPlayer.h"
#include "screens/start/ScreenStart.h"
#include "screens/world/ScreenWorld.h"
#include "sound/Sound.h"
#include "sound/SoundMixer.h"
#include "ui/GameCursor.h"
#include "ui/UIControlLabel.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "video/VidDraw.h"
#include "video/VidMode.h"

namespace {

using namespace screen_keys;
constexpr int32_t kDeleteQuestionStrref = 15305, kDeleteAnswerStrref = 13957, kKeepAnswerStrref = 13727;
constexpr int32_t kCharacterInGame = 11, kCharacterNone = 12;
constexpr int kPartySlots = 6;

}  // namespace

CScreenLoad::CScreenLoad() = default;

// The screen lives as long as the application; what a rescan left at the
// end is freed with it.
CScreenLoad::~CScreenLoad() { DeleteSlotRecords(); }

// ---- Lifecycle ----

void CScreenLoad::EngineInitialized()
{
    RegisterLoadControlClasses();
    CResRef name;
    name = "GUILOAD";
    GetManager()->LoadScreen(this, name);
    SetWheelTarget(nullptr);
    if (!GetManager()->IsLoaded())
        return;
    if (CUIPanel* pPopup = Panel(kDeletePanel))
        pPopup->SetActive(false);
    if (CUIPanel* pMain = Panel(kMainPanel)) {
        for (uint32_t n = 0; n < uint32_t(save_catalogue::kRows); n++) {
            if (auto* pLabel = dynamic_cast<CUIControlLabel*>(pMain->GetControl(save_catalogue::kFirstNameLabel + n)))
                pLabel->SetFlags(uint16_t(pLabel->GetFlags() & ~0x100u));
        }
        pMain->ExtendScrollBarArea(save_catalogue::kScrollBar, save_catalogue::kFirstPreview);
    }
}

void CScreenLoad::EngineActivated()
{
    CResRef font;
    font = "TREVAN";
    m_fontTitle.SetResRef(font);
    font = "STONESML";
    m_fontText.SetResRef(font);
    UpdateSlotRows();
    ApplyCursorState(0);
    GetManager()->InvalidateRect(nullptr);
    if (g_pSoundMixer != nullptr && g_pSoundMixer->GetCurrentSong() == -1) {
        CVisGame* pGame = Game();
        const int nSong = pGame != nullptr && pGame->IsExpansionCampaign() ? 81
                          : pGame != nullptr && pGame->IsDuskMeresCampaign() ? 88
                                                                             : 82;
        g_pSoundMixer->StartSong(nSong, 1, false);
    }
    if (CUIPanel* pMain = Panel(kMainPanel))
        pMain->ExtendScrollBarArea(save_catalogue::kScrollBar, save_catalogue::kFirstPreview);
}

void CScreenLoad::OnLButtonDblClk(int32_t x, int32_t y) { GetManager()->OnLButtonDblClk(x, y); }

void CScreenLoad::OnLButtonUp(int32_t x, int32_t y)
{
    if (g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetCursor() != nullptr)
        g_pOstrelMesoth->GetCursor()->SetPressed(false);
    GetManager()->OnLButtonUp(x, y);
}

void CScreenLoad::TimerSynchronousUpdate()
{
    if (g_pOstrelMesoth == nullptr)
        return;
    COstrelMesoth& app = *g_pOstrelMesoth;
    if ((m_nMode == kModeSessionHost || m_nMode == kModeInSession) && app.GetNetwork().MakeAllPlayersVisible())
        app.GetMultiplayerMessages().SendSettings(CString());
    ApplyCursorState(0);
    GetManager()->TimerUpdate();
    if (app.GetCursor() != nullptr)
        app.GetCursor()->UpdatePointer();
    CVisGame* pGame = Game();
    if (pGame != nullptr && app.GetNetwork().IsSessionOpen() && pGame->GetMultiplayerSettings().GetOptionL() == 0)
        pGame->GetMultiplayerSettings().SetOptionL(1);
}

void CScreenLoad::OnKeyDown(int32_t nKeys)
{
    for (int32_t i = 0; i < nKeys && i < m_keys.kCount; i++) {
        const uint32_t nKey = m_keys.m_buffer[i];
        if (nKey == kKeyEscape) {
            if (GetTopPopup() != nullptr)
                ClosePopup();
            else
                OnCancelButtonClick();
        } else if (nKey == kKeyReturn) {
            if (GetTopPopup() != nullptr && m_nPopupStrref == kDeleteQuestionStrref)
                OnPopupResult(0);
        } else if (!GetManager()->OnKeyDown(int32_t(nKey))) {
            if (nKey == kKeyTab)
                GetManager()->ArmToolTip();
            else if (nKey == kKeyPrintScreen && g_pVidMode != nullptr)
                g_pVidMode->RequestScreenShot();
        }
    }
}

// ---- The catalogue ----

void CScreenLoad::RescanSaveSlots(int32_t nMode)
{
    m_nMode = nMode;
    m_nRescans++;
    ScanSaveFolders();
    m_nFirstSlot = m_nSlotCount - save_catalogue::kRows > 0 ? m_nSlotCount - save_catalogue::kRows : 0;
}

void CScreenLoad::ScanSaveFolders()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    CStringList* pNames = pGame->ListSaveGames(false, false, false, int32_t(m_bMainSavesOnly), m_bExpansionSavesOnly != 0);
    DeleteSlotRecords();
    m_nSlotCount = pNames->GetCount();
    m_lSlots.SetSize(m_nSlotCount);
    m_nFirstSlot = save_catalogue::ClampFirst(m_nFirstSlot, m_nSlotCount);
    CString strRoot;
    pGame->GetSaveFolder(strRoot, 0);
    int32_t i = 0;
    for (POSITION pos = pNames->GetHeadPosition(); pos != nullptr;) {
        const CString strName = pNames->GetNext(pos);
        if (strName == "default")
            continue;
        auto* pRecord = new CSaveSlotRecord;
        m_lSlots.SetAt(i, pRecord);
        pRecord->m_sFolderName = strName;
        int32_t nNumber;
        pRecord->m_sDisplayName = save_catalogue::DisplayNameOf(strName, nNumber);
        if (!save_catalogue::ReadSlotRecord(*pRecord, strRoot, save_catalogue::EThirdChapter::kShown)) {
            pRecord->ReleasePictures();
            delete pRecord;
            m_lSlots.SetAt(i, nullptr);
            m_nSlotCount = m_nSlotCount > 0 ? m_nSlotCount - 1 : 0;
            m_lSlots.SetSize(m_nSlotCount);
            m_nFirstSlot = save_catalogue::ClampFirst(m_nFirstSlot, m_nSlotCount);
            continue;
        }
        i++;
    }
    // A "default" folder leaves its place unused.
    m_nSlotCount = i;
    m_lSlots.SetSize(m_nSlotCount);
    delete pNames;
}

void CScreenLoad::UpdateSlotRows() { save_catalogue::FillRows(*this, m_lSlots, m_nFirstSlot, m_nSlotCount, false); }

const CSaveSlotRecord* CScreenLoad::GetSlot(int32_t nSlot) const
{
    return save_catalogue::SlotAt(m_lSlots, m_nSlotCount, nSlot);
}

void CScreenLoad::ScrollSlotsTo(int32_t nFirst)
{
    m_nFirstSlot = nFirst;
    UpdateSlotRows();
}

bool CScreenLoad::DrawSlotPreview(int32_t nRow, const CRect& rDest, const CRect& rClip)
{
    auto* pRecord = const_cast<CSaveSlotRecord*>(GetSlot(m_nFirstSlot + nRow));
    if (pRecord == nullptr)
        return false;
    if (save_catalogue::DrawPicture(pRecord->m_cPreview, rDest, rClip))
        return true;
    DrawFillRect(rDest, rClip, 0xFF000000u);
    return true;
}

bool CScreenLoad::DrawSlotPortrait(int32_t nPortrait, int32_t nRow, const CRect& rDest, const CRect& rClip)
{
    auto* pRecord = const_cast<CSaveSlotRecord*>(GetSlot(m_nFirstSlot + nRow));
    if (pRecord == nullptr || nPortrait < 0 || nPortrait >= CSaveSlotRecord::kPortraits)
        return false;
    return save_catalogue::DrawPicture(pRecord->m_cPortraits[nPortrait], rDest, rClip);
}

void CScreenLoad::ReleaseSlots()
{
    DeleteSlotRecords();
    m_lSlots.SetSize(0);
    ReleaseCapture();
}

// ---- Actions ----

void CScreenLoad::OnLoadButtonClick(int32_t nRow)
{
    if (IsSlotRowUsed(nRow))
        LoadSave(m_nFirstSlot + nRow);
}

void CScreenLoad::OnDeleteButtonClick(int32_t nRow)
{
    if (!IsSlotRowUsed(nRow))
        return;
    m_nDeleteSlot = m_nFirstSlot + nRow;
    m_nPopupStrref = kDeleteQuestionStrref;
    m_nPopupButtonStrrefs[0] = kDeleteAnswerStrref;
    m_nPopupButtonStrrefs[1] = kKeepAnswerStrref;
    ShowPopup(kDeletePanel);
}

void CScreenLoad::OnPopupResult(int32_t nAnswer)
{
    if (m_nPopupStrref != kDeleteQuestionStrref)
        return;
    if (nAnswer == 0) {
        ClosePopup();
        DeleteSave(m_nDeleteSlot);
        ScanSaveFolders();
        m_nFirstSlot = save_catalogue::ClampFirst(m_nFirstSlot, m_nSlotCount);
        UpdateSlotRows();
    } else if (nAnswer == 1) {
        ClosePopup();
    }
}

void CScreenLoad::DeleteSave(int32_t nSlot)
{
    const CSaveSlotRecord* pRecord = GetSlot(nSlot);
    if (pRecord != nullptr && Game() != nullptr)
        Game()->DeleteSaveGame(pRecord->m_sFolderName);
}

void CScreenLoad::LoadSave(int32_t nSlot)
{
    CVisGame* pGame = Game();
    const CSaveSlotRecord* pRecord = GetSlot(nSlot);
    if (g_pSoundMixer != nullptr)
        g_pSoundMixer->StopMusic(true);
    if (pGame == nullptr || pRecord == nullptr || !pGame->GetSaveGameFolderPath(pRecord->m_sFolderName, 0))
        return;
    pGame->SetSaveName(pRecord->m_sFolderName);
    COstrelMesoth& app = *g_pOstrelMesoth;
    const bool bHostInSession = m_nMode == kModeInSession && app.GetNetwork().IsHost();
    bool bLoaded;
    if (bHostInSession) {
        pGame->GetMultiplayerSettings().OverrideControllers(app.GetNetwork().GetLocalPlayerID());
        bLoaded = pGame->LoadGame(true, false);
        pGame->GetMultiplayerSettings().RestoreControllers();
    } else {
        bLoaded = pGame->LoadGame(true, false);
    }
    if (!bLoaded) {
        // The refused save leaves an empty game: the player stays here and
        // picks again from a catalogue read afresh.
        ScanSaveFolders();
        m_nFirstSlot = save_catalogue::ClampFirst(m_nFirstSlot, m_nSlotCount);
        UpdateSlotRows();
        GetManager()->InvalidateRect(nullptr);
        return;
    }
    ReleaseSlots();
    if (m_nMode == kModeStart || m_nMode == kModeInGame) {
        SelectEngine(app.GetWorldScreen());
        return;
    }
    if (m_nMode == kModeInSession && app.GetNetwork().IsHost())
        app.GetMultiplayerMessages().SendCharacterDetailsToAll(true, 0, false);
    StartSessionParty();
}

// The session's party set-up after a load by the host.
void CScreenLoad::StartSessionParty()
{
    COstrelMesoth& app = *g_pOstrelMesoth;
    CVisGame* pGame = Game();
    CMultiplayerSettings& settings = pGame->GetMultiplayerSettings();
    CNetwork& network = app.GetNetwork();
    settings.SetOptionA(1);
    pGame->GetRemoteIdMap().ClearPairQueue();
    pGame->SetMultiplayerStartPoint();
    for (int32_t n = 0; n < kPartySlots; n++) {
        const int32_t nId = pGame->GetPartyOrderId(n);
        if (nId == -1)
            settings.SetCharacterStatus(n, kCharacterNone, true, true);
        else
            settings.SetCharacterStatus(n, kCharacterInGame, true, true);
    }
    settings.SetResetCharacters(true);
    if (network.IsHost()) {
        for (int32_t n = 0; n < kPartySlots; n++)
            settings.SetPlayerListed(network.GetPlayerID(n), false, false);
        settings.SetPlayerListed(network.GetLocalPlayerID(), true, false);
    }
    app.GetMultiplayerMessages().SendSettings(CString());
    pGame->ReadMultiplayerOptions();
    if (CScreenMultiPlayer* pMultiPlayer = app.GetMultiPlayerScreen()) {
        pMultiPlayer->SetEngineState(1);
        SelectEngine(pMultiPlayer);
    }
}

void CScreenLoad::OnCancelButtonClick()
{
    if (g_pOstrelMesoth == nullptr)
        return;
    COstrelMesoth& app = *g_pOstrelMesoth;
    CScreenStart* pStart = app.GetStartScreen();
    if (m_nMode == kModeStart || m_nMode == kModeInGame) {
        ReleaseSlots();
        pStart->SetMode(CScreenStart::kModeSinglePlayer);
        SelectEngine(pStart);
        return;
    }
    if (app.GetNetwork().IsSessionOpen() && Game() != nullptr) {
        Game()->GetMultiplayerSettings().SetOptionA(1);
        Game()->GetMultiplayerSettings().SetOptionL(0);
    }
    ReleaseSlots();
    app.GetNetwork().CloseSession(true);
    pStart->SetMode(CScreenStart::kModeCampaign);
    SelectEngine(pStart);
    pStart->ShowSessionEndedNotice();
}

// ---- The popup stack ----

CUIPanel* CScreenLoad::GetTopPopup() const
{
    return m_lPopupPanels.IsEmpty() ? nullptr : const_cast<CTypedPtrList<CUIPanel*>&>(m_lPopupPanels).GetTail();
}

void CScreenLoad::ShowPopup(uint32_t nPanel)
{
    CUIPanel* pPanel = Panel(nPanel);
    if (pPanel == nullptr) {
        SDL_Log("Load: GUILOAD has no panel %u", nPanel);
        return;
    }
    ReleaseCapture();
    CUIPanel* pUnder = m_lPopupPanels.IsEmpty() ? Panel(kMainPanel) : GetTopPopup();
    if (pUnder != nullptr)
        pUnder->SetEnabled(false);
    m_lPopupPanels.AddTail(pPanel);
    if (nPanel == kDeletePanel)
        FillDeletePopup(*pPanel);
    pPanel->SetActive(true);
    pPanel->SetInactiveRender(true);
    pPanel->InvalidateRect(nullptr);
    PlayGUISound("GAM_03");
    pPanel->SetEnabled(true);
}

void CScreenLoad::FillDeletePopup(CUIPanel& panel)
{
    m_nPopupButtonCount = 2;
    save_catalogue::FillMessagePanel(*this, panel, m_nPopupStrref, m_nPopupButtonStrrefs, m_nPopupButtonCount);
}

void CScreenLoad::ClosePopup()
{
    ReleaseCapture();
    CUIPanel* pMain = Panel(kMainPanel);
    if (!m_lPopupPanels.IsEmpty()) {
        CUIPanel* pTop = m_lPopupPanels.RemoveTail();
        pTop->SetActive(false);
        pTop->SetInactiveRender(false);
        if (pMain != nullptr)
            pMain->InvalidateRect(nullptr);
    }
    if (CUIPanel* pTop = GetTopPopup()) {
        pTop->SetActive(true);
        pTop->SetInactiveRender(true);
        pTop->InvalidateRect(nullptr);
        pTop->SetEnabled(true);
        return;
    }
    if (pMain != nullptr)
        pMain->SetEnabled(true);
    PlayGUISound("GAM_04");
    UpdateSlotRows();
}

void CScreenLoad::CloseAllPopups()
{
    while (!m_lPopupPanels.IsEmpty())
        ClosePopup();
}
