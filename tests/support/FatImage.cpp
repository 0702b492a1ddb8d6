// SPDX-License-Identifier: GPL-3.0-or-later
#include "FatImage.h"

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

// Runs the command through the shell, which `command -v` needs, being a shell builtin. Its output
// is dropped; only an exit status of 0 counts.
bool Succeeds(const std::string& Command)
{
    return std::system((Command + " >/dev/null 2>&1").c_str()) == 0;
}

} // namespace

// Each step runs only if those before it succeeded, and the first failure leaves its reason in
// FUnavailable. The 40M image has 81,920 sectors of 512 bytes, enough for the clusters and the
// tables.
TFatImage::TFatImage(const std::string& Dir) : FMountPoint(Dir + "/fat32")
{
    const std::string Image = Dir + "/fat32.img";
    if (::geteuid() != 0)
        FUnavailable = "loop-mounting a FAT32 image needs root";
    else if (!Succeeds("command -v mkfs.vfat"))
        FUnavailable = "mkfs.vfat is not installed (package dosfstools)";
    // 40 MB: FAT32 wants at least 65,525 clusters, of 512 bytes here.
    else if (::mkdir(FMountPoint.c_str(), 0755) != 0 || !Succeeds("truncate -s 40M " + Quoted(Image)) ||
             !Succeeds("mkfs.vfat -F 32 -s 1 " + Quoted(Image)))
        FUnavailable = "could not make a FAT32 image";
    else if (!Succeeds("grep -qw vfat /proc/filesystems") && !Succeeds("modprobe vfat"))
        FUnavailable = "this system's kernel has no vfat file system to mount a FAT32 image with";
    else if (!Succeeds("mount -o loop " + Quoted(Image) + " " + Quoted(FMountPoint)))
        FUnavailable = "could not loop-mount a FAT32 image here";
    else
        FMounted = true;
}

// Unmounts only what the constructor mounted. The image and the folder stay in Dir, so Dir must be
// removed after this object is gone.
TFatImage::~TFatImage()
{
    if (FMounted)
        Succeeds("umount " + Quoted(FMountPoint));
}

} // namespace parvane::test
