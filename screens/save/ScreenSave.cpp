// The save screen: its catalogue with the empty entry of a new save and
// the save numbers, its lifecycle, keys, name panel, name check, saving,
// deleting and popup stack, and the control classes of "GUISAVE".

#include "screens/save/ScreenSave.h"
#include "screens/common/ScreenKeyCodes.h"

#include <SDL.h>

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "multiplayer/Network.h"
#include "screens/options/ScreenOptions.h"
#include "screens/world/ScreenWorld.h"
#include "script/VariableTable.h"
#include "ui/UIControlLabel.h"
#include "ui/UIControlRegistry.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "video/VidBitmap.h"
#include "video/VidMode.h"

namespace {

// The highest save number among the names, "default" left out; from 0.
int32_t HighestSaveNumberOf(const CStringList& names)
{
    int32_t nHighest = 0;
    for (POSITION pos = names.GetHeadPosition(); pos != nullptr;) {
        const CString& strName = names.GetNext(pos);
        if (strName == "default")
            continue;
        int nDigits;
        const int32_t nNumber = save_catalogue::LeadingNumber(strName, nDigits);
        if (nNumber > nHighest)
            nHighest = nNumber;
    }
    return nHighest;
}

}  // namespace

void CScreenSave::ScanSaveFolders()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    const bool bExpansion = pGame->IsExpansionCampaign() != 0;
    CStringList* pNames = pGame->ListSaveGames(false, false, false, bExpansion ? 0 : 1, bExpansion);
    CStringList* pOthers = pGame->ListSaveGames(false, false, false, bExpansion ? 1 : 0, !bExpansion);
    DeleteSlotRecords();
    m_nSlotCount = pNames->GetCount() + 1;
    m_lSlots.SetSize(m_nSlotCount);
    m_nFirstSlot = save_catalogue::ClampFirst(m_nFirstSlot, m_nSlotCount);
    m_nHighestSaveNumber = HighestSaveNumberOf(*pOthers);
    delete pOthers;
    CString strRoot;
    pGame->GetSaveFolder(strRoot, 0);
    int32_t i = 0;
    for (POSITION pos = pNames->GetHeadPosition(); pos != nullptr;) {
        const CString strName = pNames->GetNext(pos);
        if (strName == "default")
            continue;
        auto* pRecord = new CSaveSlotRecord;
        pRecord->m_sFolderName = strName;
        int32_t nNumber;
        pRecord->m_sDisplayName = save_catalogue::DisplayNameOf(strName, nNumber);
        if (nNumber > m_nHighestSaveNumber && nNumber >= kLowestSaveNumber)
            m_nHighestSaveNumber = nNumber;
        if (!save_catalogue::ReadSlotRecord(*pRecord, strRoot, save_catalogue::EThirdChapter::kTable)) {
            pRecord->ReleasePictures();
            delete pRecord;
            m_nSlotCount = m_nSlotCount > 0 ? m_nSlotCount - 1 : 0;
            m_lSlots.SetSize(m_nSlotCount);
            m_nFirstSlot = save_catalogue::ClampFirst(m_nFirstSlot, m_nSlotCount);
            continue;
        }
        m_lSlots.SetAt(i++, pRecord);
    }
    delete pNames;
    if (m_nHighestSaveNumber < kLowestSaveNumber)
        m_nHighestSaveNumber = kLowestSaveNumber;
    m_nSlotCount = i + 1;
    m_lSlots.SetSize(m_nSlotCount);
    m_lSlots.SetAt(i, new CSaveSlotRecord);
}

CString CScreenSave::GetNewSaveFolderName(const CString& strName) const
{
    // Save numbers are read saturating below the 32-bit top, so the next
    // number always fits.
    CString strFolder;
    strFolder.Format("%09d-%s", m_nHighestSaveNumber < 0 ? kLowestSaveNumber : m_nHighestSaveNumber + 1,
                     static_cast<const char*>(strName));
    return strFolder;
}

