// SPDX-License-Identifier: GPL-3.0-or-later
#include "PastedPath.h"

#include <QDir>
#include <QUrl>

// Peels the text from the outside in, white space, quotes, then the URI, because each layer would
// hide the next from its test.
QString PastedPath(const QString& Text)
{
    QString Path = Text.trimmed();
    for (const QChar Quote : {u'"', u'\''})
        if (Path.size() >= 2 && Path.startsWith(Quote) && Path.endsWith(Quote)) {
            Path = Path.mid(1, Path.size() - 2);
            // Stops at one pair: "'a'" becomes 'a', not a.
            break;
        }
    if (Path.startsWith(u"file:", Qt::CaseInsensitive)) {
        const QUrl Url(Path, QUrl::StrictMode);
        const bool Local = Url.isValid() && Url.isLocalFile() &&
                           (Url.host().isEmpty() || Url.host() == u"localhost");
        if (!Local)
            return Path;
        // With the host left in, toLocalFile would give //localhost/a instead of /a.
        QUrl Plain = Url;
        Plain.setHost(QString());
        return QDir::toNativeSeparators(Plain.toLocalFile());
    }
    return QDir::toNativeSeparators(Path);
}
