// The recorded frame and its resource table (d3d9_frame.h).
#include "platform/d3d9/internal/d3d9_frame.h"

#include <utility>

namespace d3d9 {

Frame::Frame()
{
    // Room for the game's largest frame, so recording never allocates while it runs.
    commands_.reserve(256);
    textures_.reserve(64);
    buffers_.reserve(64);
}

Frame::~Frame()
{
    Clear();
}

void Frame::Add(const FrameCommand& command)
{
    commands_.push_back(command);
    if (command.kind != FrameCommand::kDraw) return;
    // The game draws runs of quads with one texture and one buffer: the last entry is
    // nearly always the one.
    if (Texture* t = command.state.texture) {
        bool listed = false;
        for (std::size_t i = textures_.size(); i-- > 0 && !listed;) listed = textures_[i] == t;
        if (!listed) {
            t->AddRef();
            textures_.push_back(t);
        }
    }
    VertexBuffer* b = command.state.stream;
    for (std::size_t i = buffers_.size(); i-- > 0;)
        if (buffers_[i].buffer == b && buffers_[i].version == command.streamVersion) return;
    b->AddRef();
    buffers_.push_back(Contents{b, command.streamVersion, {}});
}

void Frame::KeepContents(const VertexBuffer* buffer)
{
    for (Contents& c : buffers_)
        if (c.buffer == buffer && c.version == buffer->version && c.kept.empty()) {
            c.kept = buffer->bytes;
            anyKept_ = true;
        }
}

const std::uint8_t* Frame::KeptVertices(const FrameCommand& draw) const
{
    if (!anyKept_) return nullptr;
    for (const Contents& c : buffers_)
        if (c.buffer == draw.state.stream && c.version == draw.streamVersion)
            return c.kept.empty() ? nullptr : c.kept.data();
    return nullptr;
}

void Frame::Clear()
{
    commands_.clear();
    anyKept_ = false;
    // A release may end an object, whose device then calls back; the lists are done with
    // by then.
    std::vector<Texture*> textures;
    std::vector<Contents> buffers;
    textures.swap(textures_);
    buffers.swap(buffers_);
    for (Texture* t : textures) t->Release();
    for (Contents& c : buffers) c.buffer->Release();
    textures.clear();
    buffers.clear();
    textures.swap(textures_);  // keeping the room
    buffers.swap(buffers_);
}

}  // namespace d3d9
