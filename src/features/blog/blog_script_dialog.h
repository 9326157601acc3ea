#pragma once

#include "core/live_text.h"
#include "nas_core/api/models/blog.h"
#include "nas_ui/feedback/nas_titled_dialog.h"

#include <optional>

class QVBoxLayout;

namespace nas {
class ApiSession;
}

namespace nas::blog {

// The script of one episode, selectable for copying, and the news it was written from with category, outlet and
// link. Links are shown for reading and copying; nothing opens them.
class BlogScriptDialog : public ui::NasTitledDialog {
    Q_OBJECT
public:
    BlogScriptDialog(ApiSession& session, BlogEpisodeItem episode, QWidget* parent);
    bool isLoaded() const { return _script.has_value() || _loadError.has_value(); }

private:
    QCoro::Task<void> _load(ApiSession& session);
    void rebuild();
    QWidget* _linkTile(const BlogScriptItem& item, int i);

    BlogEpisodeItem _episode;
    std::optional<BlogScriptResponse> _script;
    LiveText _loadError;
};

QCoro::Task<void> showBlogScriptDialog(QWidget* context, ApiSession& session, BlogEpisodeItem episode);

}  // namespace nas::blog
