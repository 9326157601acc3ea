/*
 * Checks that one bump calls the listeners connected before it in connection order, once each,
 * with the new revision.
 */
#include "nas_core/value_notifier_like.h"

#include <gtest/gtest.h>

using namespace nas;

TEST(ValueNotifierLike, CallsListenersInOrderOncePerBump) {
    ValueNotifierLike notifier;
    QStringList calls;
    QObject::connect(&notifier, &ValueNotifierLike::bumped, [&](int r) {
        calls << QString("a%1").arg(r);
        // Joins from the next bump on.
        QObject::connect(&notifier, &ValueNotifierLike::bumped, [&](int r2) { calls << QString("late%1").arg(r2); });
    });
    QObject::connect(&notifier, &ValueNotifierLike::bumped, [&](int r) { calls << QString("b%1").arg(r); });
    notifier.bump();
    // The listener connected during the bump is not called by it, so no "late1" appears between or
    // after these.
    EXPECT_EQ(calls, (QStringList{"a1", "b1"}));
    EXPECT_EQ(notifier.revision(), 1);
}
