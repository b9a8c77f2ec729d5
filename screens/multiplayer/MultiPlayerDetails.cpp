// The character details popup (panel 8): one display for the person, its
// classes and abilities, one for its items and known spells.

#include <algorithm>

#include "creature/DerivedStats.h"
#include "creature/Item.h"
#include "creature/SpellLink.h"
#include "game/ClassParts.h"
#include "game/GameRules.h"
#include "resource/TlkTable.h"
#include "screens/multiplayer/MultiPlayerCommon.h"
#include "screens/multiplayer/ScreenMultiPlayer.h"
#include "script/ObjectPattern.h"
#include "ui/UIControlTextDisplay.h"

namespace mp_details {

using namespace mp_screen;

constexpr uint32_t kPersonDisplay = 2, kBelongingsDisplay = 3;
constexpr int32_t kStrrefName = 1047, kStrrefGender = 12135, kStrrefRace = 1048, kStrrefAlignment = 1049;
constexpr int32_t kStrrefStrength = 1145, kStrrefClassLine = 11293, kStrrefItems = 11292;
constexpr int32_t kStrrefWizardSpells = 11027, kStrrefPriestSpells = 11028;
constexpr int kEquipmentSlots = 39, kSkippedSlot = 10, kWizardLevels = 9, kPriestLevels = 7;

constexpr uint8_t kWizardClasses[] = {1, 5, 7, 10, 13, 14, 17, 19};
constexpr uint8_t kPriestClasses[] = {3, 6, 8, 11, 12, 14, 15, 16, 17, 18};

struct CAbilityLine {
    int32_t nStrref;
    uint8_t CCreatureFileHeader::*pValue;
};
constexpr CAbilityLine kAbilities[] = {{1151, &CCreatureFileHeader::m_DEX},
                                       {1178, &CCreatureFileHeader::m_CON},
                                       {1179, &CCreatureFileHeader::m_INT},
                                       {1180, &CCreatureFileHeader::m_WIS},
                                       {1181, &CCreatureFileHeader::m_CHR}};

const char* Text(const CString& str) { return static_cast<const char*>(str); }

}  // namespace mp_details

using namespace mp_details;

void CScreenMultiPlayer::ViewCharacter(int32_t nSlot)
{
    if (!CanViewCharacter(nSlot))
        return;
    m_nDetailsSlot = nSlot;
    ShowPopup(kDetailsPanel);
}

void CScreenMultiPlayer::AppendClassLine(CUIControlTextDisplay* pDisplay, CGameSprite& sprite, uint8_t nSingleClass)
{
    const uint8_t nClass = sprite.GetAIType().GetClass();
    const int32_t nLevel = sprite.GetDerivedStats().GetClassLevel(nClass, nSingleClass);
    CString strName;
    MpGame()->GetRules().GetClassNameMixed(nSingleClass, sprite.GetKitRaw(), sprite.GetBaseStats().m_flags, strName,
                                           &sprite);
    CTlkTable& tlk = MpApp()->GetTlkTable();
    tlk.SetToken("CLASS", strName);
    CString strLevel;
    strLevel.Format("%d", int(nLevel));
    tlk.SetToken("LEVEL", strLevel);
    TextDisplayAppendf(pDisplay, "%s", Text(FetchText(kStrrefClassLine)));
}

void CScreenMultiPlayer::AppendClassLines(CUIControlTextDisplay* pDisplay, CGameSprite& sprite)
{
    const CObjectSpecifier type = sprite.GetAIType();
    const uint8_t nClass = type.GetClass();
    uint8_t nFirst = nClass, nSecond = nClass;
    type.SplitMultiClass(sprite.GetBaseStats().m_flags, nFirst, nSecond);
    if (nFirst != nSecond) {
        AppendClassLine(pDisplay, sprite, nFirst);
        AppendClassLine(pDisplay, sprite, nSecond);
        return;
    }
    const class_parts::CParts parts = class_parts::Of(nClass);
    for (int n = 0; n < parts.nCount; n++)
        AppendClassLine(pDisplay, sprite, parts.parts[n]);
}

