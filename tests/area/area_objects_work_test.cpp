// Area objects at work: doors and tiled objects switching their search-map
// cells, containers whose items go through the object messages, a trap
// that fires on opening, spawn points and rest interruptions bringing
// creatures, ambient sounds taking turns, the area's ambients and songs,
// and floating texts that leave after their time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "area/AreaObjects.h"
#include "area/FloatingText.h"
#include "area/SearchMap.h"
#include "area/search_bitmap.h"
#include "area_fixture.h"
#include "creature/Item.h"
#include "foundation/ByteOrder.h"
#include "game/TimerWorld.h"
#include "game/ObjectTable.h"
#include "messages/GameMessages.h"
#include "messages/ObjectMessageHandler.h"
#include "resource/ResourceIndex.h"
#include "screens/world/ScreenWorld.h"
#include "sound/Sound.h"
#include "../game/sdl_log_lines.h"

namespace {

using area_writer::Rec;

const CPoint kDoorOpenCells[] = {{10, 10}, {11, 10}};
const CPoint kDoorClosedCells[] = {{12, 10}, {12, 11}};
const CPoint kTiledOpenCell{20, 20};
const CPoint kTiledClosedCell{21, 20};
constexpr uint16_t kChestArmed = 1;
constexpr int32_t kSecondsApart = 2;
constexpr uint32_t kEveryHour = 0x00FFFFFF;

// Area "OSTAR7": a closed door with its travel region, a tiled object, a
// container, an ambient of two sounds, a spawn point of three names (one
// with no creature) and two rest creatures, on 40 x 40 open cells.
area_writer::Area WorkArea()
{
    area_writer::Area a;
    a.header.U16(0x10, 640).U16(0x12, 480);
    a.header.U16(0x24, 150).U16(0x26, 150);                         // rest chances
    a.header.Ref(0x3C, "OSDAY").Ref(0x44, "OSNIGHT").U16(0x4C, 80).U16(0x4E, 40);
    for (int i = 0; i < CGameArea::kSongSlots; i++)
        a.header.U32(0x50 + 4 * size_t(i), uint32_t(i + 20));
    a.header.Ref(0x140, "OSGOB1").Ref(0x148, "OSGOB2").U16(0x190, 2).U32(0x194, 60);
    for (const CPoint& c : kDoorOpenCells)
        a.records[area_writer::kCells].push_back(Rec(4).Pt(0, uint16_t(c.x), uint16_t(c.y)).b);
    for (const CPoint& c : kDoorClosedCells)
        a.records[area_writer::kCells].push_back(Rec(4).Pt(0, uint16_t(c.x), uint16_t(c.y)).b);
    a.records[area_writer::kCells].push_back(Rec(4).Pt(0, uint16_t(kTiledOpenCell.x), uint16_t(kTiledOpenCell.y)).b);
    a.records[area_writer::kCells].push_back(
        Rec(4).Pt(0, uint16_t(kTiledClosedCell.x), uint16_t(kTiledClosedCell.y)).b);
    a.records[area_writer::kPoints].push_back(Rec(4).Pt(0, 200, 130).b);
    a.records[area_writer::kDoors].push_back(Rec(256)
                                                 .Name(0, "OSDOOR")
                                                 .Range(0x34, 0, 1)
                                                 .Range(0x3C, 0, 2)
                                                 .Range(0x44, 2, 2)
                                                 .Ref(0x5C, "OSOPEN")
                                                 .Ref(0x64, "OSSHUT")
                                                 .Text(0x8C, "OSGATE", 32)
                                                 .b);
    a.records[area_writer::kRegions].push_back(Rec(192).Name(0, "OSGATE").U16(0x20, 2).b);
    a.records[area_writer::kTiledObjects].push_back(
        Rec(64).Name(0, "OSTILE").Range(0x2C, 4, 1).Range(0x34, 5, 1).b);
    a.records[area_writer::kContainers].push_back(
        Rec(192).Name(0, "OSCHEST").Pt(0x20, 400, 300).U16(0x24, 1).U16(0x64, kChestArmed).b);
    a.records[area_writer::kAmbients].push_back(Rec(160)
                                                    .Name(0, "OSWIND")
                                                    .Pt(0x20, 100, 100)
                                                    .U16(0x24, 200)
                                                    .U16(0x28, 60)
                                                    .U16(0x2A, 2)
                                                    .Ref(0x2C, "OSWIND1")
                                                    .Ref(0x34, "OSWIND2")
                                                    .U32(0x7C, kSecondsApart)
                                                    .U32(0x84, kEveryHour)
                                                    .b);
    a.records[area_writer::kSpawnPoints].push_back(Rec(192)
                                                       .Name(0, "OSSPAWN")
                                                       .Pt(0x20, 300, 200)
                                                       .Ref(0x24, "OSGOB1")
                                                       .Ref(0x2C, "OSMISS")
                                                       .Ref(0x34, "OSGOB2")
                                                       .U16(0x74, 3)
                                                       .U32(0x7C, 60)
                                                       .U16(0x80, 25)
                                                       .U16(0x82, 35)
                                                       .b);
    return a;
}

// An outline of two ticks: the answered flags carry the bit until the
// second update, the stored word and the record (its flags at nFlagsAt)
// never.
template <class T>
void ExpectHighlightBit(T& object, uint32_t nBit, size_t nFlagsAt)
{
    const uint32_t nStored = object.GetStoredFlags();
    ASSERT_EQ(nStored & nBit, 0u);
    object.SetHighlightTime(2);
    EXPECT_EQ(object.GetFlags(), nStored | nBit);
    EXPECT_EQ(object.GetStoredFlags(), nStored);
    uint8_t record[T::kRecordSize] = {};
    object.Marshal(record);
    EXPECT_EQ(ReadLE32(record + nFlagsAt), nStored);
    object.AIUpdate();
    EXPECT_EQ(object.GetFlags(), nStored | nBit);
    object.AIUpdate();
    EXPECT_EQ(object.GetFlags(), nStored);
}

std::vector<bool> ClosedMarks() { return {false, false, true, true, false, true}; }

}  // namespace

