#include "video/Shaders.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/MessageBox.h"
#include "app/Options.h"
#include "resource/ResMedia.h"
#include "video/DrawLayer.h"
#include "video/GLDispatch.h"

DrawRenderTarget g_renderTarget;

namespace {

std::string s_strExtensions; // GL_EXTENSIONS as found at start-up

// Desktop GL has no precision qualifiers; the sources may use them.
const char s_szPreamble[] = "#if !defined(GL_ES)\n#define highp\n#define mediump\n#define lowp\n#endif\n\n";

const char s_szShaderFailure[] = "Could not compile OpenGL shaders.\n";

// The GL string, or "" when the driver gives none.
const char* GLText(GLenum nName)
{
    const GLubyte* p = g_gl.GetString != nullptr ? g_gl.GetString(nName) : nullptr;
    return p != nullptr ? reinterpret_cast<const char*>(p) : "";
}

int32_t Digit(char c) { return c >= '0' && c <= '9' ? c - '0' : 0; }

// Logs a failed compile or link with GL's own log.
void LogBuildStatus(GLuint nObject, bool bProgram, const char* pszName)
{
    auto pfnGet = bProgram ? g_gl.GetProgramiv : g_gl.GetShaderiv;
    auto pfnLog = bProgram ? g_gl.GetProgramInfoLog : g_gl.GetShaderInfoLog;
    if (pfnGet == nullptr)
        return;
    GLint nOk = GL_FALSE;
    pfnGet(nObject, bProgram ? GL_LINK_STATUS : GL_COMPILE_STATUS, &nOk);
    if (nOk == GL_TRUE)
        return;
    char szLog[1024] = "";
    if (pfnLog != nullptr)
        pfnLog(nObject, sizeof szLog, nullptr, szLog);
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s of %s failed: %s", bProgram ? "linking" : "compiling", pszName,
                 szLog);
}

// Gives the render target an image of nWidth x nHeight without contents,
// leaving the current word as it was.
void AllocateTarget(int32_t nWidth, int32_t nHeight)
{
    const uint32_t nState = g_draw.nState;
    DrawBindTexture(g_renderTarget.nSlot);
    DrawTextureImage(nWidth, nHeight, nullptr);
    g_draw.nState = nState;
}

// The sources of each record of the program table, and whether the record
// still waits to be built at its first use.
struct SProgramSource {
    const char* pszVertex;   // 'glsl' resource names
    const char* pszFragment; //
    bool bRequired;          // without it nothing can be drawn: its failure ends the program
    bool bPending;           // built at the first flush that uses it
};
SProgramSource s_programs[4] = {
    {"vpDraw", "fpDraw", true, false},
    {"vpDraw", "fpTone", true, false},
    {"vpBlit", "fpCatRom", false, false}, // the render target's; a missing one leaves record 2 at 0
    {"vpDraw", "fpYUV", true, false},
};
SDL_Window* s_pFailureParent = nullptr; // where a failure's box goes
std::string s_strFailureTitle;          //

void DeferPrograms(SDL_Window* pParent, const char* pszTitle)
{
    s_pFailureParent = pParent;
    s_strFailureTitle = pszTitle != nullptr ? pszTitle : "";
    for (int32_t i : {0, 1, 3}) {
        g_draw.programs[i] = DrawProgram{};
        s_programs[i].bPending = true;
    }
}

// The render target's texture and framebuffer.
void CreateTargetSurface()
{
    g_gl.GetIntegerv(GL_FRAMEBUFFER_BINDING, &g_renderTarget.nScreenFramebuffer);
    g_renderTarget.nSlot = DrawCreateTexture(GL_LINEAR, false);
    AllocateTarget(4, 4);
    g_gl.GenFramebuffers(1, &g_renderTarget.nFramebuffer);
    g_gl.BindFramebuffer(GL_FRAMEBUFFER, g_renderTarget.nFramebuffer);
    g_gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                              g_draw.slots[g_renderTarget.nSlot].nName, 0);
    g_gl.BindFramebuffer(GL_FRAMEBUFFER, GLuint(g_renderTarget.nScreenFramebuffer));
}

