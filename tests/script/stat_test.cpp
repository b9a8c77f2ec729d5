// Creature statistic triggers: hit points (in percent with its reversed
// pair of ids and its divisor of at least 1), morale, reputation (the
// party's for members), mood, level, statistics by id, state flags with
// the masked answer, experience under its cap (unsigned), reaction with its
// feedback, and the two families of protections.
#include <gtest/gtest.h>

#include <functional>

#include "game/VisGame.h"
#include "script/trigger_fixture.h"

namespace {

struct CStatCase {
    const char* pszWhat;
    uint16_t nId;
    int32_t nInt1;
    int32_t nInt2;
    std::function<void(CGameSprite&)> edit;
    int32_t nExpected;
};

class StatTest : public TriggerTest {
protected:
    void WriteInstallation() override
    {
        // Fighters stop counting experience at 5000; charisma and reputation
        // change no reaction.
        WriteOverride("XPCAP.2da", "2DA V1.0\n0\n   VALUE\nFIGHTER 5000\nMAGE -1\n");
        WriteOverride("RMODCHR.2da", "2DA V1.0\n0\n   C1 C2\nMOD 0 0\n");
        WriteOverride("RMODREP.2da", "2DA V1.0\n0\n   C1 C2\nMOD 0 0\n");
    }

