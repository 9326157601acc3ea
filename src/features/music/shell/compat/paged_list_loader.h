#pragma once

#include <QSet>
#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

namespace nas::music {

// One page of a paged list.
template <class T>
struct ListPage {
    std::vector<T> items;
    int page = 1;
    int pageSize = 0;
    int total = 0;
    bool hasMore = false;
};

// Loads pages into its owner's list: replaces it, or appends the rows whose key is new. The owner's busy test
// keeps a second load from starting while one runs; the loading flag is cleared on every path.
template <class T>
struct PagedListLoader {
    std::function<QCoro::Task<std::optional<ListPage<T>>>(int page)> request;
    std::function<bool()> isBusy;
    std::function<void(bool)> setLoading;
    std::function<const std::vector<T>&()> items;
    std::function<void(std::vector<T>)> assignItems;
    std::function<void(const T&)> appendItem;  // appends one row and notifies
    std::function<void(const ListPage<T>&)> applyPage;
    std::function<QString(const T&)> keyOf;

    QCoro::Task<void> load(bool append, int page) {
        if (isBusy()) co_return;
        setLoading(true);
        try {
            QCoro::Task<std::optional<ListPage<T>>> asked = request(page);
            std::optional<ListPage<T>> result = co_await std::move(asked);
            if (result) {
                _merge(*result, append);
                applyPage(*result);
            }
        } catch (...) {
            setLoading(false);
            throw;
        }
        setLoading(false);
    }

    void _merge(const ListPage<T>& page, bool append) {
        if (!append) return assignItems(page.items);
        QSet<QString> keys;
        for (const T& row : items()) keys.insert(keyOf(row));
        for (const T& row : page.items) {
            const QString key = keyOf(row);
            if (keys.contains(key)) continue;
            keys.insert(key);
            appendItem(row);
        }
    }
};

}  // namespace nas::music
