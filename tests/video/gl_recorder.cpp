#include "gl_recorder.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace glrec {
namespace {

std::vector<std::string> s_log;
std::vector<uint32_t> s_lastRgba;
GLint s_nUnpackAlignment = 4;
GLuint s_nNextName = 1;
// Keeps the reads of uploaded pixels from being optimised away.
volatile unsigned s_nPixelSum = 0;

void Put(const char* pszFormat, ...)
{
    char buf[256];
    va_list args;
    va_start(args, pszFormat);
    std::vsnprintf(buf, sizeof buf, pszFormat, args);
    va_end(args);
    s_log.emplace_back(buf);
}

int BytesPerPixel(GLenum format) { return format == GL_LUMINANCE ? 1 : 4; }

// Touches every byte GL would take from pixels, honouring the unpack
// alignment of each row but the last.
unsigned ReadLikeGL(GLsizei w, GLsizei h, GLenum format, GLenum type, const void* pixels)
{
    if (pixels == nullptr || w <= 0 || h <= 0)
        return 0;
    size_t nRow = size_t(w) * size_t(BytesPerPixel(format));
    size_t nStride = (nRow + size_t(s_nUnpackAlignment) - 1) / size_t(s_nUnpackAlignment) * size_t(s_nUnpackAlignment);
    size_t nBytes = nStride * size_t(h - 1) + nRow;
    const auto* p = static_cast<const unsigned char*>(pixels);
    unsigned nSum = 0;
    for (size_t i = 0; i < nBytes; ++i)
        nSum += p[i];
    if (format == GL_RGBA && type == GL_UNSIGNED_BYTE) {
        s_lastRgba.resize(size_t(w) * size_t(h));
        std::memcpy(s_lastRgba.data(), pixels, s_lastRgba.size() * 4);
    }
    return nSum;
}

void Enable(GLenum cap) { Put("Enable 0x%X", cap); }
void Disable(GLenum cap) { Put("Disable 0x%X", cap); }
void BlendFunc(GLenum s, GLenum d) { Put("BlendFunc 0x%X 0x%X", s, d); }
void ClearGL(GLbitfield mask) { Put("Clear 0x%X", mask); }
void DrawArrays(GLenum mode, GLint first, GLsizei count) { Put("DrawArrays %u %d %d", mode, first, count); }
void Viewport(GLint x, GLint y, GLsizei w, GLsizei h) { Put("Viewport %d %d %d %d", x, y, w, h); }
void Scissor(GLint x, GLint y, GLsizei w, GLsizei h) { Put("Scissor %d %d %d %d", x, y, w, h); }
void Finish() { Put("Finish"); }
void ReadPixels(GLint x, GLint y, GLsizei w, GLsizei h, GLenum f, GLenum t, void*)
{
    Put("ReadPixels %d %d %d %d 0x%X 0x%X", x, y, w, h, f, t);
}
void PixelStorei(GLenum name, GLint value)
{
    if (name == GL_UNPACK_ALIGNMENT)
        s_nUnpackAlignment = value;
    Put("PixelStorei 0x%X %d", name, value);
}
void GenTextures(GLsizei n, GLuint* names)
{
    for (GLsizei i = 0; i < n; ++i)
        names[i] = s_nNextName++;
    Put("GenTextures %d", n);
}
void DeleteTextures(GLsizei n, const GLuint* names)
{
    for (GLsizei i = 0; i < n; ++i)
        Put("DeleteTextures %u", names[i]);
}
void BindTexture(GLenum, GLuint name) { Put("BindTexture %u", name); }
void TexParameteri(GLenum, GLenum name, GLint value) { Put("TexParameteri 0x%X 0x%X", name, value); }
void TexImage2D(GLenum, GLint, GLint internal, GLsizei w, GLsizei h, GLint, GLenum f, GLenum t, const void* p)
{
    s_nPixelSum = s_nPixelSum + ReadLikeGL(w, h, f, t, p);
    Put("TexImage2D 0x%X %d %d 0x%X 0x%X %s", internal, w, h, f, t, p ? "data" : "null");
}
void TexSubImage2D(GLenum, GLint, GLint x, GLint y, GLsizei w, GLsizei h, GLenum f, GLenum t, const void* p)
{
    s_nPixelSum = s_nPixelSum + ReadLikeGL(w, h, f, t, p);
    Put("TexSubImage2D %d %d %d %d 0x%X 0x%X", x, y, w, h, f, t);
}
void CompressedTexImage2D(GLenum, GLint, GLenum internal, GLsizei w, GLsizei h, GLint, GLsizei size, const void*)
{
    Put("CompressedTexImage2D 0x%X %d %d %d", internal, w, h, size);
}
void MatrixMode(GLenum mode) { Put("MatrixMode 0x%X", mode); }
void LoadIdentity() { Put("LoadIdentity"); }
void LoadMatrixf(const GLfloat* m) { Put("LoadMatrixf %g %g %g %g", m[0], m[5], m[12], m[13]); }
void Scalef(GLfloat x, GLfloat y, GLfloat z) { Put("Scalef %g %g %g", x, y, z); }
void EnableClientState(GLenum a) { Put("EnableClientState 0x%X", a); }
void VertexPointer(GLint, GLenum, GLsizei, const void*) { Put("VertexPointer"); }
void TexCoordPointer(GLint, GLenum, GLsizei, const void*) { Put("TexCoordPointer"); }
void ColorPointer(GLint, GLenum, GLsizei, const void*) { Put("ColorPointer"); }
void UseProgram(GLuint program) { Put("UseProgram %u", program); }
void Uniform2fv(GLint loc, GLsizei, const GLfloat* v) { Put("Uniform2fv %d %g %g", loc, v[0], v[1]); }
void Uniform4fv(GLint loc, GLsizei, const GLfloat* v) { Put("Uniform4fv %d %g %g %g %g", loc, v[0], v[1], v[2], v[3]); }
void VertexAttribPointer(GLuint i, GLint, GLenum, GLboolean, GLsizei, const void*) { Put("VertexAttribPointer %u", i); }
void EnableVertexAttribArray(GLuint i) { Put("EnableVertexAttribArray %u", i); }

// Shader objects: names count up from 200 (programs) and 300 (shaders);
// uniforms are found at the index of their name in s_uniforms when the
// linked sources mention them, else -1.
GLuint s_nNextProgram = 200;
GLuint s_nNextShader = 300;
std::string s_sources;
const char* const s_uniforms[] = {"uST", "uTcScale", "uTex", "uColorTone", "uZoomStrength", "uTcClamp"};

GLuint CreateProgram()
{
    Put("CreateProgram");
    return s_nNextProgram++;
}
GLuint CreateShader(GLenum type)
{
    Put("CreateShader 0x%X", type);
    return s_nNextShader++;
}
void ShaderSource(GLuint shader, GLsizei count, const GLchar* const* strings, const GLint* lengths)
{
    std::string text;
    for (GLsizei i = 0; i < count; ++i)
        text.append(strings[i], lengths != nullptr && lengths[i] >= 0 ? size_t(lengths[i]) : std::strlen(strings[i]));
    s_sources += text;
    std::string line = count > 1 ? std::string(strings[1], std::strcspn(strings[1], "\n")) : std::string();
    Put("ShaderSource %u %d %s", shader, count, line.c_str());
}
void CompileShader(GLuint shader) { Put("CompileShader %u", shader); }
void GetStatus(GLuint, GLenum, GLint* value) { *value = GL_TRUE; }
void DeleteShader(GLuint shader) { Put("DeleteShader %u", shader); }
void AttachShader(GLuint program, GLuint shader) { Put("AttachShader %u %u", program, shader); }
void BindAttribLocation(GLuint program, GLuint index, const GLchar* name)
{
    Put("BindAttribLocation %u %u %s", program, index, name);
}
void LinkProgram(GLuint program)
{
    Put("LinkProgram %u", program);
}
GLint GetUniformLocation(GLuint, const GLchar* name)
{
    for (GLint i = 0; i < GLint(sizeof s_uniforms / sizeof s_uniforms[0]); ++i)
        if (std::strcmp(name, s_uniforms[i]) == 0)
            return s_sources.find(name) != std::string::npos ? i : -1;
    return -1;
}
void Uniform1i(GLint loc, GLint v) { Put("Uniform1i %d %d", loc, v); }
void GetIntegerv(GLenum name, GLint* values)
{
    values[0] = name == GL_FRAMEBUFFER_BINDING ? 7 : 0;
}
void GenFramebuffers(GLsizei n, GLuint* names)
{
    for (GLsizei i = 0; i < n; ++i)
        names[i] = 50 + GLuint(i);
    Put("GenFramebuffers %d", n);
}
void BindFramebuffer(GLenum, GLuint name) { Put("BindFramebuffer %u", name); }
void FramebufferTexture2D(GLenum, GLenum attachment, GLenum, GLuint texture, GLint level)
{
    Put("FramebufferTexture2D 0x%X %u %d", attachment, texture, level);
}

} // namespace

