// The class of every opcode, the default constructors and the dice choice;
// knock's one pass; and the list's removals by school, secondary type and
// source, and through the effect files that opcode-177 effects carry, on a
// creature built from a record in a code-built area of a running game with
// effect files in its installation.
#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "creature/GameSprite.h"
#include "creature/ability_effect_writer.h"
#include "creature/cre_writer.h"
#include "effects/GameEffect.h"
#include "effects/GameEffectClasses.h"
#include "effects/GameEffectList.h"
#include "effects/creature_area_fixture.h"
#include "effects/effect_writer.h"
#include "resource/Res.h"

namespace catalogue_test {

constexpr uint16_t kSelectable = 9;  // timing mode the school removals keep

// ---- the catalogue

// The classes of opcodes 0 to 153 (61 has none).
const char* const kLowClasses[154] = {
    "CGameEffectAC", "CGameEffectAttackNo", "CGameEffectAwaken", "CGameEffectBerserk", "CGameEffectCalm",
    "CGameEffectCharm", "CGameEffectCHR", "CGameEffectColorChange", "CGameEffectColorGlowSolid",
    "CGameEffectColorGlowPulse", "CGameEffectCON", "CGameEffectCurePoison", "CGameEffectDamage", "CGameEffectDeath",
    "CGameEffectDefrost", "CGameEffectDEX", "CGameEffectHaste", "CGameEffectHeal", "CGameEffectHitPoints",
    "CGameEffectINT", "CGameEffectInvisible", "CGameEffectLore", "CGameEffectLuck", "CGameEffectMorale",
    "CGameEffectPanic", "CGameEffectPoison", "CGameEffectRemoveCurse", "CGameEffectResistAcid",
    "CGameEffectResistCold", "CGameEffectResistElectricity", "CGameEffectResistFire", "CGameEffectResistMagic",
    "CGameEffectResurrect", "CGameEffectSaveVsDeath", "CGameEffectSaveVsWands", "CGameEffectSaveVsPoly",
    "CGameEffectSaveVsBreath", "CGameEffectSaveVsSpell", "CGameEffectSilence", "CGameEffectSleep", "CGameEffectSlow",
    "CGameEffectSparkle", "CGameEffectSpellMemorizationMage", "CGameEffectStoneToFlesh", "CGameEffectSTR",
    "CGameEffectStun", "CGameEffectUnstun", "CGameEffectVisible", "CGameEffectVocalize", "CGameEffectWIS",
    "CGameEffectSingleColorPulseAll", "CGameEffectColorTintSolid", "CGameEffectColorLightSolid",
    "CGameEffectAnimationChange", "CGameEffectTHAC0", "CGameEffectSlay", "CGameEffectAlignmentReversal",
    "CGameEffectAlignmentChange", "CGameEffectDispelEffects", "CGameEffectSkillStealth", "CGameEffectCastingFailure",
    "", "CGameEffectSpellMemorizationCleric", "CGameEffectInfravision", "CGameEffectInfravisionOff",
    "CGameEffectBlur", "CGameEffectTranslucent", "CGameEffectSummon", "CGameEffectUnsummon",
    "CGameEffectNonDetection", "CGameEffectEndNonDetection", "CGameEffectSexChange", "CGameEffectAIChange",
    "CGameEffectDamageMod", "CGameEffectBlindness", "CGameEffectCureBlindess", "CGameEffectFeeblemindedness",
    "CGameEffectCureFeeblemindedness", "CGameEffectDisease", "CGameEffectCureDisease", "CGameEffectDeafness",
    "CGameEffectCureDeafness", "CGameEffectSetAIScript", "CGameEffectImmunityToProjectile",
    "CGameEffectResistMagicFire", "CGameEffectResistMagicCold", "CGameEffectResistSlashing",
    "CGameEffectResistCrushing", "CGameEffectResistPiercing", "CGameEffectResistMissile",
    "CGameEffectSkillLockpicking", "CGameEffectSkillTraps", "CGameEffectSkillPickpocket", "CGameEffectFatigue",
    "CGameEffectIntoxication", "CGameEffectSkillTracking", "CGameEffectLevel", "CGameEffectSTRExtra",
    "CGameEffectRegeneration", "CGameEffectDurationMod", "CGameEffectProtectionFromCreature",
    "CGameEffectImmunityToEffect", "CGameEffectImmunityToSpellLevel", "CGameEffectName", "CGameEffectXP",
    "CGameEffectGold", "CGameEffectMoraleBreak", "CGameEffectPortrait", "CGameEffectReputation",
    "CGameEffectHoldCreature", "CGameEffectNone", "CGameEffectCreateWeapon", "CGameEffectDestroyWeapon",
    "CGameEffectNone", "CGameEffectNone", "CGameEffectDetectAlignment", "CGameEffectVisible", "CGameEffectShowArea",
    "CGameEffectNone", "CGameEffectMirrorImage", "CGameEffectImmunityToWeapon", "CGameEffectNone",
    "CGameEffectCreateItem", "CGameEffectDestroyItem", "CGameEffectTeleport", "CGameEffectKnock",
    "CGameEffectMovementRate", "CGameEffectRandomSummon", "CGameEffectConfusion", "CGameEffectNonCumulativeAid",
    "CGameEffectNonCumulativeBless", "CGameEffectNonCumulativeChant", "CGameEffectNonCumulativeDrawUponHolyMight",
    "CGameEffectNonCumulativeLuck", "CGameEffectPetrification", "CGameEffectPolymorph", "CGameEffectForceVisible",
    "CGameEffectNonCumulativeChantBad", "CGameEffectSetSequence", "CGameEffectDisplayString",
    "CGameEffectCastingGlow", "CGameEffectVisualSpellHit", "CGameEffectPortraitIcon", "CGameEffectReplaceItem",
    "CGameEffectDisableButton", "CGameEffectDisableSpellType", "CGameEffectCastSpell", "CGameEffectLearnSpell",
    "CGameEffectCastSpellPoint", "CGameEffectKnock", "CGameEffectKnock", "CGameEffectReplaceSelf",
    "CGameEffectPlayMovie", "CGameEffectSanctuary",
};

// The class an opcode's row names; empty for none.
std::string ExpectedClass(uint32_t n)
{
    if (n < 154)
        return kLowClasses[n];
    switch (n) {
    case 176: return "CGameEffectMovementRate";
    case 185: return "CGameEffect175";
    case 241: return "CGameEffectCharm";
    case 255: return "CGameEffectCreateItem";
    case 313: return "CGameEffectNone";
    case 317: return "CGameEffectHaste";
    case 318: return "";
    default: return n <= 323 ? "CGameEffect" + std::to_string(n) : "";
    }
}

std::string ClassOf(const CGameEffect& effect)
{
    int nStatus = 0;
    char* pszName = abi::__cxa_demangle(typeid(effect).name(), nullptr, nullptr, &nStatus);
    std::string name = pszName != nullptr ? pszName : "";
    free(pszName);
    return name;
}

std::unique_ptr<CGameEffect> FromItem(uint32_t nOpcode, uint32_t nWord1C, uint32_t nWord20)
{
    ability_effect_writer::Effect e;
    e.opcode = uint16_t(nOpcode), e.word1C = nWord1C, e.word20 = nWord20;
    const std::vector<uint8_t> bytes = ability_effect_writer::Write(e);
    CItemEffectRecord record;
    memcpy(&record, bytes.data(), sizeof record);
    return std::unique_ptr<CGameEffect>(CGameEffect::DecodeEffect(record, CPoint(-1, -1), -1, CPoint(-1, -1), -1));
}

// Every row: its class (shared classes among them, 309 in all), the dice
// words of the three classes that read dice, and the same class and record
// for the copy.
TEST(CatalogueRow, EveryOpcodeItsClassAndDiceChoice)
{
    std::set<std::string> classes;
    for (uint32_t n = 0; n <= 324; n++) {
        std::unique_ptr<CGameEffect> p = FromItem(n, 2, 6);
        const std::string want = n == 61 ? "" : ExpectedClass(n);
        ASSERT_EQ(p == nullptr, want.empty()) << n;
        if (p == nullptr)
            continue;
        EXPECT_EQ(ClassOf(*p), want) << n;
        classes.insert(ClassOf(*p));
        const bool bDice = n == 12 || n == 17 || n == 18;
        const CEffectRecord& r = p->GetRecord();
        EXPECT_EQ(p->UsesDice() != 0, bDice) << n;
        EXPECT_EQ(r.m_nDiceCount, bDice ? 2u : 0u) << n;
        EXPECT_EQ(r.m_nDiceSize, bDice ? 6u : 0u) << n;
        EXPECT_EQ(r.m_nMaxLevel, bDice ? 0u : 2u) << n;
        EXPECT_EQ(r.m_nMinLevel, bDice ? 0u : 6u) << n;
        std::unique_ptr<CGameEffect> pCopy(p->Copy());
        ASSERT_NE(pCopy, nullptr) << n;
        EXPECT_EQ(ClassOf(*pCopy), want) << n;
        EXPECT_EQ(memcmp(&pCopy->GetRecord(), &r, sizeof r), 0) << n;
    }
    EXPECT_EQ(classes.size(), 309u);
}

// The fifteen classes that game code builds without a record set the
// opcode of their row; the class of six opcodes sets 313.
TEST(CatalogueRow, DefaultConstructorsSetTheirOpcode)
{
    const std::pair<std::unique_ptr<CGameEffect>, uint16_t> made[] = {
        {std::make_unique<CGameEffectDamage>(), 12},       {std::make_unique<CGameEffectDeath>(), 13},
        {std::make_unique<CGameEffectHeal>(), 17},         {std::make_unique<CGameEffectStoneToFlesh>(), 43},
        {std::make_unique<CGameEffectPetrification>(), 134}, {std::make_unique<CGameEffect177>(), 177},
        {std::make_unique<CGameEffect212>(), 212},         {std::make_unique<CGameEffect213>(), 213},
        {std::make_unique<CGameEffect220>(), 220},         {std::make_unique<CGameEffect233>(), 233},
        {std::make_unique<CGameEffect246>(), 246},         {std::make_unique<CGameEffect247>(), 247},
        {std::make_unique<CGameEffect261>(), 261},         {std::make_unique<CGameEffect312>(), 312},
        {std::make_unique<CGameEffectNone>(), 313},
    };
    for (const auto& [p, nOpcode] : made) {
        EXPECT_EQ(p->GetOpcode(), nOpcode);
        EXPECT_EQ(memcmp(p->GetRecord().m_signature, "EFF V2.0", 8), 0) << nOpcode;
        EXPECT_EQ(p->GetRecord().m_nFirstApply, 1u) << nOpcode;
        EXPECT_EQ(p->GetSourceId(), -1) << nOpcode;
        EXPECT_EQ(p->GetProbabilityHigh(), 100) << nOpcode;
        EXPECT_EQ(p->GetProbabilityLow(), 0) << nOpcode;
    }
}

// ---- on a creature

class CatalogueFixture : public effect_fixture::CreatureAreaTest {
protected:
    void SetUp() override
    {
        CreatureAreaTest::SetUp();
        // Blindness (its removal takes portrait icon 8 away), carried by
        // opcode-177 effects naming this file.
        effect_writer::Record blind;
        blind.opcode = 74, blind.timing = 9, blind.param2 = 0;  // timing 9: carriers go whatever it is
        const std::vector<uint8_t> file = effect_writer::WriteFile(blind);
        WriteOverride("OSBLIND.eff", std::string(file.begin(), file.end()));
        StartInArea("OSMIRE", 7, 3000, false);
        cre_writer::Creature c;
        c.scriptName = "OSTAR1";
        m_pTarget = EnterRecord(cre_writer::Write(c), "catalogue");
    }

