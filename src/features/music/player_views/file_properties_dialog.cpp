/*
 * Fetches a server file's attributes as JSON and shows them as a two-column grid in a dialog. The
 * show coroutine drives it: it awaits _getFileProperties, which turns each failed check into
 * nullopt, then either shows an error dialog or lays out the pairs from rowsOf. The helpers read
 * fields leniently, so a missing one leaves its value blank or, for the size, "0 B" instead of
 * failing the whole dialog.
 */
#include "features/music/player_views/file_properties_dialog.h"
#include "features/music/player_views/view_text.h"

#include "features/music/shell/compat/http_util.h"
#include "features/music/shell/compat/music_session.h"
#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/compat/ui/dialog_util.h"
#include "features/music/shell/compat/ui/music_host_window.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/feedback/nas_titled_dialog.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/scope/kept_text.h"

#include <QDateTime>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QUrl>

#include <cmath>

namespace nas::music {
namespace {

// Missing and null both give an empty string. A value that is not a string is shown as its JSON
// text, so the number 12 becomes "12".
QString textOf(const Json& data, const char* key) {
    const auto it = data.find(key);
    if (it == data.end() || it->is_null()) return {};
    if (it->is_string()) return QString::fromStdString(it->get<std::string>());
    return QString::fromStdString(it->dump());
}

std::optional<double> numberOf(const Json& data, const char* key) {
    const auto it = data.find(key);
    if (it == data.end() || !it->is_number()) return std::nullopt;
    return it->get<double>();
}

// Reads the field as milliseconds since the epoch: 0 is 1970-01-01 00:00:00 UTC, shown in the
// local zone. Anything but a number gives an empty text.
QString timeOf(const Json& data, const char* key) {
    const std::optional<double> ms = numberOf(data, key);
    if (!ms) return {};
    return QDateTime::fromMSecsSinceEpoch(qint64(*ms)).toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

}  // namespace

// Divides by 1024 until the value drops below it: 1536 gives "1.5 KB", 153600 gives "150 KB"
// without a decimal, and 1023 stays "1023 B".
QString FileUtil::formatSize(qint64 bytes) {
    if (bytes < 1) return QStringLiteral("0 B");
    static const char* units[] = {"B", "KB", "MB", "GB", "TB"};
    double value = double(bytes);
    int unit = 0;
    // The limit of 4 keeps the index inside units, so 2048 TB stays "2048 TB".
    while (value >= 1024 && unit < 4) {
        value /= 1024;
        ++unit;
    }
    const int decimals = unit > 0 && value < 100 ? 1 : 0;
    return QStringLiteral("%1 %2").arg(QString::number(value, 'f', decimals), QLatin1String(units[unit]));
}

QCoro::Task<std::optional<Json>> MusicPlayCtrlFullScreenFilePropertiesDialog::_getFileProperties(QString path) {
    const QString base = musicBaseUrl().trimmed();
    if (base.isEmpty()) co_return std::nullopt;
    // The encoding also escapes '/', '&' and '#', so a path holding them stays one query value.
    const QString url = base + QStringLiteral("/api/file/attributes?path=") + QString::fromUtf8(QUrl::toPercentEncoding(path));
    QMap<QString, QString> headers;
    // The bearer goes only to the session's own server, which this address is.
    if (!musicRawToken().isEmpty()) headers.insert(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + musicRawToken());
    QCoro::Task<HttpResult> asked = HttpUtil::get(url, headers);
    const HttpResult answer = co_await std::move(asked);
    // The status and the body are tested for presence before they are read; a 2xx answer whose
    // body is not an object counts as a failure too.
    if (!answer.statusCode || *answer.statusCode < 200 || *answer.statusCode > 299 || !answer.data || !answer.data->is_object())
        co_return std::nullopt;
    const auto data = answer.data->find("data");
    if (data == answer.data->end() || !data->is_object()) co_return std::nullopt;
    std::optional<Json> out = *data;
    co_return out;
}

std::vector<std::pair<const char*, QString>> MusicPlayCtrlFullScreenFilePropertiesDialog::rowsOf(const Json& data) {
    const std::optional<double> size = numberOf(data, "size");
    return {{"location", textOf(data, "path")},
            {"file_name", textOf(data, "name")},
            {"total_size", FileUtil::formatSize(size ? qint64(*size) : 0)},
            {"create_time", timeOf(data, "birthtime")},
            {"modified_at", timeOf(data, "mtime")}};
}

QCoro::Task<void> MusicPlayCtrlFullScreenFilePropertiesDialog::show(QWidget* context, QString path) {
    if (path.trimmed().isEmpty()) co_return;
    // The context can be destroyed while the request is awaited; the pointer then reads null,
    // which is checked before the properties dialog is built.
    const QPointer<QWidget> alive = context;
    QCoro::Task<std::optional<Json>> asked = _getFileProperties(path);
    const std::optional<Json> data = co_await std::move(asked);
    if (!data) {
        QCoro::Task<void> error = DialogUtil::showInfoDialog(textOf("error"), textOf("get_file_property_failed"));
        co_await std::move(error);
        co_return;
    }
    if (!alive || !musicHostWindow()) co_return;
    auto* content = new QWidget;
    content->setMinimumWidth(ui::NasTitledDialog::bodyWidthFor(musicHostWindow(), 412));
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(16);
    grid->setColumnMinimumWidth(0, 80);
    grid->setColumnStretch(1, 1);
    int row = 0;
    for (const auto& [labelKey, value] : rowsOf(*data)) {
        // The lambda keeps only the pointer to the key. The keys in rowsOf are string literals, so
        // it stays valid after the row list is gone.
        auto* name = ui::kept(new QLabel, [key = labelKey] { return musicText(key) + QStringLiteral(":"); });
        QFont bold = name->font();
        bold.setBold(true);
        name->setFont(bold);
        name->setFixedWidth(80);
        auto* text = new QLabel(value);
        text->setObjectName(QStringLiteral("musicPropertyValue%1").arg(row));
        // A QLabel guesses by default whether its text is markup; a file name that looks like
        // markup must still be shown literally.
        ui::usePlainText(text);
        text->setWordWrap(true);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(name, row, 0, Qt::AlignTop);
        grid->addWidget(text, row, 1, Qt::AlignTop);
        ++row;
    }
    // The button needs its close action before the dialog exists, so the two are joined by this
    // holder, filled once the dialog has been created.
    const DialogHolder holder = std::make_shared<QPointer<QDialog>>();
    auto* ok = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::text, closeDialogWith(holder, QDialog::Accepted)), textOf("confirm"));
    ok->setObjectName(QStringLiteral("musicDialogOk"));
    ui::NasTitledDialog* dialog = DialogUtil::createAlertDialog(content, textOf("property"), {ok});
    *holder = dialog;
    dialog->setObjectName(QStringLiteral("musicPropertiesDialog"));
    // Returns at once, so the task ends while the dialog is still showing.
    dialog->open();
}

}  // namespace nas::music
