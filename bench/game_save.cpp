// Saving and loading a game must cost little more than moving its bytes:
// SaveGame and LoadGame beside the floor of that work, the same member
// bytes compressed at zlib level 9, written, flushed and renamed into place
// as durably as a save does (and, for the load, read back, inflated and
// made into the objects the load builds, the resource index among them: the
// load's teardown of the previous game walks every override folder again,
// and the floor reads the same folders with opendir and readdir into a hash
// map of names and types, the plainest index of them). Target: each ratio
// at most 1.2.
//
// Both saves write and name the two files of the new save folder first and
// flush them one after the other just before the folder is flushed and
// swapped in: nothing reads that folder earlier, and the device takes
// flushes made back to back for less than the same flushes with work
// between them, so the floor keeps the order the save uses.
//
// The game is one well under way: the starting game with every area slot
// filled by a settled area of 40 creatures and a few hundred global
// variables, so that the bytes a save moves are of a real save's order.
// The "Start" pair saves the starting game alone, whose few kilobytes leave
// only the fixed costs of a save and a load to see.

#include <benchmark/benchmark.h>

#include "bench/bench_durable.h"
#include "bench/bench_scratch.h"
#include "bench/bench_verdict.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <utility>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include "app/Options.h"
#include "app/OstrelMesoth.h"
#include "app/StartUp.h"
#include "foundation/Folders.h"
#include "app/install/install_writer.h"
#include "area/ostar1_area.h"
#include "game/GameFileFormat.h"
#include "game/GameServices.h"
#include "game/VisGame.h"
#include "game/WorldMap.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/SavedEntry.h"
#include "foundation/ByteOrder.h"
#include "libsql/sql.h"
#include "resource/Res.h"
#include "resource/ResMedia.h"
#include "resource/ResRef.h"
#include "resource/ResourceIndex.h"
#include "resource/ResourceSql.h"
#include "script/Script.h"
#include "script/ScriptCompiler.h"
#include "script/VariableTable.h"
#include "ui/Menu.h"