class AreaWorkTest : public AreaTest {
protected:
    void SetUp() override
    {
        AreaTest::SetUp();
        for (const char* pszName : {"OSGOB1", "OSGOB2"}) {
            WriteCreature(pszName, cre_writer::Creature{});
            RescanOverrides(pszName, "cre");
        }
        // The search map is read as the area loads.
        search_bitmap::InstallBitmap("OSTAR7SR", search_bitmap::Grid(40, 40, 1));
        m_pArea = LoadBytes(area_writer::Write(WorkArea()), "OSTAR7");
        ASSERT_NE(m_pArea, nullptr);
    }

    void TearDown() override
    {
        m_pArea.reset();
        AreaTest::TearDown();
    }

    bool DoorMarked(const CPoint& cell) const
    {
        return (m_pArea->GetSearchMap().GetCellFlags(cell) & CAreaSearchMap::kDoorMark) != 0;
    }

    // The door marks of the door's and the tiled object's cells, in order.
    std::vector<bool> Marks() const
    {
        std::vector<bool> marks;
        for (const CPoint& c : kDoorOpenCells)
            marks.push_back(DoorMarked(c));
        for (const CPoint& c : kDoorClosedCells)
            marks.push_back(DoorMarked(c));
        marks.push_back(DoorMarked(kTiledOpenCell));
        marks.push_back(DoorMarked(kTiledClosedCell));
        return marks;
    }

    CGameDoor& Door() { return *m_pArea->GetDoors()[0]; }
    CGameContainer& Chest() { return *m_pArea->GetContainers()[0]; }
    CGameAmbient& Wind() { return *m_pArea->GetAmbients()[0]; }

    // The creatures the area holds that came from spawning.
    std::vector<CGameSprite*> Spawned() const
    {
        std::vector<CGameSprite*> found;
        for (const auto& pSprite : m_pArea->GetActors())
            if (pSprite->GetSpawned() != 0)
                found.push_back(pSprite.get());
        return found;
    }

    std::unique_ptr<CGameArea> m_pArea;
};

