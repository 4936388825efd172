// The window part a host places a control of its own on (the preview's toolbar). The core never
// looks inside it: the preview hands in its toolkit's window object, and a host's handler takes
// it back as that object's pointer type, so handlers written against the toolkit compile as
// they are.
#pragma once

#include <type_traits>

namespace qdx {

class ControlOwner {
public:
    ControlOwner() = default;
    explicit ControlOwner(void* window) : window_(window) {}

    // The owner as the pointer type the preview put in; null when there is none.
    template <typename Window>
    requires std::is_class_v<Window>
    operator Window*() const { return static_cast<Window*>(window_); }
    explicit operator bool() const { return window_ != nullptr; }

private:
    void* window_ = nullptr;
};

}  // namespace qdx
