// The effects that end one named condition and those that take magic away
// by school or secondary type, on creatures built from records in a
// code-built area of a running game, with the rule tables written into the
// temporary installation.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "creature/GameAnimation.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "creature/SpriteEquipment.h"
#include "creature/cre_writer.h"
#include "creature/itm_writer.h"
#include "effects/GameEffect.h"
#include "effects/GameEffectList.h"
#include "effects/creature_area_fixture.h"
#include "messages/GameMessages.h"

namespace magic_removal_test {

constexpr uint16_t kWhileWorn = 2;
constexpr uint16_t kKeptInSaves = 9;
constexpr uint16_t kLasting = 10;      // ticks from now
constexpr int32_t kFireText = 7100, kIllusionText = 7102;

using effect_fixture::MakeEffect;

class MagicRemovalFixture : public effect_fixture::CreatureAreaTest {
protected:
    void SetUp() override
    {
        CreatureAreaTest::SetUp();
        WriteOverride("MSCHOOL.2da", "2DA V1.0\n-1\n   STRREF\nNONE 7100\nABJURER x\nILLUSION 7102\nDONE -1\n");
        WriteOverride("MSECTYPE.2da", "2DA V1.0\n-1\n   STRREF\nNONE 7200\nSHIELD -1\nCOMBAT 7202\n");
        itm_writer::Item blade;
        itm_writer::Bytes bytes = itm_writer::Write(blade);
        WriteOverride("OSBLADE.itm", std::string(bytes.begin(), bytes.end()));
        StartInArea("OSMAGIC", 29, 3000, false);
    }

    CGameSprite* Enter() { return EnterRecord(cre_writer::Write(cre_writer::Creature()), "magic"); }

    // An effect with a school, a secondary type and a power.
    static CGameEffect* Magic(uint16_t nOpcode, uint16_t nTiming, uint32_t nSchool, uint32_t nType, uint32_t nPower,
                              uint32_t nParam2 = 0)
    {
        CGameEffect* p = MakeEffect(nOpcode, nTiming, 0, nParam2, 100);
        p->GetRecord().m_nSchool = nSchool;
        p->GetRecord().m_nSecondaryType = nType;
        p->GetRecord().m_nPower = nPower;
        return p;
    }

    static bool ApplyOnce(CGameSprite* p, CGameEffect* pEffect)
    {
        std::unique_ptr<CGameEffect> pOwned(pEffect);
        pEffect->ApplyEffect(*p);
        return pEffect->IsDone();
    }

    static std::vector<uint16_t> Opcodes(const CGameEffectList& list)
    {
        std::vector<uint16_t> out;
        for (const auto& pEffect : list)
            out.push_back(pEffect->GetOpcode());
        return out;
    }

