// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The table of contents of a help file, read from its contents sitemap (.hhc): HTML in which
// every entry is an <OBJECT type="text/sitemap"> with <param name="Name"> and <param name="Local">,
// and nested <UL> lists make the tree. Only what a table of contents needs is read.

#include <QString>

#include <cstddef>
#include <vector>

struct TSitemapEntry
{
    QString Name;
    QString Local; // the topic inside the help file, as written ("splitting.html#sizes"); may be empty
    std::vector<TSitemapEntry> Children;
};

// A table of contents is cut short where it goes deeper or longer than any real one: lists nested
// deeper than MaxSitemapDepth add to the deepest level, and entries after the first
// MaxSitemapEntries are left out. So a hostile file can neither exhaust the stack of whatever
// walks the tree nor keep the window busy for minutes.
inline constexpr std::size_t MaxSitemapDepth = 32;
inline constexpr std::size_t MaxSitemapEntries = 10000;

std::vector<TSitemapEntry> ParseSitemap(const QString& Html);

// Local as a path inside the help file: without a "ms-its:FILE::" or "mk:@MSITStore:FILE::"
// prefix, and starting with '/'. The fragment, if any, is kept.
QString SitemapTopicPath(const QString& Local);
