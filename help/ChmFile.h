// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Read access to a compiled HTML Help file (.chm) through chmlib: the objects stored inside it,
// and the few facts of its #SYSTEM record that a viewer needs.
//
// chmlib is old and believes the lengths and offsets it reads: a damaged file can make it
// divide by zero, read past its buffers or loop for good. So it is only ever given the help file
// this program was built with, checked byte for byte against the size and SHA-256 the build
// recorded; any other file is refused before chmlib sees it.

#include <QByteArray>
#include <QString>
#include <QStringList>

struct chmFile;

struct THelpFileFingerprint
{
    qint64 Size;
    const char* Sha256; // in lower-case hexadecimal
};
// The help file compiled with this program (written by the build).
extern const THelpFileFingerprint BuiltHelpFileFingerprint;

class TChmFile
{
public:
    TChmFile() = default;
    TChmFile(const TChmFile&) = delete;
    TChmFile& operator=(const TChmFile&) = delete;
    ~TChmFile();

    enum class TOpenResult {
        Opened,
        NotHelp, // not compiled help at all (or not readable)
        Damaged, // compiled help, but not the file built with this program: damaged or foreign
    };
    // Opens Path when it is the help file built with this program.
    TOpenResult Open(const QString& Path);
    void Close();
    bool IsOpen() const { return FHandle != nullptr; }

    // The object stored under Path ("/index.html"; the leading slash may be left out), or a
    // null array when the file holds no such object.
    QByteArray Read(const QString& Path) const;
    bool Contains(const QString& Path) const;
    // The paths of every ordinary object in the file.
    QStringList Paths() const;

    // From the file's #SYSTEM record, where the compiler stored them; otherwise empty, except
    // ContentsFile, which falls back to the first *.hhc found in the file. Paths start with '/'.
    QString ContentsFile() const { return FContentsFile; }
    QString DefaultTopic() const { return FDefaultTopic; }
    QString Title() const { return FTitle; }

private:
    void ReadSystemRecord();

    struct chmFile* FHandle = nullptr;
    QString FContentsFile;
    QString FDefaultTopic;
    QString FTitle;
};

// Text stored in a help file: UTF-8 when it decodes as such, otherwise Latin-1.
QString DecodeHelpText(const QByteArray& Bytes);
