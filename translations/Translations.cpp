// SPDX-License-Identifier: GPL-3.0-or-later
#include "Translations.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "Text.h"

using namespace Qt::StringLiterals;

namespace {

// Set only by InstallTranslators, from the result for Parvane's own translator; Qt's does not
// count. While it is false, Isolated and EngineText give plain English.
bool ShownTranslated = false;

// Qt turns its layout right to left when this text's translation says "RTL" (the Persian one).
[[maybe_unused]] const char* const LayoutDirection =
    QT_TRANSLATE_NOOP("QGuiApplication", "QT_LAYOUT_DIRECTION");

// The parent is set before release() gives up ownership, so the translator has an owner
// throughout.
bool Install(std::unique_ptr<QTranslator> Translator)
{
    // The application keeps its translators until it ends, and deletes them with itself.
    Translator->setParent(QCoreApplication::instance());
    return QCoreApplication::installTranslator(Translator.release());
}

// The first of the user's languages that Parvane speaks, "" for English or none.
QString ChosenLanguage()
{
    for (const QString& Language : QLocale::system().uiLanguages()) {
        // Reduces a tag to its bare language: "de-AT" becomes "de_AT" and then "de".
        const QString Name = QLocale(Language).name().section(u'_', 0, 0);
        // English ends the search, so "en-GB" followed by "de-DE" gives English even though a
        // German translation may exist.
        if (Name == u"en" || Name == u"C")
            return {};
        if (QFileInfo::exists(u":/i18n/parvane_"_s + Name + u".qm"_s))
            return Name;
    }
    return {};
}

} // namespace

QString InstallTranslators()
{
    const QByteArray Forced = qgetenv("PARVANE_TRANSLATION");
    const QString Language = Forced.isEmpty() ? ChosenLanguage() : QString();
    if (Forced.isEmpty() && Language.isEmpty())
        return {};
    auto Own = std::make_unique<QTranslator>();
    const bool Loaded = Forced.isEmpty() ? Own->load(u":/i18n/parvane_"_s + Language + u".qm"_s)
                                         : Own->load(QString::fromLocal8Bit(Forced));
    if (!Loaded)
        return {};
    ShownTranslated = Install(std::move(Own));
    // A forced file does not tell its language, so Qt's own texts are then taken in German.
    const QString QtLanguage = Forced.isEmpty() ? Language : u"de"_s;
    auto Qt = std::make_unique<QTranslator>();
    // Optional: if Qt's file does not load, its translator is dropped and Parvane's stays in use.
    if (Qt->load(u"qtbase_"_s + QtLanguage, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        Install(std::move(Qt));
    // For a forced file this is its name up to the first dot: "/tmp/parvane_fa.qm" gives
    // "parvane_fa", not "fa".
    return Forced.isEmpty() ? Language : QFileInfo(QString::fromLocal8Bit(Forced)).baseName();
}

bool Translated()
{
    return ShownTranslated;
}

QString Isolated(const QString& Text)
{
    return ShownTranslated ? QChar(0x2068) + Text + QChar(0x2069) : Text;
}

QString EngineText(const parvane::TMessage& Message)
{
    if (!ShownTranslated)
        return QString::fromStdString(Message.English());
    QStringList Args;
    // Arguments are finished first. One that is itself a message comes back through the overload
    // below, to any depth.
    for (const parvane::TMessageArg& Arg : Message.Args())
        Args.append(EngineText(Arg));
    return FillText(QCoreApplication::translate("Engine", Message.Template()), Args);
}

QString EngineText(const parvane::TMessageArg& Argument)
{
    return Argument.IsMessage() ? EngineText(Argument.Message())
                                : Isolated(QString::fromStdString(Argument.Text()));
}

QString EngineText(const std::exception& Error)
{
    if (const parvane::TMessage* Message = parvane::MessageOf(Error))
        return EngineText(*Message);
    return QString::fromStdString(Error.what());
}

QString FillText(const QString& Template, const QStringList& Args)
{
    std::vector<std::string> Texts;
    Texts.reserve(static_cast<std::size_t>(Args.size()));
    for (const QString& Arg : Args)
        Texts.push_back(Arg.toStdString());
    // The views point into Texts, so they are made only after it is complete, and it must outlive
    // the call.
    const std::vector<std::string_view> Views(Texts.begin(), Texts.end());
    return QString::fromStdString(parvane::FillPlaces(Template.toStdString(), Views));
}
