// The spell step's two table readings: how many wizard spells the new
// character takes at the level shown, and how many spells a sorcerer knows
// there.

#include <climits>
#include <cstdlib>

#include "app/OstrelMesoth.h"
#include "creature/DerivedStats.h"
#include "creature/GameSprite.h"
#include "game/GameRules.h"
#include "game/VisGame.h"
#include "resource/2DArray.h"
#include "screens/chargen/ScreenCharGen.h"

namespace {

// The cell at (spell level - 1, wizard level - 1) of the creature.
int32_t SpellTableCell(const C2DArray& table, CGameSprite& sprite, uint8_t nSpellLevel)
{
    const uint8_t nClass = sprite.GetAIType().GetClass();
    return CScreenCharGen::ReadSpellTableCell(table, nSpellLevel, sprite.GetDerivedStats().GetMageLevel(nClass));
}

const CGameRules* SpellRules()
{
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    return pGame != nullptr ? &pGame->GetRules() : nullptr;
}

}  // namespace

int32_t CScreenCharGen::ReadSpellTableCell(const C2DArray& table, int32_t nSpellLevel, int32_t nWizardLevel)
{
    // Optional blanks and a sign, then the digits; saturated so that the
    // wizard count's + 1 cannot overflow.
    const CString strCell = table.GetAt(CPoint(nSpellLevel - 1, nWizardLevel - 1));
    const long long n = strtoll(static_cast<const char*>(strCell), nullptr, 10);
    return n > INT32_MAX - 1 ? INT32_MAX - 1 : n < INT32_MIN ? INT32_MIN : int32_t(n);
}

int32_t CScreenCharGen::GetWizardSpellSlots(CGameSprite& sprite)
{
    const CGameRules* pRules = SpellRules();
    const int32_t nCell = pRules != nullptr ? SpellTableCell(pRules->GetWizardSpellTable(), sprite, m_nSpellLevel) : 0;
    return nCell + 1;
}

int32_t CScreenCharGen::GetSorcererSpellsKnown(CGameSprite& sprite)
{
    const CGameRules* pRules = SpellRules();
    return pRules != nullptr ? SpellTableCell(pRules->GetSorcererKnownTable(), sprite, m_nSpellLevel) : 0;
}
