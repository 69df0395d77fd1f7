/*
 * Reads a query in the search's own syntax into a tree and runs it over a Bible. Tokenize cuts the
 * text into words, phrases and operators. QueryParser then builds TSearchQuery::Node entries in
 * the flat nodes_ vector, with children before parents and linked by index, and sets root_ only
 * when the whole query parses. Evaluate walks that tree from root_: it fetches verse sets for
 * words and phrases, combines them by union, intersection and difference, and rechecks NEAR verse
 * by verse on the text. RunBibleSearch and RunBibleSearches choose between this syntax and the
 * other match types and gather the highlight keys.
 */
#include "tools/SearchQuery.h"

#include <algorithm>
#include <charconv>

#include "core/Cp1252.h"
#include "modules/TQMBible.h"

namespace {

struct Token {
    // On success Tokenize always appends End last, so the parser can peek at the next token
    // without running off the vector.
    enum Type { Word, Phrase, Minus, Or, And, Near, Open, Close, End };
    Type type = End;
    std::string text;
    // Only NEAR tokens set it, to the n of NEAR/n.
    int distance = 0;
    // Offset of the token's first character in the query, or the query's length for End; parse
    // errors point here.
    size_t position = 0;
};

// Characters that only separate tokens, so a dot or comma between two words acts like a blank.
bool Separates(char ch) {
    return ch == ' ' || ch == '.' || ch == ',' || ch == ';';
}

// Words, phrases and operators of a query; false with `error` where it cannot be read.
bool Tokenize(std::string_view query, std::vector<Token>& tokens, SearchQueryError& error) {
    const auto fail = [&error](const char* message, size_t position) {
        error = {message, position};
        return false;
    };
    size_t i = 0;
    while (i < query.size()) {
        const char ch = query[i];
        if (Separates(ch)) {
            ++i;
        } else if (ch == '(' || ch == ')') {
            tokens.push_back({ch == '(' ? Token::Open : Token::Close, {}, 0, i});
            ++i;
        } else if (IsQuoteMark(ch)) {
            // Any character IsQuoteMark accepts ends the phrase, not only the kind of mark that
            // opened it.
            size_t close = i + 1;
            while (close < query.size() && !IsQuoteMark(query[close]))
                ++close;
            if (close == query.size()) return fail("Unclosed quote", i);
            // The phrase's words with single blanks between them.
            std::string phrase;
            for (const SearchTerm& word : SplitSearchTerms(query.substr(i + 1, close - i - 1)))
                phrase += (phrase.empty() ? "" : " ") + word.text;
            // Refused when SplitSearchTerms yields no word from between the quotes, rather than
            // searching for an empty phrase.
            if (phrase.empty()) return fail("Nothing between the quotes", i);
            tokens.push_back({Token::Phrase, phrase, 0, i});
            i = close + 1;
        } else if (ch == '-') {
            // A minus is an operator only at the start of a token; inside a word such as
            // well-known, the word loop below keeps it. It must be followed directly by something
            // other than a separator or ')', and the parser checks again what that is.
            if (i + 1 == query.size() || Separates(query[i + 1]) || query[i + 1] == ')')
                return fail("A minus sign with nothing after it", i);
            tokens.push_back({Token::Minus, {}, 0, i});
            ++i;
        } else {
            size_t end = i;
            // A word runs up to a separator, parenthesis or quote mark, so love"x" gives the word
            // love and then a phrase.
            while (end < query.size() && !Separates(query[end]) && query[end] != '(' && query[end] != ')' &&
                   !IsQuoteMark(query[end]))
                ++end;
            const std::string_view word = query.substr(i, end - i);
            // Operators are recognised only in capitals; lower-case or and and stay ordinary
            // words.
            if (word == "OR") {
                tokens.push_back({Token::Or, {}, 0, i});
            } else if (word == "AND") {
                tokens.push_back({Token::And, {}, 0, i});
            } else if (word == "NEAR" || word.starts_with("NEAR/")) {
                int distance = 0;
                // The digits begin after the five characters of NEAR/. For a bare NEAR, first
                // equals last and from_chars fails. NEAR/3 gives 3, while NEAR/0, NEAR/3x and a
                // number too big for int are all refused.
                const char* first = word.data() + std::min<size_t>(5, word.size());
                const char* last = word.data() + word.size();
                const auto [stop, problem] = std::from_chars(first, last, distance);
                if (word.size() <= 5 || problem != std::errc() || stop != last || distance < 1)
                    return fail("NEAR needs the number of words, as in NEAR/3", i);
                tokens.push_back({Token::Near, {}, distance, i});
            } else {
                tokens.push_back({Token::Word, std::string(word), 0, i});
            }
            i = end;
        }
    }
    // Placing End at the query's length lets an error there put the caret just past the last
    // character.
    tokens.push_back({Token::End, {}, 0, query.size()});
    return true;
}

} // namespace