TEST_F(AreaWorkTest, DoorOpenStateSwapsCellsAndRestoresThem)
{
    // Load marks the closed door's cells and the tiled object's state 0.
    EXPECT_EQ(Marks(), ClosedMarks());
    CGameTrigger& gate = *m_pArea->GetRegions()[0];
    Door().SetOpenState(CObjectSpecifier(), true);
    ASSERT_TRUE(Door().IsOpen());
    const std::vector<bool> open = {true, true, false, false, false, true};
    EXPECT_EQ(Marks(), open);
    EXPECT_EQ(Door().GetSound().GetResRef(), "OSOPEN");
    EXPECT_EQ(gate.GetFlags() & CGameTrigger::kFlagDoorClosed, 0u);

    Door().SetOpenState(CObjectSpecifier(), true);
    EXPECT_FALSE(Door().IsOpen());
    EXPECT_EQ(Marks(), ClosedMarks());
    EXPECT_EQ(Door().GetSound().GetResRef(), "OSSHUT");
    EXPECT_NE(gate.GetFlags() & CGameTrigger::kFlagDoorClosed, 0u);

    Door().SetOpenState(CObjectSpecifier(), true);
    EXPECT_EQ(Marks(), open);
}

TEST_F(AreaWorkTest, DoorOpenStateClosingOverAnOccupiedCellIsRefused)
{
    Door().SetOpenState(CObjectSpecifier(), true);
    ASSERT_TRUE(Door().IsOpen());
    Door().GetSound().SetResRef(CResRef());
    m_pArea->GetSearchMap().AddObject(kDoorClosedCells[1], 0, 1, 0);
    Door().SetOpenState(CObjectSpecifier(), true);
    EXPECT_TRUE(Door().IsOpen());
    EXPECT_TRUE(Door().GetSound().GetResRef().IsEmpty());  // silent
    EXPECT_FALSE(DoorMarked(kDoorClosedCells[0]));
    EXPECT_TRUE(DoorMarked(kDoorOpenCells[0]));
}

// A door opened or closed by a message (a peer's state, or the flags word
// set by a script elsewhere) moves its search-map cells as if opened here.
TEST_F(AreaWorkTest, DoorOpenBitFromAMessageSwapsCellsToo)
{
    const std::vector<bool> open = {true, true, false, false, false, true};
    const int32_t nDoor = Door().GetId();
    // The closed door's whole state, as a peer would send it later.
    auto* pShut = new CMessageSetDoorState(Door(), nDoor, nDoor);
    Handler().AddMessage(new CMessageSetObjectFlags(Door().GetStoredFlags() | CGameDoor::kFlagOpen, nDoor, nDoor),
                         false);
    Handler().Update();
    ASSERT_TRUE(Door().IsOpen());
    EXPECT_EQ(Marks(), open);

    Handler().AddMessage(pShut, false);
    Handler().Update();
    EXPECT_FALSE(Door().IsOpen());
    EXPECT_EQ(Marks(), ClosedMarks());
}

TEST_F(AreaWorkTest, TiledObjectToggleTwiceGivesItsCellsBack)
{
    CGameTiledObject& tiled = *m_pArea->GetTiledObjects()[0];
    tiled.ToggleState();
    EXPECT_TRUE(DoorMarked(kTiledOpenCell));
    EXPECT_FALSE(DoorMarked(kTiledClosedCell));
    tiled.ToggleState();
    EXPECT_EQ(tiled.GetState(), 0u);
    EXPECT_EQ(Marks(), ClosedMarks());
}

TEST_F(AreaWorkTest, ContainerItemsSentThroughOneMessageAreAppendedWhenItRuns)
{
    Handler().Update();
    auto* pItem = new CItem(CResRef() = "OSITEM1", 3, 0, 0, 0, 0);
    const int nQueuedForDeletion = m_pGame->GetQueuedDeletionCount();
    Chest().AddItem(pItem, 1, CGameContainer::kAppendSlot, true);
    auto sent = Queued<CMessageSetContainerItem>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->GetSlot(), CGameContainer::kAppendSlot);
    EXPECT_EQ(sent[0]->GetTarget(), Chest().GetId());
    EXPECT_EQ(Chest().GetItemCount(), 0);
    EXPECT_EQ(m_pGame->GetQueuedDeletionCount(), nQueuedForDeletion + 1);

    Handler().Update();
    ASSERT_EQ(Chest().GetItemCount(), 1);
    EXPECT_NE(Chest().PeekItem(0), pItem);
    EXPECT_EQ(Chest().PeekItem(0)->GetResRef(), "OSITEM1");

    // Without sending, the item is appended at once.
    Chest().AddItem(new CItem(CResRef() = "OSITEM2", 0, 0, 0, 0, 0), 1, CGameContainer::kAppendSlot, false);
    EXPECT_EQ(Chest().GetItemCount(), 2);
}

