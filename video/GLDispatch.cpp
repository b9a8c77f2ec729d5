#include "video/GLDispatch.h"

#include <cstddef>
#include <cstring>

#include <SDL2/SDL_log.h>

SGLDispatch g_gl = {};

namespace {

struct SEntry {
    const char* pszName;     // GL entry-point name
    size_t nOffset;          // byte offset of the pointer in SGLDispatch
    const char* pszFallback; // extension name asked for when the core one is missing; may be null
};

#define GL_ENTRY(field) {"gl" #field, offsetof(SGLDispatch, field), nullptr}
#define GL_ENTRY_OR(field, suffix) {"gl" #field, offsetof(SGLDispatch, field), "gl" #field #suffix}

const SEntry s_entries[] = {
    GL_ENTRY(Enable),
    GL_ENTRY(Disable),
    GL_ENTRY(BlendFunc),
    GL_ENTRY(Clear),
    GL_ENTRY(DrawArrays),
    GL_ENTRY(Viewport),
    GL_ENTRY(Scissor),
    GL_ENTRY(Finish),
    GL_ENTRY(ReadPixels),
    GL_ENTRY(PixelStorei),
    GL_ENTRY(GenTextures),
    GL_ENTRY(DeleteTextures),
    GL_ENTRY(BindTexture),
    GL_ENTRY(TexParameteri),
    GL_ENTRY(TexImage2D),
    GL_ENTRY(TexSubImage2D),
    GL_ENTRY_OR(CompressedTexImage2D, ARB),
    GL_ENTRY(MatrixMode),
    GL_ENTRY(LoadIdentity),
    GL_ENTRY(LoadMatrixf),
    GL_ENTRY(Scalef),
    GL_ENTRY(EnableClientState),
    GL_ENTRY(VertexPointer),
    GL_ENTRY(TexCoordPointer),
    GL_ENTRY(ColorPointer),
    GL_ENTRY(UseProgram),
    GL_ENTRY(Uniform2fv),
    GL_ENTRY(Uniform4fv),
    GL_ENTRY(VertexAttribPointer),
    GL_ENTRY(EnableVertexAttribArray),
    GL_ENTRY(GetString),
    GL_ENTRY(GetIntegerv),
    GL_ENTRY(GetError),
    GL_ENTRY(CullFace),
    GL_ENTRY(ColorMask),
    GL_ENTRY(DepthMask),
    GL_ENTRY(StencilMask),
    GL_ENTRY(CreateProgram),
    GL_ENTRY(DeleteProgram),
    GL_ENTRY(CreateShader),
    GL_ENTRY(ShaderSource),
    GL_ENTRY(DeleteShader),
    GL_ENTRY(AttachShader),
    GL_ENTRY(LinkProgram),
    GL_ENTRY(CompileShader),
    GL_ENTRY(GetShaderiv),
    GL_ENTRY(GetShaderInfoLog),
    GL_ENTRY(GetProgramiv),
    GL_ENTRY(GetProgramInfoLog),
    GL_ENTRY(GetUniformLocation),
    GL_ENTRY(GetAttribLocation),
    GL_ENTRY(BindAttribLocation),
    GL_ENTRY(Uniform1i),
    GL_ENTRY(Uniform1iv),
    GL_ENTRY(UniformMatrix2fv),
    GL_ENTRY(DisableVertexAttribArray),
    GL_ENTRY(VertexAttrib2fv),
    GL_ENTRY(VertexAttrib4fv),
    GL_ENTRY_OR(GenFramebuffers, EXT),
    GL_ENTRY_OR(DeleteFramebuffers, EXT),
    GL_ENTRY_OR(BindFramebuffer, EXT),
    GL_ENTRY_OR(FramebufferTexture2D, EXT),
};

#undef GL_ENTRY
#undef GL_ENTRY_OR

static_assert(sizeof s_entries / sizeof s_entries[0] * sizeof(void*) == sizeof(SGLDispatch),
              "every entry of SGLDispatch needs a name");

} // namespace

int32_t LoadGLDispatch(GLProcLookup pfnLookup)
{
    int32_t nMissing = 0;
    auto* pBase = reinterpret_cast<unsigned char*>(&g_gl);
    for (const SEntry& e : s_entries) {
        void* p = pfnLookup(e.pszName);
        if (p == nullptr && e.pszFallback != nullptr)
            p = pfnLookup(e.pszFallback);
        // Function and object pointers have one size and representation on
        // the platforms this runs on.
        static_assert(sizeof p == sizeof(void (*)()));
        std::memcpy(pBase + e.nOffset, &p, sizeof p);
        if (p == nullptr)
            ++nMissing;
    }
    return nMissing;
}

GLenum CheckGLError(const char* pszOperation, int nLine)
{
    if (g_gl.GetError == nullptr)
        return GL_NO_ERROR;
    GLenum nFirst = GL_NO_ERROR;
    // A lost context keeps answering with an error; a few rounds are enough.
    for (int i = 0; i < 16; ++i) {
        GLenum nError = g_gl.GetError();
        if (nError == GL_NO_ERROR)
            break;
        if (nFirst == GL_NO_ERROR)
            nFirst = nError;
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "GL error 0x%04X after %s (line %d)", nError, pszOperation, nLine);
    }
    return nFirst;
}
