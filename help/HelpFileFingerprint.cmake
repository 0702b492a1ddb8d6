# SPDX-License-Identifier: GPL-3.0-or-later
# Records the size and SHA-256 of the help file just compiled, as C++ for the help viewer, which
# opens no other file:  cmake -DHELP_FILE=... -DOUTPUT=... -P HelpFileFingerprint.cmake
file(SIZE "${HELP_FILE}" help_size)
file(SHA256 "${HELP_FILE}" help_sha256)
file(WRITE "${OUTPUT}"
    "// Written by the build from the help file compiled with this program.\n"
    "#include \"ChmFile.h\"\n\n"
    "const THelpFileFingerprint BuiltHelpFileFingerprint{${help_size}, \"${help_sha256}\"};\n")
