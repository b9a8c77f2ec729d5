// The effects keyed to a kind of creature or item, on creatures built from
// records in a code-built area of a running game: holds by specifier field,
// bonuses and protections against a kind, and items forbidden by name or
// type.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "effects/GameEffect.h"
#include "effects/creature_area_fixture.h"
#include "effects/effect_writer.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"

namespace kind_keyed_test {

constexpr uint32_t kHeldState = 0x20;

using effect_fixture::MakeEffect;

class KindKeyedFixture : public effect_fixture::CreatureAreaTest {
protected:
    void SetUp() override
    {
        CreatureAreaTest::SetUp();
        // Statistic 70 set, taking hold always or never.
        effect_writer::Record carried;
        carried.opcode = 165, carried.timing = 1;
        std::vector<uint8_t> bytes = effect_writer::WriteFile(carried);
        WriteOverride("OSPASS.eff", std::string(bytes.begin(), bytes.end()));
        carried.probLower = 100, carried.probUpper = 100;
        bytes = effect_writer::WriteFile(carried);
        WriteOverride("OSFAIL.eff", std::string(bytes.begin(), bytes.end()));
        StartInArea("OSKIND", 13, 3000, false);
    }

    CGameSprite* Enter(uint8_t nAlignment = 0x11, uint32_t dwState = 0)
    {
        cre_writer::Creature c;
        c.alignment = nAlignment;
        c.state = dwState;
        if ((dwState & 0x800) != 0)
            c.hitPoints = 0;
        return EnterRecord(cre_writer::Write(c), "kind");
    }

