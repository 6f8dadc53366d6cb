// Failing comparisons print Qt's texts as text, so that a status line or a
// message reads as Polish, not as a list of numbers.
#pragma once

#include <QString>

#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE
