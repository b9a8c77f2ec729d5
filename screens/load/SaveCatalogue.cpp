#include "screens/load/SaveCatalogue.h"

#include <SDL.h>

#include <cstring>

#include "app/OstrelMesoth.h"
#include "app/ScreenBase.h"
#include "foundation/ByteOrder.h"
#include "game/GameRules.h"
#include "game/VisGame.h"
#include "resource/GameResources.h"
#include "resource/TlkTable.h"
#include "sound/Sound.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlLabel.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "video/VidBitmap.h"

// The fields of the game file read here (32-bit little-endian):
//
//   offset   size  meaning
//     0x04      4  version "V2.0" or "V2.1"
//     0x08      4  game time
//     0x20      4  offset of the first party-member record
//     0x38      4  offset of the variable records
//     0x3C      4  their number
//   party + 0xF0 4 subtracted from 15 x game time: the play time
//   variable records, 84 bytes each: name (32 bytes, zero ended) at 0,
//   signed value at 40

namespace {

constexpr uint32_t kHeaderRead = 0x40;
constexpr uint32_t kPlayTimeBase = 0xF0;
constexpr uint32_t kVariableSize = 84;
constexpr uint32_t kVariableNameSize = 32;
constexpr uint32_t kVariableValue = 40;
constexpr uint32_t kThirdChapterStrref = 74259;
constexpr uint32_t kTimeStrref = 20670;
constexpr uint32_t kNewSaveStrref = 15304;

uint32_t ReadU32(const uint8_t* p) { return ReadLE32(p); }

CString CatalogueText(uint32_t nStrref)
{
    CString strText;
    if (g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->FetchString(strText, nStrref);
    return strText;
}

// The last value of the variable named pszName; -1 when there is none.
int32_t LastVariable(const uint8_t* pData, uint32_t nOffset, uint32_t nCount, const char* pszName)
{
    int32_t nValue = -1;
    const size_t nNameLength = std::strlen(pszName);
    for (uint32_t i = 0; i < nCount; i++) {
        const uint8_t* pRecord = pData + uint64_t(nOffset) + uint64_t(i) * kVariableSize;
        const char* pszVariable = reinterpret_cast<const char*>(pRecord);
        if (strnlen(pszVariable, kVariableNameSize) == nNameLength && std::memcmp(pszVariable, pszName, nNameLength) == 0)
            nValue = int32_t(ReadU32(pRecord + kVariableValue));
    }
    return nValue;
}

// Play time and chapter from a game file whose version was accepted, when
// every offset read lies inside its bytes.
void ReadGameFields(CSaveSlotRecord& record, const uint8_t* pData, uint32_t nSize, bool bDuskMeres)
{
    if (nSize < kHeaderRead)
        return;
    const uint32_t nParty = ReadU32(pData + 0x20);
    const uint32_t nVariables = ReadU32(pData + 0x38);
    const uint32_t nCount = ReadU32(pData + 0x3C);
    if (uint64_t(nParty) + kPlayTimeBase + 4 > nSize ||
        uint64_t(nVariables) + uint64_t(nCount) * kVariableSize > nSize) {
        SDL_Log("Save catalogue: the game file of \"%s\" points outside its %u bytes",
                static_cast<const char*>(record.m_sFolderName), nSize);
        return;
    }
    // 15 x game time wraps past 32 bits in long games; the difference is
    // taken in the same wrapping arithmetic.
    const uint32_t nTicks = 15u * ReadU32(pData + 8) - ReadU32(pData + uint64_t(nParty) + kPlayTimeBase);
    record.m_nPlayTime = int32_t(nTicks);
    const int32_t nChapter = LastVariable(pData, nVariables, nCount, bDuskMeres ? "DUSK_MERES" : "CHAPTER");
    record.m_nChapter = nChapter > 0 ? nChapter : 0;
}

}  // namespace

void CSaveSlotRecord::ReleasePictures()
{
    m_cPreview.Release();
    for (CResBitmap& portrait : m_cPortraits)
        portrait.Release();
}

namespace save_catalogue {

CString ChapterTableText(const CString& strFormed)
{
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    if (pGame == nullptr)
        return CString();
    CString strTable = strFormed.Left(8);
    strTable.MakeUpper();
    CResRef power;
    CResRef table;
    table = strTable;
    CDWordList* pTexts = pGame->GetRules().GetChapterTexts(table, 2, 1, 10, power);
    CString strText;
    if (!pTexts->IsEmpty())
        strText = CatalogueText(pTexts->GetHead());
    delete pTexts;
    return strText;
}

int32_t LeadingNumber(const CString& strName, int& nDigits)
{
    const char* psz = strName;
    int64_t nNumber = 0;
    nDigits = 0;
    for (; psz[nDigits] >= '0' && psz[nDigits] <= '9'; nDigits++) {
        nNumber = nNumber * 10 + (psz[nDigits] - '0');
        if (nNumber > kHighestNumber)
            nNumber = kHighestNumber;
    }
    return nDigits > 0 ? int32_t(nNumber) : -1;
}

CString DisplayNameOf(const CString& strFolder, int32_t& nSaveNumber)
{
    int nDigits;
    const int32_t nNumber = LeadingNumber(strFolder, nDigits);
    nSaveNumber = -1;
    const char* psz = strFolder;
    if (psz[nDigits] != '-')
        return strFolder;
    nSaveNumber = nNumber;
    return CString(psz + nDigits + 1);
}

bool ReadSlotRecord(CSaveSlotRecord& record, const CString& strRoot, EThirdChapter eThird)
{
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    const bool bDuskMeres = pGame != nullptr && pGame->IsDuskMeresCampaign();
    const CString strFolder = strRoot + "/" + record.m_sFolderName;
    CResGAM game;
    if (game.LoadOverrideFile(strFolder + "/OSTREL.GAM", -1)) {
        const uint8_t* pData = game.GetData();
        const uint32_t nSize = game.GetSize();
        if (nSize >= 8 && std::memcmp(pData + 4, "V2.0", 4) != 0 && std::memcmp(pData + 4, "V2.1", 4) != 0)
            return false;
        ReadGameFields(record, pData, nSize, bDuskMeres);
        if (bDuskMeres) {
            CString strFormed;
            const CString strThird = CatalogueText(kThirdChapterStrref);
            if (eThird == EThirdChapter::kShown) {
                strFormed.Format("%s %d -", static_cast<const char*>(strThird), record.m_nChapter);
                record.m_sChapterText = strFormed;
            } else {
                strFormed.Format("%s %d", static_cast<const char*>(strThird), record.m_nChapter);
                record.m_sChapterText = ChapterTableText(strFormed);
            }
        } else {
            CString strTable;
            strTable.Format("CHPTXT%d", record.m_nChapter);
            record.m_sChapterText = ChapterTableText(strTable);
        }
        game.Release();
    }
    record.m_cPreview.LoadOverrideFile(strFolder + "/Ostrel.BMP", -1);
    for (int k = 0; k < CSaveSlotRecord::kPortraits; k++) {
        CString strPortrait;
        strPortrait.Format("%s/PORTRT%d.BMP", static_cast<const char*>(strFolder), k);
        record.m_cPortraits[k].LoadOverrideFile(strPortrait, -1);
    }
    return true;
}

const CSaveSlotRecord* SlotAt(const CPtrArray& slots, int32_t nCount, int32_t nSlot)
{
    if (nSlot < 0 || nSlot >= nCount || nSlot >= slots.GetSize())
        return nullptr;
    return static_cast<const CSaveSlotRecord*>(slots.GetAt(nSlot));
}

void DeleteRecords(CPtrArray& slots, int32_t& nCount)
{
    for (int i = 0; i < slots.GetSize(); i++) {
        auto* pRecord = static_cast<CSaveSlotRecord*>(slots.GetAt(i));
        if (pRecord == nullptr)
            continue;
        pRecord->ReleasePictures();
        delete pRecord;
        slots.SetAt(i, nullptr);
    }
    nCount = 0;
}

int32_t ClampFirst(int32_t nFirst, int32_t nCount)
{
    if (nFirst > nCount - kRows)
        nFirst = nCount - kRows;
    return nFirst < 0 ? 0 : nFirst;
}

namespace {

void EnableButton(CUIPanel& panel, uint32_t nControl, bool bEnabled)
{
    if (auto* pButton = dynamic_cast<CUIControlButton*>(panel.GetControl(nControl)))
        pButton->SetEnabled(bEnabled);
}

void Redraw(CUIPanel& panel, uint32_t nControl)
{
    if (CUIControlBase* pControl = panel.GetControl(nControl))
        pControl->InvalidateRect();
}

}  // namespace

void PrepareMainPanel(CUIPanel& main)
{
    for (uint32_t n = 0; n < uint32_t(kRows); n++) {
        if (auto* pLabel = dynamic_cast<CUIControlLabel*>(main.GetControl(kFirstNameLabel + n)))
            pLabel->SetFlags(uint16_t(pLabel->GetFlags() & ~0x100u));
    }
    main.ExtendScrollBarArea(kScrollBar, kFirstPreview);
}

void FillRows(CScreenBase& screen, const CPtrArray& slots, int32_t nFirst, int32_t nCount, bool bSaveScreen)
{
    CUIPanel* pPanel = screen.GetManager()->GetPanel(0);
    if (pPanel == nullptr)
        return;
    auto* pBar = dynamic_cast<CUIControlScrollBarSlots*>(pPanel->GetControl(kScrollBar));
    screen.SetWheelTarget(pBar);
    if (pBar != nullptr)
        pBar->UpdateSlotScrollBar();
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    for (int32_t n = 0; n < kRows; n++) {
        const int32_t e = nFirst + n;
        const bool bUsed = e < nCount;
        const auto* pRecord = bUsed && e < slots.GetSize() ? static_cast<const CSaveSlotRecord*>(slots.GetAt(e)) : nullptr;
        const bool bOccupied = pRecord != nullptr && !pRecord->m_sFolderName.IsEmpty();
        EnableButton(*pPanel, kFirstLoadButton + n, bUsed);
        EnableButton(*pPanel, kFirstDeleteButton + n, bSaveScreen ? bOccupied : bUsed);
        Redraw(*pPanel, kFirstPreview + n);
        for (uint32_t k = 0; k < CSaveSlotRecord::kPortraits; k++)
            Redraw(*pPanel, kFirstPortrait + 6 * n + k);
        if (pRecord == nullptr) {
            screen.LabelSetTextf(pPanel, kFirstNameLabel + n, "%s", "");
            screen.LabelSetTextf(pPanel, kFirstTimeLabel + n, "%s", "");
        } else if (bSaveScreen && e == nCount - 1) {
            screen.LabelSetTextf(pPanel, kFirstNameLabel + n, "%s", static_cast<const char*>(CatalogueText(kNewSaveStrref)));
            screen.LabelSetTextf(pPanel, kFirstTimeLabel + n, "%s", "");
        } else {
            CString strTime;
            if (pGame != nullptr)
                pGame->GetWorldTimer().SetTimeTokens(uint32_t(pRecord->m_nPlayTime), kTimeStrref, &strTime);
            screen.LabelSetTextf(pPanel, kFirstNameLabel + n, "%s", static_cast<const char*>(pRecord->m_sDisplayName));
            screen.LabelSetTextf(pPanel, kFirstTimeLabel + n, "%s %s", static_cast<const char*>(pRecord->m_sChapterText),
                                 static_cast<const char*>(strTime));
        }
    }
}

void FillMessagePanel(CScreenBase& screen, CUIPanel& panel, int32_t nStrref, const int32_t* pButtonStrrefs,
                      int32_t nButtons)
{
    CTlkString text;
    if (g_pOstrelMesoth != nullptr && nStrref >= 0)
        g_pOstrelMesoth->GetTlkTable().Fetch(uint32_t(nStrref), text);
    if (!text.m_sound.m_resRef.IsEmpty()) {
        CSound sound(text.m_sound.m_resRef, 0, 0, false, 0x7FFFFFFF);
        sound.SetChannel(0, nullptr);
        sound.SetFireAndForget(1);
        sound.Play(false);
    }
    if (auto* pText = dynamic_cast<CUIControlTextDisplay*>(panel.GetControl(0))) {
        pText->RemoveAll();
        screen.TextDisplayAppendf(pText, "%s", static_cast<const char*>(text.m_szText));
    }
    for (int32_t n = 0; n < nButtons; n++) {
        if (auto* pButton = dynamic_cast<CUIControlButton*>(panel.GetControl(uint32_t(n + 1))))
            pButton->SetText(pButtonStrrefs[n] >= 0 ? CatalogueText(uint32_t(pButtonStrrefs[n])) : CString());
    }
}

bool DrawPicture(CResBitmap& picture, const CRect& rDest, const CRect& rClip)
{
    if (!picture.IsLoaded())
        return false;
    CVidBitmap bitmap;
    bitmap.SetRes(&picture);
    const bool bDrawn = bitmap.RenderDirect(rDest, rClip, 0);
    bitmap.SetRes(nullptr);  // the record owns the holder
    return bDrawn;
}

}  // namespace save_catalogue

void CUIControlScrollBarSlots::UpdateSlotScrollBar()
{
    if (CSaveSlotWindow* pWindow = Window())
        UpdateScrollBar(int16_t(pWindow->GetFirstSlot()), int16_t(pWindow->GetSlotCount()), save_catalogue::kRows);
}

void CUIControlScrollBarSlots::MoveTo(int32_t nFirst, bool bAlways)
{
    CSaveSlotWindow* pWindow = Window();
    if (pWindow == nullptr || (!bAlways && nFirst == pWindow->GetFirstSlot()))
        return;
    pWindow->ScrollSlotsTo(nFirst);
    UpdateSlotScrollBar();
}

void CUIControlScrollBarSlots::OnScroll()
{
    CSaveSlotWindow* pWindow = Window();
    if (pWindow == nullptr || GetTravel() <= 0)
        return;
    int32_t nMax = pWindow->GetSlotCount() - save_catalogue::kRows;
    if (nMax < 0)
        nMax = 0;
    MoveTo(int32_t(GetThumbOffset()) * nMax / GetTravel(), true);
}

void CUIControlScrollBarSlots::OnScrollUp(int32_t nAmount)
{
    (void)nAmount;
    if (CSaveSlotWindow* pWindow = Window())
        MoveTo(pWindow->GetFirstSlot() > 0 ? pWindow->GetFirstSlot() - 1 : 0, false);
}

void CUIControlScrollBarSlots::OnScrollDown(int32_t nAmount)
{
    (void)nAmount;
    CSaveSlotWindow* pWindow = Window();
    if (pWindow == nullptr)
        return;
    int32_t nMax = pWindow->GetSlotCount() - save_catalogue::kRows;
    if (nMax < 0)
        nMax = 0;
    MoveTo(pWindow->GetFirstSlot() + 1 < nMax ? pWindow->GetFirstSlot() + 1 : nMax, false);
}

void CUIControlScrollBarSlots::PageUp(int32_t nLines)
{
    (void)nLines;
    OnScrollUp();
}

void CUIControlScrollBarSlots::PageDown(int32_t nLines)
{
    (void)nLines;
    OnScrollDown();
}
