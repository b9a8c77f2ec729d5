// The save screen's catalogue: the running campaign's saves, the empty
// entry of a new save and the save numbers.

#include "screens/save/ScreenSave.h"

#include "app/OstrelMesoth.h"
#include "game/VisGame.h"
#include "ui/UIControlRegistry.h"
#include "video/VidBitmap.h"

namespace {

// The highest save number among the names, "default" left out; from 0.
int32_t HighestNumberOf(const CStringList& names)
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
    m_nHighestSaveNumber = HighestNumberOf(*pOthers);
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
    CString strFolder;
    strFolder.Format("%09d-%s", m_nHighestSaveNumber < INT32_MAX ? m_nHighestSaveNumber + 1 : INT32_MAX,
                     static_cast<const char*>(strName));
    return strFolder;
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

CSaveSlotWindow* CUIControlScrollBarSave::Window() const
{
    return g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetSaveScreen() : nullptr;
}
