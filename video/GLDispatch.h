#pragma once

// The one table of OpenGL entry points. Every GL call of the program goes
// through it: the program fills it from the platform's entry-point lookup
// once the context is current, tests fill it with recorders, so that the
// draw layer's state rules can be checked without a context.

#include <GL/gl.h>

#include <cstdint>

#ifndef GL_CLAMP_TO_EDGE
#define GL_CLAMP_TO_EDGE 0x812F
#endif
#ifndef GL_BGRA
#define GL_BGRA 0x80E1
#endif
#ifndef GL_UNSIGNED_INT_8_8_8_8_REV
#define GL_UNSIGNED_INT_8_8_8_8_REV 0x8367
#endif
#ifndef GL_COMPRESSED_RGBA_S3TC_DXT1_EXT
#define GL_COMPRESSED_RGBA_S3TC_DXT1_EXT 0x83F1
#define GL_COMPRESSED_RGBA_S3TC_DXT3_EXT 0x83F2
#define GL_COMPRESSED_RGBA_S3TC_DXT5_EXT 0x83F3
#endif

struct SGLDispatch {
    void (*Enable)(GLenum cap);
    void (*Disable)(GLenum cap);
    void (*BlendFunc)(GLenum src, GLenum dst);
    void (*Clear)(GLbitfield mask);
    void (*DrawArrays)(GLenum mode, GLint first, GLsizei count);
    void (*Viewport)(GLint x, GLint y, GLsizei w, GLsizei h);
    void (*Scissor)(GLint x, GLint y, GLsizei w, GLsizei h);
    void (*Finish)();
    void (*ReadPixels)(GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type, void* pixels);
    void (*PixelStorei)(GLenum name, GLint value);
    // Textures.
    void (*GenTextures)(GLsizei n, GLuint* names);
    void (*DeleteTextures)(GLsizei n, const GLuint* names);
    void (*BindTexture)(GLenum target, GLuint name);
    void (*TexParameteri)(GLenum target, GLenum name, GLint value);
    void (*TexImage2D)(GLenum target, GLint level, GLint internalFormat, GLsizei w, GLsizei h, GLint border,
                       GLenum format, GLenum type, const void* pixels);
    void (*TexSubImage2D)(GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum format,
                          GLenum type, const void* pixels);
    // Missing on drivers without compressed textures (software decode then).
    void (*CompressedTexImage2D)(GLenum target, GLint level, GLenum internalFormat, GLsizei w, GLsizei h,
                                 GLint border, GLsizei size, const void* data);
    // Fixed pipeline.
    void (*MatrixMode)(GLenum mode);
    void (*LoadIdentity)();
    void (*LoadMatrixf)(const GLfloat* m);
    void (*Scalef)(GLfloat x, GLfloat y, GLfloat z);
    void (*EnableClientState)(GLenum array);
    void (*VertexPointer)(GLint size, GLenum type, GLsizei stride, const void* p);
    void (*TexCoordPointer)(GLint size, GLenum type, GLsizei stride, const void* p);
    void (*ColorPointer)(GLint size, GLenum type, GLsizei stride, const void* p);
    // Programmable pipeline.
    void (*UseProgram)(GLuint program);
    void (*Uniform2fv)(GLint location, GLsizei count, const GLfloat* v);
    void (*Uniform4fv)(GLint location, GLsizei count, const GLfloat* v);
    void (*VertexAttribPointer)(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                                const void* p);
    void (*EnableVertexAttribArray)(GLuint index);
    // Start-up and state.
    const GLubyte* (*GetString)(GLenum name);
    void (*GetIntegerv)(GLenum name, GLint* values);
    GLenum (*GetError)();
    void (*CullFace)(GLenum mode);
    void (*ColorMask)(GLboolean r, GLboolean g, GLboolean b, GLboolean a);
    void (*DepthMask)(GLboolean flag);
    void (*StencilMask)(GLuint mask);
    // Shader objects; null without GLSL.
    GLuint (*CreateProgram)();
    void (*DeleteProgram)(GLuint program);
    GLuint (*CreateShader)(GLenum type);
    void (*ShaderSource)(GLuint shader, GLsizei count, const GLchar* const* strings, const GLint* lengths);
    void (*DeleteShader)(GLuint shader);
    void (*AttachShader)(GLuint program, GLuint shader);
    void (*LinkProgram)(GLuint program);
    void (*CompileShader)(GLuint shader);
    void (*GetShaderiv)(GLuint shader, GLenum name, GLint* value);
    void (*GetShaderInfoLog)(GLuint shader, GLsizei size, GLsizei* length, GLchar* log);
    void (*GetProgramiv)(GLuint program, GLenum name, GLint* value);
    void (*GetProgramInfoLog)(GLuint program, GLsizei size, GLsizei* length, GLchar* log);
    GLint (*GetUniformLocation)(GLuint program, const GLchar* name);
    GLint (*GetAttribLocation)(GLuint program, const GLchar* name);
    void (*BindAttribLocation)(GLuint program, GLuint index, const GLchar* name);
    void (*Uniform1i)(GLint location, GLint v);
    void (*Uniform1iv)(GLint location, GLsizei count, const GLint* v);
    void (*UniformMatrix2fv)(GLint location, GLsizei count, GLboolean transpose, const GLfloat* v);
    void (*DisableVertexAttribArray)(GLuint index);
    void (*VertexAttrib2fv)(GLuint index, const GLfloat* v);
    void (*VertexAttrib4fv)(GLuint index, const GLfloat* v);
    // Framebuffer objects; null without them (no post-processing then).
    void (*GenFramebuffers)(GLsizei n, GLuint* names);
    void (*DeleteFramebuffers)(GLsizei n, const GLuint* names);
    void (*BindFramebuffer)(GLenum target, GLuint name);
    void (*FramebufferTexture2D)(GLenum target, GLenum attachment, GLenum texTarget, GLuint texture, GLint level);
};

extern SGLDispatch g_gl;

// Looks up an entry point by its GL name; null when the driver lacks it.
using GLProcLookup = void* (*)(const char* pszName);

// Fills g_gl through pfnLookup; an entry the driver lacks under its core
// name is asked for by its extension name. Returns the number of entries
// left null.
int32_t LoadGLDispatch(GLProcLookup pfnLookup);

// Logs every pending GL error with the operation and source line; returns
// the first error (GL_NO_ERROR when none). A table without glGetError, as
// the recorders of tests have, reports nothing.
GLenum CheckGLError(const char* pszOperation, int nLine);
#define CHECK_GL_ERROR(operation) CheckGLError(operation, __LINE__)
