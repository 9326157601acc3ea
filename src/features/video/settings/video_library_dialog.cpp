/*
 * Edits one video library, new or existing, and hands back a form with its name, type and sources.
 * The list of drafts is the working state: typing writes into a draft by its index, while adding,
 * removing or switching the kind of a source changes the list and redraws the rows. Rows carry
 * fixed indices, so a change in the number of drafts must be followed by a redraw. Saving checks
 * the input, fills the form and accepts the dialog; the awaiting function at the end then takes
 * the form out for its caller.
 */
#include "features/video/settings/video_library_dialog.h"

#include "features/photo/shared/folder_picker.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/inputs/nas_dropdown.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/kept_text.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace nas {
namespace {

using nas::t;

// A field with its label above it.
QWidget* labelledField(const QString& label, QLineEdit* edit) {
    // The box has no parent yet; it gets one when the caller adds it to a layout. Adding the edit
    // to the column moves it into the box, whatever its parent was.
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(ui::makeLabel(label, 12, QFont::Normal, ui::NasTextColor::secondary()));
    column->addWidget(edit);
    return box;
}

// Equal stretch gives both fields half the width. The row has no owner until the caller adds it to
// another layout.
QHBoxLayout* pair(QWidget* left, QWidget* right) {
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(left, 1);
    row->addWidget(right, 1);
    return row;
}

}  // namespace

// Whether a library is passed decides between editing and adding. A missing or empty type counts
// as "movie".
VideoLibraryDialog::VideoLibraryDialog(QWidget* parent, std::optional<VideoLibraryItem> library, VideoFolderChooser chooseFolder)
    : ui::NasTitledDialog(t(library ? "video.library.edit" : "video.library.add"), parent),
      _editing(library.has_value()),
      _libType(library && !library->libType.isEmpty() ? library->libType : QStringLiteral("movie")),
      _chooseFolder(std::move(chooseFolder)) {
    setObjectName(QStringLiteral("videoLibraryDialog"));
    // The dialog deletes itself once closed, so code that waits for it has to hold it through a
    // QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    // There is at least one draft from the start. A library with three sources gives three drafts,
    // one without a source list gives a single draft made from the library itself, and a new
    // library gives one empty draft.
    if (library && library->sources && !library->sources->empty()) {
        for (const VideoSourceItem& source : *library->sources) _drafts.push_back(VideoSourceDraft::fromItem(source));
    } else {
        _drafts.push_back(library ? VideoSourceDraft::fromLibrary(*library) : VideoSourceDraft::empty());
    }

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setMinimumSize(bodySizeFor(parent, QSize(520, 420)));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setSpacing(12);
    _name = new QLineEdit(library ? library->name : QString());
    _name->setObjectName(QStringLiteral("videoLibraryName"));
    column->addWidget(labelledField(t("common.name"), _name));

    std::vector<ui::NasDropdownItem> types;
    for (const char* type : kVideoLibTypes) types.push_back({QString::fromLatin1(type), nas::tr(videoLibTypeLabelKey(QLatin1String(type)))});
    std::function<void(const QVariant&)> onType;
    // While editing, the handler stays empty, so no pick reaches _libType and the library keeps
    // its type. For a new library a cleared value falls back to "movie".
    if (!_editing)
        onType = [this](const QVariant& v) { _libType = v.isValid() && !v.toString().isEmpty() ? v.toString() : QStringLiteral("movie"); };
    auto* type = new ui::NasDropdown({.initialValue = QVariant(_libType), .items = std::move(types), .onChanged = std::move(onType),
                                      .decoration = ui::NasInputDecoration{t("video.library.type")}, .expanded = true});
    type->setObjectName(QStringLiteral("videoLibraryType"));
    column->addWidget(type);

    auto* sourcesHead = new QHBoxLayout;
    auto* hint = ui::kept(ui::makeLabel(QString(), 12, QFont::Normal, ui::NasTextColor::secondary()), ui::translated("video.library.sourcesHint"));
    hint->setWrapping(true);
    sourcesHead->addWidget(hint, 1);
    auto* add = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::outlined, [this] { addSource(); }), ui::translated("video.library.addSource"));
    add->setLeadingIcon(ui::NasIcon::add);
    add->setObjectName(QStringLiteral("videoLibraryAddSource"));
    sourcesHead->addWidget(add);
    column->addLayout(sourcesHead);
    _sources = new QVBoxLayout;
    _sources->setSpacing(10);
    column->addLayout(_sources);
    column->addStretch(1);
    scroll->setWidget(content);
    setBody(scroll);

    actions()->addWidget(ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::text, [this] { reject(); }), ui::translated("common.cancel")));
    auto* saveButton = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::filled, [this] { save(); }), ui::translated("common.save"));
    saveButton->setObjectName(QStringLiteral("videoLibrarySave"));
    actions()->addWidget(saveButton);
    // Comes last because it fills _sources, which has to exist by now.
    redrawSources();
}

