// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeptParts.h"

#include <algorithm>
#include <exception>
#include <string_view>

#include "FileLayer.h"

namespace fs = parvane::fs;

namespace parvane {

namespace {

bool AllDigits(std::string_view Text)
{
    return !Text.empty() &&
           std::all_of(Text.begin(), Text.end(), [](char C) { return C >= '0' && C <= '9'; });
}

// Whether Name is one that File::Keep gives an output of Operation for Output: the output's
// name (a piece's for a split), then ".part" or ".N.part".
bool IsKeptName(std::string_view Name, TKeptBy Operation, const std::string& Output)
{
    constexpr std::string_view Suffix = ".part";
    if (!Name.starts_with(Output) || !Name.ends_with(Suffix))
        return false;
    std::string_view Rest = Name.substr(Output.size(), Name.size() - Output.size() - Suffix.size());
    // What follows the output's name: ".N" parts, the piece number first for a split.
    std::size_t Parts = 0;
    while (!Rest.empty()) {
        if (Rest.front() != '.')
            return false;
        Rest.remove_prefix(1);
        const std::size_t Dot = std::min(Rest.find('.'), Rest.size());
        if (!AllDigits(Rest.substr(0, Dot)))
            return false;
        Rest.remove_prefix(Dot);
        ++Parts;
    }
    return Operation == TKeptBy::Split ? Parts == 1 || Parts == 2 : Parts <= 1;
}

} // namespace

std::string KeptPartMark(TKeptBy Operation, const std::string& Output)
{
    return std::string(Operation == TKeptBy::Split ? "split" : "join") + "\n" + Output;
}

std::vector<std::string> OwnKeptParts(const std::string& Dir, TKeptBy Operation,
                                      const std::string& Output) noexcept
{
    std::vector<std::string> Found;
    try {
        const std::string Mark = KeptPartMark(Operation, Output);
        for (const std::string& Name : fs::ListFolder(Dir.empty() ? "." : Dir)) {
            const std::string Path = Dir + Name;
            if (IsKeptName(Name, Operation, Output) && fs::IsRegularFile(Path) &&
                fs::KeptMark(Path) == Mark)
                Found.push_back(Path);
        }
    } catch (const std::exception&) {
        // What could not be looked at is not known to be ours.
    }
    return Found;
}

void RemoveOwnKeptParts(const std::string& Dir, TKeptBy Operation, const std::string& Output) noexcept
{
    for (const std::string& Path : OwnKeptParts(Dir, Operation, Output))
        try {
            fs::RemoveFile(Path);
        } catch (const std::exception&) {
            // What could not be removed stays, as a file of unknown origin would.
        }
}

} // namespace parvane
