// The game's application: construction with its program options, the init
// that creates the screens and the game object, the game's resource classes,
// the quit, and main's steps.

#include "app/OstrelMesoth.h"

#include <SDL.h>
#include <signal.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/MessageBox.h"
#include "app/OptionTable.h"
#include "app/Options.h"
#include "app/StartUp.h"
#include "area/GameArea.h"
#include "area/PathSearch.h"
#include "console/LuaConsole.h"
#include "foundation/StringDBCS.h"
#include "game/VisGame.h"
#include "libsql/sql.h"
#include "libsql/sql_cfunction.h"
#include "libsql/sql_text.h"
#include "multiplayer/MultiplayerSettings.h"
#include "resource/2DArray.h"
#include "resource/GameResources.h"
#include "resource/ResMedia.h"
#include "resource/ResourceIndex.h"
#include "screens/boot/ScreenBoot.h"
#include "screens/chapter/ScreenChapter.h"
#include "screens/chargen/ScreenCharGen.h"
#include "screens/connection/ScreenConnection.h"
#include "screens/help/ScreenHelp.h"
#include "screens/inventory/ScreenInventory.h"
#include "screens/journal/ScreenJournal.h"
#include "screens/load/ScreenLoad.h"
#include "screens/map/ScreenMap.h"
#include "screens/movies/ScreenMoviePlayer.h"
#include "screens/movies/ScreenMovies.h"
#include "screens/multiplayer/ScreenMultiPlayer.h"
#include "screens/options/ScreenOptions.h"
#include "screens/party/ScreenParty.h"
#include "screens/spells/ScreenPriestSpell.h"
#include "screens/record/ScreenRecord.h"
#include "screens/save/ScreenSave.h"
#include "screens/boot/ScreenSplash.h"
#include "screens/start/ScreenStart.h"
#include "screens/store/ScreenStore.h"
#include "screens/spells/ScreenWizSpell.h"
#include "screens/world/ScreenWorld.h"
#include "screens/worldmap/ScreenWorldMap.h"
#include "sound/SoundMixer.h"
#include "ui/GameCursor.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "video/DrawLayer.h"
#include "video/ResWebm.h"
#include "video/VidMode.h"

COstrelMesoth* g_pOstrelMesoth = nullptr;
CString g_strWorldPanelSuffix;
int16_t g_nStringBufferSize = 256;
int32_t g_bSpriteMirror = 0;
uint8_t g_nControlRedrawFrames = 0;

