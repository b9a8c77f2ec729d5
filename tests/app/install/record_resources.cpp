#include "app/install/record_resources.h"

#include "app/install/install_writer.h"
#include "app/install/levelup_resources.h"
#include "app/install/load_resources.h"
#include "creature/cre_writer.h"
#include "ui/chu_writer.h"
#include "ui/pointer_cells.h"
#include "video/mos_writer.h"

namespace record_resources {

namespace {

constexpr uint16_t kTypeChu = 1002, kTypeBmp = 1, kTypeFnt = 1024;  // panel files, pictures, fonts
constexpr uint16_t kTypeBam = 1000;
constexpr uint32_t kNoTarget = 0xFFFFFFFF;

// The sheet's labels with their places in panel 2.
struct CLabelPlace {
    uint32_t nId;
    Place place;
};
const CLabelPlace kSheetLabels[] = {
    {0x1000000E, {20, 20, 300, 30}},  {0x1000002F, {20, 60, 60, 24}},   {0x10000009, {20, 90, 60, 24}},
    {0x1000000A, {20, 120, 60, 24}},  {0x1000000B, {20, 150, 60, 24}},  {0x1000000C, {20, 180, 60, 24}},
    {0x1000000D, {20, 210, 60, 24}},  {0x10000028, {100, 60, 60, 24}},  {0x10000029, {100, 90, 60, 24}},
    {0x1000002A, {100, 120, 60, 24}}, {0x10000040, {100, 150, 60, 48}}, {0x10000041, {100, 210, 80, 48}},
    {0x10000030, {200, 60, 180, 24}}, {0x1000000F, {200, 90, 180, 24}}, {0x10000010, {200, 120, 180, 24}},
    {0x10000011, {200, 150, 180, 24}},
};
constexpr uint32_t kSheetButtons[] = {0, 1, 36, 37, 50, 51, 52};

// Each popup's buttons (on the bottom row, left to right) and its text
// area; a scroll bar where the screen makes one its wheel target.
struct CPopupControls {
    uint32_t nPanel;
    std::vector<uint32_t> buttons;
    uint32_t nText;
    uint32_t nScrollBar;
};
const CPopupControls kPopups[] = {
    {3, {0, 126, 125}, 110, 108}, {4, {24, 26}, 22, kNoTarget},   {5, {2, 3, 1}, 0, kNoTarget},
    {6, {8, 7}, 9, kNoTarget},    {7, {0, 1}, 22, 26},            {8, {27, 28}, 26, kNoTarget},
    {9, {0}, 3, kNoTarget},       {10, {0, 1}, 3, kNoTarget},     {11, {0, 1}, 2, kNoTarget},
    {12, {2}, 0, 1},              {13, {0, 1}, 3, kNoTarget},     {14, {11, 12}, 9, kNoTarget},
    {15, {76, 77}, 74, 78},       {16, {9, 10}, 8, 1},            {17, {0, 1, 2}, 11, kNoTarget},
    {18, {3, 4}, 7, kNoTarget},   {19, {5, 6}, 2, 4},             {20, {0, 7}, 5, kNoTarget},
    {21, {1, 2}, 8, kNoTarget},   {22, {0, 35}, 36, kNoTarget},   {23, {3, 5}, 1, 6},
    {24, {2}, 0, 1},
};

chu_writer::Window PanelAt(uint32_t nPanel, const char* pszMosaic)
{
    const Place p = PanelPlace(nPanel);
    return {nPanel, int16_t(p.x), int16_t(p.y), uint16_t(p.w), uint16_t(p.h), pszMosaic, 0, {}};
}

chu_writer::Window SheetPanel()
{
    using namespace chu_writer;
    Window sheet = PanelAt(2, "");
    for (const CLabelPlace& label : kSheetLabels) {
        const Place& p = label.place;
        sheet.controls.push_back(
            Label(label.nId, uint16_t(p.x), uint16_t(p.y), uint16_t(p.w), uint16_t(p.h), kNoTarget, "NORMAL"));
    }
    sheet.controls.push_back(Button(2, 400, 20, 120, 180, "", 0, 0));
    sheet.controls.push_back(TextArea(45, 20, 300, 500, 380, "NORMAL"));
    sheet.controls.push_back(ScrollBar(46, 530, 300, 10, 380, "OSTSCRL", 45));
    for (uint32_t n = 0; n < 4; n++)
        sheet.controls.push_back(TextArea(53 + n, 560, uint16_t(20 + 60 * n), 80, 50, "NORMAL"));
    for (uint32_t nButton : kSheetButtons)
        sheet.controls.push_back(TextButton(nButton, ControlPlace(2, nButton)));
    return sheet;
}

Bytes RecordPanels()
{
    using namespace chu_writer;
    Window side = PanelAt(0, "");
    for (uint32_t n = 0; n <= 8; n++)
        side.controls.push_back(Button(n, 5, uint16_t(5 + 42 * n), 40, 40, "", 0, 0));
    // Panel 25 spans the screen with nothing on it, so that the block of
    // panels is the screen and every panel stands where it is placed.
    Window block{25, 0, 0, 1024, 768, "", 0, {}};
    std::vector<Window> windows = {block, side, PanelAt(1, ""), SheetPanel()};
    for (const CPopupControls& popup : kPopups) {
        Window page = PanelAt(popup.nPanel, "OSTPOPUP");
        page.controls.push_back(TextArea(popup.nText, 20, 20, 340, 120, "NORMAL"));
        if (popup.nScrollBar != kNoTarget)
            page.controls.push_back(ScrollBar(popup.nScrollBar, 370, 20, 10, 120, "OSTSCRL", popup.nText));
        for (uint32_t nButton : popup.buttons)
            page.controls.push_back(TextButton(nButton, ControlPlace(popup.nPanel, nButton)));
        windows.push_back(page);
    }
    // The allotment controls of the level-up and class-change panels.
    levelup_resources::AddAllotmentControls(windows);
    return Write(windows);
}

Bytes PortraitPicture()
{
    std::vector<Bytes> rows;
    for (int y = 0; y < 60; y++) {
        Bytes row;
        for (int x = 0; x < 40; x++)
            for (int shift = 0; shift < 24; shift += 8)
                row.push_back(uint8_t((kPortraitTop >> shift) & 0xFF));
        rows.push_back(std::move(row));
    }
    return WriteBmp(40, 24, rows);
}

struct RecordString {
    uint32_t nStrref;
    const char* pszText;
};

constexpr RecordString kRecordStrings[] = {
    {2078, "Script"},          {7174, "Dual Class"},      {7175, "Level Up"},        {7183, "Neutral Good"},
    {7186, "Lawful Good"},     {7198, "Male"},            {7199, "Female"},          {8442, "Combat"},
    {9457, "To Hit"},          {9458, "Attacks"},         {9459, "Lore"},            {9465, "Reputation"},
    {9466, "Weapons"},         {10315, "Abilities"},      {10332, "Strength To Hit"}, {10336, "Damage"},
    {10342, "Hit Points"},     {10347, "Reaction"},       {10645, "Customise"},      {11766, "Armour"},
    {11829, "Silenced"},       {11946, "Information"},    {11962, "Done"},           {11973, "Done"},
    {12128, "Backstab"},       {13727, "Cancel"},         {13912, "Yes"},            {13913, "No"},
    {13956, "Export"},         {16559, "Party"},          {17379, "Saves"},          {17380, "Death"},
    {17381, "Wands"},          {17382, "Change"},         {17383, "Breath"},         {17384, "Spells"},
    {18003, "Biography"},      {19721, "Classes"},        {19722, "Dual"},           {31973, "Spells wait to be picked."},
    {32131, "Style"},          {32204, "Resistances"},    {32213, "Fire"},           {34137, "Stealth"},
    {56910, "Off Hand"},       {56911, "Main Hand"},      {61265, "Kit"},            {61560, "None"},
    {61932, "THAC0"},          {9460, "Open Locks"},      {9461, "Move Silently"},   {9462, "Find Traps"},
    {9463, "Pick Pockets"},    {34120, "Hide in Shadows"},
};
constexpr RecordString kTokenStrings[] = {
    {16480, "<CLASS> level <LEVEL>, <EXPERIENCE> of <NEXTLEVEL>"},
    {19720, "<CLASS> level <LEVEL> again"},
    {19719, "<CLASS> level <LEVEL> left"},
};

}  // namespace

chu_writer::Control TextButton(uint32_t nId, const Place& p)
{
    chu_writer::Control c = chu_writer::Button(nId, uint16_t(p.x), uint16_t(p.y), uint16_t(p.w), uint16_t(p.h),
                                               "OSTBUTN", 0, 1);
    c.tail[30 - 14] = 3;  // the disabled frame
    return c;
}

Place PanelPlace(uint32_t nPanel)
{
    switch (nPanel) {
    case 0: return {0, 0, 50, 400};
    case 1: return {974, 0, 50, 400};
    case 2: return {112, 34, 800, 700};
    case 3:
    case 7:
    case 8:
    case 15:
    case 16: return levelup_resources::AllotmentPanelPlace(nPanel);
    default: return {312, 284, 400, 200};
    }
}

Place ControlPlace(uint32_t nPanel, uint32_t nControl)
{
    if (nPanel == 2) {
        int32_t nRow = 0;
        for (uint32_t nButton : kSheetButtons) {
            if (nButton == nControl)
                return {650, 280 + 50 * nRow, 130, 40};
            nRow++;
        }
        return {0, 0, 0, 0};
    }
    for (const CPopupControls& popup : kPopups) {
        if (popup.nPanel != nPanel)
            continue;
        for (size_t n = 0; n < popup.buttons.size(); n++) {
            if (popup.buttons[n] == nControl)
                return {135 * int32_t(n), 150, 130, 40};
        }
    }
    return levelup_resources::AllotmentControlPlace(nPanel, nControl);
}

gam_writer::Game TwoMemberGame()
{
    gam_writer::Game g = load_resources::OneMemberGame();
    gam_writer::Entry member = g.party[0];
    member.partyIndex = 1;
    member.flags = 0;
    member.resRef = "*KELDRY";
    member.firstChar = 'K';
    member.x = 340;
    member.name = kSecondName;
    cre_writer::Creature keldry;
    keldry.klass = 10;  // fighter/mage/thief
    keldry.levels[1] = 1;
    keldry.levels[2] = 1;
    keldry.abilities[0] = 18;
    keldry.abilities[1] = 100;
    keldry.abilities[4] = 9;
    keldry.alignment = 0x21;
    keldry.gender = 2;
    keldry.portraitLarge = kSecondPortrait;
    member.record = cre_writer::Write(keldry);
    g.party.push_back(member);
    return g;
}

void AddRecordResources(std::vector<Bytes>& files, std::vector<KeyEntry>& entries)
{
    entries.push_back({"GUIREC", kTypeChu, MakeLocator(0, 0, uint32_t(files.size()))});
    files.push_back(RecordPanels());
    entries.push_back({kSecondPortrait, kTypeBmp, MakeLocator(0, 0, uint32_t(files.size()))});
    files.push_back(PortraitPicture());
    // The screen's third font, drawn as the others are.
    entries.push_back({"TOOLFONT", kTypeFnt, MakeLocator(0, 0, uint32_t(files.size()))});
    files.push_back(pointer_cells::ToolTipFont());
    entries.push_back({"TOOLFONT", kTypeBmp, MakeLocator(0, 0, uint32_t(files.size()))});
    files.push_back(pointer_cells::ToolTipFontPage());
    // The frame over a spell of the character's school on the choice panel.
    entries.push_back({"SPELLTIN", kTypeBam, MakeLocator(0, 0, uint32_t(files.size()))});
    files.push_back(start_resources::FrameCells(40, 40, {0xE0}));
}

void AddRecordStrings(std::vector<tlk_writer::Entry>& strings)
{
    const auto Put = [&](uint32_t nStrref, uint16_t nFlags, const char* pszText) {
        if (strings.size() <= nStrref)
            strings.resize(nStrref + 1, tlk_writer::Entry(0, ""));
        strings[nStrref] = {nFlags, pszText};
    };
    for (const RecordString& shown : kRecordStrings)
        Put(shown.nStrref, 1, shown.pszText);
    // Texts with tokens are marked so that the tokens are filled in.
    for (const RecordString& shown : kTokenStrings)
        Put(shown.nStrref, 5, shown.pszText);
    levelup_resources::AddLevelUpStrings(strings);
}

}  // namespace record_resources
