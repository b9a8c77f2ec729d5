// The creature's spell books over spell resources, a talk table and the
// wild-magic table in a temporary installation: known lists in order of
// displayed name, memorising under the limits, spells added and removed by
// name, the whole-book operations, the casting level, and the upkeep of
// memorised copies (spending, level slots, trimming, display order).

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "creature/SpellLink.h"
#include "creature/spl_writer.h"
#include "foundation/ByteOrder.h"
#include "game/item_fixture.h"
#include "resource/tlk_writer.h"

namespace {

CResRef Name(const char* psz)
{
    CResRef name;
    name = psz;
    return name;
}

// The spells of the installation: the resource names run against the
// displayed names, so an order by resource name shows.
struct SpellDef {
    const char* name;
    uint16_t type;   // 1 wizard, 2 priest, 4 innate
    uint16_t level;
    uint32_t strref;
    const char* text;
};
const SpellDef kSpells[] = {
    {"OSW1A", 1, 1, 5001, "Cloud"},  {"OSW1B", 1, 1, 5002, "Alarm"},  {"OSW1C", 1, 1, 5003, "Blink"},
    {"OSW1D", 1, 1, 5004, "Dart"},   {"OSW2A", 1, 2, 5005, "Hush"},   {"OSW2B", 1, 2, 5006, "Fog"},
    {"OSW2C", 1, 2, 5007, "Gale"},   {"OSW6A", 1, 6, 5008, "Veil"},   {"OSP1A", 2, 1, 5009, "Bless"},
    {"OSP8A", 2, 8, 5010, "Beyond"}, {"OSINNA", 4, 1, 5011, "Glow"},
};

std::vector<std::string> Names(const CKnownSpellList& list)
{
    std::vector<std::string> out;
    for (const CKnownSpell& entry : list)
        out.emplace_back(entry.m_resRef, strnlen(entry.m_resRef, 8));
    return out;
}

}  // namespace

class SpellBookTest : public ItemTest {
protected:
    void SetUp() override
    {
        ItemTest::SetUp();
        std::vector<tlk_writer::Entry> strings;
        for (int i = 0; i < 5020; i++)
            strings.emplace_back(1, "t" + std::to_string(i));
        for (const SpellDef& def : kSpells) {
            strings[def.strref] = tlk_writer::Entry(1, def.text);
            spl_writer::Spell spell;
            spell.genericName = def.strref, spell.type = def.type, spell.level = def.level;
            spell.abilities.push_back(spl_writer::Ability());
            spl_writer::Bytes bytes = spl_writer::Write(spell);
            WriteOverride(std::string(def.name) + ".spl", std::string(bytes.begin(), bytes.end()));
        }
        tlk_writer::Bytes bytes = tlk_writer::MakeTalkFile(strings);
        m_dir.WriteFile("install/dialog.tlk", std::string(bytes.begin(), bytes.end()));
        WriteOverride("LVLModWM.2da", rule_tables::WildMagicLevels(6, -3));
        Start();
    }

    // A creature built from a record; the object table owns it.
    static CGameSprite* Build(const cre_writer::Creature& c)
    {
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "book");
        EXPECT_TRUE(pSprite->IsBuilt());
        return pSprite;
    }

    // A caster of the class whose wizard level nLevel (0-based) holds the
    // copies given, with their limit and count.
    static cre_writer::Creature Caster(uint8_t nClass, uint16_t nLevel, uint16_t nLimit,
                                       const std::vector<cre_writer::MemorizedSpell>& copies)
    {
        cre_writer::Creature c;
        c.klass = nClass, c.levels[0] = 9;
        c.infos.push_back({nLevel, nLimit, nLimit, 1, 0, uint32_t(copies.size())});
        c.memorized = copies;
        return c;
    }

    static std::vector<std::string> Copies(CGameSprite* p, uint16_t nKind, int nLevel)
    {
        std::vector<std::string> out;
        for (int i = 0;; i++) {
            const CMemorizedSpell* pCopy = nKind == 0   ? p->GetMemorizedSpellPriest(nLevel, i)
                                           : nKind == 1 ? p->GetMemorizedSpellMage(nLevel, i)
                                                        : p->GetMemorizedSpellInnate(nLevel, i);
            if (pCopy == nullptr)
                return out;
            out.push_back(std::string(pCopy->m_resRef, strnlen(pCopy->m_resRef, 8)) +
                          ((pCopy->m_wFlags & 1) != 0 ? "+" : "-"));
        }
    }

    static std::vector<std::string> KnownMage(CGameSprite* p, int nLevel)
    {
        CKnownSpellList list;
        for (int i = 0; p->GetKnownSpellMage(nLevel, i) != nullptr; i++)
            list.push_back(*p->GetKnownSpellMage(nLevel, i));
        return Names(list);
    }
};

