// The report of one placed structure for the crystallographer, report.html:
// one self-contained page of HTML, CSS and inline SVG, readable offline.
#pragma once

#include <string>
#include <string_view>

#include "crystal/placement_result.hpp"

namespace kaprino {

// Text made safe inside HTML elements and quoted attribute values: & < > " '
// become references; control characters other than tab and line ends
// become U+FFFD.
std::string html_escape(std::string_view text);

// A number for the page to fixed decimals, with a true minus sign ("−2.5")
// and no negative zero; "–" when it is not finite.
std::string html_number(double v, int decimals);

// The page: what was read and written, the warnings, a table of the
// hydrogen bonds of every new hydrogen by both methods (the written one
// first), and a chart of each hydrogen's energy profiles. A structure that
// failed gets a page with its error.
std::string report_html(const StructureResult& s);

// Writes report_html(s) to `path` in one piece; throws FileError when it
// cannot.
void write_report_html(const StructureResult& s, const std::string& path);

}  // namespace kaprino
