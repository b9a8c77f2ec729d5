#include "video/VidMode.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "app/Options.h"
#include "foundation/Folders.h"
#include "video/DrawLayer.h"
#include "video/Particle.h"
#include "video/VidCell.h"
#include "video/Shaders.h"
#include "video/VidDraw.h"
#include "video/VidPalette.h"

CVidMode* g_pVidMode = nullptr;
const uint32_t* g_pnFrameCounter = nullptr;
SVidModeApp g_vidModeApp;
uint8_t g_nFadeLength = 30;
SDL_Cursor* (*g_pfnCreateColorCursor)(SDL_Surface*, int, int) = SDL_CreateColorCursor;

namespace {

SDL_Window* s_pPresentWindow = nullptr; // the window DrawSwapBuffers shows

const char* WindowTitle()
{
    return g_vidModeApp.pszTitle != nullptr ? g_vidModeApp.pszTitle : g_pszProgramTitle;
}

} // namespace

// ---------------------------------------------------------------------------
// Window

CVidMode::CVidMode() : m_nFade(g_nFadeLength), m_nStartTicks(SDL_GetTicks()) {}

CVidMode::~CVidMode()
{
    for (int32_t i = 0; i < m_nTextureSlots && i < DRAW_MAX_SLOTS; ++i)
        DrawDeleteTexture(i);
    if (m_pCursor != nullptr)
        SDL_FreeCursor(m_pCursor);
    if (m_pCursorSurface != nullptr)
        SDL_FreeSurface(m_pCursorSurface);
    if (m_pWindow != nullptr && m_pWindow == s_pPresentWindow) {
        s_pPresentWindow = nullptr;
        g_pfnDrawPresent = nullptr;
    }
    if (m_glContext != nullptr)
        SDL_GL_DeleteContext(m_glContext);
    if (m_pWindow != nullptr)
        SDL_DestroyWindow(m_pWindow);
    if (g_pVidMode == this)
        g_pVidMode = nullptr;
}

void DeleteVidMode(CVidMode** ppVidMode)
{
    delete *ppVidMode;
    *ppVidMode = nullptr;
}

int32_t CVidMode::CreateWindow()
{
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // The fixed pipeline and client arrays need the compatibility profile;
    // any version will do, the start-up picks the path it allows.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);

    const bool bFullScreen = ReadOptionInt("Window", "Full Screen", 1) == 1;
    const bool bMaximized = ReadOptionInt("Window", "Maximized", 0) == 1;
    const int32_t x = ReadOptionInt("Window", "x", int32_t(SDL_WINDOWPOS_CENTERED));
    const int32_t y = ReadOptionInt("Window", "y", int32_t(SDL_WINDOWPOS_CENTERED));
    const int32_t w = ReadOptionInt("Window", "w", 1024);
    const int32_t h = ReadOptionInt("Window", "h", 768);
    uint32_t nFlags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
    if (bMaximized)
        nFlags |= SDL_WINDOW_MAXIMIZED;
    m_pWindow = SDL_CreateWindow(WindowTitle(), x, y, w, h, nFlags);
    if (m_pWindow == nullptr) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "cannot create the window (%d x %d): %s", w, h, SDL_GetError());
        return 0;
    }
    SetWindowIcon();
    if (bFullScreen && g_vidModeApp.pfnToggleFullScreen != nullptr)
        g_vidModeApp.pfnToggleFullScreen();
    int32_t nWidth = w, nHeight = h;
    SDL_GetWindowSize(m_pWindow, &nWidth, &nHeight);
    SetWindowSize(nWidth, nHeight);
    if (!bFullScreen)
        KeepOnDesktop();

    m_glContext = SDL_GL_CreateContext(m_pWindow);
    if (m_glContext == nullptr || SDL_GL_MakeCurrent(m_pWindow, m_glContext) != 0) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "cannot create the GL context: %s", SDL_GetError());
        return 0;
    }
    s_pPresentWindow = m_pWindow;
    g_pfnDrawPresent = [] { SDL_GL_SwapWindow(s_pPresentWindow); };
    DrawStartup(m_pWindow, WindowTitle());
    return 1;
}

