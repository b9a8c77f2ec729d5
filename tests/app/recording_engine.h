#pragma once

// An engine that logs every input, tick and draw slot it receives as one
// line of text ("LDown 10,20", "KeyDown 13", "Render"), answers every check
// slot with a settable value and keeps a key table of the test's choosing.

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/Engine.h"

class CRecordingEngine : public CEngine {
public:
    // Every check slot answers this.
    bool m_bChecks = true;
    // OnEvent consumes every event when set.
    bool m_bConsume = false;
    std::vector<std::string> m_log;
    std::vector<CKeyInfo> m_keys;
    std::vector<uint32_t> m_reported;  // filled by the pump, as many as m_keys

    void SetKeys(std::vector<CKeyInfo> keys)
    {
        m_keys = std::move(keys);
        m_reported.assign(m_keys.size(), 0);
    }
    // The log since the last call, which empties it.
    std::vector<std::string> Take() { return std::exchange(m_log, {}); }

    bool OnEvent(SDL_Event*) override { return m_bConsume; }
    bool CheckCtrl() override { return m_bChecks; }
    void SetCtrl(bool b) override { Note("Ctrl", b); }
    bool CheckShift() override { return m_bChecks; }
    void SetShift(bool b) override { Note("Shift", b); }
    bool CheckAlt() override { return m_bChecks; }
    void SetAlt(bool b) override { Note("Alt", b); }
    bool CheckCapsLock() override { return m_bChecks; }
    void SetCapsLock(bool b) override { Note("Caps", b); }
    bool CheckMouseMove() override { return m_bChecks; }
    void OnMouseMove(int32_t x, int32_t y) override { Note("Move", x, y); }
    bool CheckLButton() override { return m_bChecks; }
    void OnLButtonDblClk(int32_t x, int32_t y) override { Note("LDbl", x, y); }
    void OnLButtonDown(int32_t x, int32_t y) override { Note("LDown", x, y); }
    void OnLButtonUp(int32_t x, int32_t y) override { Note("LUp", x, y); }
    bool CheckMButton() override { return m_bChecks; }
    void OnMButtonDblClk(int32_t x, int32_t y) override { Note("MDbl", x, y); }
    void OnMButtonDown(int32_t x, int32_t y) override { Note("MDown", x, y); }
    void OnMButtonUp(int32_t x, int32_t y) override { Note("MUp", x, y); }
    bool CheckRButton() override { return m_bChecks; }
    void OnRButtonDblClk(int32_t x, int32_t y) override { Note("RDbl", x, y); }
    void OnRButtonDown(int32_t x, int32_t y) override { Note("RDown", x, y); }
    void OnRButtonUp(int32_t x, int32_t y) override { Note("RUp", x, y); }
    bool CheckMouseWheel() override { return m_bChecks; }
    void OnMouseWheel(bool bUp, int32_t nCount, int32_t nAmount, int32_t) override
    {
        Note("Wheel", bUp, nCount, nAmount);
    }
    int16_t GetNumVirtualKeys() override { return int16_t(m_keys.size()); }
    CKeyInfo* GetVirtualKeys() override { return m_keys.empty() ? nullptr : m_keys.data(); }
    uint32_t* GetVirtualKeysFlags() override { return m_reported.empty() ? nullptr : m_reported.data(); }
    void OnKeyDown(int32_t n) override { NoteKeys("KeyDown", n); }
    void OnKeyUp(int32_t n) override { NoteKeys("KeyUp", n); }
    void OnTextInput(const char* psz) override { m_log.push_back(std::string("Text ") + psz); }
    void OnResize(int32_t w, int32_t h) override { Note("Resize", w, h); }
    void OnWindowChanged() override { m_log.emplace_back("WindowChanged"); }
    void VisitPanels() override { m_log.emplace_back("VisitPanels"); }
    void InvalidateScreen() override { m_log.emplace_back("Invalidate"); }
    void TimerSynchronousUpdate() override { m_log.emplace_back("Tick"); }
    void Render() override { m_log.emplace_back("Render"); }
    void UpdateTimers() override
    {
        m_log.emplace_back("Timers");
        CEngine::UpdateTimers();
    }

private:
    void Note(const char* pszWhat, int32_t a)
    {
        m_log.push_back(std::string(pszWhat) + " " + std::to_string(a));
    }
    void Note(const char* pszWhat, int32_t a, int32_t b)
    {
        m_log.push_back(std::string(pszWhat) + " " + std::to_string(a) + "," + std::to_string(b));
    }
    void Note(const char* pszWhat, int32_t a, int32_t b, int32_t c)
    {
        m_log.push_back(std::string(pszWhat) + " " + std::to_string(a) + "," + std::to_string(b) + "," +
                        std::to_string(c));
    }
    // The reported key codes in hexadecimal, e.g. "KeyDown d 1b".
    void NoteKeys(const char* pszWhat, int32_t n)
    {
        std::string s = pszWhat;
        for (int32_t i = 0; i < n; i++) {
            char sz[16];
            std::snprintf(sz, sizeof(sz), " %x", m_reported[size_t(i)]);
            s += sz;
        }
        m_log.push_back(s);
    }
};
