// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChmFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QStringDecoder>

#include <chm_lib.h>

namespace {

// No object of a help file comes near this; a larger length means a damaged file, and reading
// it would only exhaust memory.
constexpr LONGUINT64 MaxObjectSize = 64 * 1024 * 1024;

// Every compiled help file starts with these four bytes.
constexpr char Signature[] = "ITSF";

// Runs the cheap tests before the costly one: four bytes, then the length, then a hash of the
// whole content. A file that cannot be opened, or is shorter than four bytes, counts as NotHelp.
TChmFile::TOpenResult CheckHelpFile(const QString& Path)
{
    QFile File(Path);
    if (!File.open(QIODevice::ReadOnly) || File.read(4) != Signature)
        return TChmFile::TOpenResult::NotHelp;
    // The signature test left the position at 4 and addData reads from the current position on, so
    // without the seek the hash would miss the first four bytes.
    if (File.size() != BuiltHelpFileFingerprint.Size || !File.seek(0))
        return TChmFile::TOpenResult::Damaged;
    QCryptographicHash Hash(QCryptographicHash::Sha256);
    // toHex writes lower-case digits, the form the fingerprint is kept in. A read error midway
    // also ends as Damaged.
    if (!Hash.addData(&File) || Hash.result().toHex() != BuiltHelpFileFingerprint.Sha256)
        return TChmFile::TOpenResult::Damaged;
    return TChmFile::TOpenResult::Opened;
}

QByteArray ObjectPath(const QString& Path)
{
    QByteArray Result = Path.toUtf8();
    if (!Result.startsWith('/'))
        Result.prepend('/');
    return Result;
}

QString CanonicalPath(const QString& Path)
{
    return Path.startsWith(u'/') ? Path : u'/' + Path;
}

// One string of the #SYSTEM record: its bytes up to the first NUL.
QString SystemString(const QByteArray& Data)
{
    // Without a NUL, indexOf gives -1 and the whole record is the string.
    const qsizetype End = Data.indexOf('\0');
    return DecodeHelpText(End < 0 ? Data : Data.left(End)).trimmed();
}

// Low byte first: 0x34 0x12 gives 0x1234. The caller makes sure that At + 1 lies within Bytes. The
// casts keep a byte of 0x80 or more from being sign-extended over the high byte.
quint16 ReadUInt16LE(const QByteArray& Bytes, qsizetype At)
{
    return static_cast<quint16>(static_cast<unsigned char>(Bytes[At]) |
                                (static_cast<unsigned char>(Bytes[At + 1]) << 8));
}

// Called by chm_enumerate once per object; Context is the list that Paths passes in.
int CollectPath(struct chmFile*, struct chmUnitInfo* Info, void* Context)
{
    static_cast<QStringList*>(Context)->append(QString::fromUtf8(Info->path));
    return CHM_ENUMERATOR_CONTINUE;
}

} // namespace

QString DecodeHelpText(const QByteArray& Bytes)
{
    // Stateless makes a sequence cut off at the end an error, instead of keeping it for a next
    // call. A lone byte 0xE9 therefore falls through to Latin-1.
    QStringDecoder Utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString Text = Utf8(Bytes);
    if (Utf8.hasError())
        return QString::fromLatin1(Bytes);
    return Text;
}

TChmFile::~TChmFile()
{
    Close();
}

TChmFile::TOpenResult TChmFile::Open(const QString& Path)
{
    // Whatever was open goes first, so a failed Open leaves the object closed and its facts empty.
    Close();
    if (const TOpenResult Check = CheckHelpFile(Path); Check != TOpenResult::Opened)
        return Check;
    FHandle = chm_open(QFile::encodeName(Path).constData());
    if (!FHandle)
        return TOpenResult::NotHelp;
    // Needs FHandle set, since it works through Read, Contains and Paths, which find nothing
    // without it.
    ReadSystemRecord();
    return TOpenResult::Opened;
}

void TChmFile::Close()
{
    if (FHandle)
        chm_close(FHandle);
    // Cleared so that a second Close, such as the destructor's, does not close the same handle
    // again.
    FHandle = nullptr;
    FContentsFile.clear();
    FDefaultTopic.clear();
    FTitle.clear();
}

QByteArray TChmFile::Read(const QString& Path) const
{
    if (!FHandle)
        return {};
    chmUnitInfo Info{};
    if (chm_resolve_object(FHandle, ObjectPath(Path).constData(), &Info) != CHM_RESOLVE_SUCCESS)
        return {};
    // Tested before the length is cast and allocated; the caller sees the same null array as for
    // an absent object.
    if (Info.length > MaxObjectSize)
        return {};
    if (Info.length == 0)
        return QByteArray(""); // present but empty, which a null array would deny
    QByteArray Data(static_cast<qsizetype>(Info.length), Qt::Uninitialized);
    const LONGINT64 Got = chm_retrieve_object(FHandle, &Info,
                                              reinterpret_cast<unsigned char*>(Data.data()), 0,
                                              static_cast<LONGINT64>(Info.length));
    // The array began uninitialized, so a short read is dropped whole.
    if (Got != static_cast<LONGINT64>(Info.length))
        return {};
    return Data;
}

bool TChmFile::Contains(const QString& Path) const
{
    chmUnitInfo Info{};
    return FHandle &&
           chm_resolve_object(FHandle, ObjectPath(Path).constData(), &Info) == CHM_RESOLVE_SUCCESS;
}

QStringList TChmFile::Paths() const
{
    QStringList Result;
    if (FHandle)
        chm_enumerate(FHandle, CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES, CollectPath, &Result);
    return Result;
}

// #SYSTEM holds a 32-bit version and then records of a 16-bit code, a 16-bit length and that
// many bytes: code 0 names the contents file, 2 the default topic, 3 the title.
void TChmFile::ReadSystemRecord()
{
    const QByteArray System = Read(QStringLiteral("/#SYSTEM"));
    // Starts past the version. A record at 4 with length 11 has its data at 8 to 18, and the next
    // record starts at 19. One that runs past the end stops the loop, keeping what was read
    // before; of several with one code, the first non-empty string counts.
    for (qsizetype At = 4; At + 4 <= System.size();) {
        const quint16 Code = ReadUInt16LE(System, At);
        const quint16 Length = ReadUInt16LE(System, At + 2);
        At += 4;
        if (At + Length > System.size())
            break;
        const QByteArray Data = System.mid(At, Length);
        At += Length;
        if (Code == 0 && FContentsFile.isEmpty())
            FContentsFile = SystemString(Data);
        else if (Code == 2 && FDefaultTopic.isEmpty())
            FDefaultTopic = SystemString(Data);
        else if (Code == 3 && FTitle.isEmpty())
            FTitle = SystemString(Data);
    }
    // CanonicalPath would turn an empty name into "/", which would no longer count as absent.
    if (!FContentsFile.isEmpty())
        FContentsFile = CanonicalPath(FContentsFile);
    if (!FDefaultTopic.isEmpty())
        FDefaultTopic = CanonicalPath(FDefaultTopic);

    // A recorded name that the file does not hold is dropped too. The default topic gets no such
    // test here; THelpWindow::Load makes it.
    if (FContentsFile.isEmpty() || !Contains(FContentsFile)) {
        FContentsFile.clear();
        const QStringList All = Paths();
        for (const QString& Path : All)
            if (Path.endsWith(QStringLiteral(".hhc"), Qt::CaseInsensitive)) {
                FContentsFile = CanonicalPath(Path);
                break;
            }
    }
}
