// The area file: the test writer against a hand-made dump, every field of
// every section landing in the live objects, serials in file order, damaged
// files refused before anything is built, and the container's announcement
// data.
#include <SDL_log.h>

#include <functional>
#include <sstream>

#include "area/AreaFile.h"
#include "area/AreaObjects.h"
#include "app/install/install_writer.h"
#include "area/SearchMap.h"
#include "area/Visibility.h"
#include "area_fixture.h"
#include "creature/AreaActor.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "game/ObjectTable.h"
#include "projectile/ProjectileArea.h"

namespace {

using area_writer::Bytes;
using area_writer::Rec;
using namespace area_fixture;

Bytes FromHex(const char* pszDump, size_t nSize)
{
    Bytes out(nSize, 0);
    std::istringstream lines(pszDump);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        size_t at;
        words >> std::hex >> at;
        unsigned byte;
        while (words >> std::hex >> byte)
            out.at(at++) = uint8_t(byte);
    }
    return out;
}

TEST(AreaFileWriter, MatchesAHandMadeDump)
{
    area_writer::Area a;
    a.records[area_writer::kEntrances].push_back(Rec(48).Name(0, "Vale").Pt(0x20, 0x10, 0x20).U16(0x24, 3).b);
    a.records[area_writer::kExplored] = {{0xA5}};
    // Rows holding anything but zeros; offset first.
    const char* pszDump =
        "000 41 52 45 41 56 31 2e 30\n"
        "078 31 02 00 00 00 00 00 00\n"
        "080 00 02 00 00 00 00 00 00 00 02 00 00 00 00 00 00\n"
        "090 00 02 00 00 00 00 00 00 00 02 00 00 00 00 00 00\n"
        "0a0 00 02 00 00 00 00 00 00 00 02 00 00 00 00 00 00\n"
        "0b0 00 02 00 00 00 00 00 00 00 02 00 00 00 00 00 00\n"
        "0c0 00 02 00 00 00 00 00 00 00 02 00 00 01 00 00 00\n"
        "0d0 30 02 00 00 00 00 00 00 30 02 00 00 00 00 00 00\n"
        "0e0 30 02 00 00 00 00 00 00 30 02 00 00 00 00 00 00\n"
        "0f0 30 02 00 00 01 00 00 00\n"
        "200 56 61 6c 65\n"
        "220 10 00 20 00 03 00\n"
        "230 a5\n";
    EXPECT_EQ(area_writer::Write(a), FromHex(pszDump, 0x231));
}

