#pragma once

#include <QByteArray>
#include <string>

namespace nas {

// Decodes bytes as UTF-8 without ever failing: each maximal ill-formed subsequence becomes one U+FFFD.
// The result is always well-formed UTF-8.
std::string decodeUtf8Lenient(const QByteArray& bytes);
std::string decodeUtf8Lenient(const char* data, std::size_t size);
// True when the bytes are well-formed UTF-8 (then they can be used as they are).
bool isValidUtf8(const char* data, std::size_t size);

}  // namespace nas
