// The world map: reading and writing every byte, refusing damaged maps, the
// reveal and link operations, adding areas with their links, and the route
// search with its tie order.
#include <gtest/gtest.h>

#include <cstring>
#include <sys/resource.h>

#include "foundation/ByteOrder.h"
#include "game/WorldMap.h"
#include "game_fixture.h"
#include "sdl_log_lines.h"
#include "wmp_writer.h"

namespace {

using wmp_writer::Area;
using wmp_writer::Link;
using wmp_writer::Page;

Link To(uint32_t nArea, uint32_t nDistance = 1)
{
    Link link;
    link.to = nArea;
    link.distance = nDistance;
    return link;
}

Area MakeArea(const char* pszName, int32_t x, uint32_t nFlags = 5)
{
    Area a;
    a.name = pszName;
    a.x = x;
    a.y = 2 * x;
    a.flags = nFlags;
    return a;
}

bool Read(CWorldMap& map, const std::vector<Page>& pages)
{
    std::vector<uint8_t> bytes = wmp_writer::Write(pages);
    return map.ReadFromData(bytes.data(), uint32_t(bytes.size()));
}

// Four areas in a row, each linked both ways to its neighbours.
std::vector<Page> Row()
{
    Page page;
    page.fill = 0xA5;
    page.areas = {MakeArea("OSKEEP", 10), MakeArea("OSHOLM", 20), MakeArea("OSDELL", 30), MakeArea("OSFEN0", 40)};
    page.areas[0].east = {To(1)};
    page.areas[1].west = {To(0)};
    page.areas[1].east = {To(2)};
    page.areas[2].west = {To(1)};
    page.areas[2].east = {To(3)};
    page.areas[3].west = {To(2)};
    return {page};
}

TEST(WorldMapTest, WriterMatchesAHandMadeDump)
{
    Page page;
    page.areas = {MakeArea("AB", 3)};
    page.areas[0].south = {To(0, 7)};
    std::vector<uint8_t> bytes = wmp_writer::Write({page});
    ASSERT_EQ(bytes.size(), 16u + 184 + 240 + 216);
    const uint8_t header[] = {'W', 'M', 'A', 'P', 'V', '1', '.', '0', 1, 0, 0, 0, 16, 0, 0, 0};
    EXPECT_EQ(std::memcmp(bytes.data(), header, 16), 0);
    const uint8_t mapCounts[] = {1, 0, 0, 0, 0xC8, 0, 0, 0, 0xB8, 0x01, 0, 0, 1, 0, 0, 0, 'W', 'M', 'I', 'C', 'O', 'N', 'S', 0};
    EXPECT_EQ(std::memcmp(bytes.data() + 16 + 32, mapCounts, sizeof(mapCounts)), 0);
    const uint8_t area[] = {'A', 'B', 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(bytes.data() + 200, area, 8), 0);
    // flags 5, icon 0, x 3, y 6, caption none
    const uint8_t areaFields[] = {5, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 6, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(std::memcmp(bytes.data() + 200 + 48, areaFields, sizeof(areaFields)), 0);
    // north 0/0, west 1/0, south 0/1, east 0/0
    const uint8_t groups[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0,
                              0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(bytes.data() + 200 + 80, groups, sizeof(groups)), 0);
    EXPECT_EQ(bytes[440], 0);    // destination 0
    EXPECT_EQ(bytes[440 + 36], 7);  // distance
}

TEST(WorldMapTest, OnePageIsWrittenBackByteIdentical)
{
    std::vector<uint8_t> bytes = wmp_writer::Write(Row());
    CWorldMap map;
    ASSERT_TRUE(map.ReadFromData(bytes.data(), uint32_t(bytes.size())));
    EXPECT_EQ(map.WriteToData(), bytes);
}

TEST(WorldMapTest, TheMapEntryOffsetIsWrittenAs16)
{
    std::vector<uint8_t> bytes = wmp_writer::Write(Row());
    // Move the map entry 8 bytes on, leaving a gap that the writer drops.
    std::vector<uint8_t> moved(bytes.begin(), bytes.begin() + 16);
    moved.insert(moved.end(), 8, 0xEE);
    moved.insert(moved.end(), bytes.begin() + 16, bytes.end());
    moved[12] = 24;
    WriteLE32(&moved[24 + 36], ReadLE32(&moved[24 + 36]) + 8);
    WriteLE32(&moved[24 + 40], ReadLE32(&moved[24 + 40]) + 8);
    CWorldMap map;
    ASSERT_TRUE(map.ReadFromData(moved.data(), uint32_t(moved.size())));
    EXPECT_EQ(map.WriteToData(), bytes);
}

class WorldMapResourceTest : public VisGameTest {};

TEST_F(WorldMapResourceTest, TwoPagesReadAndWrittenThroughTheResourceKeepTheirOwnRuns)
{
    std::vector<Page> pages = Row();
    Page second;
    second.fill = 0x3C;
    second.background = "WMSECOND";
    second.areas = {MakeArea("OSTARN", 5), MakeArea("OSLAKE", 6)};
    second.areas[0].north = {To(1, 4)};
    second.areas[1].south = {To(0, 4)};
    pages.push_back(second);
    std::vector<uint8_t> bytes = wmp_writer::Write(pages);
    WriteOverride("WORLDMAP.wmp", std::string(bytes.begin(), bytes.end()));
    Start();

    CWorldMap& map = m_pGame->GetWorldMap();
    CResRef name;
    name = "WORLDMAP";
    map.Unmarshal(name);
    ASSERT_EQ(map.GetPageCount(), 2u);
    EXPECT_EQ(map.GetMap(1).m_background, CResRef() = "WMSECOND");
    uint32_t nArea = 0;
    ASSERT_TRUE(map.FindArea(1, CResRef() = "oslake", nArea));
    EXPECT_EQ(nArea, 1u);
    EXPECT_EQ(map.GetLink(1, map.GetArea(1, 1).m_nFirstSouth).m_nDistance, 4u);

    map.MarkAreaVisited(1, CResRef() = "OSTARN");
    map.Marshal();
    CRes* pRes = GetResObject(name, CWorldMap::kResType, false);
    ASSERT_NE(CRes::Demand(pRes), nullptr);
    std::vector<uint8_t> written(pRes->GetData(), pRes->GetData() + pRes->GetSize());
    ASSERT_EQ(written.size(), bytes.size());
    // The second page's entry points at its own runs.
    uint32_t nAreas = 16 + 2 * 184;
    uint32_t nLinks = nAreas + 6 * 240;
    EXPECT_EQ(ReadLE32(&written[16 + 184 + 36]), nAreas + 4 * 240);
    EXPECT_EQ(ReadLE32(&written[16 + 184 + 40]), nLinks + 6 * 216);
    // Only the visited area's flags changed.
    size_t nFlags = nAreas + 4 * 240 + 48;
    EXPECT_EQ(written[nFlags], 5 | 8);
    written[nFlags] = bytes[nFlags];
    EXPECT_EQ(written, bytes);

    CWorldMap again;
    again.Unmarshal(name);
    EXPECT_EQ(again.WriteToData(), map.WriteToData());
}

TEST_F(WorldMapResourceTest, AMissingMapIsEmpty)
{
    Start();
    CWorldMap& map = m_pGame->GetWorldMap();
    map.Unmarshal(CResRef() = "WORLDM25");
    EXPECT_EQ(map.GetPageCount(), 0u);
    EXPECT_EQ(map.GetResRef(), CResRef() = "WORLDM25");
}

TEST(WorldMapTest, DamagedMapsAreRefusedAndLeaveTheMapEmpty)
{
    const std::vector<uint8_t> good = wmp_writer::Write(Row());
    const uint32_t nArea0 = 16 + 184;
    struct Damage {
        const char* what;
        size_t at;       // where to write the value; SIZE_MAX: cut the data there instead
        uint32_t value;
    } cases[] = {
        {"header cut", SIZE_MAX, 15},
        {"map entry cut", SIZE_MAX, 16 + 183},
        {"last link cut", SIZE_MAX, uint32_t(good.size() - 1)},
        {"signature", 4, 0x32},
        {"page count", 8, 0x01000000},
        {"map offset wraps", 12, 0xFFFFFFF0},
        {"area count", 16 + 32, 20},
        {"area offset wraps", 16 + 36, 0xFFFFFF00},
        {"link count", 16 + 44, 0x40000000},
        {"link offset", 16 + 40, uint32_t(good.size())},
        {"east group past the links", nArea0 + 104, 6},
        {"west count past the links", nArea0 + 240 * 3 + 92, 2},
    };
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.what);
        std::vector<uint8_t> bytes = good;
        if (d.at == SIZE_MAX)
            bytes.resize(d.value);
        else
            WriteLE32(&bytes[d.at], d.value);
        CWorldMap map;
        ASSERT_TRUE(Read(map, Row()));
        EXPECT_FALSE(map.ReadFromData(bytes.data(), uint32_t(bytes.size())));
        EXPECT_EQ(map.GetPageCount(), 0u);
    }
}

