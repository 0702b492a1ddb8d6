// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The piece size a --size argument stands for: a number, with a fraction after '.' if wanted,
// and an optional unit B, KB, MB or GB in any case, turned into bytes as the Split page turns a
// custom size. Nothing when the text is not such a size or is not a positive number of bytes.
std::optional<std::int64_t> ParseSizeArgument(std::string_view Text);
