/*
 * Holds at most one Qt translator for the whole application: each language change removes the old
 * one, then loads and installs the next.
 */
#include "core/qt_own_texts.h"

#include "nas_core/i18n.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace nas {

namespace {

std::unique_ptr<QTranslator>& installed() {
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

}  // namespace

bool useQtTextsFor(const QString& locale) {
    // Removal comes first, so English, or a language whose catalogue fails to load, falls back to
    // Qt's built-in texts instead of keeping the former language.
    if (installed()) {
        QCoreApplication::removeTranslator(installed().get());
        installed().reset();
    }
    const QLocale language(QString(locale).replace(u'-', u'_'));
    if (language.language() == QLocale::English) return true;
    auto translator = std::make_unique<QTranslator>();
    // "qt_<language>" names the catalogues of every Qt module (qtbase holds the dialogs and the text fields).
    if (!translator->load(language, QStringLiteral("qt"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    // Qt does not own an installed translator, so it must stay alive here until it is removed.
    installed() = std::move(translator);
    return true;
}

void followLanguageWithQtTexts() {
    static bool following = false;
    useQtTextsFor(I18n::instance().locale());
    // Repeated calls reapply the language but connect only once.
    if (following) return;
    following = true;
    QObject::connect(&I18nRevision::instance(), &I18nRevision::changed, qApp, [] { useQtTextsFor(I18n::instance().locale()); });
}

}  // namespace nas
