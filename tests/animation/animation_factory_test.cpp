// The factory: every animation id to its family class, the splits within
// families 0x1000, 0x5000/0x6000 and 0x7000, and every family driven through
// its operations with no BAM present.

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

#include "animation/CreatureAnimation1000.h"
#include "animation/CreatureAnimation1200.h"
#include "animation/CreatureAnimation1300.h"
#include "animation/CreatureAnimation2000.h"
#include "animation/CreatureAnimation3000.h"
#include "animation/CreatureAnimation4000.h"
#include "animation/CreatureAnimation7000.h"
#include "animation/CreatureAnimation7000B.h"
#include "animation/CreatureAnimation8000.h"
#include "animation/CreatureAnimation9000.h"
#include "animation/CreatureAnimationA000.h"
#include "animation/CreatureAnimationB000.h"
#include "animation/CreatureAnimationC000.h"
#include "animation/CreatureAnimationCharacter.h"
#include "animation/CreatureAnimationCharacterOld.h"
#include "animation/CreatureAnimationE000.h"
#include "animation/CreatureAnimationEffect.h"
#include "animation/CreatureAnimationFlying.h"
#include "animation/animation_fixture.h"
#include "creature/GameSprite.h"

namespace {

const uint8_t kFactoryColors[7] = {1, 2, 3, 4, 5, 6, 7};

std::unique_ptr<CCreatureAnimation> Make(uint16_t nId, uint16_t nFacing = 0)
{
    return std::unique_ptr<CCreatureAnimation>(CCreatureAnimation::Create(nId, kFactoryColors, nFacing));
}

class AnimationFactoryTest : public AnimationTest {
protected:
    void SetUp() override
    {
        AnimationTest::SetUp();
        Start();
    }
};

TEST_F(AnimationFactoryTest, ClassByIdTable)
{
    const struct {
        uint16_t id;
        const std::type_info* type;  // null: no object
    } cases[] = {
        {0x0000, &typeid(CCreatureAnimationEffect)},
        {0x0FFF, &typeid(CCreatureAnimationEffect)},
        {0x1000, &typeid(CCreatureAnimation1000)},
        {0x1100, &typeid(CCreatureAnimation1000)},
        {0x10F5, &typeid(CCreatureAnimation1000)},
        {0x1300, &typeid(CCreatureAnimation1300)},
        {0x13FF, &typeid(CCreatureAnimation1300)},
        {0x1200, &typeid(CCreatureAnimation1200)},
        {0x1400, &typeid(CCreatureAnimation1200)},
        {0x1F00, &typeid(CCreatureAnimation1200)},
        {0x2000, &typeid(CCreatureAnimation2000)},
        {0x3000, &typeid(CCreatureAnimation3000)},
        {0x4000, &typeid(CCreatureAnimation4000)},
        {0x5400, &typeid(CCreatureAnimationCharacterOld)},
        {0x5401, &typeid(CCreatureAnimationCharacterOld)},
        {0x5402, &typeid(CCreatureAnimationCharacterOld)},
        {0x5403, &typeid(CCreatureAnimationCharacterOld)},
        {0x5404, &typeid(CCreatureAnimationCharacterOld)},
        {0x5405, &typeid(CCreatureAnimationCharacterOld)},
        {0x5406, &typeid(CCreatureAnimationCharacterOld)},
        {0x6416, &typeid(CCreatureAnimationCharacterOld)},  // the variant nibble plays no part
        {0x5407, &typeid(CCreatureAnimationCharacter)},
        {0x5500, &typeid(CCreatureAnimationCharacter)},
        {0x6000, &typeid(CCreatureAnimationCharacter)},
        {0x640F, &typeid(CCreatureAnimationCharacter)},
        {0x7000, &typeid(CCreatureAnimation7000B)},
        {0x7011, &typeid(CCreatureAnimation7000B)},
        {0x7B06, &typeid(CCreatureAnimation7000B)},
        {0x7002, &typeid(CCreatureAnimation7000)},
        {0x7300, &typeid(CCreatureAnimation7000)},
        {0x7B07, &typeid(CCreatureAnimation7000)},
        {0x8000, &typeid(CCreatureAnimation8000)},
        {0x9000, &typeid(CCreatureAnimation9000)},
        {0xA000, &typeid(CCreatureAnimationA000)},
        {0xB000, &typeid(CCreatureAnimationB000)},
        {0xC000, &typeid(CCreatureAnimationC000)},
        {0xD000, &typeid(CCreatureAnimationFlying)},
        {0xE000, &typeid(CCreatureAnimationE000)},
        {0xEFFF, &typeid(CCreatureAnimationE000)},
        {0xF000, nullptr},
        {0xFFFF, nullptr},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CCreatureAnimation> pAnimation = Make(c.id);
        if (c.type == nullptr) {
            EXPECT_EQ(pAnimation, nullptr) << std::hex << c.id;
            continue;
        }
        ASSERT_NE(pAnimation, nullptr) << std::hex << c.id;
        const CCreatureAnimation& animation = *pAnimation;
        EXPECT_EQ(typeid(animation), *c.type) << std::hex << c.id;
        EXPECT_EQ(pAnimation->GetAnimationId(), c.id);
    }
}

TEST_F(AnimationFactoryTest, FacingArrivesWithinSixteen)
{
    const struct {
        uint16_t facing, arrives;
    } cases[] = {{0, 0}, {15, 15}, {16, 0}, {17, 1}, {0xFFFF, 15}};
    for (const auto& c : cases) {
        auto pAnimation = Make(0x7300, c.facing);
        ASSERT_NE(pAnimation, nullptr);
        EXPECT_EQ(static_cast<CCreatureAnimation7000*>(pAnimation.get())->m_currentBamDirection, c.arrives)
            << c.facing;
    }
    // Turning afterwards keeps the low four bits as well.
    auto pFlying = Make(0xD000);
    pFlying->SetOrientation(-1);
    EXPECT_EQ(static_cast<CCreatureAnimationFlying*>(pFlying.get())->m_currentBamDirection, 15);
}

TEST_F(AnimationFactoryTest, FamilyAnswersThatDifferFromTheBase)
{
    const struct {
        uint16_t id;
        uint8_t moveType;
        bool lieDown, infravision, falseColor, awakeReversed;
        uint32_t pathSmooth;
    } cases[] = {
        {0xD000, 2, false, false, false, true, 1},
        {0x0000, 0, true, false, true, true, 0},
        {0xE000, 0, true, true, false, false, 0},
        {0x3000, 0, true, true, false, true, 0},
        {0x7F3D, 0, true, true, false, false, 1},
        {0x7F3C, 0, true, true, false, true, 1},
        {0x6000, 0, true, true, true, true, 1},  // characters smooth their paths
    };
    for (const auto& c : cases) {
        auto p = Make(c.id);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetMoveType(), c.moveType) << std::hex << c.id;
        EXPECT_EQ(p->CanLieDown(), c.lieDown) << std::hex << c.id;
        EXPECT_EQ(p->DetectedByInfravision(), c.infravision) << std::hex << c.id;
        EXPECT_EQ(p->IsFalseColor(), c.falseColor) << std::hex << c.id;
        EXPECT_EQ(p->IsAwakeReversed(), c.awakeReversed) << std::hex << c.id;
        EXPECT_EQ(p->GetPathSmooth(), c.pathSmooth) << std::hex << c.id;
    }
    // The selection ellipse: none for effects and birds, personal space 3's
    // for the others until their own radius is set.
    EXPECT_EQ(Edges(Make(0x0000)->GetEllipseRect()), Edges(CRect()));
    EXPECT_EQ(Edges(Make(0xD000)->GetEllipseRect()), Edges(CRect()));
    EXPECT_EQ(Edges(Make(0x6000)->GetEllipseRect()), Edges(CRect(-17, -13, 17, 13)));
}

