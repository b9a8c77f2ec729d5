#include "app/install/mp_resources.h"

#include <cstring>

#include "app/install/install_writer.h"
#include "ui/chu_writer.h"

namespace mp_resources {

namespace {

constexpr uint16_t kTypeChu = 1002;
constexpr uint32_t kNoTarget = 0xFFFFFFFF;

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

chu_writer::Window Popup(uint32_t nId)
{
    return chu_writer::Window{nId, 312, 284, 400, 200, "OSTPOPUP", 0, {}};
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
    for (uint32_t nPanel = 1; nPanel <= 8; nPanel++) {
        Window popup = Popup(nPanel);
        if (nPanel == 1) {
            for (uint32_t n = 0; n < 6; n++)
                popup.controls.push_back(TextButton(n, {10 + 60 * int32_t(n), 10, 50, 30}));
            popup.controls.push_back(TextArea(72, 10, 50, 360, 90, "NORMAL"));
            popup.controls.push_back(ScrollBar(73, 375, 50, 10, 90, "OSTSCRL", 72));
            popup.controls.push_back(Edit(74, 10, 150, 360, 30, "NORMAL", ""));
        } else if (nPanel >= 5 && nPanel <= 7) {
            popup.controls.push_back(TextArea(0, 20, 20, 360, 120, "NORMAL"));
            if (nPanel != 6)
                popup.controls.push_back(TextButton(1, {0, 150, 200, 40}));
            if (nPanel == 7)
                popup.controls.push_back(TextButton(2, {200, 150, 200, 40}));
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
};

}  // namespace

Place MainPanel() { return {112, 84, 800, 600}; }
Place ReadyToggle(uint32_t nSlot) { return {10, RowY(nSlot), 40, 40}; }
Place PlayerButton(uint32_t nSlot) { return {110, RowY(nSlot), 200, 40}; }
Place CharacterButton(uint32_t nSlot) { return {320, RowY(nSlot), 200, 40}; }
Place LaunchButton() { return {560, 380, 200, 40}; }
Place BarePoint() { return {700, 300, 1, 1}; }

void AddMultiPlayerResources(std::vector<Bytes>& files, std::vector<KeyEntry>& entries)
{
    entries.push_back({"GUIMP", kTypeChu, MakeLocator(0, 0, uint32_t(files.size()))});
    files.push_back(MultiPlayerPanels());
}

void AddMultiPlayerStrings(std::vector<tlk_writer::Entry>& strings)
{
    for (const MultiPlayerString& shown : kMultiPlayerStrings) {
        if (strings.size() <= shown.nStrref)
            strings.resize(shown.nStrref + 1, tlk_writer::Entry(0, ""));
        strings[shown.nStrref] = {1, shown.pszText};
    }
}

}  // namespace mp_resources
