/*
 * Keeps a table of OpenGL entry points as plain function pointers, built from a single macro list
 * so that the set of functions is written down once. The list expands inside a struct into one
 * pointer member per row, and load() is then to give those members their addresses. GlDevice holds
 * such a table: after opening a window and context it calls load(), and if the returned string is
 * not empty it releases everything and throws with the missing names. When it swaps its first
 * window for a multisampled one it loads again, because the addresses were obtained for a context
 * that is gone. Drawing code then calls through the object, as GlDevice::readFrame() does with
 * gl_.BindFramebuffer(GL_FRAMEBUFFER, 0).
 */
#pragma once
// The OpenGL functions the renderer uses, loaded through SDL once a context is current. Only what
// OpenGL ES 3.0 also offers is listed, so the same calls port to GLES 3 / WebGL 2.
#include <GL/glcorearb.h>

#include <string>

// Takes the name of another macro as X and applies it to one pair per row: the pointer type that
// glcorearb.h declares, then the function's name without its "gl" prefix. To use another GL
// function, add a row here; nothing else in the struct has to change. A row also makes the
// function required, since GlDevice refuses to start when load() reports a name missing. All rows
// but the last end in a backslash, which must be the final character on the line. A // comment
// between rows would swallow the ones after it, because lines are joined before comments are
// removed.
#define PROSPECTOR_GL_FUNCTIONS(X)                                                                           \
    X(PFNGLGETSTRINGPROC, GetString)                                                                         \
    X(PFNGLGETERRORPROC, GetError)                                                                           \
    X(PFNGLFINISHPROC, Finish)                                                                               \
    X(PFNGLVIEWPORTPROC, Viewport)                                                                           \
    X(PFNGLCLEARCOLORPROC, ClearColor)                                                                       \
    X(PFNGLCLEARPROC, Clear)                                                                                 \
    X(PFNGLENABLEPROC, Enable)                                                                               \
    X(PFNGLDISABLEPROC, Disable)                                                                             \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)                                                         \
    X(PFNGLDEPTHFUNCPROC, DepthFunc)                                                                         \
    X(PFNGLCULLFACEPROC, CullFace)                                                                           \
    X(PFNGLDEPTHMASKPROC, DepthMask)                                                                         \
    X(PFNGLSCISSORPROC, Scissor)                                                                             \
    X(PFNGLCREATESHADERPROC, CreateShader)                                                                   \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                                                                   \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                                                                 \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                                                                     \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                                                           \
    X(PFNGLDELETESHADERPROC, DeleteShader)                                                                   \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                                                 \
    X(PFNGLATTACHSHADERPROC, AttachShader)                                                                   \
    X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation)                                                       \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                                                                     \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                                                   \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                                                         \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                                                                 \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                                                       \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                                                       \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                                                           \
    X(PFNGLUNIFORMMATRIX3FVPROC, UniformMatrix3fv)                                                           \
    X(PFNGLUNIFORM4FVPROC, Uniform4fv)                                                                       \
    X(PFNGLUNIFORM2FVPROC, Uniform2fv)                                                                       \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                                                                         \
    X(PFNGLUNIFORM1FPROC, Uniform1f)                                                                         \
    X(PFNGLUNIFORM3FVPROC, Uniform3fv)                                                                       \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                                                             \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                                                             \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                                                       \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                                                                       \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                                                                       \
    X(PFNGLBUFFERDATAPROC, BufferData)                                                                       \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                                                                 \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                                                 \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                                                     \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)                                             \
    X(PFNGLVERTEXATTRIB4FVPROC, VertexAttrib4fv)                                                             \
    X(PFNGLDRAWARRAYSPROC, DrawArrays)                                                                       \
    X(PFNGLDRAWARRAYSINSTANCEDPROC, DrawArraysInstanced)                                                     \
    X(PFNGLDRAWELEMENTSPROC, DrawElements)                                                                   \
    X(PFNGLDRAWELEMENTSINSTANCEDPROC, DrawElementsInstanced)                                                 \
    X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor)                                                     \
    X(PFNGLGENTEXTURESPROC, GenTextures)                                                                     \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                                                                     \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                                                       \
    X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                                                                 \
    X(PFNGLTEXSTORAGE2DPROC, TexStorage2D)                                                                   \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                                                                 \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                                                               \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                                                                 \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                                                                     \
    X(PFNGLGENSAMPLERSPROC, GenSamplers)                                                                     \
    X(PFNGLDELETESAMPLERSPROC, DeleteSamplers)                                                               \
    X(PFNGLBINDSAMPLERPROC, BindSampler)                                                                     \
    X(PFNGLSAMPLERPARAMETERIPROC, SamplerParameteri)                                                         \
    X(PFNGLBLENDFUNCPROC, BlendFunc)                                                                         \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                                                             \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                                                             \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)                                             \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)                                                   \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)                                               \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                                                       \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                                                           \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                                                           \
    X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)                                                     \
    X(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC, RenderbufferStorageMultisample)                               \
    X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)                                                             \
    X(PFNGLGETINTEGERVPROC, GetIntegerv)                                                                     \
    X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)                                                     \
    X(PFNGLREADPIXELSPROC, ReadPixels)

// Holds addresses only and owns no GL object, so it needs no destructor, and a copy simply holds
// the same addresses. The pointers are null until load() has run, and calling through a null one
// is undefined behaviour, so load() has to come before the first GL call. GL allows addresses to
// differ between contexts, which is why a table filled for one context should be filled again
// after that context is replaced. Calling through a member does not change the struct, so const
// methods such as GlDevice::description() can still issue GL calls.
struct GlApi {
// Turns one row into a member declaration. The semicolon belongs here because the rows carry none,
// and the nullptr initialiser is what lets an entry that was never filled be told from a loaded
// one. The macro is needed for a single expansion and is undefined right after it, so the name
// does not leak into files that include this header, while the list itself stays defined and can
// be expanded again with a different X.
#define PROSPECTOR_GL_MEMBER(type, name) type name = nullptr;
    // Passes the macro by name, without parentheses, so it is expanded only once the list has put
    // it in place of X. For example, the row X(PFNGLVIEWPORTPROC, Viewport) becomes
    // "PFNGLVIEWPORTPROC Viewport = nullptr;". Members are therefore declared in the order of the
    // rows, and two rows with the same name would fail to compile as a duplicate member. No
    // semicolon follows because the last expansion already ends with one.
    PROSPECTOR_GL_FUNCTIONS(PROSPECTOR_GL_MEMBER)
#undef PROSPECTOR_GL_MEMBER

    // Fills every entry from the current context; returns "" or the names of the functions missing.
    std::string load();
};
