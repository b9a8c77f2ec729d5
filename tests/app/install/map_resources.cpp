#include "app/install/map_resources.h"

#include "ui/chu_writer.h"
#include "video/bam_writer.h"

namespace map_resources {

namespace {

constexpr uint16_t kTypeChu = 1002, kTypeMos = 1004, kTypeBam = 1000;

chu_writer::Control MapButton(uint32_t nId, uint16_t x, uint16_t y)
{
    return chu_writer::Button(nId, x, y, 20, 10, "OSTMAPB", 0, 1);
}

// Sequences of three solid frames, sequence s in its own colour.
Bytes SolidSequences(uint16_t nSequences, uint16_t w, uint16_t h, const uint32_t* pColours)
{
    BamV1 bam;
    for (uint16_t s = 0; s < nSequences; s++) {
        for (uint16_t f = 0; f < 3; f++) {
            BamFrame frame;
            frame.nWidth = w, frame.nHeight = h;
            frame.data = Bytes(size_t(w) * h, uint8_t(s + 1));
            bam.frames.push_back(frame);
            bam.lookup.push_back(uint16_t(s * 3 + f));
        }
        bam.palette[s + 1] = pColours[s] | 0xFF000000u;
        bam.sequences.push_back(BamSequence{3, uint16_t(s * 3)});
    }
    return WriteBamV1(bam);
}

}  // namespace

Bytes MapPanels()
{
    using namespace chu_writer;
    Window side{0, 0, 0, 96, 300, "", 0, {}};
    for (uint32_t n = 0; n < 10; n++)
        side.controls.push_back(MapButton(n, 4, uint16_t(n < 9 ? 4 + 14 * n : 140)));
    Window portraits{1, 928, 0, 96, 300, "", 0, {}};
    for (uint32_t n = 0; n < 6; n++)
        portraits.controls.push_back(Button(n, 4, uint16_t(4 + 34 * n), 40, 30, "OSTMAPB", 0, 1));
    Window map{2, 200, 100, 400, 300, "", 0, {}};
    map.controls = {MapButton(1, 0, 280), Button(2, 0, 0, kViewWidth, kViewHeight, "", 0, 0, 0x100),
                    MapButton(3, 30, 280), Label(0x10000003, 60, 280, 300, 16, 0xFFFFFFFF, "NORMAL")};
    auto popup = [](uint32_t nId, bool bTwo) {
        Window w{nId, 312, 284, 400, 200, "", 0, {TextArea(3, 20, 20, 360, 120, "NORMAL"), MapButton(0, 20, 160)}};
        if (bTwo)
            w.controls.push_back(MapButton(1, 200, 160));
        return w;
    };
    Window note{5, 312, 200, 400, 300, "", 0, {}};
    Control editor = Edit(1, 20, 20, 340, 200, "NORMAL", "");
    note.controls = {MapButton(0, 20, 270), editor, MapButton(2, 120, 270), MapButton(3, 220, 270)};
    for (uint32_t k = 0; k < 8; k++) {
        Control flag = Button(4 + k, uint16_t(20 + 24 * k), 240, 8, 8, "FLAG1", 0, 0);
        note.controls.push_back(flag);
    }
    note.controls.push_back(ScrollBar(12, 370, 20, 10, 200, "OSTMAPB", 1));
    return Write({side, portraits, map, popup(3, false), popup(4, true), note});
}

Bytes SmallMap(uint16_t nAreaWidth, uint16_t nAreaHeight)
{
    return start_resources::GreyMosaic(uint16_t(nAreaWidth * 5 / 32), uint16_t(nAreaHeight * 5 / 32), kSmallMapGrey);
}

Bytes FlagCell() { return SolidSequences(kFlagSequences, 8, 8, kFlagColour); }

Bytes ButtonCell()
{
    constexpr uint32_t kGrey[] = {0x606060};
    return SolidSequences(1, 20, 10, kGrey);
}

void AddMapResources(std::vector<Bytes>& files, std::vector<KeyEntry>& entries)
{
    entries.push_back({"GUIMAP", kTypeChu, MakeLocator(0, 0, uint32_t(files.size()))});
    files.push_back(MapPanels());
    entries.push_back({"OSTAR1", kTypeMos, MakeLocator(0, 0, uint32_t(files.size()))});
    files.push_back(SmallMap(640, 480));
    entries.push_back({"FLAG1", kTypeBam, MakeLocator(0, 0, uint32_t(files.size()))});
    files.push_back(FlagCell());
    entries.push_back({"OSTMAPB", kTypeBam, MakeLocator(0, 0, uint32_t(files.size()))});
    files.push_back(ButtonCell());
}

}  // namespace map_resources
