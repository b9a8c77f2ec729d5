#pragma once

// An installation whose override folder holds the program's GLSL sources
// (video/glsl of the source tree), optionally without some of them, with
// the resource manager started on it.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "resource/Res.h"
#include "resource/index_fixture.h"
#include "resource/key_writer.h"

// The folder of the shipped GLSL sources.
inline std::filesystem::path GlslSourceFolder()
{
#ifdef OSTREL_SOURCE_DIR
    return std::filesystem::path(OSTREL_SOURCE_DIR) / "video" / "glsl";
#else
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "video" / "glsl";
#endif
}

class GlslInstallTest : public ResourceIndexTest {
protected:
    // Copies every source except those named (resource names) and starts
    // the resource manager.
    void Install(const std::vector<std::string>& without = {})
    {
        m_dir.Write("install/mesoth.key", WriteKeyFile({}, {}));
        for (const auto& entry : std::filesystem::directory_iterator(GlslSourceFolder())) {
            std::string stem = entry.path().stem().string();
            bool bSkip = false;
            for (const std::string& s : without)
                bSkip = bSkip || s == stem;
            if (bSkip || entry.path().extension() != ".glsl")
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            m_dir.Write("install/override/" + entry.path().filename().string(), text.str());
        }
        ASSERT_TRUE(InitResourceManager());
    }
    void TearDown() override
    {
        FreeResObjects();
        ResourceIndexTest::TearDown();
    }
};
