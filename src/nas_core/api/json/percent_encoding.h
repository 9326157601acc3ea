#pragma once

#include <QString>
#include <string>

namespace nas {

// Query component: letters, digits and - . _ ~ stay; space becomes "+"; everything else is %XX per UTF-8 byte.
std::string encodeQueryComponent(const QString& text);

// Path segment: letters, digits and - _ . ! ~ * ' ( ) stay; everything else, space and "/" included, is %XX.
std::string encodePathSegment(const QString& text);

}  // namespace nas
