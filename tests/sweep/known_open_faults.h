#pragma once

#include "layout_audit.h"

#include <QString>

#include <vector>

namespace nas::sweep {

// Where a finding was made.
struct SweepPlace {
    QString page;  // app id, or app id "/" navigation entry
    int width = 0;
    int height = 0;
    QString language;
    QString scheme;
    int screen = 0;  // how many screens the page's view was scrolled down
};

// A fault the sweep finds that nobody has fixed yet, with the reason, so that the run passes while it remains. An
// entry that the sweep no longer finds where it says is itself reported (in the run's output): the table only shrinks.
struct KnownOpenFault {
    // The page as SweepPlace names it; ending in "*", every page it begins (a fault of a shared part). Those are not
    // reported when they no longer show: remove them with the fix of the part.
    QString page;
    QString check;           // one of check::*
    QString widget;          // a part of the widget's path
    std::vector<int> widths; // the window widths it shows at; empty: every width
    QString scheme;          // "light" or "dark"; empty: both
    QString reason;
};

const std::vector<KnownOpenFault>& knownOpenFaults();

bool matches(const KnownOpenFault& fault, const SweepPlace& place, const Finding& finding);
// Whether a run over `app` at `width` in `scheme` should meet the fault.
bool expectedIn(const KnownOpenFault& fault, const QString& app, int width, const QString& scheme);

}  // namespace nas::sweep
