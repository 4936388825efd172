// The room the preview keeps around a page for its shadow.
#pragma once

namespace qdx {

// A page box is this many pixels wider and taller than the page it shows: the page is filled from
// the box's top left corner, and a black strip one pixel narrower than this runs along its right
// and bottom edges, offset by as much again, so that the page looks lifted off the background.
constexpr int kPageShadowPixels = 5;

}  // namespace qdx
