// The end of every statistics rebuild: what the rule tables give for the
// ability scores, class and race, the upkeep that goes to the record (hit
// points from constitution, the experience cap, a death by a lost ability
// score) and last the weapons in hand. This runs on every rebuild of every
// creature, so cells are read by index and the party is looked up once.

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "creature/SpriteEffectPass.h"
#include "effects/GameEffectClasses.h"
#include "game/ClassParts.h"
#include "game/GameRules.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "multiplayer/Network.h"

namespace {

constexpr uint32_t kFinishStateCharmed = 0x2000;
constexpr uint32_t kFinishStateBlind = 0x40000;
// A constitution gain leaves these creatures without hit points.
constexpr uint32_t kFinishStatesWithoutLife = 0x800 | 0x80 | 0x40;
constexpr uint8_t kFinishBlindRadius = 2;
constexpr int kFinishDexModAcColumn = 2;
constexpr uint8_t kFinishPriestClass = 3, kFinishDruidClass = 11;
constexpr int16_t kFinishHitPointFloor = -200;
// Added to hit points that have wrapped far below zero without a death.
constexpr int16_t kFinishHitPointRepair = 11943;
constexpr uint16_t kFinishFeedbackLevelUp = 21;
constexpr uint16_t kFinishOpcodeLevelUpBlock = 216;
constexpr uint32_t kFinishDeathKind = 4;
constexpr uint8_t kFinishCharmedBand = 30;
constexpr int32_t kFinishEasyDifficulty = -25;
constexpr int16_t kFinishEasyLuck = 6;
constexpr int kFinishThiefSkills = 7;

}  // namespace

[[gnu::hot]] void CGameSprite::FinishStats()
{
    // The first complete rebuild ends the initial evaluation.
    m_bInitialEvaluation = 0;
    if (m_bLoading != 0)
        return;
    ResetForSequence();
    CheckReputationFall(kOwnReputation);

    CVisGame* pGame = Game();
    const bool bParty = pGame != nullptr && pGame->GetPartySlot(GetId()) != -1;
    CDerivedStats& stats = *m_pDerivedStats;
    if (pGame != nullptr) {
        const CGameRules& rules = pGame->GetRules();
        const CFinishRuleShares& shares = FinishRuleShares(rules);
        stats.m_armorClass = int16_t(stats.m_armorClass + shares.nArmorClass);
        FinishThiefSkills(shares);
        const int32_t nLore = stats.m_lore + shares.nLore;
        stats.m_lore = int16_t(nLore < 0 ? 0 : nLore);
        if (shares.bPriest)
            FinishPriestSlots(shares);
        FinishConHitPoints(shares.nConHitPoints);
        if (bParty)
            FinishExperience(rules);
    }
    if (stats.m_STR != 18)
        stats.m_STRExtra = 0;
    if ((stats.m_generalState & kFinishStateBlind) != 0)
        stats.m_stat147 = kFinishBlindRadius;
    if (m_nVisualRange != stats.m_stat147)
        SetVisualRange(uint8_t(stats.m_stat147));
    if (stats.m_CHR < 1 || stats.m_CON < 1 || stats.m_DEX < 1 || stats.m_INT < 1 || stats.m_STR < 1 ||
        stats.m_WIS < 1) {
        auto* pDeath = new CGameEffectDeath();
        pDeath->SetSourcePoint(GetPosition());
        pDeath->SetSourceId(GetId(), -1);
        pDeath->SetParam2(kFinishDeathKind);
        AddEffect(pDeath, 1, 1, 1);
    }
    if (bParty) {
        if ((stats.m_generalState & kFinishStateCharmed) != 0 && m_typeAI.GetEnemyAlly() <= kFinishCharmedBand) {
            m_typeAI.SetEnemyAlly(kEnemyAllyParty);
            stats.m_generalState &= ~kFinishStateCharmed;
        }
        const CGameOptions& options = pGame->GetOptions();
        const bool bSession = g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetNetwork().IsSessionOpen();
        if ((bSession ? options.m_nMPDifficultyMultiplier : options.m_nDifficultyMultiplier) < kFinishEasyDifficulty)
            stats.m_luck = int16_t(stats.m_luck + kFinishEasyLuck);
    }
    ApplyWeaponBonuses();
}

