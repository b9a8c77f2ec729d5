// One synthetic frame through the draw layer with a dispatch table that only
// counts: 2,000 tiles of 24 texture pages sorted by state, then 500 cells
// of 32 x 32 composed in one scratch texture. Reports GL calls per frame, ns per
// vertex and, as items, vertices. StateBinds counts the texture binds made
// while the commands run (after the scratch uploads); it must equal
// NeighbourStates, the number of commands whose texture differs from the
// one before (the first always binds: the uploads force it). The frame
// stops with an error when they differ.

#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"

#include <cstring>

#include "video/DrawLayer.h"
#include "video/GLDispatch.h"

namespace {

int64_t s_nCalls = 0;
int64_t s_nBinds = 0;
int64_t s_nBindsSinceUpload = 0; // binds after the last sub-image upload
GLuint s_nName = 1;


void Bind(GLenum, GLuint)
{
    ++s_nCalls;
    ++s_nBinds;
    ++s_nBindsSinceUpload;
}

void SubImage(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*)
{
    ++s_nCalls;
    s_nBindsSinceUpload = 0;
}

// Commands whose texture slot differs from the previous command's.
int64_t NeighbourStates()
{
    int64_t n = g_draw.nCommands > 0 ? 1 : 0;
    for (int32_t i = 1; i < g_draw.nCommands; ++i)
        n += ((g_draw.commands[i].nState ^ g_draw.commands[i - 1].nState) & DRAW_TEXTURE_MASK) != 0;
    return n;
}

void Gen(GLsizei n, GLuint* p)
{
    for (GLsizei i = 0; i < n; ++i)
        p[i] = s_nName++;
}

// Points a table entry at a function that only counts the call.
template <typename R, typename... A>
R CountCall(A...)
{
    ++s_nCalls;
    return R();
}

template <typename R, typename... A>
void Counter(R (*&pfn)(A...))
{
    pfn = CountCall<R, A...>;
}

void InstallCounters()
{
    g_gl = SGLDispatch{};
    Counter(g_gl.Enable);
    Counter(g_gl.Disable);
    Counter(g_gl.BlendFunc);
    Counter(g_gl.Clear);
    Counter(g_gl.DrawArrays);
    Counter(g_gl.Viewport);
    Counter(g_gl.Scissor);
    Counter(g_gl.Finish);
    Counter(g_gl.ReadPixels);
    Counter(g_gl.PixelStorei);
    Counter(g_gl.DeleteTextures);
    Counter(g_gl.TexParameteri);
    Counter(g_gl.TexImage2D);
    Counter(g_gl.CompressedTexImage2D);
    Counter(g_gl.MatrixMode);
    Counter(g_gl.LoadIdentity);
    Counter(g_gl.LoadMatrixf);
    Counter(g_gl.Scalef);
    Counter(g_gl.EnableClientState);
    Counter(g_gl.VertexPointer);
    Counter(g_gl.TexCoordPointer);
    Counter(g_gl.ColorPointer);
    Counter(g_gl.UseProgram);
    Counter(g_gl.Uniform2fv);
    Counter(g_gl.Uniform4fv);
    Counter(g_gl.VertexAttribPointer);
    Counter(g_gl.EnableVertexAttribArray);
    g_gl.GenTextures = Gen;
    g_gl.BindTexture = Bind;
    g_gl.TexSubImage2D = SubImage;
}

void Quad(int16_t x, int16_t y, int16_t w, int16_t h)
{
    const int16_t xs[6] = {0, 1, 0, 1, 1, 0}, ys[6] = {0, 0, 1, 0, 1, 1};
    for (int32_t i = 0; i < 6; ++i) {
        DrawTexCoord(int16_t(xs[i] * w), int16_t(ys[i] * h));
        DrawVertex(int16_t(x + xs[i] * w), int16_t(y + ys[i] * h));
    }
    DrawEnd();
}

void BM_DrawFrame(benchmark::State& state)
{
    InstallCounters();
    DrawCaps caps;
    caps.bShaders = true;
    caps.nGLVersion = 21;
    DrawInit(caps);
    int32_t pages[24];
    for (int32_t& nSlot : pages) {
        nSlot = DrawCreateTexture(GL_NEAREST, false);
        DrawBindTexture(nSlot);
        DrawTextureImage(1024, 1024, nullptr);
    }
    int64_t nFrames = 0, nCalls = 0, nBinds = 0, nStateBinds = 0, nNeighbours = 0, nVertices = 0;
    for (auto _ : state) {
        int64_t nCallsBefore = s_nCalls, nBindsBefore = s_nBinds;
        DrawClear();
        DrawMarkSort();
        for (int32_t t = 0; t < 2000; ++t) {
            DrawMode(DRAW_TRIANGLES);
            DrawBindTexture(pages[(t * 7) % 24]);
            Quad(int16_t(t % 40 * 64), int16_t(t / 40 * 64), 64, 64);
        }
        DrawSortFromMark();
        for (int32_t c = 0; c < 500; ++c) {
            uint32_t* p = DrawAllocScratch(32, 32, GL_NEAREST);
            std::memset(p, 0xFF, 32 * 4);
            DrawMode(DRAW_TRIANGLES);
            Quad(int16_t(c * 5 % 1000), int16_t(c * 3 % 700), 32, 32);
        }
        const int64_t nNeighbourStates = NeighbourStates();
        nVertices += g_draw.nOpenFirst;
        s_nBindsSinceUpload = 0;
        DrawFlush();
        if (s_nBindsSinceUpload != nNeighbourStates) {
            state.SkipWithError("texture binds differ from the distinct neighbouring states");
            break;
        }
        nStateBinds += s_nBindsSinceUpload;
        nNeighbours += nNeighbourStates;
        nCalls += s_nCalls - nCallsBefore;
        nBinds += s_nBinds - nBindsBefore;
        ++nFrames;
    }
    if (nFrames == 0)
        return;
    state.counters["GLCallsPerFrame"] = double(nCalls) / double(nFrames);
    state.counters["BindsPerFrame"] = double(nBinds) / double(nFrames);
    state.counters["StateBinds"] = double(nStateBinds) / double(nFrames);
    state.counters["NeighbourStates"] = double(nNeighbours) / double(nFrames);
    state.counters["TimePerVertex"] =
        benchmark::Counter(double(nVertices), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(nVertices);
    DrawShutdown();
}
BENCHMARK(BM_DrawFrame);

} // namespace

// Budget: the draw layer's own work for this frame (sorting, batching,
// scratch composition; the dispatch only counts) at most a tenth of a 33 ms
// frame, so the driver and the game keep the rest.
int main(int argc, char** argv)
{
    return bench_verdict::RunPairs(argc, argv, {bench_verdict::Budget("draw layer frame", "BM_DrawFrame", 0.0033)});
}