std::vector<std::string>& Log() { return s_log; }

void Clear() { s_log.clear(); }

void Install(bool bCompressed)
{
    s_log.clear();
    s_nUnpackAlignment = 4;
    s_nNextName = 1;
    g_gl = SGLDispatch{};
    g_gl.Enable = Enable;
    g_gl.Disable = Disable;
    g_gl.BlendFunc = BlendFunc;
    g_gl.Clear = ClearGL;
    g_gl.DrawArrays = DrawArrays;
    g_gl.Viewport = Viewport;
    g_gl.Scissor = Scissor;
    g_gl.Finish = Finish;
    g_gl.ReadPixels = ReadPixels;
    g_gl.PixelStorei = PixelStorei;
    g_gl.GenTextures = GenTextures;
    g_gl.DeleteTextures = DeleteTextures;
    g_gl.BindTexture = BindTexture;
    g_gl.TexParameteri = TexParameteri;
    g_gl.TexImage2D = TexImage2D;
    g_gl.TexSubImage2D = TexSubImage2D;
    g_gl.MatrixMode = MatrixMode;
    g_gl.LoadIdentity = LoadIdentity;
    g_gl.LoadMatrixf = LoadMatrixf;
    g_gl.Scalef = Scalef;
    g_gl.EnableClientState = EnableClientState;
    g_gl.VertexPointer = VertexPointer;
    g_gl.TexCoordPointer = TexCoordPointer;
    g_gl.ColorPointer = ColorPointer;
    g_gl.UseProgram = UseProgram;
    g_gl.Uniform2fv = Uniform2fv;
    g_gl.Uniform4fv = Uniform4fv;
    g_gl.VertexAttribPointer = VertexAttribPointer;
    g_gl.EnableVertexAttribArray = EnableVertexAttribArray;
    g_gl.CompressedTexImage2D = bCompressed ? CompressedTexImage2D : nullptr;
    s_nNextProgram = 200;
    s_nNextShader = 300;
    s_sources.clear();
    g_gl.CreateProgram = CreateProgram;
    g_gl.CreateShader = CreateShader;
    g_gl.ShaderSource = ShaderSource;
    g_gl.CompileShader = CompileShader;
    g_gl.GetShaderiv = GetStatus;
    g_gl.GetProgramiv = GetStatus;
    g_gl.DeleteShader = DeleteShader;
    g_gl.AttachShader = AttachShader;
    g_gl.BindAttribLocation = BindAttribLocation;
    g_gl.LinkProgram = LinkProgram;
    g_gl.GetUniformLocation = GetUniformLocation;
    g_gl.Uniform1i = Uniform1i;
    g_gl.GetIntegerv = GetIntegerv;
    g_gl.GenFramebuffers = GenFramebuffers;
    g_gl.BindFramebuffer = BindFramebuffer;
    g_gl.FramebufferTexture2D = FramebufferTexture2D;
}

std::vector<std::string> Calls(const std::string& sPrefix)
{
    std::vector<std::string> out;
    for (const std::string& s : s_log)
        if (s.compare(0, sPrefix.size(), sPrefix) == 0)
            out.push_back(s);
    return out;
}

int IndexOf(const std::string& sLine, int nFrom)
{
    for (size_t i = size_t(nFrom); i < s_log.size(); ++i)
        if (s_log[i] == sLine)
            return int(i);
    return -1;
}

const std::vector<uint32_t>& LastRgbaUpload() { return s_lastRgba; }

} // namespace glrec
