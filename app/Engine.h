#pragma once

// Engines: anything the application can make its active screen. The active
// engine receives every input event, the per-tick calls and the drawing
// calls; every screen derives from CEngine and overrides what it needs.
// The virtual operations keep their declaration order: callers elsewhere
// count on it, and a subclass adds its own operations behind them.

#include <cstdint>

#include "foundation/Geometry.h"
#include "foundation/Object.h"
#include "foundation/PtrList.h"

union SDL_Event;
class CEngine;
class CMesoth;
class CSoundMixer;
class CVidMode;

// One record of an engine's key table: which key the engine wants reported
// and how its auto-repeat is thinned out by the event pump.
struct CKeyInfo {
    // A delay or rate of 0 takes the application's key-repeat value.
    CKeyInfo(uint32_t nKeyCode = 0, uint8_t nDelay = 0, uint8_t nRate = 0);
    void SetRepeat(uint8_t nDelay, uint8_t nRate);

    int32_t m_nCount;     // key-down events since release or another key's press
    uint32_t m_nKeyCode;  // SDL key code
    uint8_t m_nDelay;     // count from which repeats are reported
    uint8_t m_nRate;      // report every rate-th repeat from the delay on; never 0
};

// An action that an engine runs from its per-tick update, either every
// update or once per period. Time counts in 1/10000 second, advanced by one
// frame's share of a second per update.
class CTimedEntry {
public:
    CTimedEntry(int32_t nPeriod, bool bEveryFrame, bool bOneShot)
        : m_bEveryFrame(bEveryFrame), m_bOneShot(bOneShot), m_nPeriod(nPeriod) {}
    // Leaves its list, so that an entry may go before its engine.
    virtual ~CTimedEntry();
    virtual void OnTimer() = 0;

    bool IsListed() const { return m_bListed != 0; }
    CEngine* GetOwner() const { return m_pOwner; }
    int32_t GetElapsed() const { return m_nElapsed; }

private:
    friend class CEngine;

    int32_t m_bEveryFrame;        // non-zero: the action runs on every update
    int32_t m_bOneShot;           // non-zero: leaves its list after the action ran
    int32_t m_bListed = 0;        // non-zero while a list holds the entry
    CEngine* m_pOwner = nullptr;  // whose list holds it
    POSITION m_pos = nullptr;     // its node in the owner's list
    int32_t m_nPeriod;            // 1/10000 s; not 0 unless every-frame
    int32_t m_nElapsed = 0;       // 1/10000 s since the action last ran
};

class CEngine : public CObject {
public:
    // Points the engines' globals at the current application's mixer and
    // video-object member.
    CEngine();
    // Empties the list of timed entries; the entries are not deleted.
    ~CEngine() override;
    CEngine(const CEngine&) = delete;
    CEngine& operator=(const CEngine&) = delete;