// Pages that all name one area table would each copy it: a map of half a
// megabyte would take hundreds. Such a map is refused, and reading it stays
// near the data's size; pages with tables of their own still read.
TEST(WorldMapTest, SharedRecordTablesOfPagesAreRefused)
{
    Page page;
    for (int i = 0; i < 2000; i++)
        page.areas.push_back(MakeArea("OSTAR1", i));
    std::vector<uint8_t> bytes = wmp_writer::Write({page});
    constexpr uint32_t kPages = 200;
    const uint32_t nMaps = uint32_t(bytes.size());
    for (uint32_t i = 0; i < kPages; i++)
        bytes.insert(bytes.end(), bytes.begin() + 16, bytes.begin() + 16 + wmp_writer::kMapSize);
    WriteLE32(&bytes[8], kPages);
    WriteLE32(&bytes[12], nMaps);

    rusage before = {};
    getrusage(RUSAGE_SELF, &before);
    CWorldMap map;
    CLogLines log;
    EXPECT_FALSE(map.ReadFromData(bytes.data(), uint32_t(bytes.size())));
    EXPECT_TRUE(log.Has("share tables")) << log.Text();
    EXPECT_EQ(map.GetPageCount(), 0u);
    rusage after = {};
    getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(size_t(after.ru_maxrss - before.ru_maxrss) * 1024, 4 * bytes.size());

    WriteLE32(&bytes[8], 1);
    EXPECT_TRUE(map.ReadFromData(bytes.data(), uint32_t(bytes.size())));
    EXPECT_EQ(map.GetAreaCount(0), 2000u);
}

