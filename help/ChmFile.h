#pragma once

// Read access to a compiled HTML Help file (.chm) through chmlib: the objects stored inside it,
// and the few facts of its #SYSTEM record that a viewer needs.

#include <QByteArray>
#include <QString>
#include <QStringList>

struct chmFile;

class TChmFile
{
public:
    TChmFile() = default;
    TChmFile(const TChmFile&) = delete;
    TChmFile& operator=(const TChmFile&) = delete;
    ~TChmFile();

    // Opens Path; false when it is not a file chmlib can read as compiled help.
    bool Open(const QString& Path);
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
