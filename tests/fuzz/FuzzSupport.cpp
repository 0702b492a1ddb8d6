// SPDX-License-Identifier: GPL-3.0-or-later
#include "FuzzSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace parvane::fuzz {

namespace {

// Gives a fuzz target its own folder, made on the first WorkFolder call and removed when the
// static holding it is destroyed at normal exit; an abort skips that and leaves the last input on
// disk.
struct TWorkFolder
{
    std::string Path;
    TWorkFolder()
    {
        const char* Tmp = std::getenv("TMPDIR");
        std::string Template = std::string(Tmp && *Tmp ? Tmp : "/tmp") + "/parvane-fuzz-XXXXXX";
        // mkdtemp writes the chosen name over the X's in Template, so Path is taken only
        // afterwards.
        if (::mkdtemp(Template.data()) == nullptr)
            throw std::runtime_error("cannot create a folder for the fuzz target's files");
        Path = Template + "/";
    }
    ~TWorkFolder()
    {
        // With an error code, a failed removal cannot throw out of the destructor.
        std::error_code Ignored;
        std::filesystem::remove_all(Path, Ignored);
    }
};

} // namespace

const std::string& WorkFolder()
{
    static const TWorkFolder Folder;
    return Folder.Path;
}

void WriteInput(const std::string& Path, const std::uint8_t* Data, std::size_t Size)
{
    std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
    Out.write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
    // Closing flushes, so the check below also catches a late write failure.
    Out.close();
    if (!Out)
        throw std::runtime_error("cannot write the fuzz input to " + Path);
}

} // namespace parvane::fuzz