TEST(WorldMapTest, FindingAndFlaggingAreas)
{
    CWorldMap map;
    ASSERT_TRUE(Read(map, Row()));
    uint32_t nArea = 99;
    EXPECT_TRUE(map.FindArea(0, CResRef() = "osdell", nArea));
    EXPECT_EQ(nArea, 2u);
    EXPECT_FALSE(map.FindArea(0, CResRef() = "OSFELL", nArea));
    EXPECT_EQ(map.FindAreaByName(0, "osholm"), 1);
    EXPECT_EQ(map.FindAreaByName(0, "OSHO"), -1);

    EXPECT_TRUE(map.MarkAreaVisited(0, CResRef() = "OSFEN0"));
    EXPECT_EQ(map.GetArea(0, 3).m_dwFlags, 1u | 4 | 8);
    EXPECT_FALSE(map.MarkAreaVisited(0, CResRef() = "OSFELL"));
    map.SetAreaFlags(0, CResRef() = "OSKEEP", true);
    EXPECT_EQ(map.GetArea(0, 0).m_dwFlags, 1u | 2 | 4);
    map.SetAreaFlags(0, CResRef() = "OSKEEP", false);
    EXPECT_EQ(map.GetArea(0, 0).m_dwFlags, 4u);
    EXPECT_EQ(map.GetAreaPosition(map.GetArea(0, 2)), CPoint(30, 60));
}

TEST(WorldMapTest, LeavingWestRevealsRevealableUnvisitedWestDestinationsOnly)
{
    Page page;
    page.areas = {MakeArea("OSKEEP", 1), MakeArea("OSHOLM", 2, 2), MakeArea("OSDELL", 3, 2 | 8),
                  MakeArea("OSFEN0", 4, 0), MakeArea("OSWOLD", 5, 2)};
    page.areas[0].west = {To(1), To(2), To(3), To(77)};  // the last leads off the page
    page.areas[0].north = {To(4)};
    CWorldMap map;
    ASSERT_TRUE(Read(map, {page}));
    map.RevealWestLinks(0, CResRef() = "OSKEEP");
    EXPECT_EQ(map.GetArea(0, 1).m_dwFlags, 2u | 1 | 4);
    EXPECT_EQ(map.GetArea(0, 2).m_dwFlags, 2u | 8);
    EXPECT_EQ(map.GetArea(0, 3).m_dwFlags, 0u);
    EXPECT_EQ(map.GetArea(0, 4).m_dwFlags, 2u);  // a north link: not this group
    map.RevealNorthLinks(0, CResRef() = "OSKEEP");
    EXPECT_EQ(map.GetArea(0, 4).m_dwFlags, 2u | 1 | 4);
}

