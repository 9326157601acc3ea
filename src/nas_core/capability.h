#pragma once

namespace nas {

// Kinds of client as the capability matrix sees them (a classification of its own, in this order).
enum class CapabilityEndpoint { desktop, mobile, web, tvAndroid, tvApple, harmony };

// How completely a feature works on one kind of client.
enum class CapabilityLevel { full, limited, none };

}  // namespace nas