void CVidMode::KeepOnDesktop()
{
    SDL_DisplayMode mode;
    int32_t nDisplay = SDL_GetWindowDisplayIndex(m_pWindow);
    if (nDisplay < 0 || SDL_GetDesktopDisplayMode(nDisplay, &mode) != 0)
        return;
    int32_t x = 0, y = 0;
    SDL_GetWindowPosition(m_pWindow, &x, &y);
    // Edges count as inside: a window flush with the desktop's edge stays.
    const CRect rDesktop(0, 0, mode.w, mode.h);
    auto inside = [&](int32_t px, int32_t py) {
        return px >= rDesktop.left && px <= rDesktop.right && py >= rDesktop.top && py <= rDesktop.bottom;
    };
    if (inside(x, y) && inside(x + m_nWindowWidth, y + m_nWindowHeight))
        return;
    SDL_SetWindowPosition(m_pWindow, (mode.w - m_nWindowWidth) / 2, (mode.h - m_nWindowHeight) / 2);
}

void CVidMode::SetWindowIcon()
{
    // The icon is drawn here rather than loaded: a shield of the game's
    // colours, 32 x 32, so that window lists show something of ours.
    SDL_Surface* pIcon = SDL_CreateRGBSurface(0, 32, 32, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000);
    if (pIcon == nullptr)
        return;
    auto* pPixels = static_cast<uint32_t*>(pIcon->pixels);
    const int32_t nPitch = pIcon->pitch / 4;
    for (int32_t y = 0; y < 32; ++y) {
        // The shield narrows from its top edge to a point at the bottom.
        int32_t nHalf = y < 16 ? 13 : 13 - (y - 16) * 13 / 15;
        for (int32_t x = 0; x < 32; ++x) {
            int32_t d = x < 16 ? 15 - x : x - 16;
            uint32_t c = 0;
            if (y >= 2 && d <= nHalf)
                c = d >= nHalf - 1 || y <= 3 ? 0xFF2A8ACCu : 0xFF1C1C8Cu;
            pPixels[y * nPitch + x] = c;
        }
    }
    SDL_SetWindowIcon(m_pWindow, pIcon);
    SDL_FreeSurface(pIcon);
}

void CVidMode::SetWindowSize(int32_t nWidth, int32_t nHeight)
{
    m_nWindowWidth = nWidth;
    m_nWindowHeight = nHeight;
    g_draw.nWindowWidth = nWidth;
    g_draw.nWindowHeight = nHeight;
}

void CVidMode::ResetViewport()
{
    g_draw.nWindowWidth = m_nWindowWidth;
    g_draw.nWindowHeight = m_nWindowHeight;
    DrawViewport(0, 0, m_nWindowWidth, m_nWindowHeight);
    DrawSetOrtho(0, g_draw.nUIWidth, g_draw.nUIHeight, 0, 0);
}

int32_t CVidMode::ChangeVideoMode()
{
    std::fill(std::begin(g_drawPalette), std::end(g_drawPalette), 0xFFFFFFFFu);
    InitPixelFormat();
    g_pVidMode = this;
    if (g_vidModeApp.pfnReloadDefaultFont != nullptr)
        g_vidModeApp.pfnReloadDefaultFont();
    return 1;
}

void CVidMode::InitPixelFormat()
{
    if (g_vidModeApp.pfnSetRedrawFrames != nullptr)
        g_vidModeApp.pfnSetRedrawFrames(2);
    const bool bBGRA = ReadOptionInt("Graphics", "BGRA", 1) != 0;
    m_nRedShift = bBGRA ? 16 : 0;
    m_nGreenShift = 8;
    m_nBlueShift = bBGRA ? 0 : 16;
    m_dwRedMask = 0xFF;
    m_dwGreenMask = 0xFF00;
    m_dwBlueMask = 0xFF0000;
    m_nTextureSlots = 128;
}

void CVidMode::Flip(bool bDrawPointer)
{
    if (m_bScreenShot) {
        SaveScreenShot();
        m_bScreenShot = 0;
    }
    if (bDrawPointer) {
        m_rPointer = CRect(0, 0, 0, 0);
        if (g_vidModeApp.pbPointerDrawRequest != nullptr)
            *g_vidModeApp.pbPointerDrawRequest = 0;
        DrawPointer();
    }
    const bool bMovie = g_vidModeApp.pbMoviePlaying != nullptr && *g_vidModeApp.pbMoviePlaying != 0;
    if (bMovie || (!m_bRedrawEntireScreen && m_bHardwareMouseCursor))
        DrawSwapBuffers();
}