namespace {

constexpr const char* kProgram = "Program Options";
constexpr int32_t kGameOverMode = 0x1016E;

// The four pieces of the service value: ((a ^ b) | c) ^ d per character.
constexpr char kServicePieces[4][7] = {"Ostrel", "VsRaTh", "@@@@@@", "\x05\x0b\x12\x07\x16\x15"};

// "COstrelMesoth_SetLanguage"( 'language unused subtitles' ): the language
// of the texts and whether subtitles show.
int32_t SetLanguage(const char* pszArgument)
{
    char szLanguage[256] = {}, szUnused[256] = {}, szSubtitles[256] = {};
    const char* pszCursor = pszArgument != nullptr ? pszArgument : "";
    sql_readtoken(&pszCursor, szLanguage, sizeof szLanguage, nullptr);
    sql_readtoken(&pszCursor, szUnused, sizeof szUnused, nullptr);
    sql_readtoken(&pszCursor, szSubtitles, sizeof szSubtitles, nullptr);
    WriteOption("Language", "Text", szLanguage, false);
    WriteOption(kProgram, "Display Subtitles", szSubtitles, false);
    return 0;
}

void WriteNumber(const char* pszName, int32_t nValue)
{
    char sz[16];
    snprintf(sz, sizeof sz, "%d", nValue);
    WriteOption(kProgram, pszName, sz, false);
}

// Set by SIGINT or SIGTERM: the user asked from outside the window (a
// terminal's Ctrl+C, a service stop), and the quit is not asked again.
volatile sig_atomic_t s_bQuitSignal = 0;
struct sigaction s_sdlQuitActions[2];  // SDL's handlers of SIGINT and SIGTERM, called after ours
constexpr int kQuitSignals[2] = {SIGINT, SIGTERM};

void OnQuitSignal(int nSignal)
{
    s_bQuitSignal = 1;
    for (int i = 0; i < 2; i++) {
        void (*pfnSdl)(int) = s_sdlQuitActions[i].sa_handler;
        if (kQuitSignals[i] == nSignal && pfnSdl != SIG_DFL && pfnSdl != SIG_IGN)
            pfnSdl(nSignal);
    }
}

// SDL turns the quit signals into its quit event; ours go in front of its
// handlers, so that the quit they cause is told apart from a window close.
void HookQuitSignals()
{
    for (int i = 0; i < 2; i++) {
        struct sigaction current = {};
        if (sigaction(kQuitSignals[i], nullptr, &current) != 0 || current.sa_handler == &OnQuitSignal)
            continue;  // hooked already: chaining to ourselves would recurse until the stack runs out
        s_sdlQuitActions[i] = current;
        if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler == SIG_DFL)
            continue;  // no SDL handler to chain to: the signal ends the process as usual
        struct sigaction action = {};
        action.sa_handler = &OnQuitSignal;
        sigemptyset(&action.sa_mask);
        sigaction(kQuitSignals[i], &action, nullptr);
    }
}

// Puts a panel, when it exists, centred across the UI with its bottom
// nAbove pixels above the UI's bottom.
void CentrePanel(CUIManager* pManager, uint32_t nPanel, int32_t nAbove)
{
    CUIPanel* pPanel = pManager->GetPanel(nPanel);
    if (pPanel == nullptr)
        return;
    const CSize& size = pPanel->GetSize();
    pPanel->SetPosition(CPoint(g_draw.nUIWidth / 2 - size.cx / 2, g_draw.nUIHeight - nAbove - size.cy));
}

} // namespace

// ---- main's steps ----

void OnSqlMessage(const char* pszFormat, ...)
{
    char szText[8129];
    va_list args;
    va_start(args, pszFormat);
    vsnprintf(szText, sizeof szText, pszFormat, args);
    va_end(args);
    SDL_Window* pParent = nullptr;
    if (g_pMesoth != nullptr && *g_pMesoth->GetVideoModeMember() != nullptr)
        pParent = (*g_pMesoth->GetVideoModeMember())->GetWindow();
    ShowMessageBox(MESSAGEBOX_ERROR, g_strWindowTitle, szText, pParent);
    SDL_Log("%s", szText);
    if (g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetWorldScreen() != nullptr)
        g_pOstrelMesoth->GetWorldScreen()->DisplayText(CString(), CString(szText), -1, 0);
}

void OpenProgramDatabase(const char* pszSettingsFile)
{
    SDL_Init(SDL_INIT_TIMER | SDL_INIT_AUDIO | SDL_INIT_VIDEO);
    HookQuitSignals();
    g_pDatabase = sql_open(nullptr, 0);
    sql_setmessagecallback(g_pDatabase, &OnSqlMessage);
    sql_exec(g_pDatabase, "CREATE TABLE cfunctions( name string, cfunction integer );");
    g_strWindowTitle = "Vessaria II";
    SDL_Log("Start-up: reading the settings file %s", pszSettingsFile);
    LoadOptions(pszSettingsFile);
}

void RunProgram(int nArgs, char** ppArgs)
{
    RequireInstallation();
    OpenProgramDatabase(g_pszSettingsFile);
    auto* pApp = new COstrelMesoth(nArgs, ppArgs);
    SDL_Log("Start-up: creating the screens and the game");
    pApp->Init();
    SDL_Log("Start-up: starting the script console");
    InitLuaConsole();
    pApp->Run();
}

