#pragma once

#include "nas_core/api/models/video_libraries.h"

#include <QString>

#include <optional>
#include <vector>

namespace nas {

// The library kinds in the order the editor lists them; "movie" is the default.
inline constexpr const char* kVideoLibTypes[] = {"movie", "tv", "jp_movie", "image", "mixed"};
// The label key of a library kind ("movie" for any value it does not know).
QString videoLibTypeLabelKey(const QString& libType);

// One source as the user entered it. The password is kept exactly as typed.
struct VideoSourceSpec {
    QString connType = QStringLiteral("local");
    QString path;
    QString host;
    QString share;
    QString subPath;
    QString username;
    QString password;

    // What goes to the server: only the fields of the chosen kind; empty credentials are left out, so that an
    // update without a typed password keeps the one the server holds.
    VideoSourceInput toInput() const;
};

// What the library editor returns.
struct VideoLibraryForm {
    QString name;
    QString libType = QStringLiteral("movie");
    std::vector<VideoSourceSpec> sources;

    VideoLibraryCreateBody toCreate() const;
    VideoLibraryUpdateBody toUpdate(const QString& id) const;
};

// A share path ("\\nas\media\TV\Shows" or "nas/media/TV") as host, share and the folder below the share; all three
// empty when it has fewer than two pieces.
struct UncParts {
    QString host;
    QString share;
    QString subPath;
};
UncParts _parseUnc(const QString& path);

// One source entry of the open editor: the texts of its fields as typed. The password always starts empty: the
// stored one never comes to the client.
struct VideoSourceDraft : VideoSourceSpec {
    static VideoSourceDraft empty() { return {}; }
    static VideoSourceDraft fromItem(const VideoSourceItem& source);
    // The only entry of a library that has no source list: built from the library record itself.
    static VideoSourceDraft fromLibrary(const VideoLibraryItem& library);

    // The source as it will be sent: a host typed as a whole share path ("smb://nas/media/Movies", "\\nas\media")
    // is split into host, share and folder; a typed share wins over the one in the host.
    VideoSourceSpec toSpec() const;
};

// The first problem of the editor's entries as a text key and its entry number (0 when the key has none), or none
// when the form can be saved.
struct VideoLibraryProblem {
    QString key;
    int n = 0;
};
std::optional<VideoLibraryProblem> videoLibraryProblem(const QString& name, const std::vector<VideoSourceDraft>& drafts);

}  // namespace nas
