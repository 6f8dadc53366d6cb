// Errors of the program's own: their text is written for the player, in
// Polish, and may be shown as it is.  Any other exception's text is meant
// for developers and only reaches standard error.
#pragma once

#include <QString>

#include <stdexcept>

class EKranolitError : public std::runtime_error {
public:
    explicit EKranolitError(const QString& text)
        : std::runtime_error(text.toStdString())
    {
    }
};