using Strings = std::vector<std::string>;

TEST_F(SpellBookTest, KnownSpellListSortedByDisplayedNameOnce)
{
    // The record lists them against the order of their displayed names.
    cre_writer::Creature c;
    c.klass = 1;
    c.known = {{"OSW1D", 0, 1}, {"OSW1A", 0, 1}, {"OSW1B", 0, 1}};
    CGameSprite* p = Build(c);
    EXPECT_EQ(KnownMage(p, 0), (Strings{"OSW1B", "OSW1A", "OSW1D"}));  // Alarm, Cloud, Dart

    // Added by name: one that sorts between, the same again, one whose
    // level lies outside the priest book.
    p->AddSpell(Name("OSW1C"), true);
    p->AddSpell(Name("OSW1C"), false);
    p->AddSpell(Name("OSP8A"), false);
    p->AddSpell(Name("NOSPELL"), false);
    EXPECT_EQ(KnownMage(p, 0), (Strings{"OSW1B", "OSW1C", "OSW1A", "OSW1D"}));
    EXPECT_EQ(p->GetKnownSpellPriest(7, 0), nullptr);
    const CKnownSpell* pEntry = p->GetKnownSpellMage(0, 1);
    ASSERT_NE(pEntry, nullptr);
    EXPECT_EQ(pEntry->m_wLevel, 0);
    EXPECT_EQ(pEntry->m_wType, 1);

    // Removed by name; the order of the rest holds, and a new one still
    // finds its place.
    EXPECT_EQ(p->FindKnownSpellMage(Name("OSW1A"), 0), 2);
    EXPECT_TRUE(p->RemoveKnownSpellMage(Name("OSW1A"), 0));
    EXPECT_FALSE(p->RemoveKnownSpellMage(Name("OSW1A"), 0));
    EXPECT_EQ(p->FindKnownSpellMage(Name("OSW1A"), 0), -1);
    p->AddKnownSpellMage(Name("OSW1A"), 0);
    EXPECT_EQ(KnownMage(p, 0), (Strings{"OSW1B", "OSW1C", "OSW1A", "OSW1D"}));

    // The whole book forgotten.
    p->ClearSpellBookMage();
    EXPECT_TRUE(KnownMage(p, 0).empty());
}

TEST_F(SpellBookTest, KnownSpellListRecordPlacedWhenFirstUsed)
{
    // A name twice and the three against the order of their displayed names.
    cre_writer::Creature c;
    c.klass = 1;
    c.known = {{"OSW1A", 0, 1}, {"OSW1D", 0, 1}, {"OSW1B", 0, 1}, {"OSW1A", 0, 1}};

    // Written before anything looks at the book: the record's spells stand
    // in their places, the writer giving each list last entry first.
    CGameSprite* p = Build(c);
    uint8_t* pRecord = nullptr;
    uint32_t nSize = 0;
    uint16_t nFacing = 0;
    p->Marshal(pRecord, nSize, nFacing, false);
    ASSERT_GE(nSize, 0x2A8u);
    Strings written;
    const uint32_t nAt = ReadLE32(pRecord + 0x2A0), nCount = ReadLE32(pRecord + 0x2A4);
    for (uint32_t i = 0; i < nCount && nAt + 12 * (i + 1) <= nSize; i++)
        written.emplace_back(reinterpret_cast<const char*>(pRecord + nAt + 12 * i),
                             strnlen(reinterpret_cast<const char*>(pRecord + nAt + 12 * i), 8));
    delete[] pRecord;
    EXPECT_EQ(written, (Strings{"OSW1D", "OSW1A", "OSW1B"}));  // Dart, Cloud, Alarm
    EXPECT_EQ(KnownMage(p, 0), (Strings{"OSW1B", "OSW1A", "OSW1D"}));

    // A spell added first of all goes among the record's, as if they had
    // been placed as the record was read.
    CGameSprite* q = Build(c);
    q->AddSpell(Name("OSW1C"), false);
    EXPECT_EQ(KnownMage(q, 0), (Strings{"OSW1B", "OSW1C", "OSW1A", "OSW1D"}));

    // A record read into a creature whose book nobody looked at replaces
    // the waiting spells.
    cre_writer::Creature other;
    other.klass = 1;
    other.known = {{"OSW2B", 1, 1}};
    CGameSprite* r = Build(c);
    std::vector<uint8_t> bytes = cre_writer::Write(other);
    ASSERT_TRUE(r->Unmarshal(bytes.data(), uint32_t(bytes.size()), 0, "book"));
    EXPECT_TRUE(KnownMage(r, 0).empty());
    EXPECT_EQ(KnownMage(r, 1), (Strings{"OSW2B"}));
}

