/*
 * Stacks two widgets, the navigation shell and a scope for the full player, and switches between
 * them. The player page is made on first opening and then kept in its scope, so closing merely
 * hides it. The player itself is passed in by reference and must outlive this widget.
 */
#include "features/blog/blog_shell_page.h"

#include "core/api_session.h"
#include "features/blog/ai_news_page.h"
#include "features/blog/blog_player.h"
#include "features/blog/blog_player_views.h"
#include "nas_ui/scope/language_change.h"
#include "shell/app_nav_shell.h"
#include "shell/shell_back.h"

#include <QStackedLayout>

namespace nas::blog {

BlogShellPage::BlogShellPage(ApiSession& session, SettingsStore& settings, BlogPlayer& player, QWidget* parent)
    : QWidget(parent), _session(session), _settings(settings), _player(player) {
    setObjectName(QStringLiteral("blogShellPage"));
    _player.setAudioAddress(sessionAudioAddress(session));
    connect(&session, &ApiSession::serverAnswered, this, [this] { _player.serverAnswered(); });
    _stack = new QStackedLayout(this);
    // `_news` stays null until the shell runs this builder.
    _nav = new AppNavShell({.appId = QStringLiteral("blog"), .initial = QStringLiteral("aiNews"), .builder = [this](const QString&) -> QWidget* {
                                _news = new AiNewsPage(_session, _player, _settings);
                                connect(_news, &AiNewsPage::openPlayerRequested, this, &BlogShellPage::openPlayer);
                                return _news;
                            },
                            .settings = &settings});
    _stack->addWidget(_nav);
    // Empty until the player is first opened. Its callback and the page's own back action both end
    // in closePlayer.
    _playerScope = new SubPageScope(nullptr, false, [this] { closePlayer(); });
    _stack->addWidget(_playerScope);
    // The player page holds nothing of its own: it is made again in the new language.
    ui::onLanguageChange(this, [this] {
        // A page not made yet needs nothing. Otherwise just the child is exchanged; the scope's
        // state and the visible widget stay, so an open player remains open.
        if (!_playerPage) return;
        _playerPage = new BlogPlayerPage(_player, [this] { closePlayer(); });
        _playerScope->setChild(_playerPage);
    });
    // Comes after `_playerScope` is set, because the news page's signal leads to openPlayer, which
    // uses it.
    _nav->buildPageAhead();
}

void BlogShellPage::openPlayer() {
    if (!_playerPage) {
        _playerPage = new BlogPlayerPage(_player, [this] { closePlayer(); });
        _playerScope->setChild(_playerPage);
    }
    _playerScope->setActive(true);
    _stack->setCurrentWidget(_playerScope);
}

void BlogShellPage::closePlayer() {
    _playerScope->setActive(false);
    _stack->setCurrentWidget(_nav);
}

}  // namespace nas::blog

#include "moc_blog_shell_page.cpp"
