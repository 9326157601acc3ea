/*
 * Lets a rule be created, changed, deleted and listed. The conditions are the
 * PhotoSmartRuleConditions type that the filter body uses too, so a filter tried out by the user
 * can be stored as a rule without conversion. The rule itself holds no photos, only a count and a
 * cover.
 */
#pragma once

// Smart rules: stored filter conditions whose items the server gathers.

#include "nas_core/api/models/photo_items.h"
#include "nas_core/api/record.h"

#include <QString>

#include <optional>
#include <vector>

namespace nas {

// An empty conditions object is still written, so a caller that wants a real filter has to check
// for it first.
struct PhotoSmartRuleCreateBody {
    QString name;
    PhotoSmartRuleConditions conditions;
    NAS_BODY(PhotoSmartRuleCreateBody, field("name", &PhotoSmartRuleCreateBody::name),
             field("conditions", &PhotoSmartRuleCreateBody::conditions))
};

struct PhotoSmartRuleUpdateBody {
    QString id;
    std::optional<QString> name;
    // Has three states: unset, set but with no condition, and set with some. Wrapping it keeps a
    // change of name alone apart from clearing the conditions.
    std::optional<PhotoSmartRuleConditions> conditions;
    NAS_BODY(PhotoSmartRuleUpdateBody, field("id", &PhotoSmartRuleUpdateBody::id),
             field("name", &PhotoSmartRuleUpdateBody::name), field("conditions", &PhotoSmartRuleUpdateBody::conditions))
};

struct PhotoSmartRuleDeleteBody {
    QString id;
    NAS_BODY(PhotoSmartRuleDeleteBody, field("id", &PhotoSmartRuleDeleteBody::id))
};

struct PhotoSmartRule {
    QString id;
    QString name;
    PhotoSmartRuleConditions conditions;
    // Number of photos that match, not a list of them.
    qint64 items = 0;
    std::optional<QString> coverPath;
    qint64 createdAt = 0;
    qint64 updatedAt = 0;
    NAS_RECORD(PhotoSmartRule, field("id", &PhotoSmartRule::id), field("name", &PhotoSmartRule::name),
               field("conditions", &PhotoSmartRule::conditions), field("items", &PhotoSmartRule::items),
               field("coverPath", &PhotoSmartRule::coverPath), field("createdAt", &PhotoSmartRule::createdAt),
               field("updatedAt", &PhotoSmartRule::updatedAt))
};

struct PhotoSmartRuleListResponse {
    std::vector<PhotoSmartRule> items;
    NAS_RECORD(PhotoSmartRuleListResponse, field("items", &PhotoSmartRuleListResponse::items))
};

}  // namespace nas
