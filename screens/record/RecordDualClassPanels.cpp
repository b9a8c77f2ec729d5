// The hated-race panel (16) of a character that becomes a ranger: six
// toggles over the rows of the hated-race table from a first row, and
// their scroll bar.

#include <algorithm>
#include <cstdint>

#include "app/OstrelMesoth.h"
#include "creature/CreatureRecord.h"
#include "creature/GameSprite.h"
#include "foundation/CString.h"
#include "game/GameRules.h"
#include "game/VisGame.h"
#include "resource/2DArray.h"
#include "screens/record/RecordChoiceControls.h"
#include "screens/record/ScreenRecord.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"

namespace record_hated_race {

constexpr uint32_t kPanel = 16, kBar = 1, kFirstToggle = 2, kText = 8, kDone = 10;
constexpr int32_t kVisibleRows = 6;
constexpr uint8_t kNone = 255;

CString Text(int32_t nStrref)
{
    CString strText;
    if (g_pOstrelMesoth != nullptr && nStrref >= 0)
        g_pOstrelMesoth->FetchString(strText, uint32_t(nStrref));
    return strText;
}

void Show(CScreenRecord& screen, CUIPanel* pPanel, int32_t nStrref)
{
    auto* pText = pPanel != nullptr ? dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(kText)) : nullptr;
    if (pText == nullptr)
        return;
    pText->RemoveAll();
    screen.TextDisplayAppendf(pText, "%s", static_cast<const char*>(Text(nStrref)));
}

}  // namespace record_hated_race

void CScreenRecord::ResetHatedRacePanel(CGameSprite* pCreature)
{
    using namespace record_hated_race;
    CVisGame* pGame = Game();
    if (pCreature == nullptr || pGame == nullptr)
        return;
    pCreature->GetBaseStats().m_hatedRace = kNone;
    m_nHatedRaceFirstRow = 0;
    const C2DArray* pTable = pGame->GetRules().FindTable("HateRace");
    m_nHatedRaceRows = uint16_t(pTable != nullptr ? std::clamp<int64_t>(pTable->GetHeight(), 0, 0xFFFF) : 0);
    Show(*this, Panel(kPanel), 17256);
}

void CScreenRecord::UpdateHatedRacePanel(CGameSprite* pCreature)
{
    using namespace record_hated_race;
    CVisGame* pGame = Game();
    CUIPanel* pPanel = Panel(kPanel);
    if (pCreature == nullptr || pGame == nullptr || pPanel == nullptr)
        return;
    const CGameRules& rules = pGame->GetRules();
    auto* pBar = dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(kBar));
    SetWheelTarget(pBar);
    for (int32_t k = 0; k < kVisibleRows; k++) {
        auto* pToggle = dynamic_cast<CUIControlButtonToggle*>(pPanel->GetControl(kFirstToggle + uint32_t(k)));
        if (pToggle == nullptr)
            continue;
        const int16_t nRow = int16_t(std::clamp<int64_t>(int64_t(m_nHatedRaceFirstRow) + k, 0, 0x7FFF));
        pToggle->SetText(Text(rules.GetHatedRace(nRow)));
        pToggle->SetSelected(rules.GetHatedRace2(nRow) == pCreature->GetBaseStats().m_hatedRace);
    }
    if (pBar != nullptr)
        pBar->UpdateScrollBar(int16_t(std::clamp(m_nHatedRaceFirstRow, 0, 0x7FFF)), int16_t(m_nHatedRaceRows),
                              int16_t(kVisibleRows));
    if (auto* pDone = dynamic_cast<CUIControlButton*>(pPanel->GetControl(kDone)))
        pDone->SetEnabled(IsDoneButtonEnabled(pCreature));
}

void CScreenRecord::OnHatedRaceToggle(uint32_t nId)
{
    using namespace record_hated_race;
    CGameSprite* pCreature = ShownCreature();
    CVisGame* pGame = Game();
    if (pCreature == nullptr || pGame == nullptr || nId < kFirstToggle)
        return;
    const int16_t nRow = int16_t(std::clamp<int64_t>(int64_t(m_nHatedRaceFirstRow) + (nId - kFirstToggle), 0, 0x7FFF));
    pCreature->GetBaseStats().m_hatedRace = pGame->GetRules().GetHatedRace2(nRow);
    Show(*this, Panel(kPanel), pGame->GetRules().GetHatedRace3(nRow));
    UpdatePopupPanel(kPanel, pCreature);
}

void CScreenRecord::MoveHatedRaceRows(int32_t nDelta)
{
    const int32_t nLast = std::max(0, int32_t(m_nHatedRaceRows) - record_hated_race::kVisibleRows);
    const int32_t nFirst = int32_t(std::clamp<int64_t>(int64_t(m_nHatedRaceFirstRow) + nDelta, 0, nLast));
    if (nFirst == m_nHatedRaceFirstRow)
        return;
    m_nHatedRaceFirstRow = nFirst;
    UpdatePopupPanel(record_hated_race::kPanel, ShownCreature());
}

void CScreenRecord::DragHatedRaceRows(int32_t nThumb, int32_t nTrack)
{
    const int32_t nLast = std::max(0, int32_t(m_nHatedRaceRows) - record_hated_race::kVisibleRows);
    // A bar without a track leaves the first row where it is.
    MoveHatedRaceRows(RowForThumb(nThumb, nTrack, nLast, m_nHatedRaceFirstRow) - m_nHatedRaceFirstRow);
}
