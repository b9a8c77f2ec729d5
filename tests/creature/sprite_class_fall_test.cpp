// A paladin's or ranger's fall by reputation: who falls and when, what the
// fall changes in the record, and what a party member in a session tells
// the other players.
#include <gtest/gtest.h>

#include <vector>

#include "game/character_fixture.h"
#include "multiplayer/Network.h"
#include "multiplayer/PacketQueue.h"

namespace {

class ClassFallTest : public CharacterRuleTest {
protected:
    static CGameSprite* Fighter(uint8_t nClass, uint32_t nFlags, uint8_t nAlignment = 0x11)
    {
        cre_writer::Creature c = Klass(nClass, 0x4000, nFlags);
        c.levels[0] = 5;
        c.alignment = nAlignment;
        return RuleTest::Creature(c);
    }

    static uint32_t FallenFlags(const CGameSprite* pSprite) { return pSprite->GetBaseStats().m_flags & 0x600; }
};

TEST_F(ClassFallTest, OnlyAFallingClassBelowSeventyFalls)
{
    Start();
    const struct {
        const char* pszWhat;
        uint8_t nClass;
        uint32_t nFlags;
        uint8_t nAlignment;
        int16_t nReputation;
        uint32_t nFallen;  // the fallen flag after the check
    } cases[] = {
        {"paladin at 70", 6, 0x800, 0x11, 70, 0},
        {"paladin at 69", 6, 0x800, 0x11, 69, 0x200},
        {"ranger at 10", 12, 0x800, 0x11, 10, 0x400},
        {"alignment low bits 3", 6, 0x800, 0x13, 10, 0},
        {"alignment 0x23", 12, 0x800, 0x23, 10, 0},
        {"no flag 0x800", 6, 0, 0x11, 10, 0},
        {"a fighter", 2, 0x800, 0x11, 10, 0},
        {"a ranger already marked a fallen paladin", 12, 0xA00, 0x11, 10, 0x200},
    };
    for (const auto& c : cases) {
        CGameSprite* pSprite = Fighter(c.nClass, c.nFlags, c.nAlignment);
        const int32_t nPasses = pSprite->GetEffectListPasses();
        pSprite->CheckReputationFall(c.nReputation);
        EXPECT_EQ(FallenFlags(pSprite), c.nFallen) << c.pszWhat;
        const bool bFell = c.nFallen != (c.nFlags & 0x600);
        EXPECT_EQ(pSprite->GetEffectListPasses() > nPasses, bFell) << c.pszWhat;
        EXPECT_EQ(pSprite->GetLastFeedBackKind() == 16, bFell) << c.pszWhat;
    }
}

// SaveWar: DEATH 25, WANDS 18, POLY 17, BREATH 20, SPELL 17, each less the
// level; class 6 two lower still.
TEST_F(ClassFallTest, AFallRecomputesTheSavesOnceAndNeverAgain)
{
    Start();
    CGameSprite* pSprite = Fighter(6, 0x800);
    CCreatureFileHeader& base = pSprite->GetBaseStats();
    base.m_saveVsDeath = base.m_saveVsWands = base.m_saveVsPoly = base.m_saveVsBreath = base.m_saveVsSpell = 99;
    pSprite->CheckReputationFall(69);
    EXPECT_EQ(FallenFlags(pSprite), 0x200u);
    const uint8_t saves[5] = {base.m_saveVsDeath, base.m_saveVsWands, base.m_saveVsPoly, base.m_saveVsBreath,
                              base.m_saveVsSpell};
    EXPECT_EQ(std::vector<int>(saves, saves + 5), (std::vector<int>{18, 11, 10, 13, 10}));

    // The fallen flag blocks a second fall.
    base.m_saveVsDeath = 99;
    const int32_t nPasses = pSprite->GetEffectListPasses();
    pSprite->CheckReputationFall(0);
    EXPECT_EQ(base.m_saveVsDeath, 99);
    EXPECT_EQ(pSprite->GetEffectListPasses(), nPasses);
    EXPECT_EQ(FallenFlags(pSprite), 0x200u);
}

TEST_F(ClassFallTest, OwnReputationStandsInForTheWordAllOnes)
{
    Start();
    CGameSprite* pHigh = Fighter(6, 0x800);
    pHigh->GetActiveStats().SetStat(48, 70);
    pHigh->CheckReputationFall(CGameSprite::kOwnReputation);
    EXPECT_EQ(FallenFlags(pHigh), 0u);
    CGameSprite* pLow = Fighter(6, 0x800);
    pLow->GetActiveStats().SetStat(48, 69);
    pLow->CheckReputationFall(CGameSprite::kOwnReputation);
    EXPECT_EQ(FallenFlags(pLow), 0x200u);
}

// The party's reputation change reaches its members; a member that falls
// in a session sends its character data, by its portrait slot, to all.
TEST_F(ClassFallTest, APartyMemberFallingInASessionSendsItsData)
{
    Start();
    CGameSprite* pFirst = Fighter(2, 0);
    CGameSprite* pPaladin = Fighter(6, 0x800);
    ASSERT_TRUE(m_pGame->AddCharacterToParty(pFirst->GetId(), 0));
    ASSERT_TRUE(m_pGame->AddCharacterToParty(pPaladin->GetId(), 1));
    OpenSession(0);
    pPaladin->SetControllingPlayer(101);  // this machine's player
    m_pGame->ChangeReputation(60, 1);
    EXPECT_EQ(FallenFlags(pPaladin), 0x200u);
    std::vector<int> slots;
    for (const CPacket& packet : m_pApp->GetNetwork().GetPacketQueue().GetSent()) {
        if (packet.m_nCode1 == 'P' && packet.m_nCode2 == 'u' && packet.m_payload.size() >= 2)
            slots.push_back(packet.m_payload[0] | packet.m_payload[1] << 8);
    }
    EXPECT_EQ(slots, std::vector<int>{1});
}

}  // namespace
