#pragma once

#include "nas_ui/feedback/nas_titled_dialog.h"

#include <QDate>

#include <optional>

class QCalendarWidget;

namespace nas::ui {

class NasButton;

// A calendar to choose one day, in the window's theme. Double-clicking a day or pressing Enter chooses it.
class NasDateDialog : public NasTitledDialog {
    Q_OBJECT
public:
    struct Options {
        TextSource title;  // read again when the interface language changes; none: no heading text
        QDate initial;  // today when null
        QDate minimum;  // no bound when null
        QDate maximum;
    };

    NasDateDialog(const Options& options, QWidget* parent);

    // The chosen day, or none when the user cancels or the window goes away.
    static QCoro::Task<std::optional<QDate>> pick(QWidget* parent, Options options);

    QCalendarWidget* calendar() const { return _calendar; }
    NasButton* confirmButton() const { return _confirm; }
    NasButton* cancelButton() const { return _cancel; }

private:
    QCalendarWidget* _calendar;
    NasButton* _confirm;
    NasButton* _cancel;
};

}  // namespace nas::ui
