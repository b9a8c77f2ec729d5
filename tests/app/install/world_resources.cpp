#include "app/install/world_resources.h"

#include <string>
#include <utility>

#include "creature/itm_writer.h"
#include "ui/pointer_cells.h"
#include "video/bam_writer.h"

namespace world_resources {

namespace {

constexpr uint16_t kTypeBam = 1000, kTypeItm = 1005, kTypeWav = 4;
constexpr Place kContainerPanel = {262, 600, 500, 168};

// One sequence of square frames, each of one grey.
Bytes GreyCells(uint16_t nSize, const std::vector<uint8_t>& greys)
{
    BamV1 bam;
    bam.nTransparent = 0;
    bam.sequences.push_back({int16_t(greys.size()), 0});
    for (size_t f = 0; f < greys.size(); f++) {
        bam.palette[f + 1] = pointer_cells::GreyWord(greys[f]);
        bam.lookup.push_back(uint16_t(f));
        bam.frames.push_back(BamFrame{nSize, nSize, 0, 0, true, Bytes(size_t(nSize) * nSize, uint8_t(f + 1))});
    }
    return WriteBamV1(bam);
}

chu_writer::Control Slot(uint32_t nId, const Place& p)
{
    return chu_writer::Button(nId, uint16_t(p.x), uint16_t(p.y), uint16_t(p.w), uint16_t(p.h), "OSTSLOT", 0, 1);
}

chu_writer::Window Popup(uint32_t nId)
{
    using namespace chu_writer;
    return Window{nId, 312, 284, 400, 200, "", 0,
                  {Label(0xFFFFFFF, 20, 20, 360, 100, uint32_t(-1), "TOOLTIP"),
                   Slot(1, {20, 150, 160, 30}), Slot(2, {220, 150, 160, 30})}};
}

}  // namespace

Place ContainerPanel()
{
    return kContainerPanel;
}

Place ContainerControl(uint32_t nControl)
{
    if (nControl < 6)
        return {int32_t(10 + 50 * (nControl % 3)), int32_t(10 + 50 * (nControl / 3)), 40, 40};
    if (nControl >= 10 && nControl <= 13)
        return {int32_t(260 + 50 * ((nControl - 10) % 2)), int32_t(10 + 50 * ((nControl - 10) / 2)), 40, 40};
    switch (nControl) {
    case 50: return {180, 10, 60, 60};
    case 51: return {380, 40, 100, 30};
    case 52: return {160, 10, 12, 90};
    case 53: return {360, 10, 12, 90};
    case 54: return {380, 10, 100, 20};
    default: return {380, 80, 100, 20};  // the gold label
    }
}

std::vector<chu_writer::Window> ModalPanels()
{
    using namespace chu_writer;
    Window console{6, 262, 708, 500, 60, "", 0, {Edit(0, 4, 4, 492, 24, "TOOLTIP", "")}};
    Window container{8, int16_t(kContainerPanel.x), int16_t(kContainerPanel.y), uint16_t(kContainerPanel.w),
                     uint16_t(kContainerPanel.h), "", 0, {}};
    for (uint32_t n : {0u, 1u, 2u, 3u, 4u, 5u, 10u, 11u, 12u, 13u, 50u, 51u, 54u})
        container.controls.push_back(Slot(n, ContainerControl(n)));
    for (uint32_t n : {52u, 53u}) {
        const Place p = ContainerControl(n);
        container.controls.push_back(
            ScrollBar(n, uint16_t(p.x), uint16_t(p.y), uint16_t(p.w), uint16_t(p.h), "OSTSLOT", 0xFFFFFFFF));
    }
    const Place gold = ContainerControl(0x10000036);
    container.controls.push_back(Label(0x10000036, uint16_t(gold.x), uint16_t(gold.y), uint16_t(gold.w),
                                       uint16_t(gold.h), uint32_t(-1), "TOOLTIP"));
    Window quickLoot{32, 262, 560, 500, 40, "", 0, {}};
    for (uint32_t n = 1; n <= 12; n++)
        quickLoot.controls.push_back(Slot(n, {int32_t(40 * (n - 1)), 0, 40, 40}));
    Window death = Popup(17);
    return {console, container, death, Popup(25), Popup(26), quickLoot, Window{33, 0, 748, 20, 20, "", 0, {}},
            Window{34, 1004, 748, 20, 20, "", 0, {}}};
}

void AddWorldResources(std::vector<Bytes>& files, std::vector<KeyEntry>& entries)
{
    itm_writer::Item gem;
    gem.icon = "IOSTGEM";
    gem.weight = 2;
    std::vector<std::pair<std::pair<std::string, uint16_t>, Bytes>> resources = {
        {{"OSTSLOT", kTypeBam}, GreyCells(40, {kSlotGrey, 0x3C, 0x44, 0x4C})},
        {{"IOSTGEM", kTypeBam}, GreyCells(32, {kGemGrey, kGemGrey})},
        {{"STORTIN2", kTypeBam}, GreyCells(8, {0x70})},
        {{"STORTINT", kTypeBam}, GreyCells(8, {0x74})},
        {{kGemItem, kTypeItm}, itm_writer::Write(gem)},
    };
    // The containers' pictures and their opening and closing sounds, and
    // the plain item sounds.
    for (const char* pszPicture : {"CONTSACK", "CONTCHST", "CONTDRWR", "CONTGRND", "CONTTABL", "CONTSHLF",
                                   "CONTALTR", "CONTBOOK", "CONTBODY", "CONTBARL", "CONTCRAT"})
        resources.push_back({{pszPicture, kTypeBam}, GreyCells(60, {kPictureGrey})});
    for (const char* pszSound : {"GAM_12A1", "GAM_12A", "AMB_D05A", "AMB_D05B", "AMB_D13", "AMB_D18", "AMB_D08",
                                 "AMB_D07", "GAM_06", "GAM_05", "AMB_D08G", "AMB_D12", "GAM_21A", "GAM_21B"})
        resources.push_back({{pszSound, kTypeWav}, pointer_cells::PaperSound()});
    for (const auto& [name, bytes] : resources) {
        entries.push_back({name.first, name.second, MakeLocator(0, 0, uint32_t(files.size()))});
        files.push_back(bytes);
    }
}

}  // namespace world_resources
