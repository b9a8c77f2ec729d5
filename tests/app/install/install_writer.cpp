#include "app/install/install_writer.h"

#include "app/install/chapter_resources.h"
#include "app/install/journal_resources.h"
#include "app/install/load_resources.h"
#include "app/install/connection_resources.h"
#include "app/install/dialog_resources.h"
#include "app/install/mp_resources.h"
#include "app/install/map_resources.h"
#include "app/install/worldmap_resources.h"
#include "app/install/options_resources.h"
#include "app/install/party_resources.h"
#include "app/install/spell_resources.h"
#include "app/install/record_resources.h"
#include "app/install/chargen_resources.h"
#include "app/install/inventory_resources.h"
#include "app/install/save_resources.h"
#include "app/install/start_resources.h"
#include "app/install/world_resources.h"

#include "area/wed_writer.h"
#include "ui/chu_writer.h"
#include "ui/pointer_cells.h"
#include "video/tis_writer.h"

namespace install_writer {

gam_writer::Game StartingGame()
{
    gam_writer::Game g;
    g.gameTime = 300;
    g.gold = 40;
    g.reputation = 100;
    g.masterArea = "OSTAR1";
    g.variables = {{"CHAPTER", 0, 1, 0}, {"START_SEEN", 0, 7, 0}};
    g.listA = {{"OSTAR1", 310, 420}};
    return g;
}

std::vector<uint8_t> StartingWorldMap()
{
    return worldmap_resources::StartingWorldMap();
}

Bytes ColorGradients()
{
    std::vector<Bytes> rows;
    for (int y = 0; y < 66; y++) {
        Bytes row;
        for (int x = 0; x < 12; x++) {
            uint8_t nLevel = uint8_t(20 * x + 10);
            row.push_back(uint8_t((nLevel * ((y * 37) % 256)) / 255));  // blue
            row.push_back(uint8_t((nLevel * ((y * 91) % 256)) / 255));  // green
            row.push_back(nLevel);                                      // red
        }
        rows.push_back(row);
    }
    return WriteBmp(12, 24, rows);
}

Bytes LocatorCells()
{
    BamV1 bam;
    BamFrame frame;
    frame.nWidth = 3;
    frame.nHeight = 3;
    frame.nCenterX = 1;
    frame.nCenterY = 1;
    frame.data = Bytes{0, 1, 0, 1, 1, 1, 0, 1, 0};
    bam.frames.push_back(frame);
    bam.sequences.push_back({1, 0});
    bam.lookup.push_back(0);
    bam.palette[1] = 0x0000FFFFu;  // yellow
    return WriteBamV1(bam);
}

std::string ChannelTable()
{
    std::string text = "2DA V1.0\n100\n        VOLUME\n";
    for (int i = 0; i <= 21; i++)
        text += std::to_string(i) + "       100\n";
    return text;
}

std::string MonthsTable()
{
    std::string text = "2DA V1.0\n0\n   DAYS NAME\n";
    int nRow = 0;
    for (int nMonth = 0; nMonth < 12; nMonth++) {
        text += std::to_string(nRow++) + " 30 " + std::to_string(15990 + nMonth) + "\n";
        if (nMonth % 3 == 1)
            text += std::to_string(nRow++) + " 1 " + std::to_string(16002 + nMonth / 3) + "\n";
    }
    text += std::to_string(nRow++) + " 1 16006\n";
    return text;
}

Bytes TextBytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    FILE* pFile = fopen(path.c_str(), "wb");
    if (pFile == nullptr) {
        fprintf(stderr, "make_install: cannot write %s\n", path.c_str());
        return false;
    }
    bool bOk = fwrite(bytes.data(), 1, bytes.size(), pFile) == bytes.size();
    return fclose(pFile) == 0 && bOk;
}

bool CopyShaders(const std::filesystem::path& from, const std::filesystem::path& to)
{
    std::error_code error;
    if (from.empty() || !std::filesystem::is_directory(from, error))
        return true;
    for (const auto& entry : std::filesystem::directory_iterator(from, error)) {
        if (entry.path().extension() != ".glsl")
            continue;
        std::filesystem::copy_file(entry.path(), to / entry.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing, error);
        if (error) {
            fprintf(stderr, "make_install: cannot copy %s\n", entry.path().c_str());
            return false;
        }
    }
    return true;
}

bool WriteRuleTables(const std::filesystem::path& folder)
{
    for (const rule_tables::Table& table : rule_tables::FixtureSet()) {
        if (!WriteFile(folder / table.file, TextBytes(table.text)))
            return false;
    }
    for (const rule_tables::Table& table : party_resources::PartyTables()) {
        if (!WriteFile(folder / table.file, TextBytes(table.text)))
            return false;
    }
    for (const rule_tables::Table& table : chargen_resources::CharGenTables()) {
        if (!WriteFile(folder / table.file, TextBytes(table.text)))
            return false;
    }
    return WriteFile(folder / "MONTHS.2da", TextBytes(MonthsTable())) &&
           WriteFile(folder / "YEARS.2da", TextBytes(kYearsTable));
}

