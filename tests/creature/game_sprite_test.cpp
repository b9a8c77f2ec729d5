// A creature built from its record: the fields the game reads, and records
// that cannot be read.
#include <gtest/gtest.h>

#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "game/ObjectTable.h"

namespace {

TEST(CreWriterTest, FixedPartMatchesTheLayout)
{
    cre_writer::Creature c;
    c.nameStrRef = 0x01020304;
    c.state = 0x800;
    c.alignment = 0x23;
    c.scriptName = "ORVANTH";
    std::vector<uint8_t> record = cre_writer::Write(c);
    ASSERT_EQ(record.size(), 0x2D4u + 80);  // the fixed part and the slot table
    const uint8_t head[] = {'C', 'R', 'E', ' ', 'V', '1', '.', '0', 0x04, 0x03, 0x02, 0x01};
    EXPECT_EQ(std::vector<uint8_t>(record.begin(), record.begin() + 12), std::vector<uint8_t>(head, head + 12));
    EXPECT_EQ(record[0x021], 0x08);
    EXPECT_EQ(record[0x27B], 0x23);
    EXPECT_EQ(record[0x280], 'O');
    EXPECT_EQ(record[0x286], 'H');
    EXPECT_EQ(record[0x287], 0);
}

TEST(GameSpriteTest, RecordFieldsAndRegistration)
{
    CObjectTable::Clean();
    cre_writer::Creature c;
    c.nameStrRef = 77;
    c.state = 0x800;
    c.klass = 19;
    c.alignment = 0x13;
    c.portraitSmall = "PTHALS";
    c.scriptName = "ORVANTH";
    c.dialog = "DORVAN";
    std::vector<uint8_t> record = cre_writer::Write(c);
    auto* pSprite = new CGameSprite(record.data(), uint32_t(record.size()));
    ASSERT_TRUE(pSprite->IsBuilt());
    EXPECT_EQ(pSprite->GetId(), 0);
    EXPECT_EQ(pSprite->GetNameStrRef(), 77);
    EXPECT_FALSE(pSprite->IsAlive());
    EXPECT_EQ(pSprite->GetAIType().GetGeneral(), 3);  // dead creatures are of the dead kind
    EXPECT_EQ(pSprite->GetStoredAIType().GetClass(), 19);
    EXPECT_EQ(pSprite->GetAIType().GetAlignment(), 0x13);
    EXPECT_TRUE(pSprite->GetPortraitSmall() == "PTHALS");
    EXPECT_STREQ(pSprite->GetScriptName(), "ORVANTH");
    EXPECT_TRUE(pSprite->GetDialog() == "DORVAN");
    CGameObject* pFound;
    EXPECT_EQ(CObjectTable::GetObject(0, pFound), 0);
    EXPECT_EQ(pFound, pSprite);
    CObjectTable::Clean();
}

TEST(GameSpriteTest, ShortOrMissignedRecordBuildsNothing)
{
    CObjectTable::Clean();
    std::vector<uint8_t> record = cre_writer::Write({});
    CGameSprite shortOne(record.data(), 0x2D3);
    EXPECT_FALSE(shortOne.IsBuilt());
    record[4] = 'X';
    CGameSprite missigned(record.data(), uint32_t(record.size()));
    EXPECT_FALSE(missigned.IsBuilt());
    CGameSprite none(nullptr, 0);
    EXPECT_FALSE(none.IsBuilt());
    EXPECT_EQ(CObjectTable::GetNextSerial(), 0);
}

}  // namespace
