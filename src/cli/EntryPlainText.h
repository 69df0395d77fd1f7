#pragma once
#include <string>
#include <vector>

namespace cli {

// The plain text of an entry's markup, for reading and scripting:
// - scripture references become KJV names ("Genesis 1:3; John 3:16-18"), Strong's codes
//   "H430" / "G26", entry links the linked title, "Cmt. on" codes "Cmt. on Genesis 1:1";
//   Hebrew and Greek spans keep their text and lose their codes;
// - <br>, <p>, <div>, <li>, <tr>, <h1>..<h6> and <hr> end a line, every other tag goes;
// - the entities &amp; &lt; &gt; &quot; &apos; &nbsp; and numeric ones are decoded
//   into Windows-1252 (its nearest form or "?"; &#8209; a hyphen), unknown ones stay;
// - blank runs inside a line shrink to one blank, lines are trimmed and runs of empty
//   lines shrink to one.
// `titles` is the module's title list, for entry links.
std::string EntryPlainText(const std::string& markup, const std::vector<std::string>& titles);

} // namespace cli