CString CScreenSave::GetSaveFolderName(int32_t nSlot, const CString& strName) const
{
    const CSaveSlotRecord* pRecord = GetSlot(nSlot);
    if (pRecord == nullptr || pRecord->m_sFolderName.IsEmpty())
        return GetNewSaveFolderName(strName);
    // An overwritten numbered save keeps its own digits, however many.
    int nDigits;
    save_catalogue::LeadingNumber(pRecord->m_sFolderName, nDigits);
    const char* pszOld = pRecord->m_sFolderName;
    if (nDigits == 0 || pszOld[nDigits] != '-')
        return GetNewSaveFolderName(strName);
    return pRecord->m_sFolderName.Left(nDigits) + "-" + strName;
}

void CScreenSave::UpdateSlotRows() { save_catalogue::FillRows(*this, m_lSlots, m_nFirstSlot, m_nSlotCount, true); }

bool CScreenSave::IsSlotRowOccupied(int32_t nRow) const
{
    const CSaveSlotRecord* pRecord = IsSlotRowUsed(nRow) ? GetSlot(m_nFirstSlot + nRow) : nullptr;
    return pRecord != nullptr && !pRecord->m_sFolderName.IsEmpty();
}

const CSaveSlotRecord* CScreenSave::GetSlot(int32_t nSlot) const
{
    return save_catalogue::SlotAt(m_lSlots, m_nSlotCount, nSlot);
}

void CScreenSave::ScrollSlotsTo(int32_t nFirst)
{
    m_nFirstSlot = nFirst;
    UpdateSlotRows();
}

bool CScreenSave::DrawSlotPreview(int32_t nSlot, const CRect& rDest, const CRect& rClip)
{
    auto* pRecord = const_cast<CSaveSlotRecord*>(GetSlot(nSlot));
    // The empty entry of a new save shows no picture.
    if (pRecord == nullptr || nSlot == m_nSlotCount - 1)
        return false;
    if (save_catalogue::DrawPicture(pRecord->m_cPreview, rDest, rClip))
        return true;
    CResRef name;
    name = "OSTREL";
    CVidBitmap bitmap(name);
    return bitmap.RenderDirect(rDest, rClip, 0);
}

bool CScreenSave::DrawSlotPortrait(int32_t nPortrait, int32_t nSlot, const CRect& rDest, const CRect& rClip)
{
    auto* pRecord = const_cast<CSaveSlotRecord*>(GetSlot(nSlot));
    if (pRecord == nullptr || nPortrait < 0 || nPortrait >= CSaveSlotRecord::kPortraits)
        return false;
    return save_catalogue::DrawPicture(pRecord->m_cPortraits[nPortrait], rDest, rClip);
}