TEST_F(SpellBookTest, KnownSpellListInnateAbilityGainsCopiesAndLosesThem)
{
    CGameSprite* p = Build(cre_writer::Creature());
    p->AddSpell(Name("OSINNA"), false);
    p->AddSpell(Name("OSINNA"), false);
    ASSERT_NE(p->GetKnownSpellInnate(0, 0), nullptr);
    EXPECT_EQ(p->GetKnownSpellInnate(0, 1), nullptr);
    EXPECT_EQ(Copies(p, 2, 0), (Strings{"OSINNA+", "OSINNA+"}));
    const CMemorizationInfo* pInfo = p->GetMemorizationInfo(2, 0);
    ASSERT_NE(pInfo, nullptr);
    EXPECT_EQ(pInfo->m_wNumMemorizable, 2);
    EXPECT_EQ(pInfo->m_wNumMemorizableAfterEffects, 2);
    EXPECT_EQ(pInfo->m_wType, 2);
    EXPECT_EQ(pInfo->m_dwCount, 2u);

    p->RemoveSpell(Name("OSINNA"));
    EXPECT_EQ(p->GetKnownSpellInnate(0, 0), nullptr);
    EXPECT_TRUE(Copies(p, 2, 0).empty());
    EXPECT_EQ(pInfo->m_wNumMemorizable, 0);
    EXPECT_EQ(pInfo->m_dwCount, 0u);
}

TEST_F(SpellBookTest, MemorizeSpellUpToTheLimitOfTheStatistics)
{
    cre_writer::Creature c = Caster(1, 0, 2, {});
    c.known = {{"OSW1A", 0, 1}};
    CGameSprite* p = Build(c);
    int nIndex = -1;
    EXPECT_TRUE(p->MemorizeSpellMage(0, 0, nIndex));
    EXPECT_EQ(nIndex, 0);
    EXPECT_FALSE(p->MemorizeSpellMage(0, 1, nIndex));  // no known spell there
    EXPECT_TRUE(p->MemorizeSpellMage(0, 0, nIndex));
    EXPECT_EQ(nIndex, 1);
    EXPECT_FALSE(p->MemorizeSpellMage(0, 0, nIndex));  // the limit of 2
    EXPECT_EQ(p->GetMemorizationInfo(1, 0)->m_dwCount, 2u);
    EXPECT_EQ(Copies(p, 1, 0), (Strings{"OSW1A-", "OSW1A-"}));  // new copies start spent

    // A level without a record refuses.
    p->AddKnownSpellPriest(Name("OSP1A"), 0);
    EXPECT_FALSE(p->MemorizeSpellPriest(0, 0, nIndex));

    EXPECT_TRUE(p->UnmemorizeSpellMage(0, 1));
    EXPECT_FALSE(p->UnmemorizeSpellMage(0, 1));
    EXPECT_EQ(p->GetMemorizationInfo(1, 0)->m_dwCount, 1u);
}

TEST_F(SpellBookTest, MemorizeSpellRemovedWithEveryCopy)
{
    CGameSprite* p = Build(Caster(1, 0, 5, {{"OSW1A", 1}, {"OSW1C", 1}, {"OSW1A", 0}, {"OSW1A", 1}}));
    p->AddSpell(Name("OSW1A"), false);
    p->RemoveSpell(Name("OSW1A"));
    EXPECT_EQ(p->FindKnownSpellMage(Name("OSW1A"), 0), -1);
    EXPECT_EQ(Copies(p, 1, 0), (Strings{"OSW1C+"}));
    EXPECT_EQ(p->GetMemorizationInfo(1, 0)->m_dwCount, 1u);

    CGameSprite* q = Build(Caster(1, 0, 5, {{"OSW1A", 1}, {"OSW1C", 1}, {"OSW1A", 0}}));
    q->UnmemorizeAllCopiesMage(0, Name("OSW1A"));
    EXPECT_EQ(Copies(q, 1, 0), (Strings{"OSW1C+"}));
    EXPECT_EQ(q->GetMemorizationInfo(1, 0)->m_dwCount, 1u);
}

