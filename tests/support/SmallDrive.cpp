// SPDX-License-Identifier: GPL-3.0-or-later
#include "SmallDrive.h"

#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace parvane::test {

namespace {

// Paths from the tests' scratch folders hold no single quote.
std::string Quoted(const std::string& Path)
{
    return "'" + Path + "'";
}

// True only for exit status 0, so a command the shell can't find counts as a failure like any
// other.
bool Succeeds(const std::string& Command)
{
    return std::system((Command + " >/dev/null 2>&1").c_str()) == 0;
}

} // namespace

// Tmpfs needs neither a tool nor an image, so it branches off before those checks. Bytes is used
// only there, and a caller that wants a full drive must pass it, as tmpfs takes a size of 0 as no
// limit.
TSmallDrive::TSmallDrive(const std::string& Dir, TDriveKind Kind, std::int64_t Bytes)
    : FMountPoint(Dir + "/drive")
{
    const std::string Image = Dir + "/drive.img";
    // Stays empty for Tmpfs, whose branch never uses it. For the others the text up to the first
    // space is the tool to look for, such as mkfs.xfs.
    const std::string Make = Kind == TDriveKind::Xfs     ? "mkfs.xfs -q -f -m reflink=1"
                             : Kind == TDriveKind::Btrfs ? "mkfs.btrfs -q -f"
                                                         : "";
    if (::geteuid() != 0)
        FUnavailable = "mounting a file system needs root";
    else if (::mkdir(FMountPoint.c_str(), 0755) != 0)
        FUnavailable = "could not make the mount point";
    else if (Kind == TDriveKind::Tmpfs) {
        if (!Succeeds("mount -t tmpfs -o size=" + std::to_string(Bytes) + " tmpfs " +
                      Quoted(FMountPoint)))
            FUnavailable = "could not mount a tmpfs here";
        else
            FMounted = true;
    } else if (!Succeeds("command -v " + Make.substr(0, Make.find(' '))))
        FUnavailable = Make.substr(0, Make.find(' ')) + " is not installed";
    // 320 MB: about the least an XFS image takes.
    else if (!Succeeds("truncate -s 320M " + Quoted(Image)) || !Succeeds(Make + " " + Quoted(Image)) ||
             !Succeeds("mount -o loop " + Quoted(Image) + " " + Quoted(FMountPoint)))
        FUnavailable = "could not make and loop-mount an image here";
    else
        FMounted = true;
}

// Must run before Dir is deleted, or the deletion would reach into the mounted drive.
TSmallDrive::~TSmallDrive()
{
    if (FMounted)
        Succeeds("umount " + Quoted(FMountPoint));
}

} // namespace parvane::test