namespace {

using namespace screen_keys;
constexpr int32_t kSaveDeleteStrref = 13957, kSaveCancelStrref = 13727, kSaveDoneStrref = 11973;
constexpr uint32_t kSaveNewConfirmStrref = 15589, kSaveOverwriteStrref = 15306;
constexpr uint32_t kSaveTimeStrref = 20670, kSaveThirdChapterStrref = 74259;
// Characters no save name may hold: they name paths or devices elsewhere.
constexpr char kSaveForbiddenCharacters[] = ".?:<>|*/\\\"";
const char* const kSaveReservedNames[] = {"aux", "con", "prn"};

CString SaveScreenText(uint32_t nStrref)
{
    CString strText;
    if (g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->FetchString(strText, nStrref);
    return strText;
}

CString TrimmedSaveName(const CString& str)
{
    CString strTrimmed = str;
    strTrimmed.TrimLeft();
    strTrimmed.TrimRight();
    return strTrimmed;
}

bool SaveSessionOpen() { return g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetNetwork().IsSessionOpen(); }

// The play time of the running game's protagonist: the ticks since it
// joined, as a save written now would give it.
bool SaveProtagonistPlayTime(CVisGame& game, int32_t& nPlayTime)
{
    CGameObject* pObject = nullptr;
    if (CObjectTable::GetObject(game.GetProtagonistId(), pObject) != 0)
        return false;
    auto* pSprite = dynamic_cast<CGameSprite*>(pObject);
    if (pSprite == nullptr)
        return false;
    constexpr int kJoinedWord = 3;
    nPlayTime = int32_t(game.GetWorldTimer().GetGameTime() - pSprite->GetCharacterStats().m_words[kJoinedWord]);
    return true;
}

}  // namespace

CScreenSave::CScreenSave() = default;

// The screen lives as long as the application; what a rescan left is freed
// with it.
CScreenSave::~CScreenSave() { DeleteSlotRecords(); }

// ---- Lifecycle ----

void CScreenSave::EngineInitialized()
{
    RegisterSaveControlClasses();
    CResRef name;
    name = "GUISAVE";
    GetManager()->LoadScreen(this, name);
    SetWheelTarget(nullptr);
    if (!GetManager()->IsLoaded())
        return;
    for (uint32_t nPanel : {kNamePanel, kMessagePanel, kQuestionPanel}) {
        if (CUIPanel* pPanel = Panel(nPanel))
            pPanel->SetActive(false);
    }
    if (CUIPanel* pMain = Panel(kMainPanel)) {
        for (uint32_t n = 0; n < uint32_t(save_catalogue::kRows); n++) {
            if (auto* pLabel = dynamic_cast<CUIControlLabel*>(pMain->GetControl(save_catalogue::kFirstNameLabel + n)))
                pLabel->SetFlags(uint16_t(pLabel->GetFlags() & ~0x100u));
        }
        pMain->ExtendScrollBarArea(save_catalogue::kScrollBar, save_catalogue::kFirstPreview);
    }
}

void CScreenSave::EngineActivated()
{
    CResRef font;
    font = "TREVAN";
    m_fontTitle.SetResRef(font);
    font = "STONESML";
    m_fontText.SetResRef(font);
    UpdateSlotRows();
    ApplyCursorState(0);
    GetManager()->InvalidateRect(nullptr);
    m_bQuitAfterSave = 0;
    CScreenWorld* pWorld = WorldScreen();
    if (!SaveSessionOpen() && pWorld != nullptr) {
        m_bWasPaused = pWorld->IsPaused() ? 1 : 0;
        if (m_bWasPaused == 0)
            pWorld->TogglePauseGame(0, 1, 0);
    }
    if (CUIPanel* pMain = Panel(kMainPanel))
        pMain->ExtendScrollBarArea(save_catalogue::kScrollBar, save_catalogue::kFirstPreview);
}

void CScreenSave::EngineDeactivated()
{
    CScreenWorld* pWorld = WorldScreen();
    if (Game() != nullptr && Game()->GetVisibleArea() != nullptr && !SaveSessionOpen() && m_bWasPaused == 0 &&
        pWorld != nullptr)
        pWorld->TogglePauseGame(0, 1, 0);
    ReleaseCapture();
}

void CScreenSave::OnKeyDown(int32_t nKeys)
{
    for (int32_t i = 0; i < nKeys && i < m_keys.kCount; i++) {
        const uint32_t nKey = m_keys.m_buffer[i];
        if (nKey == kKeyEscape) {
            if (GetTopPopup() != nullptr)
                OnClosePopupButton();
            else
                OnCancelButtonClick();
        } else if (nKey == kKeyReturn) {
            if (GetTopPopup() != nullptr)
                CheckSaveName();
        } else if (!GetManager()->OnKeyDown(int32_t(nKey))) {
            if (nKey == kKeyTab)
                GetManager()->ArmToolTip();
            else if (nKey == uint32_t(SDLK_PRINTSCREEN) && g_pVidMode != nullptr)
                g_pVidMode->RequestScreenShot();
        }
    }
}

void CScreenSave::RescanSaveSlots(int32_t nMode)
{
    m_nMode = nMode;
    ScanSaveFolders();
    m_nFirstSlot = m_nSlotCount - save_catalogue::kRows > 0 ? m_nSlotCount - save_catalogue::kRows : 0;
}

void CScreenSave::ReleaseSlots()
{
    DeleteSlotRecords();
    m_lSlots.SetSize(0);
    ReleaseCapture();
}

// ---- Actions ----

void CScreenSave::OnSaveButtonClick(int32_t nRow)
{
    if (!IsSlotRowUsed(nRow))
        return;
    m_nChosenSlot = m_nFirstSlot + nRow;
    ShowPopup(kNamePanel);
}

void CScreenSave::OnDeleteButtonClick(int32_t nRow)
{
    if (!IsSlotRowOccupied(nRow))
        return;
    m_nChosenSlot = m_nFirstSlot + nRow;
    m_nPopupStrref = kDeleteQuestionStrref;
    m_nPopupButtonStrrefs[0] = kSaveDeleteStrref;
    m_nPopupButtonStrrefs[1] = kSaveCancelStrref;
    ShowPopup(kQuestionPanel);
}

void CScreenSave::OnCancelButtonClick()
{
    if (g_pOstrelMesoth != nullptr)
        SelectEngine(g_pOstrelMesoth->GetOptionsScreen());
    ReleaseSlots();
}

void CScreenSave::OnPopupResult(int32_t nAnswer)
{
    if (m_nPopupStrref == kDeleteQuestionStrref) {
        if (nAnswer == 0) {
            ClosePopup();
            DeleteSave(m_nChosenSlot);
            ScanSaveFolders();
            UpdateSlotRows();
        } else if (nAnswer == 1) {
            ClosePopup();
        }
    } else if (m_nPopupStrref == kReservedNameStrref || m_nPopupStrref == kForbiddenNameStrref) {
        if (nAnswer == 0)
            ClosePopup();
    }
}

void CScreenSave::OnClosePopupButton()
{
    CUIPanel* pTop = GetTopPopup();
    if (pTop == nullptr)
        return;
    const bool bNamePanel = pTop->GetId() == kNamePanel;
    ClosePopup();
    if (bNamePanel) {
        // The rebuild drops what the name panel wrote into the entry.
        ScanSaveFolders();
        UpdateSlotRows();
    }
}

void CScreenSave::DeleteSave(int32_t nSlot)
{
    const CSaveSlotRecord* pRecord = GetSlot(nSlot);
    if (pRecord != nullptr && !pRecord->m_sFolderName.IsEmpty() && Game() != nullptr)
        Game()->DeleteSaveGame(pRecord->m_sFolderName);
}

// ---- The name ----

CUIControlEdit* CScreenSave::NameField() const
{
    CUIPanel* pPanel = Panel(kNamePanel);
    return pPanel != nullptr ? dynamic_cast<CUIControlEdit*>(pPanel->GetControl(kNameField)) : nullptr;
}

bool CScreenSave::CanConfirm()
{
    CUIPanel* pTop = GetTopPopup();
    if (pTop == nullptr)
        return false;
    if (pTop->GetId() != kNamePanel)
        return true;
    CUIControlEdit* pField = NameField();
    return pField != nullptr && !TrimmedSaveName(pField->GetText()).IsEmpty();
}

void CScreenSave::UpdateConfirmButton()
{
    CUIPanel* pPanel = Panel(kNamePanel);
    if (auto* pConfirm = pPanel != nullptr ? dynamic_cast<CUIControlButton*>(pPanel->GetControl(kConfirmButton)) : nullptr)
        pConfirm->SetEnabled(CanConfirm());
}

int32_t CScreenSave::GetNameRefusal(const CString& strName) const
{
    if (strName.FindOneOf(kSaveForbiddenCharacters) >= 0)
        return kForbiddenNameStrref;
    for (const char* pszReserved : kSaveReservedNames) {
        if (strName.CompareNoCase(pszReserved) == 0)
            return kReservedNameStrref;
    }
    // What the folder rules refuse (control characters, a name too long
    // for a folder) is no usable name either.
    if (!CVisGame::IsSaveNameUsable(GetSaveFolderName(m_nChosenSlot, strName)))
        return kForbiddenNameStrref;
    return -1;
}

void CScreenSave::CheckSaveName()
{
    CUIPanel* pTop = GetTopPopup();
    if (pTop != nullptr && pTop->GetId() != kNamePanel) {
        // Return confirms a deletion and closes a message.
        OnPopupResult(0);
        return;
    }
    if (!CanConfirm())
        return;
    CUIControlEdit* pField = NameField();
    if (pField == nullptr)
        return;
    const CString strName = TrimmedSaveName(pField->GetText());
    const int32_t nRefusal = GetNameRefusal(strName);
    if (nRefusal < 0) {
        ClosePopup();
        SaveToSlot(m_nChosenSlot, strName);
        return;
    }
    m_nPopupStrref = nRefusal;
    m_nPopupButtonStrrefs[0] = kSaveDoneStrref;
    ShowPopup(kMessagePanel);
}

bool CScreenSave::SaveToSlot(int32_t nSlot, const CString& strName)
{
    CVisGame* pGame = Game();
    const CSaveSlotRecord* pRecord = GetSlot(nSlot);
    if (pGame == nullptr || pRecord == nullptr)
        return false;
    const CString strOld = pRecord->m_sFolderName;
    const CString strFolder = GetSaveFolderName(nSlot, strName);
    pGame->SetSaveName(strFolder);
    const bool bSaved = pGame->SaveGame(true, false, true);
    // The old save goes only once the new one is safe; under the same
    // folder name the save has already replaced it whole.
    if (bSaved && !strOld.IsEmpty() && strOld.CompareNoCase(strFolder) != 0)
        DeleteSave(nSlot);
    if (m_nMode == kModeSaveAndQuit && bSaved) {
        // The save-preview step of the next frame ends the game.
        m_bQuitAfterSave = 1;
    } else if (CScreenWorld* pWorld = WorldScreen()) {
        // A failed save, in either mode, goes back to the game unsaved.
        SelectEngine(pWorld);
        if (bSaved)
            pWorld->DisplayTextWithColors(CString(), SaveScreenText(kSavedStrref), 0, kSavedColor, -1, false);
    }
    ReleaseSlots();
    return bSaved;
}

// ---- The popup stack ----

CUIPanel* CScreenSave::GetTopPopup() const
{
    return m_lPopupPanels.IsEmpty() ? nullptr : const_cast<CTypedPtrList<CUIPanel*>&>(m_lPopupPanels).GetTail();
}

void CScreenSave::ShowPopup(uint32_t nPanel)
{
    CUIPanel* pPanel = Panel(nPanel);
    if (pPanel == nullptr) {
        SDL_Log("Save: GUISAVE has no panel %u", nPanel);
        return;
    }
    ReleaseCapture();
    CUIPanel* pUnder = m_lPopupPanels.IsEmpty() ? Panel(kMainPanel) : GetTopPopup();
    if (pUnder != nullptr)
        pUnder->SetEnabled(false);
    m_lPopupPanels.AddTail(pPanel);
    OnPopupShown(*pPanel);
    pPanel->SetActive(true);
    pPanel->SetInactiveRender(true);
    pPanel->InvalidateRect(nullptr);
    PlayGUISound("GAM_03");
    pPanel->SetEnabled(true);
    UpdateConfirmButton();
}

void CScreenSave::ClosePopup()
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
        UpdateConfirmButton();
        return;
    }
    if (pMain != nullptr)
        pMain->SetEnabled(true);
    PlayGUISound("GAM_04");
    UpdateSlotRows();
}

