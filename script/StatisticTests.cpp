// Status triggers that read one number of the trigger creature and compare
// it with int1: hit points (also in percent), morale, reputation, mood,
// level, any statistic, state flags, experience under its cap, reaction,
// and whether protections are in force. No creature: every test is false.
#include "script/StatusTriggerTests.h"

#include <algorithm>

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "game/VisGame.h"

namespace {

constexpr uint16_t kFeedBackReaction = 29;

// The two families of protections that the status tests ask about: the
// lists and spell-level arrays that protecting effects fill. A level array
// counts when any entry is set, a pair array when any first word is.
bool AnyLevelCovered(const uint32_t (&levels)[CDerivedStats::kSpellLevels])
{
    for (uint32_t n = 0; n < uint32_t(CDerivedStats::kSpellLevels); n++) {
        if (CDerivedStats::IsLevelCovered(levels, n))
            return true;
    }
    return false;
}

bool AnyLevelCovered(const CValuePair (&levels)[CDerivedStats::kSpellLevels])
{
    for (uint32_t n = 0; n < uint32_t(CDerivedStats::kSpellLevels); n++) {
        if (CDerivedStats::IsLevelPairCovered(levels, n))
            return true;
    }
    return false;
}

// Opcodes 197, 198, 202, 203, 207, 227, 228 and the arrays of 199 and 200.
bool HasFirstFamilyProtection(const CDerivedStats& s)
{
    return !s.m_values197.empty() || !s.m_effects198.empty() || !s.m_values202.empty() || !s.m_values203.empty() ||
           !s.m_resRefs207.empty() || !s.m_pairs227.empty() || !s.m_pairs228.empty() ||
           AnyLevelCovered(s.m_spellLevelB) || AnyLevelCovered(s.m_spellLevelC);
}

// Opcodes 83, 101, 204, 205, 223, 226 and the arrays of 102 and 201.
bool HasSecondFamilyProtection(const CDerivedStats& s)
{
    return !s.m_projectileImmunities.empty() || !s.m_effectImmunities.empty() || !s.m_values204.empty() ||
           !s.m_values205.empty() || !s.m_pairs223.empty() || !s.m_pairs226.empty() ||
           AnyLevelCovered(s.m_spellLevelA) || AnyLevelCovered(s.m_spellLevelD);
}

}  // namespace

int32_t CStatusTriggerTest::TestCreatureValue()
{
    CGameSprite* pSprite = TriggerCreature();
    if (pSprite == nullptr)
        return 0;
    const CDerivedStats& stats = pSprite->GetActiveStats();
    const uint16_t nId = m_trigger.GetId();
    if (nId >= 0x4010 && nId <= 0x4012)
        return CompareRun(pSprite->GetHitPoints(), 0x4010);
    if (nId >= 0x4014 && nId <= 0x4016)
        return CompareRun(pSprite->GetMorale(), 0x4014);
    if (nId >= 0x4019 && nId <= 0x401B) {
        // A party member has the party's reputation, whatever its own.
        CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
        if (pGame != nullptr && pGame->GetPartySlot(pSprite->GetId()) != -1)
            return CompareRun(pGame->GetReputation(), 0x4019);
        return CompareRun(pSprite->GetOwnReputation(), 0x4019);
    }
    if (nId >= 0x4044 && nId <= 0x4046)
        return CompareRun(stats.GetStat(m_trigger.GetInt2()), 0x4044);
    if (nId >= 0x4065 && nId <= 0x4067)
        return CompareRun(pSprite->GetMoodValue(), 0x4065);
    return CompareRun(stats.GetAverageLevel(pSprite->GetAIType().GetClass()), 0x4094);
}

int32_t CStatusTriggerTest::TestHitPointPercent()
{
    CGameSprite* pSprite = TriggerCreature();
    if (pSprite == nullptr)
        return 0;
    const int32_t nMax = std::max<int32_t>(pSprite->GetActiveStats().m_maxHitPoints, 1);
    const int32_t nPercent = int32_t(pSprite->GetHitPoints()) * 100 / nMax;
    return Compare(nPercent, m_trigger.GetInt1(), CompareOfRun(0x402C, true));
}

int32_t CStatusTriggerTest::TestStateShares()
{
    CGameSprite* pSprite = TriggerCreature();
    return pSprite != nullptr ? int32_t(pSprite->GetActiveStats().m_generalState & uint32_t(m_trigger.GetInt1())) : 0;
}

int32_t CStatusTriggerTest::TestStateSharesNone()
{
    CGameSprite* pSprite = TriggerCreature();
    if (pSprite == nullptr)
        return 0;
    return (pSprite->GetActiveStats().m_generalState & uint32_t(m_trigger.GetInt1())) == 0 ? 1 : 0;
}

int32_t CStatusTriggerTest::TestExperience()
{
    CGameSprite* pSprite = TriggerCreature();
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    if (pSprite == nullptr || pGame == nullptr)
        return 0;
    const CObjectSpecifier& base = pSprite->GetBaseSpecifier();
    const CDerivedStats& stats = pSprite->GetActiveStats();
    uint8_t nFirst, nSecond;
    base.SplitMultiClass(nFirst, nSecond);
    const uint32_t nCap = pGame->GetRules().GetXPCap(base);
    uint32_t nXP = stats.m_xp;
    if (nFirst != nSecond) {
        const uint8_t nClass = base.GetClass();
        nXP = stats.GetClassXP(nClass, nFirst, nFirst, nSecond) + stats.GetClassXP(nClass, nSecond, nFirst, nSecond);
    }
    return CompareUnsigned(std::min(nXP, nCap), uint32_t(m_trigger.GetInt1()), CompareOfRun(0x40C3));
}

int32_t CStatusTriggerTest::TestReaction()
{
    CGameSprite* pSprite = TriggerCreature();
    if (pSprite == nullptr)
        return 0;
    const uint8_t nReaction = m_self.GetReaction(*pSprite);
    pSprite->FeedBack(kFeedBackReaction, nReaction, 0, 0, uint32_t(-1), 0, CString());
    return CompareRun(nReaction, 0x403C);
}

int32_t CStatusTriggerTest::TestProtectionFirst()
{
    CGameSprite* pSprite = TriggerCreature();
    return pSprite != nullptr && HasFirstFamilyProtection(pSprite->GetActiveStats()) ? 1 : 0;
}

int32_t CStatusTriggerTest::TestProtectionSecond()
{
    CGameSprite* pSprite = TriggerCreature();
    return pSprite != nullptr && HasSecondFamilyProtection(pSprite->GetActiveStats()) ? 1 : 0;
}
