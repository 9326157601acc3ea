/*
 * Converts video library records from the server into editable drafts, and drafts back into the
 * bodies that create or update a library. A record enters through fromItem for a listed source, or
 * through fromLibrary for a library described by a single path. videoLibraryProblem looks for gaps
 * in the drafts, toSpec tidies a draft's texts, and toInput then picks the fields that belong to
 * its connection kind. The check and the tidying read the host with the same helpers, so both
 * understand a whole share path typed as the host.
 */
#include "features/video/settings/video_library_form.h"

#include <QRegularExpression>

namespace nas {
namespace {

// A run of mixed separators counts as one cut. The static keeps the expression from being built
// again on later calls.
const QRegularExpression& separators() {
    static const QRegularExpression runs(QStringLiteral("[/\\\\]+"));
    return runs;
}

// Leading "/" and "\" removed.
QString withoutLeadingSeparators(const QString& text) {
    qsizetype start = 0;
    while (start < text.size() && (text[start] == QLatin1Char('/') || text[start] == QLatin1Char('\\'))) ++start;
    return text.mid(start);
}

// The host field as the server should see it: trimmed, without an "smb:" scheme (any case) and leading separators.
QString cleanHost(const QString& typed) {
    QString host = typed.trimmed();
    if (host.startsWith(QLatin1String("smb:"), Qt::CaseInsensitive)) host = host.mid(4);
    return withoutLeadingSeparators(host);
}

QStringList piecesOf(const QString& text) { return text.split(separators(), Qt::SkipEmptyParts); }

std::optional<QString> unlessEmpty(const QString& text) { return text.isEmpty() ? std::nullopt : std::optional<QString>(text); }

std::vector<VideoSourceInput> inputsOf(const std::vector<VideoSourceSpec>& sources) {
    std::vector<VideoSourceInput> inputs;
    inputs.reserve(sources.size());
    for (const VideoSourceSpec& source : sources) inputs.push_back(source.toInput());
    return inputs;
}

}  // namespace

QString videoLibTypeLabelKey(const QString& libType) {
    if (libType == QLatin1String("tv")) return QStringLiteral("video.library.type.tv");
    if (libType == QLatin1String("jp_movie")) return QStringLiteral("video.library.type.jp");
    if (libType == QLatin1String("image")) return QStringLiteral("video.library.type.image");
    if (libType == QLatin1String("mixed")) return QStringLiteral("video.library.type.mixed");
    return QStringLiteral("video.library.type.movie");
}

VideoSourceInput VideoSourceSpec::toInput() const {
    VideoSourceInput input;
    input.connType = connType;
    // Any kind other than "smb" goes by its path; share texts the spec may still hold are not
    // sent.
    if (connType != QLatin1String("smb")) {
        input.path = path;
        return input;
    }
    input.host = host;
    input.share = share;
    input.subPath = subPath;
    input.username = unlessEmpty(username);
    input.password = unlessEmpty(password);
    return input;
}

// The braces fill the body by position, so the values must follow the field order of the API
// model.
VideoLibraryCreateBody VideoLibraryForm::toCreate() const { return {name, libType, inputsOf(sources)}; }

VideoLibraryUpdateBody VideoLibraryForm::toUpdate(const QString& id) const { return {id, name, libType, inputsOf(sources)}; }

UncParts _parseUnc(const QString& path) {
    QString unified = path;
    unified.replace(QLatin1Char('/'), QLatin1Char('\\'));
    // For "nas/media/TV/Shows" the pieces are nas, media, TV and Shows, which makes the folder
    // "TV/Shows".
    const QStringList pieces = unified.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    if (pieces.size() < 2) return {};
    return {pieces[0], pieces[1], pieces.mid(2).join(QLatin1Char('/'))};
}

VideoSourceDraft VideoSourceDraft::fromItem(const VideoSourceItem& source) {
    VideoSourceDraft draft;
    draft.connType = source.connType.isEmpty() ? QStringLiteral("local") : source.connType;
    if (draft.connType != QLatin1String("smb")) draft.path = source.path;
    draft.host = source.host.value_or(QString());
    draft.share = source.share.value_or(QString());
    draft.subPath = source.subPath.value_or(QString());
    draft.username = source.username.value_or(QString());
    return draft;
}

VideoSourceDraft VideoSourceDraft::fromLibrary(const VideoLibraryItem& library) {
    VideoSourceDraft draft;
    // An absent kind and an empty one both count as local, so the dereference is reached only when
    // there is a value.
    draft.connType = library.connType.value_or(QString()).isEmpty() ? QStringLiteral("local") : *library.connType;
    if (draft.connType == QLatin1String("smb")) {
        const UncParts parts = _parseUnc(library.path);
        draft.host = parts.host;
        draft.share = parts.share;
        draft.subPath = parts.subPath;
    } else {
        draft.path = library.path;
    }
    return draft;
}

VideoSourceSpec VideoSourceDraft::toSpec() const {
    QString cleanedHost = cleanHost(host);
    QString cleanedShare = withoutLeadingSeparators(share.trimmed());
    QString cleanedSub = subPath.trimmed();
    const QStringList parts = piecesOf(cleanedHost);
    if (parts.size() >= 2) {
        cleanedHost = parts[0];
        if (cleanedShare.isEmpty()) cleanedShare = parts[1];
        if (parts.size() >= 3) {
            QStringList folders = parts.mid(2);
            if (!cleanedSub.isEmpty()) folders << cleanedSub;
            cleanedSub = folders.join(QLatin1Char('/'));
        }
    }
    return {connType, path.trimmed(), cleanedHost, cleanedShare, cleanedSub, username.trimmed(), password};
}

std::optional<VideoLibraryProblem> videoLibraryProblem(const QString& name, const std::vector<VideoSourceDraft>& drafts) {
    if (name.trimmed().isEmpty()) return VideoLibraryProblem{QStringLiteral("video.library.needName")};
    if (drafts.empty()) return VideoLibraryProblem{QStringLiteral("video.library.needSource")};
    for (size_t i = 0; i < drafts.size(); ++i) {
        const VideoSourceDraft& draft = drafts[i];
        // Entries are numbered from 1, because 0 stands for a problem that belongs to no entry.
        const int n = int(i) + 1;
        if (draft.connType == QLatin1String("smb")) {
            const QString host = cleanHost(draft.host);
            // An empty share is accepted when the host holds at least two pieces, since toSpec
            // takes the second as the share: "nas/media" passes, "nas" alone does not.
            if (host.isEmpty() || (draft.share.trimmed().isEmpty() && piecesOf(host).size() < 2))
                return VideoLibraryProblem{QStringLiteral("video.library.needSourceSmb"), n};
        } else if (draft.path.trimmed().isEmpty()) {
            return VideoLibraryProblem{QStringLiteral("video.library.needSourcePath"), n};
        }
    }
    return std::nullopt;
}

}  // namespace nas