namespace {

void Quiet(const char*, ...) {}

void ExecResource(const char* pszName)
{
    CString strText;
    if (DemandResourceText(pszName, RES_TYPE_SQL, strText))
        sql_execn(g_pDatabase, strText, strText.GetLength());
}

std::filesystem::path s_root;

constexpr int kSettledAreas = 11;     // with the start area, every slot
constexpr int kCreaturesPerArea = 40;
constexpr int kGlobals = 400;

// The same numbers on every run.
uint32_t Random()
{
    static uint32_t s_nState = 2463534242u;
    s_nState ^= s_nState << 13;
    s_nState ^= s_nState >> 17;
    s_nState ^= s_nState << 5;
    return s_nState;
}

CString SettledAreaName(int n)
{
    CString strName;
    strName.Format("OSTBN%02d", n + 1);
    return strName;
}

// A settled area: the start area's objects with forty creatures, each
// with its own record, named and placed apart. Each creature speaks its
// own lines (its sound-set references, 100 words at 0xA4), so the records
// differ the way real ones do and compress no better.
void WriteSettledAreas(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    for (int n = 0; n < kSettledAreas; n++) {
        area_writer::Area area = area_fixture::MakeArea();
        std::string strName = static_cast<const char*>(SettledAreaName(n));
        area.header.Ref(0x08, strName);
        area_writer::Bytes actor = area.records[area_writer::kActors][0];
        area_writer::Bytes creature = area.creatures[0];
        area.records[area_writer::kActors].clear();
        area.creatures.clear();
        for (int i = 0; i < kCreaturesPerArea; i++) {
            area_writer::Rec voice(0);
            voice.b = creature;
            for (uint32_t at = 0xA4; at < 0x234; at += 4)
                voice.U32(at, uint32_t(Random() % 70000));
            area.creatures.push_back(voice.b);
            area_writer::Rec rec(0);
            rec.b = actor;
            rec.Name(0, "Settler " + std::to_string(i)).Pt(0x20, uint16_t(20 + 14 * i), uint16_t(30 + 9 * i));
            area.records[area_writer::kActors].push_back(rec.b);
        }
        area_writer::Bytes bytes = area_writer::Write(area);
        FILE* f = fopen((folder / (strName + ".are")).c_str(), "wb");
        if (f != nullptr) {
            fwrite(bytes.data(), 1, bytes.size(), f);
            fclose(f);
        }
    }
}

bool SettleGame(CVisGame* pGame)
{
    for (int n = 0; n < kSettledAreas; n++) {
        if (pGame->LoadArea(SettledAreaName(n), 0, 1, 0) == nullptr)
            return false;
    }
    for (int n = 0; n < kGlobals; n++) {
        CGameVariable variable = {};
        snprintf(variable.m_szName, sizeof variable.m_szName, "QUEST_STEP_%03d", n);
        variable.m_nValue = n * 3;
        pGame->GetGlobalVariables().Add(variable);
    }
    return true;
}

// The two games a benchmark runs on: range 0 the starting game, 1 the
// settled one.
enum EGame { kStart, kSettled };
const char* const kSaveNames[] = {"Start", "Settled"};

// The application over the generated installation, started once, with a
// save of each game.
CVisGame* StartApplication()
{
    static CVisGame* s_pGame = nullptr;
    static bool s_bStarted = false;
    if (s_bStarted)
        return s_pGame;
    s_bStarted = true;
    s_root = bench_scratch::MakeFolder("/var/tmp/ostrel-bench-XXXXXX");
    if (s_root.empty())
        return nullptr;
    std::filesystem::create_directories(s_root / "docs");
    setenv("XDG_DOCUMENTS_DIR", (s_root / "docs").c_str(), 1);
    if (getenv("DISPLAY") == nullptr && getenv("SDL_VIDEODRIVER") == nullptr)
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (!install_writer::WriteInstallation(s_root / "install", "") || chdir((s_root / "install").c_str()) != 0)
        return nullptr;
    WriteSettledAreas(s_root / "install" / "override");
    OpenProgramDatabase(g_pszSettingsFile);
    char szProgram[] = "ostrel";
    char* args[] = {szProgram, nullptr};
    auto* pApp = new COstrelMesoth(1, args);  // never destroyed, as in the program
    pApp->Init();
    sql_setmessagecallback(g_pDatabase, Quiet);
    // The late start-up of the program, which a run without a window skips:
    // the engine's own tables (the game's teardown empties one of them), the
    // installation's schema and its theme.
    MenuCreateControlTables(g_pDatabase);
    ExecResource("schema");
    ExecResource("VSRA");
    CVisGame* pGame = pApp->GetObjectGame();
    if (!pGame->LoadStartingGame(false, false) || pGame->LoadArea("OSTAR1", 0, 1, 0) == nullptr)
        return nullptr;
    pGame->SetSaveName(kSaveNames[kStart]);
    if (!pGame->SaveGame(false, false, false) || !SettleGame(pGame))
        return nullptr;
    pGame->SetSaveName(kSaveNames[kSettled]);
    if (!pGame->SaveGame(false, false, false))
        return nullptr;
    s_pGame = pGame;
    return s_pGame;
}

// The game of the benchmark's range loaded from its save, every area it
// had loaded again, as a player finds it after loading and walking about.
CVisGame* StartGame(benchmark::State& state)
{
    CVisGame* pGame = StartApplication();
    EGame eGame = EGame(state.range(0));
    if (pGame != nullptr) {
        pGame->SetSaveName(kSaveNames[eGame]);
        if (!pGame->LoadGame(false, false) || pGame->LoadArea("OSTAR1", 0, 1, 0) == nullptr ||
            (eGame == kSettled && !SettleGame(pGame)))
            pGame = nullptr;
    }
    if (pGame == nullptr)
        state.SkipWithError("no game");
    state.SetLabel(kSaveNames[eGame]);
    return pGame;
}

std::vector<uint8_t> ReadAll(const std::filesystem::path& path)
{
    std::vector<uint8_t> bytes(std::filesystem::file_size(path));
    FILE* f = fopen(path.c_str(), "rb");
    if (f != nullptr) {
        bytes.resize(fread(bytes.data(), 1, bytes.size(), f));
        fclose(f);
    }
    return bytes;
}

// What a save moves: the game file and every container member's data.
struct CSaveBytes {
    std::vector<uint8_t> game;
    std::vector<std::vector<uint8_t>> members;
    std::vector<std::string> names;  // each member's resource name
    std::vector<int32_t> types;      // and type
};

CSaveBytes SavedBytes(CVisGame* pGame, benchmark::State& state)
{
    CSaveBytes bytes;
    pGame->SaveGame(false, false, false);
    std::filesystem::path folder = s_root / "docs" / g_pszProgramTitle / "save" / kSaveNames[state.range(0)];
    bytes.game = ReadAll(folder / "OSTREL.gam");
    for (bool bRow = ResQuery("SELECT pRes FROM resources SEARCH override_id ?1;", 0); bRow; bRow = ResNextRow()) {
        auto* pRes = static_cast<CRes*>(sql_handleget(SQL_HANDLE_RESOURCE, ResColumnInt(0)));
        if (pRes != nullptr && pRes->GetType() != RES_TYPE_GAM && pRes->GetData() != nullptr) {
            bytes.members.emplace_back(pRes->GetData(), pRes->GetData() + pRes->GetSize());
            bytes.names.emplace_back(pRes->GetName());
            bytes.types.push_back(pRes->GetType());
        }
    }
    return bytes;
}

void SaveGame(benchmark::State& state)
{
    CVisGame* pGame = StartGame(state);
    if (pGame == nullptr)
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(pGame->SaveGame(false, false, false));
}
BENCHMARK(SaveGame)->Arg(kStart)->Arg(kSettled)->Unit(benchmark::kMillisecond);

void LoadGame(benchmark::State& state)
{
    CVisGame* pGame = StartGame(state);
    if (pGame == nullptr)
        return;
    // The save holds the areas in its container; nothing is rebuilt between
    // loads but what LoadGame itself tears down and builds. One load before
    // the timing tears down the game StartGame walked about in, so that each
    // timed load tears down what the load before it built, as each round of
    // the floor drops what it built.
    pGame->LoadGame(false, false);
    for (auto _ : state)
        benchmark::DoNotOptimize(pGame->LoadGame(false, false));
}
BENCHMARK(LoadGame)->Arg(kStart)->Arg(kSettled)->Unit(benchmark::kMillisecond);

// Removes a folder and the files in it (a save folder holds no folders).
void RemoveFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}

