// A paladin or ranger whose reputation sinks below 7 loses its standing:
// its class abilities are taken back and given again under the table of
// its fallen state, which the record flag it gets chooses.

#include "app/OstrelMesoth.h"
#include "app/ScreenBase.h"
#include "creature/GameSprite.h"
#include "game/GameRules.h"
#include "game/VisGame.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/Network.h"

namespace {

constexpr int32_t kFallReputation = 70;      // reputation below this (tenfold: 7) falls
constexpr int16_t kStatReputation = 48;
constexpr uint8_t kFallClassPaladin = 6;
constexpr uint8_t kFallClassRanger = 12;
constexpr uint8_t kProtectedMorality = 3;    // the alignment's low four bits that never fall
constexpr uint16_t kFeedbackFallText = 16;
constexpr int kPortraitSlots = 6;

}  // namespace

[[gnu::hot]] void CGameSprite::CheckReputationFall(int16_t nReputation)
{
    const uint32_t dwFlags = m_baseStats.m_flags;
    if ((dwFlags & kFlagCanFall) == 0 || (dwFlags & (kFlagFallenPaladin | kFlagFallenRanger)) != 0)
        return;
    const int32_t nValue = nReputation == kOwnReputation ? GetActiveStats().GetStat(kStatReputation) : nReputation;
    const uint8_t nClass = GetAIType().GetClass();
    const uint32_t dwFallen = nClass == kFallClassPaladin ? kFlagFallenPaladin
                              : nClass == kFallClassRanger ? kFlagFallenRanger
                                                       : 0;
    if (dwFallen == 0 || nValue >= kFallReputation || (GetAIType().GetAlignment() & 0x0F) == kProtectedMorality)
        return;

    CVisGame* pGame = Game();
    const int32_t nText =
        pGame != nullptr ? pGame->GetRules().GetClassTextStrref3(nClass, GetKitRaw(), dwFlags) : -1;
    // Both halves of the regrant see the same block with every level at 0,
    // so every level's grants go under the old table and come again under
    // the fallen one.
    {
        const CDerivedStats levelsZero = LevelsZeroCopy();
        RemoveClassAbilities(levelsZero);
        m_baseStats.m_flags |= dwFallen;
        AddClassAbilities(levelsZero, 1);
    }
    FeedBack(kFeedbackFallText, 0, 0, 0, uint32_t(nText), 0, CString());
    SetStateMessagePending();

    RecomputeBaseSaves();
    SetStateMessagePending();
    ProcessEffectList();
    if (pGame == nullptr || pGame->GetPartySlot(GetId()) == -1)
        return;
    if (g_pOstrelMesoth == nullptr)
        return;
    if (auto* pScreen = dynamic_cast<CScreenBase*>(g_pOstrelMesoth->GetActiveEngine()))
        pScreen->RedrawPortraitOf(GetId());
    if (!g_pOstrelMesoth->GetNetwork().IsSessionOpen())
        return;
    for (int nSlot = 0; nSlot < kPortraitSlots; nSlot++) {
        if (pGame->GetCharacterId(nSlot) == GetId()) {
            g_pOstrelMesoth->GetMultiplayerMessages().SendCharacterDataToAll(false, nSlot, false);
            break;
        }
    }
}

void CGameSprite::RecomputeBaseSaves()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    const CGameRules& rules = pGame->GetRules();
    const struct {
        const char* pszName;
        uint8_t CCreatureFileHeader::*pField;
    } saves[] = {{"DEATH", &CCreatureFileHeader::m_saveVsDeath},
                 {"WANDS", &CCreatureFileHeader::m_saveVsWands},
                 {"POLY", &CCreatureFileHeader::m_saveVsPoly},
                 {"BREATH", &CCreatureFileHeader::m_saveVsBreath},
                 {"SPELL", &CCreatureFileHeader::m_saveVsSpell}};
    for (const auto& save : saves)
        m_baseStats.*save.pField =
            uint8_t(rules.GetSavingThrow(GetAIType(), GetActiveStats(), m_baseStats.m_CON, save.pszName));
}
