#include "app/install/worldmap_resources.h"

#include "app/install/start_resources.h"
#include "game/wmp_writer.h"
#include "ui/chu_writer.h"
#include "ui/pointer_cells.h"
#include "video/bam_writer.h"

namespace worldmap_resources {

namespace {

constexpr uint16_t kWmapTypeChu = 1002, kWmapTypeMos = 1004, kWmapTypeBam = 1000, kWmapTypeFnt = 1024,
                   kWmapTypeBmp = 1;

struct WmapString {
    uint32_t nStrref;
    const char* pszText;
};
constexpr WmapString kWmapStrings[] = {
    {kCaptionHome, "Ostrel Yard"},
    {kCaptionHill, "Windhill"},
    {kCaptionFord, "Grey Ford"},
    {16493, "Strangers block the road."},
};

Bytes SolidFrames(const std::vector<uint32_t>& colours, uint16_t w, uint16_t h)
{
    BamV1 bam;
    for (size_t f = 0; f < colours.size(); f++) {
        BamFrame frame;
        frame.nWidth = w, frame.nHeight = h;
        frame.nCenterX = int16_t(w / 2), frame.nCenterY = int16_t(h / 2);
        // Entry 1 is the shadow's, drawn clear: the frames start at 2.
        frame.data = Bytes(size_t(w) * h, uint8_t(f + 2));
        bam.frames.push_back(frame);
        bam.lookup.push_back(uint16_t(f));
        bam.palette[f + 2] = colours[f] | 0xFF000000u;
    }
    bam.sequences.push_back(BamSequence{int16_t(colours.size()), 0});
    return WriteBamV1(bam);
}

}  // namespace

Bytes WorldMapPanels()
{
    using namespace chu_writer;
    auto panel = [](uint32_t nId, bool bChat) {
        Window w{nId, int16_t(kPanelX), int16_t(kPanelY), 640, 440, "", 0, {}};
        w.controls = {Button(4, 0, 0, kControlWidth, kControlHeight, "", 0, 0, 0x100),
                      Button(0, 0, 410, 20, 10, "OSTMAPB", 0, 1)};
        if (bChat)
            w.controls.push_back(TextArea(5, 100, 410, 540, 30, "NORMAL"));
        return w;
    };
    return Write({panel(0, false), panel(1, true)});
}

Bytes IconCells(uint16_t nFrames)
{
    std::vector<uint32_t> colours(kIconColour, kIconColour + nFrames);
    return SolidFrames(colours, 16, 16);
}

Bytes MarkerCell() { return SolidFrames({kMarkerColour}, 10, 10); }

std::vector<uint8_t> StartingWorldMap()
{
    using wmp_writer::Area;
    using wmp_writer::Link;
    constexpr uint32_t kVisible = 1, kRevealable = 2, kReachable = 4, kVisited = 8;
    Area home{"OSTAR1", kVisible | kReachable | kVisited, 100, 80, kCaptionHome, {}, {}, {}, {}};
    Link toCave;
    toCave.to = 3, toCave.entrance = "EXITE", toCave.flags = 8;
    home.west = {toCave};
    Link toHill;
    toHill.to = 1, toHill.distance = 2, toHill.entrance = "EXITW", toHill.flags = 2;
    toHill.encounters[0] = "OSTAMB01";
    home.east = {toHill};
    Area hill{"OSTHILL", kVisible | kReachable, 420, 100, kCaptionHill, {}, {}, {}, {}};
    Link hillHome;
    hillHome.to = 0, hillHome.distance = 2, hillHome.flags = 8;
    Link toFord;
    toFord.to = 2, toFord.distance = 3, toFord.chance = 250, toFord.flags = 1;
    toFord.encounters[0] = "OSTAMB01";
    hill.west = {hillHome};
    hill.south = {toFord};
    Area ford{"OSTFORD", kVisible, 300, 360, kCaptionFord, {}, {}, {}, {}};
    Link fordHill;
    fordHill.to = 1, fordHill.distance = 3, fordHill.flags = 4;
    ford.north = {fordHill};
    Area cave{"OSTCAVE", kRevealable, 20, 200, 0xFFFFFFFF, {}, {}, {}, {}};
    Link caveHome;
    caveHome.to = 0, caveHome.flags = 2;
    cave.east = {caveHome};
    wmp_writer::Page page;
    page.areas = {home, hill, ford, cave};
    return wmp_writer::Write({page});
}

void AddWorldMapResources(std::vector<Bytes>& files, std::vector<KeyEntry>& entries)
{
    auto add = [&](const char* pszName, uint16_t nType, Bytes bytes) {
        entries.push_back({pszName, nType, MakeLocator(0, 0, uint32_t(files.size()))});
        files.push_back(std::move(bytes));
    };
    add("GUIWMAP", kWmapTypeChu, WorldMapPanels());
    add("WMBACK", kWmapTypeMos, start_resources::GreyMosaic(kMapWidth, kMapHeight, kBackGrey));
    add("WMICONS", kWmapTypeBam, IconCells(6));
    add("WMDAG", kWmapTypeBam, MarkerCell());
    add("FLOATTXT", kWmapTypeFnt, pointer_cells::ToolTipFont());
    add("FLOATTXT", kWmapTypeBmp, pointer_cells::ToolTipFontPage());
}

void AddWorldMapStrings(std::vector<tlk_writer::Entry>& strings)
{
    for (const WmapString& shown : kWmapStrings) {
        if (strings.size() <= shown.nStrref)
            strings.resize(shown.nStrref + 1, tlk_writer::Entry(0, ""));
        strings[shown.nStrref] = {1, shown.pszText};
    }
}

}  // namespace worldmap_resources