TEST_F(AreaWorkTest, ContainerItemsAppendSlotWithNoItemCompacts)
{
    Chest().AddItem(new CItem(CResRef() = "OSITEM1", 0, 0, 0, 0, 0));
    Chest().AddItem(new CItem(CResRef() = "OSITEM2", 0, 0, 0, 0, 0));
    CItem* pTaken = Chest().PeekItem(0);
    Chest().SetItem(0, nullptr);  // the hand took it
    delete pTaken;
    ASSERT_EQ(Chest().GetItemCount(), 2);
    Handler().Update();
    Handler().AddMessage(new CMessageSetContainerItem(CMessageItemRecord(), CGameContainer::kAppendSlot, 0,
                                                      Chest().GetId(), Chest().GetId()),
                         false);
    Handler().Update();
    ASSERT_EQ(Chest().GetItemCount(), 1);
    EXPECT_EQ(Chest().PeekItem(0)->GetResRef(), "OSITEM2");
}

TEST_F(AreaWorkTest, ContainerOpenerFiresTheTrapAndDisarmsUnlessItRearms)
{
    for (uint32_t dwFlags : {0u, CGameContainer::kFlagRearms}) {
        SCOPED_TRACE(dwFlags);
        Handler().Update();
        Chest().SetFlags(dwFlags);
        Chest().m_nArmed = kChestArmed;
        CObjectSpecifier opener;
        opener.SetName("OSOPENER");
        Chest().NoteOpener(opener);
        auto triggers = Queued<CMessageAddTrigger>();
        ASSERT_EQ(triggers.size(), 1u);
        EXPECT_EQ(triggers[0]->GetTrigger().GetId(), 82);
        const bool bRearms = dwFlags != 0;
        EXPECT_EQ(Chest().m_nArmed, bRearms ? kChestArmed : 0);
        EXPECT_EQ(Queued<CMessageSetContainerState>().size(), bRearms ? 0u : 1u);
    }
    // Disarmed, it notes openers without a word.
    Handler().Update();
    Chest().m_nArmed = 0;
    Chest().NoteOpener(CObjectSpecifier());
    EXPECT_EQ(Handler().GetQueuedCount(), 0);
}

TEST_F(AreaWorkTest, ContainerItemsPendingRecordBuildsAMarkedPile)
{
    int16_t outline[] = {290, 190, 310, 190, 310, 210};
    uint8_t items[2 * CItemRecord::kSize] = {};
    memcpy(items, "OSITEM1", 7);
    memcpy(items + CItemRecord::kSize, "OSITEM2", 7);
    CPendingContainer record;
    record.m_nX = 300, record.m_nY = 200;
    const int16_t rect[4] = {290, 190, 310, 210};
    memcpy(record.m_rect, rect, sizeof rect);
    record.m_pOutline = outline, record.m_nOutlinePoints = 3;
    record.m_pItems = items, record.m_nItems = 2;
    CGameContainer* pPile = m_pArea->AdoptContainer(new CGameContainer(m_pArea.get(), record));
    ASSERT_NE(pPile, nullptr);
    EXPECT_TRUE(pPile->IsBuiltFromPending());
    EXPECT_EQ(pPile->GetContainerType(), CGameContainer::kTypeGroundPile);
    EXPECT_EQ(pPile->GetFlags(), 0u);
    EXPECT_EQ(pPile->GetPosition(), CPoint(300, 200));
    EXPECT_EQ(pPile->m_outline.size(), 3u);
    ASSERT_EQ(pPile->GetItemCount(), 2);
    EXPECT_EQ(pPile->PeekItem(1)->GetResRef(), "OSITEM2");
    EXPECT_EQ(m_pArea->GetContainerAt(CPoint(305, 195)), pPile->GetId());
}