Bytes WorldPanels()
{
    using namespace chu_writer;
    Window side{0, 0, 0, 50, 400, "", 0, {}};
    Window portraits{1, 974, 0, 50, 400, "", 0, {}};
    // The portraits of party members 0-5, 40 x 60 down the panel.
    for (uint32_t n = 0; n < 6; n++)
        portraits.controls.push_back(Button(n, 5, uint16_t(5 + 62 * n), 40, 60, "", 0, 0));
    Window actionBar{3, 262, 708, 500, 60, "", 0, {}};
    Window message{4, 262, 600, 500, 100, "", 0, {TextArea(3, 4, 4, 492, 92, "TOOLTIP")}};
    // The other message panels over the same place, their text areas as
    // control 1; the session's twins with their chat boxes. The game starts
    // with them inactive.
    auto messagePanel = [](uint32_t nId, int16_t y, uint16_t h, int32_t nChat) {
        Window w{nId, 262, y, 500, h, "", 0, {TextArea(1, 4, 4, 492, uint16_t(h - 28), "TOOLTIP")}};
        if (nChat >= 0)
            w.controls.push_back(Edit(uint32_t(nChat), 4, uint16_t(h - 22), 492, 18, "TOOLTIP", ""));
        return w;
    };
    // Panel 2 spans the screen, so the block of panels stays where it is laid out.
    Window full{2, 0, 0, 1024, 768, "", 0, {}};
    std::vector<Window> windows = {side, portraits, full, actionBar, message, messagePanel(7, 600, 100, -1),
                                   messagePanel(12, 400, 300, -1), messagePanel(13, 600, 100, -1),
                                   messagePanel(14, 600, 100, -1), messagePanel(18, 600, 100, 3),
                                   messagePanel(22, 400, 300, 4), messagePanel(29, 600, 100, -1),
                                   messagePanel(30, 600, 100, 5), messagePanel(31, 600, 100, 5)};
    for (Window& w : world_resources::ModalPanels())
        windows.push_back(w);
    // The dialog's panels and controls.
    dialog_resources::AddDialogPanels(windows);
    return Write(windows);
}

void AddPointerResources(std::vector<Bytes>& files, std::vector<KeyEntry>& entries)
{
    using namespace pointer_cells;
    const std::pair<std::pair<const char*, uint16_t>, Bytes> resources[] = {
        {{"CURSORS", kTypeBam}, CursorCells()},  {{"CURSARW", kTypeBam}, ArrowCells()},
        {{"TOOLSCRL", kTypeBam}, ScrollCells()}, {{"NOICON", kTypeBam}, NoIconCells()},
        {{"TOOLTIP", kTypeFnt}, ToolTipFont()},  {{"TOOLTIP", kTypeBmp}, ToolTipFontPage()},
        {{"PAPER", kTypeWav}, PaperSound()},
    };
    for (const auto& [name, bytes] : resources) {
        entries.push_back({name.first, name.second, MakeLocator(0, 0, uint32_t(files.size()))});
        files.push_back(bytes);
    }
}

bool WriteGroundLayout(const std::filesystem::path& overrideFolder)
{
    wed_writer::Layer ground = wed_writer::Grid(kGroundColumns, kGroundRows, "OSTGRND");
    for (uint16_t& nTile : ground.lookup)
        nTile = 0;
    // Open ground (terrain 1) everywhere, at 4 bits a cell; one search cell
    // is 16 x 12 pixels.
    constexpr int32_t kCellColumns = 640 / 16, kCellRows = 480 / 12;
    const std::vector<Bytes> open(kCellRows, Bytes(kCellColumns / 2, 0x11));
    return WriteFile(overrideFolder / "OSTAR1.wed", wed_writer::Write({ground})) &&
           WriteFile(overrideFolder / "OSTAR1SR.bmp", WriteBmp(kCellColumns, 4, open, std::vector<uint32_t>(16, 0x808080))) &&
           WriteFile(overrideFolder / "OSTGRND.tis", WriteTis({PaletteTile({0, kGroundColor}, {}, 1)}));
}