// ---- Construction ----

COstrelMesoth::COstrelMesoth(int nArgs, char** ppArgs) : CMesoth(nArgs, ppArgs)
{
    g_pOstrelMesoth = this;
    char szFont[128];
    m_strFontName = ReadOptionText(OPTION_FONT_NAME, szFont, sizeof szFont);
    m_bDoubleByteText = ReadOption(OPTION_DOUBLE_BYTE_CHARACTERS);
    SetDoubleByteText(m_bDoubleByteText != 0);  // the text scanners and fonts go by it
    m_bBGRA = ReadOption(OPTION_BGRA);
    m_bDropCapitals = ReadOption(OPTION_DROP_CAPITALS_ON);
    m_ptScreenPosition.x = ReadOption(OPTION_SCREEN_POSITION_X);
    m_ptScreenPosition.y = ReadOption(OPTION_SCREEN_POSITION_Y);
    m_bMirrorFX = ReadOption(OPTION_USE_MIRROR_FX);
    g_bStrrefOn = ReadOption(OPTION_STRREF_ON) != 0;
    m_bReverseWheelZoom = ReadOption(OPTION_REVERSE_MOUSE_WHEEL_ZOOM);

    int32_t hFunction = sql_registercfunction(&SetLanguage, nullptr);
    sql_query(g_pDatabase, "INSERT INTO cfunctions( name, cfunction ) VALUES( $1, ?2 );",
              "COstrelMesoth_SetLanguage", hFunction);
    while (sql_query(g_pDatabase, nullptr) != 0) {
    }
}

COstrelMesoth::~COstrelMesoth()
{
    // The program never destroys its application; tests and tools do. The
    // screens, cursor and game object are left as the program leaves them.
    if (g_pOstrelMesoth == this)
        g_pOstrelMesoth = nullptr;
}

void COstrelMesoth::Init()
{
    CreateVideo();
    InitServices();
    m_pCursor = new CGameCursor;
    m_pScreenBoot = new CScreenBoot;
    m_pScreenMoviePlayer = new CScreenMoviePlayer;
    m_pScreenSplash = new CScreenSplash;
    m_pScreenRecord = new CScreenRecord;
    m_pScreenCharGen = new CScreenCharGen;
    m_pScreenParty = new CScreenParty;
    m_pScreenInventory = new CScreenInventory;
    m_pScreenJournal = new CScreenJournal;
    m_pScreenLoad = new CScreenLoad;
    m_pScreenMap = new CScreenMap;
    m_pScreenOptions = new CScreenOptions;
    m_pScreenPriestSpell = new CScreenPriestSpell;
    m_pScreenSave = new CScreenSave;
    m_pScreenStart = new CScreenStart;
    m_pScreenWizSpell = new CScreenWizSpell;
    m_pScreenWorld = new CScreenWorld;
    m_pScreenStore = new CScreenStore;
    m_pScreenMultiPlayer = new CScreenMultiPlayer;
    m_pScreenConnection = new CScreenConnection;
    m_pScreenWorldMap = new CScreenWorldMap;
    m_pScreenChapter = new CScreenChapter;
    m_pScreenMovies = new CScreenMovies;
    m_pScreenHelp = new CScreenHelp;
    m_pGame = new CVisGame;
    SetStartEngine(m_pScreenBoot);
    CEngine* engines[] = {m_pScreenBoot,     m_pScreenMoviePlayer, m_pScreenSplash,      m_pScreenRecord,
                          m_pScreenCharGen,  m_pScreenParty,       m_pScreenInventory,   m_pScreenJournal,
                          m_pScreenLoad,     m_pScreenMap,         m_pScreenOptions,     m_pScreenPriestSpell,
                          m_pScreenSave,     m_pScreenStart,       m_pScreenWizSpell,    m_pScreenWorld,
                          m_pScreenStore,    m_pScreenMultiPlayer, m_pScreenConnection,  m_pScreenWorldMap,
                          m_pScreenChapter,  m_pScreenMovies,      m_pScreenHelp};
    for (CEngine* pEngine : engines)
        AddEngine(pEngine);
    LoadTalkTables();
    CResRef resRef;
    resRef = "VSBACK";
    m_background.SetResRef(resRef);
}