void SetGLState()
{
    g_gl.Enable(GL_TEXTURE_2D);
    g_gl.CullFace(GL_BACK);
    g_gl.Disable(GL_DEPTH_TEST);
    g_gl.ColorMask(1, 1, 1, 1);
    g_gl.DepthMask(1);
    g_gl.StencilMask(0xFFFFFFFF);
    // Rows of one-channel images are packed tightly: an alignment of 4 would
    // make GL read past the end of narrow luminance images.
    g_gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
}

} // namespace

void* GetGLProcAddress(const char* pszName, const char* pszFallback)
{
    void* p = SDL_GL_GetProcAddress(pszName);
    if (p == nullptr && pszFallback != nullptr)
        p = SDL_GL_GetProcAddress(pszFallback);
    return p;
}

int32_t LoadGLExtensions()
{
    return LoadGLDispatch([](const char* pszName) { return GetGLProcAddress(pszName, nullptr); });
}

bool HasGLExtension(const char* pszName) { return s_strExtensions.find(pszName) != std::string::npos; }

void SetGLExtensions(const char* pszExtensions) { s_strExtensions = pszExtensions != nullptr ? pszExtensions : ""; }

bool DrawChooseShaders(int32_t nGLMajor)
{
    bool bShaders = ReadOptionInt("Graphics", "Shaders", 1) != 0 && g_gl.CreateProgram != nullptr;
    if (nGLMajor < 2 && !HasGLExtension("GL_ARB_shader_objects"))
        bShaders = false;
    return bShaders;
}

bool DrawChoosePostProcessing(bool bShaders)
{
    return ReadOptionInt("Graphics", "Postprocessing", 1) != 0 && bShaders && g_gl.BindFramebuffer != nullptr;
}

bool DrawChooseSoftwareDecode()
{
    // Some drivers answer for every name, so the extension decides too: the
    // S3TC formats are unknown to a driver that does not list them.
    return g_gl.CompressedTexImage2D == nullptr || !HasGLExtension("GL_EXT_texture_compression_s3tc");
}

void DrawStartup(SDL_Window* pWindow, const char* pszTitle)
{
    LoadGLExtensions();
    // Errors the making of the context left (queries of an older GL) are not ours.
    for (int i = 0; i < 16 && g_gl.GetError != nullptr && g_gl.GetError() != GL_NO_ERROR; ++i) {
    }
    SetGLExtensions(GLText(GL_EXTENSIONS));
    const char* pszVersion = GLText(GL_VERSION);
    int32_t nMajor = Digit(pszVersion[0]);
    int32_t nMinor = pszVersion[0] != '\0' && pszVersion[1] != '\0' ? Digit(pszVersion[2]) : 0;
    WriteOption("Graphics", "version", pszVersion, false);
    WriteOption("Graphics", "renderer", GLText(GL_RENDERER), false);
    WriteOption("Graphics", "vendor", GLText(GL_VENDOR), false);

    DrawCaps caps;
    caps.nGLVersion = nMajor * 10 + nMinor;
    caps.bShaders = DrawChooseShaders(nMajor);
    caps.bSoftwareDecode = DrawChooseSoftwareDecode();
    caps.bBGRA = ReadOptionInt("Graphics", "BGRA", 1) != 0;
    caps.bPostProcessing = DrawChoosePostProcessing(caps.bShaders);
    DrawInit(caps);
    // Programs are compiled and linked when a flush first draws with them.
    if (caps.bShaders)
        DeferPrograms(pWindow, pszTitle);
    if (caps.bPostProcessing) {
        s_programs[2].bPending = true;
        CreateTargetSurface();
    }
    SetGLState();
    CHECK_GL_ERROR("GL start-up");
    SDL_Log("GL %s (%s); shaders %d, post-processing %d, software decode %d", pszVersion, GLText(GL_RENDERER),
            caps.bShaders, caps.bPostProcessing, caps.bSoftwareDecode);
}

// ---------------------------------------------------------------------------
// Programs

GLuint DrawCompileShader(const char* pszName, GLenum nType, const char* pszText, int32_t nLength)
{
    GLuint nShader = g_gl.CreateShader(nType);
    if (nShader == 0)
        return 0;
    char szLine[64];
    std::snprintf(szLine, sizeof szLine, "// %s.glsl\n", pszName);
    const GLchar* strings[3] = {s_szPreamble, szLine, pszText};
    const GLint lengths[3] = {-1, -1, nLength};
    g_gl.ShaderSource(nShader, 3, strings, lengths);
    g_gl.CompileShader(nShader);
    LogBuildStatus(nShader, false, pszName);
    return nShader;
}

