// The ways of explaining a file, in the order judge() tries them.
#pragma once

#include "way.hpp"

#include <span>

namespace powerlaw {

std::span<const Way> ways();

} // namespace powerlaw