TEST_F(SpellBookTest, MemorizeSpellCountsBeyondTheListAreRepaired)
{
    CGameSprite* p = Build(Caster(1, 0, 5, {{"OSW1A", 0}, {"OSW1C", 0}}));
    p->AddSpell(Name("OSW1A"), false);
    CMemorizationInfo* pInfo = p->GetMemorizationInfo(1, 0);
    pInfo->m_dwCount = 3;
    p->RestoreMemorizedMage();
    EXPECT_EQ(pInfo->m_dwCount, 2u);
    EXPECT_EQ(Copies(p, 1, 0), (Strings{"OSW1A+", "OSW1C+"}));

    // A count of 5 over two copies: clearing ends at the empty list.
    pInfo->m_dwCount = 5;
    p->ClearMemorizedMage();
    EXPECT_TRUE(Copies(p, 1, 0).empty());
    EXPECT_EQ(pInfo->m_dwCount, 0u);
    EXPECT_EQ(KnownMage(p, 0), (Strings{"OSW1A"}));  // known spells stay

    // The innate book readies only the copies it has.
    p->AddSpell(Name("OSINNA"), false);
    p->GetMemorizedSpellInnate(0, 0)->m_wFlags = 0;
    p->GetMemorizationInfo(2, 0)->m_dwCount = 4;
    p->RestoreMemorizedInnate();
    EXPECT_EQ(Copies(p, 2, 0), (Strings{"OSINNA+"}));
    EXPECT_EQ(p->GetMemorizationInfo(2, 0)->m_dwCount, 4u);
}

TEST_F(SpellBookTest, MemorizeSpellCastingAndTurnUndeadLevels)
{
    const CSpellLink veil(Name("OSW6A")), bless(Name("OSP1A")), glow(Name("OSINNA"));
    struct Case {
        const char* label;
        uint8_t klass;
        uint8_t levels[3];
        uint32_t kit;
        const CSpellLink* spell;
        bool wild;
        int16_t level;
    };
    const Case cases[] = {
        // 10 - 3 = 7 is not above 12, the least level of a level-6 spell
        {"wild mage", 1, {10, 0, 0}, 0x80000000, &veil, true, 12},
        {"wild mage unmoved", 1, {10, 0, 0}, 0x80000000, &veil, false, 10},
        {"mage", 1, {10, 0, 0}, 0, &veil, true, 10},
        {"priest", 3, {4, 0, 0}, 0, &bless, true, 4},
        {"fighter/mage, average", 7, {5, 2, 0}, 0, &glow, false, 4},
        {"level 0", 1, {0, 0, 0}, 0, &veil, false, 1},
        {"no spell", 1, {10, 0, 0}, 0, nullptr, false, 1},
    };
    for (const Case& k : cases) {
        cre_writer::Creature c;
        c.klass = k.klass, c.kit = k.kit;
        std::copy(std::begin(k.levels), std::end(k.levels), c.levels);
        EXPECT_EQ(Build(c)->GetCasterLevel(k.spell, k.wild), k.level) << k.label;
    }

    struct Turn {
        uint8_t klass;
        uint8_t level;
        int16_t turn;
    };
    for (const Turn& t : {Turn{6, 1, 0}, Turn{6, 7, 5}, Turn{3, 4, 4}, Turn{2, 9, 0}}) {
        cre_writer::Creature c;
        c.klass = t.klass, c.levels[0] = t.level;
        EXPECT_EQ(Build(c)->GetTurnUndeadLevel(), t.turn) << int(t.klass) << "/" << int(t.level);
    }
}

TEST_F(SpellBookTest, SpendAndRestoreNearestTheTail)
{
    CGameSprite* p = Build(Caster(1, 0, 5, {{"OSW1A", 1}, {"OSW1A", 0}, {"OSW1A", 1}, {"OSW1C", 1}}));
    const CSpellLink spell(Name("OSW1A"));
    p->SpendMemorizedSpell(&spell, false);
    EXPECT_EQ(Copies(p, 1, 0), (Strings{"OSW1A+", "OSW1A-", "OSW1A-", "OSW1C+"}));
    p->SpendMemorizedSpell(&spell, true);
    EXPECT_EQ(Copies(p, 1, 0), (Strings{"OSW1A+", "OSW1A-", "OSW1A+", "OSW1C+"}));
    p->SpendMemorizedSpell(nullptr, false);
    EXPECT_EQ(p->CountCastableMage(1, Name("OSW1A")), 2);
    EXPECT_EQ(p->CountCastableMage(1, CResRef()), 2);  // the first castable copy's spell
}

