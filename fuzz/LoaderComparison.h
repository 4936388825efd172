// The differential check of the document loader: the same bytes through the loader and through
// the reference loader it replaced must give the same verdict, the same error message, and the
// same title, page index, style table and items, read in order and by seeking.
#pragma once

#include <string>
#include <string_view>

namespace qdx::fuzz {

// Empty when both loaders agree on bytes; otherwise what differs. Inputs above kMaxInput are
// not compared.
std::string CompareLoaders(std::string_view bytes);

}  // namespace qdx::fuzz
