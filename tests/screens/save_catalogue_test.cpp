// The catalogue of save folders that the load and save screens read: which
// folders become entries, what each entry reads from its game file and
// pictures, damaged game files, the third campaign's chapter text, and the
// save screen's empty entry and save numbers.

#include <cstring>

#include "foundation/ByteOrder.h"
#include "game/rule_tables.h"
#include "save_folder_fixture.h"
#include "screens/save/ScreenSave.h"

namespace {

using gam_writer::Bytes;
using gam_writer::Variable;

constexpr uint32_t kChapterStrref = 1;  // "Vessaria II" in the generated talk table

class SaveCatalogueScan : public SaveFolderTest {
protected:
    void SetUp() override
    {
        SaveFolderTest::SetUp();
        using rule_tables::TwoDA;
        m_dir.WriteFile("install/override/CHPTXT3.2da",
                        TwoDA("0", {"0"}, {{"SWITCH", "DEFAULT"}, {"DEFAULT", std::to_string(kChapterStrref)}}));
    }

    CString Text(uint32_t nStrref)
    {
        CString strText;
        m_pApp->FetchString(strText, nStrref);
        return strText;
    }
};

TEST_F(SaveCatalogueScan, FolderNamesVersionsAndWhatEachEntryReads)
{
    Start();
    WriteSave("default", GameFile(100, 0));
    WriteSave("000000012-Tavern", GameFile(100, 300, {{"CHAPTER", 0, 2, 0}, {"CHAPTERS", 0, 8, 0}, {"CHAPTER", 0, 3, 0}}));
    WriteSave("Tavern", GameFile(7, 0, {}, "GAMEV2.1"));
    WriteSaveFile("save", "Tavern", "Ostrel.BMP", Bytes(60, 1));
    WriteSaveFile("save", "Tavern", "PORTRT2.BMP", Bytes(60, 2));
    WriteSave("-Tavern", GameFile(0, 0, {{"CHAPTER", 0, -5, 0}}));
    WriteSave("000000020-Elder", GameFile(100, 0, {}, "GAMEV1.1"));
    Rescan();

    CScreenLoad* pLoad = Load();
    ASSERT_EQ(pLoad->GetSlotCount(), 3);
    EXPECT_EQ(FolderOf(0), "-Tavern");
    EXPECT_EQ(FolderOf(1), "000000012-Tavern");
    EXPECT_EQ(FolderOf(2), "Tavern");
    for (int32_t n = 0; n < 3; n++)
        EXPECT_EQ(pLoad->GetSlot(n)->m_sDisplayName, CString("Tavern")) << n;

    const CSaveSlotRecord& numbered = *pLoad->GetSlot(1);
    EXPECT_EQ(numbered.m_nPlayTime, 15 * 100 - 300);
    EXPECT_EQ(numbered.m_nChapter, 3);  // the last "CHAPTER", names compared whole
    EXPECT_EQ(numbered.m_sChapterText, Text(kChapterStrref));
    EXPECT_FALSE(numbered.m_cPreview.IsLoaded());

    const CSaveSlotRecord& plain = *pLoad->GetSlot(2);
    EXPECT_EQ(plain.m_nPlayTime, 105);
    EXPECT_EQ(plain.m_nChapter, 0);
    EXPECT_EQ(plain.m_sChapterText, CString());  // no table for chapter 0
    EXPECT_TRUE(plain.m_cPreview.IsLoaded());
    for (int k = 0; k < CSaveSlotRecord::kPortraits; k++)
        EXPECT_EQ(plain.m_cPortraits[k].IsLoaded(), k == 2) << k;

    EXPECT_EQ(pLoad->GetSlot(0)->m_nChapter, 0);  // a negative chapter counts as none

    pLoad->DeleteSlotRecords();
    EXPECT_EQ(pLoad->GetSlotCount(), 0);
    EXPECT_EQ(pLoad->GetSlot(0), nullptr);
}

struct CDamageCase {
    const char* pszName;
    size_t nKeep;        // bytes kept of the game file (0: all)
    size_t nAt;          // where a 32-bit value is written (0: nowhere)
    uint32_t nValue;
    int32_t nPlayTime;   // what the entry shows
    int32_t nChapter;
};

void PrintTo(const CDamageCase& c, std::ostream* pOut) { *pOut << c.pszName; }

class SaveCatalogueScanDamaged : public SaveCatalogueScan, public ::testing::WithParamInterface<CDamageCase> {};

// A game file whose fields point outside it is still an entry; it keeps the
// record's defaults. 15 x game time wraps in 32 bits.
TEST_P(SaveCatalogueScanDamaged, StaysAnEntryWithinItsBytes)
{
    const CDamageCase& c = GetParam();
    Start();
    Bytes game = GameFile(100, 300, {{"CHAPTER", 0, 3, 0}});
    if (c.nAt != 0)
        gam_writer::Put32(game, c.nAt, c.nValue);
    if (c.nKeep != 0)
        game.resize(c.nKeep);
    if (std::string(c.pszName) == "unended variable name")
        std::memset(&game[ReadLE32(&game[0x38]) + 7], 'X', 32 - 7);
    WriteSave("000000030-Ruin", game);
    Rescan();
    ASSERT_EQ(Load()->GetSlotCount(), 1);
    const CSaveSlotRecord& record = *Load()->GetSlot(0);
    EXPECT_EQ(record.m_sDisplayName, CString("Ruin"));
    EXPECT_EQ(record.m_nPlayTime, c.nPlayTime);
    EXPECT_EQ(record.m_nChapter, c.nChapter);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SaveCatalogueScanDamaged,
    ::testing::Values(CDamageCase{"shorter than the header", 0x30, 0, 0, 0, 0},
                      CDamageCase{"signature only", 8, 0, 0, 0, 0},
                      CDamageCase{"party past the end", 0, 0x20, 0xFFFFFF00u, 0, 0},
                      CDamageCase{"variables past the end", 0, 0x38, 0x7FFFFFF0u, 0, 0},
                      CDamageCase{"variable count overflowing 32 bits", 0, 0x3C, 0xFFFFFFFFu, 0, 0},
                      CDamageCase{"unended variable name", 0, 0, 0, 1200, 0},
                      CDamageCase{"game time past 32 bits", 0, 8, 0x20000000u,
                                  int32_t(uint32_t(15u * 0x20000000u - 300u)), 3}));

TEST_F(SaveCatalogueScan, ThirdCampaignShowsItsChapterLine)
{
    Start();
    GameObject()->SetThirdCampaign(1);
    WriteSave("000000040-Marsh", GameFile(100, 0, {{"DUSK_MERES", 0, 4, 0}, {"CHAPTER", 0, 3, 0}}), "dmsave");
    Rescan();
    ASSERT_EQ(Load()->GetSlotCount(), 1);
    EXPECT_EQ(Load()->GetSlot(0)->m_nChapter, 4);
    EXPECT_EQ(Load()->GetSlot(0)->m_sChapterText, Text(74259) + " 4 -");
}

TEST_F(SaveCatalogueScan, NineSavesShowTheLastFour)
{
    Start();
    WriteSaves(9);
    Rescan();
    EXPECT_EQ(Load()->GetSlotCount(), 9);
    EXPECT_EQ(Load()->GetFirstSlot(), 5);
    EXPECT_TRUE(Load()->IsSlotRowUsed(3));
    Load()->RescanSaveSlots(0);  // a rescan keeps the window on the last four
    EXPECT_EQ(Load()->GetFirstSlot(), 5);
}

TEST_F(SaveCatalogueScan, SaveScreenEmptyEntryAndNextNumbers)
{
    Start();
    CScreenSave* pSave = m_pApp->GetSaveScreen();
    // Fixed saves do not count; no numbered save gives 7.
    WriteSave("000000001-Quick-Save", GameFile(1, 0));
    WriteSave("Tavern", GameFile(1, 0));
    WriteSave("Inn", GameFile(1, 0));
    pSave->ScanSaveFolders();
    ASSERT_EQ(pSave->GetSlotCount(), 4);
    EXPECT_EQ(pSave->GetSlot(3)->m_sFolderName, CString());
    EXPECT_TRUE(pSave->IsSlotRowUsed(3));
    EXPECT_TRUE(pSave->IsSlotRowOccupied(2));
    EXPECT_FALSE(pSave->IsSlotRowOccupied(3));
    EXPECT_EQ(pSave->GetNewSaveFolderName("Hall"), CString("000000007-Hall"));

    // A save of the other campaign is not listed but its number counts.
    WriteSave("000000040-Far", GameFile(1, 0));
    WriteSaveFile("save", "000000040-Far", "QLXTEMP.BMP", Bytes(4, 0));
    pSave->ScanSaveFolders();
    EXPECT_EQ(pSave->GetSlotCount(), 4);
    EXPECT_EQ(pSave->GetNewSaveFolderName("Hall"), CString("000000041-Hall"));
    WriteSave("000000052-Keep", GameFile(1, 0));
    pSave->ScanSaveFolders();
    EXPECT_EQ(pSave->GetSlotCount(), 5);
    EXPECT_EQ(pSave->GetNewSaveFolderName("Hall"), CString("000000053-Hall"));
    pSave->DeleteSlotRecords();
}

}  // namespace