// Recursive descent over the tokens, loosest first: OR, then the words that must all
// occur (with their exclusions), then NEAR, then a word, phrase or group.
class QueryParser {
public:
    QueryParser(TSearchQuery& query, std::vector<Token> tokens) : query_(query), tokens_(std::move(tokens)) {}

    void Parse() {
        // An empty query, or one made only of separators, leaves nothing but End.
        if (Peek().type == Token::End) {
            Fail("There is nothing to search for", 0);
            return;
        }
        const int root = Alternatives();
        if (Failed()) return;
        // Alternatives stops at a ')' it cannot match; at depth 0 a leftover one, as in "love )",
        // has no opening partner.
        if (Peek().type == Token::Close) {
            Fail("A closing parenthesis without an opening one", Peek().position);
            return;
        }
        // root_ is set only on success, so a failed parse leaves it at -1.
        query_.root_ = root;
    }

private:
    const Token& Peek() const { return tokens_[at_]; }
    // Returns the current token and moves on; the index read is capped at the last token, which is
    // End.
    const Token& Take() { return tokens_[std::min(at_++, tokens_.size() - 1)]; }
    // Failure is marked by the first recorded message; every level checks it after a call and
    // returns -1.
    bool Failed() const { return !query_.error_.message.empty(); }
    int Fail(const char* message, size_t position) {
        // Only the first error is kept, so an outer level's message never replaces the one nearer
        // the cause.
        if (!Failed()) query_.error_ = {message, position};
        return -1;
    }
    // Node indices are positions in nodes_; a parent is added after its children, so each child
    // has a smaller index than its parent.
    int Add(TSearchQuery::Node node) {
        query_.nodes_.push_back(std::move(node));
        return static_cast<int>(query_.nodes_.size()) - 1;
    }
    // Tokens at which a run of required words stops: the end, a group's ')' or the next
    // alternative.
    static bool EndsGroup(Token::Type type) {
        return type == Token::End || type == Token::Close || type == Token::Or;
    }

    // Each alternative is a whole AllOf, so a OR b c parses as a OR (b c).
    int Alternatives() {
        if (Peek().type == Token::Or) return Fail("OR with nothing before it", Peek().position);
        TSearchQuery::Node any{TSearchQuery::Kind::Any, {}, {}, 0, Peek().position};
        any.children.push_back(AllOf());
        while (!Failed() && Peek().type == Token::Or) {
            const Token& op = Take();
            if (EndsGroup(Peek().type)) return Fail("OR with nothing after it", op.position);
            any.children.push_back(AllOf());
        }
        if (Failed()) return -1;
        // A single alternative is returned as it is, so love alone makes one Word node and no Any
        // node.
        return any.children.size() == 1 ? any.children.front() : Add(std::move(any));
    }

    int AllOf() {
        TSearchQuery::Node all{TSearchQuery::Kind::All, {}, {}, 0, Peek().position};
        // Set once any operand is not an Exclude node, so love -hate passes and -hate alone is
        // refused.
        bool finds = false;
        while (!Failed() && !EndsGroup(Peek().type)) {
            // AND adds nothing to the tree, because words side by side must all occur anyway; it
            // only checks that an operand stands on each side of it.
            if (Peek().type == Token::And) {
                const Token& op = Take();
                if (all.children.empty()) return Fail("AND with nothing before it", op.position);
                if (EndsGroup(Peek().type)) return Fail("AND with nothing after it", op.position);
                continue;
            }
            const int item = Excluded();
            if (item < 0) return -1;
            finds = finds || query_.nodes_[size_t(item)].kind != TSearchQuery::Kind::Exclude;
            all.children.push_back(item);
        }
        if (Failed()) return -1;
        // At depth 0 the other causes are caught earlier, so an empty run there stops at a ')', as
        // in ") love".
        if (all.children.empty())
            return Fail(depth_ == 0 ? "A closing parenthesis without an opening one"
                                    : "Nothing between the parentheses",
                        all.position);
        if (!finds) return Fail("Only exclusions: say what to find as well", all.position);
        return all.children.size() == 1 ? all.children.front() : Add(std::move(all));
    }

