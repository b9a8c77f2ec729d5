#include "app/install/load_resources.h"

#include <cstring>
#include <fstream>

#include "app/install/install_writer.h"
#include "creature/cre_writer.h"
#include "ui/chu_writer.h"
#include "video/mos_writer.h"

namespace load_resources {

namespace {

constexpr uint16_t kTypeChu = 1002;
constexpr uint32_t kNoTarget = 0xFFFFFFFF;

int32_t RowY(uint32_t nRow) { return 60 + 150 * int32_t(nRow); }

chu_writer::Control At(const Place& p, chu_writer::Control (*pMake)(uint32_t, const Place&), uint32_t nId)
{
    return pMake(nId, p);
}

Bytes LoadPanels()
{
    using namespace chu_writer;
    const Window main = CatalogueWindow();
    const Place q = QuestionPanel();
    Window question{1, int16_t(q.x), int16_t(q.y), uint16_t(q.w), uint16_t(q.h), "OSTPOPUP", 0,
                    {TextArea(0, 20, 20, 360, 120, "NORMAL"), At(Answer(1), TextButton, 1), At(Answer(2), TextButton, 2)}};
    return Write({main, question});
}

struct LoadString {
    uint32_t nStrref;
    const char* pszText;
};

constexpr LoadString kLoadStrings[] = {
    {13727, "Cancel"},
    {13957, "Delete"},
    {15305, "Delete this saved game?"},
    {15590, "Load"},
    {20670, "<GAMEDAYS> days"},
};

}  // namespace

chu_writer::Control TextButton(uint32_t nId, const Place& p)
{
    chu_writer::Control c = chu_writer::Button(nId, uint16_t(p.x), uint16_t(p.y), uint16_t(p.w), uint16_t(p.h),
                                               "OSTBUTN", 0, 1);
    c.tail[30 - 14] = 3;  // the disabled frame
    return c;
}

chu_writer::Control PictureButton(uint32_t nId, const Place& p)
{
    return chu_writer::Button(nId, uint16_t(p.x), uint16_t(p.y), uint16_t(p.w), uint16_t(p.h), "", 0, 0);
}

chu_writer::Window CatalogueWindow()
{
    using namespace chu_writer;
    Window main{0, 0, 0, 1024, 768, "OSTBACK", 0, {}};
    for (uint32_t n = 0; n < 4; n++) {
        main.controls.push_back(At(Preview(n), PictureButton, 1 + n));
        for (uint32_t k = 0; k < 6; k++)
            main.controls.push_back(At(Portrait(n, k), PictureButton, 40 + 6 * n + k));
        main.controls.push_back(Label(0x10000008 + n, 500, uint16_t(RowY(n)), 280, 20, kNoTarget, "NORMAL"));
        main.controls.push_back(Label(0x10000010 + n, 500, uint16_t(RowY(n) + 30), 280, 20, kNoTarget, "NORMAL"));
        main.controls.push_back(At(LoadButton(n), TextButton, 26 + n));
        main.controls.push_back(At(DeleteButton(n), TextButton, 30 + n));
    }
    const Place bar = ScrollBar();
    main.controls.push_back(chu_writer::ScrollBar(25, uint16_t(bar.x), uint16_t(bar.y), uint16_t(bar.w),
                                                  uint16_t(bar.h), "OSTSCRL", kNoTarget));
    main.controls.push_back(At(CancelButton(), TextButton, 34));
    return main;
}

Place Preview(uint32_t nRow) { return {40, RowY(nRow), 120, 90}; }
Place Portrait(uint32_t nRow, uint32_t nPortrait) { return {180 + 50 * int32_t(nPortrait), RowY(nRow), 40, 60}; }
Place LoadButton(uint32_t nRow) { return {800, RowY(nRow), 200, 40}; }
Place DeleteButton(uint32_t nRow) { return {800, RowY(nRow) + 50, 200, 40}; }
Place CancelButton() { return {800, 700, 200, 40}; }
Place ScrollBar() { return {1008, 60, 10, 590}; }
Place Answer(uint32_t nButton) { return {nButton == 1 ? 0 : 200, 150, 200, 40}; }
Place QuestionPanel() { return {312, 284, 400, 200}; }

void AddLoadResources(std::vector<Bytes>& files, std::vector<KeyEntry>& entries)
{
    entries.push_back({"GUILOAD", kTypeChu, MakeLocator(0, 0, uint32_t(files.size()))});
    files.push_back(LoadPanels());
}

void AddLoadStrings(std::vector<tlk_writer::Entry>& strings)
{
    for (const LoadString& shown : kLoadStrings) {
        if (strings.size() <= shown.nStrref)
            strings.resize(shown.nStrref + 1, tlk_writer::Entry(0, ""));
        strings[shown.nStrref] = {uint16_t(strchr(shown.pszText, '<') != nullptr ? 5 : 1), shown.pszText};
    }
}

gam_writer::Game OneMemberGame()
{
    gam_writer::Game g = install_writer::StartingGame();
    gam_writer::Entry member;
    member.partyIndex = 0;
    member.flags = 1;  // selected
    member.resRef = "*CELLAR";
    member.firstChar = 'C';
    member.area = "OSTAR1";
    member.x = 300;
    member.y = 300;
    member.name = "Cellar";
    member.record = cre_writer::Write(cre_writer::Creature{});
    g.party.push_back(member);
    return g;
}

namespace {

// A 24-bit picture whose rows run from one colour to another, so that a
// drawn preview or portrait is told apart from an empty frame.
Bytes RampPicture(int32_t nWidth, int32_t nHeight, uint32_t top, uint32_t bottom)
{
    std::vector<Bytes> rows;
    for (int32_t y = 0; y < nHeight; y++) {
        Bytes row;
        for (int32_t x = 0; x < nWidth; x++)
            for (int shift = 0; shift < 24; shift += 8) {
                const int32_t a = int32_t((top >> shift) & 0xFF);
                const int32_t b = int32_t((bottom >> shift) & 0xFF);
                row.push_back(uint8_t(a + (b - a) * y / (nHeight > 1 ? nHeight - 1 : 1)));
            }
        rows.push_back(std::move(row));
    }
    return WriteBmp(nWidth, 24, rows);
}

bool WriteFile(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

}  // namespace

bool WriteHomeSave(const std::filesystem::path& home)
{
    const std::filesystem::path folder = home / "save" / kHomeSaveFolder;
    std::error_code error;
    if (std::filesystem::exists(folder, error))
        return true;
    std::filesystem::create_directories(folder, error);
    if (error) {
        fprintf(stderr, "cannot make the save folder %s: %s\n", folder.c_str(), error.message().c_str());
        return false;
    }
    // The preview as the load screen draws it (120 x 90), dusk over a field.
    return WriteFile(folder / "OSTREL.GAM", gam_writer::Write(OneMemberGame())) &&
           WriteFile(folder / "Ostrel.BMP", RampPicture(120, 90, 0x30406Au, 0x4A6A2Cu)) &&
           WriteFile(folder / "PORTRT0.BMP", RampPicture(40, 60, 0xB08A60u, 0x402818u));
}

}  // namespace load_resources
