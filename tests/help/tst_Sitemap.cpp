// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the table of contents from a contents sitemap as help compilers and hand-written files
// spell it: any letter case, quoted or bare attribute values, entities, nested lists.

#include "Sitemap.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The tree as one line: Name=Local, children in brackets, siblings separated by "; ".
QString Outline(const std::vector<TSitemapEntry>& Entries)
{
    QStringList Parts;
    for (const TSitemapEntry& Entry : Entries) {
        QString Part = Entry.Name + u'=' + Entry.Local;
        // The brackets appear only with children, so a leaf reads "A=a.html" and a parent
        // "A=a.html [A1=a1.html]". An entry without a topic keeps its "=", as in "Book=".
        if (!Entry.Children.empty())
            Part += u" [" + Outline(Entry.Children) + u']';
        Parts << Part;
    }
    return Parts.join(QStringLiteral("; "));
}

QString Item(const QString& Name, const QString& Local)
{
    // Name and Local go in unescaped, so a caller that wants "&" or a quote in a value passes the
    // entity. Both are filled in by one arg call, so a percent sign in Name is not taken for a
    // place marker.
    return QStringLiteral(
               R"re(<LI><OBJECT type="text/sitemap"><param name="Name" value="%1"><param name="Local" value="%2"></OBJECT>)re")
        .arg(Name, Local);
}

// An empty list has depth 0 and a flat one depth 1; each level of children adds one.
std::size_t Depth(const std::vector<TSitemapEntry>& Entries)
{
    std::size_t Deepest = 0;
    for (const TSitemapEntry& Entry : Entries)
        Deepest = std::max(Deepest, 1 + Depth(Entry.Children));
    return Deepest;
}

// Counts the entries of all levels, not just the top one.
std::size_t Count(const std::vector<TSitemapEntry>& Entries)
{
    std::size_t Total = Entries.size();
    for (const TSitemapEntry& Entry : Entries)
        Total += Count(Entry.Children);
    return Total;
}

// Levels lists, one inside the other, each holding one entry.
QString NestedLists(int Levels)
{
    // The lists are left open to the end, so the parser must also keep entries whose list is never
    // closed. Two levels give L0 with L1 as its child.
    QString Html;
    for (int Level = 0; Level < Levels; ++Level)
        Html += u"<UL>" + Item(u"L"_s + QString::number(Level), u"l.html"_s);
    return Html;
}

} // namespace

// Both parse and cutsShortHostileContents run ParseSitemap. The first compares the whole tree,
// flattened by Outline, and the second just its depth and size, as its trees are too large to
// write out. SitemapTopicPath is tested apart from the parser, on plain strings.
class TestSitemap : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void cutsShortHostileContents_data();
    void cutsShortHostileContents();
    void topicPath_data();
    void topicPath();
};

void TestSitemap::parse_data()
{
    QTest::addColumn<QString>("Html");
    QTest::addColumn<QString>("Expected");

    QTest::newRow("flat list") << (u"<UL>" + Item(u"A"_s, u"a.html"_s) + Item(u"B"_s, u"b.html"_s) +
                                   u"</UL>")
                               << u"A=a.html; B=b.html"_s;
    QTest::newRow("nested lists follow the entry before them")
        << (u"<UL>" + Item(u"A"_s, u"a.html"_s) + u"<UL>" + Item(u"A1"_s, u"a1.html"_s) + u"<UL>" +
            Item(u"A1x"_s, u"x.html"_s) + u"</UL></UL>" + Item(u"B"_s, u"b.html"_s) + u"</UL>")
        << u"A=a.html [A1=a1.html [A1x=x.html]]; B=b.html"_s;
    QTest::newRow("lower case, single quotes and bare values")
        << u"<ul><li><object type='text/sitemap'><param name=name value='Two words'><param NAME=local VALUE=b.html></object></ul>"_s
        << u"Two words=b.html"_s;
    // Named and numeric entities are decoded, &#8211; becoming U+2013, while the percent code in
    // Local stays as it is: %20 belongs to the address, not to the HTML.
    QTest::newRow("entities in values")
        << (u"<UL>" + Item(u"Sizes &amp; units &#8211; &quot;MB&quot;"_s, u"a%20b.html#x"_s) + u"</UL>")
        << u"Sizes & units \u2013 \"MB\"=a%20b.html#x"_s;
    QTest::newRow("a '>' inside a quoted value does not end the tag")
        << (u"<UL>" + Item(u"Join > Order"_s, u"j.html"_s) + u"</UL>") << u"Join > Order=j.html"_s;
    // The entry inside the comment is well formed, so it stays out only if comments are skipped as
    // a whole.
    QTest::newRow("site properties, other objects and comments are not entries")
        << (u"<OBJECT type=\"text/site properties\"><param name=\"Name\" value=\"no\"></OBJECT><!-- " +
            Item(u"Hidden"_s, u"h.html"_s) + u" --><UL>" + Item(u"A"_s, u"a.html"_s) + u"</UL>")
        << u"A=a.html"_s;
    QTest::newRow("a heading entry without a topic")
        << (u"<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Book\"></OBJECT><UL>" +
            Item(u"Page"_s, u"p.html"_s) + u"</UL></UL>")
        << u"Book= [Page=p.html]"_s;
    QTest::newRow("the first Name and Local of a merged entry count")
        << u"<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"First\"><param name=\"Name\" value=\"Second\"><param name=\"Local\" value=\"1.html\"><param name=\"Local\" value=\"2.html\"></OBJECT></UL>"_s
        << u"First=1.html"_s;
    // The first two closing tags find no list open. After the last two, B stands outside any list
    // and still becomes a sibling of A at the top level.
    QTest::newRow("unbalanced closing lists are ignored")
        << (u"</UL></UL><UL>" + Item(u"A"_s, u"a.html"_s) + u"</UL></UL>" + Item(u"B"_s, u"b.html"_s))
        << u"A=a.html; B=b.html"_s;
    QTest::newRow("not a sitemap") << u"<html><body><p>Hello</p></body></html>"_s << QString();
}