TEST_F(AreaTest, AreaFileEveryFieldLands)
{
    std::unique_ptr<CGameArea> pArea = LoadBytes(area_writer::Write(MakeArea()));
    ASSERT_NE(pArea, nullptr);
    CGameArea& area = *pArea;
    EXPECT_TRUE(area.IsLoaded());
    // Header.
    EXPECT_TRUE(area.m_layout == "OSTAR1");
    EXPECT_EQ(area.GetWidth(), 640);
    EXPECT_EQ(area.GetHeight(), 480);
    EXPECT_EQ(area.m_nAreaType, 0x41);
    EXPECT_EQ(area.GetHeaderFlags(), 0x2u);
    EXPECT_EQ(area.m_nWeather[3], 4);
    EXPECT_EQ(area.m_nRestChance[1], 40);
    EXPECT_TRUE(area.m_restMovie[1] == "RESTNITE");
    EXPECT_EQ(area.m_nTimeStored, kTimeStored);
    EXPECT_TRUE(area.m_ambient[0] == "AMBDAY");
    EXPECT_EQ(area.m_nAmbientVolume[1], 30);
    EXPECT_EQ(area.m_songs[9], 10u);
    EXPECT_TRUE(area.m_restCreatures[1] == "WOLFB");
    EXPECT_EQ(area.m_nRestCreatureNumber, 2);
    EXPECT_EQ(area.m_nRestLifetime, 600u);
    EXPECT_TRUE(area.GetSearchMap().GetResRef() == "OSTAR1SR");
    ASSERT_NE(area.GetScriptRunner(), nullptr);
    EXPECT_TRUE(area.GetScriptRunner()->GetScriptResRef(0) == "OSTARSCR");
    EXPECT_TRUE(area.GetScriptRunner()->GetScriptResRef(6) == "OSTARDEF");

    // Actors.
    ASSERT_EQ(area.GetActors().size(), 1u);
    CGameSprite& actor = *area.GetActors()[0];
    EXPECT_EQ(actor.GetPosition(), CPoint(100, 200));
    EXPECT_EQ(actor.GetDestination(), CPoint(110, 210));
    EXPECT_EQ(actor.GetSpawned(), 1);
    EXPECT_EQ(actor.GetFacing(), 6);
    EXPECT_EQ(actor.GetExpiryTime(), CGameSprite::kNeverExpires);
    EXPECT_EQ(actor.GetMoveRestriction(), 30);
    EXPECT_EQ(actor.GetMoveToObjectRestriction(), 40);
    EXPECT_EQ(actor.GetSchedule(), 0x3u);  // hour 23 and hour 0 of the area: hours 0 and 1
    EXPECT_EQ(actor.GetTimesTalkedTo(), 3u);
    EXPECT_TRUE(actor.GetResRef() == "FERROW");
    EXPECT_TRUE(actor.GetSpecificScriptName() == "FERSPEC");
    EXPECT_STREQ(actor.GetScriptName(), "Ferrow");
    EXPECT_EQ(actor.GetArea(), &area);

    // Containers and their items.
    ASSERT_EQ(area.GetContainers().size(), 1u);
    CGameContainer& chest = *area.GetContainers()[0];
    EXPECT_STREQ(chest.m_strName, "Chest of Unlit Stars");
    EXPECT_EQ(chest.GetPosition(), CPoint(300, 310));
    EXPECT_EQ(chest.m_nContainerType, 1);
    EXPECT_EQ(chest.m_nLockDifficulty, 50);
    EXPECT_EQ(chest.GetFlags(), 0x8u);
    EXPECT_EQ(chest.m_nTrapDetectionDifficulty, 60);
    EXPECT_EQ(chest.m_nTrapRemovalDifficulty, 70);
    EXPECT_EQ(chest.GetTrapped(), 1);
    EXPECT_EQ(chest.m_ptTrapLaunch, CPoint(305, 315));
    EXPECT_EQ(chest.m_rBounds.right, 12);
    EXPECT_TRUE(chest.m_trapScript == "TRAPSCR");
    EXPECT_TRUE(chest.m_keyItem == "STARKEY");
    EXPECT_EQ(chest.m_nLockedText, 777u);
    EXPECT_EQ(chest.m_nArmed, 1);
    EXPECT_EQ(chest.m_outline, (CPointList{{10, 11}, {12, 13}}));
    ASSERT_EQ(chest.GetItemCount(), 2);
    EXPECT_TRUE(chest.PeekItem(0)->GetResRef() == "SWORDA");
    EXPECT_EQ(chest.PeekItem(0)->GetExpiry(), 1);
    EXPECT_EQ(chest.PeekItem(0)->GetRawUsage(2), 4);
    EXPECT_EQ(chest.PeekItem(0)->GetInstanceFlags(), 5u);
    EXPECT_EQ(chest.PeekItem(1)->GetRawUsage(0), 40);

    // Doors.
    ASSERT_EQ(area.GetDoors().size(), 1u);
    CGameDoor& door = *area.GetDoors()[0];
    EXPECT_STREQ(door.m_strName, "Gate");
    EXPECT_TRUE(door.m_doorId == "DOOR01");
    EXPECT_TRUE(door.IsOpen());
    EXPECT_EQ(door.m_openOutline, (CPointList{{20, 21}}));
    EXPECT_EQ(door.m_closedOutline, (CPointList{{22, 23}}));
    EXPECT_EQ(door.m_openCells, (CPointList{{1, 2}}));
    EXPECT_EQ(door.m_closedCells, (CPointList{{3, 4}}));
    EXPECT_EQ(door.m_rClosedBounds.bottom, 8);
    EXPECT_TRUE(door.m_openSound == "DOOROPN");
    EXPECT_TRUE(door.m_closeSound == "DOORCLS");
    EXPECT_EQ(door.m_nLockDifficulty, 25);
    EXPECT_EQ(door.m_nTrapRemovalDifficulty, 27);
    EXPECT_EQ(door.GetTrapped(), 1);
    EXPECT_EQ(door.m_nTrapDetected, 1);
    EXPECT_EQ(door.m_ptTrapLaunch, CPoint(9, 10));
    EXPECT_EQ(door.GetSecretDetectDifficulty(), 100);  // stored 0
    EXPECT_TRUE(door.m_keyItem == "GATEKEY");
    EXPECT_TRUE(door.m_script == "GATESCR");
    EXPECT_STREQ(door.m_strTravelTrigger, "ToTheHill");
    EXPECT_EQ(door.m_nLockedText, 888u);
    EXPECT_EQ(door.m_ptUse[1], CPoint(13, 14));
    EXPECT_TRUE(door.m_dialog == "GATEDLG");

    // Regions.
    ASSERT_EQ(area.GetRegions().size(), 1u);
    CGameTrigger& region = *area.GetRegions()[0];
    EXPECT_STREQ(region.m_strName, "ToTheHill");
    EXPECT_EQ(region.m_nKind, CGameTrigger::kKindTravel);
    EXPECT_EQ(region.m_rBounds.left, 30);
    EXPECT_EQ(region.m_rBounds.bottom, 41);
    EXPECT_EQ(region.m_outline, (CPointList{{30, 31}, {40, 41}, {42, 43}}));
    EXPECT_EQ(region.GetFlags(), 0x4u);
    EXPECT_EQ(region.m_nInfoText, 999u);
    EXPECT_TRUE(region.m_destinationArea == "OSTAR2");
    EXPECT_STREQ(region.m_strDestinationEntrance, "FromTheVale");
    EXPECT_EQ(region.m_nTrapDetectionDifficulty, 5);
    EXPECT_TRUE(region.IsTrapActive());
    EXPECT_TRUE(region.m_keyItem == "HILLKEY");
    EXPECT_TRUE(region.m_script == "HILLSCR");
    EXPECT_EQ(region.m_ptActivation, CPoint(35, 36));

    // Ambients, spawn points, entrances, animations, tiled objects.
    ASSERT_EQ(area.GetAmbients().size(), 1u);
    const CGameAmbient& wind = *area.GetAmbients()[0];
    EXPECT_STREQ(wind.m_strName, "Wind in the Pines");
    EXPECT_EQ(wind.GetPosition(), CPoint(50, 60));
    EXPECT_EQ(wind.m_nRadius, 200);
    EXPECT_EQ(wind.m_nVolume, 80);
    EXPECT_EQ(wind.m_nSoundCount, 2);
    EXPECT_TRUE(wind.m_sounds[1] == "WIND2");
    EXPECT_EQ(wind.m_nInterval, 12u);
    EXPECT_EQ(wind.m_dwSchedule, 0xFFFFFFu);
    EXPECT_TRUE(wind.IsActive());
    ASSERT_EQ(area.GetSpawnPoints().size(), 1u);
    const CGameSpawnPoint& den = *area.GetSpawnPoints()[0];
    EXPECT_STREQ(den.m_strName, "Wolf Den");
    EXPECT_TRUE(den.m_creatures[1] == "WOLFB");
    EXPECT_EQ(den.m_nCreatureCount, 2);
    EXPECT_EQ(den.m_nLifetime, 1200u);
    EXPECT_EQ(den.m_nMoveToObjectRestriction, 150);
    EXPECT_EQ(den.m_dwSchedule, 0xF0F0F0u);
    EXPECT_EQ(den.m_nNightChance, 75);
    CPoint pt;
    uint16_t nFacing = 0;
    EXPECT_TRUE(area.FindEntrance("fromthevale", pt, nFacing));
    EXPECT_EQ(pt, CPoint(90, 95));
    EXPECT_EQ(nFacing, 4);
    EXPECT_FALSE(area.FindEntrance("Nowhere", pt, nFacing));
    ASSERT_EQ(area.GetAnimations().size(), 1u);
    EXPECT_TRUE(area.GetAnimations()[0]->m_animation == "BRAZIER");
    EXPECT_EQ(area.GetAnimations()[0]->m_dwFlags, 0x3u);
    ASSERT_EQ(area.GetTiledObjects().size(), 1u);
    const CGameTiledObject& rubble = *area.GetTiledObjects()[0];
    EXPECT_TRUE(rubble.m_tileId == "RUBBLE1");
    EXPECT_EQ(rubble.m_openCells, (CPointList{{5, 6}}));
    EXPECT_EQ(rubble.m_closedCells, (CPointList{{7, 8}}));

    // Variables, notes, explored bits, names, projectiles.
    ASSERT_NE(area.GetVariables().Find("OSTAR1_SEEN"), nullptr);
    EXPECT_EQ(area.GetVariables().Find("OSTAR1_SEEN")->m_nValue, 8);  // the value at 40, not the field at 36
    EXPECT_EQ(area.GetVariables().Find("OSTAR1_SEEN")->m_nInt, 7);
    ASSERT_EQ(area.GetNotes().GetCount(), 1);
    EXPECT_EQ(area.GetNotes().GetNote(0).m_record[4], 555 & 0xFF);
    for (int32_t n = 0; n < 16; n++)
        EXPECT_EQ(CAreaVisibility::IsTileExplored(area.GetVisibility().GetCellValue(n)), ((0x01A5 >> n) & 1) != 0) << n;
    for (const char* pszName : {"Ferrow", "Chest of Unlit Stars", "Gate", "Wind in the Pines"}) {
        ASSERT_NE(area.GetNamedObjects().Find(pszName), nullptr) << pszName;
        CGameObject* pObject = nullptr;
        EXPECT_EQ(CObjectTable::GetObject(area.GetNamedObjects().Find(pszName)->m_nValue, pObject), 0);
    }
    ASSERT_EQ(area.GetTraps().size(), 1u);
    const auto& snare = dynamic_cast<const CProjectileArea&>(*area.GetTraps()[0]);
    EXPECT_TRUE(snare.GetResRef() == "SNARE");
    EXPECT_EQ(snare.GetProjectileType(), 2);
    EXPECT_EQ(snare.GetPulseCountdown(), 4);
    EXPECT_EQ(snare.GetPulsesLeft(), 5);
    EXPECT_EQ(snare.GetPosition(), CPoint(60, 61));
    EXPECT_EQ(snare.GetZ(), 2);
    EXPECT_EQ(snare.GetTargetSpecifier().GetEnemyAlly(), 255);
    EXPECT_EQ(snare.GetSourcePartySlot(), 1);
    ASSERT_EQ(snare.GetCarriedEffects().size(), 2u);
    EXPECT_EQ(snare.GetCarriedEffects().back()->GetParam1(), 9u);
    EXPECT_TRUE(snare.IsArmed());
    EXPECT_TRUE(snare.IsTrap());
}

