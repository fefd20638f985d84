#pragma once

// The name a player most likely meant when a typed name matches none: "husky" for "Husky".

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace trackpaws {

// The one of `names` that `typed` misses by case or by at most two letters, the closest first;
// none when no name is that close.
std::optional<std::string> near_miss(std::string_view typed, std::span<const std::string> names);

}  // namespace trackpaws
