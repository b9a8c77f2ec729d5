#include "app/install/inventory_resources.h"

#include "app/install/install_writer.h"

#include <string>
#include "creature/itm_writer.h"
#include "creature/spl_writer.h"
#include "ui/chu_writer.h"
#include "video/bam_writer.h"

namespace inventory_resources {

namespace {

constexpr uint16_t kTypeChu = 1002, kTypeBam = 1000, kTypeItm = 1005, kTypeSpl = 1006;
constexpr uint16_t kLearnSpellOpcode = 147;
constexpr uint32_t kNoText = 0xFFFFFFFF;
constexpr int32_t kSlotSize = 40;

// One colour over two sequences of two frames, so that every frame a
// drawing picks shows it.
Bytes IconCells(uint32_t nColor)
{
    BamV1 bam;
    bam.nTransparent = 0;
    bam.palette[1] = nColor;
    for (int16_t s = 0; s < 2; s++) {
        bam.sequences.push_back({2, uint16_t(2 * s)});
        for (int f = 0; f < 2; f++) {
            bam.lookup.push_back(uint16_t(bam.frames.size()));
            bam.frames.push_back(BamFrame{32, 32, 0, 0, true, Bytes(32 * 32, uint8_t(1))});
        }
    }
    return WriteBamV1(bam);
}

struct CItemFixture {
    const char* pszName;
    const char* pszIcon;
    uint32_t nColor;
    uint16_t nCategory;
    uint16_t nStack;
    uint32_t nFlags;
    uint32_t nName = kNoText, nTrueName = kNoText, nText = kNoText;
    uint16_t nLore = 0;
};
const CItemFixture kItems[] = {
    {kArrows, "IOSTARRW", kArrowColor, 5, kArrowStack, 0x4},
    {kGold, "IOSTGOLD", kGoldColor, 0, 30000, 0x4},
    {kBlade, "IOSTBLAD", kBladeColor, 20, 1, 0x4},
    {kSeal, "IOSTSEAL", kSealColor, 1, 1, 0x5},
    {kPotion, "IOSTPOTN", kPotionColor, 9, kPotionStack, 0x4, kPotionName, kPotionName, kPotionText},
    {kBag, "IOSTBAG", kBagColor, 36, 1, 0x4},
    {kBerry, "IOSTBERY", 0xC02040u, 9, 20, 0x4},
    {kRation, "IOSTRATN", 0xA08040u, 38, 10, 0x4},
    {kTalkingPotion, "IOSTVOIC", 0x4080C0u, 9, 1, 0x804},
    {kNote, "IOSTNOTE", 0xE0E0C0u, 11, 1, 0x4, kNoText, kNoText, kNoteText},
    {kIdentifyWand, "IMISC3P", 0x6060E0u, 35, 1, 0x4},
    {kIdentifyScroll, "ISCRL75", 0xE0A060u, 11, 5, 0x4},
    {kRing, "IOSTRING", 0xE0E040u, 10, 1, 0x4, kRingName, kRingTrueName, kNoText, kRingLore},
    {kGlaive, "IOSTGLAI", 0x808080u, 20, 1, 0x4},
    {kSparkScroll, "IOSTSCR1", 0xD0C0A0u, 11, 5, 0x4},
    {kBlazeScroll, "IOSTSCR3", 0xD0A0A0u, 11, 5, 0x4},
};

// The spell a scroll teaches, by its name; none for other items.
const char* TaughtBy(const char* pszItem)
{
    const std::string item = pszItem;
    return item == kSparkScroll ? kSpark : item == kBlazeScroll ? kBlaze : nullptr;
}

// Learning ability 1 of a scroll: its spell learned by opcode 147.
itm_writer::Ability LearningAbility(const char* pszSpell)
{
    itm_writer::Ability learn;
    learn.type = 3;
    learn.target = 1;
    ability_effect_writer::Effect teach;
    teach.opcode = kLearnSpellOpcode;
    teach.target = 1;
    teach.timing = 1;
    teach.resource = pszSpell;
    learn.effects.push_back(teach);
    return learn;
}

}  // namespace

std::string IntelligenceTable()
{
    std::string text = "2DA V1.0\n0\n   BONUS LEVEL COUNT\n";
    for (int n = 0; n <= 25; n++)
        text += std::to_string(n) + " 0 " + (n >= 18 ? "9 20" : n >= 10 ? "2 2" : "1 1") + "\n";
    return text;
}

namespace {

// Where the slots of panel 2 lie: the worn slots in two rows, the pack in
// two rows of eight, the ground in one row of eight.
bool SlotPlace(uint32_t nId, Place& place)
{
    auto at = [&](int32_t nColumn, int32_t y) {
        place = {20 + 50 * nColumn, y, kSlotSize, kSlotSize};
        return true;
    };
    if (nId >= 1 && nId <= 7)
        return at(int32_t(nId) - 1, 20);
    if (nId >= 11 && nId <= 17)
        return at(int32_t(nId) - 11, 80);
    if (nId >= 21 && nId <= 26)
        return at(int32_t(nId) - 21, 140);
    if (nId >= 30 && nId <= 45)
        return at(int32_t(nId - 30) % 8, 400 + 50 * int32_t((nId - 30) / 8));
    if (nId >= 68 && nId <= 75)
        return at(int32_t(nId) - 68, 550);
    return false;
}

chu_writer::Control TextButton(uint32_t nId, const Place& p)
{
    chu_writer::Control c = chu_writer::Button(nId, uint16_t(p.x), uint16_t(p.y), uint16_t(p.w), uint16_t(p.h),
                                               "OSTBUTN", 0, 1);
    c.tail[30 - 14] = 3;  // the disabled frame
    return c;
}

chu_writer::Control At(chu_writer::Control (*make)(uint32_t, const Place&), uint32_t nPanel, uint32_t nId)
{
    return make(nId, ControlPlace(nPanel, nId));
}

chu_writer::Window PanelAt(uint32_t nPanel, const char* pszMosaic)
{
    const Place p = PanelPlace(nPanel);
    return {nPanel, int16_t(p.x), int16_t(p.y), uint16_t(p.w), uint16_t(p.h), pszMosaic, 0, {}};
}

chu_writer::Window MainPanel()
{
    using namespace chu_writer;
    Window main = PanelAt(2, "");
    for (uint32_t nId = 1; nId <= 75; nId++) {
        Place p;
        if (SlotPlace(nId, p))
            main.controls.push_back(
                Button(nId, uint16_t(p.x), uint16_t(p.y), uint16_t(p.w), uint16_t(p.h), "OSTSLOT", 0, 1));
    }
    main.controls.push_back(Button(50, 500, 150, 120, 200, "", 0, 0));
    main.controls.push_back(Button(67, 650, 20, 60, 30, "", 0, 0));
    main.controls.push_back(Button(62, 650, 200, 30, 30, "", 0, 0));
    main.controls.push_back(Button(63, 690, 200, 30, 30, "", 0, 0));
    main.controls.push_back(TextArea(64, 20, 640, 500, 50, "NORMAL"));
    main.controls.push_back(ScrollBar(66, 420, 550, 12, 90, "OSTSCRL", 0xFFFF));
    for (uint32_t n = 0; n < 3; n++)
        main.controls.push_back(Label(0x10000038 + n, 650, uint16_t(100 + 30 * n), 100, 24, kNoText, "NORMAL"));
    return main;
}

Bytes InventoryPanels()
{
    using namespace chu_writer;
    Window side = PanelAt(0, "");
    for (uint32_t n = 0; n <= 8; n++)
        side.controls.push_back(Button(n, 5, uint16_t(5 + 42 * n), 40, 40, "", 0, 0));
    Window portraits = PanelAt(1, "");
    for (uint32_t n = 0; n < 6; n++) {
        const Place p = ControlPlace(1, n);
        portraits.controls.push_back(Button(n, uint16_t(p.x), uint16_t(p.y), uint16_t(p.w), uint16_t(p.h), "", 0, 0));
    }
    // Panel 20 spans the screen with nothing on it, so that the block of
    // panels is the screen and every panel stands where it is placed.
    Window block{20, 0, 0, 1024, 768, "", 0, {}};
    // The colour picker's 34 swatches, in rows of twelve.
    Window colours = PanelAt(3, "OSTPOPUP");
    for (uint32_t n = 0; n < 34; n++)
        colours.controls.push_back(
            Button(n, uint16_t(10 + 32 * (n % 12)), uint16_t(10 + 32 * (n / 12)), 28, 28, "", 0, 0));
    std::vector<Window> windows = {block, side, portraits, MainPanel(), colours};
    Window split = PanelAt(4, "OSTPOPUP");
    const Place icon = ControlPlace(4, 0), count = ControlPlace(4, 6);
    split.controls.push_back(Button(0, uint16_t(icon.x), uint16_t(icon.y), uint16_t(icon.w), uint16_t(icon.h), "", 0, 0));
    split.controls.push_back(
        Edit(6, uint16_t(count.x), uint16_t(count.y), uint16_t(count.w), uint16_t(count.h), "NORMAL", "1", 1));
    for (uint32_t nId : {1u, 2u, 3u, 4u})
        split.controls.push_back(At(TextButton, 4, nId));
    windows.push_back(split);
    Window description = PanelAt(5, "OSTPOPUP");
    description.controls.push_back(TextArea(5, 20, 20, 360, 120, "NORMAL"));
    description.controls.push_back(At(TextButton, 5, 4));
    // The item's icon and picture, the ability and use buttons.
    description.controls.push_back(Button(2, 20, 100, 40, 40, "", 0, 0));
    description.controls.push_back(Button(7, 70, 100, 40, 40, "", 0, 0));
    for (uint32_t nId : {8u, 9u})
        description.controls.push_back(At(TextButton, 5, nId));
    // The item's name and the mark of an unidentified item.
    description.controls.push_back(Label(0x10000000, 120, 100, 260, 20, kNoText, "NORMAL"));
    description.controls.push_back(Label(0x1000000B, 120, 125, 260, 20, kNoText, "NORMAL"));
    windows.push_back(description);
    Window abilities = PanelAt(6, "OSTPOPUP");
    for (uint32_t nId : {7u, 10u})
        abilities.controls.push_back(At(TextButton, 6, nId));
    for (uint32_t nId = 1; nId <= 3; nId++)
        abilities.controls.push_back(Button(nId, uint16_t(20 + 50 * (nId - 1)), 20, 40, 40, "", 0, 0));
    // The title and the three entries' names.
    abilities.controls.push_back(Label(8, 180, 4, 200, 20, kNoText, "NORMAL"));
    for (uint32_t n = 0; n < 3; n++)
        abilities.controls.push_back(Label(0x10000003 + n, 180, uint16_t(30 + 30 * n), 200, 20, kNoText, "NORMAL"));
    windows.push_back(abilities);
    for (uint32_t nPanel = 7; nPanel <= 9; nPanel++) {
        Window message = PanelAt(nPanel, "OSTPOPUP");
        message.controls.push_back(TextArea(3, 20, 20, 360, 120, "NORMAL"));
        for (uint32_t nId = 0; nId <= nPanel - 7; nId++)
            message.controls.push_back(At(TextButton, nPanel, nId));
        windows.push_back(message);
    }
    return Write(windows);
}

struct CInventoryString {
    uint32_t nStrref;
    const char* pszText;
};
constexpr CInventoryString kInventoryStrings[] = {
    {10161, "That item is gone."},
    {11328, "The item you held was put away."},
    {17183, "Armour class"},
    {17184, "Hit points"},
    {17378, "Encumbrance"},
    {18002, "Too far away to hand that over."},
    {54294, "The pile here is locked."},
    {54295, "The pile here is trapped."},
    {54296, "Something about this pile is not right."},
    {61429, "The dead carry nothing."},
    {61794, "No room left in the pack."},
    {62401, "Healing Draught"},
    {62402, "A warm red draught that closes wounds."},
    {62403, "A note in a hurried hand: the ferry leaves at dawn."},
    {62404, "Plain Ring"},
    {62405, "Ring of the Quiet Step"},
    {62406, "Listen"},
    {4373, "Eat"},
    {10874, "Eat Berry"},
    {14133, "Identify"},
    {17104, "Learn Spell"},
    {17108, "Not identified"},
    {19392, "Drink"},
    {44002, "Open"},
    {74291, "Read"},
    {74292, "The note was copied into the journal."},
    {10830, "The spell was learned."},
    {11322, "Choose an ability"},
    {10831, "The spell was not learned."},
    {32097, "That spell is beyond this mind."},
    {72873, "That spell is known already."},
    {72874, "That school is closed to this mage."},
};

}  // namespace

Place PanelPlace(uint32_t nPanel)
{
    switch (nPanel) {
    case 0: return {0, 0, 50, 400};
    case 1: return {974, 0, 50, 400};
    case 2: return {112, 34, 800, 700};
    default: return {312, 284, 400, 200};
    }
}

Place ControlPlace(uint32_t nPanel, uint32_t nControl)
{
    Place place{0, 0, 0, 0};
    if (nPanel == 1)
        return {5, 5 + 62 * int32_t(nControl), 40, 60};
    if (nPanel == 2) {
        SlotPlace(nControl, place);
        return place;
    }
    if (nPanel == 4 && nControl == 0)
        return {20, 20, 60, 60};
    if (nPanel == 4 && nControl == 6)
        return {100, 30, 100, 30};
    if (nPanel == 4 && (nControl == 3 || nControl == 4))
        return {220 + 50 * (int32_t(nControl) - 3), 30, 40, 30};
    // The bottom row: the buttons of a message box by id; cancel, then
    // done, elsewhere.
    int32_t nColumn = int32_t(nControl);
    if (nPanel == 4)
        nColumn = nControl == 1 ? 0 : 1;
    else if (nPanel == 5)
        nColumn = nControl == 4 ? 1 : nControl == 8 ? 0 : 2;
    else if (nPanel == 6)
        nColumn = nControl == 10 ? 0 : 1;
    return {135 * nColumn, 150, 130, 40};
}

void AddInventoryResources(std::vector<Bytes>& files, std::vector<KeyEntry>& entries)
{
    entries.push_back({"GUIINV", kTypeChu, MakeLocator(0, 0, uint32_t(files.size()))});
    files.push_back(InventoryPanels());
    for (const CItemFixture& fixture : kItems) {
        itm_writer::Item item;
        item.category = fixture.nCategory;
        item.stackSize = fixture.nStack;
        item.flags = fixture.nFlags;
        item.icon = fixture.pszIcon;
        item.weight = 1;
        item.genericName = fixture.nName;
        item.identifiedName = fixture.nTrueName;
        item.genericDescription = item.identifiedDescription = fixture.nText;
        item.lore = fixture.nLore;
        if (const char* pszSpell = TaughtBy(fixture.pszName)) {
            itm_writer::Ability cast;
            cast.type = 3;
            cast.target = 1;
            cast.effects.push_back(ability_effect_writer::Effect{});
            item.abilities = {cast, LearningAbility(pszSpell)};
        }
        // The glaive swings (its first ability) or thrusts.
        if (std::string(fixture.pszName) == kGlaive) {
            for (const char* pszIcon : {"IOSTGLAI", "IOSTBLAD"}) {
                itm_writer::Ability blow;
                blow.location = 1;
                blow.icon = pszIcon;
                blow.diceSides = 6;
                blow.diceCount = 1;
                item.abilities.push_back(blow);
            }
        }
        // The wand's identifying charges; the scroll's one use a piece.
        if (std::string(fixture.pszName) == kIdentifyScroll) {
            itm_writer::Ability read;
            read.type = 3;
            read.location = 3;
            read.target = 1;
            item.abilities.push_back(read);
        }
        if (std::string(fixture.pszName) == kIdentifyWand) {
            itm_writer::Ability charges;
            charges.type = 3;
            charges.location = 3;
            charges.target = 1;
            charges.maxCharges = kWandCharges;
            item.abilities.push_back(charges);
        }
        entries.push_back({fixture.pszName, kTypeItm, MakeLocator(0, 0, uint32_t(files.size()))});
        files.push_back(itm_writer::Write(item));
        entries.push_back({fixture.pszIcon, kTypeBam, MakeLocator(0, 0, uint32_t(files.size()))});
        files.push_back(IconCells(fixture.nColor));
    }
    // The taught spells and the identifying spell, wizard spells of levels
    // 1, 3 and 1.
    for (const auto& [pszSpell, nLevel] : {std::pair<const char*, uint16_t>{kSpark, 1}, {kBlaze, 3},
                                           {kIdentifySpell, 1}}) {
        spl_writer::Spell spell = spl_writer::OneAbilitySpell();
        spell.level = nLevel;
        entries.push_back({pszSpell, kTypeSpl, MakeLocator(0, 0, uint32_t(files.size()))});
        files.push_back(spl_writer::Write(spell));
    }
    // The talking potion's conversation and label.
    const std::string itemDial = std::string("2DA V1.0\n****\n   FILE LABEL\n") + kTalkingPotion + " " +
                                 kTalkDialog + " " + std::to_string(kTalkLabel) + "\n";
    entries.push_back({"ITEMDIAL", install_writer::kType2DA, MakeLocator(0, 0, uint32_t(files.size()))});
    files.push_back(install_writer::TextBytes(itemDial));
}

void AddInventoryStrings(std::vector<tlk_writer::Entry>& strings)
{
    for (const CInventoryString& shown : kInventoryStrings) {
        if (strings.size() <= shown.nStrref)
            strings.resize(shown.nStrref + 1, tlk_writer::Entry(0, ""));
        strings[shown.nStrref] = {1, shown.pszText};
    }
}

}  // namespace inventory_resources
