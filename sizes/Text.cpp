// SPDX-License-Identifier: GPL-3.0-or-later
#include "Text.h"

#include <cstddef>

namespace parvane {

// Copies a template into a new string and swaps each numbered place that has an argument for that
// argument's text; FormatText only adapts a braced list to the span that FillPlaces takes.
std::string FillPlaces(std::string_view Template, std::span<const std::string_view> Args)
{
    std::string Result;
    Result.reserve(Template.size());
    for (std::size_t I = 0; I < Template.size(); ++I) {
        const char C = Template[I];
        if (C == '%' && I + 1 < Template.size() && Template[I + 1] >= '1' && Template[I + 1] <= '9') {
            const auto Place = static_cast<std::size_t>(Template[I + 1] - '1');
            if (Place < Args.size()) {
                Result += Args[Place];
                // Moves onto the digit, which the loop's increment then passes.
                ++I;
                continue;
            }
        }
        Result += C;
    }
    return Result;
}

std::string FormatText(std::string_view Template, std::initializer_list<std::string_view> Args)
{
    return FillPlaces(Template, std::span<const std::string_view>(Args.begin(), Args.size()));
}

} // namespace parvane
