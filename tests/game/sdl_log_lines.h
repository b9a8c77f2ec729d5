#pragma once

// The SDL log lines written while a CLogLines lives, for tests that check a
// refusal was logged.

#include <SDL.h>

#include <string>

class CLogLines {
public:
    CLogLines()
    {
        SDL_LogGetOutputFunction(&m_pfnOld, &m_pOld);
        SDL_LogSetOutputFunction(
            [](void* p, int, SDL_LogPriority, const char* psz) { *static_cast<std::string*>(p) += std::string(psz) + "\n"; },
            &m_text);
    }
    ~CLogLines() { SDL_LogSetOutputFunction(m_pfnOld, m_pOld); }
    CLogLines(const CLogLines&) = delete;
    CLogLines& operator=(const CLogLines&) = delete;
    const std::string& Text() const { return m_text; }
    bool Has(const char* pszPart) const { return m_text.find(pszPart) != std::string::npos; }

private:
    SDL_LogOutputFunction m_pfnOld = nullptr;
    void* m_pOld = nullptr;
    std::string m_text;
};