// The name is held only in the edit field, where save() reads it; it is not part of the drafts.
void VideoLibraryDialog::setName(const QString& name) { _name->setText(name); }

// Going from one source to two also gives the first row its remove button, which is why all rows
// are redrawn.
void VideoLibraryDialog::addSource() {
    _drafts.push_back(VideoSourceDraft::empty());
    redrawSources();
}

// The last remaining source cannot be removed. Taking index 1 out of three moves the third draft
// to index 1, and the redraw gives its row the new number and handlers.
void VideoLibraryDialog::removeSource(int index) {
    if (_drafts.size() < 2 || index < 0 || index >= int(_drafts.size())) return;
    _drafts.erase(_drafts.begin() + index);
    redrawSources();
}

// Only the kind changes. The other fields stay in the draft, so switching from smb to local and
// back shows the host again. An empty kind counts as "local".
void VideoLibraryDialog::setConnType(int index, const QString& connType) {
    if (index < 0 || index >= int(_drafts.size())) return;
    _drafts[size_t(index)].connType = connType.isEmpty() ? QStringLiteral("local") : connType;
    redrawSources();
}

// The dialog may be destroyed while the picker is open, so self is tested before any member is
// touched. The index is checked again because sources may have been removed meanwhile. No choice
// or an empty one leaves the path as it was.
QCoro::Task<void> VideoLibraryDialog::chooseFolder(int index) {
    QPointer<VideoLibraryDialog> self(this);
    QCoro::Task<std::optional<QString>> choosing = _chooseFolder(this);
    const std::optional<QString> chosen = co_await std::move(choosing);
    if (!self || !chosen || chosen->isEmpty() || index >= int(_drafts.size())) co_return;
    _drafts[size_t(index)].path = *chosen;
    redrawSources();
}

// On a problem it shows a message and leaves the dialog open with the input intact. A problem with
// n above 0 has that number put into its text.
void VideoLibraryDialog::save() {
    if (const auto problem = videoLibraryProblem(_name->text(), _drafts)) {
        ui::NasSnack::show(this, problem->n > 0 ? ui::translated(problem->key, {{QStringLiteral("n"), problem->n}}) : ui::translated(problem->key));
        return;
    }
    VideoLibraryForm form{_name->text().trimmed(), _libType, {}};
    for (const VideoSourceDraft& draft : _drafts) form.sources.push_back(draft.toSpec());
    // Has to be set before accept(), since the waiting function reads the form once the dialog has
    // finished.
    _form = std::move(form);
    accept();
}

// Text already typed survives the redraw, because field() copies each edit into its draft as it
// happens.
void VideoLibraryDialog::redrawSources() {
    ui::discardLayoutItems(_sources);
    for (int i = 0; i < int(_drafts.size()); ++i) _sources->addWidget(sourceRow(i));
}

// Ties an edit field to one member of one draft: with &VideoSourceDraft::host and index 1, typing
// writes _drafts[1].host. The handler keeps an index and not a reference, as the vector may move
// its elements when it grows.
QLineEdit* VideoLibraryDialog::field(QWidget* row, const char* name, const QString& text, QString VideoSourceDraft::*member, int index) {
    auto* edit = new QLineEdit(text, row);
    edit->setObjectName(QString::fromLatin1(name));
    // textEdited reports the user's typing and not text set by code. The bounds check covers a row
    // whose draft has already been removed.
    connect(edit, &QLineEdit::textEdited, this, [this, member, index](const QString& value) {
        if (index < int(_drafts.size())) _drafts[size_t(index)].*member = value;
    });
    return edit;
}

