#include "app/Mesoth.h"

#include <cstdlib>
#include <ctime>

#include "app/OptionTable.h"
#include "sound/SoundMixer.h"

CMesoth* g_pMesoth = nullptr;
uint32_t g_nFrameRateCap = 30;

namespace {

// The frame rate that every frame count of the constructor assumes: the
// "Maximum Frame Rate" option is read only by the late init.
constexpr uint32_t kBuiltInFrameRate = 30;

} // namespace

CMesoth::CMesoth(int nArgs, char** ppArgs)
{
    g_pMesoth = this;
    m_bExitOnError = 0;
    ReadArguments(nArgs, ppArgs);
    InitInputState();
    m_pSoundMixer = new CSoundMixer;
    g_pSoundMixer = m_pSoundMixer;
    m_nScreenWords[0] = m_nScreenWords[1] = 0;
    m_bMouseInWindow = 1;
}

CMesoth::~CMesoth()
{
    // The program never destroys its application; tests and tools do.
    if (g_pSoundMixer == m_pSoundMixer)
        g_pSoundMixer = nullptr;
    delete m_pSoundMixer;
    ReleaseVideo();
    if (g_pMesoth == this)
        g_pMesoth = nullptr;
}

void CMesoth::InitInputState()
{
    m_pActiveEngine = nullptr;
    m_pStartEngine = nullptr;
    m_nTimer = 0;
    m_bDevicesOpen = 0;
    m_bEngineReady = 0;
    m_bMoviePlaying = 0;
    m_ptLastMouse = CPoint(0, 0);
    m_nFrameCounter = 0;
    m_nRememberedSong = -1;
    for (float& f : m_fListener)
        f = 0.0f;
    // 500 ms in frames at the built-in rate (16): a later "Maximum Frame
    // Rate" does not change it.
    m_nDoubleClickWindow = 500 * 10 / (10000 / kBuiltInFrameRate) + 1;
    for (CMouseButtonState& button : m_mouseButtons)
        button.m_nDoubleClickCount = m_nDoubleClickWindow;
    m_nDoubleClickWidth = ReadOption(OPTION_DOUBLE_CLICK_WIDTH);
    m_nDoubleClickHeight = ReadOption(OPTION_DOUBLE_CLICK_HEIGHT);
    m_nKeyRepeatDelay = uint32_t(ReadOption(OPTION_REPEAT_DELAY_FRAMES));
    // Counted as unsigned, every negative rate would give 1 frame (and -1 a
    // division by zero): a rate below 1 is 1.
    int32_t nRate = ReadOption(OPTION_REPEAT_RATE_FRAMES);
    m_nKeyRepeatRate = nRate < 1 ? 1u : uint32_t(nRate);
    m_nMouseWheelAmount = 3;
    srand(unsigned(time(nullptr)));
    rand();
}
