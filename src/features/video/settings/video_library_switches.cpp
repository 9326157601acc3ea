/*
 * Lets the user edit a library's five on/off flags in a dialog and hands the result to a coroutine
 * caller. showVideoLibrarySwitches opens the dialog, whose constructor turns the library's
 * optional numbers into booleans and draws a switch row for each. Toggling writes straight into
 * _values, so saving merely accepts the dialog and the caller copies that struct out. Nothing here
 * talks to the server: body() builds the request record for whoever sends it.
 */
#include "features/video/settings/video_library_switches.h"

#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/inputs/nas_switch.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/kept_text.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace nas {
namespace {

using nas::t;

// Flags arrive as optional numbers and 1 alone means on: a missing value with absent 1 gives true,
// while a stored 0 or 2 gives false whatever absent is.
bool isOn(const std::optional<qint64>& value, qint64 absent) { return value.value_or(absent) == 1; }

}  // namespace

VideoLibrarySwitches VideoLibrarySwitches::of(const VideoLibraryItem& library) {
    return {isOn(library.showInHome, 1), isOn(library.scrapeEnabled, 1), isOn(library.autoScrape, 0), isOn(library.autoSubtitle, 0),
            isOn(library.audioNormalize, 0)};
}

VideoLibraryFlagsBody VideoLibrarySwitches::body(const QString& id) const {
    VideoLibraryFlagsBody out;
    out.id = id;
    out.showInHome = showInHome;
    out.scrapeEnabled = scrapeEnabled;
    out.autoScrape = autoScrape;
    out.autoSubtitle = autoSubtitle;
    out.audioNormalize = audioNormalize;
    return out;
}

VideoLibrarySwitchesDialog::VideoLibrarySwitchesDialog(QWidget* parent, const VideoLibraryItem& library)
    : ui::NasTitledDialog(nas::tr(QStringLiteral("video.library.flagsTitle"), {{QStringLiteral("name"), library.name}}), parent),
      _values(VideoLibrarySwitches::of(library)) {
    setObjectName(QStringLiteral("videoLibrarySwitches"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* body = new QWidget;
    body->setMinimumWidth(bodyWidthFor(parent, 420));
    auto* column = new QVBoxLayout(body);
    column->setSpacing(12);
    // The name doubles as the object name that switchOf looks up, so it has to be unique within
    // the dialog and match the strings used there. The lambda captures column by reference and is
    // called only while the constructor runs.
    const auto row = [&](const char* name, const char* title, const char* hint, bool on, std::function<void(bool)> changed) {
        auto* line = new QHBoxLayout;
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(ui::makeLabel(t(title), 14, QFont::Normal, ui::NasTextColor::onSurface()));
        auto* hintLabel = ui::makeLabel(t(hint), 12, QFont::Normal, ui::NasTextColor::secondary());
        hintLabel->setWrapping(true);
        texts->addWidget(hintLabel);
        line->addLayout(texts, 1);
        auto* toggle = new ui::NasSwitch(on, std::move(changed));
        toggle->setObjectName(QString::fromLatin1(name));
        line->addWidget(toggle, 0, Qt::AlignVCenter);
        column->addLayout(line);
    };
    row("showInHome", "video.library.showInHome", "video.library.showInHomeHint", _values.showInHome, [this](bool on) { _values.showInHome = on; });
    // This row goes through setScrapeEnabled because its change also affects the autoScrape
    // switch; the others just store their value.
    row("scrapeEnabled", "video.library.scrapeEnabled", "video.library.scrapeEnabledHint", _values.scrapeEnabled,
        [this](bool on) { setScrapeEnabled(on); });
    row("autoScrape", "video.library.autoScrape", "video.library.autoScrapeHint", _values.autoScrape, [this](bool on) { _values.autoScrape = on; });
    row("autoSubtitle", "video.library.autoSubtitle", "video.library.autoSubtitleHint", _values.autoSubtitle,
        [this](bool on) { _values.autoSubtitle = on; });
    row("audioNormalize", "video.library.audioNormalize", "video.library.audioNormalizeHint", _values.audioNormalize,
        [this](bool on) { _values.audioNormalize = on; });
    setBody(body);
    // Has to follow setBody: until then body has no parent, and findChild searches only the
    // dialog's descendants.
    switchOf("autoScrape")->setEnabled(_values.scrapeEnabled);
    actions()->addWidget(ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::text, [this] { reject(); }), ui::translated("common.cancel")));
    auto* save = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::filled, [this] { accept(); }), ui::translated("common.save"));
    save->setObjectName(QStringLiteral("videoLibrarySwitchesSave"));
    actions()->addWidget(save);
}

ui::NasSwitch* VideoLibrarySwitchesDialog::switchOf(const char* name) const { return findChild<ui::NasSwitch*>(QString::fromLatin1(name)); }

// Turning scraping off also clears autoScrape, and turning it on again does not bring it back:
// with both on, off and then on leaves scrapeEnabled true and autoScrape false.
void VideoLibrarySwitchesDialog::setScrapeEnabled(bool on) {
    _values.scrapeEnabled = on;
    if (!on) _values.autoScrape = false;
    ui::NasSwitch* automatic = switchOf("autoScrape");
    automatic->setChecked(_values.autoScrape);
    automatic->setEnabled(on);
    // A call that did not come from the switch still has to move it; when it already shows the
    // value it is left alone.
    if (ui::NasSwitch* scrape = switchOf("scrapeEnabled"); scrape->isChecked() != on) scrape->setChecked(on);
}

QCoro::Task<std::optional<VideoLibrarySwitches>> showVideoLibrarySwitches(QWidget* context, const VideoLibraryItem& library) {
    // The dialog deletes itself on closing (WA_DeleteOnClose), so the pointer may turn null during
    // the wait and is tested before values() is read.
    QPointer<VideoLibrarySwitchesDialog> dialog = new VideoLibrarySwitchesDialog(context, library);
    QCoro::Task<std::optional<int>> waiting = ui::awaitNasDialog(dialog);
    const std::optional<int> code = co_await std::move(waiting);
    if (!code || *code != QDialog::Accepted || !dialog) co_return std::nullopt;
    std::optional<VideoLibrarySwitches> values = dialog->values();
    co_return values;
}

}  // namespace nas

#include "moc_video_library_switches.cpp"
