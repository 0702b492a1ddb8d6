// SPDX-License-Identifier: GPL-3.0-or-later
#include "Translations.h"

#include <memory>
#include <optional>
#include <vector>

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTranslator>

#include "Messages.h"

using namespace Qt::StringLiterals;

namespace {

bool ShownTranslated = false;

// Qt turns its layout right to left when this text's translation says "RTL" (the Persian one).
[[maybe_unused]] const char* const LayoutDirection = QT_TRANSLATE_NOOP("QGuiApplication", "QT_LAYOUT_DIRECTION");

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
        const QString Name = QLocale(Language).name().section(u'_', 0, 0);
        if (Name == u"en" || Name == u"C")
            return {};
        if (QFileInfo::exists(u":/i18n/parvane_"_s + Name + u".qm"_s))
            return Name;
    }
    return {};
}

struct TTemplate
{
    const char* Text;
    QRegularExpression Pattern;
    QList<int> Places; // the place number of each captured group, in order
};

const std::vector<TTemplate>& EngineTemplates()
{
    static const std::vector<TTemplate> All = [] {
        static const QRegularExpression Place(u"%([1-9])"_s);
        std::vector<TTemplate> Result;
        for (const char* Text : parvane::EngineTexts) {
            const QString Source = QString::fromUtf8(Text);
            QString Pattern;
            QList<int> Places;
            qsizetype From = 0;
            for (const QRegularExpressionMatch& Match : Place.globalMatch(Source)) {
                Pattern += QRegularExpression::escape(Source.mid(From, Match.capturedStart() - From)) + u"(.*)"_s;
                Places.append(Match.captured(1).toInt());
                From = Match.capturedEnd();
            }
            Pattern += QRegularExpression::escape(Source.mid(From));
            Result.push_back({Text,
                              QRegularExpression(QRegularExpression::anchoredPattern(Pattern),
                                                 QRegularExpression::DotMatchesEverythingOption),
                              Places});
        }
        return Result;
    }();
    return All;
}

std::optional<QString> TranslatedEngineText(const QString& English)
{
    for (const TTemplate& Template : EngineTemplates()) {
        const QRegularExpressionMatch Match = Template.Pattern.match(English);
        if (!Match.hasMatch())
            continue;
        QStringList Args;
        for (int Group = 1; Group <= Match.lastCapturedIndex(); ++Group) {
            const auto Place = static_cast<qsizetype>(Template.Places[Group - 1]);
            while (Args.size() < Place)
                Args.append(QString());
            const QString Arg = Match.captured(Group);
            Args[Place - 1] = TranslatedEngineText(Arg).value_or(Isolated(Arg));
        }
        return FillText(QCoreApplication::translate("Engine", Template.Text), Args);
    }
    return std::nullopt;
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
    const QString QtLanguage = Forced.isEmpty() ? Language : u"de"_s;
    auto Qt = std::make_unique<QTranslator>();
    if (Qt->load(u"qtbase_"_s + QtLanguage, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        Install(std::move(Qt));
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

QString EngineText(const std::string& English)
{
    const QString Text = QString::fromStdString(English);
    if (!ShownTranslated)
        return Text;
    return TranslatedEngineText(Text).value_or(Text);
}

QString FillText(const QString& Template, const QStringList& Args)
{
    QString Result;
    Result.reserve(Template.size());
    for (qsizetype I = 0; I < Template.size(); ++I) {
        const QChar C = Template[I];
        if (C == u'%' && I + 1 < Template.size() && Template[I + 1] >= u'1' && Template[I + 1] <= u'9') {
            const qsizetype Place = Template[I + 1].unicode() - u'1';
            if (Place < Args.size()) {
                Result += Args[Place];
                ++I;
                continue;
            }
        }
        Result += C;
    }
    return Result;
}
