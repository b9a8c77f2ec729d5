// What the effect pass asks of the creature's equipment, spell book,
// visuals and rules. Each does the least the pass relies on; the equipment,
// spell and combat code give them their full bodies.

#include <algorithm>

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "game/GameRules.h"
#include "game/VisGame.h"
#include "screens/world/ScreenWorld.h"

namespace {

// States that leave a creature unable to act on its own: asleep (0x1),
// stunned (0x8), held (0x20), frozen (0x40), petrified (0x80), dead
// (0x800), helpless (0x100000).
constexpr uint32_t kStatesWithoutAction = 0x1 | 0x8 | 0x20 | 0x40 | 0x80 | 0x800 | 0x100000;
// States a scripted sequence takes away so that the creature follows it:
// asleep, held, stunned, panic, berserk, charmed, blind, confused and 0x200000.
constexpr uint32_t kStatesTakenInSequence = 0x1 | 0x20 | 0x8 | 0x4 | 0x2 | 0x2000 | 0x40000 | 0x80000000 | 0x200000;
// The actions that start and name a cutscene.
constexpr int16_t kActionStartCutscene = 91;
constexpr int16_t kActionCutsceneId = 110;
// The slayer change: the effects it leaves, the spell that ends it and the
// innate ability that starts it.
const char* const kSlayerChange = "SPIN823";
const char* const kSlayerForm = "SPMDSLAY";
const char* const kSlayerAbility = "SPIN822";

}  // namespace

uint32_t CGameSprite::GetInventoryWeight() const
{
    // An item's weight is already that of its whole stack; bag contents
    // are not carried weight.
    uint64_t nWeight = 0;
    for (const CItem* pItem : m_equipment.m_items) {
        if (pItem != nullptr)
            nWeight += pItem->GetWeight();
    }
    return uint32_t(std::min<uint64_t>(nWeight, UINT32_MAX));
}

[[gnu::hot]] void CGameSprite::ResetForSequence()
{
    CVisGame* pGame = Game();
    const int16_t nAction = GetCurrentAction().GetActionId();
    const CScreenWorld* pWorld = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetWorldScreen() : nullptr;
    // The party is looked up only when it matters: this runs on every step.
    const bool bCutsceneAction = nAction == kActionStartCutscene || nAction == kActionCutsceneId;
    const bool bGameSequence = (pGame != nullptr && pGame->GetGameMode().m_nSequenceCountdown > 0) ||
                               (pWorld != nullptr && pWorld->IsActionHeld());
    if (!bGameSequence && !bCutsceneAction) {
        if (m_bSequenceReset != 0) {
            m_bSequenceReset = 0;
            SetStateMessagePending();
        }
        return;
    }
    const bool bParty = pGame != nullptr && pGame->GetPartySlot(GetId()) != -1;
    if (!bGameSequence && !bParty) {
        if (m_bSequenceReset != 0) {
            m_bSequenceReset = 0;
            SetStateMessagePending();
        }
        return;
    }
    // The slayer form does not last into a sequence: the party member takes
    // its own form back, and its innate ability to change is given anew.
    if (m_bSequenceReset == 0 && bParty && m_timedEffects.HasEffectFromParent(kSlayerChange)) {
        CResRef spell;
        spell = kSlayerForm;
        CastSpell(spell, this, false, -1, nullptr, false, false);
        m_timedEffects.RemoveEffectsFromParent(*this, kSlayerChange, nullptr);
        CResRef innate;
        innate = kSlayerAbility;
        RemoveSpell(innate);
        AddSpell(innate, false);
    }
    uint32_t& dwState = m_pDerivedStats->m_generalState;
    if ((dwState & kStatesTakenInSequence) != 0) {
        dwState &= ~kStatesTakenInSequence;
        m_bSequenceReset = 1;
    }
    if (bParty && m_bActivityFlagC == 0)
        SetActivityFlagC(true);
}

[[gnu::hot]] int32_t CGameSprite::GetBackstabMultiplier() const
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return 0;
    // The table is read by class names, so the answer is kept for as long
    // as nothing it reads changes: the class, kit and record flags, and the
    // class levels of the block being built and of the one readers see.
    const CGameRules& rules = pGame->GetRules();
    const CDerivedStats& active = GetActiveStats();
    const CBackstabKey key{&rules,
                           m_typeAI.GetClass(),
                           GetKit(),
                           GetFlags(),
                           {m_pDerivedStats->m_level1, m_pDerivedStats->m_level2, m_pDerivedStats->m_level3,
                            active.m_level1, active.m_level2, active.m_level3}};
    if (!(m_backstabKey == key)) {
        m_backstabKey = key;
        m_nBackstabMultiplier = rules.GetBackstabMultiplier(m_typeAI, *m_pDerivedStats, key.nKit);
    }
    return m_nBackstabMultiplier;
}

[[gnu::hot]] int32_t CGameSprite::GetWarriorAttackBonus() const
{
    return CGameRules::GetWarriorAttackBonus(m_typeAI, *m_pDerivedStats);
}

bool CGameSprite::CanActAlone() const
{
    return (GetActiveStats().m_generalState & kStatesWithoutAction) == 0;
}

bool CGameSprite::CanSeeConcealed() const
{
    CVisGame* pGame = Game();
    return m_pDerivedStats->m_stat81 != 0 ||
           (pGame != nullptr && pGame->GetGameMode().GetMode() == CGameMode::kModeGameOver);
}
