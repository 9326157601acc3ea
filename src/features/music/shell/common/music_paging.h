#pragma once

#include <functional>

class QScrollBar;

namespace nas::music {

// How close to the end of a scrolled list the next page is asked for.
inline constexpr int kPagedScrollWithin = 360;

// True when a list that scrolls at all (`maximum` above 0) is within 360 of its end.
bool nearPagedEnd(int value, int maximum);

// The scroll hook of the paged music lists, run on every scroll event: reports the scrolling (when asked) and asks
// for the next page near the end. A list whose content fits without scrolling never asks here; its owner loads on
// while it does not fill the view.
void attachPagedScroll(const QScrollBar* bar, const std::function<void()>& loadMore, const std::function<void()>& onScrolling = {});

}  // namespace nas::music
