#include "app/install/chapter_resources.h"

#include <string>
#include <utility>

#include "sound/SoundTestFiles.h"
#include "ui/chu_writer.h"
#include "video/mos_writer.h"

namespace chapter_resources {

namespace {

constexpr uint16_t kTypeChu = 1002, kTypeMos = 1004, kTypeWav = 4;
constexpr uint16_t kSampleRate = 11025;

constexpr Place kTextArea = {112, 84, 800, 64};  // eight lines of TREVAN
constexpr Place kDone = {812, 700, 200, 40};
constexpr Place kReplay = {12, 700, 200, 40};
constexpr Place kPicture = {824, 600, 180, 90};

struct ChapterString {
    uint32_t nStrref;
    const char* pszText;
    const char* pszSound;
};

// The screen's own texts, then the paragraphs of the tables below.
constexpr ChapterString kChapterStrings[] = {
    {16510, "Replay", ""},
    {16513, "Waiting for every player to finish reading.", ""},
    {17556, "The game pauses for a new chapter.", ""},
    {54381, "The game pauses for a text screen.", ""},
    // Column "0" of CHPTXT1: empty, so that the saved games of chapter 1
    // keep the titles they show without this table.
    {kFirstParagraph + 0, "", ""},
    {kFirstParagraph + 1, "Ashes drifted over the salt road long before the caravan reached the ford.", ""},
    {kFirstParagraph + 2, "The keeper of Harrowmere counted the lanterns twice and found one missing.", ""},
    {kFirstParagraph + 3, "Nobody in the marsh towns would say who carried it away.", ""},
    {kFirstParagraph + 10, "A dream", ""},
    {kFirstParagraph + 11, "You dream of a lantern burning under black water.", ""},
    {kFirstParagraph + 12, "A voice tells you to wake.", ""},
    {kFirstParagraph + 15, "Another dream", ""},
    {kFirstParagraph + 16, "The ford is dry, and the caravan waits on the far bank.", ""},
    {kFirstParagraph + 20, "Made by", ""},
    {kFirstParagraph + 21, "The engineers of the salt road.", ""},
    {kFirstParagraph + 22, "Thanks for playing.", ""},
    {kFirstParagraph + 25, "Told by", ""},
    {kFirstParagraph + 26, "The lantern was never lost; it was hidden.", "OSTVOX1"},
    {kFirstParagraph + 27, "And whoever hid it is waiting for you.", "OSTVOX2"},
};

std::string Paragraphs(uint32_t nFirst, uint32_t nCount, const std::string& strDefault, const std::string& strExtra)
{
    std::string columns = "  ", switches = "SWITCH", row = "DEFAULT";
    for (uint32_t n = 0; n < nCount; n++) {
        columns += " " + std::to_string(n);
        switches += " DEFAULT";
        row += " " + std::to_string(nFirst + n);
    }
    return "2DA V1.0\n" + strDefault + "\n" + columns + "\n" + switches + "\n" + row + "\n" + strExtra;
}

Bytes Picture(uint8_t nGrey)
{
    return WriteBmp(4, 24, std::vector<Bytes>(4, Bytes(12, nGrey)));
}

Bytes Voice(uint32_t nMs)
{
    return soundtest::RiffMono16(std::vector<int16_t>(size_t(kSampleRate) * nMs / 1000, 0x100), kSampleRate);
}

chu_writer::Window Panel(uint32_t nId, bool bPicture)
{
    using namespace chu_writer;
    Window w{nId, 0, 0, 1024, 768, "CHAPBACK", 0, {}};
    const auto button = [](uint32_t nControl, const Place& p, const char* pszCell) {
        Control c = Button(nControl, uint16_t(p.x), uint16_t(p.y), uint16_t(p.w), uint16_t(p.h), pszCell, 0, 1);
        c.tail[30 - 14] = 3;  // the disabled frame
        return c;
    };
    w.controls.push_back(button(0, kDone, "OSTBUTN"));
    Control text = chu_writer::TextArea(2, uint16_t(kTextArea.x), uint16_t(kTextArea.y), uint16_t(kTextArea.w),
                            uint16_t(kTextArea.h), "TREVAN");
    text.nTypeWord |= 0x100;  // ticked every frame, so that it scrolls
    Put32(text, 30, 0xFFFFFF);
    w.controls.push_back(text);
    w.controls.push_back(button(3, kReplay, "OSTBUTN"));
    if (bPicture)
        w.controls.push_back(button(4, kPicture, ""));
    return w;
}

Bytes ChapterPanels()
{
    using namespace chu_writer;
    std::vector<Window> windows;
    for (uint32_t n = 0; n <= 12; n++)
        windows.push_back(Panel(n, false));
    for (uint32_t n = 50; n <= 63; n++)
        windows.push_back(Panel(n, true));
    windows.push_back(Panel(100, false));
    Control text = chu_writer::TextArea(0, uint16_t(kTextArea.x), uint16_t(kTextArea.y), uint16_t(kTextArea.w),
                            uint16_t(kTextArea.h), "TREVAN");
    windows.push_back(Window{101, 0, 0, 1024, 768, "CHAPBACK", 0, {text}});
    return Write(windows);
}

}  // namespace

Place TextArea() { return kTextArea; }
Place DoneButton() { return kDone; }
Place ReplayButton() { return kReplay; }
Place PictureButton() { return kPicture; }

void AddChapterResources(std::vector<Bytes>& files, std::vector<KeyEntry>& entries)
{
    using install_writer::kType2DA;
    using install_writer::kTypeBmp;
    std::vector<std::pair<std::pair<std::string, uint16_t>, Bytes>> resources = {
        {{"GUICHAP", kTypeChu}, ChapterPanels()},
        {{"CHAPBACK", kTypeMos}, start_resources::GreyMosaic(1024, 768, kBackGrey)},
        {{"CHPTXT1", kType2DA}, install_writer::TextBytes(Paragraphs(kFirstParagraph, 4, "0", ""))},
        {{"DRMTXT1", kType2DA},
         install_writer::TextBytes(Paragraphs(kFirstParagraph + 10, 3, "1",
                                              "GOOD_POWER OSSELF NONE NONE\nBAD_POWER OSBLANK NONE NONE\n"))},
        {{"DRMTXT3", kType2DA}, install_writer::TextBytes(Paragraphs(kFirstParagraph + 15, 2, "3", ""))},
        {{"25ecred", kType2DA},
         install_writer::TextBytes(Paragraphs(kFirstParagraph + 20, 3, "*CREDPIC1", "BMP CREDPIC1 CREDPIC2 CREDPIC3\n"))},
        {{"OSTTEXT1", kType2DA},
         install_writer::TextBytes(Paragraphs(kFirstParagraph + 25, 3, "*OSTPIC1", "BMP OSTPIC1 OSTPIC2 OSTPIC3\n"))},
        {{"OSTVOX1", kTypeWav}, Voice(kVoice1Ms)},
        {{"OSTVOX2", kTypeWav}, Voice(kVoice2Ms)},
        {{"noportlg", kTypeBmp}, Picture(kNoPictureGrey)},
    };
    for (const char* pszPicture : {"OSTPIC1", "OSTPIC2", "OSTPIC3", "CREDPIC1", "CREDPIC2", "CREDPIC3"})
        resources.push_back({{pszPicture, kTypeBmp}, Picture(kPictureGrey)});
    for (const auto& [name, bytes] : resources) {
        entries.push_back({name.first, name.second, MakeLocator(0, 0, uint32_t(files.size()))});
        files.push_back(bytes);
    }
}

void AddChapterStrings(std::vector<tlk_writer::Entry>& strings)
{
    for (const ChapterString& shown : kChapterStrings) {
        if (strings.size() <= shown.nStrref)
            strings.resize(shown.nStrref + 1, tlk_writer::Entry(0, ""));
        strings[shown.nStrref] = *shown.pszSound != '\0' ? tlk_writer::Entry(3, shown.pszText, shown.pszSound)
                                                         : tlk_writer::Entry(1, shown.pszText);
    }
}

}  // namespace chapter_resources
