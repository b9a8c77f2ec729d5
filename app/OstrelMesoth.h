#pragma once

// The game's application: CMesoth with the screens, the game object, the
// talk table, the game's resource classes and options, and the multiplayer
// callbacks. One exists per process, reached through g_pOstrelMesoth.

#include <cstdint>

#include "app/Mesoth.h"
#include "app/ProgressDisplay.h"
#include "app/ScreenBase.h"
#include "foundation/CString.h"
#include "messages/ObjectMessageHandler.h"
#include "multiplayer/MultiplayerMessages.h"
#include "resource/TlkTable.h"
#include "video/VidFont.h"
#include "video/VidMosaic.h"

class CGameCursor;
class CStringList;
class CVisGame;
class CScreenBoot;
class CScreenMoviePlayer;
class CScreenSplash;
class CScreenRecord;
class CScreenCharGen;
class CScreenParty;
class CScreenInventory;
class CScreenJournal;
class CScreenLoad;
class CScreenMap;
class CScreenOptions;
class CScreenPriestSpell;
class CScreenSave;
class CScreenStart;
class CScreenWizSpell;
class CScreenWorld;
class CScreenStore;
class CScreenMultiPlayer;
class CScreenConnection;
class CScreenWorldMap;
class CScreenChapter;
class CScreenMovies;
class CScreenHelp;

class COstrelMesoth : public CMesoth {
public:
    // Reads the program options of construction and registers the SQL C
    // function "COstrelMesoth_SetLanguage".
    COstrelMesoth(int nArgs, char** ppArgs);
    ~COstrelMesoth() override;

    // Video object (no window), resource manager, cursor, the 23 screens,
    // the game object, the talk tables, the background mosaic.
    void Init();
    void LoadTalkTables();

    // ---- CMesoth's slots ----
    void Render() override;
    void LayoutForResolution() override;
    int32_t ReservedQuery2() override { return 6; }
    int32_t ReservedQuery3() override { return 7; }
    int32_t ReservedQuery4() override { return 5; }
    int32_t ReservedQuery5() override { return 1; }
    int32_t ReservedQuery6() override { return 2; }
    int32_t ReservedQuery7() override { return 9; }
    int32_t ReservedQuery8() override { return 10; }
    int32_t ReservedQuery9() override { return 11; }
    int32_t ReservedQuery10() override { return 12; }
    CRes* AllocResObject(int32_t nType) override { return CreateResObject(nType); }
    const char* GetIconResourceName() override { return "IDI_DRELLAN"; }
    void GetScreenShotPrefix(CString& strPrefix) override { strPrefix = "Ostrl"; }
    int32_t GetCounter() override { return m_nCounter; }
    void SetProgressDisplayValue(int32_t nValue) override { m_progressDisplay.m_nValue = nValue; }
    CProgressDisplay& GetProgressDisplay() { return m_progressDisplay; }
    void SendLoadingProgress() override;
    void GetSessionTexts(CString& str1, CString& str2, CString& str3) override;
    // Both carried out by the object-message handler's post-update.
    void OnSessionCloseRequested() override;
    void OnSessionEnded() override;
    void OnPlayerJoined(int32_t nPlayerId, const CString& strName) override;
    void OnPlayerVisible(int32_t nPlayerId) override;
    void OnPlayerLeft(int32_t nPlayerId) override;
    bool AcceptsMessage(const uint8_t* pData, uint32_t nSize) override;
    void TimerUpdate(int32_t nArg1, int32_t nArg2, int32_t nArg3, int32_t nArg4, int32_t nArg5) override;
    int8_t GetLastSoundChannel() override { return 21; }
    int32_t GetMovieAttenuation() override;
    void LoadProgramOptions() override;
    void ResetDefaultFont() override;
    void ApplySoundVolumes() override;
    uint16_t GetGameSpyPort() override;
    uint16_t GetMultiplayerPort() override;
    void SetControlRedrawFrames(uint8_t nCount) override;
    // Asks the user with the talk table's question; a quit signal (SIGINT,
    // SIGTERM) is not asked about.
    bool ConfirmQuit() override;
    void GetServiceIdentifier(CString& strOut) override { strOut = "vsrathex"; }
    void GetServiceValue(CString& strOut) override;
    void GetLaunchTexts(CString& str1, CString& str2, CString& str3) override;
    void LoadSongList() override;
    bool IsEnvironmentalChannel(int32_t nChannel) override;
    bool IsEnvironmentalAudio() override;
    void InvalidateActiveScreen() override;
    uint8_t GetSoundEnvironment(const char* pszName, uint32_t* pPreset, float* pDamping, float* pDecay,
                                float* pVolume, float* pReverbLevel) override;
    bool IsGameOverMode() override;

