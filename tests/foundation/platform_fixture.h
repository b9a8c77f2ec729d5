#pragma once

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// A fresh folder under the system's temporary folder, removed with all it
// holds when the object goes.
class CTempFolder {
public:
    CTempFolder()
    {
        const char* base = getenv("TMPDIR");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/ostrel-XXXXXX";
        m_path = mkdtemp(tmpl.data()) ? tmpl : std::string();
    }
    ~CTempFolder()
    {
        if (!m_path.empty())
            nftw(m_path.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    }
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& rel) const { return m_path + "/" + rel; }

    // Writes a file below the folder, making its folders first.
    void WriteFile(const std::string& rel, const std::string& content) const
    {
        size_t cut = rel.rfind('/');
        if (cut != std::string::npos)
            MakeFolder(rel.substr(0, cut));
        FILE* f = fopen((*this / rel).c_str(), "wb");
        if (f) {
            fwrite(content.data(), 1, content.size(), f);
            fclose(f);
        }
    }
    void MakeFolder(const std::string& rel) const
    {
        for (size_t slash = 0; slash != std::string::npos && !rel.empty();) {
            slash = rel.find('/', slash + 1);
            mkdir((*this / rel.substr(0, slash)).c_str(), 0777);
        }
    }
    static std::string ReadFile(const std::string& path)
    {
        std::string content;
        FILE* f = fopen(path.c_str(), "rb");
        if (!f)
            return "<missing>";
        char buf[256];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0)
            content.append(buf, n);
        fclose(f);
        return content;
    }
    static bool Exists(const std::string& path)
    {
        struct stat st;
        return lstat(path.c_str(), &st) == 0;
    }

private:
    static int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
    {
        return remove(path);
    }

    std::string m_path;  // absolute, empty when mkdtemp failed
};

// Sets an environment variable for one scope and puts the old value back.
class CScopedEnv {
public:
    CScopedEnv(const char* name, const char* value) : m_name(name)
    {
        const char* old = getenv(name);
        m_hadOld = old != nullptr;
        if (old)
            m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~CScopedEnv()
    {
        if (m_hadOld)
            setenv(m_name.c_str(), m_old.c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }

private:
    std::string m_name;
    std::string m_old;
    bool m_hadOld;
};

// Works in another current folder for one scope.
class CScopedCwd {
public:
    explicit CScopedCwd(const std::string& path)
    {
        char* cwd = getcwd(nullptr, 0);
        m_old = cwd ? cwd : "/";
        free(cwd);
        m_ok = chdir(path.c_str()) == 0;
    }
    ~CScopedCwd()
    {
        if (chdir(m_old.c_str()) != 0)
            perror("chdir");
    }
    bool Ok() const { return m_ok; }

private:
    std::string m_old;
    bool m_ok;
};