int32_t CVidMode::EraseScreen()
{
    const CRect rUI(0, 0, g_draw.nUIWidth, g_draw.nUIHeight);
    DrawFillRect(rUI, rUI, 0xFF000000u | ApplyColorCorrection(0));
    return 1;
}

// ---------------------------------------------------------------------------
// UI and window spaces

CPoint CVidMode::WindowToUI(int32_t x, int32_t y) const
{
    return CPoint(g_draw.nUIWidth * x / m_nWindowWidth, g_draw.nUIHeight * y / m_nWindowHeight);
}

namespace {

// The video mode the scaling helpers use: the application's, or defaults.
const CVidMode& ScalingMode() { return GetPixelVidMode(); }

} // namespace

CRect CVidMode::ScaleRectToWindow(const CRect& r)
{
    const CVidMode& m = ScalingMode();
    const int32_t nUIW = g_draw.nUIWidth, nUIH = g_draw.nUIHeight;
    return CRect(r.left * m.m_nWindowWidth / nUIW, r.top * m.m_nWindowHeight / nUIH,
                 r.right * m.m_nWindowWidth / nUIW, r.bottom * m.m_nWindowHeight / nUIH);
}

int32_t CVidMode::ScaleXToWindow(int32_t x) { return x * ScalingMode().m_nWindowWidth / g_draw.nUIWidth; }

int32_t CVidMode::ScaleXToUI(int32_t x) { return g_draw.nUIWidth * x / ScalingMode().m_nWindowWidth; }

int32_t CVidMode::ScaleYToUI(int32_t y) { return g_draw.nUIHeight * y / ScalingMode().m_nWindowHeight; }

float CVidMode::GetUIHeightScale() const
{
    return 1.0f - float(g_draw.nUIHeight - m_nWindowHeight) / 768.0f;
}

// ---------------------------------------------------------------------------
// Fade

void CVidMode::SetFade(uint8_t bFadeOut, int32_t nLength)
{
    if (uint8_t(nLength) != 0)
        g_nFadeLength = uint8_t(nLength);
    m_bFadeOut = bFadeOut;
    m_nFade = bFadeOut ? g_nFadeLength : 0;
}

void CVidMode::StepFade()
{
    if (m_bFadeOut) {
        if (m_nFade > 0)
            --m_nFade;
    } else if (m_nFade < g_nFadeLength) {
        ++m_nFade;
    }
}

uint32_t CVidMode::ApplyFade(uint32_t nColour) const
{
    uint32_t nOut = nColour & 0xFF000000;
    for (int nShift = 0; nShift < 24; nShift += 8) {
        uint32_t v = nColour >> nShift & 0xFF;
        if (g_nFadeLength != 0)
            v = v * m_nFade / g_nFadeLength;
        v = std::min<uint32_t>(v * (8u + m_nBrightnessCorrection) / 8u, 255u);
        nOut |= v << nShift;
    }
    return nOut;
}

// ---------------------------------------------------------------------------
// Colours

const CVidMode& GetPixelVidMode()
{
    static const CVidMode defaults;
    return g_pVidMode != nullptr ? *g_pVidMode : defaults;
}

uint32_t CVidMode::ApplyColorCorrection(uint32_t rgbColor) const
{
    uint32_t result = 0;
    for (int32_t nShift = 0; nShift < 24; nShift += 8) {
        uint32_t c = (rgbColor >> nShift) & 0xFF;
        if (m_nGammaCorrection > 0)
            c = 255 - (((255 - c) * (255u - m_nGammaCorrection)) >> 8);
        if (m_nBrightnessCorrection > 0)
            c = std::min<uint32_t>(255, (c * (8u + m_nBrightnessCorrection)) >> 3);
        result |= c << nShift;
    }
    return result;
}

uint32_t CVidMode::ConvertColor(uint32_t rgbColor) const
{
    return PackPixel(rgbColor & 0xFF, (rgbColor >> 8) & 0xFF, (rgbColor >> 16) & 0xFF);
}

int32_t CVidMode::DrawParticle(const CParticle& particle, const CPoint& ptOrigin, int32_t nStyle,
                               int32_t nSize)
{
    particle.Render(ptOrigin, m_rDraw, nStyle, nSize);
    return 1;
}

namespace {

// Outcode of a point: 8 above, else 4 below; 2 right, else 1 left.
int32_t LineOutCode(int32_t x, int32_t y, const CRect& r)
{
    int32_t nCode = y < r.top ? 8 : (y > r.bottom ? 4 : 0);
    if (x > r.right)
        nCode |= 2;
    else if (x < r.left)
        nCode |= 1;
    return nCode;
}

} // namespace