void COstrelMesoth::LoadTalkTables()
{
    if (!m_tlkTable.Open(0, "install:/dialog.tlk"))
        SDL_Log("Start-up: no talk table install:/dialog.tlk");
    m_tlkTable.Open(1, "install:/dialogf.tlk");
}

// ---- Frame ----

void COstrelMesoth::Render()
{
    CMesoth::Render();
    SaveOptions();
}

void COstrelMesoth::TimerUpdate(int32_t nArg1, int32_t nArg2, int32_t nArg3, int32_t nArg4, int32_t nArg5)
{
    m_objectMessageHandler.Update();
    CMesoth::TimerUpdate(nArg1, nArg2, nArg3, nArg4, nArg5);
    m_objectMessageHandler.PostUpdate();
}

// ---- Quit ----

void COstrelMesoth::FetchString(CString& strResult, uint32_t nStrref)
{
    CTlkString text;
    strResult = m_tlkTable.Fetch(nStrref, text) ? text.m_szText : CString();
}

bool COstrelMesoth::ConfirmQuit()
{
    if (s_bQuitSignal != 0)
        return true;
    CString strQuestion;
    FetchString(strQuestion, 20186);
    return AskToQuit(strQuestion);
}

void COstrelMesoth::Quit(int32_t nLine, const char* pszFile, const char* pszNote)
{
    if (nLine == -1)
        SaveProgramOptions();
    SaveOptions();
    CMesoth::ShutDown(nLine, pszFile, pszNote);
}

void COstrelMesoth::SaveProgramOptions()
{
    WriteOption(kProgram, "Font Name", m_strFontName, false);
    WriteOption(kProgram, "Double Byte Character Support", m_bDoubleByteText != 0 ? "1" : "0", false);
    WriteOption(kProgram, "Drop Capitals", m_bDropCapitals != 0 ? "1" : "0", false);
    WriteOption(kProgram, "3D Acceleration", "1", false);
    WriteNumber("Maximum Frame Rate", int32_t(g_nFrameRateCap));
    WriteNumber("Path Search Nodes", GetPathSearchNodes());
    CGameOptions* pOptions = m_pGame != nullptr ? &m_pGame->GetOptions() : nullptr;
    if (pOptions != nullptr) {
        WriteNumber("Tooltips", pOptions->m_toolTips);
        WriteNumber("Translucent Shadows", pOptions->m_graphicsTranslucentShadows);
    }
    WriteNumber("Sprite Mirror", g_bSpriteMirror);
    if (pOptions != nullptr) {
        WriteNumber("Gamma Correction", pOptions->m_nGammaCorrection);
        WriteNumber("Brightness Correction", pOptions->m_nBrightnessCorrection);
    }
    WriteOption(kProgram, "Backwards Compatible 3d", "0", false);
    if (pOptions != nullptr) {
        WriteNumber("Volume Movie", pOptions->m_soundMovieVolume);
        WriteNumber("Volume Music", pOptions->m_soundMusicVolume);
        WriteNumber("Volume Voices", pOptions->m_soundDialogVolume);
        WriteNumber("Volume Ambients", pOptions->m_soundAmbientVolume);
        WriteNumber("Volume SFX", pOptions->m_soundFXVolume);
    }
}

// ---- Program options ----