    int Excluded() {
        // A minus applies to one Near-level operand, so -love joy excludes only love.
        if (Peek().type != Token::Minus) return Near();
        const Token& minus = Take();
        const Token::Type next = Peek().type;
        // -(a OR b) excludes both; a minus before OR, AND, NEAR or another minus is refused here.
        if (next != Token::Word && next != Token::Phrase && next != Token::Open)
            return Fail("A minus sign must stand right before a word, a phrase or a parenthesis",
                        minus.position);
        const int operand = Near();
        if (operand < 0) return -1;
        return Add({TSearchQuery::Kind::Exclude, {}, {operand}, 0, minus.position});
    }

    int Near() {
        const int left = Primary();
        // Without a following NEAR the operand is passed through unchanged, so plain words,
        // phrases and groups all come out of here.
        if (left < 0 || Peek().type != Token::Near) return left;
        const Token& op = Take();
        // The left side may be a word in parentheses, since Primary returns a group's inner node;
        // a phrase or a compound group is refused.
        if (query_.nodes_[size_t(left)].kind != TSearchQuery::Kind::Word)
            return Fail("NEAR joins two words: put a word before it", op.position);
        if (Peek().type != Token::Word) return Fail("NEAR joins two words: put a word after it", op.position);
        const int right = Primary();
        // a NEAR/2 b NEAR/2 c is refused rather than chained.
        if (Peek().type == Token::Near) return Fail("NEAR joins only two words", Peek().position);
        return Add({TSearchQuery::Kind::Near, {}, {left, right}, op.distance, op.position});
    }

    int Primary() {
        const Token& token = Take();
        switch (token.type) {
        case Token::Word:
            return Add({TSearchQuery::Kind::Word, token.text, {}, 0, token.position});
        case Token::Phrase:
            return Add({TSearchQuery::Kind::Phrase, token.text, {}, 0, token.position});
        case Token::Open: {
            // A '(' at the very end is unclosed; "()" goes on and fails inside with nothing
            // between the parentheses.
            if (Peek().type == Token::End) return Fail("Unclosed parenthesis", token.position);
            // depth_ only chooses the message AllOf gives for an empty run.
            ++depth_;
            const int inner = Alternatives();
            --depth_;
            if (inner < 0) return -1;
            if (Peek().type != Token::Close) return Fail("Unclosed parenthesis", token.position);
            Take();
            // Parentheses leave no node of their own; the group's inner node stands in their
            // place.
            return inner;
        }
        // A NEAR with no word before it, as at the start of a query or a group.
        case Token::Near:
            return Fail("NEAR joins two words: put a word before it", token.position);
        default:
            // The groups and the minus sign see to it that nothing else comes here.
            break;
        }
        return Fail("The query cannot be read here", token.position);
    }

    TSearchQuery& query_;
    std::vector<Token> tokens_;
    size_t at_ = 0;
    int depth_ = 0; // parentheses open around the token in hand
};

TSearchQuery::TSearchQuery(std::string_view text) {
    std::vector<Token> tokens;
    // Tokenize writes its error straight into error_, as the parser does through Fail.
    if (!Tokenize(text, tokens, error_)) return;
    QueryParser(*this, std::move(tokens)).Parse();
    // On failure the partly built nodes are dropped and root_ is reset, so the object holds only
    // the error.
    if (!IsValid()) {
        nodes_.clear();
        root_ = -1;
    }
}

namespace {

// Matches the shape of the codes VerseWords collects: six characters, marker 2 or 3, then '$'.
bool IsStrongsKey(const std::string& key) {
    return key.size() == 6 && (key[0] == 2 || key[0] == 3) && key[1] == '$';
}

// A word of a verse with the Strong's codes that tag it.
struct VerseWord {
    std::string_view text;
    std::vector<std::string_view> codes;
};

// The words of a verse text read with Strong's numbers as codes (marker, "$", four hex
// digits after the word they tag).
std::vector<VerseWord> VerseWords(std::string_view text) {
    std::vector<VerseWord> words;
    for (size_t i = 0; i < text.size();) {
        // A code is taken only when all six characters are present; a code before the first word
        // tags nothing and is skipped.
        if ((text[i] == 2 || text[i] == 3) && i + 6 <= text.size() && text[i + 1] == '$') {
            if (!words.empty()) words.back().codes.push_back(text.substr(i, 6));
            i += 6;
        } else if (cp1252::IsWordLetter(text[i])) {
            size_t end = i;
            while (end < text.size() && cp1252::IsWordLetter(text[end]))
                ++end;
            words.push_back({text.substr(i, end - i), {}});
            i = end;
        } else {
            // Blanks, punctuation and anything else that is not a word letter only separate words.
            ++i;
        }
    }
    return words;
}

// Whether a verse word is one the term found: one of its keys, spelled as the keys are
// (any case unless case-sensitive), or tagged with its Strong's number.
bool IsFound(const VerseWord& word, const TKeyArray& keys, bool caseSensitive) {
    for (const std::string& key : keys) {
        if (IsStrongsKey(key)) {
            // A Strong's key matches by code alone, whatever the word's spelling.
            if (std::find(word.codes.begin(), word.codes.end(), key) != word.codes.end()) return true;
        } else if (caseSensitive ? word.text == key : cp1252::SameText(word.text, key)) {
            return true;
        }
    }
    return false;
}

// Whether the verse has a word of each term at most `distance` words apart.
bool WordsNear(std::string_view text, const TKeyArray& first, const TKeyArray& second, int distance,
               bool caseSensitive) {
    const std::vector<VerseWord> words = VerseWords(text);
    std::vector<size_t> firsts, seconds;
    for (size_t i = 0; i < words.size(); ++i) {
        if (IsFound(words[i], first, caseSensitive)) firsts.push_back(i);
        if (IsFound(words[i], second, caseSensitive)) seconds.push_back(i);
    }
    // a != b keeps a single word found by both terms from counting as near itself. Example: in
    // "God so loved" with keys god and loved, the positions 0 and 2 are 2 apart, so NEAR/2 finds
    // the verse and NEAR/1 does not.
    for (size_t a : firsts)
        for (size_t b : seconds)
            if (a != b && (a > b ? a - b : b - a) <= size_t(distance)) return true;
    return false;
}

} // namespace