// The reference to the draft is for use during this call only; the handlers go by index. Names and
// titles count from 1, so index 0 becomes "videoLibrarySource:1".
QWidget* VideoLibraryDialog::sourceRow(int index) {
    const VideoSourceDraft& draft = _drafts[size_t(index)];
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("videoLibrarySource:%1").arg(index + 1));
    box->setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(box);
    column->setSpacing(8);

    auto* head = new QHBoxLayout;
    auto* title = ui::makeLabel(nas::tr(QStringLiteral("video.library.sourceN"), {{QStringLiteral("n"), index + 1}}), 13, QFont::DemiBold,
                                ui::NasTextColor::onSurface());
    title->setObjectName(QStringLiteral("sourceTitle"));
    head->addWidget(title);
    auto* kind = new ui::NasDropdown({.initialValue = QVariant(draft.connType),
                                      .items = {{QStringLiteral("local"), t("video.source.local")}, {QStringLiteral("smb"), t("video.source.smb")}},
                                      .onChanged = [this, index](const QVariant& v) {
                                          const QString value = v.toString();
                                          // setConnType() redraws the rows and so discards this
                                          // very dropdown. Waiting for the event loop lets its
                                          // signal finish first, and the timer drops the call if
                                          // the dialog is gone. The value is copied out because v
                                          // is only a reference.
                                          QTimer::singleShot(0, this, [this, index, value] { setConnType(index, value); });
                                      }});
    kind->setObjectName(QStringLiteral("sourceKind"));
    head->addWidget(kind);
    head->addStretch(1);
    // Matches the check in removeSource(), so a lone source offers no button that would do
    // nothing. The removal is put off for the same reason as the change of kind.
    if (_drafts.size() >= 2) {
        auto* remove = ui::keptToolTip(new ui::NasIconButton(ui::NasIcon::deleteIcon, {.box = 30, .iconSize = 18, .radius = 15}, QString(),
                                             [this, index] { QTimer::singleShot(0, this, [this, index] { removeSource(index); }); }), ui::translated("video.library.removeSource"));
        remove->setObjectName(QStringLiteral("sourceRemove"));
        head->addWidget(remove);
    }
    column->addLayout(head);

    // Any kind other than "smb" gets the folder row below.
    if (draft.connType == QLatin1String("smb")) {
        QLineEdit* host = field(box, "host", draft.host, &VideoSourceDraft::host, index);
        host->setPlaceholderText(QStringLiteral("192.168.1.20"));
        column->addWidget(labelledField(t("video.smb.host"), host));
        QLineEdit* share = field(box, "share", draft.share, &VideoSourceDraft::share, index);
        share->setPlaceholderText(QStringLiteral("media"));
        QLineEdit* sub = field(box, "subPath", draft.subPath, &VideoSourceDraft::subPath, index);
        sub->setPlaceholderText(QStringLiteral("Movies"));
        column->addLayout(pair(labelledField(t("video.smb.share"), share), labelledField(t("video.smb.subPath"), sub)));
        QLineEdit* user = field(box, "username", draft.username, &VideoSourceDraft::username, index);
        QLineEdit* password = field(box, "password", draft.password, &VideoSourceDraft::password, index);
        password->setEchoMode(QLineEdit::Password);
        // This replaces the whole set of hints, so ImhHiddenText, which the password echo mode
        // turns on, has to be listed again.
        password->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase | Qt::ImhHiddenText);
        password->setPlaceholderText(t("video.library.passwordKeep"));
        column->addLayout(pair(labelledField(t("video.smb.user"), user), labelledField(t("video.smb.password"), password)));
    } else {
        auto* pathRow = new QHBoxLayout;
        QLineEdit* path = field(box, "path", draft.path, &VideoSourceDraft::path, index);
        // The path changes only through the folder chooser, which writes the draft and redraws the
        // row to show it.
        path->setReadOnly(true);
        path->setPlaceholderText(t("video.library.pathHint"));
        pathRow->addWidget(labelledField(t("common.dirRelativeRoot"), path), 1);
        auto* choose = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::outlined,
                                         [this, index] { runDetached(chooseFolder(index)); }), ui::translated("video.library.chooseDir"));
        choose->setLeadingIcon(ui::NasIcon::folder);
        choose->setObjectName(QStringLiteral("sourceChooseDir"));
        // Lines the button up with the edit field and not with the label above it.
        pathRow->addWidget(choose, 0, Qt::AlignBottom);
        column->addLayout(pathRow);
    }
    return box;
}

// Returns the form only after an accepted save. Cancelling, a wait that ends without a code, or a
// dialog destroyed in the meantime all give nullopt.
QCoro::Task<std::optional<VideoLibraryForm>> showVideoLibraryDialog(QWidget* context, std::optional<VideoLibraryItem> library,
                                                                    VideoFolderChooser chooseFolder) {
    QPointer<VideoLibraryDialog> dialog = new VideoLibraryDialog(context, std::move(library), std::move(chooseFolder));
    QCoro::Task<std::optional<int>> waiting = ui::awaitNasDialog(dialog);
    const std::optional<int> code = co_await std::move(waiting);
    if (!code || *code != QDialog::Accepted || !dialog) co_return std::nullopt;
    // Copied into a local while the dialog still exists, so the result does not depend on its
    // lifetime.
    std::optional<VideoLibraryForm> form = dialog->form();
    co_return form;
}

// Supplies the folder picker for the given session and leaves the rest to the other overload. The
// chooser keeps a pointer to the session, which must therefore outlive the dialog.
QCoro::Task<std::optional<VideoLibraryForm>> showVideoLibraryDialog(QWidget* context, ApiSession& session, std::optional<VideoLibraryItem> library) {
    ApiSession* shared = &session;
    VideoFolderChooser chooser = [shared](QWidget* where) { return showFolderPicker(where, *shared); };
    QCoro::Task<std::optional<VideoLibraryForm>> showing = showVideoLibraryDialog(context, std::move(library), std::move(chooser));
    std::optional<VideoLibraryForm> form = co_await std::move(showing);
    co_return form;
}

}  // namespace nas

#include "moc_video_library_dialog.cpp"