GLuint DrawLinkProgram(const char* pszVertex, const char* pszFragment)
{
    CString strVertex, strFragment;
    if (!DemandResourceText(pszVertex, RES_TYPE_GLSL, strVertex) ||
        !DemandResourceText(pszFragment, RES_TYPE_GLSL, strFragment)) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "missing shader resource %s.glsl or %s.glsl", pszVertex,
                     pszFragment);
        return 0;
    }
    GLuint nVertex = DrawCompileShader(pszVertex, GL_VERTEX_SHADER, strVertex, strVertex.GetLength());
    GLuint nFragment = 0;
    if (nVertex != 0)
        nFragment = DrawCompileShader(pszFragment, GL_FRAGMENT_SHADER, strFragment, strFragment.GetLength());
    GLuint nProgram = 0;
    if (nVertex != 0 && nFragment != 0) {
        nProgram = g_gl.CreateProgram();
        if (nProgram != 0) {
            g_gl.AttachShader(nProgram, nVertex);
            g_gl.AttachShader(nProgram, nFragment);
            g_gl.BindAttribLocation(nProgram, 1, "aTc");
            g_gl.BindAttribLocation(nProgram, 2, "aColor");
            g_gl.BindAttribLocation(nProgram, 0, "aPos");
            g_gl.LinkProgram(nProgram);
            LogBuildStatus(nProgram, true, pszFragment);
        }
    }
    if (nFragment != 0)
        g_gl.DeleteShader(nFragment);
    if (nVertex != 0)
        g_gl.DeleteShader(nVertex);
    return nProgram;
}

bool DrawCompileProgram(int32_t nIndex, const char* pszVertex, const char* pszFragment)
{
    DrawProgram& program = g_draw.programs[nIndex & 3];
    program.nName = DrawLinkProgram(pszVertex, pszFragment);
    if (program.nName == 0)
        return false;
    program.nST = g_gl.GetUniformLocation(program.nName, "uST");
    program.nTcScale = g_gl.GetUniformLocation(program.nName, "uTcScale");
    GLint nTex = g_gl.GetUniformLocation(program.nName, "uTex");
    program.nColorTone = g_gl.GetUniformLocation(program.nName, "uColorTone");
    program.nZoomStrength = g_gl.GetUniformLocation(program.nName, "uZoomStrength");
    program.nTcClamp = g_gl.GetUniformLocation(program.nName, "uTcClamp");
    g_gl.UseProgram(program.nName);
    if (nTex >= 0)
        g_gl.Uniform1i(nTex, 0);
    // The flush assumes the program of its last applied word is in use.
    g_draw.nForced |= DRAW_PROGRAM_MASK;
    return true;
}

void DrawBuildPrograms(SDL_Window* pParent, const char* pszTitle)
{
    DeferPrograms(pParent, pszTitle);
    for (int32_t i : {0, 1, 3})
        DrawEnsureProgram(i);
}

void DrawEnsureProgram(int32_t nIndex)
{
    SProgramSource& p = s_programs[nIndex & 3];
    if (!p.bPending)
        return;
    p.bPending = false;
    if (DrawCompileProgram(nIndex & 3, p.pszVertex, p.pszFragment) || !p.bRequired)
        return;
    ShowMessageBox(MESSAGEBOX_ERROR, s_strFailureTitle.c_str(), s_szShaderFailure, s_pFailureParent);
    std::exit(1);
}

// ---------------------------------------------------------------------------
// Render target

void DrawCreateRenderTarget()
{
    // A missing blit program leaves record 2 at 0; the target still works.
    s_programs[2].bPending = true;
    DrawEnsureProgram(2);
    CreateTargetSurface();
}

float DrawZoomStrength(int32_t nDest, int32_t nRegion)
{
    if (nRegion <= 0)
        return 0.0f;
    float t = (float(nDest) / float(nRegion) - 1.0f) * 1.25f;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return t * t * (3.0f - 2.0f * t);
}