// Peer of the save: every member compressed at level 9 into one container,
// then the two files written into a fresh sibling folder and renamed into
// place, both flushed one after the other, that folder flushed, exchanged
// with the previous save in one rename, the parent folder flushed and the
// previous save removed: the same bytes compressed and the same file and
// folder flushes and renames a save makes, in the order it makes them
// (the files' flushes together, as nothing reads the sibling before the
// exchange), with nothing else.
void SaveFloor(benchmark::State& state)
{
    CVisGame* pGame = StartGame(state);
    if (pGame == nullptr)
        return;
    CSaveBytes bytes = SavedBytes(pGame, state);
    const std::filesystem::path root = s_root / "floor";
    const std::filesystem::path folder = root / kSaveNames[state.range(0)];
    std::string strStaging = ".";
    strStaging += kSaveNames[state.range(0)];
    strStaging += ".new";
    const std::filesystem::path staging = root / strStaging;
    std::filesystem::create_directories(folder);
    std::vector<uint8_t> container;
    for (auto _ : state) {
        RemoveFolder(staging);
        mkdir(staging.c_str(), 0755);
        container.assign(8, 0);
        for (const auto& member : bytes.members) {
            uLongf nPacked = compressBound(member.size());
            size_t nAt = container.size();
            container.resize(nAt + nPacked);
            compress2(container.data() + nAt, &nPacked, member.data(), member.size(), 9);
            container.resize(nAt + nPacked);
        }
        int fdGame = bench_durable::WriteRenameUnflushed(staging / "OSTREL.GAM", bytes.game);
        int fdContainer = bench_durable::WriteRenameUnflushed(staging / "OSTREL.SAV", container);
        bool bOk = bench_durable::FlushAndClose(fdGame);
        bOk = bench_durable::FlushAndClose(fdContainer) && bOk;
        bOk = bOk && bench_durable::FlushFolder(staging) &&
              renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, folder.c_str(), RENAME_EXCHANGE) == 0 &&
              bench_durable::FlushFolder(root);
        if (!bOk)
            state.SkipWithError("the floor's save failed");
        RemoveFolder(staging);  // now the previous save
    }
}
BENCHMARK(SaveFloor)->Arg(kStart)->Arg(kSettled)->Unit(benchmark::kMillisecond);

