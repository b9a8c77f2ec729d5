#include "app/install/chargen_resources.h"

#include "app/install/install_writer.h"
#include "app/install/record_resources.h"
#include "creature/cre_writer.h"
#include "ui/chu_writer.h"

namespace chargen_resources {

const char kPortraitSchema[] =
    "CREATE TABLE IF NOT EXISTS portraits( name string, gender integer );\n"
    "INSERT INTO portraits( name, gender ) VALUES( 'OSTCGM1', 1 );\n"
    "INSERT INTO portraits( name, gender ) VALUES( 'OSTCGF1', 2 );\n"
    "INSERT INTO portraits( name, gender ) VALUES( 'OSTCGM2', 1 );\n";

namespace {

constexpr uint16_t kTypeChu = 1002, kTypeMos = 1004, kTypeCre = 1009;
constexpr uint32_t kNone = 0xFFFFFFFF;

// Each popup's controls: Done, Cancel, help text (kNone: none), the
// toggles, the other buttons and the edit fields.
struct CPopup {
    uint32_t nPanel, nDone, nCancel, nHelp;
    std::vector<uint32_t> toggles, buttons, edits;
};
const CPopup kPopups[] = {
    {1, 0, 6, 5, {2, 3}, {}, {}},
    {2, 0, 14, 13, {2, 3, 4, 5, 6, 7, 8, 9, 15, 16, 17}, {10}, {}},
    {3, 0, 13, 11, {2, 3, 4, 5, 6, 7, 8, 9, 10}, {}, {}},
    {4, 0, 36, 29, {}, {2, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 37, 38}, {}},
    {5, 0, 3, kNone, {}, {}, {2}},
    {6, 0, 31, 19, {}, {11, 12, 13, 14, 15, 16, 17, 18, 27, 28, 29, 30}, {}},
    {7, 0, 29, 27, {}, {}, {}},
    {8, 0, 10, 12, {2, 3, 4, 5, 6, 7, 8}, {}, {}},
    {9, 0, 77, kNone, {}, {}, {}},
    {10, 0, 14, 12, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {}, {}},
    {11, 0, 5, kNone, {}, {1, 2, 3, 6}, {}},
    {12, 0, 12, 11, {2, 3, 4, 5, 6, 7, 8, 9, 13, 14}, {}, {}},
    {13, 0, 13, kNone, {}, {}, {}},
    {14, kNone, kNone, kNone, {}, {}, {}},
    {15, 5, 4, 2, {6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, {}, {}},
    {16, 0, 29, kNone, {}, {}, {}},
    {17, 0, 29, kNone, {}, {}, {}},
    {18, 6, 7, kNone, {}, {}, {}},
    {19, 0, 10, kNone, {}, {}, {}},
    {20, 0, 1, kNone, {}, {}, {}},
    {21, 0, 1, 4, {}, {}, {7}},
    {22, 7, 8, 5, {1, 2, 3, 4, 9, 10, 11, 12, 13, 14}, {}, {}},
    {23, 1, 2, kNone, {}, {4}, {3}},
    {24, kNone, kNone, 0, {}, {1, 2, 3}, {}},
};
constexpr uint32_t kMainButtons[] = {8, 11, 13, 15, 16};
// Points left, the six scores, the total.
constexpr uint32_t kAbilityLabels[] = {0x10000002, 0x10000003, 0x10000004, 0x10000005, 0x10000006,
                                       0x10000007, 0x10000008, 0x10000028};
constexpr uint32_t kStartRowButtons[] = {2, 3, 4};
constexpr uint32_t kStartButtons[] = {18, 22, 24, 25};

chu_writer::Window PanelAt(uint32_t nPanel, const char* pszMosaic)
{
    const Place p = PanelPlace(nPanel);
    return {nPanel, int16_t(p.x), int16_t(p.y), uint16_t(p.w), uint16_t(p.h), pszMosaic, 0, {}};
}

size_t IndexIn(const std::vector<uint32_t>& ids, uint32_t nId)
{
    for (size_t n = 0; n < ids.size(); n++)
        if (ids[n] == nId)
            return n;
    return ids.size();
}

Bytes CharGenPanels()
{
    using namespace chu_writer;
    using record_resources::TextButton;
    Window main = PanelAt(0, "OSTCGMN");
    for (uint32_t n = 0; n < 8; n++)
        main.controls.push_back(TextButton(n, ControlPlace(0, n)));
    for (uint32_t nButton : kMainButtons)
        main.controls.push_back(TextButton(nButton, ControlPlace(0, nButton)));
    main.controls.push_back(Button(12, 600, 20, 120, 180, "", 0, 0));
    std::vector<Window> windows = {main};
    for (const CPopup& popup : kPopups) {
        Window page = PanelAt(popup.nPanel, popup.nPanel == 11 ? "OSTCGPOR" : "OSTCGPOP");
        if (popup.nHelp != kNone)
            page.controls.push_back(TextArea(popup.nHelp, 20, 10, 560, 60, "NORMAL"));
        for (uint32_t nId : {popup.nDone, popup.nCancel}) {
            if (nId != kNone)
                page.controls.push_back(TextButton(nId, ControlPlace(popup.nPanel, nId)));
        }
        for (uint32_t nId : popup.toggles)
            page.controls.push_back(TextButton(nId, ControlPlace(popup.nPanel, nId)));
        for (uint32_t nId : popup.buttons)
            page.controls.push_back(TextButton(nId, ControlPlace(popup.nPanel, nId)));
        for (uint32_t nId : popup.edits) {
            const Place p = ControlPlace(popup.nPanel, nId);
            page.controls.push_back(Edit(nId, uint16_t(p.x), uint16_t(p.y), uint16_t(p.w), uint16_t(p.h), "NORMAL", ""));
        }
        windows.push_back(page);
    }
    // The ability panel's numbers and help spots, the racial enemy's bar.
    for (Window& page : windows) {
        if (page.nId == 4) {
            for (uint32_t nLabel : kAbilityLabels) {
                const Place p = ControlPlace(4, nLabel);
                page.controls.push_back(Label(nLabel, uint16_t(p.x), uint16_t(p.y), uint16_t(p.w), uint16_t(p.h),
                                              kNone, "NORMAL"));
            }
            for (uint32_t nSpot = 30; nSpot <= 35; nSpot++)
                page.controls.push_back(Button(nSpot, 20, uint16_t(80 + 25 * (nSpot - 30)), 60, 20, "", 0, 0));
        }
        if (page.nId == 6) {
            for (uint32_t nLabel = 0x10000000; nLabel <= 0x1000000D; nLabel++) {
                const Place p = ControlPlace(6, nLabel);
                page.controls.push_back(Label(nLabel, uint16_t(p.x), uint16_t(p.y), uint16_t(p.w), uint16_t(p.h),
                                              kNone, "NORMAL"));
            }
            for (uint32_t nSpot = 21; nSpot <= 26; nSpot++)
                page.controls.push_back(Button(nSpot, 20, uint16_t(80 + 25 * (nSpot - 21)), 60, 20, "", 0, 0));
            page.controls.push_back(ScrollBar(32, 560, 100, 10, 120, "OSTSCRL", kNone));
        }
        if (page.nId == 15)
            page.controls.push_back(ScrollBar(1, 560, 100, 10, 120, "OSTSCRL", kNone));
    }
    Window start = PanelAt(25, "OSTCGPOP");
    for (uint32_t nId : kStartRowButtons)
        start.controls.push_back(TextButton(nId, ControlPlace(25, nId)));
    for (uint32_t nId : kStartButtons)
        start.controls.push_back(TextButton(nId, ControlPlace(25, nId)));
    start.controls.push_back(ScrollBar(23, 560, 100, 10, 120, "OSTSCRL", kNone));
    windows.push_back(start);
    return Write(windows);
}

// A new character's creature: no gender, race, class or alignment yet.
Bytes BaseCreature()
{
    cre_writer::Creature base;
    base.gender = 0;
    base.race = 0;
    base.klass = 0;
    base.alignment = 0;
    base.kit = 0x4000;
    return cre_writer::Write(base);
}

constexpr install_writer::ShownString kCharGenStrings[] = {
    {11956, "Gender"},       {11957, "Race"},          {11959, "Class"},          {11958, "Alignment"},
    {11960, "Abilities"},    {11961, "Appearance"},    {11963, "Name"},           {17372, "Skills"},
    {13955, "Import"},       {11993, "Multi-Class"},   {34881, "Clear"},          {53604, "Character Files"},
    {53602, "Saved Games"},  {53605, "Import from where?"}, {13083, "A man of the road."},
    {13084, "A woman of the road."}, {17236, "Choose the gender."}, {17237, "Choose the race."},
    {17242, "Choose the class."}, {9602, "Choose the alignment."}, {17244, "Choose two or three classes."},
    {17245, "Choose a school of magic."}, {17247, "Roll the abilities."}, {17256, "Choose a hated race."},
    {10962, "Name the character file."}, {45869, "A mage of every school."}, {12136, "Class"},
    {35063, "Original Class"}, {7189, "Chaotic Good"}, {7188, "Lawful Neutral"}, {7185, "True Neutral"},
    {7191, "Chaotic Neutral"}, {7187, "Lawful Evil"}, {7184, "Neutral Evil"}, {7190, "Chaotic Evil"},
    {9603, "Order and kindness."}, {9606, "Kindness first."}, {9609, "Kindness without order."},
    {9604, "Order first."}, {9608, "Balance in all."}, {9610, "Freedom first."}, {9605, "Order without kindness."},
    {9607, "Self first."}, {9611, "Neither order nor kindness."},
    {27484, "he"}, {27485, "she"}, {27486, "his"}, {27487, "her"}, {27488, "him"}, {27473, "sir"},
    {27475, "madam"}, {27477, "boy"}, {27476, "girl"}, {27478, "brother"}, {27479, "sister"},
    {27481, "lord"}, {27480, "lady"}, {27489, "man"}, {27490, "woman"}, {70567, "son"},
    {70568, "daughter"}, {84791, "master"}, {84792, "mistress"},
    {9582, "Strength: <MINIMUM> to <MAXIMUM>."}, {9584, "Dexterity: <MINIMUM> to <MAXIMUM>."},
    {9583, "Constitution: <MINIMUM> to <MAXIMUM>."}, {9585, "Intelligence: <MINIMUM> to <MAXIMUM>."},
    {9586, "Wisdom: <MINIMUM> to <MAXIMUM>."}, {9587, "Charisma: <MINIMUM> to <MAXIMUM>."},
    {14840, "That ability is at its lowest."}, {14838, "That ability is at its highest."},
    // 14841, 14842 and 17248 come with the level-up texts.
    {11983, "Thief Skills"},
    {9597, "Taking from purses unseen."}, {9599, "Finding traps before they spring."},
    {11982, "Reroll"}, {17373, "Store"}, {17374, "Recall"},
    {31001, "Barrow-wights"}, {31002, "Mire trolls"}, {31003, "Ash drakes"},
    {31101, "They walk the barrows."}, {31102, "They haunt the mires."}, {31103, "They nest in ash."},
};

}  // namespace

Place PanelPlace(uint32_t nPanel)
{
    return nPanel == 0 ? Place{0, 0, 1024, 768} : Place{212, 184, 600, 400};
}

Place ControlPlace(uint32_t nPanel, uint32_t nControl)
{
    if (nPanel == 0) {
        if (nControl < 8)
            return {20, 20 + 50 * int32_t(nControl), 130, 40};
        const std::vector<uint32_t> row(std::begin(kMainButtons), std::end(kMainButtons));
        const size_t n = IndexIn(row, nControl);
        return n < row.size() ? Place{20 + 140 * int32_t(n), 600, 130, 40} : Place{0, 0, 0, 0};
    }
    if (nPanel == 4) {
        for (size_t n = 0; n < sizeof(kAbilityLabels) / sizeof(kAbilityLabels[0]); n++)
            if (kAbilityLabels[n] == nControl)
                return {100, 80 + 25 * int32_t(n), 120, 20};
    }
    if (nPanel == 6 && nControl >= 0x10000000 && nControl <= 0x1000000D) {
        const int32_t n = int32_t(nControl - 0x10000000);
        return {n < 8 ? 100 : 200, 70 + 25 * (n % 8), 90, 20};
    }
    if (nPanel == 25) {
        for (size_t n = 0; n < 3; n++)
            if (kStartRowButtons[n] == nControl)
                return {20, 100 + 40 * int32_t(n), 300, 36};
        for (size_t n = 0; n < 4; n++)
            if (kStartButtons[n] == nControl)
                return {20 + 140 * int32_t(n), 300, 130, 40};
        return {0, 0, 0, 0};
    }
    for (const CPopup& popup : kPopups) {
        if (popup.nPanel != nPanel)
            continue;
        if (nControl == popup.nDone)
            return {20, 350, 130, 40};
        if (nControl == popup.nCancel)
            return {160, 350, 130, 40};
        size_t n = IndexIn(popup.toggles, nControl);
        if (n < popup.toggles.size())
            return {20 + 70 * int32_t(n % 8), 100 + 30 * int32_t(n / 8), 60, 24};
        n = IndexIn(popup.buttons, nControl);
        if (n < popup.buttons.size())
            return {300 + 70 * int32_t(n % 4), 350 - 30 * int32_t(1 + n / 4), 60, 24};
        n = IndexIn(popup.edits, nControl);
        if (n < popup.edits.size())
            return {20, 200, 300, 24};
    }
    return {0, 0, 0, 0};
}

void AddCharGenResources(std::vector<Bytes>& files, std::vector<KeyEntry>& entries)
{
    using start_resources::GreyMosaic;
    const std::pair<std::pair<const char*, uint16_t>, Bytes> resources[] = {
        {{"GUICG", kTypeChu}, CharGenPanels()},
        {{"OSTCGMN", kTypeMos}, GreyMosaic(1024, 768, kMainGrey)},
        {{"OSTCGPOP", kTypeMos}, GreyMosaic(600, 400, kPopupGrey)},
        {{"OSTCGPOR", kTypeMos}, GreyMosaic(600, 400, kPortraitGrey)},
        {{"CHARBASE", kTypeCre}, BaseCreature()},
    };
    for (const auto& [name, bytes] : resources) {
        entries.push_back({name.first, name.second, MakeLocator(0, 0, uint32_t(files.size()))});
        files.push_back(bytes);
    }
}

void AddCharGenStrings(std::vector<tlk_writer::Entry>& strings)
{
    for (const install_writer::ShownString& shown : kCharGenStrings) {
        if (strings.size() <= shown.nStrref)
            strings.resize(shown.nStrref + 1, tlk_writer::Entry(0, ""));
        // A text that names a token has the token flag.
        const bool bTokens = std::string(shown.pszText).find('<') != std::string::npos;
        strings[shown.nStrref] = {uint16_t(bTokens ? 5 : 1), shown.pszText};
    }
}

std::vector<rule_tables::Table> CharGenTables()
{
    using rule_tables::TwoDA;
    const rule_tables::Row minMax = {"MIN_STR", "MIN_DEX", "MIN_CON", "MIN_INT", "MIN_WIS", "MIN_CHR",
                                     "MAX_STR", "MAX_DEX", "MAX_CON", "MAX_INT", "MAX_WIS", "MAX_CHR"};
    const rule_tables::Row mods = {"MOD_STR", "MOD_DEX", "MOD_CON", "MOD_INT", "MOD_WIS", "MOD_CHR"};
    const rule_tables::Row mins = {"MIN_STR", "MIN_DEX", "MIN_CON", "MIN_INT", "MIN_WIS", "MIN_CHR"};
    // Racial enemies: rows 0-12, three texts taking turns.
    std::vector<rule_tables::Row> enemies;
    for (int n = 0; n < kHatedRaceRows; n++)
        enemies.push_back({std::to_string(n), std::to_string(31001 + n % 3), std::to_string(kFirstHatedRace + n),
                           std::to_string(31101 + n % 3)});
    return {
        // Humans and elves roll freely; a gnome's strength passes about one
        // roll in twenty; a half-orc's strength never passes.
        {"AbRaceRq.2da", TwoDA("0", minMax,
                               {{"HUMAN", "3", "3", "3", "3", "3", "3", "18", "18", "18", "18", "18", "18"},
                                {"ELF", "3", "6", "3", "3", "3", "3", "18", "18", "17", "18", "18", "18"},
                                {"HALFLING", "3", "3", "3", "3", "3", "3", "18", "18", "18", "18", "18", "18"},
                                {"GNOME", "16", "3", "3", "3", "3", "3", "18", "18", "18", "18", "18", "18"},
                                {"HALFORC", "19", "3", "3", "3", "3", "3", "18", "18", "18", "18", "18", "18"}})},
        {"AbRaceAd.2da", TwoDA("0", mods, {{"HUMAN", "0", "0", "0", "0", "0", "0"},
                                           {"ELF", "0", "1", "-1", "0", "0", "0"}})},
        {"AbClasRq.2da", TwoDA("0", mins, {{"FIGHTER", "9", "0", "0", "0", "0", "0"},
                                           {"MAGE", "0", "0", "0", "9", "0", "0"}})},
        {"AbClsMod.2da", TwoDA("0", mods, {{"FIGHTER", "0", "0", "0", "0", "0", "0"}})},
        {"HateRace.2da", TwoDA("0", {"VALUE", "RACE", "TEXT"}, enemies)},
    };
}

}  // namespace chargen_resources
