#include "video/DrawLayer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <SDL2/SDL_log.h>

#include "foundation/Geometry.h"
#include "video/DxtPage.h"
#include "video/GLDispatch.h"
#include "video/Shaders.h"

DrawState g_draw;
void (*g_pfnDrawPresent)() = nullptr;

namespace {

const GLenum s_primitives[4] = {GL_POINTS, GL_LINES, GL_TRIANGLES, GL_POINTS};

const GLenum s_blendFactors[16] = {
    GL_ZERO,          GL_ONE,       GL_DST_COLOR,           GL_SRC_COLOR, GL_ONE_MINUS_DST_COLOR,
    GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA,
};

// uColorTone rows of tones 0..2; tone 3 sends nothing.
const float s_tones[3][4] = {
    {1.0f, 1.0f, 1.0f, 0.0f},
    {1.0f, 1.0f, 1.0f, 1.0f},
    {1.2f, 1.0f, 0.8f, 1.0f},
};

inline uint32_t Field(uint32_t nWord, uint32_t nMask, uint32_t nShift) { return (nWord & nMask) >> nShift; }

inline void SetField(uint32_t nMask, uint32_t nShift, uint32_t nValue)
{
    g_draw.nState = (g_draw.nState & ~nMask) | ((nValue << nShift) & nMask);
}

inline int32_t CurrentSlot() { return int32_t(Field(g_draw.nState, DRAW_TEXTURE_MASK, DRAW_TEXTURE_SHIFT)); }

int32_t RoundUpPow2(int32_t n)
{
    int32_t p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

bool VersionAtLeast12() { return g_draw.caps.nGLVersion >= 12; }

// Flushes the queued commands but keeps the open run, moved to the start of
// the vertex store, so that a run that meets a full store is not cut. The
// run's word survives the flush, which would clear its primitive. Scratch
// areas reserved for the run are uploaded by this flush and reset, so a run
// that straddles it must not reserve again; runs are far shorter than the
// store in practice.
void FlushKeepingRun()
{
    uint32_t nState = g_draw.nState;
    int32_t nFirst = g_draw.nOpenFirst;
    int32_t nCount = g_draw.nOpenCount;
    DrawFlush();
    std::memmove(g_draw.vertices, g_draw.vertices + nFirst, size_t(nCount) * sizeof(DrawVertexEntry));
    g_draw.nOpenFirst = 0;
    g_draw.nOpenCount = nCount;
    g_draw.nState = nState;
}

// Binds the current slot for an upload at once and makes the next flush bind
// again and re-send the texture scale.
DrawTextureSlot& BindForUpload()
{
    int32_t nSlot = CurrentSlot();
    if (Field(g_draw.nApplied, DRAW_TEXTURE_MASK, DRAW_TEXTURE_SHIFT) != uint32_t(nSlot)) {
        g_gl.BindTexture(GL_TEXTURE_2D, g_draw.slots[nSlot].nName);
        g_draw.nApplied = (g_draw.nApplied & ~DRAW_TEXTURE_MASK) | (uint32_t(nSlot) << DRAW_TEXTURE_SHIFT);
    }
    g_draw.nForced |= 1u << DRAW_TEXTURE_SHIFT;
    if (!g_draw.slots[nSlot].bParams)
        DrawApplyTextureParams(nSlot);
    return g_draw.slots[nSlot];
}

void UploadFormat(const DrawTextureSlot& slot, GLenum* pFormat, GLenum* pType)
{
    if (slot.nInternal == GL_LUMINANCE) {
        *pFormat = GL_LUMINANCE;
        *pType = GL_UNSIGNED_BYTE;
    } else {
        *pFormat = DrawPixelFormat();
        *pType = DrawPixelType();
    }
}

void SendTextureScale(const DrawProgram& program, const DrawTextureSlot& slot)
{
    float scale[2] = {1.0f / float(slot.nWidth), 1.0f / float(slot.nHeight)};
    if (g_draw.caps.bShaders) {
        if (program.nTcScale >= 0)
            g_gl.Uniform2fv(program.nTcScale, 1, scale);
        return;
    }
    g_gl.MatrixMode(GL_TEXTURE);
    g_gl.LoadIdentity();
    g_gl.Scalef(scale[0], scale[1], 1.0f);
}

// Sends the projection record of the word's projection field.
void SendProjection(const DrawProgram& program, uint32_t nWord)
{
    const float* p = g_draw.projection[Field(nWord, DRAW_PROJECTION_MASK, DRAW_PROJECTION_SHIFT)];
    if (g_draw.caps.bShaders) {
        if (program.nST >= 0)
            g_gl.Uniform4fv(program.nST, 1, p);
        return;
    }
    const float m[16] = {p[0], 0, 0, 0, 0, p[1], 0, 0, 0, 0, 1, 0, p[2], p[3], 0, 1};
    g_gl.MatrixMode(GL_PROJECTION);
    g_gl.LoadMatrixf(m);
}

// Whether each scratch texture has its GL image. The two 1024 x 1024 images
// are made when a flush first uploads to or draws from them, not at start-up:
// a first frame that uses neither never waits for them.
bool s_bScratchImage[2];

// Gives scratch texture nIndex its GL image (the nearest one with the white
// texel in its corner) when it has none, leaving the current word as it was.
void EnsureScratchImage(int32_t nIndex)
{
    DrawScratchTexture& s = g_draw.scratch[nIndex];
    if (s_bScratchImage[nIndex] || s.nSlot == 0)
        return;
    s_bScratchImage[nIndex] = true;
    const uint32_t nState = g_draw.nState;
    DrawBindTexture(s.nSlot);
    DrawTextureImage(s.nWidth, s.nHeight, nullptr);
    if (nIndex == 0) {
        // Untextured drawing samples it; reservations never reach the two
        // bottom rows, so it is uploaded once.
        const uint32_t white[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
        DrawTextureSubImage(DRAW_SCRATCH_SIZE - 2, DRAW_SCRATCH_SIZE - 2, 2, 2, white);
    }
    g_draw.nState = nState;
}

// Makes the image of the scratch texture in the slot, if the slot is one.
void EnsureScratchImageOfSlot(int32_t nSlot)
{
    for (int32_t i = 0; i < 2; ++i)
        if (nSlot != 0 && g_draw.scratch[i].nSlot == nSlot)
            EnsureScratchImage(i);
}

void UploadScratch(DrawScratchTexture& s)
{
    int32_t nRows = s.nRowTop + s.nRowHeight;
    if (nRows <= 0)
        return;
    EnsureScratchImageOfSlot(s.nSlot);
    DrawBindTexture(s.nSlot);
    DrawTextureSubImage(0, 0, s.nWidth, nRows, s.pPixels);
    std::memset(s.pPixels, 0, size_t(nRows) * size_t(s.nWidth) * 4);
    s.nAreaX = s.nAreaY = s.nCursorX = s.nRowTop = s.nRowHeight = 0;
}

// What a clear leaves to the next draw: the program and its uniforms, which
// a clear does not use, so that a frame that only clears builds no program.
// The texture is bound (uploads count on GL having the applied slot), its
// scale and parameters are sent by the next draw.
constexpr uint32_t kClearCarried = DRAW_PROGRAM_MASK | DRAW_TONE_MASK | DRAW_PROJECTION_MASK | DRAW_TEXTURE_MASK;

// The scissor and blending of word S, where they differ (D).
void ApplyScissorAndBlend(uint32_t S, uint32_t D)
{
    if (D & DRAW_SCISSOR_BIT)
        (S & DRAW_SCISSOR_BIT ? g_gl.Enable : g_gl.Disable)(GL_SCISSOR_TEST);
    if (D & DRAW_BLEND_BIT)
        (S & DRAW_BLEND_BIT ? g_gl.Enable : g_gl.Disable)(GL_BLEND);
    if (D & (DRAW_BLEND_SRC_MASK | DRAW_BLEND_DST_MASK))
        g_gl.BlendFunc(s_blendFactors[Field(S, DRAW_BLEND_SRC_MASK, DRAW_BLEND_SRC_SHIFT)],
                       s_blendFactors[Field(S, DRAW_BLEND_DST_MASK, DRAW_BLEND_DST_SHIFT)]);
}

void ExecuteClear(const DrawCommand& c, uint32_t D)
{
    uint32_t S = c.nState;
    ApplyScissorAndBlend(S, D);
    if (D & DRAW_TEXTURE_MASK)
        g_gl.BindTexture(GL_TEXTURE_2D, g_draw.slots[Field(S, DRAW_TEXTURE_MASK, DRAW_TEXTURE_SHIFT)].nName);
    g_gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// Applies the state of command word S over P (their difference D) and draws.
void ExecuteCommand(const DrawCommand& c, uint32_t D, const DrawTextureSlot*& pLastScaled)
{
    uint32_t S = c.nState;
    bool bShaders = g_draw.caps.bShaders;
    if (bShaders && (D & DRAW_PROGRAM_MASK))
        DrawEnsureProgram(int32_t(Field(S, DRAW_PROGRAM_MASK, DRAW_PROGRAM_SHIFT)));
    const DrawProgram& program = g_draw.programs[Field(S, DRAW_PROGRAM_MASK, DRAW_PROGRAM_SHIFT)];
    ApplyScissorAndBlend(S, D);
    if (bShaders && (D & DRAW_PROGRAM_MASK)) {
        g_gl.UseProgram(program.nName);
        // Uniforms belong to the program: send them all again.
        D |= 1u << DRAW_PROJECTION_SHIFT | 1u << DRAW_TEXTURE_SHIFT | 1u << DRAW_TONE_SHIFT;
        pLastScaled = nullptr;
        if (program.nZoomStrength >= 0)
            g_gl.Uniform2fv(program.nZoomStrength, 1, g_draw.zoomStrength);
        if (program.nTcClamp >= 0)
            g_gl.Uniform2fv(program.nTcClamp, 1, g_draw.tcClamp);
    }
    uint32_t nTone = Field(S, DRAW_TONE_MASK, DRAW_TONE_SHIFT);
    if ((D & DRAW_TONE_MASK) && bShaders && program.nColorTone >= 0 && nTone < 3)
        g_gl.Uniform4fv(program.nColorTone, 1, s_tones[nTone]);
    if (D & DRAW_PROJECTION_MASK)
        SendProjection(program, S);
    if (D & DRAW_TEXTURE_MASK) {
        int32_t nSlot = int32_t(Field(S, DRAW_TEXTURE_MASK, DRAW_TEXTURE_SHIFT));
        EnsureScratchImageOfSlot(nSlot);
        const DrawTextureSlot& slot = g_draw.slots[nSlot];
        if (pLastScaled == nullptr || pLastScaled->nWidth != slot.nWidth || pLastScaled->nHeight != slot.nHeight) {
            SendTextureScale(program, slot);
            pLastScaled = &slot;
        }
        g_gl.BindTexture(GL_TEXTURE_2D, slot.nName);
        // A free slot (slot 0 among them) has no texture to give params to.
        if (!slot.bParams && slot.nName != 0)
            DrawApplyTextureParams(nSlot);
    }
    g_gl.DrawArrays(s_primitives[Field(S, DRAW_PRIMITIVE_MASK, DRAW_PRIMITIVE_SHIFT)], c.nFirst, c.nCount);
}

void AttachVertexStore()
{
    const auto* pBase = reinterpret_cast<const uint8_t*>(g_draw.vertices);
    const GLsizei nStride = sizeof(DrawVertexEntry);
    if (g_draw.caps.bShaders) {
        g_gl.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, nStride, pBase + 8);
        g_gl.VertexAttribPointer(1, 2, GL_SHORT, GL_FALSE, nStride, pBase + 4);
        g_gl.VertexAttribPointer(0, 2, GL_SHORT, GL_FALSE, nStride, pBase);
        for (GLuint i = 0; i < 3; ++i)
            g_gl.EnableVertexAttribArray(i);
        return;
    }
    g_gl.ColorPointer(4, GL_UNSIGNED_BYTE, nStride, pBase + 8);
    g_gl.EnableClientState(GL_COLOR_ARRAY);
    g_gl.TexCoordPointer(2, GL_SHORT, nStride, pBase + 4);
    g_gl.EnableClientState(GL_TEXTURE_COORD_ARRAY);
    g_gl.VertexPointer(2, GL_SHORT, nStride, pBase);
    g_gl.EnableClientState(GL_VERTEX_ARRAY);
}

void CreateScratch(int32_t nIndex, GLint nFilter)
{
    DrawScratchTexture& s = g_draw.scratch[nIndex];
    std::free(s.pPixels);
    s = DrawScratchTexture{};
    s.nWidth = s.nHeight = DRAW_SCRATCH_SIZE;
    s.pPixels = static_cast<uint32_t*>(std::calloc(size_t(s.nWidth) * size_t(s.nHeight), 4));
    s.nSlot = DrawCreateTexture(nFilter, false);
    // The slot has its size at once (reservations count on it); its GL
    // image waits for the first flush that needs it.
    g_draw.slots[s.nSlot].nWidth = s.nWidth;
    g_draw.slots[s.nSlot].nHeight = s.nHeight;
    s_bScratchImage[nIndex] = false;
}

} // namespace

// ---------------------------------------------------------------------------
// Start-up

void DrawInit(const DrawCaps& caps)
{
    DrawShutdown();
    g_draw.caps = caps;
    // GL's bindings are unknown until the first flush: uploads bind at once.
    g_draw.nApplied = 0xFFFFFFFF;
    g_draw.nForced = 0xFFFFFFFF;
    // Rows of one-channel images are packed tightly; with the default of 4
    // GL would read past the end of narrow luminance images.
    g_gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    CreateScratch(0, GL_NEAREST);
    CreateScratch(1, GL_LINEAR);
    AttachVertexStore();
    DrawResetLists();
    g_draw.nState = 0;
    g_draw.nApplied = 0xFFFFFFFF;
    g_draw.nForced = 0xFFFFFFFF;
    g_draw.nStackDepth = 0;
    g_draw.nSortMark = 0;
}

void DrawShutdown()
{
    for (DrawScratchTexture& s : g_draw.scratch) {
        std::free(s.pPixels);
        s = DrawScratchTexture{};
    }
    std::fill(std::begin(g_draw.slots), std::end(g_draw.slots), DrawTextureSlot{});
    DrawResetLists();
}

// ---------------------------------------------------------------------------
// State setters

void DrawMode(int32_t nPrimitive) { SetField(DRAW_PRIMITIVE_MASK, DRAW_PRIMITIVE_SHIFT, uint32_t(nPrimitive)); }

void DrawBindTexture(int32_t nSlot)
{
    SetField(DRAW_TEXTURE_MASK, DRAW_TEXTURE_SHIFT, uint32_t(nSlot) & (DRAW_MAX_SLOTS - 1));
}

void DrawBlendFunc(int32_t nSource, int32_t nDest)
{
    SetField(DRAW_BLEND_SRC_MASK, DRAW_BLEND_SRC_SHIFT, uint32_t(nSource) & 15);
    SetField(DRAW_BLEND_DST_MASK, DRAW_BLEND_DST_SHIFT, uint32_t(nDest) & 15);
}

void DrawEnable(GLenum cap)
{
    if (cap == GL_BLEND)
        g_draw.nState |= DRAW_BLEND_BIT;
    else if (cap == GL_SCISSOR_TEST)
        g_draw.nState |= DRAW_SCISSOR_BIT;
}

void DrawDisable(GLenum cap)
{
    if (cap == GL_BLEND) {
        g_draw.nState &= ~DRAW_BLEND_BIT;
    } else if (cap == GL_SCISSOR_TEST) {
        g_draw.nState &= ~DRAW_SCISSOR_BIT;
    } else if (cap == GL_TEXTURE_2D) {
        // Untextured drawing samples the white texel in the corner.
        const DrawTextureSlot& slot = g_draw.slots[g_draw.scratch[0].nSlot];
        DrawBindTexture(g_draw.scratch[0].nSlot);
        DrawTexCoord(int16_t(slot.nWidth - 1), int16_t(slot.nHeight - 1));
    }
}

void DrawSetTone(int32_t nTone)
{
    uint32_t n = uint32_t(nTone) & 3;
    SetField(DRAW_TONE_MASK, DRAW_TONE_SHIFT, n);
    uint32_t nProgram = Field(g_draw.nState, DRAW_PROGRAM_MASK, DRAW_PROGRAM_SHIFT);
    if (n == 0)
        nProgram = 0;
    else if (n == 3)
        nProgram |= 3;
    else
        nProgram = 1;
    SetField(DRAW_PROGRAM_MASK, DRAW_PROGRAM_SHIFT, nProgram);
}

void DrawSetOrtho(int32_t nLeft, int32_t nRight, int32_t nBottom, int32_t nTop, int32_t nIndex)
{
    float* p = g_draw.projection[nIndex & 3];
    float w = float(nRight - nLeft);
    float h = float(nTop - nBottom);
    p[0] = 2.0f / w;
    p[1] = 2.0f / h;
    p[2] = -2.0f * float(nLeft) / w - 1.0f;
    p[3] = 2.0f * float(nTop) / float(nBottom - nTop) + 1.0f;
    SetField(DRAW_PROJECTION_MASK, DRAW_PROJECTION_SHIFT, uint32_t(nIndex));
    g_draw.nForced |= 1u << DRAW_PROJECTION_SHIFT;
}

void DrawSetWindowProjection() { DrawSetOrtho(0, g_draw.nWindowWidth, g_draw.nWindowHeight, 0, 3); }

void DrawSetUIProjection() { SetField(DRAW_PROJECTION_MASK, DRAW_PROJECTION_SHIFT, 0); }

bool DrawPushState()
{
    if (g_draw.nStackDepth >= DRAW_STACK_DEPTH)
        return false;
    g_draw.stack[g_draw.nStackDepth++] = g_draw.nState;
    return true;
}

bool DrawPopState()
{
    if (g_draw.nStackDepth <= 0)
        return false;
    g_draw.nState = g_draw.stack[--g_draw.nStackDepth];
    return true;
}

void DrawEnableScissor() { DrawEnable(GL_SCISSOR_TEST); }

void DrawDisableScissor() { DrawDisable(GL_SCISSOR_TEST); }

bool DrawHasShaders() { return g_draw.caps.bShaders; }

// ---------------------------------------------------------------------------
// Emission

uint32_t DrawColor(uint32_t nColour)
{
    uint32_t nOld = g_draw.nColour;
    g_draw.nColour = nColour;
    return nOld;
}

uint32_t DrawAlpha(uint32_t nColour)
{
    uint32_t nOld = g_draw.nColour & 0xFF000000u;
    g_draw.nColour = (g_draw.nColour & 0x00FFFFFFu) | (nColour & 0xFF000000u);
    return nOld;
}

void DrawTexCoord(int16_t u, int16_t v)
{
    g_draw.nU = u;
    g_draw.nV = v;
}

void DrawVertex(int16_t x, int16_t y)
{
    if (g_draw.nOpenFirst + g_draw.nOpenCount >= DRAW_MAX_VERTICES) {
        // A single run as long as the store cannot be drawn whole.
        if (g_draw.nOpenCount >= DRAW_MAX_VERTICES)
            return;
        FlushKeepingRun();
    }
    DrawVertexEntry& e = g_draw.vertices[g_draw.nOpenFirst + g_draw.nOpenCount];
    e.x = x;
    e.y = y;
    e.u = g_draw.nU;
    e.v = g_draw.nV;
    e.colour = g_draw.nColour;
    int32_t nSlot = CurrentSlot();
    for (const DrawScratchTexture& s : g_draw.scratch) {
        if (s.nSlot != 0 && s.nSlot == nSlot) {
            e.u = int16_t(e.u + s.nAreaX);
            e.v = int16_t(e.v + s.nAreaY);
            break;
        }
    }
    ++g_draw.nOpenCount;
}

void DrawEnd()
{
    if (g_draw.nOpenCount == 0)
        return;
    DrawCommand* pLast = g_draw.nCommands > 0 ? &g_draw.commands[g_draw.nCommands - 1] : nullptr;
    if (pLast != nullptr && pLast->nCount != -1 && pLast->nState == g_draw.nState) {
        pLast->nCount += g_draw.nOpenCount;
    } else {
        if (g_draw.nCommands >= DRAW_MAX_COMMANDS)
            FlushKeepingRun();
        g_draw.commands[g_draw.nCommands++] = DrawCommand{g_draw.nState, g_draw.nOpenFirst, g_draw.nOpenCount};
    }
    g_draw.nOpenFirst += g_draw.nOpenCount;
    g_draw.nOpenCount = 0;
}

void DrawClear()
{
    DrawDisable(GL_SCISSOR_TEST);
    if (g_draw.nCommands >= DRAW_MAX_COMMANDS)
        FlushKeepingRun();
    g_draw.commands[g_draw.nCommands++] = DrawCommand{g_draw.nState, g_draw.nOpenFirst, -1};
}

void DrawMarkSort() { g_draw.nSortMark = g_draw.nCommands; }

void DrawSortFromMark()
{
    // A flush since the mark (a full store) leaves nothing to sort.
    int32_t nMark = std::min(g_draw.nSortMark, g_draw.nCommands);
    if (g_draw.nCommands - nMark <= 1)
        return;
    std::sort(g_draw.commands + nMark, g_draw.commands + g_draw.nCommands,
              [](const DrawCommand& a, const DrawCommand& b) { return int32_t(a.nState) < int32_t(b.nState); });
}

// ---------------------------------------------------------------------------
// Execution

void DrawFlush()
{
    if (g_draw.nCommands == 0)
        return;
    UploadScratch(g_draw.scratch[0]);
    UploadScratch(g_draw.scratch[1]);
    const DrawTextureSlot* pLastScaled = nullptr;
    uint32_t P = g_draw.nApplied;
    uint32_t nCarried = g_draw.nForced;  // differences not yet given to GL
    for (int32_t i = 0; i < g_draw.nCommands; ++i) {
        const DrawCommand& c = g_draw.commands[i];
        uint32_t D = (P ^ c.nState) | nCarried;
        if (c.nCount < 0) {
            ExecuteClear(c, D);
            nCarried = D & kClearCarried;
        } else {
            ExecuteCommand(c, D, pLastScaled);
            nCarried = 0;
        }
        P = c.nState;
    }
    g_draw.nForced = nCarried;
    g_draw.nApplied = P;
    DrawResetLists();
}

void DrawResetLists()
{
    g_draw.nOpenFirst = 0;
    g_draw.nOpenCount = 0;
    g_draw.nCommands = 0;
    g_draw.nState &= ~DRAW_PRIMITIVE_MASK;
}

void DrawSwapBuffers()
{
    DrawFlush();
    if (g_pfnDrawPresent != nullptr)
        g_pfnDrawPresent();
    // Deletion waits for the swap so that the frame's commands still found
    // their textures.
    for (DrawTextureSlot& slot : g_draw.slots) {
        if (slot.nName == 0 || !slot.bDelete)
            continue;
        g_gl.DeleteTextures(1, &slot.nName);
        slot.nName = 0;
        slot.nWidth = slot.nHeight = 0;
        slot.bParams = slot.bDelete = 0;
    }
}

void DrawViewport(GLint x, GLint y, GLsizei nWidth, GLsizei nHeight)
{
    GLint* v = g_draw.viewport;
    if (v[0] == x && v[1] == y && v[2] == nWidth && v[3] == nHeight)
        return;
    v[0] = x;
    v[1] = y;
    v[2] = nWidth;
    v[3] = nHeight;
    g_gl.Viewport(x, y, nWidth, nHeight);
}

void DrawReadPixels(GLint x, GLint y, GLsizei nWidth, GLsizei nHeight, void* pOut)
{
    DrawFlush();
    g_gl.Finish();
    g_gl.ReadPixels(x, y, nWidth, nHeight, DrawPixelFormat(), DrawPixelType(), pOut);
}

void SetScissorRect(const CRect& rect)
{
    int32_t nWinW = g_draw.nWindowWidth, nWinH = g_draw.nWindowHeight;
    int32_t nUIW = g_draw.nUIWidth, nUIH = g_draw.nUIHeight;
    g_gl.Scissor(rect.left * nWinW / nUIW, (nUIH - rect.bottom) * nWinH / nUIH, rect.Width() * nWinW / nUIW,
                 rect.Height() * nWinH / nUIH);
}

void DrawSetScissorBox(GLint x, GLint y, GLsizei nWidth, GLsizei nHeight) { g_gl.Scissor(x, y, nWidth, nHeight); }

// ---------------------------------------------------------------------------
// Textures

int32_t DrawCreateTexture(GLint nFilter, bool bOneChannel)
{
    for (int32_t i = 1; i < DRAW_MAX_SLOTS; ++i) {
        DrawTextureSlot& slot = g_draw.slots[i];
        if (slot.nName != 0)
            continue;
        g_gl.GenTextures(1, &slot.nName);
        slot.nWidth = slot.nHeight = 0;
        slot.bParams = slot.bDelete = 0;
        slot.nMinFilter = slot.nMagFilter = nFilter;
        slot.nWrapS = slot.nWrapT = VersionAtLeast12() ? GL_CLAMP_TO_EDGE : GL_CLAMP;
        slot.nInternal = bOneChannel ? GL_LUMINANCE : GL_RGBA;
        return i;
    }
    return 0;
}

void DrawTextureImage(int32_t nWidth, int32_t nHeight, const void* pPixels)
{
    DrawTextureSlot& slot = BindForUpload();
    GLenum nFormat, nType;
    UploadFormat(slot, &nFormat, &nType);
    int32_t nAllocW = nWidth, nAllocH = nHeight;
    if (!g_draw.caps.bShaders) {
        nAllocW = RoundUpPow2(nWidth);
        nAllocH = RoundUpPow2(nHeight);
    }
    slot.nWidth = nAllocW;
    slot.nHeight = nAllocH;
    if (nAllocW == nWidth && nAllocH == nHeight) {
        g_gl.TexImage2D(GL_TEXTURE_2D, 0, slot.nInternal, nWidth, nHeight, 0, nFormat, nType, pPixels);
        return;
    }
    // A rounded texture is allocated empty at its full size; the caller's
    // pixels fill its top-left corner, so GL reads no more than was given.
    g_gl.TexImage2D(GL_TEXTURE_2D, 0, slot.nInternal, nAllocW, nAllocH, 0, nFormat, nType, nullptr);
    if (pPixels != nullptr)
        g_gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, nWidth, nHeight, nFormat, nType, pPixels);
}

void DrawTextureSubImage(int32_t x, int32_t y, int32_t nWidth, int32_t nHeight, const void* pPixels)
{
    const DrawTextureSlot& slot = BindForUpload();
    GLenum nFormat, nType;
    UploadFormat(slot, &nFormat, &nType);
    g_gl.TexSubImage2D(GL_TEXTURE_2D, 0, x, y, nWidth, nHeight, nFormat, nType, pPixels);
}

void DrawCompressedTextureImage(int32_t nWidth, int32_t nHeight, int32_t nPageFormat, int32_t nSize,
                                const void* pData)
{
    if (g_draw.caps.bSoftwareDecode || g_gl.CompressedTexImage2D == nullptr) {
        DrawDecodeCompressedImage(nWidth, nHeight, nPageFormat, nSize, pData);
        return;
    }
    DrawTextureSlot& slot = BindForUpload();
    GLenum nInternal = 0;
    switch (nPageFormat) {
    case DXT_PAGE_DXT1:
        nInternal = GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
        break;
    case DXT_PAGE_DXT3:
        nInternal = GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
        break;
    case DXT_PAGE_DXT5:
        nInternal = GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
        break;
    default:
        break; // GL rejects internal format 0; the slot stays without image
    }
    g_gl.CompressedTexImage2D(GL_TEXTURE_2D, 0, nInternal, nWidth, nHeight, 0, nSize, pData);
    slot.nWidth = nWidth;
    slot.nHeight = nHeight;
}

void DrawDecodeCompressedImage(int32_t nWidth, int32_t nHeight, int32_t nPageFormat, int32_t nSize,
                               const void* pData)
{
    DrawTextureSlot& slot = BindForUpload();
    if (DxtBlockBytes(nPageFormat) == 0 || nWidth <= 0 || nHeight <= 0)
        return; // as GL does with an unknown format: no image
    std::vector<uint32_t> pixels(size_t(nWidth) * size_t(nHeight));
    // A short page decodes as far as its data goes; the rest stays clear.
    DecodeDxtPage(nPageFormat, nWidth, nHeight, static_cast<const uint8_t*>(pData), nSize, pixels.data());
    g_gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, nWidth, nHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    slot.nWidth = nWidth;
    slot.nHeight = nHeight;
}

void DrawApplyTextureParams(int32_t nSlot)
{
    DrawTextureSlot& slot = g_draw.slots[nSlot];
    g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, slot.nMagFilter);
    g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, slot.nMinFilter);
    g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, slot.nWrapS);
    g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, slot.nWrapT);
    slot.bParams = 1;
}

