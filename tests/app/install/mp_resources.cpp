#include "app/install/mp_resources.h"

#include <cstring>

#include "app/install/install_writer.h"
#include "creature/itm_writer.h"
#include "ui/chu_writer.h"
#include "video/mos_writer.h"

namespace mp_resources {

namespace {

constexpr uint16_t kTypeChu = 1002;
constexpr uint32_t kNoTarget = 0xFFFFFFFF;
constexpr uint16_t kTypeItm = 1005;
constexpr char kToggleCell[] = "OSTMPTG";

int32_t RowY(uint32_t nSlot) { return 20 + 60 * int32_t(nSlot); }

chu_writer::Control TextButton(uint32_t nId, const Place& p)
{
    chu_writer::Control c = chu_writer::Button(nId, uint16_t(p.x), uint16_t(p.y), uint16_t(p.w), uint16_t(p.h),
                                               "OSTBUTN", 0, 1);
    c.tail[30 - 14] = 3;  // the disabled frame
    return c;
}

chu_writer::Control LabelAt(uint32_t nId, const Place& p)
{
    return chu_writer::Label(nId, uint16_t(p.x), uint16_t(p.y), uint16_t(p.w), uint16_t(p.h), kNoTarget, "NORMAL");
}

chu_writer::Control FramedToggle(uint32_t nId, const Place& p)
{
    chu_writer::Control c = chu_writer::Button(nId, uint16_t(p.x), uint16_t(p.y), uint16_t(p.w), uint16_t(p.h),
                                               kToggleCell, 0, 1);
    c.tail[30 - 14] = 3;
    return c;
}

chu_writer::Window Popup(uint32_t nId)
{
    return chu_writer::Window{nId, 312, 284, 400, 200, "OSTPOPUP", 0, {}};
}

// Panel 1 covers the main panel: kick buttons and names at the foot, the
// permission columns to the right.
chu_writer::Window PermissionsPanel()
{
    using namespace chu_writer;
    const Place m = MainPanel();
    Window panel{1, int16_t(m.x), int16_t(m.y), uint16_t(m.w), uint16_t(m.h), "", 0, {}};
    for (uint32_t p = 0; p < 6; p++) {
        panel.controls.push_back(TextButton(p, KickButton(p)));
        panel.controls.push_back(LabelAt(0x10000005 + p, {10 + 60 * int32_t(p), 420, 50, 20}));
        for (uint32_t nColumn = 0; nColumn < 7; nColumn++)
            panel.controls.push_back(FramedToggle(PermissionToggleId(nColumn, p), PermissionToggle(nColumn, p)));
    }
    panel.controls.push_back(FramedToggle(61, {530, 220, 20, 20}));
    panel.controls.push_back(TextButton(62, {560, 250, 200, 40}));
    panel.controls.push_back(TextButton(63, {560, 300, 200, 40}));
    panel.controls.push_back(TextArea(72, 10, 220, 360, 90, "NORMAL"));
    panel.controls.push_back(ScrollBar(73, 375, 220, 10, 90, "OSTSCRL", 72));
    panel.controls.push_back(Edit(74, 10, 320, 360, 30, "NORMAL", ""));
    return panel;
}

Bytes MultiPlayerPanels()
{
    using namespace chu_writer;
    const Place m = MainPanel();
    Window main{0, int16_t(m.x), int16_t(m.y), uint16_t(m.w), uint16_t(m.h), "", 0, {}};
    for (uint32_t s = 0; s < 6; s++) {
        main.controls.push_back(TextButton(s, ReadyToggle(s)));
        main.controls.push_back(Button(6 + s, 60, uint16_t(RowY(s)), 40, 40, "", 0, 0));
        main.controls.push_back(TextButton(12 + s, PlayerButton(s)));
        main.controls.push_back(LabelAt(0x1000001E + s, PlayerButton(s)));
        main.controls.push_back(TextButton(18 + s, CharacterButton(s)));
        main.controls.push_back(LabelAt(0x10000024 + s, CharacterButton(s)));
    }
    main.controls.push_back(TextArea(25, 10, 380, 500, 120, "NORMAL"));
    main.controls.push_back(ScrollBar(26, 520, 380, 10, 120, "OSTSCRL", 25));
    main.controls.push_back(Edit(27, 10, 510, 500, 30, "NORMAL", ""));
    const uint32_t kButtons[] = {28, 29, 30, 43};
    for (uint32_t n = 0; n < 4; n++)
        main.controls.push_back(TextButton(kButtons[n], {560, 380 + 50 * int32_t(n), 200, 40}));
    std::vector<Window> windows = {main};
    windows.push_back(PermissionsPanel());
    for (uint32_t nPanel = 2; nPanel <= 8; nPanel++) {
        Window popup = Popup(nPanel);
        if (nPanel == 2) {
            for (uint32_t n = 2; n <= 4; n++)
                popup.controls.push_back(FramedToggle(n, ImportToggle(n)));
            popup.controls.push_back(TextButton(7, {0, 150, 200, 40}));
            popup.controls.push_back(TextButton(8, {200, 150, 200, 40}));
            for (uint32_t n = 11; n <= 13; n++)
                popup.controls.push_back(Button(n, uint16_t(10 + 30 * (n - 11)), 40, 20, 20, "", 0, 0));
            popup.controls.push_back(TextArea(14, 120, 10, 260, 120, "NORMAL"));
            popup.controls.push_back(ScrollBar(15, 385, 10, 10, 120, "OSTSCRL", 14));
            popup.controls.push_back(LabelAt(0x1000000F, {10, 70, 90, 20}));
            popup.controls.push_back(LabelAt(0x10000013, {10, 100, 90, 20}));
        } else if (nPanel == 3) {
            popup.controls.push_back(TextButton(0, {0, 100, 200, 40}));
            popup.controls.push_back(TextButton(3, {200, 100, 200, 40}));
            popup.controls.push_back(TextButton(4, {0, 150, 200, 40}));
        } else if (nPanel == 4) {
            for (uint32_t n = 0; n < 6; n++)
                popup.controls.push_back(TextButton(n, {10 + 60 * int32_t(n), 10, 50, 30}));
            popup.controls.push_back(TextButton(6, {0, 150, 200, 40}));
        } else if (nPanel >= 5 && nPanel <= 7) {
            popup.controls.push_back(TextArea(0, 20, 20, 360, 120, "NORMAL"));
            if (nPanel != 6)
                popup.controls.push_back(TextButton(1, {0, 150, 200, 40}));
            if (nPanel == 7)
                popup.controls.push_back(TextButton(2, {200, 150, 200, 40}));
        } else if (nPanel == 8) {
            popup.controls.push_back(TextButton(1, {0, 150, 200, 40}));
            popup.controls.push_back(TextArea(2, 10, 10, 180, 130, "NORMAL"));
            popup.controls.push_back(TextArea(3, 200, 10, 180, 130, "NORMAL"));
            popup.controls.push_back(ScrollBar(4, 385, 10, 10, 130, "OSTSCRL", 3));
        }
        windows.push_back(popup);
    }
    return Write(windows);
}

struct MultiPlayerString {
    uint32_t nStrref;
    const char* pszText;
};

constexpr MultiPlayerString kMultiPlayerStrings[] = {
    {10247, "Fetching the party from the host..."},
    {10262, "(lost character)"},
    {10263, "(nobody)"},
    {10264, "Create"},
    {10265, "(character missing)"},
    {10266, "(being created)"},
    {10267, "(empty)"},
    {10314, "Waiting for the party's details."},
    {10637, "The party has arrived."},
    {11547, "The host has not chosen a game yet."},
    {16617, "Sending the game to the party"},
    {16618, "Receiving the game from the host"},
    {17564, "Remove this player"},
    {17565, "May buy and sell"},
    {17566, "May move the party between areas"},
    {17567, "May open the party's purse"},
    {17568, "May pause the game"},
    {17569, "May talk for the party"},
    {17570, "Leads the party"},
    {17571, "May create characters"},
    {20605, "The host has chosen the game."},
    {1047, "Name"},
    {1048, "Race"},
    {1049, "Alignment"},
    {1145, "Strength"},
    {1151, "Dexterity"},
    {1178, "Constitution"},
    {1179, "Intelligence"},
    {1180, "Wisdom"},
    {1181, "Charisma"},
    {10133, "The game cannot be saved now."},
    {10316, "Return"},
    {10317, "Take everyone back to the party set-up?"},
    {10916, "Remove this player from the game?"},
    {10918, "Remove"},
    {11027, "Wizard spells"},
    {11028, "Priest spells"},
    {11292, "Belongings"},
    {11293, "<CLASS>: level <LEVEL>"},
    {11323, "Which characters may players bring?"},
    {11324, "Any character"},
    {11325, "Characters without their items"},
    {11326, "New characters only"},
    {11329, "Leave the game?"},
    {11973, "Done"},
    {12135, "Gender"},
    {13727, "Cancel"},
    {13905, "Options"},
    {13906, "Leave"},
    {13954, "Create"},
    {13957, "Delete"},
    {72001, "Glaive"},
    {72002, "Fist wraps"},
};

}  // namespace

Place MainPanel() { return {112, 84, 800, 600}; }
Place ReadyToggle(uint32_t nSlot) { return {10, RowY(nSlot), 40, 40}; }
Place PlayerButton(uint32_t nSlot) { return {110, RowY(nSlot), 200, 40}; }
Place CharacterButton(uint32_t nSlot) { return {320, RowY(nSlot), 200, 40}; }
Place LaunchButton() { return {560, 380, 200, 40}; }
Place BarePoint() { return {700, 300, 1, 1}; }
Place Portrait(uint32_t nSlot) { return {60, RowY(nSlot), 40, 40}; }
Place KickButton(uint32_t nPlayerSlot) { return {10 + 60 * int32_t(nPlayerSlot), 380, 50, 30}; }
uint32_t PermissionToggleId(uint32_t nColumn, uint32_t nPlayerSlot)
{
    static constexpr uint32_t kFirst[7] = {13, 19, 25, 31, 37, 49, 55};
    return kFirst[nColumn] + nPlayerSlot;
}
Place PermissionToggle(uint32_t nColumn, uint32_t nPlayerSlot)
{
    return {530 + 36 * int32_t(nColumn), 20 + 30 * int32_t(nPlayerSlot), 20, 20};
}
Place ImportToggle(uint32_t nControl) { return {10 + 30 * int32_t(nControl - 2), 10, 20, 20}; }
Place PopupPlace() { return {312, 284, 400, 200}; }

Bytes NamedItem(uint32_t nName)
{
    itm_writer::Item item;
    item.identifiedName = item.genericName = nName;
    return itm_writer::Write(item);
}

Bytes Picture(int32_t nWidth, int32_t nHeight, uint16_t nBits, uint8_t nLeft, uint8_t nRight)
{
    const int32_t nBytes = nBits / 8;
    std::vector<Bytes> rows;
    for (int32_t y = 0; y < nHeight; y++) {
        Bytes row;
        for (int32_t x = 0; x < nWidth; x++)
            for (int32_t b = 0; b < nBytes; b++)
                row.push_back(nBits == 8 ? uint8_t(x < nWidth / 2 ? 1 : 2) : (x < nWidth / 2 ? nLeft : nRight));
        rows.push_back(std::move(row));
    }
    std::vector<uint32_t> colors;
    if (nBits == 8) {
        colors.assign(256, 0);
        colors[1] = uint32_t(nLeft) * 0x010101u;
        colors[2] = uint32_t(nRight) * 0x010101u;
    }
    return WriteBmp(nWidth, nBits, rows, colors);
}

void AddMultiPlayerResources(std::vector<Bytes>& files, std::vector<KeyEntry>& entries)
{
    entries.push_back({"GUIMP", kTypeChu, MakeLocator(0, 0, uint32_t(files.size()))});
    files.push_back(MultiPlayerPanels());
    const struct {
        const char* pszName;
        uint16_t nType;
        Bytes bytes;
    } more[] = {
        {kToggleCell, install_writer::kTypeBam,
         start_resources::FrameCells(20, 20, {kToggleGrey[0], kToggleGrey[1], kToggleGrey[2], kToggleGrey[3],
                                               kToggleGrey[4]})},
        {kLargePortrait, install_writer::kTypeBmp, Picture(80, 80, 24, kPortraitLeft, kPortraitRight)},
        {kDeepPortrait, install_writer::kTypeBmp, Picture(20, 20, 16, 0x30, 0x30)},
        {"NOPORTSM", install_writer::kTypeBmp, Picture(20, 20, 8, kNoPortraitGrey, kNoPortraitGrey)},
        {kSlotItem, kTypeItm, NamedItem(72001)},
        {kFistItem, kTypeItm, NamedItem(72002)},
    };
    for (const auto& file : more) {
        entries.push_back({file.pszName, file.nType, MakeLocator(0, 0, uint32_t(files.size()))});
        files.push_back(file.bytes);
    }
}

void AddMultiPlayerStrings(std::vector<tlk_writer::Entry>& strings)
{
    for (const MultiPlayerString& shown : kMultiPlayerStrings) {
        if (strings.size() <= shown.nStrref)
            strings.resize(shown.nStrref + 1, tlk_writer::Entry(0, ""));
        // Flag 4: the text's tokens are replaced.
        strings[shown.nStrref] = {shown.nStrref == 11293 ? uint16_t(1 | 4) : uint16_t(1), shown.pszText};
    }
}

}  // namespace mp_resources