void CScreenMultiPlayer::ShowCharacterDetails(uint32_t nPanel)
{
    CUIControlTextDisplay* pPerson = ChatDisplay(nPanel, kPersonDisplay);
    CUIControlTextDisplay* pBelongings = ChatDisplay(nPanel, kBelongingsDisplay);
    if (pPerson == nullptr || pBelongings == nullptr)
        return;
    pPerson->RemoveAll();
    pBelongings->RemoveAll();
    const int32_t nSlot = m_nDetailsSlot;
    if (DetailsPending() || MpSettings() == nullptr || MpSettings()->GetCharacterStatus(nSlot) != kStatusHas ||
        !HasPartyMember(nSlot))
        return;
    CGameSprite* pSprite = PartySprite(nSlot);
    if (pSprite == nullptr)
        return;
    CGameSprite& sprite = *pSprite;
    sprite.SetStateMessagePending();
    sprite.ProcessEffectList();
    const CCreatureFileHeader& base = sprite.GetBaseStats();
    const CObjectSpecifier type = sprite.GetAIType();
    CGameRules& rules = MpGame()->GetRules();

    const CString strName = base.m_nameStrref == 0xFFFFFFFFu ? sprite.GetName() : FetchText(int32_t(base.m_nameStrref));
    CString strGender, strRace, strAlignment;
    CGameRules::GetGenderName(type.GetGender(), strGender);
    rules.GetRaceName(strRace, type.GetRace());
    CGameRules::GetAlignmentText(type.GetAlignment(), strAlignment);
    TextDisplayAppendf(pPerson, "%s: %s", Text(FetchText(kStrrefName)), Text(strName));
    TextDisplayAppendf(pPerson, "%s: %s", Text(FetchText(kStrrefGender)), Text(strGender));
    TextDisplayAppendf(pPerson, "%s: %s", Text(FetchText(kStrrefRace)), Text(strRace));
    TextDisplayAppendf(pPerson, "%s: %s", Text(FetchText(kStrrefAlignment)), Text(strAlignment));
    TextDisplayAppendf(pPerson, "%s", "");
    AppendClassLines(pPerson, sprite);
    TextDisplayAppendf(pPerson, "%s", "");
    const CString strStrength = FetchText(kStrrefStrength);
    if (base.m_STR == 18 && base.m_STRExtra != 0)
        TextDisplayAppendf(pPerson, "%s: %d/%02d", Text(strStrength), int(base.m_STR), int(base.m_STRExtra % 100));
    else
        TextDisplayAppendf(pPerson, "%s: %d", Text(strStrength), int(base.m_STR));
    for (const CAbilityLine& ability : kAbilities)
        TextDisplayAppendf(pPerson, "%s: %d", Text(FetchText(ability.nStrref)), int(base.*ability.pValue));

    TextDisplayAppendf(pBelongings, "%s", Text(FetchText(kStrrefItems)));
    for (int nItem = 0; nItem < kEquipmentSlots; nItem++) {
        CItem* pItem = sprite.GetEquipment().m_items[nItem];
        if (nItem != kSkippedSlot && pItem != nullptr)
            TextDisplayAppendf(pBelongings, "%s", Text(FetchText(int32_t(pItem->GetNameStrRef()))));
    }
    struct CSpellList {
        const uint8_t* pClasses;
        size_t nClasses;
        int32_t nHeading;
        int nLevels;
        bool bWizard;
    };
    const CSpellList lists[] = {{kWizardClasses, sizeof(kWizardClasses), kStrrefWizardSpells, kWizardLevels, true},
                                {kPriestClasses, sizeof(kPriestClasses), kStrrefPriestSpells, kPriestLevels, false}};
    const uint8_t nClass = type.GetClass();
    for (const CSpellList& list : lists) {
        if (std::find(list.pClasses, list.pClasses + list.nClasses, nClass) == list.pClasses + list.nClasses)
            continue;
        auto known = [&](int nLevel, int nIndex) {
            return list.bWizard ? sprite.GetKnownSpellMage(nLevel, nIndex) : sprite.GetKnownSpellPriest(nLevel, nIndex);
        };
        if (known(0, 0) != nullptr) {
            TextDisplayAppendf(pBelongings, "%s", "");
            TextDisplayAppendf(pBelongings, "%s", Text(FetchText(list.nHeading)));
        }
        for (int nLevel = 0; nLevel < list.nLevels; nLevel++) {
            for (int nIndex = 0;; nIndex++) {
                CKnownSpell* pSpell = known(nLevel, nIndex);
                if (pSpell == nullptr)
                    break;
                CResRef name;
                name.SetResRef(reinterpret_cast<const uint8_t*>(pSpell->m_resRef));
                CSpellLink link(name);
                if (link.IsValid())
                    TextDisplayAppendf(pBelongings, "%s", Text(FetchText(int32_t(link.GetGenericName()))));
            }
        }
    }
    pPerson->SetTopLineByIndex(0);
    pBelongings->SetTopLineByIndex(0);
}