TEST_F(AreaWorkTest, ObjectDeletedAfterLeavingItsAreaLeavesTheOwnedList)
{
    ASSERT_FALSE(m_pArea->GetSpawnPoints().empty());
    const size_t nBefore = m_pArea->GetSpawnPoints().size();
    CGameObject* pPoint = m_pArea->GetSpawnPoints()[0].get();
    pPoint->RemoveFromArea();
    ASSERT_EQ(pPoint->GetArea(), nullptr);
    pPoint->RemoveAndDelete();
    // The area no longer holds it, so its teardown frees nothing twice.
    EXPECT_EQ(m_pArea->GetSpawnPoints().size(), nBefore - 1);
    for (const auto& pHeld : m_pArea->GetSpawnPoints())
        EXPECT_NE(static_cast<const CGameObject*>(pHeld.get()), pPoint);
}

TEST_F(AreaWorkTest, ContainerItemsDoorAndRegionAnswerTheHighlightBitWhileTheOutlineLasts)
{
    {
        SCOPED_TRACE("container");
        ExpectHighlightBit(Chest(), 0x8, 0x28);
    }
    {
        SCOPED_TRACE("door");
        ExpectHighlightBit(Door(), 0x4, 0x28);
    }
    {
        SCOPED_TRACE("region");
        ExpectHighlightBit(*m_pArea->GetRegions()[0], 0x2, 0x34);
    }
}

TEST_F(AreaWorkTest, SpawnPointSpawnMakesItsCreaturesOnOpenCells)
{
    CGameSpawnPoint& point = *m_pArea->GetSpawnPoints()[0];
    EXPECT_EQ(point.GetListType(), CGameArea::kListBack);
    m_pGame->GetWorldTimer().SetGameTime(1000);
    EXPECT_EQ(point.Spawn(point.GetPosition(), 0), 2);  // OSMISS has no creature: a log line
    auto spawned = Spawned();
    ASSERT_EQ(spawned.size(), 2u);
    EXPECT_EQ(m_pArea->m_nSpawnedCount, 2);
    EXPECT_NE(spawned[0]->GetPosition(), spawned[1]->GetPosition());
    for (CGameSprite* pSprite : spawned) {
        EXPECT_EQ(pSprite->GetArea(), m_pArea.get());
        EXPECT_EQ(pSprite->GetListType(), CGameArea::kListFront);
        // Built with the spawn point's lifetime, distances and position.
        EXPECT_EQ(pSprite->GetExpiryTime(), 1000 + 60 * 15);
        EXPECT_EQ(pSprite->GetMoveRestriction(), 25);
        EXPECT_EQ(pSprite->GetMoveToObjectRestriction(), 35);
        EXPECT_EQ(pSprite->GetDestination(), point.GetPosition());
        const CPoint cell = CAreaSearchMap::PixelToSearchCell(pSprite->GetPosition());
        EXPECT_NE(m_pArea->GetSearchMap().GetCellFlags(cell) & CAreaSearchMap::kBlockingMask, 0);
    }
}

TEST_F(AreaWorkTest, SpawnPointSpawnCountAboveTenUsesTheTenNames)
{
    CGameSpawnPoint& point = *m_pArea->GetSpawnPoints()[0];
    for (int i = 0; i < CGameSpawnPoint::kCreatures; i++)
        point.m_creatures[i] = CResRef() = i % 2 == 0 ? "OSGOB1" : "OSGOB2";
    point.m_nCreatureCount = 12;
    EXPECT_EQ(point.Spawn(point.GetPosition(), 0), CGameSpawnPoint::kCreatures);
    EXPECT_EQ(Spawned().size(), size_t(CGameSpawnPoint::kCreatures));
}

TEST_F(AreaWorkTest, RestCreaturesComeAroundTheLeaderAndSpendTheChance)
{
    CGameSprite* pLeader = m_pArea->AdoptActor(LoadCreature("OSGOB1"));
    ASSERT_NE(pLeader, nullptr);
    pLeader->AddToArea(m_pArea.get(), CPoint(328, 246), 0, CGameArea::kListFront);
    m_pGame->GetSelectionGroup().AddMember(pLeader->GetId());
    // The stored time is day: the day chance of 150 fires and keeps 50.
    uint32_t nTicks = 99;
    EXPECT_TRUE(m_pArea->CheckRestInterruption(nTicks));
    EXPECT_EQ(nTicks, 0u);
    EXPECT_EQ(m_pArea->m_nRestChance[0], 50);
    EXPECT_EQ(m_pArea->m_nRestChance[1], 150);
    auto spawned = Spawned();
    ASSERT_EQ(spawned.size(), 2u);
    for (CGameSprite* pSprite : spawned) {
        const CPoint& pt = pSprite->GetPosition();
        EXPECT_LT(std::abs(pt.x - 328) + std::abs(pt.y - 246), 200);
    }

    m_pArea->m_nRestCreatureNumber = 0;
    EXPECT_TRUE(m_pArea->CheckRestInterruption(nTicks));
    EXPECT_EQ(Spawned().size(), 2u);
    m_pGame->GetSelectionGroup().RemoveMember(pLeader->GetId());
}