    // ---- Its own slots ----
    // The game's quit: on an ordinary quit (line -1) saves the program
    // options, writes the settings file when it changed, then shuts down.
    [[noreturn]] virtual void Quit(int32_t nLine, const char* pszFile, const char* pszNote);
    virtual void Reserved52() {}

    // The text of a talk-table entry; empty when there is none.
    void FetchString(CString& strResult, uint32_t nStrref);
    // The game's resource classes, else the base factory.
    CRes* CreateResObject(int32_t nType);
    void SaveProgramOptions();
    void ResetScreens();
    // Marks a movie as seen ("MOVIES" / name = "1").
    void UnlockMovie(const char* pszResRef);
    // The movies the movies screen may offer; the caller owns the list.
    CStringList* GetUnlockedMovies();
    bool HasMovieSound(const CString& strName) const;

    CVisGame* GetObjectGame() const { return m_pGame; }
    CGameCursor* GetCursor() const { return m_pCursor; }
    CTlkTable& GetTlkTable() { return m_tlkTable; }
    CMultiplayerMessages& GetMultiplayerMessages() { return m_multiplayerMessages; }
    CObjectMessageHandler& GetObjectMessageHandler() { return m_objectMessageHandler; }
    CVidFont& GetFont() { return m_font; }
    CVidMosaic& GetBackground() { return m_background; }
    bool IsReverseWheelZoom() const { return m_bReverseWheelZoom != 0; }
    void SetReverseWheelZoom(bool b) { m_bReverseWheelZoom = b ? 1 : 0; }
    // A command-line multiplayer request ("+host", "+connect") is still to
    // be handled by the connection screen.
    bool IsCommandLineRequestPending() const { return m_bCommandLineRequestPending != 0; }
    void SetCommandLineRequestPending(bool b) { m_bCommandLineRequestPending = b ? 1 : 0; }
    bool IsDropCapitals() const { return m_bDropCapitals != 0; }
    bool AreMoviesDisabled() const { return m_bMoviesDisabled != 0; }
    uint8_t GetStartUpPending() const { return m_bStartUpPending; }
    void SetStartUpPending(uint8_t b) { m_bStartUpPending = b; }
    void SetCounter(int32_t n) { m_nCounter = n; }
    int32_t GetGameFlag() const { return m_bGameFlag; }
    int32_t GetWorldScreenWord() const { return m_nWorldScreenWord; }
    void SetWorldScreenWord(int32_t n) { m_nWorldScreenWord = n; }

