/*
 * Shows a calendar dialog for choosing a range of days. The dialog's choice object holds the
 * state; the chips, arrows, year and month boxes and day cells merely change it. After a change, a
 * queued rebuild makes a whole new body from that state, so the widgets in the body need no
 * updating one by one. The cancel and OK buttons sit outside the body and last through the
 * rebuilds. The coroutine at the end opens the dialog for today's date and reads the range once it
 * is accepted.
 */
#include "features/photo/library/photo_date_range_dialog.h"

#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/nas_pressable.h"
#include "nas_ui/format/format_helpers.h"
#include "nas_ui/inputs/nas_chip.h"
#include "nas_ui/layout/nas_flow_layout.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/theme/style_scope.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace nas {
namespace {

using nas::t;

// One day of the calendar: an end point, inside the range or plain; today carries a dot.
class PhotoDayCell : public ui::NasPressable {
public:
    // Fixed when the cell is made; a changed range shows up through new cells, not by updating old
    // ones.
    enum class Mark { none, endPoint, inside };
    PhotoDayCell(QDate day, Mark mark, bool today, std::function<void()> onTap)
        : NasPressable(std::move(onTap)), _day(day), _mark(mark), _today(today) {
        // Holds the ISO date, as in day:2026-03-05, so cells stay distinct when two months are
        // shown side by side.
        setObjectName(QStringLiteral("day:") + day.toString(Qt::ISODate));
        setMinimumSize(30, 30);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Overrides the minimum height of 30 set above; the width may still grow with its grid
        // column.
        setFixedHeight(34);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const ui::NasColorScheme& c = ui::nasTheme(this).colors;
        const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
        // Weekends in the scheme's colour, whole: faded, it no longer reads on the dialog.
        QColor text = _day.dayOfWeek() >= 6 ? c.primary : c.onSurface;
        p.setPen(Qt::NoPen);
        // The order of the branches sets the priority: an end point wins over the tint, and hover
        // is painted just on days without a mark.
        if (_mark == Mark::endPoint) {
            p.setBrush(c.primary);
            p.drawRoundedRect(r, 8, 8);
            // Replaces the weekend colour as well, since primary text would vanish on the primary
            // fill.
            text = c.onPrimary;
        } else if (_mark == Mark::inside) {
            QColor tint = c.primary;
            // Out of 255, so about 16 percent: the range reads as a band while the numbers keep
            // their usual colours.
            tint.setAlpha(40);
            p.setBrush(tint);
            p.drawRoundedRect(r, 8, 8);
        } else if (hoverValue() > 0) {
            p.setBrush(ui::nasTheme(this).hoverColor);
            p.drawRoundedRect(r, 8, 8);
        }
        QFont f = font();
        f.setPixelSize(13);
        f.setBold(_mark == Mark::endPoint);
        p.setFont(f);
        p.setPen(text);
        p.drawText(r, Qt::AlignCenter, QString::number(_day.day()));
        if (_today) {
            p.setPen(Qt::NoPen);
            // On an end point the dot needs the contrasting colour for the same reason as the
            // number.
            p.setBrush(_mark == Mark::endPoint ? c.onPrimary : c.primary);
            // In a cell 34 high the inset rectangle ends at 32, so the dot is centred at 29 and
            // spans 27 to 31, below the number.
            p.drawEllipse(QPointF(r.center().x(), r.bottom() - 3), 2, 2);
        }
    }

private:
    QDate _day;
    Mark _mark;
    bool _today;
};

}  // namespace

