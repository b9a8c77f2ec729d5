// The application frame's start-up and shutdown: the run step, the devices,
// the late init with the theme's scripts, the UI scale, the base resource
// factory, and the one way the process ends.

#include "app/StartUp.h"

#include <SDL.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/Engine.h"
#include "app/Mesoth.h"
#include "app/MessageBox.h"
#include "app/OptionTable.h"
#include "app/Options.h"
#include "foundation/Folders.h"
#include "foundation/NativePath.h"
#include "libsql/sql.h"
#include "resource/Res.h"
#include "resource/ResMedia.h"
#include "resource/ResourceIndex.h"
#include "sound/ResWave.h"
#include "sound/SoundMixer.h"
#include "ui/Menu.h"
#include "video/DrawLayer.h"
#include "video/ResCell.h"
#include "video/ResMediaVideo.h"
#include "video/VidMode.h"

CString g_strWindowTitle;
const char* const g_pszVersionText = "1, 2";
const char* const g_pszBuildText = "0000";

namespace {

constexpr int32_t kSoundSources = 8;
constexpr const char* kKeyFileName = "mesoth.key";  // what makes a folder an installation

// Runs a statement with 32-bit arguments to its end.
void ExecQuery(const char* pszText, int32_t nArg)
{
    sql_query(g_pDatabase, pszText, nArg);
    while (sql_query(g_pDatabase, nullptr) != 0) {
    }
}

void ExecScript(const char* pszName, int32_t nType)
{
    CString strText;
    if (DemandResourceText(pszName, nType, strText))
        sql_execn(g_pDatabase, strText, strText.GetLength());
    else
        SDL_Log("Start-up: no resource %s of type %d", pszName, nType);
}

CRes* AllocFromApplication(int32_t nType)
{
    return g_pMesoth != nullptr ? g_pMesoth->AllocResObject(nType) : nullptr;
}

// The major and minor numbers of the version text.
void ReadVersion(int& nMajor, int& nMinor)
{
    nMajor = nMinor = 0;
    sscanf(g_pszVersionText, "%d, %d", &nMajor, &nMinor);
}

void LoadSongListHook(CSoundMixer&)
{
    if (g_pMesoth != nullptr)
        g_pMesoth->LoadSongList();
}

} // namespace

void GetVersionString(CString& strOut)
{
    int nMajor, nMinor;
    ReadVersion(nMajor, nMinor);
    strOut.Format("v%d.%d.%s", nMajor, nMinor, g_pszBuildText);
}

// ---- The installation ----

void RequireInstallation()
{
    const CString strFolder = GetCurrentFolder();
    struct stat st;
    CNativePath key(strFolder + "/" + kKeyFileName);
    if (stat(key, &st) == 0 && S_ISREG(st.st_mode))
        return;
    // The installation folder is not chosen by the program: name every
    // place a user could have meant, so that the fix is plain.
    const char* pszEnv = getenv("OSTREL_INSTALL");
    CString strText;
    strText.Format("No installation here: the key file \"%s\" is missing in the installation folder %s "
                   "(the folder the program starts in). OSTREL_INSTALL is %s%s%s. Start the program in "
                   "the folder that holds \"%s\", or run ./build.sh run with OSTREL_INSTALL set to it.",
                   kKeyFileName, static_cast<const char*>(strFolder), pszEnv != nullptr ? "\"" : "",
                   pszEnv != nullptr ? pszEnv : "not set", pszEnv != nullptr ? "\"" : "", kKeyFileName);
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Start-up: %s", static_cast<const char*>(strText));
    ShowMessageBox(MESSAGEBOX_ERROR, "Vessaria II", strText, nullptr);
    exit(1);
}

// ---- The run step ----

void CMesoth::Run()
{
    StartUp();
    SDL_Log("Start-up: running frames at %u per second", g_nFrameRateCap);
    for (;;) {
        PumpEvents();
        RunFrame();
    }
}

void CMesoth::StartUp()
{
    // The text already holds the arguments that were not argument switches.
    ParseCommandLine();
    SDL_Log("Start-up: opening the window and the sound");
    if (InitDevices() == 0)
        ShutDown(-1, nullptr, nullptr);
    LoadProgramOptions();
    SDL_Log("Start-up: late init");
    LateInit();
}

int32_t CMesoth::InitDevices()
{
    // Without a window nothing can be drawn: end here rather than run
    // frames into a missing GL context.
    if (m_pVidMode == nullptr || m_pVidMode->CreateWindow() == 0) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Start-up: the window could not be opened");
        return 0;
    }
    m_pVidMode->ResetViewport();
    m_pVidMode->ChangeVideoMode();
    SetSoundSonglistHook(&LoadSongListHook);
    m_pSoundMixer->Initialize(kSoundSources, GetLastSoundChannel());
    m_bDevicesOpen = 1;
    return 1;
}