TEST(AnimationIdsTest, SecondLayoutOfFamily7000BySubIdAndLowNibble)
{
    // The last low nibble of each sub-id that goes to the second layout and
    // the first that does not; the variant nibble is never read.
    const struct {
        uint16_t id;
        bool firstLayout;
    } cases[] = {
        {0x7000, false}, {0x7001, false}, {0x7002, true},  {0x7101, false}, {0x7102, true},
        {0x7203, false}, {0x7204, true},  {0x7300, true},  {0x730F, true},  {0x7402, false},
        {0x7403, true},  {0x7501, false}, {0x7502, true},  {0x7600, false}, {0x760F, false},
        {0x7702, false}, {0x7703, true},  {0x780F, false}, {0x7904, false}, {0x7905, true},
        {0x7A04, false}, {0x7A05, true},  {0x7B06, false}, {0x7B07, true},  {0x7C01, false},
        {0x7C02, true},  {0x7D0F, false}, {0x7D42, false}, {0x7E01, false}, {0x7E02, true},
        {0x7F00, true},  {0x7F0F, true},  {0x7011, false}, {0x76FF, false},
    };
    for (const auto& c : cases) {
        for (uint16_t nVariant = 0; nVariant <= 0xF0; nVariant += 0x10) {
            const uint16_t nId = uint16_t((c.id & 0xFF0F) | nVariant);
            EXPECT_EQ(IsAnimation7000Id(nId), c.firstLayout) << std::hex << nId;
        }
    }
    // The older character layout: class nibble 0x400, race nibble 0 to 6.
    const struct {
        uint16_t id;
        bool character;
    } characters[] = {{0x5400, false}, {0x5406, false}, {0x54F6, false}, {0x6416, false}, {0x5407, true},
                      {0x540F, true},   {0x5300, true},  {0x5500, true},  {0x6000, true}};
    for (const auto& c : characters)
        EXPECT_EQ(CCreatureAnimationCharacter::IsCharacterAnimationId(c.id), c.character) << std::hex << c.id;
}

