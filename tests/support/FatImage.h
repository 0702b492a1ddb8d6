// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A small FAT32 file system, for the tests of what a drive that takes no file of 4 GiB does:
// an image file loop-mounted for the object's life. Loop-mounting needs root and mkfs.vfat
// (package dosfstools); where either is missing, or the mount fails, Unavailable says why and
// every such test skips with that reason.

#include <string>

namespace parvane::test {

class TFatImage
{
public:
    // Makes the image Dir/fat32.img and mounts it at Dir/fat32; Dir must exist.
    explicit TFatImage(const std::string& Dir);
    ~TFatImage();
    TFatImage(const TFatImage&) = delete;
    TFatImage& operator=(const TFatImage&) = delete;

    // Why no image is mounted, or empty when it is.
    const std::string& Unavailable() const { return FUnavailable; }
    // Where the image is mounted, without a separator at the end.
    const std::string& MountPoint() const { return FMountPoint; }

private:
    std::string FMountPoint;
    std::string FUnavailable;
    bool FMounted = false;
};

} // namespace parvane::test