void CScreenSave::CloseAllPopups()
{
    while (!m_lPopupPanels.IsEmpty())
        OnClosePopupButton();
}

void CScreenSave::OnPopupShown(CUIPanel& panel)
{
    if (panel.GetId() == kNamePanel)
        FillNamePanel(panel);
    else
        FillMessagePopup(panel);
}

void CScreenSave::FillMessagePopup(CUIPanel& panel)
{
    m_nPopupButtonCount = panel.GetId() == kQuestionPanel ? 2 : 1;
    save_catalogue::FillMessagePanel(*this, panel, m_nPopupStrref, m_nPopupButtonStrrefs, m_nPopupButtonCount);
}

void CScreenSave::FillNamePanel(CUIPanel& panel)
{
    CVisGame* pGame = Game();
    CSaveSlotRecord* pRecord = ChosenRecord();
    if (pGame == nullptr || pRecord == nullptr)
        return;
    // The entry shows the running game while the panel is open.
    SaveProtagonistPlayTime(*pGame, pRecord->m_nPlayTime);
    int32_t nChapter = pGame->GetCurrentChapter();
    CString strFormed;
    if (pGame->IsDuskMeresCampaign()) {
        const CGameVariable* pVariable = pGame->GetGlobalVariables().Find("DUSK_MERES");
        nChapter = pVariable != nullptr ? pVariable->m_nValue : 0;
        strFormed.Format("%s %d", static_cast<const char*>(SaveScreenText(kSaveThirdChapterStrref)), nChapter);
    } else {
        strFormed.Format("CHPTXT%d", nChapter);
    }
    pRecord->m_nChapter = nChapter;
    const CString strChapter = save_catalogue::ChapterTableText(strFormed);
    if (!strChapter.IsEmpty())
        pRecord->m_sChapterText = strChapter;
    CString strTime;
    pGame->GetWorldTimer().SetTimeTokens(uint32_t(pRecord->m_nPlayTime), kSaveTimeStrref, &strTime);
    LabelSetTextf(&panel, kNamePanelLabel, "%s, %s", static_cast<const char*>(pRecord->m_sChapterText),
                  static_cast<const char*>(strTime));
    if (auto* pConfirm = dynamic_cast<CUIControlButton*>(panel.GetControl(kConfirmButton)))
        pConfirm->SetText(SaveScreenText(pRecord->m_sFolderName.IsEmpty() ? kSaveNewConfirmStrref : kSaveOverwriteStrref));
    if (CUIControlEdit* pField = NameField()) {
        pField->SetText(pRecord->m_sDisplayName);
        GetManager()->SetCapture(pField, CUIManager::kCaptureKeyboard);
    }
}

