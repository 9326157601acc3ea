/*
 * Builds and runs the dialog that asks for quality, codec and subtitle before a transcode. The
 * body widget keeps one choice that starts from the caller's values; the three boxes write into it
 * as the user changes them. The coroutine waits for the dialog to end and copies that choice out
 * only if it was accepted. Labels for the subtitle box come from a helper that other code can use
 * too.
 */
#include "features/video/detail/video_transcode_dialog.h"

#include "core/quality_presets.h"
#include "features/video/dialogs/video_dialog_actions.h"
#include "nas_core/api/models/video_playback.h"
#include "nas_core/i18n.h"
#include "nas_ui/feedback/nas_titled_dialog.h"
#include "nas_ui/inputs/nas_dropdown.h"
#include "nas_ui/scope/kept_text.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <memory>

namespace nas {
namespace {

using nas::t;

// The height alone decides which presets are listed; the codec only changes their labels. A preset
// id therefore stays in the list when the codec changes.
std::vector<ui::NasDropdownItem> presetItems(int sourceHeight, const QString& codec) {
    std::vector<ui::NasDropdownItem> items;
    for (const PlayQualityPreset& preset : presetsForSource(sourceHeight)) items.push_back({preset.id, preset.labelFor(codec)});
    return items;
}

// The dialog's body; it rebuilds the quality box whenever the codec changes, so that its rates follow.
class TranscodeChoiceBody : public QWidget {
public:
    TranscodeChoiceBody(int sourceHeight, TranscodeChoice initial, const std::vector<VideoSubtitleFile>& subtitles)
        : _sourceHeight(sourceHeight), _choice(std::move(initial)) {
        _column = new QVBoxLayout(this);
        _column->setContentsMargins(0, 0, 0, 0);
        _column->setSpacing(8);
        // The quality box goes in while the column is still empty, and the codec and subtitle
        // boxes are appended below it.
        rebuildPresets();
        std::vector<ui::NasDropdownItem> codecs;
        for (const PlayCodec& codec : playableCodecs()) codecs.push_back({codec.id, codec.label});
        auto* codecBox = new ui::NasDropdown({.initialValue = _choice.codec,
                                              .items = std::move(codecs),
                                              .onChanged = [this](const QVariant& value) {
                                                  // An empty value would leave the choice without a
                                                  // codec, so it is ignored and the last codec stays.
                                                  if (value.isNull() || value.toString().isEmpty()) return;
                                                  _choice.codec = value.toString();
                                                  // The codec must be stored before this call, because
                                                  // the rebuild reads it from the choice to label the
                                                  // presets.
                                                  rebuildPresets();
                                              },
                                              .decoration = ui::NasInputDecoration{t("video.transcode.codec")},
                                              .expanded = true});
        codecBox->setObjectName(QStringLiteral("transcodeCodec"));
        _column->addWidget(codecBox);
        // The first entry carries a null value and stands for no subtitle; the change handler
        // below turns null or empty back into an unset optional.
        std::vector<ui::NasDropdownItem> files{{QVariant(), t("video.transcode.none")}};
        // The value is the file's plain name, which ends up in the choice; the label is for
        // display only.
        for (const VideoSubtitleFile& file : subtitles) files.push_back({file.name, subtitleChoiceLabel(file)});
        auto* subtitleBox = new ui::NasDropdown({.initialValue = _choice.subtitle ? QVariant(*_choice.subtitle) : QVariant(),
                                                 .items = std::move(files),
                                                 .onChanged = [this](const QVariant& value) {
                                                     if (value.isNull() || value.toString().isEmpty()) _choice.subtitle.reset();
                                                     else _choice.subtitle = value.toString();
                                                 },
                                                 .decoration = ui::NasInputDecoration{t("video.transcode.subtitle")},
                                                 .expanded = true});
        subtitleBox->setObjectName(QStringLiteral("transcodeSubtitle"));
        _column->addWidget(subtitleBox);
        setMinimumWidth(360);
    }

    const TranscodeChoice& choice() const { return _choice; }

private:
    // Makes a new quality box from the current choice and puts it where the old one was. Since the
    // new box starts from the stored preset, a quality picked earlier survives a change of codec.
    void rebuildPresets() {
        auto* box = new ui::NasDropdown({.initialValue = _choice.preset,
                                         .items = presetItems(_sourceHeight, _choice.codec),
                                         .onChanged = [this](const QVariant& value) {
                                             if (!value.isNull() && !value.toString().isEmpty()) _choice.preset = value.toString();
                                         },
                                         .decoration = ui::NasInputDecoration{t("video.transcode.preset")},
                                         .expanded = true});
        box->setObjectName(QStringLiteral("transcodePreset"));
        if (_presets) {
            // replaceWidget returns the old layout item, which the caller owns, hence the delete.
            // The old box itself remains a child of the body, so it has to be hidden at once, or
            // it would still be painted until the event loop deletes it.
            delete _column->replaceWidget(_presets, box);
            _presets->hide();
            _presets->deleteLater();
        } else {
            // Only the first call gets here; index 0 keeps the quality box at the top whatever
            // else the column holds.
            _column->insertWidget(0, box);
        }
        _presets = box;
    }

    int _sourceHeight;
    TranscodeChoice _choice;
    QVBoxLayout* _column;
    QPointer<ui::NasDropdown> _presets;
};

}  // namespace

QString subtitleChoiceLabel(const VideoSubtitleFile& file) {
    static const QRegularExpression embedded(QStringLiteral("^#embedded:(\\d+)$"));
    // The number in the name counts from 0 and the label from 1: "#embedded:0" is offered as n = 1
    // and "#embedded:2" as n = 3. The pattern is anchored at both ends, so a file name that merely
    // contains such text doesn't match.
    if (const auto match = embedded.match(file.name); match.hasMatch())
        return nas::tr(QStringLiteral("player.embeddedSubtitle"), {{QStringLiteral("n"), QString::number(match.captured(1).toLongLong() + 1)}});
    const QString lang = file.lang.value_or(QString());
    // The comparison ignores case, so "UND" is treated like "und" and the bare name is shown.
    if (!lang.isEmpty() && lang.toLower() != QLatin1String("und")) return nas::tr(QStringLiteral("player.subtitleWithLanguage"), {{QStringLiteral("name"), file.name}, {QStringLiteral("lang"), lang}});
    return file.name;
}

QCoro::Task<std::optional<TranscodeChoice>> askTranscodeChoice(QWidget* context, int sourceHeight, TranscodeChoice initial,
                                                               std::vector<VideoSubtitleFile> subtitles) {
    auto* dialog = new ui::NasTitledDialog(ui::translated("video.transcode.title"), context);
    dialog->setObjectName(QStringLiteral("videoTranscodeDialog"));
    auto* body = new TranscodeChoiceBody(sourceHeight, std::move(initial), subtitles);
    dialog->setBody(body);
    addCancelAndConfirm(dialog, t("video.transcode.start"), QStringLiteral("transcode"));
    // The body can be destroyed together with the dialog during the wait; the QPointer then turns
    // null, and the result counts as no choice.
    QPointer<TranscodeChoiceBody> shown(body);
    const std::optional<int> code = co_await ui::awaitNasDialog(dialog);
    if (!code || *code != QDialog::Accepted || !shown) co_return std::nullopt;
    // Copied while the body is known to exist, so the result doesn't refer to the widget.
    TranscodeChoice chosen = shown->choice();
    co_return chosen;
}

}  // namespace nas
