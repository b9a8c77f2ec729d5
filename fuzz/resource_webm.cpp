// Movies from arbitrary bytes: demux every packet, decode its frames and
// sound as packed frames or planes, then restart it. GL is replaced by
// stubs that read every byte an upload hands over, so an upload larger than
// the frame buffer shows as a sanitizer report; without an OpenAL context
// the sound calls do nothing.

#include <cstddef>
#include <cstdint>

#include "video/DrawLayer.h"
#include "video/GLDispatch.h"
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
    static bool s_bInit = (InstallStubs(), true);
    (void)s_bInit;
    if (nSize > (1u << 20))
        return 0;
    Play(pData, nSize, (nSize & 1) != 0); // packed frames or planes
    return 0;
}
