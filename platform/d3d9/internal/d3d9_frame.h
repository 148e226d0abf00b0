// Internal to platform/d3d9: one recorded frame as a renderer draws it, its commands and
// the table of every texture and vertex buffer they draw with. The frame holds a reference
// to each, so what it names lives until the renderer has drawn it; and a buffer locked
// while the frame still draws with its present contents leaves them in the table, so the
// frame as recorded is always drawable whole.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/d3d9/internal/d3d9_objects.h"

namespace d3d9 {

class Frame {
public:
    Frame();
    ~Frame();
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    const std::vector<FrameCommand>& Commands() const { return commands_; }
    // The vertices a draw was recorded with where its buffer has changed since, else null:
    // the buffer's own contents are the ones recorded.
    const std::uint8_t* KeptVertices(const FrameCommand& draw) const;

    // For the device: records a command, referencing what it draws with.
    void Add(const FrameCommand& command);
    // The buffer is about to change: keep the contents the frame drew with so far.
    void KeepContents(const VertexBuffer* buffer);
    // Lets go of the commands and every reference, for the next frame.
    void Clear();

private:
    struct Contents {
        VertexBuffer* buffer;
        std::uint32_t version;
        std::vector<std::uint8_t> kept;  // empty while the buffer still holds them
    };
    std::vector<FrameCommand> commands_;
    std::vector<Texture*> textures_;
    std::vector<Contents> buffers_;
    bool anyKept_ = false;
};

}  // namespace d3d9