// ---- The control classes of "GUISAVE" ----

namespace {

CScreenSave* SaveScreenOf() { return g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetSaveScreen() : nullptr; }

bool OnSaveNamePanel(const CUIControlBase& control)
{
    return control.GetPanel() != nullptr && control.GetPanel()->GetId() == CScreenSave::kNamePanel;
}

}  // namespace

CUIControlButtonSaveP0C1::CUIControlButtonSaveP0C1(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft, 1)
{
}

void CUIControlButtonSaveP0C1::OnLButtonDoubleClick(const CPoint& pt)
{
    (void)pt;
    CScreenSave* pScreen = SaveScreenOf();
    if (pScreen != nullptr && GetPanel() != nullptr && GetPanel()->GetId() == CScreenSave::kMainPanel)
        pScreen->OnSaveButtonClick(int32_t(m_nId) - 1);
}

bool CUIControlButtonSaveP0C1::Render(bool bForce)
{
    if (!CUIControlBase::Render(bForce))
        return false;
    const CRect r = GetScreenRect();
    if (CScreenSave* pScreen = SaveScreenOf()) {
        const int32_t nSlot = OnSaveNamePanel(*this) ? pScreen->GetChosenSlot() : pScreen->GetFirstSlot() + int32_t(m_nId) - 1;
        pScreen->DrawSlotPreview(nSlot, r, r);
    }
    return true;
}

