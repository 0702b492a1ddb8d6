// SPDX-License-Identifier: GPL-3.0-or-later
#include "Sitemap.h"

#include <QRegularExpression>

namespace {

// Turns the markup of a table of contents into a tree of entries, and an entry's target into a
// path inside the help file. The markup is scanned once, tag by tag, with regular expressions and
// a stack of open lists, so badly nested input still gives a tree. Attribute values have their
// entities decoded on the way in. Targets are stored as written, apart from trimming, and become
// paths in a separate call.
QString DecodeEntities(const QString& Text)
{
    if (!Text.contains(u'&'))
        return Text;
    static const QRegularExpression Entity(QStringLiteral("&(#[0-9]+|#[xX][0-9a-fA-F]+|[a-zA-Z]+);"));
    QString Result;
    qsizetype Last = 0;
    auto It = Entity.globalMatch(Text);
    while (It.hasNext()) {
        const QRegularExpressionMatch Match = It.next();
        Result += QStringView(Text).mid(Last, Match.capturedStart() - Last);
        Last = Match.capturedEnd();
        const QString Name = Match.captured(1);
        char32_t Code = 0;
        if (Name.startsWith(u"#x", Qt::CaseInsensitive))
            Code = Name.mid(2).toUInt(nullptr, 16);
        else if (Name.startsWith(u'#'))
            Code = Name.mid(1).toUInt();
        else if (Name == u"amp")
            Code = u'&';
        else if (Name == u"lt")
            Code = u'<';
        else if (Name == u"gt")
            Code = u'>';
        else if (Name == u"quot")
            Code = u'"';
        else if (Name == u"apos")
            Code = u'\'';
        else if (Name == u"nbsp")
            Code = 0xA0;
        // Code is 0 for an unknown name and for a number that toUInt cannot hold, so such text
        // stays as written: "&copy;" remains "&copy;".
        if (Code != 0 && Code <= 0x10FFFF)
            Result += QString::fromUcs4(&Code, 1);
        else
            Result += Match.captured(0);
    }
    Result += QStringView(Text).mid(Last);
    return Result;
}

// The value of attribute Name in a tag's attribute text: quoted with " or ', or bare.
QString Attribute(const QString& Attributes, QStringView Name)
{
    static const QRegularExpression Pair(
        QStringLiteral(R"re(([A-Za-z_:][-A-Za-z0-9_:.]*)\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s"'>]+)))re"));
    auto It = Pair.globalMatch(Attributes);
    while (It.hasNext()) {
        const QRegularExpressionMatch Match = It.next();
        if (Match.capturedView(1).compare(Name, Qt::CaseInsensitive) != 0)
            continue;
        // An unmatched group starts at -1, while a quoted empty value has a real start, so
        // value="" ends the search with an empty result.
        for (int Group = 2; Group <= 4; ++Group)
            if (Match.capturedStart(Group) >= 0)
                return DecodeEntities(Match.captured(Group));
    }
    return {};
}

} // namespace

// An entry joins the tree at its closing object tag, so lists still open at the end of the text
// lose nothing.
std::vector<TSitemapEntry> ParseSitemap(const QString& Html)
{
    static const QRegularExpression Comment(QStringLiteral("<!--.*?-->"),
                                            QRegularExpression::DotMatchesEverythingOption);
    // Quoted values are matched whole, so a '>' inside one does not end the tag.
    static const QRegularExpression Tag(
        QStringLiteral(R"re(<\s*(/?)\s*([A-Za-z]+)((?:[^>"']|"[^"]*"|'[^']*')*)>)re"));

    // Comments go first, or the tags inside them would be read as entries.
    QString Text = Html;
    Text.remove(Comment);

    std::vector<TSitemapEntry> Root;
    // The lists that the open <UL>s add to; the innermost is last. Only the innermost list ever
    // grows, so the pointers to the outer ones stay valid.
    std::vector<std::vector<TSitemapEntry>*> Open;
    TSitemapEntry Entry;
    bool InEntry = false;
    std::size_t Count = 0;

    auto Current = [&]() { return Open.empty() ? &Root : Open.back(); };

    auto It = Tag.globalMatch(Text);
    while (It.hasNext()) {
        const QRegularExpressionMatch Match = It.next();
        const bool Closing = !Match.capturedView(1).isEmpty();
        const QString Name = Match.captured(2).toLower();
        const QString Attributes = Match.captured(3);

        if (Name == u"ul") {
            if (Closing) {
                // A closing tag with no open list is ignored.
                if (!Open.empty())
                    Open.pop_back();
            } else if (Open.empty()) {
                Open.push_back(&Root);
            } else if (Open.size() >= MaxSitemapDepth) {
                // The same list is pushed again so that each closing tag still has its own item to
                // pop.
                Open.push_back(Open.back());
            } else {
                // With A, a nested list holding B, then C after it closes, B goes into A's
                // Children and C next to A.
                std::vector<TSitemapEntry>* List = Open.back();
                // A list nested in an entry holds that entry's children; a stray one adds to its parent.
                Open.push_back(List->empty() ? List : &List->back().Children);
            }
        } else if (Name == u"object") {
            if (!Closing) {
                // An object of another type clears InEntry, so its params are skipped.
                InEntry = Attribute(Attributes, u"type").compare(u"text/sitemap", Qt::CaseInsensitive) ==
                          0;
                Entry = {};
            } else if (InEntry) {
                InEntry = false;
                if (!Entry.Name.isEmpty() || !Entry.Local.isEmpty()) {
                    Current()->push_back(std::move(Entry));
                    // Count covers all levels of the tree together.
                    if (++Count == MaxSitemapEntries)
                        break;
                }
                // The moved-from Entry is reset to a known empty state.
                Entry = {};
            }
        } else if (Name == u"param" && InEntry) {
            const QString ParamName = Attribute(Attributes, u"name");
            // Merged contents repeat Name and Local; the first of each names the entry.
            if (ParamName.compare(u"Name", Qt::CaseInsensitive) == 0 && Entry.Name.isEmpty())
                Entry.Name = Attribute(Attributes, u"value").trimmed();
            else if (ParamName.compare(u"Local", Qt::CaseInsensitive) == 0 && Entry.Local.isEmpty())
                Entry.Local = Attribute(Attributes, u"value").trimmed();
        }
    }
    return Root;
}

QString SitemapTopicPath(const QString& Local)
{
    QString Path = Local.trimmed();
    // "ms-its:help.chm::\intro.html#a" becomes "\intro.html#a" here and "/intro.html#a" below.
    const qsizetype Separator = Path.indexOf(QStringLiteral("::"));
    if (Separator >= 0)
        Path = Path.mid(Separator + 2);
    Path.replace(u'\\', u'/');
    // An empty path stays empty instead of becoming "/", so an entry without a topic can still be
    // told apart.
    if (!Path.isEmpty() && !Path.startsWith(u'/'))
        Path.prepend(u'/');
    return Path;
}
