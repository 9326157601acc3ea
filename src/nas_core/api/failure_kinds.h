#pragma once

#include "nas_core/api/errors.h"

namespace nas {

// A file on this computer that could not be read or written. The message (the file and the system's reason) is for
// the log; the user is told the kind.
class LocalFileError : public Error {
public:
    using Error::Error;
    QString toString() const override { return QStringLiteral("LocalFileError: ") + message(); }
};

// A call that needs the signed-in session made without one.
class NotSignedInError : public Error {
public:
    NotSignedInError() : Error(QStringLiteral("not signed in")) {}
    QString toString() const override { return QStringLiteral("NotSignedInError"); }
};

}  // namespace nas