CSaveSlotWindow* CUIControlScrollBarSave::Window() const { return SaveScreenOf(); }

CUIControlButtonSaveSave::CUIControlButtonSaveSave(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft)
{
    SetText(SaveScreenText(uint32_t(kSaveNewConfirmStrref)));
}

void CUIControlButtonSaveSave::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenSave* pScreen = SaveScreenOf())
        pScreen->OnSaveButtonClick(int32_t(m_nId) - 26);
}

CUIControlButtonSaveDelete::CUIControlButtonSaveDelete(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft)
{
    SetText(SaveScreenText(uint32_t(kSaveDeleteStrref)));
}

void CUIControlButtonSaveDelete::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenSave* pScreen = SaveScreenOf())
        pScreen->OnDeleteButtonClick(int32_t(m_nId) - 30);
}

CUIControlButtonSaveCancel::CUIControlButtonSaveCancel(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft)
{
    SetText(SaveScreenText(uint32_t(kSaveCancelStrref)));
}

void CUIControlButtonSaveCancel::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenSave* pScreen = SaveScreenOf())
        pScreen->OnCancelButtonClick();
}

CUIControlButtonSavePortrait::CUIControlButtonSavePortrait(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, 0, 1)
{
}

bool CUIControlButtonSavePortrait::Render(bool bForce)
{
    if (!CUIControlBase::Render(bForce))
        return false;
    const CRect r = GetScreenRect();
    const int32_t nIndex = int32_t(m_nId) - 40;
    CScreenSave* pScreen = SaveScreenOf();
    if (pScreen == nullptr || nIndex < 0)
        return true;
    if (OnSaveNamePanel(*this))
        pScreen->DrawSlotPortrait(nIndex, pScreen->GetChosenSlot(), r, r);
    else
        pScreen->DrawSlotPortrait(nIndex % 6, pScreen->GetFirstSlot() + nIndex / 6, r, r);
    return true;
}

