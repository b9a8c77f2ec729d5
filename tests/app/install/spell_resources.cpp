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
    w.push_back(MessagePanel(100, 1));
    w.push_back(MessagePanel(101, 2));
    return chu_writer::Write(w);
}

Bytes SpellOf(uint16_t nType, int n, const char* pszIcon)
{
    spl_writer::Spell spell;
    spell.type = nType;
    spell.level = 1;
    spell.genericName = kSpellNameStrref + uint32_t(n);
    spell.icon = pszIcon;
    spl_writer::Ability ability;
    ability.location = 2;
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
};

}  // namespace

Place SlotPlace(int32_t nSlot) { return InMain(20 + 60 * nSlot, 20, 40, 40); }
Place KnownPlace(int32_t nKnown) { return InMain(20 + 60 * (nKnown % 12), 100 + 60 * (nKnown / 12), 40, 40); }
Place TogglePlace(int32_t nLevel) { return InMain(20 + 60 * nLevel, 300, 40, 20); }
Place StepPlace(uint32_t nControl) { return InMain(nControl == 1 ? 20 : 80, 350, 40, 20); }
Place DescriptionButton(uint32_t nControl) { return {kDescX + (nControl == 5 ? 20 : 220), kDescY + 230, 160, 40}; }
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
        {"OSSPLB", kTypeBam, "bam", FrameCells(60, 60, {kLargeIconGrey})},
        {"OSBLANK", kTypeSpl, "spl", SpellOf(1, 0, "")},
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
