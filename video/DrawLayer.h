#pragma once

// The GL draw layer: one module-wide state through which every drawing
// passes. Callers set the render-state word, the current texture coordinate
// and colour, emit vertices and close each run into a command; runs with an
// equal word merge into one command. GL sees nothing until a flush, which
// applies only the state that differs between neighbouring commands.
//
// Render-state word:
//   bits   field
//   0-1    program: 0 draw, 1 tone, 2 post-processing blit, 3 YUV
//   2-3    primitive: 0 points, 1 lines, 2 triangles
//   4-12   texture slot 0..511
//   13-14  projection 0..3
//   15     blending on
//   16-19  source blend factor (index into the blend-factor table)
//   20-23  destination blend factor
//   24-25  colour tone: 0 none, 1 grey, 2 sepia, 3 with the YUV program
//   26     scissor test on
//   27-31  always 0
//
// Vertex entry handed to GL (stride 12):
//   offset  size  field
//   0       2     x, s16, in units of the command's projection
//   2       2     y, s16
//   4       2     u, s16, texels of the command's texture slot
//   6       2     v, s16
//   8       4     colour, bytes red, green, blue, alpha

#include <GL/gl.h>

#include <cstdint>

struct CRect;

enum : uint32_t {
    DRAW_PROGRAM_SHIFT = 0,
    DRAW_PROGRAM_MASK = 0x3u,
    DRAW_PRIMITIVE_SHIFT = 2,
    DRAW_PRIMITIVE_MASK = 0x3u << 2,
    DRAW_TEXTURE_SHIFT = 4,
    DRAW_TEXTURE_MASK = 0x1FFu << 4,
    DRAW_PROJECTION_SHIFT = 13,
    DRAW_PROJECTION_MASK = 0x3u << 13,
    DRAW_BLEND_BIT = 1u << 15,
    DRAW_BLEND_SRC_SHIFT = 16,
    DRAW_BLEND_SRC_MASK = 0xFu << 16,
    DRAW_BLEND_DST_SHIFT = 20,
    DRAW_BLEND_DST_MASK = 0xFu << 20,
    DRAW_TONE_SHIFT = 24,
    DRAW_TONE_MASK = 0x3u << 24,
    DRAW_SCISSOR_BIT = 1u << 26,
};

enum : int32_t {
    DRAW_POINTS = 0,
    DRAW_LINES = 1,
    DRAW_TRIANGLES = 2,
};

// Blend-factor indexes of DrawBlendFunc.
enum : int32_t {
    DRAW_BF_ZERO,
    DRAW_BF_ONE,
    DRAW_BF_DST_COLOR,
    DRAW_BF_SRC_COLOR,
    DRAW_BF_ONE_MINUS_DST_COLOR,
    DRAW_BF_ONE_MINUS_SRC_COLOR,
    DRAW_BF_SRC_ALPHA,
    DRAW_BF_ONE_MINUS_SRC_ALPHA,
    DRAW_BF_DST_ALPHA,
    DRAW_BF_ONE_MINUS_DST_ALPHA,
};

constexpr int32_t DRAW_MAX_VERTICES = 131070;
constexpr int32_t DRAW_MAX_COMMANDS = 8192;
constexpr int32_t DRAW_MAX_SLOTS = 512;
constexpr int32_t DRAW_STACK_DEPTH = 4;
constexpr int32_t DRAW_SCRATCH_SIZE = 1024;

struct DrawVertexEntry {
    int16_t x;       // in units of the projection
    int16_t y;       //
    int16_t u;       // texels
    int16_t v;       //
    uint32_t colour; // red in bits 0-7, alpha in bits 24-31
};
static_assert(sizeof(DrawVertexEntry) == 12, "GL reads the vertex store with stride 12");

struct DrawCommand {
    uint32_t nState; // render-state word
    int32_t nFirst;  // first vertex
    int32_t nCount;  // vertex count; -1 for a clear
};

struct DrawTextureSlot {
    GLuint nName;         // GL texture name; 0 = slot free
    int32_t nWidth;       // texels as created, after any power-of-two rounding
    int32_t nHeight;      //
    uint8_t bParams;      // filter and wrap have been given to GL
    uint8_t bDelete;      // release the GL texture after the next swap
    GLint nMinFilter;     // GL_NEAREST or GL_LINEAR
    GLint nMagFilter;     //
    GLint nWrapS;         // GL_CLAMP_TO_EDGE, or GL_CLAMP before GL 1.2
    GLint nWrapT;         //
    GLint nInternal;      // GL_RGBA, or GL_LUMINANCE for one-channel slots
};

struct DrawScratchTexture {
    int32_t nWidth;      // 1024
    int32_t nHeight;     // 1024
    int32_t nAreaX;      // position of the last reserved area
    int32_t nAreaY;      //
    int32_t nCursorX;    // next free column in the current row
    int32_t nRowTop;     // first texel row of the current row
    int32_t nRowHeight;  // tallest area of the current row
    uint32_t* pPixels;   // nWidth x nHeight pixels; owned, lives for the process
    int32_t nSlot;       // slot of the GL texture
};