bool CVidMode::ClipLine(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2, const CRect& r)
{
    for (;;) {
        const int32_t c1 = LineOutCode(x1, y1, r);
        const int32_t c2 = LineOutCode(x2, y2, r);
        if ((c1 | c2) == 0)
            return true;
        if (c1 & c2)
            return false;
        // The ends lie on both sides of the chosen edge, so no division is by zero.
        const int32_t nCode = c1 != 0 ? c1 : c2;
        int64_t x, y;
        if (nCode & (8 | 4)) {
            y = (nCode & 8) ? r.top : r.bottom;
            x = x1 + int64_t(x2 - x1) * (y - y1) / (y2 - y1);
        } else {
            x = (nCode & 2) ? r.right : r.left;
            y = y1 + int64_t(y2 - y1) * (x - x1) / (x2 - x1);
        }
        if (nCode == c1) {
            x1 = int32_t(x);
            y1 = int32_t(y);
        } else {
            x2 = int32_t(x);
            y2 = int32_t(y);
        }
    }
}

// ---------------------------------------------------------------------------
// Pointer

namespace {

constexpr int32_t kCursorMinSize = 32;  // smaller frames count as 32 x 32
constexpr int32_t kCursorMaxSide = 55;  // larger cursor images are shrunk to this
constexpr int32_t kDigitMargin = 2;     // digits end this far inside the image

// The digits of the pointer's count: animation "NUMBER", sequence 0, one
// frame per digit value. Made on first use; resource objects live for the
// process, and so does this cell.
CVidCell& DigitCell()
{
    static CVidCell* s_pCell = nullptr;
    if (s_pCell == nullptr) {
        CResRef resRef;
        resRef = "NUMBER";
        s_pCell = new CVidCell(resRef);
    }
    return *s_pCell;
}

// Places the digits of nNumber, least significant first, from the right
// edge of an image of nWidth x nHeight: each digit ends where the one
// before begins, all stand on a line kDigitMargin above the bottom. pfnDraw
// gets the digit cell (its frame set) and the digit's top-left corner.
template <typename F>
void PlaceDigits(int32_t nNumber, int32_t nWidth, int32_t nHeight, F draw)
{
    CVidCell& digits = DigitCell();
    int32_t nRight = nWidth - kDigitMargin;
    for (int32_t n = nNumber; n > 0; n /= 10) {
        CSize size;
        digits.SequenceSet(0);
        digits.FrameSet(uint16_t(n % 10));
        if (!digits.GetCurrentFrameSize(size))
            return;
        const int32_t nLeft = nRight - size.cx;
        const int32_t nTop = nHeight - kDigitMargin - size.cy;
        if (nLeft < 0)
            return;
        if (nLeft > 0 && nTop >= 0)
            draw(digits, nLeft, nTop);
        nRight = nLeft;
    }
}

bool IsPixelBGRA() { return ReadOptionInt("Graphics", "BGRA", 1) != 0; }

SDL_Surface* CreateCursorSurface(int32_t nWidth, int32_t nHeight)
{
    const bool bBGRA = IsPixelBGRA();
    return SDL_CreateRGBSurface(0, nWidth, nHeight, 32, bBGRA ? 0xFF0000 : 0xFF, 0xFF00, bBGRA ? 0xFF : 0xFF0000,
                                0xFF000000);
}

} // namespace

CSize CVidMode::CursorSurfaceSize(const CSize& frame)
{
    return CSize(std::max(frame.cx, kCursorMinSize), std::max(frame.cy, kCursorMinSize));
}

CSize CVidMode::CursorImageSize(const CSize& surface)
{
    if (surface.cx <= kCursorMaxSide && surface.cy <= kCursorMaxSide)
        return surface;
    if (surface.cx >= surface.cy)
        return CSize(kCursorMaxSide, surface.cy * kCursorMaxSide / surface.cx);
    return CSize(surface.cx * kCursorMaxSide / surface.cy, kCursorMaxSide);
}

CPoint CVidMode::CursorHotspot(const CPoint& ptCenter)
{
    return CPoint(std::clamp(ptCenter.x, 0, kCursorMinSize), std::clamp(ptCenter.y, 0, kCursorMinSize));
}

void CVidMode::SetPointer(CVidCell* pCell, int32_t nNumber)
{
    m_pPointerCell = pCell;
    m_nPointerNumber = nNumber;
}

