#include "screens/common/CharacterDetails.h"

#include <algorithm>
#include <cstdint>

#include "app/OstrelMesoth.h"
#include "app/ScreenBase.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "creature/SpellLink.h"
#include "ui/UIControlTextDisplay.h"

namespace {

constexpr int32_t kStrrefBelongings = 11292, kStrrefWizardSpells = 11027, kStrrefPriestSpells = 11028;
constexpr int kEquipmentSlotCount = 39, kFistSlot = 10, kBookLevels = 9;
constexpr uint8_t kWizardCasters[] = {1, 5, 7, 10, 13, 14, 17, 19};
constexpr uint8_t kPriestCasters[] = {3, 6, 8, 11, 12, 14, 15, 16, 17, 18};

struct CAbilityLine {
    int32_t nStrref;
    uint8_t CCreatureFileHeader::*pValue;
};
constexpr int32_t kStrrefStrength = 1145;
constexpr CAbilityLine kAbilityLines[] = {{1151, &CCreatureFileHeader::m_DEX},
                                          {1178, &CCreatureFileHeader::m_CON},
                                          {1179, &CCreatureFileHeader::m_INT},
                                          {1180, &CCreatureFileHeader::m_WIS},
                                          {1181, &CCreatureFileHeader::m_CHR}};

CString BelongingsText(int32_t nStrref)
{
    CString str;
    if (g_pOstrelMesoth != nullptr && nStrref >= 0)
        g_pOstrelMesoth->FetchString(str, uint32_t(nStrref));
    return str;
}

}  // namespace

namespace screen_common {

void AppendAbilities(CScreenBase& screen, CUIControlTextDisplay* pText, const CGameSprite& sprite)
{
    const CCreatureFileHeader& base = sprite.GetBaseStats();
    const CString strStrength = BelongingsText(kStrrefStrength);
    if (base.m_STR == 18 && base.m_STRExtra != 0)
        screen.TextDisplayAppendf(pText, "%s: %d/%02d", static_cast<const char*>(strStrength), int(base.m_STR),
                                  int(base.m_STRExtra % 100));
    else
        screen.TextDisplayAppendf(pText, "%s: %d", static_cast<const char*>(strStrength), int(base.m_STR));
    for (const CAbilityLine& line : kAbilityLines)
        screen.TextDisplayAppendf(pText, "%s: %d", static_cast<const char*>(BelongingsText(line.nStrref)),
                                  int(base.*line.pValue));
}

void AppendBelongings(CScreenBase& screen, CUIControlTextDisplay* pText, CGameSprite& sprite)
{
    screen.TextDisplayAppendf(pText, "%s", static_cast<const char*>(BelongingsText(kStrrefBelongings)));
    for (int nItem = 0; nItem < kEquipmentSlotCount; nItem++) {
        CItem* pItem = sprite.GetEquipment().m_items[nItem];
        if (nItem != kFistSlot && pItem != nullptr)
            screen.TextDisplayAppendf(pText, "%s",
                                      static_cast<const char*>(BelongingsText(int32_t(pItem->GetNameStrRef()))));
    }
    struct CBook {
        const uint8_t* pClasses;
        size_t nClasses;
        int32_t nHeading;
        bool bWizard;
    };
    const CBook books[] = {{kWizardCasters, sizeof(kWizardCasters), kStrrefWizardSpells, true},
                           {kPriestCasters, sizeof(kPriestCasters), kStrrefPriestSpells, false}};
    const uint8_t nClass = sprite.GetAIType().GetClass();
    for (const CBook& book : books) {
        if (std::find(book.pClasses, book.pClasses + book.nClasses, nClass) == book.pClasses + book.nClasses)
            continue;
        auto known = [&](int nLevel, int nIndex) {
            return book.bWizard ? sprite.GetKnownSpellMage(nLevel, nIndex) : sprite.GetKnownSpellPriest(nLevel, nIndex);
        };
        if (known(0, 0) != nullptr) {
            screen.TextDisplayAppendf(pText, "%s", "");
            screen.TextDisplayAppendf(pText, "%s", static_cast<const char*>(BelongingsText(book.nHeading)));
        }
        for (int nLevel = 0; nLevel < kBookLevels; nLevel++) {
            for (int nIndex = 0;; nIndex++) {
                CKnownSpell* pSpell = known(nLevel, nIndex);
                if (pSpell == nullptr)
                    break;
                CResRef name;
                name.SetResRef(reinterpret_cast<const uint8_t*>(pSpell->m_resRef));
                CSpellLink link(name);
                if (link.IsValid())
                    screen.TextDisplayAppendf(pText, "%s",
                                              static_cast<const char*>(BelongingsText(int32_t(link.GetGenericName()))));
            }
        }
    }
}

}  // namespace screen_common
