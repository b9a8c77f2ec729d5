// Movies from arbitrary bytes: demux every packet, decode its frames and
// sound as packed frames or planes, then restart it; then play the same
// bytes as a movie resource through the movie player's frame pump, paced by
// a clock that only its own sleeps move, so that a time stamp far ahead
// costs no wall time. GL is replaced by stubs that read every byte an
// upload hands over, so an upload larger than the frame buffer shows as a
// sanitizer report, and by calls that do nothing for the rest of a frame;
// without an OpenAL context the sound calls do nothing.

#include <SDL.h>

#include <cstddef>
#include <cstdint>

#include "fuzz/resource_scratch_index.h"
#include "screens/movies/ScreenMoviePlayer.h"
#include "video/DrawLayer.h"
#include "video/GLDispatch.h"
#include "video/ResCell.h"
#include "video/ResWebm.h"

namespace {

volatile uint8_t g_nSink;

void TouchUpload(GLsizei w, GLsizei h, GLenum format, const void* pPixels)
{
    if (pPixels == nullptr || w <= 0 || h <= 0)
        return;
    size_t nBytes = size_t(w) * size_t(h) * (format == GL_LUMINANCE ? 1 : 4);
    const uint8_t* p = static_cast<const uint8_t*>(pPixels);
    uint8_t n = 0;
    for (size_t i = 0; i < nBytes; i += 61)
        n ^= p[i];
    g_nSink = n ^ p[nBytes - 1];
}

// An entry left empty by the stubs below does nothing (and answers 0).
template <class R, class... A>
void Quiet(R (*&pfn)(A...))
{
    if (pfn == nullptr)
        pfn = [](A...) -> R { return R(); };
}

void InstallStubs()
{
    static GLuint s_nNext = 1;
    g_gl.GenTextures = [](GLsizei n, GLuint* names) {
        for (GLsizei i = 0; i < n; ++i)
            names[i] = s_nNext++;
    };
    g_gl.DeleteTextures = [](GLsizei, const GLuint*) {};
    g_gl.BindTexture = [](GLenum, GLuint) {};
    g_gl.TexParameteri = [](GLenum, GLenum, GLint) {};
    g_gl.TexImage2D = [](GLenum, GLint, GLint, GLsizei w, GLsizei h, GLint, GLenum format, GLenum,
                         const void* p) { TouchUpload(w, h, format, p); };
    g_gl.TexSubImage2D = [](GLenum, GLint, GLint, GLint, GLsizei w, GLsizei h, GLenum format, GLenum,
                            const void* p) { TouchUpload(w, h, format, p); };
    // What the player's clear, the frame's quad and the present ask of GL.
    Quiet(g_gl.Enable), Quiet(g_gl.Disable), Quiet(g_gl.BlendFunc), Quiet(g_gl.Clear), Quiet(g_gl.DrawArrays);
    Quiet(g_gl.Viewport), Quiet(g_gl.Scissor), Quiet(g_gl.Finish), Quiet(g_gl.PixelStorei);
    Quiet(g_gl.CompressedTexImage2D), Quiet(g_gl.MatrixMode), Quiet(g_gl.LoadIdentity), Quiet(g_gl.LoadMatrixf);
    Quiet(g_gl.Scalef), Quiet(g_gl.EnableClientState), Quiet(g_gl.VertexPointer), Quiet(g_gl.TexCoordPointer);
    Quiet(g_gl.ColorPointer), Quiet(g_gl.UseProgram), Quiet(g_gl.Uniform2fv), Quiet(g_gl.Uniform4fv);
    Quiet(g_gl.VertexAttribPointer), Quiet(g_gl.EnableVertexAttribArray), Quiet(g_gl.Uniform1i);
    Quiet(g_gl.GetError);
}

uint32_t s_nNow = 1;  // the player's clock: moved by its sleeps alone
uint32_t Now() { return s_nNow; }
void Sleep(uint32_t nMilliseconds) { s_nNow += nMilliseconds; }

void QuietLog(void*, int, SDL_LogPriority, const char*) {}

// The player as the application drives it: activated, then an update and
// a skip check a frame until the movie ends or a bound of frames passed.
void PlayThroughPlayer(const uint8_t* pData, size_t nSize)
{
    CResRef name;
    name = "FZMOVIE";
    CRes* pRes = GetResObject(name, RES_TYPE_WBM, true);
    auto* pMovie = dynamic_cast<CResWebm*>(pRes);
    if (pMovie == nullptr)
        return;
    pMovie->SetData(const_cast<uint8_t*>(pData), uint32_t(nSize), -1, true);
    static CScreenMoviePlayer* s_pPlayer = new CScreenMoviePlayer;
    s_pPlayer->PlayMovie("FZMOVIE");
    if (s_pPlayer->GetMovie() != pMovie)
        return;
    s_pPlayer->EngineActivated();
    for (int i = 0; i < 2048 && !pMovie->IsEnded(); ++i) {
        s_pPlayer->TimerSynchronousUpdate();
        s_pPlayer->Render();
    }
    s_pPlayer->TimerSynchronousUpdate();
    s_pPlayer->EngineDeactivated();
    CRes::Release(pMovie);
    DrawSwapBuffers();
}

void Play(const uint8_t* pData, size_t nSize, bool bShaders)
{
    g_draw.caps.bShaders = bShaders;
    g_draw.caps.nGLVersion = 21;
    {
        CResWebm movie;
        movie.SetData(const_cast<uint8_t*>(pData), uint32_t(nSize), -1, true);
        if (movie.Demand() != nullptr) {
            for (int i = 0; i < 4096 && !movie.IsEnded(); ++i)
                movie.Advance();
            // Then a restart from the end, and a few packets of the new run.
            movie.SetLooping(1);
            for (int i = 0; i < 4; ++i)
                movie.Advance();
        }
    }
    // The slots wait for a buffer swap to be freed; there is none here.
    for (DrawTextureSlot& slot : g_draw.slots)
        slot = DrawTextureSlot{};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static bool s_bInit = [] {
        InstallStubs();
        SDL_LogSetOutputFunction(QuietLog, nullptr);
        g_pfnResourceLog = nullptr;
        OpenScratchIndex();
        g_pfnResourceFactory = CreateVideoResObject;  // movie objects for the index's rows
        CResWebm::SetTickSource(Now);
        CScreenMoviePlayer::SetSleepFunction(Sleep);
        return true;
    }();
    (void)s_bInit;
    if (nSize > (1u << 20))
        return 0;
    Play(pData, nSize, (nSize & 1) != 0); // packed frames or planes
    PlayThroughPlayer(pData, nSize);
    return 0;
}
