#pragma once

#include "features/music/shell/compat/ui/toast_util.h"
#include "nas_ui/scope/kept_text.h"

#include <QLineEdit>
#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace nas::music {

// The fixed texts are read again when the interface language changes while the dialog is open.
struct MusicNameFormTexts {
    ui::TextSource title;
    ui::TextSource hint;
    ui::TextSource cancel;
    ui::TextSource confirm;
    ui::TextSource failure;  // toasted when the submit step answers none
    QString initialValue;
};

// The name field of the create and rename dialogs: starts with the initial value, shows the hint while empty, and
// Return hands the typed text to `onSubmit` (without one, Return is the dialog's: it presses its default button).
class MusicNameForm : public QLineEdit {
public:
    static constexpr int kWidth = 420;  // what the dialog leaves for it

    MusicNameForm(const QString& initialValue, ui::TextSource hint, std::function<void(const QString&)> onSubmit, QWidget* parent = nullptr);
};

// The one-field name dialog over the music window: the entered text (as typed: the caller's submit decides what a
// blank or unchanged name means), or none when dismissed or without a window. Return in the field confirms.
QCoro::Task<std::optional<QString>> askMusicName(MusicNameFormTexts texts);

// Asks for a name, then hands it to `submit`; a submit that answers none toasts the failure text.
template <class R>
QCoro::Task<std::optional<R>> showMusicNameFormDialog(MusicNameFormTexts texts, std::function<QCoro::Task<std::optional<R>>(QString)> submit) {
    QCoro::Task<std::optional<QString>> asking = askMusicName(texts);
    const std::optional<QString> name = co_await std::move(asking);
    if (!name) co_return std::nullopt;
    QCoro::Task<std::optional<R>> submitting = submit(*name);
    std::optional<R> result = co_await std::move(submitting);
    if (!result) ToastUtil::show(texts.failure);
    co_return result;
}

}  // namespace nas::music