TEST_F(SpellBookTest, SpendAndRestoreLevelSlotsOfClass19)
{
    CGameSprite* p = Build(Caster(19, 1, 2,
                                  {{"OSW2A", 1}, {"OSW2A", 1}, {"OSW2B", 1}, {"OSW2B", 1}, {"OSW2C", 1}, {"OSW2C", 1}}));
    const CSpellLink fog(Name("OSW2B"));
    p->SpendMemorizedSpell(&fog, false);
    for (const char* psz : {"OSW2A", "OSW2B", "OSW2C"})
        EXPECT_EQ(p->CountCastableMage(2, Name(psz)), 1) << psz;
    p->SpendMemorizedSpell(&fog, true);
    for (const char* psz : {"OSW2A", "OSW2B", "OSW2C"})
        EXPECT_EQ(p->CountCastableMage(2, Name(psz)), 2) << psz;

    // Leaving one spell out of the slot.
    p->SpendMageLevelSlot(2, Name("OSW2B"), true);
    EXPECT_EQ(Copies(p, 1, 1), (Strings{"OSW2A-", "OSW2A+", "OSW2B+", "OSW2B+", "OSW2C-", "OSW2C+"}));
    p->RestoreMageLevelSlot(2, CResRef(), true);
    EXPECT_EQ(p->CountCastableMage(2, CResRef()), 2);
    p->SpendMageLevelSlot(10, CResRef(), false);  // no such level: nothing
}

TEST_F(SpellBookTest, SpendAndRestoreTrimsSpentCopiesFirst)
{
    CGameSprite* p = Build(Caster(1, 0, 5, {{"OSW1A", 1}, {"OSW1B", 0}, {"OSW1C", 1}, {"OSW1D", 0}}));
    p->TrimMemorizedMage(0, 3);
    EXPECT_EQ(Copies(p, 1, 0), (Strings{"OSW1A+"}));
    EXPECT_EQ(p->GetMemorizationInfo(1, 0)->m_dwCount, 1u);
    p->TrimMemorizedMage(0, 4);  // more than it holds
    EXPECT_TRUE(Copies(p, 1, 0).empty());
    EXPECT_EQ(p->GetMemorizationInfo(1, 0)->m_dwCount, 0u);
    p->TrimMemorizedPriest(0, 1);  // no record: nothing

    // A class-19 caster spends slots down to its limit of 1, however many
    // it is asked to trim.
    CGameSprite* q = Build(Caster(19, 0, 1, {{"OSW1A", 1}, {"OSW1A", 1}, {"OSW1A", 1}, {"OSW1B", 1}, {"OSW1B", 1}, {"OSW1B", 1}}));
    q->TrimMemorizedMage(0, 5);
    EXPECT_EQ(q->CountCastableMage(1, Name("OSW1A")), 1);
    EXPECT_EQ(q->CountCastableMage(1, Name("OSW1B")), 1);
    EXPECT_EQ(Copies(q, 1, 0).size(), 6u);
}

TEST_F(SpellBookTest, SpendAndRestoreSortsByDisplayedNameCastableFirst)
{
    // Cloud, Alarm, Blink by resource name A, B, C; one copy without a name.
    CGameSprite* p = Build(Caster(1, 0, 6, {{"OSW1C", 0}, {"OSW1B", 1}, {"", 1}, {"OSW1C", 1}, {"OSW1A", 0}}));
    p->SortMemorizedSpells();
    EXPECT_EQ(Copies(p, 1, 0), (Strings{"OSW1B+", "OSW1C+", "OSW1C-", "OSW1A-"}));
    EXPECT_EQ(p->GetMemorizationInfo(1, 0)->m_dwCount, 4u);

    struct Least {
        int level;
        uint16_t type;
        int16_t least;
    };
    for (const Least& l : {Least{9, 1, 18}, Least{6, 1, 12}, Least{7, 2, 14}, Least{6, 2, 11}, Least{3, 4, 1}})
        EXPECT_EQ(CGameSprite::GetMinCasterLevel(l.level, l.type), l.least) << l.level << "/" << l.type;
}
