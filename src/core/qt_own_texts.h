#pragma once

#include <QString>

namespace nas {

// Qt's own texts (its file dialogs, the standard buttons of its dialogs, a text field's context menu) follow the
// interface language: Qt's catalogues for the language are installed now and again after every switch.
void followLanguageWithQtTexts();
// Installs Qt's catalogues for `locale` ("zh-CN") in place of the ones before; none for English, Qt's own language.
// False when the language needs a catalogue that is not installed.
bool useQtTextsFor(const QString& locale);

}  // namespace nas
