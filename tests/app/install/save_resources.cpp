#include "app/install/save_resources.h"

#include <cstring>

#include "app/install/load_resources.h"
#include "ui/chu_writer.h"

namespace save_resources {

namespace {

constexpr uint16_t kTypeChu = 1002, kTypeMos = 1004;
constexpr uint32_t kNoTarget = 0xFFFFFFFF;

chu_writer::Window Question(uint32_t nPanel, bool bTwoButtons)
{
    using namespace chu_writer;
    const Place q = QuestionPanel();
    Window w{nPanel, int16_t(q.x), int16_t(q.y), uint16_t(q.w), uint16_t(q.h), "OSTPOPUP", 0,
             {TextArea(0, 20, 20, 360, 120, "NORMAL"), load_resources::TextButton(1, Answer(1))}};
    if (bTwoButtons)
        w.controls.push_back(load_resources::TextButton(2, Answer(2)));
    return w;
}

Bytes SavePanels()
{
    using namespace chu_writer;
    const Place p = NamePanel();
    Window name{1, int16_t(p.x), int16_t(p.y), uint16_t(p.w), uint16_t(p.h), "OSTNAME", 0, {}};
    name.controls.push_back(load_resources::PictureButton(0, NameControl(0)));
    for (uint32_t k = 0; k < 6; k++)
        name.controls.push_back(load_resources::PictureButton(40 + k, NameControl(40 + k)));
    name.controls.push_back(Label(0x10000004, 20, 130, 560, 20, kNoTarget, "NORMAL"));
    const Place field = NameControl(3);
    Control edit = Edit(3, uint16_t(field.x), uint16_t(field.y), uint16_t(field.w), uint16_t(field.h), "NORMAL", "");
    PutName(edit, 22, "OSTFIELD");
    PutName(edit, 30, "OSTFIELD");
    name.controls.push_back(edit);
    name.controls.push_back(load_resources::TextButton(7, NameControl(7)));
    name.controls.push_back(load_resources::TextButton(8, NameControl(8)));
    return Write({load_resources::CatalogueWindow(), name, Question(2, true), Question(3, false)});
}

struct SaveString {
    uint32_t nStrref;
    const char* pszText;
};

constexpr SaveString kSaveStrings[] = {
    {1682, "The game was saved."},
    {11973, "Done"},
    {15304, "Empty slot"},
    {15306, "Overwrite"},
    {15589, "Save"},
    {17132, "That name belongs to a device."},
    {17133, "A save name may not hold . ? : < > | * / \\ or \"."},
};

}  // namespace

Place NamePanel() { return {212, 180, 600, 340}; }

Place NameControl(uint32_t nControl)
{
    switch (nControl) {
    case 0:
        return {20, 20, 120, 90};
    case 3:
        return {20, 180, 560, 30};
    case 7:
        return {80, 280, 200, 40};
    case 8:
        return {320, 280, 200, 40};
    default:
        return {160 + 50 * int32_t(nControl - 40), 20, 40, 60};
    }
}

Place QuestionPanel() { return {312, 284, 400, 200}; }
Place Answer(uint32_t nButton) { return {nButton == 1 ? 0 : 200, 150, 200, 40}; }

void AddSaveResources(std::vector<Bytes>& files, std::vector<KeyEntry>& entries)
{
    entries.push_back({"GUISAVE", kTypeChu, MakeLocator(0, 0, uint32_t(files.size()))});
    files.push_back(SavePanels());
    const Place p = NamePanel();
    entries.push_back({"OSTNAME", kTypeMos, MakeLocator(0, 0, uint32_t(files.size()))});
    files.push_back(start_resources::GreyMosaic(uint16_t(p.w), uint16_t(p.h), kNameGrey));
    const Place field = NameControl(3);
    entries.push_back({"OSTFIELD", kTypeMos, MakeLocator(0, 0, uint32_t(files.size()))});
    files.push_back(start_resources::GreyMosaic(uint16_t(field.w), uint16_t(field.h), kNameGrey));
}

void AddSaveStrings(std::vector<tlk_writer::Entry>& strings)
{
    for (const SaveString& shown : kSaveStrings) {
        if (strings.size() <= shown.nStrref)
            strings.resize(shown.nStrref + 1, tlk_writer::Entry(0, ""));
        strings[shown.nStrref] = {1, shown.pszText};
    }
}

}  // namespace save_resources