// Every object of the file, in file order, with its serial.
std::vector<int32_t> SerialOffsets(const CGameArea& area)
{
    std::vector<int32_t> ids = {area.GetScriptRunnerId()};
    for (const auto& p : area.GetActors())
        ids.push_back(p->GetId());
    for (const auto& p : area.GetContainers())
        ids.push_back(p->GetId());
    for (const auto& p : area.GetDoors())
        ids.push_back(p->GetId());
    for (const auto& p : area.GetRegions())
        ids.push_back(p->GetId());
    for (const auto& p : area.GetAmbients())
        ids.push_back(p->GetId());
    for (const auto& p : area.GetSpawnPoints())
        ids.push_back(p->GetId());
    for (const auto& p : area.GetAnimations())
        ids.push_back(p->GetId());
    for (const auto& p : area.GetTiledObjects())
        ids.push_back(p->GetId());
    for (const CProjectile* p : area.GetTraps())
        ids.push_back(p->GetId());
    std::vector<int32_t> offsets;
    for (int32_t nId : ids)
        offsets.push_back((nId & 0xFFFF) - area.m_nFirstSerial);
    return offsets;
}

TEST_F(AreaTest, AreaFileTwoLoadsGiveEqualSerialOffsets)
{
    Bytes bytes = area_writer::Write(MakeArea());
    std::unique_ptr<CGameArea> pFirst = LoadBytes(bytes);
    ASSERT_NE(pFirst, nullptr);
    std::vector<int32_t> first = SerialOffsets(*pFirst);
    std::unique_ptr<CGameArea> pSecond = LoadBytes(bytes, "OSTAR3");
    ASSERT_NE(pSecond, nullptr);
    EXPECT_NE(pFirst->m_nFirstSerial, pSecond->m_nFirstSerial);
    EXPECT_EQ(SerialOffsets(*pSecond), first);
    for (size_t k = 0; k < first.size(); k++)
        EXPECT_EQ(first[k], int32_t(k));
}