TEST_F(AreaWorkTest, RestCreaturesStopAtTheFirstRefusedCreature)
{
    // A record that is there but cannot be built is refused: the
    // interruption still fires, and the rest of its number is not tried.
    WriteOverride("OSBRKN.cre", "not a creature record");
    RescanOverrides("OSBRKN", "cre");
    CGameSprite* pLeader = m_pArea->AdoptActor(LoadCreature("OSGOB1"));
    ASSERT_NE(pLeader, nullptr);
    pLeader->AddToArea(m_pArea.get(), CPoint(328, 246), 0, CGameArea::kListFront);
    m_pGame->GetSelectionGroup().AddMember(pLeader->GetId());
    for (CResRef& name : m_pArea->m_restCreatures)
        name = CResRef();
    m_pArea->m_restCreatures[0] = "OSBRKN";
    m_pArea->m_nRestCreatureNumber = 3;
    CLogLines log;
    uint32_t nTicks = 99;
    EXPECT_TRUE(m_pArea->CheckRestInterruption(nTicks));
    EXPECT_TRUE(Spawned().empty());
    const std::string& text = log.Text();
    const size_t nFirst = text.find("OSBRKN refused");
    ASSERT_NE(nFirst, std::string::npos) << text;
    EXPECT_EQ(text.find("OSBRKN refused", nFirst + 1), std::string::npos) << text;
    m_pGame->GetSelectionGroup().RemoveMember(pLeader->GetId());
}

TEST_F(AreaWorkTest, AmbientSoundStartedByMessageTakesTurnsAndStopsWhenOff)
{
    Handler().Update();
    Wind().AIUpdate();
    EXPECT_EQ(Wind().GetPlayCount(), 0);  // not active yet
    Handler().AddMessage(new CMessageSetActiveState(1, Wind().GetId(), Wind().GetId()), false);
    Handler().Update();
    ASSERT_TRUE(Wind().IsActive());
    Wind().AIUpdate();
    ASSERT_EQ(Wind().GetPlayCount(), 1);
    EXPECT_EQ(Wind().GetSound()->GetResRef(), "OSWIND1");
    for (int n = 1; n < kSecondsApart * 15; n++)
        Wind().AIUpdate();
    EXPECT_EQ(Wind().GetPlayCount(), 1);
    Wind().AIUpdate();
    EXPECT_EQ(Wind().GetPlayCount(), 2);
    EXPECT_EQ(Wind().GetSound()->GetResRef(), "OSWIND2");

    Wind().SetActive(0);
    for (int n = 0; n < 3 * kSecondsApart * 15; n++)
        Wind().AIUpdate();
    EXPECT_EQ(Wind().GetPlayCount(), 2);
}

