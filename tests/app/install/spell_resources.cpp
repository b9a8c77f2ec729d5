#include "app/install/spell_resources.h"

#include <cstring>

#include "creature/spl_writer.h"
#include "ui/chu_writer.h"
#include "ui/pointer_cells.h"

namespace spell_resources {

namespace {

constexpr uint16_t kTypeBam = 1000, kTypeChu = 1002, kTypeSpl = 1006, kTypeWav = 4;
constexpr uint32_t kNoStrref = 0xFFFFFFFF;
constexpr int32_t kDescX = 300, kDescY = 460, kPopupX = 312, kPopupY = 460;
constexpr uint16_t kTypeTable = 1012;

Place InMain(int32_t x, int32_t y, int32_t w, int32_t h) { return {kMainX + x, kMainY + y, w, h}; }

chu_writer::Control ButtonAt(uint32_t nId, const Place& p, int32_t nPanelX, int32_t nPanelY, const char* pszCell = "")
{
    return chu_writer::Button(nId, uint16_t(p.x - nPanelX), uint16_t(p.y - nPanelY), uint16_t(p.w), uint16_t(p.h),
                              pszCell);
}

// The book's panel: slots (when given), known spells, toggles, steps, labels.
chu_writer::Window BookPanel(uint32_t nId, bool bSlots, int nKnown, uint32_t nFirstToggle, int nLevels)
{
    using namespace chu_writer;
    Window w{nId, 0, 0, 1024, 768, "", 0, {}};
    if (bSlots)
        for (int32_t n = 0; n < 12; n++)
            w.controls.push_back(ButtonAt(3 + uint32_t(n), SlotPlace(n), 0, 0));
    for (int32_t n = 0; n < nKnown; n++)
        w.controls.push_back(ButtonAt(27 + uint32_t(n), KnownPlace(n), 0, 0));
    for (int32_t k = 0; k < nLevels; k++)
        w.controls.push_back(ButtonAt(nFirstToggle + uint32_t(k), TogglePlace(k), 0, 0, "OSTBUTN"));
    for (uint32_t n = 1; n <= 2; n++)
        w.controls.push_back(ButtonAt(n, StepPlace(n), 0, 0, "OSTBUTN"));
    w.controls.push_back(Label(0x10000035, kMainX + 600, kMainY + 350, 280, 20, kNoStrref, "NORMAL"));
    w.controls.push_back(Label(0x10000032, kMainX + 600, kMainY + 380, 280, 20, kNoStrref, "NORMAL"));
    if (nFirstToggle == 56)  // the wizard's: 55 opens the stored spells
        w.controls.push_back(ButtonAt(55, StoredListButton(), 0, 0, "OSTBUTN"));
    if (!bSlots)
        w.controls.push_back(Label(0x10000040, kMainX + 600, kMainY + 320, 280, 20, kNoStrref, "NORMAL"));
    return w;
}

chu_writer::Window DescriptionPanel(bool bErase)
{
    using namespace chu_writer;
    Window w{3, int16_t(kDescX), int16_t(kDescY), 400, 280, "", 0, {}};
    w.controls = {Label(0x10000000, 100, 10, 280, 20, kNoStrref, "NORMAL"),
                  Button(2, 20, 40, 60, 60, ""),
                  TextArea(3, 100, 40, 270, 170, "NORMAL"),
                  ScrollBar(4, 380, 40, 10, 170, "OSTSCRL", 3),
                  ButtonAt(5, DescriptionButton(5), kDescX, kDescY, "OSTBUTN")};
    if (bErase)
        w.controls.push_back(ButtonAt(6, DescriptionButton(6), kDescX, kDescY, "OSTBUTN"));
    return w;
}

chu_writer::Window MessagePanel(uint32_t nId, int nButtons)
{
    using namespace chu_writer;
    Window w{nId, int16_t(kPopupX), int16_t(kPopupY), 400, 200, "", 0, {TextArea(3, 20, 20, 360, 120, "NORMAL")}};
    for (uint32_t n = 0; n < uint32_t(nButtons); n++)
        w.controls.push_back(ButtonAt(n, PopupButton(n), kPopupX, kPopupY, "OSTBUTN"));
    return w;
}

// Panel 6: the spells a storing effect takes.
chu_writer::Window SelectionPanel()
{
    using namespace chu_writer;
    auto at = [](uint32_t nId, const Place& p, const char* pszCell = "") {
        return ButtonAt(nId, p, kStoredX, kStoredY, pszCell);
    };
    // The lists' text is coloured apart from their background, so that an
    // entry can take a colour of its own.
    auto list = [](uint32_t nId, uint16_t x) {
        Control c = TextArea(nId, x, 20, 200, 120, "NORMAL");
        Put32(c, 30, 0xC0C0C0);
        return c;
    };
    Window w{6, int16_t(kStoredX), int16_t(kStoredY), 980, 360, "", 0, {}};
    w.controls = {list(4, 20),
                  ScrollBar(5, 222, 20, 10, 120, "OSTSCRL", 4),
                  list(6, 250),
                  ScrollBar(7, 452, 20, 10, 120, "OSTSCRL", 6),
                  Label(0x10000000, 20, 0, 200, 18, kNoStrref, "NORMAL"),
                  Label(0x10000001, 250, 0, 200, 18, kNoStrref, "NORMAL"),
                  Label(0xFFFFFFF, 500, 0, 300, 18, kNoStrref, "NORMAL"),
                  Label(0x10000002, 500, 20, 300, 18, kNoStrref, "NORMAL"),
                  Label(0x1000001D, 500, 40, 300, 18, kNoStrref, "NORMAL"),
                  TextArea(25, 500, 60, 300, 80, "NORMAL"),
                  ScrollBar(26, 802, 60, 10, 80, "OSTSCRL", 25),
                  at(8, SelectionButton(8), "OSTBUTN"),
                  at(9, SelectionButton(9), "OSTBUTN"),
                  at(10, SelectionButton(10), "OSTBUTN"),
                  at(27, SelectionButton(27), "OSTBUTN"),
                  at(29, SelectionButton(29), "OSTBUTN")};
    for (uint32_t nId = 11; nId <= 24; nId++)
        w.controls.push_back(at(nId, SelectionButton(nId)));
    return w;
}

// Panel 7: the stored spells, five rows.
chu_writer::Window StoredListPanel()
{
    using namespace chu_writer;
    Window w{7, int16_t(kStoredX), int16_t(kStoredY), 980, 360, "", 0, {}};
    for (uint32_t r = 0; r < 5; r++) {
        const uint16_t y = uint16_t(10 + 50 * r);
        w.controls.push_back(Label(0x1000001F + r, 20, y, 40, 20, kNoStrref, "NORMAL"));
        w.controls.push_back(Label(0x10000025 + r, 70, y, 200, 20, kNoStrref, "NORMAL"));
        w.controls.push_back(Label(0x1000002B + r, 280, y, 200, 20, kNoStrref, "NORMAL"));
        for (uint32_t k = 0; k < 3; k++)
            w.controls.push_back(ButtonAt(25 + 6 * k + r, StoredIconPlace(int32_t(r), int32_t(k)), kStoredX, kStoredY));
        w.controls.push_back(ButtonAt(43 + r, RemovePlace(int32_t(r)), kStoredX, kStoredY, "OSTBUTN"));
    }
    w.controls.push_back(ScrollBar(3, 740, 10, 10, 250, "OSTSCRL", 0xFFFF));
    w.controls.push_back(ButtonAt(2, StoredDonePlace(), kStoredX, kStoredY, "OSTBUTN"));
    return w;
}

std::vector<chu_writer::Window> SidePanels()
{
    return {chu_writer::Window{0, 0, 0, 40, 200, "", 0, {}}, chu_writer::Window{1, 984, 0, 40, 200, "", 0, {}}};
}

Bytes PriestPanels()
{
    std::vector<chu_writer::Window> w = SidePanels();
    w.push_back(BookPanel(2, true, 24, 55, 7));
    w.push_back(DescriptionPanel(false));
    w.push_back(MessagePanel(4, 1));
    w.push_back(MessagePanel(5, 2));
    return chu_writer::Write(w);
}

Bytes WizardPanels()
{
    std::vector<chu_writer::Window> w = SidePanels();
    w.push_back(BookPanel(2, true, 25, 56, 9));
    w.push_back(DescriptionPanel(true));
    w.push_back(BookPanel(8, false, 25, 56, 9));
    w.push_back(SelectionPanel());
    w.push_back(StoredListPanel());
    w.push_back(MessagePanel(100, 1));
    w.push_back(MessagePanel(101, 2));
    return chu_writer::Write(w);
}

Bytes SpellOf(uint16_t nType, int n, const char* pszIcon, uint8_t nTarget = 1)
{
    spl_writer::Spell spell;
    spell.type = nType;
    spell.level = 1;
    spell.genericName = kSpellNameStrref + uint32_t(n);
    spell.icon = pszIcon;
    spl_writer::Ability ability;
    ability.location = 2;
    ability.target = nTarget;
    ability.icon = pszIcon;
    spell.abilities.push_back(ability);
    Bytes bytes = spl_writer::Write(spell);
    // The description strref at 0x50.
    byte_writer::Put32(bytes, 0x50, kSpellNameStrref + 100 + uint32_t(n));
    return bytes;
}

std::string Numbered(const char* pszStem, int n)
{
    char sz[9];
    snprintf(sz, sizeof(sz), "%s%02d", pszStem, n % 100);
    return sz;
}

struct SpellString {
    uint32_t nStrref;
    const char* pszText;
};

constexpr SpellString kSpellStrings[] = {
    {11824, "Forget this prepared spell?"},
    {11973, "Done"},
    {12137, "Level <LEVEL> spells"},
    {13727, "Cancel"},
    {15358, "Rest until morning?"},
    {17199, "Rest"},
    {17507, "Yes"},
    {61256, "Castable"},
    {63668, "Erase"},
    {63745, "Erase this spell from the book?"},
    {7204, "Wizard"},
    {10420, "Abandon"},
    {11941, "Store spells"},
        {13912, "Yes"},
    {13913, "No"},
    {18039, "Priest"},
    {21836, "Wizard spells"},
    {25951, "Store spells for later"},
    {32295, "Remove the stored spells"},
    {32636, "Give up the spells chosen?"},
    {32665, "Remove these stored spells?"},
    {54352, "Priest spells"},
    {55372, "Pick the spells to release together."},
    {55373, "Pick the spells, a condition and a target."},
    {55374, "Store a spell"},
    {55375, "Store spells to release"},
    {55376, "Store spells under a condition"},
    {60420, "Pick one spell."},
};

// The rule tables of the selection: conditions and targets by row (a name
// and a description strref), the exclusions per level and a spell that
// stands for others.
std::string ConditionTable()
{
    std::string text = "2DA V1.0\n0\n   NAME DESC\n";
    const int32_t names[] = {int32_t(kConditionStrref), -1, int32_t(kConditionStrref) + 2, 0, int32_t(kConditionStrref) + 4};
    for (int r = 0; r < 5; r++)
        text += std::to_string(r) + " " + std::to_string(names[r]) + " " +
                std::to_string(names[r] == 0 ? 0 : int32_t(kConditionStrref) + 100 + r) + "\n";
    return text;
}

std::string TargetTable()
{
    std::string text = "2DA V1.0\n0\n   NAME DESC\n";
    for (int r = 0; r < 2; r++)
        text += std::to_string(r) + " " + std::to_string(kTargetStrref + uint32_t(r)) + " " +
                std::to_string(kTargetStrref + 100 + uint32_t(r)) + "\n";
    return text + "2 0 0\n";
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

}  // namespace

Place SlotPlace(int32_t nSlot) { return InMain(20 + 60 * nSlot, 20, 40, 40); }
Place KnownPlace(int32_t nKnown) { return InMain(20 + 60 * (nKnown % 12), 100 + 60 * (nKnown / 12), 40, 40); }
Place TogglePlace(int32_t nLevel) { return InMain(20 + 60 * nLevel, 300, 40, 20); }
Place StepPlace(uint32_t nControl) { return InMain(nControl == 1 ? 20 : 80, 350, 40, 20); }
Place DescriptionButton(uint32_t nControl) { return {kDescX + (nControl == 5 ? 20 : 220), kDescY + 230, 160, 40}; }
Place StoredListButton() { return InMain(800, 300, 40, 20); }
Place SelectionButton(uint32_t nControl)
{
    if (nControl >= 11 && nControl <= 21)
        return {kStoredX + 20 + 44 * int32_t(nControl - 11), kStoredY + 160, 40, 40};
    if (nControl >= 22 && nControl <= 24)
        return {kStoredX + 20 + 44 * int32_t(nControl - 22), kStoredY + 220, 40, 40};
    switch (nControl) {
    case 8: return {kStoredX + 820, kStoredY + 20, 100, 30};
    case 9: return {kStoredX + 820, kStoredY + 60, 40, 30};
    case 10: return {kStoredX + 820, kStoredY + 100, 40, 30};
    case 27: return {kStoredX + 20, kStoredY + 290, 160, 40};
    default: return {kStoredX + 200, kStoredY + 290, 160, 40};  // 29
    }
}
Place SelectionRow(bool bTargets) { return {kStoredX + (bTargets ? 250 : 20) + 10, kStoredY + 20, 4, 1}; }
Place StoredIconPlace(int32_t nRow, int32_t nSpell) { return {kStoredX + 500 + 44 * nSpell, kStoredY + 10 + 50 * nRow, 40, 40}; }
Place RemovePlace(int32_t nRow) { return {kStoredX + 640, kStoredY + 10 + 50 * nRow, 80, 40}; }
Place StoredDonePlace() { return {kStoredX + 20, kStoredY + 300, 160, 40}; }
Place PopupButton(uint32_t nControl) { return {kPopupX + (nControl == 0 ? 0 : 200), kPopupY + 150, 200, 40}; }

std::string WizardSpell(int n) { return Numbered("OSMAG", n); }
std::string PriestSpell(int n) { return Numbered("OSPRI", n); }

std::vector<SpellFile> SpellFiles()
{
    using start_resources::FrameCells;
    std::vector<SpellFile> files = {
        {"GUIPR", kTypeChu, "chu", PriestPanels()},
        {"GUIMG", kTypeChu, "chu", WizardPanels()},
        {"FLASHBR", kTypeBam, "bam", FrameCells(40, 40, {kFlashGrey[0], kFlashGrey[1], kFlashGrey[2], kFlashGrey[3]})},
        {"SPELFRAM", kTypeBam, "bam", FrameCells(40, 40, {kFrameGrey})},
        {"OSSPLC", kTypeBam, "bam", FrameCells(40, 40, {kIconGrey})},
        {"OSSPLB", kTypeBam, "bam", FrameCells(60, 60, {kLargeIconGrey, kStoredIconGrey})},
        {"ContCond", kTypeTable, "2da", Text(ConditionTable())},
        {"ContTarg", kTypeTable, "2da", Text(TargetTable())},
        {"CONTINGX", kTypeTable, "2da",
         Text("2DA V1.0\n****\n   L1 L2\n0 " + WizardSpell(kExcludedSpell) + " ****\n1 **** " + WizardSpell(kExcludedSpell + 1) +
              "\n2 " + WizardSpell(kLateSpell) + " ****\n")},
        {WizardSpell(kTableSpell), kTypeTable, "2da",
         Text("2DA V1.0\n****\n   SPELL\n0 " + WizardSpell(kTableSpell + 1) + "\n1 " + WizardSpell(kTableSpell + 2) + "\n")},
        {"OSBLANK", kTypeSpl, "spl", SpellOf(1, 0, "")},
        {kSelfSpell, kTypeSpl, "spl", SpellOf(1, 0, "OSSPLI", 4)},
    };
    for (int n = 1; n <= kSpellFiles; n++) {
        files.push_back({WizardSpell(n), kTypeSpl, "spl", SpellOf(1, n, "OSSPLI")});
        files.push_back({PriestSpell(n), kTypeSpl, "spl", SpellOf(2, n, "OSSPLI")});
    }
    for (const char* pszSound : {"GAM_05", "GAM_06", "GAM_24", "GAM_44"})
        files.push_back({pszSound, kTypeWav, "wav", pointer_cells::PaperSound()});
    return files;
}

void AddSpellResources(std::vector<Bytes>& files, std::vector<KeyEntry>& entries)
{
    for (SpellFile& file : SpellFiles()) {
        entries.push_back({file.name, file.nType, MakeLocator(0, 0, uint32_t(files.size()))});
        files.push_back(std::move(file.bytes));
    }
}

void AddSpellStrings(std::vector<tlk_writer::Entry>& strings)
{
    auto put = [&](uint32_t nStrref, const std::string& text) {
        if (strings.size() <= nStrref)
            strings.resize(nStrref + 1, tlk_writer::Entry(0, ""));
        strings[nStrref] = {uint16_t(text.find('<') != std::string::npos ? 5 : 1), text};
    };
    for (const SpellString& shown : kSpellStrings)
        put(shown.nStrref, shown.pszText);
    for (int n = 0; n <= kSpellFiles; n++) {
        put(kSpellNameStrref + uint32_t(n), "Spell " + std::to_string(n));
        put(kSpellNameStrref + 100 + uint32_t(n), "What spell " + std::to_string(n) + " does.");
    }
    for (uint32_t r = 0; r < 5; r++) {
        put(kConditionStrref + r, "Condition " + std::to_string(r));
        put(kConditionStrref + 100 + r, "When condition " + std::to_string(r) + " holds.");
        put(kTargetStrref + r, "Target " + std::to_string(r));
        put(kTargetStrref + 100 + r, "At target " + std::to_string(r) + ".");
    }
}

cre_writer::Creature Caster(uint8_t nClass, uint16_t nKind, int nKnown, int nReady, int nWaiting, uint16_t nRoom)
{
    cre_writer::Creature c;
    c.klass = nClass;
    std::vector<std::string> known;
    std::vector<cre_writer::MemorizedSpell> memorized;
    for (int n = 1; n <= nKnown; n++)
        known.push_back(nKind == 0 ? PriestSpell(n) : WizardSpell(n));
    for (int n = 0; n < nReady + nWaiting && !known.empty(); n++)
        memorized.push_back({known[size_t(n) % known.size()], uint16_t(n < nReady ? 1 : 0), 0});
    cre_writer::AddBook(c, nKind, 0, nRoom, known, memorized);
    return c;
}

}  // namespace spell_resources