int32_t CVidMode::SetPointerResRef(CVidCell* pCell, const char* pszResRef, int32_t nNumber)
{
    CResRef resRef;
    resRef = pszResRef;
    if (pCell == nullptr || !ResourceExists(resRef, RES_TYPE_BAM))
        return 0;
    pCell->m_cResCell.SetResRef(resRef);
    SetPointer(pCell, nNumber);
    return 1;
}

bool CVidMode::DrawPointer()
{
    int32_t* pbRequest = g_vidModeApp.pbPointerDrawRequest;
    if (pbRequest != nullptr && *pbRequest != 0)
        return false;
    CVidCell* pCell = m_pPointerCell;
    if (pCell == nullptr || !m_bPointerShown) {
        if (g_vidModeApp.pbHideSystemCursor != nullptr && *g_vidModeApp.pbHideSystemCursor != 0)
            SDL_ShowCursor(0);
        return false;
    }
    if (pbRequest != nullptr)
        *pbRequest = 1;
    const CPoint pt = g_vidModeApp.pptMouse != nullptr ? *g_vidModeApp.pptMouse : CPoint(0, 0);
    const CRect rClip(0, 0, g_draw.nUIWidth, g_draw.nUIHeight);
    const bool bFakeTouch = ReadOptionInt("Program Options", "Fake Touch UI", 0) != 0;
    if (!bFakeTouch && SetHardwareCursor(pCell, m_nPointerNumber))
        return true;
    if (bFakeTouch && pCell->m_cResCell.m_resRef == "CURSORS")
        return true;
    pCell->GetFrameRect(pt.x, pt.y, rClip, m_rPointer, m_nPointerNumber > 0);
    DrawPointerCell(pCell, m_nPointerNumber, pt.x, pt.y, m_rPointer);
    if (g_vidModeApp.pfnPointerDrawn != nullptr)
        g_vidModeApp.pfnPointerDrawn(m_rPointer);
    return true;
}

