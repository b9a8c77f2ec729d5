// Storing an area: the same bytes back from an unchanged area, and a changed
// area through its resource and the saved-game container.
#include <cstring>
#include <string>

#include "area/AreaFile.h"
#include "area/AreaObjects.h"
#include "area/Visibility.h"
#include "area_fixture.h"
#include "creature/AreaActor.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "game/sdl_log_lines.h"
#include "projectile/ProjectileArea.h"
#include "resource/Res.h"
#include "resource/SaveGame.h"
#include "screens/world/ScreenWorld.h"
#include "script/Script.h"

namespace {

using area_writer::Bytes;
using namespace area_fixture;

TEST_F(AreaTest, AreaSaveReadThenWriteIsByteIdentical)
{
    const Bytes bytes = area_writer::Write(MakeArea());
    std::unique_ptr<CGameArea> pArea = LoadBytes(bytes);
    ASSERT_NE(pArea, nullptr);
    EXPECT_EQ(WithoutCreatureIds(pArea->Marshal()), AsCreaturesWrite(bytes));
    ASSERT_TRUE(pArea->SaveToResource());
    EXPECT_EQ(WithoutCreatureIds(ResourceBytes("OSTAR1")), AsCreaturesWrite(bytes));
}

TEST_F(AreaTest, AreaSaveChangedAreaSurvivesTheSavedGame)
{
    std::unique_ptr<CGameArea> pArea = LoadBytes(area_writer::Write(MakeArea()));
    ASSERT_NE(pArea, nullptr);
    pArea->GetDoors()[0]->SetFlags(0x80);  // closed
    pArea->GetContainers()[0]->SetTrapped(0);
    pArea->GetContainers()[0]->AddItem(new CItem());
    pArea->GetAmbients()[0]->SetActive(0);
    pArea->GetTiledObjects()[0]->ToggleState();
    pArea->GetActors()[0]->SetPosition(CPoint(-150, 9999));  // wandered off: kept within 100 pixels
    // The record goes back as the creature stands now, not as it was read.
    pArea->GetActors()[0]->SetGold(321);
    pArea->GetActors()[0]->SetExpiryTime(int32_t(kTimeStored + 9000));
    pArea->GetActors()[0]->SetFacing(10);  // even: a creature built stands on an even facing
    CGameVariable seen = *pArea->GetVariables().Find("OSTAR1_SEEN");
    seen.m_nValue = 70;
    pArea->GetVariables().Add(seen);
    m_pGame->GetWorldTimer().SetGameTime(kTimeStored + 4500);
    ASSERT_TRUE(pArea->SaveToResource());
    const Bytes saved = ResourceBytes("OSTAR1");
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(pArea->GetActors()[0]->GetPosition(), CPoint(-100, 580));

    ASSERT_TRUE(SaveGameWrite(0, "ostar.sav"));
    CResRef resRef;
    resRef = "OSTAR1";
    Bytes other = area_writer::Write(area_writer::Area());
    GetResObject(resRef, 1010, false)->SetData(other.data(), uint32_t(other.size()), 0, true);
    ASSERT_TRUE(SaveGameRead("ostar.sav"));
    ASSERT_EQ(ResourceBytes("OSTAR1"), saved);

    pArea.reset();
    auto pLoaded = std::make_unique<CGameArea>(1);
    pLoaded->SetResRef(resRef);
    ASSERT_TRUE(pLoaded->Load());
    EXPECT_EQ(pLoaded->m_nTimeStored, kTimeStored + 4500);
    EXPECT_FALSE(pLoaded->GetDoors()[0]->IsOpen());
    EXPECT_EQ(pLoaded->GetContainers()[0]->GetTrapped(), 0);
    EXPECT_EQ(pLoaded->GetContainers()[0]->GetItemCount(), 3);
    EXPECT_FALSE(pLoaded->GetAmbients()[0]->IsActive());
    EXPECT_EQ(pLoaded->GetTiledObjects()[0]->m_dwFlags, 0u);
    EXPECT_EQ(pLoaded->GetActors()[0]->GetPosition(), CPoint(-100, 580));
    EXPECT_EQ(pLoaded->GetActors()[0]->GetGold(), 321u);
    EXPECT_EQ(pLoaded->GetActors()[0]->GetExpiryTime(), int32_t(kTimeStored + 9000));  // kept in seconds
    EXPECT_EQ(pLoaded->GetActors()[0]->GetFacing(), 10);
    EXPECT_EQ(pLoaded->GetVariables().Find("OSTAR1_SEEN")->m_nValue, 70);
    EXPECT_EQ(WithoutCreatureIds(pLoaded->Marshal()), WithoutCreatureIds(saved));
}

// An actor entry's dialog and six scripts (one with a leading blank) reach
// the creature, and through its record survive a save and a second load;
// the entry fields a creature only reads (flags, animation word) are
// written as zero.
TEST_F(AreaTest, AreaSaveActorEntryFieldsSurvive)
{
    area_writer::Area a = MakeArea();
    area_writer::Rec actor(0);
    actor.b = a.records[area_writer::kActors][0];
    actor.U32(0x28, 0x8 | 0x1).U32(0x30, 0xA1B2).Ref(0x48, "FERDLG").Ref(0x50, "FEROVR").Ref(0x58, " FERGEN");
    actor.Ref(0x60, "FERCLS").Ref(0x68, "FERRACE").Ref(0x70, "FERDEF");
    a.records[area_writer::kActors][0] = actor.b;
    memcpy(a.creatures[0].data() + 0x2CC, "FERDLG\0\0", 8);  // the record holds the creature's dialog
    const Bytes bytes = area_writer::Write(a);
    std::unique_ptr<CGameArea> pArea = LoadBytes(bytes);
    ASSERT_NE(pArea, nullptr);
    const CGameSprite& ferrow = *pArea->GetActors()[0];
    EXPECT_TRUE(ferrow.GetDialog() == "FERDLG");
    const struct {
        int nSlot;
        const char* pszScript;
    } slots[] = {{0, "FEROVR"}, {5, "FERGEN"}, {3, "FERCLS"}, {4, "FERRACE"}, {6, "FERDEF"}, {2, "FERSPEC"}};
    for (const auto& slot : slots) {
        EXPECT_TRUE(ferrow.GetScriptResRef(slot.nSlot) == slot.pszScript) << slot.pszScript;
        ASSERT_NE(ferrow.GetScript(slot.nSlot), nullptr) << slot.pszScript;
    }
    std::unique_ptr<CGameArea> pAgain = LoadBytes(pArea->Marshal());
    ASSERT_NE(pAgain, nullptr);
    // The record carries the names; the specific one comes with the entry.
    const CCreatureFileHeader& again = pAgain->GetActors()[0]->GetBaseStats();
    EXPECT_EQ(memcmp(again.m_scriptOverride, "FEROVR\0\0", 8), 0);
    EXPECT_EQ(memcmp(again.m_scriptGeneral, "FERGEN\0\0", 8), 0);
    EXPECT_EQ(memcmp(again.m_scriptClass, "FERCLS\0\0", 8), 0);
    EXPECT_EQ(memcmp(again.m_scriptRace, "FERRACE\0", 8), 0);
    EXPECT_EQ(memcmp(again.m_scriptDefault, "FERDEF\0\0", 8), 0);
    EXPECT_TRUE(pAgain->GetActors()[0]->GetScriptResRef(2) == "FERSPEC");
    EXPECT_EQ(WithoutCreatureIds(pAgain->Marshal()), WithoutCreatureIds(pArea->Marshal()));

    // A dialog changed in play is what the next load finds; the flags and
    // the animation word are not written.
    CGameSprite& changed = *pArea->GetActors()[0];
    CResRef dialog;
    dialog = "FERLATE";
    changed.SetDialog(dialog);
    std::unique_ptr<CGameArea> pChanged = LoadBytes(pArea->Marshal());
    ASSERT_NE(pChanged, nullptr);
    EXPECT_TRUE(pChanged->GetActors()[0]->GetDialog() == "FERLATE");
    const Bytes changedBytes = pChanged->Marshal();
    const long nEntry = long(ReadLE32(bytes.data() + AreaFile::kOffSections));
    EXPECT_EQ(Bytes(changedBytes.begin() + nEntry + 0x28, changedBytes.begin() + nEntry + 0x2C), Bytes(4, 0));
    EXPECT_EQ(Bytes(changedBytes.begin() + nEntry + 0x30, changedBytes.begin() + nEntry + 0x34), Bytes(4, 0));
}

// Creature records larger than the file's block makes room for at first:
// the block grows under them, and each entry still points at its own
// record, whole, which loads and stores again to the same bytes.
TEST_F(AreaTest, AreaSaveLargeCreatureRecordsKeepTheirPlaces)
{
    cre_writer::Creature c;
    c.scriptName = "Ferrow";
    c.effectVersion = 1;
    c.dialog = "FERTALK";
    c.infos.push_back({});  // wizard level 1
    for (int i = 0; i < 250; i++)
        c.known.push_back({"OSPL" + std::to_string(i), 0, 1});
    area_writer::Area a = MakeArea();
    constexpr size_t kActors = 3;
    a.creatures.assign(kActors, cre_writer::Write(c));
    a.records[area_writer::kActors].assign(kActors, a.records[area_writer::kActors][0]);
    std::unique_ptr<CGameArea> pArea = LoadBytes(area_writer::Write(a));
    ASSERT_NE(pArea, nullptr);
    ASSERT_TRUE(pArea->SaveToResource());
    const Bytes saved = ResourceBytes("OSTAR1");
    const uint32_t nEntries = ReadLE32(saved.data() + AreaFile::kOffSections);
    ASSERT_EQ(ReadLE32(saved.data() + AreaFile::kOffSections + 4), kActors);
    for (size_t i = 0; i < kActors; i++) {
        const uint8_t* pEntry = saved.data() + nEntries + 272 * i;
        const uint32_t nAt = ReadLE32(pEntry + 0x88), nSize = ReadLE32(pEntry + 0x8C);
        EXPECT_GT(nSize, 3000u) << i;  // past the room made up front
        ASSERT_LE(uint64_t(nAt) + nSize, saved.size()) << i;
        EXPECT_EQ(memcmp(saved.data() + nAt, "CRE V1.0", 8), 0) << i;
    }
    std::unique_ptr<CGameArea> pAgain = LoadBytes(saved);
    ASSERT_NE(pAgain, nullptr);
    EXPECT_EQ(WithoutCreatureIds(pAgain->Marshal()), WithoutCreatureIds(saved));
}

// A stored projectile number is the index + 1; 0 leaves the index 0, which
// is written back as number 1.
TEST_F(AreaTest, AreaSaveProjectileNumberKept)
{
    for (uint16_t nNumber : {0, 1, 3}) {
        area_writer::Area a = MakeArea();
        area_writer::Rec projectile(0);
        projectile.b = a.projectiles[0];
        projectile.U16(0x0E, nNumber);
        a.projectiles[0] = projectile.b;
        const Bytes bytes = area_writer::Write(a);
        std::unique_ptr<CGameArea> pArea = LoadBytes(bytes);
        ASSERT_NE(pArea, nullptr);
        ASSERT_EQ(pArea->GetTraps().size(), 1u);
        EXPECT_EQ(pArea->GetTraps()[0]->GetProjectileType(), nNumber != 0 ? nNumber - 1 : 0);
        projectile.U16(0x0E, nNumber != 0 ? nNumber : 1);
        a.projectiles[0] = projectile.b;
        EXPECT_EQ(WithoutCreatureIds(pArea->Marshal()), AsCreaturesWrite(area_writer::Write(a))) << nNumber;
    }
}

}  // namespace

