#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/sdk/analytics.h"

namespace ads {

// An impression record that does not give an analytics event: not a JSON object, or a value that does not
// convert. The message says what and where, never the value.
class ImpressionFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The analytics parameters of an impression record (the mediation SDK's JSON object), one per member in the
// record's order; a name given twice keeps the place of its first member and the value of its last.
//   "publisher_revenue": a double (a number, a text holding one in the invariant form, true 1 / false 0, null 0);
//   "adgroup_priority": a 64-bit integer (a whole number, a fraction rounded to the nearest, halves to even, a text
//     holding a decimal integer, true 1 / false 0, null 0);
//   any other name: a text: a text as it is, a number as its JSON token as written, true and false as "true" and
//     "false", an object or a list as its compact JSON; null has no text form.
// Anything else raises ImpressionFormatError.
std::vector<sdk::AnalyticsParameter> ImpressionParameters(const std::string& record);

}  // namespace ads