TEST_F(AreaWorkTest, AmbientSoundPlaysOnlyInItsHoursAndStopsWhenTheyEnd)
{
    // The file's bit 23 stands for hour 0, bit 4 for hour 5.
    struct Case {
        uint32_t dwSchedule;
        uint32_t nHour;
        bool bPlays;
    };
    Wind().SetActive(1);
    for (const Case& c : {Case{1u << 23, 0, true}, Case{1u << 23, 23, false}, Case{1u << 4, 5, true},
                          Case{1u << 5, 5, false}, Case{0, 12, false}}) {
        SCOPED_TRACE(c.nHour);
        Wind().m_dwSchedule = c.dwSchedule;
        m_pGame->GetWorldTimer().SetGameTime(c.nHour * CTimerWorld::kTicksPerHour);
        const int32_t nPlays = Wind().GetPlayCount();
        Wind().AIUpdate();
        EXPECT_EQ(Wind().IsScheduled(), c.bPlays);
        EXPECT_EQ(Wind().GetPlayCount(), nPlays + (c.bPlays ? 1 : 0));
        Wind().SetActive(0);  // the next case starts afresh
        Wind().SetActive(1);
    }

    // A looping ambient falls silent when its hour ends and starts again
    // when its hour comes back.
    Wind().m_nInterval = 0;
    Wind().m_dwSchedule = 1u << 23;
    m_pGame->GetWorldTimer().SetGameTime(0);
    Wind().AIUpdate();
    Wind().AIUpdate();
    const int32_t nPlays = Wind().GetPlayCount();
    m_pGame->GetWorldTimer().SetGameTime(CTimerWorld::kTicksPerHour);
    Wind().AIUpdate();
    EXPECT_EQ(Wind().m_bSounding, 0);
    m_pGame->GetWorldTimer().SetGameTime(CTimerWorld::kTicksPerDay);
    Wind().AIUpdate();
    EXPECT_EQ(Wind().GetPlayCount(), nPlays + 1);
    EXPECT_EQ(Wind().m_bSounding, 1);
}

TEST_F(AreaWorkTest, AmbientSoundDayNightFadesAndSongs)
{
    m_pArea->StartNightAmbient();
    EXPECT_EQ(m_pArea->GetAmbientVolume(true), 40);
    EXPECT_EQ(m_pArea->GetAmbientVolume(false), -1);
    m_pArea->FadeAmbientsDawn(64, false);
    EXPECT_EQ(m_pArea->GetAmbientVolume(false), 80 * 64 / 256);
    EXPECT_EQ(m_pArea->GetAmbientVolume(true), 40 - 40 * 64 / 256);
    EXPECT_EQ(m_pArea->GetSongPlaying(), -1);
    m_pArea->FadeAmbientsDawn(128, false);
    EXPECT_EQ(m_pArea->GetSongPlaying(), CGameArea::kSongDay);
    m_pArea->FadeAmbientsDusk(128, false);
    EXPECT_EQ(m_pArea->GetSongPlaying(), CGameArea::kSongNight);
    m_pArea->StartDayAmbient();
    EXPECT_EQ(m_pArea->GetAmbientVolume(true), -1);
    EXPECT_EQ(m_pArea->GetAmbientVolume(false), 80);

    m_pArea->SetSongTimer(0);
    m_pArea->SetSong(CGameArea::kSongBattle, 3, true);
    EXPECT_EQ(m_pArea->GetSongTimer(), 150);
}

TEST_F(AreaWorkTest, FloatingTextObjectLeavesAfterItsTimeAndFreesItsId)
{
    auto* pText = new CGameFloatingText(m_pArea.get(), CPoint(50, 60), 20, 3, 2, "OSTAR7", 1);
    ASSERT_TRUE(pText->IsBuilt());
    const int32_t nId = pText->GetId();
    m_pArea->UpdateObjectLists();
    EXPECT_EQ(pText->GetListType(), CGameFloatingText::kListType);
    EXPECT_EQ(pText->GetTime(), 3);
    CGameObject* pObject = nullptr;
    for (int n = 0; n < 2; n++) {
        pText->AIUpdate();
        ASSERT_EQ(CObjectTable::GetObject(nId, pObject), 0);
    }
    pText->AIUpdate();
    EXPECT_NE(CObjectTable::GetObject(nId, pObject), 0);
    m_pArea->UpdateObjectLists();
    EXPECT_TRUE(m_pArea->GetLiveList(CGameFloatingText::kListType).IsEmpty());
}

TEST_F(AreaWorkTest, FloatingTextObjectTimeCountsItsLines)
{
    struct Case {
        const char* pszText;
        uint8_t bAsGiven;
        int32_t nTime;
    };
    for (const Case& c : {Case{"one", 1, 10}, Case{"one", 0, 20}, Case{"one\ntwo", 0, 30}}) {
        SCOPED_TRACE(c.pszText);
        auto* pText = new CGameFloatingText(m_pArea.get(), CPoint(50, 60), 0, 10, 9, c.pszText, c.bAsGiven);
        EXPECT_EQ(pText->GetTime(), c.nTime);
        EXPECT_EQ(pText->GetSecondTime(), 9);
        AreaObject_RemoveFromArea(pText);
    }
}
