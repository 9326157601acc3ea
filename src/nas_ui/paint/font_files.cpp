/*
 * Asks fontconfig which files it would pick for a family, language and weight, and gathers the
 * distinct paths. Each language takes four lookups: with and without the family, in regular and
 * bold.
 */
#include "nas_ui/paint/font_files.h"

#include <fontconfig/fontconfig.h>

namespace nas::ui {

namespace {

QString matchedFile(const QByteArray& family, const QByteArray& language, int weight) {
    FcPattern* pattern = FcPatternCreate();
    if (!family.isEmpty()) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.constData()));
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(language.constData()));
    FcPatternAddInteger(pattern, FC_WEIGHT, weight);
    // Both substitutions have to run before FcFontMatch: they apply the configured rules and fill
    // in the properties the pattern leaves unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    QString path;
    FcChar8* file = nullptr;
    // `file` points into `match`, so the path is copied before the pattern is destroyed.
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) path = QString::fromUtf8(reinterpret_cast<const char*>(file));
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return path;
}

}  // namespace

QStringList fontFilesFor(const QString& family, const QStringList& languages) {
    QStringList files;
    const QByteArray familyName = family.toUtf8();
    for (const QString& language : languages) {
        // The family comes before the language in the system's matching; without it the language's own font comes.
        for (const QByteArray& name : {familyName, QByteArray()}) {
            for (const int weight : {FC_WEIGHT_REGULAR, FC_WEIGHT_BOLD}) {
                const QString file = matchedFile(name, language.toUtf8(), weight);
                // FcFontMatch gives the closest font, not only an exact one, so different lookups
                // often return the same file.
                if (!file.isEmpty() && !files.contains(file)) files.push_back(file);
            }
        }
    }
    return files;
}

}  // namespace nas::ui