    CScreenBoot* GetBootScreen() const { return m_pScreenBoot; }
    CScreenMoviePlayer* GetMoviePlayerScreen() const { return m_pScreenMoviePlayer; }
    CScreenSplash* GetSplashScreen() const { return m_pScreenSplash; }
    CScreenRecord* GetRecordScreen() const { return m_pScreenRecord; }
    CScreenCharGen* GetCharGenScreen() const { return m_pScreenCharGen; }
    CScreenParty* GetPartyScreen() const { return m_pScreenParty; }
    CScreenInventory* GetInventoryScreen() const { return m_pScreenInventory; }
    CScreenJournal* GetJournalScreen() const { return m_pScreenJournal; }
    CScreenLoad* GetLoadScreen() const { return m_pScreenLoad; }
    CScreenMap* GetMapScreen() const { return m_pScreenMap; }
    CScreenOptions* GetOptionsScreen() const { return m_pScreenOptions; }
    CScreenPriestSpell* GetPriestSpellScreen() const { return m_pScreenPriestSpell; }
    CScreenSave* GetSaveScreen() const { return m_pScreenSave; }
    CScreenStart* GetStartScreen() const { return m_pScreenStart; }
    CScreenWizSpell* GetWizSpellScreen() const { return m_pScreenWizSpell; }
    CScreenWorld* GetWorldScreen() const { return m_pScreenWorld; }
    CScreenStore* GetStoreScreen() const { return m_pScreenStore; }
    CScreenMultiPlayer* GetMultiPlayerScreen() const { return m_pScreenMultiPlayer; }
    CScreenConnection* GetConnectionScreen() const { return m_pScreenConnection; }
    CScreenWorldMap* GetWorldMapScreen() const { return m_pScreenWorldMap; }
    CScreenChapter* GetChapterScreen() const { return m_pScreenChapter; }
    CScreenMovies* GetMoviesScreen() const { return m_pScreenMovies; }
    CScreenHelp* GetHelpScreen() const { return m_pScreenHelp; }

private:
    int32_t m_bReverseWheelZoom = 0;      // "Game Options" "Reverse Mouse Wheel Zoom"
    int32_t m_bCommandLineRequestPending = 1;  // see IsCommandLineRequestPending
    CGameCursor* m_pCursor = nullptr;     // never deleted
    CVisGame* m_pGame = nullptr;          // never deleted
    CScreenBoot* m_pScreenBoot = nullptr; // the screens: never deleted
    CScreenMoviePlayer* m_pScreenMoviePlayer = nullptr;
    CScreenSplash* m_pScreenSplash = nullptr;
    CScreenRecord* m_pScreenRecord = nullptr;
    CScreenCharGen* m_pScreenCharGen = nullptr;
    CScreenParty* m_pScreenParty = nullptr;
    CScreenInventory* m_pScreenInventory = nullptr;
    CScreenJournal* m_pScreenJournal = nullptr;
    CScreenLoad* m_pScreenLoad = nullptr;
    CScreenMap* m_pScreenMap = nullptr;
    CScreenOptions* m_pScreenOptions = nullptr;
    CScreenPriestSpell* m_pScreenPriestSpell = nullptr;
    CScreenSave* m_pScreenSave = nullptr;
    CScreenStart* m_pScreenStart = nullptr;
    CScreenWizSpell* m_pScreenWizSpell = nullptr;
    CScreenWorld* m_pScreenWorld = nullptr;
    CScreenStore* m_pScreenStore = nullptr;
    CScreenMultiPlayer* m_pScreenMultiPlayer = nullptr;
    CScreenConnection* m_pScreenConnection = nullptr;
    CScreenWorldMap* m_pScreenWorldMap = nullptr;
    CScreenChapter* m_pScreenChapter = nullptr;
    CScreenMovies* m_pScreenMovies = nullptr;
    CScreenHelp* m_pScreenHelp = nullptr;
    CTlkTable m_tlkTable;                         // "dialog.tlk" and "dialogf.tlk"
    CProgressDisplay m_progressDisplay;           // the loading screen's extra state
    CMultiplayerMessages m_multiplayerMessages;   // the packet exchange
    CObjectMessageHandler m_objectMessageHandler; // queued object messages
    int32_t m_nCounter = 0;                       // changed by the world-map screen
    CString m_strUnused;                          // kept empty
    uint8_t m_bStartUpPending = 1;                // until the start screen handled it
    int32_t m_bGameFlag = 1;                      // read by the game and the main game screen
    int32_t m_bDropCapitals = 1;                  // "Drop Capitals"
    int32_t m_bMoviesDisabled = 0;                // "Disable Movies"
    int32_t m_nWorldScreenWord = 0;               // set by the world map, read by the main game screen
    CVidFont m_font;                              // the application font, "STONESML"
    CVidMosaic m_background;                      // the background, "VSBACK"
};

extern COstrelMesoth* g_pOstrelMesoth;

// The game the application runs; null before it starts and after it ends.
inline CVisGame* Game()
{
    return g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
}

// The main game screen; null before the application starts.
inline CScreenWorld* WorldScreen()
{
    return g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetWorldScreen() : nullptr;
}

// The main game screen's panel file is "GUIW" followed by this suffix:
// empty at start, "10" after the first layout.
extern CString g_strWorldPanelSuffix;
// Process-wide values read by the game: the string buffer size ("String
// Buffer"), the sprite-mirror flag ("Sprite Mirror") and the frames an
// invalidated control is redrawn on.
extern int16_t g_nStringBufferSize;
extern int32_t g_bSpriteMirror;
extern uint8_t g_nControlRedrawFrames;