    static bool Held(CGameSprite* p, uint32_t nParam1, uint32_t nParam2)
    {
        std::unique_ptr<CGameEffect> pEffect(MakeEffect(175, 1, nParam1, nParam2));
        p->GetDerivedStats().m_generalState &= ~kHeldState;
        p->GetDerivedStats().SetStat(CGameSprite::kStatHeld, 0);
        pEffect->ApplyEffect(*p);
        EXPECT_FALSE(pEffect->IsDone());
        return (p->GetDerivedStats().m_generalState & kHeldState) != 0 &&
               p->GetDerivedStats().GetStat(CGameSprite::kStatHeld) == 1;
    }
};

TEST_F(KindKeyedFixture, KindKeyedEffectHoldsByAlignmentNibbles)
{
    struct Case {
        uint32_t nParam1;
        uint8_t nAlignment;
        bool bHeld;
    };
    const std::vector<Case> cases = {
        {0x20, 0x21, true}, {0x20, 0x22, true}, {0x20, 0x23, true}, {0x20, 0x12, false},
        {2, 0x12, true},    {2, 0x22, true},    {2, 0x32, true},    {2, 0x21, false},
        {0x22, 0x22, true}, {0x22, 0x21, false},
    };
    for (const Case& c : cases) {
        CGameSprite* p = Enter(c.nAlignment);
        EXPECT_EQ(Held(p, c.nParam1, 8), c.bHeld) << std::hex << c.nParam1 << " " << int(c.nAlignment);
    }
}

TEST_F(KindKeyedFixture, KindKeyedEffectHoldsAnyLivingTargetForZero)
{
    CGameSprite* p = Enter();
    for (uint32_t nField = 2; nField <= 9; nField++)
        EXPECT_TRUE(Held(p, 0, nField)) << nField;
    EXPECT_FALSE(Held(p, 0, 10));
    EXPECT_TRUE(Held(p, 1, 3));   // general 1
    EXPECT_FALSE(Held(p, 2, 3));
    EXPECT_TRUE(p->HasPortraitIcon(13));

    CGameSprite* pDead = Enter(0x11, 0x800);
    EXPECT_FALSE(Held(pDead, 0, 3));
    EXPECT_FALSE(pDead->HasPortraitIcon(13));
}

TEST_F(KindKeyedFixture, KindKeyedEffectSaysSoOnlyWhenTheTextsAskForIt)
{
    struct Case {
        CGameSprite* pTarget;
        uint32_t nLevel;
        size_t nLines;
    };
    for (const Case& c : {Case{Enter(), 0, 0}, Case{Enter(), 8, 1}, Case{Enter(0x11, 0x800), 8, 0}}) {
        m_pGame->GetOptions().m_nEffectTextLevel = c.nLevel;
        Handler().FlushQueue();
        std::unique_ptr<CGameEffect> pEffect(MakeEffect(175, 1, 0, 3));
        pEffect->DisplayString(*c.pTarget);
        size_t nLines = 0;
        for (const CMessageDisplayText* pMessage : Queued<CMessageDisplayText>())
            nLines += pMessage->GetText() == 14102 ? 1 : 0;
        EXPECT_EQ(nLines, c.nLines) << c.nLevel;
    }
}

TEST_F(KindKeyedFixture, KindKeyedEffectBonusesFirstEntryCounts)
{
    CGameSprite* p = Enter();
    CGameSprite* pOther = Enter();
    CDerivedStats& s = p->GetDerivedStats();
    for (uint32_t nBonus : {3u, 5u}) {
        std::unique_ptr<CGameEffect> pEffect(MakeEffect(178, 1, 1, 3));   // general 1
        pEffect->GetRecord().m_nParam3 = nBonus;
        pEffect->ApplyEffect(*p);
    }
    EXPECT_EQ(CDerivedStats::GetSelectiveBonus(s.m_toHitBonuses, pOther->GetAIType()), 3);
    std::unique_ptr<CGameEffect> pDamage(MakeEffect(179, 1, 2, 3));        // general 2: no match
    pDamage->GetRecord().m_nParam3 = 4;
    pDamage->ApplyEffect(*p);
    EXPECT_EQ(CDerivedStats::GetSelectiveBonus(s.m_damageBonuses, pOther->GetAIType()), 0);
    // 219: 2 against the kind, read by saves (+) and the kind's to-hit (-).
    std::unique_ptr<CGameEffect> pGuard(MakeEffect(219, 1, 1, 3));
    pGuard->ApplyEffect(*p);
    EXPECT_EQ(CDerivedStats::GetSelectiveBonus(s.m_saveBonuses, pOther->GetAIType()), 2);
}

TEST_F(KindKeyedFixture, KindKeyedEffectForbidsItemsByNameAndType)
{
    CGameSprite* p = Enter();
    CItemEffectRecord record = effect_fixture::EffectRecord(180, 1, 9382, 0);
    std::memcpy(record.m_resRef, "OSAXE\0\0\0", 8);
    for (uint32_t nParam2 : {0u, 1u}) {
        record.m_nParam2 = nParam2;
        std::unique_ptr<CGameEffect> pEffect(MakeEffect(record));
        pEffect->ApplyEffect(*p);
    }
    std::unique_ptr<CGameEffect> pType(MakeEffect(181, 1, 12, 0));
    pType->ApplyEffect(*p);
    std::unique_ptr<CGameEffect> pUse(MakeEffect(181, 1, 35, 1));
    pUse->ApplyEffect(*p);
    const CDerivedStats& s = p->GetDerivedStats();
    ASSERT_EQ(s.m_itemRestrictions1.size(), 1u);
    EXPECT_EQ(s.m_itemRestrictions1[0].m_item.GetResRefStr(), "OSAXE");
    EXPECT_EQ(s.m_itemRestrictions1[0].m_nValue, 9382u);
    EXPECT_EQ(s.m_itemRestrictions5.size(), 1u);
    ASSERT_EQ(s.m_itemRestrictions2.size(), 1u);
    EXPECT_EQ(s.m_itemRestrictions2[0].m_nType, 12u);
    ASSERT_EQ(s.m_itemRestrictions6.size(), 1u);
    EXPECT_EQ(s.m_itemRestrictions6[0].m_nType, 35u);
}

TEST_F(KindKeyedFixture, KindKeyedEffectCarriesAFileEffectTestedOnce)
{
    struct Case {
        const char* pszFile;
        uint32_t nParam1;       // general kind
        uint32_t nPassedBefore; // record word 0x58
        bool bApplied, bDone;
        uint32_t nPassedAfter;
    };
    const std::vector<Case> cases = {
        {"OSPASS", 1, 0, true, false, 1},
        {"OSFAIL", 1, 0, false, true, 0},   // its test fails: the carrier ends
        {"OSFAIL", 1, 1, true, false, 1},   // tested before: applied without one
        {"OSPASS", 2, 0, false, true, 0},   // another kind
        {"OSNONE", 1, 0, false, false, 0},  // no such file: waits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszFile);
        CGameSprite* p = Enter();
        CItemEffectRecord record = effect_fixture::EffectRecord(177, 9, c.nParam1, 3);
        std::memcpy(record.m_resRef, c.pszFile, std::strlen(c.pszFile));
        std::unique_ptr<CGameEffect> pCarrier(MakeEffect(record));
        pCarrier->GetRecord().m_nParam3 = c.nPassedBefore;
        p->GetDerivedStats().m_stat70 = 0;
        pCarrier->ApplyEffect(*p);
        EXPECT_EQ(p->GetDerivedStats().m_stat70 == 1, c.bApplied);
        EXPECT_EQ(pCarrier->IsDone(), c.bDone);
        EXPECT_EQ(pCarrier->GetRecord().m_nParam3, c.nPassedAfter);
    }
}

}  // namespace kind_keyed_test