// Returns the verses node `index` finds, bit k standing for verse k+1, and appends to `keys` what
// the node looked for. A null `keys` collects into a local list that is thrown away, so exclusions
// add no keys.
TKeyLocation TSearchQuery::Evaluate(int index, const TQMBibleModule& bible, bool substring,
                                    bool caseSensitive, bool includeFootnotes, int firstVerse, int lastVerse,
                                    TKeyArray* keys) const {
    const Node& node = nodes_[size_t(index)];
    const auto evaluate = [&](int child, TKeyArray* childKeys) {
        return Evaluate(child, bible, substring, caseSensitive, includeFootnotes, firstVerse, lastVerse,
                        childKeys);
    };
    TKeyArray ignored;
    TKeyArray& found = keys ? *keys : ignored;
    // Without case sensitivity the term is ASCII-lowered once here, before FindTermVerses or
    // FindPhraseVerses sees it.
    const std::string text = caseSensitive ? node.text : cp1252::AsciiLower(node.text);
    switch (node.kind) {
    case Kind::Word:
        return FindTermVerses(bible, text, includeFootnotes, firstVerse, lastVerse, substring, caseSensitive,
                              found);
    case Kind::Phrase:
        return FindPhraseVerses(bible, text, includeFootnotes, firstVerse, lastVerse, caseSensitive, found);
    // The keys of every alternative are gathered, even for one whose verses add nothing new.
    case Kind::Any: {
        TKeyLocation result(static_cast<uint16_t>(bible.VerseCount()));
        for (int child : node.children)
            result.Union(evaluate(child, keys));
        return result;
    }
    case Kind::All: {
        // What is found first, then what is excluded; the parser saw to it that something is found.
        TKeyLocation result(static_cast<uint16_t>(bible.VerseCount()));
        bool first = true;
        for (int child : node.children) {
            if (nodes_[size_t(child)].kind == Kind::Exclude) continue;
            const TKeyLocation verses = evaluate(child, keys);
            // The first operand's verses replace the starting set, and each later operand narrows
            // the result by intersection.
            if (first)
                result = verses;
            else
                result.Intersection(verses);
            first = false;
        }
        // Exclusions run after all finds and pass null keys, so love -hate removes hate's verses
        // and highlights only love.
        for (int child : node.children)
            if (nodes_[size_t(child)].kind == Kind::Exclude) result.Difference(evaluate(child, nullptr));
        return result;
    }
    case Kind::Exclude:
        // On its own an exclusion yields the verses of what it excludes; the enclosing All
        // subtracts them.
        return evaluate(node.children.front(), nullptr);
    case Kind::Near: {
        TKeyArray firstKeys, secondKeys;
        // Both words' verses are intersected first, so the text is read only for verses that hold
        // both.
        TKeyLocation result = evaluate(node.children[0], &firstKeys);
        result.Intersection(evaluate(node.children[1], &secondKeys));
        const bool strongs = bible.HasStrongs();
        result.ForEach([&](unsigned k) {
            // Bit k is verse k+1. The text is read with Strong's codes when the Bible has them, so
            // a Strong's key on either side can match.
            const std::string verse = bible.GetVerseText(static_cast<int>(k) + 1, strongs, includeFootnotes);
            if (!WordsNear(verse, firstKeys, secondKeys, node.distance, caseSensitive)) result.Reset(k);
        });
        // The keys of both words are kept even when no verse passes the distance test.
        found.insert(found.end(), firstKeys.begin(), firstKeys.end());
        found.insert(found.end(), secondKeys.begin(), secondKeys.end());
        return result;
    }
    }
    return TKeyLocation(static_cast<uint16_t>(bible.VerseCount()));
}

