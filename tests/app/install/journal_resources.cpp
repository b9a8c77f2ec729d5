#include "app/install/journal_resources.h"

#include <string>
#include <utility>

#include "ui/chu_writer.h"

namespace journal_resources {

namespace {

constexpr uint16_t kTypeChu = 1002, kTypeMos = 1004;

constexpr Place kEntries = {112, 100, 600, 400};
constexpr Place kPrevious = {112, 40, 100, 40};
constexpr Place kNext = {612, 40, 100, 40};
constexpr Place kTitle = {262, 40, 300, 40};
constexpr Place kAddNote = {612, 580, 100, 40};

constexpr Place kPopup = {262, 200, 500, 300};
constexpr Place kMessage = {10, 10, 480, 200};

Place MessagePlace(uint32_t nButton) { return {int32_t(100 + 200 * nButton), 240, 100, 40}; }
Place NotesPlace(uint32_t nButton) { return {int32_t(nButton * 110 - 100), 240, 100, 40}; }

struct JournalString {
    uint32_t nStrref;
    const char* pszText;
};

constexpr JournalString kJournalStrings[] = {
    {15333, "Information"},
    {45485, "Open quests"},
    {45486, "Finished quests"},
    {45487, "Notes"},
    {45488, "Add a note"},
    {kChapter2Title, "Salt and lanterns"},
};

chu_writer::Control JournalText(uint32_t nId, const Place& p)
{
    chu_writer::Control text =
        chu_writer::TextArea(nId, uint16_t(p.x), uint16_t(p.y), uint16_t(p.w), uint16_t(p.h), "TREVAN");
    chu_writer::Put32(text, 30, 0xFFFFFF);
    return text;
}

chu_writer::Control JournalButton(uint32_t nId, const Place& p)
{
    return chu_writer::Button(nId, uint16_t(p.x), uint16_t(p.y), uint16_t(p.w), uint16_t(p.h), "OSTBUTN", 0, 1);
}

Bytes JournalPanels()
{
    using namespace chu_writer;
    Window main{2, 0, 0, 1024, 768, "JRNLBACK", 0, {}};
    main.controls.push_back(JournalText(1, kEntries));
    main.controls.push_back(JournalButton(3, kPrevious));
    main.controls.push_back(JournalButton(4, kNext));
    main.controls.push_back(JournalText(5, kTitle));
    for (uint32_t n = 1; n <= 4; n++)
        main.controls.push_back(JournalButton(n + 5, ToggleButton(n)));
    main.controls.push_back(JournalButton(10, kAddNote));
    std::vector<Window> windows = {main};
    Window one{7, int16_t(kPopup.x), int16_t(kPopup.y), 500, 300, "", 0, {JournalButton(0, MessagePlace(0))}};
    one.controls.push_back(JournalText(3, kMessage));
    Window two{8, int16_t(kPopup.x), int16_t(kPopup.y), 500, 300, "", 0, {JournalButton(0, MessagePlace(0))}};
    two.controls.push_back(JournalButton(1, MessagePlace(1)));
    two.controls.push_back(JournalText(3, kMessage));
    Window notes{9, int16_t(kPopup.x), int16_t(kPopup.y), 500, 300, "", 0, {}};
    chu_writer::Control editor = chu_writer::Edit(0, 10, 10, 480, 200, "TREVAN", "");
    chu_writer::Put16(editor, 54, 5);  // no scroll bar in the fixture
    notes.controls.push_back(editor);
    for (uint32_t n = 1; n <= 4; n++)
        notes.controls.push_back(JournalButton(n, NotesPlace(n)));
    windows.push_back(one);
    windows.push_back(two);
    windows.push_back(notes);
    return Write(windows);
}

// The help pages: page buttons and number over pages 1 (panel 3) and 2
// (panel 4), all at the screen's corner.
Bytes HelpPanels()
{
    using namespace chu_writer;
    Window pages{2, 0, 0, 1024, 100, "", 0, {}};
    for (uint32_t n = 1; n <= 2; n++)
        pages.controls.push_back(JournalButton(n, HelpPageButton(n)));
    pages.controls.push_back(Label(4, 400, 40, 200, 40, 0xFFFFFFFF, "TREVAN"));
    Window first{3, 0, 100, 1024, 600, "", 0, {}};
    for (uint32_t n = 1; n <= 15; n++)
        first.controls.push_back(JournalButton(n, {int32_t(20 + 60 * (n - 1)), 20, 50, 50}));
    first.controls.push_back(Label(30, 20, 100, 200, 40, 15333, "TREVAN"));
    first.controls.push_back(Label(31, 300, 100, 200, 40, 45487, "TREVAN"));
    Window second{4, 0, 100, 1024, 600, "", 0, {}};
    for (uint32_t n = 1; n <= 12; n++)
        second.controls.push_back(Label(12 + n, 20, uint16_t(40 * n), 400, 36, 0xFFFFFFFF, "TREVAN"));
    return Write({pages, first, second});
}

}  // namespace

Place HelpPageButton(uint32_t nButton) { return {int32_t(nButton == 1 ? 100 : 824), 40, 100, 40}; }

Place EntryArea() { return kEntries; }
Place ToggleButton(uint32_t nFilter) { return {int32_t(112 + 120 * (nFilter - 1)), 520, 100, 40}; }
Place ChapterButton(bool bNext) { return bNext ? kNext : kPrevious; }
Place NotesButton(uint32_t nButton)
{
    const Place p = NotesPlace(nButton);
    return {kPopup.x + p.x, kPopup.y + p.y, p.w, p.h};
}
Place MessageButton(uint32_t nButton)
{
    const Place p = MessagePlace(nButton);
    return {kPopup.x + p.x, kPopup.y + p.y, p.w, p.h};
}

void AddJournalResources(std::vector<Bytes>& files, std::vector<KeyEntry>& entries)
{
    const std::string title = "2DA V1.0\n0\n   0\nSWITCH DEFAULT\nDEFAULT " + std::to_string(kChapter2Title) + "\n";
    const std::vector<std::pair<std::pair<std::string, uint16_t>, Bytes>> resources = {
        {{"GUIJRNL", kTypeChu}, JournalPanels()},
        {{"GUIHELP", kTypeChu}, HelpPanels()},
        {{"JRNLBACK", kTypeMos}, start_resources::GreyMosaic(1024, 768, kBackGrey)},
        {{"CHPTXT2", install_writer::kType2DA}, install_writer::TextBytes(title)},
    };
    for (const auto& [name, bytes] : resources) {
        entries.push_back({name.first, name.second, MakeLocator(0, 0, uint32_t(files.size()))});
        files.push_back(bytes);
    }
}

void AddJournalStrings(std::vector<tlk_writer::Entry>& strings)
{
    for (const JournalString& shown : kJournalStrings) {
        if (strings.size() <= shown.nStrref)
            strings.resize(shown.nStrref + 1, tlk_writer::Entry(0, ""));
        strings[shown.nStrref] = tlk_writer::Entry(1, shown.pszText);
    }
}

}  // namespace journal_resources
