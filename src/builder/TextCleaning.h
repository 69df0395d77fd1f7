#pragma once
#include <string>
#include <string_view>

#include "builder/BuildReport.h"

// Export text (UTF-8 with XML entities) to Windows-1252: entities decoded, characters
// the code page lacks replaced by their nearest form or "?" (counted in the report),
// control characters turned into blanks.
std::string ExportTextToCp1252(std::string_view exportText, BuildReport& report);
// The same for text whose entities are already decoded; control characters stay.
std::string Utf8ToCp1252(std::string_view utf8, BuildReport& report);

// Runs of blanks (tabs and line breaks count as blanks) become one blank; blanks at
// both ends go.
std::string CollapseBlanks(std::string_view text);