int32_t CMesoth::LateInit()
{
    MenuCreateControlTables(g_pDatabase);
    char szTheme[256];
    ReadOptionText(OPTION_THEME, szTheme, sizeof szTheme);
    if (szTheme[0] != '\0') {
        SDL_Log("Start-up: theme %s", szTheme);
        ExecScript("schema", RES_TYPE_SQL);
        ExecScript(szTheme, RES_TYPE_SQL);
        CString strGui;
        if (DemandResourceText(szTheme, RES_TYPE_GUI, strGui)) {
            MenuLoadScript(g_pDatabase, strGui);
            ExecQuery("global('touchui', ?1);", IsFakeTouchUI() ? 1 : 0);
            int nMajor, nMinor;
            ReadVersion(nMajor, nMinor);
            ExecQuery("global('major', ?1);", nMajor);
            ExecQuery("global('minor', ?1);", nMinor);
            ExecQuery("global('build', ?1);", atoi(g_pszBuildText));
        } else {
            SDL_Log("Start-up: no gui resource %s: the menus stay empty", szTheme);
        }
    }
    SDL_Log("Start-up: starting the engines");
    StartEngines();
    if (m_pStartEngine == nullptr)
        ShutDown(-1, nullptr, nullptr);
    if (m_pVidMode != nullptr)
        ApplyUIScale(m_pVidMode->m_nWindowWidth, m_pVidMode->m_nWindowHeight);
    m_bLateInitDone = 1;
    g_nFrameRateCap = uint32_t(ReadOption(OPTION_MAXIMUM_FRAME_RATE));
    return 1;
}

// ---- Objects of the start-up ----

void CMesoth::CreateVideo()
{
    auto* pVidMode = new CVidMode;
    pVidMode->m_nWindowWidth = ReadOption(OPTION_WINDOW_WIDTH);
    pVidMode->m_nWindowHeight = ReadOption(OPTION_WINDOW_HEIGHT);
    pVidMode->m_bRedrawEntireScreen = uint8_t(ReadOption(OPTION_REDRAW_ENTIRE_SCREEN));
    pVidMode->m_bHardwareMouseCursor = uint8_t(ReadOption(OPTION_HARDWARE_MOUSE_CURSOR));
    delete m_pVidMode;
    m_pVidMode = pVidMode;
    g_draw.nUIWidth = uint16_t(pVidMode->m_nWindowWidth);
    g_draw.nUIHeight = 768;

    g_vidModeApp.pszTitle = g_strWindowTitle.IsEmpty() ? "Vessaria II" : static_cast<const char*>(g_strWindowTitle);
    g_vidModeApp.pbMoviePlaying = &m_bMoviePlaying;
    g_vidModeApp.pbPointerDrawRequest = &m_bPointerDraw;
    g_vidModeApp.pptMouse = &m_ptLastMouse;
    g_vidModeApp.pfnToggleFullScreen = [] {
        if (g_pMesoth != nullptr)
            g_pMesoth->ToggleFullScreen();
    };
    g_vidModeApp.pfnSetRedrawFrames = [](uint8_t nCount) {
        if (g_pMesoth != nullptr)
            g_pMesoth->SetControlRedrawFrames(nCount);
    };
    g_vidModeApp.pfnReloadDefaultFont = [] {
        if (g_pMesoth != nullptr)
            g_pMesoth->ResetDefaultFont();
    };
    g_pnFrameCounter = &m_nFrameCounter;
}

void CMesoth::InitServices()
{
    LoadFontOptions();
    g_pfnResourceFactory = &AllocFromApplication;
    InitResourceManager();
}

void CMesoth::LoadFontOptions()
{
    static constexpr EOption kFonts[6] = {OPTION_FONT_NORMAL,   OPTION_FONT_TREVAN,   OPTION_FONT_STONEBIG,
                                          OPTION_FONT_STONESML, OPTION_FONT_TOOLFONT, OPTION_FONT_FLOATTXT};
    char szFont[128];
    for (int i = 0; i < 6; i++)
        m_strFonts[i] = ReadOptionText(kFonts[i], szFont, sizeof szFont);
    m_bSubtitles = ReadOption(OPTION_DISPLAY_SUBTITLES);
}

void CMesoth::ReleaseVideo()
{
    m_bDevicesOpen = 0;
    if (g_pnFrameCounter == &m_nFrameCounter)
        g_pnFrameCounter = nullptr;
    delete m_pVidMode;
    m_pVidMode = nullptr;
}

// ---- Shutdown ----

void CMesoth::ShutDown(int32_t nLine, const char* pszFile, const char* pszNote)
{
    if (m_nTimer != 0)
        SDL_RemoveTimer(m_nTimer);
    m_nTimer = 0;
    DestroyEngines();
    ReleaseVideo();
    // The sound device and its context close before exit, or the sound
    // library complains at exit that a device was left open.
    if (m_pSoundMixer != nullptr)
        m_pSoundMixer->CleanUp();
    if (nLine != -1) {
        const char* pszName = pszFile != nullptr ? pszFile : "";
        if (const char* pszSlash = strrchr(pszName, '/'))
            pszName = pszSlash + 1;
        CString strText;
        if (pszNote != nullptr)
            strText.Format("An Assertion failed in %s at line number %d \n Programmer says: %s", pszName,
                           nLine, pszNote);
        else
            strText.Format("An Assertion failed in %s at line number %d", pszName, nLine);
        // Not shown: the process ends the same way as a quit.
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s", static_cast<const char*>(strText));
    }
    SDL_Log("Shutdown after %u frames", m_nFrameCounter);
    MenuCloseDatabase(g_pDatabase);
    exit(0);
}