    // An effect from a whole stored record.
    static CGameEffect* Stored(const effect_writer::Record& r)
    {
        const std::vector<uint8_t> bytes = effect_writer::Write(r);
        return CGameEffect::DecodeEffectFromBytes(bytes.data());
    }
    // A school or secondary-type effect, told apart by its first parameter.
    CGameEffect* AddTagged(uint32_t nTag, uint32_t nSchool, uint32_t nPower, uint32_t nTiming = 2,
                           const char* pszSource = "OSWAND", uint32_t nOpcode = 0, uint32_t nSourceKind = 1)
    {
        effect_writer::Record r;
        r.opcode = nOpcode, r.param1 = nTag, r.school = nSchool, r.secondaryType = nSchool, r.power = nPower;
        r.timing = nTiming, r.parentResource = pszSource, r.parentType = nSourceKind;
        CGameEffect* p = Stored(r);
        List().AddEffect(p);
        return p;
    }
    CGameEffectList& List() { return m_pTarget->GetTimedEffectList(); }
    std::vector<uint32_t> Tags()
    {
        std::vector<uint32_t> tags;
        for (const auto& p : List())
            tags.push_back(p->GetParam1());
        return tags;
    }

    CGameSprite* m_pTarget = nullptr;
};

using TagList = std::vector<uint32_t>;

// Knock and its two shared opcodes end on their first pass and change
// nothing; a plain opcode-110 effect stays until its timing ends it.
TEST_F(CatalogueFixture, CatalogueRowKnockEndsOnItsFirstPass)
{
    for (uint16_t nOpcode : {uint16_t(125), uint16_t(149), uint16_t(150)}) {
        const int16_t nHitPoints = HitPoints(m_pTarget);
        Apply(m_pTarget, effect_fixture::MakeEffect(nOpcode, 2, 5, 0));
        EXPECT_FALSE(List().HasEffect(nOpcode)) << nOpcode;
        EXPECT_EQ(HitPoints(m_pTarget), nHitPoints);
    }
    Apply(m_pTarget, effect_fixture::MakeEffect(110, 2, 5, 0));
    Rebuild(m_pTarget);
    EXPECT_TRUE(List().HasEffect(110));
}

// By school with power 3: powers 0 to 3 go, power 4 and timing 9 stay;
// the out flag follows and the answer tells whether a weapon-destroying
// effect (112) went.
TEST_F(CatalogueFixture, ListSchoolRemovalByPowerKeepsTiming9)
{
    for (uint32_t nPower = 0; nPower <= 4; nPower++)
        AddTagged(nPower, 3, nPower);
    AddTagged(10, 3, 1, kSelectable);
    AddTagged(11, 5, 1);
    bool bRemoved = false;
    EXPECT_FALSE(List().RemoveEffectsBySchool(*m_pTarget, 3, nullptr, 3, bRemoved));
    EXPECT_TRUE(bRemoved);
    EXPECT_EQ(Tags(), (TagList{4, 10, 11}));
    EXPECT_FALSE(List().RemoveEffectsBySchool(*m_pTarget, 3, nullptr, 3, bRemoved));
    EXPECT_FALSE(bRemoved);

    AddTagged(20, 7, 2, 2, "OSWAND", 112);
    AddTagged(21, 8, 2, 2, "OSWAND", 112);
    EXPECT_TRUE(List().RemoveEffectsBySecondaryType(*m_pTarget, 7, nullptr, 9, bRemoved));
    EXPECT_TRUE(bRemoved);
    EXPECT_EQ(Tags(), (TagList{4, 10, 11, 21}));
}

// The strongest group: of two equal strongest effects from different
// sources the one nearer the head names the group (its source kind and
// name); its other members go whatever their power and timing, power 0
// never names one, and a group holding opcode 112 says so.
TEST_F(CatalogueFixture, ListStrongestGroupNearestTheHead)
{
    AddTagged(1, 3, 0, 2, "OSZERO");
    AddTagged(2, 3, 2, 2, "OSWAND");
    AddTagged(3, 3, 2, 2, "OSROD");
    AddTagged(4, 3, 1, kSelectable, "OSWAND");
    AddTagged(5, 3, 1, 2, "OSWAND", 0, 2);  // the same name from another kind of source
    AddTagged(6, 3, 5, 2, "OSWAND");        // above the highest power
    AddTagged(7, 4, 2, 2, "OSWAND");        // another school
    bool bRemoved = false;
    EXPECT_FALSE(List().RemoveStrongestBySchool(*m_pTarget, 3, nullptr, 4, bRemoved));
    EXPECT_TRUE(bRemoved);
    EXPECT_EQ(Tags(), (TagList{1, 3, 5, 6, 7}));

    // Only power 0 left of school 5: nothing is chosen.
    List().RemoveAll();
    AddTagged(1, 5, 0, 2, "OSZERO");
    EXPECT_FALSE(List().RemoveStrongestBySecondaryType(*m_pTarget, 5, nullptr, 4, bRemoved));
    EXPECT_FALSE(bRemoved);
    EXPECT_EQ(Tags(), (TagList{1}));

    AddTagged(2, 5, 3, 2, "OSROD");
    AddTagged(3, 5, 1, 2, "OSROD", 112);
    EXPECT_TRUE(List().RemoveStrongestBySecondaryType(*m_pTarget, 5, nullptr, 4, bRemoved));
    EXPECT_TRUE(bRemoved);
    EXPECT_EQ(Tags(), (TagList{1}));
}

// Removes the other effects of one source from inside the pass: by source
// the pass ends after the caller; by school it goes on past the caller.
class CSweeperEffect : public CGameEffect {
public:
    CSweeperEffect(bool bBySource, std::vector<uint32_t>* pApplied) : m_bBySource(bBySource), m_pApplied(pApplied)
    {
        SetTiming(2);
        GetRecord().m_nParam1 = 99;
        memcpy(GetRecord().m_parentResRef, "OSWAND", 6);
    }
    int32_t ApplyEffect(CGameSprite& target) override
    {
        CGameEffectList& list = target.GetTimedEffectList();
        bool bRemoved = false;
        if (m_bBySource)
            list.RemoveEffectsBySource(target, list.GetCurrentPosition(), "oswand");
        else
            list.RemoveEffectsBySchool(target, 3, list.GetCurrentPosition(), 9, bRemoved);
        m_pApplied->push_back(99);
        return 1;
    }

private:
    bool m_bBySource;
    std::vector<uint32_t>* m_pApplied;
};

// Tells when it is applied.
class CWitnessEffect : public CGameEffect {
public:
    CWitnessEffect(uint32_t nTag, std::vector<uint32_t>* pApplied) : m_pApplied(pApplied)
    {
        SetTiming(2);
        GetRecord().m_nParam1 = nTag;
    }
    int32_t ApplyEffect(CGameSprite&) override { return m_pApplied->push_back(GetParam1()), 1; }

private:
    std::vector<uint32_t>* m_pApplied;
};

TEST_F(CatalogueFixture, ListSourceRemovalEndsThePassAndKeepsTheCaller)
{
    std::vector<uint32_t> applied;
    AddTagged(1, 3, 1, 2, "OSWAND");
    List().AddEffect(new CSweeperEffect(true, &applied));
    AddTagged(2, 3, 1, kSelectable, "OSWAND");  // whatever its timing
    AddTagged(3, 3, 1, 2, "OSROD");
    List().AddEffect(new CWitnessEffect(4, &applied));
    Rebuild(m_pTarget);
    EXPECT_EQ(applied, (std::vector<uint32_t>{99}));  // the witness waits for the next pass
    EXPECT_EQ(Tags(), (TagList{99, 3, 4}));
    // Each pass ends at the caller, although it removes nothing more.
    applied.clear();
    Rebuild(m_pTarget);
    EXPECT_EQ(applied, (std::vector<uint32_t>{99}));
    EXPECT_EQ(Tags(), (TagList{99, 3, 4}));

    // By school from inside the pass the pass goes on after the caller.
    List().RemoveAll();
    applied.clear();
    List().AddEffect(new CSweeperEffect(false, &applied));
    AddTagged(5, 3, 1);
    List().AddEffect(new CWitnessEffect(6, &applied));
    Rebuild(m_pTarget);
    EXPECT_EQ(applied, (std::vector<uint32_t>{99, 6}));
    EXPECT_EQ(Tags(), (TagList{99, 6}));
}

// An opcode-177 effect whose file carries a match: removing by the
// carried opcode takes the carrier, and undoes the carried effect once
// through RemoveEffects, not through RemoveFirstEffect. A carrier whose
// file is missing, or whose effect does not match, stays.
TEST_F(CatalogueFixture, CarriedEffectRemovalThroughTheEffectFile)
{
    auto addCarrier = [&](uint32_t nTag, const char* pszFile) {
        effect_writer::Record r;
        r.opcode = 177, r.param1 = nTag, r.timing = 2, r.resource = pszFile;
        List().AddEffect(Stored(r));
    };
    addCarrier(1, "OSBLIND");
    addCarrier(2, "OSNONE");
    m_pTarget->AddPortraitIcon(8);
    List().RemoveEffects(*m_pTarget, 75, nullptr);  // not the carried opcode
    EXPECT_EQ(Tags(), (TagList{1, 2}));
    List().RemoveEffects(*m_pTarget, 74, nullptr, 1);  // nor its second parameter
    EXPECT_EQ(Tags(), (TagList{1, 2}));
    EXPECT_TRUE(m_pTarget->HasPortraitIcon(8));
    List().RemoveEffects(*m_pTarget, 74, nullptr, CGameEffectList::kAnyParam2, nullptr, true);
    EXPECT_EQ(Tags(), (TagList{2}));
    EXPECT_FALSE(m_pTarget->HasPortraitIcon(8));

    addCarrier(3, "OSBLIND");
    addCarrier(4, "OSBLIND");
    m_pTarget->AddPortraitIcon(8);
    EXPECT_TRUE(List().RemoveFirstEffect(*m_pTarget, 74, nullptr));
    EXPECT_EQ(Tags(), (TagList{2, 4}));
    // The list leaves the carried effect alone; the carrier, leaving, undoes it.
    EXPECT_FALSE(m_pTarget->HasPortraitIcon(8));
    EXPECT_FALSE(List().RemoveFirstEffect(*m_pTarget, 74, nullptr, 0, "OSOTHER"));
    EXPECT_EQ(Tags(), (TagList{2, 4}));

    // The file's effect stands alone.
    CResHelper<RES_TYPE_EFF> file;
    file.SetResRef(CResRef() = "OSBLIND");
    std::unique_ptr<CGameEffect> pCarried(file.CreateEffect());
    ASSERT_NE(pCarried, nullptr);
    EXPECT_EQ(pCarried->GetOpcode(), 74);
    CResHelper<RES_TYPE_EFF> missing;
    missing.SetResRef(CResRef() = "OSNONE");
    EXPECT_EQ(missing.CreateEffect(), nullptr);
}

}  // namespace catalogue_test
