// Which objects fit which patterns: sides, the shared specifiers, class
// groups, alignment, names, and classes of multi- and dual-classed
// creatures.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "game/ObjectTable.h"
#include "script/ObjectPattern.h"

namespace {

CObjectSpecifier Side(uint8_t nEnemyAlly)
{
    return CObjectSpecifier(nEnemyAlly, 0, 0, 0, 0, 0, 0, -1);
}

struct SideCase {
    uint8_t nObject;
    uint8_t nPattern;
    bool bFits;
};

TEST(SpecifierMatchTest, EnemyAllyBands)
{
    const SideCase cases[] = {
        {25, 30, true},   {25, 198, true},  {25, 200, false}, {25, 31, false}, {120, 31, true},
        {120, 199, true}, {120, 198, false}, {255, 200, true}, {255, 31, true}, {255, 198, true},
        {255, 199, false}, {5, 126, true},  {5, 0, true},     {5, 5, true},    {5, 6, false},
        {253, 2, false},
    };
    for (const SideCase& c : cases)
        EXPECT_EQ(Side(c.nObject).Matches(Side(c.nPattern), false, false, false), c.bFits)
            << int(c.nObject) << " against " << int(c.nPattern);
    // Option C lets side 253 fit the party and band patterns, and no others.
    EXPECT_TRUE(Side(253).Matches(Side(2), false, false, true));
    EXPECT_TRUE(Side(253).Matches(Side(199), false, false, true));
    EXPECT_FALSE(Side(253).Matches(Side(198), false, false, true));
    EXPECT_TRUE(Side(253).IsEnemyOf(Side(5)));
    EXPECT_TRUE(Side(30).IsAllyOf(Side(2)));
    EXPECT_FALSE(Side(120).IsAllyOf(Side(120)));
    EXPECT_EQ(Side(2).MakeEnemySpecifier().GetEnemyAlly(), 200);
    EXPECT_EQ(Side(220).MakeEnemySpecifier().GetEnemyAlly(), 30);
}

TEST(SpecifierMatchTest, SharedSpecifiersAsObjectAndPattern)
{
    const CObjectSpecifier& empty = CObjectSpecifier::EmptySpecifier();
    const CObjectSpecifier& none = CObjectSpecifier::NoObjectSpecifier();
    CObjectSpecifier placeholder = CObjectSpecifier::PlaceholderSpecifier();
    CObjectSpecifier ordinary(200, 2, 1, 3, 0, 1, 0x11, 17);
    EXPECT_TRUE(ordinary.Matches(empty, false, false, false));
    EXPECT_FALSE(none.Matches(empty, false, false, false));
    EXPECT_TRUE(none.Matches(none, false, false, false));
    EXPECT_FALSE(ordinary.Matches(none, false, false, false));
    placeholder.SetInstance(5);  // its instance is not compared
    EXPECT_FALSE(placeholder.Matches(empty, false, false, false));
    EXPECT_TRUE(placeholder.Matches(empty, true, false, false));
    EXPECT_FALSE(placeholder.Matches(empty, true, true, false));
    EXPECT_TRUE(placeholder.Matches(CObjectSpecifier::PlaceholderSpecifier(), false, false, false));
}

// The no-object specifier made in place from a used one is the shared one:
// the seven bytes 255, instance -1, no object functions, no name.
TEST(SpecifierMatchTest, NoObjectInPlaceIsTheSharedOne)
{
    const uint8_t special[5] = {1, 2, 3, 4, 5};
    CObjectSpecifier used(200, 2, 1, 3, 4, 1, 0x11, 17, special, "OSTAR1GUARD");
    used.SetNoObject();
    const CObjectSpecifier& none = CObjectSpecifier::NoObjectSpecifier();
    EXPECT_TRUE(used.IdentifiersEqual(none));
    EXPECT_EQ(none.GetEnemyAlly(), 255);
    EXPECT_EQ(none.GetInstance(), -1);
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(used.GetSpecialCase(i), 0) << i;
    EXPECT_TRUE(used.GetName().IsEmpty());
    EXPECT_TRUE(none.GetName().IsEmpty());
}

TEST(SpecifierMatchTest, ClassGroupsAlignmentAndNames)
{
    const std::vector<uint8_t> fighters = {1, 7, 10, 13, 14, 17, 19, 202};
    for (int nClass = 1; nClass < 256; nClass++) {
        CObjectSpecifier object(2, 0, 0, uint8_t(nClass), 0, 0, 0, 1);
        bool bExpected = std::find(fighters.begin(), fighters.end(), nClass) != fighters.end();
        EXPECT_EQ(object.Matches(CObjectSpecifier(0, 0, 0, 202, 0, 0, 0, -1), false, false, false), bExpected)
            << nClass;
    }
    CObjectSpecifier lawfulEvil(2, 0, 0, 0, 0, 0, 0x13, 1);
    EXPECT_TRUE(lawfulEvil.Matches(CObjectSpecifier(0, 0, 0, 0, 0, 0, 0x10, -1), false, false, false));
    EXPECT_TRUE(lawfulEvil.Matches(CObjectSpecifier(0, 0, 0, 0, 0, 0, 0x03, -1), false, false, false));
    EXPECT_FALSE(lawfulEvil.Matches(CObjectSpecifier(0, 0, 0, 0, 0, 0, 0x20, -1), false, false, false));
    EXPECT_FALSE(lawfulEvil.Matches(CObjectSpecifier(0, 0, 0, 0, 0, 0, 0x11, -1), false, false, false));

    CObjectSpecifier named(2, 0, 0, 0, 0, 0, 0, 1, nullptr, "Mirel Dune");
    CObjectSpecifier pattern(0, 0, 0, 0, 0, 0, 0, -1, nullptr, " mireldune ");
    EXPECT_TRUE(named.Matches(pattern, false, false, false));
    pattern.SetName("MIRELDUNES");
    EXPECT_FALSE(named.Matches(pattern, false, false, false));
    EXPECT_FALSE(CObjectSpecifier(2, 0, 0, 0, 0, 0, 0, 1).Matches(pattern, false, false, false));
}

// A registered creature of class 7 with the given creature flags and
// levels of its two parts (1 first, then 2).
int32_t AddCreature(uint32_t nFlags, uint8_t nLevel1, uint8_t nLevel2)
{
    cre_writer::Creature c;
    c.klass = 7;
    c.flags = nFlags;
    c.levels[0] = nLevel1;
    c.levels[1] = nLevel2;
    std::vector<uint8_t> record = cre_writer::Write(c);
    auto* pSprite = new CGameSprite(record.data(), uint32_t(record.size()));
    EXPECT_TRUE(pSprite->IsBuilt());
    return pSprite->GetId();
}

TEST(SpecifierMatchTest, MultiAndDualClasses)
{
    CObjectTable::Clean();
    CObjectSpecifier multi(2, 0, 0, 7, 0, 0, 0, AddCreature(0, 3, 3));
    EXPECT_TRUE(multi.MatchClass(1));
    EXPECT_TRUE(multi.MatchClass(2));
    EXPECT_FALSE(multi.MatchClass(7));

    CObjectSpecifier dual(2, 0, 0, 7, 0, 0, 0, AddCreature(0x08, 9, 4));
    uint8_t nFirst, nSecond;
    dual.SplitMultiClass(nFirst, nSecond);
    EXPECT_EQ(nFirst, 1);
    EXPECT_EQ(nSecond, 2);
    EXPECT_TRUE(dual.MatchClass(1));
    EXPECT_TRUE(dual.MatchClass(2));  // level 9 in class 1 above 4 in class 2
    CObjectSpecifier young(2, 0, 0, 7, 0, 0, 0, AddCreature(0x08, 4, 9));
    EXPECT_TRUE(young.MatchClass(1));
    EXPECT_FALSE(young.MatchClass(2));
    EXPECT_FALSE(young.MatchClass(7));

    CObjectSpecifier other(2, 0, 0, 7, 0, 0, 0, AddCreature(0x10, 4, 9));
    other.SplitMultiClass(nFirst, nSecond);
    EXPECT_EQ(nFirst, 2);
    EXPECT_EQ(nSecond, 1);

    CObjectSpecifier unknown(2, 0, 0, 7, 0, 0, 0, -1);  // no object: never split
    unknown.SplitMultiClass(nFirst, nSecond);
    EXPECT_EQ(nFirst, 7);
    EXPECT_TRUE(CObjectSpecifier(2, 0, 0, 19, 0, 0, 0, -1).MatchClass(19));
    EXPECT_FALSE(CObjectSpecifier(2, 0, 0, 21, 0, 0, 0, -1).MatchClass(21));
    CObjectTable::Clean();
}

}  // namespace
