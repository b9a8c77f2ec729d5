// The priest spell screen: its class test, its popups and the action bar's
// description mode.

#include "screens/spells/ScreenPriestSpell.h"

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "screens/world/ScreenWorld.h"
#include "ui/UIPanel.h"

namespace {

const CScreenSpellBook::CBookLayout kPriestLayout = {
    "GUIPR", 0, 7, 55, 24, false, "GAM_06", CScreenPriestSpell::kMessagePanel, CScreenPriestSpell::kQuestionPanel,
    {3, 4, 0, 2, 1, 5, 0, 7, 8},
};

// Base flags that keep a creature from priest spells whatever its class.
constexpr uint32_t kNoPriestSpells = 0x200 | 0x400;
constexpr uint32_t kKitWithoutSpells = 0x10;

}  // namespace

CScreenPriestSpell::CScreenPriestSpell() : CScreenSpellBook(kPriestLayout) {}

bool CScreenPriestSpell::CanCastPriestSpells(const CGameSprite& sprite)
{
    if ((sprite.GetBaseStats().m_flags & kNoPriestSpells) != 0)
        return false;
    const CObjectSpecifier& type = sprite.GetStoredAIType();
    return type.MatchClass(3) || type.MatchClass(11) || type.MatchClass(12) ||
           (type.MatchClass(6) && (sprite.GetKit() & kKitWithoutSpells) == 0);
}

bool CScreenPriestSpell::IsPopupOpen() const
{
    const uint32_t nTop = GetPopup();
    return nTop == kDescriptionPanel || nTop == kMessagePanel || nTop == kQuestionPanel;
}

void CScreenPriestSpell::OnPopupDone()
{
    const uint32_t nTop = GetPopup();
    if (nTop == kMessagePanel || nTop == kQuestionPanel) {
        OnPopupButton(0);
    } else if (nTop == kDescriptionPanel) {
        ClosePopup();
        if (m_bDescriptionMode != 0) {
            m_bDescriptionMode = 0;
            if (g_pOstrelMesoth != nullptr)
                SelectEngine(g_pOstrelMesoth->GetWorldScreen());
        }
    }
}

void CScreenPriestSpell::OnPopupCancel()
{
    if (IsPopupOpen())
        ClosePopup();
}

void CScreenPriestSpell::RefreshOnCharacterChange()
{
    if (GetTopPopup() == nullptr)
        UpdateMainPanel();
    else if (GetPopup() == kDescriptionPanel)
        RefreshPopup(kDescriptionPanel);
}
