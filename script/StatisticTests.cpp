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

// The collections that protecting effects fill, by the opcodes that fill
// them: lists, per-level tables whose entries count when not 0, and
// per-level counters whose pairs count by their in-use word.
struct CProtectionFamily {
    uint16_t lists[7];       // 0 ends the list
    uint16_t nLevelTable;    // ten words
    uint16_t nLevelCounter;  // ten (in use, count) pairs
};

constexpr CProtectionFamily kFirstFamily = {{197, 198, 202, 203, 207, 227, 228}, 199, 200};
constexpr CProtectionFamily kSecondFamily = {{83, 101, 204, 205, 223, 226, 0}, 102, 201};

bool AnyLevelCovered(const CDerivedStats& stats, uint16_t nOpcode)
{
    const uint32_t* pTable = stats.GetSpellLevelTable(nOpcode);
    const int nStep = CDerivedStats::SpellLevelEntryWords(nOpcode);
    for (int n = 0; pTable != nullptr && n < CDerivedStats::kSpellLevels; n++) {
        if (pTable[n * nStep] != 0)
            return true;
    }
    return false;
}

bool HasProtection(const CDerivedStats& stats, const CProtectionFamily& family)
{
    for (uint16_t nOpcode : family.lists) {
        if (nOpcode != 0 && stats.CountOpcodeListEntries(nOpcode) > 0)
            return true;
    }
    return AnyLevelCovered(stats, family.nLevelTable) || AnyLevelCovered(stats, family.nLevelCounter);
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
    const int32_t nMax = std::max<int32_t>(pSprite->GetActiveStats().GetMaxHitPoints(), 1);
    const int32_t nPercent = int32_t(pSprite->GetHitPoints()) * 100 / nMax;
    return Compare(nPercent, m_trigger.GetInt1(), CompareOfRun(0x402C, true));
}

int32_t CStatusTriggerTest::TestStateShares()
{
    CGameSprite* pSprite = TriggerCreature();
    return pSprite != nullptr ? int32_t(pSprite->GetActiveStats().GetStateFlags() & uint32_t(m_trigger.GetInt1())) : 0;
}

int32_t CStatusTriggerTest::TestStateSharesNone()
{
    CGameSprite* pSprite = TriggerCreature();
    if (pSprite == nullptr)
        return 0;
    return (pSprite->GetActiveStats().GetStateFlags() & uint32_t(m_trigger.GetInt1())) == 0 ? 1 : 0;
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
    uint32_t nXP = stats.GetXP();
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
    return pSprite != nullptr && HasProtection(pSprite->GetActiveStats(), kFirstFamily) ? 1 : 0;
}

int32_t CStatusTriggerTest::TestProtectionSecond()
{
    CGameSprite* pSprite = TriggerCreature();
    return pSprite != nullptr && HasProtection(pSprite->GetActiveStats(), kSecondFamily) ? 1 : 0;
}
