#include "app/install/options_resources.h"

#include <cstring>

#include "ui/chu_writer.h"

namespace options_resources {

namespace {

constexpr uint16_t kTypeChu = 1002;
constexpr uint32_t kNoTarget = 0xFFFFFFFF;

// Each settings page's confirm and cancel, its page buttons, and its help
// text with the scroll bar.
struct CPageControls {
    uint32_t nPage, nConfirm, nCancel, nHelp, nScrollBar;
    std::vector<uint32_t> pageButtons;
};
const CPageControls kSettingsPages[] = {
    {6, 21, 32, 33, 34, {}},   {7, 24, 25, 14, 15, {13}},  {8, 7, 20, 40, 41, {5, 6}},
    {9, 26, 27, 28, 29, {}},   {10, 11, 14, 15, 16, {}},   {12, 24, 25, 16, 17, {}},
};

chu_writer::Control TextButton(uint32_t nId, const Place& p)
{
    chu_writer::Control c = chu_writer::Button(nId, uint16_t(p.x), uint16_t(p.y), uint16_t(p.w), uint16_t(p.h),
                                               "OSTBUTN", 0, 1);
    c.tail[30 - 14] = 3;  // the disabled frame
    return c;
}

chu_writer::Window PanelAt(uint32_t nPanel, const char* pszMosaic)
{
    const Place p = PanelPlace(nPanel);
    return {nPanel, int16_t(p.x), int16_t(p.y), uint16_t(p.w), uint16_t(p.h), pszMosaic, 0, {}};
}

void AddButton(chu_writer::Window& w, uint32_t nControl)
{
    w.controls.push_back(TextButton(nControl, ControlPlace(w.nId, nControl)));
}

Bytes OptionsPanels()
{
    using namespace chu_writer;
    Window side = PanelAt(0, "");
    side.controls.push_back(Button(0, 5, 5, 40, 40, "", 0, 0));
    Window portraits = PanelAt(1, "");
    Window main = PanelAt(2, "");
    for (uint32_t n = 5; n <= 11; n++)
        AddButton(main, n);
    main.controls.push_back(Label(0x1000000B, 20, 560, 360, 20, kNoTarget, "NORMAL"));
    // Panel 11 spans the screen with nothing on it, so that the block of
    // panels is the screen and every panel stands where it is placed.
    Window block{11, 0, 0, 1024, 768, "", 0, {}};
    std::vector<Window> windows = {block, side, portraits, main};
    for (uint32_t nPage = 3; nPage <= 5; nPage++) {
        Window page = PanelAt(nPage, "OSTPOPUP");
        page.controls.push_back(TextArea(3, 20, 20, 360, 120, "NORMAL"));
        for (uint32_t n = 0; n <= nPage - 3; n++)
            AddButton(page, n);
        windows.push_back(page);
    }
    for (const CPageControls& controls : kSettingsPages) {
        Window page = PanelAt(controls.nPage, "OSTPOPUP");
        page.controls.push_back(TextArea(controls.nHelp, 20, 20, 340, 100, "NORMAL"));
        page.controls.push_back(ScrollBar(controls.nScrollBar, 370, 20, 10, 100, "OSTSCRL", controls.nHelp));
        for (uint32_t n : {controls.nConfirm, controls.nCancel})
            AddButton(page, n);
        for (uint32_t n : controls.pageButtons)
            AddButton(page, n);
        windows.push_back(page);
    }
    Window start = PanelAt(13, "OSTMENU");
    for (uint32_t n : {7u, 8u, 9u, 11u, 12u})
        AddButton(start, n);
    for (uint32_t n : {13u, 14u, 15u}) {
        const Place p = ControlPlace(13, n);
        start.controls.push_back(Button(n, uint16_t(p.x), uint16_t(p.y), uint16_t(p.w), uint16_t(p.h), "OSTCAMP", 0, 0));
    }
    windows.push_back(start);
    return Write(windows);
}

struct OptionsString {
    uint32_t nStrref;
    const char* pszText;
};

constexpr OptionsString kOptionsStrings[] = {
    {13730, "Save Game"},
    {15358, "Rest until morning?"},
    {15415, "Movies"},
    {15589, "Save"},
    {16456, "Save the game before you leave it?"},
    {16516, "This game cannot be saved now. Leave it all the same?"},
    {17162, "Graphics"},
    {17163, "Feedback"},
    {17164, "Sound"},
    {17165, "Gameplay"},
    {17166, "Auto-Pause"},
    {17199, "Rest"},
    {17778, "Character Sounds"},
    {18038, "The look of the game."},
    {18040, "The loudness of music, voices and sounds."},
    {18041, "How often the party speaks."},
    {18042, "How the game plays."},
    {18043, "What the game tells you."},
    {18044, "When the game stops by itself."},
    {19531, "Load a saved game? The running game ends."},
    {19532, "Leave the game for the main menu?"},
    {97942, "Return to Game"},
};

}  // namespace

Place PanelPlace(uint32_t nPanel)
{
    switch (nPanel) {
    case 0: return {0, 0, 50, 400};
    case 1: return {974, 0, 50, 400};
    case 2:
    case 13: return {312, 84, 400, 600};
    case 6: return {604, 20, 400, 200};
    case 7: return {604, 250, 400, 200};
    case 8: return {604, 480, 400, 200};
    case 9: return {20, 20, 400, 200};
    case 10: return {20, 250, 400, 200};
    case 12: return {20, 480, 400, 200};
    default: return {312, 284, 400, 200};
    }
}

Place ControlPlace(uint32_t nPanel, uint32_t nControl)
{
    if (nPanel == 0)
        return {5, 5, 40, 40};
    if (nPanel == 13 && nControl >= 13)
        return {nControl == 14 ? 230 : 10, 20, 160, 120};
    if (nPanel == 2 || nPanel == 13)
        return {100, 40 + 70 * (int32_t(nControl) - 5), 200, 40};
    if (nPanel >= 3 && nPanel <= 5)
        return {135 * int32_t(nControl), 150, 130, 40};
    for (const CPageControls& controls : kSettingsPages) {
        if (controls.nPage != nPanel)
            continue;
        if (nControl == controls.nConfirm)
            return {0, 150, 130, 40};
        if (nControl == controls.nCancel)
            return {270, 150, 130, 40};
        const bool bFirst = !controls.pageButtons.empty() && controls.pageButtons[0] == nControl;
        return {135, bFirst ? 150 : 100, 130, 40};
    }
    return {0, 0, 0, 0};
}

Place BarePoint(uint32_t nPanel)
{
    const Place p = PanelPlace(nPanel);
    // Beside the column of buttons, or under the help text of a page.
    if (nPanel == 2 || nPanel == 13)
        return {p.x + 20, p.y + 160, 1, 1};
    return {p.x + 390, p.y + 140, 1, 1};
}

void AddOptionsResources(std::vector<Bytes>& files, std::vector<KeyEntry>& entries)
{
    entries.push_back({"GUIOPT", kTypeChu, MakeLocator(0, 0, uint32_t(files.size()))});
    files.push_back(OptionsPanels());
}

void AddOptionsStrings(std::vector<tlk_writer::Entry>& strings)
{
    for (const OptionsString& shown : kOptionsStrings) {
        if (strings.size() <= shown.nStrref)
            strings.resize(shown.nStrref + 1, tlk_writer::Entry(0, ""));
        strings[shown.nStrref] = {1, shown.pszText};
    }
}

}  // namespace options_resources
