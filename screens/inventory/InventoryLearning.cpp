// Learning a wizard spell from a scroll in the description panel, and the
// check two ticks later that shows whether the spell became known.

#include "creature/DerivedStats.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "creature/SpellLink.h"
#include "creature/SpriteEffectPass.h"
#include "effects/GameEffect.h"
#include "foundation/ByteOrder.h"
#include "game/ClassParts.h"
#include "game/GameOptions.h"
#include "game/GameRules.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "screens/inventory/ScreenInventory.h"
#include "ui/GameButtonArray.h"

namespace inventory_learning {

constexpr uint16_t kCategoryScroll = 11, kLearnOpcode = 147;
constexpr uint32_t kAbilityEffectCountAt = 0x1E;
constexpr uint8_t kClassMage = 1, kClassFighterMage = 5;
constexpr uint32_t kExcludedText = 72874, kTooHardText = 32097, kKnownText = 72873;
constexpr uint32_t kLearnedText = 10830, kNotLearnedText = 10831, kOkText = 11973;
constexpr int kSpellLevels = 9;

// The spell effect 0 of ability 1 teaches; empty when it teaches none.
CResRef TaughtSpell(const CItem& item)
{
    if (item.GetItemType() != kCategoryScroll)
        return CResRef();
    CGameEffect* pEffect = item.CreateAbilityEffect(1, 0, nullptr);
    CResRef spell;
    if (pEffect != nullptr && pEffect->GetOpcode() == kLearnOpcode)
        spell = pEffect->GetResRef();
    delete pEffect;
    return spell;
}

bool KnowsAt(CGameSprite& sprite, int nLevel, const CResRef& spell, int& nKnown)
{
    nKnown = 0;
    bool bKnown = false;
    for (CKnownSpell* pKnown = sprite.GetKnownSpellMage(nLevel, 0); pKnown != nullptr;
         pKnown = sprite.GetKnownSpellMage(nLevel, ++nKnown)) {
        if (CResRef().CopyResRef(reinterpret_cast<const uint8_t*>(pKnown->m_resRef)) == spell)
            bKnown = true;
    }
    return bKnown;
}

}  // namespace inventory_learning

namespace ilearn = inventory_learning;

bool CScreenInventory::IsScrollLearnable(CItem& item)
{
    using namespace ilearn;
    CGameSprite* pSprite = ShownSprite();
    CVisGame* pGame = Game();
    const CResRef spellName = TaughtSpell(item);
    if (pSprite == nullptr || pGame == nullptr || spellName.IsEmpty())
        return false;
    if (!class_parts::MatchClass(pSprite->GetAIType(), kClassMage) &&
        !class_parts::MatchClass(pSprite->GetAIType(), kClassFighterMage))
        return false;
    if (pGame->GetOptions().m_bAllLearnSpellInfo != 0)
        return true;
    const CSpellLink spell(spellName);
    const int nLevel = int(spell.GetLevel()) - 1;
    if ((spell.GetExclusionFlags() & pSprite->GetKit()) != 0)
        return false;
    if (nLevel < 0 || nLevel >= kSpellLevels)
        return true;
    const CDerivedStats& stats = pSprite->GetDerivedStats();
    int nKnown = 0;
    if (nLevel >= pGame->GetRules().GetIntModifier(stats) || KnowsAt(*pSprite, nLevel, spellName, nKnown))
        return false;
    return nKnown < pGame->GetRules().GetIntModifier2(stats);
}

bool CScreenInventory::KnowsTaughtSpell(const CItem& item)
{
    CGameSprite* pSprite = ShownSprite();
    const CResRef spellName = ilearn::TaughtSpell(item);
    if (pSprite == nullptr || spellName.IsEmpty())
        return false;
    const int nLevel = int(CSpellLink(spellName).GetLevel()) - 1;
    int nKnown = 0;
    return nLevel >= 0 && nLevel < ilearn::kSpellLevels && ilearn::KnowsAt(*pSprite, nLevel, spellName, nKnown);
}