// The members of the container that the load builds objects from, found by
// name and type once, before the rounds.
struct CLoadMembers {
    size_t nMasterArea = SIZE_MAX;  // the area the game file names
    size_t nWorldMap = SIZE_MAX;    // WORLDMAP
    size_t nTalkOverrides = SIZE_MAX;  // DEFAULT.toh, as a save writes it
};

// The talk-table overrides the plainest way: each entry of the saved header
// (strref, then its text's offset from the entry table) into a hash map.
void BuildTalkOverrides(const uint8_t* pData, uint32_t nSize, std::unordered_map<uint32_t, std::string>& texts)
{
    texts.clear();
    if (pData == nullptr || nSize < 20)
        return;
    const uint32_t nCount = ReadLE32(pData + 12);
    const uint32_t nTable = ReadLE32(pData + 16);
    for (uint32_t i = 0; i < nCount && nTable + (i + 1) * 8ull <= nSize; i++) {
        const uint8_t* pEntry = pData + nTable + i * 8;
        const uint64_t nText = uint64_t(nTable) + ReadLE32(pEntry + 4);
        if (nText < nSize)
            texts.emplace(ReadLE32(pEntry), std::string(reinterpret_cast<const char*>(pData + nText),
                                                        strnlen(reinterpret_cast<const char*>(pData + nText),
                                                                nSize - nText)));
    }
}

// Every option of the settings table, section and name to value, in one
// query: what the game's options and key bindings are read from.
void ReadAllOptions(std::unordered_map<std::string, int32_t>& options)
{
    options.clear();
    sql_query(g_pDatabase, "SELECT section, name, IF override like '' THEN value ELSE override FROM options;");
    while (sql_query(g_pDatabase, nullptr) != 0) {
        std::string strKey = sql_columnastext(g_pDatabase, 0);
        strKey += '\\';
        strKey += sql_columnastext(g_pDatabase, 1);
        for (char& c : strKey)
            c = char(tolower(static_cast<unsigned char>(c)));
        options[strKey] = atoi(sql_columnastext(g_pDatabase, 2));
    }
}

// The key bindings: each binding's key, its option when one is set, else
// its default.
void BuildKeyBindings(const std::unordered_map<std::string, int32_t>& options, std::vector<int32_t>& keys)
{
    keys.assign(keys.size(), 0);
    sql_query(g_pDatabase, "SELECT id, ini_name, keybinding_categories.id[keybinding_category_id]^ini_name, "
                           "default_binding FROM keybindings;");
    while (sql_query(g_pDatabase, nullptr) != 0) {
        const int32_t nId = sql_columnasint(g_pDatabase, 0);
        if (nId <= 0 || size_t(nId) > keys.size())
            continue;
        std::string strKey = sql_columnastext(g_pDatabase, 2);
        strKey += '\\';
        strKey += sql_columnastext(g_pDatabase, 1);
        for (char& c : strKey)
            c = char(tolower(static_cast<unsigned char>(c)));
        auto found = options.find(strKey);
        keys[size_t(nId - 1)] = found != options.end() ? found->second : sql_columnasint(g_pDatabase, 3);
    }
}