    int32_t Evaluate(const CStatCase& test, CGameSprite& sprite)
    {
        CScriptTrigger trigger = Trigger(test.nId, ById(sprite), test.nInt1);
        trigger.SetInt2(test.nInt2);
        return Gate()->EvaluateStatusTrigger(trigger);
    }
};

TEST_F(StatTest, NumbersOfTheTriggerCreature)
{
    auto hp = [](int16_t nCurrent, int16_t nMax) {
        return [=](CGameSprite& s) { s.SetHitPoints(nCurrent), s.GetActiveStats().m_maxHitPoints = nMax; };
    };
    auto none = [](CGameSprite&) {};
    const CStatCase cases[] = {
        {"hit points equal", 0x4010, 12, 0, hp(12, 20), 1},
        {"hit points greater", 0x4011, 11, 0, hp(12, 20), 1},
        {"hit points less, negative current", 0x4012, 0, 0, hp(-3, 20), 1},
        {"percent: maximum 0 divides by 1", 0x402C, 700, 0, hp(7, 0), 1},
        {"percent truncates toward zero", 0x402C, 33, 0, hp(1, 3), 1},
        {"percent: the second id is less", 0x402D, 51, 0, hp(10, 20), 1},
        {"percent: the second id is not greater", 0x402D, 49, 0, hp(10, 20), 0},
        {"percent: the third id is greater", 0x402E, 49, 0, hp(10, 20), 1},
        {"percent: the third id is not less", 0x402E, 51, 0, hp(10, 20), 0},
        {"morale is unsigned", 0x4015, 127, 0, [](CGameSprite& s) { s.SetMorale(200); }, 1},
        {"own reputation outside the party", 0x4019, 14, 0, [](CGameSprite& s) { s.SetOwnReputation(14); }, 1},
        {"mood is the happiness", 0x4067, 0, 0, [](CGameSprite& s) { s.SetHappiness(-110); }, 1},
        {"statistic int2 by id", 0x4044, 17, 40,
         [](CGameSprite& s) { s.GetActiveStats().SetStat(40, 17); }, 1},
        {"statistic outside 1..201 reads 0", 0x4044, 0, 202, none, 1},
        {"statistic greater", 0x4045, 9, 42, none, 1},  // charisma 10 from the record
        {"level of a single class", 0x4094, 1, 0, none, 1},
        {"level of a multi-class rounds up", 0x4095, 4, 0,
         [](CGameSprite& s) {
             CObjectSpecifier type = s.GetAIType();
             type.SetClass(7);
             s.SetAIType(type, 0);
             const uint8_t levels[3] = {4, 5, 0};
             CDerivedStats& stats = s.GetActiveStats();
             stats.m_level1 = levels[0], stats.m_level2 = levels[1], stats.m_level3 = levels[2];
         },
         1},
        {"state mask 0 never shares", 0x4037, 0, 0, [](CGameSprite& s) { s.GetActiveStats().m_generalState = 0xFFFF; }, 0},
        {"state mask 0 shares none", 0x4038, 0, 0, [](CGameSprite& s) { s.GetActiveStats().m_generalState = 0xFFFF; }, 1},
        {"state answers the masked value", 0x4037, 0x30, 0, [](CGameSprite& s) { s.GetActiveStats().m_generalState = 0x21; }, 0x20},
        {"state shares a bit", 0x4038, 0x30, 0, [](CGameSprite& s) { s.GetActiveStats().m_generalState = 0x21; }, 0},
        {"experience below its cap", 0x40C3, 4000, 0, [](CGameSprite& s) { s.GetActiveStats().m_xp = 4000; }, 1},
        {"experience stops at its cap", 0x40C3, 5000, 0, [](CGameSprite& s) { s.GetActiveStats().m_xp = 9000; }, 1},
        {"experience: -1 is the greatest number", 0x40C4, -1, 0, [](CGameSprite& s) { s.GetActiveStats().m_xp = 4000; }, 0},
        {"experience: all is less than -1", 0x40C5, -1, 0, [](CGameSprite& s) { s.GetActiveStats().m_xp = 4000; }, 1},
        {"reaction of the initial base", 0x403C, 10, 0, none, 1},
        {"no protection", 0x40B0, 0, 0, none, 0},
        {"first family by a list", 0x40B0, 0, 0, [](CGameSprite& s) { s.GetActiveStats().m_resRefs207.push_back(CResRefValue()); }, 1},
        {"first family by a level table", 0x40B0, 0, 0,
         [](CGameSprite& s) { s.GetActiveStats().m_spellLevelB[9] = 1; }, 1},
        {"first family: a counter's count alone is not in use", 0x40B0, 0, 0,
         [](CGameSprite& s) { s.GetActiveStats().m_spellLevelC[0].m_nSecond = 4; }, 0},
        {"first family by a counter in use", 0x40B0, 0, 0,
         [](CGameSprite& s) { s.GetActiveStats().m_spellLevelC[1].m_nFirst = 1; }, 1},
        {"the other family's list", 0x40B0, 0, 0, [](CGameSprite& s) { s.GetActiveStats().m_projectileImmunities.push_back(1); }, 0},
        {"second family by a list", 0x40B1, 0, 0, [](CGameSprite& s) { s.GetActiveStats().m_projectileImmunities.push_back(1); }, 1},
        {"second family by a counter in use", 0x40B1, 0, 0,
         [](CGameSprite& s) { s.GetActiveStats().m_spellLevelD[9].m_nFirst = 1; }, 1},
        {"second family: the first's table", 0x40B1, 0, 0,
         [](CGameSprite& s) { s.GetActiveStats().m_spellLevelB[0] = 1; }, 0},
    };
    for (const CStatCase& test : cases) {
        CGameSprite* pSprite = MakeCreature(cre_writer::Creature{});
        test.edit(*pSprite);
        EXPECT_EQ(Evaluate(test, *pSprite), test.nExpected) << test.pszWhat;
    }
}

TEST_F(StatTest, PartyReputationAndReactionFeedback)
{
    std::vector<int32_t> party = MakeParty({0});
    CGameSprite* pMember = Sprite(party[0]);
    pMember->SetOwnReputation(3);
    m_pGame->SetReputation(16, 0);
    // A member has the party's reputation, whatever its own.
    EXPECT_EQ(Gate()->EvaluateStatusTrigger(Trigger(0x4019, ById(*pMember), 16)), 1);
    EXPECT_EQ(Gate()->EvaluateStatusTrigger(Trigger(0x4019, ById(*pMember), 3)), 0);

    // The reaction is shown to the creature as feedback of kind 29 whatever
    // the answer.
    CGameSprite* pSprite = MakeCreature(cre_writer::Creature{});
    Gate()->SetBaseReaction(4);
    EXPECT_EQ(Gate()->EvaluateStatusTrigger(Trigger(0x403E, ById(*pSprite), 4)), 0);
    EXPECT_EQ(pSprite->GetLastFeedBackKind(), 29);
    EXPECT_EQ(pSprite->GetLastFeedBackValue(), 4);
}

TEST_F(StatTest, NoTriggerCreatureAnswersZero)
{
    for (uint16_t nId : {0x4010, 0x4012, 0x402C, 0x4038, 0x40C5, 0x403E, 0x4046, 0x4067, 0x4096, 0x40B0}) {
        // The largest int1 makes every "less" test hold for a creature.
        EXPECT_EQ(Gate()->EvaluateStatusTrigger(Trigger(nId, ById(*Chest()), 0x7FFFFFFF)), 0) << std::hex << nId;
    }
}

}  // namespace