void COstrelMesoth::LoadProgramOptions()
{
    CVidMode* pVidMode = *GetVideoModeMember();
    CGameOptions* pOptions = m_pGame != nullptr ? &m_pGame->GetOptions() : nullptr;
    if (pOptions != nullptr) {
        pOptions->m_toolTips = ReadOption(OPTION_TOOLTIPS);
        pOptions->m_graphicsTranslucentShadows = ReadOption(OPTION_TRANSLUCENT_SHADOWS);
        pOptions->m_nGammaCorrection = ReadOption(OPTION_GAMMA_CORRECTION);
        pOptions->m_nBrightnessCorrection = ReadOption(OPTION_BRIGHTNESS_CORRECTION);
        if (pVidMode != nullptr) {
            pVidMode->m_nGammaCorrection = uint8_t(pOptions->m_nGammaCorrection);
            pVidMode->m_nBrightnessCorrection = uint8_t(pOptions->m_nBrightnessCorrection);
        }
    }
    g_nStringBufferSize = int16_t(ReadOption(OPTION_STRING_BUFFER));
    g_bSpriteMirror = ReadOption(OPTION_SPRITE_MIRROR, g_bSpriteMirror);
    if (pOptions != nullptr) {
        pOptions->m_soundMovieVolume = ReadOption(OPTION_VOLUME_MOVIE);
        pOptions->m_soundMusicVolume = ReadOption(OPTION_VOLUME_MUSIC);
        pOptions->m_soundDialogVolume = ReadOption(OPTION_VOLUME_VOICES);
        pOptions->m_soundAmbientVolume = ReadOption(OPTION_VOLUME_AMBIENTS);
        pOptions->m_soundFXVolume = ReadOption(OPTION_VOLUME_SFX);
        m_pGame->ApplySoundVolumes();
    }
    m_bFirstFrameOutline = ReadOption(OPTION_FIRST_FRAME_OUTLINE);
    if (pOptions != nullptr) {
        pOptions->m_bDebugMode = ReadOption(OPTION_DEBUG_MODE);
        if (pOptions->m_bDebugMode != 0 && m_pScreenWorld != nullptr)
            m_pScreenWorld->SetCheatKeysEnabled(true);
    }
    m_bMoviesDisabled = ReadOption(OPTION_DISABLE_MOVIES);
    m_bAlternateSRCurve = ReadOption(OPTION_ALTERNATE_SR_CURVE);
    m_nSRCurveRadius = uint32_t(ReadOption(OPTION_SR_CURVE_RADIUS));
}

// ---- Screen layout ----

void COstrelMesoth::LayoutForResolution()
{
    int32_t nLeft = ReadOption(OPTION_VIEW_LEFT);
    int32_t nRight = ReadOption(OPTION_VIEW_WIDTH, g_draw.nUIWidth - nLeft);
    g_strWorldPanelSuffix = "10";
    for (POSITION pos = GetEngines().GetHeadPosition(); pos != nullptr;) {
        auto* pScreen = dynamic_cast<CScreenBase*>(static_cast<CEngine*>(GetEngines().GetNext(pos)));
        CUIManager* pManager = pScreen != nullptr ? pScreen->GetManager() : nullptr;
        if (pManager == nullptr || pManager->GetPanels().IsEmpty())
            continue;
        CUIPanel* pPanel = pManager->GetPanel(1);
        if (pPanel != nullptr && (pPanel->GetFlags() & 8) != 0) {
            pPanel->SetPosition(CPoint(g_draw.nUIWidth - pPanel->GetSize().cx, pPanel->GetPosition().y));
            pPanel->SetSize(CSize(pPanel->GetSize().cx, g_draw.nUIHeight));
            pPanel->Relayout();
        }
        pPanel = pManager->GetPanel(0);
        if (pPanel != nullptr && (pPanel->GetFlags() & 4) != 0) {
            pPanel->SetSize(CSize(pPanel->GetSize().cx, g_draw.nUIHeight));
            pPanel->Relayout();
        }
        pManager->ResetPanelPositions();
    }
    if (m_pGame == nullptr || m_pGame->IsGameInProgress() == 0 || m_pScreenWorld == nullptr)
        return;
    CUIManager* pManager = m_pScreenWorld->GetManager();
    if (CGameArea* pArea = m_pGame->GetVisibleArea()) {
        CVistaron& view = pArea->GetAreaView();
        CRect rView(0, 0, g_draw.nUIWidth, g_draw.nUIHeight);
        if (!IsGameOverMode()) {
            CUIPanel* pPanel = m_pGame->GetViewPanelFlag() != 0 ? pManager->GetPanel(17) : m_pScreenWorld->GetViewPanel();
            if (pPanel != nullptr) {
                rView = pPanel->GetRect();
                rView.left = nLeft;
                rView.right = nRight;
                rView.bottom = g_draw.nUIHeight + (pPanel->GetSize().cy - 768);
            }
        }
        int32_t x = 0, y = 0;
        view.GetViewPosition(x, y);
        view.SetViewRect(rView);
        view.SetViewPosition(x, y, true);
    }
    for (uint32_t nPanel : {9u, 3u, 8u, 17u, 16u, 24u, 25u, 26u})
        CentrePanel(pManager, nPanel, 0);
    for (uint32_t nPanel : {4u, 7u, 29u, 18u, 29u, 12u, 22u, 13u, 19u, 30u, 14u, 21u, 31u})
        CentrePanel(pManager, nPanel, 55);
    CentrePanel(pManager, 9, 0);
    CentrePanel(pManager, 6, 0);
    pManager->InvalidateRect(nullptr);
}

