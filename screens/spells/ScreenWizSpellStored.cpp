// The wizard screen's list of the spells a character carries stored (panel
// 7): five entries of the trigger list to a page, hidden ones skipped, and
// the removal of one.

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "game/GameOptions.h"
#include "game/GameRules.h"
#include "game/VisGame.h"
#include "screens/spells/ScreenWizSpell.h"
#include "screens/spells/StoredSpellControls.h"
#include "ui/UIControlLabel.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIPanel.h"

namespace {

constexpr uint32_t kStoredBar = 3, kStoredNumber = 0x1000001F, kStoredCondition = 0x10000025,
                   kStoredTarget = 0x1000002B;
constexpr uint32_t kStoredIcons[3] = {25, 31, 37};
constexpr uint32_t kStoredRemove = 43;
constexpr int32_t kStoredRemoveQuestion = 32665, kStoredRemoveYes = 13912, kStoredRemoveNo = 13913;
constexpr int32_t kStoredPage = 9;

CString StoredText(int32_t nStrref)
{
    CString strText;
    if (g_pOstrelMesoth != nullptr && nStrref >= 0)
        g_pOstrelMesoth->FetchString(strText, uint32_t(nStrref));
    return strText;
}

void SetStoredLabel(CUIPanel& panel, uint32_t nId, const CString& strText)
{
    if (auto* pLabel = dynamic_cast<CUIControlLabel*>(panel.GetControl(nId))) {
        pLabel->SetText(strText);
        pLabel->InvalidateRect(nullptr);
    }
}

bool IsListed(const CContingency& entry) { return (entry.m_flags & CContingency::kSingleUse) != 0; }

// The name strref of the row the entry's effect picked in a table.
int32_t RowName(const CContingency& entry, bool bTarget)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return -1;
    int32_t nName = -1, nDescription = 0;
    const uint32_t nRow = bTarget ? entry.m_effect.GetParam1() : entry.m_effect.GetParam2();
    if (nRow > UINT16_MAX)
        return -1;
    if (bTarget)
        pGame->GetRules().IsContingencyTarget(nName, nDescription, uint16_t(nRow));
    else
        pGame->GetRules().IsContingencyCondition(nName, nDescription, uint16_t(nRow));
    return nName;
}

}  // namespace

int32_t CScreenWizSpell::ListedEntryIndex(const CContingencyList& list, int32_t nPosition)
{
    int32_t nListed = 0;
    for (size_t n = 0; n < list.size(); n++) {
        if (!IsListed(list[n]))
            continue;
        if (nListed == nPosition)
            return int32_t(n);
        nListed++;
    }
    return -1;
}

void CScreenWizSpell::OpenStoredSpellList()
{
    if (GetTopPopup() == nullptr)
        OpenPopup(kStoredListPanel);
}

void CScreenWizSpell::UpdateStoredSpellPanel()
{
    if (CUIPanel* pPanel = Panel(kStoredListPanel))
        UpdateStoredSpellList(*pPanel);
}