void DrawBeginRenderTarget(int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx, int32_t dy, int32_t dw,
                           int32_t dh)
{
    DrawRenderTarget& rt = g_renderTarget;
    const int32_t region[4] = {x, y, w, h};
    const int32_t dest[4] = {dx, dy, dw, dh};
    std::memcpy(rt.region, region, sizeof region);
    std::memcpy(rt.dest, dest, sizeof dest);
    if (!g_draw.caps.bPostProcessing) {
        // The view is drawn straight to the screen at the scaled size.
        DrawEnable(GL_SCISSOR_TEST);
        float* p1 = g_draw.projection[1];
        const float* p0 = g_draw.projection[0];
        p1[0] = w != 0 ? p0[0] * float(dw) / float(w) : p0[0];
        p1[1] = h != 0 ? p0[1] * float(dh) / float(h) : p0[1];
        p1[2] = p0[2];
        p1[3] = p0[3];
        g_draw.nState = (g_draw.nState & ~DRAW_PROJECTION_MASK) | 1u << DRAW_PROJECTION_SHIFT;
        g_draw.nForced |= 1u << DRAW_PROJECTION_SHIFT;
        return;
    }
    DrawDisable(GL_SCISSOR_TEST);
    DrawFlush();
    g_draw.zoomStrength[0] = DrawZoomStrength(dw, w);
    g_draw.zoomStrength[1] = DrawZoomStrength(dh, h);
    g_draw.tcClamp[0] = float(w - 1);
    g_draw.tcClamp[1] = float(h - 1);
    const DrawTextureSlot& slot = g_draw.slots[rt.nSlot];
    if (w > slot.nWidth || h > slot.nHeight)
        AllocateTarget(std::max(w, slot.nWidth), std::max(h, slot.nHeight));
    g_gl.BindFramebuffer(GL_FRAMEBUFFER, rt.nFramebuffer);
    DrawSetOrtho(x, x + w, y + h, y, 1);
    g_gl.Viewport(0, 0, w, h);
}

void DrawEndRenderTarget()
{
    const DrawRenderTarget& rt = g_renderTarget;
    if (!g_draw.caps.bPostProcessing) {
        DrawSetUIProjection();
        DrawDisable(GL_SCISSOR_TEST);
        return;
    }
    DrawFlush();
    DrawSetUIProjection();
    g_gl.BindFramebuffer(GL_FRAMEBUFFER, GLuint(rt.nScreenFramebuffer));
    const GLint* v = g_draw.viewport;
    g_gl.Viewport(v[0], v[1], v[2], v[3]);
    DrawEnable(GL_SCISSOR_TEST);
    DrawTexturedQuad(2, rt.nSlot, 0, 0, rt.region[2], rt.region[3], rt.dest[0], rt.dest[1], rt.dest[2],
                     rt.dest[3]);
    DrawDisable(GL_SCISSOR_TEST);
    DrawFlush();
}

void DrawTexturedQuad(int32_t nProgram, int32_t nSlot, int32_t u, int32_t v, int32_t nTexWidth,
                      int32_t nTexHeight, int32_t x, int32_t y, int32_t w, int32_t h)
{
    uint32_t nOldProgram = g_draw.nState & DRAW_PROGRAM_MASK;
    g_draw.nState = (g_draw.nState & ~DRAW_PROGRAM_MASK) | (uint32_t(nProgram) & DRAW_PROGRAM_MASK);
    DrawBindTexture(nSlot);
    DrawMode(DRAW_TRIANGLES);
    // A framebuffer texture has its first row at the bottom.
    const int16_t u0 = int16_t(u), u1 = int16_t(u + nTexWidth);
    const int16_t vTop = int16_t(v + nTexHeight), vBottom = int16_t(v);
    const int16_t x0 = int16_t(x), x1 = int16_t(x + w), y0 = int16_t(y), y1 = int16_t(y + h);
    const int16_t corners[6][4] = {
        {x0, y0, u0, vTop}, {x1, y0, u1, vTop}, {x1, y1, u1, vBottom},
        {x0, y0, u0, vTop}, {x1, y1, u1, vBottom}, {x0, y1, u0, vBottom},
    };
    for (const auto& c : corners) {
        DrawTexCoord(c[2], c[3]);
        DrawVertex(c[0], c[1]);
    }
    DrawEnd();
    g_draw.nState = (g_draw.nState & ~DRAW_PROGRAM_MASK) | nOldProgram;
}
