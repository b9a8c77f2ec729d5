// A script spends one memorised copy of a spell without casting it.
#include <cstring>

#include "creature/GameSprite.h"
#include "creature/SpellLink.h"

namespace {

// Casters of this class memorise a level's spells all at once: a copy is
// spent as one slot of the level.
constexpr uint8_t kClassSpendsLevelSlots = 19;

}  // namespace

int16_t CGameSprite::SpendMemorizedSpellAction()
{
    CString strName = GetCurrentAction().GetString1();
    if (strName.IsEmpty())
        GetSpellResRef(GetCurrentAction().GetInt1(), strName);
    CResRef name;
    name = strName;
    SpendMemorizedCopy(name);
    return kActionDone;
}

void CGameSprite::SpendMemorizedCopy(const CResRef& name)
{
    const CSpellLink spell(name);
    if (!spell.IsValid())
        return;
    const uint16_t nType = spell.GetType();
    const uint16_t nBook = nType == kPriestSpell ? kPriestBook : nType == kWizardSpell ? kWizardBook : kInnateBook;
    const int nLevel = spell.GetLevel();
    // The innate book has a single list; a level the book lacks has no list.
    CMemorizedSpellList* pList = MemorizedList(nBook, nBook == kInnateBook ? 0 : nLevel - 1);
    if (pList == nullptr)
        return;
    const bool bLevelSlots = GetAIType().GetClass() == kClassSpendsLevelSlots;
    for (CMemorizedSpell& copy : *pList) {
        if ((copy.m_wFlags & kCastable) == 0 || memcmp(copy.m_resRef, name.GetBytes(), sizeof copy.m_resRef) != 0)
            continue;
        if (bLevelSlots && nType == kWizardSpell) {
            SpendMageLevelSlot(nLevel, CResRef(), true);
        } else {
            copy.m_wFlags &= uint16_t(~kCastable);
        }
        if (!bLevelSlots) {
            AdjustSpellButtons(name, -1);
            RestoreButtonBar(255);
        }
        return;
    }
}
