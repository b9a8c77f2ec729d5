#pragma once

// Writes a small installation that the program starts in: the key file and
// one archive with the 2DA and SQL resources that start-up reads, a talk
// table, and the shader sources as override files. Everything is written
// with the project's own fixture writers, so the installation holds nothing
// but what this file spells out.
//
//   <root>/mesoth.key          one archive, the resources below
//   <root>/data/startup.bif    schema.sql, VSRA.sql, VSRA.gui, SONGLIST.2da, SNDCHANN.2da,
//                              OSTAR1.are (an area with one object of each kind)
//   <root>/dialog.tlk          a few strings
//   <root>/override/*.glsl     copies of the shader sources

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "area/ostar1_area.h"
#include "resource/key_writer.h"
#include "resource/tlk_writer.h"

namespace install_writer {

constexpr uint16_t kType2DA = 1012;
constexpr uint16_t kTypeGui = 1026;
constexpr uint16_t kTypeSql = 1027;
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

// Writes the installation into root (made when missing) and copies the
// .glsl files of glslFolder (when given) into its override folder. False,
// with the reason on stderr, when a file cannot be written.
inline bool WriteInstallation(const std::filesystem::path& root, const std::filesystem::path& glslFolder)
{
    std::error_code error;
    std::filesystem::create_directories(root / "data", error);
    std::filesystem::create_directories(root / "override", error);

    std::vector<Bytes> files = {TextBytes(kSchema), TextBytes(kThemeSql), TextBytes(kThemeGui),
                                TextBytes(kSongList), TextBytes(ChannelTable()),
                                area_writer::Write(area_fixture::MakeArea())};
    std::vector<KeyEntry> entries = {
        {"schema", kTypeSql, MakeLocator(0, 0, 0)},   {"VSRA", kTypeSql, MakeLocator(0, 0, 1)},
        {"VSRA", kTypeGui, MakeLocator(0, 0, 2)},     {"SONGLIST", kType2DA, MakeLocator(0, 0, 3)},
        {"SNDCHANN", kType2DA, MakeLocator(0, 0, 4)}, {"OSTAR1", kTypeArea, MakeLocator(0, 0, 5)},
    };
    std::vector<tlk_writer::Entry> strings = {
        {1, "No text"},
        {1, "Vessaria II"},
    };
    return WriteFile(root / "data" / "startup.bif", WriteBif(files, {})) &&
           WriteFile(root / "mesoth.key", WriteKeyFile({"data/startup.bif"}, entries)) &&
           WriteFile(root / "dialog.tlk", tlk_writer::MakeTalkFile(strings)) && CopyShaders(glslFolder, root / "override");
}

} // namespace install_writer
