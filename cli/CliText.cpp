// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliText.h"

#include <QCoreApplication>

#include "Translations.h"

// The text is translated with its %1 marks still in place and filled in afterwards, since the
// lookup needs the same text that the translation files hold.
std::string Tr(const char* Text, std::initializer_list<std::string_view> Args)
{
    return parvane::FormatText(QCoreApplication::translate("CommandLine", Text).toStdString(), Args);
}

std::string EngineTr(const parvane::TMessage& Message)
{
    return EngineText(Message).toStdString();
}

std::string EngineTr(const parvane::TMessageArg& Argument)
{
    return EngineText(Argument).toStdString();
}

std::string EngineTr(const std::exception& Error)
{
    return EngineText(Error).toStdString();
}

std::string Quoted(std::string_view Text)
{
    return "'" + std::string(Text) + "'";
}

// The style is built once, on the first call, and shared by reference. The size templates are
// looked up at each use of the function it holds.
const TNumberStyle& CliNumberStyle()
{
    static const TNumberStyle Style{
        PlainNumberStyle().Whole, PlainNumberStyle().DecimalPoint, [](const char* Template) {
            return QCoreApplication::translate("Sizes", Template).toStdString();
        }};
    return Style;
}
