/*
 * Queues 2D batches in one shared list that keeps submission order until Clear empties it, and
 * holds the screen size beside it.
 */
#include "platform/render/Draw2D.h"

#include <mutex>

namespace platform {

namespace {
struct Draw2DState {
    std::vector<Draw2DBatch> pending;
    Vector2 screen{1280.0f, 720.0f};
};
Draw2DState& State() {
    static Draw2DState s;
    return s;
}
}  // namespace

void Draw2D::Submit(Draw2DBatch batch) {
    // Fewer than three vertices make no triangle, so the batch is dropped; seven would be cut to
    // six below.
    if (batch.vertices.size() < 3) return;
    batch.vertices.resize(batch.vertices.size() - batch.vertices.size() % 3);  // whole triangles only
    State().pending.push_back(std::move(batch));
}
const std::vector<Draw2DBatch>& Draw2D::Pending() { return State().pending; }
void Draw2D::Clear() { State().pending.clear(); }
Vector2 Draw2D::ScreenSize() { return State().screen; }
void Draw2D::SetScreenSize(Vector2 size) {
    if (size.x > 0 && size.y > 0) State().screen = size;
}

}  // namespace platform