namespace {

// The explored bits cannot be allocated while one lives: no area file can
// be written.
struct CFailingAreaWrites {
    CFailingAreaWrites() { CAreaVisibility::s_pfnAllocate = [](size_t) -> void* { return nullptr; }; }
    ~CFailingAreaWrites() { CAreaVisibility::s_pfnAllocate = malloc; }
};

int32_t SeenValue(CGameArea& area)
{
    const CGameVariable* pSeen = area.GetVariables().Find("OSTAR1_SEEN");
    return pSeen != nullptr ? pSeen->m_nValue : -1;
}

}  // namespace

TEST_F(AreaTest, UnloadSaveFailureKeepsTheAreaWithItsChangesUntilAStoreSucceeds)
{
    CGameArea* pArea = LoadBytes(area_writer::Write(MakeArea())).release();
    ASSERT_NE(pArea, nullptr);
    m_pGame->SetArea(1, pArea);
    CGameVariable seen = *pArea->GetVariables().Find("OSTAR1_SEEN");
    seen.m_nValue = 70;
    pArea->GetVariables().Add(seen);
    m_pGame->GetWorldTimer().SetGameTime(kTimeStored + 4500);
    CScreenWorld* pWorld = m_pApp->GetWorldScreen();
    {
        CFailingAreaWrites failing;
        CLogLines log;
        EXPECT_FALSE(pWorld->UnloadArea(pArea));
        EXPECT_TRUE(log.Has("Area OSTAR1: its changes could not be stored")) << log.Text();
        ASSERT_EQ(m_pGame->GetArea(1), pArea);
        EXPECT_EQ(SeenValue(*pArea), 70);
        // A tick later it waits; 45 ticks later it is tried again and
        // fails again, without a second line of its own.
        const size_t nLogged = log.Text().size();
        m_pGame->GetWorldTimer().SetGameTime(kTimeStored + 4501);
        EXPECT_FALSE(pWorld->UnloadArea(pArea));
        EXPECT_EQ(log.Text().size(), nLogged);
        m_pGame->GetWorldTimer().SetGameTime(kTimeStored + 4545);
        EXPECT_FALSE(pWorld->UnloadArea(pArea));
        ASSERT_EQ(m_pGame->GetArea(1), pArea);
        EXPECT_GT(log.Text().size(), nLogged) << "the store was tried";
        EXPECT_EQ(log.Text().find("could not be stored"), log.Text().rfind("could not be stored"));
    }
    m_pGame->GetWorldTimer().SetGameTime(kTimeStored + 4600);
    EXPECT_TRUE(pWorld->UnloadArea(pArea));
    EXPECT_EQ(m_pGame->GetArea(1), nullptr);
    std::unique_ptr<CGameArea> pBack = LoadBytes(ResourceBytes("OSTAR1"));
    ASSERT_NE(pBack, nullptr);
    EXPECT_EQ(SeenValue(*pBack), 70);
}