// The objects a load builds, each built the plainest way from the bytes read
// back or the settings it is read from:
// - the new game's state: a script compiler and the global script "OSTREL"
//   (the same classes the load makes), the game options and the key
//   bindings (every option in one query into a hash map, each binding's key
//   looked up in it);
// - the talk-table overrides: the saved header's entries into a hash map;
// - the world map, from its member (CWorldMap::ReadFromData);
// - the master area from its member, each party and global creature from
//   its record in the game file, and the variables into a table.
// These are what the load's reset, its talk-table and world-map steps and
// its game-file step build; the load also rebuilds them from these bytes
// and settings, so the work is the same and only the way differs.
void BuildLoadedObjects(const std::vector<uint8_t>& game, const std::vector<std::unique_ptr<uint8_t[]>>& members,
                        const std::vector<size_t>& sizes, const CLoadMembers& at)
{
    auto member = [&](size_t n) -> const uint8_t* { return n < members.size() ? members[n].get() : nullptr; };
    auto size = [&](size_t n) { return n < members.size() ? uint32_t(sizes[n]) : 0u; };
    CScriptCompiler compiler;
    CScript script(ResRefOf("OSTREL"));
    static std::unordered_map<std::string, int32_t> s_options;
    ReadAllOptions(s_options);
    static std::vector<int32_t> s_keys(CVisGame::kKeyBindings);
    BuildKeyBindings(s_options, s_keys);
    static std::unordered_map<uint32_t, std::string> s_talkOverrides;
    BuildTalkOverrides(member(at.nTalkOverrides), size(at.nTalkOverrides), s_talkOverrides);
    CWorldMap worldMap;
    if (const uint8_t* pMap = member(at.nWorldMap))
        benchmark::DoNotOptimize(worldMap.ReadFromData(pMap, size(at.nWorldMap)));
    CGameFileHeader header;
    memcpy(&header, game.data(), sizeof header);
    if (const uint8_t* pArea = member(at.nMasterArea)) {
        CGameArea area(0);
        CResRef name;
        name.CopyResRef(header.m_masterArea);
        area.SetResRef(name);
        benchmark::DoNotOptimize(area.LoadFromData(pArea, size(at.nMasterArea)));
    }
    for (auto [nOffset, nCount] : {std::pair{header.m_nPartyOffset, header.m_nPartyCount},
                                   std::pair{header.m_nGlobalOffset, header.m_nGlobalCount}}) {
        for (uint32_t i = 0; i < nCount; i++) {
            const uint8_t* pEntry = game.data() + nOffset + i * gamefile::kEntrySize;
            uint32_t nRecord = ReadLE32(pEntry + CSavedCharacterEntry::kRecordOffset);
            uint32_t nSize = ReadLE32(pEntry + CSavedCharacterEntry::kRecordSize);
            if (nRecord != 0 && nSize != 0)
                delete new CGameSprite(game.data() + nRecord, nSize, "floor");
        }
    }
    CVariableTable variables;
    for (uint32_t i = 0; i < (header.m_nVariableOffset != 0 ? header.m_nVariableCount : 0); i++) {
        CGameVariable variable;
        memcpy(&variable, game.data() + header.m_nVariableOffset + i * gamefile::kVariableSize, gamefile::kVariableSize);
        variables.Add(variable);
    }
}

// The override folders the resource index walks, lowest priority first,
// each with its row of the overrides table; read before the rounds.
struct COverrideFolder {
    std::string strPath;  // the folder, its alias resolved
    int32_t nId;          // the overrides row
};

std::vector<COverrideFolder> OverrideFolders()
{
    std::vector<std::pair<int32_t, std::string>> rows;
    for (bool bRow = ResQuery("SELECT id, path FROM overrides SEARCH priority;"); bRow; bRow = ResNextRow())
        rows.emplace_back(ResColumnInt(0), ResColumnText(1));
    std::vector<COverrideFolder> folders;
    for (const auto& [nId, strPath] : rows) {
        if (!strPath.empty())
            folders.push_back({ResolveAliasPath(strPath.c_str()), nId});
    }
    return folders;
}

// The resource types of each file extension, lower case.
std::unordered_map<std::string, std::vector<int32_t>> ExtensionTypes()
{
    std::unordered_map<std::string, std::vector<int32_t>> types;
    for (const CResTypeRow& row : g_aResTypes)
        types[row.m_pszExt].push_back(row.m_nType);
    return types;
}

// The override walk the plainest way: every file of every override folder,
// lowest priority first, into a hash map from its title (folded to lower
// case) and resource type to the folder's row, so that a higher folder's
// file replaces a lower one's. The installation has no zip archives, so
// there are no members to add.
void IndexOverrideFolders(const std::vector<COverrideFolder>& folders,
                          const std::unordered_map<std::string, std::vector<int32_t>>& extensionTypes,
                          std::unordered_map<std::string, int32_t>& index)
{
    index.clear();
    std::string strExt;
    std::string strKey;
    for (const COverrideFolder& folder : folders) {
        DIR* pDir = opendir(folder.strPath.c_str());
        if (pDir == nullptr)
            continue;
        while (const dirent* pEntry = readdir(pDir)) {
            if (pEntry->d_type == DT_DIR)
                continue;
            const char* pszDot = strrchr(pEntry->d_name, '.');
            if (pszDot == nullptr)
                continue;
            strExt.assign(pszDot + 1);
            for (char& c : strExt)
                c = char(tolower(static_cast<unsigned char>(c)));
            auto found = extensionTypes.find(strExt);
            if (found == extensionTypes.end())
                continue;
            for (int32_t nType : found->second) {
                strKey.assign(pEntry->d_name, size_t(pszDot - pEntry->d_name));
                for (char& c : strKey)
                    c = char(tolower(static_cast<unsigned char>(c)));
                strKey.append(reinterpret_cast<const char*>(&nType), sizeof nType);
                index[strKey] = folder.nId;
            }
        }
        closedir(pDir);
    }
}

