// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The hashes the engine computes for a set's checksum files. Plain C++, no Qt.

namespace parvane {

// XXH128 for the set's own checksum file (fast, what Parvane checks first); SHA-256 for the
// one that the tools every system ships (sha256sum, shasum, certutil) can check.
enum class THash { Xxh128, Sha256 };

} // namespace parvane
