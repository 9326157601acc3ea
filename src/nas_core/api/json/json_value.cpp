/*
 * Gives each kind of JSON value a short word for use in error texts.
 */
#include "nas_core/api/json/json_value.h"

namespace nas {

const char* jsonTypeName(const Json& j) {
    switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::object: return "object";
    case Json::value_t::array: return "array";
    case Json::value_t::string: return "string";
    case Json::value_t::boolean: return "bool";
    case Json::value_t::number_integer:
    // An unsigned value above 9223372036854775807 fails isJsonInt and reads "big integer"; signed
    // ones always pass.
    case Json::value_t::number_unsigned: return isJsonInt(j) ? "int" : "big integer";
    case Json::value_t::number_float: return "double";
    default: return "value";
    }
}

}  // namespace nas