// ---- Resource classes ----

CRes* COstrelMesoth::CreateResObject(int32_t nType)
{
    switch (nType) {
    case RES_TYPE_BCS:
    case RES_TYPE_IDS:
    case RES_TYPE_2DA:
    case RES_TYPE_BS:
    case RES_TYPE_GUI:
    case RES_TYPE_SQL:
        return new CResText;
    case RES_TYPE_VVC:
    case RES_TYPE_VEF:
    case RES_TYPE_PRO:
        return new CResWFX;
    case RES_TYPE_WBM:
        return new CResWebm;
    case RES_TYPE_TIS:
    case RES_TYPE_MOS:
    case RES_TYPE_FNT:
    case 1025:
        return CMesoth::AllocResObject(nType);
    default:
        break;
    }
    if (nType > RES_TYPE_BAM && nType < RES_TYPE_PVRZ) {
        if (CRes* pRes = CreateGameResObject(nType))
            return pRes;
    }
    return CMesoth::AllocResObject(nType);
}

// ---- Sound ----

void COstrelMesoth::LoadSongList()
{
    CSoundMixer* pMixer = GetSoundMixer();
    CResRef resRef;
    resRef = "SongList";
    C2DArray songs;
    songs.Load(resRef);
    static char s_buffer[32768];
    int32_t nUsed = 0;
    int32_t nRows = sql_select(g_pDatabase, "SELECT RESOURCE FROM SongList;", uintptr_t(s_buffer), &nUsed,
                               s_buffer, int32_t(sizeof s_buffer));
    if (nRows > 0)
        pMixer->InitSonglist(nRows, reinterpret_cast<const char* const*>(s_buffer));
    SDL_Log("Start-up: %d song%s in the song list", nRows, nRows == 1 ? "" : "s");
    C2DArray channels;
    resRef = "SNDCHANN";
    channels.Load(resRef);
    for (int nChannel = 0; nChannel <= 20; nChannel++) {
        pMixer->SetChannelMode(nChannel, nChannel == 0 || (nChannel >= 6 && nChannel <= 12) ? 3 : 0);
        pMixer->SetChannelMaxVolume(nChannel, channels.GetAtInt(CPoint(0, nChannel)));
    }
    if (m_pScreenChapter != nullptr && GetActiveEngine() == m_pScreenChapter)
        m_pScreenChapter->RestartIfShown();
}

void COstrelMesoth::ApplySoundVolumes()
{
    if (m_pGame != nullptr)
        m_pGame->ApplySoundVolumes();
}