void CScreenInventory::LearnScroll()
{
    using namespace ilearn;
    CGameSprite* pSprite = ShownSprite();
    CVisGame* pGame = Game();
    CItem* pItem = SlotContent(m_nPopupSlot).pItem;
    const CResRef spellName = pItem != nullptr ? TaughtSpell(*pItem) : CResRef();
    if (pSprite == nullptr || pGame == nullptr || spellName.IsEmpty())
        return;
    const int32_t nInventorySlot = MapSlotToInventory(m_nPopupSlot);
    pItem->SetUsageCount(0, int32_t(pItem->GetUsageCount(0)) - 1);
    const CSpellLink spell(spellName);
    const int nLevel = int(spell.GetLevel()) - 1;
    m_bLearnFailed = 0;
    m_nLearnFailText = -1;
    if ((spell.GetExclusionFlags() & pSprite->GetKit()) != 0) {
        m_bLearnFailed = 1;
        m_nLearnFailText = int32_t(kExcludedText);
    } else if (nLevel >= 0 && nLevel < kSpellLevels) {
        const CDerivedStats& stats = pSprite->GetDerivedStats();
        int nKnown = 0;
        if (nLevel >= pGame->GetRules().GetIntModifier(stats)) {
            m_bLearnFailed = 1;
            m_nLearnFailText = int32_t(kTooHardText);
        } else if (KnowsAt(*pSprite, nLevel, spellName, nKnown)) {
            m_bLearnFailed = 1;
            m_nLearnFailText = int32_t(kKnownText);
        } else if (nKnown >= pGame->GetRules().GetIntModifier2(stats)) {
            m_bLearnFailed = 1;
            m_nLearnFailText = int32_t(kTooHardText);
        }
    }
    if (m_bLearnFailed == 0) {
        const uint8_t* pAbility = pItem->GetAbility(1);
        const uint16_t nEffects = pAbility != nullptr ? ReadLE16(pAbility + kAbilityEffectCountAt) : 0;
        for (int n = 0; n < nEffects; n++) {
            if (CGameEffect* pEffect = pItem->CreateAbilityEffect(1, n, pSprite))
                PostSpriteMessage(new CMessageAddEffect(pEffect, pSprite->GetId(), pSprite->GetId()));
        }
        // The item may be gone after this: nothing below reads it.
        pSprite->OnItemDepleted(nInventorySlot, 0);
        CAbilityId id;
        id.m_nKind = CAbilityId::kItem;
        id.m_nSlot = uint16_t(nInventorySlot);
        id.m_nAbility = 0;
        pSprite->AdjustQuickButtonCount(id, -1, false, false);
        pSprite->RestoreButtonBar(255);
    } else {
        pItem->SetUsageCount(0, int32_t(pItem->GetUsageCount(0)) + 1);
    }
    m_learnSpell = spellName;
    m_nLearnCountdown = 1;
}

void CScreenInventory::CheckLearning()
{
    using namespace ilearn;
    if (m_nLearnCountdown > 0) {
        m_nLearnCountdown--;
        return;
    }
    if (m_nLearnCountdown < 0)
        return;
    m_nLearnCountdown = -1;
    const CSpellLink spell(m_learnSpell);
    const int nLevel = int(spell.GetLevel()) - 1;
    CGameSprite* pSprite = ShownSprite();
    if (!spell.IsValid() || nLevel < 0 || nLevel >= kSpellLevels || pSprite == nullptr)
        return;
    int nKnown = 0;
    const bool bKnown = m_bLearnFailed == 0 && KnowsAt(*pSprite, nLevel, m_learnSpell, nKnown);
    const uint32_t buttons[] = {kOkText};
    if (bKnown) {
        PlayGUISound("GAM_44");
        ShowMessageBox(kMessageLearned, kLearnedText, buttons, 1);
    } else {
        PlayGUISound("EFF_M10");
        ShowMessageBox(kMessageLearned, m_bLearnFailed != 0 ? uint32_t(m_nLearnFailText) : kNotLearnedText, buttons,
                       1);
    }
}
