#include "app/install/start_resources.h"

#include <cstring>
#include <string>

#include "ui/pointer_cells.h"
#include "ui/chu_writer.h"
#include "video/bam_writer.h"
#include "video/mos_writer.h"

namespace start_resources {

// A mosaic of one grey, compressed (a whole screen of one colour packs to
// little).
Bytes GreyMosaic(uint16_t nWidth, uint16_t nHeight, uint8_t nGrey)
{
    constexpr uint16_t kBlock = 64;
    const uint16_t nColumns = uint16_t((nWidth + kBlock - 1) / kBlock);
    const uint16_t nRows = uint16_t((nHeight + kBlock - 1) / kBlock);
    std::vector<MosBlock> blocks;
    for (uint16_t r = 0; r < nRows; r++) {
        for (uint16_t c = 0; c < nColumns; c++) {
            const size_t w = std::min<size_t>(kBlock, nWidth - c * kBlock);
            const size_t h = std::min<size_t>(kBlock, nHeight - r * kBlock);
            MosBlock block;
            block.palette = {0, pointer_cells::GreyWord(nGrey)};
            block.pixels = Bytes(w * h, 1);
            blocks.push_back(block);
        }
    }
    return WriteMosC(WriteMosV1(nWidth, nHeight, kBlock, nColumns, nRows, blocks));
}

namespace {

constexpr uint16_t kTypeBam = 1000, kTypeChu = 1002, kTypeMos = 1004, kTypeFnt = 1024, kTypeBmp = 1,
                   kTypeWav = 4;

// One sequence whose frames each have a grey of their own.

chu_writer::Control PanelButton(uint32_t nId, const Place& p)
{
    chu_writer::Control c = chu_writer::Button(nId, uint16_t(p.x), uint16_t(p.y), uint16_t(p.w), uint16_t(p.h),
                                               "OSTBUTN", 0, 1);
    c.tail[30 - 14] = 3;  // the disabled frame
    return c;
}

chu_writer::Window Popup(uint32_t nPanel, const std::vector<chu_writer::Control>& controls)
{
    const Place p = PanelPlace(nPanel);
    return {nPanel, int16_t(p.x), int16_t(p.y), uint16_t(p.w), uint16_t(p.h), "OSTPOPUP", 0, controls};
}

Bytes StartPanels()
{
    using namespace chu_writer;
    Window main{0, 0, 0, 1024, 768, "OSTBACK", 0, {}};
    for (uint32_t n = 0; n <= 5; n++)
        main.controls.push_back(PanelButton(n, MainButton(n)));
    for (uint32_t n : {6u, 7u}) {
        const Place p = CampaignPicture(n);
        main.controls.push_back(Button(n, uint16_t(p.x), uint16_t(p.y), uint16_t(p.w), uint16_t(p.h), "OSTCAMP", 0, 0));
    }
    const Place menuPlace = PanelPlace(11);
    Window menu{11, int16_t(menuPlace.x), int16_t(menuPlace.y), uint16_t(menuPlace.w), uint16_t(menuPlace.h),
                "OSTMENU", 0, {}};
    for (uint32_t n = 1; n <= 5; n++)
        menu.controls.push_back(PanelButton(n, MenuButton(n)));
    Window choice = menu;
    choice.nId = 7;
    choice.controls.clear();
    for (uint32_t n : {2u, 3u, 6u, 7u, 4u})
        choice.controls.push_back(PanelButton(n, ChoiceButton(n)));
    Window message = Popup(2, {TextArea(0, 20, 20, 360, 120, "NORMAL"), PanelButton(1, PopupButton(2))});
    Window version = Popup(4, {TextArea(0, 20, 20, 340, 120, "NORMAL"), ScrollBar(1, 370, 20, 10, 120, "OSTSCRL", 0),
                               PanelButton(2, PopupButton(4))});
    Window notice = Popup(8, {TextArea(0, 10, 10, 320, 90, "NORMAL"), PanelButton(2, PopupButton(8))});
    return Write({main, message, version, choice, notice, menu});
}

struct StartString {
    uint32_t nStrref;
    const char* pszText;
};

constexpr StartString kStartStrings[] = {
    {1614, "The host runs <SERVERVERSION>; this game is <CLIENTVERSION>. Both must be the same version."},
    {4397, "The host refused the join."},
    {9372, "Onward"},
    {10803, "The session has ended."},
    {11825, "Create"},
    {11830, "The host runs an older version, <SERVERVERSION>."},
    {11832, "The host runs a newer version, <SERVERVERSION>."},
    {11973, "Done"},
    {13728, "New Game"},
    {13729, "Load Game"},
    {13731, "Quit"},
    {13905, "Options"},
    {15413, "Single Player"},
    {15414, "Multiplayer"},
    {15416, "Return"},
    {15417, "Arena"},
    {20642, "Multiplayer Character"},
    {33093, "Tutorial"},
    {71175, "Load Salt Road Game"},
    {71532, "Welcome to Vessaria II. The menu holds the three campaigns."},
    {73247, "Vessaria"},
    {73248, "The Salt Road"},
    {93619, "The Dusk Meres"},
};

}  // namespace

Bytes FrameCells(uint16_t nWidth, uint16_t nHeight, const std::vector<uint8_t>& greys)
{
    BamV1 bam;
    bam.nTransparent = 0;
    bam.sequences.push_back({int16_t(greys.size()), 0});
    for (size_t f = 0; f < greys.size(); f++) {
        bam.palette[f + 1] = pointer_cells::GreyWord(greys[f]);
        bam.lookup.push_back(uint16_t(f));
        bam.frames.push_back(BamFrame{nWidth, nHeight, 0, 0, true, Bytes(size_t(nWidth) * nHeight, uint8_t(f + 1))});
    }
    return WriteBamC(WriteBamV1(bam));
}

Place MainButton(uint32_t nControl) { return {60, int32_t(200 + 60 * nControl), 200, 40}; }

Place CampaignPicture(uint32_t nControl) { return {700, nControl == 6 ? 100 : 300, 160, 120}; }

Place MenuButton(uint32_t nControl) { return {28, 40 + 70 * (int32_t(nControl) - 1), 200, 40}; }

Place ChoiceButton(uint32_t nControl)
{
    // Buttons 2, 3, 6, 7, then quit 4.
    const int32_t nRow = nControl == 2 ? 0 : nControl == 3 ? 1 : nControl == 6 ? 2 : nControl == 7 ? 3 : 4;
    return {28, 40 + 70 * nRow, 200, 40};
}

Place PopupButton(uint32_t nPanel) { return nPanel == 8 ? Place{70, 110, 200, 40} : Place{100, 150, 200, 40}; }

Place PanelPlace(uint32_t nPanel)
{
    switch (nPanel) {
    case 0: return {0, 0, 1024, 768};
    case 7:
    case 11: return {384, 160, 256, 448};
    case 8: return {20, 20, 340, 160};
    default: return {312, 284, 400, 200};
    }
}

void AddStartResources(std::vector<Bytes>& files, std::vector<KeyEntry>& entries)
{
    using pointer_cells::ToolTipFont;
    using pointer_cells::ToolTipFontPage;
    std::vector<std::pair<std::pair<std::string, uint16_t>, Bytes>> resources = {
        {{"START", kTypeChu}, StartPanels()},
        {{"OSTBACK", kTypeMos}, GreyMosaic(1024, 768, kBackGrey)},
        {{"START", kTypeMos}, GreyMosaic(1024, 768, kStartGrey)},
        {{"OSTMENU", kTypeMos}, GreyMosaic(256, 448, kMenuGrey)},
        {{"OSTPOPUP", kTypeMos}, GreyMosaic(400, 200, kPopupGrey)},
        {{"OSTBUTN", kTypeBam}, FrameCells(200, 40, {kButtonGrey[0], kButtonGrey[1], kButtonGrey[2], kButtonGrey[3]})},
        {{"OSTCAMP", kTypeBam}, FrameCells(160, 120, {kCampaignGrey[0], kCampaignGrey[1], kCampaignGrey[2]})},
        {{"OSTSCRL", kTypeBam}, FrameCells(10, 10, {0x40, 0x44, 0x48, 0x4C, 0x50, 0x54})},
        {{"GAM_03", kTypeWav}, pointer_cells::PaperSound()},
        {{"GAM_04", kTypeWav}, pointer_cells::PaperSound()},
        {{"GAM_09", kTypeWav}, pointer_cells::PaperSound()},
    };
    for (const char* pszFont : {"STONESML", "TREVAN", "NORMAL"}) {
        resources.push_back({{pszFont, kTypeFnt}, ToolTipFont()});
        resources.push_back({{pszFont, kTypeBmp}, ToolTipFontPage()});
    }
    for (const auto& [name, bytes] : resources) {
        entries.push_back({name.first, name.second, MakeLocator(0, 0, uint32_t(files.size()))});
        files.push_back(bytes);
    }
}

void AddStartStrings(std::vector<tlk_writer::Entry>& strings)
{
    for (const StartString& shown : kStartStrings) {
        if (strings.size() <= shown.nStrref)
            strings.resize(shown.nStrref + 1, tlk_writer::Entry(0, ""));
        strings[shown.nStrref] = {uint16_t(strchr(shown.pszText, '<') != nullptr ? 5 : 1), shown.pszText};
    }
}

}  // namespace start_resources
