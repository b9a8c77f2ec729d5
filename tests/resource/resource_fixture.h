#pragma once

// Temporary folders and small files for the resource manager's tests.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "resource/MappedFile.h"

using Bytes = std::vector<uint8_t>;

// A fresh folder under the system's temporary folder, removed with
// everything in it when the test ends.
class CTempFolder {
public:
    CTempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "ostrel-res-XXXXXX").string();
        m_path = mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    }
    ~CTempFolder()
    {
        std::error_code ec;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ec);
    }
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& rel) const { return m_path + "/" + rel; }

    // Writes a file (folders made as needed) and returns its full path.
    std::string Write(const std::string& rel, const Bytes& data) const
    {
        std::string full = *this / rel;
        std::filesystem::create_directories(std::filesystem::path(full).parent_path());
        std::ofstream out(full, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
        return full;
    }
    std::string Write(const std::string& rel, const std::string& text) const
    {
        return Write(rel, Bytes(text.begin(), text.end()));
    }

private:
    std::string m_path;
};

// Collects the resource manager's log lines while it lives.
class CLogCapture {
public:
    CLogCapture() : m_pfnPrevious(g_pfnResourceLog)
    {
        s_pCurrent = this;
        g_pfnResourceLog = [](const char* pszLine) { s_pCurrent->m_text += pszLine; };
    }
    ~CLogCapture()
    {
        g_pfnResourceLog = m_pfnPrevious;
        s_pCurrent = nullptr;
    }
    const std::string& Text() const { return m_text; }

private:
    static inline CLogCapture* s_pCurrent = nullptr;
    ResourceLogFunction m_pfnPrevious;
    std::string m_text;
};
