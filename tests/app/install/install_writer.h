#pragma once

// Writes a small installation that the program starts in: the key file and
// one archive with the 2DA and SQL resources that start-up reads, a talk
// table, and the shader sources as override files. Everything is written
// with the project's own fixture writers, so the installation holds nothing
// but what this file spells out.
//
//   <root>/mesoth.key          one archive, the resources below
//   <root>/data/startup.bif    schema.sql, VSRA.sql, VSRA.gui, SONGLIST.2da, SNDCHANN.2da,
//                              SVTRIOBJ.ids, MPALETTE.bmp, locater.bam,
//                              OSTAR1.are (an area with one object of each kind),
//                              the script tables (ACTION.ids and the others of
//                              script_tables.h), OSTREL.bcs
//   <root>/dialog.tlk          every string the program shows (kShownStrings)
//   <root>/override/*.glsl     copies of the shader sources
//   <root>/override/*.2da      the rule-table fixture set (and its .ids)

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/install/script_tables.h"
#include "area/ostar1_area.h"
#include "game/rule_tables.h"
#include "resource/key_writer.h"
#include "resource/tlk_writer.h"
#include "video/bam_writer.h"
#include "video/mos_writer.h"

namespace install_writer {

constexpr uint16_t kType2DA = 1012;
constexpr uint16_t kTypeGui = 1026;
constexpr uint16_t kTypeSql = 1027;
constexpr uint16_t kTypeBmp = 1;
constexpr uint16_t kTypeBam = 1000;
constexpr uint16_t kTypeIds = 1008;
constexpr uint16_t kTypeBcs = 1007;

// The triggers whose object the game keeps when they fire.
const char kTriggerObjects[] =
    "IDS V1.0\n"
    "0x4021 StruckBy(O:Object*,I:Style*)\n"
    "0x4022 Slain(O:Object*)\n";

// The colour gradients: 66 rows of 12 colours at 24 bits, each row a ramp
// from dark to light of its own hue, so that rows 54 and 65 exist.
inline Bytes ColorGradients()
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

// The locator marker: one sequence of one 3 x 3 frame.
inline Bytes LocatorCells()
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
constexpr uint16_t kTypeArea = 1010;

const char kSongList[] =
    "2DA V1.0\n"
    "*\n"
    "        RESOURCE\n"
    "0       SILENCE\n";

// Every channel of the mixer at full ceiling.
inline std::string ChannelTable()
{
    std::string text = "2DA V1.0\n100\n        VOLUME\n";
    for (int i = 0; i <= 21; i++)
        text += std::to_string(i) + "       100\n";
    return text;
}

// The table of values that the menu scripts read.
const char kSchema[] = "CREATE TABLE IF NOT EXISTS gui( name string, value integer );\n";

// The theme's functions: global( name, value ) keeps a value for the menus.
const char kThemeSql[] = "FUNCTION global UPDATE OR INSERT INTO gui SET name=$1, value=?2 WHERE name like $1;\n";

// A theme without menus yet: the gui script is compiled into the menu tables.
const char kThemeGui[] = "\n";

// Every talk-table text the program can show today, by strref: the quit
// question and the texts of the multiplayer session and launch.
struct ShownString {
    uint32_t nStrref;
    const char* pszText;
};
constexpr ShownString kShownStrings[] = {
    {10236, "The session was reset."},
    {10245, "Waiting for the other players."},
    {10246, "A player left the session."},
    {20186, "Do you really want to quit?"},
    {20714, "Starting the game."},
    {20715, "Sending the game to the other players."},
    {20716, "Waiting for every player to be ready."},
};
constexpr uint32_t kLastShownStrref = 20716;

inline Bytes TextBytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

inline bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    FILE* pFile = fopen(path.c_str(), "wb");
    if (pFile == nullptr) {
        fprintf(stderr, "make_install: cannot write %s\n", path.c_str());
        return false;
    }
    bool bOk = fwrite(bytes.data(), 1, bytes.size(), pFile) == bytes.size();
    return fclose(pFile) == 0 && bOk;
}

inline bool CopyShaders(const std::filesystem::path& from, const std::filesystem::path& to)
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

// The rule tables that the game object loads at start-up.
inline bool WriteRuleTables(const std::filesystem::path& folder)
{
    for (const rule_tables::Table& table : rule_tables::FixtureSet()) {
        if (!WriteFile(folder / table.file, TextBytes(table.text)))
            return false;
    }
    return true;
}

// Writes the installation into root (made when missing) and copies the
// .glsl files of glslFolder (when given) into its override folder. False,
// with the reason on stderr, when a file cannot be written.
inline bool WriteInstallation(const std::filesystem::path& root, const std::filesystem::path& glslFolder)
{
    std::error_code error;
    std::filesystem::create_directories(root / "data", error);
    std::filesystem::create_directories(root / "override", error);

    std::vector<Bytes> files = {TextBytes(kSchema), TextBytes(kThemeSql), TextBytes(kThemeGui),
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
    std::vector<tlk_writer::Entry> strings(kLastShownStrref + 1, tlk_writer::Entry(0, ""));
    strings[0] = {1, "No text"};
    strings[1] = {1, "Vessaria II"};
    for (const ShownString& shown : kShownStrings)
        strings[shown.nStrref] = {1, shown.pszText};
    return WriteFile(root / "data" / "startup.bif", WriteBif(files, {})) &&
           WriteFile(root / "mesoth.key", WriteKeyFile({"data/startup.bif"}, entries)) &&
           WriteFile(root / "dialog.tlk", tlk_writer::MakeTalkFile(strings)) && CopyShaders(glslFolder, root / "override") &&
           WriteRuleTables(root / "override");
}

} // namespace install_writer