bool CVidMode::SetHardwareCursor(CVidCell* pCell, int32_t nNumber)
{
    if (pCell == nullptr) {
        SDL_ShowCursor(0);
        return true;
    }
    if (pCell->m_bSoftwarePointer || !m_bHardwareMouseCursor || m_bColourCursorRefused) {
        SDL_ShowCursor(0);
        return false;
    }
    const CCellData* pData = pCell->GetCellData();
    if (pData == nullptr || !pCell->GetFrame())
        return false;
    const int64_t nLocator = pCell->m_cResCell.m_pRes != nullptr ? pCell->m_cResCell.m_pRes->GetLocator() : -1;
    if (pCell == m_pCursorCell && nNumber == m_nCursorNumber && pCell->m_nCurrentSequence == m_nCursorSequence &&
        pCell->m_nCurrentFrame == m_nCursorFrame && nLocator == m_nCursorLocator &&
        m_dwPointerFlags == m_dwCursorFlags) {
        // A cursor the platform refused stays refused for this image: it is
        // drawn in software without asking again.
        if (m_pCursor == nullptr)
            return false;
        SDL_ShowCursor(1);
        return true;
    }
    // Frames from texture pages are drawn in software.
    if (pData->GetHeaderV2() != nullptr)
        return false;
    m_pCursorCell = pCell;
    m_nCursorNumber = nNumber;
    m_nCursorSequence = pCell->m_nCurrentSequence;
    m_nCursorFrame = pCell->m_nCurrentFrame;
    m_nCursorLocator = nLocator;
    m_dwCursorFlags = m_dwPointerFlags;

    CSize frame;
    CPoint ptCenter;
    pCell->GetCurrentFrameSize(frame);
    pCell->GetCurrentCenterPoint(ptCenter);
    CSize size = CursorSurfaceSize(frame);
    if (m_pCursorSurface != nullptr && (m_pCursorSurface->w < size.cx || m_pCursorSurface->h < size.cy)) {
        size = CSize(std::max(size.cx, m_pCursorSurface->w), std::max(size.cy, m_pCursorSurface->h));
        SDL_FreeSurface(m_pCursorSurface);
        m_pCursorSurface = nullptr;
    }
    if (m_pCursorSurface == nullptr)
        m_pCursorSurface = CreateCursorSurface(size.cx, size.cy);
    if (m_pCursorSurface == nullptr) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "cannot make the cursor image: %s", SDL_GetError());
        return false;
    }
    const CPoint ptHot = CursorHotspot(ptCenter);
    SDL_Surface* pImage = m_pCursorSurface;
    SDL_LockSurface(pImage);
    for (int32_t y = 0; y < pImage->h; ++y)
        std::memset(static_cast<uint8_t*>(pImage->pixels) + y * pImage->pitch, 0, size_t(pImage->w) * 4);
    pCell->RealizePalette(m_dwPointerFlags);
    pCell->RenderToPixels(static_cast<uint32_t*>(pImage->pixels), pImage->pitch, ptHot.x, ptHot.y,
                          CRect(0, 0, pImage->w, pImage->h), m_dwPointerFlags, CPoint(0, 0));
    SDL_UnlockSurface(pImage);

    // The image counts as the frame's size, at least 32 x 32; a larger one
    // is shrunk into a copy of its own.
    const CSize counted = CursorSurfaceSize(frame);
    const CSize image = CursorImageSize(counted);
    SDL_Surface* pShrunk = nullptr;
    if (image.cx != counted.cx || image.cy != counted.cy) {
        pShrunk = CreateCursorSurface(image.cx, image.cy);
        SDL_Rect source = {0, 0, counted.cx, counted.cy};
        if (pShrunk != nullptr && SDL_SoftStretch(pImage, &source, pShrunk, nullptr) == 0)
            pImage = pShrunk;
    }
    if (nNumber > 0) {
        SDL_LockSurface(pImage);
        auto* pPixels = static_cast<uint32_t*>(pImage->pixels);
        const CRect rImage(0, 0, image.cx, image.cy);
        PlaceDigits(nNumber, image.cx, image.cy, [&](CVidCell& digit, int32_t nLeft, int32_t nTop) {
            CPoint ptDigit;
            digit.GetCurrentCenterPoint(ptDigit);
            digit.RealizePalette(m_dwPointerFlags);
            digit.RenderToPixels(pPixels, pImage->pitch, nLeft + ptDigit.x, nTop + ptDigit.y, rImage,
                                 m_dwPointerFlags, CPoint(0, 0));
        });
        SDL_UnlockSurface(pImage);
    }
    SDL_Cursor* pCursor = g_pfnCreateColorCursor(pImage, ptHot.x, ptHot.y);
    if (pShrunk != nullptr)
        SDL_FreeSurface(pShrunk);
    if (pCursor == nullptr) {
        // A platform without colour cursors (the headless drivers) refuses
        // every image: the pointer is drawn in software from now on.
        SDL_Log("Video: no colour cursor (%s): the pointer is drawn in software", SDL_GetError());
        m_bColourCursorRefused = 1;
        SDL_ShowCursor(0);
        if (m_pCursor != nullptr)
            SDL_FreeCursor(m_pCursor);
        m_pCursor = nullptr;
        return false;
    }
    SDL_ShowCursor(1);
    SDL_SetCursor(pCursor);
    if (m_pCursor != nullptr)
        SDL_FreeCursor(m_pCursor);
    m_pCursor = pCursor;
    return true;
}

void CVidMode::DrawPointerCell(CVidCell* pCell, int32_t nNumber, int32_t x, int32_t y, CRect rPointer)
{
    pCell->Render(x, y, rPointer, nullptr, 0, m_dwPointerFlags, 255);
    CSize frame;
    CPoint ptCenter;
    if (nNumber <= 0 || !pCell->GetCurrentFrameSize(frame) || !pCell->GetCurrentCenterPoint(ptCenter))
        return;
    CSize size = frame;
    if (frame.cx < kCursorMinSize || frame.cy < kCursorMinSize) {
        size = CSize(kCursorMinSize, kCursorMinSize);
        rPointer = CRect(rPointer.left, rPointer.top, rPointer.left + kCursorMinSize, rPointer.top + kCursorMinSize);
    }
    const int32_t nLeft = x - ptCenter.x, nTop = y - ptCenter.y;
    PlaceDigits(nNumber, size.cx, size.cy, [&](CVidCell& digit, int32_t nDigitLeft, int32_t nDigitTop) {
        CPoint ptDigit;
        digit.GetCurrentCenterPoint(ptDigit);
        digit.Render(nLeft + nDigitLeft + ptDigit.x, nTop + nDigitTop + ptDigit.y, rPointer, nullptr, 0,
                     m_dwPointerFlags, 255);
    });
}
