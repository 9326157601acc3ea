/*
 * Turns JSON members into typed C++ values in three degrees of strictness. text never complains
 * about a member, the opt readers return an empty optional for a missing or null one and throw for
 * a wrong type, and the need readers pass that optional to required, which throws when it is
 * empty. The opt readers share member for the lookup and badField for the error.
 */
#pragma once

// Reading the members of a request body in route handlers: a wrong type is the client's fault (400).

#include "testserver/router.h"

#include <optional>
#include <string>
#include <vector>

namespace testserver {

// The pointer leads into body, so it is good only while body lives unchanged.
inline const Json* member(const Json& body, const char* key) {
    const auto it = body.find(key);
    return it == body.end() || it->is_null() ? nullptr : &*it;
}

// Being noreturn, it lets callers use the value right after their type test.
[[noreturn]] inline void badField(const char* key, const char* expected) {
    throw HttpFailure(400, "bad_request", std::string(key) + " must be " + expected);
}

// A string member, or "" when it is missing or of another type.
inline std::string text(const Json& body, const char* key) {
    const auto it = body.find(key);
    return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

inline std::optional<std::string> optString(const Json& body, const char* key) {
    const Json* v = member(body, key);
    if (!v) return std::nullopt;
    if (!v->is_string()) badField(key, "a string");
    return v->get<std::string>();
}

inline std::optional<std::int64_t> optInt(const Json& body, const char* key) {
    const Json* v = member(body, key);
    if (!v) return std::nullopt;
    // 3.0 is refused too, as JSON numbers with a fraction part are held as floating point.
    if (!v->is_number_integer()) badField(key, "an integer");
    return v->get<std::int64_t>();
}

inline std::optional<double> optNumber(const Json& body, const char* key) {
    const Json* v = member(body, key);
    if (!v) return std::nullopt;
    if (!v->is_number()) badField(key, "a number");
    return v->get<double>();
}

inline std::optional<bool> optBool(const Json& body, const char* key) {
    const Json* v = member(body, key);
    if (!v) return std::nullopt;
    if (!v->is_boolean()) badField(key, "true or false");
    return v->get<bool>();
}

inline std::optional<std::vector<std::string>> optStrings(const Json& body, const char* key) {
    const Json* v = member(body, key);
    if (!v) return std::nullopt;
    if (!v->is_array()) badField(key, "a list of strings");
    std::vector<std::string> out;
    // One wrong element refuses the whole list; an empty list is a present value, not a missing
    // one.
    for (const auto& e : *v) {
        if (!e.is_string()) badField(key, "a list of strings");
        out.push_back(e.get<std::string>());
    }
    return out;
}

template <class T>
T required(const std::optional<T>& value, const char* key) {
    if (!value) throw HttpFailure(400, "bad_request", std::string(key) + " is required");
    return *value;
}

inline std::string needString(const Json& body, const char* key) { return required(optString(body, key), key); }
inline std::int64_t needInt(const Json& body, const char* key) { return required(optInt(body, key), key); }
inline bool needBool(const Json& body, const char* key) { return required(optBool(body, key), key); }

}  // namespace testserver