TEST_F(AreaTest, AreaFileActorEntriesExpireAndNameTheirCreature)
{
    area_writer::Area a = MakeArea();
    Rec named(0);
    named.b = a.records[area_writer::kActors][0];
    named.Name(0, "Ferrow the Keeper").U32(0x28, CAreaActorRecord::kFlagScriptName).Ref(0x48, "FERDLG");
    Rec gone(0), stays(0);
    gone.b = stays.b = a.records[area_writer::kActors][0];
    gone.U32(0x38, kTimeStored / 15);        // expired just now
    stays.U32(0x38, kTimeStored / 15 + 1);   // a second to go
    a.records[area_writer::kActors] = {named.b, gone.b, stays.b};
    a.creatures = {a.creatures[0], a.creatures[0], a.creatures[0]};
    std::unique_ptr<CGameArea> pArea = LoadBytes(area_writer::Write(a));
    ASSERT_NE(pArea, nullptr);
    ASSERT_EQ(pArea->GetActors().size(), 2u);
    EXPECT_STREQ(pArea->GetActors()[0]->GetScriptName(), "Ferrow the Keeper");
    EXPECT_TRUE(pArea->GetActors()[0]->GetDialog() == "FERDLG");
    EXPECT_EQ(pArea->GetActors()[1]->GetExpiryTime(), int32_t(kTimeStored + 15));
}

