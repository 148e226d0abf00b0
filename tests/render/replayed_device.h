// What the recording device's log amounts to, for tests that check the effect of the render
// code rather than restate its calls: the state the device is left in, and the state each
// draw was made with. A state the log never set is absent (not a default), so a draw that
// relies on whatever was bound before shows as such.
#pragma once

#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/d3d9/d3d9_recording.h"

struct DeviceState {
    std::map<std::string, std::string> renderStates;  // "D3DRS_CULLMODE" -> "1"
    std::map<std::string, std::string> stageStates;   // "0, D3DTSS_ALPHAARG1" -> "2"
    std::map<std::string, D3DMATRIX> transforms;      // "D3DTS_WORLD" -> its matrix
    std::optional<const void*> texture;               // stage 0: the texture, or null
    std::optional<const void*> stream;                // stream 0: the buffer, or null
    std::string streamLayout;                         // its offset and stride: "0, 20"
    std::string fvf;                                  // "0x102"

    std::string RenderState(const std::string& name) const
    {
        const auto it = renderStates.find(name);
        return it == renderStates.end() ? "" : it->second;
    }
};

struct ReplayedDraw {
    std::string primitives;  // DrawPrimitive's arguments: "D3DPT_TRIANGLELIST, 0, 2"
    DeviceState state;       // what was set when it was made
};

struct ReplayedLog {
    DeviceState end;
    std::vector<ReplayedDraw> draws;
    std::vector<std::string> devicesCreated;  // CreateDevice's arguments
    std::vector<std::string> clears;          // Clear's arguments
    int presents = 0;
};

inline bool SameMatrix(const D3DMATRIX& a, const D3DMATRIX& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

inline ReplayedLog ReplayCalls(const std::vector<RecordedCall>& calls)
{
    ReplayedLog log;
    DeviceState& s = log.end;
    for (const RecordedCall& call : calls) {
        const size_t open = call.text.find('('), close = call.text.rfind(')');
        const std::string name = call.text.substr(0, open);
        const std::string args = call.text.substr(open + 1, close - open - 1);
        const size_t first = args.find(", "), last = args.rfind(", ");
        if (name == "SetRenderState") {
            s.renderStates[args.substr(0, first)] = args.substr(first + 2);
        } else if (name == "SetTextureStageState") {
            s.stageStates[args.substr(0, last)] = args.substr(last + 2);
        } else if (name == "SetTransform") {
            s.transforms[args] = call.matrix;
        } else if (name == "SetTexture" && args.rfind("0, ", 0) == 0) {
            s.texture = call.object;
        } else if (name == "SetStreamSource" && args.rfind("0, ", 0) == 0) {
            s.stream = call.object;
            s.streamLayout = args.substr(args.find(", ", first + 2) + 2);
        } else if (name == "SetFVF") {
            s.fvf = args;
        } else if (name == "DrawPrimitive") {
            log.draws.push_back({args, s});
        } else if (name == "CreateDevice") {
            log.devicesCreated.push_back(args);
        } else if (name == "Clear") {
            log.clears.push_back(args);
        } else if (name == "Present") {
            ++log.presents;
        }
    }
    return log;
}
