// The generated installation and its own home folder ("docs", the documents
// folder the program's "home:/" resolves to) in a temporary folder, for the
// benchmarks that exec the program: written at construction, removed at the
// end. The program is sent to SDL's offscreen driver unless a display is
// given, and to OpenAL's null output.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/install/install_writer.h"

namespace bench {

class CExecRoot {
public:
    // pszName names the temporary folder; pszGlslFolder holds the shader
    // sources the installation copies.
    CExecRoot(const char* pszName, const char* pszGlslFolder)
    {
        std::string strTemplate = std::string("/tmp/") + pszName + "-XXXXXX";
        if (mkdtemp(strTemplate.data()) == nullptr)
            return;
        m_root = strTemplate;
        std::filesystem::create_directories(m_root / "docs");
        setenv("XDG_DOCUMENTS_DIR", (m_root / "docs").c_str(), 1);
        if (getenv("DISPLAY") == nullptr && getenv("SDL_VIDEODRIVER") == nullptr)
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
        m_bReady = install_writer::WriteInstallation(m_root / "install", pszGlslFolder);
    }
    ~CExecRoot()
    {
        std::error_code error;
        if (!m_root.empty())
            std::filesystem::remove_all(m_root, error);
    }
    CExecRoot(const CExecRoot&) = delete;
    CExecRoot& operator=(const CExecRoot&) = delete;

    bool IsReady() const { return m_bReady; }
    const std::filesystem::path& GetRoot() const { return m_root; }

private:
    std::filesystem::path m_root;
    bool m_bReady = false;
};

} // namespace bench