int32_t COstrelMesoth::GetMovieAttenuation()
{
    int32_t v = m_pGame != nullptr ? m_pGame->GetOptions().m_soundMovieVolume : 0;
    return -(v - 100) * (v - 100);
}

bool COstrelMesoth::IsEnvironmentalChannel(int32_t nChannel)
{
    return m_pGame != nullptr && CVisGame::IsEnvironmentalChannel(nChannel);
}

bool COstrelMesoth::IsEnvironmentalAudio()
{
    return m_pGame != nullptr && m_pGame->GetOptions().m_bEnvironmentalAudio != 0;
}

uint8_t COstrelMesoth::GetSoundEnvironment(const char* pszName, uint32_t* pPreset, float* pDamping, float* pDecay,
                                           float* pVolume, float* pReverbLevel)
{
    if (m_pGame == nullptr || pszName == nullptr)
        return 0;
    return m_pGame->GetRules().GetSoundEnvironment(pszName, *pPreset, *pDamping, *pDecay, *pVolume, *pReverbLevel)
               ? 1
               : 0;
}

// ---- Screens ----

void COstrelMesoth::ResetDefaultFont()
{
    CResRef resRef;
    resRef = "STONESML";
    m_font.SetResRef(resRef);
}

void COstrelMesoth::SetControlRedrawFrames(uint8_t nCount)
{
    g_nControlRedrawFrames = nCount;
}

void COstrelMesoth::InvalidateActiveScreen()
{
    if (auto* pScreen = dynamic_cast<CScreenBase*>(GetActiveEngine()))
        pScreen->GetManager()->InvalidateRect(nullptr);
}

bool COstrelMesoth::IsGameOverMode()
{
    return m_pGame != nullptr && m_pGame->GetGameMode().m_nMode == kGameOverMode;
}

void COstrelMesoth::ResetScreens()
{
    m_multiplayerMessages.GetChatHistory().Clear();
    if (m_pScreenWorld != nullptr)
        m_pScreenWorld->Reset();
    if (m_pScreenMultiPlayer != nullptr)
        m_pScreenMultiPlayer->Reset();
    if (m_pScreenWorldMap != nullptr)
        m_pScreenWorldMap->Reset();
}

void COstrelMesoth::UnlockMovie(const char* pszResRef)
{
    char szName[9];
    snprintf(szName, sizeof szName, "%.8s", pszResRef);
    WriteOption("MOVIES", szName, "1", false);
}

// A movie whose sound the rule tables override is offered without its file.
bool COstrelMesoth::HasMovieSound(const CString& strName) const
{
    if (m_pGame == nullptr)
        return false;
    const C2DArray& table = m_pGame->GetRules().GetMovieSoundTable();
    return strcmp(table.GetAt("OVERRIDE", strName), table.GetDefault()) != 0;
}

CStringList* COstrelMesoth::GetUnlockedMovies()
{
    auto* pList = new CStringList(10);
    char szLanguage[16];
    ReadOptionText(OPTION_LANGUAGE_TEXT, szLanguage, sizeof szLanguage);
    // Rows first: the availability checks run queries of their own.
    CStringList names(10);
    std::vector<int32_t> values;
    sql_query(g_pDatabase,
              "SELECT name, IF override like '' THEN value ELSE override FROM options SEARCH section 'MOVIES';");
    while (sql_query(g_pDatabase, nullptr) != 0) {
        names.AddTail(sql_columnastext(g_pDatabase, 0));
        values.push_back(sql_columnasint(g_pDatabase, 1));
    }
    size_t nRow = 0;
    for (POSITION pos = names.GetHeadPosition(); pos != nullptr; nRow++) {
        CString strName = names.GetNext(pos);
        if (values[nRow] < 1)
            continue;
        CResRef resRef;
        resRef = strName;
        CString strLower = strName;
        strLower.MakeLower();
        bool bAvailable = GetResObject(resRef, RES_TYPE_WBM, false) != nullptr || HasMovieSound(strName) ||
                          FileExistsAlias(sql_sprintf("install:/lang/%s/movies/%.8s.mp4", szLanguage,
                                                      static_cast<const char*>(strLower))) ||
                          FileExistsAlias(sql_sprintf("install:/movies/%.8s.mp4", static_cast<const char*>(strLower)));
        if (bAvailable)
            pList->AddTail(strName);
    }
    return pList;
}

