// The OpenGL device's depth as the designed 16-bit buffer keeps it. The game's flip ends
// with the stones a hair (about 2.7e-5 units) behind the playfield; a 16-bit buffer rounds
// that to the playfield's own depth and the less-or-equal test passes, a 24- or 32-bit one
// keeps the difference and the stones vanish. Where the buffer drawn into keeps more than 16
// bits, each depth-tested draw runs a fragment program that rounds its fragments' depth to
// the 16-bit step it would have, and stage 0 as the fixed-function combiner does (the vertex
// stage stays fixed-function, so positions, colours and texture coordinates are the same);
// every rounded depth is a distinct value of the deeper buffer, so each test passes or
// fails as in 16 bits. Also the test seam of how the back buffer is made.
#include <cmath>
#include <cstdio>

#include "platform/d3d9/d3d9_test_seam.h"
#include "platform/d3d9/fast/d3d9_gl.h"
#include "platform/win/internal/sdl_window.h"

namespace d3d9 {

namespace {

GlDeviceTestSeam testSeam;

// Colour and alpha each: (how, first, second); how 0 the first source alone, 1 first ×
// second; a source 0 the diffuse colour, 1 the texel.
const char* const kFragmentProgram = R"(#version 110
uniform sampler2D texture0;
uniform bool textured;
uniform ivec3 colourOp;
uniform ivec3 alphaOp;
vec4 Source(int which, vec4 texel)
{
    return which == 1 ? texel : gl_Color;
}
void main()
{
    vec4 result = gl_Color;
    if (textured) {
        vec4 texel = texture2D(texture0, gl_TexCoord[0].st);
        vec4 c = Source(colourOp.y, texel);
        if (colourOp.x == 1) c *= Source(colourOp.z, texel);
        vec4 a = Source(alphaOp.y, texel);
        if (alphaOp.x == 1) a *= Source(alphaOp.z, texel);
        result = vec4(c.rgb, a.a);
    }
    gl_FragColor = result;
    gl_FragDepth = floor(gl_FragCoord.z * 65535.0 + 0.5) / 65535.0;
}
)";

int Source(DWORD arg)
{
    return (arg & 0xf) == D3DTA_TEXTURE ? 1 : 0;
}

// As Combine in d3d9_gl_draw.cpp sets the fixed-function combiner.
void StageOp(DWORD op, DWORD arg1, DWORD arg2, int out[3])
{
    out[0] = op == D3DTOP_MODULATE ? 1 : 0;
    out[1] = op == D3DTOP_MODULATE || op == D3DTOP_SELECTARG1 ? Source(arg1)
             : op == D3DTOP_SELECTARG2                        ? Source(arg2)
                                                              : 0;
    out[2] = Source(arg2);
}

}  // namespace

bool GlDevice::MakeDepthRounding()
{
    if (!gl_.CreateProgram) return false;
    const GLuint shader = gl_.CreateShader(GL_FRAGMENT_SHADER);
    gl_.ShaderSource(shader, 1, &kFragmentProgram, nullptr);
    gl_.CompileShader(shader);
    GLint ok = 0;
    gl_.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) {
        depthProgram_ = gl_.CreateProgram();
        gl_.AttachShader(depthProgram_, shader);
        gl_.LinkProgram(depthProgram_);
        gl_.GetProgramiv(depthProgram_, GL_LINK_STATUS, &ok);
    }
    gl_.DeleteShader(shader);  // the program keeps it
    if (!ok) {
        ReleaseDepthRounding();
        return false;
    }
    gl_.UseProgram(depthProgram_);
    gl_.Uniform1i(gl_.GetUniformLocation(depthProgram_, "texture0"), 0);
    textured_ = gl_.GetUniformLocation(depthProgram_, "textured");
    colourOp_ = gl_.GetUniformLocation(depthProgram_, "colourOp");
    alphaOp_ = gl_.GetUniformLocation(depthProgram_, "alphaOp");
    gl_.UseProgram(0);
    return glGetError() == GL_NO_ERROR;
}

void GlDevice::ReleaseDepthRounding()
{
    if (depthProgram_) {
        gl_.UseProgram(0);
        gl_.DeleteProgram(depthProgram_);
    }
    depthProgram_ = 0;
    appliedRounding_ = -1;
}

void GlDevice::RoundDepth(bool on, const DrawState& s, bool textured)
{
    on = on && roundDepth_;
    if (static_cast<int>(on) != appliedRounding_) {
        gl_.UseProgram(on ? depthProgram_ : 0);
        appliedRounding_ = on;
    }
    if (!on) return;
    int ops[7] = {textured ? 1 : 0};
    StageOp(s.colorOp, s.colorArg1, s.colorArg2, ops + 1);
    StageOp(s.alphaOp, s.alphaArg1, s.alphaArg2, ops + 4);
    if (ops[0] != appliedOps_[0]) gl_.Uniform1i(textured_, ops[0]);
    if (ops[1] != appliedOps_[1] || ops[2] != appliedOps_[2] || ops[3] != appliedOps_[3])
        gl_.Uniform3i(colourOp_, ops[1], ops[2], ops[3]);
    if (ops[4] != appliedOps_[4] || ops[5] != appliedOps_[5] || ops[6] != appliedOps_[6])
        gl_.Uniform3i(alphaOp_, ops[4], ops[5], ops[6]);
    for (int i = 0; i < 7; ++i) appliedOps_[i] = ops[i];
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
