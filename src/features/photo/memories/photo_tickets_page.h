#pragma once

#include "features/photo/shared/photo_context.h"
#include "nas_core/api/models/photo_days.h"
#include "features/photo/photo_page_load.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

namespace nas {

// Travel tickets read from photos: train and flight tickets grouped by month, newest first, filtered by kind;
// each opens its photo, and its server path can be copied.
class PhotoTicketsPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTwoColumnWidth = 900;
    static constexpr int kCardHeight = 86;

    explicit PhotoTicketsPage(PhotoContext context, bool embedded = true, QWidget* parent = nullptr);

    bool loading() const { return _load.loading; }
    std::optional<QString> error() const { return _load.error.text(); }
    const QString& kind() const { return _kind; }
    // The tickets of the selected kind.
    std::vector<PhotoTicket> _visible() const;

    void selectKind(const QString& kind);
    void reload();
    void _openTicketPhoto(const QString& path);
    QCoro::Task<void> _copyTicketPath(QString path);

private:
    void rebuild();
    QWidget* body();
    QWidget* _kindTabs();
    QWidget* ticketCard(const PhotoTicket& ticket);

    PhotoContext _context;
    PhotoPageLoad _load;
    std::optional<PhotoTicketResponse> _answer;
    QString _kind = QStringLiteral("all");
    QWidget* _content = nullptr;
};

}  // namespace nas