// Three objects of every kind sharing the fixture's ranges, as a crowded
// area: the first store lays each object's points, cells and items out anew,
// and that file loaded and stored again gives its own bytes back.
TEST_F(AreaTest, AreaFileCrowdedAreaStoresAFixedPoint)
{
    area_writer::Area a = MakeArea();
    const int kinds[] = {area_writer::kActors,      area_writer::kContainers, area_writer::kDoors,
                         area_writer::kRegions,     area_writer::kAmbients,   area_writer::kSpawnPoints,
                         area_writer::kAnimations,  area_writer::kTiledObjects};
    for (int n : kinds)
        a.records[n].assign(3, a.records[n][0]);
    a.creatures.assign(3, a.creatures[0]);
    std::unique_ptr<CGameArea> pFirst = LoadBytes(area_writer::Write(a));
    ASSERT_NE(pFirst, nullptr);
    ASSERT_TRUE(pFirst->SaveToResource());
    const Bytes stored = ResourceBytes("OSTAR1");
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(pFirst->Marshal(), stored);
    // Each object's ranges of its own: 3 x (2 container + 2 door + 3
    // region) points, 3 x (2 door + 2 tiled) cells, 3 x 2 items.
    EXPECT_EQ(ReadLE32(stored.data() + AreaFile::kOffSections + 8 * AreaFile::kPoints + 4), 21u);
    EXPECT_EQ(ReadLE32(stored.data() + AreaFile::kOffSections + 8 * AreaFile::kCells + 4), 12u);
    EXPECT_EQ(ReadLE32(stored.data() + AreaFile::kOffSections + 8 * AreaFile::kItems + 4), 6u);
    for (int n : kinds)
        EXPECT_EQ(ReadLE32(stored.data() + AreaFile::kOffSections + 8 * n + 4), 3u) << n;
    pFirst.reset();

    std::unique_ptr<CGameArea> pSecond = LoadBytes(stored);
    ASSERT_NE(pSecond, nullptr);
    ASSERT_TRUE(pSecond->SaveToResource());
    EXPECT_EQ(WithoutCreatureIds(ResourceBytes("OSTAR1")), WithoutCreatureIds(stored));
}

TEST_F(AreaTest, AreaFileUnterminatedNamesAreKept)
{
    area_writer::Area a = MakeArea();
    const std::string strLong(32, 'Q');
    Rec chest(0);
    chest.b = a.records[area_writer::kContainers][0];
    chest.Name(0, strLong);
    a.records[area_writer::kContainers][0] = chest.b;
    std::unique_ptr<CGameArea> pArea = LoadBytes(area_writer::Write(a));
    ASSERT_NE(pArea, nullptr);
    EXPECT_EQ(std::string(pArea->GetContainers()[0]->m_strName), strLong);
    EXPECT_NE(pArea->GetNamedObjects().Find(strLong.c_str()), nullptr);
}

