// The OpenGL device's depth as the designed 16-bit buffer keeps it. The game's flip ends
// with the stones a hair (about 2.7e-5 units) behind the playfield; a 16-bit buffer rounds
// that to the playfield's own depth and the less-or-equal test passes, a 24- or 32-bit one
// keeps the difference and the stones vanish. Where the buffer drawn into keeps more than 16
// bits, each depth-tested draw runs an assembly fragment program that rounds its fragments'
// depth to the 16-bit step it would have, and stage 0 as the fixed-function combiner does (the vertex
// stage stays fixed-function, so positions, colours and texture coordinates are the same);
// every rounded depth is a distinct value of the deeper buffer, so each test passes or
// fails as in 16 bits. Also the test seam of how the back buffer is made.
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/d3d9/d3d9_test_seam.h"
#include "platform/d3d9/fast/d3d9_gl.h"
#include "platform/win/internal/sdl_window.h"

namespace d3d9 {

namespace {

GlDeviceTestSeam testSeam;

int Source(DWORD arg)
{
    return (arg & 0xf) == D3DTA_TEXTURE ? 1 : 0;
}

// The variant of stage 0 as Combine in d3d9_gl_draw.cpp sets the fixed-function combiner:
// bit 6 textured; then for colour (bits 5-3) and alpha (bits 2-0) each: modulate, the first
// source, the second (a source 1 the texel, 0 the diffuse colour). Untextured is variant 0.
int StageBits(DWORD op, DWORD arg1, DWORD arg2)
{
    const bool modulate = op == D3DTOP_MODULATE;
    const int first = modulate || op == D3DTOP_SELECTARG1 ? Source(arg1)
                      : op == D3DTOP_SELECTARG2           ? Source(arg2)
                                                          : 0;
    return (modulate ? 4 : 0) | first << 1 | (modulate ? Source(arg2) : 0);
}

int RoundingVariant(const DrawState& s, bool textured)
{
    if (!textured) return 0;
    return 64 | StageBits(s.colorOp, s.colorArg1, s.colorArg2) << 3 |
           StageBits(s.alphaOp, s.alphaArg1, s.alphaArg2);
}

std::string Combined(const char* target, int bits)
{
    const auto source = [](int which) { return which ? "texel" : "fragment.color"; };
    const bool modulate = bits & 4;
    return std::string(modulate ? "MUL " : "MOV ") + target + ", " + source(bits & 2) +
           (modulate ? std::string(", ") + source(bits & 1) : std::string()) + ";\n";
}

// The fragment stage of a variant: colour as stage 0 makes it, and the depth rounded to the
// 16-bit step floor(z * 65535 + 0.5) / 65535.
std::string ProgramText(int variant)
{
    std::string text = "!!ARBfp1.0\nTEMP texel, depth;\n";
    if (variant & 64) {
        text += "TEX texel, fragment.texcoord[0], texture[0], 2D;\n";
        text += Combined("result.color.xyz", variant >> 3 & 7);
        text += Combined("result.color.w", variant & 7);
    } else {
        text += "MOV result.color, fragment.color;\n";
    }
    text +=
        "MUL depth, fragment.position.z, 65535.0;\n"
        "ADD depth, depth, 0.5;\n"
        "FLR depth, depth;\n"
        "MUL result.depth.z, depth, 0.0000152590218967;\n"
        "END\n";
    return text;
}

}  // namespace

GLuint GlDevice::DepthProgram(int variant)
{
    GLuint& program = depthPrograms_[variant];
    if (program) return program;
    const std::string text = ProgramText(variant);
    gl_.GenPrograms(1, &program);
    gl_.BindProgram(GL_FRAGMENT_PROGRAM_ARB, program);
    gl_.ProgramString(GL_FRAGMENT_PROGRAM_ARB, GL_PROGRAM_FORMAT_ASCII_ARB, static_cast<GLsizei>(text.size()),
                      text.c_str());
    GLint errorAt = -1;
    glGetIntegerv(GL_PROGRAM_ERROR_POSITION_ARB, &errorAt);
    if (errorAt != -1) {
        std::fprintf(stderr, "nelox: OpenGL refused a fragment program at %d: %s\n", errorAt,
                     reinterpret_cast<const char*>(glGetString(GL_PROGRAM_ERROR_STRING_ARB)));
        gl_.DeletePrograms(1, &program);
        program = 0;
    }
    return program;
}

// Every variant is made of the same instructions, so the fullest one made here says whether
// the context takes them all.
bool GlDevice::MakeDepthRounding()
{
    if (!gl_.ProgramString) return false;
    const bool ok = DepthProgram(64 | 4 << 3 | 3 << 1 | 4 | 2 | 1) && DepthProgram(0);
    gl_.BindProgram(GL_FRAGMENT_PROGRAM_ARB, 0);
    appliedRounding_ = kRoundingUnknown;
    if (!ok) ReleaseDepthRounding();
    return ok && glGetError() == GL_NO_ERROR;
}

void GlDevice::ReleaseDepthRounding()
{
    if (gl_.DeletePrograms) {
        glDisable(GL_FRAGMENT_PROGRAM_ARB);
        for (GLuint& program : depthPrograms_)
            if (program) gl_.DeletePrograms(1, &program);
    }
    for (GLuint& program : depthPrograms_) program = 0;
    appliedRounding_ = kRoundingUnknown;
}

void GlDevice::RoundDepth(bool on, const DrawState& s, bool textured)
{
    const int variant = on && roundDepth_ ? RoundingVariant(s, textured) : kRoundingOff;
    if (variant == appliedRounding_) return;
    if (variant == kRoundingOff) {
        glDisable(GL_FRAGMENT_PROGRAM_ARB);
    } else {
        if (appliedRounding_ < 0) glEnable(GL_FRAGMENT_PROGRAM_ARB);
        gl_.BindProgram(GL_FRAGMENT_PROGRAM_ARB, DepthProgram(variant));
    }
    appliedRounding_ = variant;
}

// A cleared depth lands on a 16-bit step too, so draws compare with it as in 16 bits.
double GlDevice::DepthToClear(double z) const
{
    return roundDepth_ ? std::floor(z * 65535.0 + 0.5) / 65535.0 : z;
}

bool GlDevice::ForcedFramebufferObjects()
{
    return testSeam.framebufferObjects;
}

bool GlDevice::ForcedWholeFrames()
{
    return testSeam.wholeFrames;
}

GLenum GlDevice::DepthFormat()
{
    switch (testSeam.depthBits) {
        case 24:
            return GL_DEPTH_COMPONENT24;
        case 32:
            return GL_DEPTH_COMPONENT32;
        default:
            return GL_DEPTH_COMPONENT16;
    }
}

}  // namespace d3d9

void SetGlDeviceTestSeam(const GlDeviceTestSeam& seam)
{
    d3d9::testSeam = seam;
    SetWindowDepthRequest(seam.depthBits);
}
