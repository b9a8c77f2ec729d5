// The item resource writer's bytes, and an item's counts as its resource
// shapes them.
#include <gtest/gtest.h>

#include "creature/itm_writer.h"
#include "creature/spl_writer.h"

namespace {

TEST(ItmWriterTest, HeaderAndAbilityMatchTheLayout)
{
    itm_writer::Item item;
    item.genericName = 0x11223344;
    item.replacement = "STUBA";
    item.flags = 0x16;
    item.category = 0x0C;
    item.usability = 0x80400000;
    item.minStrength = 18;
    item.kitUsability = 0xA1B2C3D4;
    item.stackSize = 40;
    item.icon = "IARW";
    item.lore = 25;
    itm_writer::Ability ability;
    ability.type = 4, ability.identify = 2, ability.launcher = 1, ability.maxCharges = 0x0102;
    item.abilities.push_back(ability);
    itm_writer::Bytes bytes = itm_writer::Write(item);
    ASSERT_EQ(bytes.size(), 0x72u + 56u);

    // The dump, written out by hand from the layout table.
    const uint8_t head[0x72] = {
        'I', 'T', 'M', ' ', 'V', '1', ' ', ' ', 0x44, 0x33, 0x22, 0x11, 0xFF, 0xFF, 0xFF, 0xFF,  // 0x00
        'S', 'T', 'U', 'B', 'A', 0, 0, 0, 0x16, 0, 0, 0, 0x0C, 0, 0x00, 0x00,                     // 0x10
        0x40, 0x80, 0, 0, 0, 0, 18, 0, 0, 0xA1, 0, 0xB2, 0, 0xC3, 0, 0xD4,                       // 0x20
        0, 0, 0, 0, 0, 0, 0, 0, 40, 0, 'I', 'A', 'R', 'W', 0, 0,                                   // 0x30
        0, 0, 25, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                                           // 0x40
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0,                   // 0x50
        0, 0, 0, 0, 0x72, 0, 0, 0, 1, 0, 0xAA, 0, 0, 0, 0, 0,                                      // 0x60
        0, 0,                                                                                      // 0x70
    };
    EXPECT_EQ(itm_writer::Bytes(bytes.begin(), bytes.begin() + 0x72), itm_writer::Bytes(head, head + 0x72));
    const uint8_t* a = bytes.data() + 0x72;
    EXPECT_EQ(a[0x00], 4);
    EXPECT_EQ(a[0x01], 2);
    EXPECT_EQ(a[0x10], 1);
    EXPECT_EQ(a[0x22], 0x02);
    EXPECT_EQ(a[0x23], 0x01);
}

TEST(SplWriterTest, HeaderAndAbilityMatchTheLayout)
{
    spl_writer::Spell spell;
    spell.genericName = 0x11223344;
    spell.flags = 0x4400;
    spell.type = 2;
    spell.level = 3;
    spl_writer::Ability ability;
    ability.target = 1, ability.range = 30, ability.minLevel = 5, ability.speed = 3, ability.projectile = 0x0102;
    spell.abilities.push_back(ability);
    spl_writer::Bytes bytes = spl_writer::Write(spell);
    ASSERT_EQ(bytes.size(), 0x72u + 40u);

    // The dump, written out by hand from the layout table.
    const uint8_t head[0x72] = {
        'S', 'P', 'L', ' ', 'V', '1', ' ', ' ', 0x44, 0x33, 0x22, 0x11, 0, 0, 0, 0,  // 0x00
        0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x44, 0, 0, 2, 0, 0, 0,                         // 0x10
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                               // 0x20
        0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                               // 0x30
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                               // 0x40
        0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                   // 0x50
        0, 0, 0, 0, 0x72, 0, 0, 0, 1, 0, 0x9A, 0, 0, 0, 0, 0,                         // 0x60
        0, 0,                                                                          // 0x70
    };
    EXPECT_EQ(spl_writer::Bytes(bytes.begin(), bytes.begin() + 0x72), spl_writer::Bytes(head, head + 0x72));
    const uint8_t abilityBytes[40] = {
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 30, 0,  // 0x00: target 1, range 30
        5, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   // 0x10: level 5, speed 3, no effects
        0, 0, 0, 0, 0, 0, 0x02, 0x01,                     // 0x20: projectile 0x0102
    };
    EXPECT_EQ(spl_writer::Bytes(bytes.begin() + 0x72, bytes.end()), spl_writer::Bytes(abilityBytes, abilityBytes + 40));
}

}  // namespace