TEST_F(AreaTest, AreaFileDamagedFilesBuildNothing)
{
    using Damage = std::function<void(Bytes&)>;
    auto u32 = [](Bytes& b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; i++)
            b.at(at + size_t(i)) = uint8_t(v >> (8 * i));
    };
    const Bytes good = area_writer::Write(MakeArea());
    const uint32_t nDoors = 0x80 + 8 * area_writer::kDoors;
    const uint32_t nDoorRecord = good[nDoors] | good[nDoors + 1] << 8;
    const uint32_t nActorRecord = good[0x80] | good[0x81] << 8;
    const uint32_t nProjectile = good[0x78] | good[0x79] << 8;
    struct Case {
        const char* pszName;
        Damage damage;
    };
    const Case cases[] = {
        {"signature", [](Bytes& b) { b[4] = 'X'; }},
        {"short header", [](Bytes& b) { b.resize(0x1FF); }},
        {"empty", [](Bytes& b) { b.clear(); }},
        {"offset past the end", [&](Bytes& b) { u32(b, 0x80 + 8 * area_writer::kNotes, uint32_t(b.size())); }},
        {"count past the end", [&](Bytes& b) { u32(b, 0x84 + 8 * area_writer::kVariables, 1000); }},
        {"count overflowing 32 bits", [&](Bytes& b) { u32(b, 0x84 + 8 * area_writer::kDoors, 0x01000001); }},
        {"offset + size overflowing 32 bits", [&](Bytes& b) { u32(b, 0x80 + 8 * area_writer::kExplored, 0xFFFFFFFF); }},
        {"projectiles past the end", [&](Bytes& b) { u32(b, 0x7C, 0x10000000); }},
        {"door outline past its section", [&](Bytes& b) { u32(b, nDoorRecord + 0x34, 7); }},
        {"door cells past their section", [&](Bytes& b) { b[nDoorRecord + 0x48] = 5; }},
        {"range start far out", [&](Bytes& b) { u32(b, nDoorRecord + 0x3C, 0xFFFFFFFF); }},
        {"creature record past the end", [&](Bytes& b) { u32(b, nActorRecord + 0x8C, 0x7FFFFFFF); }},
        {"creature record not signed", [&](Bytes& b) { b[(b[nActorRecord + 0x88] | b[nActorRecord + 0x89] << 8)] = 'X'; }},
        {"effects not whole records", [&](Bytes& b) { b[nProjectile + 0x0C] = 0x11; }},
        {"effects past the end", [&](Bytes& b) { u32(b, nProjectile + 0x08, uint32_t(b.size()) - 264); }},
    };
    for (const Case& c : cases) {
        Bytes bytes = good;
        c.damage(bytes);
        uint16_t nSerial = CObjectTable::GetNextSerial();
        EXPECT_EQ(LoadBytes(bytes), nullptr) << c.pszName;
        EXPECT_EQ(CObjectTable::GetNextSerial(), nSerial) << c.pszName;
    }
    EXPECT_NE(LoadBytes(good), nullptr);
}

TEST_F(AreaTest, ContainerRecordAnnouncementRoundTripsAndCutDataIsRefused)
{
    std::unique_ptr<CGameArea> pArea = LoadBytes(area_writer::Write(MakeArea()));
    ASSERT_NE(pArea, nullptr);
    CResRef area;
    area = "OSTAR1";
    const CGameContainer& chest = *pArea->GetContainers()[0];
    Bytes data = chest.MarshalObjectAdd(area);
    EXPECT_EQ(data.size(), 1 + 6 + 4 + 192 + 2 * 4 + 2 * 20u);

    CContainerAddData parsed;
    ASSERT_TRUE(CGameContainer::ParseObjectAdd(data.data(), uint32_t(data.size()), parsed));
    EXPECT_TRUE(parsed.m_area == "OSTAR1");
    CGameContainer* pCopy = pArea->AddContainer(parsed);
    ASSERT_NE(pCopy, nullptr);
    EXPECT_NE(pCopy->GetId(), chest.GetId());
    EXPECT_STREQ(pCopy->m_strName, chest.m_strName);
    EXPECT_EQ(pCopy->m_outline, chest.m_outline);
    ASSERT_EQ(pCopy->GetItemCount(), 2);
    EXPECT_TRUE(pCopy->PeekItem(1)->GetResRef() == "ARROWB");
    EXPECT_EQ(pCopy->MarshalObjectAdd(area), data);

    for (size_t n = 0; n < data.size(); n++)
        EXPECT_FALSE(CGameContainer::ParseObjectAdd(data.data(), uint32_t(n), parsed)) << n;
    Bytes longer = data;
    longer.push_back(0);
    EXPECT_FALSE(CGameContainer::ParseObjectAdd(longer.data(), uint32_t(longer.size()), parsed));
    data[0] = 9;  // an area name longer than a resource name
    EXPECT_FALSE(CGameContainer::ParseObjectAdd(data.data(), uint32_t(data.size()), parsed));
}

