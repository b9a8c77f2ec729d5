// The steps that make a creature a new character: the fresh record, the
// end of the skills step and the accept. They hold what the party screen's
// pre-made characters need; the steps of a full generation grow here.

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "game/GameRules.h"
#include "game/GameServices.h"
#include "game/VisGame.h"
#include "resource/TlkTable.h"
#include "screens/chargen/ScreenCharGen.h"
#include "script/Script.h"

namespace {

constexpr uint32_t kNewCharacterFlags = CGameSprite::kFlagPlayerMade;
constexpr int16_t kBaseArmorClass = 10;
constexpr uint8_t kStartMorale = 10, kStartMoraleBreak = 0;
constexpr uint16_t kStartMoraleRecovery = 1;
constexpr uint8_t kStartReputation = 100;
constexpr int16_t kScriptLevelDefault = 7;

CVisGame* CharGenGame()
{
    return g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
}

}  // namespace

void CScreenCharGen::MarkGenerated(CGameSprite& sprite)
{
    sprite.SetGeneratedMark(kGeneratedMark);
}

void CScreenCharGen::ResetBaseCreature(CGameSprite& sprite)
{
    CCreatureFileHeader& base = sprite.GetBaseStats();
    base.m_flags = kNewCharacterFlags;
    base.m_xp = CVisGame::GetStartExperience();
    base.m_armorClass = kBaseArmorClass;
    base.m_numberOfAttacks = 1;
    base.m_tracking = 0;
    base.m_morale = kStartMorale;
    base.m_moraleBreak = kStartMoraleBreak;
    base.m_moraleRecoveryTime = kStartMoraleRecovery;
    sprite.SetDialog(ResRefOf("MULTIG"));
    base.m_reputation = kStartReputation;
    const uint32_t nBiography = sprite.GetBiography();
    if (nBiography != 0xFFFFFFFFu && g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->GetTlkTable().DeleteOverrideString(nBiography);
    sprite.SetBiography(0xFFFFFFFFu);
    sprite.ProcessEffectList();
}

void CScreenCharGen::FinishCharacter(CGameSprite& sprite)
{
    if (CVisGame* pGame = CharGenGame()) {
        const int32_t nGold = pGame->GetRules().RollStartingGold(sprite);
        sprite.SetGold(nGold > 0 ? uint32_t(nGold) : 0);
    }
    sprite.ProcessEffectList();
}

void CScreenCharGen::CompleteCharacter(CGameSprite& sprite)
{
    sprite.SetScript(kScriptLevelDefault, new CScript(ResRefOf("DPLAYER3")));
    CVisGame* pGame = CharGenGame();
    if (pGame == nullptr)
        return;
    const uint32_t nReputation = 10u * pGame->GetRules().GetStartingReputation(sprite.GetAIType().GetAlignment());
    sprite.GetBaseStats().m_reputation = uint8_t(nReputation > 255 ? 255 : nReputation);
    if (sprite.GetBaseStats().m_gold == 0) {
        const int32_t nGold = pGame->GetRules().RollStartingGold(sprite);
        sprite.SetGold(nGold > 0 ? uint32_t(nGold) : 0);
    }
}