[[gnu::hot]] const CGameSprite::CFinishRuleShares& CGameSprite::FinishRuleShares(const CGameRules& rules)
{
    const CDerivedStats& stats = *m_pDerivedStats;
    const CDerivedStats& active = GetActiveStats();
    CFinishRuleKey key;
    key.pRules = &rules;
    key.nClass = m_typeAI.GetClass();
    key.nStoredClass = m_typeAIBase.GetClass();
    key.nRace = m_typeAI.GetRace();
    key.dwFlags = GetFlags();
    key.nKit = GetKitRaw();
    key.levels[0] = stats.m_level1, key.levels[1] = stats.m_level2, key.levels[2] = stats.m_level3;
    key.levels[3] = active.m_level1, key.levels[4] = active.m_level2, key.levels[5] = active.m_level3;
    key.abilities[0] = stats.m_DEX, key.abilities[1] = stats.m_CON;
    key.abilities[2] = stats.m_INT, key.abilities[3] = stats.m_WIS;
    // The effects' bonuses to the skills, in the rules' order.
    const uint32_t skillBonus[kFinishThiefSkills] = {stats.m_stat179, stats.m_stat176, stats.m_stat178,
                                                     stats.m_stat177, stats.m_stat180, stats.m_stat181,
                                                     stats.m_stat182};
    for (int i = 0; i < kFinishThiefSkills; i++)
        key.skillBonus[i] = int32_t(skillBonus[i]);
    // The rules read the creature through its specifier's instance: only
    // when that is this creature do the key's fields hold all they read.
    // The table's answer is this creature only when it is a creature, so
    // the object's kind need not be asked.
    CGameObject* pInstance = nullptr;
    const bool bOwnInstance = CObjectTable::GetObject(m_typeAI.GetInstance(), pInstance) == 0 && pInstance == this;
    if (bOwnInstance && key == m_finishRuleKey)
        return m_finishRuleShares;

    CFinishRuleShares& shares = m_finishRuleShares;
    shares = CFinishRuleShares();
    shares.nArmorClass = ReadRuleCell("DEXMOD", kFinishDexModAcColumn, stats.m_DEX);
    // The modifiers themselves; adding them clamps as the rules' own
    // adjustment does.
    rules.GetThiefSkillModifiers(m_typeAI, stats, shares.thiefSkills);
    shares.nLore = rules.GetLoreBonus(uint8_t(stats.m_WIS), uint8_t(stats.m_INT));
    shares.bPriest =
        class_parts::MatchClass(m_typeAI, kFinishPriestClass) || class_parts::MatchClass(m_typeAI, kFinishDruidClass);
    for (int i = 0; shares.bPriest && i < CDerivedStats::kPriestLevels; i++)
        rules.GetMaxPriestSpells(m_typeAI, stats, i + 1, shares.priestBonus[i]);
    shares.nConHitPoints = rules.GetCreatureConHitPointBonus(m_typeAI, stats, uint8_t(stats.m_CON));
    m_finishRuleKey = bOwnInstance ? key : CFinishRuleKey();
    return shares;
}

[[gnu::hot]] void CGameSprite::FinishThiefSkills(const CFinishRuleShares& shares)
{
    CDerivedStats& stats = *m_pDerivedStats;
    // The rules' order: pick pockets, open locks, find traps, move
    // silently, hide in shadows, detect illusion, set traps.
    auto add = [&](auto& field, int i) {
        const int32_t n = int32_t(int16_t(field)) + shares.thiefSkills[i];
        field = decltype(+field)(n < 0 ? 0 : n);
    };
    add(stats.m_pickPocket, 0);
    add(stats.m_lockPicking, 1);
    add(stats.m_traps, 2);
    add(stats.m_stealth, 3);
    add(stats.m_hideInShadows, 4);
    add(stats.m_detectIllusion, 5);
    add(stats.m_setTraps, 6);
}

void CGameSprite::FinishPriestSlots(const CFinishRuleShares& shares)
{
    for (int i = 0; i < CDerivedStats::kPriestLevels; i++) {
        CMemorizationInfo& info = m_pDerivedStats->m_priestMemorization[i];
        if (m_memorizationInfoPriest[i] == nullptr || info.m_wNumMemorizable == 0)
            continue;
        info.m_wNumMemorizable = uint16_t(info.m_wNumMemorizable + shares.priestBonus[i]);
    }
}