void TestSitemap::parse()
{
    QFETCH(QString, Html);
    QFETCH(QString, Expected);
    QCOMPARE(Outline(ParseSitemap(Html)), Expected);
}

void TestSitemap::cutsShortHostileContents_data()
{
    QTest::addColumn<QString>("Html");
    QTest::addColumn<std::size_t>("ExpectedDepth");
    QTest::addColumn<std::size_t>("ExpectedCount");
    // NestedLists counts in int, while the limit has the type of a size.
    const auto Levels = static_cast<int>(MaxSitemapDepth);
    QTest::newRow("as deep as allowed") << NestedLists(Levels) << MaxSitemapDepth << MaxSitemapDepth;
    // The entry beyond the limit is kept: it joins the deepest list as a sibling, so the count
    // grows by one and the depth does not.
    QTest::newRow("one level deeper adds to the deepest")
        << NestedLists(Levels + 1) << MaxSitemapDepth << MaxSitemapDepth + 1;
    // Here the limit on entries ends the parse; the depth stopped growing long before.
    QTest::newRow("50,000 nested lists") << NestedLists(50'000) << MaxSitemapDepth << MaxSitemapEntries;
    QString Long = u"<UL>"_s;
    for (int I = 0; I < 200'000; ++I)
        Long += Item(u"E"_s, u"e.html"_s);
    // The value must have exactly the type of its column, as QTest checks it when the row is
    // filled; a plain 1 would be an int.
    QTest::newRow("200,000 entries") << Long << std::size_t{1} << MaxSitemapEntries;
}

void TestSitemap::cutsShortHostileContents()
{
    QFETCH(QString, Html);
    QFETCH(std::size_t, ExpectedDepth);
    QFETCH(std::size_t, ExpectedCount);
    const std::vector<TSitemapEntry> Entries = ParseSitemap(Html);
    // Depth and Count recurse once per level, so they rely on the parser keeping the tree shallow.
    QCOMPARE(Depth(Entries), ExpectedDepth);
    QCOMPARE(Count(Entries), ExpectedCount);
}

void TestSitemap::topicPath_data()
{
    QTest::addColumn<QString>("Local");
    QTest::addColumn<QString>("Expected");
    QTest::newRow("relative") << u"splitting.html"_s << u"/splitting.html"_s;
    QTest::newRow("absolute") << u"/sub/a.html"_s << u"/sub/a.html"_s;
    QTest::newRow("fragment kept") << u"joining.html#order"_s << u"/joining.html#order"_s;
    // Everything up to and including "::" names the help file and is dropped; the rest gets a
    // leading slash if it has none.
    QTest::newRow("ms-its prefix") << u"ms-its:Parvane.chm::/errors.html"_s << u"/errors.html"_s;
    // Backslashes in the topic become slashes, so sub\a.html gives /sub/a.html.
    QTest::newRow("MSITStore prefix")
        << u"mk:@MSITStore:C:\\x\\Parvane.chm::sub\\a.html"_s << u"/sub/a.html"_s;
    // An empty Local stays empty and does not turn into "/", so an entry without a topic can still
    // be recognised.
    QTest::newRow("empty") << QString() << QString();
}

void TestSitemap::topicPath()
{
    QFETCH(QString, Local);
    QFETCH(QString, Expected);
    QCOMPARE(SitemapTopicPath(Local), Expected);
}

// Runs the tests without an application object, which parsing strings does not need. A test with
// widgets or an event loop would need another main macro.
QTEST_APPLESS_MAIN(TestSitemap)
#include "tst_Sitemap.moc"