// Peer of the load: the override folders walked into a hash map of names
// and types (IndexOverrideFolders: the walk the load's teardown of the
// previous game makes to rebuild the resource index, done the plainest
// way), both files read back whole, every member inflated, and the objects
// the load builds built from those bytes (BuildLoadedObjects): the same
// walk, reading, inflating and objects. What it leaves to the project is
// the project's own way of holding them: the index kept in SQL tables with
// its folders found without regard to case, the game's screens, and the
// objects kept in SQL tables.
void LoadFloor(benchmark::State& state)
{
    CVisGame* pGame = StartGame(state);
    if (pGame == nullptr)
        return;
    CSaveBytes bytes = SavedBytes(pGame, state);
    std::vector<std::vector<uint8_t>> packed;
    for (const auto& member : bytes.members) {
        uLongf nPacked = compressBound(member.size());
        std::vector<uint8_t> out(nPacked);
        compress2(out.data(), &nPacked, member.data(), member.size(), 9);
        out.resize(nPacked);
        packed.push_back(out);
    }
    // The members the objects are built from, by name and type.
    CGameFileHeader header;
    memcpy(&header, bytes.game.data(), sizeof header);
    char szMaster[9] = {};
    memcpy(szMaster, header.m_masterArea, 8);
    CLoadMembers at;
    std::vector<size_t> sizes;
    for (size_t i = 0; i < bytes.members.size(); i++) {
        const char* pszName = bytes.names[i].c_str();
        if (bytes.types[i] == RES_TYPE_ARE && strcasecmp(pszName, szMaster) == 0)
            at.nMasterArea = i;
        else if (bytes.types[i] == RES_TYPE_WMP && strcasecmp(pszName, "WORLDMAP") == 0)
            at.nWorldMap = i;
        else if (bytes.types[i] == RES_TYPE_TOH && strcasecmp(pszName, "DEFAULT") == 0)
            at.nTalkOverrides = i;
        sizes.push_back(bytes.members[i].size());
    }
    std::filesystem::path folder = s_root / "floor";
    std::filesystem::create_directories(folder);
    bench_durable::WriteFlushRename(folder / "OSTREL.GAM", bytes.game);
    std::vector<uint8_t> all;
    for (const auto& p : packed)
        all.insert(all.end(), p.begin(), p.end());
    bench_durable::WriteFlushRename(folder / "OSTREL.SAV", all);
    const std::vector<COverrideFolder> overrideFolders = OverrideFolders();
    const auto extensionTypes = ExtensionTypes();
    std::unordered_map<std::string, int32_t> overrideIndex;
    for (auto _ : state) {
        IndexOverrideFolders(overrideFolders, extensionTypes, overrideIndex);
        std::vector<uint8_t> game = ReadAll(folder / "OSTREL.GAM");
        std::vector<uint8_t> read = ReadAll(folder / "OSTREL.SAV");
        // Each member into memory of its own, as the load gives each
        // resource its data (the previous game's data was freed with it).
        std::vector<std::unique_ptr<uint8_t[]>> inflated(packed.size());
        size_t nAt = 0;
        for (size_t i = 0; i < packed.size(); i++) {
            uLongf nSize = bytes.members[i].size();
            inflated[i] = std::make_unique_for_overwrite<uint8_t[]>(nSize + 1);
            uncompress(inflated[i].get(), &nSize, read.data() + nAt, packed[i].size());
            nAt += packed[i].size();
        }
        BuildLoadedObjects(game, inflated, sizes, at);
    }
}
BENCHMARK(LoadFloor)->Arg(kStart)->Arg(kSettled)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv,
                                   {Pair("save, starting game", "SaveGame/0", "SaveFloor/0", 1.2),
                                    Pair("save, settled game", "SaveGame/1", "SaveFloor/1", 1.2),
                                    Pair("load, starting game", "LoadGame/0", "LoadFloor/0", 1.2),
                                    Pair("load, settled game", "LoadGame/1", "LoadFloor/1", 1.2)});
}
