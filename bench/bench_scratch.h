// Scratch folders a benchmark program makes for its run and removes when it
// ends: each run writes an installation or a few files, and a folder left
// behind by every run fills the disk of a machine that runs them all day.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace bench_scratch {

// Makes a new folder from the mkdtemp pattern (ending in "XXXXXX") and
// removes it, with everything in it, when the program exits. An empty path
// when the folder cannot be made.
inline std::filesystem::path MakeFolder(const char* pszPattern)
{
    static std::vector<std::filesystem::path> s_folders;
    std::string strPattern = pszPattern;
    if (mkdtemp(strPattern.data()) == nullptr)
        return {};
    if (s_folders.empty())
        std::atexit([] {
            std::error_code error;
            for (const std::filesystem::path& folder : s_folders)
                std::filesystem::remove_all(folder, error);
        });
    s_folders.emplace_back(strPattern);
    return s_folders.back();
}

}  // namespace bench_scratch
