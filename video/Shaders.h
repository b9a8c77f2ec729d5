#pragma once

// The GL start-up and the GLSL path of the draw layer: the entry points, the
// choice between shaders and the fixed pipeline, the four programs built
// from 'glsl' resources, and the render target through which a zoomed view
// is drawn and then scaled to the screen by the post-processing program.
//
// Programs, by the program field of the render-state word:
//   index  vertex    fragment   role
//   0      vpDraw    fpDraw     ordinary drawing
//   1      vpDraw    fpTone     drawing with a colour tone (grey, sepia)
//   2      vpBlit    fpCatRom   the render target scaled to the screen
//   3      vpDraw    fpYUV      movie frames as Y, U, V planes in one channel
// Attributes are bound before linking: aPos 0, aTc 1 (texels), aColor 2.
// Uniforms: uST (projection), uTcScale (1 / texture size), uTex (unit 0),
// uColorTone, uZoomStrength and uTcClamp (post-processing only).

#include <GL/gl.h>

#include <cstdint>

struct SDL_Window;

// Looks an entry point up by name, then by the fallback name (may be null).
void* GetGLProcAddress(const char* pszName, const char* pszFallback);
// Fills the dispatch table from the current context; the number missing.
int32_t LoadGLExtensions();
// True when pszName occurs in the extension string kept at start-up.
bool HasGLExtension(const char* pszName);
// Keeps the extension string (start-up; tests set their own).
void SetGLExtensions(const char* pszExtensions);

// The whole GL start-up once the context is current: versions and driver
// texts (written as options), entry points, paths, the draw layer, the
// programs and the render target, and the fixed GL state. A program that
// cannot be built ends the process through the message-box hook, code 1.
void DrawStartup(SDL_Window* pWindow, const char* pszTitle);

// The shader and post-processing flags from the options and what the driver
// offers (uses g_gl and the extension string).
bool DrawChooseShaders(int32_t nGLMajor);
bool DrawChoosePostProcessing(bool bShaders);
// True when compressed pages must be decoded here.
bool DrawChooseSoftwareDecode();

// Builds program nIndex; false when a resource is missing or GL refuses an
// object (the record keeps 0).
bool DrawCompileProgram(int32_t nIndex, const char* pszVertex, const char* pszFragment);
// Links the two 'glsl' resources; 0 when either is missing or GL refuses.
GLuint DrawLinkProgram(const char* pszVertex, const char* pszFragment);
// Compiles one source after the preamble and a line naming the resource.
// Compile errors are logged, the shader is still returned.
GLuint DrawCompileShader(const char* pszName, GLenum nType, const char* pszText, int32_t nLength);
// Builds programs 0, 1 and 3; on failure shows "Could not compile OpenGL
// shaders." and exits with code 1.
void DrawBuildPrograms(SDL_Window* pParent, const char* pszTitle);
// Builds program nIndex when it still waits for its first use (the start-up
// defers every program to the flush that first draws with it); a failure of
// 0, 1 or 3 ends the program as DrawBuildPrograms does.
void DrawEnsureProgram(int32_t nIndex);
// The render target's program, texture and framebuffer (post-processing).
void DrawCreateRenderTarget();

// Brackets the drawing of one zoomed view: the region (x, y, w, h) in UI
// units is drawn into the render target, then scaled to (dx, dy, dw, dh).
// Without post-processing the projection is scaled instead.
void DrawBeginRenderTarget(int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx, int32_t dy, int32_t dw,
                           int32_t dh);
void DrawEndRenderTarget();
// A textured rectangle as two triangles with the program and slot, the
// texture's v axis reversed; the program field is restored afterwards.
void DrawTexturedQuad(int32_t nProgram, int32_t nSlot, int32_t u, int32_t v, int32_t nTexWidth,
                      int32_t nTexHeight, int32_t x, int32_t y, int32_t w, int32_t h);
// Post-processing strength for a magnification of nDest / nRegion: 0 at 1,
// 1 from 1.8 on, a smooth step between.
float DrawZoomStrength(int32_t nDest, int32_t nRegion);

// The render target (valid with post-processing).
struct DrawRenderTarget {
    int32_t nSlot = 0;          // texture slot, GL_LINEAR; grows, never shrinks
    GLuint nFramebuffer = 0;    // framebuffer with the slot as colour attachment 0
    GLint nScreenFramebuffer = 0; // the screen's framebuffer binding found at start-up
    int32_t region[4] = {};     // x, y, w, h of the pass, UI units
    int32_t dest[4] = {};       // x, y, w, h on the screen
};
extern DrawRenderTarget g_renderTarget;
