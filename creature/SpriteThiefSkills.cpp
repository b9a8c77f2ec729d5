// The thief skills as the record and generation screens read and set them:
// base values in the record, race and dexterity modifiers from the rule
// tables, and index 7, stealth, made of two of them.

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "game/GameRules.h"
#include "game/VisGame.h"

namespace {

constexpr int kStoredSkills = 7;
constexpr uint8_t kSkillMoveSilently = 3;
constexpr uint8_t kSkillHideInShadows = 4;

// By index: the record field of the base value, the name and description.
struct CThiefSkillEntry {
    uint8_t CCreatureFileHeader::*pBase;  // null for the derived stealth value
    int32_t nNameStrRef;
    int32_t nHelpStrRef;
};

constexpr CThiefSkillEntry kThiefSkillEntries[CGameSprite::kThiefSkillStealth + 1] = {
    {&CCreatureFileHeader::m_pickPocket, 9463, 9597},
    {&CCreatureFileHeader::m_lockPicking, 9460, 9598},
    {&CCreatureFileHeader::m_traps, 9462, 9599},
    {&CCreatureFileHeader::m_stealth, 9461, 9600},
    {&CCreatureFileHeader::m_hideInShadows, 34120, 9601},
    {&CCreatureFileHeader::m_detectIllusion, 34121, 34123},
    {&CCreatureFileHeader::m_setTraps, 34122, 34124},
    {nullptr, 34137, 34143},
};

}  // namespace

int32_t CGameSprite::GetThiefSkill(uint8_t nIndex, int32_t nUnused, bool bWithoutModifiers) const
{
    (void)nUnused;
    if (nIndex > kThiefSkillStealth)
        return 0;
    int32_t values[kStoredSkills];
    for (int i = 0; i < kStoredSkills; i++)
        values[i] = m_baseStats.*kThiefSkillEntries[i].pBase;
    // No creature behind the specifier gives no modifiers.
    int32_t modifiers[kStoredSkills] = {};
    CVisGame* pGame = Game();
    if (!bWithoutModifiers && pGame != nullptr) {
        pGame->GetRules().GetThiefSkillModifiers(m_typeAIOriginal, GetActiveStats(), modifiers);
        for (int i = 0; i < kStoredSkills; i++)
            values[i] += modifiers[i];
    }
    if (nIndex == kThiefSkillStealth)
        return (values[kSkillMoveSilently] + values[kSkillHideInShadows]) / 2;
    return values[nIndex];
}

void CGameSprite::SetThiefSkill(uint8_t nIndex, uint8_t nValue)
{
    if (nIndex < kStoredSkills)
        m_baseStats.*kThiefSkillEntries[nIndex].pBase = nValue;
}

int32_t CGameSprite::GetThiefSkillNameStrRef(uint8_t nIndex)
{
    return nIndex <= kThiefSkillStealth ? kThiefSkillEntries[nIndex].nNameStrRef : -1;
}

int32_t CGameSprite::GetThiefSkillHelpStrRef(uint8_t nIndex)
{
    return nIndex <= kThiefSkillStealth ? kThiefSkillEntries[nIndex].nHelpStrRef : -1;
}
