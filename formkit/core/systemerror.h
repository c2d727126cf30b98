#ifndef FORMKIT_SYSTEMERROR_H
#define FORMKIT_SYSTEMERROR_H

#include <QString>

#include <system_error>

// The system's reason for an error, for a message that a user reads: the C
// library's text in the language of the user's locale (LC_MESSAGES, with
// LANGUAGE), where the C library has that language; where it has not, as
// where the locale is not generated, the layer's own text in the user's
// language for the errors it knows (no thread or memory to give), and the
// C library's English text for any other. An error of another category
// than the system's has its category's text.
QString SystemErrorText(std::error_code error);

#endif
