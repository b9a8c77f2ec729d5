// Class abilities over class-ability tables, "KitList", "MONKFIST",
// "SPELLS", "HIDESPL" and spell resources in a temporary installation:
// which columns a level change walks and in which order, the table a class
// part uses, the cast and learned cells taken back, the monk's fist, and
// the priest books and special innate abilities kept up with a level.

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "creature/SpellLink.h"
#include "creature/spl_writer.h"
#include "foundation/Numeric.h"
#include "game/item_fixture.h"

namespace {

using NameList = std::vector<std::string>;

// A table of nColumns levels and two rows whose cells learn the innate
// abilities <prefix><column><row letter>, but for the cells given apart.
std::string GrantTable(const std::string& strPrefix, int nColumns)
{
    rule_tables::Row columns;
    for (int c = 1; c <= nColumns; c++)
        columns.push_back(std::to_string(c));
    std::vector<rule_tables::Row> rows;
    for (char r : {'A', 'B'}) {
        rule_tables::Row row = {std::string("ABILITY") + r};
        for (int c = 0; c < nColumns; c++)
            row.push_back("GA_" + strPrefix + std::to_string(c) + r);
        rows.push_back(row);
    }
    return rule_tables::TwoDA("****", columns, rows);
}

// The names GrantTable puts in columns [nFirst, nEnd), in walking order.
NameList GrantedNames(const std::string& strPrefix, int nFirst, int nEnd)
{
    NameList out;
    for (int c = nFirst; c < nEnd; c++)
        for (char r : {'A', 'B'})
            out.push_back(strPrefix + std::to_string(c) + r);
    return out;
}

NameList JoinNames(std::initializer_list<NameList> parts)
{
    NameList out;
    for (const NameList& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

CResRef AbilityResRef(const char* psz)
{
    CResRef name;
    name = psz;
    return name;
}

constexpr uint16_t kInnateSpellType = 4;

}  // namespace

class ClassAbilityGrantTest : public ItemTest {
protected:
    void SetUp() override
    {
        ItemTest::SetUp();
        WriteOverride("CLABFI01.2da", GrantTable("OSFI", 6));
        WriteOverride("CLABMA01.2da", GrantTable("OSMA", 6));
        WriteOverride("CLABPR01.2da", GrantTable("OSPR", 6));
        // One grant each, beside a foreign prefix, a default cell and a
        // cell too short for a prefix, none of which grant anything.
        for (const char* psz : {"CLABPA01", "CLABPA05", "CLABRN01", "CLABRN05", "CLABFI02"})
            WriteOverride(std::string(psz) + ".2da",
                          rule_tables::TwoDA("****", {"1"}, {{"ABILITY", std::string("GA_") + psz, "XX_OSNONE"},
                                                             {"SECOND", "****", "ZZ"}}));
        // A kit row of "KitList" that belongs to the fighter, with its table.
        WriteOverride("KitList.2da", rule_tables::TwoDA("*", {"ROWNAME", "LOWER", "MIXED", "HELP", "ABILITIES",
                                                              "PROFICIENCY", "UNUSABLE", "CLASS"},
                                                        {{"0", "*", "*", "*", "*", "*", "*", "*", "*"},
                                                         {"1", "OSKIT", "1", "1", "1", "KITTABLE", "4", "0", "2"}}));
        WriteOverride("KITTABLE.2da", rule_tables::TwoDA("****", {"1"}, {{"ABILITY", "GA_KITTABLX"}}));
        // The thief casts on itself at level 1.
        WriteOverride("CLABTH01.2da", rule_tables::TwoDA("****", {"1", "2"}, {{"ABILITY", "AP_OSBUFF", "****"}}));
        WriteOverride("CLABMO01.2da", rule_tables::TwoDA("****", {"1"}, {{"ABILITY", "****"}}));
        WriteOverride("MONKFIST.2da",
                      rule_tables::TwoDA("*", {"FIST"}, {{"1", "OSFIST1"}, {"2", "OSFIST2"}, {"3", "OSFIST3"}}));
        WriteOverride("SPELLS.2da", rule_tables::TwoDA("0", {"1", "2"}, {{"PRIEST", "6", "1"}}));
        WriteOverride("HIDESPL.2da", rule_tables::TwoDA("0", {"IS_HIDDEN", "IS_FINAL"}, {{"SPPR102", "1", "0"}}));

        std::vector<std::string> innate;
        for (const char* prefix : {"OSFI", "OSMA", "OSPR"})
            for (const std::string& name : GrantedNames(prefix, 0, 6))
                innate.push_back(name);
        for (const char* psz : {"CLABPA01", "CLABPA05", "CLABRN01", "CLABRN05", "CLABFI02", "KITTABLX", "SPIN101",
                                "SPIN102", "SPIN103", "SPIN104", "SPIN105", "SPIN106", "SPIN107", "SPIN108",
                                "SPIN109", "SPIN200", "SPIN201", "SPIN202", "SPIN203", "OSCL311", "SPPR732", "OSOTHER"})
            innate.push_back(psz);
        for (const std::string& name : innate)
            WriteSpell(name.substr(0, 8), kInnateSpellType, 1, {});
        // The self-cast: one effect on the caster for good.
        spl_writer::Effect buff;
        buff.opcode = 0, buff.target = 1, buff.param1 = 3, buff.timing = 9;
        WriteSpell("OSBUFF", 1, 1, {buff});
        // Priest spells of level 1: plain, hidden, not for priests, not for
        // nature, (SPPR105 missing), not for the good.
        WriteSpell("SPPR101", 2, 1, {});
        WriteSpell("SPPR102", 2, 1, {});
        WriteSpell("SPPR103", 2, 1, {}, 0x40000000);
        WriteSpell("SPPR104", 2, 1, {}, 0x80000000);
        WriteSpell("SPPR106", 2, 1, {}, 0x04);
        WriteSpell("SPPR201", 2, 2, {});

        itm_writer::Item fist = WithAbility(Kind(0), 1);
        ability_effect_writer::Effect worn;
        worn.opcode = 0, worn.target = 1, worn.param1 = 1, worn.timing = 2;
        fist.equipEffects.push_back(worn);
        for (const char* psz : {"OSFIST1", "OSFIST2", "OSFIST3", "FIST"})
            WriteItem(psz, fist);
        Start();
    }

    void WriteSpell(const std::string& name, uint16_t nType, uint16_t nLevel,
                    const std::vector<spl_writer::Effect>& effects, uint32_t nExclusion = 0) const
    {
        spl_writer::Spell spell;
        spell.type = nType, spell.level = nLevel;
        spl_writer::Ability ability;
        ability.effects = effects;
        spell.abilities.push_back(ability);
        spl_writer::Bytes bytes = spl_writer::Write(spell);
        // The exclusion flags (header 0x1E) are not the writer's.
        for (int i = 0; i < 4; i++)
            bytes[0x1E + i] = uint8_t(nExclusion >> (8 * i));
        WriteOverride(name + ".spl", std::string(bytes.begin(), bytes.end()));
    }

    // A creature built from a record; the object table owns it.
    static CGameSprite* Build(const cre_writer::Creature& c)
    {
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "classes");
        EXPECT_TRUE(pSprite->IsBuilt());
        return pSprite;
    }

    static CGameSprite* Build(uint8_t nClass, std::initializer_list<uint8_t> levels, uint32_t nFlags = 0,
                              uint32_t nKit = 0)
    {
        cre_writer::Creature c;
        c.klass = nClass, c.flags = nFlags, c.kit = nKit;
        int i = 0;
        for (uint8_t n : levels)
            c.levels[i++] = n;
        return Build(c);
    }

    // The creature's statistics with its three class levels replaced.
    static CDerivedStats Levels(CGameSprite* p, uint16_t n1, uint16_t n2 = 0, uint16_t n3 = 0)
    {
        CDerivedStats copy = p->GetActiveStats();
        copy.m_level1 = n1, copy.m_level2 = n2, copy.m_level3 = n3;
        return copy;
    }

    static NameList Innate(CGameSprite* p)
    {
        NameList out;
        for (int i = 0; const CMemorizedSpell* pCopy = p->GetMemorizedSpellInnate(0, i); i++)
            out.emplace_back(pCopy->m_resRef, strnlen(pCopy->m_resRef, 8));
        return out;
    }

    static NameList KnownPriest(CGameSprite* p, int nLevel)
    {
        NameList out;
        for (int i = 0; const CKnownSpell* pKnown = p->GetKnownSpellPriest(nLevel, i); i++)
            out.emplace_back(pKnown->m_resRef, strnlen(pKnown->m_resRef, 8));
        // The list's own order is by displayed name, which these lack.
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(ClassAbilityGrantTest, LevelUpWalksTheNewColumnsRowByRow)
{
    CGameSprite* p = Build(2, {6});
    p->AddClassAbilities(Levels(p, 4), false);
    EXPECT_EQ(Innate(p), GrantedNames("OSFI", 4, 6));
    // The innate grants stay usable copies.
    EXPECT_EQ(p->GetMemorizedSpellInnate(0, 0)->m_wFlags & 1, 1);
}

TEST_F(ClassAbilityGrantTest, RegrantFromZeroBlockTakesBackAndGrantsEveryLevel)
{
    CGameSprite* p = Build(2, {3});
    const CDerivedStats zero = Levels(p, 0);
    p->AddClassAbilities(zero, true);
    EXPECT_EQ(Innate(p), GrantedNames("OSFI", 0, 3));
    p->RemoveClassAbilities(zero);
    EXPECT_EQ(Innate(p), NameList());
    EXPECT_EQ(p->GetMemorizationInfo(2, 0)->m_wNumMemorizable, 0);
    p->AddClassAbilities(zero, true);
    EXPECT_EQ(Innate(p), GrantedNames("OSFI", 0, 3));

    // A part at level 0 has nothing to walk.
    CGameSprite* pNone = Build(2, {0});
    pNone->AddClassAbilities(Levels(pNone, 0), true);
    EXPECT_EQ(Innate(pNone), NameList());
}

TEST_F(ClassAbilityGrantTest, MultiClassPartsComeInTheirOrder)
{
    // Fighter/mage: the wizard part first. Fighter/mage/cleric: priest,
    // warrior, wizard. The fighter's level is field 1, the mage's 2, the
    // cleric's 3.
    CGameSprite* pFighterMage = Build(7, {1, 2});
    pFighterMage->AddClassAbilities(Levels(pFighterMage, 0), false);
    EXPECT_EQ(Innate(pFighterMage), JoinNames({GrantedNames("OSMA", 0, 2), GrantedNames("OSFI", 0, 1)}));

    CGameSprite* pTriple = Build(17, {1, 2, 3});
    pTriple->AddClassAbilities(Levels(pTriple, 0), false);
    EXPECT_EQ(Innate(pTriple), JoinNames({GrantedNames("OSPR", 0, 3), GrantedNames("OSFI", 0, 1), GrantedNames("OSMA", 0, 2)}));
}

TEST_F(ClassAbilityGrantTest, FallenTablesByRecordFlagOnlyForTheirOwnClass)
{
    struct Case {
        uint8_t nClass;
        uint32_t nFlags;
        uint32_t nKit;
        const char* pszGranted;
    };
    const Case cases[] = {
        {6, 0, 0, "CLABPA01"},      {6, 0x200, 0, "CLABPA05"},  {6, 0x200, 0x20, "CLABPA05"},
        {6, 0x400, 0, "CLABPA01"},  {12, 0x400, 0, "CLABRN05"}, {12, 0x200, 0, "CLABRN01"},
        {2, 0x600, 1, "CLABFI02"},  {2, 0, 0x4001, "KITTABLX"},
    };
    for (const Case& c : cases) {
        CGameSprite* p = Build(c.nClass, {1}, c.nFlags, c.nKit);
        p->AddClassAbilities(Levels(p, 0), false);
        EXPECT_EQ(Innate(p), NameList{c.pszGranted}) << int(c.nClass) << " flags " << c.nFlags << " kit " << c.nKit;
    }
}

TEST_F(ClassAbilityGrantTest, LevelsFallenByOneWalkFromTheFirstByTwoNotAtAll)
{
    struct Case {
        uint16_t nOld;
        NameList expected;
    };
    const Case cases[] = {
        {4, GrantedNames("OSFI", 0, 3)},  // one lower: a count of -1 is every level
        {5, NameList()},
        {3, NameList()},
    };
    for (const Case& c : cases) {
        CGameSprite* p = Build(2, {3});
        p->AddClassAbilities(Levels(p, c.nOld), false);
        EXPECT_EQ(Innate(p), c.expected) << c.nOld;
    }
}

TEST_F(ClassAbilityGrantTest, CastCellsGoOnByCastAndComeOffTimedListFirst)
{
    CGameSprite* p = Build(4, {1});
    Handler().FlushQueue();
    p->GrantClassAbilities(4, -1, false);
    // The buff's effect goes to the creature itself, by message as any
    // cast's; the casting glow may send its own.
    int nBuffs = 0;
    for (const CMessageAddEffect* pMessage : Queued<CMessageAddEffect>()) {
        const CGameEffect* pEffect = pMessage->GetEffect();
        if (pMessage->GetTarget() == p->GetId() && pEffect != nullptr && pEffect->GetOpcode() == 0 &&
            pEffect->GetParam1() == 3)
            nBuffs++;
    }
    EXPECT_EQ(nBuffs, 1);

    // A copy of the cast's effect in each list: the timed one goes first.
    CSpellLink link(AbilityResRef("OSBUFF"));
    ASSERT_TRUE(link.IsValid());
    p->GetTimedEffectList().AddEffect(link.CreateAbilityEffect(0, 0, p));
    p->GetEquippedEffectList().AddEffect(link.CreateAbilityEffect(0, 0, p));
    const size_t nTimed = p->GetTimedEffectList().size(), nEquipped = p->GetEquippedEffectList().size();
    p->RevokeClassAbilities(4, -1);
    EXPECT_EQ(p->GetTimedEffectList().size(), nTimed - 1);
    EXPECT_EQ(p->GetEquippedEffectList().size(), nEquipped);
    p->RevokeClassAbilities(4, -1);
    EXPECT_EQ(p->GetEquippedEffectList().size(), nEquipped - 1);
}

TEST_F(ClassAbilityGrantTest, MonkFistIsEquippedOnlyWhileSelected)
{
    for (bool bFistSelected : {true, false}) {
        CGameSprite* p = Build(20, {3});
        CGameSpriteEquipment& equipment = p->GetEquipment();
        if (!bFistSelected) {
            // Another weapon chosen: the fist was taken off then.
            equipment.m_items[CGameSpriteEquipment::kFistSlot]->Unequip(p, CGameSpriteEquipment::kFistSlot, false, false);
            equipment.m_selectedWeapon = 35;
        }
        p->GrantClassAbilities(20, -1, false);
        ASSERT_NE(equipment.m_items[CGameSpriteEquipment::kFistSlot], nullptr);
        EXPECT_EQ(equipment.m_items[CGameSpriteEquipment::kFistSlot]->GetResRef().GetResRefStr(), "OSFIST3");
        EXPECT_EQ(p->GetEquippedEffectList().HasEffectFromParent("OSFIST3"), bFistSelected) << bFistSelected;
        EXPECT_EQ(p->GetBaseStats().m_acMissileMod, -1);
        EXPECT_EQ(p->GetBaseStats().m_numberOfAttacks, 1);
    }
}

TEST_F(ClassAbilityGrantTest, InnateFamiliesUsableByTheClassesCounted)
{
    cre_writer::Creature c;
    c.klass = 12;
    for (const char* psz : {"SPIN107", "SPIN108", "SPIN109", "OSOTHER"})
        c.memorized.push_back({psz, 1 | 2, 0});
    c.infos.push_back({0, 4, 4, 2, 0, 4});
    CGameSprite* p = Build(c);
    p->UpdateInnateAvailability();
    NameList marks;
    for (int i = 0; const CMemorizedSpell* pCopy = p->GetMemorizedSpellInnate(0, i); i++)
        marks.push_back(std::string(pCopy->m_resRef, 7) + ((pCopy->m_wFlags & 2) != 0 ? " off" : " on"));
    EXPECT_EQ(marks, (NameList{"SPIN107 off", "SPIN108 on", "SPIN109 off", "OSOTHER on"}));
}

TEST_F(ClassAbilityGrantTest, PriestSpellsByAlignmentExclusionAndClass)
{
    struct Case {
        uint8_t nClass;
        uint32_t nKit;
        uint8_t nAlignment;
        NameList expected;
    };
    const Case cases[] = {
        {3, 0, 0x11, {"SPPR101", "SPPR104"}},
        {11, 0, 0x22, {"SPPR101", "SPPR103", "SPPR106"}},
        {6, 0, 0x11, {"SPPR101", "SPPR104"}},
        {6, 0x10, 0x11, {}},
    };
    for (const Case& c : cases) {
        cre_writer::Creature w;
        w.klass = c.nClass, w.kit = c.nKit, w.alignment = c.nAlignment;
        w.infos.push_back({0, 2, 2, 0, 0, 0});
        CGameSprite* p = Build(w);
        p->GetActiveStats().m_priestMemorization[0].m_wNumMemorizable = 2;
        p->LearnAllPriestSpells();
        EXPECT_EQ(KnownPriest(p, 0), c.expected) << int(c.nClass) << " kit " << c.nKit;
        // Level 2 has no memorisation record: its spell stays unknown.
        EXPECT_EQ(KnownPriest(p, 1), NameList());
    }
}

TEST_F(ClassAbilityGrantTest, ResetKeepsTwoOfEachGroupAndDrawsNothingMore)
{
    cre_writer::Creature c;
    const NameList held = {"SPIN101", "SPIN104", "SPIN200", "SPIN102", "OSOTHER", "SPIN201",
                          "OSCL311", "SPIN103", "SPIN106", "SPPR732"};
    for (const std::string& name : held)
        c.memorized.push_back({name, 1, 0});
    c.infos.push_back({0, uint16_t(held.size()), uint16_t(held.size()), 2, 0, uint32_t(held.size())});
    c.alignment = 0x22;
    CGameSprite* p = Build(c);
    p->ResetInnateAbilities(false);
    EXPECT_EQ(Innate(p),
              (NameList{"SPIN101", "SPIN104", "SPIN102", "SPIN201", "OSCL311", "SPIN103", "SPIN106", "SPPR732"}));
}

TEST_F(ClassAbilityGrantTest, ResetDrawsTheMissingByAlignmentShare)
{
    struct Case {
        uint8_t nAlignment;
        bool bVariant;
        NameList expected;
    };
    const Case cases[] = {
        {0x11, false, {"SPIN101", "SPIN101", "SPIN102", "SPIN102", "SPIN103", "SPIN103"}},
        {0x11, true, {"SPIN200", "SPIN200", "SPIN201", "SPIN201", "SPIN103", "SPIN103"}},
        {0x33, false, {"SPIN104", "SPIN104", "SPIN105", "SPIN105", "SPIN106", "SPIN106"}},
        {0x33, true, {"SPIN202", "SPIN202", "SPIN203", "SPIN203", "SPIN106", "SPIN106"}},
    };
    for (const Case& c : cases) {
        cre_writer::Creature w;
        w.alignment = c.nAlignment;
        CGameSprite* p = Build(w);
        for (int nSeed = 1; nSeed <= 3; nSeed++) {
            SeedRandom(uint32_t(nSeed));
            p->ClearSpellBookInnate();
            p->ResetInnateAbilities(c.bVariant);
            EXPECT_EQ(Innate(p), c.expected) << int(c.nAlignment) << " seed " << nSeed;
        }
    }
}