TEST_F(AnimationFactoryTest, AnimationIdsEveryIdMadeAndDestroyed)
{
    for (uint32_t nId = 0; nId <= 0xFFFF; nId++) {
        std::unique_ptr<CCreatureAnimation> pAnimation = Make(uint16_t(nId), uint16_t(nId));
        if (nId >= 0xF000) {
            ASSERT_EQ(pAnimation, nullptr) << std::hex << nId;
            continue;
        }
        ASSERT_NE(pAnimation, nullptr) << std::hex << nId;
        ASSERT_EQ(pAnimation->GetAnimationId(), nId);
    }
}

// Every slot of one animation, with arguments a creature could pass.
void DriveEverySlot(CCreatureAnimation& a, CGameSprite& sprite, int16_t nFacing)
{
    uint8_t colors[7] = {10, 20, 30, 40, 50, 60, 70};
    const uint16_t attacks[6] = {10, 20, 30, 40, 0, 0};
    char szName[8];
    CRect rFrame, rFx;
    CPoint ptCenter, ptOffset;
    CString strBody, strSecond, strThird, strFourth;
    CNeighbourOffset offset;
    uint16_t nCycle = 0, nFrame = 0;
    a.SetOrientation(nFacing);
    a.GetCurrentFrameRect(rFrame, ptCenter, 0);
    a.CalculateFxRect(rFx, CPoint(100, 100), ptCenter, 0, rFrame.Width(), rFrame.Height());
    a.EquipArmor('2', colors);
    a.EquipHelmet("H1", colors);
    a.EquipShield("", colors);
    a.EquipWeapon("SW", colors, 0x2, attacks);
    a.EquipWeapon("BW", colors, 0, nullptr);
    for (uint8_t nRange : {0x00, 0x06, 0x10, 0x26, 0x36, 0xFF}) {
        a.GetAnimationPalette(nRange);
        a.GetAnimationResRef(strBody, nRange);
        a.SetColorRange(nRange, 77);
        a.SetColorEffect(1, nRange, 0x808080, 3);
        a.ClearColorEffects(nRange);
    }
    a.SetColorRangeAll(12);
    a.SetColorEffectAll(2, 0x202020, 1);
    a.ClearColorEffectsAll();
    (void)a.CanLieDown(), (void)a.DetectedByInfravision(), (void)a.GetCastFrame(), (void)a.GetBloodColor();
    (void)a.GetColorChunks(), (void)a.GetMoveType(), (void)a.GetMoveScale(), (void)a.GetMoveScaleDefault();
    a.SetMoveScale(5);
    a.ResetMoveScale();
    a.GetNeighbourOffset(offset, nFacing);
    (void)a.GetEllipseRect(), (void)a.GetPathSmooth(), (void)a.GetPersonalSpace();
    a.GetSndArmor(szName), a.GetSndFall(szName), a.GetSndAmbient(szName);
    for (int16_t nTerrain = 0; nTerrain < 16; nTerrain++)
        a.GetSndWalk(szName, nTerrain);
    (void)a.GetSndWalkFreq(), (void)a.IsFalseColor(), (void)a.IsInvulnerable(), (void)a.IsMirrored();
    (void)a.IsBeginningOfSequence(), (void)a.IsEndOfSequence(), (void)a.IsPastEndOfSequence();
    a.IncrementFrame();
    a.DecrementFrame();
    EXPECT_FALSE(a.Render(nullptr, nullptr, rFrame, CPoint(100, 100), ptCenter, 0, 0xFFFFFF, rFx, 0, true, 0, 0));
    a.GetSizeLimits(rFrame, ptCenter, 0);
    for (uint8_t nTable : {0, 1, 5, 6})
        a.GetLookupValue(nTable, 10, 100);
    (void)a.CanBeTargeted(), (void)a.IsAwakeReversed(), (void)a.GetHeightOffset();
    a.SetBlendFlag1(1), a.SetBlendFlag2(1);
    a.GetOffsetPoint(ptOffset);
    a.GetCurrentSequenceAndFrame(nCycle, nFrame);
    a.GetCurrentResRefs(strBody, strSecond, strThird, strFourth);
    a.PlayCurrentFrameSounds(&sprite);
}

TEST_F(AnimationFactoryTest, EveryFamilyAndSubIdDrivenWithoutBams)
{
    CGameSprite* pSprite = MakeCreature();
    int nDriven = 0;
    for (uint32_t nId = 0; nId < 0xF000; nId += 0x100) {
        // The sub-id's plain id and one with every nibble set.
        for (uint16_t nVariant : {0x00, 0xFF}) {
            const uint16_t nAnimation = uint16_t(nId | nVariant);
            auto pAnimation = Make(nAnimation, 5);
            ASSERT_NE(pAnimation, nullptr);
            pSprite->GetAnimation().Adopt(pAnimation.release());
            for (int16_t nSequence = -1; nSequence <= 17; nSequence++) {
                pSprite->SetSequence(nSequence);
                for (int16_t nFacing = 0; nFacing < 16; nFacing++, nDriven++)
                    DriveEverySlot(*pSprite->GetAnimation().GetAnimation(), *pSprite, nFacing);
            }
            EXPECT_EQ(pSprite->GetAnimation().GetAnimationId(), nAnimation);
        }
    }
    EXPECT_EQ(nDriven, 15 * 16 * 2 * 19 * 16);
}

}  // namespace
