/*
 * Keeps one list of GL calls and turns it into a struct of function pointers, with a member for
 * each row. The list is a macro that takes another macro, so code that must do something for each
 * function can expand it with its own X and stay in step with the members. The pointers start null
 * and are meant to be filled by load, so load has to succeed before a member is called. Each GlApi
 * holds its own pointers; two of them share nothing.
 */
#pragma once
// The GL 3.3 core functions the renderer uses, loaded at run time through the window's
// loader (SDL_GL_GetProcAddress); no loader library. Mesa's headers have no pointer typedefs
// for the GL 1.0/1.1 calls, so those take the type of the declared function.
#include <GL/gl.h>
#include <GL/glext.h>

#include <string>

namespace engine::gl {

// Each row gives a function's name without its gl prefix and the type of its pointer. To use a
// further function, add one row; each line but the last needs its closing backslash, because the
// list is one logical line. The rows above ActiveTexture take their type from the declaration in
// gl.h. That names the function inside decltype alone, which is never evaluated, so it asks
// nothing of the linker. The rows from ActiveTexture on use the typedefs of glext.h. The macro is
// not undefined in this header, so whoever includes it can expand the list again.
#define KIPU_GL_FUNCTIONS(X)                                              \
    X(Clear, decltype(&::glClear))                                        \
    X(ClearColor, decltype(&::glClearColor))                              \
    X(ClearDepth, decltype(&::glClearDepth))                              \
    X(Viewport, decltype(&::glViewport))                                  \
    X(Enable, decltype(&::glEnable))                                      \
    X(Disable, decltype(&::glDisable))                                    \
    X(BlendFunc, decltype(&::glBlendFunc))                                \
    X(DepthFunc, decltype(&::glDepthFunc))                                \
    X(DepthMask, decltype(&::glDepthMask))                                \
    X(Scissor, decltype(&::glScissor))                                    \
    X(GetError, decltype(&::glGetError))                                  \
    X(GetString, decltype(&::glGetString))                                \
    X(GetIntegerv, decltype(&::glGetIntegerv))                            \
    X(PixelStorei, decltype(&::glPixelStorei))                            \
    X(ReadPixels, decltype(&::glReadPixels))                              \
    X(ReadBuffer, decltype(&::glReadBuffer))                              \
    X(DrawElements, decltype(&::glDrawElements))                          \
    X(DrawArrays, decltype(&::glDrawArrays))                              \
    X(GenTextures, decltype(&::glGenTextures))                            \
    X(DeleteTextures, decltype(&::glDeleteTextures))                      \
    X(BindTexture, decltype(&::glBindTexture))                            \
    X(TexImage2D, decltype(&::glTexImage2D))                              \
    X(TexSubImage2D, decltype(&::glTexSubImage2D))                        \
    X(TexParameteri, decltype(&::glTexParameteri))                        \
    X(Finish, decltype(&::glFinish))                                      \
    X(Flush, decltype(&::glFlush))                                        \
    X(ActiveTexture, PFNGLACTIVETEXTUREPROC)                              \
    X(BlendFuncSeparate, PFNGLBLENDFUNCSEPARATEPROC)                      \
    X(GenBuffers, PFNGLGENBUFFERSPROC)                                    \
    X(DeleteBuffers, PFNGLDELETEBUFFERSPROC)                              \
    X(BindBuffer, PFNGLBINDBUFFERPROC)                                    \
    X(BufferData, PFNGLBUFFERDATAPROC)                                    \
    X(BufferSubData, PFNGLBUFFERSUBDATAPROC)                              \
    X(FenceSync, PFNGLFENCESYNCPROC)                                      \
    X(ClientWaitSync, PFNGLCLIENTWAITSYNCPROC)                            \
    X(DeleteSync, PFNGLDELETESYNCPROC)                                    \
    X(CreateShader, PFNGLCREATESHADERPROC)                                \
    X(ShaderSource, PFNGLSHADERSOURCEPROC)                                \
    X(CompileShader, PFNGLCOMPILESHADERPROC)                              \
    X(GetShaderiv, PFNGLGETSHADERIVPROC)                                  \
    X(GetShaderInfoLog, PFNGLGETSHADERINFOLOGPROC)                        \
    X(DeleteShader, PFNGLDELETESHADERPROC)                                \
    X(CreateProgram, PFNGLCREATEPROGRAMPROC)                              \
    X(AttachShader, PFNGLATTACHSHADERPROC)                                \
    X(LinkProgram, PFNGLLINKPROGRAMPROC)                                  \
    X(GetProgramiv, PFNGLGETPROGRAMIVPROC)                                \
    X(GetProgramInfoLog, PFNGLGETPROGRAMINFOLOGPROC)                      \
    X(UseProgram, PFNGLUSEPROGRAMPROC)                                    \
    X(DeleteProgram, PFNGLDELETEPROGRAMPROC)                              \
    X(GetUniformLocation, PFNGLGETUNIFORMLOCATIONPROC)                    \
    X(Uniform1i, PFNGLUNIFORM1IPROC)                                      \
    X(Uniform1f, PFNGLUNIFORM1FPROC)                                      \
    X(Uniform3f, PFNGLUNIFORM3FPROC)                                      \
    X(Uniform4f, PFNGLUNIFORM4FPROC)                                      \
    X(UniformMatrix3fv, PFNGLUNIFORMMATRIX3FVPROC)                        \
    X(UniformMatrix4fv, PFNGLUNIFORMMATRIX4FVPROC)                        \
    X(EnableVertexAttribArray, PFNGLENABLEVERTEXATTRIBARRAYPROC)          \
    X(DisableVertexAttribArray, PFNGLDISABLEVERTEXATTRIBARRAYPROC)        \
    X(VertexAttribPointer, PFNGLVERTEXATTRIBPOINTERPROC)                  \
    X(GenVertexArrays, PFNGLGENVERTEXARRAYSPROC)                          \
    X(BindVertexArray, PFNGLBINDVERTEXARRAYPROC)                          \
    X(DeleteVertexArrays, PFNGLDELETEVERTEXARRAYSPROC)                    \
    X(GenerateMipmap, PFNGLGENERATEMIPMAPPROC)                            \
    X(GenFramebuffers, PFNGLGENFRAMEBUFFERSPROC)                          \
    X(BindFramebuffer, PFNGLBINDFRAMEBUFFERPROC)                          \
    X(FramebufferTexture2D, PFNGLFRAMEBUFFERTEXTURE2DPROC)                \
    X(CheckFramebufferStatus, PFNGLCHECKFRAMEBUFFERSTATUSPROC)            \
    X(DeleteFramebuffers, PFNGLDELETEFRAMEBUFFERSPROC)                    \
    X(GenRenderbuffers, PFNGLGENRENDERBUFFERSPROC)                        \
    X(BindRenderbuffer, PFNGLBINDRENDERBUFFERPROC)                        \
    X(RenderbufferStorage, PFNGLRENDERBUFFERSTORAGEPROC)                  \
    X(FramebufferRenderbuffer, PFNGLFRAMEBUFFERRENDERBUFFERPROC)          \
    X(DeleteRenderbuffers, PFNGLDELETERENDERBUFFERSPROC)                  \
    X(GenSamplers, PFNGLGENSAMPLERSPROC)                                  \
    X(BindSampler, PFNGLBINDSAMPLERPROC)                                  \
    X(SamplerParameteri, PFNGLSAMPLERPARAMETERIPROC)                      \
    X(DeleteSamplers, PFNGLDELETESAMPLERSPROC)

// A null member means that the function has not been loaded. The renderer relies on this: one that
// never got a surface has an empty table, and its destructor tests members before it calls through
// them. The members are called like the GL functions themselves, as in `gl_.Clear(bits)`.
struct GlApi {
#define KIPU_GL_MEMBER(name, type) type name = nullptr;
    // Becomes one declaration for each row, from `decltype(&::glClear) Clear = nullptr;` to
    // `PFNGLDELETESAMPLERSPROC DeleteSamplers = nullptr;`. The helper macro is undefined straight
    // after, so that its name does not reach the files that include this one.
    KIPU_GL_FUNCTIONS(KIPU_GL_MEMBER)
#undef KIPU_GL_MEMBER

    using Loader = void* (*)(const char*);
    // Loads every function; false with the names of the missing ones in `missing`.
    bool load(Loader loader, std::string& missing);
};

}  // namespace engine::gl