void TSearchQuery::FindVerses(const TQMBibleModule& bible, bool substring, bool caseSensitive,
                              bool includeFootnotes, int firstVerse, int lastVerse, TVerseList& verses,
                              TKeyArray& keys) const {
    verses.clear();
    keys.clear();
    // An invalid query leaves both lists empty.
    if (!IsValid() || root_ < 0) return;
    const TKeyLocation found =
        Evaluate(root_, bible, substring, caseSensitive, includeFootnotes, firstVerse, lastVerse, &keys);
    const int count = bible.VerseCount();
    found.ForEach([&](unsigned k) {
        // Bits at or beyond the Bible's verse count are ignored; each verse number is its bit plus
        // one.
        if (int(k) < count) verses.push_back(static_cast<uint16_t>(k + 1));
    });
    // A word found twice (in two alternatives) is highlighted once.
    TKeyArray unique;
    // The first occurrence of each key is kept, in the order the keys were found.
    for (std::string& key : keys)
        if (std::find(unique.begin(), unique.end(), key) == unique.end()) unique.push_back(std::move(key));
    keys.swap(unique);
}

std::string DescribeQueryError(std::string_view query, const SearchQueryError& error) {
    // Positions past the end, such as End's, are clamped to the query's length. Position 5 reads
    // "at character 6" and puts five blanks before the caret.
    const size_t at = std::min(error.position, query.size());
    return error.message + " at character " + std::to_string(at + 1) + ":\n" + std::string(query) + "\n" +
           std::string(at, ' ') + "^";
}

bool RunBibleSearch(const BibleSearchRequest& request, TVerseList& verses, TKeyArray& keys,
                    SearchQueryError* error) {
    // A missing Bible, or typed text that is empty or all blanks, returns false and leaves the
    // results unchanged.
    if (!request.bible || request.typed.find_first_not_of(' ') == std::string::npos) return false;
    if (request.matchType == BibleSearchRequest::kMatchQuery) {
        const TSearchQuery query(request.typed);
        if (!query.IsValid()) {
            if (error) *error = query.Error();
            return false;
        }
        query.FindVerses(*request.bible, request.substring, request.caseSensitive, request.includeFootnotes,
                         request.firstVerse, request.lastVerse, verses, keys);
        return true;
    }
    // Every other match type goes through PrepareSearchQuery and the free FindVerses.
    FindVerses(*request.bible, PrepareSearchQuery(request.typed), request.matchType, request.substring,
               request.caseSensitive, request.includeFootnotes, request.firstVerse, request.lastVerse, verses,
               keys);
    return true;
}

bool RunBibleSearches(const BibleSearchRequest& request, std::vector<TVerseList>& verses, TKeyArray& keys,
                      SearchQueryError* error) {
    // The reference Bible comes first, so verses[0] belongs to request.bible.
    std::vector<const TQMBibleModule*> bibles{request.bible};
    bibles.insert(bibles.end(), request.moreBibles.begin(), request.moreBibles.end());
    std::vector<TVerseList> found(bibles.size());
    TKeyArray allKeys;
    for (size_t i = 0; i < bibles.size(); ++i) {
        // Each Bible gets a copy of the request with moreBibles emptied, so RunBibleSearch
        // searches only that Bible.
        BibleSearchRequest one = request;
        one.bible = bibles[i];
        one.moreBibles.clear();
        if (!one.bible) return false;
        // The range is the reference Bible's; a shorter Bible is searched to its end.
        one.lastVerse = std::min(one.lastVerse, one.bible->VerseCount());
        TKeyArray bibleKeys;
        // The first failing Bible ends the loop with false. Results reach the caller only after
        // every Bible succeeds, so on failure `verses` and `keys` stay as they were.
        if (!RunBibleSearch(one, found[i], bibleKeys, error)) return false;
        // Keys found in several Bibles are merged once each, in the order first seen.
        for (std::string& key : bibleKeys)
            if (std::find(allKeys.begin(), allKeys.end(), key) == allKeys.end())
                allKeys.push_back(std::move(key));
    }
    verses = std::move(found);
    keys = std::move(allKeys);
    return true;
}