PhotoDateRangeDialog::PhotoDateRangeDialog(QDate today, QWidget* parent)
    : NasTitledDialog(ui::translated("photo.album.pickDate"), parent), _choice(today) {
    setObjectName(QStringLiteral("photoDateRangeDialog"));
    // Decided once, on opening: 900 pixels or more in the parent's window gives two months, and a
    // later resize does not change it. Without a parent the narrow form is used.
    _wide = parent && parent->window()->width() >= 900;
    auto* cancel = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::text, [this] { reject(); }), ui::translated("common.cancel"));
    cancel->setObjectName(QStringLiteral("dateCancel"));
    auto* ok = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::filled, [this] {
        // Accepting needs at least a first day, so an accepted dialog has a range to return.
        if (_choice.start()) accept();
    }), ui::translated("common.ok"));
    ok->setObjectName(QStringLiteral("dateOk"));
    actions()->addWidget(cancel);
    actions()->addWidget(ok);
    // Must come after the buttons are named and added, because rebuild looks up the OK button by
    // its name to enable or disable it.
    rebuild();
}

// Expects the first day of a month: the leading blanks are worked out from the weekday of the date
// passed in.
QWidget* PhotoDateRangeDialog::monthGrid(QDate month) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(ui::makeLabel(ui::formatYearMonth(month.year(), month.month()), 14, QFont::DemiBold, ui::NasTextColor::onSurface()));
    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    const QLocale locale = ui::interfaceLocale();
    for (int i = 0; i < 7; ++i) {
        // Qt numbers weekdays from 1 for Monday, so the columns run Monday to Sunday in every
        // language, in step with the lead below.
        auto* name = ui::makeLabel(locale.dayName(i + 1, QLocale::NarrowFormat), 11, QFont::Normal, ui::NasTextColor::secondary());
        name->setAlignment(Qt::AlignCenter);
        grid->addWidget(name, 0, i);
    }
    // The number of empty cells before day 1. March 2026 starts on a Sunday, weekday 7, so six
    // cells stay empty.
    const int lead = month.dayOfWeek() - 1;
    // One day back from the first of the next month gives the length, leap years included: 29 for
    // February 2028.
    const int days = month.addMonths(1).addDays(-1).day();
    const auto& start = _choice.start();
    const auto& end = _choice.end();
    for (int d = 1; d <= days; ++d) {
        const QDate day(month.year(), month.month(), d);
        PhotoDayCell::Mark mark = PhotoDayCell::Mark::none;
        // End points are tested first, and a lone first day is marked before any last day exists.
        if ((start && day == *start) || (end && day == *end)) mark = PhotoDayCell::Mark::endPoint;
        else if (start && end && day > *start && day < *end) mark = PhotoDayCell::Mark::inside;
        // Counts cells from 0 at the first Monday column; row 0 holds the weekday names, hence the
        // 1 + below. With a lead of 6, day 1 is cell 6 in row 1, column 6, and day 2 is cell 7 in
        // row 2, column 0.
        const int cell = lead + d - 1;
        grid->addWidget(new PhotoDayCell(day, mark, day == _choice.today(), [this, day] {
                            _choice.pickDay(day);
                            // Queued because this runs inside the press handling of a cell that
                            // belongs to the body about to be replaced. With the dialog as
                            // context, Qt drops the call if the dialog is destroyed first.
                            QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
                        }),
                        1 + cell / 7, cell % 7);
    }
    column->addLayout(grid);
    // Takes up the spare height, so a month with fewer weeks stays at the top beside a longer one.
    column->addStretch(1);
    return box;
}

