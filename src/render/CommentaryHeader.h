#pragma once
#include <string>

class TQMBibleModule;
class TQMCommentaryModule;

// The small print above a commentary page. A verse with an entry gets none. A verse without
// one gets, in a user commentary, the link that edits it, and in every commentary the links
// to the nearest commented verses before and after it, so that a reader never meets a dead
// end. Verses are named with `referenceBible`.
std::string CommentaryHeaderNote(const TQMCommentaryModule& commentary, int verseIndex,
                                 const TQMBibleModule& referenceBible);
