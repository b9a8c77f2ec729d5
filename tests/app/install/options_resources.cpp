#include "app/install/options_resources.h"

#include <cstring>

#include "ui/chu_writer.h"

namespace options_resources {

namespace {

constexpr uint16_t kTypeChu = 1002, kTypeBam = 1000, kTypeMos = 1004;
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

// The settings pages' own controls, in rows of 15 pixels from y 45: a hot
// spot with its toggle beside it (or the slider right of it), the labels
// the pages hide.
struct CSettingsControl {
    uint32_t nPanel, nId;
    char cKind;  // 't' toggle or radio, 's' slider, 'h' hot spot, 'l' label
    int32_t x, y;
};
constexpr int32_t Row(int n) { return 45 + 15 * n; }
const CSettingsControl kSettingsControls[] = {
    {6, 15, 'h', 0, Row(0)},    {6, 9, 't', 22, Row(0)},    {6, 16, 'h', 0, Row(1)},     {6, 13, 't', 22, Row(1)},
    {6, 17, 'h', 0, Row(2)},    {6, 14, 't', 22, Row(2)},   {6, 0x10000001, 'l', 100, Row(0)},
    {6, 0x10000016, 'l', 100, Row(1)},                      {6, 0x10000007, 'l', 100, Row(2)},
    {7, 16, 'h', 0, Row(0)},    {7, 1, 's', 40, Row(0)},    {7, 17, 'h', 0, Row(1)},     {7, 2, 's', 40, Row(1)},
    {7, 18, 'h', 0, Row(2)},    {7, 3, 's', 40, Row(2)},    {7, 19, 'h', 0, Row(3)},     {7, 4, 's', 40, Row(3)},
    {7, 20, 'h', 0, Row(4)},    {7, 22, 's', 40, Row(4)},
    {8, 21, 'h', 0, Row(0)},    {8, 1, 's', 30, Row(0)},    {8, 22, 'h', 0, Row(1)},     {8, 2, 's', 30, Row(1)},
    {8, 23, 'h', 0, Row(2)},    {8, 3, 's', 30, Row(2)},    {8, 24, 'h', 0, Row(3)},     {8, 12, 's', 30, Row(3)},
    {8, 25, 'h', 280, Row(0)},  {8, 14, 't', 302, Row(0)},  {8, 27, 'h', 280, Row(1)},   {8, 19, 't', 302, Row(1)},
    {8, 44, 'h', 280, Row(2)},  {8, 42, 't', 302, Row(2)},  {8, 46, 'h', 280, Row(3)},   {8, 47, 't', 302, Row(3)},
    {8, 48, 'h', 280, Row(4)},  {8, 50, 't', 302, Row(4)},  {8, 0x10000011, 'l', 200, Row(1)},
    {9, 30, 'h', 0, Row(0)},    {9, 8, 's', 30, Row(0)},    {9, 31, 'h', 0, Row(1)},     {9, 9, 's', 30, Row(1)},
    {9, 32, 'h', 200, Row(0)},  {9, 10, 't', 222, Row(0)},  {9, 33, 'h', 200, Row(1)},   {9, 11, 't', 222, Row(1)},
    {9, 34, 'h', 200, Row(2)},  {9, 12, 't', 222, Row(2)},  {9, 35, 'h', 200, Row(3)},   {9, 13, 't', 222, Row(3)},
    {9, 36, 'h', 300, Row(0)},  {9, 14, 't', 322, Row(0)},  {9, 37, 'h', 300, Row(1)},   {9, 15, 't', 322, Row(1)},
    {9, 39, 'h', 300, Row(2)},  {9, 38, 't', 322, Row(2)},  {9, 40, 'h', 300, Row(3)},   {9, 41, 't', 322, Row(3)},
    {10, 17, 'h', 0, Row(0)},   {10, 1, 't', 22, Row(0)},   {10, 18, 'h', 0, Row(1)},    {10, 2, 't', 22, Row(1)},
    {10, 19, 'h', 0, Row(2)},   {10, 3, 't', 22, Row(2)},   {10, 20, 'h', 0, Row(3)},    {10, 4, 't', 22, Row(3)},
    {10, 21, 'h', 100, Row(0)}, {10, 5, 't', 122, Row(0)},  {10, 22, 'h', 100, Row(1)},  {10, 13, 't', 122, Row(1)},
    {10, 24, 'h', 100, Row(2)}, {10, 25, 't', 122, Row(2)}, {10, 27, 'h', 100, Row(3)},  {10, 26, 't', 122, Row(3)},
    {10, 33, 'h', 200, Row(0)}, {10, 31, 't', 222, Row(0)}, {10, 30, 'h', 200, Row(1)},  {10, 34, 't', 222, Row(1)},
    {10, 36, 'h', 200, Row(2)}, {10, 37, 't', 222, Row(2)},
    {12, 20, 'h', 0, Row(0)},   {12, 5, 't', 22, Row(0)},   {12, 18, 'h', 0, Row(1)},    {12, 6, 't', 22, Row(1)},
    {12, 19, 'h', 0, Row(2)},   {12, 7, 't', 22, Row(2)},   {12, 21, 'h', 0, Row(3)},    {12, 8, 't', 22, Row(3)},
    {12, 9, 't', 42, Row(3)},   {12, 10, 't', 62, Row(3)},  {12, 57, 'h', 0, Row(4)},    {12, 58, 't', 22, Row(4)},
    {12, 59, 't', 42, Row(4)},  {12, 60, 't', 62, Row(4)},
};

const CSettingsControl* FindSettingsControl(uint32_t nPanel, uint32_t nControl)
{
    for (const CSettingsControl& c : kSettingsControls) {
        if (c.nPanel == nPanel && c.nId == nControl)
            return &c;
    }
    return nullptr;
}

Place SettingsControlSize(const CSettingsControl& c)
{
    switch (c.cKind) {
    case 't': return {c.x, c.y, 16, 12};
    case 's': return {c.x, c.y, kSliderStep * SliderPositions(c.nPanel, c.nId), 12};
    case 'h': return {c.x, c.y, 20, 12};
    default: return {c.x, c.y, 60, 12};
    }
}

void AddSettingsControls(chu_writer::Window& w, uint32_t nOnePositionSlider)
{
    using namespace chu_writer;
    for (const CSettingsControl& c : kSettingsControls) {
        if (c.nPanel != w.nId)
            continue;
        const Place p = SettingsControlSize(c);
        if (c.cKind == 't') {
            w.controls.push_back(Button(c.nId, uint16_t(p.x), uint16_t(p.y), uint16_t(p.w), uint16_t(p.h), "OSTTOGL", 0, 1));
        } else if (c.cKind == 'h') {
            w.controls.push_back(Button(c.nId, uint16_t(p.x), uint16_t(p.y), uint16_t(p.w), uint16_t(p.h), "", 0, 0));
        } else if (c.cKind == 'l') {
            w.controls.push_back(Label(c.nId, uint16_t(p.x), uint16_t(p.y), uint16_t(p.w), uint16_t(p.h), kNoTarget, "NORMAL"));
        } else {
            const bool bOne = w.nId * 100 + c.nId == nOnePositionSlider;
            Control slider = Slider(c.nId, uint16_t(p.x), uint16_t(p.y), uint16_t(p.w), uint16_t(p.h), "OSTSLDR",
                                    "OSTKNOB", uint16_t(bOne ? 1 : SliderPositions(c.nPanel, c.nId)));
            Put16(slider, 34, 1);  // the grabbed knob's frame
            w.controls.push_back(slider);
        }
    }
}

Bytes OptionsPanels(uint32_t nOnePositionSlider)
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
        page.controls.push_back(TextArea(controls.nHelp, 10, 5, 350, 35, "NORMAL"));
        page.controls.push_back(ScrollBar(controls.nScrollBar, 370, 5, 10, 35, "OSTSCRL", controls.nHelp));
        for (uint32_t n : {controls.nConfirm, controls.nCancel})
            AddButton(page, n);
        for (uint32_t n : controls.pageButtons)
            AddButton(page, n);
        AddSettingsControls(page, nOnePositionSlider);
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
    {2242, "Resting heals the party."},
    {10571, "Centre on the character that paused."},
    {10640, "Pause when a trap is found."},
    {11308, "Easiest"},
    {11309, "Easy"},
    {11311, "Normal"},
    {11312, "Hard"},
    {11313, "Hardest"},
    {11314, "Difficulty"},
    {11352, "How often characters answer a selection."},
    {11797, "Infravision shows warm bodies."},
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
    {18000, "Full screen help."},
    {18008, "Ambient volume help."},
    {18009, "Effects volume help."},
    {18010, "Voices volume help."},
    {18011, "Music volume help."},
    {18012, "Movie volume help."},
    {18013, "Attack sounds help."},
    {18014, "Footsteps help."},
    {18015, "Subtitles help."},
    {18016, "Command sounds help."},
    {18017, "Tooltip delay help."},
    {18018, "Mouse scroll help."},
    {18019, "Keyboard scroll help."},
    {18020, "Difficulty help."},
    {18021, "Dither help."},
    {18023, "Gore help."},
    {18024, "Feedback level help."},
    {18025, "Locator feedback help."},
    {18026, "To-hit rolls help."},
    {18027, "Combat info help."},
    {18028, "Actions help."},
    {18029, "State changes help."},
    {18030, "Selection text help."},
    {18031, "Miscellaneous help."},
    {18032, "Character hit help."},
    {18033, "Character injured help."},
    {18034, "Character dead help."},
    {18035, "Character attacked help."},
    {18036, "Weapon unusable help."},
    {18037, "Target gone help."},
    {18038, "The look of the game."},
    {18040, "The loudness of music, voices and sounds."},
    {18041, "How often the party speaks."},
    {18042, "How the game plays."},
    {18043, "What the game tells you."},
    {18044, "When the game stops by itself."},
    {19531, "Load a saved game? The running game ends."},
    {20619, "Weather help."},
    {23514, "End of round help."},
    {31872, "Enemy sighted help."},
    {58171, "Spell cast help."},
    {77525, "Colour circles help."},
    {93703, "Hardware cursor help."},
    {93704, "Scale interface help."},
    {19532, "Leave the game for the main menu?"},
    {97942, "Return to Game"},
    {102477, "Confirm everything help."},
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
    if (const CSettingsControl* pControl = FindSettingsControl(nPanel, nControl))
        return SettingsControlSize(*pControl);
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

int32_t SliderPositions(uint32_t nPanel, uint32_t nSlider)
{
    if (nPanel == 7)
        return 11;
    if (nPanel == 9)
        return 7;
    return nSlider == 1 ? 6 : 5;
}

Bytes OptionsPanelFile(uint32_t nOnePositionSlider) { return OptionsPanels(nOnePositionSlider); }

void AddOptionsResources(std::vector<Bytes>& files, std::vector<KeyEntry>& entries)
{
    const std::vector<std::pair<std::pair<const char*, uint16_t>, Bytes>> resources = {
        {{"GUIOPT", kTypeChu}, OptionsPanels(0)},
        {{"OSTTOGL", kTypeBam}, start_resources::FrameCells(16, 12, std::vector<uint8_t>(std::begin(kToggleGrey), std::end(kToggleGrey)))},
        {{"OSTKNOB", kTypeBam}, start_resources::FrameCells(uint16_t(kKnobWidth), 12, std::vector<uint8_t>(std::begin(kKnobGrey), std::end(kKnobGrey)))},
        {{"OSTSLDR", kTypeMos}, start_resources::GreyMosaic(240, 12, kSliderGrey)},
    };
    for (const auto& [name, bytes] : resources) {
        entries.push_back({name.first, name.second, MakeLocator(0, 0, uint32_t(files.size()))});
        files.push_back(bytes);
    }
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
