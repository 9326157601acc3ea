#include "nas_ui/feedback/nas_date_dialog.h"

#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/scope/language_change.h"
#include "nas_ui/theme/style_scope.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLocale>
#include <QTextCharFormat>
#include <QToolButton>

namespace nas::ui {

namespace {

// The stock calendar in the kit's colours and sizes: the days and the header on the dialog's colour, weekend days in the
// theme's colour, the days of the months around the one shown fainter than the month's own but readable (the platform
// drew them in its disabled colour, too faint to read), and the month bar's buttons as tall as the kit's icon buttons.
void dress(QCalendarWidget* calendar, const NasTheme& theme) {
    const NasColorScheme& c = theme.colors;
    QPalette palette = theme.palette();
    palette.setColor(QPalette::Base, theme.dialog.color);
    palette.setColor(QPalette::AlternateBase, theme.dialog.color);
    palette.setColor(QPalette::Button, theme.dialog.color);
    // The calendar draws the other months' days in the disabled text colour of whatever group it is in: fainter than
    // the month's own days, as faint as still reads on the dialog and on the window colour of the days out of range.
    QColor faint = compositeOver(withOpacity(c.onSurface, 0.38), theme.dialog.color);
    for (const QColor& ground : {theme.dialog.color, palette.color(QPalette::Window)}) faint = readableTowards(faint, ground, c.onSurface);
    palette.setColor(QPalette::Disabled, QPalette::Text, faint);
    calendar->setPalette(palette);
    QTextCharFormat header;
    header.setForeground(c.onSurfaceVariantOrOnSurface());
    header.setBackground(theme.dialog.color);
    calendar->setHeaderTextFormat(header);
    QTextCharFormat weekend;
    weekend.setForeground(c.primary);
    calendar->setWeekdayTextFormat(Qt::Saturday, weekend);
    calendar->setWeekdayTextFormat(Qt::Sunday, weekend);
    // The month bar paints with the highlight roles; a light tint of the primary colour instead of a solid band.
    const int side = NasIconButton::Look{}.box;
    if (auto* bar = calendar->findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"))) {
        QPalette barPalette = palette;
        barPalette.setColor(QPalette::Highlight, compositeOver(withOpacity(c.primary, 0.12), theme.dialog.color));
        barPalette.setColor(QPalette::HighlightedText, c.onSurface);
        bar->setPalette(barPalette);
        for (auto* button : bar->findChildren<QToolButton*>()) {
            button->setPalette(barPalette);
            button->setMinimumHeight(side);
        }
    }
    const std::pair<const char*, NasIcon> arrows[] = {{"qt_calendar_prevmonth", NasIcon::chevronLeft},
                                                      {"qt_calendar_nextmonth", NasIcon::chevronRight}};
    for (const auto& [name, icon] : arrows) {
        if (auto* button = calendar->findChild<QToolButton*>(QLatin1String(name))) {
            button->setIcon(nasQIcon(icon, c.onSurface, 20));
            button->setIconSize({20, 20});
            button->setMinimumWidth(side);
        }
    }
}

}  // namespace

NasDateDialog::NasDateDialog(const Options& options, QWidget* parent)
    : NasTitledDialog(options.title ? options.title : verbatim(QString()), parent) {
    setObjectName("dateDialog");
    _calendar = new QCalendarWidget;
    _calendar->setObjectName("dateCalendar");
    _calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    _calendar->setGridVisible(false);
    if (options.minimum.isValid()) _calendar->setMinimumDate(options.minimum);
    if (options.maximum.isValid()) _calendar->setMaximumDate(options.maximum);
    _calendar->setSelectedDate(options.initial.isValid() ? options.initial : QDate::currentDate());
    dress(_calendar, nasTheme(parent ? parent : this));
    // The month's and the days' names in the interface's language, again when it changes.
    const auto followLanguage = [calendar = _calendar] { calendar->setLocale(QLocale(I18n::instance().locale())); };
    followLanguage();
    onLanguageChange(_calendar, followLanguage);
    connect(_calendar, &QCalendarWidget::activated, this, [this] { accept(); });
    setBody(_calendar);
    _cancel = kept(new NasButton(QString(), NasButton::Variant::text, [this] { reject(); }), translated("common.cancel"));
    _cancel->setObjectName("dateCancel");
    _confirm = kept(new NasButton(QString(), NasButton::Variant::filled, [this] { accept(); }), translated("common.confirm"));
    _confirm->setObjectName("dateConfirm");
    actions()->addWidget(_cancel);
    actions()->addWidget(_confirm);
    _calendar->setFocus();
}

QCoro::Task<std::optional<QDate>> NasDateDialog::pick(QWidget* parent, Options options) {
    auto* dialog = new NasDateDialog(options, parent);
    if (co_await awaitNasDialog(dialog) != QDialog::Accepted) co_return std::nullopt;
    co_return dialog->calendar()->selectedDate();
}

}  // namespace nas::ui

#include "moc_nas_date_dialog.cpp"
