// The spell step's two table readings: how many wizard spells the new
// character takes at the level shown, and how many spells a sorcerer knows
// there.

#include <cstdlib>

#include "app/OstrelMesoth.h"
#include "creature/DerivedStats.h"
#include "creature/GameSprite.h"
#include "game/GameRules.h"
#include "game/VisGame.h"
#include "resource/2DArray.h"
#include "screens/chargen/ScreenCharGen.h"

namespace {

// The cell at (spell level - 1, wizard level - 1) as a leading decimal
// number: optional blanks and a sign, then the digits; 0 for a cell that
// does not start with one. A place outside the table reads its default.
int32_t SpellTableCell(const C2DArray& table, CGameSprite& sprite, uint8_t nSpellLevel)
{
    const uint8_t nClass = sprite.GetAIType().GetClass();
    const int32_t nMageLevel = sprite.GetDerivedStats().GetMageLevel(nClass);
    const CString strCell = table.GetAt(CPoint(int32_t(nSpellLevel) - 1, nMageLevel - 1));
    const long long n = strtoll(static_cast<const char*>(strCell), nullptr, 10);
    return n > INT32_MAX - 1 ? INT32_MAX - 1 : n < INT32_MIN ? INT32_MIN : int32_t(n);
}

const CGameRules* SpellRules()
{
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    return pGame != nullptr ? &pGame->GetRules() : nullptr;
}

}  // namespace

int32_t CScreenCharGen::GetWizardSpellSlots(CGameSprite& sprite)
{
    const CGameRules* pRules = SpellRules();
    const int32_t nCell = pRules != nullptr ? SpellTableCell(pRules->GetWizardSpellTable(), sprite, m_nCurrentSpellLevel) : 0;
    return nCell + 1;
}

int32_t CScreenCharGen::GetSorcererSpellsKnown(CGameSprite& sprite)
{
    const CGameRules* pRules = SpellRules();
    return pRules != nullptr ? SpellTableCell(pRules->GetSorcererKnownTable(), sprite, m_nCurrentSpellLevel) : 0;
}