CUIControlButtonSaveConfirm::CUIControlButtonSaveConfirm(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft)
{
    SetText(SaveScreenText(uint32_t(kSaveDoneStrref)));
}

void CUIControlButtonSaveConfirm::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenSave* pScreen = SaveScreenOf())
        pScreen->CheckSaveName();
}

CUIControlButtonSaveP1C8::CUIControlButtonSaveP1C8(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft)
{
    SetText(SaveScreenText(uint32_t(kSaveCancelStrref)));
}

void CUIControlButtonSaveP1C8::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenSave* pScreen = SaveScreenOf())
        pScreen->OnClosePopupButton();
}

CUIControlButtonSaveP2::CUIControlButtonSaveP2(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft)
{
    SetText(CString());
}

void CUIControlButtonSaveP2::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenSave* pScreen = SaveScreenOf())
        pScreen->OnPopupResult(int32_t(m_nId) - 1);
}

void CUIControlEditSave::OnKeyDown(int32_t nKeyCode)
{
    CUIControlEdit::OnKeyDown(nKeyCode);
    if (CScreenSave* pScreen = SaveScreenOf())
        pScreen->UpdateConfirmButton();
}

void CUIControlEditSave::OnTextInput(const char* pszText)
{
    CUIControlEdit::OnTextInput(pszText);
    if (CScreenSave* pScreen = SaveScreenOf())
        pScreen->UpdateConfirmButton();
}

void RegisterSaveControlClasses()
{
    OSTREL_REGISTER_CONTROL(CUIControlButtonSaveP0C1);
    OSTREL_REGISTER_CONTROL(CUIControlScrollBarSave);
    OSTREL_REGISTER_CONTROL(CUIControlButtonSaveSave);
    OSTREL_REGISTER_CONTROL(CUIControlButtonSaveDelete);
    OSTREL_REGISTER_CONTROL(CUIControlButtonSaveCancel);
    OSTREL_REGISTER_CONTROL(CUIControlButtonSavePortrait);
    OSTREL_REGISTER_CONTROL(CUIControlButtonSaveConfirm);
    OSTREL_REGISTER_CONTROL(CUIControlButtonSaveP1C8);
    OSTREL_REGISTER_CONTROL(CUIControlButtonSaveP2);
    OSTREL_REGISTER_CONTROL(CUIControlEditSave);
}
