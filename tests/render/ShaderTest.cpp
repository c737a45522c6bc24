// Every shader in both of its texts: GLSL 3.30 for the desktop (the default) and
// GLSL ES 3.00 for phones, compiled and linked on a real context of each kind.
#include <epoxy/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/render/gl/Shaders.h"

using namespace platform;

namespace {

// Returns an empty string on success, otherwise the logs. Both stages are compiled before giving
// up, so one run reports the errors of each; linking is tried only when both succeeded. A context
// of the matching kind must be current.
std::string CompileAndLink(const glsl::Program& p, bool mobile) {
    std::string errors;
    GLuint stages[2] = {0, 0};
    const GLenum types[2] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER};
    const char* bodies[2] = {p.vertex, p.fragment};
    for (int i = 0; i < 2; ++i) {
        // Kept in a named string because src points into it until glShaderSource has copied the
        // text.
        const std::string text = glsl::StageSource(bodies[i], mobile);
        const char* src = text.c_str();
        stages[i] = glCreateShader(types[i]);
        glShaderSource(stages[i], 1, &src, nullptr);
        glCompileShader(stages[i]);
        GLint ok = 0;
        glGetShaderiv(stages[i], GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            glGetShaderInfoLog(stages[i], sizeof log, nullptr, log);
            errors += std::string(i == 0 ? "vertex: " : "fragment: ") + log;
        }
    }
    if (errors.empty()) {
        GLuint prog = glCreateProgram();
        glAttachShader(prog, stages[0]);
        glAttachShader(prog, stages[1]);
        glLinkProgram(prog);
        GLint ok = 0;
        glGetProgramiv(prog, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            glGetProgramInfoLog(prog, sizeof log, nullptr, log);
            errors += std::string("link: ") + log;
        }
        glDeleteProgram(prog);
    }
    // Deleting an attached shader only marks it, so the program goes first; glDeleteShader ignores
    // a zero name.
    for (GLuint s : stages) glDeleteShader(s);
    return errors;
}

// A hidden window with a context of the asked kind; skips the test when there is none.
struct Context {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    // Failure at any step leaves gl null, which is how the caller tells that there is no such
    // context.
    explicit Context(bool es) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        // SDL's GL attributes are global and are read when the window is created. They are reset
        // first so that nothing from another context leaks in, and they must be set before
        // SDL_CreateWindow.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
        window = SDL_CreateWindow("shaders", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window) gl = SDL_GL_CreateContext(window);
    }
    ~Context() {
        // The context belongs to the window, so it is deleted first.
        if (gl) SDL_GL_DeleteContext(gl);
        if (window) SDL_DestroyWindow(window);
        SDL_GL_ResetAttributes();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

}  // namespace

TEST(Shaders, PhoneTextsDeclareVersionAndPrecision) {
    EXPECT_FALSE(glsl::kMobileBuild) << "the desktop build compiles GLSL 3.30";
    for (const glsl::Program& p : glsl::kPrograms)
        for (const char* body : {p.vertex, p.fragment}) {
            const std::string es = glsl::StageSource(body, true);
            // rfind with position 0 can match only at the start, which makes it a prefix test.
            // GLSL requires #version to come before anything but blanks and comments.
            EXPECT_EQ(es.rfind("#version 300 es\n", 0), 0u) << p.name;
            EXPECT_NE(es.find("precision highp float;"), std::string::npos) << p.name;
            // GLSL ES has no default precision for sampler2DShadow, so a text that uses one must
            // declare it.
            if (es.find("sampler2DShadow") != std::string::npos) {
                EXPECT_NE(es.find("precision highp sampler2DShadow;"), std::string::npos) << p.name;
            }
            EXPECT_EQ(glsl::StageSource(body, false).rfind("#version 330 core\n", 0), 0u) << p.name;
        }
}

TEST(Shaders, EveryProgramBuildsOnDesktopAndPhoneContexts) {
    for (bool es : {false, true}) {
        // Built and destroyed once per pass, so only one of the two contexts exists at a time.
        Context ctx(es);
        if (!ctx.gl) {
            // A missing context counts as a failure here, but the loop goes on so the other kind
            // is still tested.
            ADD_FAILURE() << "no " << (es ? "GL ES 3.0" : "GL 3.3 core") << " context: " << SDL_GetError();
            continue;
        }
        // Since success is an empty string, a failing comparison prints the compiler's or linker's
        // log.
        for (const glsl::Program& p : glsl::kPrograms)
            EXPECT_EQ(CompileAndLink(p, es), "") << p.name << (es ? " (GLSL ES 3.00)" : " (GLSL 3.30)");
    }
}