// ---- Multiplayer ----

void COstrelMesoth::SendLoadingProgress()
{
    if (!GetNetwork().IsSessionOpen())
        return;
    m_multiplayerMessages.SendLoadingProgress(GetProgressBar());
}

void COstrelMesoth::GetSessionTexts(CString& str1, CString& str2, CString& str3)
{
    FetchString(str1, 10236);
    FetchString(str2, 10245);
    FetchString(str3, 10246);
    ResetScreens();
}

void COstrelMesoth::GetLaunchTexts(CString& str1, CString& str2, CString& str3)
{
    FetchString(str1, 20714);
    FetchString(str2, 20715);
    FetchString(str3, 20716);
}

void COstrelMesoth::OnSessionCloseRequested()
{
    m_multiplayerMessages.SetCloseRequested(true);
}

void COstrelMesoth::OnSessionEnded()
{
    m_multiplayerMessages.SetSessionEnded(true);
}

void COstrelMesoth::OnPlayerJoined(int32_t nPlayerId, const CString& strName)
{
    (void)nPlayerId;
    if (!GetNetwork().IsSessionOpen() || !GetNetwork().IsHost())
        return;
    if (m_pGame != nullptr)
        m_pGame->SetPlayerJoined(1);
    m_multiplayerMessages.SendVersionInfo(strName);
}

void COstrelMesoth::OnPlayerVisible(int32_t nPlayerId)
{
    if (!GetNetwork().IsSessionOpen() || !GetNetwork().IsHost() || m_pGame == nullptr)
        return;
    int32_t nSlot = GetNetwork().FindPlayerSlot(nPlayerId, false);
    if (nSlot >= 0 && nSlot < CNetwork::kMaxPlayers)
        m_pGame->GetMultiplayerSettings().ResetPlayerPermissions(nSlot, false);
}

void COstrelMesoth::OnPlayerLeft(int32_t nPlayerId)
{
    if (!GetNetwork().IsSessionOpen() || m_pGame == nullptr)
        return;
    int32_t nSlot = GetNetwork().FindPlayerSlot(nPlayerId, false);
    if (nSlot < 0)
        return;
    CMultiplayerSettings& settings = m_pGame->GetMultiplayerSettings();
    if (!GetNetwork().IsHost()) {
        settings.OnPlayerLeave(nPlayerId);
        return;
    }
    settings.ResetPlayerPermissions(nSlot, false);
    settings.OnPlayerLeave(nPlayerId);
    m_multiplayerMessages.SendSettings(CString());
    m_multiplayerMessages.QueueRemoteObject(nPlayerId);
}

bool COstrelMesoth::AcceptsMessage(const uint8_t* pData, uint32_t nSize)
{
    return m_objectMessageHandler.AcceptsMessage(pData, nSize);
}

uint16_t COstrelMesoth::GetGameSpyPort()
{
    return ReadOption(OPTION_GAMESPY_ENABLED) == 1 ? uint16_t(ReadOption(OPTION_GAMESPY_PORT)) : 0;
}

uint16_t COstrelMesoth::GetMultiplayerPort()
{
    return uint16_t(ReadOption(OPTION_MULTIPLAYER_PORT));
}

void COstrelMesoth::GetServiceValue(CString& strOut)
{
    strOut.Empty();
    for (int i = 0; i < 6; i++)
        strOut += char(((kServicePieces[0][i] ^ kServicePieces[1][i]) | kServicePieces[2][i]) ^ kServicePieces[3][i]);
}