bool WriteInstallation(const std::filesystem::path& root, const std::filesystem::path& glslFolder)
{
    std::error_code error;
    std::filesystem::create_directories(root / "data", error);
    std::filesystem::create_directories(root / "override", error);

    // The schema with the portraits that character generation lists.
    const std::string strSchema = std::string(kSchema) + chargen_resources::kPortraitSchema;
    std::vector<Bytes> files = {TextBytes(strSchema), TextBytes(kThemeSql), TextBytes(kThemeGui),
                                TextBytes(kSongList), TextBytes(ChannelTable()), TextBytes(kTriggerObjects),
                                ColorGradients(), LocatorCells(), area_writer::Write(area_fixture::MakeArea())};
    std::vector<KeyEntry> entries = {
        {"schema", kTypeSql, MakeLocator(0, 0, 0)},   {"VSRA", kTypeSql, MakeLocator(0, 0, 1)},
        {"VSRA", kTypeGui, MakeLocator(0, 0, 2)},     {"SONGLIST", kType2DA, MakeLocator(0, 0, 3)},
        {"SNDCHANN", kType2DA, MakeLocator(0, 0, 4)}, {"SVTRIOBJ", kTypeIds, MakeLocator(0, 0, 5)},
        {"MPALETTE", kTypeBmp, MakeLocator(0, 0, 6)}, {"locater", kTypeBam, MakeLocator(0, 0, 7)},
        {"OSTAR1", kTypeArea, MakeLocator(0, 0, 8)},
    };
    for (const std::string& table : ScriptTableNames()) {
        entries.push_back({table, kTypeIds, MakeLocator(0, 0, uint32_t(files.size()))});
        files.push_back(TextBytes(ScriptTableText(table)));
    }
    entries.push_back({"OSTREL", kTypeBcs, MakeLocator(0, 0, uint32_t(files.size()))});
    files.push_back(TextBytes(OstrelScriptText()));
    entries.push_back({"OSTREL", kTypeGam, MakeLocator(0, 0, uint32_t(files.size()))});
    files.push_back(gam_writer::Write(StartingGame()));
    entries.push_back({"WORLDMAP", kTypeWmp, MakeLocator(0, 0, uint32_t(files.size()))});
    files.push_back(StartingWorldMap());
    // The projectile of the area's trap.
    entries.push_back({"SNARE", kTypePro, MakeLocator(0, 0, uint32_t(files.size()))});
    files.push_back(area_fixture::SnareProjectile());
    AddPointerResources(files, entries);
    start_resources::AddStartResources(files, entries);
    load_resources::AddLoadResources(files, entries);
    options_resources::AddOptionsResources(files, entries);
    spell_resources::AddSpellResources(files, entries);
    record_resources::AddRecordResources(files, entries);
    save_resources::AddSaveResources(files, entries);
    mp_resources::AddMultiPlayerResources(files, entries);
    map_resources::AddMapResources(files, entries);
    worldmap_resources::AddWorldMapResources(files, entries);
    world_resources::AddWorldResources(files, entries);
    connection_resources::AddConnectionResources(files, entries);
    chargen_resources::AddCharGenResources(files, entries);
    party_resources::AddPartyResources(files, entries);
    chapter_resources::AddChapterResources(files, entries);
    inventory_resources::AddInventoryResources(files, entries);
    dialog_resources::AddDialogResources(files, entries);
    journal_resources::AddJournalResources(files, entries);
    for (const char* pszName : {"GUIW", "GUIW10"}) {
        entries.push_back({pszName, kTypeChu, MakeLocator(0, 0, uint32_t(files.size()))});
        files.push_back(WorldPanels());
    }
    std::vector<tlk_writer::Entry> strings(LastShownStrref() + 1, tlk_writer::Entry(0, ""));
    strings[0] = {1, "No text"};
    strings[1] = {1, "Vessaria II"};
    // Texts with <TOKENS> are marked so that the tokens are filled in.
    for (const ShownString& shown : kShownStrings)
        strings[shown.nStrref] = {uint16_t(strchr(shown.pszText, '<') != nullptr ? 5 : 1), shown.pszText};
    start_resources::AddStartStrings(strings);
    load_resources::AddLoadStrings(strings);
    options_resources::AddOptionsStrings(strings);
    spell_resources::AddSpellStrings(strings);
    record_resources::AddRecordStrings(strings);
    save_resources::AddSaveStrings(strings);
    mp_resources::AddMultiPlayerStrings(strings);
    connection_resources::AddConnectionStrings(strings);
    chargen_resources::AddCharGenStrings(strings);
    party_resources::AddPartyStrings(strings);
    chapter_resources::AddChapterStrings(strings);
    inventory_resources::AddInventoryStrings(strings);
    dialog_resources::AddDialogStrings(strings);
    worldmap_resources::AddWorldMapStrings(strings);
    journal_resources::AddJournalStrings(strings);
    strings[17572].flags |= 2;
    strings[17572].sound = "COINCLNK";
    return WriteFile(root / "data" / "startup.bif", WriteBif(files, {})) &&
           WriteFile(root / "mesoth.key", WriteKeyFile({"data/startup.bif"}, entries)) &&
           WriteFile(root / "dialog.tlk", tlk_writer::MakeTalkFile(strings)) && CopyShaders(glslFolder, root / "override") &&
           WriteRuleTables(root / "override");
}

}  // namespace install_writer