// A linked GLSL program as the flush needs it; locations are -1 when the
// program lacks the uniform.
struct DrawProgram {
    GLuint nName;         // GL program; 0 when not built
    GLint nST;            // "uST": projection scale and offset
    GLint nTcScale;       // "uTcScale": 1 / texture size
    GLint nColorTone;     // "uColorTone"
    GLint nZoomStrength;  // "uZoomStrength"
    GLint nTcClamp;       // "uTcClamp"
};

// What the GL start-up found out.
struct DrawCaps {
    bool bShaders = false;        // the GLSL path is active
    bool bSoftwareDecode = false; // compressed uploads are decoded here
    bool bPostProcessing = false; // the post-processing blit is active
    int32_t nGLVersion = 0;       // major * 10 + minor
    bool bBGRA = true;            // "BGRA" option: transfer pixels as BGRA
};

struct DrawState {
    DrawCaps caps;

    // Emission.
    uint32_t nState = 0;      // current render-state word
    int16_t nU = 0;           // current texture coordinate
    int16_t nV = 0;           //
    uint32_t nColour = 0;     // current colour
    int32_t nOpenFirst = 0;   // first vertex of the open run
    int32_t nOpenCount = 0;   // vertices emitted since the last close
    int32_t nCommands = 0;    // commands in the store
    int32_t nSortMark = 0;    // command count at DrawMarkSort
    uint32_t stack[DRAW_STACK_DEPTH] = {}; // saved render-state words
    int32_t nStackDepth = 0;  //

    float projection[4][4] = {}; // sx, sy, tx, ty per projection index

    // GL state cache.
    uint32_t nApplied = 0xFFFFFFFF; // word GL currently has
    uint32_t nForced = 0xFFFFFFFF;  // OR-ed into the first difference of a flush
    GLint viewport[4] = {-1, -1, -1, -1};

    DrawProgram programs[4] = {};
    float zoomStrength[2] = {};     // sent with the post-processing program
    float tcClamp[2] = {};          //

    DrawTextureSlot slots[DRAW_MAX_SLOTS] = {};
    DrawScratchTexture scratch[2] = {};

    // Sizes for the window projection and the scissor conversion.
    int32_t nWindowWidth = 1024;
    int32_t nWindowHeight = 768;
    int32_t nUIWidth = 1024;
    int32_t nUIHeight = 768;

    DrawVertexEntry vertices[DRAW_MAX_VERTICES];
    DrawCommand commands[DRAW_MAX_COMMANDS];
};

extern DrawState g_draw;

// Shows the finished frame (the video mode points this at its window's swap).
extern void (*g_pfnDrawPresent)();

// Start-up, once the context is current and g_gl is filled: clears the
// slots, makes the scratch textures with the white texel and attaches the
// vertex store.
void DrawInit(const DrawCaps& caps);
// Releases the scratch buffers and forgets every slot (GL is not called).
void DrawShutdown();

// State setters: they change only the current word.
void DrawMode(int32_t nPrimitive);
void DrawBindTexture(int32_t nSlot);
void DrawBlendFunc(int32_t nSource, int32_t nDest);
void DrawEnable(GLenum cap);
void DrawDisable(GLenum cap);
void DrawSetTone(int32_t nTone);
void DrawSetOrtho(int32_t nLeft, int32_t nRight, int32_t nBottom, int32_t nTop, int32_t nIndex);
void DrawSetWindowProjection();
void DrawSetUIProjection();
// Both refuse (false) rather than overflow or underflow the 4-deep stack.
bool DrawPushState();
bool DrawPopState();
void DrawEnableScissor();
void DrawDisableScissor();
bool DrawHasShaders();

// Emission.
uint32_t DrawColor(uint32_t nColour);
uint32_t DrawAlpha(uint32_t nColour);
void DrawTexCoord(int16_t u, int16_t v);
void DrawVertex(int16_t x, int16_t y);
void DrawEnd();
void DrawClear();
void DrawMarkSort();
void DrawSortFromMark();

// Execution.
void DrawFlush();
void DrawResetLists();
void DrawSwapBuffers();
void DrawViewport(GLint x, GLint y, GLsizei nWidth, GLsizei nHeight);
void DrawReadPixels(GLint x, GLint y, GLsizei nWidth, GLsizei nHeight, void* pOut);
void SetScissorRect(const CRect& rect);
void DrawSetScissorBox(GLint x, GLint y, GLsizei nWidth, GLsizei nHeight);

// Textures. Uploads act on the slot of the current word.
int32_t DrawCreateTexture(GLint nFilter, bool bOneChannel);
void DrawTextureImage(int32_t nWidth, int32_t nHeight, const void* pPixels);
void DrawTextureSubImage(int32_t x, int32_t y, int32_t nWidth, int32_t nHeight, const void* pPixels);
void DrawCompressedTextureImage(int32_t nWidth, int32_t nHeight, int32_t nPageFormat, int32_t nSize,
                                const void* pData);
void DrawDecodeCompressedImage(int32_t nWidth, int32_t nHeight, int32_t nPageFormat, int32_t nSize,
                               const void* pData);
void DrawApplyTextureParams(int32_t nSlot);
void DrawDeleteTexture(int32_t nSlot);
uint32_t* DrawAllocScratch(int32_t nWidth, int32_t nHeight, GLint nFilter);
int32_t DrawGetScratchPitch();

// The pixel transfer pair of RGBA uploads and read-backs.
GLenum DrawPixelFormat();
GLenum DrawPixelType();