void PhotoDateRangeDialog::rebuild() {
    // Wraps a change so that it is applied at once and the rebuild follows after the handler has
    // returned. The result holds its own copy of the change, as it is called long after this
    // function has ended.
    const auto later = [this](std::function<void()> change) {
        return [this, change] {
            change();
            QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
        };
    };
    auto* body = new QWidget;
    body->setFixedWidth(_wide ? 720 : 360);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* presets = new QWidget;
    auto* flow = new ui::NasFlowLayout(6, presets);
    for (int i = 0; i < PhotoDateRangeChoice::kPresets; ++i) {
        // The bool is ignored and the chips are made anew with false, so a preset shows in the
        // calendar and the label, not on its chip.
        auto* chip = new ui::NasChip(t(PhotoDateRangeChoice::presetKey(i)), false, [f = later([this, i] { _choice.applyPreset(i); })](bool) { f(); });
        chip->setObjectName(QStringLiteral("datePreset:%1").arg(i));
        flow->addWidget(chip);
    }
    auto* clear = new ui::NasChip(t("photo.date.clear"), false, [f = later([this] { _choice.clear(); })](bool) { f(); });
    clear->setObjectName(QStringLiteral("dateClear"));
    flow->addWidget(clear);
    column->addWidget(presets);

    auto* nav = new QHBoxLayout;
    auto* previous = new ui::NasIconButton(ui::NasIcon::chevronLeft, {.box = 30, .iconSize = 20, .radius = 15}, QString(), later([this] { _choice.shiftMonth(-1); }));
    previous->setObjectName(QStringLiteral("datePrevious"));
    nav->addWidget(previous);
    auto* years = new QComboBox;
    years->setObjectName(QStringLiteral("dateYear"));
    // Newest first, from next year down to 1970. The year is stored as item data because the index
    // runs the other way: in 2026, index 0 is 2027.
    for (int y = _choice.today().year() + 1; y >= 1970; --y) years->addItem(QString::number(y), y);
    years->setCurrentIndex(years->findData(_choice.leftMonth().year()));
    // activated fires on a choice by the user and not on setCurrentIndex, so filling the box
    // during a rebuild cannot set off another.
    connect(years, &QComboBox::activated, this, [this, years](int index) {
        _choice.setLeftMonth(years->itemData(index).toInt(), _choice.leftMonth().month());
        QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
    });
    nav->addWidget(years);
    auto* months = new QComboBox;
    months->setObjectName(QStringLiteral("dateMonth"));
    const QLocale locale = ui::interfaceLocale();
    for (int m = 1; m <= 12; ++m) months->addItem(locale.monthName(m, QLocale::ShortFormat), m);
    // The index starts at 0 and months at 1, so March is index 2; the handler below adds the one
    // back.
    months->setCurrentIndex(_choice.leftMonth().month() - 1);
    connect(months, &QComboBox::activated, this, [this](int index) {
        _choice.setLeftMonth(_choice.leftMonth().year(), index + 1);
        QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
    });
    nav->addWidget(months);
    nav->addStretch(1);
    auto* next = new ui::NasIconButton(ui::NasIcon::chevronRight, {.box = 30, .iconSize = 20, .radius = 15}, QString(), later([this] { _choice.shiftMonth(1); }));
    next->setObjectName(QStringLiteral("dateNext"));
    nav->addWidget(next);
    column->addLayout(nav);

    auto* calendars = new QHBoxLayout;
    calendars->setSpacing(16);
    calendars->addWidget(monthGrid(_choice.leftMonth()), 1);
    // addMonths carries over the year, so December is followed by January of the next year.
    if (_wide) calendars->addWidget(monthGrid(_choice.leftMonth().addMonths(1)), 1);
    column->addLayout(calendars);
    auto* label = ui::makeLabel(_choice.label(), 12, QFont::Normal, ui::NasTextColor::secondary());
    label->setObjectName(QStringLiteral("dateRangeLabel"));
    column->addWidget(label);
    setBody(body);
    // Run on each rebuild, so clearing the range disables OK again and a first tap enables it.
    if (auto* ok = findChild<QWidget*>(QStringLiteral("dateOk"))) ok->setEnabled(_choice.start().has_value());
}

QCoro::Task<std::optional<PhotoDateRange>> showPhotoDateRangeDialog(QWidget* context) {
    // A guarded pointer, because the dialog may be destroyed while the coroutine waits.
    QPointer<PhotoDateRangeDialog> dialog = new PhotoDateRangeDialog(QDate::currentDate(), context);
    const std::optional<int> code = co_await ui::awaitNasDialog(dialog);
    // A dialog that is gone counts as cancelled; this test must come before the result is read
    // from it.
    if (!code || *code != QDialog::Accepted || !dialog) co_return std::nullopt;
    co_return dialog->result();
}

}  // namespace nas

#include "moc_photo_date_range_dialog.cpp"