TEST(WorldMapTest, LinksAreCollectedNorthSouthWestEast)
{
    Page page;
    page.areas = {MakeArea("OSKEEP", 1), MakeArea("OSHOLM", 2), MakeArea("OSDELL", 3)};
    page.areas[0].north = {To(1), To(2)};  // links 0, 1
    page.areas[0].east = {To(2)};          // 2
    page.areas[0].south = {To(1)};         // 3
    page.areas[0].west = {To(2)};          // 4
    page.areas[2].east = {To(0)};          // 5
    CWorldMap map;
    ASSERT_TRUE(Read(map, {page}));
    EXPECT_EQ(map.CollectAreaLinks(0, 0), (std::vector<uint32_t>{0, 1, 3, 4, 2}));
    EXPECT_EQ(map.FindLinkTo(0, 0, 2), 1);
    EXPECT_EQ(map.FindLinkTo(0, 1, 0), -1);
    EXPECT_EQ(map.FindAreaLinkingTo(0, 5), 2);
    EXPECT_EQ(map.FindAreaLinkingTo(0, 9), -1);
}

TEST(WorldMapTest, EncounterChanceIsSetOnLinksWithAnEncounterArea)
{
    std::vector<Page> pages = Row();
    Link withEncounter = To(2);
    withEncounter.encounters[0] = "OSPEAK";
    pages[0].areas[1].east = {withEncounter, To(2)};
    CWorldMap map;
    ASSERT_TRUE(Read(map, pages));
    map.SetEncounterChance("osholm", "OSDELL", 150);
    map.SetEncounterChance("OSHOLM", "OSNONE", 70);
    uint32_t nFirst = map.GetArea(0, 1).m_nFirstEast;
    EXPECT_EQ(map.GetLink(0, nFirst).m_nEncounterChance, 150u);
    EXPECT_EQ(map.GetLink(0, nFirst + 1).m_nEncounterChance, 0u);
}

TEST(WorldMapTest, AddAreaAtAnExistingPositionChangesNothing)
{
    CWorldMap map;
    ASSERT_TRUE(Read(map, Row()));
    std::vector<uint8_t> before = map.WriteToData();
    CWorldMapAreaEntry area{};
    area.m_nX = 20;
    area.m_nY = 40;
    area.m_resRef = "OSDUNE";
    map.AddArea(0, area, nullptr, nullptr, 0);
    EXPECT_EQ(map.WriteToData(), before);
}

CWorldMapLinkEntry Incoming(uint32_t nSource, char cDigit, uint32_t nDistance)
{
    CWorldMapLinkEntry link{};
    link.m_nArea = nSource;
    link.m_nDistance = nDistance;
    uint8_t fifth[8] = {uint8_t(cDigit), 0, 0, 0, 0, 0, 0, 0};
    link.m_encounterAreas[4].CopyResRef(fifth);
    return link;
}

TEST(WorldMapTest, AddAreaAppendsItsLinksAndInsertsIncomingOnesIntoTheirGroups)
{
    CWorldMap map;
    ASSERT_TRUE(Read(map, Row()));
    CWorldMapAreaEntry area{};
    area.m_resRef = "OSWOLD";
    area.m_nX = 50;
    area.m_nY = 100;
    area.m_dwFlags = 5;
    area.m_nWest = 1;
    CWorldMapLinkEntry out{};
    out.m_nArea = 3;
    out.m_nDistance = 9;
    const CWorldMapLinkEntry incoming[] = {Incoming(2, '1', 5), Incoming(3, '7', 6), Incoming(9, '0', 6)};
    map.AddArea(0, area, &out, incoming, 3);

    ASSERT_EQ(map.GetAreaCount(0), 5u);
    ASSERT_EQ(map.GetLinkCount(0), 8u);  // six, one outgoing, one incoming; two dropped
    const CWorldMapAreaEntry& source = map.GetArea(0, 2);
    EXPECT_EQ(source.m_nFirstEast, 3u);
    EXPECT_EQ(source.m_nEast, 2u);
    EXPECT_EQ(source.m_nFirstSouth, 5u);
    EXPECT_EQ(source.m_nFirstWest, 5u);
    EXPECT_EQ(map.GetArea(0, 3).m_nFirstNorth, 6u);
    EXPECT_EQ(map.GetArea(0, 3).m_nFirstWest, 6u);
    const CWorldMapAreaEntry& added = map.GetArea(0, 4);
    EXPECT_EQ(added.m_nFirstWest, 7u);
    EXPECT_EQ(map.GetLink(0, 7).m_nDistance, 9u);
    // The incoming link opens the source's east group, towards the new area,
    // its digit cleared.
    const CWorldMapLinkEntry& inserted = map.GetLink(0, 3);
    EXPECT_EQ(inserted.m_nArea, 4u);
    EXPECT_EQ(inserted.m_nDistance, 5u);
    EXPECT_TRUE(inserted.m_encounterAreas[4].IsEmpty());
    EXPECT_EQ(map.FindLinkTo(0, 2, 3), 4);

    // What it built reads back and routes.
    std::vector<uint8_t> bytes = map.WriteToData();
    CWorldMap again;
    ASSERT_TRUE(again.ReadFromData(bytes.data(), uint32_t(bytes.size())));
    auto route = again.FindShortestRoute(0, 0, 4);
    ASSERT_TRUE(route.has_value());
    EXPECT_EQ(*route, (std::vector<uint32_t>{0, 1, 3}));
}