// A zero byte inside the announced area name would cut the name, and the
// container would be announced back shorter than it came: refused, logged.
TEST_F(AreaTest, ContainerAnnouncedNameNulIsRefused)
{
    std::unique_ptr<CGameArea> pArea = LoadBytes(area_writer::Write(MakeArea()));
    ASSERT_NE(pArea, nullptr);
    CResRef area;
    area = "OSTAR1";
    const Bytes good = pArea->GetContainers()[0]->MarshalObjectAdd(area);
    std::string log;
    SDL_LogOutputFunction pfnOld = nullptr;
    void* pOld = nullptr;
    SDL_LogGetOutputFunction(&pfnOld, &pOld);
    SDL_LogSetOutputFunction([](void* p, int, SDL_LogPriority, const char* psz) { *static_cast<std::string*>(p) += psz; },
                             &log);
    for (size_t nAt : {1, 4, 6}) {  // first, middle and last byte of the name
        Bytes data = good;
        data[nAt] = 0;
        CContainerAddData parsed;
        log.clear();
        EXPECT_FALSE(CGameContainer::ParseObjectAdd(data.data(), uint32_t(data.size()), parsed)) << nAt;
        EXPECT_NE(log.find("Container data: its area name of 6 bytes holds a zero byte"), std::string::npos) << log;
    }
    SDL_LogSetOutputFunction(pfnOld, pOld);
}

// The installation that the program starts in ships area "OSTAR1".
class AreaInstallTest : public VisGameTest {
protected:
    void SetUp() override
    {
        VisGameTest::SetUp();
        ASSERT_TRUE(install_writer::WriteInstallation(m_dir / "install", ""));
        Start();
    }
};

TEST_F(AreaInstallTest, AreaFileOfTheGeneratedInstallationLoads)
{
    CGameArea area(0);
    CResRef resRef;
    resRef = "OSTAR1";
    area.SetResRef(resRef);
    ASSERT_TRUE(area.Load());
    EXPECT_EQ(area.GetActors().size(), 1u);
    EXPECT_EQ(area.GetContainers().size(), 1u);
    EXPECT_EQ(area.GetDoors().size(), 1u);
    EXPECT_EQ(area.GetRegions().size(), 1u);
    EXPECT_EQ(area.GetTraps().size(), 1u);
    EXPECT_EQ(WithoutCreatureIds(area.Marshal()), AsCreaturesWrite(area_writer::Write(MakeArea())));
}

// Point lists of every length, grown a point at a time through the pooled
// sizes and past them onto the heap, and copied side by side: no list's
// room overlaps another's, while they live and after some have gone and
// others took their place.
TEST(AreaPointLists, ListsOfEverySizeKeepTheirPointsApart)
{
    const int lengths[] = {1, 2, 3, 4, 5, 7, 8, 9, 16, 17, 33, 64, 65, 130};
    constexpr size_t kCopies = 4;
    auto fill = [](CPointList& list, int nLength, int nTag) {
        for (int k = 0; k < nLength; k++)
            list.emplace_back(nTag, k);
    };
    auto holds = [](const CPointList& list, int nLength, int nTag) {
        if (int(list.size()) != nLength)
            return false;
        for (int k = 0; k < nLength; k++)
            if (list[size_t(k)] != CPoint(nTag, k))
                return false;
        return true;
    };
    // Each length grown once, then copied: copies take room of their exact
    // size, one after the other.
    std::vector<CPointList> lists;
    lists.reserve(std::size(lengths) * (kCopies + 1));
    for (int nLength : lengths) {
        lists.emplace_back();
        fill(lists.back(), nLength, nLength);
        for (size_t c = 0; c < kCopies; c++)
            lists.push_back(lists.back());
    }
    auto lengthOf = [&](size_t i) { return lengths[i / (kCopies + 1)]; };
    for (size_t i = 0; i < lists.size(); i += 2)
        lists[i] = CPointList();
    for (size_t i = 0; i < lists.size(); i += 2)
        fill(lists[i], lengthOf(i), -lengthOf(i));
    for (size_t i = 0; i < lists.size(); i++) {
        const int nLength = lengthOf(i);
        EXPECT_TRUE(holds(lists[i], nLength, i % 2 == 0 ? -nLength : nLength)) << "list " << i;
    }
}

}  // namespace
