// One synthetic frame through the draw layer with a dispatch table that only
// counts: 2,000 tiles of 24 texture pages sorted by state, then 500 cells
// composed in the scratch textures. Reports GL calls per frame and, as
// items, vertices. BindsPerFrame is one bind per distinct neighbouring
// texture state of the sorted frame plus the binds of the scratch uploads.

#include <benchmark/benchmark.h>

#include <cstring>

#include "video/DrawLayer.h"
#include "video/GLDispatch.h"

namespace {

int64_t s_nCalls = 0;
int64_t s_nBinds = 0;
GLuint s_nName = 1;

template <typename... A>
void Count(A...)
{
    ++s_nCalls;
}

void Bind(GLenum, GLuint)
{
    ++s_nCalls;
    ++s_nBinds;
}

void Gen(GLsizei n, GLuint* p)
{
    for (GLsizei i = 0; i < n; ++i)
        p[i] = s_nName++;
}

void InstallCounters()
{
    g_gl = SGLDispatch{
        Count<GLenum>, Count<GLenum>, Count<GLenum, GLenum>, Count<GLbitfield>, Count<GLenum, GLint, GLsizei>,
        Count<GLint, GLint, GLsizei, GLsizei>, Count<GLint, GLint, GLsizei, GLsizei>, Count<>,
        Count<GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*>, Count<GLenum, GLint>, Gen,
        Count<GLsizei, const GLuint*>, Bind, Count<GLenum, GLenum, GLint>,
        Count<GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*>,
        Count<GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*>,
        Count<GLenum, GLint, GLenum, GLsizei, GLsizei, GLint, GLsizei, const void*>, Count<GLenum>, Count<>,
        Count<const GLfloat*>, Count<GLfloat, GLfloat, GLfloat>, Count<GLenum>,
        Count<GLint, GLenum, GLsizei, const void*>, Count<GLint, GLenum, GLsizei, const void*>,
        Count<GLint, GLenum, GLsizei, const void*>, Count<GLuint>, Count<GLint, GLsizei, const GLfloat*>,
        Count<GLint, GLsizei, const GLfloat*>, Count<GLuint, GLint, GLenum, GLboolean, GLsizei, const void*>,
        Count<GLuint>,
    };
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
    int64_t nFrames = 0, nCalls = 0, nBinds = 0;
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
            uint32_t* p = DrawAllocScratch(48, 64, GL_NEAREST);
            std::memset(p, 0xFF, 48 * 4);
            DrawMode(DRAW_TRIANGLES);
            Quad(int16_t(c * 5 % 1000), int16_t(c * 3 % 700), 48, 64);
        }
        DrawFlush();
        nCalls += s_nCalls - nCallsBefore;
        nBinds += s_nBinds - nBindsBefore;
        ++nFrames;
    }
    state.counters["GLCallsPerFrame"] = double(nCalls) / double(nFrames);
    state.counters["BindsPerFrame"] = double(nBinds) / double(nFrames);
    state.SetItemsProcessed(nFrames * (2000 + 500) * 6);
    DrawShutdown();
}
BENCHMARK(BM_DrawFrame);

} // namespace

BENCHMARK_MAIN();