TEST(WorldMapTest, AddAreaToAnEmptyPageStartsTheLinksAtZero)
{
    Page page;
    CWorldMap map;
    ASSERT_TRUE(Read(map, {page}));
    CWorldMapAreaEntry area{};
    area.m_nNorth = 1;
    CWorldMapLinkEntry out{};
    map.AddArea(0, area, &out, nullptr, 0);
    EXPECT_EQ(map.GetAreaCount(0), 1u);
    EXPECT_EQ(map.GetLinkCount(0), 1u);
    EXPECT_EQ(map.GetArea(0, 0).m_nFirstNorth, 0u);
    EXPECT_EQ(map.GetArea(0, 0).m_nFirstEast, 1u);
}

TEST(TravelRouteTest, RoutesFollowTheShortestDistanceAndItsTieOrder)
{
    // S=0 north to A=1 and south to B=2, both 1; A and B each 1 to T=3; S
    // also 10 straight to T; U=4 visible but not reachable, next to S.
    Page page;
    page.areas = {MakeArea("OSKEEP", 1), MakeArea("OSHOLM", 2), MakeArea("OSDELL", 3), MakeArea("OSFEN0", 4),
                  MakeArea("OSWOLD", 5, 1)};
    page.areas[0].north = {To(1)};
    page.areas[0].south = {To(2)};
    page.areas[0].west = {To(3, 10), To(4, 1), To(40, 1)};
    page.areas[1].east = {To(3)};
    page.areas[2].east = {To(3)};
    page.areas[3].west = {To(0)};
    CWorldMap map;
    ASSERT_TRUE(Read(map, {page}));

    auto self = map.FindShortestRoute(0, 2, 2);
    ASSERT_TRUE(self.has_value());
    EXPECT_TRUE(self->empty());
    EXPECT_FALSE(map.FindShortestRoute(0, 0, 4).has_value());
    EXPECT_FALSE(map.FindShortestRoute(0, 4, 0).has_value());  // no links out

    // B was opened last, so it is expanded first among the equals and T keeps
    // it as predecessor: S -south-> B -east-> T.
    auto route = map.FindShortestRoute(0, 0, 3);
    ASSERT_TRUE(route.has_value());
    EXPECT_EQ(*route, (std::vector<uint32_t>{1, 6}));
    auto back = map.FindShortestRoute(0, 3, 1);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, (std::vector<uint32_t>{7, 0}));
}

TEST(TravelRouteTest, ALaterEqualDistanceDoesNotReplaceThePredecessor)
{
    // S=0 north to A=1 (2) and south to B=2 (1); B to A (1). A is seen from
    // S with 2 first; through B it is 2 again, so it keeps S.
    Page page;
    page.areas = {MakeArea("OSKEEP", 1), MakeArea("OSHOLM", 2), MakeArea("OSDELL", 3)};
    page.areas[0].north = {To(1, 2)};
    page.areas[0].south = {To(2, 1)};
    page.areas[2].north = {To(1, 1)};
    CWorldMap map;
    ASSERT_TRUE(Read(map, {page}));
    auto route = map.FindShortestRoute(0, 0, 1);
    ASSERT_TRUE(route.has_value());
    EXPECT_EQ(*route, (std::vector<uint32_t>{0}));
}

}  // namespace
