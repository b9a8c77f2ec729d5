#include "video/GLDispatch.h"

#include <cstddef>
#include <cstring>

SGLDispatch g_gl = {};

namespace {

struct SEntry {
    const char* pszName; // GL entry-point name
    size_t nOffset;      // byte offset of the pointer in SGLDispatch
};

#define GL_ENTRY(field) {"gl" #field, offsetof(SGLDispatch, field)}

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
    GL_ENTRY(CompressedTexImage2D),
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
};

#undef GL_ENTRY

static_assert(sizeof s_entries / sizeof s_entries[0] * sizeof(void*) == sizeof(SGLDispatch),
              "every entry of SGLDispatch needs a name");

} // namespace

int32_t LoadGLDispatch(GLProcLookup pfnLookup)
{
    int32_t nMissing = 0;
    auto* pBase = reinterpret_cast<unsigned char*>(&g_gl);
    for (const SEntry& e : s_entries) {
        void* p = pfnLookup(e.pszName);
        // Function and object pointers have one size and representation on
        // the platforms this runs on.
        static_assert(sizeof p == sizeof(void (*)()));
        std::memcpy(pBase + e.nOffset, &p, sizeof p);
        if (p == nullptr)
            ++nMissing;
    }
    return nMissing;
}