    std::vector<int32_t> Lines()
    {
        std::vector<int32_t> out;
        for (const CMessageDisplayText* pMessage : Queued<CMessageDisplayText>())
            out.push_back(pMessage->GetText());
        return out;
    }
};

TEST_F(MagicRemovalFixture, ConditionCureRemovesOnlyItsCauses)
{
    struct Case {
        uint16_t nOpcode;
        std::vector<std::pair<uint16_t, uint32_t>> held;  // opcode, second parameter; both lists
        std::vector<uint16_t> kept;
    };
    const std::vector<Case> cases = {
        {161, {{24, 0}, {142, 36}, {142, 37}}, {142}},
        {162, {{109, 0}, {175, 0}, {185, 0}, {142, 13}, {142, 36}}, {185, 142}},
        {164, {{94, 0}, {93, 0}}, {93}},
        {224, {{216, 0}, {216, 3}, {96, 0}}, {96}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nOpcode);
        CGameSprite* p = Enter();
        for (const auto& [nOpcode, nParam2] : c.held) {
            p->GetEquippedEffectList().AddEffect(MakeEffect(nOpcode, kWhileWorn, 0, nParam2));
            p->GetTimedEffectList().AddEffect(MakeEffect(nOpcode, kKeptInSaves, 0, nParam2));
        }
        p->GetBaseStats().m_generalState |= CGameSprite::kStatePanic;
        p->GetBaseStats().m_intoxication = 40;
        EXPECT_TRUE(ApplyOnce(p, MakeEffect(c.nOpcode, 1, 0, 0)));
        EXPECT_EQ(Opcodes(p->GetEquippedEffectList()), c.kept);
        EXPECT_EQ(Opcodes(p->GetTimedEffectList()), c.kept);
        if (c.nOpcode == 161)
            EXPECT_EQ(p->GetBaseStats().m_generalState & CGameSprite::kStatePanic, 0u);
        if (c.nOpcode == 164)
            EXPECT_EQ(p->GetBaseStats().m_intoxication, 0);
    }
}

TEST_F(MagicRemovalFixture, ConditionCureOfSlowingOnlyWhenSlowed)
{
    struct Case {
        int nScaleBy;  // the walking speed against the normal one
        bool bCured;
    };
    for (const Case& c : {Case{-2, true}, Case{0, false}, Case{2, false}}) {
        SCOPED_TRACE(c.nScaleBy);
        CGameSprite* p = Enter();
        CGameAnimation& animation = p->GetAnimation();
        const uint8_t nNormal = animation.GetMoveScaleDefault();
        ASSERT_GT(nNormal, 2);
        animation.SetMoveScale(uint8_t(nNormal + c.nScaleBy));
        for (uint32_t nParam2 : {1u, 2u}) {
            p->GetEquippedEffectList().AddEffect(MakeEffect(126, kWhileWorn, 50, nParam2));
            p->GetTimedEffectList().AddEffect(MakeEffect(126, kKeptInSaves, 50, nParam2));
        }
        EXPECT_TRUE(ApplyOnce(p, MakeEffect(163, 1, 0, 0)));
        EXPECT_EQ(animation.GetMoveScale(), c.bCured ? nNormal : uint8_t(nNormal + c.nScaleBy));
        // Only the slowings that set the speed go, and only from a slowed creature.
        const std::vector<uint16_t> kept = c.bCured ? std::vector<uint16_t>{126} : std::vector<uint16_t>{126, 126};
        EXPECT_EQ(Opcodes(p->GetEquippedEffectList()), kept);
        EXPECT_EQ(Opcodes(p->GetTimedEffectList()), kept);
        if (c.bCured) {
            EXPECT_EQ(p->GetTimedEffectList().GetEffect(126)->GetParam2(), 2u);
        }
    }
}

TEST_F(MagicRemovalFixture, SchoolTypeRemovalUpToThePowerWithItsLine)
{
    CGameSprite* p = Enter();
    CGameEffectList& timed = p->GetTimedEffectList();
    for (uint32_t nPower : {0u, 3u, 4u})
        timed.AddEffect(Magic(167, kLasting, 2, 0, nPower));
    timed.AddEffect(Magic(167, kKeptInSaves, 2, 0, 1));   // kept in saves: stays
    timed.AddEffect(Magic(167, kLasting, 1, 0, 1));       // another school
    p->GetEquippedEffectList().AddEffect(Magic(167, kWhileWorn, 2, 0, 2));
    Handler().FlushQueue();
    EXPECT_TRUE(ApplyOnce(p, MakeEffect(220, 1, 3, 2)));
    std::vector<uint32_t> left;
    for (const auto& pEffect : timed)
        left.push_back(pEffect->GetRecord().m_nPower);
    EXPECT_EQ(left, (std::vector<uint32_t>{4, 1, 1}));
    EXPECT_TRUE(p->GetEquippedEffectList().empty());
    EXPECT_EQ(Lines(), std::vector<int32_t>{kIllusionText});
    EXPECT_EQ(p->GetColorRefreshRequest(), 1u);
    EXPECT_EQ(p->GetColorEffectsResetRequest(), 1u);
    EXPECT_EQ(p->GetColorSyncRequest(), 1u);
}

TEST_F(MagicRemovalFixture, SchoolTypeRemovalLinesOfTheTables)
{
    struct Case {
        uint16_t nOpcode;
        uint32_t nKind;
        bool bSchool;
        std::vector<int32_t> lines;
    };
    const std::vector<Case> cases = {
        {229, 0, true, {kFireText}},
        {229, 1, true, {}},        // the cell "x": no line
        {221, 1, false, {}},       // -1: no line
        {230, 2, false, {7202}},
        {230, 9, false, {}},       // past the table
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nOpcode << " " << c.nKind);
        CGameSprite* p = Enter();
        p->GetTimedEffectList().AddEffect(Magic(167, kLasting, c.bSchool ? c.nKind : 99, c.bSchool ? 99 : c.nKind, 1));
        Handler().FlushQueue();
        EXPECT_TRUE(ApplyOnce(p, MakeEffect(c.nOpcode, 1, 5, c.nKind)));
        EXPECT_TRUE(p->GetTimedEffectList().empty());
        EXPECT_EQ(Lines(), c.lines);
    }
    // Nothing of the school: no line, yet the colours are asked for.
    CGameSprite* p = Enter();
    Handler().FlushQueue();
    EXPECT_TRUE(ApplyOnce(p, MakeEffect(229, 1, 9, 0)));
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(p->GetColorRefreshRequest(), 1u);
}

TEST_F(MagicRemovalFixture, SchoolTypeRemovalOfAGroupHoldingAWeapon)
{
    CGameSprite* p = Enter();
    CResRef blade;
    blade = "OSBLADE";
    p->GetEquipment().m_items[CGameSpriteEquipment::kCreatedWeaponSlot] = new CItem(blade, 0, 0, 0, 0, 0);
    p->GetTimedEffectList().AddEffect(Magic(111, kLasting, 2, 0, 2));
    p->GetTimedEffectList().AddEffect(Magic(112, kLasting, 2, 0, 2));
    EXPECT_TRUE(ApplyOnce(p, MakeEffect(220, 1, 9, 2)));
    EXPECT_EQ(p->GetEquipment().m_items[CGameSpriteEquipment::kCreatedWeaponSlot], nullptr);
}

}  // namespace magic_removal_test
