// What a creature read from its record shows of its states, its weapon-slot
// count, the script names it keeps, and its thief skills by index.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "animation/CreatureAnimation.h"
#include "game/character_fixture.h"
#include "script/Script.h"

namespace {

// An animation whose sequences never report their end unless told at which
// frame, logging the colour calls and counting the frames stepped.
class CSleepProbeAnimation : public CCreatureAnimation {
public:
    CSleepProbeAnimation(uint16_t nFrames, int nEndFrame) : m_nFrames(nFrames), m_nEndFrame(nEndFrame) {}

    bool IsEndOfSequence() override { return m_nStepped == m_nEndFrame; }
    void IncrementFrame() override { m_nStepped++; }
    uint16_t GetCurrentSequenceLength() override { return m_nFrames; }
    bool IsFalseColor() override { return true; }
    void SetColorEffectAll(uint8_t nKind, uint32_t rgb, uint8_t) override
    {
        m_log.push_back("all" + std::to_string(nKind) + ":" + std::to_string(rgb));
    }
    void SetColorRange(uint8_t nRange, uint8_t nValue) override
    {
        m_log.push_back(std::to_string(nRange) + "=" + std::to_string(nValue));
    }
    bool Render(CVistaron*, void*, const CRect&, const CPoint&, const CPoint&, uint32_t, uint32_t, const CRect&,
                int32_t, bool, int32_t, uint8_t) override
    {
        return false;
    }

    int m_nStepped = 0;
    std::vector<std::string> m_log;

private:
    uint16_t m_nFrames;
    int m_nEndFrame;  // -1: a looping sequence
};

class StateVisualsTest : public CharacterRuleTest {
protected:
    static CGameSprite* WithState(uint32_t nState)
    {
        cre_writer::Creature c = Klass(2);
        c.state = nState;
        return RuleTest::Creature(c);
    }

