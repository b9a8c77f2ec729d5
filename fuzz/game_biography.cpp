// Arbitrary bytes as the biography file beside a character file: a fixed character is
// imported and takes the bytes as its text. The application object is built but not
// started, so the talk table's overrides are there and no window or device is opened.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "app/OstrelMesoth.h"
#include "creature/cre_writer.h"
#include "fuzz/resource_scratch_index.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "resource/GameResources.h"

namespace {

void Quiet(void*, int, SDL_LogPriority, const char*) {}
void QuietResources(const char*) {}

CResRef Name()
{
    CResRef name;
    name = "FUZZBIO";
    return name;
}

// A character file around a plain creature record: header, then the record at 100.
std::vector<uint8_t> CharacterFile()
{
    std::vector<uint8_t> file(100, 0);
    std::memcpy(file.data(), "CHR V2.0Fuzz", 12);
    const std::vector<uint8_t> record = cre_writer::Write(cre_writer::Creature());
    cre_writer::Put32(file, 0x28, 100);
    cre_writer::Put32(file, 0x2C, uint32_t(record.size()));
    file.insert(file.end(), record.begin(), record.end());
    return file;
}

CVisGame& FuzzGame()
{
    static CVisGame* s_pGame = nullptr;
    if (s_pGame != nullptr)
        return *s_pGame;
    SDL_LogSetOutputFunction(Quiet, nullptr);
    g_pfnResourceLog = QuietResources;
    OpenScratchIndex();
    sql_exec(g_pDatabase, "CREATE TABLE options( section string, name string, value string );"
                          "ALTER TABLE options ADD( override TEMP string );"
                          "CREATE TABLE cfunctions( name string, cfunction integer );");
    g_pfnResourceFactory = CreateGameResObject;
    auto* pApp = new COstrelMesoth(0, nullptr);  // kept for the whole run
    pApp->GetTlkTable().LoadOverrides();
    const std::vector<uint8_t> file = CharacterFile();
    GetResObject(Name(), RES_TYPE_CHR, true)->SetData(const_cast<uint8_t*>(file.data()), uint32_t(file.size()), 0, true);
    s_pGame = new CVisGame;  // kept for the whole run
    return *s_pGame;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pInput, size_t nSize)
{
    if (nSize > 0x100000)
        return 0;
    CVisGame& game = FuzzGame();
    GetResObject(Name(), RES_TYPE_BIO, true)->SetData(const_cast<uint8_t*>(pInput), uint32_t(nSize), 0, true);
    uint8_t nVersion = 0;
    (void)game.ImportCharacter("FUZZBIO", nVersion, 1);
    CObjectTable::Clean();
    return 0;
}