    virtual void SetViewport(const CRect& rViewport) { (void)rViewport; }
    virtual void Reserved2(int32_t nFirst, int32_t nSecond) { (void)nFirst, (void)nSecond; }
    virtual void EngineActivated() {}
    virtual void EngineDeactivated() {}
    virtual void EngineDestroyed() {}
    virtual void EngineInitialized() {}
    virtual void EngineGameInit() {}
    virtual void EngineGameUninit() {}
    // Asks the application to make pEngine the active engine.
    virtual void SelectEngine(CEngine* pEngine);
    // True when the event was consumed and the pump should not handle it.
    virtual bool OnEvent(SDL_Event* pEvent) { (void)pEvent; return false; }
    virtual int32_t GetEngineState() { return -1; }
    virtual bool CheckCtrl() { return false; }
    virtual void SetCtrl(bool bDown) { (void)bDown; }
    virtual bool GetCtrl() { return false; }
    virtual bool CheckShift() { return false; }
    virtual void SetShift(bool bDown) { (void)bDown; }
    virtual bool GetShift() { return false; }
    virtual bool CheckAlt() { return false; }
    virtual void SetAlt(bool bDown) { (void)bDown; }
    virtual bool CheckCapsLock() { return false; }
    virtual void SetCapsLock(bool bOn) { (void)bOn; }
    virtual bool GetCapsLock() { return false; }
    virtual int32_t Reserved23() { return 0; }
    virtual bool CheckMouseMove() { return false; }
    virtual void OnMouseMove(int32_t x, int32_t y) { (void)x, (void)y; }
    virtual bool CheckLButton() { return false; }
    virtual void OnLButtonDblClk(int32_t x, int32_t y) { (void)x, (void)y; }
    virtual void OnLButtonDown(int32_t x, int32_t y) { (void)x, (void)y; }
    virtual void OnLButtonUp(int32_t x, int32_t y) { (void)x, (void)y; }
    virtual bool CheckMButton() { return false; }
    virtual void OnMButtonDblClk(int32_t x, int32_t y) { (void)x, (void)y; }
    virtual void OnMButtonDown(int32_t x, int32_t y) { (void)x, (void)y; }
    virtual void OnMButtonUp(int32_t x, int32_t y) { (void)x, (void)y; }
    virtual bool CheckRButton() { return false; }
    virtual void OnRButtonDblClk(int32_t x, int32_t y) { (void)x, (void)y; }
    virtual void OnRButtonDown(int32_t x, int32_t y) { (void)x, (void)y; }
    virtual void OnRButtonUp(int32_t x, int32_t y) { (void)x, (void)y; }
    virtual bool CheckMouseWheel() { return false; }
    virtual void OnMouseWheel(bool bUp, int32_t nCount, int32_t nAmount, int32_t nUnused)
    {
        (void)bUp, (void)nCount, (void)nAmount, (void)nUnused;
    }
    // The key table: how many records the pump reads, the records, and as
    // many key codes that the pump fills with the keys it reports.
    virtual int16_t GetNumVirtualKeys() { return 0; }
    virtual CKeyInfo* GetVirtualKeys() { return nullptr; }
    virtual uint32_t* GetVirtualKeysFlags() { return nullptr; }
    virtual void OnKeyDown(int32_t nKeys) { (void)nKeys; }
    virtual void OnKeyUp(int32_t nKeys) { (void)nKeys; }
    virtual void OnTextInput(const char* pszText) { (void)pszText; }
    virtual void OnResize(int32_t nWidth, int32_t nHeight) { (void)nWidth, (void)nHeight; }
    virtual void OnWindowChanged() {}
    virtual void VisitPanels() {}
    virtual void Reserved49(int32_t nArg) { (void)nArg; }
    virtual void Reserved50() {}
    virtual void InvalidateScreen() {}
    virtual void TimerSynchronousUpdate() {}
    virtual void Render() {}
    // Steps the timed entries; runs before TimerSynchronousUpdate each tick.
    virtual void UpdateTimers();
    // An edit field or text editor of this engine took the keyboard (with
    // its input mode) or gave it up. Nothing here or in the screen base;
    // a screen whose keys repeat switches that off while text is typed.
    virtual void OnTextEntryStart(uint16_t nInputMode) { (void)nInputMode; }
    virtual void OnTextEntryEnd() {}

    // Appends an entry to this engine's list; an entry already listed
    // elsewhere leaves that list first.
    void AddTimedEntry(CTimedEntry* pEntry);
    // Takes an entry out of its owner's list; unlisted entries are left alone.
    static void RemoveTimedEntry(CTimedEntry* pEntry);
    int GetTimedEntryCount() const { return m_lTimedEntries.GetCount(); }

    CEngine* m_pPreviousEngine = nullptr;  // active when this one was selected
    CPtrList m_lTimedEntries{10};         // CTimedEntry*, not owned
};

// Globals the engines use instead of reaching through the application; set
// by every engine's constructor from the application that exists then.
extern CSoundMixer* g_pSoundMixer;
// The application's video-object member, so that an engine always sees the
// current video object.
extern CVidMode** g_ppVidMode;