void CScreenWizSpell::UpdateStoredSpellList(CUIPanel& panel)
{
    auto* pBar = dynamic_cast<CUIControlScrollBar*>(panel.GetControl(kStoredBar));
    SetWheelTarget(pBar);
    CGameSprite* pSprite = GetSelectedSprite();
    if (pSprite == nullptr)
        return;
    const CContingencyList& list = pSprite->GetDerivedStats().m_contingencies;
    const int32_t n = list.size() > size_t(INT16_MAX) ? INT16_MAX : int32_t(list.size());
    int32_t p = m_nListPosition;
    if (p >= n - kStoredRows)
        p = n - kStoredRows < 0 ? 0 : n - kStoredRows;
    m_nListPosition = int16_t(p);
    for (int32_t nRow = 0; nRow < kStoredRows; nRow++) {
        const int32_t nIndex = ListedEntryIndex(list, p + nRow);
        const CContingency* pEntry = nIndex >= 0 ? &list[size_t(nIndex)] : nullptr;
        CString strNumber;
        if (pEntry != nullptr)
            strNumber.Format("%d", int(p + 1 + nRow));
        SetStoredLabel(panel, kStoredNumber + uint32_t(nRow), strNumber);
        SetStoredLabel(panel, kStoredCondition + uint32_t(nRow), pEntry != nullptr ? StoredText(RowName(*pEntry, false)) : CString());
        SetStoredLabel(panel, kStoredTarget + uint32_t(nRow), pEntry != nullptr ? StoredText(RowName(*pEntry, true)) : CString());
        const CResRef* apSpells[3] = {nullptr, nullptr, nullptr};
        if (pEntry != nullptr) {
            apSpells[0] = &pEntry->m_spell1;
            apSpells[1] = &pEntry->m_spell2;
            apSpells[2] = &pEntry->m_spell3;
        }
        for (int32_t k = 0; k < 3; k++) {
            if (auto* pIcon = dynamic_cast<CUIControlButtonWizSpellP6C11*>(panel.GetControl(kStoredIcons[k] + uint32_t(nRow))))
                pIcon->SetEntry(apSpells[k] != nullptr ? *apSpells[k] : CResRef(), CResRef(), 0);
        }
        if (auto* pRemove = dynamic_cast<CUIControlButtonWizSpellP7C43*>(panel.GetControl(kStoredRemove + uint32_t(nRow))))
            pRemove->SetUsable(pEntry != nullptr);
    }
    m_nStoredEntryCount = int16_t(n);
    if (pBar != nullptr)
        pBar->UpdateScrollBar(int16_t(p), int16_t(n), int16_t(kStoredRows));
    panel.InvalidateRect(nullptr);
}

void CScreenWizSpell::RemoveStoredSpell(int32_t nRow)
{
    CGameSprite* pSprite = GetSelectedSprite();
    if (pSprite == nullptr || nRow < 0 || nRow >= kStoredRows)
        return;
    const int32_t nPosition = m_nListPosition + nRow;
    if (ListedEntryIndex(pSprite->GetDerivedStats().m_contingencies, nPosition) < 0)
        return;
    CVisGame* pGame = Game();
    if (pGame == nullptr || pGame->GetOptions().m_bOverConfirmEverything == 0) {
        RemoveStoredEntry(*pSprite, nPosition);
        UpdateStoredSpellPanel();
        return;
    }
    m_nRemovalPosition = nPosition;
    AskQuestion(kPopupRemove, kStoredRemoveQuestion, kStoredRemoveYes, kStoredRemoveNo);
}

void CScreenWizSpell::RemoveStoredEntry(CGameSprite& sprite, int32_t nPosition)
{
    CContingencyList& list = sprite.GetDerivedStats().m_contingencies;
    const int32_t nIndex = ListedEntryIndex(list, nPosition);
    if (nIndex < 0)
        return;
    // The effect goes from the creature's lists on this machine alone; the
    // entry leaves the list now, not at the next rebuild.
    const CGameEffect effect(list[size_t(nIndex)].m_effect);
    sprite.GetTimedEffectList().RemoveMatchingEffect(effect, sprite, false);
    sprite.GetEquippedEffectList().RemoveMatchingEffect(effect, sprite, false);
    list.erase(list.begin() + nIndex);
}

void CScreenWizSpell::ScrollStoredSpells(int32_t nDelta)
{
    const int32_t nPosition = m_nListPosition + nDelta;
    m_nListPosition = int16_t(nPosition < 0 ? 0 : nPosition > INT16_MAX ? INT16_MAX : nPosition);
    UpdateStoredSpellPanel();
}

void CScreenWizSpell::ScrollStoredSpellsTo(int32_t nThumb, int32_t nRange)
{
    if (nRange == 0)
        return;
    const int64_t nMax = m_nStoredEntryCount - kStoredRows > 0 ? m_nStoredEntryCount - kStoredRows : 0;
    int64_t nPosition = int64_t(nThumb) * nMax / nRange;
    nPosition = nPosition < 0 ? 0 : nPosition > INT16_MAX ? INT16_MAX : nPosition;
    if (nPosition == m_nListPosition)
        return;
    m_nListPosition = int16_t(nPosition);
    UpdateStoredSpellPanel();
}