// ---- UI size ----

void CMesoth::ApplyUIScale(int32_t nWidth, int32_t nHeight)
{
    CVidMode* pVidMode = GetVideoMode();
    if (pVidMode == nullptr || nHeight <= 0)
        return;
    float fAspect = float(nWidth) / float(nHeight);
    if (fAspect < 1.25f) {
        fAspect = 1.25f;
        nWidth = nHeight * 5 / 4;
    } else if (fAspect > 2.6f) {
        fAspect = 2.6f;
        nWidth = int32_t(float(nHeight) * 2.6f);
    }
    pVidMode->SetWindowSize(nWidth, nHeight);
    if (nHeight < 768 || nWidth < 1024 || (ReadOption(OPTION_SCALE_UI) != 0 && fAspect >= 4.0f / 3.0f)) {
        g_draw.nUIHeight = 768;
        g_draw.nUIWidth = uint16_t(int32_t(fAspect * 768.0f));
    } else {
        g_draw.nUIWidth = uint16_t(nWidth);
        g_draw.nUIHeight = uint16_t(nHeight);
    }
    // Without a window there is no GL context whose viewport could change.
    if (pVidMode->GetWindow() != nullptr)
        pVidMode->ResetViewport();
    LayoutForResolution();
    if (m_pActiveEngine != nullptr)
        m_pActiveEngine->InvalidateScreen();
}

// ---- Sound devices ----

bool CMesoth::SuspendDevices()
{
    if (m_bDevicesOpen == 0)
        return false;
    m_bDevicesOpen = 0;
    m_nRememberedSong = m_pSoundMixer->GetCurrentSong();
    m_pSoundMixer->StopMusic(true);
    CPoint pt;
    int z = 0;
    m_pSoundMixer->GetListenPosition(pt, z);
    m_fListener[0] = float(pt.x), m_fListener[1] = float(pt.y), m_fListener[2] = float(z);
    m_pSoundMixer->CleanUp();
    return true;
}

bool CMesoth::ResumeDevices()
{
    if (m_bDevicesOpen != 0)
        return false;
    m_bDevicesOpen = 1;
    m_pSoundMixer->Initialize(kSoundSources, GetLastSoundChannel());
    ApplySoundVolumes();
    m_pSoundMixer->SetListenPosition(int(m_fListener[0]), int(m_fListener[1]), int(m_fListener[2]));
    m_pSoundMixer->StartSong(m_nRememberedSong, 1, false);
    return true;
}

bool CMesoth::IsFakeTouchUI()
{
    // Every creature built asks (its selection ellipse depends on it), and
    // each answer was a query. It is kept while the options table stays as
    // it was when read: its serial changes with every write to it.
    struct CKeptAnswer {
        sql_database* pDatabase = nullptr;
        uint64_t nLatest = 0;  // no table anywhere has changed since
        uint64_t nSerial = 0;  // the options table's; 0: nothing kept
        bool bTouch = false;
    };
    static CKeptAnswer s_kept;
    const uint64_t nLatest = sql_latestserial();
    if (s_kept.nSerial != 0 && s_kept.pDatabase == g_pDatabase &&
        (nLatest == s_kept.nLatest || sql_tableserial(g_pDatabase, "options") == s_kept.nSerial)) {
        s_kept.nLatest = nLatest;
        return s_kept.bTouch;
    }
    const bool bTouch = ReadOption(OPTION_FAKE_TOUCH_UI) != 0;
    s_kept = CKeptAnswer{g_pDatabase, nLatest, g_pDatabase != nullptr ? sql_tableserial(g_pDatabase, "options") : 0,
                         bTouch};
    return bTouch;
}

void CMesoth::ShowScreenKeyboard(bool bShow)
{
    if (bShow && SDL_HasScreenKeyboardSupport())
        SDL_StartTextInput();
}

void CMesoth::HideScreenKeyboard()
{
    if (SDL_HasScreenKeyboardSupport())
        SDL_StopTextInput();
}

// ---- Resource factory ----

CRes* CMesoth::AllocResObject(int32_t nType)
{
    CRes* pRes = nullptr;
    switch (nType) {
    case RES_TYPE_WAV:
        pRes = CreateSoundResObject(nType);
        break;
    case RES_TYPE_WFX:
    case RES_TYPE_PLT:
    case RES_TYPE_GLSL:
        pRes = CreateMediaResObject(nType);
        break;
    case RES_TYPE_BMP:
    case RES_TYPE_TIS:
    case RES_TYPE_MOS:
        pRes = CreateImageResObject(nType);
        break;
    case RES_TYPE_BAM:
    case RES_TYPE_FNT:
    case RES_TYPE_PVRZ:
    case RES_TYPE_WBM:
        pRes = CreateVideoResObject(nType);
        break;
    default:
        break;
    }
    return pRes != nullptr ? pRes : new CRes;
}
