/*
 * Builds a compile-time table with one mask loop per draw mode, null at index 0, so that a valid
 * mode number indexes it directly.
 */
#include "graphics/ZAlphaMaskLoops.h"

#include <array>
#include <utility>

namespace {

template <size_t... I>
constexpr std::array<ZAlphaMaskLoop, kDrawModeCount> AlphaMaskTable(std::index_sequence<I...>) {
  return {nullptr, AlphaMaskInMode<static_cast<int32_t>(I + 1)>...};
}

constexpr auto kAlphaMaskLoops = AlphaMaskTable(std::make_index_sequence<kDrawModeCount - 1>());

}  // namespace

ZAlphaMaskLoop AlphaMaskLoopOf(int32_t mode) { return IsDrawingMode(mode) ? kAlphaMaskLoops[mode] : nullptr; }
