// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A small file system of its own, for the tests of what a full or nearly full drive does: a
// tmpfs of a given size, or an image file of XFS (with reflink) or btrfs loop-mounted, for the
// object's life. Mounting needs root (and the file system's mkfs for an image); where that is
// missing, or the mount fails, Unavailable says why and the test skips with that reason.

#include <cstdint>
#include <string>

namespace parvane::test {

enum class TDriveKind { Tmpfs, Xfs, Btrfs };

class TSmallDrive
{
public:
    // Mounts the drive at Dir/drive, its image (if any) in Dir/drive.img; Dir must exist.
    // Bytes is the size of a tmpfs; an image takes what its file system needs at least.
    TSmallDrive(const std::string& Dir, TDriveKind Kind, std::int64_t Bytes = 0);
    ~TSmallDrive();
    TSmallDrive(const TSmallDrive&) = delete;
    TSmallDrive& operator=(const TSmallDrive&) = delete;

    // Why no drive is mounted, or empty when it is.
    const std::string& Unavailable() const { return FUnavailable; }
    // Where the drive is mounted, without a separator at the end.
    const std::string& MountPoint() const { return FMountPoint; }

private:
    std::string FMountPoint;
    std::string FUnavailable;
    bool FMounted = false;
};

} // namespace parvane::test