void DrawDeleteTexture(int32_t nSlot) { g_draw.slots[nSlot & (DRAW_MAX_SLOTS - 1)].bDelete = 1; }

uint32_t* DrawAllocScratch(int32_t nWidth, int32_t nHeight, GLint nFilter)
{
    DrawScratchTexture& s = g_draw.scratch[nFilter == GL_LINEAR ? 1 : 0];
    DrawBindTexture(s.nSlot);
    // An area larger than the texture fits no row: reserving it would let
    // the caller and the next upload run past the pixel buffer.
    if (nWidth < 0 || nHeight < 0 || nWidth > s.nWidth || nHeight > s.nHeight - 2) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "scratch area %d x %d refused: the texture holds %d x %d", nWidth,
                     nHeight, s.nWidth, s.nHeight - 2);
        return nullptr;
    }
    if (nWidth != 0 && nHeight != 0) {
        const DrawTextureSlot& slot = g_draw.slots[s.nSlot];
        if (s.nCursorX + nWidth > slot.nWidth) {
            s.nRowTop += s.nRowHeight;
            s.nCursorX = 0;
            s.nRowHeight = 0;
        }
        if (s.nRowTop + nHeight > slot.nHeight - 2) {
            DrawFlush();
            s.nRowTop = s.nRowHeight = s.nCursorX = 0;
            // The flush may have bound the other scratch texture.
            DrawBindTexture(s.nSlot);
        }
        s.nAreaX = s.nCursorX;
        s.nAreaY = s.nRowTop;
        s.nRowHeight = std::max(s.nRowHeight, nHeight);
        s.nCursorX += nWidth;
    }
    return s.pPixels + size_t(s.nAreaY) * size_t(s.nWidth) + size_t(s.nAreaX);
}

int32_t DrawGetScratchPitch() { return g_draw.scratch[0].nWidth * 4; }

GLenum DrawPixelFormat() { return g_draw.caps.bBGRA ? GL_BGRA : GL_RGBA; }

GLenum DrawPixelType()
{
    return g_draw.caps.bBGRA && VersionAtLeast12() ? GL_UNSIGNED_INT_8_8_8_8_REV : GL_UNSIGNED_BYTE;
}
