#include "app/install/levelup_resources.h"

#include "app/install/record_resources.h"

namespace levelup_resources {

namespace {

constexpr uint32_t kNoText = 0xFFFFFFFF;

struct CPlacedControl {
    uint32_t nPanel;
    uint32_t nId;
    Place place;
    enum EKind { kLabel, kButton, kStar, kBar } kind;
};

std::vector<CPlacedControl> Controls()
{
    std::vector<CPlacedControl> controls;
    using C = CPlacedControl;
    for (uint32_t k = 0; k < 7; k++) {
        const int32_t y = 20 + 40 * int32_t(k);
        controls.push_back({3, 0x10000018 + k, {400, y, 150, 30}, C::kLabel});
        controls.push_back({3, 2 * k + 1, {560, y, 30, 30}, C::kButton});
        controls.push_back({3, 2 * k + 2, {600, y, 30, 30}, C::kButton});
        for (uint32_t s = 0; s < 5; s++)
            controls.push_back({3, 48 + 5 * k + s, {640 + 30 * int32_t(s), y, 24, 24}, C::kStar});
    }
    for (uint32_t s = 0; s < 4; s++) {
        const int32_t y = 220 + 40 * int32_t(s);
        controls.push_back({3, 0x10000020 + s, {20, y, 150, 30}, C::kLabel});
        controls.push_back({3, 0x1000002B + s, {180, y, 80, 30}, C::kLabel});
        controls.push_back({3, 17 + 2 * s, {270, y, 30, 30}, C::kButton});
        controls.push_back({3, 18 + 2 * s, {310, y, 30, 30}, C::kButton});
    }
    controls.push_back({3, 109, {360, 220, 10, 160}, C::kBar});
    controls.push_back({3, 0x10000024, {400, 300, 80, 30}, C::kLabel});
    controls.push_back({3, 0x10000025, {20, 400, 80, 30}, C::kLabel});
    const uint32_t named[] = {0x10000028, 0x1000005A, 0x1000006A, 0x1000007E};
    for (int32_t n = 0; n < 4; n++)
        controls.push_back({3, named[n], {400, 350 + 40 * n, 300, 30}, C::kLabel});
    // Panel 7: four skill rows.
    const uint32_t pairs[4][2] = {{9, 10}, {16, 17}, {18, 19}, {20, 21}};
    controls.push_back({7, 0x10000008, {300, 0, 60, 20}, C::kLabel});
    for (uint32_t k = 0; k < 4; k++) {
        const int32_t y = 20 + 30 * int32_t(k);
        controls.push_back({7, 0x10000000 + k, {20, y, 150, 24}, C::kLabel});
        controls.push_back({7, 0x10000009 + k, {180, y, 60, 24}, C::kLabel});
        controls.push_back({7, pairs[k][0], {250, y, 24, 24}, C::kButton});
        controls.push_back({7, pairs[k][1], {280, y, 24, 24}, C::kButton});
    }
    // Panel 15: eight proficiency rows.
    controls.push_back({15, 0x10000028, {300, 0, 60, 20}, C::kLabel});
    for (uint32_t k = 0; k < 8; k++) {
        const int32_t y = 4 + 18 * int32_t(k);
        controls.push_back({15, 0x10000029 + k, {20, y, 120, 16}, C::kLabel});
        controls.push_back({15, 50 + 2 * k, {150, y, 16, 16}, C::kButton});
        controls.push_back({15, 51 + 2 * k, {170, y, 16, 16}, C::kButton});
        for (uint32_t s = 0; s < 5; s++)
            controls.push_back({15, 5 * k + s, {200 + 18 * int32_t(s), y, 16, 16}, C::kStar});
    }
    // Panel 8: the title and count labels, Done 29 and the 5 x 5 grid.
    controls.push_back({8, 0x10000017, {20, 0, 220, 18}, C::kLabel});
    controls.push_back({8, 0x10000018, {250, 0, 60, 18}, C::kLabel});
    controls.push_back({8, 29, {280, 150, 100, 40}, C::kButton});
    for (uint32_t n = 0; n < 25; n++)
        controls.push_back({8, n, ChoiceGridPlace(n), C::kButton});
    // Panel 16: the six hated-race toggles.
    for (uint32_t k = 0; k < 6; k++)
        controls.push_back({16, 2 + k, {20, 200 + 32 * int32_t(k), 300, 28}, C::kButton});
    return controls;
}

struct CLevelUpString {
    uint32_t nStrref;
    const char* pszText;
};
constexpr CLevelUpString kLevelUpStrings[] = {
    {5259, "Level gained"},          {5261, "Old class regained"},  {5271, "Proficiency points"},
    {5277, "Save vs death"},         {5278, "Save vs wands"},       {5279, "Save vs polymorph"},
    {5282, "Save vs breath"},        {5292, "Save vs spells"},      {5293, "Hit points gained"},
    {5305, "THAC0 gained"},          {5373, "Priest spells"},       {5374, "Wizard spells"},
    {5375, "Backstab gained"},       {5376, "Warrior bonus"},       {5377, "Lore gained"},
    {5378, "Skill points"},          {54409, "Spells known"},       {9588, "Spend your points."},
    {21639, "Sheet"},                {11960, "Abilities"},  // 13955 comes with character generation's texts
    {20648, "Items will be unusable."}, {10947, "An item cannot be removed."}, {6457, "Too many weapons."},
    {31972, "Spells are left to pick."}, {17248, "Spend <number> points."}, {14841, "That is the most."},
    {14842, "That is the least."},   {15986, "No more points there."},
    // The spell and ability choice.
    {33381, "One spell of your school must be among them."}, {11989, "Wizard spells"}, {7192, "Level"},
    {55488, "Choose your new spells."}, {55489, "Choose the spells to learn."}, {63817, "Choose your abilities."},
    {63818, "High-level abilities"},
};

}  // namespace

Place AllotmentPanelPlace(uint32_t nPanel)
{
    if (nPanel == 8 || nPanel == 16)
        return Place{312, 184, 400, 420};
    return nPanel == 3 ? Place{112, 34, 800, 700} : Place{312, 284, 400, 200};
}

Place ChoiceGridPlace(uint32_t nButton)
{
    return {20 + 44 * int32_t(nButton % 5), 200 + 44 * int32_t(nButton / 5), 40, 40};
}

Place AllotmentControlPlace(uint32_t nPanel, uint32_t nControl)
{
    for (const CPlacedControl& control : Controls()) {
        if (control.nPanel == nPanel && control.nId == nControl)
            return control.place;
    }
    return {0, 0, 0, 0};
}

void AddAllotmentControls(std::vector<chu_writer::Window>& windows)
{
    using namespace chu_writer;
    for (Window& window : windows) {
        if (window.nId == 3) {
            window.nWidth = 800;
            window.nHeight = 700;
        }
        for (const CPlacedControl& c : Controls()) {
            if (c.nPanel != window.nId)
                continue;
            const Place& p = c.place;
            switch (c.kind) {
            case CPlacedControl::kLabel:
                window.controls.push_back(
                    Label(c.nId, uint16_t(p.x), uint16_t(p.y), uint16_t(p.w), uint16_t(p.h), kNoText, "NORMAL"));
                break;
            case CPlacedControl::kButton:
            case CPlacedControl::kStar:
                window.controls.push_back(
                    Button(c.nId, uint16_t(p.x), uint16_t(p.y), uint16_t(p.w), uint16_t(p.h), "OSTBUTN", 0, 1));
                break;
            case CPlacedControl::kBar:
                window.controls.push_back(
                    ScrollBar(c.nId, uint16_t(p.x), uint16_t(p.y), uint16_t(p.w), uint16_t(p.h), "OSTSCRL", 110));
                break;
            }
        }
    }
}

void AddLevelUpStrings(std::vector<tlk_writer::Entry>& strings)
{
    for (const CLevelUpString& shown : kLevelUpStrings) {
        if (strings.size() <= shown.nStrref)
            strings.resize(shown.nStrref + 1, tlk_writer::Entry(0, ""));
        // Texts with tokens are marked so that the tokens are filled in.
        strings[shown.nStrref] = {uint16_t(shown.nStrref == 17248 ? 5 : 1), shown.pszText};
    }
}

}  // namespace levelup_resources