    // The colour of each range that the list leaves on the animation: the
    // later entries win.
    static std::vector<int> LastColors(const CDerivedStats& stats)
    {
        std::vector<int> colors(7, -1);
        for (const CColorRange& r : stats.m_colorRanges)
            colors[r.m_nRange] = r.m_nColor;
        return colors;
    }
};

TEST_F(StateVisualsTest, ADeadRecordLiesAtOnce)
{
    Start();
    EXPECT_EQ(WithState(0x800)->GetAnimation().GetSequence(), CGameSprite::kSeqDead);
    EXPECT_EQ(WithState(0)->GetAnimation().GetSequence(), 6);
}

TEST_F(StateVisualsTest, StoneThenIceEndsInIceColourAndStill)
{
    Start();
    CGameSprite* pSprite = WithState(0xC0);
    EXPECT_EQ(LastColors(pSprite->GetActiveStats()), std::vector<int>(7, 0x47));
    EXPECT_FALSE(pSprite->IsBouncing());
    EXPECT_EQ(pSprite->GetColorRefreshRequest(), 1u);
    EXPECT_TRUE(WithState(0)->GetActiveStats().m_colorRanges.empty());
}

TEST_F(StateVisualsTest, SleepStepsOnePassAtMostAndTheColoursFollowInOrder)
{
    Start();
    CGameSprite* pSprite = WithState(0);
    struct {
        int nEndFrame;
        int nStepped;
    } cases[] = {{-1, 6}, {2, 2}, {0, 0}};
    for (const auto& c : cases) {
        auto* pAnimation = new CSleepProbeAnimation(6, c.nEndFrame);
        pSprite->GetAnimation().Adopt(pAnimation);
        pSprite->GetBaseStats().m_generalState = 0x1;
        pSprite->ApplyStateVisuals();
        EXPECT_EQ(pAnimation->m_nStepped, c.nStepped) << c.nEndFrame;
        EXPECT_EQ(pSprite->GetAnimation().GetSequence(), CGameSprite::kSeqSleep);
    }

    auto* pAnimation = new CSleepProbeAnimation(6, -1);
    pSprite->GetAnimation().Adopt(pAnimation);
    pSprite->GetBaseStats().m_generalState = 0x200 | 0x80 | 0x40;
    pSprite->ApplyStateVisuals();
    std::vector<std::string> expected = {"all0:" + std::to_string(0x4B4B4B)};
    for (int nColor : {0x48, 0x47})
        for (int n = 0; n < 7; n++)
            expected.push_back(std::to_string(n) + "=" + std::to_string(nColor));
    EXPECT_EQ(pAnimation->m_log, expected);
}

// NUMWSLOT: FIGHTER 3, THIEF 2, no MAGE row.
class WeaponSlotCountTest : public CharacterRuleTest {};

TEST_F(WeaponSlotCountTest, TheClassRowOrFourWithoutOne)
{
    Start();
    const struct {
        uint8_t nClass;
        int16_t nSlots;
    } cases[] = {{2, 3}, {4, 2}, {1, 4}};
    int16_t nSlot = 0;
    for (const auto& c : cases) {
        CGameSprite* pSprite = RuleTest::Creature(Klass(c.nClass));
        EXPECT_EQ(pSprite->GetWeaponSlotCount(), c.nSlots) << int(c.nClass);
        // The game's count for a party member is the creature's.
        ASSERT_TRUE(m_pGame->AddCharacterToParty(pSprite->GetId(), nSlot));
        EXPECT_EQ(m_pGame->GetWeaponSlotCount(uint16_t(nSlot++)), c.nSlots) << int(c.nClass);
    }
}

// Script levels 0, 4-7 keep their names in the record, level 2 apart,
// level 1 nowhere; level 3 changes nothing.
TEST_F(StateVisualsTest, SetScriptKeepsTheNameOfItsLevel)
{
    Start();
    CGameSprite* pSprite = WithState(0);
    CCreatureFileHeader& base = pSprite->GetBaseStats();
    const struct {
        int16_t nLevel;
        int nSlot;
        const char* pField;  // null: the specific-script name, or none for level 1
    } cases[] = {{0, 0, base.m_scriptOverride}, {1, 1, nullptr},         {2, 2, nullptr},
                 {4, 3, base.m_scriptClass},    {5, 4, base.m_scriptRace}, {6, 5, base.m_scriptGeneral},
                 {7, 6, base.m_scriptDefault}};
    CResRef name;
    name = "OSNAMED";
    for (const auto& c : cases) {
        pSprite->SetScript(c.nLevel, new CScript(name));
        ASSERT_NE(pSprite->GetScript(c.nSlot), nullptr) << c.nLevel;
        if (c.pField != nullptr) {
            EXPECT_EQ(std::string(c.pField, 7), "OSNAMED") << c.nLevel;
        }
        if (c.nLevel == 2) {
            EXPECT_EQ(pSprite->GetSpecificScriptName(), name);
        }
        pSprite->SetScript(c.nLevel, nullptr);
        EXPECT_EQ(pSprite->GetScript(c.nSlot), nullptr) << c.nLevel;
        if (c.pField != nullptr) {
            EXPECT_EQ(std::string(c.pField, 8), std::string(8, '\0')) << c.nLevel;
        }
        if (c.nLevel == 2) {
            EXPECT_TRUE(pSprite->GetSpecificScriptName().IsEmpty());
        }
    }

    pSprite->SetScript(4, new CScript(name));
    const CCreatureFileHeader before = base;
    CScript* pHeld[CGameAIObject::kScriptLevels];
    for (int n = 0; n < CGameAIObject::kScriptLevels; n++)
        pHeld[n] = pSprite->GetScript(n);
    pSprite->SetScript(3, new CScript(name));
    pSprite->SetScript(8, new CScript(name));
    pSprite->SetScript(3, nullptr);
    EXPECT_EQ(memcmp(&before, &base, sizeof base), 0);
    for (int n = 0; n < CGameAIObject::kScriptLevels; n++)
        EXPECT_EQ(pSprite->GetScript(n), pHeld[n]) << n;
}

// thiefscl: THIEF pick pockets 100, move silently and hide in shadows no
// weight. SKillRac ELF pick pockets 5; SkillDex 18: pick pockets 10; the
// pick-pocket bonus is statistic 179.
class ThiefSkillIndexTest : public CharacterRuleTest {};

TEST_F(ThiefSkillIndexTest, StealthIsTheMeanOfTwoSkillsWithTheirModifiers)
{
    Start();
    CGameSprite* pHuman = RuleTest::Creature(Klass(4));
    pHuman->SetThiefSkill(3, 35);
    pHuman->SetThiefSkill(4, 20);
    EXPECT_EQ(pHuman->GetThiefSkill(7, 0, false), 27);
    EXPECT_EQ(pHuman->GetThiefSkill(7, 0, true), 27);
    EXPECT_EQ(pHuman->GetThiefSkill(8, 0, false), 0);

    cre_writer::Creature c = Klass(4, 0x4000, 0, 2);
    c.abilities[4] = 18;
    CGameSprite* pElf = RuleTest::Creature(c);
    pElf->SetThiefSkill(0, 40);
    EXPECT_EQ(pElf->GetThiefSkill(0, 0, false), 55);  // 40 + 100 x (5 + 10) / 100
    EXPECT_EQ(pElf->GetThiefSkill(0, 0, true), 40);
    // A modifier below the base value leaves the skill negative.
    pElf->GetActiveStats().SetStat(179, -60);
    EXPECT_EQ(pElf->GetThiefSkill(0, 0, false), -5);
}

TEST_F(ThiefSkillIndexTest, SettersAndTextsStopAtTheirLastIndex)
{
    Start();
    CGameSprite* pSprite = RuleTest::Creature(Klass(4));
    const struct {
        uint8_t nIndex;
        size_t nOffset;  // of the base value in the record
    } skills[] = {{0, 0x6A}, {1, 0x67}, {2, 0x69}, {3, 0x68}, {4, 0x45}, {5, 0x64}, {6, 0x65}};
    const auto* pRecord = reinterpret_cast<const uint8_t*>(&pSprite->GetBaseStats());
    for (const auto& s : skills) {
        pSprite->SetThiefSkill(s.nIndex, uint8_t(200 + s.nIndex));
        EXPECT_EQ(pRecord[s.nOffset - 8], 200 + s.nIndex) << int(s.nIndex);
        EXPECT_EQ(pSprite->GetThiefSkill(s.nIndex, 0, true), 200 + s.nIndex);
    }
    const CCreatureFileHeader before = pSprite->GetBaseStats();
    pSprite->SetThiefSkill(7, 9);
    pSprite->SetThiefSkill(255, 9);
    EXPECT_EQ(memcmp(&before, &pSprite->GetBaseStats(), sizeof before), 0);

    EXPECT_EQ(CGameSprite::GetThiefSkillNameStrRef(0), 9463);
    EXPECT_EQ(CGameSprite::GetThiefSkillNameStrRef(7), 34137);
    EXPECT_EQ(CGameSprite::GetThiefSkillHelpStrRef(7), 34143);
    EXPECT_EQ(CGameSprite::GetThiefSkillNameStrRef(8), -1);
    EXPECT_EQ(CGameSprite::GetThiefSkillHelpStrRef(8), -1);
}

}  // namespace
