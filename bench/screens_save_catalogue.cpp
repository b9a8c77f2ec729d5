// The load screen's rescan of 200 save folders in the home folder of a
// started application (the folder listing, then each entry's game file,
// preview and six portraits read whole and the game file's fields checked)
// against plain whole reads of the same files: the catalogue's own work
// should add little. Target: at most 1.3 times the plain reads.
#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_game.h"
#include "screens/load/ScreenLoad.h"

namespace {

constexpr int kFolders = 200;
const char* const kFiles[] = {"/OSTREL.GAM",  "/Ostrel.BMP",  "/PORTRT0.BMP", "/PORTRT1.BMP",
                              "/PORTRT2.BMP", "/PORTRT3.BMP", "/PORTRT4.BMP", "/PORTRT5.BMP"};

void Put32(std::vector<uint8_t>& out, size_t nAt, uint32_t n)
{
    for (int i = 0; i < 4; i++)
        out[nAt + size_t(i)] = uint8_t(n >> (8 * i));
}

// A game file: the header, one party record and 40 variables, the last
// "CHAPTER".
std::vector<uint8_t> GameFile(uint32_t nTime)
{
    constexpr uint32_t kParty = 180, kVariables = kParty + 352, kCount = 40;
    std::vector<uint8_t> out(kVariables + kCount * 84, 0);
    std::memcpy(out.data(), "GAMEV2.0", 8);
    Put32(out, 8, nTime);
    Put32(out, 0x20, kParty);
    Put32(out, 0x24, 1);
    Put32(out, 0x38, kVariables);
    Put32(out, 0x3C, kCount);
    for (uint32_t i = 0; i < kCount; i++) {
        const std::string name = i + 1 == kCount ? "CHAPTER" : "VAR" + std::to_string(i);
        std::memcpy(&out[kVariables + i * 84], name.data(), name.size());
        Put32(out, kVariables + i * 84 + 40, i);
    }
    return out;
}

struct CSaves {
    std::string m_strRoot;
    std::vector<std::string> m_folders;

    CSaves()
    {
        fuzz_game::App();
        m_strRoot = std::string(static_cast<const char*>(GetHomeFolder())) + "/save";
        const std::vector<uint8_t> preview(32 * 1024, 0x40), portrait(4 * 1024, 0x60);
        for (int i = 0; i < kFolders; i++) {
            char szName[32];
            snprintf(szName, sizeof szName, "%09d-Save%d", 10 + i, i);
            m_folders.emplace_back(szName);
            const std::string strFolder = m_strRoot + "/" + szName;
            std::filesystem::create_directories(strFolder);
            const std::vector<uint8_t> game = GameFile(uint32_t(1000 + i));
            for (const char* pszFile : kFiles) {
                const std::vector<uint8_t>& bytes = pszFile == kFiles[0] ? game : pszFile == kFiles[1] ? preview : portrait;
                std::ofstream(strFolder + pszFile, std::ios::binary)
                    .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
            }
        }
    }
};

CSaves& Saves()
{
    static CSaves s_saves;
    return s_saves;
}

void BM_SaveCatalogueRead(benchmark::State& state)
{
    Saves();
    CScreenLoad* pLoad = fuzz_game::App().GetLoadScreen();
    pLoad->SetMainCampaignList(1);
    pLoad->SetExpansionCampaignList(0);
    for (auto _ : state) {
        pLoad->ScanSaveFolders();
        if (pLoad->GetSlotCount() != kFolders)
            state.SkipWithError("not every folder is an entry");
        pLoad->DeleteSlotRecords();
    }
}
BENCHMARK(BM_SaveCatalogueRead)->Unit(benchmark::kMillisecond);

// The floor: each file opened, read whole into memory of its own and freed.
void BM_PlainWholeReads(benchmark::State& state)
{
    CSaves& saves = Saves();
    for (auto _ : state) {
        size_t nBytes = 0;
        for (const std::string& folder : saves.m_folders) {
            for (const char* pszFile : kFiles) {
                FILE* pFile = fopen((saves.m_strRoot + "/" + folder + pszFile).c_str(), "rb");
                if (pFile == nullptr)
                    continue;
                fseek(pFile, 0, SEEK_END);
                const long nSize = ftell(pFile);
                fseek(pFile, 0, SEEK_SET);
                auto* pData = static_cast<uint8_t*>(malloc(size_t(nSize)));
                nBytes += fread(pData, 1, size_t(nSize), pFile);
                benchmark::DoNotOptimize(pData);
                free(pData);
                fclose(pFile);
            }
        }
        benchmark::DoNotOptimize(nBytes);
    }
}
BENCHMARK(BM_PlainWholeReads)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv,
                                   {Pair("save catalogue", "BM_SaveCatalogueRead", "BM_PlainWholeReads", 1.3)});
}