[[gnu::hot]] void CGameSprite::FinishConHitPoints(int32_t nBonus)
{
    CDerivedStats& stats = *m_pDerivedStats;
    int16_t& nHitPoints = m_baseStats.m_hitPoints;
    if (nBonus > m_nConHPBonus) {
        const int32_t nGain = nBonus - m_nConHPBonus;
        nHitPoints = (stats.m_generalState & kFinishStatesWithoutLife) != 0 ? int16_t(0) : int16_t(nHitPoints + nGain);
        stats.m_maxHitPoints = int16_t(stats.m_maxHitPoints + nGain);
        m_baseStats.m_maxHitPointsBase = uint16_t(m_baseStats.m_maxHitPointsBase + nGain);
    } else if (nBonus < m_nConHPBonus) {
        const int32_t nLoss = m_nConHPBonus - nBonus;
        stats.m_maxHitPoints = int16_t(stats.m_maxHitPoints - nLoss);
        nHitPoints = int16_t(nHitPoints - nLoss);
        m_baseStats.m_maxHitPointsBase = uint16_t(m_baseStats.m_maxHitPointsBase - nLoss);
        if (nHitPoints < 1) {
            m_baseStats.m_generalState |= kStateDead;
            stats.m_generalState |= kStateDead;
        }
    }
    const int16_t nAverage = stats.GetAverageLevel(m_typeAI.GetClass());
    if (stats.m_maxHitPoints < nAverage)
        stats.m_maxHitPoints = nAverage;
    m_nConHPBonus = nBonus;
    auto settle = [&] {
        if (nHitPoints > stats.m_maxHitPoints)
            nHitPoints = stats.m_maxHitPoints;
        if (m_nPrevHitPoints < nHitPoints)
            m_nPrevHitPoints = nHitPoints;
    };
    settle();
    if (nHitPoints < kFinishHitPointFloor && (stats.m_generalState & kStateDead) == 0) {
        nHitPoints = int16_t(nHitPoints + kFinishHitPointRepair);
        settle();
    }
}

void CGameSprite::FinishExperience(const CGameRules& rules)
{
    CDerivedStats& stats = *m_pDerivedStats;
    // The experience rules read the record's class.
    const CObjectSpecifier& type = GetBaseSpecifier();
    const uint8_t nClass = type.GetClass();
    uint8_t nCurrent, nFormer;
    type.SplitMultiClass(nCurrent, nFormer);
    const uint32_t nCap = rules.GetXPCap(type);
    uint32_t nXP = stats.m_xp;
    if (nCurrent == nFormer) {
        if (nXP > nCap)
            nXP = nCap;
    } else {
        const uint32_t nFormerXP = stats.GetClassXP(nClass, nFormer, nCurrent, nFormer);
        if (uint64_t(nCap) < uint64_t(stats.GetClassXP(nClass, nCurrent, nCurrent, nFormer)) + nFormerXP)
            nXP = nFormerXP < nCap ? nCap - nFormerXP : 0;
    }
    if (nXP != stats.m_xp) {
        stats.m_xp = nXP;
        m_baseStats.m_xp = nXP;
    }

    // The levels the experience reaches, worked out on a block that holds
    // only what the level rules read: copying the whole block would copy
    // every list of it.
    static thread_local CDerivedStats s_levels;
    s_levels.m_xp = stats.m_xp;
    s_levels.m_level1 = stats.m_level1;
    s_levels.m_level2 = stats.m_level2;
    s_levels.m_level3 = stats.m_level3;
    rules.UpdateClassLevels(type, s_levels);
    const bool bNewLevels =
        s_levels.m_level1 != stats.m_level1 || s_levels.m_level2 != stats.m_level2 || s_levels.m_level3 != stats.m_level3;
    if (!bNewLevels) {
        m_bLevelUp = 0;
        return;
    }
    if (m_bLevelUp == 0 && (stats.m_generalState & kStateDead) == 0 &&
        !m_timedEffects.HasEffect(kFinishOpcodeLevelUpBlock)) {
        FeedBack(kFinishFeedbackLevelUp, 0, 0, 0, uint32_t(-1), 0, CString());
        m_bLevelUp = 1;
    }
}
